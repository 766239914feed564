#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "core/spawn.h"

// A shell command ("/bin/sh -c", LC_ALL=C, LANG=C) with all three standard
// streams on pipes: its input fed from a stream, its output and errors
// drained into streams by a polling loop that can stop it on cancellation.
class ChildProcess {
public:
    // Starts the child in `workingDirectory` (the current one when empty; a
    // directory that can't be entered is ignored). The streams are not owned
    // and must outlive the object; errorOutput may be output. The child
    // inherits the installer's environment except the variables named in
    // `dropEnvironment`.
    // With ownGroup the child leads a process group of its own, which a stop
    // (cancellation, time limit) ends as a whole: a script that starts
    // children of its own leaves none behind.
    static std::unique_ptr<ChildProcess> create(const std::string& command, std::istream& input, std::ostream& output,
                                                std::ostream& errorOutput, const std::string& workingDirectory,
                                                const std::vector<std::string>& dropEnvironment = {},
                                                bool ownGroup = false);
    static std::unique_ptr<ChildProcess> createInCurrentDir(const std::string& command, std::istream& input,
                                                            std::ostream& output, std::ostream& errorOutput,
                                                            const std::vector<std::string>& dropEnvironment = {},
                                                            bool ownGroup = false);
    // Closes the descriptors; neither waits for the child nor stops it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Feeds and drains until the child has ended; its raw wait status. With
    // echo the input goes to standard error too and the output into the log.
    // Everything the child wrote before it ended is delivered; background
    // descendants that keep the pipes open don't delay the return.
    int wait(bool echo);
    // Closes every descriptor still open.
    void destroy();

    pid_t getPid() const { return process.pid(); }
    // Whether wait() stopped the child because it ran past timeLimit.
    bool timedOut() const { return process.timedOut(); }

    // Set: the loop sends SIGTERM to the child (its process id only, unless
    // it leads its own group) when a cancellation is claimed.
    bool killOnCancel;
    // Above zero: wait() kills the child (SIGKILL, its process id only) once
    // it has waited this long; one of its own group is stopped as a whole.
    std::chrono::milliseconds timeLimit{0};
    // How long a child of its own group may take to end after SIGTERM
    // before SIGKILL ends what is left of the group.
    std::chrono::milliseconds stopGrace = spawn::kStopGrace;

private:
    ChildProcess(std::istream& input, std::ostream& output, std::ostream& errorOutput);
    void start(const std::string& command, const std::string& workingDirectory,
               const std::vector<std::string>& dropEnvironment, bool ownGroup);

    spawn::Process process;
    std::istream* input;
    std::ostream* output;
    std::ostream* errorOutput;
};

// Secrets of the installer and its web interface that a command from the
// catalogue or the source (a checking script, a bootstrap action) has no
// business seeing: drop them from its environment.
inline const std::vector<std::string> kHiddenFromScripts = {"WEB_SECRET", "WENDRIX_STATUS_COOKIE",
                                                            "WX_WEB_UI_SESSION_ID", "HTTP_PROXY_AUTH"};
// Drops them from the command's environment: package tools run the
// packages' own scripts with what they inherit.
void hideFromScripts(spawn::Command& command);

// Runs a command to its end and gives its exit code (0..254). Absent streams
// go to a buffer that is thrown away. Raises for a failure to start, a
// signal, exit code 255 (the shell couldn't be run) and a cancellation
// during the command; with check also for every other non-zero code.
int executeCommand(const std::string& command, bool echo, bool check, std::ostream* output = nullptr,
                   std::ostream* errorOutput = nullptr);
// The same in `workingDirectory` (as ChildProcess::create has it), without
// the variables named in `dropEnvironment`.
int executeCommandIn(const std::string& workingDirectory, const std::vector<std::string>& dropEnvironment,
                     const std::string& command, bool echo, bool check, std::ostream* output = nullptr,
                     std::ostream* errorOutput = nullptr);

// executeCommandIn for a command line from the catalogue or the source (a
// bootstrap action): it leads a process group of its own, which a
// cancellation ends as a whole (ChildProcess's ownGroup).
int executeScriptIn(const std::string& workingDirectory, const std::vector<std::string>& dropEnvironment,
                    const std::string& command, bool echo, bool check, std::ostream* output = nullptr,
                    std::ostream* errorOutput = nullptr);

// executeCommand for a program and its arguments, run without a shell; a
// program that is missing counts as exit code 127 and one that can't be
// executed as 126, as through the shell.
int executeProgram(const std::vector<std::string>& argv, bool echo, bool check, std::ostream* output = nullptr,
                   std::ostream* errorOutput = nullptr);

// The trimmed output lines of "command arguments" (standard output only).
std::vector<std::string> getCommandOutput(const std::string& command, const std::string& arguments);
// The same of a program and its arguments, run without a shell; with
// discardErrors its standard error goes to "/dev/null".
std::vector<std::string> getProgramOutput(const std::vector<std::string>& argv, bool discardErrors = false);
// The first of getCommandOutput's lines; no output at all raises err_empty_output.
std::string getCommandFirstLine(const std::string& command, const std::string& arguments);

// Starts a command that outlives the installer: its output goes nowhere, its
// input is the given text or, without one, the installer's standard input.
// Returns once it has been started; a failure to start it raises.
void executeDetached(const std::string& command, const std::optional<std::string>& input = std::nullopt);

// Leaves the service manager's control groups (version 1 layout under
// "/sys/fs/cgroup"), so that stopping the service that started us doesn't
// stop us. Never raises.
void detachFromCgroups();
