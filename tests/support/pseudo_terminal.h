#pragma once

#include <functional>
#include <string>
#include <vector>

namespace wxtest {

// Scripted terminal sessions, in-process. A session is a table of steps:
// the text the terminal must show before each step and what is then typed.
// Each case runs in a forked child of its own, so the terminal's state, the
// process-wide patterns and the cancellation state start fresh:
//
//     const std::string shown = wxtest::onPseudoTerminal(80, [] {
//         runSwitches().noClearScreen = true;
//         std::cout << outcomeOf([] { return TextDlgHello().run(); });
//     }, &status, {{" [F/q]: ", "x\n"}, {" [F/q]: ", "\n"}});
//     EXPECT_EQ(shown, readFile(WX_TEST_DATA_DIR "/wizard/hello.txt"));
//
// Typed text goes through the terminal's line discipline as a user's keys
// do: it is echoed unless the program turned echo off, "\x03" is Ctrl-C
// (SIGINT to the child), "\x04" at the start of a line ends the input.
// No step waits on a clock: each waits for its text, at most kStepSeconds;
// a text that does not come ends the child and the transcript then ends
// with "[wxtest: no <text> within N s]", so the failing comparison shows the
// screen so far. For the screen as tmux renders it, and for signals and
// keys to the built program, see tmux_session.h.
struct TerminalStep {
    std::string after;   // shown since the previous step (empty: at once)
    std::string type;    // typed then, as it stands ("\n" is Enter)
};

const double kStepSeconds = 60;

// Runs `child` in a forked process whose standard input, output and error
// are a new pseudo-terminal of `columns` columns and `rows` rows (its
// controlling terminal), typing the steps of `script` in turn. Gives what
// the terminal received (echo included), carriage returns dropped; `status`,
// when given, gets the child's exit status (128 + signal after a signal). A
// child that returns ends with status 0.
std::string onPseudoTerminal(int columns, const std::function<void()>& child, int* status = nullptr,
                             const std::vector<TerminalStep>& script = {}, int rows = 24);

// A program to run in the child of onPseudoTerminal: its command line and
// environment (the process's, with `env`'s "NAME=value" entries over it)
// are made when the object is, in the parent, so that the child only
// execs. exec() does not return: it exits 127 when the program cannot run.
class ProgramImage {
public:
    ProgramImage(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
    [[noreturn]] void exec() const;

private:
    std::vector<std::string> strings;   // owns what the pointers point into
    std::vector<char*> arguments;
    std::vector<char*> environment;
};

// The widest line the text shows on a screen: a backspace moves one column
// left, a line feed starts the next line; UTF-8 continuation bytes take no
// column.
int widestLine(const std::string& text);

} // namespace wxtest
