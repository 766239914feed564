#pragma once

#include <memory>
#include <string>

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
// writes only those log lines, at level 1, and nothing to the console.
class DownloadProgressRenderer : public ProgressValueObserver,
                                 public std::enable_shared_from_this<DownloadProgressRenderer> {
public:
    static std::shared_ptr<DownloadProgressRenderer> create();

    // Makes the counter the file counter, subscribes, renders.
    void observeValue(const ProgressValuePtr& counter);
    // The byte and retry counters of the downloader about to fetch the current file.
    void observeFile(const ProgressValuePtr& bytes, const ProgressValuePtr& retry);
    void valueChanged() override { render(""); }
    void render(const std::string& status);
    void finishFile(bool completed);
    void setQuiet(bool on) { quiet = on; }

    enum StatusKind { NOTHING = 0, PERCENTAGE = 1, RETRY = 2, FINAL = 3 };
    int lastStatusKind = NOTHING;
    ProgressValuePtr files;
    ProgressValuePtr retry;
    ProgressValuePtr bytes;

private:
    friend class DownloadProgressScope;
    DownloadProgressRenderer();
    void subscribeTo(const ProgressValuePtr& counter);
    bool quiet = false;
};

// The fetching of one file of a network source: counts the file and titles it
// on opening; on closing finishes the file's display (as completed when the
// opener set `completed`: the file was present with the right sum) and lets
// go of the downloader's counters.
class DownloadProgressScope {
public:
    DownloadProgressScope(const std::shared_ptr<DownloadProgressRenderer>& renderer, const std::string& title);
    // May raise: a failing renderer's internal error reaches the publisher.
    ~DownloadProgressScope() noexcept(false);
    DownloadProgressScope(const DownloadProgressScope&) = delete;
    DownloadProgressScope& operator=(const DownloadProgressScope&) = delete;

    bool completed = false;

private:
    std::shared_ptr<DownloadProgressRenderer> renderer;
    int uncaughtAtStart;
};
