#pragma once

#include <string>
#include <vector>

#include "core/log.h"

namespace wxtest {

// The text of a log file without the time stamps its lines begin with: a
// text the program logged over several lines reads as it was written.
std::string withoutTimeStamps(const std::string& logText);

// Collects what the log writes for its file while no log file is open (the
// held text), from the given level down, and restores the log afterwards.
class LogCapture {
public:
    explicit LogCapture(int fileLevel = 3);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines so far, without time stamps and nesting marks.
    std::vector<std::string> lines() const;
    bool contains(const std::string& line) const;
    // How many lines begin with the prefix.
    int count(const std::string& prefix) const;

private:
    Log::Scope scope;
};

} // namespace wxtest
