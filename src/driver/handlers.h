#pragma once

#include <functional>
#include <string>

class error;
class LogLines;

// The layered handlers of the installer's run. Each runs its body and turns
// what escapes it into a log line, a report on standard output and
// exitWithError; a driver::SystemExit passes every one of them unchanged.

// The options, the log file, the self-upgrade check and the query modes.
void withOptionsHandlers(const std::function<void()>& body);

// The test whether another installer runs: its failure is reported with the
// line err_chk_exclusive added.
void withLockTestHandlers(const std::function<void()>& body);

// Everything under the installer lock. The body's locals, the lock among
// them, are gone before a handler reports.
void withMainHandlers(const std::function<void()>& body);

// The report of a failure as the user reads it: its message lines, then,
// unless it is the user's own error, the lines that close it. Where the
// error's own codes would close a report with "Not all packages were
// installed.", the run's progress (driver::Run::reached) decides: a failure
// before the package step says no package changed, one after it says the
// package changes were made and what failed then. A run that only looks
// (a listing, a query, a dry run) gets no such line and no advice that
// speaks of installing.
std::string failureReport(const error& failure);
// The same for the log: each line of the error on a line of the log file of
// its own, the values in it escaped.
LogLines failureReportLines(const error& failure);

// A failure that is the installer's fault (not a cancellation reported
// already, not flagged as no fault) goes into the error report only, after
// "ERROR: ", and the report is sent.
void sendFailureReport(const error& failure);

// Around the command-line driver: a failure goes into the error report and
// the status segment, then travels on to withMainHandlers.
void withCommandLineHandler(const std::function<void()>& body);

// A missing file on the maker's own mirror needs the maker's support.
void raiseSupportForMissingMirrorFile(error& failure);
