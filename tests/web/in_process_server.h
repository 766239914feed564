#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "support/installer_runs.h"
#include "support/loopback.h"
#include "web/server/shttpd.h"
#include "web/web_server.h"

namespace webtest {

// The web server in this process on a free port of the private network:
// createWebServer (which takes WEB_SECRET) and its loop on a thread.
class InProcessServer {
public:
    explicit InProcessServer(const std::string& certificate = "")
        : port(wxtest::freePort()), ctx(createWebServer(port, certificate, "", "")),
          loop([this] {
              while (!stop.load()) serveWebServer(ctx, 20);
          }) {}
    ~InProcessServer() {
        stop = true;
        loop.join();
        shttpd_fini(ctx);
    }
    InProcessServer(const InProcessServer&) = delete;
    InProcessServer& operator=(const InProcessServer&) = delete;

    // One request over loopback, with the session's cookie when given; a
    // POST carries `body` as a form.
    std::string exchange(const std::string& method, const std::string& path, const std::string& cookie = "",
                         const std::string& body = "") const {
        std::string request = method + " " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
        if (!cookie.empty()) request += "Cookie: sessionID=" + cookie + "\r\n";
        if (method == "POST")
            request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n";
        return wxtest::tcpExchange(port, request + "\r\n" + body);
    }

    // Logs in with the one-time secret: the session's cookie, "" when the
    // server set none.
    std::string loginWithSecret(const std::string& secret) const {
        const std::string reply = exchange("GET", "/?secret=" + secret);
        const std::size_t at = reply.find("Set-Cookie: sessionID=");
        return at == std::string::npos ? std::string() : reply.substr(at + 22, 24);
    }

    // The CSRF token a page carries in its form, "" when it has none.
    static std::string csrfTokenOf(const std::string& page) {
        const std::string field = "name=\"csrf_token\" value=\"";
        const std::size_t at = page.find(field);
        return at == std::string::npos ? std::string() : page.substr(at + field.size(), 36);
    }

    const int port;

private:
    shttpd_ctx* ctx;
    std::atomic<bool> stop{false};
    std::thread loop;
};

} // namespace webtest
