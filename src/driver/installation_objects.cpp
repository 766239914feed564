/*
 * Holds the objects of an installation and lets them go in one fixed order. The destructor and
 * both public releases share a single routine; its two flags choose how far it goes and how the
 * configurator is treated.
 */
#include "driver/installation_objects.h"

#include "catalogue/build_manager.h"
#include "components/component_manager.h"
#include "components/components_examine.h"
#include "core/log.h"
#include "installers/installer.h"
#include "packages/repository.h"
#include "reports/products_progress.h"
#include "settings/param_manager.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "updates/micro_update_manager.h"

namespace driver {

// The configurator's holder is made at once because a release before the end dereferences it
// untested. The owner's name is kept as a pointer, so the string must outlive this object.
InstallationObjects::InstallationObjects(const char* owner_, bool restoreConfiguration)
    : configurator(std::make_unique<ScopedConfigurator>(restoreConfiguration)), owner(owner_) {}

InstallationObjects::~InstallationObjects() { release(true, true); }

void InstallationObjects::releaseSelection() { release(false, false); }

void InstallationObjects::releaseAll() { release(false, true); }

void InstallationObjects::release(bool atEnd, bool everything) {
    // The parameter hides the member function of the same name: the call inside runs the reset
    // passed in and does not recurse.
    const auto step = [this, atEnd](const char* name, auto&& release) {
        if (atEnd) LogRecord(3, LOG_LINE) << owner << ": releasing the " << name;
        release();
    };
    step("patch manager", [this] { microUpdates.reset(); });
    step("installer", [this] { installer.reset(); });
    step("products progress", [this] { progress.reset(); });
    step("examinations", [this] { examination.reset(); });
    step("releases", [this] { loadedBuilds.clear(); });
    step("configurator", [this, atEnd] {
        // At the end the holder goes, and logs a failed restore; before
        // another selection a failed restore is the run's failure.
        if (atEnd)
            configurator.reset();
        else
            configurator->reset(nullptr);
    });
    step("settings manager", [this] { settings.reset(); });
    step("source manager", [this] { sources.reset(); });
    step("component manager", [this] { components.reset(); });
    // A release for another selection stops here, since renewBuildObjects needs the repository and
    // the fetcher and builds the new objects on them.
    if (!everything) return;
    step("catalogue", [this] { catalogue.reset(); });
    step("fetcher", [this] { fetcher.reset(); });
    step("repository", [this] { repository.reset(); });
}

} // namespace driver
