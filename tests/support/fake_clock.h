#pragma once

// The wall clock of the programs a test starts, moved by libfaketime (the
// package faketime): while the object lives, this process's environment
// preloads the library with an offset file, so that a program started now
// (and what it starts) reads the real time moved by the offset, and sees it
// jump when set() writes another. The monotonic clock and the times of
// files stay as they are, as on a machine whose clock is wrong or stepped.
//
//     wxtest::FakeClock clock(-3600);              // an hour back
//     wxtest::BackgroundRun run(args, output);     // started with it
//     clock.leaveEnvironment();                    // later programs run on the right time
//     clock.set(86400);                            // the run's clock jumps a day ahead
//
// A sanitized program is told not to insist on coming first in the list of
// libraries (the preload comes before it).

#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace wxtest {

class FakeClock {
public:
    // The library's path; raises when it is not installed.
    static std::string library();

    explicit FakeClock(long offsetSeconds);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    // The programs that already run with it read this offset from now on.
    void set(long offsetSeconds) const;
    // This process's environment as it was: programs started later keep the
    // right time; those started before keep following set().
    void leaveEnvironment();
    // The environment entries that give a program the moved clock.
    std::vector<std::string> environment() const;

private:
    TempDir place;
    std::string file;
    std::vector<std::pair<std::string, std::string>> saved;   // name, value ("\x01" for unset)
    bool inEnvironment = false;
};

} // namespace wxtest
