#pragma once

#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace wxtest {

// A system call of the program's to stop at: the first call of one of
// `calls` (system call numbers, SYS_...) whose path argument is `path`
// exactly and, for the calls that take open flags, whose flags hold every
// bit of `flags`. The path argument is the first path a call names (the
// old name of a rename), the link's own path for symlink.
//
// A call whose path is relative to a directory descriptor (openat,
// renameat, ...) matches by the whole path too, and a call on a descriptor
// (write, fsync, ...) by the path of the file it is open on. With
// `pathPrefix` the path need only begin with `path` (a temporary file with
// a drawn name). With `failWith` (an errno, such as ENOSPC, EIO or EROFS)
// no call is held: every matching one fails at once with that error, without
// running, until release().
struct HeldCall {
    std::vector<long> calls;
    std::string path;
    int flags = 0;
    bool pathPrefix = false;
    int failWith = 0;
};

// The built program started in the background, as BackgroundRun starts it
// (its standard output and error into `outputPath`), under a seccomp filter
// that hands each of the calls named by `held` to this process: the first
// one that matches waits there, its process stopped before the call runs,
// until release(); every other one runs at once. The program's threads and
// the processes it starts are under the same filter. So a test holds one
// run at a chosen point (between a check and the act that trusted it) while
// another process acts, and then lets it go on: a race made to happen.
//
// Keep the object until every process the run started has ended or been
// stopped: once it is gone, the filtered calls of a process still running
// fail with ENOSYS. A run still going at scope end is killed and reaped.
class HeldCallRun {
public:
    // `program` is the path of the program to run, "" for the built one.
    HeldCallRun(const std::vector<std::string>& args, const std::string& outputPath, const HeldCall& held,
                const std::string& program = "");
    ~HeldCallRun();
    HeldCallRun(const HeldCallRun&) = delete;
    HeldCallRun& operator=(const HeldCallRun&) = delete;

    pid_t pid() const { return child; }
    // Whether a call stands held (at most `seconds` waited for it).
    bool waitHeld(double seconds);
    // Lets the held call run (nothing when none is held), and every later
    // matching one too.
    void release();
    // How many calls failed with `failWith` so far.
    unsigned failed() const;
    // The exit status (128 + the signal's number when a signal ended it), or
    // -1 when the program still runs after `seconds`.
    int wait(double seconds);

    struct Gate;

private:
    pid_t child = -1;
    bool finished = false;
    std::unique_ptr<Gate> gate;
};

} // namespace wxtest
