#include "driver/web_ui.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/backend_protocol.h"
#include "backend/protocol_log.h"
#include "catalogue/build_manager.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "components/components_examine.h"
#include "config/options.h"
#include "core/error.h"
#include "core/log.h"
#include "core/opsys.h"
#include "core/progress.h"
#include "core/tinybind.h"
#include "core/util.h"
#include "config/source_url.h"
#include "driver/deferred_error.h"
#include "driver/run.h"
#include "driver/web_ui_session.h"
#include "messages/messages.h"
#include "backend/preferences_messages.h"
#include "transfer/downloader.h"
#include "updates/self_upgrade.h"
#include "driver/scoped_configurator.h"
#include "driver/service_start.h"
#include "driver/web_server_process.h"
#include "installers/installer.h"
#include "packages/repository.h"
#include "reports/error_report.h"
#include "settings/param_manager.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "updates/micro_update_manager.h"

namespace driver {

WebUi::WebUi(const WebUiTimes& times_)
    : times(times_), options(Run::current().options()), configurator(std::make_unique<ScopedConfigurator>(!options.skipCleanup)),
      answer_(std::make_unique<BackendProtocol>()), answer(*answer_) {
    try {
        transport = std::make_unique<WebUiTransport>(WebUiTransport::BACKEND, times.transport);
        webServer = std::make_unique<WebServerProcess>(options);
        // The socket listens and the web server serves: a service mode that
        // started us may show its secret now.
        reportServiceReady();
        source = options.source.url;
        ReportError::set_source_url(source);
        target = options.targetDir;
        startPage = options.webUiDefaultPage;
    } catch (...) {
        tearDown();
        throw;
    }
}

WebUi::~WebUi() { tearDown(); }

void WebUi::tearDown() {
    // The order matters where objects act as they go: the socket file goes
    // before the jobs are waited for; the package-manager configuration is
    // put back before the settings file is written; the repository, which
    // every package source registered with, goes last.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"start page", [this] { startPage = std::string(); }},
        {"page history", [this] { pages = {}; }},
        {"preset products", [this] { presetProducts = {}; }},
        {"settings answers", [this] { settingsAnswers = {}; }},
        {"shown selection", [this] { shownSelection = {}; }},
        {"selection", [this] { selection = {}; }},
        {"requested releases", [this] { requestedReleases = {}; }},
        {"target", [this] { target = std::string(); }},
        {"source", [this] { source = std::string(); }},
        {"deferred error", [this] { deferredError = DeferredError(); }},
        {"web server", [this] { webServer.reset(); }},
        {"transport", [this] { transport.reset(); }},
        {"answer", [this] { answer_.reset(); }},
        {"self-upgrade job", [this] { selfUpgradeJob.reset(); }},
        {"installation job", [this] { installJob.reset(); }},
        {"patch manager", [this] { microUpdates.reset(); }},
        {"installer", [this] { installer.reset(); }},
        {"examinations", [this] { examine.reset(); }},
        {"releases", [this] { releases = {}; }},
        {"configurator", [this] { configurator.reset(); }},
        {"settings manager", [this] { settings.reset(); }},
        {"source manager", [this] { sources.reset(); }},
        {"component manager", [this] { components.reset(); }},
        {"catalogue", [this] { catalogue.reset(); }},
        {"fetcher", [this] { fetcher.reset(); }},
        {"repository", [this] { repository.reset(); }},
    };
    for (const auto& [what, release] : steps) {
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: releasing the " << what;
        release();
    }
}

void WebUi::run() {
    // The first pass has no request to answer, but may have something to
    // say (a release chosen on the command line comes with its caution):
    // it goes into an answer that is never sent.
    answer.startAnswer();
    for (;;) {
        // While a newer installer is fetched (or could not be), the job
        // answers every command and the pass has nothing to do; run, it
        // would only read the catalogue again (the download reads the
        // required installer's record of its own run).
        if (!selfUpgradeJob) prepare();
        if (answerBegun) transport->sendAnswer(answer.getAnswer());
        answer.startAnswer();
        answerBegun = true;
        if (webServer) webServer->running();
        bool arrived = true;
        try {
            transport->waitRequest();
        } catch (const WebUiTransport::timeout&) {
            // A running installation keeps the mode alive: its progress
            // page will ask again.
            if (!jobRunning()) throw;
            arrived = false;
        } catch (const WebUiTransport::interrupted&) {
            endAfterTermination();
        }
        if (arrived) answerRequest();
        if (!exitRequested) continue;
        if (jobRunning()) {
            answer.sendError("Unable to exit now. Background job is active", "user");
            exitRequested = false;
            continue;
        }
        std::this_thread::sleep_for(times.exitPause);
        return;
    }
}

// A termination signal (a service manager stopping us, a kill) ends the
// mode as the web interface's cancel would end a job: a running
// installation sees the cancellation at its next safe point, never inside a
// package transaction, and is waited for; then the interruption is raised
// for the top-level handler to report.
void WebUi::endAfterTermination() {
    if (jobRunning()) {
        LogRecord(1, LOG_LINE) << "Termination signal " << terminationSignalReceived()
                               << " received: the installation stops at its next safe point";
        while (!installJob->waitFinished(std::chrono::seconds(1))) {
        }
    }
    checkCancel();
    // The job has reported the cancellation already, or none was pending
    // (the web interface's cancel had claimed it): the end is the same.
    throw canceledError();
}

void WebUi::answerRequest() {
    const std::string text = transport->getRequest();
    LogRecord(3, LOG_LINE) << "DEBUG: web_ui: command arrives:\n" << requestForLog(text) << "\n  =======";
    try {
        BackendRequest request;
        readRequest(text, request);
        if (request.name == "get_releases_list")
            sessionId = tinybind::attributeOrEmpty(request.command, "session_id");
        if (selfUpgradeJob)
            intercept(request);
        else
            dispatch(request);
    } catch (const bad_page&) {
        answer.sendBadPage(currentPage());
    } catch (const tinybind::err& failure) {
        answer.sendError(failure.text, "user");
    } catch (const error& failure) {
        answer.sendError(failure.getMessages(), failure.className());
    }
}

void WebUi::startSelfUpgradeJob() {
    // A job that exists keeps its download: a second one would only fetch
    // the same binary again.
    if (selfUpgradeJob) return;
    selfUpgradeJob = std::make_unique<SelfUpgradeJob>(
        source, [](const std::string& from) { SelfUpgrade::download(from); });
}

// While a newer installer is fetched (or failed to be), the job's state
// answers every request but "set_locale".
void WebUi::intercept(const BackendRequest& request) {
    if (request.name == "set_locale") {
        const std::string locale = parseSetLocale(request.root);
        LogRecord(3, LOG_LINE)
            << "DEBUG: web_ui: set locale command (during bg_prepareselfupgrade_job). Try to set new locale: "
            << locale;
        // Setting the locale writes the environment, which the download
        // reads (the proxy variables, the version probe's child): a locale
        // asked for meanwhile is set once the download has ended. Until then
        // the answers carry no text.
        if (selfUpgradeJob->state() == SelfUpgradeJob::DOWNLOADING)
            localeAfterDownload = locale;
        else
            Messages::setLocale(locale);
        return;
    }
    const int state = selfUpgradeJob->state();
    if (state != SelfUpgradeJob::DOWNLOADING && localeAfterDownload) {
        Messages::setLocale(*localeAfterDownload);
        localeAfterDownload.reset();
    }
    switch (state) {
    case SelfUpgradeJob::DOWNLOADING: answer.sendPrepareSelfUpgrade(); return;
    case SelfUpgradeJob::FAILED:
        answer.sendError(Messages::get("err_self_upgrade_failed") + selfUpgradeJob->message(),
                         selfUpgradeJob->errorClass());
        return;
    default: restartIntoDownloadedInstaller();
    }
}

void WebUi::restartIntoDownloadedInstaller() {
    answer.sendStartSelfUpgrade();
    transport->sendAnswer(answer.getAnswer());
    std::this_thread::sleep_for(times.restartPause);
    stopWebServerForRestart();
    // Only the restarted image reads these; no other thread runs now.
    setEnv("WX_WEB_UI_SESSION_ID", sessionId);
    if (restartPageSet) setEnv("WX_WEB_UI_DEFAULT_PAGE_OVERRIDE", restartPage);
    const Downloader::Proxy proxy = Downloader::proxy();
    char** arguments = SelfUpgrade::get_arguments_with_state("webUI", SourceUrl(source), target, proxy, catalogue.get());
    answer.startAnswer();
    try {
        // The download's run checked the binary; this run's record never
        // saw the sum the mirror gave.
        SelfUpgrade::restart(arguments, selfUpgradeJob->checkedMd5());
    } catch (const error& failure) {
        goOnAfterFailedRestart(failure);
    }
}

// The new image did not start: this one serves on, and the failure answers
// every command from now on, as a failed download would. Trying again on the
// next command would stop and start the web server under the browser's feet
// for each of its polls.
void WebUi::goOnAfterFailedRestart(const error& failure) {
    LogRecord(0, LOG_LINE) << "Error: " << errorMessages(failure);
    // The proxy password was put there for the new image only.
    unsetEnv(kProxyPasswordVariable);
    selfUpgradeJob->fail(failure.getMessages(), failure.className());
    // The browser's session, handed over for the new image, lets the browser
    // into this web server as well.
    if (webServer) webServer->start();
}

// The restarted installer starts a web server of its own on the same port:
// this one must be gone first. The browser polls meanwhile; each try that
// fails tells the (absent) client again that the restart is coming.
void WebUi::stopWebServerForRestart() {
    const int kTries = 5;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: attempting to shut down WebInterface";
        if (!webServer || webServer->stop(times.serverStopWait)) break;
        LogRecord(3, LOG_LINE) << "DEBUG: web_ui: WebInterface has not shut down yet";
        answer.startAnswer();
        answer.sendStartSelfUpgrade();
        transport->sendAnswer(answer.getAnswer());
    }
    // A child deaf to SIGTERM (stopped, for one) would hold the port and,
    // with a blocking SIGTERM, the installer: it is killed. The handle
    // stays, stopped: after a failed restart the server starts again.
    if (webServer) webServer->stop(SIGKILL);
}

void web_ui(const WebUiTimes& times) {
    WebUi session(times);
    session.run();
}

} // namespace driver
