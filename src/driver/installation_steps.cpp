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

void renewBuildObjects(Repository& repository, FileFetcher& fetcher, const LoadedBuilds& into) {
    // The old objects go in the run's order of destruction: the settings
    // read the components they belong to as they save the settings file.
    into.microUpdates.reset();
    into.settings.reset();
    into.sources.reset();
    into.components.reset();
    into.components = std::make_unique<ComponentManager>();
    into.sources = std::make_unique<SourceManager>(&repository);
    into.settings = std::make_unique<ParamManager>();
    into.microUpdates = std::make_unique<MicroUpdateManager>(&fetcher, into.components.get());
    into.microUpdates->setPatchingProgress(
        [](const ProgressValuePtr& counter) -> std::shared_ptr<ProgressValueObserver> {
            std::shared_ptr<PatchingProgressRenderer> renderer = PatchingProgressRenderer::create();
            renderer->observe(counter);
            return renderer;
        });
}

void loadBuildDescriptions(Repository& repository, FileFetcher& fetcher, BuildManager& catalogue,
                           const LoadedBuilds& into, const std::shared_ptr<resolver_state::RunState>& resolverState) {
    BuildLoader loader(&repository, into.components.get(), &fetcher, into.sources.get(), into.settings.get(),
                       into.microUpdates.get(), &into.guards);
    loader.penvoriaSelected = catalogue.isProductSelected("penvoria");
    loader.resolverState = resolverState;
    catalogue.visit(loader);
    loader.commit();
}

void checkInstalledState(Repository& repository, ComponentManager& components,
                         SystemSpecificConfigurator& configurator, MicroUpdateManager& microUpdates) {
    ComponentManager::PreparePackagesList names;
    components.visit(names);
    configurator.prepareAvailablePackagesList(names.names.begin(), names.names.end());
    configurator.offerAvailablePackagesTo(&repository);
    ComponentManager::CheckInstalled check(&repository);
    components.visit(check);
    {
        // The tree changes when the remover goes.
        ComponentManager::ShriveledRadioGroupsRemover remover(&components);
        components.visit(remover);
    }
    microUpdates.markComponentsWithMicroUpdates();
}

void installAndPatch(Installer& installer, Repository& repository, BuildManager& catalogue,
                     ComponentManager& components, ParamManager& settings, MicroUpdateManager& microUpdates,
                     bool installSystemOnly) {
    settings.exportToFiles();
    ReportError::install_utility();
    const auto started = std::chrono::steady_clock::now();
    TimeReport installationTime;
    Run& run = Run::current();
    run.reach(Reached::packageStep);
    try {
        installer.installPkgsStage(installSystemOnly);
    } catch (...) {
        installationTime.report(&catalogue, &components, false);
        throw;
    }
    installationTime.report(&catalogue, &components, true);
    run.reach(Reached::patches);
    // What the back end installed, as the system's package database has it
    // now: a back end that records nothing itself still shows its products
    // as installed.
    if (Source* installed = systemPackageSource()) installed->reloadBrief();
    catalogue.checkInstalledReleases(&repository);
    microUpdates.cleanInstalledMUDB(&catalogue);
    TimeReport patchesTime;
    if (microUpdates.installPatches(&installer, &repository)) patchesTime.report(&catalogue, nullptr, true);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    LogRecord(2, LOG_LINE) << Messages::get("Wendrix") << ": installation time " << elapsed.count() << " sec.";
    LogRecord(0, LOG_LINE) << Messages::get("install_ok");
}

void raiseUnsavedSettings() {
    if (ParamManager::unsavedSettings().empty()) return;
    Run::current().reach(Reached::settings);
    throw error(4, 1, 1, 2) << "The installation settings were not saved for the next run: "
                            << ParamManager::unsavedSettings() << ".";
}

} // namespace driver
