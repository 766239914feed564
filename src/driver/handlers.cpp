#include "driver/handlers.h"

#include <iostream>
#include <typeinfo>
#include <vector>

#include <boost/program_options/errors.hpp>

#include "backend/webui_transport.h"
#include "catalogue/required_installer.h"
#include "core/tinybind.h"
#include "config/options.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "driver/exit.h"
#include "driver/service_start.h"
#include "driver/run.h"
#include "driver/startup.h"
#include "messages/messages.h"
#include "reports/error_report.h"
#include "reports/reporter.h"
#include "transfer/http_error.h"

namespace {

std::string firstArgument() {
    if (Options::argc < 2 || Options::argv == nullptr || Options::argv[1] == nullptr) return std::string();
    return Options::argv[1];
}

// A copy started by the service mode has no one reading its output: its
// starter hears the reason on the channel it gave (nothing in other runs).
void reportError(const error& failure, bool withClass) {
    const LogLines report = failureReportLines(failure);
    if (!failure.hasFlag(ERROR_FLAG_NO_LOG_REPORT)) LogRecord(1, LOG_LINE) << "Error: " << report;
    const std::string className = withClass ? failure.className() : std::string();
    Reporter(Reporter::STATUS_ERROR, report.shown(), className.c_str()).put(std::cout);
    driver::reportServiceFailure(failure.getMessages());
}

void reportFailure(const std::string& text, bool logged) {
    if (logged) LogRecord(1, LOG_LINE) << text;
    Reporter(Reporter::STATUS_ERROR, text).put(std::cout);
    driver::reportServiceFailure(text);
}

bool startsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

std::string typeName(const std::exception& e) {
    const char* name = typeid(e).name();
    return name[0] == '*' ? name + 1 : name;
}

// Whether the run's command may change packages: an operation of the
// command line, the wizard or the web interface. A run whose options could
// not be made is not known to: its report speaks of no installation.
bool changesPackages(driver::Run& run) {
    try {
        const Options& options = run.options();
        return options.mode == MODE_TEXT_WIZARD || options.mode == MODE_WEB_INTERFACE ||
               (options.mode == MODE_COMMAND_LINE && options.action == ACTION_INSTALL);
    } catch (...) {
        return false;
    }
}

// The line that says what became of the packages; none for a run that
// changes none.
const char* stateKey(const error& failure, bool changes, driver::Reached reached) {
    if (!changes) return nullptr;
    switch (reached) {
    case driver::Reached::start: return "error_sys_nothing_changed";
    case driver::Reached::packageStep: break;
    case driver::Reached::patches: return "error_sys_patches_failed";
    case driver::Reached::buildCheck: return "error_sys_build_check_failed";
    case driver::Reached::settings: return "error_sys_settings_unsaved";
    }
    switch (failure.systemState) {
    case 1: return "error_sys_stable";
    case 2: return "error_sys_unsure";
    case 3: return "error_sys_broken";
    default: return nullptr;
    }
}

const char* supportKey(const error& failure, bool changes) {
    switch (failure.support) {
    case 1: return changes ? "error_supp_none" : "error_supp_none_look";
    case 2: return changes ? "error_supp_maybe" : "error_supp_maybe_look";
    case 3: return "error_supp_need";
    default: return nullptr;
    }
}

} // namespace

std::string failureReport(const error& failure) { return failureReportLines(failure).shown(); }

LogLines failureReportLines(const error& failure) {
    LogLines report = errorMessages(failure);
    if (failure.errorClass == 2) return report;
    bool changes = false;
    driver::Reached reached = driver::Reached::start;
    try {
        driver::Run& run = driver::Run::current();
        changes = changesPackages(run);
        reached = run.reached();
    } catch (const error&) {
        // Outside every run: nothing is known to have been installed.
    }
    std::vector<const char*> closing;
    if (const char* key = stateKey(failure, changes, reached)) closing.push_back(key);
    if (failure.retry == 2) closing.push_back(changes ? "error_rep_again" : "error_rep_again_look");
    if (const char* key = supportKey(failure, changes)) closing.push_back(key);
    // The message lines end with a line break; the closing lines are joined
    // by one, and the report ends without one.
    for (size_t i = 0; i < closing.size(); ++i) {
        if (i > 0) report.add("\n");
        report.add(Messages::get(closing[i]));
    }
    return report;
}

void raiseSupportForMissingMirrorFile(error& failure) {
    const http_error* download = dynamic_cast<const http_error*>(&failure);
    if (download != nullptr && download->code == 404 && startsWith(download->url, kDefaultSourceUrl))
        failure.support = 3;
}

void withOptionsHandlers(const std::function<void()>& body) {
    try {
        body();
        return;
    } catch (const error& failure) {
        reportError(failure, true);
    } catch (const boost::program_options::error& failure) {
        LogRecord(1, LOG_LINE) << "Options parsing error: " << failure.what();
        reportFailure(std::string(failure.what()) + "\n" + (messageFormat("err_opt_parse_add") % firstArgument()).str(),
                      false);
    }
    exitWithError();
}

void withLockTestHandlers(const std::function<void()>& body) {
    try {
        body();
        return;
    } catch (error& failure) {
        failure.addLine(4, 1, 1, 2) << Messages::get("err_chk_exclusive");
        reportError(failure, false);
    }
    exitWithError();
}

void withMainHandlers(const std::function<void()>& body) {
    try {
        body();
        return;
    } catch (error& failure) {
        if (!cancelReported()) logSelinuxState();
        raiseSupportForMissingMirrorFile(failure);
        reportError(failure, true);
    } catch (const tinybind::err& failure) {
        LogRecord(1, LOG_LINE) << "An error occurred while parsing XML data: " << failure.text;
        reportFailure(failure.text, false);
        // The resolver's restart signal, PkgManager::unhappy, gets its handler
        // here when the resolver exists: it reports "Unexpected 'unhappy'
        // exception caught" without a log line.
    } catch (const WebUiTransport::timeout&) {
        // The web interface had silenced the console. Nobody waits for a
        // mail or a key any more: the process just ends.
        Log::consoleLevel = 0;
        LogRecord(0, LOG_LINE) << Messages::get("webinterface_exit_by_timeout");
        throw driver::SystemExit(0);
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        reportFailure("Unexpected 'NeedSelfUpgrade' exception caught", false);
    } catch (const std::exception& failure) {
        logSelinuxState();
        reportFailure("Unexpected '" + typeName(failure) + "' caught: " + failure.what(), true);
    } catch (const driver::SystemExit&) {
        throw;
    } catch (...) {
        logSelinuxState();
        reportFailure("Unexpected exception caught", true);
    }
    exitWithError();
}

void sendFailureReport(const error& failure) {
    if (cancelReported() || failure.hasFlag(ERROR_FLAG_NOT_A_FAULT)) return;
    ExecutionSummary(-1) << "ERROR: \n" + failureReport(failure) + "\n";
    ReportError(-1).send(failure.getMessages());
}

void withCommandLineHandler(const std::function<void()>& body) {
    try {
        body();
    } catch (const error& failure) {
        sendFailureReport(failure);
        Progress().fail(failureReport(failure));
        throw;
    } catch (const driver::SystemExit&) {
        throw;
    } catch (...) {
        Progress().fail("An unknown internal error has occurred.");
        throw;
    }
}
