#pragma once

#include <exception>
#include <sstream>
#include <string>

#include "core/log.h"

// The resolver's log lines. It writes them in its innermost loops and in
// every trial resolution, so it pays for no line that reaches no sink, and
// hands each line to the log as one text: the log flushes its file after
// every text it is given.

// Whether a line of the level reaches any sink (console, log file, or the
// summary that levels 0 and 1 always reach).
inline bool logLineReached(int level) { return level <= 1 || level <= Log::fileLevel || level <= Log::consoleLevel; }

// Whether debug lines (level 3) reach any sink.
inline bool debugLinesEnabled() { return logLineReached(3); }

// One whole line, its parts written one after the other.
template <class... Parts>
void logLine(int level, const Parts&... parts) {
    if (!logLineReached(level)) return;
    std::ostringstream out;
    (out << ... << parts);
    LogRecord(level, LOG_LINE) << out.str();
}

// Marks the entry to and the exit from a scope in the debug log: the exit
// line tells a normal return from an exception passing through.
class FunctionTrace {
public:
    template <class... Parts>
    explicit FunctionTrace(const Parts&... parts) : active(debugLinesEnabled()), pending(std::uncaught_exceptions()) {
        if (!active) return;
        std::ostringstream out;
        (out << ... << parts);
        name = out.str();
        LogRecord(3, LOG_LINE) << "DEBUG: function entry [" + name + "]";
    }
    ~FunctionTrace();
    FunctionTrace(const FunctionTrace&) = delete;
    FunctionTrace& operator=(const FunctionTrace&) = delete;

    // Empty while debug lines reach no sink.
    const std::string& getName() const { return name; }

private:
    bool active;
    int pending;  // exceptions already in flight when the scope began
    std::string name;
};
