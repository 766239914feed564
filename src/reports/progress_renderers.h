#pragma once

#include <memory>
#include <string>

#include "transfer/download_progress.h"
#include "transfer/progress_value.h"

// Prints one counter through the counter's own format text, whose two "%s"
// take value and maximum: in place on the console, a line in the log.
class PatchingProgressRenderer : public ProgressValueObserver,
                                 public std::enable_shared_from_this<PatchingProgressRenderer> {
public:
    static std::shared_ptr<PatchingProgressRenderer> create();
    // Keeps the counter (replacing an earlier one), subscribes, renders once.
    void observe(const ProgressValuePtr& counter);
    void valueChanged() override { render(); }
    void render();

private:
    PatchingProgressRenderer() = default;
    ProgressValuePtr counter;
};

// Joins the file counter, the retry counter and the byte counter of the
// current download into one line: "Downloading file (2 of 7) title (retry 1
// of 3): 45%". In place on the console; the log gets a line whenever the kind
// of status (percentage, retry message, final text) changes. A quiet renderer
// writes only those log lines, at level 1, and nothing to the console. The
// file fetchers of the program show their downloads through it.
class DownloadProgressRenderer : public ProgressValueObserver,
                                 public DownloadProgressSink,
                                 public std::enable_shared_from_this<DownloadProgressRenderer> {
public:
    static std::shared_ptr<DownloadProgressRenderer> create();

    // Makes the counter the file counter, subscribes, renders.
    void observeValue(const ProgressValuePtr& counter) override;
    // The byte and retry counters of the downloader about to fetch the current file.
    void observeFile(const ProgressValuePtr& bytes, const ProgressValuePtr& retry) override;
    void valueChanged() override { render(""); }
    void render(const std::string& status);
    // Counts the file and titles it; the counter's observers are told.
    void startFile(const std::string& title) override;
    void finishFile(bool completed) override;
    // Empties the byte and retry counters.
    void releaseFile() noexcept override;
    void setQuiet(bool on) override { quiet = on; }

    enum StatusKind { NOTHING = 0, PERCENTAGE = 1, RETRY = 2, FINAL = 3 };
    int lastStatusKind = NOTHING;
    ProgressValuePtr files;
    ProgressValuePtr retry;
    ProgressValuePtr bytes;

private:
    DownloadProgressRenderer();
    void subscribeTo(const ProgressValuePtr& counter);
    bool quiet = false;
};
