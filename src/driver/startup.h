#pragma once

#include <ctime>
#include <string>
#include <vector>

class Options;
namespace driver {
class Run;
}

// The body of the installer process: prepares the process, builds the
// options, answers the query modes, takes the installer lock and hands
// control to one driver. Never returns: every way out is an exception, a
// driver::SystemExit on a planned exit. Runs within `run`, the run of the
// command line.
[[noreturn]] void runInstaller(driver::Run& run, int argc, char** argv);

// main: one run, and runInstaller inside the outermost handler within it;
// the process's exit status.
int installerMain(int argc, char** argv);

// Where the log lives, and where older installers kept it.
extern const char* const kLogDirectory;         // "/var/log/talvo/install"
extern const char* const kCompatibilityDirectory; // "/tmp/"

// Opens the log file once (nothing when one is open, or when only help
// completion is printed): creates the log directory with mode 0700, moves a
// stray log left in /tmp by an older installer into it, links the old place
// to the log and opens the log, as the options say. `startTime` names
// separate logs and backups.
void setupLogFile(const Options& options, std::time_t startTime);
// The same with the directories given (tests).
void setupLogFileIn(std::time_t startTime, const std::string& logDirectory, const std::string& compatibilityDirectory,
                    bool separateLogs, bool truncate);

// Hands the proxy to the current run's downloads and, unless the caller's
// environment names a proxy, sets FTP_PROXY and HTTP_PROXY; an empty host
// clears what the run set before.
void applyProxySettings(const std::string& host, int port, const std::string& user, const std::string& password);
// Unsets FTP_PROXY and HTTP_PROXY when they hold a proxy we set: a run
// leaves the process's environment as it found it.
void releaseProxyEnvironment();
// Whether FTP_PROXY and HTTP_PROXY hold a proxy we set.
bool proxyEnvironmentOwned();

// Writes the SELinux state into the log; never raises an `error`.
void logSelinuxState();

// SIGINT, SIGHUP, SIGTERM and SIGQUIT: records the request for the next cancellation point.
void terminationSignalHandler(int signalNumber);

// Whether the command line asks for XML answers. Read before the options are
// built, for the one answer given before that (a user who is not root).
bool xmlOutputRequested(int argc, char** argv);

// The command line of the web-interface copy that the service mode starts:
// the own arguments and the three it adds.
std::vector<std::string> webInterfaceArguments(int argc, char** argv);
