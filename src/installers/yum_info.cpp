// What yum tells about packages ("yum info") and whether yum itself is fit
// for the installation.
#include "installers/yum_configurator.h"

#include <sys/wait.h>

#include "common/checked_pointer.h"
#include "config/secret_mask.h"
#include "core/child_process.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/message_format.h"
#include "core/log.h"
#include "core/opsys.h"
#include "core/progress.h"
#include "core/regexp.h"
#include "core/util.h"
#include "installers/yum_helper.h"
#include "messages/messages.h"
#include "packages/interned.h"
#include "packages/repository.h"
#include "packages/rpm_package.h"
#include "packages/system/system_query.h"
#include "sources/source_manager.h"

namespace {

// One package block of the output. A field whose line did not appear stays empty, and
// makePackageFromYumInfo leaves an empty release or epoch out.
struct YumInfoRecord {
    std::string name, version, release, epoch;
};

// The records of "yum info" output in order: a "Name" line starts one; the
// version, release and epoch lines fill the current one; anything else
// (descriptions, other keys) is left alone.
std::vector<YumInfoRecord> yumInfoRecords(const std::string& output) {
    // The key is letters only: "Name        : bash" gives "Name" and "bash", while "From repo :
    // base" fails at the blank inside the key, and a continuation line, which starts with the
    // colon after trimming, has no key at all.
    static const Regexp compiled("^([[:alpha:]]+) *: (.+)$", true);
    // Each call matches on its own copy, because the object keeps the groups of its last match for
    // getMatch; the shared static only saves compiling the pattern again.
    Regexp record = compiled;
    std::vector<YumInfoRecord> records;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!record.matchSub(trim(line))) continue;
        const std::string key = record.getMatch(1);
        const std::string value = record.getMatch(2);
        if (key == "Name") {
            records.push_back({value, "", "", ""});
        } else if (!records.empty()) {
            // Reached only once a "Name" line has opened a record; back() on an empty vector would
            // be undefined.
            if (key == "Version") records.back().version = value;
            if (key == "Release") records.back().release = value;
            if (key == "Epoch") records.back().epoch = value;
        }
    }
    return records;
}

// The standard output of "env LANG=C LC_ALL=C yum info ..." (errors thrown
// away); raises for a signal or a status other than 0.
std::string runYumInfo(const std::vector<std::string>& arguments) {
    // The C locale keeps the keys in English, which yumInfoRecords compares literally.
    std::vector<std::string> argv = {"env", "LANG=C", "LC_ALL=C", "yum", "info"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output, errors;
    const int status = yum_helper::run(argv, output, errors, false, true);
    // Comes before the status test, so that a cancelled run ends as cancelled and not as a failed
    // "yum info".
    checkCancel();
    // WEXITSTATUS has a meaning only after WIFEXITED said yes, hence the order.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw error(4, 2, 2, 2) << "Error in execution of 'yum info' (status " << status << ")";
    return output;
}

// True means the name must not go onto yum's command line; callers then skip it. The log line
// shows it escaped, since it may hold control characters.
bool unsafeName(const std::string& name) {
    if (isSafePackageName(name)) return false;
    LogRecord(2, LOG_LINE) << "Not asking yum for the package name '" << escapeControls(name) << "'";
    return true;
}

} // namespace

std::unique_ptr<Package> makePackageFromYumInfo(const std::string& name, const std::string& version,
                                                const std::string& release, const std::string& epoch) {
    // Version "3.2.22", release "40.el5" and epoch "1" give "1:3.2.22-40.el5"; with release and
    // epoch empty only "3.2.22" remains.
    std::string text = version;
    if (!release.empty()) text += "-" + release;
    if (!epoch.empty()) text = epoch + ":" + text;
    std::unique_ptr<Package> package(new RPMPackage(name, text));
    package->setFileName("package_from_yum_info");
    package->setType('u');
    return package;
}

void YumConfigurator::keep(const std::string& name, std::unique_ptr<Package> package) {
    // The pointer has to be taken before the move below, which leaves the parameter null.
    availablePackages[name] = package.get();
    madePackages.push_back(std::move(package));
}

// Works in two steps: a solve run of the helper without package names, whose outcome is only
// logged, then one "yum info" that fills the cache. Except for a cancellation, neither a failing
// helper nor a failing "yum info" reaches the caller.
void YumConfigurator::prepareAvailablePackagesList(name_iterator first, name_iterator last) {
    LogRecord(3, LOG_LINE) << "DEBUG prepareAvailablePackagesList";
    const std::vector<std::string> helper = {yum_helper::kPath, "-s", "-l", Log::getFileName(),
                                             "--tries=" + std::to_string(choices.retryCount)};
    try {
        std::string output, errors;
        const int status = yum_helper::run(helper, output, errors, true, true);
        logCommandStatus(status, "prepareAvailablePackagesList", yum_helper::commandText(helper), errors);
    } catch (...) {
        LogRecord(2, LOG_LINE) << "prepareAvailablePackagesList" << ": '" << yum_helper::commandText(helper)
                               << "' failed to run.";
    }
    // A termination signal stopped the helper: the run ends here.
    checkCancel();

    std::vector<std::string> arguments;
    // The product repositories are written switched off, so this call has to enable each one, or
    // yum would not look into them.
    for (const ProductRepository& product : productRepositories()) arguments.push_back("--enablerepo=" + product.id);
    for (auto name = first; name != last; ++name) {
        // The null entry records that the name was asked for. If yum doesn't report it, refuses
        // the call or the name is unsafe, doGetAvailablePackage answers null from the cache
        // without starting yum again.
        availablePackages[*name] = nullptr;
        if (!unsafeName(*name)) arguments.push_back(*name);
    }
    LogRecord(3, LOG_LINE) << "DEBUG: prepareAvailablePackagesList cmd = env LANG=C LC_ALL=C yum info "
                           << yum_helper::commandText(arguments);
    try {
        for (const YumInfoRecord& record : yumInfoRecords(runYumInfo(arguments))) {
            // yum lists the installed package before the available one: the
            // later record stays. The earlier package was never handed out.
            keep(record.name, makePackageFromYumInfo(record.name, record.version, record.release, record.epoch));
            LogRecord(3, LOG_LINE) << "prepareAvailablePackagesList package found : "
                                   << *availablePackages[record.name];
        }
    } catch (const error& failure) {
        // A cancellation must go on up; other failures leave the asked names at null.
        if (cancelReported()) throw;
        LogRecord(3, LOG_LINE) << "prepareAvailablePackagesList failed: " << errorMessages(failure);
    }
}

const Package* YumConfigurator::doGetAvailablePackage(const std::string& name) {
    const auto known = availablePackages.find(name);
    // A null entry counts as known too and is returned as the answer.
    if (known != availablePackages.end()) return known->second;
    LogRecord(3, LOG_LINE) << "DEBUG doGetAvailablePackage package not found in cache : " << name;
    if (unsafeName(name)) return nullptr;
    try {
        const YumInfoRecord* found = nullptr;
        const std::vector<YumInfoRecord> records = yumInfoRecords(runYumInfo({name}));
        // The name must match exactly and have a version; with several matches the last one wins,
        // as in the prepared list.
        for (const YumInfoRecord& record : records)
            if (record.name == name && !record.version.empty()) found = &record;
        if (found == nullptr) {
            LogRecord(2, LOG_LINE) << "Package " << name << " was not found in enabled yum repos";
            // Nothing is cached for a miss, so a later call for this name asks yum again.
            return nullptr;
        }
        keep(name, makePackageFromYumInfo(name, found->version, found->release, found->epoch));
        return availablePackages[name];
    } catch (const error& failure) {
        if (cancelReported()) throw;
        LogRecord(3, LOG_LINE) << "Most probably new version of package '" << name
                               << "' is not available from enabled repos: " << errorMessages(failure);
        return nullptr;
    }
}

void YumConfigurator::ensureYumUsable() {
    // A minimal version named by the build takes the place of the system check; the two are not
    // combined.
    const bool ready = !checked_pointer<SourceManager>(sourceManager)->yumMinimalVersion.empty()
                           ? checkMinimalYumVersion()
                           : checkSystemYum();
    if (ready) LogRecord(2, LOG_LINE) << "Notice: seems yum is ready to use.";
}

bool YumConfigurator::checkMinimalYumVersion() {
    const Package* installed = checked_pointer<Repository>(repository)->findInstalled(internString("yum"));
    const Version minimal(sourceManager->yumMinimalVersion);
    // An equal version is enough; a yum that is not installed at all is treated like one that is
    // too old.
    if (installed != nullptr && installed->getVersion().compare(minimal) >= 0) {
        LogRecord(3, LOG_LINE) << "DEBUG: yum version is satisfied to minimal required.";
        return true;
    }
    LogRecord(3, LOG_LINE) << "DEBUG: need install/upgrade yum.";
    if (lookOnly) {
        LogRecord(0, LOG_LINE) << messageFormat("warn_yum_needed") % sourceManager->yumMinimalVersion %
                                      maskedUrl(sourceManager->yumSource);
        return false;
    }
    installYumFromCatalogue(*sourceManager);
    return true;
}

void YumConfigurator::installYumFromCatalogue(SourceManager& manager) {
    LogRecord(0, LOG_LINE) << Messages::get("process_update_yum");
    // setCatalogueInstall must have been called before an installation can get here.
    if (!catalogueInstall) throw WX_INTERNAL_ERROR("yum_info.cpp");
    catalogueInstall(manager);
    LogRecord(0, LOG_LINE) << "Yum was successfully installed/upgraded.";
    // The run's own repository must see the new yum.
    checked_pointer<SourceManager>(sourceManager)->reloadSystemRpmSource();
}

bool YumConfigurator::checkSystemYum() {
    // Checked for every vendor, before the version rules that concern CentOS 5 alone.
    if (!fileops::exists(kYumProgram)) throw error(4, 1, 1, 2) << Messages::get("err_yum_not_found");
    const Opsys running;
    if (running.getVendor() != "CentOS") return true;
    // CentOS 5 in any of its spellings ("5", "5.11"); "5" alone would sort
    // below "5.0" as a version.
    const std::string major = beforeFirstDot(running.getVersion());
    if (major != "5") return true;
    const Package* installed = checked_pointer<Repository>(repository)->findInstalled(internString("yum"));
    // The program exists but no package is recorded for it, so there is no version to compare and
    // yum is accepted.
    if (installed == nullptr) return true;
    const Version lowest(kLowestYum);
    if (installed->getVersion().compare(lowest) >= 0) return true;
    if (lookOnly) {
        LogRecord(0, LOG_LINE) << messageFormat("warn_yum_update_needed") % installed->getVersion().toString() %
                                      kLowestYum;
        return false;
    }

    updateSystemYum();
    // Asks the system anew, because the package found above describes yum before the update. This
    // reading, not the update's exit status, decides: "3.2.19" is still refused, "3.2.22" passes.
    const std::string now = repository->getPkgVersionFromSystemDirectly("yum");
    if (!now.empty() && Version(now).compare(lowest) >= 0) return true;
    const std::string line = "Yum version " + now + " not supported\n";
    LogRecord(2, LOG_RAW) << LogLines(line);
    if (summary) summary(line);
    throw error(4, 1, 1, 2) << Messages::get("err_yum_version_unsupported");
}

// Raises nothing for a non-zero result: it warns in the log and summary and leaves the verdict to
// checkSystemYum, which reads the version afterwards.
void YumConfigurator::updateSystemYum() {
    LogRecord(0, LOG_LINE) << Messages::get("process_update_yum");
    // No shell in between: a cancellation's signal reaches yum itself.
    if (executeProgram({"yum", "-y", "install", "yum"}, false, false) == 0) return;
    const std::string line = "Warning: Attemt to update Yum utility failed.\n";
    LogRecord(2, LOG_RAW) << LogLines(line);
    if (summary) summary(line);
}
