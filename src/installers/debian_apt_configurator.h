#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Package;
class Repository;
class Source;
class SourceTalvo;

// One product repository as APT sees it: the build description's
// "apt_repository" and "apt_source" values, the release name of its system
// and the product's directory on the mirror.
struct AptSourceRecord {
    std::string aptRepository;
    std::string aptSource;
    std::string osReleaseName;
    std::string productDir;
    std::string build;          // the build as it prints, for messages
    const SourceTalvo* source;  // the distribution source it comes from
};

// The product's package sources of the run, in order (the source manager's
// list); only the distribution parts of product builds count here.
typedef std::function<std::vector<Source*>()> SourceListProvider;

// The records of the distribution sources of a source list, in order.
std::vector<AptSourceRecord> distAptSources(const std::vector<Source*>& sources);

// Makes the product repositories known to APT for one run and takes that back
// at its end; answers which versions APT offers.
//
// Everything it writes is a file of its own, removed at restore: the list
// file, one key ring per signed source (named by that source's line alone,
// never added to APT's global key rings) and, with a proxy, an APT
// configuration file readable by root only. The installer's own environment
// is never changed: the tools get theirs in the child.
class DebianAPTConfigurator {
public:
    static const char* const kListDirectory;     // "/etc/apt/sources.list.d"
    static const char* const kListFile;          // kListDirectory + "/50nivolt_wendrix.list"
    static const char* const kMainSourcesList;   // "/etc/apt/sources.list"
    static const char* const kLegacyBackup;      // "/etc/apt/sources.list.wx_back"
    static const char* const kProxyFile;         // "/etc/apt/apt.conf.d/99wendrix-proxy"
    static const char* const kKeyringDirectory;  // "/etc/apt/keyrings"

    // `source`: the installation source location as SourceUrl normalised it.
    DebianAPTConfigurator(const std::string& source, SourceListProvider sources, Repository* repository);
    virtual ~DebianAPTConfigurator();
    DebianAPTConfigurator(const DebianAPTConfigurator&) = delete;
    DebianAPTConfigurator& operator=(const DebianAPTConfigurator&) = delete;

    // The whole configuration: proxy file, list file, keys, i386 where it
    // belongs, index refresh, release check.
    void doConfigureSystem();
    // The product sources changed: list file and keys again, index refresh.
    void configureSources();
    // Removes the files this run wrote; nothing else.
    void restoreConfiguration();

    // Availability: one batch query for all names, single queries for the rest.
    void prepareAvailablePackagesList(const std::vector<std::string>::const_iterator& first,
                                      const std::vector<std::string>::const_iterator& last);
    const Package* doGetAvailablePackage(const std::string& name);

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

    // The "Acquire::http::Proxy" file for the process-wide proxy; "" without one.
    static std::string proxyConfiguration();

    // Set once the system carries a file of this run that restore must remove.
    bool configured = false;
    // Read by the APT back end.
    bool allSigned = true;
    bool cdromSourceSeen = false;
    // Pinned fingerprints for the keys of product sources (none: any key).
    std::vector<std::string> trustedKeyFingerprints;

    Repository* getRepository() const { return repository; }

private:
    std::vector<AptSourceRecord> records() const;
    std::string optionsFor(const AptSourceRecord& record) const;

    SourceListProvider sourceList;
    bool apt_conf_d_used = false;
    bool proxyFileWritten = false;
    std::vector<std::string> keyringsWritten;
    std::string source;
    Repository* repository;
    std::map<std::string, const Package*> availablePackages;
    // The packages handed out; they live as long as the configurator's owner
    // keeps the run going, and callers keep the pointers.
    std::vector<std::unique_ptr<Package>> madePackages;
};
