#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "support/browser_driver.h"
#include "support/installer_runs.h"
#include "support/loopback.h"
#include "support/test_support.h"
#include "core/util.h"
#include "web/access_check.h"
#include "web/web_server.h"

namespace webtest {

// The web server in this process on a free port of the private network
// (made as the web server process makes it: WEB_SECRET taken out of the
// environment and handed over in memory) and its loop on a thread.
class InProcessServer {
public:
    explicit InProcessServer(const std::string& certificate = "")
        : port(wxtest::freePort()), secretTaken(takeSecret()), server(port, certificate, "", ""),
          loop([this] {
              while (!stop.load()) server.serve(20);
          }) {}
    ~InProcessServer() {
        stop = true;
        loop.join();
    }
    InProcessServer(const InProcessServer&) = delete;
    InProcessServer& operator=(const InProcessServer&) = delete;

    // One request on a connection of its own, the reply as it came: with
    // the session's cookie when given, and for a POST the form as its body.
    std::string exchange(const std::string& method, const std::string& path, const std::string& cookie = "",
                         const std::string& body = "") const {
        std::string request = method + " " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
        if (!cookie.empty()) request += "Cookie: sessionID=" + cookie + "\r\n";
        if (method == "POST")
            request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n";
        return wxtest::tcpExchange(port, request + "\r\n" + body);
    }

    // Logs a browser in with the one-time secret (which WEB_SECRET held
    // when the server was made): the session's id, "" when refused.
    std::string logIn(const std::string& secret) const {
        const std::string reply = exchange("GET", "/?secret=" + secret);
        const std::size_t at = reply.find("Set-Cookie: sessionID=");
        return at == std::string::npos ? std::string() : reply.substr(at + 22, 24);
    }

    const int port;

private:
    static bool takeSecret() {
        const std::string secret = takeEnv("WEB_SECRET");
        if (!secret.empty()) setWebSecret(secret);
        return !secret.empty();
    }

    const bool secretTaken;  // before the server, as its process does it
    WebServer server;
    std::atomic<bool> stop{false};
    std::thread loop;
};

// The CSRF token of the form on the page, "" when it has none.
inline std::string csrfTokenOf(const std::string& page) {
    const std::string field = "name=\"csrf_token\" value=\"";
    const std::size_t at = page.find(field);
    return at == std::string::npos ? std::string() : page.substr(at + field.size(), page.find('"', at + field.size()) - at - field.size());
}

// Runs the page's script of tests/web/browser in Debian's chromium against
// the server: `node SCRIPT BASE_URL SECRET SHOTS_DIR`; the screenshots go to
// tests/browser-shots of the build tree.
inline wxtest::RunResult runBrowserScript(const std::string& script, const InProcessServer& server,
                                          const std::string& secret) {
    const std::string shots = std::string(WX_TEST_BUILD_ROOT) + "/tests/browser-shots";
    std::filesystem::create_directories(shots);
    wxtest::TempDir home;
    return wxtest::run({"node", wxtest::browserScriptDirectory() + "/" + script, "http://127.0.0.1:" + std::to_string(server.port),
                        secret, shots},
                       "", {"HOME=" + home.path()});
}

} // namespace webtest
