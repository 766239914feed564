// The questions in a real terminal as tmux renders it, with the keys and
// signals a user's terminal sends: what the in-process sessions cannot show.

#include <csignal>

#include <gtest/gtest.h>

#include "support/installer_runs.h"
#include "support/tmux_session.h"
#include "tools/basics.h"

namespace {

const char* const kCancelled = "=> error 2 2 2 1: Interrupted by user";

// Nothing typed at the password question shows, and echo is on again after
// it, however it ended: answered, or cancelled with Ctrl-C (stty then
// reports the terminal's settings behind it).
TEST(PasswordInTerminal, NeverShowsWhatIsTypedAndRestoresEcho) {
    {
        wxtest::TmuxSession session({WX_DIALOG_RUNNER, "password"}, {80, 10, {}, {}});
        ASSERT_TRUE(session.waitFor("Password:")) << session.screen();
        session.type("hunter22");
        session.press("Enter");
        ASSERT_TRUE(session.waitFor("Retype password:")) << session.screen();
        session.type("hunter22");
        session.press("Enter");
        ASSERT_TRUE(session.waitForExit()) << session.screen();
        EXPECT_EQ(session.exitStatus(), 0);
        EXPECT_EQ(session.screen(), "Password:\nRetype password:\n=> 8 bytes\n");
    }
    {
        // The shell outlives Ctrl-C to run stty; the runner handles the
        // signal itself, as the installer does.
        const std::string script = std::string("trap : INT; '") + WX_DIALOG_RUNNER + "' password; stty -a";
        wxtest::TmuxSession session({"sh", "-c", script}, {200, 30, {}, {}});
        ASSERT_TRUE(session.waitFor("Password:")) << session.screen();
        session.type("secret");
        session.press("C-c");
        ASSERT_TRUE(session.waitForExit()) << session.screen();
        const std::string shown = session.screen();
        EXPECT_NE(shown.find(kCancelled), std::string::npos) << shown;
        EXPECT_EQ(shown.find("secret"), std::string::npos) << shown;
        EXPECT_NE(shown.find(" echo "), std::string::npos) << shown;
        EXPECT_EQ(shown.find("-echo "), std::string::npos) << shown;
    }
}

// A hang-up (the terminal closed under the wizard) cancels it like Ctrl-C.
TEST(QuestionInTerminal, HangUpCancels) {
    wxtest::TmuxSession session({WX_DIALOG_RUNNER, "text"}, {80, 10, {}, {}});
    ASSERT_TRUE(session.waitFor("Name [abc]:")) << session.screen();
    const pid_t program = session.programPid();
    ASSERT_GT(program, 0);
    ASSERT_EQ(kill(program, SIGHUP), 0);
    ASSERT_TRUE(session.waitForExit()) << session.screen();
    EXPECT_EQ(session.exitStatus(), 1);
    EXPECT_EQ(session.screen(), std::string("Name [abc]: ") + kCancelled + "\n");
}

// The terminal closed under a question, with no SIGHUP to follow (the
// program leads a session of its own, as under setsid): the end of its input
// is the hang-up all the same, not a Ctrl-D. Its answer goes to a file, the
// terminal being gone.
TEST(QuestionInTerminal, ClosedTerminalCancelsWithoutTheSignal) {
    wxtest::TempDir scratch;
    const std::string outcome = scratch / "outcome";
    wxtest::TmuxSession session({"sh", "-c", "exec setsid -w \"$1\" text >\"$0\"", outcome, WX_DIALOG_RUNNER},
                                {80, 10, {}, {}});
    const auto asked = [&] { return wxtest::exists(outcome) && wxtest::readFile(outcome) == "Name [abc]: "; };
    ASSERT_TRUE(wxtest::waitUntil(asked, 60));
    session.closeTerminal();
    ASSERT_TRUE(session.waitForExit());
    EXPECT_EQ(session.exitStatus(), 1);
    EXPECT_EQ(wxtest::readFile(outcome), std::string("Name [abc]: ") + kCancelled + "\n");
}

// The session's helper gives the program a new terminal size, as the pages
// that fit their lists to the screen will need.
TEST(TerminalSize, ResizeReachesTheProgram) {
    wxtest::TmuxSession session({"sh", "-c", "stty size; read line; stty size"}, {80, 24, {}, {}});
    ASSERT_TRUE(session.waitFor("24 80")) << session.screen();
    session.resize(60, 12);
    session.press("Enter");
    ASSERT_TRUE(session.waitForExit()) << session.screen();
    EXPECT_NE(session.screen().find("12 60"), std::string::npos) << session.screen();
}

} // namespace
