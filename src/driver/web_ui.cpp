#include "driver/web_ui.h"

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
#include "driver/deferred_error.h"
#include "driver/run.h"
#include "driver/scoped_configurator.h"
#include "driver/web_server_process.h"
#include "installers/installer.h"
#include "packages/repository.h"
#include "reports/error_report.h"
#include "settings/param_manager.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "updates/micro_update_manager.h"

namespace driver {

namespace {

// One release chosen by a product or installation-type selection.
struct ReleaseSelection {
    std::string productId;
    std::string releaseId;
    std::string installationType;
    bool customize = false;
};

// The components chosen for one product.
struct ComponentSelection {
    std::string productId;
    std::vector<std::string> install;
    std::vector<std::string> remove;
};

// Everything one web-interface session owns. The objects of an
// installation (catalogue, repository, component tree, settings,
// installer) are made between requests when missing and dropped by the
// commands that change what they depend on; the transport, the answer and
// the configurator live for the whole session. The destructor releases all
// in a fixed order (tearDown).
class WebUi {
public:
    explicit WebUi(const WebUiTimes& times);
    ~WebUi();
    WebUi(const WebUi&) = delete;
    WebUi& operator=(const WebUi&) = delete;

    void run();

private:
    // A command that is not valid on the current page.
    struct bad_page {};

    using Command = void (WebUi::*)(const BackendRequest&);
    struct Entry {
        const char* name;
        Command handle;
    };
    static const std::vector<Entry>& commands();

    void answerRequest();
    void dispatch(const BackendRequest& request);
    std::string currentPage() const { return pages.empty() ? std::string() : pages.back(); }
    // An installation job that has not finished yet (none so far).
    bool jobRunning() const { return false; }
    void tearDown();

    void ping(const BackendRequest&) { answer.sendOk(); }
    void getCurrentPage(const BackendRequest&) { answer.sendPage(currentPage()); }
    void exit(const BackendRequest&) { exitRequested = true; }

    WebUiTimes times;
    Options& options = Run::current().options();
    Opsys opsys;
    Progress progress;

    std::unique_ptr<Repository> repository;
    std::unique_ptr<FileFetcher> fetcher;
    std::unique_ptr<BuildManager> catalogue;
    std::unique_ptr<ComponentManager> components;
    std::unique_ptr<SourceManager> sources;
    std::unique_ptr<ParamManager> settings;
    std::unique_ptr<ScopedConfigurator> configurator;
    std::unique_ptr<MicroUpdateManager> microUpdates;
    std::unique_ptr<Installer> installer;
    std::unique_ptr<ComponentsExamine> examine;
    std::vector<std::shared_ptr<Release>> releases;
    // The background jobs and the web server's process join here: the
    // installation job (released after the self-upgrade job, its thread
    // joined), the self-upgrade download (its thread detached), the web
    // server (released first of the objects, stopping the child).

    std::unique_ptr<BackendProtocol> answer_;
    BackendProtocol& answer;
    bool answerBegun = false;
    std::unique_ptr<WebUiTransport> transport;
    std::unique_ptr<WebServerProcess> webServer;

    std::string source;
    std::string target;
    std::string startPage;
    std::vector<std::string> pages;
    DeferredError deferredError;
    std::vector<ReleaseSelection> requestedReleases;
    std::vector<ComponentSelection> selection;
    std::vector<ComponentSelection> shownSelection;
    std::vector<std::string> presetProducts;
    std::map<std::string, std::map<std::string, std::string>> settingsAnswers;
    bool exitRequested = false;
};

const std::vector<WebUi::Entry>& WebUi::commands() {
    // Compared exactly, in this order; the first match handles the request.
    static const std::vector<Entry> table = {
        {"ping", &WebUi::ping},
        {"get_current_page", &WebUi::getCurrentPage},
        {"exit", &WebUi::exit},
    };
    return table;
}

WebUi::WebUi(const WebUiTimes& times_)
    : times(times_), configurator(std::make_unique<ScopedConfigurator>(!options.skipCleanup)),
      answer_(std::make_unique<BackendProtocol>()), answer(*answer_) {
    try {
        transport = std::make_unique<WebUiTransport>(WebUiTransport::BACKEND, times.transport);
        webServer = std::make_unique<WebServerProcess>(options);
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
    for (;;) {
        // The preparation steps between requests come here.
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

void WebUi::answerRequest() {
    const std::string text = transport->getRequest();
    LogRecord(3, LOG_LINE) << "DEBUG: web_ui: command arrives:\n" << requestForLog(text) << "\n  =======";
    try {
        BackendRequest request;
        readRequest(text, request);
        if (request.name == "get_releases_list")
            setEnv("WX_WEB_UI_SESSION_ID", tinybind::attributeOrEmpty(request.command, "session_id"));
        // While a self-upgrade download runs, its interception answers here
        // in place of the command table.
        dispatch(request);
    } catch (const bad_page&) {
        answer.sendBadPage(currentPage());
    } catch (const tinybind::err& failure) {
        answer.sendError(failure.text, "user");
    } catch (const error& failure) {
        answer.sendError(failure.getMessages(), failure.className());
    }
}

void WebUi::dispatch(const BackendRequest& request) {
    for (const Entry& entry : commands()) {
        if (request.name != entry.name) continue;
        (this->*entry.handle)(request);
        return;
    }
    throw error(3, 1, 1, 3) << "Unknown command '" << request.name << "'";
}

} // namespace

void web_ui(const WebUiTimes& times) {
    WebUi session(times);
    session.run();
}

} // namespace driver
