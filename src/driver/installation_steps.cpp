/*
 * Takes an installation through its steps over one shared set of objects: fresh holders for a
 * selection, the build descriptions, the installed state, the add-on sources, then packages and
 * patches. Each step dereferences what has to exist by then, so loading needs renewBuildObjects
 * and the catalogue first, and the last step needs the installer. The run is told how far the work
 * came, which decides how a failure is worded.
 */
#include "driver/installation_steps.h"

#include <chrono>

#include "catalogue/build_manager.h"
#include "components/component_manager.h"
#include "core/error.h"
#include "driver/run.h"
#include "driver/system_package_source.h"
#include "installers/installer.h"
#include "installers/system_configurator.h"
#include "loading/build_loader.h"
#include "loading/lazy_addon_processor.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "packages/source.h"
#include "reports/error_report.h"
#include "reports/progress_renderers.h"
#include "reports/time_report.h"
#include "settings/param_manager.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "updates/micro_update_manager.h"

namespace driver {

void renewBuildObjects(InstallationObjects& objects, bool showPatching) {
    // Tested before the release, so a call that comes too early leaves the old selection's objects
    // in place.
    if (!objects.repository || !objects.fetcher) throw WX_INTERNAL_ERROR("installation_steps.cpp");
    objects.releaseSelection();
    objects.components = std::make_unique<ComponentManager>();
    objects.sources = std::make_unique<SourceManager>(objects.repository.get());
    objects.settings = std::make_unique<ParamManager>();
    // The patch manager is given the address of the new component tree, so it is made after the
    // tree; releaseSelection drops it before the tree for the same reason.
    objects.microUpdates = std::make_unique<MicroUpdateManager>(objects.fetcher.get(), objects.components.get());
    if (!showPatching) return;
    objects.microUpdates->setPatchingProgress(
        [](const ProgressValuePtr& counter) -> std::shared_ptr<ProgressValueObserver> {
            std::shared_ptr<PatchingProgressRenderer> renderer = PatchingProgressRenderer::create();
            renderer->observe(counter);
            return renderer;
        });
}

void loadBuildDescriptions(InstallationObjects& objects,
                           const std::shared_ptr<resolver_state::RunState>& resolverState) {
    BuildLoader loader(objects.repository.get(), objects.components.get(), objects.fetcher.get(),
                       objects.sources.get(), objects.settings.get(), objects.microUpdates.get(),
                       &objects.loadedBuilds);
    loader.penvoriaSelected = objects.catalogue->isProductSelected("penvoria");
    loader.resolverState = resolverState;
    objects.catalogue->visit(loader);
    // Reached only when the visit has gone through the catalogue without an exception; a failed
    // description leaves the load uncommitted.
    loader.commit();
}

void checkInstalledState(InstallationObjects& objects) {
    ComponentManager& components = *objects.components;
    // The first dereference opens the holder, the second gives the configurator it currently
    // holds.
    SystemSpecificConfigurator& configurator = **objects.configurator;
    ComponentManager::PreparePackagesList names;
    components.visit(names);
    // The order matters: the configurator gets the package names first, then offers what is
    // available to the repository, and the check of each component runs against that repository.
    configurator.prepareAvailablePackagesList(names.names.begin(), names.names.end());
    configurator.offerAvailablePackagesTo(objects.repository.get());
    ComponentManager::CheckInstalled check(objects.repository.get());
    components.visit(check);
    {
        // The tree changes when the remover goes.
        ComponentManager::ShriveledRadioGroupsRemover remover(&components);
        components.visit(remover);
    }
    // Comes after the remover's scope, so the marking sees the tree without the radio groups that
    // went.
    objects.microUpdates->markComponentsWithMicroUpdates();
}

void followSelectionWithAddonSources(InstallationObjects& objects) {
    LazyAddonProcessor lazyAddons(objects.repository.get(), objects.fetcher.get(), objects.sources.get(),
                                  objects.configurator->get());
    objects.components->visit(lazyAddons);
    lazyAddons.finish();
}

void installAndPatch(Run& run, InstallationObjects& objects, bool installSystemOnly) {
    Installer& installer = *objects.installer;
    BuildManager& catalogue = *objects.catalogue;
    Repository& repository = *objects.repository;
    MicroUpdateManager& microUpdates = *objects.microUpdates;
    // Still before the package step is reached, so a failed export is reported as a failure that
    // changed no package.
    objects.settings->exportToFiles();
    ReportError::install_utility();
    // This start covers packages and patches together, for the total logged at the end; the two
    // TimeReport objects account for each part separately.
    const auto started = std::chrono::steady_clock::now();
    TimeReport installationTime;
    run.reach(Reached::packageStep);
    try {
        installer.installPkgsStage(installSystemOnly);
    } catch (...) {
        installationTime.report(&catalogue, objects.components.get(), false);
        throw;
    }
    installationTime.report(&catalogue, objects.components.get(), true);
    run.reach(Reached::patches);
    // What the back end installed, as the system's package database has it
    // now: a back end that records nothing itself still shows its products
    // as installed.
    if (Source* installed = run.systemReader) installed->reloadBrief();
    catalogue.checkInstalledReleases(&repository);
    microUpdates.cleanInstalledMUDB(&catalogue);
    TimeReport patchesTime;
    // False is no failure here, as the packages have been installed anyway; it just leaves the
    // patches without a time report.
    if (microUpdates.installPatches(&installer, &repository)) patchesTime.report(&catalogue, nullptr, true);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    LogRecord(2, LOG_LINE) << Messages::get("Wendrix") << ": installation time " << elapsed.count() << " sec.";
    LogRecord(0, LOG_LINE) << Messages::get("install_ok");
}

// Belongs after the release of the settings manager, because the settings file is written as that
// manager goes. An empty text means there is nothing to raise.
void raiseUnsavedSettings(Run& run) {
    if (ParamManager::unsavedSettings().empty()) return;
    run.reach(Reached::settings);
    throw error(4, 1, 1, 2) << "The installation settings were not saved for the next run: "
                            << ParamManager::unsavedSettings() << ".";
}

} // namespace driver
