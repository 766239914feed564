#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace wxtest {

// The built program started in the background with `args` after its path,
// its standard output and error into the file at `outputPath`, for a test
// that acts while it runs (a signal at a chosen moment). With `ownGroup` it
// leads a process group of its own, which `signalGroup` reaches as a closed
// terminal or an ended session reaches the programs of its job. A run still
// going at scope end is killed (its group too when it has one) and reaped.
// `program` runs in place of the built program (another build of it) when
// given.
class BackgroundRun {
public:
    BackgroundRun(const std::vector<std::string>& args, const std::string& outputPath, bool ownGroup = false,
                  const std::string& program = "");
    // The same with its standard error apart, into the file at `errorPath`
    // (an answer on standard output that must parse alone).
    BackgroundRun(const std::vector<std::string>& args, const std::string& outputPath, const std::string& errorPath,
                  bool ownGroup = false);
    ~BackgroundRun();
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    pid_t pid() const { return child; }
    // Sends the signal to the program (not to what it started).
    void signal(int number) const;
    // Sends the signal to the program's process group (`ownGroup` only).
    void signalGroup(int number) const;
    // The command lines of the processes the program started, and those
    // started by them (arguments joined by blanks), while they run. A
    // daemon that left the program's tree is not among them.
    std::vector<std::string> descendants() const;
    // Their process ids.
    std::vector<pid_t> descendantIds() const;
    // The exit status (128 + the signal's number when a signal ended it), or
    // -1 when the program still runs after `seconds`.
    int wait(double seconds);
    // The exit status when the program ends within `seconds`; else -1, a
    // finding "hang: still running after N s; below it:" with the processes
    // it started added to `findings`, and the program (its group too when it
    // has one) killed and reaped.
    int waitOrKill(double seconds, std::string& findings);

private:
    void start(const std::vector<std::string>& args, const std::string& outputPath, const std::string& errorPath,
               const std::string& program);

    pid_t child = -1;
    bool finished = false;
    bool group = false;
};

} // namespace wxtest
