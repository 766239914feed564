#pragma once

// What every way of starting a child process shares: the signal set-up on
// both sides of the fork, the argument list prepared before it, and the
// child's few steps before exec.

#include <string>
#include <vector>

#include <sys/types.h>

namespace spawn {

// A write to a pipe whose reader has gone must fail with EPIPE, not end the
// installer: SIGPIPE is ignored from the first command on, unless the
// process already chose a disposition of its own.
void ignoreBrokenPipe();

// In a forked child before exec: SIGPIPE back to its default action and
// unblocked. An ignored signal stays ignored across exec, and the programs
// we run expect to end on a broken pipe. Async-signal-safe.
void restoreChildSignals();

// A program with its argument list (and, with cLocale, the environment with
// LC_ALL and LANG set to "C"), built before the fork so that the child only
// redirects descriptors and execs.
class ExecArgs {
public:
    ExecArgs(std::string path, std::vector<std::string> args, bool cLocale);
    ExecArgs(const ExecArgs&) = delete;
    ExecArgs& operator=(const ExecArgs&) = delete;

    // Returns only when the exec failed (errno tells why).
    void exec() const;

private:
    std::string path;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::vector<char*> argPointers;
    std::vector<char*> envPointers;
    bool ownEnvironment;
};

// Makes fd the descriptor `target` in a child. dup2 clears close-on-exec on
// the copy, but does nothing when fd already is the target, so the flag is
// cleared by hand then. False on failure.
bool moveDescriptor(int fd, int target);

// A log line written from a forked child. The log's lock may have been held
// by another thread of the parent at the fork, and would never be released
// in the child: the text then goes straight to standard error.
void childLogLine(int level, const std::string& text);

// waitpid, repeated when interrupted by a signal.
pid_t waitChild(pid_t pid, int& status, int options);

// Closes a descriptor that is open (>= 0) and marks it -1; failures ignored.
void closeQuietly(int& fd);

} // namespace spawn
