// The web interface as a stranger reaches it: every page and action without
// a session of the installer's user, and requests made to mislead the
// server. Served in this process on a private port, with a stand-in for
// the installer on the socket that records what reaches it.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend_listener.h"
#include "in_process_server.h"
#include "support/loopback.h"
#include "support/test_support.h"
#include "web/web_server.h"

namespace {

using webtest::answer;
using webtest::BackendListener;
using wxtest::contains;

const char kStrangerSecret[] = "zxcvbnmasdfghjklqwer";

struct Stranger {
    const char* name;
    std::string cookieHeader;
};

TEST(OutsideAttack, NoPageOrActionAnswersWithoutTheSession) {
    setenv("WEB_SECRET", kStrangerSecret, 1);
    BackendListener installer({{"get_current_page", answer("ok", "<page id=\"examine\" />")}, {"*", answer("ok")}});
    webtest::InProcessServer server;
    const std::string first = server.logIn(kStrangerSecret);
    ASSERT_FALSE(first.empty());
    // A stranger's own session, never logged in.
    const std::string reply = wxtest::tcpExchange(server.port, "GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
    const std::size_t at = reply.find("Set-Cookie: sessionID=");
    ASSERT_NE(std::string::npos, at);
    const std::string stranger = reply.substr(at + 22, 24);
    const std::vector<Stranger> visitors = {
        {"no cookie", ""},
        {"a forged id", "sessionID=abcdefghijklmnopqrstuvwx"},
        {"a stranger's session", "sessionID=" + stranger},
        {"a malformed header", "sessionID"},
        {"the id twice, the forged one last", "sessionID=" + first + "; sessionID=abcdefghijklmnopqrstuvwx"},
        {"the id with a blank", "sessionID=" + first + " "},
        {"the id in upper case", "SESSIONID=" + first},
    };
    const std::size_t before = installer.requests().size();
    for (const WebUri& page : webUriTable()) {
        for (const char* method : {"GET", "POST", "HEAD", "PUT", "DELETE"}) {
            for (const Stranger& visitor : visitors) {
                std::string request = std::string(method) + " " + page.uri +
                                      "?locale=de_DE&prod_id=p HTTP/1.1\r\nConnection: close\r\n";
                if (!visitor.cookieHeader.empty()) request += "Cookie: " + visitor.cookieHeader + "\r\n";
                const std::string body = "csrf_token=x&strong_yes=true&srctype=official";
                request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
                const std::string got = wxtest::tcpExchange(server.port, request);
                const std::string where = std::string(method) + " " + page.uri + " with " + visitor.name;
                if (std::string(page.uri).find("icon") != std::string::npos)
                    EXPECT_TRUE(contains(got, "Content-Type: image/png")) << where << "\n" << got.substr(0, 300);
                else if (std::string(method) == "HEAD")
                    EXPECT_EQ(0u, got.find("HTTP/1.1 200 OK\r\n")) << where << "\n" << got.substr(0, 300);
                else
                    EXPECT_TRUE(contains(got, "<input type=\"password\"")) << where << "\n" << got.substr(0, 300);
            }
        }
    }
    const std::vector<std::string> all = installer.requests();
    EXPECT_EQ(before, all.size());
    for (std::size_t i = before; i < all.size(); ++i) ADD_FAILURE() << all[i];
    // The logged-in session is still the only one and still logged in.
    EXPECT_EQ(0u, server.exchange("GET", "/", first).find("HTTP/1.1 303 See Other\r\n"));
}

} // namespace
