#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "messages/messages.h"
#include "transfer/download_url.h"
#include "support/error_text.h"
#include "support/tcp_relay.h"
#include "transfer_fixture.h"

namespace {

using transfertest::bytes;
using transfertest::withNginx;
using transfertest::World;

// The body's size and whether it equals `expected`, or the error.
std::string fetched(const std::string& url, const std::string& expected, bool localFiles = false) {
    try {
        const std::vector<char> body = downloadUrl(url, localFiles);
        return std::to_string(body.size()) + (std::string(body.begin(), body.end()) == expected ? " same" : " differs");
    } catch (const error& e) {
        return wxtest::describeError(e);
    }
}

TEST(DownloadUrlTest, ReturnsBodiesUpToOneMebibyteAsTheyCame) {
    World world;
    world.put("icon.png", bytes(1 << 20));
    world.put("huge.png", bytes(5 << 20));
    const std::string result = withNginx(world, "location = /gone.png { return 404 \"no icon here\"; }",
                                         [&](wxtest::Nginx& nginx) {
                                             std::string text = fetched(nginx.url() + "/icon.png", bytes(1 << 20));
                                             text += "|" + fetched(nginx.url() + "/huge.png", "");
                                             text += "|" + fetched(nginx.url() + "/gone.png", "no icon here");
                                             return text;
                                         });
    EXPECT_EQ("1048576 same|4,1,1,2|" + Messages::get("err_no_space2") + "\n|12 same", result);
}

TEST(DownloadUrlTest, FailuresNameTheUrl) {
    EXPECT_EQ(wxtest::describeError(internalError("DownloadUrl", 14)), fetched("", ""));
    World world;
    world.put("icon.png", bytes(100000));
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        std::string text = fetched("http://127.0.0.1:1/icon.png", "") + "|";
        // A server that stops sending fails once the speed limit's time is up
        // (libcurl averages the speed over the last five seconds).
        downloadUrlLimits().lowSpeedSeconds = 1;
        wxtest::TcpRelay relay(nginx.port(), wxtest::RelayRule{0, 0, 5000, -1});
        const auto start = std::chrono::steady_clock::now();
        const std::string url = "http://127.0.0.1:" + std::to_string(relay.port()) + "/icon.png";
        text += fetched(url, "").substr(0, 36 + url.size());
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return text + (seconds < 15 ? " in time" : " too slow");
    });
    EXPECT_EQ(0u, result.find("4,1,1,2|Failed to download the file http://127.0.0.1:1/icon.png:\nFailed to connect"))
        << result;
    EXPECT_NE(std::string::npos, result.find("|4,1,1,2|Failed to download the file http://127.0.0.1:")) << result;
    EXPECT_NE(std::string::npos, result.find(" in time")) << result;
}

// The URL comes from the catalogue of a mirror and the bytes go to the web
// interface: a URL of another scheme once read any local file there. Only a
// catalogue of a local source may name local files.
TEST(DownloadUrlTest, OnlyWebServersAreAsked) {
    World world;
    world.put("icon.png", "local bytes");
    EXPECT_EQ("11 same", fetched("file://" + world.served / "icon.png", "local bytes", true));
    for (const std::string& url : {"file://" + world.served / "icon.png", std::string("dict://127.0.0.1:1/icon"),
                                   std::string("ftp://127.0.0.1:1/icon.png")}) {
        const std::string scheme = url.substr(0, url.find(':'));
        EXPECT_EQ("4,1,1,2|Failed to download the file " + url + ":\nProtocol \"" + scheme +
                      "\" not supported or disabled in libcurl\n",
                  fetched(url, ""));
    }
}

} // namespace
