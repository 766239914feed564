#pragma once

#include <functional>
#include <memory>
#include <string>

#include "transfer/progress_value.h"

// What shows the downloads of a file fetcher. The console renderer of the
// reports is the one the program uses; the fetcher takes a way to make one
// from whoever makes the fetcher, so that each copy of it has its own.
class DownloadProgressSink {
public:
    virtual ~DownloadProgressSink() = default;

    // Makes the counter the file counter (the patches of a micro-update run).
    virtual void observeValue(const ProgressValuePtr& counter) = 0;
    // The byte and retry counters of the downloader about to fetch the current file.
    virtual void observeFile(const ProgressValuePtr& bytes, const ProgressValuePtr& retry) = 0;
    // Progress as plain log lines instead of the console display.
    virtual void setQuiet(bool on) = 0;
    // A file of a network source begins: counts it and titles it.
    virtual void startFile(const std::string& title) = 0;
    // The file ends; `completed` when it was present with its sum already.
    virtual void finishFile(bool completed) = 0;
    // Lets go of the current file's counters.
    virtual void releaseFile() noexcept = 0;
};

// Makes a fresh sink for a fetcher or a copy of one.
typedef std::function<std::shared_ptr<DownloadProgressSink>()> DownloadProgressSinkMaker;

// The fetching of one file of a network source: starts the file on opening;
// on closing finishes it (as completed when the opener set `completed`: the
// file was present with the right sum) and lets go of the downloader's
// counters.
class DownloadProgressScope {
public:
    DownloadProgressScope(const std::shared_ptr<DownloadProgressSink>& sink, const std::string& title);
    // May raise: a failing display's internal error reaches the publisher.
    ~DownloadProgressScope() noexcept(false);
    DownloadProgressScope(const DownloadProgressScope&) = delete;
    DownloadProgressScope& operator=(const DownloadProgressScope&) = delete;

    bool completed = false;

private:
    std::shared_ptr<DownloadProgressSink> sink;
    int uncaughtAtStart;
};
