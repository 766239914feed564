#pragma once

#include <exception>
#include <sstream>
#include <string>

#include "core/log.h"

// The resolver's log lines. It writes them in its innermost loops and in
// every trial resolution, so it pays for no line that reaches no sink, and
// hands each line to the log as one text: the log flushes its file after
// every text it is given.

// Trial resolutions (the resolver's copies that try out one candidate or
// one side of a conflict) write their lines as debug lines: they are many
// times the resolution's own, and only the resolution's decisions belong
// in the log file and the summary. The depth of the trials under way on
// this thread; trials run nested on the thread of their resolution.
int& trialLogDepth();

// The level a line of the level is written at here.
inline int effectiveLevel(int level) { return level > 0 && level < 3 && trialLogDepth() > 0 ? 3 : level; }

// Whether a line of the level reaches any sink (console, log file, or the
// summary that levels 0 and 1 always reach).
inline bool logLineReached(int level) { return LogRecord::reaches(effectiveLevel(level)); }

// Whether debug lines (level 3) reach any sink.
inline bool debugLinesEnabled() { return LogRecord::reaches(3); }

// The stream a line is composed in, emptied and kept for the next line of
// the thread: a stream made per line costs more than the line itself.
std::ostringstream& lineStream();

// The parts one after the other, as one text.
template <class... Parts>
std::string composeLine(const Parts&... parts) {
    std::ostringstream& out = lineStream();
    out.str(std::string());
    out.clear();
    (out << ... << parts);
    return out.str();
}

// One whole line, its parts written one after the other.
template <class... Parts>
void logLine(int level, const Parts&... parts) {
    const int written = effectiveLevel(level);
    if (!LogRecord::reaches(written)) return;
    LogRecord(written, LOG_LINE) << composeLine(parts...);
}

// While a trial runs: one more "#" in front of the log lines, and its lines
// written as debug lines.
class TrialLogScope {
public:
    TrialLogScope() { ++trialLogDepth(); }
    ~TrialLogScope() { --trialLogDepth(); }
    TrialLogScope(const TrialLogScope&) = delete;
    TrialLogScope& operator=(const TrialLogScope&) = delete;

private:
    Log::Nest nest;
};

// Marks the entry to and the exit from a scope in the debug log: the exit
// line tells a normal return from an exception passing through.
class FunctionTrace {
public:
    template <class... Parts>
    explicit FunctionTrace(const Parts&... parts) : active(debugLinesEnabled()) {
        // The resolver opens one for every requirement it looks at: without
        // debug lines it costs one test.
        if (!active) return;
        pending = std::uncaught_exceptions();
        name = composeLine(parts...);
        LogRecord(3, LOG_LINE) << "DEBUG: function entry [" + name + "]";
    }
    ~FunctionTrace() {
        if (active) finish();
    }
    FunctionTrace(const FunctionTrace&) = delete;
    FunctionTrace& operator=(const FunctionTrace&) = delete;

    // Empty while debug lines reach no sink.
    const std::string& getName() const { return name; }

private:
    void finish();

    bool active;
    int pending = 0;  // exceptions already in flight when the scope began
    std::string name;
};
