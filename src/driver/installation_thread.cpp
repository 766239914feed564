/*
 * Runs the web interface's two background jobs, an installation and the download of a newer
 * installer, each on a thread with its own copy of the run. The starting side waits on a promise
 * until that copy is made, since the copy reads the loop's run. The installation publishes its
 * result through two atomic flags and a condition variable and is joined when its object goes. The
 * download keeps its result in a block shared with the thread, guarded by a mutex, so its object
 * can go first.
 */
#include "driver/installation_thread.h"

#include <algorithm>
#include <future>
#include <optional>
#include <utility>

#include "catalogue/build_manager.h"
#include "catalogue/required_installer.h"
#include "components/component_manager.h"
#include "config/options.h"
#include "core/error.h"
#include "core/progress.h"
#include "driver/exit.h"
#include "driver/handlers.h"
#include "driver/installation_objects.h"
#include "driver/run.h"
#include "driver/startup.h"
#include "installers/installer.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "packages/source.h"
#include "reports/error_report.h"
#include "reports/products_progress.h"
#include "reports/time_report.h"
#include "resolver/pkg_manager.h"
#include "updates/micro_update_manager.h"

namespace driver {

namespace {

double secondsSince(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// The caller picks the level: 2 after a run that applied patches only, 0 after a package
// installation.
void logInstallationTime(int level, std::chrono::steady_clock::time_point started) {
    LogRecord(level, LOG_LINE) << Messages::get("Wendrix") << ": installation time " << secondsSince(started)
                               << " sec.";
}

// A failed installation: summarised and reported unless the user cancelled
// it or it is no fault, then logged.
void reportJobFailure(Run& run, error& failure) {
    sendFailureReport(run, failure);
    logSelinuxState();
    // May change the failure, and stands between the two outputs: what it adds shows in the log
    // line below but not in the report handled above.
    raiseSupportForMissingMirrorFile(failure);
    if (!failure.hasFlag(ERROR_FLAG_NO_LOG_REPORT))
        LogRecord(0, LOG_LINE) << "Error: " << failureReportLines(run, failure);
}

} // namespace

// The leading :: is needed in the initialiser of the rows, because the member function
// progressRows hides the free function of that name.
InstallationThread::InstallationThread(Run& outer_, InstallationObjects& objects_)
    : outer(outer_), objects(objects_), productsProgress(std::make_unique<ProductsProgress>()),
      rows(::progressRows(objects_.catalogue.get())) {
    if (objects.installer) objects.installer->setStageListener(productsProgress.get());
}

InstallationThread::~InstallationThread() {
    // The thread never destroys its own job: joining here cannot be a
    // join of the calling thread.
    if (thread.joinable()) thread.join();
    LogRecord(3, LOG_LINE) << "DEBUG: ~InstallationThread(), after join";
}

void InstallationThread::start() {
    // The thread stays joinable after the job has finished, until the destructor joins it, so a
    // second start raises even then.
    if (thread.joinable()) throw WX_INTERNAL_ERROR("installation_thread.cpp");
    // The job's run copies the request loop's while the loop waits here:
    // nothing changes the loop's run meanwhile.
    std::promise<void> made;
    std::future<void> runMade = made.get_future();
    // The promise lives in this call's frame and the thread refers to it, so start() has to wait
    // for the answer before it returns.
    thread = std::thread([this, &made] {
        std::optional<Run> run;
        try {
            run.emplace(outer, outer.options());
        } catch (...) {
            // Marked before the exception is handed over: when start() raises, finished() is
            // already true and success() false.
            markFinished(false);
            made.set_exception(std::current_exception());
            return;
        }
        made.set_value();
        // The installer gets the resolver state of the job's run, not that of the loop's.
        if (objects.installer) objects.installer->setResolverState(run->resolverState);
        do_job(*run);
        // The job's run goes with the thread, before the job is cleaned up.
    });
    runMade.get();
}

bool InstallationThread::waitFinished(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(finishedMutex);
    // The condition is tested before the first wait and after each wake-up, so a finished job
    // answers at once and a spurious wake-up does not end the wait. At the limit the result is
    // false.
    return finishedChanged.wait_for(lock, limit, [this] { return finished(); });
}

void InstallationThread::markFinished(bool succeeded) {
    if (succeeded) successFlag.store(true, std::memory_order_release);
    {
        // The flag is atomic, yet it is set under the mutex: otherwise a waiter that has just
        // tested it and is about to sleep could miss the notification and wait out its whole
        // limit.
        std::lock_guard<std::mutex> lock(finishedMutex);
        finishedFlag.store(true, std::memory_order_release);
    }
    finishedChanged.notify_all();
}

// On success install() has marked the job finished itself, so the return skips the tail. Every
// handler falls through to that tail, which saves the recorded patches before it lets the loop see
// the end.
void InstallationThread::do_job(Run& run) {
    LogRecord(3, LOG_LINE) << "DEBUG: InstallationThread: do_job() entry.";
    try {
        install(run);
        return;
    } catch (error& failure) {
        reportJobFailure(run, failure);
    } catch (const PkgManager::unhappy&) {
        LogRecord(1, LOG_LINE) << "Unexpected 'unhappy' exception caught";
    } catch (const SystemExit&) {
        // The driver's exit request ends the process from its own thread;
        // here it can only end the job.
        LogRecord(1, LOG_LINE) << "Unexpected exit request caught";
    } catch (...) {
        LogRecord(1, LOG_LINE) << "Unexpected exception caught";
    }
    // The job's run goes with the thread, and with it the patches it
    // recorded as applied before it failed (a post-patch action's failure,
    // a cancellation): they are saved first, or the next run would apply
    // them again.
    MicroUpdateManager::saveRecordedPatches();
    markFinished(false);
}

void InstallationThread::install(Run& run) {
    Installer& installer = *objects.installer;
    BuildManager* catalogue = objects.catalogue.get();
    Repository* repository = objects.repository.get();
    MicroUpdateManager& microUpdates = *objects.microUpdates;
    const cpkgs_t& packages = installer.resolvePackages();
    // Set before the two paths part, so that an error report from either of them has the package
    // list.
    ReportError::set_packages(installer.getInstallList(), repository);

    // With no package to install the job consists of patches alone. If none was applied either,
    // the job ends as failed with the message that everything is installed already, flagged as no
    // fault so that no error report is sent.
    if (packages.empty()) {
        TimeReport timeReport;
        const auto started = std::chrono::steady_clock::now();
        run.reach(Reached::patches);
        if (!microUpdates.installPatches(&installer, repository))
            throw error(2, 1, 1, 1).addFlag(ERROR_FLAG_NOT_A_FAULT) << Messages::get("components_allready_installed");
        // The loop can see the success while the lines below are still being logged; the
        // destructor's join waits for them.
        markFinished(true);
        LogRecord(3, LOG_LINE) << "DEBUG: InstallationThread: do_job() exit after install patches.";
        logInstallationTime(2, started);
        timeReport.report(catalogue, nullptr, true);
        return;
    }

    const Options& options = run.options();
    microUpdates.setForceReinstall(false);
    // This check and the dependency list come before the package step is reached, so a failure in
    // them is told as one that changed no package.
    installer.checkPackageSet(options.holdPackages);
    const std::vector<std::string> added = objects.components->needAlsoInstall(packages);
    if (!added.empty()) {
        std::string text = Messages::get("added_comps_by_deps");
        // Each name is appended in quotes after a space: for a and b the line ends in 'a' 'b'.
        for (const std::string& name : added) text += " '" + name + "'";
        LogRecord(0, LOG_LINE) << text;
    }
    ReportError::install_utility();
    const auto started = std::chrono::steady_clock::now();
    {
        TimeReport timeReport;
        run.reach(Reached::packageStep);
        try {
            installer.installPkgsStage(options.installSystemOnly);
        } catch (...) {
            // Records the statistics as failed and lets the exception go on to do_job, with the
            // run's progress still at the package step.
            timeReport.report(catalogue, objects.components.get(), false);
            throw;
        }
        timeReport.report(catalogue, objects.components.get(), true);
        run.reach(Reached::patches);
    }
    // What the back end installed, as the package database has it now.
    if (Source* installed = run.systemReader) installed->reloadBrief();
    // Follows the reload so that the releases are checked against what was just installed, and
    // precedes the patches.
    catalogue->checkInstalledReleases(repository);
    microUpdates.cleanInstalledMUDB(catalogue);
    {
        TimeReport patchesTime;
        // Unlike in the branch without packages, applying no patch is a normal outcome here.
        if (microUpdates.installPatches(&installer, repository)) patchesTime.report(catalogue, nullptr, true);
    }
    logInstallationTime(0, started);
    markFinished(true);
}

// Owned jointly by the job object and the thread's task, so it lasts until the later of the two is
// gone. The source never changes and is read without the lock; the state and the strings below it
// are read and written under the mutex.
struct SelfUpgradeJob::Shared {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    const std::string source;
    int state = DOWNLOADING;
    std::string message;
    std::string errorClass;
    std::string checkedMd5;

    explicit Shared(std::string source_) : source(std::move(source_)) {}
};

SelfUpgradeJob::SelfUpgradeJob(Run& outer, const std::string& source, Download download)
    : shared(std::make_shared<Shared>(source)) {
    // The job's run copies the request loop's while the loop waits here.
    std::promise<void> made;
    std::future<void> runMade = made.get_future();
    // The task holds its own share of the state and a copy of the function pointer, so the thread
    // never touches the job object. The two references are used only until the promise is
    // answered, while the constructor still waits.
    thread = std::thread([task = bg_self_upgrade_task{shared, download}, &outer, &made] {
        std::optional<Run> run;
        try {
            run.emplace(outer, outer.options());
        } catch (...) {
            made.set_exception(std::current_exception());
            return;
        }
        made.set_value();
        task();
        // The job's run goes with the thread.
    });
    try {
        runMade.get();
    } catch (...) {
        // The destructor does not run for a constructor that throws, and destroying a joinable
        // std::thread ends the process, so the thread is joined here first.
        thread.join();
        throw;
    }
}

SelfUpgradeJob::~SelfUpgradeJob() {
    // A download still running is not waited for; it owns what it uses.
    if (thread.joinable()) thread.detach();
}

// This and the next three getters each return a copy taken under the lock. Two calls are two
// separate looks, so the state may change between them.
int SelfUpgradeJob::state() const {
    std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->state;
}

std::string SelfUpgradeJob::message() const {
    std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->message;
}

std::string SelfUpgradeJob::errorClass() const {
    std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->errorClass;
}

std::string SelfUpgradeJob::checkedMd5() const {
    std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->checkedMd5;
}

// The thread must have ended: a task still running would overwrite this failure with its own
// outcome.
void SelfUpgradeJob::fail(const std::string& message, const std::string& errorClass) {
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->state = FAILED;
        shared->message = message;
        shared->errorClass = errorClass;
    }
    shared->changed.notify_all();
}

bool SelfUpgradeJob::waitEnded(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(shared->mutex);
    // Any state but DOWNLOADING ends the wait, so true says that the download is over, not that it
    // succeeded.
    return shared->changed.wait_for(lock, limit, [this] { return shared->state != DOWNLOADING; });
}

// The outcome is gathered in locals and published in one locked step, so a reader never sees
// DOWNLOADED without its MD5. The lock is not held during the download, which lets the loop ask
// for the state meanwhile.
void bg_self_upgrade_task::operator()() const {
    int state = SelfUpgradeJob::DOWNLOADED;
    std::string message;
    std::string errorClass;
    std::string checkedMd5;
    try {
        download(job->source);
        // Read on this thread, because the download recorded it in the job's run, which ends with
        // the thread.
        checkedMd5 = SelfUpgrade::requiredBinary().md5;
    } catch (const error& failure) {
        LogRecord(2, LOG_LINE) << "Error: " << errorMessages(failure);
        state = SelfUpgradeJob::FAILED;
        message = failure.getMessages();
        errorClass = failure.className();
    } catch (...) {
        LogRecord(1, LOG_LINE) << "Unexpected exception caught";
        state = SelfUpgradeJob::FAILED;
        message = "Unexpected exception caught\n";
        errorClass = "internal";
    }
    {
        std::lock_guard<std::mutex> lock(job->mutex);
        job->state = state;
        job->message = message;
        job->errorClass = errorClass;
        job->checkedMd5 = checkedMd5;
    }
    job->changed.notify_all();
}

// back() on an empty vector is undefined, hence the test.
std::string lastOrEmpty(const std::vector<std::string>& list) { return list.empty() ? std::string() : list.back(); }

// Whole strings are compared, case included; an empty list gives false.
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace driver
