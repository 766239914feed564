#pragma once

#include <csignal>

// The one way the program starts other programs. A `Command` says what to
// run: the program and its arguments, what the child's environment changes
// from the installer's, its working directory and the plan of its
// descriptors. A `Process` is one started child with the caller's ends of its
// pipes. Everything is started with posix_spawn: the installer's own
// environment, working directory and descriptors never change, and a program
// that can't be executed is an error of the start, not an exit status.

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "core/error.h"
#include "core/unique_fd.h"

namespace spawn {

// A write to a pipe whose reader has gone must fail with EPIPE, not end the
// installer: SIGPIPE is ignored from the first command on, unless the
// process already chose a disposition of its own. Every start calls it.
void ignoreBrokenPipe();

class Command {
public:
    // argv[0] is the program. A program without a "/" is looked up on the
    // installer's PATH, in its absolute directories only: the working
    // directory never provides a tool.
    explicit Command(std::vector<std::string> argv);
    // The program apart from argv[0], which the child sees as its name.
    Command(std::string program, std::vector<std::string> argv);
    // "/bin/sh -c LINE", with "sh" as the shell's name.
    static Command shell(const std::string& line);

    // The child's environment is the installer's as it is at the start, with
    // these changes; the installer's own stays as it is.
    Command& setEnv(const std::string& name, const std::string& value);
    Command& unsetEnv(const std::string& name);
    // The child starts there; one that can't be entered fails the start.
    Command& directory(const std::string& path);

    // The plan of descriptors. The child has the installer's 0, 1 and 2
    // unless the plan says otherwise, and no other descriptor than those the
    // plan names.
    // A new pipe: the child reads its descriptor `target` (pipeToChild) or
    // writes it (pipeFromChild); the caller's end is Process::end(target).
    Command& pipeToChild(int target);
    Command& pipeFromChild(int target);
    // A descriptor of the caller's, which stays open and the caller's.
    Command& redirect(int target, int fd);
    // A file opened by the installer at the start with `flags` (O_RDONLY,
    // O_WRONLY or O_RDWR, O_APPEND ...), given to the child only.
    Command& openFile(int target, const std::string& path, int flags);
    // The child starts without this descriptor.
    Command& close(int target);
    // The child leads a process group of its own, in a session of its own
    // without a controlling terminal: a script from the catalogue or the
    // source, which may start children of its own. A stop of such a child
    // (Process::communicate) reaches the whole group; it no longer gets the
    // terminal's own signals, and cannot open the terminal to ask anything.
    Command& ownProcessGroup();

    const std::string& program() const { return path; }
    const std::vector<std::string>& arguments() const { return argv; }
    bool leadsOwnGroup() const { return separateGroup; }

private:
    friend class Launch;
    enum class Kind { ToChild, FromChild, Redirect, Open, Close };
    struct Slot {
        int target;
        Kind kind;
        int fd;             // Redirect
        std::string path;   // Open
        int flags;          // Open
    };
    Command& plan(Slot slot);

    std::string path;
    std::vector<std::string> argv;
    // In order; a later change of a name replaces an earlier one.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    std::string workingDirectory;
    std::vector<Slot> slots;
    bool separateGroup = false;
};

// How long a stopped process group may take to end after SIGTERM before
// SIGKILL ends what is left of it.
constexpr std::chrono::milliseconds kStopGrace{5000};

// A program that could not be started: error (4, 1, 0, 3) with
// err_exec_execfail, the program and the system's reason (`reason`, an errno
// value: ENOENT for a missing program).
class StartFailure : public error {
public:
    StartFailure(const std::string& program, int reason);
    int reason;
};

class Process {
public:
    // No child.
    Process() = default;
    // Starts the command. Raises error (4, 1, 0, 2) with err_exec_pipefail
    // when a pipe can't be made, with err_exec_forkfail when no process can
    // be made, and (4, 1, 0, 3) with err_exec_execfail, the program and the
    // system's reason when the program can't be executed (missing, not
    // executable, a working directory that can't be entered).
    explicit Process(const Command& command);
    // Closes the caller's pipe ends; neither waits for the child nor stops
    // it: the owner does that, with wait().
    ~Process() = default;
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return id; }
    // The caller's end of the pipe planned for the child's `target`; -1 when
    // there is none or it was closed or taken.
    int end(int target) const;
    UniqueFd takeEnd(int target);
    void closeEnds();

    // Blocks until the child has ended; its raw wait status. Only the first
    // call waits. Empty when the child can't be waited for (someone else
    // reaped it; errno tells).
    std::optional<int> wait();

    // Feeds `input` to the child's descriptor 0 and drains its 1 and 2 into
    // `output` and `errorOutput` (pipes the plan must have made) until the
    // child has ended; its raw wait status. With echo the input goes to the
    // installer's standard error too and the output into the log as raw
    // records. With killOnCancel a claimed cancellation sends the child, and
    // only the child, one SIGTERM; the loop then waits for its end. With a
    // time limit above zero the child, and only the child, gets SIGKILL once
    // the loop has run that long (timedOut() then tells). What the child
    // wrote before it ended is delivered; descendants that keep the pipes
    // open don't delay the return.
    //
    // A child that leads its own process group (Command::ownProcessGroup) is
    // stopped as a whole instead, by the cancellation and by the time limit
    // alike: the group gets the cancellation's signal (SIGTERM for the time
    // limit) and, when anything of it still lives once the grace is over,
    // SIGKILL. The loop returns once the leader has ended and nothing else
    // of the group lives (or a second after SIGKILL).
    int communicate(std::istream& input, std::ostream& output, std::ostream& errorOutput, bool echo,
                    bool killOnCancel, std::chrono::milliseconds timeLimit = std::chrono::milliseconds(0));
    bool timedOut() const { return expired; }
    // The signal a cancellation sends (SIGTERM unless set).
    void setCancelSignal(int number) { cancelSignal = number; }
    // How long a stopped process group may take to end after the first
    // signal (kStopGrace unless set).
    void setStopGrace(std::chrono::milliseconds grace) { stopGrace = grace; }

private:
    UniqueFd* slot(int target);
    bool ended(bool block);
    // Whether the child has ended, without reaping it: while it is not
    // reaped its process group's number can't be given to anyone else.
    bool endedUnreaped();
    // Sends the signal to the child's group and starts the grace.
    void stopGroup(int signal);
    // One pass of a stopped group's end; true once the leader may be reaped.
    bool groupStopped();
    void killGroup(std::chrono::steady_clock::time_point now);

    pid_t id = -1;
    bool waited = false;
    bool expired = false;
    int cancelSignal = SIGTERM;
    bool cancelSent = false;
    int status = 0;
    bool ownGroup = false;
    std::chrono::milliseconds stopGrace = kStopGrace;
    bool stopping = false;
    bool groupKilled = false;
    // The leader was reaped elsewhere: its group is no longer known.
    bool groupLost = false;
    std::chrono::steady_clock::time_point stopStarted;
    std::chrono::steady_clock::time_point killedAt;
    std::chrono::steady_clock::time_point lastLook;
    std::vector<std::pair<int, UniqueFd>> ends;
};

// What a program run to its end by run() left behind.
struct Outcome {
    int status = 0;             // the raw wait status
    std::string output;         // its standard output
    std::string errorOutput;    // its standard error
    bool timedOut = false;      // killed for running past the time limit
};

// How run() runs a program (Process::communicate tells what each does).
struct RunOptions {
    std::string input;                          // fed to its standard input, then closed
    bool echo = false;
    bool killOnCancel = true;
    // What a cancellation sends: a tool that finishes its transaction on
    // SIGINT gets that one.
    int cancelSignal = SIGTERM;
    std::chrono::milliseconds timeLimit{0};     // none when zero
    // Where the outputs go as they come, in place of Outcome's texts (both
    // may be the same stream); not owned.
    std::ostream* output = nullptr;
    std::ostream* errorOutput = nullptr;
};

// Starts the command with its descriptors 0, 1 and 2 on pipes (whatever the
// plan said of them), feeds the input, captures both outputs and waits for
// its end. A program that can't be started raises StartFailure, naming the
// program.
Outcome run(Command command, const RunOptions& options = {});

// A /bin/sh command line that runs exactly the given program and arguments:
// every word that holds anything but plain characters is single-quoted, so no
// value can add words, redirections or further commands. For logs and
// messages that show a command; what runs it is the vector.
std::string commandLine(const std::vector<std::string>& argv);

// Starts the command so that it outlives the installer: the service
// manager's control groups are left first (a forked intermediate process
// leaves them and starts the command in a session of its own, away from
// the installer's terminal and its hangup), and init adopts the command. A pipe
// to the child's descriptor 0 in the plan receives `input`, then is closed.
// Returns once the command has started; its failures to start raise as with
// Process.
void startDetached(const Command& command, const std::optional<std::string>& input = std::nullopt);

// Moves the calling process out of the service manager's control groups
// (version 1 layout under "/sys/fs/cgroup"), logging through `log`.
void leaveCgroups(void (*log)(int level, const std::string& text));

// A log line written from a forked child. The log's lock may have been held
// by another thread of the parent at the fork, and would never be released
// in the child: the text then goes straight to standard error.
void childLogLine(int level, const std::string& text);

} // namespace spawn
