#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installers/system_configurator.h"
#include "resolver/resolution.h"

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

    // `source`: the installation source location as SourceUrl normalised
    // it. The component manager is not kept. Touches no file.
    DebianAPTConfigurator(const std::string& source, ComponentManager* componentManager, SourceManager* sourceManager,
                          Repository* repository);
    ~DebianAPTConfigurator() override;

    // The product sources changed: list file and keys again, index refresh.
    void configureSources() override;
    // Availability: one batch query for all names, single queries for the rest.
    void prepareAvailablePackagesList(name_iterator first, name_iterator last) override;
    // A new InstallDeb over this configurator.
    Installer* createInstaller(ComponentManager* componentManager) override;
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
    // refused for their signatures (refusedSources).
    void noteRefusedSources(const std::string& output);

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
    // The product sources whose repository the last index refresh refused
    // for its signature (apt: "The repository '...' is not signed.").
    std::vector<const SourceTalvo*> refusedSources;
    // Pinned fingerprints for the keys of product sources (none: any key);
    // GPG_KEY_FINGERPRINTS of the rc file unless set otherwise.
    std::vector<std::string> trustedKeyFingerprints;

protected:
    // The whole configuration: proxy file, list file, keys, i386 where it
    // belongs, index refresh, release check.
    void doConfigureSystem() override;
    const Package* doGetAvailablePackage(const std::string& name) override;
    // Removes the files this run wrote; nothing else.
    void restoreConfiguration() override;

private:
    // The distribution sources of the products, in list order.
    std::vector<const SourceTalvo*> distributionSources() const;
    std::string optionsFor(const SourceTalvo& source) const;

    SourceManager* sourceManager;
    SummaryWriter summary;
    bool apt_conf_d_used = false;
    bool proxyFileWritten = false;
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
