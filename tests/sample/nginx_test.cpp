/*
 * Runs the tests' nginx helper as a real server and checks what it serves, what it logs, how it
 * changes its configuration and how it fails to start. Each test does its work in a callback of
 * inPrivateHost() and hands its findings back as one string, which is judged outside. In the first
 * two tests an empty string means that everything matched.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include "support/installer_runs.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/test_support.h"

namespace {

using wxtest::Nginx;
using wxtest::NginxOptions;

// The body of an HTTP answer (everything after the blank line).
std::string bodyOf(const std::string& answer) {
    // The separator is four characters long. An answer without it gives an empty body, just like
    // one that has nothing after it.
    const auto end = answer.find("\r\n\r\n");
    return end == std::string::npos ? "" : answer.substr(end + 4);
}

// The extra headers must each end in their own CRLF, because the blank line is appended straight
// after them.
std::string get(const Nginx& server, const std::string& path, const std::string& headers = "") {
    return wxtest::tcpExchange(server.port(), "GET " + path + " HTTP/1.0\r\nHost: localhost\r\n" + headers + "\r\n");
}

TEST(Nginx, ServesTheDirectoryAndLogsEachRequest) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::TempDir root;
        std::string binary;
        // Every byte value occurs once, so a cut at NUL or a changed line end would show in the
        // comparison.
        for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
        wxtest::writeFile(root / "data.bin", binary);
        wxtest::writeFile(root / "products.inf3", "<vendors/>\n");
        Nginx server(root.path());
        std::string out;
        if (server.url() != "http://127.0.0.1:" + std::to_string(server.port())) out += "url " + server.url() + "\n";
        if (bodyOf(get(server, "/data.bin")) != binary) out += "body differs\n";
        const std::string catalogue = get(server, "/products.inf3");
        if (catalogue.find("Content-Type: text/plain") == std::string::npos) out += "catalogue type: " + catalogue + "\n";
        const std::string part = get(server, "/data.bin", "Range: bytes=16-31\r\nVia: 1.1 relay\r\n");
        // Both ends of an HTTP range are included: 16-31 is 16 bytes, hence substr(16, 16).
        if (part.find(" 206 ") == std::string::npos || bodyOf(part) != binary.substr(16, 16)) out += "range: " + part;
        get(server, "/missing");

        const auto log = server.requests(4);
        // The checks below index four entries, so a shorter log has to return here.
        if (log.size() != 4) return out + "log lines: " + server.accessLog();
        auto line = [](const wxtest::NginxRequest& r) {
            return std::to_string(r.status) + " " + std::to_string(r.bodyBytes) + " [" + r.request + "] [" + r.range +
                   "] [" + r.via + "]";
        };
        // The second size is the ten characters of the element plus its line end.
        const std::vector<std::string> expected = {
            "200 256 [GET /data.bin HTTP/1.0] [] []",
            "200 11 [GET /products.inf3 HTTP/1.0] [] []",
            "206 16 [GET /data.bin HTTP/1.0] [bytes=16-31] [1.1 relay]",
        };
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (line(log[i]) != expected[i]) out += "log " + line(log[i]) + "\n";
        // Only the status is compared, as the size of the error page is nginx's own affair.
        if (log[3].status != 404) out += "missing file: " + line(log[3]) + "\n";
        return out;
    });
    EXPECT_EQ(result, "");
}

// The extra texts reach the configuration; a changed configuration serves on
// the same port; the server is gone after scope end.
TEST(Nginx, TakesExtraConfigurationAndStopsAtScopeEnd) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::TempDir root;
        wxtest::writeFile(root / "f", "content");
        std::string out;
        pid_t pid = -1;
        int port = 0;
        {
            // The server lives in this block only, so its destructor has run before the pid is
            // probed below.
            NginxOptions options;
            options.root = root.path();
            options.serverExtra = "location = /gone { return 410; }";
            Nginx server(options);
            pid = server.pid();
            port = server.port();
            if (get(server, "/gone").find(" 410 ") == std::string::npos) out += "no 410\n";
            // nginx takes a map only at http level and a location only at server level, so the
            // answer "mapped" proves that both texts arrived.
            options.httpExtra = "map $uri $wx_body { default mapped; }";
            options.serverExtra = "location = /f { return 200 $wx_body; }";
            server.reconfigure(options);
            if (server.port() != port) out += "port changed\n";
            if (bodyOf(get(server, "/f")) != "mapped") out += "not reconfigured\n";
            // Read again, so that the probe concerns the process that served last, whether or not
            // the change replaced it.
            pid = server.pid();
        }
        // Signal 0 delivers nothing and only asks whether the process exists. An unreaped child
        // still exists, so stopping it without waiting for it would be reported here.
        if (::kill(pid, 0) == 0) out += "still running\n";
        return out;
    });
    EXPECT_EQ(result, "");
}

TEST(Nginx, ABrokenConfigurationRaisesWithTheErrorLog) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::TempDir root;
        try {
            Nginx server(NginxOptions{root.path(), "", "no_such_directive on;", "", true});
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        // Reached only when no error was raised; the search below then fails and prints this word.
        return std::string("started");
    });
    EXPECT_NE(result.find("unknown directive \"no_such_directive\""), std::string::npos) << result;
}

} // namespace
