/*
 * Builds and keeps the ordered list of package sources for a run, and gathers a few facts from the
 * build descriptions. Build sources are added first; loading the builds also fills the
 * package-manager flag, the yum pair and the ports tarball. The additional sources come after
 * that, because whether they are used at all can depend on the flag. Later steps walk the same
 * list, picking sources by their dynamic type to drop a build's sources or to collect the APT
 * records. The reader of installed rpm packages is found through the repository instead.
 */
#include "sources/source_manager.h"

#include <sstream>

#include "catalogue/build.h"
#include "config/options.h"
#include "core/error.h"
#include "core/log.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "packages/system/source_sys_rpm.h"
#include "packages/version.h"
#include "sources/source_directory.h"
#include "sources/source_repodata.h"
#include "sources/source_sys_talvo_ext.h"
#include "sources/source_talvo.h"

// For example "/srv/rpm-7.2" becomes "_srv_rpm-7_2". The result has as many bytes as the location,
// and an empty location gives an empty name.
std::string additionalSourceDirectory(const std::string& location) {
    std::string name = location;
    for (char& c : name) {
        // The ranges are spelled out so that the result does not depend on the locale. A character
        // of several bytes yields one '_' for each of its bytes.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_';
        if (!plain) c = '_';
    }
    return name;
}

namespace {

// An option value of 1 or 0 decides alone. With any other value the builds decide, so the flag
// must have its final value before this is asked.
bool additionalSourcesUsed(bool nativePkgManagersAllowed) {
    const int useYum = Options::instance().useYum;
    if (useYum == 1) return false;
    if (useYum == 0) return true;
    return !nativePkgManagersAllowed;
}

} // namespace

SourceManager::SourceManager(Repository* repository_)
    : repository(repository_), portOptions(std::make_unique<PortOptionsRegistry>()) {}

// The sources go before the registry; the repository outlives them all.
SourceManager::~SourceManager() = default;

// Sources are appended in a fixed order, distribution, updates, thirdparty, and the list order is
// what getDistAptSources later follows. The description is dereferenced without a test, so it must
// be loaded before the call.
void SourceManager::addBuildSources(const FileFetcher& fetcher, const std::shared_ptr<Build>& build) {
    const BuildInfFile& description = *build->description;
    // The updates and third-party parts come with the build, signed with
    // its key: each of the three sources names it.
    auto add = [&](const std::shared_ptr<SourceTalvo>& source) {
        source->setGpgCheck(build->gpgcheck, build->gpg_public_key);
        sources.push_back(source);
    };
    add(std::make_shared<SourceDistTalvo>(repository, fetcher, build));
    if (!description.updates_dir.empty() && Options::instance().useTalvoUpdates)
        add(std::make_shared<SourceTalvo>(repository, fetcher, build, 'u'));
    if (!description.thirdparty_dir.empty()) add(std::make_shared<SourceTalvo>(repository, fetcher, build, 't'));
}

void SourceManager::dropBuildSources(const std::weak_ptr<Build>& build) {
    // An expired pointer locks to null, and the comparison below then matches the product sources
    // whose own build has expired too.
    const std::shared_ptr<Build> dropped = build.lock();
    for (auto it = sources.begin(); it != sources.end();) {
        const auto* talvo = dynamic_cast<const SourceTalvo*>(it->get());
        // Two builds that are gone compare equal.
        if (talvo == nullptr || talvo->build.lock() != dropped) {
            ++it;
            continue;
        }
        // The name is taken before the erase, since the list may hold the last reference to the
        // source.
        std::ostringstream name;
        talvo->printName(name);
        LogRecord(3, LOG_LINE) << "DEBUG: drop " << name.str();
        // Erasing a list element invalidates only its own iterator; the returned one already
        // points at the next source, so only the branch that keeps a source advances by itself.
        it = sources.erase(it);
    }
}

void SourceManager::addExtensionSource(ComponentManager* componentManager) {
    sources.push_back(std::make_shared<SourceSysTalvoExt>(repository, componentManager));
}

void SourceManager::addAdditionalSources(const std::vector<AdditionalSource>& entries, const std::string& targetDir,
                                         const DownloadProgressSinkMaker& makeProgress) {
    // This test comes before any entry is looked at, so entries of an unknown type raise no error
    // when additional sources are not in use.
    if (!additionalSourcesUsed(nativePkgManagersAllowed)) {
        if (!entries.empty())
            LogRecord(1, LOG_LINE)
                << "WARNING: additional sources from '--add-source' CLI option and ADD_SOURCE from rc file will be ignored.";
        return;
    }
    for (const AdditionalSource& entry : entries) {
        std::shared_ptr<Source> source;
        if (entry.type == "repodata" || entry.type == "repomd") {
            // The constructor fetches the repository index at once and may throw. The source joins
            // the list only after that, so a failed entry leaves no half-made source behind.
            source = std::make_shared<SourceRepodata>(repository, entry.url, entry.user, entry.password,
                                                      targetDir + "/" + additionalSourceDirectory(entry.url),
                                                      makeProgress);
        } else if (entry.type == "directory") {
            source = std::make_shared<SourceDirectory>(repository, entry.url);
        } else {
            LogRecord(1, LOG_LINE) << "Incorrect additional source type: " << entry.type;
            throw error(2, 1, 1, 2) << Messages::get("err_malfrm_src");
        }
        sources.push_back(source);
    }
}

std::vector<AptSourceRecord> SourceManager::getDistAptSources() const {
    std::vector<AptSourceRecord> records;
    for (const std::shared_ptr<Source>& source : sources) {
        // Updates and thirdparty sources are plain SourceTalvo objects, so this cast skips them
        // and a build does not get several records.
        const auto* distribution = dynamic_cast<const SourceDistTalvo*>(source.get());
        if (distribution == nullptr) continue;
        // The catalogue holds its builds for the whole run.
        const std::shared_ptr<Build> build = distribution->build.lock();
        if (!build) throw WX_INTERNAL_ERROR("source_manager.cpp");
        const BuildInfFile& description = *build->description;
        records.push_back({description.build.apt_repository, description.build.apt_source,
                           description.build.os_release_name, build->base_dir});
    }
    // Callers can therefore rely on at least one record.
    if (records.empty()) throw internalError("source_manager.cpp", 214);
    return records;
}

void SourceManager::reloadSystemRpmSource() {
    // The reader of installed packages is the repository's, not one of ours.
    for (Source* source : repository->getSources()) {
        // The search ends at the first match, so at most one reader is reloaded.
        if (dynamic_cast<SourceSysRPM*>(source) == nullptr) continue;
        source->reloadBrief();
        return;
    }
}

void SourceManager::setPortsTarball(const std::string& url, const std::string& version) {
    // std::string compares its chars as unsigned bytes, the shorter of two
    // texts with a common start being the smaller.
    if (!portsTarballVersion.empty() && portsTarballVersion.compare(version) > 0) return;
    portsTarballUrl = url;
    portsTarballVersion = version;
}

void SourceManager::setYumSource(const std::string& source, const std::string& minimalVersion) {
    if (source.empty()) return;
    // Both versions are parsed before anything is stored, so an error here leaves the old pair
    // untouched.
    const Version offered(minimalVersion);
    const Version stored(yumMinimalVersion.empty() ? std::string("0.0.0") : yumMinimalVersion);
    // Equal versions keep the earlier source: with "3.2.0" stored, another "3.2.0" changes
    // nothing, while "3.2.1" replaces both fields.
    if (!(offered > stored)) return;
    yumMinimalVersion = minimalVersion;
    yumSource = source;
}

void SourceManager::setReleaseRepodata(bool repodata) {
    // Once true, the flag is not written again, so a later build with false cannot take it back.
    if (!nativePkgManagersAllowed) nativePkgManagersAllowed = repodata;
}
