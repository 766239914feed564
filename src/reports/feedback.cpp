/*
 * Combines two sources into the decision whether an error report may go out: two flags in the
 * run's FeedbackRecord and the presence of marker files on disk. For the enabled and disabled
 * files only existence counts; their content is not read here. Writers prepare the directory
 * before replacing the file in it. The state is not cached, so a stored choice takes effect at the
 * next isFeedbackAllowed call.
 */
#include "reports/feedback.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "core/fileops.h"
#include "core/replace_file.h"
#include "core/run_records.h"
#include "reports/reports_records.h"

const char* const kFeedbackEnabledFile = "/var/orventhal/feedback-enabled";
const char* const kFeedbackDisabledFile = "/var/orventhal/feedback-disabled";
const char* const kFeedbackProductFile = "/var/orventhal/feedback-product";
const char* const kFeedbackGroupIdFile = "/var/orventhal/feedback-group-id";

namespace {

FeedbackRecord& record() { return RunRecords::current<FeedbackRecord>(); }

void writeFeedbackFile(const std::string& path, const std::string& content, mode_t mode) {
    prepareTrustedDirectory(fileops::dirname(path));
    replaceFile(path, content, mode);
}

} // namespace

void setFeedbackFlag(bool allowed) { record().buildAllows = allowed; }

void allowFeedbackWhenUndecided() { record().undecidedCountsAsConsent = true; }

void setFeedbackEnabled(bool enabled) {
    if (enabled) {
        // Disabled wins in getFeedbackState, so its file has to go before the new choice can
        // count.
        fileops::remove(kFeedbackDisabledFile);
        writeFeedbackFile(kFeedbackEnabledFile, "", 0600);
    } else {
        // Written before the enabled file is removed: should the removal fail, both files exist
        // and the refusal still holds.
        writeFeedbackFile(kFeedbackDisabledFile, "", 0600);
        fileops::remove(kFeedbackEnabledFile);
    }
}

int getFeedbackState() {
    if (fileops::exists(kFeedbackDisabledFile)) return FEEDBACK_DISABLED;
    if (fileops::exists(kFeedbackEnabledFile)) return FEEDBACK_ENABLED;
    return FEEDBACK_UNDECIDED;
}

bool isFeedbackUndecided() { return getFeedbackState() == FEEDBACK_UNDECIDED; }

bool isFeedbackEnabled() { return getFeedbackState() == FEEDBACK_ENABLED; }

bool isFeedbackAllowed() {
    const FeedbackRecord& run = record();
    if (!run.buildAllows) return false;
    switch (getFeedbackState()) {
    case FEEDBACK_ENABLED: return true;
    case FEEDBACK_UNDECIDED: return run.undecidedCountsAsConsent;
    default: return false;
    }
}

std::string readFeedbackProduct() {
    std::ifstream in(kFeedbackProductFile, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    std::string product = text.str();
    // isspace is undefined for negative values other than EOF, hence the cast for bytes above 127.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!product.empty() && blank(product.back())) product.pop_back();
    size_t first = 0;
    while (first < product.size() && blank(product[first])) ++first;
    product.erase(0, first);
    return product.empty() ? std::string("talvo") : product;
}

void writeFeedbackProduct(const std::string& productId) { writeFeedbackFile(kFeedbackProductFile, productId, 0644); }

void writeFeedbackGroupId(const std::string& groupId) { writeFeedbackFile(kFeedbackGroupIdFile, groupId, 0644); }
