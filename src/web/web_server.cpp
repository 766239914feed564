#include "web/web_server.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include "core/util.h"
#include "web/access_check.h"
#include "web/component_pages.h"
#include "web/examination_page.h"
#include "web/log_pages.h"
#include "web/preferences_page.h"
#include "web/product_icons.h"
#include "web/progress_page.h"
#include "web/release_pages.h"
#include "web/reply.h"
#include "web/session_store.h"
#include "web/summary_page.h"
#include "web/server/shttpd.h"
#include "web/settings_page.h"
#include "web/static_resources.h"

namespace {

void reapChildren(int signal) {
    if (signal != SIGCHLD) return;
    const int saved = errno;
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    errno = saved;
}

// The words as the server reads them: owned strings, a null entry at the end.
class OptionVector {
public:
    explicit OptionVector(std::vector<std::string> words) : words(std::move(words)) {
        for (std::string& word : this->words) pointers.push_back(&word[0]);
        pointers.push_back(nullptr);
    }
    int count() const { return static_cast<int>(words.size()); }
    char** argv() { return pointers.data(); }

private:
    std::vector<std::string> words;
    std::vector<char*> pointers;
};

// Calls the page of the registration with the web server's connection.
void callPage(callback_arg* request) {
    const auto* binding = static_cast<const WebServer::PageBinding*>(request->user_data);
    binding->page(request, *binding->backend);
}

} // namespace

std::vector<std::string> webServerOptions(int port, const std::string& certificate, const std::string& protocols,
                                          const std::string& ciphers) {
    std::vector<std::string> words = {"wendrix", "-ports", std::to_string(port) + (certificate.empty() ? "" : "s")};
    if (certificate.empty()) return words;
    words.insert(words.end(), {"-ssl_cert", certificate});
    if (!protocols.empty()) words.insert(words.end(), {"-ssl_protocols", protocols});
    if (!ciphers.empty()) words.insert(words.end(), {"-ssl_ciphers", ciphers});
    return words;
}

void handleRoot(callback_arg* request, Backend& backend) {
    if (!checkAccess(request, backend)) return;
    redirectToCurrentPage(request, backend);
}

const std::vector<WebUri>& webUriTable() {
    // One line a page, in this order; a page not yet listed answers 404.
    static const std::vector<WebUri> table = {
        {"/", handleRoot},
        {"/summary.html", [](callback_arg* r, Backend& b) { handleSummaryPage(r, b, checkAccess); }},
        {"/preferences.html", [](callback_arg* r, Backend& b) { handlePreferencesPage(r, b, checkAccess); }},
        {"/iup.html", [](callback_arg* r, Backend& b) { handleReleasesPage(r, b, RELEASES_PAGE, checkAccess); }},
        {"/installation_types.html",
         [](callback_arg* r, Backend& b) { handleReleasesPage(r, b, INSTALLATION_TYPES_PAGE, checkAccess); }},
        {"/select_components.html",
         [](callback_arg* r, Backend& b) { handleComponentsPage(r, b, SELECT_COMPONENTS, checkAccess); }},
        {"/examine.html", [](callback_arg* r, Backend& b) { handleExaminePage(r, b, checkAccess); }},
        {"/update_components.html",
         [](callback_arg* r, Backend& b) { handleComponentsPage(r, b, UPDATE_COMPONENTS, checkAccess); }},
        {"/add_components.html",
         [](callback_arg* r, Backend& b) { handleComponentsPage(r, b, ADD_COMPONENTS, checkAccess); }},
        {"/cp.html", [](callback_arg* r, Backend& b) { handleComponentSettingsPage(r, b, checkAccess); }},
        {"/install_progress.html", [](callback_arg* r, Backend& b) { handleInstallProgressPage(r, b, checkAccess); }},
        {"/percentage.html", [](callback_arg* r, Backend& b) { handlePercentage(r, b, checkAccess); }},
        {"/clear.html", [](callback_arg* r, Backend& b) { handleClear(r, b, checkAccess); }},
        {"/cancel.html", [](callback_arg* r, Backend& b) { handleCancel(r, b, checkAccess); }},
        {"/log.html", [](callback_arg* r, Backend& b) { handleLog(r, b, checkAccess); }},
        {"/get_enabled_product_icon",
         [](callback_arg* r, Backend& b) { sendProductIcon(r, b, true, iconRequestIsLoggedIn); }},
        {"/get_disabled_product_icon",
         [](callback_arg* r, Backend& b) { sendProductIcon(r, b, false, iconRequestIsLoggedIn); }},
    };
    return table;
}

WebServer::WebServer(int port, const std::string& certificate, const std::string& protocols,
                     const std::string& ciphers) {
    OptionVector options(webServerOptions(port, certificate, protocols, ciphers));
    // Every option the interface needs is in the vector: a "shttpd.conf"
    // in the working directory (the service mode starts us wherever it was
    // started) must not change the ports, the user, the logs or the ACL.
    ctx = shttpd_init_options(options.count(), options.argv());
    // Only the pages and resources below are served: nothing of the
    // working directory, no listings, CGI or SSI.
    shttpd_serve_documents(ctx, false);
    const std::vector<WebUri>& pages = webUriTable();
    bindings.reserve(pages.size());  // the registrations point into it
    for (const WebUri& page : pages) {
        bindings.push_back({page.page, &backend});
        shttpd_register_uri(ctx, page.uri, callPage, &bindings.back());
    }
    registerStaticResources(ctx);
    // A session of the installer's previous run is this server's to let in;
    // the variable is read once, so a later server keeps what an earlier took.
    const std::string handed = SessionTable::takeHandedOverId();
    if (!handed.empty()) SessionTable::instance().handOver(handed);
}

WebServer::~WebServer() { shttpd_fini(ctx); }

void WebServer::serve(int milliseconds) {
    const int due = wakeHeldLogins();
    shttpd_poll(ctx, due >= 0 && due < milliseconds ? due : milliseconds);
    wakeHeldLogins();
}

int runWebServer(int port, const std::string& certificate, const std::string& protocols, const std::string& ciphers,
                 const std::atomic<bool>* stop, const std::function<void()>& listening) {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGCHLD, reapChildren);
    const pid_t parent = getppid();
    WebServer server(port, certificate, protocols, ciphers);
    if (listening) listening();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // A server whose installer is gone has no one to serve: it ends and
    // frees the port.
    while ((stop == nullptr || !stop->load()) && getppid() == parent) server.serve(1000);
    return 0;
}
