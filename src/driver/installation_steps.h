#pragma once

#include <memory>

#include "core/log.h"
#include "driver/installation_objects.h"

namespace resolver_state {
struct RunState;
}

// The steps of an installation that the drivers take alike, over the
// objects each driver holds (installation_objects.h).
namespace driver {

class Run;

// Gives the selected releases new objects: the old ones of a selection go
// first, in their order (the configuration is put back now), then a new
// component tree, package sources, settings and patch manager are made.
// With `showPatching` the patches are counted on the console as they apply.
void renewBuildObjects(InstallationObjects& objects, bool showPatching);

// Loads the build descriptions of the selected releases into the new
// objects: the component tree, the package sources, the settings and the
// micro-updates. A self-upgrade request of a description passes.
void loadBuildDescriptions(InstallationObjects& objects,
                           const std::shared_ptr<resolver_state::RunState>& resolverState);

// The installed state of the loaded tree: the configurator learns the
// packages the components name, each component's status is checked, the
// radio groups that lost their choice go and the components with
// micro-updates are marked. The configurator has configured the system.
void checkInstalledState(InstallationObjects& objects);

// The package sources of the lazily loaded add-ons follow the selection
// (loading/lazy_addon_processor.h).
void followSelectionWithAddonSources(InstallationObjects& objects);

// The installation of the back end's plan: the settings exported, the
// packages installed with their time statistics, the installed releases read
// again, the micro-updates applied, "install_ok" logged. A failure of the
// package step is recorded in the statistics and passes. The run learns how
// far the work came.
void installAndPatch(Run& run, InstallationObjects& objects, bool installSystemOnly);

// A settings file that could not be written when the settings went fails the
// run that wrote it.
void raiseUnsavedSettings(Run& run);

} // namespace driver
