/*
 * Brackets one file's time on the display: the constructor starts it, the destructor finishes it
 * and then releases its counters, even when finishing raises.
 */
#include "transfer/download_progress.h"

#include <exception>

#include "core/error.h"

DownloadProgressScope::DownloadProgressScope(const std::shared_ptr<DownloadProgressSink>& sink_,
                                             const std::string& title)
    : sink(sink_), uncaughtAtStart(std::uncaught_exceptions()) {
    if (!sink) throw internalError("ProgressValueRender", 14);
    // If this raises, the destructor never runs, so neither finishFile() nor releaseFile()
    // follows.
    sink->startFile(title);
}

DownloadProgressScope::~DownloadProgressScope() noexcept(false) {
    // While another error propagates, a failing display must not end the process.
    const bool unwinding = std::uncaught_exceptions() > uncaughtAtStart;
    try {
        sink->finishFile(completed);
    } catch (...) {
        sink->releaseFile();
        if (!unwinding) throw;
        return;
    }
    sink->releaseFile();
}
