#pragma once

// The built program started as a hostile caller may start it: standard
// streams closed (the first file the program opens then takes the number),
// on /dev/full, on a pipe whose reader has gone or that is full, or on a
// terminal with the program in the foreground or in a background process
// group; its environment emptied or changed (a PATH with a directory of
// recording tools first among them); umask, resource limits, a deleted
// working directory, ignored or blocked signals; a listening socket and a
// locked file inherited on extra descriptors.
//
//     wxtest::HostileStart start;
//     start.out = wxtest::StartStream::Closed;
//     const wxtest::HostileOutcome run = wxtest::runHostile({"list", "--source", world.url()}, start);
//
// Made inside wxtest::inPrivateHost, as the program's world.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace wxtest {

// Null: /dev/null. Capture: a pipe the runner reads (HostileOutcome). Closed:
// not open in the program. Full: /dev/full. Gone: a pipe whose reader is
// closed before the program starts. Stalled: a pipe full before the program
// starts, read from kStallSeconds on.
enum class StartStream { Null, Capture, Closed, Full, Gone, Stalled };
// Foreground or Background: all three streams on a new pseudo-terminal, the
// program leading a process group of its own that is, or is not, the
// terminal's foreground group.
enum class StartTerminal { None, Foreground, Background };

const double kStallSeconds = 15;
// The directory of recording tools (layRecordingTools) and their record.
inline const char kRecordingTools[] = "/tmp/wx-hostile-tools";
inline const char kRecordingToolsRan[] = "/tmp/wx-hostile-tools-ran";
// The inherited extras.
const int kInheritedPort = 18757;
inline const char kInheritedLockFile[] = "/tmp/wx-hostile-caller.lock";

struct HostileStart {
    StartStream in = StartStream::Null, out = StartStream::Capture, err = StartStream::Capture;
    StartTerminal terminal = StartTerminal::None;
    // Nothing of the test's environment but the sanitizers' options.
    bool emptyEnvironment = false;
    // Changes, in order: a value, or none to unset the variable.
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    // kRecordingTools first on PATH (after the changes above).
    bool recordingToolsFirst = false;
    int umaskValue = -1;   // the test's when negative
    std::vector<std::pair<int, rlim_t>> limits;
    // The program starts in a directory removed after it was entered.
    bool cwdDeleted = false;
    std::vector<int> ignored, blocked;
    // A socket listening on 127.0.0.1:kInheritedPort as descriptor 5, and
    // kInheritedLockFile with an flock as descriptor 6, both inherited.
    bool inheritedListener = false, inheritedLock = false;
    // Where the sanitizers write their reports (takeSanitizerReports); ""
    // leaves their options as the test has them.
    std::string sanitizerLogs;
};

struct HostileOutcome {
    int status = -1;        // the exit status, 128 + the signal's number after one
    bool timedOut = false;  // killed, with its process group, after the time limit
    std::string stopped;    // the signal with which the terminal stopped it
    std::string out, err;   // what the Capture streams (or the terminal) got
    double seconds = 0;
};

// Runs the built program with `args` after its path, started as `start`
// says, for at most `seconds`. With `serves` the program is a web interface
// that serves until it is stopped: it gets SIGTERM two seconds after it says
// it serves, or after 20 seconds without a word.
HostileOutcome runHostile(const std::vector<std::string>& args, const HostileStart& start, bool serves = false,
                          double seconds = 300);

// Makes kRecordingTools: dpkg, dpkg-query, apt-get, apt-cache, rpm, gpg,
// less, more, debconf-set-selections and getenforce, each of which appends
// "PATH-IT-RAN-AS from PARENT'S-NAME" to kRecordingToolsRan and then runs
// the system's tool of that name.
void layRecordingTools();

// What still holds the extras the start gave (the listening port, the
// lock), now that the runner closed its own copies; "" when nothing does.
std::string inheritedExtrasHeld(const HostileStart& start);

} // namespace wxtest
