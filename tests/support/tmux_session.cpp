#include "support/tmux_session.h"

#include <atomic>
#include <sstream>
#include <stdexcept>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/installer_runs.h"

namespace wxtest {

namespace {

std::atomic<int> sessionCount{0};

// The shell that runs the program and then writes its exit status on a line
// of its own. tmux may keep a pane whose program has ended alive while the
// program's last output is still on its way, so the pane's own state is no
// sure sign of the end. The shells' notes on a program killed by a signal
// ("Terminated") go to /dev/null: the innermost shell gives the program the
// terminal as its standard output and error again, and becomes it. The outer shell leads the
// terminal's session as a login shell does: when the terminal is closed it
// ends by SIGHUP, and the kernel then sends SIGHUP to the program. The inner
// shell outlives Ctrl-C and the hangup (traps, which the program does not
// inherit) to write the program's exit status also to a file (its $0), for
// a terminal that is gone.
const char* const kStatusMarker = "[wxtest exit status ";
const char* const kRunner =
    "trap : INT QUIT; exec 3>&2 2>/dev/null; "
    "sh -c 'trap : INT QUIT HUP; sh -c \"exec \\\"\\$@\\\" 2>&3 3>&- >&4 4>&-\" sh \"$@\"; s=$?; echo $s >\"$0\"; exit $s' "
    "\"$0\" \"$@\" 4>&1 >/dev/null; "
    "printf '\\n[wxtest exit status %d]\\n' $?";

// The pane stays after the program ends, so that its screen can be read; no
// status line takes a row from the program.
const char* const kConfiguration =
    "set -g remain-on-exit on\n"
    "set -g history-limit 100000\n"
    "set -g status off\n";

// The one child of the process, -1 when it has none (or has ended).
pid_t onlyChild(pid_t parent) {
    if (parent <= 0) return -1;
    const std::string id = std::to_string(parent);
    std::istringstream children;
    try {
        children.str(readFile("/proc/" + id + "/task/" + id + "/children"));
    } catch (const std::exception&) {
        return -1;
    }
    pid_t pid = -1;
    return children >> pid ? pid : -1;
}

} // namespace

TmuxSession::TmuxSession(const std::vector<std::string>& argv, const TerminalOptions& options)
    : server("wxtest-" + std::to_string(getpid()) + "-" + std::to_string(sessionCount++)) {
    writeFile(dir / "tmux.conf", kConfiguration);
    std::vector<std::string> args = {"-f", dir / "tmux.conf", "new-session", "-d", "-s", "wx",
                                     "-x", std::to_string(options.columns), "-y", std::to_string(options.rows),
                                     "/bin/sh", "-c", kRunner, dir / "status", "/usr/bin/env"};
    for (const std::string& name : options.unset) args.insert(args.end(), {"-u", name});
    args.insert(args.end(), options.env.begin(), options.env.end());
    args.insert(args.end(), argv.begin(), argv.end());
    const RunResult started = tmux(args);
    if (started.status != 0) throw std::runtime_error("tmux new-session: " + started.err);
    const RunResult pid = tmux({"display-message", "-p", "-t", "wx", "#{pid}"});
    if (pid.status != 0) throw std::runtime_error("tmux display-message: " + pid.err);
    serverPid = static_cast<pid_t>(std::stol(pid.out));
    // What the program writes, copied as it comes (see capture()). Without
    // the copy every capture goes to tmux.
    tmux({"pipe-pane", "-t", "wx", "exec cat >>'" + (dir / "output") + "'"});
}

TmuxSession::~TmuxSession() {
    tmux({"kill-server"});
    // The server ends on its own; one that does not is killed.
    if (serverPid > 0 && !waitUntil([this] { return kill(serverPid, 0) != 0; }, 10)) kill(serverPid, SIGKILL);
}

RunResult TmuxSession::tmux(const std::vector<std::string>& args) const {
    // Anything but a capture may change the screen without output (a
    // resize, a closed terminal): the next capture goes to tmux.
    if (args.empty() || args.front() != "capture-pane") capturedAtSize = -1;
    std::vector<std::string> argv = {"tmux", "-u", "-L", server};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
}

void TmuxSession::type(const std::string& text) const { tmux({"send-keys", "-t", "wx", "-l", text}); }

void TmuxSession::typeLine(const std::string& text) const {
    // One client for both: tmux runs the commands in turn.
    tmux({"send-keys", "-t", "wx", "-l", text, ";", "send-keys", "-t", "wx", "Enter"});
}

void TmuxSession::press(const std::string& key) const { tmux({"send-keys", "-t", "wx", key}); }

void TmuxSession::resize(int columns, int rows) const {
    tmux({"resize-window", "-t", "wx", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

pid_t TmuxSession::programPid() const {
    const RunResult pane = tmux({"display-message", "-p", "-t", "wx", "#{pane_pid}"});
    if (pane.status != 0) return -1;
    // The pane's shell runs the inner shell, which runs the program.
    return onlyChild(onlyChild(static_cast<pid_t>(std::stol(pane.out))));
}

void TmuxSession::closeTerminal() const { tmux({"kill-session", "-t", "wx"}); }

long long TmuxSession::outputSize() const {
    struct stat info;
    return ::stat((dir / "output").c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

RunResult TmuxSession::capture() const {
    // tmux updates the screen before it passes the output on to the copy, and
    // the size is read before the capture: output that a capture missed
    // always grows the copy later. A second at most between captures all the
    // same, for what the copy would not show.
    // While the program writes on and on (a progress line), a capture every
    // tenth of a second is enough: each one starts a tmux client and makes
    // the server render the whole history.
    const long long size = outputSize();
    const auto now = std::chrono::steady_clock::now();
    if (size >= 0 && size == capturedAtSize && now - capturedAt < std::chrono::seconds(1)) return lastCapture;
    if (size >= 0 && capturedAtSize >= 0 && now - capturedAt < std::chrono::milliseconds(100)) return lastCapture;
    RunResult shown = tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", "wx"});
    if (shown.status == 0) {
        lastCapture = shown;
        capturedAtSize = size;
        capturedAt = now;
    } else {
        capturedAtSize = -1;
    }
    return shown;
}

std::string TmuxSession::screen() const {
    std::istringstream in(capture().out);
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
    const RunResult shown = capture();
    if (shown.status != 0) {
        // The terminal is gone: what the inner shell wrote down, once it has.
        const std::string recorded = dir / "status";
        if (!exists(recorded)) return -1;
        const std::string text = readFile(recorded);
        return text.find('\n') == std::string::npos ? -1 : std::stoi(text);
    }
    const std::string::size_type at = shown.out.rfind(std::string("\n") + kStatusMarker);
    if (at == std::string::npos) return -1;
    const std::string::size_type number = at + 1 + std::string(kStatusMarker).size();
    const std::string::size_type end = shown.out.find(']', number);
    if (end == std::string::npos) return -1;
    return std::stoi(shown.out.substr(number, end - number));
}

} // namespace wxtest
