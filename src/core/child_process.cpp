/*
 * Runs shell commands and programs through the spawn layer and turns their wait statuses into exit
 * codes or error exceptions. The execute functions prepare a spawn::Command, run it in runToEnd
 * and pass the raw status to exitCode. The get functions collect standard output through
 * outputLines, which raises on any non-zero status. ChildProcess keeps the started process
 * instead, so that its caller can set killOnCancel, timeLimit and stopGrace between create and
 * wait. executeDetached starts its command and takes no exit code back.
 */
#include "core/child_process.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/error.h"
#include "core/message_format.h"
#include "core/log.h"
#include "core/progress.h"
#include "core/spawn.h"
#include "core/system_cmd.h"
#include "messages/messages.h"

namespace {

// Gives spawn::leaveCgroups a plain function to log through.
void logLine(int level, const std::string& text) { LogRecord(level, LOG_LINE) << text; }

// White space (as isspace has it) off both ends of the text, in place.
void trimInPlace(char* text) {
    // The casts matter: isspace is undefined for negative values, which a plain char above 0x7F
    // can be.
    size_t start = 0;
    while (text[start] != '\0' && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    // The ranges overlap, hence memmove; the extra byte carries the terminator along.
    if (start > 0) std::memmove(text, text + start, std::strlen(text + start) + 1);
    size_t end = std::strlen(text);
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) text[--end] = '\0';
}

bool canEnter(const std::string& directory) {
    struct stat st;
    // stat follows symbolic links, so a link to a directory counts. X_OK on a directory is the
    // right to enter it.
    return stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(directory.c_str(), X_OK) == 0;
}

// A shell command line, logged, without the named variables, in the given
// directory: one that can't be entered is passed over and the command runs
// in ours.
spawn::Command shellCommandIn(const std::string& command, const std::string& workingDirectory,
                              const std::vector<std::string>& dropEnvironment) {
    LogRecord(3, LOG_LINE) << "Impl" << ": " << command;
    spawn::Command shell = spawn::Command::shell(command);
    for (const std::string& name : dropEnvironment) shell.unsetEnv(name);
    if (!workingDirectory.empty() && canEnter(workingDirectory)) shell.directory(workingDirectory);
    return shell;
}

} // namespace

ChildProcess::ChildProcess(std::istream& input_, std::ostream& output_, std::ostream& errorOutput_)
    : killOnCancel(false), input(&input_), output(&output_), errorOutput(&errorOutput_) {}

ChildProcess::~ChildProcess() { destroy(); }

void ChildProcess::destroy() { process.closeEnds(); }

std::unique_ptr<ChildProcess> ChildProcess::create(const std::string& command, std::istream& input, std::ostream& output,
                                                   std::ostream& errorOutput, const std::string& workingDirectory,
                                                   const std::vector<std::string>& dropEnvironment, bool ownGroup) {
    // The constructor is private, so make_unique can't be used. The object is owned before start
    // runs, so an exception from start frees it.
    std::unique_ptr<ChildProcess> child(new ChildProcess(input, output, errorOutput));
    child->start(command, workingDirectory, dropEnvironment, ownGroup);
    return child;
}

std::unique_ptr<ChildProcess> ChildProcess::createInCurrentDir(const std::string& command, std::istream& input,
                                                               std::ostream& output, std::ostream& errorOutput,
                                                               const std::vector<std::string>& dropEnvironment,
                                                               bool ownGroup) {
    return create(command, input, output, errorOutput, std::string(), dropEnvironment, ownGroup);
}

void ChildProcess::start(const std::string& command, const std::string& workingDirectory,
                         const std::vector<std::string>& dropEnvironment, bool ownGroup) {
    spawn::Command shell = shellCommandIn(command, workingDirectory, dropEnvironment);
    shell.setEnv("LC_ALL", "C").setEnv("LANG", "C").pipeToChild(0).pipeFromChild(1).pipeFromChild(2);
    if (ownGroup) shell.ownProcessGroup();
    // Constructing the Process starts the child, so every option has to be set on the command
    // before this.
    process = spawn::Process(shell);
}

int ChildProcess::wait(bool echo) {
    // Handed over here rather than in start, so that a stopGrace set after create still counts.
    process.setStopGrace(stopGrace);
    return process.communicate(*input, *output, *errorOutput, echo, killOnCancel, timeLimit);
}

namespace {

// The exit code of a command that ran to its end, or the error it makes.
int exitCode(int status, bool check, const std::string& name) {
    // Comes first: a command stopped by a cancellation would otherwise be reported as ended by a
    // signal.
    checkCancel();
    if (WIFSIGNALED(status)) {
        LogRecord(1, LOG_LINE) << Messages::get("err_exec_signal") << " (" << WTERMSIG(status) << ")";
        throw error(4, 2, 0, 2) << messageFormat("err_exec_signal");
    }
    // Meaningful only once the signal case is ruled out. A raw status of 256 gives code 1.
    const int code = WEXITSTATUS(status);
    if (code == 255) throw error(4, 1, 0, 3) << Messages::get("err_exec_execfail");
    // Tested before the general case so that a missing command gets its own message. Without
    // check, 127 goes back to the caller like other codes.
    if (check && code == 127) throw error(4, 1, 0, 3) << messageFormat("err_exec_cmd_not_found") % name;
    if (check && code != 0)
        throw error(0, 0, 0, 0) << boost::format("Command (%s) exited with non-zero status (%s).") % name % code;
    return code;
}

int runToEnd(spawn::Command command, bool echo, std::ostream* output, std::ostream* errorOutput) {
    // Serves whichever streams the caller left out, possibly both, and has to live until the run
    // is over.
    std::ostringstream discarded;
    spawn::RunOptions options;
    options.echo = echo;
    options.output = output != nullptr ? output : &discarded;
    options.errorOutput = errorOutput != nullptr ? errorOutput : &discarded;
    command.setEnv("LC_ALL", "C").setEnv("LANG", "C");
    return spawn::run(std::move(command), options).status;
}

// Reads the trimmed lines of what the command writes to its standard output.
std::vector<std::string> outputLines(spawn::Command command, const std::string& commandLine) {
    LogRecord(3, LOG_LINE) << "Get output from command '" << commandLine << "'";

    // As popen would: standard input and error stay the installer's.
    spawn::Process child;
    try {
        child = spawn::Process(command.pipeFromChild(1));
    } catch (const error& failure) {
        LogRecord(2, LOG_LINE) << "popen() error: " << (failure.lines.empty() ? std::string() : failure.lines.back());
        throw error(4, 2, 2, 2) << "Can't execute '" << commandName(commandLine) << "'";
    }
    // The read end leaves the child object here, so closing it is now this function's task.
    UniqueFd output = child.takeEnd(1);
    FILE* stream = fdopen(output.get(), "r");
    if (stream == nullptr) {
        // Kept before the close and the wait, either of which may change errno.
        const int reason = errno;
        // Closed before the wait: with the read end still open, a child blocked on a full pipe
        // would never end.
        output.close();
        child.wait();
        LogRecord(2, LOG_LINE) << "popen() error: " << strerror(reason);
        throw error(4, 2, 2, 2) << "Can't execute '" << commandName(commandLine) << "'";
    }
    // From here the stream owns the descriptor; without the release, both fclose and the UniqueFd
    // would close it.
    output.release();

    std::vector<std::string> lines;
    char buffer[4096];
    // Reading to the end before waiting keeps the child from blocking on a full pipe. A blank line
    // stays in the list as an empty string.
    while (fgets(buffer, sizeof buffer, stream) != nullptr) {
        trimInPlace(buffer);
        lines.emplace_back(buffer);
    }
    fclose(stream);

    const std::optional<int> ended = child.wait();
    if (!ended) LogRecord(2, LOG_LINE) << "pclose() error: " << strerror(errno);
    // This is the raw wait status, so exit code 1 is logged as 256. A failed wait counts as -1 and
    // takes the failure path below.
    const int status = ended ? *ended : -1;
    // Lines count only when the command succeeded; on failure those already read are dropped with
    // the exception.
    if (status == 0) return lines;
    const std::string name = commandName(commandLine);
    LogRecord(3, LOG_LINE) << "Execution of '" << name << "' via popen() failed - pclose() returned " << status;
    throw error(4, 2, 2, 2) << "Error in execution of '" << name << "'";
}

} // namespace

void hideFromScripts(spawn::Command& command) {
    for (const std::string& name : kHiddenFromScripts) command.unsetEnv(name);
}

int executeCommand(const std::string& command, bool echo, bool check, std::ostream* output, std::ostream* errorOutput) {
    return executeCommandIn(std::string(), kHiddenFromScripts, command, echo, check, output, errorOutput);
}

int executeCommandIn(const std::string& workingDirectory, const std::vector<std::string>& dropEnvironment,
                     const std::string& command, bool echo, bool check, std::ostream* output,
                     std::ostream* errorOutput) {
    return exitCode(runToEnd(shellCommandIn(command, workingDirectory, dropEnvironment), echo, output, errorOutput),
                    check, commandName(command));
}

int executeScriptIn(const std::string& workingDirectory, const std::vector<std::string>& dropEnvironment,
                    const std::string& command, bool echo, bool check, std::ostream* output, std::ostream* errorOutput) {
    spawn::Command script = shellCommandIn(command, workingDirectory, dropEnvironment);
    script.ownProcessGroup();
    return exitCode(runToEnd(std::move(script), echo, output, errorOutput), check, commandName(command));
}

int executeProgram(const std::vector<std::string>& argv, bool echo, bool check, std::ostream* output,
                   std::ostream* errorOutput) {
    // front() on an empty vector is undefined, so the name falls back to the empty text.
    const std::string name = argv.empty() ? std::string() : argv.front();
    LogRecord(3, LOG_LINE) << "Impl" << ": " << spawn::commandLine(argv);
    int status = 0;
    try {
        spawn::Command command(argv);
        // Needed here because this command isn't built by shellCommandIn, which drops the
        // variables for the shell commands.
        hideFromScripts(command);
        status = runToEnd(std::move(command), echo, output, errorOutput);
    } catch (const spawn::StartFailure& failure) {
        // As through the shell: a missing program is exit code 127, one that
        // can't be executed 126.
        if (failure.reason != ENOENT && failure.reason != EACCES) throw;
        LogRecord(2, LOG_LINE) << (failure.lines.empty() ? std::string() : failure.lines.back());
        // A raw wait status holds the exit code in its second byte: 127 << 8 is 32512, which
        // exitCode reads back as 127.
        status = (failure.reason == ENOENT ? 127 : 126) << 8;
    }
    // A start failure turned into a status follows the same rules as a real exit: with check, 127
    // raises err_exec_cmd_not_found and 126 the general error.
    return exitCode(status, check, name);
}

std::vector<std::string> getCommandOutput(const std::string& command, const std::string& arguments) {
    // The shell parses the joined line, so one text can hold several arguments: "ls" with "-l
    // /tmp" runs as "ls -l /tmp".
    const std::string commandLine = arguments.empty() ? command : command + " " + arguments;
    return outputLines(spawn::Command::shell(commandLine), commandLine);
}

std::vector<std::string> getProgramOutput(const std::vector<std::string>& argv, bool discardErrors) {
    spawn::Command command(argv);
    // Only standard error is redirected; outputLines still puts standard output on its pipe.
    if (discardErrors) command.openFile(2, "/dev/null", O_WRONLY);
    return outputLines(std::move(command), spawn::commandLine(argv));
}

std::string getCommandFirstLine(const std::string& command, const std::string& arguments) {
    std::vector<std::string> lines = getCommandOutput(command, arguments);
    // Raised only when there is no line at all. A command that prints a single newline gives one
    // empty line, which is returned.
    if (lines.empty()) throw error(0, 0, 0, 0) << messageFormat("err_empty_output") % commandName(command);
    return lines.front();
}

void executeDetached(const std::string& command, const std::optional<std::string>& input) {
    LogRecord(2, LOG_LINE) << "Execute command " << command;
    spawn::Command shell("/bin/sh", {"/bin/sh", "-c", command});
    // Read-only: the command's writes to its output fail and go nowhere.
    shell.openFile(1, "/dev/null", O_RDONLY).openFile(2, "/dev/null", O_RDONLY);
    // Without input no pipe is made, and descriptor 0 is left as inherited.
    if (input) shell.pipeToChild(0);
    spawn::startDetached(shell, input);
}

void detachFromCgroups() {
    try {
        spawn::leaveCgroups(logLine);
    } catch (...) {
        // Leaving the control groups is best effort.
    }
}
