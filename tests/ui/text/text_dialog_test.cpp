// The terminal operations of the text wizard, each case a scripted session
// in a child of its own on a real pseudo-terminal.

#include "config/config_records.h"
#include "ui/text/text_dialog.h"

#include <climits>
#include <fstream>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/progress.h"
#include "messages/messages.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "ui/text/dialog_session.h"
#include "ui/text/simple_dialogs.h"

namespace {

using wxtest::dialogSession;
using wxtest::TerminalStep;

// Stands under the title in each header row below; a change of the rule's width in the dialog has
// to be made here too.
const std::string kRule(79, '=');
// Expected outcome when the terminal's input has ended. It differs from the cancellation below in
// the third number as well as in the text, so a test that expects one cannot pass on the other.
const char* const kUserLost = "=> error 2 2 1 1: You have just finished your session by pressing Ctrl + D.\n";
const char* const kCancelledLine = "=> error 2 2 2 1: Interrupted by user\n";

using wxtest::text;

// The answer of an action question as one word: "action F", "number 3".
std::string describe(const TextDialog::Answer& answer) {
    // A number that also carries an action gets a suffix, and an action that also carries a number
    // gets a text of its own. No row expects either, so an answer with both fields set fails its
    // row.
    if (answer.isNumber) return "number " + std::to_string(answer.number) + (answer.action != 0 ? " with action" : "");
    if (answer.number != 0) return "action with number";
    // The value for a word of several letters is no printable character, so it is spelled out
    // before the last line would append it as one.
    if (answer.action == TextDialog::kLongWord) return "action 0xFF";
    return std::string("action ") + answer.action;
}

TEST(TextDialogHeader, WritesTheHeaderAfterClearingOrFiveLineEnds) {
    wxtest::TempDir bin;
    // Stands in for the real command: it leaves a visible mark and fails with status 3, which the
    // header must survive. PATH will hold this directory alone, so the script can use only what
    // the shell has built in.
    wxtest::writeFile(bin / "clear", "#!/bin/sh\nprintf '[clear ran]'\nexit 3\n", 0755);
    // As the whole PATH, this directory makes the command impossible to find; the header is then
    // written with neither the mark nor the five line ends.
    wxtest::TempDir empty;
    const struct {
        const char* name;
        bool noClear;
        std::string path;
        std::string shown;
    } table[] = {
        {"no-clear", true, bin.path(), "\n\n\n\n\nTitle\n" + kRule + "\n\n=> \n"},
        {"clear, its status ignored", false, bin.path(), "[clear ran]Title\n" + kRule + "\n\n=> \n"},
        {"no clear command", false, empty.path(), "Title\n" + kRule + "\n\n=> \n"},
    };
    for (const auto& row : table) {
        const std::string shown = dialogSession(
            [&] {
                // PATH and the switch are set inside the session body, hence in the child, so the
                // test process and the next rows keep their own.
                setenv("PATH", row.path.c_str(), 1);
                runSwitches().noClearScreen = row.noClear;
                TextDialog().clearScreen("Title");
                // An empty outcome leaves "=> " with nothing behind it, which closes each expected
                // text.
                return std::string();
            },
            {});
        EXPECT_EQ(shown, row.shown) << row.name;
    }
}

// One question, one answer typed after its prompt, and what it gave; the
// retry rows type a second answer after the question shows again.
TEST(TextDialogQuestions, WriteTheirPromptAndReturnTheAnswerOrTheDefault) {
    wxtest::TempDir dir;
    wxtest::writeFile(dir / "present", "");
    // The second path is only named, not created, so a question that demands an existing file must
    // refuse it and one that does not must return it unchanged.
    const std::string present = dir / "present", missing = dir / "missing";
    const TextDialog t;
    // The refused numbers are chosen at the limits: 4294967296 is 2 to the 32nd and would turn
    // into 0 if cut to 32 bits, and 1e40 is above the largest float, about 3.4e38. Both must bring
    // the retry text instead of a wrong value. A float may have text behind it, so "2.5kg" gives
    // 2.5, while an integer such as "x1" is refused.
    const struct {
        const char* name;
        std::function<std::string()> ask;
        // Each step waits for its first text to appear and then types the second, so a retry row
        // needs one step for each time the question shows.
        std::vector<TerminalStep> steps;
        // An empty line gives the default as it stands: "dflt" is returned even by the question
        // for a file that must exist, although this test does not create it. Without an integer
        // default the prompt has no brackets and the result is 0. Blanks are an answer of their
        // own for a text, so two of them come back as "[  ]".
        std::string shown;
    } table[] = {
        {"text with a default", [&] { return t.askText("Name", "abc"); }, {{": ", "\n"}}, "Name [abc]: \n=> abc\n"},
        {"text without a default", [&] { return "[" + t.askText("Name", "") + "]"; }, {{": ", "  \n"}},
         "Name:   \n=> [  ]\n"},
        {"text typed", [&] { return t.askText("Name", "abc"); }, {{": ", "xyz\n"}}, "Name [abc]: xyz\n=> xyz\n"},
        {"integer without a default", [&] { return std::to_string(t.askInteger("Count", TextDialog::kNoDefault)); },
         {{": ", "\n"}}, "Count: \n=> 0\n"},
        {"integer default", [&] { return std::to_string(t.askInteger("Count", 5)); }, {{": ", "\n"}},
         "Count [5]: \n=> 5\n"},
        {"integer retried", [&] { return std::to_string(t.askInteger("Count", 0)); },
         {{": ", "x1\n"}, {": ", "-7\n"}},
         "Count [0]: x1\n" + text("err_non_digit") + "\nCount [0]: -7\n=> -7\n"},
        {"integer beyond an int", [&] { return std::to_string(t.askInteger("Count", 1)); },
         {{": ", "4294967296\n"}, {": ", "\n"}},
         "Count [1]: 4294967296\n" + text("err_non_digit") + "\nCount [1]: \n=> 1\n"},
        {"float default", [&] { return std::to_string(t.askFloat("Weight", 1.5f)); }, {{"]: ", "\n"}},
         "Weight [1.5]: \n=> 1.500000\n"},
        {"float with a unit", [&] { return std::to_string(t.askFloat("Weight", 1.5f)); }, {{"]: ", "2.5kg\n"}},
         "Weight [1.5]: 2.5kg\n=> 2.500000\n"},
        {"float zero default", [&] { return std::to_string(t.askFloat("Weight", 0)); }, {{"]: ", " 3\n"}},
         "Weight [0]:  3\n=> 3.000000\n"},
        {"float retried", [&] { return std::to_string(t.askFloat("Weight", 1.5f)); },
         {{"]: ", "abc\n"}, {"]: ", "1e40\n"}, {"]: ", "4\n"}},
         "Weight [1.5]: abc\n" + text("err_not_float_number") + "\nWeight [1.5]: 1e40\n" +
             text("err_not_float_number") + "\nWeight [1.5]: 4\n=> 4.000000\n"},
        {"file that must exist", [&] { return t.askFile("File", "dflt", true); },
         {{": ", missing + "\n"}, {": ", present + "\n"}},
         "File [dflt]: " + missing + "\n" + text("wizard_no_such_file") + "\nFile [dflt]: " + present + "\n=> " +
             present + "\n"},
        {"file that may be missing", [&] { return t.askFile("File", "", false); }, {{": ", missing + "\n"}},
         "File: " + missing + "\n=> " + missing + "\n"},
        {"file default", [&] { return t.askFile("File", "dflt", true); }, {{": ", "\n"}}, "File [dflt]: \n=> dflt\n"},
    };
    for (const auto& row : table) EXPECT_EQ(dialogSession(row.ask, row.steps), row.shown) << row.name;
}

TEST(TextDialogQuestions, ItemNumbersListTheItemsAgainAfterAWrongAnswer) {
    const TextDialog t;
    const std::vector<std::string> three = {"red", "green", "blue"};
    // The title and all items come again with each new question, so a row with two wrong answers
    // contains this block three times.
    const std::string list = "Colour\n1) red\n2) green\n3) blue\n" + text("select_item_number");
    const struct {
        const char* name;
        std::vector<std::string> items;
        // The default and the result count from 0, the numbers on the screen from 1: typing 2
        // gives 1, while a default of 2 comes back as 2. -1 means no default. With one item or
        // none the result is 0 whatever the default is.
        int defaultIndex;
        std::vector<TerminalStep> steps;
        // The row with -2147483648 guards the conversion from screen number to index: taking 1
        // from the smallest int would overflow, so it must be refused as out of range.
        std::string shown;
    } table[] = {
        {"one item, nothing asked", {"red"}, -1, {}, "=> 0\n"},
        {"no item, nothing asked", {}, 2, {}, "=> 0\n"},
        {"out of range, then a letter", three, -1, {{"number", "4\n"}, {"number", "b\n"}, {"number", "2\n"}},
         list + "4\n" + text("wizard_no_item_num") + "\n" + list + "b\n" + text("err_non_digit") + "\n" + list +
             "2\n=> 1\n"},
        {"empty line takes the default", three, 2, {{"number", "\n"}}, list + "\n=> 2\n"},
        {"empty line without a default is no item", three, -1, {{"number", "\n"}, {"number", "+1\n"}},
         list + "\n" + text("wizard_no_item_num") + "\n" + list + "+1\n=> 0\n"},
        {"the smallest int", three, -1, {{"number", "-2147483648\n"}, {"number", "3\n"}},
         list + "-2147483648\n" + text("wizard_no_item_num") + "\n" + list + "3\n=> 2\n"},
    };
    for (const auto& row : table) {
        const std::string shown = dialogSession(
            [&] { return std::to_string(t.askItemNumber("Colour", row.items, row.defaultIndex)); }, row.steps);
        EXPECT_EQ(shown, row.shown) << row.name;
    }
}

TEST(TextDialogQuestions, ActionOrNumberReadsLettersWordsAndNumbers) {
    const struct {
        const char* typed;
        // A single letter comes back as a capital and an empty line as the default action. What
        // does not begin with a letter is read as a number: "12x" gives 12, "!" and blanks give 0,
        // and a value too large for an int gives -1 rather than a wrapped one.
        const char* answer;
    } table[] = {
        {"", "action F"},           {"q", "action Q"},          {"b", "action B"},
        {"quit", "action 0xFF"},    {"3", "number 3"},          {"-2", "number -2"},
        {"  7", "number 7"},        {"12x", "number 12"},       {"!", "number 0"},
        {"  ", "number 0"},         {"3000000000", "number -1"}, {"99999999999999999999", "number -1"},
    };
    // All rows share one session, so the steps and the expected transcript are built in the same
    // pass and stay in the same order.
    std::vector<TerminalStep> steps;
    std::string expected;
    for (const auto& row : table) {
        steps.push_back({" [F/q]: ", std::string(row.typed) + "\n"});
        expected += std::string(" [F/q]: ") + row.typed + "\n" + row.answer + "\n";
    }
    const std::string shown = dialogSession(
        [&] {
            // Asks once for each row. The count comes from the table, so a new row adds its
            // question, its step and its expected lines together.
            for (size_t i = 0; i < std::size(table); ++i)
                std::cout << describe(TextDialog().askActionOrNumber("F/q", 'F')) << "\n";
            return std::string("done");
        },
        steps);
    EXPECT_EQ(shown, expected + "=> done\n");
    // Without a hint nothing is written before the answer: the page's own
    // prompt stands alone.
    EXPECT_EQ(dialogSession(
                  [] {
                      // The body writes the prompt itself, as a page would. The step waits for
                      // exactly this text, and the expected output shows no hint or colon added to
                      // it.
                      std::cout << "Go on?";
                      return describe(TextDialog().askActionOrNumber("", 'B'));
                  },
                  {{"Go on?", "\n"}}),
              "Go on?\n=> action B\n");
}

TEST(TextDialogQuestions, ActionsWithNumbersMakesTheHint) {
    const TextDialog t;
    // With no items there is nothing to choose, and the hint keeps only b and q. One item adds a
    // bare "1", and several add a range, as in "1-12".
    EXPECT_EQ(t.actionsWithNumbers("F/b/q/s", 0), "b/q");
    EXPECT_EQ(t.actionsWithNumbers("F/b/q/s", 1), "F/b/q/s/1");
    EXPECT_EQ(t.actionsWithNumbers("F/b/q/s", 12), "F/b/q/s/1-12");
}

// Each pattern question with an answer it accepts or refuses; a refused
// answer shows the question's error text, and the empty line that follows
// gives the default, which the pattern does not check.
TEST(TextDialogQuestions, PatternQuestionsAcceptOnlyTheirForms) {
    using Ask = std::string (TextDialog::*)(const std::string&, const std::string&) const;
    const struct {
        // The four questions have the same signature, so a pointer to the member function lets one
        // loop run them all.
        Ask ask;
        const char* errorKey;
        const char* typed;
        // The forms are loose in places: a numeric address passes as a host name and "a@b" as an
        // email address. They are strict in others: a host name needs a dot with something after
        // it, and a URL needs a slash after the host.
        bool accepted;
    } table[] = {
        {&TextDialog::askHostname, "err_not_hostname", "mail.example.com", true},
        {&TextDialog::askHostname, "err_not_hostname", "a.b", true},
        {&TextDialog::askHostname, "err_not_hostname", "10.0.0.1", true},
        {&TextDialog::askHostname, "err_not_hostname", "localhost", false},
        {&TextDialog::askHostname, "err_not_hostname", "example.", false},
        {&TextDialog::askDomain, "err_not_domain", "sub.example.com", true},
        {&TextDialog::askDomain, "err_not_domain", ".com", false},
        {&TextDialog::askDomain, "err_not_domain", "nodots", false},
        {&TextDialog::askEmail, "err_not_email", "a@b", true},
        {&TextDialog::askEmail, "err_not_email", "user@example.com", true},
        {&TextDialog::askEmail, "err_not_email", "@example.com", false},
        {&TextDialog::askEmail, "err_not_email", "user@", false},
        {&TextDialog::askUrl, "err_not_url", "http://example.com/", true},
        {&TextDialog::askUrl, "err_not_url", "ftp://host/dir/file", true},
        {&TextDialog::askUrl, "err_not_url", "http://example.com", false},
        {&TextDialog::askUrl, "err_not_url", "example.com/path", false},
    };
    for (const auto& row : table) {
        // The second step answers the repeated question with an empty line. It is scripted for
        // accepted rows too, where the session has to end without asking again.
        const std::string shown = dialogSession([&] { return (TextDialog().*row.ask)("Value", "dflt"); },
                                                {{": ", std::string(row.typed) + "\n"}, {"]: ", "\n"}});
        const std::string first = std::string("Value [dflt]: ") + row.typed + "\n";
        EXPECT_EQ(shown, row.accepted ? first + "=> " + row.typed + "\n"
                                      : first + text(row.errorKey) + "\nValue [dflt]: \n=> dflt\n")
            << row.errorKey << " " << row.typed;
    }
    // A very long answer is matched or refused, never a crash.
    EXPECT_FALSE(TextDialog().isDomain(std::string(200000, 'a') + "."));
    // One letter after the dot is all that separates this from the refused text above. Both calls
    // run in the test process itself, not in a child, because they need no terminal. A matcher
    // that recursed for each of the 200000 characters could run out of stack here.
    EXPECT_TRUE(TextDialog().isDomain(std::string(200000, 'a') + ".b"));
}

// Ctrl-D at the start of a line ends the terminal's input: every question
// ends the wizard at once, none asks again.
TEST(TextDialogInput, EndedInputEndsEveryQuestion) {
    const TextDialog t;
    const struct {
        const char* name;
        std::function<std::string()> ask;
    } table[] = {
        {"text", [&] { return t.askText("Name", "abc"); }},
        {"file", [&] { return t.askFile("File", "x", true); }},
        {"item", [&] { return std::to_string(t.askItemNumber("Colour", {"a", "b"}, 0)); }},
        {"float", [&] { return std::to_string(t.askFloat("Weight", 1)); }},
        {"integer", [&] { return std::to_string(t.askInteger("Count", 1)); }},
        {"action", [&] { return describe(t.askActionOrNumber("F/q", 'F')); }},
        {"domain", [&] { return t.askDomain("Domain", "a.b"); }},
        {"password", [&] { return t.askPassword("Password", ""); }},
        {"password retyped", [&] { return t.askPassword("Password", ""); }},
        {"yes/no", [&] { return std::to_string(TextDlgYesNo("Go on?", true).run()); }},
    };
    for (const auto& row : table) {
        // "\x04" is the character Ctrl-D sends. The item question is awaited by the word "number"
        // in its text, the others by the colon that ends their prompts.
        std::vector<TerminalStep> steps = {{std::string(row.name) == "item" ? "number" : ": ", "\x04"}};
        // The first entry is a valid password, so the input ends at the second question; this
        // covers the retyping separately from the row before.
        if (std::string(row.name) == "password retyped") steps = {{": ", "secret\n"}, {"password: ", "\x04"}};
        const std::string shown = dialogSession(row.ask, steps);
        // The prompts differ from row to row, so only the outcome is searched for.
        EXPECT_NE(shown.find(kUserLost), std::string::npos) << row.name << ":\n" << shown;
        // The first and the last "=>" being the same one means a single outcome was written. The
        // check above has already shown that there is one, so two failed searches cannot pass as
        // equal.
        EXPECT_EQ(shown.find("=>"), shown.rfind("=>")) << row.name << " asked again:\n" << shown;
    }
}

TEST(TextDialogInput, WaitEnterFailsOnlyOnAStreamEndedBefore) {
    const TextDialog t;
    // The message and the prompt are written before anything is read, so this text also opens the
    // case in which the wait fails.
    const std::string wait = "\n\nPlease read\n" + text("message_press_enter") + " ";
    // Enter ends the wait.
    EXPECT_EQ(dialogSession(
                  [&] {
                      t.waitEnter("Please read");
                      return std::string("waited");
                  },
                  {{"continue) ", "ignored\n"}}),
              wait + "ignored\n=> waited\n");
    // Input that ends during the wait ends it; the next question fails.
    EXPECT_EQ(dialogSession(
                  [&] {
                      // The first Ctrl-D only hands over the pending "abc", without a line end,
                      // which is why "abcwaited" stands on one line in the expected text. The
                      // second one comes with nothing pending and so reads as the end of input;
                      // the next question is the one that fails.
                      t.waitEnter("Please read");
                      std::cout << "waited\n";
                      return t.askText("Name", "");
                  },
                  {{"continue) ", "abc\x04\x04"}}),
              wait + "abcwaited\nName: " + kUserLost);
    // A stream that had ended before fails in the wait.
    EXPECT_EQ(dialogSession(
                  [&] {
                      // The first failure is caught so that the body can go on with a stream that
                      // has already ended. Left uncaught, it would close the session before the
                      // wait was reached.
                      try {
                          t.askText("Name", "");
                      } catch (const error&) {
                          std::cout << "lost\n";
                      }
                      t.waitEnter("Please read");
                      return std::string("waited");
                  },
                  {{": ", "\x04"}}),
              "Name: lost\n" + wait + kUserLost);
    // The message goes into the log too.
    EXPECT_EQ(dialogSession(
                  [&] {
                      // The capture has to exist before the wait begins, and inside the body,
                      // since the message is logged in the child.
                      wxtest::LogCapture log(1);
                      t.waitEnter("Please read");
                      return std::string(log.contains("Please read") ? "logged" : "not logged");
                  },
                  {{"continue) ", "\n"}}),
              wait + "\n=> logged\n");
}

TEST(TextDialogPassword, MasksTheDefaultAndAsksTwice) {
    const TextDialog t;
    const std::string mismatch = text("err_passwds_missmatch");
    // Serves both as the text a step waits for and as part of the expected output, so a step
    // cannot type the second entry before the question for it shows.
    const std::string retype = text("retype_password");
    const struct {
        const char* name;
        const char* defaultValue;
        std::vector<TerminalStep> steps;
        // The mask has one asterisk for each character of the default, six for "secret". Taking
        // the default skips the retyping, and two differing entries start again from the first
        // question. What is typed does not show, but the line end of Enter does.
        std::string shown;
    } table[] = {
        {"default taken", "secret", {{"]: ", "\n"}}, "Password [******]: \n=> secret\n"},
        {"typed twice", "", {{": ", "hunter22\n"}, {retype, "hunter22\n"}},
         "Password: \n" + retype + "\n=> hunter22\n"},
        {"empty without a default asks again", "", {{": ", "\n"}, {": ", "pw\n"}, {retype, "pw\n"}},
         "Password: \nPassword: \n" + retype + "\n=> pw\n"},
        {"answers differ", "secret", {{"]: ", "first1\n"}, {retype, "other2\n"}, {"]: ", "third3\n"}, {retype, "third3\n"}},
         "Password [******]: \n" + retype + "\n" + mismatch + "\nPassword [******]: \n" + retype + "\n=> third3\n"},
    };
    for (const auto& row : table) {
        const std::string shown = dialogSession(
            [&] {
                // Set up before the question, so that whatever is logged while the password is
                // typed and compared is captured.
                wxtest::LogCapture log(3);
                const std::string answer = t.askPassword("Password", row.defaultValue);
                // A log line that contains the password becomes the outcome itself, so the
                // comparison fails and shows the line at fault.
                for (const std::string& line : log.lines())
                    if (line.find(answer) != std::string::npos) return "logged: " + line;
                // Asked after the question has returned and while the child still holds the
                // terminal. If echo stayed off, this text takes the place of the password and
                // fails the row.
                return wxtest::terminalEchoes() ? answer : "echo left off";
            },
            row.steps);
        EXPECT_EQ(shown, row.shown) << row.name;
    }
}

// Ctrl-C at a question cancels the wizard: the signal is recorded and the
// interrupted read raises the cancellation, not an ended input; echo is on
// again after a password question.
TEST(TextDialogInput, CtrlCAtAQuestionCancels) {
    const TextDialog t;
    const struct {
        const char* name;
        std::function<std::string()> ask;
        std::string prompt;
        // The terminal itself echoes Ctrl-C as these two characters. The password row replaces
        // them with an empty string.
        const char* echoed = "^C";   // none with echo off
    } table[] = {
        {"text", [&] { return t.askText("Name", "abc"); }, "Name [abc]: "},
        {"yes/no", [&] { return std::to_string(TextDlgYesNo("Go on?", false).run()); }, "Go on? [y/n]: "},
        {"number", [&] { return std::to_string(t.askInteger("Count", 3)); }, "Count [3]: "},
        {"action", [&] { return describe(t.askActionOrNumber("F/q", 'F')); }, " [F/q]: "},
        {"wait", [&] { t.waitEnter("Read"); return std::string(); }, "continue) "},
        {"password", [&] { return t.askPassword("Password", "dflt"); }, "Password [****]: ", ""},
    };
    for (const auto& row : table) {
        const std::string shown = dialogSession(
            [&] {
                // Has to come before the question: without a handler the interrupt would by
                // default kill the child, and no outcome would be written. Being called in the
                // child, it leaves the test process's own signal handling alone.
                installTerminationHandler();
                try {
                    return row.ask();
                } catch (const error&) {
                    // The echo state is printed while the cancellation is still on its way out,
                    // which shows that the question restored the terminal before its caller saw
                    // the error. The rethrow then lets the session write the usual error line.
                    std::cout << (wxtest::terminalEchoes() ? "[echo on]" : "[echo off]");
                    throw;
                }
            },
            {{row.prompt, "\x03"}});
        // Prompt, echo, mark and outcome must follow each other directly, so a repeated question
        // or a retry text between them fails the row. It is a search because some questions write
        // text before their prompt, such as the message of the wait.
        EXPECT_NE(shown.find(row.prompt + row.echoed + "[echo on]" + kCancelledLine), std::string::npos) << row.name << ":\n"
                                                                                           << shown;
    }
}

} // namespace
