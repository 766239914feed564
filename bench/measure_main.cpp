// bench_measure [--timeout SECONDS] RESULT_FILE PROGRAM [ARGUMENT...]
//
// Runs PROGRAM (searched in PATH, no shell) with this process's standard
// streams and environment, waits for it and writes one line to RESULT_FILE:
// "<status> <wall seconds> <peak resident KiB>", where status is the exit
// status or 128 + the signal, followed by " timeout" when the program was
// killed for running longer than SECONDS. When PROGRAM cannot be started
// the line is "exec-failed <errno text>". Exits 0 once the line is written.
//
// It exists to stay small: Linux adds the resident memory of the process
// that forks a child to the child's peak, so the child must come from here
// rather than from a big benchmark driver.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t childPid = 0;
volatile sig_atomic_t timedOut = 0;

void onAlarm(int) {
    timedOut = 1;
    if (childPid > 0) kill(static_cast<pid_t>(childPid), SIGKILL);
}

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int writeResult(const char* path, const char* line) {
    FILE* out = std::fopen(path, "w");
    if (out == nullptr) {
        std::fprintf(stderr, "bench_measure: cannot write %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    const bool written = std::fputs(line, out) >= 0;
    return (std::fclose(out) == 0 && written) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    unsigned timeout = 0;
    if (argc > 2 && std::strcmp(argv[1], "--timeout") == 0) {
        timeout = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
        argc -= 2;
        argv += 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_measure [--timeout SECONDS] RESULT_FILE PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    // The child reports a failed exec through this pipe; a successful exec
    // closes it unwritten.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "bench_measure: pipe: %s\n", std::strerror(errno));
        return 1;
    }
    const double start = now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(stderr, "bench_measure: fork: %s\n", std::strerror(errno));
        return 1;
    }
    if (pid == 0) {
        close(report[0]);
        execvp(argv[2], argv + 2);
        const int failure = errno;
        (void)!write(report[1], &failure, sizeof failure);
        _exit(127);
    }
    close(report[1]);
    childPid = pid;
    if (timeout > 0) {
        struct sigaction action {};
        action.sa_handler = onAlarm;
        sigaction(SIGALRM, &action, nullptr);  // no SA_RESTART: the waits below see EINTR
        alarm(timeout);
    }
    int failure = 0;
    ssize_t got;
    do {
        got = read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    close(report[0]);

    int status = 0;
    rusage usage{};
    pid_t waited;
    do {
        waited = wait4(pid, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    const double wall = now() - start;
    if (waited < 0) {
        std::fprintf(stderr, "bench_measure: wait: %s\n", std::strerror(errno));
        return 1;
    }

    char line[256];
    if (got == static_cast<ssize_t>(sizeof failure)) {
        std::snprintf(line, sizeof line, "exec-failed %s\n", std::strerror(failure));
    } else {
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::snprintf(line, sizeof line, "%d %.6f %ld%s\n", code, wall, usage.ru_maxrss, timedOut ? " timeout" : "");
    }
    return writeResult(argv[1], line);
}
