#pragma once

// Whether the loaded builds ask for the feedback form after the run (the
// last loaded release build decides). Only recorded for now.
void setFeedbackFlag(bool on);
bool getFeedbackFlag();
