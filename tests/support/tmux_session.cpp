#include "support/tmux_session.h"

#include <atomic>
#include <sstream>
#include <stdexcept>

#include <signal.h>
#include <unistd.h>

#include "support/installer_runs.h"

namespace wxtest {

namespace {

std::atomic<int> sessionCount{0};

// The shell that runs the program and then writes its exit status on a line
// of its own. tmux may keep a pane whose program has ended alive while the
// program's last output is still on its way, so the pane's own state is no
// sure sign of the end. The shell outlives Ctrl-C (a trap, which the program
// does not inherit), and its note on a program killed by a signal
// ("Terminated") goes to /dev/null: an inner shell gives the program the
// terminal as its standard error again.
const char* const kStatusMarker = "[wxtest exit status ";
const char* const kRunner =
    "trap : INT QUIT; exec 3>&2 2>/dev/null; sh -c 'exec \"$@\" 2>&3 3>&-' sh \"$@\"; "
    "printf '\\n[wxtest exit status %d]\\n' $?";

// The pane stays after the program ends, so that its screen can be read; no
// status line takes a row from the program.
const char* const kConfiguration =
    "set -g remain-on-exit on\n"
    "set -g history-limit 100000\n"
    "set -g status off\n";

} // namespace

TmuxSession::TmuxSession(const std::vector<std::string>& argv, const TerminalOptions& options)
    : server("wxtest-" + std::to_string(getpid()) + "-" + std::to_string(sessionCount++)) {
    writeFile(dir / "tmux.conf", kConfiguration);
    std::vector<std::string> args = {"-f", dir / "tmux.conf", "new-session", "-d", "-s", "wx",
                                     "-x", std::to_string(options.columns), "-y", std::to_string(options.rows),
                                     "/bin/sh", "-c", kRunner, "sh", "/usr/bin/env"};
    for (const std::string& name : options.unset) args.insert(args.end(), {"-u", name});
    args.insert(args.end(), options.env.begin(), options.env.end());
    args.insert(args.end(), argv.begin(), argv.end());
    const RunResult started = tmux(args);
    if (started.status != 0) throw std::runtime_error("tmux new-session: " + started.err);
    const RunResult pid = tmux({"display-message", "-p", "-t", "wx", "#{pid}"});
    if (pid.status != 0) throw std::runtime_error("tmux display-message: " + pid.err);
    serverPid = static_cast<pid_t>(std::stol(pid.out));
}

TmuxSession::~TmuxSession() {
    tmux({"kill-server"});
    // The server ends on its own; one that does not is killed.
    if (serverPid > 0 && !waitUntil([this] { return kill(serverPid, 0) != 0; }, 10)) kill(serverPid, SIGKILL);
}

RunResult TmuxSession::tmux(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"tmux", "-u", "-L", server};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
}

void TmuxSession::type(const std::string& text) const { tmux({"send-keys", "-t", "wx", "-l", text}); }

void TmuxSession::press(const std::string& key) const { tmux({"send-keys", "-t", "wx", key}); }

void TmuxSession::resize(int columns, int rows) const {
    tmux({"resize-window", "-t", "wx", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

pid_t TmuxSession::programPid() const {
    const RunResult pane = tmux({"display-message", "-p", "-t", "wx", "#{pane_pid}"});
    if (pane.status != 0) return -1;
    const std::string shell = std::to_string(std::stol(pane.out));
    std::istringstream children;
    try {
        children.str(readFile("/proc/" + shell + "/task/" + shell + "/children"));
    } catch (const std::exception&) {
        return -1;   // the shell has ended too
    }
    pid_t pid = -1;
    return children >> pid ? pid : -1;
}

std::string TmuxSession::capture() const {
    return tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", "wx"}).out;
}

std::string TmuxSession::screen() const {
    std::istringstream in(capture());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 13, "Pane is dead ") == 0 || line.find(kStatusMarker) == 0) continue;
        lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

bool TmuxSession::waitFor(const std::string& text, double seconds) const {
    return waitUntil([&] { return screen().find(text) != std::string::npos; }, seconds);
}

bool TmuxSession::waitForExit(double seconds) const {
    return waitUntil([this] { return exitStatus() >= 0; }, seconds);
}

int TmuxSession::exitStatus() const {
    const std::string shown = capture();
    const std::string::size_type at = shown.rfind(std::string("\n") + kStatusMarker);
    if (at == std::string::npos) return -1;
    const std::string::size_type number = at + 1 + std::string(kStatusMarker).size();
    const std::string::size_type end = shown.find(']', number);
    if (end == std::string::npos) return -1;
    return std::stoi(shown.substr(number, end - number));
}

} // namespace wxtest
