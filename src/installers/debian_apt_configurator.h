#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "installers/system_configurator.h"
#include "resolver/resolution.h"

class ComponentManager;
class Package;
class Repository;
class SourceManager;
class SourceTalvo;

// Makes the product repositories known to APT for one run and takes that back
// at its end; answers which versions APT offers.
//
// Everything it writes is a file of its own, removed at restore: the list
// file, one key ring per signed source (named by that source's line alone,
// never added to APT's global key rings) and, with a proxy, an APT
// configuration file readable by root only. The installer's own environment
// is never changed: the tools get theirs in the child.
class DebianAPTConfigurator : public SystemSpecificConfigurator {
public:
    static const char* const kListDirectory;     // "/etc/apt/sources.list.d"
    static const char* const kListFile;          // kListDirectory + "/50nivolt_wendrix.list"
    static const char* const kMainSourcesList;   // "/etc/apt/sources.list"
    static const char* const kLegacyBackup;      // "/etc/apt/sources.list.wx_back"
    static const char* const kProxyFile;         // "/etc/apt/apt.conf.d/99wendrix-proxy"
    static const char* const kKeyringDirectory;  // "/etc/apt/keyrings"
    // APT's package lists and cache of the installer's runs, kept for the
    // next run: the system's own stay as they are.
    static const char* const kStateDirectory;    // "/var/cache/wendrix/apt"

    // `source`: the installation source location as SourceUrl normalised
    // it. The component manager is not kept. Of the run's choices it reads
    // whether signatures are checked and the pinned fingerprints the keys of
    // product sources must have (none: any key). Touches no file.
    DebianAPTConfigurator(const std::string& source, ComponentManager* componentManager, SourceManager* sourceManager,
                          Repository* repository, InstallChoices choices);
    ~DebianAPTConfigurator() override;

    // The product sources changed: list file and keys again, index refresh.
    void configureSources() override;
    // Availability: one batch query for all names, single queries for the rest.
    void prepareAvailablePackagesList(name_iterator first, name_iterator last) override;
    // A new InstallDeb over this configurator.
    Installer* createInstaller(const InstallRequest& request) override;
    bool suppliesInstaller() const override { return true; }
    // APT decides which version is installed.
    bool allowsDowngrades() const override { return true; }

    // The "deb" line of one product repository (without the signing option).
    std::string getSourceLine(const std::string& aptRepository, const std::string& aptSource,
                              const std::string& productDir) const;
    void checkSourceForCurrentRelease();

    // Steps of the configuration, in their order.
    void writeProxyConfiguration();
    void restoreLegacySourcesList();
    void writeSourcesList();
    void importSourceKeys();
    void registerArchitecture(const std::string& arch);
    void runAptGetUpdate(bool echo);
    // Finds the product repositories that apt-get update's output says it
    // refused for their signatures (refusedSources()), and takes away the
    // package lists an earlier run left of them, which apt would go on
    // using.
    void noteRefusedSources(const std::string& output);
    // Finds the product repositories whose index apt-get update could not
    // read for another cause (a Release past its Valid-Until, an index that
    // does not match its Release, one out of reach): apt goes on without
    // them, so what the plan then misses is theirs.
    void noteUnreadIndexes(const std::string& output);

    // The options that point an APT tool at the installer's own lists and
    // cache (kStateDirectory) and, where the system gets i386 packages, let
    // it see them before dpkg knows the architecture. Every APT run of the
    // installer takes them, so looking at the products changes neither the
    // system's package index nor its architectures.
    std::vector<std::string> stateOptions() const;
    // Registers the foreign architecture with dpkg unless it knows it: done
    // once, right before a package step that installs a package of it.
    void registerForeignArchitecture();
    // The architecture APT is shown besides the system's ("i386"), or "".
    const std::string& foreignArchitecture() const { return foreign; }

    // Removes what a run of the installer that could not restore (killed)
    // left: the list file, the key rings its lines name and the proxy file,
    // each only when it carries the header this class writes. Gives the
    // paths removed.
    static std::vector<std::string> removeLeftConfiguration();

    // The "Acquire::http::Proxy" file for the process-wide proxy; "" without one.
    static std::string proxyConfiguration();
    // Whether the system gets the i386 architecture: x86_64 Debian from 7 on,
    // x86_64 Ubuntu from 14 on.
    static bool wantsI386(const std::string& vendor, const std::string& version, const std::string& arch);

    // Where the text for the execution summary goes (none: nowhere).
    void setSummaryWriter(SummaryWriter writer) { summary = std::move(writer); }

    // Read by the APT back end.
    bool allSigned = true;
    bool cdromSourceSeen = false;
    // What apt-get update refused ("GPG error", not or no longer signed),
    // with apt-get's lines about each source.
    std::vector<RefusedSource> refusedSources() const override { return refused; }
    // What the last index refresh could not read of the product
    // repositories, for the report of a plan that fails: their products and
    // apt-get's lines; "" when it read them all.
    std::string unreadIndexReport() const;

protected:
    // The whole configuration: proxy file, list file, keys, the private
    // index refresh (i386 included where it belongs), release check.
    void doConfigureSystem() override;
    const Package* doGetAvailablePackage(const std::string& name) override;
    // Removes the files this run wrote; nothing else.
    void restoreConfiguration() override;

private:
    // The distribution sources of the products, in list order.
    std::vector<const SourceTalvo*> distributionSources() const;
    std::string optionsFor(const SourceTalvo& source) const;
    // Makes the directories of the private state that APT expects.
    void prepareStateDirectory() const;
    // Removes the kept package lists of the repositories at the locations (as
    // apt names them), index files and Release files, as apt-get names them.
    void forgetLists(const std::set<std::string>& locations) const;

    SourceManager* sourceManager;
    const InstallChoices choices;
    std::vector<RefusedSource> refused;
    std::vector<RefusedSource> unread;
    SummaryWriter summary;
    bool apt_conf_d_used = false;
    bool proxyFileWritten = false;
    std::string foreign;
    // The architectures APT is told of ("" when it asks dpkg itself).
    std::vector<std::string> architectures;
    bool foreignRegistered = false;
    std::vector<std::string> keyringsWritten;
    // The repository location of each distribution source's line, as apt
    // names it in its messages.
    std::vector<std::pair<std::string, const SourceTalvo*>> lineLocations;
    std::string source;
    Repository* repository;
    std::map<std::string, const Package*> availablePackages;
    // The packages handed out; they live as long as the configurator's owner
    // keeps the run going, and callers keep the pointers.
    std::vector<std::unique_ptr<Package>> madePackages;
};

// The notice for the repositories of selected product releases that the last
// index refresh refused for their signatures, while signatures are checked:
// without them nothing of the release can be installed, so the wizard says
// so before its components are chosen. "" when there are none (signatures
// are not checked, or the configurator is no APT one). Refused repositories
// of add-ons are left to the plan, which needs them only when their
// components are chosen.
std::string untrustedReleaseRepositories(const SystemSpecificConfigurator* configurator);
