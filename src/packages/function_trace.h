#pragma once

#include <exception>
#include <sstream>
#include <string>

#include "core/log.h"

// Whether a level 3 (debug) log line reaches any sink. The resolver writes
// debug lines in its innermost loops; building their texts only to drop
// them would cost more than the decisions they describe.
inline bool debugLinesEnabled() { return Log::fileLevel >= 3 || Log::consoleLevel >= 3; }

// A level 3 log line, built only when it reaches a sink:
//   DEBUG_LINE << "text " << value;
// (A loop that runs at most once: it nests under an if without braces.)
#define DEBUG_LINE \
    for (bool debugLineDue = debugLinesEnabled(); debugLineDue; debugLineDue = false) LogRecord(3, LOG_LINE)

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
        LogRecord(3, LOG_LINE) << "DEBUG: function entry [" << name << "]";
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
