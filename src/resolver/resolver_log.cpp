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
        LogRecord(3, LOG_LINE) << (unwinding ? "DEBUG: function exception [" : "DEBUG: function return [") + name + "]";
    } catch (...) {
        // A log line is not worth ending the process while an exception travels.
    }
}

std::ostringstream& lineStream() {
    thread_local std::ostringstream stream;
    return stream;
}
