#include "updates/self_upgrade.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/regex.hpp>

#include "catalogue/build_manager.h"
#include "catalogue/release.h"
#include "common/version.h"
#include "config/options.h"
#include "config/secret_mask.h"
#include "config/source_url.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/lock.h"
#include "core/log.h"
#include "core/md5.h"
#include "core/progress.h"
#include "core/message_format.h"
#include "core/replace_file.h"
#include "core/run_records.h"
#include "core/spawn.h"
#include "core/unique_fd.h"
#include "core/util.h"
#include "messages/messages.h"
#include "packages/version.h"
#include "sources/mirror.h"
#include "transfer/file_fetcher.h"
#include "updates/updates_records.h"

namespace SelfUpgrade {

const char* const kContinuationVariable = "WENDRIX_CONTINUED_RUN";

namespace {

const char kCacheDirectory[] = "/var/cache/orventhal_installer/";
const char kDefaultProduct[] = "talvo";
// A binary that has not told its version by then never will.
const std::chrono::seconds kVersionProbeLimit(10);

RunStateRecord& runState() { return RunRecords::current<RunStateRecord>(); }

RestartArgumentsRecord& arguments() { return RunRecords::current<RestartArgumentsRecord>(); }

char* copyOf(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    arguments().copies.push_back(std::move(copy));
    return arguments().copies.back().get();
}

void append(const std::string& text) { arguments().array.push_back(copyOf(text)); }

error failure(const std::string& reason) {
    error e(1, 1, 1, 3);
    e << reason;
    e.addLine(0, 0, 0, 0) << Messages::get("err_self_upgrade_failed") + requiredBinary().version;
    return e;
}

// Catalogue texts become a path and a command here: only plain forms pass.
void checkRequiredBinaryRecord() {
    const RequiredBinary& required = requiredBinary();
    static const boost::regex version("\\d+\\.\\d+\\.\\d+");
    static const boost::regex name("[A-Za-z0-9._-]+");
    if (!boost::regex_match(required.version, version))
        throw failure("The catalogue requires an installer version that is not of the form N.N.N: '" +
                      escapeControls(required.version) + "'.");
    if (!boost::regex_match(required.binary_name, name) || required.binary_name == "." || required.binary_name == "..")
        throw failure("The catalogue names an installer binary that is not a plain file name: '" +
                      escapeControls(required.binary_name) + "'.");
    try {
        checkRemotePath(required.binary_directory, "exact_required_wendrix binary_directory");
    } catch (error& e) {
        e.addLine(1, 1, 1, 3) << Messages::get("err_self_upgrade_failed") + required.version;
        throw;
    }
}

// The MD5 of a file of the cache, read through a descriptor opened without
// following a link; empty (and `why` set) unless the file is a regular file
// of root's with one link that can be read.
std::string cachedFileMd5(const std::string& path, std::string& why) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!fd.valid() || fstat(fd.get(), &st) != 0) {
        why = path + ": " + std::strerror(errno);
        return std::string();
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != 0 || st.st_nlink != 1) {
        why = path + " is not a regular file of root's with one link";
        return std::string();
    }
    // The digest of the very file checked above, not of whatever the name
    // may lead to by now.
    const std::string sum = md5OfFile("/proc/self/fd/" + std::to_string(fd.get()));
    if (sum.empty()) why = path + ": " + std::strerror(errno);
    return sum;
}

// Why the cache may not be run from: "" when it is a real directory of
// root's, as is every directory above it, that neither group nor others
// may change.
std::string cacheDistrust(const std::string& directory) {
    std::string path = directory;
    stripTrailingChar(path, '/');
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && st.st_uid != 0) return path + " does not belong to root";
    return directoryDistrust(path);
}

// Why nothing may run from the cache, as the user reads it; empty when it may.
std::string cacheRefusal(const std::string& directory) {
    const std::string distrust = cacheDistrust(directory);
    return distrust.empty() ? distrust : "The self-upgrade cache is not safe to run from: " + distrust + ".";
}

// The expected MD5 of the cached binary: the one known when there is one,
// else what its ".md5sum" file says.
std::string expectedMd5(const std::string& binary, const std::string& known) {
    return known.empty() ? read_md5sum_file(binary + ".md5sum") : known;
}

// Raises unless the binary may be executed now: a safe cache, a safe file
// and its MD5 as expected.
void checkBeforeExecution(const std::string& binary, const std::string& md5) {
    const std::string refusal = cacheRefusal(get_cache_directory());
    if (!refusal.empty()) throw failure(refusal);
    std::string why;
    const std::string sum = cachedFileMd5(binary, why);
    if (sum.empty()) throw failure("The new Talvo Installer binary cannot be checked: " + why + ".");
    if (sum != expectedMd5(binary, md5))
        throw failure("The MD5 sum of the new Talvo Installer binary " + binary + " does not match.");
}

std::string continuationText(unsigned restarts, std::time_t startTime) {
    return std::to_string(restarts) + " " + std::to_string(static_cast<long long>(startTime));
}

// A second restart into a downloaded installer in one run means that the
// catalogue documents disagree on the version they require: going on would
// make the two images restart into each other for ever.
void refuseSecondRestart() {
    if (runState().restarts == 0) return;
    throw failure("This run restarted into version " + std::string(kWendrixVersion) +
                  " already, and now version " + requiredBinary().version +
                  " is required: the catalogue requires two different installer versions.");
}

// Plain HTTP and FTP: whoever can change the binary on its way can change
// its ".md5sum" file just as well.
bool sameChannelOnly(const std::string& source) {
    return source.compare(0, 7, "http://") == 0 || source.compare(0, 6, "ftp://") == 0;
}

// In one step: a sum file cut short by a full disk or a kill would be read
// at the next start-up as the sum of the binary beside it.
void writeMd5File(const std::string& path, const std::string& md5) {
    if (const ReplaceFailure failure = tryReplaceFile(path, md5, 0644))
        LogRecord(2, LOG_LINE) << "SelfUpgrade: unable to write " << path << ": "
                               << std::strerror(failure.errorNumber);
}

// Takes a binary that failed a check out of the cache, with its ".md5sum":
// left there, the start-up switch would find it. A download that failed its
// sum leaves the mirror's bytes as its ".tmp", of no use to anyone.
void discardCached(const std::string& binary) {
    for (const std::string& path : {binary, binary + ".md5sum", binary + ".tmp"})
        if (::unlink(path.c_str()) == 0) LogRecord(2, LOG_LINE) << "SelfUpgrade: removed " << path;
}

// Steps of the download that its handler closes with the version line.
void fetchAndCheck(const std::string& source, const DownloadProgressSinkMaker& makeProgress) {
    const RequiredBinary& required = requiredBinary();
    const std::string cache = get_cache_directory();
    // The fetched binary is run to ask its version: in a cache that another
    // user may change, it could be swapped between its MD5 check and that
    // run (and the restart would refuse such a cache anyway).
    const std::string refusal = cacheRefusal(cache);
    if (!refusal.empty()) throw error(4, 1, 1, 2) << refusal;
    FileFetcher fetcher(SourceUrl(urlDirName(source) + required.binary_directory), cache, makeProgress);
    const std::string name = get_cached_binary_name();
    const std::string binary = cache + name;
    try {
        if (required.md5.empty()) {
            if (sameChannelOnly(source)) LogRecord(0, LOG_LINE) << Messages::get("warn_selfupg_md5_same_server");
            const std::string sums = fetcher.getCatalogueFile(required.binary_name + ".md5sum", name + ".md5sum");
            setRequiredMd5(read_md5sum_file(sums));
        }
        std::string why;
        if (!fileops::exists(binary) || cachedFileMd5(binary, why) != required.md5) {
            const std::string fetched = fetcher.getFile(required.binary_name, required.md5, name);
            if (fetched != binary) {
                // A local source answers the file in the source, which stays.
                if (fileops::exists(binary)) fileops::remove(binary);
                fileops::copy_file(fetched, binary);
                if (cachedFileMd5(binary, why) != required.md5)
                    throw error(4, 1, 1, 2) << messageFormat("err_mk5check") % binary;
            }
            writeMd5File(binary + ".md5sum", required.md5);
        }
        if (chmod(binary.c_str(), 0500) != 0)
            throw error(4, 2, 1, 3) << "Unable to change permissions on fresh Talvo Installer file.";
        const std::string reported = get_binary_version(binary);
        if (reported.empty())
            throw error(1, 1, 1, 3) << "The new Talvo Installer binary " << binary << " does not report its version.";
        if (!(Version(reported) == Version(required.version)))
            throw error(1, 1, 1, 3) << messageFormat("err_selfupg_avail_ver_too_low") % reported;
    } catch (...) {
        discardCached(binary);
        throw;
    }
    LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade: just downloaded version is satisfy requires from product's config";
}

// An argument as the log shows it: the value of a password option (given
// as the next word or after "="), and the proxy password wherever it shows,
// as "***".
std::string loggedArgument(const char* previous, const std::string& word) {
    if (previous != nullptr && previous[0] == '-' && std::strchr(previous, '=') == nullptr &&
        isSecretName(previous))
        return kMaskedSecret;
    const std::string::size_type equals = word.find('=');
    if (word.compare(0, 1, "-") == 0 && equals != std::string::npos && isSecretName(word.substr(0, equals)))
        return word.substr(0, equals + 1) + kMaskedSecret;
    return maskedSecrets(word, {Downloader::proxy().password, Options::instance().proxy.password});
}

// Is the process running a file of the cache? (its program path, as given)
bool runningFromCache(const std::string& cache) {
    if (Options::argv == nullptr || Options::argc < 1 || Options::argv[0] == nullptr) return false;
    const std::string program = Options::argv[0];
    std::string directory = cache;
    stripTrailingChar(directory, '/');
    return program.compare(0, cache.size(), cache) == 0 || program == directory;
}

// The version a cached binary's name gives: what follows its last "_".
std::string versionOfCachedName(const std::string& binary) {
    const std::string::size_type underscore = binary.rfind('_');
    return underscore == std::string::npos ? std::string() : binary.substr(underscore + 1);
}

// Whether the two texts are one version; false when either is none.
bool sameVersion(const std::string& a, const std::string& b) {
    try {
        return !a.empty() && !b.empty() && Version(a) == Version(b);
    } catch (const error&) {
        return false;
    }
}

// The start-up switch runs before the lock test. While another installer
// holds the lock, the cache is that run's: it may be downloading into it,
// or about to run what it downloaded, and this run is refused as busy right
// after. Nothing is taken out of the cache then. Asked just before each
// removal: the holder downloads only long after it took the lock.
bool cacheBelongsToAnotherRun(const std::string& binary) {
    bool held = true;
    try {
        held = Lock::test(Lock::SLOT_INSTALLER) != 0;
    } catch (const error&) {
        // A lock that cannot be tested counts as held.
    }
    if (held) LogRecord(2, LOG_LINE) << "SelfUpgrade: another installer runs; " << binary << " stays in the cache.";
    return held;
}

// The end of the start-up switch: a cached binary newer than this one runs
// in its place; one that is not newer is removed.
void switchOrClean(const std::string& binary, const std::string& version) {
    if (Version(version) > Version(kWendrixVersion)) {
        LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade: in cache is more recent, switch to it";
        restart(Options::argv);
    }
    LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade: not execute from cache, clean it.";
    if (!cacheBelongsToAnotherRun(binary)) fileops::remove(binary);
}

// The start-up switch up to the execution; failures of its checks end it.
void lookIntoCache() {
    const std::string cache = get_cache_directory();
    struct stat st;
    if (stat(cache.c_str(), &st) != 0) {
        LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade: unable to get status of cache directory.";
        return;
    }
    const std::string distrust = cacheDistrust(cache);
    if (!distrust.empty()) {
        LogRecord(2, LOG_LINE) << "DEBUG: SelfUpgrade: cache directory is unsecure, avoid to using it.";
        LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade: " << distrust;
        return;
    }
    const std::string binary = cache + get_cached_binary_name();
    if (runningFromCache(cache)) {
        LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade: already runing from cache.";
        return;
    }
    LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade: search cached WX binary in " << binary;
    if (!fileops::exists(binary)) {
        LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade: not exists, return ";
        return;
    }
    LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade: exists, checking md5sum for it";
    if (!fileops::exists(binary + ".md5sum")) {
        LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade: md5sum file is not exists, return ";
        return;
    }
    const std::string expected = read_md5sum_file(binary + ".md5sum");
    std::string why;
    const std::string actual = cachedFileMd5(binary, why);
    if (actual.empty() || actual != expected) {
        if (!why.empty()) LogRecord(2, LOG_LINE) << "SelfUpgrade: " << why;
        LogRecord(2, LOG_LINE) << "SelfUpgrade: md5 missmatch, do not execute this file.";
        // A file whose sum was read and differs can never be run; one that
        // could not be checked at all is left for the administrator.
        if (!actual.empty() && !cacheBelongsToAnotherRun(binary)) discardCached(binary);
        return;
    }
    const std::string version = get_binary_version(binary);
    LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade: version WX in cache is " << version;
    // Run only what is what its name says: a binary that reports another
    // version (or none) failed the download's check, or was never one.
    if (!sameVersion(version, versionOfCachedName(binary))) {
        LogRecord(2, LOG_LINE) << "SelfUpgrade: " << binary << " reports the version '" << escapeControls(version)
                               << "', not the one of its name; it is not executed.";
        if (!cacheBelongsToAnotherRun(binary)) discardCached(binary);
        return;
    }
    try {
        switchOrClean(binary, version);
    } catch (const error& e) {
        LogRecord(2, LOG_LINE) << "Warning: unable to execute version from WX self-upgrade cache: "
                               << trim(e.getMessages());
    } catch (...) {
        LogRecord(2, LOG_LINE) << "Warning: unable to execute version from WX self-upgrade cache.";
    }
}

// Collects "--select-product-id" and "--select-release-id" for the
// selected releases, in catalogue order.
class V : public BuildManager::Visitor {
public:
    void visitRelease(std::shared_ptr<Release> release) override {
        if (!release->selected) return;
        const std::string product = release->product ? release->product->id : std::string();
        const bool leadingDefault = lastProduct.empty() && product == kDefaultProduct;
        if (!leadingDefault && product.empty()) throw internalError("SelfUpgrade", 238);
        if (!leadingDefault && product != lastProduct) {
            lastProduct = product;
            append(std::string("--select-product-id=") + product);
        }
        append(std::string("--select-release-id=") + release->id);
    }
    void visitAddon(Addon&) override {}
    void visitBuild(Build&) override {}

private:
    std::string lastProduct;
};

} // namespace

std::string get_cache_directory() {
    const mode_t previous = umask(077);
    try {
        fileops::create_directory(kCacheDirectory);
    } catch (...) {
        umask(previous);
        throw;
    }
    umask(previous);
    struct stat st;
    if (stat(kCacheDirectory, &st) == 0 && !S_ISDIR(st.st_mode))
        throw error(4, 1, 1, 2) << messageFormat("err_mkdir") % kCacheDirectory % std::strerror(ENOTDIR);
    return kCacheDirectory;
}

std::string get_cached_binary_name() {
    const std::string prefix = get_default_binary_name() + "_";
    const RequiredBinary& required = requiredBinary();
    if (!required.version.empty()) return prefix + required.version;

    const std::string cache = get_cache_directory();
    const boost::regex pattern("^" + regexEscape(get_default_binary_name()) + "_(\\d+\\.\\d+\\.\\d+)$",
                               boost::regex::perl);
    std::string best = kWendrixVersion;
    std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(cache.c_str()), closedir);
    if (!directory) return prefix + best;
    while (const struct dirent* entry = readdir(directory.get())) {
        const std::string name = entry->d_name;
        boost::smatch match;
        if (!boost::regex_match(name, match, pattern)) continue;
        struct stat st;
        if (lstat((cache + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (Version(match.str(1)) > Version(best)) best = match.str(1);
    }
    return prefix + best;
}

char** get_arguments_with_state(const char* userInteractionMode, const SourceUrl& source,
                                const std::string& targetDir, const Downloader::Proxy& proxy,
                                const BuildManager* catalogue) {
    LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade::get_arguments_with_state entry.";
    RestartArgumentsRecord& list = arguments();
    list.array.clear();
    for (int i = 0; i < Options::argc && Options::argv != nullptr; ++i) list.array.push_back(Options::argv[i]);
    append(std::string("--source=") + source.url);
    append(std::string("--target=") + targetDir);
    if (!proxy.host.empty()) {
        append(std::string("--proxy-host=") + proxy.host);
        append(std::string("--proxy-port=") + std::to_string(proxy.port));
        if (!proxy.user.empty()) {
            append(std::string("--proxy-user=") + proxy.user);
            // Not on the command line, which every local user reads.
            setEnv(kProxyPasswordVariable, proxy.password);
        }
    }
    if (catalogue != nullptr) {
        V visitor;
        const_cast<BuildManager*>(catalogue)->visit(visitor);
    }
    append("--disable-browser");
    append("--set-user-interaction-mode");
    append(userInteractionMode == nullptr ? "" : userInteractionMode);
    list.array.push_back(nullptr);
    return list.array.data();
}

void restart(char** args) { restart(args, requiredBinary().md5); }

void restart(char** args, const std::string& md5) {
    LogRecord(0, LOG_LINE) << "Doing restart of Talvo Installer...";
    const std::string binary = get_cache_directory() + get_cached_binary_name();
    std::vector<std::string> words;
    for (char** word = args; word != nullptr && *word != nullptr; ++word) words.emplace_back(*word);
    if (words.empty()) words.emplace_back();
    words[0] = binary;
    // No secret on the new image's command line, which every local user
    // reads in /proc: a password option given to this image goes into the
    // environment instead, where the new image takes it out (unless the
    // caller put the proxy's current password there already).
    std::string password;
    words = withoutSecretOptions(words, password);
    {
        LogRecord record(3, LOG_LINE);
        record << "DEBUG: try to do execv with following args:";
        for (std::size_t i = 0; i < words.size(); ++i)
            record << " '" << escapeControls(loggedArgument(i == 0 ? nullptr : words[i - 1].c_str(), words[i])) << "'";
    }
    checkBeforeExecution(binary, md5);
    // A stop asked for while the binary was fetched or checked ends the run
    // here: the new image would never learn of it and do the whole job.
    checkCancel();
    const bool handsPassword = !password.empty() && std::getenv(kProxyPasswordVariable) == nullptr;
    if (handsPassword) setEnv(kProxyPasswordVariable, password);
    // A cache switch goes on with the run as it is; a download counts.
    const RunStateRecord& state = runState();
    const bool afterDownload = !requiredBinary().version.empty();
    const char* const before = std::getenv(kContinuationVariable);
    const std::optional<std::string> ownContinuation =
        before == nullptr ? std::nullopt : std::optional<std::string>(before);
    setEnv(kContinuationVariable, continuationText(state.restarts + (afterDownload ? 1 : 0),
                                                   state.read ? state.startTime : std::time(nullptr)));
    std::vector<char*> executed;
    for (std::string& word : words) executed.push_back(&word[0]);
    executed.push_back(nullptr);
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    execv(binary.c_str(), executed.data());
    // The new image did not start: this one goes on with its environment as
    // it was.
    const int errnum = errno;
    if (ownContinuation)
        setEnv(kContinuationVariable, *ownContinuation);
    else
        unsetEnv(kContinuationVariable);
    if (handsPassword) unsetEnv(kProxyPasswordVariable);
    throw error(4, 1, 1, 3) << "Can't re-run Wendrix: " << std::strerror(errnum);
}

void runFromCache() {
    LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade: current version WX is " << Version(kWendrixVersion);
    try {
        lookIntoCache();
    } catch (const error& e) {
        // The run goes on with this installer: a cache it can't use is no
        // reason to stop.
        LogRecord(2, LOG_LINE) << "SelfUpgrade: the cache is not used: " << trim(e.getMessages());
    }
}

void download(const std::string& source, const DownloadProgressSinkMaker& makeProgress) {
    refuseSecondRestart();
    checkRequiredBinaryRecord();
    LogRecord(0, LOG_LINE) << "Getting new version of Talvo Installer...";
    try {
        fetchAndCheck(source, makeProgress);
    } catch (error& e) {
        e.addLine(1, 1, 1, 3) << messageFormat("err_unable_to_satisfy_version") % requiredBinary().version;
        throw;
    }
    LogRecord(0, LOG_LINE) << "Getting done, Talvo Installer is ready to restart.";
}

std::string read_md5sum_file(const std::string& path) {
    std::string word;
    {
        UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        char buffer[256];
        const ssize_t n = fd.valid() ? read(fd.get(), buffer, sizeof buffer) : -1;
        if (n > 0) std::istringstream(std::string(buffer, static_cast<size_t>(n))) >> word;
    }
    if (word.empty()) throw error(1, 1, 1, 3) << Messages::get("err_self_upgrade_no_md5sum");
    return word;
}

std::string get_binary_version(const std::string& path) {
    try {
        spawn::Command command({path, "--print-version-of-this-binary"});
        // A group of its own: a binary that hangs ends at the limit with
        // whatever it started.
        command.pipeToChild(0).pipeFromChild(1).pipeFromChild(2).unsetEnv(kProxyPasswordVariable).ownProcessGroup();
        spawn::Process child(command);
        std::istringstream nothing;
        std::ostringstream output;
        std::ostringstream errors;
        const int status = child.communicate(nothing, output, errors, false, false, kVersionProbeLimit);
        if (child.timedOut()) throw error() << path << " did not answer in time";
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw error() << path << " failed";
        const std::string text = output.str();
        const std::string line = text.substr(0, text.find('\n'));
        if (trim(line).empty()) throw error() << path << " printed nothing";
        LogRecord(3, LOG_LINE) << "DEBUG: SelfUpgrade: version is " << line;
        return trim(line);
    } catch (...) {
        LogRecord(3, LOG_LINE) << "Warning: unable to get version from WX executable " << path;
        return std::string();
    }
}

std::time_t continueRun(std::time_t now) {
    RunStateRecord& state = runState();
    if (state.read) return state.startTime;
    state.read = true;
    state.startTime = now;
    const char* marker = std::getenv(kContinuationVariable);
    if (marker == nullptr) return now;
    std::istringstream in(marker);
    unsigned restarts = 0;
    long long start = 0;
    if (in >> restarts >> start && start > 0) {
        state.continued = true;
        state.restarts = restarts;
        state.startTime = static_cast<std::time_t>(start);
    }
    unsetEnv(kContinuationVariable);
    return state.startTime;
}

bool continuesRun() { return runState().continued; }

} // namespace SelfUpgrade
