#include "driver/awaiting.h"

#include "catalogue/required_installer.h"
#include "core/error.h"
#include "messages/messages.h"

namespace awaiting {

void selfUpgradeFromCache() {}

void textWizard() { throw WX_INTERNAL_ERROR("main"); }

void webInterface() { throw WX_INTERNAL_ERROR("main"); }

void selfUpgradeAndRestart(const std::string&) {
    // Nothing is fetched or run yet: the run ends, naming what it needs.
    throw error(4, 1, 1, 2) << Messages::get("err_self_upgrade_failed") + SelfUpgrade::requiredBinary().version;
}

} // namespace awaiting
