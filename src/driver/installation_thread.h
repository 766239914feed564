#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend/progress_messages.h"
#include "core/log.h"

class ProductsProgress;

namespace driver {

struct InstallationObjects;
class Run;

// One installation of the web interface, run on a thread of its own while
// the request loop goes on answering, in a run of its own (driver::Run):
// made on the thread from a copy of the request loop's run (`outer`) and
// current there only, it ends with the thread. The job installs with the
// loop's installation objects (the installer, the component tree, the patch
// manager, the catalogue, the repository), which the loop leaves alone while
// the job exists; the job's flags and its console capture are the only
// things both sides touch.
class InstallationThread {
public:
    // Starts the console capture and the products' progress, and takes the
    // rows the progress answer shows from the catalogue as it is now: the
    // job refreshes the releases' installed state while the loop answers.
    InstallationThread(Run& outer, InstallationObjects& objects);
    // Joins the thread (a job that is still installing is waited for), then
    // logs "DEBUG: ~InstallationThread(), after join".
    ~InstallationThread();
    InstallationThread(const InstallationThread&) = delete;
    InstallationThread& operator=(const InstallationThread&) = delete;

    // Runs do_job on a new thread, in the job's run, once only; returns once
    // that run is made.
    void start();
    // The job's body, in the job's run; every failure but the driver's exit
    // request ends here.
    void do_job(Run& run);

    // Success is stored before finished, so a reader that sees finished
    // sees the final success.
    bool finished() const { return finishedFlag.load(std::memory_order_acquire); }
    bool success() const { return successFlag.load(std::memory_order_acquire); }
    // Waits until the job has finished, at most `limit`; whether it has.
    bool waitFinished(std::chrono::milliseconds limit);

    // The rows of the progress answer (taken at the job's creation).
    const std::vector<ProgressRow>& progressRows() const { return rows; }

    Log::ConsoleMessages console;
    // Written and read by the request loop only.
    bool finalStatusAsked = false;

private:
    void install(Run& run);
    void markFinished(bool succeeded);

    Run& outer;
    InstallationObjects& objects;
    std::unique_ptr<ProductsProgress> productsProgress;
    std::vector<ProgressRow> rows;
    std::atomic<bool> finishedFlag{false};
    std::atomic<bool> successFlag{false};
    std::mutex finishedMutex;
    std::condition_variable finishedChanged;
    std::thread thread;
};

// The download of a newer installer that the catalogue asks for, beside the
// request loop, in a run of its own (driver::Run): made on the job's thread
// from a copy of the request loop's run (`outer`) and current there only, it ends
// with the thread, so what the download records (the MD5 the mirror gives,
// for one) stays out of the loop's run. The job's state outlives the record
// when the record goes while the download still runs: the thread is then
// let go with its run, never waited for.
class SelfUpgradeJob {
public:
    enum State { DOWNLOADING = 0, DOWNLOADED = 1, FAILED = 2 };

    // The download function is SelfUpgrade::download in the program.
    using Download = void (*)(const std::string& source);

    // Starts the download from a copy of `source`; returns once the job's
    // run is made.
    SelfUpgradeJob(Run& outer, const std::string& source, Download download);
    ~SelfUpgradeJob();
    SelfUpgradeJob(const SelfUpgradeJob&) = delete;
    SelfUpgradeJob& operator=(const SelfUpgradeJob&) = delete;

    int state() const;
    // The failure's message lines and class name (state FAILED only).
    std::string message() const;
    std::string errorClass() const;
    // The MD5 the downloaded binary was checked against (state DOWNLOADED):
    // the restart checks it against the same.
    std::string checkedMd5() const;

    // A downloaded installer that could not be started (state DOWNLOADED,
    // the thread has ended): the job ends as failed with that failure.
    void fail(const std::string& message, const std::string& errorClass);

    // Waits for the end of the download, at most `limit`; whether it ended.
    bool waitEnded(std::chrono::milliseconds limit) const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared;
    std::thread thread;
};

// The thread body of a self-upgrade job.
struct bg_self_upgrade_task {
    std::shared_ptr<SelfUpgradeJob::Shared> job;
    SelfUpgradeJob::Download download;
    void operator()() const;
};

// The last element of the list, or "" when it is empty.
std::string lastOrEmpty(const std::vector<std::string>& list);
bool contains(const std::vector<std::string>& list, const std::string& item);

} // namespace driver
