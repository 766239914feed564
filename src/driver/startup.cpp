#include "driver/startup.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <tinyxml.h>

#include "backend/web_secret.h"
#include "common/version.h"
#include "config/config_records.h"
#include "config/options.h"
#include "config/secret_mask.h"
#include "core/child_process.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/lock.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "core/spawn.h"
#include "core/terminal_output.h"
#include "core/util.h"
#include "core/whole_io.h"
#include "driver/command_line.h"
#include "driver/exit.h"
#include "driver/handlers.h"
#include "driver/mirror_mode.h"
#include "driver/run.h"
#include "driver/scoped_configurator.h"
#include "driver/service_start.h"
#include "driver/web_ui.h"
#include "driver/work_interactive.h"
#include "messages/messages.h"
#include "transfer/downloader.h"
#include "transfer/transfer_records.h"
#include "reports/error_report.h"
#include "reports/reporter.h"
#include "reports/source_reports.h"
#include "reports/status_reporter.h"
#include "reports/status_server.h"
#include "updates/self_upgrade.h"
#include "web/self_signed_certificate.h"
#include "core/unique_fd.h"

const char* const kLogDirectory = "/var/log/talvo/install";
const char* const kCompatibilityDirectory = "/tmp/";

namespace {

std::string makeSelfSignedCertificate() {
    SelfSignedCertificate certificate;
    return certificate.getPath();
}

// What applyProxySettings has done so far in this process.
// FTP_PROXY and HTTP_PROXY are ours: the environment is the process's.
bool environmentOwned = false;

std::string localTimeText(std::time_t when, const char* pattern) {
    struct tm local;
    localtime_r(&when, &local);
    char text[128];
    if (strftime(text, sizeof text, pattern, &local) == 0) return std::string();
    return text;
}

// The banner reaches the log file and the mailed summary: the command line in
// it has its secret values and every setting's value masked.
void logStartBanner(int argc, char** argv, std::time_t now) {
    tzset();
    struct tm local;
    localtime_r(&now, &local);
    char started[64];
    asctime_r(&local, started);
    // The settings' types are not known yet: any value given to one may be a
    // password.
    std::string arguments = escapeControls(maskedCommandLine(argc, argv, {}, true));
    if (argc > 0) arguments += ' ';
    // Composed first: the first message lookup logs the catalogue's choice,
    // which must not land inside the banner.
    std::ostringstream banner;
    banner << "\n\n"
           << Messages::get("Wendrix") << " " << kWendrixVersion << " (built on " << buildDateText() << " revision "
           << revisionText() << ") started at "
           << "(timezone " << tzname[0] << ") " << started << "Command line arguments: " << arguments << "\n";
    LogRecord(1, LOG_LINE) << LogLines(banner.str());
}

// Before any handler exists. A calling program that asked for XML gets its
// answer even here, although the options are not built.
[[noreturn]] void refuseNonRoot(int argc, char** argv) {
    const std::string& text = Messages::get("err_not_root");
    LogRecord(0, LOG_LINE) << text;
    if (xmlOutputRequested(argc, argv)) {
        runSwitches().xmlOutput = true;
        Reporter(Reporter::STATUS_ERROR, text).put(std::cout);
    }
    exitWithError();
}

// How long the service mode waits for its copy's web interface: the copy
// makes its certificate, loads its options and starts its web server first.
const std::chrono::seconds kServiceStartWait(60);

// Starts the web-interface copy of the program detached from us: standard
// streams on /dev/null, adopted by init, out of the service manager's control
// groups, with the one-time secret in its environment only. No shell sees the
// arguments. The secret is shown only once the copy has said that its web
// interface serves; a copy that failed to start is reported with its reason.
void runServiceMode() {
    if (Lock::test(Lock::SLOT_INSTALLER) != 0) {
        StatusReporter(Reporter::STATUS_BUSY, Messages::get("status_busy")).put(std::cout);
        return;
    }
    const std::string secret = createWebSecret();
    // A password option goes into the copy's environment, as a restart hands
    // it over, not onto its command line, which every local user reads.
    std::string proxyPassword;
    const std::vector<std::string> arguments =
        withoutSecretOptions(webInterfaceArguments(Options::argc, Options::argv), proxyPassword);
    LogRecord(2, LOG_LINE) << "Execute command " << escapeControls(maskedCommandLine(arguments));
    // Our own binary, whatever path or PATH lookup started us.
    spawn::Command copy("/proc/self/exe", arguments);
    copy.setEnv("WEB_SECRET", secret);
    if (!proxyPassword.empty()) copy.setEnv(kProxyPasswordVariable, proxyPassword);
    for (int target : {0, 1, 2}) copy.openFile(target, "/dev/null", O_RDWR);
    // The copy says on this pipe whether its web interface came up.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw error(4, 1, 0, 2) << Messages::get("err_exec_pipefail");
    UniqueFd startRead(ends[0]);
    UniqueFd startWrite(ends[1]);
    copy.redirect(driver::kServiceStartFd, startWrite.get());
    copy.setEnv(driver::kServiceStartVariable, std::to_string(driver::kServiceStartFd));
    std::cout.flush();
    spawn::startDetached(copy);
    startWrite.close();
    const driver::ServiceStartReport started = driver::awaitServiceStart(startRead.get(), kServiceStartWait);
    if (started.outcome == driver::ServiceStartReport::FAILED)
        throw error(4, 1, 1, 2) << (messageFormat("err_service_not_started") % started.reason).str();
    if (started.outcome != driver::ServiceStartReport::READY)
        throw error(4, 1, 1, 2) << (messageFormat("err_service_silent") %
                                    std::chrono::duration_cast<std::chrono::seconds>(kServiceStartWait).count() %
                                    Log::getFileName())
                                       .str();
    if (runSwitches().xmlOutput) {
        TiXmlElement data("data");
        data.SetAttribute("secret", secret);
        Reporter(Reporter::STATUS_OK, Messages::get("status_daemon_launched")).putXml(std::cout, &data);
        return;
    }
    std::cout << Messages::get("status_daemon_launched") << "\n"
              << "Secret: " << secret << std::flush;
}

// A calling program learns from the exit status too whether another
// installer runs, as the option's help says: 1 when one does.
void answerLockStatus() {
    if (Lock::test(Lock::SLOT_INSTALLER) == 0) {
        StatusReporter(Reporter::STATUS_OK, Messages::get("status_not_locked")).put(std::cout);
        return;
    }
    StatusReporter(Reporter::STATUS_BUSY, Messages::get("status_locked_by_another")).put(std::cout);
    std::cout.flush();
    exitBusy();
}

// The modes that answer and end without the lock.
void answerQueryMode(Options& options) {
    switch (options.mode) {
    case MODE_SERVICE: runServiceMode(); break;
    case MODE_SHOW_VERSION:
        std::cout << Messages::get("Wendrix") << " " << kWendrixVersion << " (built on " << buildDateText() << ")"
                  << std::endl;
        break;
    case MODE_LEGACY_USAGE: Options::printLegacyUsage(); break;
    case MODE_SOURCE_TYPES: AddSourceTypesReporter().put(std::cout); break;
    case MODE_SHOW_SOURCES: AddSourcesReporter(&options.additionalSources).put(std::cout); break;
    case MODE_COMMAND_HELP: options.printCommandHelp(); break;
    case MODE_COMMANDS_USAGE: Options::printCommandsUsage(); break;
    case MODE_QUERY_STATUS: answerLockStatus(); break;
    default: return;
    }
    std::cout.flush();
    exitWithSuccess();
}

// The options, the log file, the self-upgrade check and the query modes.
Options& prepareAndAnswerQueries(driver::Run& run) {
    Options* built = nullptr;
    withOptionsHandlers(run, [&run, &built] {
        setExitOptionsReady(true);
        Options& options = run.options();
        if (options.mode == MODE_PRINT_BINARY_VERSION) {
            std::cout << kWendrixVersion << std::endl;
            exitWithSuccess();
        }
        setupLogFile(options, run.startTime);
        if (options.debug) {
            LogRecord(2, LOG_LINE) << "Debug mode is switched on: All output will be written to the log file.";
            Log::fileLevel = 3;
        }
        if (!options.disableSelfUpgrade) SelfUpgrade::runFromCache();
        answerQueryMode(options);
        built = &options;
    });
    return *built;
}

// Another installer holds the lock.
[[noreturn]] void refuseAsBusy(const Options& options) {
    if (options.action == ACTION_LIST_RELEASES)
        Reporter(Reporter::STATUS_ERROR, "Installer is busy.").put(std::cout);
    else
        Reporter(Reporter::STATUS_BUSY, Messages::get("status_locked_by_another")).put(std::cout);
    driver::reportServiceFailure(Messages::get("status_locked_by_another"));
    exitWithError();
}

void refuseBesideAnotherInstaller(driver::Run& run, const Options& options) {
    withLockTestHandlers(run, [&options] {
        if (Lock::test(Lock::SLOT_INSTALLER) == 0) return;
        refuseAsBusy(options);
    });
}

// The pipe end on which a run gone to the background tells the command line
// that started it that it holds the installer lock; -1 elsewhere, and once
// told.
int backgroundStartReport = -1;

// What daemon() makes of the process, after its fork: a session of its own,
// the root as its directory, its standard streams on /dev/null.
void detachFromTheCaller() {
    (void)setsid();
    if (chdir("/") != 0)
        LogRecord(2, LOG_LINE) << "Unable to change to the root directory: " << strerror(errno);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) return;
    for (int target : {0, 1, 2}) (void)dup2(null, target);
    if (null > 2) close(null);
}

// The run in the background holds the lock: from here on nothing it says
// is for its caller, which hears that it started.
void letTheCallerGo() {
    if (backgroundStartReport < 0) return;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    detachFromTheCaller();
    // A caller's process that was killed meanwhile reads nothing: the word
    // is lost, and the run goes on, as a detached run does, rather than end
    // unseen on the broken pipe.
    spawn::ignoreBrokenPipe();
    (void)writeAll(backgroundStartReport, "k");
    close(backgroundStartReport);
    backgroundStartReport = -1;
}

// The guard of standard output while installerMain runs: the parent of a
// run gone to the background ends from within the run.
const TerminalTextGuard* answerOutput = nullptr;

// An answer that never reached its reader (standard output on a full disk,
// a closed or broken file) is no success, whatever the run did: a program
// that reads the answer would take the part it got for the whole.
int withTheAnswerDelivered(const TerminalTextGuard& output, int status) {
    int reason = output.failure();
    errno = 0;
    if (reason == 0 && !std::cout.fail() && std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    // A failure the filter did not see is named only when the flush just now
    // gave its reason.
    if (reason == 0) reason = errno != 0 ? errno : EIO;
    const std::string text = (messageFormat("err_filewrite2") % "/dev/stdout" % strerror(reason)).str();
    LogRecord(0, LOG_LINE) << "ERROR: " << text;
    return status == 0 ? 1 : status;
}

// The parent of the run in the background ends here, as daemon() ends it,
// without the clean-up of a run, which goes on in the child; its answer
// must have reached the caller all the same.
[[noreturn]] void endTheParent(int status) {
    std::cout.flush();
    std::cerr.flush();
    _exit(answerOutput == nullptr ? status : withTheAnswerDelivered(*answerOutput, status));
}

// The child ended without the lock. Until then it kept the caller's
// standard streams: it answered itself (busy, or what failed) and its exit
// status is the run's. Killed by a signal, it could not answer.
[[noreturn]] void endAsTheChildEnded(pid_t child) {
    int status = 0;
    pid_t ended = -1;
    do {
        ended = waitpid(child, &status, 0);
    } while (ended < 0 && errno == EINTR);
    if (ended != child) {
        const int reason = errno;
        LogRecord(1, LOG_LINE) << "Error: how the installer in the background ended is unknown: " << strerror(reason);
        endTheParent(failureExitStatus());
    }
    if (WIFEXITED(status)) endTheParent(WEXITSTATUS(status));
    const std::string& text = Messages::get("err_exec_signal");
    LogRecord(1, LOG_LINE) << "Error: " << text << " (" << WTERMSIG(status) << ")";
    Reporter(Reporter::STATUS_ERROR, text).put(std::cout);
    endTheParent(failureExitStatus());
}

// Only the command-line run of a command-line installation detaches (the
// run decides): never a web interface's process, nor a job inside one.
// The caller hears "Installation started" only once the run in the
// background holds the lock: another installer may take it between the
// test and the taking, and the run would then end unseen after the caller
// was told that it installs. Until then the child keeps the caller's
// standard streams, and whatever ends it first is its own answer.
void goToBackgroundIfAsked(driver::Run& run) {
    if (!run.goesToBackground()) return;
    // A restarted image is in the background already, and holds the lock:
    // a second fork would leave the lock with the exiting parent.
    if (SelfUpgrade::continuesRun()) return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw error(4, 1, 0, 2) << Messages::get("err_exec_pipefail");
    UniqueFd reading(ends[0]);
    UniqueFd writing(ends[1]);
    // The child is reaped here, whatever the caller left: a caller that
    // ignores SIGCHLD would have the system reap it unseen. The child gets
    // the caller's disposition back.
    struct sigaction reaped = {};
    reaped.sa_handler = SIG_DFL;
    sigemptyset(&reaped.sa_mask);
    struct sigaction callers = {};
    (void)sigaction(SIGCHLD, &reaped, &callers);
    std::cout.flush();
    const pid_t child = fork();
    if (child < 0) {
        const int reason = errno;
        (void)sigaction(SIGCHLD, &callers, nullptr);
        throw error(4, 1, 1, 2) << "fork: " << strerror(reason);
    }
    if (child == 0) {
        (void)sigaction(SIGCHLD, &callers, nullptr);
        reading.close();
        backgroundStartReport = writing.release();
        return;
    }
    writing.close();
    char answer = 0;
    ssize_t got = 0;
    do {
        got = read(reading.get(), &answer, 1);
    } while (got < 0 && errno == EINTR);
    if (got != 1 || answer != 'k') endAsTheChildEnded(child);
    Reporter(Reporter::STATUS_OK, "Installation started").put(std::cout);
    LogRecord(2, LOG_LINE)
        << "Installer was successfully started. The packages are being installed in the background mode.";
    endTheParent(0);
}

// The installer lock. A run gone to the background answers its caller until
// it holds it: another installer that took the lock since the lock test
// makes it busy, as the test would have.
Lock takeInstallerLock(const Options& options) {
    try {
        return Lock(Lock::SLOT_INSTALLER, false);
    } catch (const error& failure) {
        if (backgroundStartReport < 0 || !failure.hasFlag(ERROR_FLAG_LOCK_HELD)) throw;
        LogRecord(1, LOG_LINE) << "Error: " << errorMessages(failure);
        refuseAsBusy(options);
    }
}

void dispatch(driver::Run& run, const Options& options, StatusServer& statusServer) {
    switch (options.mode) {
    case MODE_TEXT_WIZARD:
        Log::inPlaceEnabled = Log::consoleIsTerminal();
        driver::work_interactive(run);
        Progress().finish();
        return;
    case MODE_COMMAND_LINE:
        // Progress redrawn in place wherever a terminal shows it; plain lines elsewhere.
        Log::inPlaceEnabled = Log::consoleIsTerminal();
        withCommandLineHandler(run, [&run, &statusServer] { runCommandLineMode(run, statusServer); });
        Progress().finish();
        return;
    case MODE_WEB_INTERFACE: driver::web_ui(run); return;
    case MODE_LOCAL_MIRROR:
        LogRecord(0, LOG_LINE) << LogLines(Messages::get("mirroring_mode_is_deprecated"));
        Log::inPlaceEnabled = Log::consoleIsTerminal();
        runMirrorMode(options);
        return;
    default: throw error(3, 1, 1, 3) << Messages::get("err_undef_wmode");
    }
}

// The run under the installer lock, which every handler finds released: the
// log file, the proxy, the termination handler and the chosen mode.
[[noreturn]] void runLocked(driver::Run& run, const Options& options) {
    withMainHandlers(run, [&run, &options] {
        const Lock installerLock = takeInstallerLock(options);
        // The command line's status server, once started, outlives its
        // driver and goes before the lock: the installer that takes the
        // lock next finds no server of this run.
        StatusServer statusServer;
        letTheCallerGo();
        setupLogFile(options, run.startTime);
        // The runs whose text the log holds have ended by now. A restarted
        // image appends to the log its first image began.
        if (options.truncateLog && !SelfUpgrade::continuesRun()) Log::dropEarlierText();
        driver::removeConfigurationLeftBehind();
        applyProxySettings(options.proxy.host, options.proxy.port, options.proxy.user, options.proxy.password);
        installTerminationHandler();
        dispatch(run, options, statusServer);
        Reporter(Reporter::STATUS_OK, "").put(std::cout);
        exitWithSuccess();
    });
    // The body ends only by an exit; reaching here is a fault of ours.
    throw WX_INTERNAL_ERROR("main");
}

} // namespace

void runInstaller(driver::Run& run, int argc, char** argv) {
    // Before anything is started that could inherit it.
    driver::takeServiceStartChannel();
    setEnv("WENDRIX_VERSION", kWendrixVersion);
    Options::argc = argc;
    Options::argv = argv;
    Options::makeWebCertificate = makeSelfSignedCertificate;
    const std::time_t now = std::time(nullptr);
    // A restarted image goes on with the run of the one before: same log
    // file, same start time.
    run.startTime = SelfUpgrade::continueRun(now);
    ReportError::set_installer_version(kWendrixVersion, buildDateText(), revisionText());
    logStartBanner(argc, argv, now);
    umask(022);
    if (getuid() != 0 || geteuid() != 0) refuseNonRoot(argc, argv);

    // A command line that asks for XML gets its refusal in XML too, wherever
    // the switch stands: the option parser turns it on only when it reaches
    // it, after the word it refuses, and the command interface not before
    // every word is parsed.
    if (xmlOutputRequested(argc, argv)) runSwitches().xmlOutput = true;
    const Options& options = prepareAndAnswerQueries(run);
    ReportError::addSecret(options.proxy.password);
    refuseBesideAnotherInstaller(run, options);
    goToBackgroundIfAsked(run);
    detachFromCgroups();
    runLocked(run, options);
}

namespace {

// The process's arguments as the program reads them: a copy, made before the
// secrets among them are overwritten in the process's own argument memory.
// It lives as long as the run, and its texts are never changed.
class ArgumentsCopy {
public:
    ArgumentsCopy(int argc, char** argv) {
        for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] == nullptr ? "" : argv[i]);
        for (std::string& word : words) pointers.push_back(&word[0]);
        pointers.push_back(nullptr);
    }
    ArgumentsCopy(const ArgumentsCopy&) = delete;
    ArgumentsCopy& operator=(const ArgumentsCopy&) = delete;

    char** argv() { return pointers.data(); }

private:
    std::vector<std::string> words;
    std::vector<char*> pointers;
};

} // namespace

int installerMain(int argc, char** argv) {
    // A password on the command line shows in the process list only until
    // here; the program reads the copy.
    ArgumentsCopy arguments(argc, argv);
    wipeSecretOptionValues(argc, argv);
    char** own = arguments.argv();
    // Everything the run answers and asks on a terminal, its failure too.
    const TerminalTextGuard output(std::cout), errors(std::cerr);
    // The command line is one run; its options are built on first use. The
    // outermost handler reports within it, in the form the run asked for.
    driver::Run run(argc, own);
    answerOutput = &output;
    const int status = runGuarded([&run, argc, own] { runInstaller(run, argc, own); });
    answerOutput = nullptr;
    return withTheAnswerDelivered(output, status);
}

void setupLogFile(const Options& options, std::time_t when) {
    if (!Log::getFileName().empty()) return;
    if (options.isHelpCompletionRequested()) return;
    // Appending: the log is opened before the lock is taken, and while
    // another installer runs, the log file is that run's, which this one,
    // refused a moment later, must not empty. --truncate-log empties it
    // under the lock (runLocked).
    setupLogFileIn(when, kLogDirectory, kCompatibilityDirectory, options.separateLogs, false);
}

namespace {

[[noreturn]] void cannotCreate(const std::string& directory) {
    throw error(2, 1, 1, 3) << "Unable to create directory: " << directory;
}

// Makes the log directory with mode 0700, creating missing components one by
// one, and checks every component of its path as the lock checks its file:
// a symbolic link or a directory that root doesn't own could send the log,
// and the mode change, elsewhere. Gives "" when the directory may hold the
// log, else why not; raises when a component can't be made.
std::string prepareLogDirectory(const std::string& directory) {
    UniqueFd current(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!current.valid()) cannotCreate(directory);
    std::string walked;
    std::istringstream components(directory);
    std::string name;
    while (std::getline(components, name, '/')) {
        if (name.empty() || name == ".") continue;
        walked += "/" + name;
        struct stat st;
        if (fstatat(current.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || (mkdirat(current.get(), name.c_str(), 0700) != 0 && errno != EEXIST))
                cannotCreate(directory);
            if (fstatat(current.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) cannotCreate(directory);
        }
        if (S_ISLNK(st.st_mode)) return walked + " is a symbolic link";
        if (!S_ISDIR(st.st_mode)) cannotCreate(directory);
        UniqueFd next(openat(current.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid() || fstat(next.get(), &st) != 0) cannotCreate(directory);
        if (st.st_uid != 0) return walked + " does not belong to root";
        current = std::move(next);
    }
    if (fchmod(current.get(), 0700) != 0)
        LogRecord(2, LOG_LINE) << "Unable to set the mode of " << directory << ": " << strerror(errno);
    return std::string();
}

// Copies into a new file of mode 0600, never over an existing one. The
// bytes are copied by hand: /tmp and /var/log are often different file
// systems, which the kernel's in-place copy does not span. A failed copy
// leaves no file behind that the log could then be appended to.
bool copyToNewFile(const std::string& from, const std::string& to) {
    UniqueFd in(open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() < 0) return false;
    UniqueFd out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0) return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 && out.close() == 0) return true;
        if (n <= 0 || !writeAll(out.get(), buffer, static_cast<size_t>(n))) break;
    }
    unlink(to.c_str());
    return false;
}

// A log that an older installer kept in /tmp moves into the log directory.
// Only a plain file of root's own qualifies: /tmp is open to everybody, and
// anything else there (a link, another user's file, a hard link to a file
// elsewhere) is not ours to move.
void moveStrayLog(const std::string& strayPath, const std::string& logPath, std::time_t when) {
    struct stat status;
    if (lstat(strayPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    if (status.st_uid != 0 || status.st_nlink != 1) {
        LogRecord(2, LOG_LINE) << "Leaving " << strayPath << " alone: it is not a plain file of root's own";
        return;
    }
    std::string target = logPath;
    struct stat existing;
    if (lstat(logPath.c_str(), &existing) == 0) {
        try {
            target = boost::filesystem::unique_path(logPath + localTimeText(when, ".backup_%F_%H%M%S") + ".%%%%%%%%")
                         .string();
        } catch (const boost::filesystem::filesystem_error&) {
            target.clear();
        }
    }
    if (target.empty() || !copyToNewFile(strayPath, target) || unlink(strayPath.c_str()) != 0)
        LogRecord(0, LOG_LINE) << "Unable to backup " << strayPath << ". Skip it";
}

// Whether `path` is a symbolic link to `target`: the link another run
// starting at the same time made between our look and our symlink.
bool linksTo(const std::string& path, const std::string& target) {
    std::vector<char> read(target.size() + 2);
    const ssize_t n = readlink(path.c_str(), read.data(), read.size());
    return n >= 0 && std::string(read.data(), static_cast<size_t>(n)) == target;
}

} // namespace

void setupLogFileIn(std::time_t when, const std::string& logDirectory, const std::string& compatibilityDirectory,
                    bool separateLogs, bool truncate) {
    const std::string refusal = prepareLogDirectory(logDirectory);
    const std::string name = separateLogs ? localTimeText(when, "wendrix3_%F_%H%M.log") : std::string("wendrix3.log");
    const std::string logPath = logDirectory + "/" + name;
    if (!refusal.empty()) {
        Log::refuse(logPath, refusal);
        return;
    }
    std::string compatibilityPath = compatibilityDirectory;
    ensureTrailingChar(compatibilityPath, '/');
    compatibilityPath += name;

    moveStrayLog(compatibilityPath, logPath, when);
    struct stat status;
    if (lstat(compatibilityPath.c_str(), &status) != 0 && symlink(logPath.c_str(), compatibilityPath.c_str()) != 0 &&
        !(errno == EEXIST && linksTo(compatibilityPath, logPath)))
        LogRecord(0, LOG_LINE) << "Unable to create compatibility symlink in /tmp for : " << logPath;
    Log::open(logPath, truncate);
}

void applyProxySettings(const std::string& host, int port, const std::string& user, const std::string& password) {
    // The password goes to the downloader only: the environment is readable
    // by every child and, through /proc, more widely than the process.
    DownloadSettings& settings = Downloader::settings();
    if (!host.empty()) {
        settings.proxySet = true;
        settings.setProxy(host, port);
        const std::string value = host + ":" + std::to_string(port);
        const bool callersProxy = std::getenv("FTP_PROXY") != nullptr || std::getenv("HTTP_PROXY") != nullptr;
        if (environmentOwned || !callersProxy) {
            setEnv("FTP_PROXY", value);
            setEnv("HTTP_PROXY", value);
            environmentOwned = true;
        }
        if (!user.empty()) {
            settings.authSet = true;
            settings.setProxyAuth(user, password);
        } else if (settings.authSet) {
            settings.setProxyAuth("", "");
        }
        return;
    }
    if (!settings.proxySet && !settings.authSet) return;
    releaseProxyEnvironment();
    settings.setProxyAuth("", "");
    settings.setProxy("", 0);
}

bool proxyEnvironmentOwned() { return environmentOwned; }

void releaseProxyEnvironment() {
    if (!environmentOwned) return;
    unsetEnv("FTP_PROXY");
    unsetEnv("HTTP_PROXY");
    environmentOwned = false;
}

void logSelinuxState() {
    const char* command = nullptr;
    if (fileops::exists("/usr/bin/getenforce"))
        command = "/usr/bin/getenforce";
    else if (fileops::exists("/usr/sbin/getenforce"))
        command = "/usr/sbin/getenforce";
    if (command == nullptr) return;
    try {
        std::ostringstream output;
        executeProgram({command}, false, false, &output, &output);
        LogRecord(2, LOG_LINE) << command << ": " << trim(output.str());
    } catch (const error&) {
        // Only a hint for the log, on the way out of a failure.
    }
}

void terminationSignalHandler(int signalNumber) { onTerminationSignal(signalNumber); }

bool xmlOutputRequested(int argc, char** argv) { return Options::asksForXml(argc, argv); }

std::vector<std::string> webInterfaceArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] == nullptr ? "" : argv[i]);
    // A "--" that ends the options stands last on a command line the parser
    // took (any word after it would have been refused): the three go before
    // it, where the copy's parser still reads them as options. A "--" that
    // is the value of the option before it ends nothing.
    const bool endsOptions = argc >= 2 && arguments.back() == "--" &&
                             !(argc >= 3 && Options::legacyWordTakesNextWord(argv[argc - 2]));
    arguments.insert(endsOptions ? arguments.end() - 1 : arguments.end(),
                     {"--web-interface", "--with-ssl", "--disable-browser"});
    return arguments;
}
