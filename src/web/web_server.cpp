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

// Destroys the server on every way out of the loop.
struct ServerOwner {
    shttpd_ctx* ctx;
    ~ServerOwner() { shttpd_fini(ctx); }
};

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

void handleRoot(callback_arg* request) {
    if (!checkAccess(request)) return;
    redirectToCurrentPage(request);
}

const std::vector<WebUri>& webUriTable() {
    // One line a page, in this order; a page not yet listed answers 404.
    static const std::vector<WebUri> table = {
        {"/", handleRoot},
        {"/summary.html", [](callback_arg* request) { handleSummaryPage(request, checkAccess); }},
        {"/preferences.html", [](callback_arg* request) { handlePreferencesPage(request, checkAccess); }},
        {"/iup.html", [](callback_arg* request) { handleReleasesPage(request, RELEASES_PAGE, checkAccess); }},
        {"/installation_types.html",
         [](callback_arg* request) { handleReleasesPage(request, INSTALLATION_TYPES_PAGE, checkAccess); }},
        {"/select_components.html", [](callback_arg* request) { handleComponentsPage(request, SELECT_COMPONENTS, checkAccess); }},
        {"/examine.html", [](callback_arg* request) { handleExaminePage(request, checkAccess); }},
        {"/update_components.html", [](callback_arg* request) { handleComponentsPage(request, UPDATE_COMPONENTS, checkAccess); }},
        {"/add_components.html", [](callback_arg* request) { handleComponentsPage(request, ADD_COMPONENTS, checkAccess); }},
        {"/cp.html", [](callback_arg* request) { handleComponentSettingsPage(request, checkAccess); }},
        {"/install_progress.html", [](callback_arg* request) { handleInstallProgressPage(request, checkAccess); }},
        {"/percentage.html", [](callback_arg* request) { handlePercentage(request, checkAccess); }},
        {"/clear.html", [](callback_arg* request) { handleClear(request, checkAccess); }},
        {"/cancel.html", [](callback_arg* request) { handleCancel(request, checkAccess); }},
        {"/log.html", [](callback_arg* request) { handleLog(request, checkAccess); }},
        {"/get_enabled_product_icon",
         [](callback_arg* request) { sendProductIcon(request, true, iconRequestIsLoggedIn); }},
        {"/get_disabled_product_icon",
         [](callback_arg* request) { sendProductIcon(request, false, iconRequestIsLoggedIn); }},
    };
    return table;
}

shttpd_ctx* createWebServer(int port, const std::string& certificate, const std::string& protocols,
                            const std::string& ciphers) {
    // The secret is used once: nothing this process starts may inherit it,
    // nor read it in this process's environment memory.
    const std::string secret = takeEnv("WEB_SECRET");
    if (!secret.empty()) setWebSecret(secret);
    OptionVector options(webServerOptions(port, certificate, protocols, ciphers));
    // Every option the interface needs is in the vector: a "shttpd.conf"
    // in the working directory (the service mode starts us wherever it was
    // started) must not change the ports, the user, the logs or the ACL.
    shttpd_ctx* ctx = shttpd_init_options(options.count(), options.argv());
    // Only the pages and resources below are served: nothing of the
    // working directory, no listings, CGI or SSI.
    shttpd_serve_documents(ctx, false);
    for (const WebUri& page : webUriTable()) shttpd_register_uri(ctx, page.uri, page.callback, nullptr);
    registerStaticResources(ctx);
    return ctx;
}

void serveWebServer(shttpd_ctx* ctx, int milliseconds) {
    const int due = wakeHeldLogins();
    shttpd_poll(ctx, due >= 0 && due < milliseconds ? due : milliseconds);
    wakeHeldLogins();
}

int runWebServer(int port, const std::string& certificate, const std::string& protocols, const std::string& ciphers,
                 const std::atomic<bool>* stop, const std::function<void()>& listening) {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGCHLD, reapChildren);
    const pid_t parent = getppid();
    ServerOwner server{createWebServer(port, certificate, protocols, ciphers)};
    if (listening) listening();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // A server whose installer is gone has no one to serve: it ends and
    // frees the port.
    while ((stop == nullptr || !stop->load()) && getppid() == parent) serveWebServer(server.ctx, 1000);
    return 0;
}
