#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include <sys/mount.h>

#include "core/error.h"
#include "sources/transfer/ext_catalog_curl_feed_downloader.h"
#include "sources/transfer/ext_catalog_feed.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/private_host.h"
#include "support/test_support.h"

namespace {

const int kHttpPort = 18090;
const int kHttpsPort = 18443;      // certificate for 127.0.0.1
const int kOtherHostPort = 18444;  // certificate for another host name

const std::string kHttp = "http://127.0.0.1:" + std::to_string(kHttpPort);

// A feed of three items: the second lacks its download URL.
const char kFeed[] = R"([
  {"code": "42", "name": "Blog", "version": "1.2", "release": "3", "download_url": "http://x/blog.zip"},
  {"code": "43", "name": "Shop", "version": "2.0", "release": "1"},
  {"code": "7", "name": "Wiki", "version": "0.9", "release": "2", "download_url": "http://x/wiki.zip", "extra": 1}
])";

// Answers with a fixed document, for the reader's cases.
class FixedFeed : public ExtCatalog::IFeedDownloader {
public:
    explicit FixedFeed(std::string text) : text(std::move(text)) {}
    std::string download(const std::string& platform, const std::string& version) override {
        asked = platform + " " + version;
        return text;
    }
    std::string text;
    std::string asked;
};

std::string tableText(const ExtCatalog::FeedTable& table) {
    std::string out;
    for (const auto& entry : table)
        out += entry.first + "=" + entry.second.name + "," + entry.second.version + "," + entry.second.release + "," +
               entry.second.download_url + ";";
    return out;
}

std::string sh(const std::vector<std::string>& argv) {
    const wxtest::RunResult r = wxtest::run(argv);
    if (r.status != 0) throw std::runtime_error(argv[0] + " failed: " + r.err);
    return r.out;
}

// A self-signed certificate and key for `san` (such as "IP:127.0.0.1").
void makeCertificate(const std::string& dir, const std::string& name, const std::string& san) {
    sh({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "2", "-subj", "/CN=wxtest",
        "-addext", "subjectAltName=" + san, "-keyout", dir + "/" + name + ".key", "-out", dir + "/" + name + ".pem"});
}

// nginx on 127.0.0.1 in the private host: plain HTTP on kHttpPort and HTTPS
// on the two TLS ports, serving `www`, with a redirect and a redirect loop.
// The access log holds one request URI per line. Stopped at scope end.
class FeedServer {
public:
    explicit FeedServer(const std::string& dir) : dir(dir) {
        sh({"mkdir", "-p", dir + "/www", dir + "/tmp"});
        makeCertificate(dir, "local", "IP:127.0.0.1");
        makeCertificate(dir, "other", "DNS:other.test");
        std::ofstream conf(dir + "/nginx.conf");
        conf << "daemon on; master_process off; pid " << dir << "/nginx.pid; error_log " << dir << "/error.log;\n"
             << "events {}\nhttp {\n"
             << "  log_format uri '$request_uri'; access_log " << dir << "/access.log uri;\n"
             << "  client_body_temp_path " << dir << "/tmp; proxy_temp_path " << dir << "/tmp;\n"
             << "  fastcgi_temp_path " << dir << "/tmp; uwsgi_temp_path " << dir << "/tmp; scgi_temp_path " << dir
             << "/tmp;\n"
             << "  types { application/json json; text/html html; }\n"
             << "  root " << dir << "/www;\n"
             << "  server { listen 127.0.0.1:" << kHttpPort << ";\n"
             << "    location = /loop { return 302 /loop; }\n"
             << "    location = /moved { return 302 /feed.json; } }\n"
             << "  server { listen 127.0.0.1:" << kHttpsPort << " ssl; ssl_certificate " << dir
             << "/local.pem; ssl_certificate_key " << dir << "/local.key; }\n"
             << "  server { listen 127.0.0.1:" << kOtherHostPort << " ssl; ssl_certificate " << dir
             << "/other.pem; ssl_certificate_key " << dir << "/other.key; }\n"
             << "}\n";
        conf.close();
        sh({"nginx", "-c", dir + "/nginx.conf", "-p", dir + "/"});
    }
    ~FeedServer() {
        std::ifstream pidFile(dir + "/nginx.pid");
        pid_t pid = 0;
        if (pidFile >> pid && pid > 0) kill(pid, SIGKILL);
    }
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    void serve(const std::string& name, const std::string& content) { wxtest::writeFile(dir + "/www/" + name, content); }
    std::string requests() const { return wxtest::readFile(dir + "/access.log"); }
    // Makes libcurl's CA bundle hold only the given certificates (private mount).
    void trust(const std::vector<std::string>& names) const {
        std::string bundle;
        for (const std::string& name : names) bundle += wxtest::readFile(dir + "/" + name + ".pem");
        wxtest::writeFile(dir + "/bundle.pem", bundle);
        if (mount((dir + "/bundle.pem").c_str(), "/etc/ssl/certs/ca-certificates.crt", nullptr, MS_BIND, nullptr) != 0)
            throw std::runtime_error("cannot bind the CA bundle");
    }

private:
    std::string dir;
};

std::string withServer(const std::function<std::string(FeedServer&)>& body) {
    wxtest::TempDir dir;
    return wxtest::inPrivateHost({}, [&] {
        FeedServer server(dir.path());
        return body(server);
    });
}

TEST(ExtCatalogFeedTest, ReadsItemsSkipsIncompleteOnesAndKeepsTheLastOfACode) {
    struct Row {
        const char* name;
        std::string json;
        std::string table;
        std::vector<std::string> skipped;   // logged item failures
    };
    const Row rows[] = {
        {"empty array", "[]", "", {}},
        {"empty object", "{}", "", {}},
        {"second of three lacks download_url", kFeed,
         "42=Blog,1.2,3,http://x/blog.zip;7=Wiki,0.9,2,http://x/wiki.zip;",
         {"Failed to parse Extensions Catalog feed item: No such node (download_url)."}},
        {"later duplicate wins",
         R"([{"code":"a","name":"first","version":"1","release":"1","download_url":"u1"},
             {"code":"a","name":"second","version":"2","release":"2","download_url":"u2"}])",
         "a=second,2,2,u2;", {}},
        {"object members, names ignored",
         R"({"x":{"code":"b","name":"n","version":"1","release":"1","download_url":"u"}})", "b=n,1,1,u;", {}},
        {"numbers read as text, an object as empty text",
         R"([{"code":5,"name":{"en":"x"},"version":1.5,"release":true,"download_url":"u"}])", "5=,1.5,true,u;", {}},
        {"an item that is no object", R"([17, {"code":"c","name":"n","version":"1","release":"1","download_url":"u"}])",
         "c=n,1,1,u;", {"Failed to parse Extensions Catalog feed item: No such node (download_url)."}},
        {"first missing member in reading order", R"([{"name":"n"}])", "",
         {"Failed to parse Extensions Catalog feed item: No such node (download_url)."}},
        {"code checked last", R"([{"name":"n","version":"1","release":"1","download_url":"u"}])", "",
         {"Failed to parse Extensions Catalog feed item: No such node (code)."}},
    };
    for (const Row& row : rows) {
        wxtest::LogCapture log;
        auto feed = std::make_shared<FixedFeed>(row.json);
        ExtCatalog::FeedTable table;
        EXPECT_EQ(wxtest::failureOf([&] { table = ExtCatalog::loadFeed(feed, "unix", "18.0"); }), "none") << row.name;
        EXPECT_EQ(tableText(table), row.table) << row.name;
        EXPECT_EQ(feed->asked, "unix 18.0") << row.name;
        std::vector<std::string> skipped;
        for (const std::string& line : log.lines())
            if (line.rfind("Failed to parse", 0) == 0) skipped.push_back(line);
        EXPECT_EQ(skipped, row.skipped) << row.name;
        EXPECT_TRUE(log.contains("Downloading Extensions Catalog feed...")) << row.name;
    }
}

TEST(ExtCatalogFeedTest, DocumentThatIsNotJsonFails) {
    for (const char* text : {"", "<html>", "[{\"code\":\"1\""}) {
        const std::string failure =
            wxtest::failureOf([&] { ExtCatalog::loadFeed(std::make_shared<FixedFeed>(text), "unix", "1"); });
        EXPECT_EQ(failure.rfind("4,1,1,2|Failed to parse Extensions Catalog feed: <unspecified file>(", 0), 0u)
            << text << ": " << failure;
    }
}

TEST(ExtCatalogFeedTest, EmptyArgumentsAreInternalErrors) {
    const std::string internal = "3,1,1,3|An internal error occured in wendrix, rev.";
    const std::string where = " ExtCatalogCurlFeedDownloader, line ";
    auto expectLine = [&](const std::string& failure, int line) {
        EXPECT_EQ(failure.rfind(internal, 0), 0u) << failure;
        EXPECT_NE(failure.find(where + std::to_string(line) + ".\n"), std::string::npos) << failure;
    };
    expectLine(wxtest::failureOf([] { ExtCatalog::createFeedDownloader(""); }), 14);
    auto downloader = ExtCatalog::createFeedDownloader(kHttp + "/feed.json");
    expectLine(wxtest::failureOf([&] { downloader->download("", ""); }), 19);
    expectLine(wxtest::failureOf([&] { downloader->download("unix", ""); }), 20);
}

TEST(ExtCatalogFeedTest, DownloadsTheFeedWithItsQuery) {
    const std::string result = withServer([](FeedServer& server) {
        server.serve("feed.json", kFeed);
        wxtest::LogCapture log;
        std::string out;
        const auto table =
            ExtCatalog::loadFeed(ExtCatalog::createFeedDownloader(kHttp + "/feed.json"), "unix", "18.0.1");
        out += tableText(table) + "\n";
        // A base URL that has a query already gets a second '?'.
        ExtCatalog::createFeedDownloader(kHttp + "/feed.json?channel=beta")->download("unix", "a&b");
        // Redirects are followed.
        out += std::to_string(ExtCatalog::loadFeed(ExtCatalog::createFeedDownloader(kHttp + "/moved"), "p", "v").size());
        out += "\n" + server.requests();
        out += log.contains("Debug: download extension catalog feed: " + kHttp +
                            "/feed.json?platform=unix&version=18.0.1&wx-compatible")
                   ? "logged"
                   : "not logged";
        return out;
    });
    EXPECT_EQ(result,
              "42=Blog,1.2,3,http://x/blog.zip;7=Wiki,0.9,2,http://x/wiki.zip;\n"
              "2\n"
              "/feed.json?platform=unix&version=18.0.1&wx-compatible\n"
              "/feed.json?channel=beta?platform=unix&version=a&b&wx-compatible\n"
              "/moved?platform=p&version=v&wx-compatible\n"
              "/feed.json\n"
              "logged");
}

TEST(ExtCatalogFeedTest, TransferFailures) {
    const std::string result = withServer([](FeedServer& server) {
        server.serve("feed.json", kFeed);
        server.trust({"local", "other"});
        auto load = [](const std::string& url) {
            return wxtest::failureOf([&] { ExtCatalog::loadFeed(ExtCatalog::createFeedDownloader(url), "unix", "1"); });
        };
        std::string out;
        // A 404 page is read as the feed.
        const std::string notFound = load(kHttp + "/missing.json");
        out += notFound.substr(0, notFound.find('(')) + "\n";
        // libcurl's text names the time taken: keep its start.
        const std::string refused = load("http://127.0.0.1:1/feed.json");
        out += refused.substr(0, refused.find(" after ")) + "\n";
        out += load(kHttp + "/loop") + "\n";
        // Trusted certificate for the right address.
        out += load("https://127.0.0.1:" + std::to_string(kHttpsPort) + "/feed.json") + "\n";
        // Trusted certificate for another host name.
        out += load("https://127.0.0.1:" + std::to_string(kOtherHostPort) + "/feed.json") + "\n";
        return out;
    });
    const std::string query = "?platform=unix&version=1&wx-compatible";
    EXPECT_EQ(result,
              "4,1,1,2|Failed to parse Extensions Catalog feed: <unspecified file>\n"
              "4,1,1,2|Failed to download extension catalog feed by URL http://127.0.0.1:1/feed.json" + query +
                  ":\nFailed to connect to 127.0.0.1 port 1\n"
              "4,1,1,2|Failed to download extension catalog feed by URL " + kHttp + "/loop" + query +
                  ":\nMaximum (30) redirects followed\n\n"
              "none\n"
              "4,1,1,2|Failed to download extension catalog feed by URL https://127.0.0.1:" +
                  std::to_string(kOtherHostPort) + "/feed.json" + query +
                  ":\nSSL: no alternative certificate subject name matches target host name '127.0.0.1'\n\n");
}

TEST(ExtCatalogFeedTest, UntrustedCertificateIsRefused) {
    const std::string result = withServer([](FeedServer& server) {
        server.serve("feed.json", kFeed);
        server.trust({"other"});
        return wxtest::failureOf([] {
            ExtCatalog::loadFeed(
                ExtCatalog::createFeedDownloader("https://127.0.0.1:" + std::to_string(kHttpsPort) + "/feed.json"),
                "unix", "1");
        });
    });
    EXPECT_EQ(result, "4,1,1,2|Failed to download extension catalog feed by URL https://127.0.0.1:" +
                          std::to_string(kHttpsPort) +
                          "/feed.json?platform=unix&version=1&wx-compatible:\n"
                          "SSL certificate problem: self-signed certificate\n");
}

} // namespace
