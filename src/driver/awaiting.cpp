#include "driver/awaiting.h"

#include "core/error.h"

namespace awaiting {

void selfUpgradeFromCache() {}

void textWizard() { throw internalError("main", __LINE__); }

void webInterface() { throw internalError("main", __LINE__); }

void selfUpgradeAndRestart(const std::string&) {}

void commandLineAfterCatalogue() { throw internalError("main", __LINE__); }

} // namespace awaiting
