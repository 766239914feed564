// The pages' requests to the installer: the answer checks in process, the
// framework's own requests against a stand-in on the socket, and whole page
// round trips through the test server, against the stand-in for answers the
// installer never gives and against the installer itself in web mode.

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include <gtest/gtest.h>

#include "backend/webui_transport.h"
#include "backend_listener.h"
#include "core/error.h"
#include "messages/messages.h"
#include "support/background_run.h"
#include "support/installer_runs.h"
#include "support/loopback.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "support/unix_frame_client.h"
#include "test_server.h"
#include "web/backend_request.h"

namespace {

using namespace std::chrono_literals;
using webtest::BackendListener;
using wxtest::contains;

using webtest::kDeclaration;

using webtest::answer;

using wxtest::text;

// How many replies begin in the bytes: status lines at the start of a line.
int statusLines(const std::string& reply) {
    int count = 0;
    // The test on the preceding character skips an "HTTP/1." inside a line, such as one quoted in
    // a page's text. Two replies sent one after the other count as 2 when the second begins right
    // after a line feed.
    for (std::size_t at = reply.find("HTTP/1."); at != std::string::npos; at = reply.find("HTTP/1.", at + 1))
        if (at == 0 || reply[at - 1] == '\n') ++count;
    return count;
}

// Both outputs matter beside the verdict: a refused answer still reports the status it carried,
// and the status stays empty when the document has none that can be read.
TEST(BackendReply, ChecksTheAnswerOfAFormPost) {
    struct Row {
        std::string answer;
        bool good;
        std::string status;
        std::string error;
    };
    // Expected wherever the answer is refused for its status but brings no error_message of its
    // own. That includes the self-upgrade statuses, which a form post does not accept.
    const std::string unknown = "Unknown error occurred in backend.";
    // The statuses ok, warning, bad_values and bad_page pass with no error text. In the row with
    // error_message the expected text is the decoded "<b>no</b>", so escaping for HTML is left to
    // whoever shows it. The last rows go from no document at all through a wrong root and a
    // missing status to a document that breaks off inside the root, each with its own message.
    const std::vector<Row> rows = {
        {answer("ok"), true, "ok", ""},
        {answer("warning", "<warning>w</warning>"), true, "warning", ""},
        {answer("bad_values"), true, "bad_values", ""},
        {answer("bad_page", "<page id=\"summary\" />"), true, "bad_page", ""},
        {answer("error", "", " error_message=\"&lt;b&gt;no&lt;/b&gt;\""), false, "error", "<b>no</b>"},
        {answer("error"), false, "error", unknown},
        {answer("start_self_upgrade"), false, "start_self_upgrade", unknown},
        {answer("prepare_self_upgrade"), false, "prepare_self_upgrade", unknown},
        {answer("no_such_status"), false, "no_such_status", unknown},
        {"", false, "", text("web_err_pl_responce_no_root")},
        {"not a document <", false, "", text("web_err_pl_responce_no_root")},
        {kDeclaration + "<request status=\"ok\" />", false, "", text("web_err_pl_responce_wrong_root")},
        {kDeclaration + "<wendrix />", false, "", text("web_err_pl_responce_no_status")},
        {kDeclaration + "<wendrix status=\"ok\"><open></wendrix>", false, "", text("web_err_pl_responce")},
    };
    for (const Row& row : rows) {
        // Declared inside the loop so that each row starts from empty strings and no text left by
        // the row before can satisfy a comparison.
        std::string error;
        std::string status;
        EXPECT_EQ(row.good, checkBackendReply(row.answer, error, status)) << row.answer;
        EXPECT_EQ(row.status, status) << row.answer;
        EXPECT_EQ(row.error, error) << row.answer;
    }
}

TEST(BackendReply, ElementReaders) {
    TiXmlDocument document;
    document.Parse("<p installed=\"true\" a=\"x\" b=\"True\" c=\"\" />");
    // The element belongs to document, which has to outlive p.
    const TiXmlElement* p = document.RootElement();
    EXPECT_TRUE(elementIsInstalled(p));
    EXPECT_EQ("x", attributeOrEmpty(p, "a"));
    EXPECT_EQ("", attributeOrEmpty(p, "missing"));
    // Only the exact lower-case "true" counts, so "True" and an empty value are both false. A null
    // element is accepted by elementIsInstalled and reads as not installed.
    EXPECT_FALSE(attributeIsTrue(p, "b"));
    EXPECT_FALSE(attributeIsTrue(p, "c"));
    EXPECT_FALSE(elementIsInstalled(nullptr));
}

TEST(BackendFramework, TheCurrentPageAndItsFallbacks) {
    // Every exchange of this process is bounded short, for the stalled row.
    WebUiTransportLimits limits;
    limits.answer = 300ms;
    WebUiTransport transport(WebUiTransport::FRONT_END, limits);

    const auto page = [](const std::string& id) { return answer("ok", "<page id=\"" + id + "\" />"); };
    // The page's id and its file name need not agree: "releases" leads to "/iup.html" and "params"
    // to "/cp.html". The page element is found behind a warning too. The remaining rows fall back
    // to the summary: an unknown id, a status other than ok even with a good page, a page without
    // an id, no page, a wrong root, an empty answer and a stalled one.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {page("summary"), "/summary.html"},
        {page("releases"), "/iup.html"},
        {page("installation-types"), "/installation_types.html"},
        {page("components"), "/select_components.html"},
        {page("examine"), "/examine.html"},
        {page("params"), "/cp.html"},
        {page("installation"), "/install_progress.html"},
        {page("update_components"), "/update_components.html"},
        {answer("ok", "<warning>x</warning><page id=\"params\" />"), "/cp.html"},
        {page("no_such_page"), "/summary.html"},
        {answer("warning", "<page id=\"params\" />"), "/summary.html"},
        {answer("ok", "<page />"), "/summary.html"},
        {answer("ok"), "/summary.html"},
        {kDeclaration + "<request><page id=\"params\" /></request>", "/summary.html"},
        {"", "/summary.html"},
        {std::string(BackendListener::kStall), "/summary.html"},
    };
    Backend installer;
    for (const auto& [reply, url] : rows) {
        // A new listener for each row restarts the record, so exactly one request is expected. It
        // is destroyed at the end of the iteration, before the next one binds the same path; after
        // the loop the path is gone, which the last check relies on.
        BackendListener backend({{"get_current_page", reply}});
        EXPECT_EQ(url, getCurrentPageUrl(installer)) << reply;
        ASSERT_EQ(1u, backend.requests().size());
        // The whole document is compared, so the white space between the elements is part of what
        // is expected.
        EXPECT_EQ(kDeclaration + "\n<request>  <command value=\"get_current_page\" /></request>", backend.requests()[0]);
    }
    // Nobody listens.
    EXPECT_EQ("/summary.html", getCurrentPageUrl(installer));
}

TEST(BackendFramework, TheLocaleChangesWhateverTheInstallerSays) {
    // The pattern in each step is the same: the exchange fails, is refused or succeeds, and the
    // locale of this process changes regardless.
    Backend installer;
    setWebLocale(installer, "ru_RU");   // nobody listens
    EXPECT_EQ("Установщик Talvo", Messages::get("web_caption"));
    {
        // The entry "*" answers set_locale here, as no entry carries that name. The inner scope
        // ends this listener before the next one takes the path.
        BackendListener backend({{"*", answer("error", "", " error_message=\"no\"")}});
        setWebLocale(installer, "de_DE");
        ASSERT_EQ(1u, backend.requests().size());
        EXPECT_EQ(kDeclaration + "\n<request>  <command value=\"set_locale\" />  <locale name=\"de_DE\" /></request>",
                  backend.requests()[0]);
    }
    EXPECT_EQ("de_DE.UTF-8", Messages::getLocale());
    {
        // A name from the browser stays the attribute's value.
        BackendListener backend({{"*", answer("ok")}});
        // Put in unescaped, the quote would close the name attribute and the rest would become a
        // second command element. The expected text shows the quotes and angle brackets written as
        // entities, so the request keeps a single command.
        setWebLocale(installer, "x\" /><command value=\"exit");
        ASSERT_EQ(1u, backend.requests().size());
        EXPECT_TRUE(contains(backend.requests()[0], "<locale name=\"x&quot; /&gt;&lt;command value=&quot;exit\" />"))
            << backend.requests()[0];
    }
    // The locale is state of the whole process, so it is set to en_US for the tests that run after
    // this one.
    setWebLocale(installer, "en_US");
}

// The test server's page "/page": its request is "?command=NAME" (the form's
// "command" when posted); it shows the status, the first element of the
// answer and the message boxes.
class PageRoundTrip : public testing::Test {
protected:
    // The port is chosen first because it is needed twice: as the server's "-ports" argument and
    // as the number the requests connect to. The server lives as long as the returned pointer, so
    // a test has to keep it while it sends requests.
    static std::unique_ptr<webtest::Server> start(const std::vector<std::string>& testOptions = {}) {
        const int port = wxtest::freePort();
        return std::make_unique<webtest::Server>(std::vector<std::string>{"-ports", std::to_string(port)}, port,
                                                 testOptions);
    }
    // The path goes into the request line as it is, so callers pass it percent-encoded.
    // "Connection: close" asks the server to end the connection after this one reply.
    static std::string get(const webtest::Server& server, const std::string& path) {
        return wxtest::tcpExchange(server.port, "GET " + path + " HTTP/1.1\r\nConnection: close\r\n\r\n");
    }
    // The body must already be form-encoded. Its length is counted in bytes after encoding, so
    // "command=save" gives Content-Length 12.
    static std::string post(const webtest::Server& server, const std::string& body) {
        return wxtest::tcpExchange(server.port, "POST /page HTTP/1.1\r\nConnection: close\r\nContent-Type: "
                                                "application/x-www-form-urlencoded\r\nContent-Length: " +
                                                    std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    // The reply of a 303 to the page, as the server sends it: with its
    // length, so that the browser's next request can take the connection.
    static std::string redirect(const std::string& uri) {
        // Compared with the entire reply, so a header added, dropped or moved in the server's
        // redirects has to be changed here as well.
        return "HTTP/1.1 303 See Other\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
               "X-Frame-Options: DENY\r\nLocation: " +
               uri + "\r\nContent-Length: 0\r\n\r\n";
    }
    // Used for the paths whose body alone is the result, "/current" and "/locale", where the
    // headers would be in the way.
    static std::string curlBody(const webtest::Server& server, const std::string& path) {
        return webtest::curl({webtest::url(server, path)}).out;
    }
    // The message is inserted unchanged, so callers pass it escaped and with the "<br/>\n" that
    // ends each error. The tabs and line feeds are matched too.
    static std::string errorBox(const std::string& message) {
        return "<div id=\"boxes\">\t<div class=\"msg-error\">" + message + "\t</div>\n</div>";
    }
};

TEST_F(PageRoundTrip, EachAnswerStatusAndEachBrokenAnswer) {
    struct Row {
        std::string request;            // "GET PATH" or "POST BODY"
        std::string answer;             // the stand-in's answer to the page's command
        std::string reply;              // the whole reply when it is a redirect, else what the page holds
        // Texts that must not occur in the reply. "msg-" excludes message boxes of both kinds,
        // while "msg-error" or "msg-warning" excludes just that one.
        std::vector<std::string> absent;
    };
    // The entities are decoded once by the XML parser and written again for HTML, so the tags show
    // as text. The address in the second warning is expected to come out as a link.
    const std::string warnings = "<warning>plain &lt;b&gt;text&lt;/b&gt;</warning><warning>see https://x.example/a?b=1&amp;c=2</warning>";
    // Redirects lead to "/examine.html" although the bad_page answers name "summary": the target
    // comes from a separate get_current_page request, not from the answer itself. The same status
    // can end differently by method: start_self_upgrade is shown without a message on a GET but is
    // an error on a POST. In the note row, %E2%80%A8 is the UTF-8 form of U+2028 and comes out as
    // an escape, and the lone byte %FF is not valid UTF-8 and becomes U+FFFD.
    const std::vector<Row> rows = {
        {"GET /page?command=get_products", answer("ok", "<products /><other />"),
         "<p id=\"status\">ok</p>\n<p id=\"first\">products</p>", {"msg-"}},
        {"GET /page?command=get_products", answer("ok"), "<p id=\"nothing\">no element</p>", {"msg-"}},
        {"GET /page?command=get_products", answer("warning", "<products />" + warnings),
         "<div id=\"boxes\">\t<div class=\"msg-warning\">plain &lt;b&gt;text&lt;/b&gt;\t</div>\n\t<div "
         "class=\"msg-warning\">see <a href=\"https://x.example/a?b=1&amp;c=2\" "
         "target=\"_blank\" rel=\"noopener noreferrer\">https://x.example/a?b=1&amp;c=2</a>\t</div>\n</div>",
         {}},
        {"GET /page?command=get_products", answer("error", "", " error_message=\"&lt;script&gt;x()&lt;/script&gt;\""),
         errorBox("&lt;script&gt;x()&lt;/script&gt;<br/>\n"), {"<script>x"}},
        {"GET /page?command=get_products", answer("error"), errorBox("Unknown error occurred in backend.<br/>\n"), {}},
        {"GET /page?command=get_products", answer("bad_page", "<page id=\"summary\" />"), redirect("/examine.html"), {}},
        {"GET /page?command=get_products", answer("start_self_upgrade"),
         "<p id=\"status\">start_self_upgrade</p>\n<p id=\"nothing\">", {"msg-"}},
        {"GET /page?command=get_products", "", errorBox(text("web_err_pl_responce_no_root") + "<br/>\n"), {}},
        {"GET /page?command=get_products", kDeclaration + "<request status=\"ok\" />",
         errorBox(text("web_err_pl_responce_wrong_root") + "<br/>\n"), {}},
        {"GET /page?command=get_products", kDeclaration + "<wendrix />",
         errorBox(text("web_err_pl_responce_no_status") + "<br/>\n"), {}},
        {"GET /page?command=get_products", answer("warning", "<warning>one<x />two</warning>"),
         "There is not only text node in element &apos;warning&apos;", {"msg-warning"}},
        {"GET /page?command=get_products&note=%3C%2Fscript%3E%E2%80%A8%FF",
         answer("ok"), "<script>var note = \"\\u003c/script\\u003e\\u2028\\ufffd\";</script>", {}},
        {"POST command=save", answer("ok"), redirect("/examine.html"), {}},
        {"POST command=save", answer("bad_page", "<page id=\"summary\" />"), redirect("/examine.html"), {}},
        {"POST command=save", answer("bad_values", "<preferences />" + warnings),
         "<div id=\"boxes\">\t<div class=\"msg-warning\">" + text("web_bad_fields_values") +
             "\t</div>\n\t<div class=\"msg-warning\">plain &lt;b&gt;",
         {"msg-error"}},
        {"POST command=save", answer("warning", "<preferences />"), "<p id=\"first\">preferences</p>", {"msg-"}},
        {"POST command=save", answer("error", "", " error_message=\"refused\""), errorBox("refused<br/>\n"), {}},
        {"POST command=save", answer("start_self_upgrade"), errorBox("Unknown error occurred in backend.<br/>\n"), {}},
        {"POST command=save", kDeclaration + "<request />", errorBox(text("web_err_pl_responce_wrong_root") + "<br/>\n"),
         {}},
    };
    const std::unique_ptr<webtest::Server> serverOwner = start();
    const webtest::Server& server = *serverOwner;
    for (const Row& row : rows) {
        const std::string command = row.request.rfind("POST", 0) == 0 ? "save" : "get_products";
        // The second entry serves redirects, and its page differs from the summary fallback, so a
        // redirect to "/examine.html" proves that the current page was really asked for.
        BackendListener backend({{command, row.answer}, {"get_current_page", answer("ok", "<page id=\"examine\" />")}});
        const bool posted = row.request.rfind("POST ", 0) == 0;
        // The offsets drop the method and its blank: "POST command=save" posts "command=save", and
        // "GET /page?command=get_products" fetches the path from its slash on.
        const std::string reply = posted ? post(server, row.request.substr(5)) : get(server, row.request.substr(4));
        // Catches a redirect or an error reply written after a page has already begun, which would
        // put a second status line into the same bytes.
        EXPECT_EQ(1, statusLines(reply)) << row.request << "\n" << reply;
        if (row.reply.rfind("HTTP/", 0) == 0) {
            EXPECT_EQ(row.reply, reply) << row.request;
        } else {
            // Position 0 makes this a check of the beginning, so these headers have to come first
            // and in this order; others may follow.
            EXPECT_EQ(0u, reply.find("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\n"))
                << reply;
            EXPECT_TRUE(contains(reply, row.reply)) << row.request << "\n" << reply;
        }
        for (const std::string& part : row.absent) EXPECT_FALSE(contains(reply, part)) << row.request << "\n" << reply;
        // Stops the test before the next line indexes an empty vector. Only the first request is
        // compared, because a redirect adds one for the current page.
        ASSERT_FALSE(backend.requests().empty()) << row.request;
        EXPECT_EQ(command, webtest::commandOf(backend.requests()[0])) << row.request;
    }
}

// A test build's page renders "?unit=FILE" without asking the installer; a
// name it cannot read falls back to asking.
TEST_F(PageRoundTrip, StoredAnswersOfTestBuilds) {
    wxtest::TempDir dir;
    // The file holds the bare document, without the length line that the socket's frame puts in
    // front.
    wxtest::writeFile(dir / "answer.xml", answer("warning", "<stored /><warning>from the file</warning>"));
    const std::unique_ptr<webtest::Server> server = start();
    BackendListener backend({{"*", answer("ok", "<asked />")}});
    const std::string stored = get(*server, "/page?command=get_products&unit=" + dir / "answer.xml");
    EXPECT_TRUE(contains(stored, "<p id=\"first\">stored</p>")) << stored;
    EXPECT_TRUE(contains(stored, "from the file")) << stored;
    EXPECT_TRUE(backend.requests().empty());
    const std::string asked = get(*server, "/page?command=get_products&unit=" + dir / "missing.xml");
    EXPECT_TRUE(contains(asked, "<p id=\"first\">asked</p>")) << asked;
    // The count covers both page requests: the stored answer made none, so this one comes from the
    // unreadable name.
    EXPECT_EQ(1u, backend.requests().size());
}

// An installer that takes the request and never answers costs the page its
// bound, not the web server: the page shows the transport's error, and the
// server goes on serving.
TEST_F(PageRoundTrip, AStuckInstallerCostsOnePageItsBound) {
    // The limit is passed to the server process, since that is the side waiting for an answer
    // here; limits set inside this test process would not reach it.
    const std::unique_ptr<webtest::Server> server = start({"--answer-ms", "400"});
    // The connection stays open until backend is destroyed at the end of the test, so the page's
    // reply can only come from the server giving up.
    BackendListener backend({{"get_products", std::string(BackendListener::kStall)}});
    const std::string stuck = get(*server, "/page?command=get_products");
    EXPECT_TRUE(contains(stuck, errorBox("Can&apos;t read backend answer: Connection timed out<br/>\n"))) << stuck;
    // A plain file is asked for, as another installer command would stall in the same way.
    const std::string next = get(*server, "/css/style.css");
    EXPECT_EQ(0u, next.find("HTTP/1.1 200 OK\r\nContent-Type: text/css\r\n")) << next;
}

// The installer in web mode: its current page, a form post it accepts, a
// request it refuses, a locale it does not know; then, gone, the page shows
// the transport's error and the current page falls back to the summary.
TEST_F(PageRoundTrip, TheInstallerInWebMode) {
    wxtest::TempDir scratch;
    // The real installer owns the socket in this test. A BackendListener must not be created
    // beside it, because its constructor would unlink the installer's socket path.
    wxtest::BackgroundRun installer(
        {"--web-interface", "--disable-browser", "--source", wxtest::sampleSourceDirectory()}, scratch / "output");
    const std::string ping = wxtest::webUiRequest("ping");
    // Asked directly over the socket, without the web server, so that an installer that did not
    // come up fails here with its output and not later as a puzzling page.
    ASSERT_TRUE(contains(wxtest::unixExchange(ping), "status=\"ok\"")) << wxtest::readFile(scratch / "output");

    const std::unique_ptr<webtest::Server> server = start();
    // Its page history is empty before the first page: the summary.
    EXPECT_EQ("/summary.html", curlBody(*server, "/current"));
    // An accepted post redirects to the current page, which is still the summary because ping does
    // not move through the pages.
    EXPECT_EQ(redirect("/summary.html"), post(*server, "command=ping"));
    const std::string shown = get(*server, "/page?command=ping");
    EXPECT_TRUE(contains(shown, "<p id=\"status\">ok</p>")) << shown;
    EXPECT_FALSE(contains(shown, "msg-")) << shown;
    // The refusal is a normal answer with the status error, so the page shows both that status and
    // a message box, unlike the transport error further down, which comes without any answer.
    const std::string refused = get(*server, "/page?command=no_such_command");
    EXPECT_TRUE(contains(refused, "<p id=\"status\">error</p>")) << refused;
    EXPECT_TRUE(contains(refused, "<div class=\"msg-error\">")) << refused;
    // The caption comes back in the new language even though the installer does not know the
    // locale, as in the in-process locale test.
    EXPECT_EQ("Установщик Talvo", curlBody(*server, "/locale?name=ru_RU"));

    wxtest::UnixFrameClient(WebUiTransport::kSocketPath, 5).sendFrame(wxtest::webUiRequest("exit"));
    // The exit has to be complete before the next page is requested, or the ping could still find
    // an installer that answers.
    ASSERT_EQ(0, installer.wait(60)) << wxtest::readFile(scratch / "output");
    const std::string down = get(*server, "/page?command=ping");
    // Only the beginning of the message is fixed; the system's reason follows the colon.
    EXPECT_TRUE(contains(down, "<div class=\"msg-error\">Can&apos;t connect to backend: ")) << down;
    EXPECT_EQ("/summary.html", curlBody(*server, "/current"));
    EXPECT_EQ(0u, server->output().find("serving")) << server->output();
}

} // namespace
