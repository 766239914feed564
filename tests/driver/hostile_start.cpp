/*
 * Starts the built program under a set of unfriendly conditions and reports how the run ended.
 * runHostile prepares environment and arguments before any fork, then hands over to a runner on
 * pipes or one on a pseudo-terminal. Both fork a child that passes through becomeTheRun to exec,
 * and both watch it with non-blocking waits until it ends or its time is up. The extras a start
 * may pass on are opened before the fork and closed when the runner returns, so
 * inheritedExtrasHeld is meaningful only after that.
 */
#include "hostile_start.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "support/pseudo_terminal.h"
#include "support/sandbox.h"
#include "support/test_support.h"

extern char** environ;

namespace wxtest {

namespace {

namespace fs = std::filesystem;

// The directory a start with cwdDeleted enters and removes.
const char kDeletedPlace[] = "/tmp/wx-hostile-place";
const char kServing[] = "Web interface is now started.";

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The environment of a run: the test's own, changed as the start says.
std::vector<std::string> environmentOf(const HostileStart& start) {
    std::vector<std::string> env;
    const bool ownSanitizers = !start.sanitizerLogs.empty();
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const bool sanitizer = entry.rfind("ASAN_OPTIONS=", 0) == 0 || entry.rfind("UBSAN_OPTIONS=", 0) == 0 ||
                               entry.rfind("LSAN_OPTIONS=", 0) == 0;
        // Sanitizer options stay unless the start sets its own, even when the environment is
        // emptied; other entries stay unless it is emptied.
        if (sanitizer ? !ownSanitizers : !start.emptyEnvironment) env.push_back(entry);
    }
    if (ownSanitizers)
        for (const std::string& entry : sanitizerReportEnvironment(start.sanitizerLogs)) env.push_back(entry);
    std::vector<std::pair<std::string, std::optional<std::string>>> changes = start.env;
    if (start.recordingToolsFirst) {
        std::string path = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
        // The last change that gives PATH a value wins, and one that unsets it is passed over.
        // Without such a change the fixed list above is used, not the PATH of the test.
        for (const auto& [name, value] : changes)
            if (name == "PATH" && value) path = *value;
        // Appended last because the changes are applied in order, so this PATH replaces any set
        // before it.
        changes.emplace_back("PATH", std::string(kRecordingTools) + ":" + path);
    }
    for (const auto& [name, value] : changes) {
        const std::string prefix = name + "=";
        // The old entry goes first, so a name never appears twice. The prefix ends in "=", so a
        // change to PATH leaves an entry such as PATHEXT=x alone.
        env.erase(std::remove_if(env.begin(), env.end(), [&prefix](const std::string& e) { return e.rfind(prefix, 0) == 0; }),
                  env.end());
        if (value) env.push_back(prefix + *value);
    }
    return env;
}

// The process's environment replaced while ProgramImage copies it, and
// given back.
class EnvironmentSwap {
public:
    // The pointers are taken from the strings after these have moved into the member, and
    // `entries` must not change afterwards, since environ points into it until the destructor
    // runs.
    explicit EnvironmentSwap(std::vector<std::string> env) : entries(std::move(env)), saved(environ) {
        for (std::string& entry : entries) pointers.push_back(entry.data());
        pointers.push_back(nullptr);
        environ = pointers.data();
    }
    ~EnvironmentSwap() { environ = saved; }
    EnvironmentSwap(const EnvironmentSwap&) = delete;
    EnvironmentSwap& operator=(const EnvironmentSwap&) = delete;

private:
    std::vector<std::string> entries;
    std::vector<char*> pointers;
    char** saved;
};

// Everything the child does between fork and exec, nothing allocated: its
// descriptors (`sources` for 0, 1 and 2, -1 for closed), limits, umask,
// signals, mask and working directory.
[[noreturn]] void becomeTheRun(const HostileStart& start, const int (&sources)[3], int listener, int lockFd,
                               const ProgramImage& image) {
    // Entering comes before removing: the process then keeps a working directory that no longer
    // has a name. A failure ends the child with 126 through _exit, which skips the destructors and
    // exit handlers copied from the runner.
    if (start.cwdDeleted && (chdir(kDeletedPlace) != 0 || rmdir(kDeletedPlace) != 0)) _exit(126);
    int moved[3];
    // The sources are first copied to 20 and above, because one of them may itself sit on a number
    // that is about to be overwritten. A pipe end on 5, for instance, would be lost to the
    // listener. The copies close themselves at exec.
    for (int i = 0; i < 3; ++i) moved[i] = sources[i] < 0 ? -1 : fcntl(sources[i], F_DUPFD_CLOEXEC, 20);
    if (listener >= 0) dup2(listener, 5);
    if (lockFd >= 0) dup2(lockFd, 6);
    for (int i = 0; i < 3; ++i) {
        if (moved[i] < 0)
            close(i);
        else
            dup2(moved[i], i);
    }
    // Limits come after the descriptors: with RLIMIT_NOFILE at 10, the copies to 20 and above
    // would fail.
    for (const auto& [resource, value] : start.limits) {
        // Soft and hard limit are the same, so an unprivileged program cannot raise its limit
        // again.
        const struct rlimit limit = {value, value};
        setrlimit(resource, &limit);
    }
    if (start.umaskValue >= 0) umask(static_cast<mode_t>(start.umaskValue));
    // Ignored signals and the signal mask both survive exec, which is how they reach the program.
    for (int number : start.ignored) signal(number, SIG_IGN);
    if (!start.blocked.empty()) {
        sigset_t mask;
        sigemptyset(&mask);
        for (int number : start.blocked) sigaddset(&mask, number);
        sigprocmask(SIG_BLOCK, &mask, nullptr);
    }
    image.exec();
}

// Close-on-exec keeps the runner's own descriptor out of the program; what the program gets are
// the dup2 copies. The mode 0600 matters only when `flags` has O_CREAT.
int openOrThrow(const char* path, int flags) {
    const int fd = open(path, flags | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error(std::string("open ") + path + ": " + strerror(errno));
    return fd;
}

sockaddr_in inheritedAddress() {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(kInheritedPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The inherited extras of a start, the runner's copies closed at scope end.
class Extras {
public:
    explicit Extras(const HostileStart& start) {
        if (start.inheritedListener) {
            listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const int on = 1;
            // Lets the bind succeed while connections from an earlier run linger in TIME_WAIT.
            setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            const sockaddr_in address = inheritedAddress();
            if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                listen(listener, 4) != 0)
                throw std::runtime_error("inherited listener: " + std::string(strerror(errno)));
        }
        if (start.inheritedLock) {
            lock = openOrThrow(kInheritedLockFile, O_RDWR | O_CREAT);
            // An flock belongs to the open file, not to a descriptor, so the child's copy shares
            // it. The lock lasts until every copy is closed, which is what inheritedExtrasHeld
            // relies on.
            if (flock(lock, LOCK_EX) != 0) throw std::runtime_error("flock");
        }
        // Made anew for each such start, since the child removes it.
        if (start.cwdDeleted) fs::create_directories(kDeletedPlace);
    }
    ~Extras() {
        if (listener >= 0) close(listener);
        if (lock >= 0) close(lock);
    }
    Extras(const Extras&) = delete;
    Extras& operator=(const Extras&) = delete;

    int listener = -1, lock = -1;
};

bool serving(bool serves, const std::string& shown, double elapsed) {
    return serves && (shown.find(kServing) != std::string::npos || elapsed > 20);
}

HostileOutcome runOnPipes(const HostileStart& start, const ProgramImage& image, bool serves, double seconds) {
    HostileOutcome outcome;
    const Extras extras(start);
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    if (pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    // Gives the descriptor for one stream, -1 for closed. Input has no pipe: whatever is not
    // Closed or Full reads /dev/null. For output, Capture, Gone and Stalled all take the pipe's
    // write end and differ only in how the runner treats the reader.
    const auto sourceOf = [&](StartStream stream, int pipeEnd, int fd) {
        switch (stream) {
        case StartStream::Null: return openOrThrow("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        case StartStream::Full: return openOrThrow("/dev/full", O_WRONLY);
        case StartStream::Closed: return -1;
        default: return fd == 0 ? openOrThrow("/dev/null", O_RDONLY) : pipeEnd;
        }
    };
    if (start.out == StartStream::Stalled) {
        // Full before the program writes a byte.
        fcntl(outPipe[1], F_SETFL, O_NONBLOCK);
        const std::string block(4096, 'x');
        // Non-blocking, so the write that finds no room fails instead of hanging the runner. With
        // a pipe of 65536 bytes, 16 blocks fit and the 17th write ends the loop.
        while (write(outPipe[1], block.data(), block.size()) > 0) {
        }
        // The flag is shared with the child's copy, so it must go: the program is to block on the
        // full pipe, not get EAGAIN.
        fcntl(outPipe[1], F_SETFL, 0);
    }
    const int sources[3] = {sourceOf(start.in, -1, 0), sourceOf(start.out, outPipe[1], 1),
                            sourceOf(start.err, errPipe[1], 2)};
    const auto begun = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        // A group of its own, so that a run past its time goes with what it started.
        setpgid(0, 0);
        becomeTheRun(start, sources, extras.listener, extras.lock, image);
    }
    for (int fd : sources)
        if (fd >= 0 && fd != outPipe[1] && fd != errPipe[1]) close(fd);
    // While the runner held a write end, its reads would never see the end of the output.
    close(outPipe[1]);
    close(errPipe[1]);
    int readers[2] = {outPipe[0], errPipe[0]};
    std::string* texts[2] = {&outcome.out, &outcome.err};
    for (int i = 0; i < 2; ++i)
        if ((i == 0 ? start.out : start.err) == StartStream::Gone) close(readers[i]), readers[i] = -1;
    bool ended = false, terminated = false;
    double servedAt = -1;
    int raw = 0;
    for (;;) {
        struct pollfd fds[2];
        int which[2];
        nfds_t n = 0;
        // A stalled output is left out of the poll for the first 15 seconds. `which` maps poll
        // slots back to streams: with only stderr polled, slot 0 stands for stream 1.
        const bool stalled = start.out == StartStream::Stalled && since(begun) < kStallSeconds;
        for (int i = 0; i < 2; ++i)
            if (readers[i] >= 0 && !(i == 0 && stalled)) fds[n] = {readers[i], POLLIN, 0}, which[n++] = i;
        // The 100 ms limit keeps the checks below running while the program is silent; with no
        // reader left it serves as a plain sleep.
        poll(fds, n, 100);
        for (nfds_t k = 0; k < n; ++k) {
            if (fds[k].revents == 0) continue;
            char buffer[65536];
            const int i = which[k];
            const ssize_t got = read(readers[i], buffer, sizeof buffer);
            if (got <= 0) {
                close(readers[i]);
                readers[i] = -1;
            } else if (texts[i]->size() < (8u << 20)) {
                // Beyond 8 MiB output is still read but dropped, so the program does not block on
                // a full pipe. The size is checked before appending, so a text can pass the limit
                // by up to 65535 bytes.
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            }
        }
        // Asked only until it succeeds, since the child can be reaped once; `raw` then keeps its
        // status for the end.
        if (!ended && waitpid(pid, &raw, WNOHANG) == pid) {
            ended = true;
            outcome.seconds = since(begun);
        }
        // A run gone to the background may hold the pipes a while.
        if (ended && ((readers[0] < 0 && readers[1] < 0) || since(begun) - outcome.seconds > 3)) break;
        if (!ended && servedAt < 0 && serving(serves, outcome.out + outcome.err, since(begun))) servedAt = since(begun);
        // Two seconds after serving was noticed: a message at 4 s brings SIGTERM at about 6 s, and
        // silence, counted as serving from 20 s, at about 22 s. Only the program itself is
        // signalled, not its group.
        if (!ended && servedAt >= 0 && !terminated && since(begun) - servedAt > 2) {
            kill(pid, SIGTERM);
            terminated = true;
        }
        if (!ended && since(begun) > seconds) {
            outcome.timedOut = true;
            kill(-pid, SIGKILL);
            while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
            }
            break;
        }
    }
    for (int fd : readers)
        if (fd >= 0) close(fd);
    // The bytes that filled the pipe were not the program's.
    if (start.out == StartStream::Stalled) outcome.out.erase(0, std::min(outcome.out.find_first_not_of('x'), outcome.out.size()));
    // A run ended by SIGTERM (15) gives 143; one that timed out keeps the status -1.
    if (!outcome.timedOut) outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return outcome;
}

// Statuses of the session leader between the runner and the program.
const int kLeaderTimedOut = 199;
// An exit status holds 8 bits. Signals taken modulo 50 give 200 to 249, which fits, and 128 plus a
// signal of at most 64 stays below 199.
const int kLeaderStopped = 200;   // + the signal's number

HostileOutcome runOnTerminal(const HostileStart& start, const ProgramImage& image, bool serves, double seconds) {
    HostileOutcome outcome;
    const Extras extras(start);
    const auto begun = std::chrono::steady_clock::now();
    int status = 0;
    // The callback leaves only through _exit, so what it learns travels back as an exit status,
    // decoded after the call.
    outcome.out = onPseudoTerminal(
        100,
        [&] {
            const pid_t run = fork();
            if (run == 0) {
                setpgid(0, 0);
                if (start.terminal == StartTerminal::Foreground) {
                    // Taking the terminal from a background group raises SIGTTOU, which would stop
                    // the child here. The default is restored afterwards because an ignored signal
                    // would stay ignored in the program.
                    signal(SIGTTOU, SIG_IGN);
                    tcsetpgrp(0, getpid());
                    signal(SIGTTOU, SIG_DFL);
                }
                const int sources[3] = {0, 1, 2};
                becomeTheRun(start, sources, extras.listener, extras.lock, image);
            }
            // Set on both sides of the fork, so the group exists whichever process runs first.
            setpgid(run, run);
            const auto started = std::chrono::steady_clock::now();
            bool terminated = false;
            for (;;) {
                int raw = 0;
                // WUNTRACED also reports a stop, as when a background program reads the terminal
                // and gets SIGTTIN.
                const pid_t got = waitpid(run, &raw, WNOHANG | WUNTRACED);
                if (got == run && WIFSTOPPED(raw)) {
                    const int signal = WSTOPSIG(raw);
                    // SIGKILL ends even a stopped process, so the wait that follows returns. A
                    // stop by SIGTTIN, 21 on Linux, leaves as 221 and is turned back into that
                    // signal's name below.
                    kill(-run, SIGKILL);
                    waitpid(run, &raw, 0);
                    _exit(kLeaderStopped + signal % 50);
                }
                if (got == run) _exit(WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw));
                const double elapsed = since(started);
                // The leader does not look at the output, so here SIGTERM depends on the 20
                // seconds alone.
                if (serves && !terminated && elapsed > 20) kill(run, SIGTERM), terminated = true;
                if (elapsed > seconds) {
                    kill(-run, SIGKILL);
                    waitpid(run, &raw, 0);
                    _exit(kLeaderTimedOut);
                }
                usleep(50 * 1000);
            }
        },
        &status);
    outcome.seconds = since(begun);
    if (status == kLeaderTimedOut)
        outcome.timedOut = true;
    else if (status >= kLeaderStopped && status < kLeaderStopped + 50)
        outcome.stopped = strsignal(status - kLeaderStopped);
    else
        outcome.status = status;
    return outcome;
}

} // namespace

HostileOutcome runHostile(const std::vector<std::string>& args, const HostileStart& start, bool serves, double seconds) {
    std::vector<std::string> argv = {binaryPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    // Must come before the image, which copies the environment in force when it is built. The swap
    // lasts until the run is over.
    const EnvironmentSwap swap(environmentOf(start));
    const ProgramImage image(argv);
    return start.terminal == StartTerminal::None ? runOnPipes(start, image, serves, seconds)
                                                 : runOnTerminal(start, image, serves, seconds);
}

void layRecordingTools() {
    fs::create_directories(kRecordingTools);
    for (const char* tool : {"dpkg", "dpkg-query", "apt-get", "apt-cache", "rpm", "gpg", "less", "more",
                             "debconf-set-selections", "getenforce"}) {
        std::string real;
        // The first match in these fixed directories wins. PATH is not consulted, so a script
        // cannot end up calling itself.
        for (const char* dir : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/"})
            if (real.empty() && access((std::string(dir) + tool).c_str(), X_OK) == 0) real = std::string(dir) + tool;
        // Through exec the real tool takes the script's place, so its output and status reach the
        // caller unchanged. A tool the system lacks is still recorded, then exits with 1.
        const std::string script = std::string("#!/bin/sh\necho \"$0 from $(cat /proc/$PPID/comm)\" >> ") +
                                   kRecordingToolsRan + "\n" + (real.empty() ? "exit 1\n" : "exec " + real + " \"$@\"\n");
        writeFile(std::string(kRecordingTools) + "/" + tool, script, 0755);
    }
}

std::string inheritedExtrasHeld(const HostileStart& start) {
    std::string held;
    if (start.inheritedListener) {
        const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = inheritedAddress();
        // Binding the same address fails as long as some process still has the listener open.
        if (bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            held += "the inherited socket's port " + std::to_string(kInheritedPort) + " is still held: " +
                    strerror(errno) + "\n";
        close(probe);
    }
    if (start.inheritedLock) {
        // Opened anew, so its lock conflicts with any surviving copy of the inherited one. LOCK_NB
        // makes that conflict an immediate failure instead of a wait, and a file that cannot be
        // opened is not reported as held.
        const int fd = open(kInheritedLockFile, O_RDWR | O_CLOEXEC);
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) held += "the inherited lock is still held\n";
        if (fd >= 0) close(fd);
    }
    return held;
}

} // namespace wxtest
