#include "core/child_process.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/error.h"
#include "core/keyed_text.h"
#include "core/log.h"
#include "core/progress.h"
#include "core/spawn.h"
#include "core/system_cmd.h"
#include "messages/messages.h"

namespace {

const size_t kInputChunk = 4096;
const size_t kOutputBlock = 8192;

// The intermediate child of a detached launch exits with this when it could
// not start the command, so that the caller learns of it.
const int kDetachForkFailed = 1;

void logLine(int level, const std::string& text) { LogRecord(level, LOG_LINE) << text; }

void writeQuietly(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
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

// White space (as isspace has it) off both ends of the text, in place.
void trimInPlace(char* text) {
    size_t start = 0;
    while (text[start] != '\0' && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    if (start > 0) std::memmove(text, text + start, std::strlen(text + start) + 1);
    size_t end = std::strlen(text);
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) text[--end] = '\0';
}

void detachFromCgroupsLogging(void (*log)(int, const std::string&)) {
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
        int fd = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
        bool written = fd >= 0 && write(fd, "0\n", 2) == 2;     // 0: the writing process
        if (fd >= 0 && close(fd) != 0) written = false;
        if (!written)
            log(2, std::string("Warning: Failed to attach to cgroup ") + path +
                       ", installer might be unexpectedly killed later by the system");
    }
}

[[noreturn]] void popenFailure(int reason, const std::string& commandLine) {
    LogRecord(2, LOG_LINE) << "popen() error: " << strerror(reason);
    throw error(4, 2, 2, 2) << "Can't execute '" << commandName(commandLine) << "'";
}

} // namespace

ChildProcess::ChildProcess(std::istream& input_, std::ostream& output_, std::ostream& errorOutput_)
    : killOnCancel(false), inputPipe{-1, -1}, outputPipe{-1, -1}, errorPipe{-1, -1}, pid(0), input(&input_),
      output(&output_), errorOutput(&errorOutput_) {}

ChildProcess::~ChildProcess() { destroy(); }

void ChildProcess::destroy() {
    for (int* ends : {errorPipe, outputPipe, inputPipe}) {
        spawn::closeQuietly(ends[0]);
        spawn::closeQuietly(ends[1]);
    }
}

std::unique_ptr<ChildProcess> ChildProcess::create(const std::string& command, std::istream& input, std::ostream& output,
                                                   std::ostream& errorOutput, const std::string& workingDirectory) {
    std::unique_ptr<ChildProcess> child(new ChildProcess(input, output, errorOutput));
    child->start(command, workingDirectory);
    return child;
}

std::unique_ptr<ChildProcess> ChildProcess::createInCurrentDir(const std::string& command, std::istream& input,
                                                               std::ostream& output, std::ostream& errorOutput) {
    return create(command, input, output, errorOutput, std::string());
}

void ChildProcess::start(const std::string& command, const std::string& workingDirectory) {
    LogRecord(3, LOG_LINE) << "Impl" << ": " << command;
    spawn::ignoreBrokenPipe();
    if (pipe2(inputPipe, O_CLOEXEC) != 0 || pipe2(outputPipe, O_CLOEXEC) != 0 || pipe2(errorPipe, O_CLOEXEC) != 0)
        throw error(4, 1, 0, 2) << keyedFormat("err_exec_pipefail");
    const spawn::ExecArgs shell("/bin/sh", {"sh", "-c", command}, true);

    pid = fork();
    if (pid < 0) {
        const int reason = errno;
        LogRecord(1, LOG_LINE) << Messages::get("err_exec_forkfail") << " (" << strerror(reason) << ").";
        throw error(4, 1, 0, 2) << keyedFormat("err_exec_forkfail");
    }
    if (pid == 0) {
        spawn::restoreChildSignals();
        if (spawn::moveDescriptor(inputPipe[0], 0) && spawn::moveDescriptor(outputPipe[1], 1) &&
            spawn::moveDescriptor(errorPipe[1], 2)) {
            if (!workingDirectory.empty()) (void)!chdir(workingDirectory.c_str());
            shell.exec();
        }
        const std::string message = std::string("execl: ") + strerror(errno) + "\n";
        writeQuietly(2, message.data(), message.size());
        _exit(255);
    }
    // The child has its own copies; without ours the pipes report the end of
    // the data once the child and its descendants have closed them.
    spawn::closeQuietly(inputPipe[0]);
    spawn::closeQuietly(outputPipe[1]);
    spawn::closeQuietly(errorPipe[1]);
}

void ChildProcess::feedInput(std::string& chunk, size_t& written, bool echo) {
    int& fd = inputPipe[1];
    if (written == chunk.size()) {
        if (!input->good()) {
            spawn::closeQuietly(fd);
            return;
        }
        chunk.resize(kInputChunk);
        input->read(&chunk[0], static_cast<std::streamsize>(kInputChunk));
        chunk.resize(static_cast<size_t>(input->gcount()));
        written = 0;
        if (chunk.empty()) {
            spawn::closeQuietly(fd);
            return;
        }
    }
    ssize_t n = write(fd, chunk.data() + written, chunk.size() - written);
    if (n > 0) {
        if (echo) writeQuietly(2, chunk.data() + written, static_cast<size_t>(n));
        written += static_cast<size_t>(n);
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    // The child has closed its input or ended: a broken pipe ends the feeding.
    spawn::closeQuietly(fd);
}

void ChildProcess::readFrom(int& fd, std::ostream& stream, bool echo) {
    char buffer[kOutputBlock];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        deliver(stream, buffer, static_cast<size_t>(n), echo);
        return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    spawn::closeQuietly(fd);
}

// What the ended child left in the pipe, and no more: a background
// descendant may keep the pipe open, or keep writing, for as long as it likes.
void ChildProcess::drain(int& fd, std::ostream& stream, bool echo) {
    if (fd < 0) return;
    int available = 0;
    if (ioctl(fd, FIONREAD, &available) != 0) return;
    char buffer[kOutputBlock];
    while (available > 0) {
        ssize_t n = read(fd, buffer, std::min(sizeof buffer, static_cast<size_t>(available)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        deliver(stream, buffer, static_cast<size_t>(n), echo);
        available -= static_cast<int>(n);
    }
}

int ChildProcess::wait(bool echo) {
    if (inputPipe[1] >= 0) {
        // A full pipe must not block the loop: the child may be waiting for
        // us to read its output first.
        int flags = fcntl(inputPipe[1], F_GETFL);
        if (flags >= 0) fcntl(inputPipe[1], F_SETFL, flags | O_NONBLOCK);
    }
    std::string chunk;
    size_t written = 0;
    for (;;) {
        // Closed descriptors (-1) are skipped by poll; with all of them
        // closed it still pauses a millisecond, and the loop keeps watching
        // for the end of the child and for cancellation.
        struct pollfd fds[3] = {
            {inputPipe[1], POLLOUT, 0},
            {outputPipe[0], POLLIN, 0},
            {errorPipe[0], POLLIN, 0},
        };
        if (poll(fds, 3, 1) > 0) {
            if (fds[0].revents & (POLLERR | POLLHUP))
                spawn::closeQuietly(inputPipe[1]);
            else if (fds[0].revents & POLLOUT)
                feedInput(chunk, written, echo);
            if (fds[1].revents != 0) readFrom(outputPipe[0], *output, echo);
            if (fds[2].revents != 0) readFrom(errorPipe[0], *errorOutput, echo);
        }
        if (killOnCancel && cancelRequested()) {
            LogRecord(3, LOG_LINE)
                << "DEBUG: send SIGTERM to child process because Orventhal Installer was canceled by user.";
            // The child only, not its process group: a package tool's own
            // children must not be hit in the middle of a transaction.
            kill(pid, SIGTERM);
        }
        int status = 0;
        const pid_t ended = spawn::waitChild(pid, status, WNOHANG);
        if (ended == pid) {
            drain(outputPipe[0], *output, echo);
            drain(errorPipe[0], *errorOutput, echo);
            return status;
        }
        if (ended < 0) {
            // Someone else reaped it: what became of it is unknown, which
            // must not read as success.
            LogRecord(2, LOG_LINE) << "Can't wait for the process " << pid << ": " << strerror(errno);
            return 255 << 8;
        }
    }
}

int executeCommand(const std::string& command, bool echo, bool check, std::ostream* output, std::ostream* errorOutput) {
    std::ostringstream discarded;
    std::istringstream noInput;
    std::unique_ptr<ChildProcess> child = ChildProcess::createInCurrentDir(
        command, noInput, output != nullptr ? *output : discarded, errorOutput != nullptr ? *errorOutput : discarded);
    child->killOnCancel = true;
    const int status = child->wait(echo);
    checkCancel();
    if (WIFSIGNALED(status)) {
        LogRecord(1, LOG_LINE) << Messages::get("err_exec_signal") << " (" << WTERMSIG(status) << ")";
        throw error(4, 2, 0, 2) << keyedFormat("err_exec_signal");
    }
    const int code = WEXITSTATUS(status);
    if (code == 255) throw error(4, 1, 0, 3) << Messages::get("err_exec_execfail");
    if (check && code == 127) throw error(4, 1, 0, 3) << keyedFormat("err_exec_cmd_not_found") % commandName(command);
    if (check && code != 0)
        throw error(0, 0, 0, 0) << boost::format("Command (%s) exited with non-zero status (%s).") % commandName(command) %
                                       code;
    return code;
}

std::vector<std::string> getCommandOutput(const std::string& command, const std::string& arguments) {
    const std::string commandLine = arguments.empty() ? command : command + " " + arguments;
    LogRecord(3, LOG_LINE) << "Get output from command '" << commandLine << "'";
    spawn::ignoreBrokenPipe();

    // popen, but with the child's SIGPIPE at its default action; standard
    // input and error stay the installer's.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) popenFailure(errno, commandLine);
    const spawn::ExecArgs shell("/bin/sh", {"sh", "-c", commandLine}, false);
    const pid_t child = fork();
    if (child < 0) {
        const int reason = errno;
        close(ends[0]);
        close(ends[1]);
        popenFailure(reason, commandLine);
    }
    if (child == 0) {
        spawn::restoreChildSignals();
        if (spawn::moveDescriptor(ends[1], 1)) shell.exec();
        _exit(127);
    }
    close(ends[1]);
    FILE* stream = fdopen(ends[0], "r");
    if (stream == nullptr) {
        const int reason = errno;
        close(ends[0]);
        int ignored;
        spawn::waitChild(child, ignored, 0);
        popenFailure(reason, commandLine);
    }

    std::vector<std::string> lines;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, stream) != nullptr) {
        trimInPlace(buffer);
        lines.emplace_back(buffer);
    }
    fclose(stream);

    int status = 0;
    if (spawn::waitChild(child, status, 0) != child) {
        LogRecord(2, LOG_LINE) << "pclose() error: " << strerror(errno);
        status = -1;
    }
    if (status == 0) return lines;
    const std::string name = commandName(commandLine);
    LogRecord(3, LOG_LINE) << "Execution of '" << name << "' via popen() failed - pclose() returned " << status;
    throw error(4, 2, 2, 2) << "Error in execution of '" << name << "'";
}

std::string getCommandFirstLine(const std::string& command, const std::string& arguments) {
    std::vector<std::string> lines = getCommandOutput(command, arguments);
    if (lines.empty()) throw error(0, 0, 0, 0) << keyedFormat("err_empty_output") % commandName(command);
    return lines.front();
}

void executeDetached(const std::string& command, const std::optional<std::string>& input) {
    LogRecord(2, LOG_LINE) << "Execute command " << command;
    spawn::ignoreBrokenPipe();
    int ends[2] = {-1, -1};
    if (input && pipe2(ends, O_CLOEXEC) != 0) throw error(4, 1, 0, 2) << keyedFormat("err_exec_pipefail");
    // Everything the children need is prepared here: after the fork only
    // this thread exists, and locks other threads held stay locked.
    const spawn::ExecArgs shell("/bin/sh", {"/bin/sh", "-c", command}, false);
    const std::string forkFailed = Messages::get("err_exec_forkfail");
    const std::string shellFailed = Messages::get("err_exec_systemfail");

    const pid_t intermediate = fork();
    if (intermediate < 0) {
        const int reason = errno;
        spawn::closeQuietly(ends[0]);
        spawn::closeQuietly(ends[1]);
        LogRecord(1, LOG_LINE) << forkFailed << " (" << strerror(reason) << ").";
        throw error(4, 1, 0, 2) << keyedFormat("err_exec_forkfail");
    }
    if (intermediate == 0) {
        spawn::restoreChildSignals();
        // Read-only: the command's writes to its output fail and go nowhere.
        int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (devNull < 0 || !spawn::moveDescriptor(devNull, 1) || !spawn::moveDescriptor(devNull, 2)) {
            spawn::childLogLine(1, "ERROR (child): Unable to read from '/dev/null'");
            _exit(127);
        }
        if (input) {
            spawn::closeQuietly(ends[1]);
            if (!spawn::moveDescriptor(ends[0], 0)) _exit(127);
        }
        const pid_t grandchild = fork();
        if (grandchild < 0) {
            spawn::childLogLine(1, forkFailed + " (" + strerror(errno) + ").");
            _exit(kDetachForkFailed);
        }
        if (grandchild > 0) _exit(0);
        detachFromCgroupsLogging(spawn::childLogLine);
        shell.exec();
        spawn::childLogLine(1, shellFailed + " (" + strerror(errno) + ").");
        _exit(127);
    }

    spawn::closeQuietly(ends[0]);
    if (input) {
        // A command that ends or closes its input early makes this a failed
        // write (EPIPE), never the end of the installer.
        writeQuietly(ends[1], input->data(), input->size());
        spawn::closeQuietly(ends[1]);
    }
    int status = 0;
    spawn::waitChild(intermediate, status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kDetachForkFailed)
        throw error(4, 1, 0, 2) << keyedFormat("err_exec_forkfail");
}

void detachFromCgroups() {
    try {
        detachFromCgroupsLogging(logLine);
    } catch (...) {
        // Leaving the control groups is best effort.
    }
}
