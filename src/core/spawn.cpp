#include "core/spawn.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/log.h"

extern char** environ;

namespace spawn {

void ignoreBrokenPipe() {
    // Checked at every start rather than once: whoever put SIGPIPE back to
    // its default since then would otherwise let a broken pipe end us.
    struct sigaction current = {};
    if (sigaction(SIGPIPE, nullptr, &current) != 0) return;
    if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) return;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

void restoreChildSignals() {
    signal(SIGPIPE, SIG_DFL);
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipeOnly, nullptr);
}

ExecArgs::ExecArgs(std::string path_, std::vector<std::string> args_, bool cLocale)
    : path(std::move(path_)), args(std::move(args_)), ownEnvironment(cLocale) {
    if (cLocale) {
        for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
            if (std::strncmp(*entry, "LC_ALL=", 7) == 0 || std::strncmp(*entry, "LANG=", 5) == 0) continue;
            env.emplace_back(*entry);
        }
        env.emplace_back("LC_ALL=C");
        env.emplace_back("LANG=C");
    }
    // The pointer lists are built only once the strings no longer move.
    for (auto& arg : args) argPointers.push_back(&arg[0]);
    argPointers.push_back(nullptr);
    for (auto& entry : env) envPointers.push_back(&entry[0]);
    envPointers.push_back(nullptr);
}

void ExecArgs::exec() const {
    if (ownEnvironment)
        execve(path.c_str(), argPointers.data(), envPointers.data());
    else
        execv(path.c_str(), argPointers.data());
}

bool moveDescriptor(int fd, int target) {
    if (fd == target) {
        int flags = fcntl(fd, F_GETFD);
        return flags >= 0 && fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC) == 0;
    }
    return dup2(fd, target) == target;
}

void childLogLine(int level, const std::string& text) {
    std::recursive_mutex& mutex = Log::mutex();
    if (mutex.try_lock()) {
        LogRecord(level, LOG_LINE) << text;
        mutex.unlock();
        return;
    }
    std::string line = text + "\n";
    (void)!write(2, line.data(), line.size());
}

pid_t waitChild(pid_t pid, int& status, int options) {
    for (;;) {
        pid_t result = waitpid(pid, &status, options);
        if (result >= 0 || errno != EINTR) return result;
    }
}

void closeQuietly(int& fd) {
    if (fd < 0) return;
    close(fd);
    fd = -1;
}

} // namespace spawn
