/*
 * Carries out one complete, self-contained installation of a single product. The installed
 * packages are read through a repository local to the call, the catalogue is narrowed to one
 * release, and the builds of that release fill a component tree. The tree is then turned into a
 * package request that the rpm back end resolves, checks and installs. The steps form a chain in
 * which each one reads what the one before left in the shared repository or tree, so their order
 * can't be changed freely. The preferences gathered while loading reach the installer through one
 * shared state object.
 */
#include "loading/yum_self_install.h"

#include <memory>

#include "catalogue/build_manager.h"
#include "loading/build_loader.h"
#include "components/component_manager.h"
#include "components/wx_component.h"
#include "config/options.h"
#include "settings/param_manager.h"
#include "core/log.h"
#include "core/progress.h"
#include "installers/install_rpm.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "packages/system/source_sys_rpm.h"
#include "reports/products_progress.h"
#include "reports/progress_renderers.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "updates/bootstrapper.h"
#include "updates/micro_update_manager.h"

namespace {

// Serves both as the product looked up in the catalogue and as the product whose latest release is
// asked for, so the two can't drift apart.
const char* const kProduct = "yum";

} // namespace

// The local objects are handed to one another by address, and locals are destroyed in reverse
// order of declaration. The repository, the fetcher and the component tree must therefore stay
// declared before the loader and the installer that point to them. Of the caller's source manager
// only `yumSource` is read; the packages come through the separate `sources` below.
void installYumFromCatalogue(SourceManager& sourceManager, const std::string& rpmRoot) {
    Repository repository;
    SourceSysRPM installed(&repository, rpmRoot);

    const SourceUrl location(sourceManager.yumSource);
    // The location is used in two halves: its directory part becomes the base of the fetcher, and
    // its last part is the catalogue name that the build manager gets together with that fetcher.
    FileFetcher fetcher(SourceUrl(urlDirName(location.url)), Options::instance().targetDir,
                        DownloadProgressRenderer::create);
    BuildManager catalogue(fetcher, urlBaseName(location.url));
    // The catalogue is compared with the installed packages first and pruned next, so the latest
    // release asked for below is chosen from what the pruning left.
    catalogue.checkInstalledReleases(&repository);
    catalogue.removeNotActualReleases();
    // The inner call is evaluated before the outer one, so the latest release is looked up before
    // the product id has been checked.
    catalogue.checkProductAndReleaseIds(kProduct, catalogue.getLatestReleaseId(kProduct));

    ComponentManager components;
    SourceManager sources(&repository);
    ParamManager params;
    MicroUpdateManager patches(&fetcher, &components);
    // Declared outside the loader's block because the loader gets its address: anything added to
    // the list while loading stays alive until the installation has ended, also when an error
    // leaves the function early.
    guard_list_t guards;
    // The yum catalogue's preferences steer the yum installation only.
    const auto resolverState = std::make_shared<resolver_state::RunState>();
    {
        // The inner block ends the loader's life before the component tree is examined, while the
        // objects it filled live on.
        BuildLoader loader(&repository, &components, &fetcher, &sources, &params, &patches, &guards);
        // Has to be set before the walk, so that the loader works on the same state object that
        // the installer receives further down.
        loader.resolverState = resolverState;
        catalogue.visit(loader);
        // A separate step after the walk: when `visit` throws, the commit is not reached.
        loader.commit();
    }

    const std::string& checking = Messages::get("checking_comps_status");
    Progress().step("checking_comps_status", checking);
    LogRecord(0, LOG_LINE) << checking;
    // This walk comes before the request is set, so the installed state has been checked against
    // the repository by the time the components are asked to install.
    ComponentManager::CheckInstalled check(&repository);
    components.visit(check);
    components.setRequestByName(REQ_INSTALL, "");

    ProductsProgress progress;
    const InstallChoices choices = InstallChoices::of(Options::instance());
    // Runs on the repository before the install request is built, and with the same `choices`, so
    // that both steps follow one set of options.
    InstallRPM::prepareRequest(repository, choices);
    InstallRPM installer(&repository, components.getInstallRequest(&repository, choices), nullptr, rpmRoot);
    // Hands over the state the loader was given, which limits the catalogue's preferences to this
    // installer; the run's own resolver never sees this object.
    installer.setResolverState(resolverState);
    // The installer keeps company with a listener given by address, so `progress` is declared
    // before it and is destroyed after it.
    installer.setStageListener(&progress);
    // Ownership of the stage actions passes to the installer, while the component tree they are
    // built from remains a local of this function.
    installer.setStageActions(std::make_unique<Bootstrapper::StageActions>(components));
    // The package set must be resolved before it can be checked against the held packages, and the
    // check stands before the install stage so that an error it raises ends the call with that
    // stage not started.
    installer.resolvePackages();
    installer.checkPackageSet(Options::instance().holdPackages);
    installer.installPkgsStage(false);
}
