#pragma once

#include <atomic>
#include <string>
#include <thread>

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

    const int port;

private:
    shttpd_ctx* ctx;
    std::atomic<bool> stop{false};
    std::thread loop;
};

} // namespace webtest
