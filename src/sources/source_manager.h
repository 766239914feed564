#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "config/additional_source.h"
#include "sources/port_options_registry.h"
#include "transfer/download_progress.h"

class Build;
class ComponentManager;
class FileFetcher;
class Repository;
class Source;

// The source lines of one product build for the APT configurator.
struct AptSourceRecord {
    std::string aptRepository;
    std::string aptSource;
    std::string osReleaseName;
    std::string productDir;
};

// The directory below the target directory that receives the files of an
// additional source: its location with every byte that is not an ASCII
// letter, digit, '-' or '_' replaced by '_'.
std::string additionalSourceDirectory(const std::string& location);

// The package sources of one run besides the system's installed packages:
// the sources of the loaded product builds, the installed extensions and
// the administrator's additional sources, kept alive in the order they were
// added. Beside them the facts that the build loader gathers from the build
// descriptions, which the package-manager configurators read.
//
// Every source registers itself with the repository, which must outlive
// the manager.
class SourceManager {
public:
    explicit SourceManager(Repository* repository);
    ~SourceManager();
    SourceManager(const SourceManager&) = delete;
    SourceManager& operator=(const SourceManager&) = delete;

    // The build's distribution source, then its updates source (when the
    // description names an updates directory and the product's updates are
    // in use), then its thirdparty source (when it names a thirdparty
    // directory). The build must have its description loaded.
    void addBuildSources(const FileFetcher& fetcher, const std::shared_ptr<Build>& build);
    // Drops the product sources of the build; the others keep their order.
    void dropBuildSources(const std::weak_ptr<Build>& build);
    // The installed extensions, over the run's component tree.
    void addExtensionSource(ComponentManager* componentManager);
    // The administrator's sources, after the builds were loaded: unused when
    // yum is to be used (set, or not set and the builds allow the system's
    // package managers), with one warning when there are entries. Types
    // "repodata" and "repomd" make a yum repository source whose files go to
    // targetDir/additionalSourceDirectory(url) and whose downloads show on
    // the displays `makeProgress` makes, "directory" a directory source; any
    // other type raises err_malfrm_src, and a source that can't be made
    // raises its error; the sources made before stay.
    void addAdditionalSources(const std::vector<AdditionalSource>& entries, const std::string& targetDir,
                              const DownloadProgressSinkMaker& makeProgress);
    // One record per distribution source, in list order; an internal error
    // when there is none.
    std::vector<AptSourceRecord> getDistAptSources() const;
    // Has the repository's reader of installed rpm packages read its brief
    // list again; nothing when the repository has none.
    void reloadSystemRpmSource();

    // --- The facts of the loaded build descriptions ---------------------
    // Keeps the pair unless the stored version compares greater byte by
    // byte; the later of equal versions wins.
    void setPortsTarball(const std::string& url, const std::string& version);
    // A build's yum element: with a source, its minimal version replaces the
    // stored one ("0.0.0" when none) when it is strictly greater, together
    // with the source. An empty minimal version beside a source raises
    // err_empty_version.
    void setYumSource(const std::string& source, const std::string& minimalVersion);
    // A release build's "repodata" flag: the first true one stays for the run.
    void setReleaseRepodata(bool repodata);

    std::string yumSource;
    std::string yumMinimalVersion;
    Repository* repository;
    std::unique_ptr<PortOptionsRegistry> portOptions;
    std::string portsTarballUrl;
    std::string portsTarballVersion;
    bool nativePkgManagersAllowed = false;
    std::list<std::shared_ptr<Source>> sources;
};
