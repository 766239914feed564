#pragma once

#include <string>

// The administrator's consent to error reports, kept in marker files under
// "/var/orventhal" that outlive the installer, and the decision whether a
// report may leave. The files are replaced in one step in a directory only
// root may change.

extern const char* const kFeedbackEnabledFile;    // "/var/orventhal/feedback-enabled"
extern const char* const kFeedbackDisabledFile;   // "/var/orventhal/feedback-disabled"
extern const char* const kFeedbackProductFile;    // "/var/orventhal/feedback-product"
extern const char* const kFeedbackGroupIdFile;    // "/var/orventhal/feedback-group-id"

enum FeedbackState : int { FEEDBACK_ENABLED = 0, FEEDBACK_DISABLED = 1, FEEDBACK_UNDECIDED = 2 };

// The chosen build allows error reports; the last call of the run wins.
void setFeedbackFlag(bool allowed);
// From now on in this run an undecided consent counts as given (the command
// line). Both flags belong to the run (reports/reports_records.h).
void allowFeedbackWhenUndecided();

// Records the administrator's choice: one empty marker file. Raises the
// `error` of the file operation that fails (err_mkdir, err_filewrite1,
// err_rmfile2).
void setFeedbackEnabled(bool enabled);

// Read from the marker files on every call; disabled wins over enabled.
int getFeedbackState();
bool isFeedbackUndecided();
bool isFeedbackEnabled();

// Whether an error report may be sent: the build allows it and the consent
// is given (or undecided, once allowed).
bool isFeedbackAllowed();

// The product feedback is given for, stripped of white space at both ends;
// "talvo" when the file is missing, unreadable or blank.
std::string readFeedbackProduct();
// Write the text unchanged, without line end (mode 0644). Raise error (4, 1,
// 1, 2) with err_mkdir or err_filewrite1, the path and the reason.
void writeFeedbackProduct(const std::string& productId);
void writeFeedbackGroupId(const std::string& groupId);
