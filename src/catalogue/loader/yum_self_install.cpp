/*
 * Installs the yum product from the catalogue named by the source manager's yumSource. It narrows
 * the catalogue to one release, loads its build into local repository and component lists, marks
 * components for installation, and passes their packages to the RPM installer. Each stage reads
 * what the one before it left in those shared lists, so the order of calls is fixed.
 */
#include "catalogue/loader/yum_self_install.h"

#include "catalogue/build_manager.h"
#include "catalogue/loader/build_loader.h"
#include "components/component_manager.h"
#include "components/wx_component.h"
#include "config/options.h"
#include "config/settings/param_manager.h"
#include "core/log.h"
#include "core/progress.h"
#include "installers/hold_list.h"
#include "installers/install_rpm.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "packages/system/source_sys_rpm.h"
#include "sources/source_manager.h"
#include "sources/transfer/file_fetcher.h"
#include "sources/transfer/source_url.h"
#include "updates/micro_update_manager.h"

namespace {

const char* const kProduct = "yum";

// Restricts a repository search to packages of type 'b', so a package of another type with the
// same name is not picked.
class BuildPackage : public Package::Predicate {
public:
    bool operator()(const Package* package) const override { return package->getType() == 'b'; }
};

// The packages of the components requested for installation, as the
// catalogue's build offers them.
class RequestedPackages : public ComponentManager::Visitor {
public:
    explicit RequestedPackages(Repository& repository) : repository(repository) {}
    // Components that are not requested are recorded too, with requested false, but only requested
    // ones feed packagesToInstall. A name without a matching package is skipped: of two names with
    // one match, the entry holds one package.
    void visit(WxComponent* component) override {
        SelectionPackages::Component entry;
        entry.requested = component->getRequest() == REQ_INSTALL;
        std::vector<std::string> names;
        component->appendPackages(names);
        for (const std::string& name : names) {
            const Package* package = repository.findLatestMatching(name, BuildPackage());
            if (package == nullptr) continue;
            entry.packages.push_back(package);
            if (entry.requested) selection.packagesToInstall.push_back(package);
        }
        selection.components.push_back(entry);
    }

    SelectionPackages selection;

private:
    Repository& repository;
};

} // namespace

void installYumFromCatalogue(SourceManager& sourceManager, const std::string& rpmRoot) {
    // Declared first and so destroyed last: the objects below keep pointers to it, and the
    // selection points to packages found in it.
    Repository repository;
    SourceSysRPM installed(&repository, rpmRoot);

    const SourceUrl location(sourceManager.yumSource);
    // The location is split in two: the fetcher serves the directory, and the build manager asks
    // it for the file name.
    FileFetcher fetcher(SourceUrl(urlDirName(location.url)), Options::instance().targetDir);
    BuildManager catalogue(fetcher, urlBaseName(location.url));
    // Releases are compared with the installed packages before the unsuitable ones are dropped, so
    // the latest id is taken from those that remain.
    catalogue.checkInstalledReleases(&repository);
    catalogue.removeNotActualReleases();
    catalogue.checkProductAndReleaseIds(kProduct, catalogue.getLatestReleaseId(kProduct));

    ComponentManager components;
    SourceManager sources(&repository);
    ParamManager params;
    MicroUpdateManager patches;
    guard_list_t guards;
    {
        // The inner block ends the loader's life after commit(), before the component lists are
        // used.
        BuildLoader loader(&repository, &components, &fetcher, &sources, &params, &patches, &guards);
        catalogue.visit(loader);
        loader.commit();
    }

    const std::string& checking = Messages::get("checking_comps_status");
    Progress().step("checking_comps_status", checking);
    LogRecord(0, LOG_LINE) << checking;
    ComponentManager::CheckInstalled check(&repository, nullptr);
    components.visit(check);
    // Requests must be set before RequestedPackages visits the components, because it reads them.
    components.setRequestByName(REQ_INSTALL, "");

    repository.getFullInfo();
    RequestedPackages requested(repository);
    components.visit(requested);
    InstallRPM installer(&repository, &components, nullptr, rpmRoot);
    installer.setSelection(requested.selection);
    const cpkgs_t& list = installer.resolvePackages();
    // Runs on the resolved list, before the installation stage starts.
    checkHoldList(list, &repository, Options::instance().holdPackages, false);
    installer.installPkgsStage(false);
}
