#include "resolver/resolver_log.h"

int& trialLogDepth() {
    thread_local int depth = 0;
    return depth;
}

void FunctionTrace::finish() {
    // A destructor run by unwinding sees more exceptions in flight than the
    // scope began with.
    const bool unwinding = std::uncaught_exceptions() > pending;
    try {
        writeLine(unwinding ? "DEBUG: function exception [" : "DEBUG: function return [");
    } catch (...) {
        // A log line is not worth ending the process while an exception travels.
    }
    resolverlog::traceNames().resize(nameStart);
}

void FunctionTrace::writeLine(const char* head) const {
    const std::string& names = resolverlog::traceNames();
    const std::string_view name = std::string_view(names).substr(nameStart);
    LogRecord record(3, LOG_LINE);
    if (std::string* out = record.fileOnlyText()) {
        out->append(head);
        out->append(name);
        *out += ']';
        return;
    }
    // The names were escaped as they were composed.
    std::string& line = resolverlog::lineText();
    line.assign(head);
    line += name;
    line += ']';
    record.writeOwn(line);
}

namespace resolverlog {

std::string& lineText() {
    thread_local std::string text;
    return text;
}

std::string& traceNames() {
    thread_local std::string names;
    return names;
}

std::ostringstream& partStream() {
    thread_local std::ostringstream stream;
    return stream;
}

} // namespace resolverlog
