#include "driver/awaiting.h"

#include "config/options.h"
#include "core/error.h"

namespace awaiting {

void selfUpgradeFromCache() {}

void setInstallerVersion(const std::string&, const std::string&, const std::string&) {}

void appendToErrorReport(const std::string&) {}

void sendErrorReport(const std::string&) {}

void textWizard() { throw internalError("main", __LINE__); }


void webInterface() { throw internalError("main", __LINE__); }

void feedbackActions(int action) {
    if (action >= ACTION_ENABLE_FEEDBACK && action <= ACTION_SET_FEEDBACK_GROUP) throw internalError("main", __LINE__);
}

void allowFeedbackWhenUndecided() {}

void setSourceUrl(const std::string&) {}

void selfUpgradeAndRestart(const std::string&) {}

void commandLineAfterCatalogue() { throw internalError("main", __LINE__); }

} // namespace awaiting
