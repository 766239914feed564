#pragma once

#include <set>
#include <sstream>
#include <string>

// The records of a run that the reports keep (core/run_records.h).

// What the run's error report says about the run (reports/error_report.h):
// the execution summary collected so far and the run's facts for its header.
struct ErrorReportRecord {
    ErrorReportRecord() = default;
    ErrorReportRecord(const ErrorReportRecord& other);
    ErrorReportRecord& operator=(const ErrorReportRecord&) = delete;

    std::ostringstream report;
    std::string installerVersion;
    std::string sourceUrl;
    std::string toInstall;
    std::string packages;
    std::string productVersion;
    bool utilityReady = false;
    // Values masked wherever the report shows them.
    std::set<std::string> secrets;
};

// Whether an error report of the run may leave (reports/feedback.h).
struct FeedbackRecord {
    // The chosen build allows error reports (its "send_feedback"); set where
    // the build's component tree is made, the last build winning.
    bool buildAllows = false;
    // The command line counts an undecided consent as given.
    bool undecidedCountsAsConsent = false;
};
