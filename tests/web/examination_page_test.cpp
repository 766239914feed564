// The examination page: the problems the installer found, the tick that
// goes on despite them, and the page behind the web server's own access
// check.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend_listener.h"
#include "messages/messages.h"
#include "page_request.h"
#include "support/installer_runs.h"
#include "support/test_support.h"
#include "web/examination_page.h"

namespace {

using webtest::BackendListener;
using webtest::PageRequest;
using wxtest::contains;

using webtest::kDeclaration;

using webtest::answer;

// Checks the examination page by running its handler against a scripted backend and comparing the
// HTML it writes and the requests it sends. Small builders make the installer's XML answers,
// showExamination() plays one request through the handler, and sentTick() picks the posted
// decision out of what the backend received. The cases cover the page as first shown, answers that
// are empty or failed, and the posted form with and without its tick. Page texts are looked up
// through Messages, so the locale is set before each case.
std::string examine(const std::string& warnings) { return "<examine><warnings>" + warnings + "</warnings></examine>"; }

// Both escaping layers matter here: the XML name decodes to `disk <b>`, and the page must escape
// it again for HTML. The first error also holds a line break and an address with an ampersand, for
// the break and link conversion. The second warning has output but no error, so only its name can
// appear.
const std::string kTwoWarnings =
    "<warning name=\"disk &lt;b&gt;\"><output>df says 97%</output><error>Almost full &amp; &lt;i&gt;slow&lt;/i&gt;"
    "\nsee https://kb.example/a?b=1&amp;c=2</error></warning>"
    "<warning name=\"mail\"><output>ignored</output></warning>";

// Holds its own copy of the requests, because the backend that recorded them ends with
// showExamination().
struct ShownExamination {
    std::string text;
    std::vector<std::string> requests;
};

// The page for the installer's answers: to get_pre_examine, and to
// set_pre_examine when `form` is posted.
ShownExamination showExamination(const std::string& examineAnswer, const std::string& form = "", bool post = false,
          const std::string& tickAnswer = answer("ok")) {
    // All three commands have an answer ready in every run, so the recorded requests tell which
    // ones the handler really chose to send.
    BackendListener backend({{"get_pre_examine", examineAnswer},
                             {"set_pre_examine", tickAnswer},
                             {"get_current_page", answer("ok", "<page id=\"params\" />")}});
    PageRequest request("/examine.html", "", form, post);
    handleExaminePage(request.arg(), request.backend, PageRequest::grant);
    EXPECT_TRUE(request.reply.finished());
    EXPECT_TRUE(request.reply.guardIntact());
    return {request.text(), backend.requests()};
}

// Gives the first set_pre_examine request as it was sent, or an empty string when the handler sent
// none; callers use the empty result to prove that nothing was posted on.
std::string sentTick(const ShownExamination& page) {
    for (const std::string& sent : page.requests)
        if (webtest::commandOf(sent) == "set_pre_examine") return sent;
    return "";
}

class ExaminationPage : public testing::Test {
protected:
    // The expected texts come from Messages::get() too, so page and expectation must use one
    // locale, whatever an earlier case had set.
    void SetUp() override { Messages::setLocale("en_US"); }
};

TEST_F(ExaminationPage, ShowsEachProblemWithItsNameAndErrorText) {
    const ShownExamination page = showExamination(answer("ok", examine(kTwoWarnings)));
    const std::string& html = page.text;
    EXPECT_EQ(0u, html.find("HTTP/1.1 200 OK\r\n")) << html;
    // One block holds both problems. The line break becomes `<br/>` plus the newline, the address
    // becomes a link with its ampersand escaped in both places, and "mail" has no text line
    // because its warning carries no error element.
    EXPECT_TRUE(contains(html,
                         "          <div class=\"msg-warning\">\n"
                         "            <div class=\"warning-name\">disk &lt;b&gt;</div>\n"
                         "            <div>Almost full &amp; &lt;i&gt;slow&lt;/i&gt;<br/>\nsee "
                         "<a href=\"https://kb.example/a?b=1&amp;c=2\" target=\"_blank\" rel=\"noopener noreferrer\">"
                         "https://kb.example/a?b=1&amp;c=2</a></div>\n"
                         "            <div class=\"warning-name\">mail</div>\n"
                         "          </div>\n"))
        << html;
    // A warning's output element is left out of the page; only its name and error are shown.
    EXPECT_FALSE(contains(html, "df says")) << html;
    // On a first showing the tick's line must be unmarked: nobody has yet failed to tick it.
    EXPECT_TRUE(contains(html, "<div class=\"label\">\n")) << html;
    EXPECT_FALSE(contains(html, "class=\"label form-error\"")) << html;
    EXPECT_FALSE(contains(html, "<div class=\"error-description\">")) << html;
    EXPECT_TRUE(contains(html, "name=\"strong_yes\" id=\"strong_yes\" value=\"true\"")) << html;
    EXPECT_TRUE(contains(html, "<input type=\"hidden\" name=\"csrf_token\" value=\"0f0e0d0c-0b0a-4908-8706-050403020100\">"));
    EXPECT_TRUE(contains(html, "<a href=\"clear.html\">" + Messages::get("web_cancel_upgrade") + "</a>")) << html;
    EXPECT_TRUE(contains(html, Messages::get("examine_presetup"))) << html;
    // Showing the page costs one request: neither the tick nor the question for the current page
    // may be sent on a plain GET.
    ASSERT_EQ(1u, page.requests.size());
    EXPECT_EQ(kDeclaration + "\n<request>  <command value=\"get_pre_examine\" /></request>", page.requests[0]);
}

// An answer without problems still gives the warning block, only empty, and a failed answer still
// gives status 200 with the form, so the user can act on the page.
TEST_F(ExaminationPage, EmptyMissingAndFailedAnswers) {
    const std::string emptyBlock = "          <div class=\"msg-warning\">\n          </div>\n";
    struct Row {
        std::string name;
        std::string answer;
        std::vector<std::string> present;
    };
    // In the third row the note is skipped though it has a name, while the nameless warning still
    // gets an empty name line. In the fourth the message is decoded from its XML attribute and
    // escaped again for HTML.
    const std::vector<Row> rows = {
        {"no warnings", answer("ok", examine("")), {emptyBlock}},
        {"no examine element", answer("ok"), {emptyBlock}},
        {"other children are not warnings", answer("ok", examine("<note name=\"n\"/><warning/>")),
         {"<div class=\"warning-name\"></div>\n          </div>"}},
        {"the installer's error", answer("error", "", " error_message=\"no &lt;examination&gt;\""),
         {emptyBlock, "<div class=\"msg-error\">no &lt;examination&gt;", "name=\"strong_yes\""}},
        {"no answer at all", "", {emptyBlock, "<div class=\"msg-error\">", "name=\"strong_yes\""}},
    };
    for (const Row& row : rows) {
        const std::string html = showExamination(row.answer).text;
        EXPECT_EQ(0u, html.find("HTTP/1.1 200 OK\r\n")) << row.name;
        for (const std::string& part : row.present) EXPECT_TRUE(contains(html, part)) << row.name << "\n" << html;
    }
}

TEST_F(ExaminationPage, TheTickGoesOnAndItsAbsenceIsMarked) {
    // Not ticked, or not exactly "true": the installer is told so and
    // answers with the problems again; the tick's line is marked.
    for (const std::string& form : {std::string("csrf_token=t"), std::string("csrf_token=t&strong_yes=TRUE"),
                                    std::string("strong_yes=truex")}) {
        // The answer to get_pre_examine has no problems while the answer to the tick has two, so
        // the "mail" looked for below can only come from the set_pre_examine answer.
        const ShownExamination page = showExamination(answer("ok", examine("")), form, true, answer("warning", examine(kTwoWarnings)));
        // The value is compared exactly and with its case: "TRUE" and "truex" both send
        // ignore="false", just as a form without the field does.
        EXPECT_EQ(kDeclaration + "<request><command value=\"set_pre_examine\" /><examine ignore=\"false\" /></request>\n",
                  sentTick(page))
            << form;
        EXPECT_EQ(0u, page.text.find("HTTP/1.1 200 OK\r\n")) << page.text;
        EXPECT_TRUE(contains(page.text, "<div class=\"label form-error\">")) << page.text;
        EXPECT_TRUE(contains(page.text, "<div class=\"error-description\">" +
                                            Messages::get("web_select_checkbox_to_continue") + "</div>\n"))
            << page.text;
        EXPECT_TRUE(contains(page.text, "<div class=\"warning-name\">mail</div>")) << page.text;
    }

    // Ticked: the installer goes on and the browser follows it; nothing
    // but the redirect is written.
    const ShownExamination ticked = showExamination(answer("ok", examine("")), "csrf_token=t&strong_yes=true", true);
    // The same request with ignore="true"; the other form fields, such as the token, are not
    // passed to the installer.
    EXPECT_EQ(kDeclaration + "<request><command value=\"set_pre_examine\" /><examine ignore=\"true\" /></request>\n",
              sentTick(ticked));
    EXPECT_EQ(0u, ticked.text.find("HTTP/1.1 303 See Other\r\n")) << ticked.text;
    EXPECT_TRUE(contains(ticked.text, "Location: /cp.html\r\n")) << ticked.text;
    // The blank line's position plus its four characters equals the whole length, so no body
    // follows the redirect's headers.
    EXPECT_EQ(ticked.text.size(), ticked.text.find("\r\n\r\n") + 4) << ticked.text;

    // A GET never sends the tick.
    EXPECT_EQ("", sentTick(showExamination(answer("ok", examine("")), "strong_yes=true", false)));

    // Refused: the installer's error on the page, the form still there.
    const ShownExamination refused =
        showExamination(answer("ok", examine("")), "strong_yes=true", true, answer("error", "", " error_message=\"no examine\""));
    // A refused tick must not redirect: the message from the error answer is shown and the tick
    // can be sent again.
    EXPECT_TRUE(contains(refused.text, "<div class=\"msg-error\">no examine")) << refused.text;
    EXPECT_TRUE(contains(refused.text, "name=\"strong_yes\"")) << refused.text;
}

} // namespace
