// The listings of the command line over HTTP: the program reads the sample
// source from Debian's nginx on 127.0.0.1 and answers as it does from the
// source's directory.

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/lock.h"
#include "reports/status_server.h"
#include "support/installer_runs.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "support/scripted_http.h"

namespace {

const std::string kNewerTypes =
    "Installation types for Talvo:\n"
    "    Typical - Control panel, web server, site builder and mail.\n"
    "    Minimal - Core services and the control panel only.\n"
    "    Full - Install all components.\n"
    "    Custom - Custom components selection. Recommended only for experienced users.\n";

struct Listing {
    std::vector<std::string> args;
    std::string expected;   // the whole output, or "" where another test fixes the table
};

std::string describe(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += arg + " ";
    return text;
}

std::string withSource(const Listing& listing, const std::string& source, wxtest::RunResult& result) {
    std::vector<std::string> args = listing.args;
    args.insert(args.end(), {"--source", source});
    result = wxtest::runWendrix(args);
    if (result.status != 0) return describe(args) + "exited " + std::to_string(result.status) + ":\n" + result.out + result.err;
    if (!listing.expected.empty() && result.out != listing.expected)
        return describe(args) + "printed:\n" + result.out + "expected:\n" + listing.expected;
    return "";
}

TEST(ServedListings, AnswerAsFromTheDirectoryAndFetchTheDescriptions) {
    const std::vector<Listing> listings = {
        {{"list"}, ""},
        {{"list-all"}, ""},
        {{"list", "TALVO_18_0_2", "--presets"}, kNewerTypes},
    };
    const std::string result = wxtest::inPrivateHost({}, [&] {
        std::string problems;
        wxtest::SampleSourceServer server;
        for (const Listing& listing : listings) {
            wxtest::RunResult served, local;
            problems += withSource(listing, server.url(), served);
            problems += withSource(listing, wxtest::sampleSourceDirectory() + "/", local);
            if (served.out != local.out)
                problems += describe(listing.args) + "differs:\nserved:\n" + served.out + "local:\n" + local.out;
        }
        std::string fetched;
        for (const wxtest::NginxRequest& request : server.nginx().requests())
            if (request.status == 200) fetched += request.request + "\n";
        for (const char* file : {"/products.inf3", "/talvo/versions.inf3", "/ovq/versions.inf3",
                                 "/talvo/18.0.2/debian-12-x86_64.xml"})
            if (fetched.find(std::string("GET ") + file + " ") == std::string::npos)
                problems += std::string("not fetched: ") + file + "\n";
        stopStatusServer();
        wxtest::waitUntil([] { return Lock::test(Lock::SLOT_STATUS_SERVER) == 0; }, 10);
        return problems.empty() ? problems : problems + "requests:\n" + fetched;
    });
    EXPECT_EQ("", result);
}

// A mirror whose answers for the product list stop inside their headers, as
// a server restarted in the middle of an answer leaves them: the listing
// retries the file and shows what it shows from the healthy mirror; when
// every answer stops so, the program reports the failed download of the
// file, never a parse error of the empty file such an answer leaves.
TEST(ServedListings, AProductListCutInsideItsHeadersIsADownloadError) {
    const struct {
        const char* name;
        int cutAnswers;
        bool listed;   // else the download error
    } cases[] = {
        {"one answer cut", 1, true},
        {"every answer cut", 1000, false},
    };
    for (const auto& c : cases) {
        const std::string result = wxtest::inPrivateHost({}, [&] {
            std::atomic<int> cut{0};
            wxtest::ScriptedHttpServer server([&](int, const std::string& head) {
                const std::string path = head.substr(5, head.find(' ', 5) - 5);
                if (path == "products.inf3" && cut++ < c.cutAnswers)
                    return wxtest::ScriptedAnswer::of("HTTP/1.1 200 OK\r\nServer: nginx\r\n");
                const std::string file = wxtest::sampleSourceDirectory() + "/" + path;
                if (path.empty() || !wxtest::exists(file)) return wxtest::ScriptedAnswer::of(wxtest::httpHead("404 Not Found"));
                const std::string body = wxtest::readFile(file);
                return wxtest::ScriptedAnswer::of(
                    wxtest::httpHead("200 OK", "Content-Length: " + std::to_string(body.size()) + "\r\n") + body);
            });
            const wxtest::RunResult local = wxtest::runWendrix({"list", "--source", wxtest::sampleSourceDirectory() + "/"});
            const wxtest::RunResult served = wxtest::runWendrix({"list", "--source", server.url(), "--tries", "1"});
            std::string problems;
            const std::string said = served.out + served.err;
            if (c.listed && (served.status != 0 || served.out != local.out))
                problems += "not the listing:\n" + said + "expected:\n" + local.out;
            const std::string failure = "Can't process products.inf3: Failed to download the file " + server.url() +
                                        "products.inf3:\n" + wxtest::text("err_cache_unexpend") + "\n";
            if (!c.listed && (served.status != 1 || said.find(failure) == std::string::npos ||
                              said.find("Can't parse") != std::string::npos))
                problems += "not the download error:\n" + said;
            stopStatusServer();
            wxtest::waitUntil([] { return Lock::test(Lock::SLOT_STATUS_SERVER) == 0; }, 10);
            return problems;
        });
        EXPECT_EQ("", result) << c.name;
    }
}

} // namespace
