// The yes/no, message, prompt and welcome dialogs and the feedback question,
// each run as a scripted session on a real pseudo-terminal.

#include "ui/text/simple_dialogs.h"

#include <iostream>

#include <gtest/gtest.h>

#include "messages/messages.h"
#include "reports/feedback.h"
#include "support/test_support.h"
#include "ui/text/dialog_session.h"

namespace {

using wxtest::dialogSession;
using wxtest::TerminalStep;

using wxtest::text;

// The name is appended to a path the preprocessor has already joined from WX_TEST_DATA_DIR and
// "/wizard/", so it must be given relative to that directory.
std::string goldenText(const std::string& name) { return wxtest::readFile(WX_TEST_DATA_DIR "/wizard/" + name); }

// Turns the dialog's result code into decimal text, because a session body returns a string, which
// the transcript then shows after "=> ".
std::string yesNo(bool emptyMeansYes) { return std::to_string(TextDlgYesNo("Go on?", emptyMeansYes).run()); }

TEST(TextDlgYesNo, AcceptsYesAndNoInAnyCase) {
    const struct {
        bool emptyMeansYes;
        const char* typed;
        // Only the whole words and single letters of yes and no count: a leading or trailing
        // blank, as in " y" or "yes ", makes the answer a refused one.
        int result;   // 0: refused
    } table[] = {
        {true, "", 203},   {false, "", 0},    {true, "YES", 203}, {true, "Y", 203},   {false, "y", 203},
        {true, "No", 204}, {false, "N", 204}, {true, "nO", 204},  {true, " y", 0},    {true, "yes ", 0},
        {true, "ja", 0},   {false, "1", 0},
    };
    for (const auto& row : table) {
        // The capital Y tells the user that an empty line means yes. With emptyMeansYes false both
        // letters are small and the empty line is refused like a wrong word.
        const std::string prompt = row.emptyMeansYes ? " [Y/n]: " : " [y/n]: ";
        // A refused answer asks again on the same line; "n" then ends it.
        const std::string shown =
            dialogSession([&] { return yesNo(row.emptyMeansYes); }, {{prompt, std::string(row.typed) + "\n"}, {prompt, "n\n"}});
        // The typed text belongs to the expected output because the terminal echoes it. For the
        // refused "ja" the transcript goes on with the retry text, the prompt, "n" and 204; for an
        // accepted row the second scripted step must leave no trace.
        const std::string first = "\nGo on?" + prompt + row.typed + "\n";
        EXPECT_EQ(shown, row.result != 0 ? first + "=> " + std::to_string(row.result) + "\n"
                                         : first + text("yesno_retry") + prompt + "n\n=> 204\n")
            << row.typed << (row.emptyMeansYes ? " [Y/n]" : " [y/n]");
    }
}

TEST(TextDlgHello, ShowsThePageOnceAndAsksUntilForwardOrQuit) {
    const struct {
        const char* typed;
        // 200 is the result for going forward, 202 for quitting; an empty line goes forward.
        int result;
    } table[] = {{"f", 200}, {"F", 200}, {"n", 200}, {"N", 200}, {"", 200}, {"q", 202}, {"Q", 202}};
    for (const auto& row : table) {
        const std::string shown =
            dialogSession([] { return std::to_string(TextDlgHello().run()); }, {{" [F/q]: ", std::string(row.typed) + "\n"}});
        // Only the end of the transcript is searched for here, since the whole page stands before
        // the prompt; the comparison with the stored page follows once, below.
        EXPECT_NE(shown.find(std::string(" [F/q]: ") + row.typed + "\n=> " + std::to_string(row.result) + "\n"),
                  std::string::npos)
            << row.typed << ":\n" << shown;
    }
    // The page, then the retry text and the hint on one line after each
    // answer that is no action of the page.
    const std::string shown = dialogSession([] { return std::to_string(TextDlgHello().run()); },
                                            {{" [F/q]: ", "b\n"}, {" [F/q]: ", "x\n"}, {" [F/q]: ", "3\n"},
                                             {" [F/q]: ", "quit\n"}, {" [F/q]: ", "q\n"}});
    // Four answers are refused before "q" ends the page: a letter for going back, an unknown
    // letter, a number and a whole word. A change to the page's text or to the retry line needs
    // hello.txt changed with it.
    EXPECT_EQ(shown, goldenText("hello.txt"));
}

TEST(TextDlgPrompt, StoresTheAnswerOrTheDefault) {
    // Until run() is called the answer is empty, even when a default was given; the default is
    // stored only by an empty line typed at the question.
    EXPECT_EQ(TextDlgPrompt("Host", "example.com").answer, "");
    const struct {
        const char* defaultAnswer;
        const char* typed;
        const char* shown;
    } table[] = {
        {"example.com", "", "Host [example.com]: \n=> 205 [example.com]\n"},
        {"", "", "Host: \n=> 205 []\n"},
        {"example.com", "other.org", "Host [example.com]: other.org\n=> 205 [other.org]\n"},
        {"", "not checked at all", "Host: not checked at all\n=> 205 [not checked at all]\n"},
    };
    for (const auto& row : table) {
        const std::string shown = dialogSession(
            [&] {
                // The dialog is made and run inside the session body, so its answer can reach the
                // test only through the returned text. The brackets make an empty answer visible,
                // as in "205 []".
                TextDlgPrompt prompt("Host", row.defaultAnswer);
                const int result = prompt.run();
                return std::to_string(result) + " [" + prompt.answer + "]";
            },
            {{": ", std::string(row.typed) + "\n"}});
        EXPECT_EQ(shown, row.shown) << row.defaultAnswer << "/" << row.typed;
    }
}

TEST(TextDlgMessage, WaitsForEnter) {
    // The step waits for "continue) ", the tail of the prompt. The line end before "=> 205" is the
    // echo of Enter, not something the dialog writes.
    EXPECT_EQ(dialogSession([] { return std::to_string(TextDlgMessage("All done.").run()); }, {{"continue) ", "\n"}}),
              "\n\nAll done.\n" + text("message_press_enter") + " \n=> 205\n");
}

TEST(CustomerFeedback, AsksWhileUndecidedAndRecordsTheAnswer) {
    const std::string question = "\n\n" + text("ask_customer_feedback") + " [Y/n]: ";
    const struct {
        const char* typed;
        bool enabled;
    } table[] = {{"n", false}, {"", true}, {"Yes", true}, {"no", false}};
    for (const auto& row : table) {
        // The marker files outlive a row, so both are removed to make the next one start
        // undecided. Removing a file that is not there just fails, and the result is ignored.
        for (const char* file : {kFeedbackEnabledFile, kFeedbackDisabledFile}) std::remove(file);
        // Without this precondition a missing question further down could not be told from an
        // answer that was already on record.
        ASSERT_TRUE(isFeedbackUndecided());
        const std::string shown = dialogSession(
            [] {
                askCustomerFeedback();
                return std::string("asked");
            },
            {{"[Y/n]: ", std::string(row.typed) + "\n"}});
        EXPECT_EQ(shown, question + row.typed + "\n=> asked\n") << row.typed;
        const char* const made = row.enabled ? kFeedbackEnabledFile : kFeedbackDisabledFile;
        const char* const absent = row.enabled ? kFeedbackDisabledFile : kFeedbackEnabledFile;
        EXPECT_TRUE(wxtest::exists(made)) << row.typed;
        // The existence of the one file or the other is the whole record; the file itself stays
        // empty.
        EXPECT_EQ(wxtest::readFile(made), "") << row.typed;
        EXPECT_FALSE(wxtest::exists(absent)) << row.typed;
        // Decided now: nothing more is asked.
        EXPECT_EQ(dialogSession(
                      [] {
                          // No step is scripted, and any question would show up in front of "=>
                          // not asked" and fail the comparison.
                          askCustomerFeedback();
                          return std::string("not asked");
                      },
                      {}),
                  "=> not asked\n");
    }
}

} // namespace
