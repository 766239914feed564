/*
 * Runs a child program with one of its standard streams exposed as a stdio handle, while a second
 * thread drains its standard error into the log. Construction starts the child, takes the caller's
 * pipe ends and launches that thread; destruction closes the handle, reaps the child, joins the
 * thread and may throw for a failed command. The wait status is collected once and shared by
 * exitStatus() and the destructor. Pipe is a separate owner of two descriptors, and the closing
 * functions turn command lines and captured error output into message text.
 */
#include "core/system_cmd.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <optional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/thread/thread.hpp>

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/spawn.h"
#include "messages/messages.h"

namespace {

std::string describe(const void* object) {
    std::ostringstream out;
    out << object;
    return out.str();
}

// An end already closed or released is skipped, so closing twice does nothing. The number is saved
// before the close because the message needs it.
void closeEnd(UniqueFd& fd, const void* owner, const char* which) {
    if (!fd.valid()) return;
    const int number = fd.get();
    const int reason = fd.close();
    if (reason == 0) return;
    throw error(4, 2, 1, 1) << "Pipe: " << describe(owner) << " Can't close " << which << " fd " << number << ":"
                            << strerror(reason);
}

} // namespace

Pipe::Pipe() {
    int ends[2];
    // The first descriptor is the read end, kept as out, and the second the write end, kept as in.
    // O_CLOEXEC keeps both from leaking into programs executed later.
    if (pipe2(ends, O_CLOEXEC) != 0) throw error(4, 2, 1, 1) << "Pipe: Can't create pipe: " << strerror(errno);
    outFd = UniqueFd(ends[0]);
    inFd = UniqueFd(ends[1]);
}

int Pipe::in() const {
    if (!inFd.valid()) throw error(3, 2, 1, 3) << "Pipe: in() end is already closed";
    return inFd.get();
}

int Pipe::out() const {
    if (!outFd.valid()) throw error(3, 2, 1, 3) << "Pipe: out() end is already closed";
    return outFd.get();
}

void Pipe::closeIn() { closeEnd(inFd, this, "in"); }

void Pipe::closeOut() { closeEnd(outFd, this, "out"); }

// in() is called for its check alone: a closed end throws instead of handing out an invalid
// number. Afterwards the caller must close the descriptor.
int Pipe::releaseIn() {
    in();
    return inFd.release();
}

int Pipe::releaseOut() {
    out();
    return outFd.release();
}

// Runs until end of file, which comes only when every holder of the pipe's write end has closed
// it, descendants of the child included.
void SystemCmd::StderrLogger::operator()() const {
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            LogRecord(0, LOG_RAW).writeRaw(buffer, static_cast<size_t>(n));
            if (copy != nullptr) {
                copy->append(buffer, static_cast<size_t>(n));
                const std::size_t kKept = 65536;
                // Keeps the newest bytes: 65000 held plus 4096 read make 69096, so the oldest 3560
                // go.
                if (copy->size() > kKept) copy->erase(0, copy->size() - kKept);
            }
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return;
    }
}

SystemCmd::SystemCmd(const std::string& command, open_mode_t mode, bool check)
    : SystemCmd(spawn::Command::shell(command), command, mode, check, nullptr) {}

SystemCmd::SystemCmd(const std::vector<std::string>& argv, open_mode_t mode, bool check, std::string* errorCopy)
    : SystemCmd(spawn::Command(argv), spawn::commandLine(argv), mode, check, errorCopy) {}

SystemCmd::SystemCmd(spawn::Command shell, const std::string& line, open_mode_t mode, bool check_,
                     std::string* errorCopy)
    : command(line), handle(nullptr), check(check_), status(0), waited(false),
      uncaughtAtStart(std::uncaught_exceptions()) {
    LogRecord(2, LOG_LINE) << "wendrix: read output of " << command;
    const bool reading = mode == OPEN_READ;
    // The other standard stream stays the installer's.
    shell.setEnv("LC_ALL", "C").setEnv("LANG", "C").pipeFromChild(2);
    if (reading)
        shell.pipeFromChild(1);
    else
        shell.pipeToChild(0);
    // The exception is changed in place and rethrown, so a StartFailure keeps its type and reason.
    try {
        process = spawn::Process(shell);
    } catch (error& failure) {
        // A command that can't start is a failure of this command's kind.
        failure.errorClass = 4;
        failure.retry = 2;
        failure.systemState = 1;
        failure.support = 1;
        throw;
    }

    errorEnd = process.takeEnd(2);
    UniqueFd commandEnd = process.takeEnd(reading ? 1 : 0);
    // commandEnd owns the descriptor until fdopen succeeds; released earlier it would leak on
    // failure, and kept later it would be closed twice.
    handle = fdopen(commandEnd.get(), reading ? "r" : "w");
    if (handle == nullptr) throw error(4, 2, 1, 1) << "SystemCmd: Can't create FILE from FD: " << strerror(errno);
    commandEnd.release();
    try {
        // The descriptor and errorCopy are only borrowed by the thread: both must outlive the join
        // in the destructor, and errorCopy is complete only after it.
        logger = std::make_unique<StderrLogger>(errorEnd.get(), errorCopy);
        thread = std::make_unique<boost::thread>(*logger);
    } catch (...) {
        // The destructor doesn't run for a constructor that throws, so the raw handle must be
        // closed here.
        fclose(handle);
        handle = nullptr;
        throw;
    }
}

void SystemCmd::reap() {
    if (waited) return;
    waited = true;
    if (const std::optional<int> ended = process.wait()) {
        status = *ended;
        return;
    }
    // Nothing tells how it ended: count it as a failure, never as success.
    LogRecord(2, LOG_LINE) << "SystemCmd: can't wait for the process " << process.pid() << ": " << strerror(errno);
    // Encoded as a normal exit, so exitStatus() yields 127, the same value it gives for death by
    // signal.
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
        // Must come before reap(): closing flushes buffered input and gives a child that reads to
        // end of file its end.
        fclose(handle);
        handle = nullptr;
    }
    // A grace period for a child that may still be running; one the owner
    // has already waited for (exitStatus) has ended, and the pause would
    // only delay every query that reads its whole output (a tenth of a
    // second each). Not an interruption point: a destructor must run to its
    // end.
    if (!waited) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    reap();
    // The thread still reads from errorEnd, so the join precedes its close.
    if (thread) thread->join();
    const bool failed = check && exitStatus() != 0;
    if (!failed) LogRecord(3, LOG_LINE) << "SystemCmd::~SystemCmd() out";
    thread.reset();
    logger.reset();
    errorEnd.close();
    // Throwing during unwinding that began after construction would terminate the program.
    // Comparing counts, not testing for zero, still reports a command built and destroyed inside a
    // cleanup: 1 against 1 throws, 2 against 1 stays silent.
    if (failed && std::uncaught_exceptions() <= uncaughtAtStart)
        throw error(4, 2, 2, 2) << "wendrix: Error in execution of " << commandName(command);
}

// Skips wrappers and assignments: "env LC_ALL=C rpm -q x" gives "rpm". A line with nothing else,
// such as "env A=1", comes back whole.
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

std::string toolErrorReport(const std::string& tool, const std::string& errorOutput) {
    // Enough for apt's "E:" lines and rpm's list of failed dependencies,
    // without its whole progress chatter.
    const std::size_t kLines = 10;
    std::vector<std::string> lines;
    std::istringstream in(errorOutput);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::replace(line.begin(), line.end(), '\t', ' ');
        if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(line);
    }
    if (lines.empty()) return std::string();
    std::string text = (messageFormat("err_tool_reported") % tool).str();
    // Starts at the last ten kept lines: with 13, i begins at 3.
    for (std::size_t i = lines.size() > kLines ? lines.size() - kLines : 0; i < lines.size(); ++i)
        text += "\n" + escapeControls(lines[i]);
    return text;
}
