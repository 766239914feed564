#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace wxtest {

// Runs `body` in a forked child and gives back the text it returned (or
// "exception: ..." when it raised). The child ends with _exit, so nothing of
// the test program's own clean-up runs twice.
std::string inChild(const std::function<std::string()>& body);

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

// A fake control-group tree (version 1 layout) mounted over /sys/fs/cgroup in
// the test's private mount namespace, so that code that leaves its control
// groups never touches the machine's. `dirs` are created below the mount and
// get an empty "tasks" file each. Unmounted at scope end.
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

// Whether SIGPIPE is ignored in the process whose /proc status text is given.
bool ignoresSigpipe(const std::string& procStatus);

} // namespace wxtest
