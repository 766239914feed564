#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/checked_pointer.h"
#include "sources/extension_installer.h"
#include "packages/install_request.h"
#include "packages/package.h"
#include "resolver/resolution.h"

struct GroupStepContext;
class error;
class PackageStageListener;
class Repository;
struct RpmGroupCommand;
struct RpmTransactionPlan;
class Source;
class SystemSpecificConfigurator;
class TrustedRpmKeys;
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
    // Keeps the request and the two pointers (not owned; the configurator
    // may be null).
    Installer(Repository* repository, InstallRequest request, SystemSpecificConfigurator* configurator);
    virtual ~Installer();
    Installer(const Installer&) = delete;
    Installer& operator=(const Installer&) = delete;

    // Fills the install list (removals as dummy remover packages) and
    // returns it.
    virtual cpkgs_t& resolvePackages() = 0;
    // Refuses a plan that removes or replaces a package the hold list (the
    // administrator's patterns) protects, and one that installs an older
    // version than the installed one unless the configurator allows that
    // (checkHoldList).
    virtual void checkPackageSet(const std::vector<std::string>& holdPatterns);
    // The package stage; systemOnly leaves out the actions, the extension
    // installation and the build's own packages that nothing else needs.
    // Every downloaded package passes checkSignatures before anything is
    // installed.
    virtual void installPkgsStage(bool systemOnly);
    // One group as rpm commands: tested first, then run.
    virtual void installPackageGroup(cpkgs_t& group);
    // The rpm runs of a group: the back end's root, rpm's database path and
    // "-v" when the request asks for the tools' verbose output.
    RpmGroupCommand groupCommand(const cpkgs_t& group) const;
    // What rpm's database holds of the group now, a line a member: each rpm
    // package "installed" or "not installed", each name a remover takes away
    // "still installed" or "removed"; with `onlyNotAsAsked` only the lines
    // that differ from what the group asked ("" when none). rpm exits 0 when
    // its database refused the change (locked by another process), with the
    // files changed and the database not; and a failed transaction may have
    // been carried out in part.
    std::string groupState(const cpkgs_t& group, bool onlyNotAsAsked = false) const;
    // Installs the bootstrapper's packages first where they must go in
    // alone (bootstrapperGoesFirst), then runs the "prep" actions.
    virtual void installPrep();
    // The packages of the list that are not installed, group by group.
    virtual void installPackages(cpkgs_t& list, bool skipBuildPackages);
    virtual void installPost();
    virtual void downloadPackages();

    const cpkgs_t& getInstallList() const { return installList; }
    // The packages that the groups installed before installPackages stopped
    // on a failure or a cancellation (empty when it did not stop half-way).
    const cpkgs_t& getPackagesLeftInstalled() const { return packagesLeftInstalled; }
    const cpkgs_t& getBootstrapperPackages() const { return bootstrapperPackages; }
    // Disk space the packages to install need, in KiB.
    int32_t getTotalSizeKb() const { return totalSizeKb; }
    // Whether the plan puts a package on the system; a plan that only
    // removes needs no disk space for the products.
    bool installsPackages() const;
    // The heading of the package stage: "removing_pkgs" for a plan that
    // only removes packages, else "installling_pkgs".
    const char* stageTitleKey() const;

    // Where the texts for the execution summary go (none: nowhere).
    void setSummaryWriter(SummaryWriter writer) { summary = std::move(writer); }
    // How the package stage makes its extension steps.
    void setExtensionStepsFactory(ExtensionStepsFactory factory) { extensionSteps = std::move(factory); }
    // Told when the package tool starts and when packages are installed:
    // the run's products progress, which its maker hands over and keeps alive
    // as long as the back end (none: nobody is told).
    void setStageListener(PackageStageListener* listener) { stageListener = listener; }
    // The product's actions around the package stage (none: no action runs).
    void setStageActions(std::unique_ptr<InstallStageActions> actions) { stageActions = std::move(actions); }
    const InstallRequest& getRequest() const { return request; }
    // The run's resolver state (preferred packages, problems logged once);
    // by default one of the back end's own.
    void setResolverState(std::shared_ptr<resolver_state::RunState> state) { resolverState = std::move(state); }
    // The file-system root that rpm installs into ("" for "/").
    void setRpmRoot(const std::string& root) { rpmRoot = root; }
    const std::string& getRpmRoot() const { return rpmRoot; }

protected:
    // Replaces the group with the next group to install from the list
    // (which holds a package not installed), planned against the repository.
    void prepareInstallStep(cpkgs_t& installGroup, cpkgs_t& list, Repository& plan, const GroupStepContext& context);
    // Every group of the list, in order, each planned as if the groups
    // before it were installed; the packages' state is as it was afterwards.
    std::vector<cpkgs_t> planGroups(cpkgs_t& list, Repository& plan);
    // Tests the packages of all the groups as one rpm transaction, so that a
    // set rpm refuses as a whole is refused before anything is installed.
    virtual void testGroupsTogether(const std::vector<cpkgs_t>& groups);
    // Records in the installer's repository that the group is installed.
    void updateSystemRepository(const cpkgs_t& group);
    // A group that removes packages while installing others, as one rpm
    // transaction.
    virtual void installWithRpmTransaction(const cpkgs_t& group);
    // Runs the transaction helper and copies its output into the execution
    // summary while it runs (into `output` instead when given); a
    // cancellation sends it one SIGTERM. Raises err_rpmtrans_sig when it was
    // killed, err_rpmtrans_failed when it failed or could not be started.
    // With `alsoToSummary` the output goes to both.
    void runRpmTransaction(const RpmTransactionPlan& plan, std::string* output = nullptr, bool alsoToSummary = false);
    // The names rpm erases for a remover: the installed packages it obsoletes.
    void addErasures(const Package* remover, std::vector<std::string>& names) const;
    // Checks the signatures of the bootstrapper packages and of the install
    // list before the package stage installs anything (signatureRequired,
    // package_signature.h); the back ends whose package manager fetches and
    // checks the packages itself replace it.
    virtual void checkSignatures();
    // Imports into rpm, once per source, the signing keys of the product
    // sources the packages come from (unless checks are off), and trusts
    // them; with GPG_KEY_FINGERPRINTS set, the installed keys it names are
    // trusted too. A key that can't be imported or is not trusted stops the
    // installation.
    void importSourceKeys(const cpkgs_t& packages);
    // Refuses (err_pkg_signature) the first package to install whose
    // signature must verify and does not verify with a trusted key; the
    // keys are imported first.
    void checkPackageSignatures(const cpkgs_t& packages);
    // Whether the package must carry a signature that verifies: it comes
    // from a product source and the administrator did not turn the check off.
    bool signatureRequired(const Package* package) const;
    // The request's bootstrapper packages, then its packages: the install
    // list before any resolution.
    cpkgs_t requestedList() const;
    // Writes to the execution summary only.
    void writeSummary(const std::string& text) const;
    // The resolver settings of the options ("upgrade-system-packages",
    // "force-remove-packages-tree") with the run's resolver state.
    ResolverOptions resolverOptions() const;

    checked_pointer<Repository> repository;
    const InstallRequest request;
    SystemSpecificConfigurator* configurator;
    cpkgs_t bootstrapperPackages;
    cpkgs_t installList;
    int32_t totalSizeKb = 0;
    PackageStageListener* stageListener = nullptr;
    bool ignoresSystemOnly = false;
    std::unique_ptr<InstallStageActions> stageActions;

private:
    // Whether the bootstrapper's packages need a package run of their own
    // before the "prep" actions: when the selection has such actions, or
    // when the install list does not bring them all.
    bool bootstrapperGoesFirst() const;
    // The "pkgs" rollback actions after the package step's `failure`. What
    // ends them early (a signal, a failed start, a cancellation) joins the
    // failure as its last lines instead of taking its place.
    void rollBackPackageStep(error& failure);

    // The group's members become installed, what they replace or obsolete
    // goes ('z'); with `previous`, each type changed is recorded first.
    void markInstalled(const cpkgs_t& group, std::vector<std::pair<Package*, Package::type_t>>* previous);

    cpkgs_t packagesLeftInstalled;
    bool bootstrapperInstalledFirst = false;
    SummaryWriter summary;
    ExtensionStepsFactory extensionSteps;
    std::string rpmRoot;
    // One manager: it takes away the maker's older keys before its first
    // import only, so every source's key stays.
    std::unique_ptr<YumGpgKeyManager> keyManager;
    std::set<const Source*> keySources;
    std::unique_ptr<TrustedRpmKeys> trustedKeys;
    std::shared_ptr<resolver_state::RunState> resolverState = std::make_shared<resolver_state::RunState>();
};
