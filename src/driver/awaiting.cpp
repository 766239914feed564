#include "driver/awaiting.h"

#include "core/error.h"
#include "installers/system_configurator.h"

namespace awaiting {

void selfUpgradeFromCache() {}

void textWizard() { throw internalError("main", __LINE__); }

void webInterface() { throw internalError("main", __LINE__); }

void selfUpgradeAndRestart(const std::string&) {}

void commandLineAfterCatalogue() { throw internalError("main", __LINE__); }

std::unique_ptr<SystemSpecificConfigurator> newYumConfigurator(const std::string&, SourceManager*, Repository*) {
    throw internalError("configurator_choice", __LINE__);
}

void ensureYumUsable(SystemSpecificConfigurator&) { throw internalError("configurator_choice", __LINE__); }

} // namespace awaiting
