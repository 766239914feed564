#pragma once

// A program in a real terminal: a private tmux server with one session of a
// given size that runs the program, for tests that look at the screen as a
// user sees it (wide characters, redrawn lines, prompts and keys).
//
//     wxtest::TmuxSession session({WX_BINARY, "--help"}, {200, 50, {"LANG=ja_JP.UTF-8"}});
//     ASSERT_TRUE(session.waitForExit()) << session.screen();
//     EXPECT_EQ(session.exitStatus(), 0);
//     const std::string shown = session.screen();
//
// Sessions of the wizard's dialogs run tests/ui/text's dialog runner the same
// way; the in-process sessions of the dialogs' tables are in
// pseudo_terminal.h.
//
// Each session has a server of its own (a socket named after the process and
// a counter); the server and the program are killed at scope end. Waiting
// polls the screen until the text shows, with a generous upper bound; the
// pane's output is also copied into a file of the session's, and the screen
// is read from tmux again only once that file has grown (or a key, a resize
// or a second has passed), and at most ten times a second while it grows,
// since each reading starts a tmux client. A small
// shell runs the program (its arguments passed on as they are) and writes
// its exit status behind its output, which screen() leaves out, and into a
// file of the session's.

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

#include "tools/basics.h"

namespace wxtest {

struct TerminalOptions {
    int columns = 80;
    int rows = 24;
    // "NAME=value" entries set for the program, over the test's environment.
    std::vector<std::string> env;
    // Variables taken out of the program's environment.
    std::vector<std::string> unset;
};

class TmuxSession {
public:
    // Starts the program (argv[0] found through PATH, no shell) in a new
    // terminal; raises std::runtime_error when tmux cannot start it.
    explicit TmuxSession(const std::vector<std::string>& argv, const TerminalOptions& options = {});
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Types the text as it stands: no key names, no Enter.
    void type(const std::string& text) const;
    // Types the text as it stands, then Enter.
    void typeLine(const std::string& text) const;
    // Presses a key by tmux's name: "Enter", "C-c", "Up", "Escape".
    void press(const std::string& key) const;
    // What the terminal shows and has scrolled away, wrapped lines joined,
    // without the trailing empty lines and tmux's own "Pane is dead" line.
    std::string screen() const;
    // Gives the terminal a new size (the program gets SIGWINCH).
    void resize(int columns, int rows) const;
    // The program's process id; -1 when it has ended. For signals the
    // terminal does not send.
    pid_t programPid() const;
    // Closes the terminal as closing its window does: the session goes, the
    // shell that leads it ends by SIGHUP, and the program gets SIGHUP and
    // the end of its input. screen() is empty from then on; exitStatus()
    // still answers.
    void closeTerminal() const;
    // Waits until the screen shows the text; false after `seconds`.
    bool waitFor(const std::string& text, double seconds = 60) const;
    // Waits until the program has ended; false after `seconds`.
    bool waitForExit(double seconds = 60) const;
    // The program's exit status once it has ended (128 + the signal after a
    // signal); -1 while it runs.
    int exitStatus() const;

private:
    // `tmux capture-pane` of the whole history, or the last one while the
    // pane has written nothing since and no command was sent.
    RunResult capture() const;
    RunResult tmux(const std::vector<std::string>& args) const;
    // Size of the copy of the pane's output; -1 when there is none.
    long long outputSize() const;

    TempDir dir;           // the server's configuration
    std::string server;    // the socket's name
    pid_t serverPid = -1;
    // The last capture, the output's size before it was taken and when.
    mutable RunResult lastCapture;
    mutable long long capturedAtSize = -1;
    mutable std::chrono::steady_clock::time_point capturedAt;
};

} // namespace wxtest
