#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "installers/system_configurator.h"
#include "resolver/resolution.h"

class GpgKeyManager;
class Package;
class Repository;
class SourceManager;
class SourceTalvo;

// The configurator of the RPM systems whose package tool is yum. For one run
// it writes every product repository, switched off, into a repository file of
// its own, imports the repositories' signing keys and writes out the yum
// helper, which switches the wanted repositories on for a single call. A
// file, link or directory of the administrator's at the repository file's
// path is set aside for the run (beside it, as ".wxback") and put back. It
// answers which versions yum offers ("yum info"), makes sure yum is usable
// before any package work, and at the end removes the repository file (the
// helper and the keys stay).
class YumConfigurator : public SystemSpecificConfigurator {
public:
    static const char* const kRepositoryFile;  // "/etc/yum.repos.d/wendrix-sources.repo"
    static const char* const kYumProgram;      // "/usr/bin/yum"
    static const char* const kLowestYum;       // "3.2.22"
    // Where the signing key a product source names is written for yum
    // ("gpgkey="), one file per source name.
    static const char* const kKeyDirectory;    // "/etc/pki/rpm-gpg"
    static std::string keyFile(const std::string& sourceName);
    // Removes what a run of the installer that could not restore (killed)
    // left: the repository file and the key files its sections name, only
    // when the file carries the header this class writes; then puts back
    // what the administrator had at the repository file's path. Gives the
    // paths removed.
    static std::vector<std::string> removeLeftConfiguration();

    // How a yum that the product supplies gets installed: a small
    // installation of its own from the catalogue at the source manager's yum
    // source (which needs the catalogue and component layers above this one).
    typedef std::function<void(SourceManager& sourceManager)> CatalogueInstall;
    typedef std::function<std::unique_ptr<GpgKeyManager>()> KeyManagerFactory;

    // Keeps the values; touches no file. The repository may be null, which
    // only createInstaller refuses. Of the run's choices it reads whether
    // signatures are checked, the pinned key fingerprints and the helper's
    // download attempts.
    YumConfigurator(const std::string& source, SourceManager* sourceManager, Repository* repository,
                    InstallChoices choices);
    ~YumConfigurator() override;

    // Writes the repository file again from the current source list, imports
    // the keys and writes the helper.
    void configureSources() override;
    // One "yum info" for all the names; the answers are kept.
    void prepareAvailablePackagesList(name_iterator first, name_iterator last) override;
    // A new InstallYum over this configurator; a null repository is an
    // internal error.
    Installer* createInstaller(const InstallRequest& request) override;
    bool suppliesInstaller() const override { return true; }
    // yum decides which version is installed.
    bool allowsDowngrades() const override { return true; }

    // Installs or upgrades yum from the product's catalogue when the build
    // names a minimal yum version, else checks the system's yum. Raises when
    // yum can't be used.
    void ensureYumUsable();
    // Both false when a run that only looks leaves yum as it is.
    bool checkMinimalYumVersion();
    void installYumFromCatalogue(SourceManager& sourceManager);
    bool checkSystemYum();
    void updateSystemYum();

    // The ids of the sections the last configuration wrote, in order.
    const std::set<std::string>& getRepositoryIds() const { return repositoryIds; }
    // The text of the repository file for the current source list: every
    // section checks its packages' signatures ("gpgcheck=1", and "gpgkey="
    // with the source's key file when it names a key) unless the
    // administrator turned the check off. Raises for a value that holds a
    // control character.
    std::string repositoryFileText();

    // Logs the outcome of a helper command at level 2; never raises.
    static void logCommandStatus(int status, const std::string& label, const std::string& command,
                                 const std::string& output);

    void setCatalogueInstall(CatalogueInstall install) { catalogueInstall = std::move(install); }
    // A run that only looks (a listing, a dry run) installs nothing: where
    // yum would first be installed or updated, ensureYumUsable says what is
    // missing and that an installation would fetch it, and goes on.
    void setLookOnly(bool value) { lookOnly = value; }
    // The key manager of the running system, with the choices' pinned
    // fingerprints, unless set otherwise.
    void setKeyManagerFactory(KeyManagerFactory factory) { keyManagerFactory = std::move(factory); }
    // Where the texts for the execution summary go (none: nowhere).
    void setSummaryWriter(SummaryWriter writer) { summary = std::move(writer); }

protected:
    const Package* doGetAvailablePackage(const std::string& name) override;
    void doConfigureSystem() override;
    std::string doCheckConfiguration() override;
    void restoreConfiguration() override;

private:
    struct ProductRepository {
        const SourceTalvo* source;
        std::string id;
        std::string label;
    };
    // The product sources in list order, updates left out.
    std::vector<ProductRepository> productRepositories() const;
    void importKeys();
    void writeHelper();
    void keep(const std::string& name, std::unique_ptr<Package> package);

    std::string source;
    SourceManager* sourceManager;
    Repository* repository;
    const InstallChoices choices;
    std::set<std::string> repositoryIds;
    // The key files written, removed again with the repository file.
    std::vector<std::string> keyFiles;
    std::map<std::string, const Package*> availablePackages;
    // Every package handed out lives as long as the configurator: callers
    // keep the pointers after a map entry was replaced.
    std::vector<std::unique_ptr<Package>> madePackages;
    CatalogueInstall catalogueInstall;
    bool lookOnly = false;
    KeyManagerFactory keyManagerFactory;
    SummaryWriter summary;
};

// A package as "yum info" describes it: version text "[epoch:]version[-release]",
// file name "package_from_yum_info", type 'u'.
std::unique_ptr<Package> makePackageFromYumInfo(const std::string& name, const std::string& version,
                                                const std::string& release, const std::string& epoch);
