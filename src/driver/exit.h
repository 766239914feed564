#pragma once

#include <functional>

namespace driver {

// Ends the process in order: carried up to main, which returns the code.
class SystemExit {
public:
    explicit SystemExit(int code_) : code(code_) {}
    int code;
};

} // namespace driver

// The planned exits. Both mail the summary when an address is configured and
// wait for Enter after an interactive uninstallation. Failure exits with 1,
// or with 0 in XML mode, where the failure stands in the XML answer.
[[noreturn]] void exitWithError();
[[noreturn]] void exitWithSuccess();
// A query answered "busy": another installer runs. Mailed as an answered
// query, it exits with 1, or with 0 in XML mode, where "busy" stands in the
// XML answer.
[[noreturn]] void exitBusy();

// The exit status of a failure or a busy answer: 1, or 0 in XML mode, where
// the answer says it.
int failureExitStatus();

// After "--remove-everything" with "--interactive-uninstall": asks for Enter.
void waitForEnterIfInteractive();

// Mails the log summary to the notification address, if one is configured.
void sendReportMail(bool success);

// The exit routines read the options only once start-up has built them: the
// root check exits before that, and must not build them as another user.
void setExitOptionsReady(bool ready);

// Runs the body inside main's handler: a SystemExit gives its code, any other
// exception is reported as an internal error and gives 1.
int runGuarded(const std::function<void()>& body);
