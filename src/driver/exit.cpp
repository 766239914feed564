/*
 * Ends the program by throwing driver::SystemExit from the exit routines, which unwinds the stack
 * so that destructors run, until runGuarded turns it into the status to return. On the way a
 * routine may mail the log and wait for Enter; both steps do nothing until
 * setExitOptionsReady(true) has been called.
 */
#include "driver/exit.h"

#include <climits>
#include <iostream>
#include <limits>

#include "config/config_records.h"
#include "config/options.h"
#include "core/hostname.h"
#include "core/log.h"
#include "core/mail.h"
#include "driver/service_start.h"
#include "messages/messages.h"
#include "reports/reporter.h"

namespace {

bool optionsReady = false;

} // namespace

void setExitOptionsReady(bool ready) { optionsReady = ready; }

void sendReportMail(bool success) {
    if (!optionsReady) return;
    const std::string address = Options::instance().notifyEmail;
    // Without an address the host name is not looked up and nothing is logged.
    if (address.empty()) return;
    const std::string host = getHostNameOrAddress();
    const std::string subject =
        (success ? "The Panel was successfully updated at " : "Failed to update the Panel at ") + host;
    const std::string body = Log::getReportBuffer() + "\n\n---\n" + Messages::get("Wendrix") + ".";
    sendMail(address, subject, body);
    LogRecord(1, LOG_LINE) << "A message was sent to " << address;
}

void waitForEnterIfInteractive() {
    if (!optionsReady) return;
    const Options& options = Options::instance();
    if (!options.removeEverything || !options.interactiveUninstall) return;
    std::cout << Messages::get("press_enter_to_exit") << std::endl;
    // Drops input up to and including the next line break; the end of the input also ends the
    // wait.
    std::cin.ignore(INT_MAX, '\n');
}

int failureExitStatus() { return runSwitches().xmlOutput ? 0 : 1; }

void exitWithError() {
    sendReportMail(false);
    // XML mode leaves here, without the closing log line or the wait for Enter.
    if (runSwitches().xmlOutput) throw driver::SystemExit(failureExitStatus());
    LogRecord(3, LOG_LINE) << "Exit with error";
    waitForEnterIfInteractive();
    throw driver::SystemExit(failureExitStatus());
}

void exitWithSuccess() {
    sendReportMail(true);
    LogRecord(3, LOG_LINE) << "Exit with success";
    waitForEnterIfInteractive();
    throw driver::SystemExit(0);
}

void exitBusy() {
    sendReportMail(true);
    LogRecord(3, LOG_LINE) << "Exit busy";
    waitForEnterIfInteractive();
    throw driver::SystemExit(failureExitStatus());
}

int runGuarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const driver::SystemExit& exit) {
        // Caught ahead of the catch-all, which would otherwise report a planned exit as an
        // internal error.
        return exit.code;
    } catch (...) {
        const char* const text = "Internal error: unexpected exception caught";
        LogRecord(1, LOG_LINE) << text;
        Reporter(Reporter::STATUS_ERROR, text).put(std::cout);
        driver::reportServiceFailure(text);
        return 1;
    }
    // The body ends by an exit routine; returning means it lost its way.
    return 1;
}
