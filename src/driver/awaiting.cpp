#include "driver/awaiting.h"

#include "catalogue/required_installer.h"
#include "core/error.h"
#include "messages/messages.h"

namespace awaiting {

void selfUpgradeFromCache() {}

// Asking for an interface this build lacks is a plain user error: the run
// must not look like a success, nor like a fault to report to support.
void textWizard() { throw error(2, 1, 1, 1) << Messages::get("err_wizard_not_available"); }

void webInterface() { throw error(2, 1, 1, 1) << Messages::get("err_web_interface_not_available"); }

void selfUpgradeAndRestart(const std::string&) {
    // Nothing is fetched or run yet: the run ends, naming what it needs.
    throw error(4, 1, 1, 2) << Messages::get("err_self_upgrade_failed") + SelfUpgrade::requiredBinary().version;
}

} // namespace awaiting
