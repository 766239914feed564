#pragma once

// The web server process: its option words, its URI table and its loop.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "web/backend_request.h"

struct shttpd_ctx;

// The HTTP server's argument vector, program name first: "-ports" with the
// port ("s" appended for HTTPS), and only with a certificate "-ssl_cert" and
// the path, then "-ssl_protocols" and "-ssl_ciphers" when given.
std::vector<std::string> webServerOptions(int port, const std::string& certificate, const std::string& protocols,
                                          const std::string& ciphers);

// One dynamic page of the web interface, with the connection to the
// installer that every page uses.
struct WebUri {
    const char* uri;
    void (*page)(callback_arg* request, Backend& backend);
};

// The dynamic pages, in the order they are registered.
const std::vector<WebUri>& webUriTable();

// "/": the access check, then a 303 to the installer's current page.
void handleRoot(callback_arg* request, Backend& backend);

// The web server: the HTTP server with the pages and the static resources,
// and the one connection to the installer that the pages share.
class WebServer {
public:
    // Creates the server and registers the pages and the static resources.
    // The one-time secret is no business of the server's environment: its
    // starter hands it over in memory (access_check.h setWebSecret). A fatal
    // start-up error of the server (port taken, certificate unusable) ends
    // the process with status 1.
    WebServer(int port, const std::string& certificate, const std::string& protocols, const std::string& ciphers);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // One turn of the loop: serves for at most `milliseconds`, sooner when a
    // held login attempt is due, then wakes the attempts whose turn has come.
    void serve(int milliseconds);

    // What a page's registration hands to its call (as the user data).
    struct PageBinding {
        void (*page)(callback_arg* request, Backend& backend);
        Backend* backend;
    };

private:
    Backend backend;
    std::vector<PageBinding> bindings;
    shttpd_ctx* ctx;  // destroyed first, in the destructor's body: its last page calls use the rest
};

// The whole life of the web server: signals, the server, and the loop
// until `stop` (when not null) turns true or the process that started it is
// gone. `listening`, when set, is called once the server listens. Returns 0
// when the loop ends; an exception of the loop propagates after the server
// is destroyed.
int runWebServer(int port, const std::string& certificate, const std::string& protocols, const std::string& ciphers,
                 const std::atomic<bool>* stop, const std::function<void()>& listening = {});
