#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "core/spawn.h"
#include "core/unique_fd.h"

namespace boost {
class thread;
}

// One pipe and its two ends; -1 marks a closed end. Both ends are
// close-on-exec, so concurrent children never inherit each other's pipes.
class Pipe {
public:
    Pipe();

    int in() const;     // the write end
    int out() const;    // the read end
    void closeIn();
    void closeOut();
    // Hands an end over to another owner (a FILE*): forgotten, not closed.
    int releaseIn();
    int releaseOut();

private:
    UniqueFd outFd;
    UniqueFd inFd;
};

// A shell command line run through "/bin/sh -c" with LC_ALL=C and LANG=C.
// The owner reads its standard output (OPEN_READ) or writes its standard
// input (OPEN_WRITE) through file(); a thread copies its standard error into
// the log while it runs. Destruction closes the handle, waits for the child
// and the copier and, with check, raises when the command failed.
class SystemCmd {
public:
    enum open_mode_t { OPEN_READ = 0, OPEN_WRITE = 1 };

    SystemCmd(const std::string& command, open_mode_t mode, bool check);
    // The program and its arguments, run without a shell (LC_ALL=C, LANG=C).
    // With `errorCopy`, what the command writes to its standard error is also
    // appended there (its last 64 KiB), complete once the object is destroyed:
    // for a caller that names the command's own words in its error.
    SystemCmd(const std::vector<std::string>& argv, open_mode_t mode, bool check, std::string* errorCopy = nullptr);
    virtual ~SystemCmd() noexcept(false);
    SystemCmd(const SystemCmd&) = delete;
    SystemCmd& operator=(const SystemCmd&) = delete;

    // The buffered handle on the command pipe; owned by this object.
    FILE* file() const { return handle; }
    // 127 when the child was ended by a signal, else its exit code. Waits for
    // the child; call it after reading the handle to its end.
    int exitStatus();

    // The body of the copier thread: standard error into the log, block by block.
    class StderrLogger {
    public:
        StderrLogger(int fd, std::string* copy) : fd(fd), copy(copy) {}
        void operator()() const;

    private:
        int fd;             // not owned
        std::string* copy;  // not owned; may be null
    };

private:
    // `line` shows the command in the log and in messages.
    SystemCmd(spawn::Command command, const std::string& line, open_mode_t mode, bool check, std::string* errorCopy);
    void reap();

    std::string command;
    FILE* handle;
    bool check;
    int status;
    bool waited;
    spawn::Process process;
    UniqueFd errorEnd;      // the copier reads it; closed after the copier has ended
    std::unique_ptr<StderrLogger> logger;
    std::unique_ptr<boost::thread> thread;
    int uncaughtAtStart;
};

// The program a command line runs, for messages: the first blank-separated
// word that is neither "env" nor "sh" and holds no "="; the whole line when
// no word qualifies.
std::string commandName(const std::string& commandLine);

// What a tool wrote to its standard error, for an error's line: the text of
// err_tool_reported with the tool's name, then its last ten lines that hold
// more than blanks (tabs as blanks, control characters escaped); "" when
// there are none.
std::string toolErrorReport(const std::string& tool, const std::string& errorOutput);
