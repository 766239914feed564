#include "core/spawn.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "core/util.h"
#include "messages/messages.h"

extern char** environ;

namespace spawn {

namespace {

const size_t kInputChunk = 4096;
const size_t kOutputBlock = 8192;

pid_t waitChild(pid_t pid, int& status, int options) {
    for (;;) {
        const pid_t result = waitpid(pid, &status, options);
        if (result >= 0 || errno != EINTR) return result;
    }
}

void writeQuietly(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

void deliver(std::ostream& stream, const char* bytes, size_t length, bool echo) {
    stream.write(bytes, static_cast<std::streamsize>(length));
    if (echo) LogRecord(0, LOG_RAW).writeRaw(bytes, length);
}

// The error of a start that failed with `reason`. posix_spawn gives one
// number for both halves of the start: EAGAIN and ENOMEM are the ones a
// process that can't be made gives; any other is the exec's.
error forkFailure(const std::string& reason) {
    LogRecord(1, LOG_LINE) << Messages::get("err_exec_forkfail") << " (" << reason << ").";
    return error(4, 1, 0, 2) << messageFormat("err_exec_forkfail");
}

[[noreturn]] void throwStartFailure(const std::string& program, int reason) {
    if (reason == EAGAIN || reason == ENOMEM) throw forkFailure(strerror(reason));
    throw StartFailure(program, reason);
}

// A posix_spawn object: initialised on construction, destroyed at scope end.
template <typename T, int (*Init)(T*), int (*Destroy)(T*)>
class SpawnObject {
public:
    SpawnObject() {
        if (Init(&object) != 0) throw std::bad_alloc();
    }
    ~SpawnObject() { Destroy(&object); }
    SpawnObject(const SpawnObject&) = delete;
    SpawnObject& operator=(const SpawnObject&) = delete;
    T* get() { return &object; }

private:
    T object;
};

using FileActions = SpawnObject<posix_spawn_file_actions_t, posix_spawn_file_actions_init, posix_spawn_file_actions_destroy>;
using Attributes = SpawnObject<posix_spawnattr_t, posix_spawnattr_init, posix_spawnattr_destroy>;

// Adding an action only fails for want of memory or for a descriptor out of range.
void added(int result) {
    if (result == ENOMEM) throw std::bad_alloc();
    if (result != 0) throw WX_INTERNAL_ERROR("spawn.cpp");   // a target out of range
}

std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The state letter and the process group of a process, from its stat line:
// "pid (name) state ppid pgrp ...", where the name may hold anything.
bool readStat(const char* pid, char& state, long& group) {
    const std::string path = std::string("/proc/") + pid + "/stat";
    UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return false;
    char line[512];
    const ssize_t n = read(file.get(), line, sizeof line - 1);
    if (n <= 0) return false;
    line[n] = '\0';
    const char* close = std::strrchr(line, ')');
    long parent = 0;
    return close != nullptr && std::sscanf(close + 1, " %c %ld %ld", &state, &parent, &group) == 3;
}

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

// Whether a process of the group is alive: those that have ended but are
// not reaped yet are only zombies ('Z'), which hold nothing and take no
// signal.
bool groupHasLiveMembers(pid_t group) {
    const std::unique_ptr<DIR, DirectoryCloser> proc(opendir("/proc"));
    if (!proc) return false;
    while (const dirent* entry = readdir(proc.get())) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        char state = 0;
        long memberOf = 0;
        if (!readStat(entry->d_name, state, memberOf) || memberOf != group) continue;
        if (state != 'Z' && state != 'X') return true;
    }
    return false;
}

// The program of that name in the first directory of PATH that holds it as
// an executable file, "" when none does. Only absolute directories count: an
// empty or relative entry names the working directory (or one below it),
// and whatever lies there, a directory others may write to included, would
// be run as root for the system's tool. Without PATH, the C library's
// default directories, as posix_spawnp would search them.
std::string findOnPath(const std::string& name) {
    const char* variable = std::getenv("PATH");
    std::istringstream directories(variable != nullptr ? variable : "/bin:/usr/bin");
    for (std::string directory; std::getline(directories, directory, ':');) {
        if (directory.empty() || directory[0] != '/') continue;
        const std::string candidate = directory + "/" + name;
        struct stat status;
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

} // namespace

// Everything a start needs, prepared before it: the pipes and files, the
// file actions, the attributes and the argument and environment lists. Only
// run() is left, which allocates nothing and so may run in a forked child of
// a process with threads.
class Launch {
public:
    explicit Launch(const Command& command);
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    // 0 and the child's id, or the reason of the failure.
    int run(pid_t& pid);
    // The installer's copies of the child's ends: without them a pipe reports
    // the end of the data once the child and its descendants have closed it.
    void closeChildEnds() { childEnds.clear(); }
    std::vector<std::pair<int, UniqueFd>> takeParentEnds() { return std::move(parentEnds); }
    const std::string& program() const { return path; }

private:
    void planDescriptors(const Command& command);
    void buildEnvironment(const Command& command);
    void setSignals(bool ownGroup);

    std::string path;
    // A program named without a directory that no directory of PATH holds.
    bool missing = false;
    std::vector<std::string> argv;
    std::vector<std::string> env;
    std::vector<char*> argPointers;
    std::vector<char*> envPointers;
    bool ownEnvironment = false;
    std::vector<UniqueFd> childEnds;
    std::vector<std::pair<int, UniqueFd>> parentEnds;
    FileActions actions;
    Attributes attributes;
};

Launch::Launch(const Command& command)
    : path(command.path), argv(command.argv) {
    if (path.find('/') == std::string::npos) {
        const std::string found = findOnPath(path);
        missing = found.empty();
        if (!missing) path = found;
    }
    planDescriptors(command);
    if (!command.workingDirectory.empty())
        added(posix_spawn_file_actions_addchdir_np(actions.get(), command.workingDirectory.c_str()));
    buildEnvironment(command);
    setSignals(command.separateGroup);
    // The pointer lists only once the strings no longer move.
    for (auto& arg : argv) argPointers.push_back(&arg[0]);
    argPointers.push_back(nullptr);
    for (auto& entry : env) envPointers.push_back(&entry[0]);
    envPointers.push_back(nullptr);
}

void Launch::planDescriptors(const Command& command) {
    int highest = 2;
    for (const Command::Slot& slot : command.slots) highest = std::max(highest, slot.target);
    std::vector<std::pair<int, int>> copies;     // (source in the installer, target in the child)
    std::vector<int> closed;
    for (const Command::Slot& slot : command.slots) {
        int source = slot.fd;
        if (slot.kind == Command::Kind::ToChild || slot.kind == Command::Kind::FromChild) {
            int ends[2];
            if (pipe2(ends, O_CLOEXEC) != 0) {
                LogRecord(2, LOG_LINE) << "Can't create a pipe: " << strerror(errno);
                throw error(4, 1, 0, 2) << messageFormat("err_exec_pipefail");
            }
            UniqueFd readEnd(ends[0]), writeEnd(ends[1]);
            const bool childReads = slot.kind == Command::Kind::ToChild;
            source = (childReads ? readEnd : writeEnd).get();
            childEnds.push_back(std::move(childReads ? readEnd : writeEnd));
            parentEnds.emplace_back(slot.target, std::move(childReads ? writeEnd : readEnd));
        } else if (slot.kind == Command::Kind::Open) {
            UniqueFd file(open(slot.path.c_str(), slot.flags | O_CLOEXEC | O_NOCTTY, 0666));
            if (!file.valid()) {
                LogRecord(2, LOG_LINE) << "Can't open '" << slot.path << "': " << strerror(errno);
                throw error(4, 1, 0, 2) << "Unable to read from '" << slot.path << "'";
            }
            source = file.get();
            childEnds.push_back(std::move(file));
        } else if (slot.kind == Command::Kind::Close) {
            closed.push_back(slot.target);
            continue;
        }
        // A source among the targets could be overwritten by another copy
        // before its own: it moves above them first. One that already is its
        // target only loses close-on-exec.
        if (source != slot.target && source <= highest) {
            UniqueFd moved(fcntl(source, F_DUPFD_CLOEXEC, highest + 1));
            if (!moved.valid()) {
                LogRecord(2, LOG_LINE) << "Can't move a descriptor: " << strerror(errno);
                throw error(4, 1, 0, 2) << messageFormat("err_exec_pipefail");
            }
            source = moved.get();
            childEnds.push_back(std::move(moved));
        }
        copies.emplace_back(source, slot.target);
    }
    for (const auto& copy : copies) added(posix_spawn_file_actions_adddup2(actions.get(), copy.first, copy.second));
    for (int target : closed) added(posix_spawn_file_actions_addclose(actions.get(), target));
    // Between the standard three and the highest planned one, what the plan
    // doesn't name is closed; above them everything.
    for (int fd = 3; fd < highest; ++fd) {
        const bool planned = std::any_of(command.slots.begin(), command.slots.end(),
                                         [fd](const Command::Slot& slot) { return slot.target == fd; });
        if (!planned) added(posix_spawn_file_actions_addclose(actions.get(), fd));
    }
    added(posix_spawn_file_actions_addclosefrom_np(actions.get(), highest + 1));
}

void Launch::buildEnvironment(const Command& command) {
    if (command.environment.empty()) return;
    ownEnvironment = true;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string name = nameOf(*entry);
        const bool changed = std::any_of(command.environment.begin(), command.environment.end(),
                                         [&name](const auto& change) { return change.first == name; });
        if (!changed) env.emplace_back(*entry);
    }
    for (const auto& change : command.environment) {
        if (change.second) env.push_back(change.first + "=" + *change.second);
    }
}

void Launch::setSignals(bool ownGroup) {
    // SIGPIPE back to its default action and unblocked in the child: an
    // ignored signal stays ignored across exec, and the programs we run
    // expect to end on a broken pipe. The rest of the mask is the caller's.
    sigset_t pipeOnly, mask;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    sigdelset(&mask, SIGPIPE);
    added(posix_spawnattr_setsigdefault(attributes.get(), &pipeOnly));
    added(posix_spawnattr_setsigmask(attributes.get(), &mask));
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (ownGroup) {
        // A session of its own, which makes it the leader of a group of
        // its own and leaves it without a controlling terminal: a script
        // that tries to talk to the terminal fails at once instead of being
        // stopped in a background group while the run waits for it.
        flags |= POSIX_SPAWN_SETSID;
    }
    added(posix_spawnattr_setflags(attributes.get(), flags));
}

int Launch::run(pid_t& pid) {
    char* const* envp = ownEnvironment ? envPointers.data() : environ;
    if (missing) return ENOENT;
    return posix_spawn(&pid, path.c_str(), actions.get(), attributes.get(), argPointers.data(), envp);
}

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

Command::Command(std::vector<std::string> argv_) : Command(argv_.empty() ? std::string() : argv_[0], argv_) {}

Command::Command(std::string program, std::vector<std::string> argv_) : path(std::move(program)), argv(std::move(argv_)) {}

Command Command::shell(const std::string& line) { return Command("/bin/sh", {"sh", "-c", line}); }

Command& Command::setEnv(const std::string& name, const std::string& value) {
    unsetEnv(name);
    environment.back().second = value;
    return *this;
}

Command& Command::unsetEnv(const std::string& name) {
    environment.erase(std::remove_if(environment.begin(), environment.end(),
                                     [&name](const auto& change) { return change.first == name; }),
                      environment.end());
    environment.emplace_back(name, std::nullopt);
    return *this;
}

Command& Command::directory(const std::string& directoryPath) {
    workingDirectory = directoryPath;
    return *this;
}

Command& Command::plan(Slot slot) {
    slots.erase(std::remove_if(slots.begin(), slots.end(), [&slot](const Slot& old) { return old.target == slot.target; }),
                slots.end());
    slots.push_back(std::move(slot));
    return *this;
}

Command& Command::pipeToChild(int target) { return plan({target, Kind::ToChild, -1, {}, 0}); }
Command& Command::pipeFromChild(int target) { return plan({target, Kind::FromChild, -1, {}, 0}); }
Command& Command::redirect(int target, int fd) { return plan({target, Kind::Redirect, fd, {}, 0}); }
Command& Command::openFile(int target, const std::string& file, int flags) {
    return plan({target, Kind::Open, -1, file, flags});
}
Command& Command::close(int target) { return plan({target, Kind::Close, -1, {}, 0}); }

Command& Command::ownProcessGroup() {
    separateGroup = true;
    return *this;
}

Process::Process(const Command& command) {
    ignoreBrokenPipe();
    Launch launch(command);
    pid_t child = -1;
    const int result = launch.run(child);
    if (result != 0) throwStartFailure(launch.program(), result);
    id = child;
    ownGroup = command.leadsOwnGroup();
    launch.closeChildEnds();
    ends = launch.takeParentEnds();
}

Process::Process(Process&& other) noexcept
    : id(std::exchange(other.id, -1)), waited(other.waited), expired(other.expired), status(other.status),
      ownGroup(other.ownGroup), stopGrace(other.stopGrace), ends(std::move(other.ends)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this == &other) return *this;
    id = std::exchange(other.id, -1);
    waited = other.waited;
    expired = other.expired;
    status = other.status;
    ownGroup = other.ownGroup;
    stopGrace = other.stopGrace;
    ends = std::move(other.ends);
    return *this;
}

UniqueFd* Process::slot(int target) {
    for (auto& end : ends) {
        if (end.first == target) return &end.second;
    }
    return nullptr;
}

int Process::end(int target) const {
    for (const auto& end : ends) {
        if (end.first == target) return end.second.get();
    }
    return -1;
}

UniqueFd Process::takeEnd(int target) {
    UniqueFd* fd = slot(target);
    return fd != nullptr ? std::move(*fd) : UniqueFd();
}

void Process::closeEnds() { ends.clear(); }

bool Process::ended(bool block) {
    if (waited) return true;
    int raw = 0;
    const pid_t result = waitChild(id, raw, block ? 0 : WNOHANG);
    if (result == 0) return false;
    if (result != id) return true;    // not waited: the caller reads errno
    waited = true;
    status = raw;
    return true;
}

bool Process::endedUnreaped() {
    if (waited) return true;
    siginfo_t info = {};
    for (;;) {
        if (waitid(P_PID, static_cast<id_t>(id), &info, WEXITED | WNOHANG | WNOWAIT) == 0) return info.si_pid == id;
        if (errno == EINTR) continue;
        // Reaped by someone else (ended() tells): its number may name another
        // group by now, which is never signalled or looked for.
        groupLost = true;
        return true;
    }
}

void Process::stopGroup(int signal) {
    if (stopping) return;
    stopping = true;
    stopStarted = std::chrono::steady_clock::now();
    kill(-id, signal);
}

bool Process::groupStopped() {
    const auto now = std::chrono::steady_clock::now();
    const bool graceOver = now - stopStarted >= stopGrace;
    if (!endedUnreaped()) {
        if (graceOver) killGroup(now);
        return false;
    }
    if (groupLost) return true;
    // The leader is not reaped yet, so the number still names its group.
    // The others are looked for in /proc, which is not read at every pass.
    if (now - lastLook < std::chrono::milliseconds(20)) return false;
    lastLook = now;
    if (!groupHasLiveMembers(id)) return true;
    if (!groupKilled) {
        if (graceOver) killGroup(now);
        return false;
    }
    // SIGKILL can't be refused; a member stuck in the kernel gets a second.
    return now - killedAt >= std::chrono::seconds(1);
}

void Process::killGroup(std::chrono::steady_clock::time_point now) {
    if (groupKilled) return;
    LogRecord(2, LOG_LINE) << "Process group " << id << " did not end within " << stopGrace.count()
                           << " ms of the stop and is killed";
    kill(-id, SIGKILL);
    groupKilled = true;
    killedAt = now;
}

std::optional<int> Process::wait() {
    if (id < 0) {
        errno = ECHILD;
        return std::nullopt;
    }
    ended(true);
    if (!waited) return std::nullopt;
    return status;
}

namespace {

// The three pipes of the loop and what passes through them.
class Pump {
public:
    Pump(UniqueFd* in, UniqueFd* out, UniqueFd* err, std::istream& input, std::ostream& output,
         std::ostream& errorOutput, bool echo)
        : in(in), out(out), err(err), input(input), output(output), errorOutput(errorOutput), echo(echo) {
        if (fd(in) >= 0) {
            // A full pipe must not block the loop: the child may be waiting
            // for us to read its output first.
            const int flags = fcntl(in->get(), F_GETFL);
            if (flags >= 0) fcntl(in->get(), F_SETFL, flags | O_NONBLOCK);
        }
    }

    void pass() {
        // Closed descriptors (-1) are skipped by poll; with all of them
        // closed it still pauses a millisecond, and the loop keeps watching
        // for the end of the child and for cancellation.
        struct pollfd fds[3] = {{fd(in), POLLOUT, 0}, {fd(out), POLLIN, 0}, {fd(err), POLLIN, 0}};
        if (poll(fds, 3, 1) <= 0) return;
        if (fds[0].revents & (POLLERR | POLLHUP))
            in->close();
        else if (fds[0].revents & POLLOUT)
            feed();
        if (fds[1].revents != 0) readFrom(*out, output);
        if (fds[2].revents != 0) readFrom(*err, errorOutput);
    }

    // What the ended child left in the pipes, and no more: a background
    // descendant may keep them open, or keep writing, for as long as it likes.
    void drain() {
        drain(out, output);
        drain(err, errorOutput);
    }

private:
    static int fd(const UniqueFd* end) { return end != nullptr ? end->get() : -1; }

    void feed() {
        if (written == chunk.size()) {
            if (!input.good()) {
                in->close();
                return;
            }
            chunk.resize(kInputChunk);
            input.read(&chunk[0], static_cast<std::streamsize>(kInputChunk));
            chunk.resize(static_cast<size_t>(input.gcount()));
            written = 0;
            if (chunk.empty()) {
                in->close();
                return;
            }
        }
        const ssize_t n = write(in->get(), chunk.data() + written, chunk.size() - written);
        if (n > 0) {
            if (echo) writeQuietly(2, chunk.data() + written, static_cast<size_t>(n));
            written += static_cast<size_t>(n);
            return;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        // The child has closed its input or ended: a broken pipe ends the feeding.
        in->close();
    }

    void readFrom(UniqueFd& end, std::ostream& stream) {
        char buffer[kOutputBlock];
        const ssize_t n = read(end.get(), buffer, sizeof buffer);
        if (n > 0) {
            deliver(stream, buffer, static_cast<size_t>(n), echo);
            return;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        end.close();
    }

    void drain(UniqueFd* end, std::ostream& stream) {
        if (fd(end) < 0) return;
        int available = 0;
        if (ioctl(end->get(), FIONREAD, &available) != 0) return;
        char buffer[kOutputBlock];
        while (available > 0) {
            const ssize_t n = read(end->get(), buffer, std::min(sizeof buffer, static_cast<size_t>(available)));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            deliver(stream, buffer, static_cast<size_t>(n), echo);
            available -= static_cast<int>(n);
        }
    }

    UniqueFd* in;
    UniqueFd* out;
    UniqueFd* err;
    std::istream& input;
    std::ostream& output;
    std::ostream& errorOutput;
    bool echo;
    std::string chunk;
    size_t written = 0;
};

} // namespace

int Process::communicate(std::istream& input, std::ostream& output, std::ostream& errorOutput, bool echo,
                         bool killOnCancel, std::chrono::milliseconds timeLimit) {
    Pump pump(slot(0), slot(1), slot(2), input, output, errorOutput, echo);
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    for (;;) {
        pump.pass();
        if (timeLimit.count() > 0 && !expired && std::chrono::steady_clock::now() >= deadline) {
            LogRecord(2, LOG_LINE) << "Process " << id << " ran past its time limit of " << timeLimit.count()
                                   << (ownGroup ? " ms and is stopped with its process group" : " ms and is killed");
            expired = true;
            if (ownGroup)
                stopGroup(SIGTERM);
            else
                kill(id, SIGKILL);
        }
        if (killOnCancel && !cancelSent && cancelRequested()) {
            LogRecord(3, LOG_LINE) << "DEBUG: send " << (cancelSignal == SIGTERM ? "SIGTERM" : strsignal(cancelSignal))
                                   << " to child process because Orventhal Installer was canceled by user.";
            // The child only, not its process group: a package tool's own
            // children must not be hit in the middle of a transaction. A
            // script of its own group goes with everything it started.
            if (ownGroup)
                stopGroup(cancelSignal);
            else
                kill(id, cancelSignal);
            cancelSent = true;
        }
        if (stopping && !groupStopped()) continue;
        if (!ended(false)) continue;
        if (waited) {
            pump.drain();
            return status;
        }
        // Someone else reaped it: what became of it is unknown, which must
        // not read as success.
        LogRecord(2, LOG_LINE) << "Can't wait for the process " << id << ": " << strerror(errno);
        return 255 << 8;
    }
}

StartFailure::StartFailure(const std::string& program, int reason_) : error(4, 1, 0, 3), reason(reason_) {
    *this << Messages::get("err_exec_execfail") << " (" << program << ": " << strerror(reason) << ").";
}

Outcome run(Command command, const RunOptions& options) {
    command.pipeToChild(0).pipeFromChild(1).pipeFromChild(2);
    Process child(command);
    child.setCancelSignal(options.cancelSignal);
    std::istringstream input(options.input);
    std::ostringstream output;
    std::ostringstream errorOutput;
    Outcome outcome;
    outcome.status = child.communicate(input, options.output != nullptr ? *options.output : output,
                                       options.errorOutput != nullptr ? *options.errorOutput : errorOutput,
                                       options.echo, options.killOnCancel, options.timeLimit);
    outcome.timedOut = child.timedOut();
    outcome.output = output.str();
    outcome.errorOutput = errorOutput.str();
    return outcome;
}

namespace {

bool isPlainWordChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != '\0' && std::strchr("_./:=+,-@%", c) != nullptr;
}

bool isPlainWord(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word) {
        if (!isPlainWordChar(c)) return false;
    }
    return true;
}

} // namespace

std::string commandLine(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& word : argv) {
        if (!line.empty()) line += ' ';
        line += isPlainWord(word) ? word : shellQuote(word);
    }
    return line;
}

void leaveCgroups(void (*log)(int level, const std::string& text)) {
    static const char* const kTaskFiles[] = {
        "/sys/fs/cgroup/systemd/user/root/tasks",
        "/sys/fs/cgroup/systemd/system.slice/tasks",
        "/sys/fs/cgroup/cpu/tasks",
        "/sys/fs/cgroup/cpuacct/tasks",
    };
    struct stat st;
    if (stat("/sys/fs/cgroup/systemd", &st) != 0 || !S_ISDIR(st.st_mode)) return;
    log(3, "DEBUG: detaching from current cgroups (systemd, cpu, cpuacct)");
    for (const char* path : kTaskFiles) {
        // Never created: a control group that isn't there can't be joined.
        UniqueFd file(open(path, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
        bool written = file.valid() && write(file.get(), "0\n", 2) == 2;    // 0: the writing process
        if (file.close() != 0) written = false;
        if (!written)
            log(2, std::string("Warning: Failed to attach to cgroup ") + path +
                       ", installer might be unexpectedly killed later by the system");
    }
}

void childLogLine(int level, const std::string& text) {
    std::recursive_mutex& mutex = Log::mutex();
    if (mutex.try_lock()) {
        LogRecord(level, LOG_LINE) << text;
        mutex.unlock();
        return;
    }
    const std::string line = text + "\n";
    (void)!write(2, line.data(), line.size());
}

void startDetached(const Command& command, const std::optional<std::string>& input) {
    ignoreBrokenPipe();
    Launch launch(command);
    // The intermediate process leaves the control groups, so that the
    // command starts outside them, starts it and ends at once: init adopts
    // the command. Its exit code is the reason of a failed start. It starts
    // the command in a session of its own, without a terminal: the hangup
    // of the terminal we run on (closed, or its session's leader ended, as
    // when the installer ran as a terminal's program) reaches only the
    // terminal's processes, and would otherwise end the command.
    const pid_t intermediate = fork();
    if (intermediate < 0) throw forkFailure(strerror(errno));
    if (intermediate == 0) {
        leaveCgroups(childLogLine);
        setsid();
        pid_t ignored = -1;
        _exit(launch.run(ignored));
    }
    launch.closeChildEnds();
    std::vector<std::pair<int, UniqueFd>> ends = launch.takeParentEnds();
    for (auto& end : ends) {
        if (end.first != 0 || !input) continue;
        // A command that ends or closes its input early makes this a failed
        // write (EPIPE), never the end of the installer.
        writeQuietly(end.second.get(), input->data(), input->size());
        end.second.close();
    }
    ends.clear();
    int status = 0;
    if (waitChild(intermediate, status, 0) != intermediate) throw forkFailure(strerror(errno));
    if (!WIFEXITED(status)) throw forkFailure("the intermediate process ended by a signal");
    if (WEXITSTATUS(status) != 0) throwStartFailure(launch.program(), WEXITSTATUS(status));
}

} // namespace spawn
