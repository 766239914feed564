/*
 * Downloads a package through a proxy and checks both ends: the file that arrives, and what the
 * proxy or nginx saw of the requests. Each test fills a World, sets the proxy inside the withNginx
 * body and folds its observations into one string, compared once the body has returned. The
 * settings belong in the body, because withNginx clears proxy and credentials just before running
 * it.
 */
#include <string>

#include <gtest/gtest.h>

#include "config/options.h"
#include "transfer/http_error.h"
#include "transfer/curl_downloader.h"
#include "support/error_text.h"
#include "support/test_ca.h"
#include "support/tinyproxy.h"
#include "transfer_fixture.h"

namespace {

using transfertest::withNginx;
using transfertest::World;

// Gives the downloaded file's content, or the failure as text such as "http 407", so that success
// and failure can be compared in one string.
std::string fetch(const std::string& base, const std::string& destination) {
    CurlDownloader downloader(destination, "pkg.rpm");
    downloader.addBaseUrl(base);
    try {
        downloader.download();
    } catch (const http_error& e) {
        return "http " + std::to_string(e.code);
    } catch (const error& e) {
        return wxtest::describeError(e);
    }
    return wxtest::readFile(destination);
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t occurrences(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST(ProxyTest, EveryRequestPassesTheProxy) {
    World world;
    world.put("pkg.rpm", "proxied");
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        wxtest::Tinyproxy proxy;
        Downloader::setProxy("127.0.0.1", proxy.port());
        std::string text = fetch(nginx.url(), world.target / "a") + " " + fetch(nginx.url(), world.target / "b");
        const auto requests = nginx.requests(2);
        // A forwarding proxy adds a Via header, so "via:1" is nginx's evidence beside the proxy's
        // own log.
        for (const auto& r : requests) text += " via:" + std::to_string(!r.via.empty());
        return text + " proxy log:" + std::to_string(occurrences(proxy.log(), "GET http://127.0.0.1:"));
    });
    EXPECT_EQ("proxied proxied via:1 via:1 proxy log:2", result);
}

TEST(ProxyTest, AProxyWithBasicAuthNeedsItsCredentials) {
    World world;
    world.put("pkg.rpm", "proxied");
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        // tinyproxy's configuration takes only letters, digits, '-', '_' and '.'.
        wxtest::Tinyproxy proxy("wxuser", "pass-word.1");
        Options::instance().retryCount = 1;
        Downloader::setProxy("127.0.0.1", proxy.port());
        std::string text = fetch(nginx.url(), world.target / "a");
        Downloader::setProxyAuth("wxuser", "pass-word.1");
        text += " " + fetch(nginx.url(), world.target / "b");
        // One request reached nginx: the fetch without credentials ended at the proxy with 407,
        // and only the second was forwarded.
        return text + " " + std::to_string(nginx.requests(1).size());
    });
    EXPECT_EQ("http 407 proxied 1", result);
}

TEST(ProxyTest, ProxyCredentialsOfAnyTextArriveUnchanged) {
    World world;
    world.put("pkg.rpm", "checked");
    // nginx stands in for a proxy that wants "us@er:p@ss:w rd" (Basic,
    // base64): it serves the absolute URL of a proxied request itself.
    const std::string expected = wxtest::run({"sh", "-c", "printf %s 'us@er:p@ss:w rd' | base64 -w0"}).out;
    const std::string extra = "if ($http_proxy_authorization != \"Basic " + expected + "\") { return 407; }";
    const std::string result = withNginx(world, extra, [&](wxtest::Nginx& nginx) {
        Downloader::setProxy("127.0.0.1", nginx.port());
        Downloader::setProxyAuth("us@er", "p@ss:w rd");
        // This host need not resolve: the client connects to the proxy and sends it the name
        // within the absolute URL.
        return fetch("http://repository.example.test/", world.target / "a");
    });
    EXPECT_EQ("checked", result);
}

TEST(ProxyTest, HttpsGoesThroughConnect) {
    World world;
    world.put("pkg.rpm", "tunnelled");
    wxtest::TestCa ca;
    const std::string result = withNginx(world, ca.nginxDirectives(), [&](wxtest::Nginx& nginx) {
        ca.trustOnlyThis();
        wxtest::Tinyproxy proxy;
        Downloader::setProxy("127.0.0.1", proxy.port());
        const std::string text = fetch("https://localhost:" + std::to_string(nginx.port()), world.target / "a");
        // With HTTPS the proxy sees a CONNECT line and then encrypted data, so the log is searched
        // for that instead of a GET.
        return text + " " + std::to_string(occurrences(proxy.log(), "CONNECT localhost:"));
    });
    EXPECT_EQ("tunnelled 1", result);
}

} // namespace
