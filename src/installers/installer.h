#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "sources/extension_installer.h"
#include "packages/package.h"
#include "resolver/resolution.h"

class ComponentManager;
class ProductsProgress;
class Repository;
struct RpmTransactionPlan;
class Source;
class SystemSpecificConfigurator;
class YumGpgKeyManager;

// The base of the installer back ends: turns a planned set of packages into
// an installed system. The callers use a back end in this order:
// resolvePackages (the back end's own), then installPkgsStage, which
// downloads the install list, runs the bootstrapper's "prep" actions,
// removes the extensions the list removes, installs the list, runs the
// "post" actions and installs the new extensions.
//
// The base installs a list group by group with rpm commands, in dependency
// order, and records each installed group in the repository, so that the
// next group is planned against the system as it is then.
class Installer {
public:
    // Keeps the three pointers (none owned; the configurator may be null)
    // and makes the run's products progress, which lives as long as the
    // installer.
    Installer(Repository* repository, ComponentManager* componentManager, SystemSpecificConfigurator* configurator);
    virtual ~Installer();
    Installer(const Installer&) = delete;
    Installer& operator=(const Installer&) = delete;

    // Fills the install list (removals as dummy remover packages) and
    // returns it.
    virtual cpkgs_t& resolvePackages() = 0;
    // Refuses a plan that removes or replaces a package the hold list (the
    // administrator's patterns) protects; the base refuses nothing.
    virtual void checkPackageSet(const std::vector<std::string>& holdPatterns) { (void)holdPatterns; }
    // The package stage; systemOnly leaves out the actions, the extension
    // installation and the build's own packages that nothing else needs.
    virtual void installPkgsStage(bool systemOnly);
    // One group as rpm commands: tested first, then run.
    virtual void installPackageGroup(cpkgs_t& group);
    virtual void installPrep();
    // The packages of the list that are not installed, group by group.
    virtual void installPackages(cpkgs_t& list, bool skipBuildPackages);
    virtual void installPost();
    virtual void downloadPackages();

    const cpkgs_t& getInstallList() const { return installList; }
    const cpkgs_t& getBootstrapperPackages() const { return bootstrapperPackages; }
    // Disk space the packages to install need, in KiB.
    int32_t getTotalSizeKb() const { return totalSizeKb; }

    // Where the texts for the execution summary go (none: nowhere).
    void setSummaryWriter(SummaryWriter writer) { summary = std::move(writer); }
    // How the package stage makes its extension steps.
    void setExtensionStepsFactory(ExtensionStepsFactory factory) { extensionSteps = std::move(factory); }
    // The file-system root that rpm installs into ("" for "/").
    void setRpmRoot(const std::string& root) { rpmRoot = root; }
    const std::string& getRpmRoot() const { return rpmRoot; }

protected:
    // Replaces the group with the next group to install from the list
    // (which holds a package not installed), planned against the repository.
    void prepareInstallStep(cpkgs_t& installGroup, cpkgs_t& list, Repository& plan);
    // Records in the installer's repository that the group is installed.
    void updateSystemRepository(const cpkgs_t& group);
    // A group that removes packages while installing others, as one rpm
    // transaction.
    virtual void installWithRpmTransaction(const cpkgs_t& group);
    // Runs the transaction helper and copies its output into the execution
    // summary while it runs; a cancellation sends it one SIGTERM. Raises
    // err_rpmtrans_sig when it was killed, err_rpmtrans_failed when it failed
    // or could not be started.
    void runRpmTransaction(const RpmTransactionPlan& plan);
    // Whether the package's signature must verify: it comes from a product
    // source that asks for it, and the check is not switched off.
    static bool signatureRequired(const Package* package);
    // Imports into rpm, once per source, the signing keys of the product
    // sources the group's packages come from, so that their signatures can
    // verify. A key that can't be imported stops the group only when its
    // packages need a signature.
    void importSourceKeys(const cpkgs_t& group);
    // Before rpm commands install the group's files: the keys imported, then
    // every file that needs a signature checked against rpm's keys.
    void verifySignatures(const cpkgs_t& group);
    // Writes to the execution summary only.
    void writeSummary(const std::string& text) const;
    // What a failed package tool said last: a line naming the tool ("apt-get
    // reported:"), then the last lines of its error output; "" when it wrote
    // none. Added to the failure, so the screen, the log and the error report
    // show the tool's own reason.
    static std::string toolReport(const std::string& tool, const std::string& errorOutput);
    // The resolver settings of the options ("upgrade-system-packages",
    // "force-remove-packages-tree").
    static ResolverOptions resolverOptions();

    checked_pointer<Repository> repository;
    checked_pointer<ComponentManager> componentManager;
    SystemSpecificConfigurator* configurator;
    cpkgs_t bootstrapperPackages;
    cpkgs_t installList;
    int32_t totalSizeKb = 0;
    std::unique_ptr<ProductsProgress> productsProgress;
    bool ignoresSystemOnly = false;

private:
    SummaryWriter summary;
    ExtensionStepsFactory extensionSteps;
    std::string rpmRoot;
    // One manager: it takes away the maker's older keys before its first
    // import only, so every source's key stays.
    std::unique_ptr<YumGpgKeyManager> keyManager;
    std::set<const Source*> keySources;
};
