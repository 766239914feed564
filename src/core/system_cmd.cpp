#include "core/system_cmd.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/thread/thread.hpp>

#include "core/error.h"
#include "core/log.h"
#include "core/spawn.h"
#include "messages/messages.h"

namespace {

std::string describe(const void* object) {
    std::ostringstream out;
    out << object;
    return out.str();
}

void closeEnd(int& fd, const void* owner, const char* which) {
    if (fd < 0) return;
    const int number = fd;
    fd = -1;
    if (close(number) == 0) return;
    throw error(4, 2, 1, 1) << "Pipe: " << describe(owner) << " Can't close " << which << " fd " << number << ":"
                            << strerror(errno);
}

} // namespace

Pipe::Pipe() : outFd(-1), inFd(-1) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw error(4, 2, 1, 1) << "Pipe: Can't create pipe: " << strerror(errno);
    outFd = ends[0];
    inFd = ends[1];
}

Pipe::~Pipe() {
    spawn::closeQuietly(outFd);
    spawn::closeQuietly(inFd);
}

int Pipe::in() const {
    if (inFd < 0) throw error(3, 2, 1, 3) << "Pipe: in() end is already closed";
    return inFd;
}

int Pipe::out() const {
    if (outFd < 0) throw error(3, 2, 1, 3) << "Pipe: out() end is already closed";
    return outFd;
}

void Pipe::closeIn() { closeEnd(inFd, this, "in"); }

void Pipe::closeOut() { closeEnd(outFd, this, "out"); }

int Pipe::releaseIn() {
    int fd = in();
    inFd = -1;
    return fd;
}

int Pipe::releaseOut() {
    int fd = out();
    outFd = -1;
    return fd;
}

void SystemCmd::StderrLogger::operator()() const {
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            LogRecord(0, LOG_RAW).writeRaw(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return;
    }
}

SystemCmd::SystemCmd(const std::string& command_, open_mode_t mode, bool check_)
    : command(command_), handle(nullptr), check(check_), pid(0), status(0), waited(false),
      uncaughtAtStart(std::uncaught_exceptions()) {
    LogRecord(2, LOG_LINE) << "wendrix: read output of " << command;
    spawn::ignoreBrokenPipe();
    const spawn::ExecArgs shell("/bin/sh", {"sh", "-c", command}, true);
    const bool reading = mode == OPEN_READ;
    // The child's end of the command pipe and the end the parent keeps.
    const int childEnd = reading ? commandPipe.in() : commandPipe.out();
    const int childTarget = reading ? 1 : 0;
    const int childErrorEnd = errorPipe.in();

    pid = fork();
    if (pid < 0) throw error(4, 2, 1, 1) << Messages::get("err_exec_forkfail");
    if (pid == 0) {
        // Everything else is close-on-exec.
        spawn::restoreChildSignals();
        if (!spawn::moveDescriptor(childErrorEnd, 2) || !spawn::moveDescriptor(childEnd, childTarget)) {
            spawn::childLogLine(1, std::string("ERROR (child): ") + strerror(errno));
            _exit(127);
        }
        shell.exec();
        spawn::childLogLine(1, Messages::get("err_exec_systemfail") + " (" + strerror(errno) + ").");
        _exit(127);
    }

    errorPipe.closeIn();
    if (reading) {
        commandPipe.closeIn();
        handle = fdopen(commandPipe.out(), "r");
        if (handle != nullptr) commandPipe.releaseOut();
    } else {
        commandPipe.closeOut();
        handle = fdopen(commandPipe.in(), "w");
        if (handle != nullptr) commandPipe.releaseIn();
    }
    if (handle == nullptr) throw error(4, 2, 1, 1) << "SystemCmd: Can't create FILE from FD: " << strerror(errno);
    try {
        logger = std::make_unique<StderrLogger>(errorPipe.out());
        thread = std::make_unique<boost::thread>(*logger);
    } catch (...) {
        fclose(handle);
        handle = nullptr;
        throw;
    }
}

void SystemCmd::reap() {
    if (waited) return;
    waited = true;
    if (spawn::waitChild(pid, status, 0) == pid) return;
    // Nothing tells how it ended: count it as a failure, never as success.
    LogRecord(2, LOG_LINE) << "SystemCmd: can't wait for the process " << pid << ": " << strerror(errno);
    status = 127 << 8;
}

int SystemCmd::exitStatus() {
    reap();
    if (WIFSIGNALED(status)) return 127;
    return WEXITSTATUS(status);
}

SystemCmd::~SystemCmd() noexcept(false) {
    LogRecord(3, LOG_LINE) << "SystemCmd::~SystemCmd() entry";
    if (handle != nullptr) {
        fclose(handle);
        handle = nullptr;
    }
    // Not an interruption point: a destructor must run to its end.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    reap();
    if (thread) thread->join();
    const bool failed = check && exitStatus() != 0;
    if (!failed) LogRecord(3, LOG_LINE) << "SystemCmd::~SystemCmd() out";
    thread.reset();
    logger.reset();
    // The pipes close their remaining ends as members; the handle's end is
    // already closed and no longer theirs.
    if (failed && std::uncaught_exceptions() <= uncaughtAtStart)
        throw error(4, 2, 2, 2) << "wendrix: Error in execution of " << commandName(command);
}

std::string commandName(const std::string& line) {
    size_t position = 0;
    for (;;) {
        const size_t start = line.find_first_not_of(' ', position);
        if (start == std::string::npos) return line;
        size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        const std::string word = line.substr(start, end - start);
        if (word != "env" && word != "sh" && word.find('=') == std::string::npos) return word;
        position = end;
    }
}
