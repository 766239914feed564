/*
 * Holds one process-wide flag, false until set; the last call wins.
 */
#include "reports/feedback_flag.h"

namespace {
bool feedbackFlag = false;
}

void setFeedbackFlag(bool on) { feedbackFlag = on; }

bool getFeedbackFlag() { return feedbackFlag; }
