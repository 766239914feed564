#pragma once

#include <string>
#include <vector>

namespace wxtest {

// The path under which the test process still sees the machine's own file
// `path` (absolute), past the sandbox's file systems: for tests that show a
// write in the sandbox left the machine unchanged, and for the few that read
// the machine's state on purpose. Programs the test runs may use it too
// while the test process lives.
std::string machinePath(const std::string& path);

// Lays an overlay over the directory in the calling process's mount
// namespace: the tree as it is below, every change kept in a new tmpfs
// (mounted with `tmpfsOptions`) that goes with the namespace. What is mounted
// below the directory does not show through. Raises std::runtime_error.
void overlayDirectory(const std::string& path, const std::string& tmpfsOptions = "mode=0755");

// Moves the calling process back into the mount, network, IPC and UTS
// namespaces the test program started in, as ctest leaves them for the next
// case: only in a forked child (inChild) that then runs another test program,
// which makes its own sandbox. Raises std::runtime_error when that fails.
void returnToTheMachine();

// The words a test program that runs by hand (an attack) was started with, as
// /proc gives them in its sandbox: the program's name and the test
// framework's own options left out.
std::vector<std::string> ownArguments();

// How an attack run by hand is stopped between its cases: SIGTERM to the
// process (a handler the object installs) or a file "stop" in its work
// directory (an absolute path seen from the sandbox). The case that runs
// goes on to its end, so that its world is taken down and the counts written.
class AttackStop {
public:
    explicit AttackStop(const std::string& workdir);
    bool requested() const;

private:
    std::string stopFile;
};

// Makes the sanitized programs this process starts from now on write their
// reports into files in `dir` (made here) instead of their standard error,
// and take the test support's leak suppressions: for attacks, which read
// them with takeSanitizerReports.
void sendSanitizerReportsTo(const std::string& dir);

// What the sanitized programs an attack ran wrote into `dir` (their
// log_path) since the last call: every file's text, each file removed once
// read; none when the directory is missing.
std::string takeSanitizerReports(const std::string& dir);

} // namespace wxtest
