/*
 * Keeps progress lines on the console and in the log in step with shared counters. A renderer
 * subscribes itself to its counters; a change comes back through valueChanged into render, which
 * rebuilds the whole line from their present values. For downloads, startFile moves the file
 * counter on and observeFile attaches the counters of one transfer. Then render records the kind
 * of status shown, which finishFile reads for its closing message and resets for the next file.
 */
#include "reports/progress_renderers.h"

#include <cstdint>

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "messages/messages.h"

namespace {

// The whole per cent, without overflow for any 32-bit pair.
unsigned int percentOf(unsigned int value, unsigned int maximum) {
    // An unknown total shows as 0 per cent instead of dividing by zero.
    if (value == 0 || maximum == 0) return 0;
    // Rounds down, so 199 of 200 gives 99 and 100 needs the full count. For 4000000000 of
    // 4294967295 the product needs 64 bits; the result is 93.
    return static_cast<unsigned int>(static_cast<std::uint64_t>(value) * 100u / maximum);
}

} // namespace

std::shared_ptr<PatchingProgressRenderer> PatchingProgressRenderer::create() {
    return std::shared_ptr<PatchingProgressRenderer>(new PatchingProgressRenderer());
}

void PatchingProgressRenderer::observe(const ProgressValuePtr& value) {
    counter = value;
    counter->subscribe(shared_from_this());
    render();
}

void PatchingProgressRenderer::render() {
    if (!counter || counter->text.empty()) return;
    try {
        // Formatted before the record opens: a failure must not leave an empty line.
        const std::string line = (boost::format(counter->text) % counter->value % counter->maximum).str();
        LogRecord(0, LOG_INPLACE_LINE) << line;
    } catch (const std::exception& e) {
        LogRecord(3, LOG_LINE) << "Exception occured during logging progress information: " << e.what();
    }
    // Without the test for 0, a counter at 0 of 0 would be announced as complete.
    if (counter->maximum != 0 && counter->value == counter->maximum) {
        LogRecord(0, LOG_INPLACE_LINE) << Messages::get("mu_all_done");
        LogRecord(0, LOG_LINE);
    }
}

DownloadProgressRenderer::DownloadProgressRenderer() : files(std::make_shared<ProgressValue<unsigned int>>()) {}

std::shared_ptr<DownloadProgressRenderer> DownloadProgressRenderer::create() {
    std::shared_ptr<DownloadProgressRenderer> renderer(new DownloadProgressRenderer());
    // Can't move into the constructor: shared_from_this needs a shared_ptr that already owns the
    // object.
    renderer->subscribeTo(renderer->files);
    return renderer;
}

void DownloadProgressRenderer::subscribeTo(const ProgressValuePtr& counter) { counter->subscribe(shared_from_this()); }

void DownloadProgressRenderer::observeValue(const ProgressValuePtr& counter) {
    files = counter;
    subscribeTo(files);
    render("");
}

void DownloadProgressRenderer::observeFile(const ProgressValuePtr& byteCounter, const ProgressValuePtr& retryCounter) {
    bytes = byteCounter;
    retry = retryCounter;
    subscribeTo(retry);
    subscribeTo(bytes);
    render("");
}

void DownloadProgressRenderer::render(const std::string& status) {
    if (!files) throw internalError("ProgressValueRender", 61);
    // Read before it is overwritten below: going from 45% to 46% keeps the kind and adds no log
    // line, while going on to 100% changes it to FINAL and adds one.
    const int previous = lastStatusKind;
    std::string line = Messages::get("download_file");
    if (files->maximum != 0) line += (messageFormat("download_total_progress") % files->value % files->maximum).str();
    line += files->text;
    if (retry && retry->value != 0)
        line += (messageFormat("download_retry_progress") % retry->value % retry->maximum).str();
    line += ": ";
    int kind;
    // An explicit status wins over a retry message, and that over the percentage.
    if (!status.empty()) {
        line += status;
        kind = FINAL;
    } else if (retry && !retry->text.empty()) {
        line += retry->text;
        kind = RETRY;
    } else if (!bytes) {
        // Nothing to show yet; lastStatusKind keeps its value, so the next real status is still
        // compared with the last one shown.
        return;
    } else {
        const unsigned int percent = percentOf(bytes->value, bytes->maximum);
        if (percent == 100) {
            line += "100% " + Messages::get("download_done");
            kind = FINAL;
        } else {
            line += std::to_string(percent) + "%";
            kind = PERCENTAGE;
        }
    }
    lastStatusKind = kind;
    if (quiet) {
        if (kind != previous) LogRecord(1, LOG_LINE) << line;
        return;
    }
    LogRecord(0, LOG_INPLACE) << line;
    if (kind != previous) LogRecord(Log::inPlaceOutputAllowed() ? 1 : 0, LOG_LINE) << line;
}

void DownloadProgressRenderer::finishFile(bool completed) {
    if (completed) render(Messages::get("download_completed"));
    const bool allDone = lastStatusKind == FINAL && files->maximum != 0 && files->value == files->maximum;
    if (quiet) {
        if (allDone) LogRecord(1, LOG_LINE) << Messages::get("download_all_done");
    } else if (files->maximum == 0 && Log::inPlaceOutputAllowed()) {
        LogRecord(0, LOG_LINE);
    } else if (allDone) {
        LogRecord(0, LOG_INPLACE_LINE) << Messages::get("download_all_done");
        LogRecord(0, LOG_LINE);
    }
    // Makes the next file's first status count as a change, so that it gets its own log line.
    lastStatusKind = NOTHING;
}

void DownloadProgressRenderer::startFile(const std::string& title) {
    if (!files) throw internalError("ProgressValueRender", 14);
    // Checks the number about to be reached; if this throws, count and title are still those of
    // the previous file.
    ProgressValue<unsigned int>::checkRange(0, files->value + 1, files->maximum);
    files->value += 1;
    files->text = title;
    files->notify(false);
}

void DownloadProgressRenderer::releaseFile() noexcept {
    bytes.reset();
    retry.reset();
}
