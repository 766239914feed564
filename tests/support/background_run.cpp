/*
 * Starts a program in the background with its output going to files, and lets a test signal it,
 * look at the processes below it and wait for it with a time limit. Both constructors lead to
 * start(); from then on `child` is the process id, and `finished` records that it was reaped. A
 * reaped id may be given to another process, so signal() and the destructor no longer use it on
 * its own. With a group of its own, signalGroup() and the destructor also reach what stayed in
 * that group.
 */
#include "support/background_run.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/installer_runs.h"
#include "support/test_support.h"

namespace wxtest {

BackgroundRun::BackgroundRun(const std::vector<std::string>& args, const std::string& outputPath, bool ownGroup,
                             const std::string& program)
    : group(ownGroup) {
    start(args, outputPath, outputPath, program);
}

BackgroundRun::BackgroundRun(const std::vector<std::string>& args, const std::string& outputPath,
                             const std::string& errorPath, bool ownGroup)
    : group(ownGroup) {
    start(args, outputPath, errorPath, "");
}

void BackgroundRun::start(const std::vector<std::string>& args, const std::string& outputPath,
                          const std::string& errorPath, const std::string& program) {
    std::vector<std::string> argv = {program.empty() ? binaryPath() : program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // argv must be complete by now: adding to it later could move the strings these pointers refer
    // to.
    for (std::string& arg : argv) pointers.push_back(&arg[0]);
    pointers.push_back(nullptr);
    // O_CLOEXEC closes this descriptor when the program starts; the copies made below as 1 and 2
    // stay open.
    const int fd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create " + outputPath);
    // One path for both streams means one descriptor and one file position; opened twice, the
    // streams would overwrite each other's text.
    const int errorFd = errorPath == outputPath
                            ? fd
                            : ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (errorFd < 0) {
        ::close(fd);
        throw std::runtime_error("cannot create " + errorPath);
    }
    // Spawned, not forked: see wxtest::run.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (group) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 asks for a new group whose id is the child's own process id, which is why kill()
        // reaches it as -child.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    const int spawned = ::posix_spawn(&child, pointers[0], &actions, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fd);
    if (errorFd != fd) ::close(errorFd);
    // posix_spawn returns the error number itself instead of setting errno.
    if (spawned != 0) {
        child = -1;
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawned));
    }
}

BackgroundRun::~BackgroundRun() {
    // With 0 or -1 in `child` the kill() calls below would signal processes that are not part of
    // this run.
    if (child <= 0) return;
    // What the run started in its group goes with it, also after its end.
    if (group) ::kill(-child, SIGKILL);
    if (finished) return;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

void BackgroundRun::signal(int number) const {
    if (child > 0 && !finished) ::kill(child, number);
}

// Unlike signal(), this also works after the run has ended, since others in its group may still be
// there.
void BackgroundRun::signalGroup(int number) const {
    if (!group) throw std::logic_error("the run has no process group of its own");
    if (child > 0) ::kill(-child, number);
}

namespace {

// The processes below `top` in the process tree, with their command lines
// (arguments joined by blanks).
std::map<pid_t, std::string> descendantsOf(pid_t top) {
    // Parent of every process, from the fourth field of /proc/PID/stat (the
    // name in the second may hold blanks and parentheses: read past its end).
    std::map<pid_t, pid_t> parentOf;
    std::map<pid_t, std::string> commandOf;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat;
        std::string line;
        try {
            stat = readFile(entry.path().string() + "/stat");
            line = readFile(entry.path().string() + "/cmdline");
        } catch (const std::exception&) {
            continue;  // gone meanwhile
        }
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        if (!(rest >> state >> parent)) continue;
        std::replace(line.begin(), line.end(), '\0', ' ');
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        parentOf[pid] = parent;
        commandOf[pid] = line;
    }
    std::map<pid_t, std::string> found;
    for (const auto& [pid, parent] : parentOf) {
        // Climbs from parent to parent. With top 100, process 200 started by 100 and 300 started
        // by 200, the climb from 300 passes 200, reaches 100 and keeps 300. Process 1 or a parent
        // missing from the map ends it.
        for (pid_t up = parent; up > 1;) {
            if (up == top) {
                found[pid] = commandOf[pid];
                break;
            }
            const auto next = parentOf.find(up);
            up = next == parentOf.end() ? 0 : next->second;
        }
    }
    return found;
}

} // namespace

std::vector<std::string> BackgroundRun::descendants() const {
    std::vector<std::string> found;
    for (const auto& [pid, command] : descendantsOf(child)) found.push_back(command);
    return found;
}

std::vector<pid_t> BackgroundRun::descendantIds() const {
    std::vector<pid_t> found;
    for (const auto& [pid, command] : descendantsOf(child)) found.push_back(pid);
    return found;
}

// A negative status means that the time ran out: `finished` stays false and the run can be waited
// for again. After a real status another call throws.
int BackgroundRun::wait(double seconds) {
    if (finished) throw std::logic_error("the run was already waited for");
    const int status = reapWithin(child, seconds);
    finished = status >= 0;
    return status;
}

int BackgroundRun::waitOrKill(double seconds, std::string& findings) {
    const int status = wait(seconds);
    if (status >= 0) return status;
    std::string running;
    // Listed before the kill: once the run is dead, its children get another parent and are no
    // longer found below it.
    for (const std::string& line : descendants()) running += "  " + line + "\n";
    std::ostringstream said;
    said << "hang: still running after " << seconds << " s; below it:\n" << running;
    findings += said.str();
    if (group) signalGroup(SIGKILL);
    signal(SIGKILL);
    // Reaps the killed run, so that `finished` is set; its status is dropped, as -1 reports the
    // hang.
    wait(10);
    return -1;
}

} // namespace wxtest
