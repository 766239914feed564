/*
 * Helpers for tests that start processes or ask the kernel about them. Both forking helpers link
 * parent and child by a pipe: inChild reads it to its end and then reaps, while Holder reads one
 * word and leaves the child alive until kill. The waiting functions give waitUntil a condition
 * that looks at the file system or /proc afresh on each call. The fake cgroup tree is a mount, so
 * it changes what the whole mount namespace sees.
 */
#include "support/processes.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/error.h"
#include "support/error_text.h"
#include "support/installer_runs.h"
#include "support/test_support.h"

namespace wxtest {

void writeAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        // A pipe or terminal may take only part of the text; the next write starts after that
        // part.
        done += static_cast<size_t>(n);
    }
}

namespace {

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // On a pipe, 0 comes only once every copy of the write end is closed.
        if (n <= 0) return text;
        text.append(buffer, static_cast<size_t>(n));
    }
}

int reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

std::string inChild(const std::function<std::string()>& body) {
    int ends[2];
    // Close-on-exec keeps the write end out of programs that `body` starts; one that outlived the
    // child would otherwise hold the pipe open and readAll would go on waiting.
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(ends[0]);
        std::string result;
        try {
            result = body();
        } catch (const error& e) {
            result = "exception: " + describeError(e);
        } catch (const std::exception& e) {
            result = std::string("exception: ") + e.what();
        } catch (...) {
            result = "exception: unknown";
        }
        writeAll(ends[1], result);
        // Status 0 even after an exception: it means that the text was handed over, and the text
        // itself tells of the exception.
        _exit(0);
    }
    // The parent's own copy of the write end must go first, or readAll would never see the end.
    close(ends[1]);
    // Read before reaping: a result larger than the pipe's buffer blocks the child in write, and a
    // parent already in waitpid would never drain it.
    const std::string result = readAll(ends[0]);
    close(ends[0]);
    const int status = reap(pid);
    // A child killed by SIGKILL before it wrote anything gives "child failed: signal 9: ".
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return result;
    const std::string end = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                : "status " + std::to_string(WEXITSTATUS(status));
    return "child failed: " + end + ": " + result;
}

bool becomeNobody() {
    const gid_t group = 65534;
    // The order matters: once setresuid has given up root, the groups can no longer be changed.
    // Setting the real, effective and saved ids together leaves no root id to switch back to.
    return setgroups(1, &group) == 0 && setresgid(group, group, group) == 0 && setresuid(65534, 65534, 65534) == 0;
}

Holder::Holder(const std::function<void()>& body) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        close(ends[0]);
        try {
            body();
        } catch (...) {
            // Leaving without the word closes the pipe, which the parent's read sees as an early
            // end.
            _exit(1);
        }
        writeAll(ends[1], "ready");
        // pause returns after a handled signal, hence the loop.
        for (;;) pause();
    }
    close(ends[1]);
    // Not to the end of the data: the holder keeps its end open while it stays.
    char ready[5] = {};
    // The array has room for the five letters and no terminator, so `got` carries the length;
    // fewer than five means that the child ended first.
    size_t got = 0;
    while (got < sizeof ready) {
        ssize_t n = read(ends[0], ready + got, sizeof ready - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(ends[0]);
    if (std::string(ready, got) != "ready") {
        // The destructor does not run for a constructor that throws, so the child is reaped here.
        reap(child);
        child = -1;
        throw std::runtime_error("the holder process failed to start");
    }
}

Holder::~Holder() { kill(); }

void Holder::kill() {
    // Makes a second call harmless, such as the destructor's after an explicit kill. It also keeps
    // -1 away from ::kill, where it means every process the caller may signal.
    if (child <= 0) return;
    ::kill(child, SIGKILL);
    reap(child);
    child = -1;
}

bool waitForFile(const std::string& path, double seconds) {
    return waitUntil([&path] { return exists(path); }, seconds);
}

namespace {

// Whether the system's table of locks lists a lock that the process holds,
// or with `waiting` one that it waits for. A holder's line is
// "1: POSIX  ADVISORY  WRITE <pid> <dev>:<inode> <start> <end>", a waiter's
// has "->" after the number.
bool listsLockOf(pid_t pid, bool waiting) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string number, kind, advice, access, owner;
        if (!(words >> number >> kind)) continue;
        const bool waiter = kind == "->";
        // For "1: -> POSIX ADVISORY WRITE 4242 ..." the first read leaves "->" in `kind`; this one
        // replaces it with "POSIX", so that the owner is the same number of words further on in
        // both forms.
        if (waiter != waiting || (waiter && !(words >> kind))) continue;
        if (words >> advice >> access >> owner && owner == std::to_string(pid)) return true;
    }
    return false;
}

} // namespace

bool holdsAFileLock(pid_t pid) { return listsLockOf(pid, false); }

bool waitForLockWaiter(pid_t pid, double seconds) {
    return waitUntil([pid] { return listsLockOf(pid, true); }, seconds);
}

bool waitForFutexWait(pid_t thread, double seconds) {
    const std::string path = "/proc/self/task/" + std::to_string(thread) + "/syscall";
    return waitUntil(
        [&path] {
            // The number of the system call the thread sleeps in, "running" when it runs.
            std::ifstream call(path);
            std::string number;
            // Compared as text: on x86-64 futex is call 202, so a line starting with "202"
            // matches, while "running" or an unreadable file does not.
            return call >> number && number == std::to_string(SYS_futex);
        },
        seconds);
}

std::size_t threadsOfThisProcess() {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return 0;
    std::size_t count = 0;
    while (const dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
    return count;
}

std::size_t threadsOfThisProcessOnceAt(std::size_t expected, double seconds) {
    std::size_t count = 0;
    // The result can be dropped: the condition stores each count it takes, so `count` holds the
    // last one either way.
    waitUntil([&] { return (count = threadsOfThisProcess()) == expected; }, seconds);
    return count;
}

bool stopProcess(pid_t pid, double seconds) {
    if (::kill(pid, SIGSTOP) != 0) return false;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    return waitUntil(
        [&path] {
            // "PID (NAME) STATE ...": the name may hold blanks and parentheses.
            std::ifstream file(path);
            const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // The last parenthesis ends the name. In "812 (a) b) T 1" it is at 9, so the state is
            // at 11. A traced stop shows a lower-case "t" and does not count.
            const std::size_t close = stat.rfind(')');
            return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
        },
        seconds);
}

void mountFakeCgroupTree(const std::vector<std::string>& dirs) {
    const std::string root = FakeCgroupTree::root();
    if (mount("wxtest-cgroups", root.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0)
        throw std::runtime_error("mount over " + root + ": " + strerror(errno));
    for (const auto& dir : dirs) {
        std::string path = root;
        std::istringstream parts(dir);
        std::string part;
        // Creates each level in turn: "systemd/user/root" makes three directories, and only the
        // last gets "tasks". mkdir's result is ignored because an earlier entry may have made a
        // shared parent.
        while (std::getline(parts, part, '/')) {
            path += "/" + part;
            mkdir(path.c_str(), 0755);
        }
        writeFile(path + "/tasks", "");
    }
}

FakeCgroupTree::FakeCgroupTree(const std::vector<std::string>& dirs) { mountFakeCgroupTree(dirs); }

// MNT_DETACH takes the tree away even while something still uses it. The topmost mount goes, so
// nested trees must end in reverse order.
FakeCgroupTree::~FakeCgroupTree() { umount2(root().c_str(), MNT_DETACH); }

std::vector<std::string> fullCgroupTree() { return {"systemd/user/root", "systemd/system.slice", "cpu", "cpuacct"}; }

bool ignoresSigpipe(const std::string& procStatus) {
    const std::string field = "SigIgn:";
    size_t at = procStatus.find(field);
    if (at == std::string::npos) throw std::runtime_error("no SigIgn line in: " + procStatus);
    // stoull skips the tab before the mask and stops at the line's end.
    unsigned long long mask = std::stoull(procStatus.substr(at + field.size()), nullptr, 16);
    // Signal n is bit n - 1: SIGPIPE is 13, so a mask of 1000 (hexadecimal) has it set.
    return (mask & (1ULL << (SIGPIPE - 1))) != 0;
}

namespace {

// Empty when the link cannot be read. readlink adds no terminator, so the length comes from its
// result.
std::string linkText(const std::string& path) {
    char target[256];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    return n < 0 ? std::string() : std::string(target, static_cast<size_t>(n));
}

} // namespace

std::vector<std::string> processesOfTheCase() {
    const std::string ours = linkText("/proc/self/ns/ipc");
    const std::string self = std::to_string(getpid());
    std::vector<std::string> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return found;
    while (const struct dirent* entry = readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        // Processes share a namespace when these link texts are equal; one that has ended gives an
        // empty text and drops out here.
        if (linkText("/proc/" + pid + "/ns/ipc") != ours) continue;
        // Read by hand: a process may end while it is read.
        std::string command;
        const int fd = open(("/proc/" + pid + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            command = readAll(fd);
            close(fd);
        }
        for (char& c : command)
            if (c == '\0') c = ' ';
        // The pid stays in front because the sandbox's final check reads it back with std::stol to
        // kill the process. The command is empty if the process ended before it could be read.
        found.push_back(pid + " " + command);
    }
    closedir(proc);
    return found;
}

} // namespace wxtest
