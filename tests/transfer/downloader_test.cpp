#include <chrono>
#include <csignal>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/options.h"
#include "core/progress.h"
#include "core/util.h"
#include "messages/messages.h"
#include "transfer/http_error.h"
#include "transfer/curl_downloader.h"
#include "transfer/downloader.h"
#include "core/md5.h"
#include "support/error_text.h"
#include "support/processes.h"
#include "support/scripted_http.h"
#include "support/sized_mount.h"
#include "support/tcp_relay.h"
#include "support/test_ca.h"
#include "transfer_fixture.h"

namespace {

using transfertest::bytes;
using transfertest::requestsOf;
using transfertest::waits;
using transfertest::withNginx;
using transfertest::World;

// The outcome of one download: "none" or the error's description, with the
// HTTP code of an http_error.
std::string outcome(Downloader& downloader) {
    try {
        downloader.download();
    } catch (const http_error& e) {
        return "http " + std::to_string(e.code) + " " + e.url + " " + wxtest::describeError(e);
    } catch (const error& e) {
        return wxtest::describeError(e);
    }
    return "none";
}

std::string fetch(const std::string& base, const std::string& path, const std::string& destination) {
    CurlDownloader downloader(destination, path);
    downloader.addBaseUrl(base);
    return outcome(downloader);
}

std::string sleeps() {
    std::string text;
    for (unsigned int s : waits()) text += std::to_string(s);
    return text;
}

std::string pkgDownloadFailed(const std::string& url, const std::string& reason) {
    return "Failed to download the file " + url + ":\n" + reason + "\n";
}

// Records every text the retry value shows.
class TextRecorder : public ProgressValueObserver {
public:
    explicit TextRecorder(const ProgressValuePtr& value_) : value(value_) {}
    void valueChanged() override {
        if (!value->text.empty()) texts.push_back(value->text);
    }
    ProgressValuePtr value;
    std::vector<std::string> texts;
};

TEST(DownloaderTest, NeedsABaseUrlBeforeItOpensTheFile) {
    wxtest::TempDir dir;
    CurlDownloader downloader(dir / "deep/er/file", "file");
    EXPECT_TRUE(wxtest::exists(dir / "deep/er"));   // the directory is made at once
    EXPECT_EQ(wxtest::describeError(error(3, 1, 1, 3) << Messages::get("err_srcs_empty")), outcome(downloader));
    EXPECT_FALSE(wxtest::exists(dir / "deep/er/file"));

    downloader.addBaseUrl("http://host/dir");
    downloader.addBaseUrl("http://host/other/");
    EXPECT_EQ((std::vector<std::string>{"http://host/dir/", "http://host/other/"}), downloader.baseUrls);
}

TEST(DownloaderTest, ADirectoryThatCannotBeMadeIsReported) {
    wxtest::TempDir dir;
    wxtest::writeFile(dir / "plain", "");
    const std::string failure = wxtest::failureOf([&] { CurlDownloader(dir / "plain/sub/file", "file"); });
    EXPECT_NE(std::string::npos, failure.find("Unable to create the directory " + dir / "plain/sub" + ".\n"))
        << failure;
}

TEST(DownloaderTest, DownloadsFromTheFirstBaseUrlOnlyAndOnlyOnce) {
    World world;
    world.put("first/pkg.rpm", "from the first");
    world.put("second/pkg.rpm", "from the second");
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        CurlDownloader downloader(world.target / "pkg.rpm", "pkg.rpm");
        downloader.addBaseUrl(nginx.url() + "/first");
        downloader.addBaseUrl(nginx.url() + "/second/");
        std::string text = outcome(downloader);
        text += " " + wxtest::readFile(world.target / "pkg.rpm");
        wxtest::writeFile(world.target / "pkg.rpm", "kept");
        text += " " + outcome(downloader);
        text += " " + wxtest::readFile(world.target / "pkg.rpm");
        return text + " | " + requestsOf(nginx, 1) + " | " + std::to_string(downloader.byteProgress->value);
    });
    EXPECT_EQ("none from the first none kept | GET /first/pkg.rpm HTTP/1.1 200 | 14", result);
}

TEST(DownloaderTest, FinalHttpAnswersEndAfterOneRequest) {
    World world;
    std::string locations;
    for (int code : {401, 402, 403, 404, 418}) {
        const std::string c = std::to_string(code);
        locations += "location = /s" + c + " { return " + c + "; }\n";
    }
    const std::string result = withNginx(world, locations, [&](wxtest::Nginx& nginx) {
        std::string text;
        for (const char* code : {"401", "402", "403", "404", "418"}) {
            const std::string failure = fetch(nginx.url(), std::string("s") + code, world.target / "f");
            const std::string url = nginx.url() + "/s" + code;
            const std::string expected = std::string("http ") + code + " " + url + " 1,2,1,2|" +
                                         pkgDownloadFailed(url, std::string("The requested URL returned error: ") + code);
            if (failure != expected) text += failure + "\n";
        }
        return text + requestsOf(nginx, 5) + " waits:" + sleeps();
    });
    EXPECT_EQ("GET /s401 HTTP/1.1 401; GET /s402 HTTP/1.1 402; GET /s403 HTTP/1.1 403; GET /s404 HTTP/1.1 404; "
              "GET /s418 HTTP/1.1 418 waits:",
              result);
}

TEST(DownloaderTest, OtherFailuresAreRetriedWithGrowingWaits) {
    World world;
    const std::string result = withNginx(world, "location = /broken { return 500; }", [&](wxtest::Nginx& nginx) {
        CurlDownloader downloader(world.target / "f", "broken");
        downloader.addBaseUrl(nginx.url());
        auto recorder = std::make_shared<TextRecorder>(downloader.retryProgress);
        downloader.retryProgress->subscribe(recorder);
        std::string text = outcome(downloader);
        text += "\nretry " + std::to_string(downloader.retryProgress->value) + " of " +
                           std::to_string(downloader.retryProgress->maximum) + ", text " +
                           downloader.retryProgress->text + "\n";
        for (size_t i = 0; i < 3; ++i) text += recorder->texts[i] + "\n";
        return text + std::to_string(recorder->texts.size()) + " texts, " + std::to_string(waits().size()) +
               " seconds, " + std::to_string(nginx.requests(4).size()) + " requests";
    });
    const std::string reason = "The requested URL returned error: 500";
    EXPECT_EQ("http 500 http://127.0.0.1:PORT/broken 1,2,1,2|" + pkgDownloadFailed("http://127.0.0.1:PORT/broken", reason) +
                  "\nretry 3 of 3, text " + reason + "\n" + reason + ". Will retry in 3 second(s)...\n" + reason +
                  ". Will retry in 2 second(s)...\n" + reason + ". Will retry in 1 second(s)...\n" +
                  "26 texts, 25 seconds, 4 requests",
              std::regex_replace(result, std::regex(R"(127\.0\.0\.1:\d+)"), "127.0.0.1:PORT"));
}

// A host that does not resolve fails each download with libcurl's own
// reason, also the second one, which takes the handle the first left for
// the server (one that has its receive buffer already).
TEST(DownloaderTest, EveryFailureOfAServerNamesLibcurlsReason) {
    World world;
    const std::string result = withNginx(world, "", [&](wxtest::Nginx&) {
        std::string text;
        for (int i = 0; i < 2; ++i) text += fetch("http://wx-nowhere.invalid/pub", "x.rpm", world.target / "x.rpm");
        return text;
    });
    const std::string once = "http 0 http://wx-nowhere.invalid/pub/x.rpm 1,2,1,2|" +
                             pkgDownloadFailed("http://wx-nowhere.invalid/pub/x.rpm",
                                               "Could not resolve host: wx-nowhere.invalid");
    EXPECT_EQ(once + once, result);
}

TEST(DownloaderTest, ARefusedFtpServerIsRetriedAndGivesCodeZero) {
    World world;
    const std::string result = withNginx(world, "", [&](wxtest::Nginx&) {
        const std::string failure = fetch("ftp://127.0.0.1:1/pub", "x.rpm", world.target / "x.rpm");
        return failure + " waits:" + std::to_string(waits().size());
    });
    EXPECT_EQ(0u, result.find("http 0 ftp://127.0.0.1:1/pub/x.rpm 1,2,1,2|Failed to download the file "
                              "ftp://127.0.0.1:1/pub/x.rpm:\n"))
        << result;
    EXPECT_NE(std::string::npos, result.find(" waits:25")) << result;
}

TEST(DownloaderTest, RetryCountZeroNeverGivesUp) {
    World world;
    const std::string result = withNginx(world, "location = /broken { return 503; }", [&](wxtest::Nginx& nginx) {
        Options::instance().retryCount = 0;
        // Only a cancellation ends it: raised after ten attempts' waits.
        downloadTimings().sleep = [](unsigned int) {
            static int seconds = 0;
            if (++seconds == 3 + 7 + 15 * 8) onTerminationSignal(SIGINT);
        };
        const std::string failure = fetch(nginx.url(), "broken", world.target / "f");
        return failure + " " + std::to_string(nginx.requests(10).size());
    });
    EXPECT_EQ("2,2,2,1|Interrupted by user\n 10", result);
}

TEST(DownloaderTest, AFullDiskEndsAtOnce) {
    World world;
    world.put("big", bytes(3 << 20));
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        wxtest::SizedMount disk(world.target / "small", 512);
        // The file's sum was being computed beside the transfer when the disk filled.
        const std::size_t threads = wxtest::threadsOfThisProcess();
        const std::string failure = fetch(nginx.url(), "big", disk.path() + "/big");
        return failure + " " + requestsOf(nginx, 1) + " waits:" + sleeps() +
               " threads:" + std::to_string(wxtest::threadsOfThisProcessOnceAt(threads) - threads);
    });
    EXPECT_EQ("4,1,1,2|" + Messages::get("err_no_space2") + "\n GET /big HTTP/1.1 200 waits: threads:0", result);
}

TEST(DownloaderTest, AnInterruptStopsTheTransferWithoutAnotherRequest) {
    World world;
    world.put("slow", bytes(400000));
    const std::string result = withNginx(world, "limit_rate 100k;", [&](wxtest::Nginx& nginx) {
        std::signal(SIGINT, onTerminationSignal);
        CurlDownloader downloader(world.target / "slow", "slow");
        downloader.addBaseUrl(nginx.url());
        struct Interrupter : ProgressValueObserver {
            ProgressValuePtr bytes;
            void valueChanged() override {
                if (bytes->value > 0) std::raise(SIGINT);
            }
        };
        auto interrupter = std::make_shared<Interrupter>();
        interrupter->bytes = downloader.byteProgress;
        downloader.byteProgress->subscribe(interrupter);
        const auto start = std::chrono::steady_clock::now();
        const std::string failure = outcome(downloader);
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return failure + " " + std::to_string(nginx.requests(1).size()) + " " + (seconds < 2 ? "quick" : "slow");
    });
    EXPECT_EQ("2,2,2,1|Interrupted by user\n 1 quick", result);
}

TEST(DownloaderTest, AnErrorOfAnObserverComesBackAfterTheTransfer) {
    World world;
    world.put("pkg.rpm", bytes(300000));
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        CurlDownloader downloader(world.target / "pkg.rpm", "pkg.rpm");
        downloader.addBaseUrl(nginx.url());
        struct Failing : ProgressValueObserver {
            ProgressValuePtr bytes;
            void valueChanged() override {
                if (bytes->value > 0) throw internalError("ProgressValueRender", 61);
            }
        };
        auto failing = std::make_shared<Failing>();
        failing->bytes = downloader.byteProgress;
        downloader.byteProgress->subscribe(failing);
        const std::string failure = outcome(downloader);
        return failure + " " + std::to_string(nginx.requests(1).size()) + " waits:" + sleeps();
    });
    EXPECT_EQ(wxtest::describeError(internalError("ProgressValueRender", 61)) + " 1 waits:", result);
}

TEST(DownloaderTest, TheFirstWaitTakesThreeSecondsOfRealTime) {
    World world;
    const std::string result = withNginx(world, "location = /broken { return 500; }", [&](wxtest::Nginx& nginx) {
        downloadTimings().sleep = [](unsigned int s) { sleepSeconds(s); };
        Options::instance().retryCount = 1;
        const auto start = std::chrono::steady_clock::now();
        fetch(nginx.url(), "broken", world.target / "f");
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        return std::to_string(ms.count() >= 3000 && ms.count() < 4500) + " " + std::to_string(ms.count());
    });
    EXPECT_EQ(0u, result.find("1 ")) << result;
}

// Resumption: the relay cuts the first answer at 90 per cent.
struct ResumeCase {
    const char* name;
    const char* serverExtra;
    bool replaceBetween;       // the file changes on the server before the second request
    int requests;
    double sentAtMost;         // body bytes nginx sent, in files
};

TEST(DownloaderTest, ACutTransferContinuesWhereItStopped) {
    const size_t size = 1 << 20;
    const size_t cut = size * 9 / 10;
    const ResumeCase cases[] = {
        {"continues", "", false, 2, 1.15},
        {"file replaced", "", true, 3, 3.05},
        {"ranges refused", "max_ranges 0;", false, 3, 3.05},
    };
    for (const ResumeCase& c : cases) {
        World world;
        world.put("pkg.rpm", bytes(size, 'o'));
        const std::string result = withNginx(world, c.serverExtra, [&](wxtest::Nginx& nginx) {
            // Headers come first: cut the first connection just after 90% of the body.
            wxtest::TcpRelay relay(nginx.port(), [&](int connection) {
                wxtest::RelayRule rule;
                if (connection == 0) rule.cutAfter = static_cast<std::int64_t>(cut) + 250;
                return rule;
            });
            bool replaced = false;
            if (c.replaceBetween)
                downloadTimings().sleep = [&](unsigned int) {
                    if (!replaced) {
                        // Another modification time: nginx's entity tag is made of it and the size.
                        world.put("pkg.rpm", bytes(size, 'n'));
                        wxtest::run({"touch", "-d", "2030-01-01", world.served / "pkg.rpm"});
                    }
                    replaced = true;
                };
            CurlDownloader downloader(world.target / "pkg.rpm", "pkg.rpm");
            downloader.addBaseUrl("http://127.0.0.1:" + std::to_string(relay.port()));
            const std::string failure = outcome(downloader);
            const auto requests = nginx.requests(c.requests);
            size_t sent = 0;
            for (const auto& r : requests) sent += r.bodyBytes;
            const std::string expected = bytes(size, c.replaceBetween ? 'n' : 'o');
            std::string text = failure + " same:" + std::to_string(wxtest::readFile(world.target / "pkg.rpm") == expected) +
                               " requests:" + std::to_string(requests.size());
            // The sum covers the whole file: the kept bytes and the rest, or only the new body.
            if (downloader.md5() != md5OfFile(world.target / "pkg.rpm")) text += " sum " + downloader.md5();
            std::smatch range;
            if (requests.size() >= 2 && std::regex_match(requests[1].range, range, std::regex("bytes=(\\d+)-"))) {
                const double from = std::stod(range[1]) / size;
                text += std::string(" range:") + (from > 0.85 && from < 0.95 ? "~90%" : range[0].str());
            }
            if (sent > c.sentAtMost * size) text += " sent too much: " + std::to_string(sent);
            // The byte progress counts the kept bytes too.
            if (downloader.byteProgress->value != size || downloader.byteProgress->maximum != size)
                text += " progress " + std::to_string(downloader.byteProgress->value) + " of " +
                        std::to_string(downloader.byteProgress->maximum);
            return text;
        });
        EXPECT_EQ(std::string("none same:1 requests:") + std::to_string(c.requests) + " range:~90%", result)
            << c.name;
    }
}

TEST(DownloaderTest, AStalledServerFailsTheAttemptAndTheNextOneWorks) {
    World world;
    world.put("pkg.rpm", bytes(200000));
    const std::string result = withNginx(world, "", [&](wxtest::Nginx& nginx) {
        wxtest::TcpRelay relay(nginx.port(), [](int connection) {
            wxtest::RelayRule rule;
            if (connection == 0) rule.stallAfter = 1000;
            return rule;
        });
        const auto start = std::chrono::steady_clock::now();
        const std::string failure = fetch("http://127.0.0.1:" + std::to_string(relay.port()), "pkg.rpm",
                                          world.target / "pkg.rpm");
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return failure + " same:" + std::to_string(wxtest::readFile(world.target / "pkg.rpm") == bytes(200000)) +
               " connections:" + std::to_string(relay.connections()) + (seconds < 10 ? " in time" : " too slow");
    });
    EXPECT_EQ("none same:1 connections:2 in time", result);
}

TEST(DownloaderTest, CredentialsOfAnyTextReachTheServer) {
    World world;
    world.put("private/pkg.rpm", "secret package");
    wxtest::TempDir auth;
    const wxtest::RunResult hash = wxtest::run({"openssl", "passwd", "-apr1", "p:a@ss w0rd"});
    ASSERT_EQ(0, hash.status) << hash.err;
    wxtest::writeFile(auth / "htpasswd", "us@er:" + hash.out);
    const std::string extra = "location /private { auth_basic wx; auth_basic_user_file " + auth / "htpasswd" + "; }";
    const std::string result = withNginx(world, extra, [&](wxtest::Nginx& nginx) {
        std::string text;
        for (const char* password : {"wrong", "p:a@ss w0rd"}) {
            CurlDownloader downloader(world.target / "pkg.rpm", "private/pkg.rpm");
            downloader.addBaseUrl(nginx.url());
            downloader.setAuth("us@er", password);
            const std::string failure = outcome(downloader);
            text += failure.substr(0, failure.find(' ', 6)) + ";";
        }
        // A password in a source URL never shows in the error.
        const std::string inUrl = fetch("http://user:p:a@ss@127.0.0.1:" + std::to_string(nginx.port()), "missing",
                                        world.target / "x");
        text += wxtest::readFile(world.target / "pkg.rpm") + ";";
        return text +
               std::to_string(inUrl.find("http://user:***@127.0.0.1") != std::string::npos) +
               std::to_string(inUrl.find("a@ss") == std::string::npos);
    });
    EXPECT_EQ("http 401;none;secret package;11", result);
}

// A certificate that does not verify is not retried: no wait mends it, and
// with no limit on the retries the download would never end.
TEST(DownloaderTest, HttpsChecksThePeerAndTheHostName) {
    struct Case {
        const char* name;
        const char* certificateFor;
        bool trusted;
        bool works;
    } cases[] = {
        {"trusted", "localhost", true, true},
        {"unknown authority", "localhost", false, false},
        {"other host name", "other.example.test", true, false},
    };
    for (const Case& c : cases) {
        World world;
        world.put("pkg.rpm", "over tls");
        wxtest::TestCa ca(c.certificateFor);
        wxtest::TestCa stranger;
        const std::string result = withNginx(world, ca.nginxDirectives(), [&](wxtest::Nginx& nginx) {
            (c.trusted ? ca : stranger).trustOnlyThis();
            Options::instance().retryCount = 3;
            const std::string url = "https://localhost:" + std::to_string(nginx.port());
            const std::string failure = fetch(url, "pkg.rpm", world.target / "pkg.rpm");
            return (failure == "none" ? wxtest::readFile(world.target / "pkg.rpm") : failure.substr(0, 7)) +
                   " waits:" + sleeps();
        });
        EXPECT_EQ(c.works ? "over tls waits:" : "http 0  waits:", result) << c.name;
    }
}

// A redirect never drops TLS: the plain-channel warnings go by the
// source's URL, so an https:// source must not end up on plain http://.
TEST(DownloaderTest, AnHttpsSourceIsFollowedOnlyToHttps) {
    World world;
    world.put("pkg.rpm", "over tls");
    wxtest::TestCa ca("localhost");
    const std::string result = withNginx(world, ca.nginxDirectives(), [&](wxtest::Nginx& nginx) {
        ca.trustOnlyThis();
        Options::instance().retryCount = 1;
        wxtest::ScriptedHttpServer plain([](int, const std::string&) {
            return wxtest::ScriptedAnswer::of(wxtest::httpHead("200 OK", "Content-Length: 5\r\n") + "plain");
        });
        wxtest::NginxOptions options;
        options.root = world.served.path();
        options.listenExtra = "ssl";
        options.serverExtra = ca.nginxDirectives() + " location = /moved.rpm { return 302 /pkg.rpm; }" +
                              " location = /plain.rpm { return 302 " + plain.url() + "pkg.rpm; }";
        nginx.reconfigure(options);
        const std::string url = "https://localhost:" + std::to_string(nginx.port());
        std::string text;
        for (const char* path : {"moved.rpm", "plain.rpm"}) {
            const std::string failure = fetch(url, path, world.target / path);
            text += std::string(path) + ": " +
                    (failure == "none" ? wxtest::readFile(world.target / path) : failure.substr(failure.rfind(":\n") + 2)) +
                    "\n";
        }
        return text + "plain requests: " + std::to_string(plain.heads().size());
    });
    EXPECT_EQ("moved.rpm: over tls\nplain.rpm: Protocol \"http\" not supported or disabled in libcurl\n\n"
              "plain requests: 0",
              result);
}

// A server that lies about the part it sends: libcurl checks only where a
// partial answer starts, so each lie below once ended in a cut file taken
// for the whole one. The first answer of a resumed file is cut at 600 of
// its 1000 bytes; whatever is not taken is fetched again whole.
TEST(DownloaderTest, APartialAnswerIsTakenOnlyAsTheRestThatWasAskedFor) {
    const std::string body = bytes(1000);
    const std::string cutFirst = wxtest::httpHead("200 OK", "Content-Length: 1000\r\nETag: \"e\"\r\n") +
                                 body.substr(0, 600);
    const auto partial = [](const std::string& range, const std::string& bytes) {
        return wxtest::httpHead("206 Partial Content", "Content-Length: " + std::to_string(bytes.size()) +
                                                           "\r\nETag: \"e\"\r\n" + range) +
               bytes;
    };
    const std::string whole = wxtest::httpHead("200 OK", "Content-Length: 1000\r\n") + body;
    const struct {
        const char* name;
        std::vector<std::string> answers;   // the last one answers every later request too
        std::string expected;               // outcome, requests and the Range of each
    } cases[] = {
        {"the rest, as asked", {cutFirst, partial("Content-Range: bytes 600-999/1000\r\n", body.substr(600))},
         "none requests:2 [][bytes=600-]"},
        {"a part for a whole request", {partial("Content-Range: bytes 500-899/1000\r\n", body.substr(500, 400)), whole},
         "none requests:2 [][]"},
        {"no range and no bytes", {cutFirst, partial("", ""), whole}, "none requests:3 [][bytes=600-][]"},
        {"the range ends early", {cutFirst, partial("Content-Range: bytes 600-699/1000\r\n", body.substr(600, 100)), whole},
         "none requests:3 [][bytes=600-][]"},
        {"a range of a longer file",
         {cutFirst, partial("Content-Range: bytes 600-1099/1100\r\n", bytes(500, 'z')), whole},
         "none requests:3 [][bytes=600-][]"},
        {"a range of unknown size that ends early",
         {cutFirst, partial("Content-Range: bytes 600-699/*\r\n", body.substr(600, 100)), whole},
         "none requests:3 [][bytes=600-][]"},
    };
    for (const auto& c : cases) {
        World world;
        const std::string result = withNginx(world, "", [&](wxtest::Nginx&) {
            wxtest::ScriptedHttpServer server([&](int request, const std::string&) {
                return wxtest::ScriptedAnswer::of(c.answers[std::min<size_t>(request, c.answers.size() - 1)]);
            });
            std::string text = fetch(server.url(), "f", world.target / "f");
            if (wxtest::readFile(world.target / "f") != body) text += " not the file";
            text += " requests:" + std::to_string(server.heads().size()) + " ";
            for (const std::string& head : server.heads()) text += "[" + wxtest::requestHeader(head, "Range") + "]";
            return text;
        });
        EXPECT_EQ(c.expected, result) << c.name;
    }
}

// A server that answers every request for the whole file with a part of it
// fails the download with the reason, after the retries.
TEST(DownloaderTest, OnlyPartsOfTheFileEndInAnError) {
    World world;
    const std::string result = withNginx(world, "", [&](wxtest::Nginx&) {
        wxtest::ScriptedHttpServer server([](int, const std::string&) {
            return wxtest::ScriptedAnswer::of(
                wxtest::httpHead("206 Partial Content", "Content-Length: 4\r\nContent-Range: bytes 4-7/8\r\n") + "half");
        });
        const std::string failure = fetch(server.url(), "f", world.target / "f");
        return failure + " seconds waited:" + std::to_string(waits().size()) +
               " requests:" + std::to_string(server.heads().size());
    });
    EXPECT_EQ(std::string("http 206 URL ") + "1,2,1,2|Failed to download the file URL:\n" +
                  "The file is incomplete\n seconds waited:25 requests:4",
              std::regex_replace(result, std::regex("http://127.0.0.1:\\d+/f"), "URL"));
}

// An answer that declares its length.
std::string sizedAnswer(const std::string& status, const std::string& headers, const std::string& body) {
    return wxtest::httpHead(status, headers + "Content-Length: " + std::to_string(body.size()) + "\r\n") + body;
}

// Downloads "f" from a server that gives `answers` in turn (the last one to
// every later request too), the downloader set up by `setUp`: the outcome,
// the requests made, "file" when the file holds `body`, and "not modified".
// With `header`, then each request's value of it in brackets.
std::string scriptedDownload(const std::vector<std::string>& answers, const std::string& body,
                             const std::function<void(CurlDownloader&)>& setUp, const char* header = nullptr) {
    World world;
    const std::string result = withNginx(world, "", [&](wxtest::Nginx&) {
        wxtest::ScriptedHttpServer server([&](int request, const std::string&) {
            return wxtest::ScriptedAnswer::of(answers[std::min<size_t>(request, answers.size() - 1)]);
        });
        CurlDownloader downloader(world.target / "f", "f");
        downloader.addBaseUrl(server.url());
        setUp(downloader);
        std::string text = outcome(downloader);
        text += " requests:" + std::to_string(server.heads().size());
        if (downloader.state == CurlDownloader::FINISHED && wxtest::readFile(world.target / "f") == body) text += " file";
        if (downloader.notModified) text += " not modified";
        if (downloader.remoteTime >= 0) text += " time:" + std::to_string(downloader.remoteTime);
        if (header != nullptr)
            for (const std::string& head : server.heads()) text += " [" + wxtest::requestHeader(head, header) + "]";
        return text;
    });
    return std::regex_replace(result, std::regex("http://127.0.0.1:\\d+/f"), "URL");
}

// An answer outside 2xx that libcurl does not fail (it fails 400 and above)
// is not the file: neither a redirect it does not follow nor a "not
// modified" that nothing asked for. Each attempt fails with the status, is
// retried, and the download gives up as after any other failure. A "not
// modified" to a request with a time is the answer that was asked for.
TEST(DownloaderTest, AnAnswerOutsideTwoHundredIsNotTheFile) {
    const std::string page = "<html>not the file</html>";
    const auto answer = sizedAnswer;
    const std::string body = bytes(1000);
    const std::string cutFirst = wxtest::httpHead("200 OK", "Content-Length: 1000\r\nETag: \"e\"\r\n") +
                                 body.substr(0, 600);
    const std::string failed = "1,2,1,2|Failed to download the file URL:\nThe file is incomplete (HTTP ";
    const struct {
        const char* name;
        std::vector<std::string> answers;   // the last one answers every later request too
        std::string expected;               // outcome and requests
        bool conditional = false;
        std::time_t ifModifiedSince = 0;
    } cases[] = {
        {"304 to a request with a time", {wxtest::httpHead("304 Not Modified")}, "none requests:1 not modified", true,
         1000000000},
        {"304 to a conditional request without a time", {wxtest::httpHead("304 Not Modified")},
         "http 304 URL " + failed + "304)\n requests:4", true, 0},
        {"300 with a page and no Location", {answer("300 Multiple Choices", "", page)},
         "http 300 URL " + failed + "300)\n requests:4"},
        {"302 with a page and no Location", {answer("302 Found", "", page)}, "http 302 URL " + failed + "302)\n requests:4"},
        {"304 to a request that asked for no condition", {wxtest::httpHead("304 Not Modified")},
         "http 304 URL " + failed + "304)\n requests:4"},
        {"an interim answer only", {"HTTP/1.1 100 Continue\r\n\r\n"},
         "http 100 URL 1,2,1,2|Failed to download the file URL:\nEmpty reply from server\n requests:4"},
        {"a redirect, then a redirect past the limit",
         {wxtest::httpHead("302 Found", "Location: /g\r\n"), wxtest::httpHead("302 Found", "Location: /h\r\n")},
         "http 302 URL 1,2,1,2|Failed to download the file URL:\nMaximum (1) redirects followed\n requests:8"},
        {"101 that nothing asked for", {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\nConnection: upgrade\r\n\r\n" + page},
         "http 101 URL " + failed + "101)\n requests:4"},
        {"a page after a cut", {cutFirst, answer("302 Found", "ETag: \"e\"\r\n", page)},
         "http 302 URL " + failed + "302)\n requests:5"},
        {"the file after a redirect", {wxtest::httpHead("301 Moved", "Location: /g\r\n"), answer("200 OK", "", body)},
         "none requests:2 file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, scriptedDownload(c.answers, body, [&](CurlDownloader& downloader) {
                      downloader.conditional = c.conditional;
                      downloader.ifModifiedSince = c.ifModifiedSince;
                  }))
            << c.name;
    }
}

// A connection closed before the empty line that ends the headers (a
// server restarted in the middle of its answer) gives no file, wherever the
// headers stop: libcurl itself lets the answer pass as one without a body
// when it has not yet read a length. The attempt fails and is retried; a
// server that always stops there ends in the download error.
TEST(DownloaderTest, AnAnswerCutInsideItsHeadersIsNoFile) {
    const std::string body = bytes(1000);
    const std::string whole = sizedAnswer("200 OK", "ETag: \"e\"\r\n", body);
    const std::string incomplete = "The file is incomplete";
    const struct {
        const char* name;
        std::string cut;      // the first answer, closed after these bytes
        std::string reason;   // of the error when every answer is cut so
    } cases[] = {
        {"after the status line", "HTTP/1.1 200 OK\r\n", incomplete},
        {"after a header line", "HTTP/1.1 200 OK\r\nServer: nginx\r\nDate: Thu, 17 Dec 2026 18:00:00 GMT\r\n",
         incomplete},
        {"inside a header line", "HTTP/1.1 200 OK\r\nServer: nginx\r\nContent-Ty", incomplete},
        {"after the validators",
         "HTTP/1.1 200 OK\r\nETag: \"e\"\r\nLast-Modified: Thu, 17 Dec 2026 18:00:00 GMT\r\n", incomplete},
        {"after the length", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n",
         "transfer closed with 1000 bytes remaining to read"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ("none requests:2 file", scriptedDownload({c.cut, whole}, body, [](CurlDownloader&) {})) << c.name;
        EXPECT_EQ("http 200 URL 1,2,1,2|Failed to download the file URL:\n" + c.reason + "\n requests:4",
                  scriptedDownload({c.cut}, body, [](CurlDownloader&) {}))
            << c.name;
    }
}

// A mirror's copy takes the server's time of the file, by which the next
// run asks whether it changed: only from a body whose end the answer itself
// marks (a length, a chunked body). A body that the closed connection alone
// ended may have been cut where it looked whole, and a copy with the
// server's time would never be fetched again.
TEST(DownloaderTest, TheServersTimeIsTakenOnlyFromABodyWhoseEndIsMarked) {
    const std::string body = bytes(1000);
    const std::string time = "Last-Modified: Thu, 17 Dec 2026 18:00:00 GMT\r\n";
    const std::string chunked = wxtest::httpHead("200 OK", time + "Transfer-Encoding: chunked\r\n") + "3e8\r\n" + body +
                                "\r\n0\r\n\r\n";
    const struct {
        const char* name;
        std::string answer;
        std::string expected;
    } cases[] = {
        {"a length", sizedAnswer("200 OK", time, body), "none requests:1 file time:1797530400"},
        {"a chunked body", chunked, "none requests:1 file time:1797530400"},
        {"ended by the connection", wxtest::httpHead("200 OK", time) + body, "none requests:1 file"},
        {"empty, ended by the connection", wxtest::httpHead("200 OK", time), "none requests:1"},
        {"a length, no time", sizedAnswer("200 OK", "", body), "none requests:1 file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, scriptedDownload({c.answer}, body, [](CurlDownloader& downloader) {
                      downloader.conditional = true;
                  }))
            << c.name;
    }
}

// Whether the file changed since the copy's time is the server's to say:
// the request names the time, a 304 keeps the copy, and a 200 is the
// changed file whatever its Last-Modified, also when the copy's time lies
// after it (taken from a server whose clock once ran ahead).
TEST(DownloaderTest, TheServerJudgesWhetherTheFileChangedSinceTheCopysTime) {
    const std::string body = bytes(1000);
    const std::string time = "Last-Modified: Thu, 17 Dec 2026 18:00:00 GMT\r\n";
    const struct {
        const char* name;
        std::time_t copysTime;
        std::string answer;
        std::string expected;
        std::string asked;   // the request's If-Modified-Since
    } cases[] = {
        {"changed, the copy's time before the server's", 1000000000, sizedAnswer("200 OK", time, body),
         "none requests:1 file time:1797530400", "Sun, 09 Sep 2001 01:46:40 GMT"},
        {"changed, the copy's time in the future", 2240611200, sizedAnswer("200 OK", time, body),
         "none requests:1 file time:1797530400", "Tue, 01 Jan 2041 00:00:00 GMT"},
        // The 304's Last-Modified is the server's time (libcurl reads it
        // from a 2xx answer only): a copy of another time is not the file.
        {"not modified", 2240611200, wxtest::httpHead("304 Not Modified", time),
         "none requests:1 not modified time:1797530400", "Tue, 01 Jan 2041 00:00:00 GMT"},
        {"not modified, no time", 2240611200, wxtest::httpHead("304 Not Modified", ""), "none requests:1 not modified",
         "Tue, 01 Jan 2041 00:00:00 GMT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected + " [" + c.asked + "]", scriptedDownload({c.answer}, body,
                                                                      [&](CurlDownloader& downloader) {
                                                                          downloader.conditional = true;
                                                                          downloader.ifModifiedSince = c.copysTime;
                                                                      },
                                                                      "If-Modified-Since"))
            << c.name;
    }
}

// The size bound counts the bytes the file holds: those kept from a cut
// attempt and those written since, never the length of an answer that is
// not written (a redirect's page, an error page) nor the whole file's
// length against the rest that was asked for. The bound here is 1000 bytes;
// a file cut at 600 has kept those bytes.
TEST(DownloaderTest, TheSizeBoundCountsTheBytesOfTheFile) {
    const std::string body = bytes(1000);
    const std::string longer = bytes(1001);
    const auto answer = sizedAnswer;
    const std::string cutFirst = wxtest::httpHead("200 OK", "Content-Length: 1000\r\nETag: \"e\"\r\n") +
                                 body.substr(0, 600);
    const std::string tooLarge = "4,1,1,2|Failed to download the file URL:\nthe file is larger than 1000 bytes\n";
    const struct {
        const char* name;
        std::vector<std::string> answers;   // the last one answers every later request too
        std::string expected;               // outcome and requests
    } cases[] = {
        {"as large as the bound", {answer("200 OK", "", body)}, "none requests:1 file"},
        {"a byte more, declared", {answer("200 OK", "", longer)}, tooLarge + " requests:1"},
        {"as large as the bound, not declared", {wxtest::httpHead("200 OK") + body}, "none requests:1 file"},
        {"a byte more, not declared", {wxtest::httpHead("200 OK") + longer}, tooLarge + " requests:1"},
        {"cut, then the rest", {cutFirst, answer("206 Partial Content", "Content-Range: bytes 600-999/1000\r\n",
                                                 body.substr(600))},
         "none requests:2 file"},
        {"cut, then a rest that ends past the bound",
         {cutFirst, answer("206 Partial Content", "Content-Range: bytes 600-1000/1001\r\n", longer.substr(600))},
         tooLarge + " requests:2"},
        {"cut, then the whole file, which fits", {cutFirst, answer("200 OK", "ETag: \"e\"\r\n", body)},
         "none requests:3 file"},
        {"cut, then a whole file past the bound", {cutFirst, answer("200 OK", "ETag: \"f\"\r\n", longer)},
         tooLarge + " requests:3"},
        {"a redirect with a long page",
         {answer("302 Found", "Location: /g\r\n", std::string(5000, 'r')), answer("200 OK", "", body)},
         "none requests:2 file"},
        {"a redirect with a long page of no declared length",
         {wxtest::httpHead("302 Found", "Location: /g\r\n") + std::string(5000, 'r'), answer("200 OK", "", body)},
         "none requests:2 file"},
        {"a page longer than the bound, of a redirect without Location",
         {answer("302 Found", "", std::string(5000, 'x'))},
         "http 302 URL 1,2,1,2|Failed to download the file URL:\nThe file is incomplete (HTTP 302)\n requests:4"},
        {"a server error with a long page", {answer("500 Internal Server Error", "", std::string(5000, 'x'))},
         "http 500 URL 1,2,1,2|Failed to download the file URL:\nThe requested URL returned error: 500\n requests:4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected,
                  scriptedDownload(c.answers, body, [](CurlDownloader& downloader) { downloader.maxBytes = 1000; }))
            << c.name;
    }
}

} // namespace
