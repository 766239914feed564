#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace wxtest {

// Runs `body` in a forked child and gives back the text it returned. Lets a
// test change what a process cannot take back (its user, its root directory,
// its namespaces, its signal dispositions) without touching the test process.
// The child ends with _exit, so nothing of the test program's own clean-up
// runs twice. An exception in the child comes back as "exception: " and its
// text (an `error` as describeError gives it); a child that ends otherwise (a
// crash, an exit of its own) as "child failed: " with how it ended and what
// it had written so far.
std::string inChild(const std::function<std::string()>& body);

// Writes the whole text to the descriptor, again after an interruption;
// stops quietly at the first failure.
void writeAll(int fd, const std::string& text);

// Switches the calling process to the user nobody (65534), for checks that
// root would pass. Returns false when that fails.
bool becomeNobody();

// A forked child that runs `body` and then stays until it is killed; the
// constructor returns once `body` has finished. Killed and reaped at scope end.
class Holder {
public:
    explicit Holder(const std::function<void()>& body);
    ~Holder();
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    pid_t pid() const { return child; }
    // SIGKILL and reap now.
    void kill();

private:
    pid_t child;
};

// Waits up to `seconds` for the file to exist (polling); false on time-out.
bool waitForFile(const std::string& path, double seconds = 20);

// Whether the process holds a file lock (any, as /proc/locks lists it).
bool holdsAFileLock(pid_t pid);

// Waits up to `seconds` until the process blocks waiting for a file lock
// (an F_SETLKW that /proc/locks shows as its waiter); false on time-out.
bool waitForLockWaiter(pid_t pid, double seconds = 20);

// Waits up to `seconds` until the thread (an id of gettid) of this process
// sleeps in a futex wait, as a thread blocked on a mutex does; false on
// time-out.
bool waitForFutexWait(pid_t thread, double seconds = 20);

// The threads of this process now (the entries of /proc/self/task); 0 when
// they cannot be read.
std::size_t threadsOfThisProcess();

// The count above once it equals `expected`, or the last count after
// `seconds`. A joined thread can still be listed under /proc/self/task for a
// moment: the joiner wakes when the thread's id is cleared, before the kernel
// takes the task off the list.
std::size_t threadsOfThisProcessOnceAt(std::size_t expected, double seconds = 5);

// Stops the process with SIGSTOP and waits up to `seconds` until /proc shows
// it stopped. Until then a signal sent after the stop may still be taken
// first (the lowest number of the pending ones is taken first, so a SIGTERM
// beats a SIGSTOP). False when the signal cannot be sent or on time-out.
bool stopProcess(pid_t pid, double seconds = 20);

// Mounts a fake control-group tree (version 1 layout) over /sys/fs/cgroup in
// the test's private mount namespace, so that code that leaves its control
// groups never touches the machine's. `dirs` are created below the mount and
// get an empty "tasks" file each. The sandbox gives every test the full tree
// (fullCgroupTree); tests of the cgroup handling lay their own over it with
// FakeCgroupTree.
void mountFakeCgroupTree(const std::vector<std::string>& dirs);

// A fake control-group tree for the lifetime of the object (see
// mountFakeCgroupTree); below it the sandbox's tree shows again.
class FakeCgroupTree {
public:
    explicit FakeCgroupTree(const std::vector<std::string>& dirs);
    ~FakeCgroupTree();
    FakeCgroupTree(const FakeCgroupTree&) = delete;
    FakeCgroupTree& operator=(const FakeCgroupTree&) = delete;

    static std::string root() { return "/sys/fs/cgroup"; }
};

// The system's usual set: systemd/user/root, systemd/system.slice, cpu, cpuacct.
std::vector<std::string> fullCgroupTree();

// The processes of the calling test's case besides the calling process, as
// "pid command line" (arguments joined by blanks): those in its IPC
// namespace, which the sandbox makes for each case and every process the
// case starts keeps (a private host makes new network and mount namespaces,
// not a new IPC one), daemons that left the test's process tree included.
// A process that has ended, reaped or not, shows no namespace any more.
std::vector<std::string> processesOfTheCase();

// Whether SIGPIPE is ignored in the process whose /proc status text is given.
bool ignoresSigpipe(const std::string& procStatus);

} // namespace wxtest
