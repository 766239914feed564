#include "driver/awaiting.h"

#include "config/options.h"
#include "core/error.h"
#include "driver/exit.h"
#include "reports/feedback.h"

namespace awaiting {

void selfUpgradeFromCache() {}

void textWizard() { throw internalError("main", __LINE__); }

// The command line's feedback actions record the choice and end; every
// other action lets an undecided consent count as given.
void commandLine() {
    const Options& options = Options::instance();
    switch (options.action) {
    case ACTION_ENABLE_FEEDBACK: setFeedbackEnabled(true); exitWithSuccess();
    case ACTION_DISABLE_FEEDBACK: setFeedbackEnabled(false); exitWithSuccess();
    case ACTION_SET_FEEDBACK_PRODUCT: writeFeedbackProduct(options.feedbackProduct); exitWithSuccess();
    case ACTION_SET_FEEDBACK_GROUP: writeFeedbackGroupId(options.feedbackGroupId); exitWithSuccess();
    default: break;
    }
    allowFeedbackWhenUndecided();
    throw internalError("main", __LINE__);
}

void webInterface() { throw internalError("main", __LINE__); }

void localMirror() { throw internalError("main", __LINE__); }

} // namespace awaiting
