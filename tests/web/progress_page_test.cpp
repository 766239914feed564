// The installation progress page and its poll: the rows and poll objects of
// progress answers, the console text made safe for the page and for the
// page script's JSON, and both pages in process against a stand-in for the
// installer on its socket.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include <gtest/gtest.h>

#include "backend_listener.h"
#include "in_process_server.h"
#include "messages/messages.h"
#include "reply_buffer.h"
#include "support/test_support.h"
#include "web/progress_page.h"
#include "web/server/defs.h"
#include "web/session_store.h"

namespace {

using webtest::BackendListener;
using wxtest::contains;

using webtest::kDeclaration;
// The complete head of a poll reply, up to and including the blank line. The tests put it in front
// of the expected body and compare the whole reply, so an added, missing or reordered header fails
// them.
const std::string kPollHeaders =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nPragma: No-cache\r\nCache-Control: post-check=0, pre-check=0, "
    "no-store, no-cache, must-revalidate, post-check=0, pre-check=0\r\n\r\n";

using webtest::answer;

// The text stands in an attribute, so it is encoded first; otherwise a message such as the b tag
// used below would not survive parsing.
std::string errorAnswer(const std::string& text) {
    std::string message;
    TiXmlBase::EncodeString(text, &message);
    return kDeclaration + "<wendrix status=\"error\" error_message=\"" + message + "\" />";
}

// Escapes for attribute values and element text alike. After parsing, the code under test sees the
// characters the test passed in.
std::string encoded(const std::string& text) {
    std::string out;
    TiXmlBase::EncodeString(text, &out);
    return out;
}

// A product of the progress answer; `progress` is its children.
std::string progressProduct(const std::string& id, const std::string& progress, const std::string& name = "Talvo") {
    // Carries all five attributes that a row of the progress page needs; a later test removes them
    // one at a time. The id and name are encoded here, but the progress part is pasted as XML, so
    // callers can pass several elements, none, or an incomplete one.
    return "<product id=\"" + encoded(id) + "\" name=\"" + encoded(name) +
           "\" action=\"install\" version=\"18.0.2\" codename=\"Dawn\">" + progress + "</product>";
}

// The percentage is text and not a number, so that tests can also send values with quotes and
// backslashes in them.
std::string progress(const std::string& status, const std::string& percentage = "0") {
    return "<progress status=\"" + encoded(status) + "\" percentage=\"" + encoded(percentage) + "\" />";
}

// For a poll the text is normally a quoted literal, so the tests pass the quotes as part of it.
// For the full page it is plain text with breaks.
std::string console(const std::string& text) { return "<console>" + encoded(text) + "</console>"; }

// Hands over the first element inside the answer, from which the poll body goes on through its
// siblings. With no elements this is a null pointer, and the expected body is then an empty array.
std::string pollBody(const std::string& elements) {
    TiXmlDocument document;
    document.Parse(answer("ok", elements).c_str());
    return progressPollBody(document.RootElement()->FirstChildElement());
}

// Decodes each JSON text (one a line) with a real JSON reader and prints
// the "output" of its console object, one a line, as a JSON string; a text
// that is no JSON prints "INVALID".
std::vector<std::string> consoleOutputs(const std::vector<std::string>& bodies) {
    std::string input;
    // One JSON text per line, which works only while none holds a raw newline. A text that did
    // would be read as two lines, and the caller's comparison of counts would catch it.
    for (const std::string& body : bodies) input += body + "\n";
    // The script reads the second array's first object, so each body must have the products' array
    // in front of the console's. The slice drops the empty piece after the last newline. Printing
    // as ASCII turns other characters into escapes, so the expectations don't depend on the
    // locale.
    const wxtest::RunResult result = wxtest::run(
        {"python3", "-c",
         "import json, sys\n"
         "for line in sys.stdin.read().split('\\n')[:-1]:\n"
         "    try:\n"
         "        print(json.dumps(json.loads(line)[1][0]['output'], ensure_ascii=True))\n"
         "    except ValueError:\n"
         "        print('INVALID')\n"},
        input);
    EXPECT_EQ(0, result.status) << result.err;
    std::vector<std::string> lines;
    // Relies on print ending each line with a newline, the last one included; the loop stops when
    // the position reaches the end of the output.
    for (std::size_t at = 0; at < result.out.size();) {
        const std::size_t end = result.out.find('\n', at);
        lines.push_back(result.out.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Each products or console element of the answer becomes one array, in the order of the answer.
// Bodies are compared as exact text, including the space before the comma after the status.
TEST(ProgressPoll, ProductObjectsFollowTheLastProgressOfEachProduct) {
    struct Row {
        std::string name;
        std::string elements;
        std::string body;
    };
    // Some cases worth knowing: without a percentage the key is left out altogether. Of two
    // progress elements the later counts, so waiting followed by failed at 7 gives failed and 7.
    // An element with nothing to report still gives its empty array, which keeps the position of
    // the arrays after it.
    const std::vector<Row> rows = {
        {"one product at 42, empty console", "<products>" + progressProduct("p", progress("in_progress", "42")) +
                                                  "</products>" + console("\"\""),
         "[[{ \"prodId\": \"p\", \"status\": \"in_progress\" , \"percentage\": \"42\"}], [{ \"output\": \"\"}]]"},
        {"two products", "<products>" + progressProduct("a", progress("completed", "100")) + progressProduct("b", progress("waiting")) +
                             "</products>",
         "[[{ \"prodId\": \"a\", \"status\": \"completed\" , \"percentage\": \"100\"}, "
         "{ \"prodId\": \"b\", \"status\": \"waiting\" , \"percentage\": \"0\"}]]"},
        {"no percentage", "<products>" + progressProduct("a", "<progress status=\"started\" />") + "</products>",
         "[[{ \"prodId\": \"a\", \"status\": \"started\" }]]"},
        {"the last progress counts",
         "<products>" + progressProduct("a", progress("waiting") + "<other />" + progress("failed", "7")) + "</products>",
         "[[{ \"prodId\": \"a\", \"status\": \"failed\" , \"percentage\": \"7\"}]]"},
        {"products without id, child or status are left out, without a dangling comma",
         "<products>" + progressProduct("a", progress("started", "1")) + "<product name=\"x\">" + progress("waiting") +
             "</product>" + progressProduct("b", "") + progressProduct("c", "<progress percentage=\"3\" />") + "</products>",
         "[[{ \"prodId\": \"a\", \"status\": \"started\" , \"percentage\": \"1\"}]]"},
        {"console without text", "<products /><console />", "[[], []]"},
        {"other elements are skipped", "<log>x</log><products />", "[[]]"},
        {"no elements", "", "[]"},
        {"values are JSON strings",
         "<products>" + progressProduct("a\"b\\c</script>", progress("in_progress", "4\"2\\")) + "</products>",
         "[[{ \"prodId\": \"a\\\"b\\\\c\\u003c/script\\u003e\", \"status\": \"in_progress\" , \"percentage\": "
         "\"4\\\"2\\\\\"}]]"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.body, pollBody(row.elements)) << row.name;
}

// Whatever the console holds, the poll is JSON whose "output" is HTML that
// shows the text; the installer's own literal goes out byte for byte.
TEST(ProgressPoll, ConsoleTextIsJsonAndHtmlWhateverItHolds) {
    struct Row {
        std::string name;
        std::string console;
        std::string literal;  // "" when the output differs from the input
        std::string output;   // the decoded output, as a JSON string
    };
    // A text that is already a complete JSON string, with no markup but the plain br, passes
    // unchanged. Otherwise the whole text, its outer quotes included, is treated as plain text:
    // escaped for HTML and then written as a JSON string. So an early closing quote, an escaped
    // final quote or a u003c escape makes the quotes visible in the output. Each invalid byte
    // becomes one replacement character.
    const std::vector<Row> rows = {
        {"the installer's literal", "\"a &lt;b&gt; &amp; &quot;q&quot;<br>\\nc\\\\d\\/e\\tf\"",
         "\"a &lt;b&gt; &amp; &quot;q&quot;<br>\\nc\\\\d\\/e\\tf\"", "\"a &lt;b&gt; &amp; &quot;q&quot;<br>\\nc\\\\d/e\\tf\""},
        {"UTF-8 passes", "\"\xc3\xa9t\xc3\xa9\"", "\"\xc3\xa9t\xc3\xa9\"", "\"\\u00e9t\\u00e9\""},
        {"plain text", "say \"hi\" \\ <b>x</b>\n", "", "\"say &quot;hi&quot; \\\\ &lt;b&gt;x&lt;/b&gt;<br/>\\n\""},
        {"markup inside a literal", "\"<script>alert(1)</script>\"", "",
         "\"&quot;&lt;script&gt;alert(1)&lt;/script&gt;&quot;\""},
        {"an escaped angle bracket inside a literal", "\"\\u003cimg src=x onerror=alert(1)>\"", "",
         "\"&quot;\\\\u003cimg src=x onerror=alert(1)&gt;&quot;\""},
        {"a quote that ends the literal early", "\"a\" , \"b\"", "", "\"&quot;a&quot; , &quot;b&quot;\""},
        {"a dangling backslash", "\"a\\\"", "", "\"&quot;a\\\\&quot;\""},
        {"control characters", std::string("\"a\x01\x1b\"", 5), "", "\"&quot;a&#x01;&#x1B;&quot;\""},
        {"bytes that are no UTF-8", "\"\xff\xc3\"", "", "\"&quot;\\ufffd\\ufffd&quot;\""},
    };
    std::vector<std::string> bodies;
    for (const Row& row : rows) {
        const std::string literal = consoleDeltaLiteral(row.console);
        // An empty expectation means that only the decoded output is checked, since the exact
        // spelling of a rewritten literal isn't fixed here.
        if (!row.literal.empty()) {
            EXPECT_EQ(row.literal, literal) << row.name;
        }
        // Builds the shape of a real poll around the literal, with the console second, where the
        // decoding script looks for it.
        bodies.push_back("[[], [{ \"output\": " + literal + "}]]");
    }
    // All rows are decoded in one run of the interpreter, so the results are matched to the rows
    // by position.
    const std::vector<std::string> outputs = consoleOutputs(bodies);
    // Stops the test when the counts differ, since the loop below indexes the outputs by row.
    ASSERT_EQ(rows.size(), outputs.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].output, outputs[i]) << rows[i].name;
}

TEST(ProgressRows, EachStatusShowsItsNoteAndHidesTheButtonWhileItWaitsOrRuns) {
    struct Row {
        std::string status;
        std::string shown;  // the id suffix shown, others hidden
        bool hidesSuccessor;
    };
    // The ids are easy to mix up: "started" shows the _inprogress note, while "in_progress" shows
    // the _progress gauge. The button is hidden for waiting and in_progress only, so started
    // leaves it visible. An unknown status still gives a row, but with all five parts hidden.
    const std::vector<Row> rows = {
        {"waiting", "_waiting", true},   {"started", "_inprogress", false}, {"in_progress", "_progress", true},
        {"completed", "_ok", false},     {"failed", "_error", false},       {"odd", "", false},
    };
    for (const Row& row : rows) {
        TiXmlDocument document;
        document.Parse(progressProduct("p", progress(row.status, "42")).c_str());
        // A new flag for each status, so that a true from an earlier row can't pass for the result
        // of this one.
        bool hides = false;
        const std::string html = productProgressRow(document.RootElement(), hides);
        EXPECT_EQ(row.hidesSuccessor, hides) << row.status;
        for (const std::string suffix : {"_waiting", "_ok", "_error", "_inprogress", "_progress"}) {
            const std::size_t at = html.find("id=\"p" + suffix + "\"");
            // All five parts must be in the HTML whatever the status, because the page script
            // switches between them by id later.
            ASSERT_NE(std::string::npos, at) << row.status << suffix;
            const std::string hiding = " style=\"display: none\"";
            // Looks for the hiding style directly after the id attribute. The 6 counts the opening
            // of the attribute, the one-letter product id and the closing quote: for _ok the
            // attribute is 6 + 3 = 9 characters long. A longer product id would need another
            // number.
            const bool hidden = html.compare(at + 6 + suffix.size(), hiding.size(), hiding) == 0;
            EXPECT_EQ(suffix != row.shown, hidden) << row.status << suffix << "\n" << html;
        }
        // The gauge goes out empty; only the poll carries the percentage.
        EXPECT_TRUE(contains(html, "<td width=\"0%\" class=\"bar-filled\" id=\"p_filled_part\">")) << html;
        EXPECT_FALSE(contains(html, "42")) << html;
    }
}

TEST(ProgressRows, TheWholeRowAndWhatGivesNone) {
    TiXmlDocument document;
    document.Parse(progressProduct("p", progress("waiting")).c_str());
    bool hides = false;
    const std::string version = Messages::get("web_product_version");
    // The complete markup for a waiting product: only its waiting note lacks the hiding style, and
    // the gauge stands at 0% done and 100% to go. Spacing counts, so any change to the row's
    // layout has to be repeated here.
    EXPECT_EQ(
        "      <tr>\n        <th><div class=\"product\"  style=\"background-image: "
        "url('/get_enabled_product_icon?prod_id=p');\">Talvo Dawn <span>" +
            version +
            " 18.0.2</span></div></th>\n                <td><span class=\"note-wait\" id=\"p_waiting\" >" +
            Messages::get("web_progress_waiting") +
            "</span><span class=\"note-ok\" id=\"p_ok\" style=\"display: none\" >&nbsp;</span>\n"
            "<span class=\"note-error\" id=\"p_error\" style=\"display: none\" >&nbsp;</span>\n"
            "<span class=\"note-wait\" id=\"p_inprogress\" style=\"display: none\" >" +
            Messages::get("web_inprogress") +
            "</span>\n"
            "          <table width=\"100%\" cellspacing=\"0\" class=\"gauge\" id=\"p_progress\" style=\"display: "
            "none\"><tbody><tr>\n"
            "             <td><img src=\"images/gauge/begin-empty.gif\" id=\"p_start_image_empty\" /><img "
            "src=\"images/gauge/begin-filled.gif\" id=\"p_start_image_filled\" style=\"display: none\" /></td>\n"
            "             <td width=\"0%\" class=\"bar-filled\" id=\"p_filled_part\"><img alt=\"0% completed\" "
            "src=\"images/gauge/empty.gif\" id=\"p_empty_half1\" /><img alt=\"0% completed\" "
            "src=\"images/gauge/fill.gif\" style=\"display:none\" id=\"p_filled_half1\" /></td>\n"
            "             <td width=\"100%\" class=\"bar-empty\" id=\"p_empty_part\"><img alt=\"100% to go\" "
            "src=\"images/gauge/empty.gif\" id=\"p_empty_half2\" /><img alt=\"100% to go\" "
            "src=\"images/gauge/fill.gif\" style=\"display:none\" id=\"p_filled_half2\" /></td>\n"
            "             <td><img src=\"images/gauge/end-empty.gif\" id=\"p_end_image_empty\" /><img "
            "src=\"images/gauge/end-filled.gif\" style=\"display:none\"  id=\"p_end_image_filled\" /></td>\n"
            "          </tr></tbody></table>\n</td>\n      </tr>\n",
        productProgressRow(document.RootElement(), hides));

    // Markup in the answer stays text; the id stays the one the script looks up.
    document.Clear();
    document.Parse(progressProduct("a\"<b>&", progress("completed"), "<i>N</i>").c_str());
    const std::string marked = productProgressRow(document.RootElement(), hides);
    EXPECT_TRUE(contains(marked, "&lt;i&gt;N&lt;/i&gt; Dawn")) << marked;
    // The suffix is added to the escaped id. The browser decodes the entities, so the element's
    // real id is the product's own id plus _ok.
    EXPECT_TRUE(contains(marked, "id=\"a&quot;&lt;b&gt;&amp;_ok\"")) << marked;
    // In the icon's address the same id is percent-encoded instead of escaped as HTML.
    EXPECT_TRUE(contains(marked, "prod_id=a%22%3Cb%3E%26')")) << marked;
    EXPECT_FALSE(contains(marked, "<b>")) << marked;

    for (const std::string attribute : {"id", "name", "action", "version", "codename"}) {
        // TinyXML adds newly parsed nodes to those a document already has, and RootElement gives
        // the first element. Without clearing, the row would be made from the earlier product
        // again.
        document.Clear();
        std::string xml = progressProduct("p", progress("waiting"));
        // The leading space keeps "name" from matching inside codename. The product tag comes
        // first in the text, so its attributes are found before those of the progress element.
        const std::size_t at = xml.find(" " + attribute + "=\"");
        // Removes the attribute from its leading space to its closing quote. For the id the space
        // is at 8 and the closing quote at 14, so 14 + 1 - 8 = 7 characters go.
        xml.erase(at, xml.find('"', xml.find('"', at) + 1) + 1 - at);
        document.Parse(xml.c_str());
        EXPECT_EQ("", productProgressRow(document.RootElement(), hides)) << attribute;
    }
    document.Clear();
    document.Parse(progressProduct("p", "<progress percentage=\"1\" />").c_str());
    // A progress element without a status counts as little as a missing attribute: there is no
    // row.
    EXPECT_EQ("", productProgressRow(document.RootElement(), hides));
}

// A break is recognised only together with the newline after it and is written out as a break
// again. The same tag without a newline is part of the console's text and is escaped.
TEST(ProgressConsole, ThePageShowsTheTextWithItsBreaks) {
    EXPECT_EQ("a<br/>\n&lt;b&gt; &amp; &quot;c&quot;<br/>\n", consolePageHtml("a<br />\n<b> & \"c\"<br />\n"));
    EXPECT_EQ("&lt;br /&gt;x", consolePageHtml("<br />x"));
}

// The request of one page as the server hands it to the page.
class ProgressPage : public testing::Test {
protected:
    // Wires up by hand what the server would supply for a request. The connection holds a pointer
    // to the uri array, which is a member so that it lives as long as the connection. A test that
    // replaces the reply must set its connection again, because only this method does it
    // otherwise.
    void SetUp() override {
        currentSession = &session;
        connection.ctx = &context;
        connection.method = shttpd::METHOD_GET;
        connection.uri = uri;
        reply.arg.connection = &connection;
    }
    // The global pointer refers to a member of the fixture, so it is cleared before the fixture is
    // destroyed.
    void TearDown() override { currentSession = nullptr; }

    static bool grant(callback_arg*, Backend&) { return true; }
    // Ends the reply itself before refusing. The page then has nothing left to do, and run can
    // still expect a finished reply.
    static bool refuse(callback_arg* arg, Backend&) {
        arg->flags |= ARG_END_OF_OUTPUT;
        return false;
    }

    // Plays one request against an installer that exists for this call only. Both progress
    // commands get the same answer, so the function serves the page and the poll alike. The
    // current page is always summary, which is where a redirect must lead.
    std::string run(void (*page)(callback_arg*, Backend&, PageAccessCheck), const std::string& progressAnswer,
                    PageAccessCheck check = grant) {
        BackendListener backend({{"get_progress", progressAnswer},
                                 {"get_progress_delta", progressAnswer},
                                 {"get_current_page", answer("ok", "<page id=\"summary\" />")}});
        page(&reply.arg, toInstaller, check);
        // Taken before the listener goes out of scope, for the tests to look at afterwards; each
        // run replaces the list of the one before.
        requests = backend.requests();
        EXPECT_TRUE(reply.finished());
        // Checks that the page wrote nothing past the end of the reply buffer.
        EXPECT_TRUE(reply.guardIntact());
        return reply.text();
    }

    Session session;
    shttpd_ctx context;
    char uri[32] = "/install_progress.html";
    shttpd::connection connection;
    Backend toInstaller;
    webtest::ReplyBuffer reply;
    std::vector<std::string> requests;
};

// A poll sends one command, and that is the delta one, not the command of the full page.
TEST_F(ProgressPage, ThePollOfOneProductInProgress) {
    const std::string text =
        run(handlePercentage,
            answer("ok", "<products>" + progressProduct("p", progress("in_progress", "42")) + "</products>" + console("\"\"")));
    EXPECT_EQ(kPollHeaders +
                  "[[{ \"prodId\": \"p\", \"status\": \"in_progress\" , \"percentage\": \"42\"}], [{ \"output\": \"\"}]]",
              text);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(kDeclaration + "\n<request>  <command value=\"get_progress_delta\" /></request>", requests[0]);
}

TEST_F(ProgressPage, ThePollAfterAFailureOrARedirect) {
    // A failed request still gives an ordinary reply with an empty array, so the page script
    // always has JSON to read.
    EXPECT_EQ(kPollHeaders + "[]", run(handlePercentage, errorAnswer("x")));
    // No job: the installer sends the browser to its page, and that is all.
    reply = webtest::ReplyBuffer();
    // The new reply buffer doesn't know the connection that SetUp gave to the old one.
    reply.arg.connection = &connection;
    // On bad_page the handler asks for the current page and redirects there. The reply must hold
    // no array after the redirect, hence the search for a bracket.
    const std::string redirect = run(handlePercentage, answer("bad_page"));
    EXPECT_EQ(0u, redirect.find("HTTP/1.1 303 See Other\r\n")) << redirect;
    EXPECT_FALSE(contains(redirect, "[")) << redirect;
    reply = webtest::ReplyBuffer();
    reply.arg.connection = &connection;
    // The access check comes before any contact with the installer: when it refuses, no body is
    // written and no request is sent.
    EXPECT_EQ("", run(handlePercentage, answer("ok"), refuse));
    EXPECT_TRUE(requests.empty());
}

TEST_F(ProgressPage, ThePageOfARunningInstallation) {
    // Two products in different states: p runs and shows its gauge, q shows its waiting note. The
    // console text has a carriage return before its first break, which is gone from the page,
    // while the break stays and the angle brackets and ampersand are escaped.
    const std::string page = run(
        handleInstallProgressPage,
        answer("ok", "<products>" + progressProduct("p", progress("in_progress", "42")) + progressProduct("q", progress("waiting")) +
                         "</products>" + console("Unpacking <pkg> & co\r<br />\nDone<br />\n")));
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(kDeclaration + "\n<request>  <command value=\"get_progress\" /></request>", requests[0]);
    EXPECT_EQ(0u, page.find("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n")) << page;
    EXPECT_TRUE(contains(page, "<caption>" + Messages::get("web_progress_caption") + "</caption>")) << page;
    EXPECT_TRUE(contains(page, "id=\"p_progress\"><tbody>")) << page;
    EXPECT_TRUE(contains(page, "<span class=\"note-wait\" id=\"q_waiting\" >")) << page;
    EXPECT_TRUE(contains(page, "<div id=\"console_content\">Unpacking &lt;pkg&gt; &amp; co<br/>\nDone<br/>\n</div>"))
        << page;
    // The button is hidden because a product still runs or waits. The poll started by the load
    // handler is what can bring it back.
    EXPECT_TRUE(contains(page, "id=\"successor\" style=\"display:none\">")) << page;
    EXPECT_TRUE(contains(page, "onload=\"$('console').style.height = '300px'; do_ajax();\"")) << page;
}

TEST_F(ProgressPage, ThePageAfterAnErrorOrARedirect) {
    // An error still gives a full page: the message escaped in its box, an empty caption, and the
    // button visible, as no product hides it.
    const std::string page = run(handleInstallProgressPage, errorAnswer("<b>"));
    EXPECT_TRUE(contains(page, "<div class=\"msg-error\">")) << page;
    EXPECT_TRUE(contains(page, "&lt;b&gt;")) << page;
    EXPECT_TRUE(contains(page, "<caption></caption>")) << page;
    EXPECT_TRUE(contains(page, "id=\"successor\" >")) << page;

    reply = webtest::ReplyBuffer();
    reply.arg.connection = &connection;
    EXPECT_EQ("HTTP/1.1 303 See Other\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
              "X-Frame-Options: DENY\r\nLocation: /summary.html\r\n\r\n",
              run(handleInstallProgressPage, answer("bad_page")));
}

} // namespace

namespace {

// The page in Chromium, served by the web interface's own server with the
// installer's answers from the stand-in; the browser logs in with the
// secret and is sent on to the progress page. Gives the page's DOM after a
// two and a half seconds of the page's own time, and the number of polls it made.
struct BrowserRun {
    std::string dom;
    std::string log;
    int polls = 0;
};

BrowserRun showInBrowser(const std::string& pageAnswer, const std::string& pollAnswer) {
    const char secret[] = "asdfghjklqwertyuiopz";
    setenv("WEB_SECRET", secret, 1);
    // The current page is "installation", which is what sends the browser on to the progress page
    // after the login. The star entry answers all commands not listed.
    BackendListener installer({{"get_current_page", answer("ok", "<page id=\"installation\" />")},
                               {"get_progress", pageAnswer},
                               {"get_progress_delta", pollAnswer},
                               {"*", answer("ok")}});
    webtest::InProcessServer server;
    wxtest::TempDir home;
    // The virtual time budget lets the page's timers run through 2500 milliseconds without waiting
    // for them in real time, and the DOM is printed after that. The timeout guards against a
    // browser that never ends.
    const wxtest::RunResult browser = wxtest::run(
        {"timeout", "120", "chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync", "--enable-logging=stderr",
         "--v=0", "--virtual-time-budget=2500", "--dump-dom",
         "http://127.0.0.1:" + std::to_string(server.port) + "/?secret=" + secret},
        "", {"HOME=" + home.path()});
    EXPECT_EQ(0, browser.status) << browser.err;
    BrowserRun run{browser.out, browser.err, 0};
    // Counts only the delta command; the requests for the login and for the page itself are in the
    // same list.
    for (const std::string& sent : installer.requests())
        run.polls += webtest::commandOf(sent) == "get_progress_delta" ? 1 : 0;
    return run;
}

} // namespace

// Polling goes on while a product runs, moving its gauge, and stops once
// none waits or runs; console text shows as text.
TEST(ProgressPageScript, PollsWhileAProductRunsAndStopsAtTheEnd) {
    // The page starts at 0, so a gauge at 42 in the final DOM can only have come from a poll.
    const std::string page = answer("ok", "<products>" + progressProduct("p", progress("in_progress", "0")) +
                                              "</products>" + console("first line<br />\n"));
    // The markup keeps this literal from passing unchanged, so the poll sends all of it as escaped
    // text, including the quotes and the backslash n.
    const BrowserRun running = showInBrowser(
        page, answer("ok", "<products>" + progressProduct("p", progress("in_progress", "42")) + "</products>" +
                               console("\"<img src=x onerror=document.title='pwned'>next<br>\\n\"")));
    EXPECT_FALSE(contains(running.log, "Uncaught")) << running.log;
    // Two polls are enough to show that polling repeats; the exact number depends on the timers
    // within the time budget.
    EXPECT_GE(running.polls, 2) << running.dom;
    // Either order of the attributes will do, since only the width set by the script matters.
    EXPECT_TRUE(contains(running.dom, "id=\"p_filled_part\" width=\"42%\"") ||
                contains(running.dom, "width=\"42%\" class=\"bar-filled\" id=\"p_filled_part\""))
        << running.dom;
    // The poll's console text held markup: it shows as text, quotes and all.
    EXPECT_TRUE(contains(running.dom, "<div id=\"console_content\">first line<br>\n\"&lt;img src=x "
                                      "onerror=document.title='pwned'&gt;next&lt;br&gt;\\n\"\"&lt;img"))
        << running.dom;
    // The quotes around x are deliberate: a real image element would be written that way in the
    // DOM, although the console text has none.
    EXPECT_FALSE(contains(running.dom, "<img src=\"x\"")) << running.dom;

    // The same page, whose product was running when it loaded, but the first poll now reports it
    // completed.
    const BrowserRun finished = showInBrowser(
        page, answer("ok", "<products>" + progressProduct("p", progress("completed", "100")) + "</products>" +
                               console("\"done<br>\\n\"")));
    EXPECT_FALSE(contains(finished.log, "Uncaught")) << finished.log;
    // Exactly one: the first answer shows nothing waiting or running, so no further poll may
    // follow.
    EXPECT_EQ(1, finished.polls) << finished.dom;
    EXPECT_TRUE(contains(finished.dom, "id=\"msg_success\" style=\"\"") ||
                contains(finished.dom, "id=\"msg_success\" style=\"display: block;\""))
        << finished.dom;
    // The height comes from the load handler and the hiding from the end of the installation, so
    // both scripts' effects are checked in one attribute.
    EXPECT_TRUE(contains(finished.dom, "id=\"console\" style=\"height: 300px; display: none;\"")) << finished.dom;
    EXPECT_TRUE(contains(finished.dom, "id=\"p_ok\" style=\"display: block;\"")) << finished.dom;
}
