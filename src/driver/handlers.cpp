#include "driver/handlers.h"

#include <iostream>
#include <typeinfo>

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
    if (!failure.hasFlag(ERROR_FLAG_NO_LOG_REPORT)) LogRecord(1, LOG_LINE) << "Error: " << failure.getReport();
    const std::string className = withClass ? failure.className() : std::string();
    Reporter(Reporter::STATUS_ERROR, failure.getReport(), className.c_str()).put(std::cout);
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

} // namespace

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
    ExecutionSummary(-1) << "ERROR: \n" + failure.getReport() + "\n";
    ReportError(-1).send(failure.getMessages());
}

void withCommandLineHandler(const std::function<void()>& body) {
    try {
        body();
    } catch (const error& failure) {
        sendFailureReport(failure);
        Progress().fail(failure.getReport());
        throw;
    } catch (const driver::SystemExit&) {
        throw;
    } catch (...) {
        Progress().fail("An unknown internal error has occurred.");
        throw;
    }
}
