#pragma once

#include <memory>

#include "catalogue/product_inf3_file_guard.h"
#include "core/log.h"

class BuildManager;
class ComponentManager;
class FileFetcher;
class Installer;
class MicroUpdateManager;
class ParamManager;
class Repository;
class SourceManager;
class SystemSpecificConfigurator;
namespace resolver_state {
struct RunState;
}

// The steps of an installation that the command line and the wizard take
// alike, over the objects each driver owns.
namespace driver {

// Frees one object of a driver's run, announced in the debug log so that the
// order of the effects (configuration restored, settings saved) can be read
// there: "<run>: releasing the <name>".
template <typename T>
void releaseLogged(std::unique_ptr<T>& object, const char* run, const char* name) {
    if (!object) return;
    LogRecord(3, LOG_LINE) << run << ": releasing the " << name;
    object.reset();
}

// The objects the build descriptions fill.
struct LoadedBuilds {
    std::unique_ptr<ComponentManager>& components;
    std::unique_ptr<SourceManager>& sources;
    std::unique_ptr<ParamManager>& settings;
    std::unique_ptr<MicroUpdateManager>& microUpdates;
    guard_list_t& guards;
};

// Gives the holders new objects: the old ones go first, the settings before
// the components they save the settings file from.
void renewBuildObjects(Repository& repository, FileFetcher& fetcher, const LoadedBuilds& into);

// Loads the build descriptions of the selected releases into the new
// objects: the component tree, the package sources, the settings and the
// micro-updates. A self-upgrade request of a description passes.
void loadBuildDescriptions(Repository& repository, FileFetcher& fetcher, BuildManager& catalogue,
                           const LoadedBuilds& into, const std::shared_ptr<resolver_state::RunState>& resolverState);

// The installed state of the loaded tree: the configurator learns the
// packages the components name, each component's status is checked, the
// radio groups that lost their choice go and the components with
// micro-updates are marked. The configurator has configured the system.
void checkInstalledState(Repository& repository, ComponentManager& components,
                         SystemSpecificConfigurator& configurator, MicroUpdateManager& microUpdates);

// The installation of the back end's plan: the settings exported, the
// packages installed with their time statistics, the installed releases read
// again, the micro-updates applied, "install_ok" logged. A failure of the
// package step is recorded in the statistics and passes.
void installAndPatch(Installer& installer, Repository& repository, BuildManager& catalogue,
                     ComponentManager& components, ParamManager& settings, MicroUpdateManager& microUpdates,
                     bool installSystemOnly);

// A settings file that could not be written when the settings went fails the
// run that wrote it.
void raiseUnsavedSettings();

} // namespace driver
