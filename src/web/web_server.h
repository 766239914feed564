#pragma once

// The web server process: its option words, its URI table and its loop.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct shttpd_ctx;
struct callback_arg;

// The HTTP server's argument vector, program name first: "-ports" with the
// port ("s" appended for HTTPS), and only with a certificate "-ssl_cert" and
// the path, then "-ssl_protocols" and "-ssl_ciphers" when given.
std::vector<std::string> webServerOptions(int port, const std::string& certificate, const std::string& protocols,
                                          const std::string& ciphers);

// One dynamic page of the web interface.
struct WebUri {
    const char* uri;
    void (*callback)(callback_arg*);
};

// The dynamic pages, in the order they are registered.
const std::vector<WebUri>& webUriTable();

// "/": the access check, then a 303 to the installer's current page.
void handleRoot(callback_arg* request);

// Takes the one-time secret from WEB_SECRET (removing it from the
// environment and overwriting it there, core/util.h takeEnv) when it is set,
// creates the server and registers the pages and the static resources. A fatal start-up error of the server (port taken, certificate
// unusable) ends the process with status 1.
shttpd_ctx* createWebServer(int port, const std::string& certificate, const std::string& protocols,
                            const std::string& ciphers);

// One turn of the loop: serves for at most `milliseconds`, sooner when a
// held login attempt is due, then wakes the attempts whose turn has come.
void serveWebServer(shttpd_ctx* ctx, int milliseconds);

// The whole life of the web server: signals, createWebServer, and the loop
// until `stop` (when not null) turns true or the process that started it is
// gone. `listening`, when set, is called once the server listens. Returns 0
// when the loop ends; an exception of the loop propagates after the server
// is destroyed.
int runWebServer(int port, const std::string& certificate, const std::string& protocols, const std::string& ciphers,
                 const std::atomic<bool>* stop, const std::function<void()>& listening = {});
