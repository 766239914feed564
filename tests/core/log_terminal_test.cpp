/*
 * Checks the bytes that in-place progress records send to a terminal, and what becomes of them
 * without one. The record tests run their body in a child on a pseudo-terminal and compare what
 * arrived, backspaces included. The pipe test swaps standard error in this process instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <unistd.h>

#include "core/log.h"
#include "messages/messages.h"
#include "support/pseudo_terminal.h"

namespace {

// Runs `body` in a child whose standard error is an 80-column terminal with
// the given TERM; what the terminal received, carriage returns dropped.
std::string onTerminal(const char* term, const std::function<void()>& body) {
    return wxtest::onPseudoTerminal(80, [&] {
        setenv("TERM", term, 1);
        Log::Scope logScope;
        // Decided in the child once TERM is set, as the answer depends on both TERM and standard
        // error.
        Log::inPlaceEnabled = Log::consoleIsTerminal();
        body();
    });
}

class LogTerminal : public testing::Test {
protected:
    void SetUp() override {
        setenv("LC_ALL", "C", 1);
        Messages::getLocale();
    }

    Messages::Scope messagesScope;
};

TEST_F(LogTerminal, InPlaceLinesAreCutToTheTerminalAndRedrawnWithoutLineFeeds) {
    // The text before the p's has 26 characters, so the 79 columns shown hold 53 of the 100 p's
    // and the percentage is cut off.
    const std::string progress = "Downloading file (2 of 7) " + std::string(100, 'p') + ": ";
    const std::string shown = onTerminal("xterm", [&] {
        for (int percent : {5, 50, 100}) LogRecord(0, LOG_INPLACE) << progress << percent << "%";
        LogRecord(0, LOG_INPLACE_LINE) << "all done";
        LogRecord(0, LOG_LINE) << "";
    });
    EXPECT_EQ(wxtest::widestLine(shown), 79) << shown;
    EXPECT_EQ(shown.find('\n'), shown.size() - 1) << shown;   // only after "~empty"
    EXPECT_NE(shown.find(std::string(79 - 26, 'p') + std::string(79, '\b')), std::string::npos);
    // The 8 characters need 71 blanks to cover the 79 drawn before.
    EXPECT_NE(shown.find("all done" + std::string(71, ' ') + std::string(79, '\b')), std::string::npos);
}

// On a terminal whose TERM is dumb or empty, the LOG_INPLACE record vanishes and the
// LOG_INPLACE_LINE record becomes an ordinary line.
TEST_F(LogTerminal, ElsewhereProgressIsPlainLines) {
    struct Case {
        const char* term;
        bool terminal;
    } cases[] = {{"xterm", true}, {"dumb", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        const std::string shown = onTerminal(c.term, [] {
            LogRecord(0, LOG_INPLACE) << "10%";
            LogRecord(0, LOG_INPLACE_LINE) << "100% done";
        });
        EXPECT_EQ(shown, c.terminal ? "10%\b\b\b100% done\b\b\b\b\b\b\b\b\b" : "100% done\n");
    }
}

TEST_F(LogTerminal, APipeIsNoTerminal) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const int saved = dup(STDERR_FILENO);
    dup2(ends[1], STDERR_FILENO);
    // With a TERM that passes on a terminal, only the pipe can make the answer false.
    setenv("TERM", "xterm", 1);
    const bool terminal = Log::consoleIsTerminal();
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(ends[0]);
    close(ends[1]);
    EXPECT_FALSE(terminal);
}

} // namespace
