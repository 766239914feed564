/*
 * Tests how the extension catalogue feed is fetched and read into a table keyed by item code.
 * Reader cases hand loadFeed a downloader that returns a fixed text, so they need no network;
 * transfer cases go through createFeedDownloader to local servers started inside a private host.
 * Tables and failures are both turned into text, so a row is checked by comparing strings, with
 * "none" standing for a call that threw nothing. Tests that lower the shared catalogue bounds do
 * so before the transfer and put the old values back when they end.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include <sys/mount.h>

#include "core/error.h"
#include "transfer/downloader.h"
#include "transfer/ext_catalog_curl_feed_downloader.h"
#include "transfer/ext_catalog_feed.h"
#include "support/endless_http.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/scripted_http.h"
#include "support/test_support.h"
#include "tools/basics.h"

namespace {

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
    // The arguments do not affect the answer; they are noted so that a test can check what
    // loadFeed passed on. For platform "unix" and version "18.0", asked becomes "unix 18.0".
    std::string download(const std::string& platform, const std::string& version) override {
        asked = platform + " " + version;
        return text;
    }
    std::string text;
    std::string asked;
};

// Writes an entry as code=name,version,release,url and a semicolon. The order is the table's own
// and not the feed's: in the test of scalars, code -0.0 is printed before code a, though a comes
// first in the feed.
std::string tableText(const ExtCatalog::FeedTable& table) {
    std::string out;
    for (const auto& entry : table)
        out += entry.first + "=" + entry.second.name + "," + entry.second.version + "," + entry.second.release + "," +
               entry.second.download_url + ";";
    return out;
}

// A self-signed certificate and key for `san` (such as "IP:127.0.0.1").
void makeCertificate(const std::string& dir, const std::string& name, const std::string& san) {
    // The key gets no passphrase (-nodes), so nginx can load it unattended. The host check rests
    // on the subjectAltName, not on the common name, which is the same for both certificates.
    const wxtest::RunResult r =
        wxtest::run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "2", "-subj",
                     "/CN=wxtest", "-addext", "subjectAltName=" + san, "-keyout", dir + "/" + name + ".key", "-out",
                     dir + "/" + name + ".pem"});
    if (r.status != 0) throw std::runtime_error("openssl: " + r.err);
}

// The feed's files served by nginx on 127.0.0.1 over HTTP (with a redirect
// and a redirect loop), and over HTTPS with a certificate for 127.0.0.1
// (`local`) and one for another host name (`other`), each with a redirect
// to the HTTP server.
class FeedServers {
public:
    // The HTTP server must be made first, because tls() writes its URL into the redirect of the
    // other two. Certificates and keys are copied from the shared directory into this object's own
    // one, readable by their owner only (0600).
    FeedServers() {
        wxtest::run({"mkdir", "-p", files / "www"});
        for (const char* name : {"local", "other"})
            for (const char* suffix : {".pem", ".key"})
                wxtest::writeFile(files / (std::string(name) + suffix),
                                  wxtest::readFile(certificates() / (std::string(name) + suffix)), 0600);
        http.reset(new wxtest::Nginx(wxtest::NginxOptions{
            files / "www", "", "location = /loop { return 302 /loop; } location = /moved { return 302 /feed.json; }",
            "", false}));
        local.reset(new wxtest::Nginx(tls("local")));
        other.reset(new wxtest::Nginx(tls("other")));
    }

    // The three servers share the www directory as their root, so one call offers the file over
    // HTTP and over both HTTPS servers, and it can be made after they have started.
    void serve(const std::string& name, const std::string& content) { wxtest::writeFile(files / ("www/" + name), content); }
    // Makes libcurl's CA bundle hold only these certificates (private mount).
    void trust(const std::vector<std::string>& names) {
        // An empty list of names gives an empty bundle, with which no certificate is accepted. The
        // bind below needs the right to mount and changes the CA bundle for everything that sees
        // this mount table, so call this only from a body run by withServers.
        std::string bundle;
        for (const std::string& name : names) bundle += wxtest::readFile(files / (name + ".pem"));
        wxtest::writeFile(files / "bundle.pem", bundle);
        // Going on after a failed bind would leave the system's own bundle in place, and the row
        // that expects an untrusted certificate would then pass for the wrong reason.
        if (mount((files / "bundle.pem").c_str(), "/etc/ssl/certs/ca-certificates.crt", nullptr, MS_BIND, nullptr) != 0)
            throw std::runtime_error("cannot bind the CA bundle");
    }
    // The request targets the HTTP server got, in order.
    std::string requests(size_t atLeast) const {
        std::string out;
        for (const wxtest::NginxRequest& r : http->requests(atLeast)) out += r.request + "\n";
        return out;
    }

    // Declared before the servers because members are destroyed in reverse order: the servers read
    // their pages, certificates and keys from here and must go first.
    wxtest::TempDir files;
    std::unique_ptr<wxtest::Nginx> http, local, other;

private:
    // Made once per test program: key generation takes a while.
    static const wxtest::TempDir& certificates() {
        static const wxtest::TempDir dir;
        // dir is initialised before this because the lambda writes into it. If openssl fails, the
        // exception leaves made uninitialised, and the next call runs the lambda again with the
        // same directory.
        static const bool made = [] {
            makeCertificate(dir.path(), "local", "IP:127.0.0.1");
            makeCertificate(dir.path(), "other", "DNS:other.test");
            return true;
        }();
        (void)made;
        return dir;
    }

    // Needs http to be set already. The location /to-plain leads from HTTPS to the feed on the
    // HTTP server, a step that the transfer test expects to be refused even though the feed is
    // there.
    wxtest::NginxOptions tls(const std::string& name) {
        return wxtest::NginxOptions{files / "www", "",
                                    "ssl_certificate " + files / (name + ".pem") + "; ssl_certificate_key " +
                                        files / (name + ".key") + "; location = /to-plain { return 302 " +
                                        http->url() + "/feed.json; }",
                                    "ssl", false};
    }
};

// The servers are built and destroyed inside the private host, where trust() may bind its bundle.
// The body hands back one text, so tests gather what they saw in a string and compare it outside.
std::string withServers(const std::function<std::string(FeedServers&)>& body) {
    return wxtest::inPrivateHost({}, [&] {
        FeedServers servers;
        return body(servers);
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
        {"a text with a line feed or another control character",
         R"([{"code":"a","name":"n\n[2026-12-14 10:00:00.000000] forged","version":"1","release":"1","download_url":"u"},
             {"code":"b","name":"n","version":"1","release":"1","download_url":"u\u001b[2J"},
             {"code":"c","name":"n","version":"1","release":"1","download_url":"u"}])",
         "c=n,1,1,u;",
         {"Failed to parse Extensions Catalog feed item: control character in member 'name'.",
          "Failed to parse Extensions Catalog feed item: control character in member 'download_url'."}},
    };
    for (const Row& row : rows) {
        // Made anew for each row, so that lines logged for an earlier row are not counted again.
        wxtest::LogCapture log;
        auto feed = std::make_shared<FixedFeed>(row.json);
        ExtCatalog::FeedTable table;
        EXPECT_EQ(wxtest::failureOf([&] { table = ExtCatalog::loadFeed(feed, "unix", "18.0"); }), "none") << row.name;
        EXPECT_EQ(tableText(table), row.table) << row.name;
        EXPECT_EQ(feed->asked, "unix 18.0") << row.name;
        std::vector<std::string> skipped;
        // Only lines that start with this text are compared, as a whole list in log order, so a
        // missing, extra or swapped line fails the row.
        for (const std::string& line : log.lines())
            if (line.rfind("Failed to parse", 0) == 0) skipped.push_back(line);
        EXPECT_EQ(skipped, row.skipped) << row.name;
        EXPECT_TRUE(log.contains("Downloading Extensions Catalog feed...")) << row.name;
    }
}

TEST(ExtCatalogFeedTest, DocumentThatIsNotJsonFails) {
    // Nothing at all, another format, and an array that is cut off inside its first item.
    for (const char* text : {"", "<html>", "[{\"code\":\"1\""}) {
        const std::string failure =
            wxtest::failureOf([&] { ExtCatalog::loadFeed(std::make_shared<FixedFeed>(text), "unix", "1"); });
        // A search that may match only at position 0 is a prefix test. It ends at the bracket
        // before the position, so the parser's details may differ from text to text.
        EXPECT_EQ(failure.rfind("4,1,1,2|Failed to parse Extensions Catalog feed: <unspecified file>(", 0), 0u)
            << text << ": " << failure;
    }
}

// A string never closed: the message quotes the start of what was read of
// it, not the rest of the feed, and cuts no character of several bytes.
TEST(ExtCatalogFeedTest, AnUnclosedStringIsQuotedByItsStart) {
    // The quote holds at most 60 bytes, opening quotation mark included: the mark, 58 times a and
    // one b make 60, and the dots follow. The two-byte character would take bytes 60 and 61, so it
    // is left out whole and 59 bytes remain. The short text has 4 bytes and gets no dots. The 2 in
    // brackets is the line, as each text has a line feed after its first bracket.
    const std::string refused = "4,1,1,2|Failed to parse Extensions Catalog feed: <unspecified file>(2): "
                                "syntax error while parsing value - invalid string: missing closing quote; last read: '";
    const std::string start(58, 'a');
    const struct {
        const char* name;
        std::string text;
        std::string failure;
    } rows[] = {
        {"short", "[\n\"abc", refused + "\"abc'.\n"},
        {"200,000 bytes", "[\n\"" + start + std::string(200000, 'b'), refused + "\"" + start + "b...'.\n"},
        {"a character of two bytes at the cut", "[\n\"" + start + "\xC3\xA9" + std::string(1000, 'c'),
         refused + "\"" + start + "...'.\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(wxtest::failureOf([&] { ExtCatalog::loadFeed(std::make_shared<FixedFeed>(row.text), "unix", "1"); }),
                  row.failure)
            << row.name;
    }
}

// Values read as the property tree's JSON reader reads them: numbers as
// written, null by name, and the first of a repeated member.
TEST(ExtCatalogFeedTest, ScalarsReadAsWritten) {
    const std::string json =
        R"([{"code":"a","code":"b","name":null,"version":1.50,"release":-1E+300,"download_url":"\u00e9\ud83d\ude00"},
            {"code":-0.0,"name":"n","version":18446744073709551616,"release":false,"download_url":"u"}])";
    ExtCatalog::FeedTable table;
    EXPECT_EQ(wxtest::failureOf([&] { table = ExtCatalog::loadFeed(std::make_shared<FixedFeed>(json), "unix", "1"); }),
              "none");
    EXPECT_EQ(tableText(table), "-0.0=n,18446744073709551616,false,u;a=null,1.50,-1E+300,\xC3\xA9\xF0\x9F\x98\x80;");
}

// Arrays or objects nested without end (a small feed) would take the stack
// of a recursive reader: deeper than the bound, the feed is refused whole,
// with the line where the bound is passed.
TEST(ExtCatalogFeedTest, NestingBeyondTheBoundIsRefused) {
    // The closing brace is left off so that the rows below can add one more member before they
    // close the item.
    const std::string item = R"({"code":"c","name":"n","version":"1","release":"1","download_url":"u")";
    // A depth of 3 gives [[[]]], so the depth is the number of levels that the text adds where it
    // is put.
    auto arrays = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    std::string objects;
    for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
    objects += "1" + std::string(100000, '}');
    const std::string refused = "4,1,1,2|Failed to parse Extensions Catalog feed: <unspecified file>(";
    struct Row {
        const char* name;
        std::string json;
        std::string failure;
        std::string table;
    } rows[] = {
        {"100,000 arrays", arrays(100000), refused + "1): nested deeper than 512 levels.\n", ""},
        {"100,000 objects", objects, refused + "1): nested deeper than 512 levels.\n", ""},
        {"100,000 unclosed arrays", std::string(100000, '['), refused + "1): nested deeper than 512 levels.\n", ""},
        {"an item with a member 510 deep: 512 levels in all",
         "[" + item + ",\"extra\":" + arrays(510) + "}]", "none", "c=n,1,1,u;"},
        {"513 levels, the last on the third line (brackets in a text do not count)",
         "[" + item + ",\"s\":\"[[\\\"[\",\n\n\"extra\":" + arrays(511) + "}]",
         refused + "3): nested deeper than 512 levels.\n", ""},
    };
    for (const Row& row : rows) {
        wxtest::LogCapture log;
        ExtCatalog::FeedTable table;
        // When loadFeed throws, the assignment never happens and the table stays empty, which is
        // what the refused rows expect below.
        EXPECT_EQ(wxtest::failureOf([&] { table = ExtCatalog::loadFeed(std::make_shared<FixedFeed>(row.json), "unix", "1"); }),
                  row.failure)
            << row.name;
        EXPECT_EQ(tableText(table), row.table) << row.name;
    }
}

TEST(ExtCatalogFeedTest, EmptyArgumentsAreInternalErrors) {
    const std::string internal = "3,1,1,3|An internal error occured in wendrix, rev.";
    const std::string where = " ExtCatalogCurlFeedDownloader, line ";
    // Checks the start of the message and the source position near its end. The revision between
    // them is not compared, so the test holds for any build.
    auto expectLine = [&](const std::string& failure, int line) {
        EXPECT_EQ(failure.rfind(internal, 0), 0u) << failure;
        EXPECT_NE(failure.find(where + std::to_string(line) + ".\n"), std::string::npos) << failure;
    };
    // The numbers 14, 19 and 20 are positions in the downloader's own source, one for each of its
    // three checks: the URL, the platform and the version. They must be updated here whenever an
    // edit there moves those checks.
    expectLine(wxtest::failureOf([] { ExtCatalog::createFeedDownloader(""); }), 14);
    auto downloader = ExtCatalog::createFeedDownloader("http://127.0.0.1:1/feed.json");
    // With both arguments empty the platform is the one reported, so it is checked first. The
    // calls fail on their arguments with the internal error and not with a failed connection.
    expectLine(wxtest::failureOf([&] { downloader->download("", ""); }), 19);
    expectLine(wxtest::failureOf([&] { downloader->download("unix", ""); }), 20);
}

TEST(ExtCatalogFeedTest, DownloadsTheFeedWithItsQuery) {
    const std::string result = withServers([](FeedServers& servers) {
        servers.serve("feed.json", kFeed);
        const std::string base = servers.http->url();
        wxtest::LogCapture log;
        std::string out =
            tableText(ExtCatalog::loadFeed(ExtCatalog::createFeedDownloader(base + "/feed.json"), "unix", "18.0.1"));
        // A base URL that has a query already gets a second '?'.
        ExtCatalog::createFeedDownloader(base + "/feed.json?channel=beta")->download("unix", "a&b");
        // Redirects are followed.
        out += "\n" + std::to_string(ExtCatalog::loadFeed(ExtCatalog::createFeedDownloader(base + "/moved"), "p", "v").size());
        // Three downloads make four requests, because libcurl follows the redirect from /moved by
        // itself. The fourth request has no query, as the Location it was given has none, and it
        // adds no debug line, since the downloader logs only the URL it was asked for.
        out += "\n" + servers.requests(4);
        for (const std::string& line : log.lines())
            if (line.rfind("Debug: ", 0) == 0) out += wxtest::replacedEvery(line, base, "BASE") + "\n";
        return out;
    });
    EXPECT_EQ(result,
              "42=Blog,1.2,3,http://x/blog.zip;7=Wiki,0.9,2,http://x/wiki.zip;\n"
              "2\n"
              "GET /feed.json?platform=unix&version=18.0.1&wx-compatible HTTP/1.1\n"
              "GET /feed.json?channel=beta?platform=unix&version=a&b&wx-compatible HTTP/1.1\n"
              "GET /moved?platform=p&version=v&wx-compatible HTTP/1.1\n"
              "GET /feed.json HTTP/1.1\n"
              "Debug: download extension catalog feed: BASE/feed.json?platform=unix&version=18.0.1&wx-compatible\n"
              "Debug: download extension catalog feed: BASE/feed.json?channel=beta?platform=unix&version=a&b&wx-compatible\n"
              "Debug: download extension catalog feed: BASE/moved?platform=p&version=v&wx-compatible\n");
}

// The server's certificate and host name are checked: only a certificate
// the system trusts, issued for the host asked for, passes.
TEST(ExtCatalogFeedTest, TransferFailures) {
    // A row names the certificates to put into the CA bundle, the case that selects base and path
    // in the loop, and the start of the expected failure.
    struct Row {
        const char* name;
        std::vector<std::string> trusted;
        std::string server;     // http, loop, local, to plain, other, refused, missing, file, endless
        std::string failure;    // with BASE for the server's URL, up to libcurl's details
    };
    const std::string query = "?platform=unix&version=1&wx-compatible";
    const std::string failed = "4,1,1,2|Failed to download extension catalog feed by URL BASE";
    // The HTTPS rows differ in one thing at a time. With both certificates trusted, the local
    // server passes; without its own in the bundle it fails on trust; the other server is trusted
    // but its certificate is for other.test, so it fails on the name. The redirect to plain HTTP
    // gets past the certificate check and is refused afterwards. A 404 does not fail the transfer,
    // so its page reaches the parser and the failure comes from there.
    const Row rows[] = {
        {"a 404 page is read as the feed", {}, "missing", "4,1,1,2|Failed to parse Extensions Catalog feed: "},
        {"nobody listens", {}, "refused", failed + "/feed.json" + query + ":\nFailed to connect to 127.0.0.1 port 1"},
        {"redirect loop", {}, "loop", failed + "/loop" + query + ":\nMaximum (30) redirects followed\n"},
        {"trusted certificate for the address", {"local", "other"}, "local", "none"},
        {"a redirect from https to plain http", {"local", "other"}, "to plain",
         failed + "/to-plain" + query + ":\nProtocol \"http\" not supported"},
        {"untrusted certificate", {"other"}, "local",
         failed + "/feed.json" + query + ":\nSSL certificate problem: self-signed certificate\n"},
        {"trusted certificate for another host", {"local", "other"}, "other",
         failed + "/feed.json" + query +
             ":\nSSL: no alternative certificate subject name matches target host name '127.0.0.1'\n"},
        // Only a web server may give the feed, and only so much of it.
        {"a local file", {}, "file", failed + "/etc/passwd" + query + ":\nProtocol \"file\" not supported"},
        {"a body without end", {}, "endless", failed + "/feed.json" + query + ":\nthe feed is larger than 1048576 bytes\n"},
    };
    // Puts the shared bounds back when the test is left, by an exception too; otherwise later
    // tests would run with the small limit. It must be constructed before maxBytes is changed,
    // because saved copies the values of that moment.
    struct BoundsBack {
        CatalogueBounds saved = catalogueBounds();
        ~BoundsBack() { catalogueBounds() = saved; }
    } back;
    // 1 << 20 is 1048576, the number that the endless row's message quotes. The limit is also what
    // ends that row, as the server's body never does.
    catalogueBounds().maxBytes = 1 << 20;
    const std::string mismatches = withServers([&](FeedServers& servers) {
        servers.serve("feed.json", kFeed);
        wxtest::EndlessHttpServer endless;
        std::string out;
        for (const Row& row : rows) {
            // Set for each row, even to an empty list, so that no row inherits the trust of the
            // one before.
            servers.trust(row.trusted);
            // These defaults are the "refused" case: port 1, where nothing listens. The other
            // cases replace the base, the path or both.
            std::string base = "http://127.0.0.1:1";
            std::string path = "/feed.json";
            if (row.server == "missing" || row.server == "loop") base = servers.http->url();
            if (row.server == "missing") path = "/missing.json";
            if (row.server == "loop") path = "/loop";
            if (row.server == "local" || row.server == "to plain") base = servers.local->url();
            if (row.server == "to plain") path = "/to-plain";
            if (row.server == "other") base = servers.other->url();
            // The server's URL ends in a slash, which is cut off here because the path starts with
            // one.
            if (row.server == "endless") base = endless.url().substr(0, endless.url().size() - 1);
            if (row.server == "file") {
                base = "file://";
                path = "/etc/passwd";
            }
            const std::string failure = wxtest::replacedEvery(
                wxtest::failureOf([&] { ExtCatalog::loadFeed(ExtCatalog::createFeedDownloader(base + path), "unix", "1"); }),
                base, "BASE");
            // Compares only as many characters as the row gives, so libcurl may add details after
            // them. A failure shorter than the expected text counts as a mismatch too.
            if (failure.compare(0, row.failure.size(), row.failure) != 0)
                out += std::string(row.name) + ": " + failure + "\n";
        }
        return out;
    });
    EXPECT_EQ(mismatches, "");
}

} // namespace

// The bound counts the feed's own bytes: the page of a redirect that is
// followed is no part of the feed, whatever length it declares. The bound
// here is 1000 bytes.
TEST(ExtCatalogFeedTest, TheBoundCountsTheFeedsOwnBytes) {
    const std::string item = R"({"code":"a","name":"n","version":"1","release":"1","download_url":"u"})";
    // The item has 70 bytes and its brackets make 72, so 928 spaces fill the feed up to exactly
    // 1000. Space after the closing bracket is valid JSON, so the padding changes the size and not
    // the table.
    const std::string feed = "[" + item + "]" + std::string(1000 - item.size() - 2, ' ');
    // Declares the true length of the body. The row "a byte more, not declared" uses the bare head
    // instead, so there the limit can only be found by counting the bytes that arrive.
    const auto answer = [](const std::string& status, const std::string& headers, const std::string& body) {
        return wxtest::httpHead(status, headers + "Content-Length: " + std::to_string(body.size()) + "\r\n") + body;
    };
    const std::string tooLarge = "4,1,1,2|Failed to download extension catalog feed by URL URL:\n"
                                 "the feed is larger than 1000 bytes\n";
    const struct {
        const char* name;
        std::vector<std::string> answers;   // the last one answers every later request too
        std::string expected;
    } rows[] = {
        {"as large as the bound", {answer("200 OK", "", feed)}, "a=n,1,1,u;"},
        {"a byte more", {answer("200 OK", "", feed + " ")}, tooLarge},
        {"a byte more, not declared", {wxtest::httpHead("200 OK") + feed + " "}, tooLarge},
        {"after a redirect with a long page",
         {answer("302 Found", "Location: /feed.json\r\n", std::string(5000, 'r')), answer("200 OK", "", feed)},
         "a=n,1,1,u;"},
    };
    struct BoundsBack {
        CatalogueBounds saved = catalogueBounds();
        ~BoundsBack() { catalogueBounds() = saved; }
    } back;
    // This number, the padded length of the feed and the number in tooLarge belong together and
    // must be changed together.
    catalogueBounds().maxBytes = 1000;
    for (const auto& row : rows) {
        const std::string result = wxtest::inPrivateHost({}, [&] {
            wxtest::ScriptedHttpServer server([&](int request, const std::string&) {
                // The index stops at the last answer. In the redirect row, request 0 gets the 302
                // with its page of 5000 bytes, five times the bound, and request 1 and later ones
                // get the feed.
                return wxtest::ScriptedAnswer::of(row.answers[std::min<size_t>(request, row.answers.size() - 1)]);
            });
            const std::string url = server.url() + "feed.json";
            std::string text;
            try {
                text = tableText(ExtCatalog::loadFeed(ExtCatalog::createFeedDownloader(url), "unix", "1"));
            } catch (const error& e) {
                text = wxtest::describeError(e);
            }
            // The whole URL with its query is replaced, so that tooLarge can be written without
            // the server's address.
            return wxtest::replacedEvery(text, url + "?platform=unix&version=1&wx-compatible", "URL");
        });
        EXPECT_EQ(row.expected, result) << row.name;
    }
}
