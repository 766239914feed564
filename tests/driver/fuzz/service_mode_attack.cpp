// An attack on the service mode of the built program as a whole, run by hand
// in a sanitizer build (no ctest case; it starts in the test sandbox as
// every test program does, and its one case is the attack):
//
//   B/tests/fuzz/service_mode_attack SEED COUNT WORKDIR
//   B/tests/fuzz/service_mode_attack table WORKDIR [ROW...]
//
// SIGTERM to the attack process, or a file WORKDIR/stop, ends the attack
// after the case that runs. WX_ATTACK_VERBOSE=1 shows each case as it runs.
//
// A case starts `wendrix --service-mode` (the starter) in its private host,
// in one of its forms (a page argument, abbreviated, given twice, with other
// options and modes, with XML answers) and with odd words among its
// arguments (blanks, quotes, shell characters, non-ASCII), with WEB_SECRET
// unset, empty or already set, beside what may stand in its way: another
// installer, a copy of an earlier service run, the web port taken, a file,
// a link or another user's socket at the backend's socket path, a stale lock
// file. The starter may get SIGINT, SIGTERM or SIGHUP (its terminal closed,
// to its whole process group) while it waits for its copy. Then a client
// logs in over HTTPS with curl, with the printed secret, a wrong one, an
// empty one, a prefix of it, the secret again, the secret after a password
// login, or an earlier service run's secret; and the copy is told to exit,
// or gets SIGINT, SIGTERM or SIGHUP.
//
// A case is a finding when: the starter does not end promptly, or ends with
// another answer or exit status than its command line and what stood in its
// way call for (launched: the text and a secret of 20 lower-case letters, or
// the XML answer with it; busy with nothing started; a failure that names
// the reason with no secret); a copy runs after a starter that did not
// launch one, or a launched copy does not serve; an argument reaches the
// copy other than as the same argument, or a shell ran a part of one; the
// copy accepts a secret it was not made for, accepts its secret more than
// once, or refuses it the first time; the secret shows in the log, in a
// file, in any process's command line or environment, or in an answer of
// the web server; the copy does not end when told or signalled, or leaves a
// process, its socket or a lock behind; a starter cut off in its wait
// leaves a copy that neither serves nor has gone; a sanitizer reports or
// the log tells of an internal error.

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/lock.h"
#include "driver/fuzz/attack_cases.h"
#include "driver/program_world.h"
#include "messages/messages.h"
#include "support/background_run.h"
#include "support/installer_runs.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/test_support.h"
#include "support/unix_frame_client.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;
using Finding = wxtest::AttackFinding;

const std::string kSanitizerLogs = "/var/log/wxtest-sanitizer";
const std::string kSocket = "/tmp/wendrix_webui_socket";
const std::string kLockFile = "/tmp/qvx-installer.lock";
const std::string kLogDir = "/var/log/talvo/install";
const std::string kInjected = "/tmp/wx-service-injected";
const std::string kPassword = "Corr3ct-horse";
const int kPort = 8447;
// The starter waits up to a minute for its copy; a little more for the
// sanitized build's start.
const double kStarterSeconds = 90;
const double kCopyEndSeconds = 40;

// ---------------------------------------------------------------------------
// The case.

enum class SecretEnv { UNSET, EMPTY, SET };
enum class Obstacle {
    NONE, OTHER_INSTALLER, SERVICE_COPY, PORT_TAKEN, SOCKET_FILE, SOCKET_LINK, FOREIGN_SOCKET, STALE_LOCK, KILLED_COPY,
    TWIN_STARTER
};
const int kObstacles = 10;
enum class StarterHit { NONE, SIGINT_, SIGTERM_, HANGUP_GROUP };
enum class CopyEnd { EXIT, SIGINT_, SIGTERM_, SIGHUP_ };
enum class Login { RIGHT, WRONG, EMPTY, PREFIX, LONGER, PASSWORD, EARLIER, BROWSER };

struct Case {
    std::vector<std::string> args;   // after the program's path
    bool mayRefuse = false;          // a value the option parser may refuse
    bool conflicting = false;        // a mode the service mode can't go with
    SecretEnv secretEnv = SecretEnv::UNSET;
    Obstacle obstacle = Obstacle::NONE;
    StarterHit hit = StarterHit::NONE;
    double hitAfter = 0;
    bool earlierRun = false;         // a whole service run before this one
    std::vector<Login> logins;
    CopyEnd end = CopyEnd::EXIT;
};

const char* name(SecretEnv s) {
    switch (s) {
    case SecretEnv::UNSET: return "unset";
    case SecretEnv::EMPTY: return "empty";
    case SecretEnv::SET: return "set";
    }
    return "?";
}

const char* name(Obstacle o) {
    switch (o) {
    case Obstacle::NONE: return "none";
    case Obstacle::OTHER_INSTALLER: return "another installer";
    case Obstacle::SERVICE_COPY: return "an earlier service copy";
    case Obstacle::PORT_TAKEN: return "port 8447 taken";
    case Obstacle::SOCKET_FILE: return "a file at the socket path";
    case Obstacle::SOCKET_LINK: return "a link at the socket path";
    case Obstacle::FOREIGN_SOCKET: return "another user's socket at the socket path";
    case Obstacle::STALE_LOCK: return "a stale lock file";
    case Obstacle::KILLED_COPY: return "what a killed copy left";
    case Obstacle::TWIN_STARTER: return "a second starter at the same time";
    }
    return "?";
}

const char* name(StarterHit h) {
    switch (h) {
    case StarterHit::NONE: return "none";
    case StarterHit::SIGINT_: return "SIGINT";
    case StarterHit::SIGTERM_: return "SIGTERM";
    case StarterHit::HANGUP_GROUP: return "SIGHUP to its group (terminal closed)";
    }
    return "?";
}

const char* name(CopyEnd e) {
    switch (e) {
    case CopyEnd::EXIT: return "exit request";
    case CopyEnd::SIGINT_: return "SIGINT";
    case CopyEnd::SIGTERM_: return "SIGTERM";
    case CopyEnd::SIGHUP_: return "SIGHUP";
    }
    return "?";
}

const char* name(Login l) {
    switch (l) {
    case Login::RIGHT: return "secret";
    case Login::WRONG: return "wrong";
    case Login::EMPTY: return "empty";
    case Login::PREFIX: return "prefix";
    case Login::LONGER: return "secret+x";
    case Login::PASSWORD: return "password login";
    case Login::EARLIER: return "earlier run's secret";
    case Login::BROWSER: return "secret in Chromium";
    }
    return "?";
}

std::string quoted(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + std::string("[") + word + "]";
    return text;
}

std::string describe(const Case& c) {
    std::string logins;
    for (Login l : c.logins) logins += (logins.empty() ? "" : ", ") + std::string(name(l));
    return "args " + quoted(c.args) + "; WEB_SECRET " + name(c.secretEnv) + "; obstacle " + name(c.obstacle) +
           "; starter hit " + name(c.hit) + (c.hit == StarterHit::NONE ? "" : " after " + std::to_string(c.hitAfter) + " s") +
           (c.earlierRun ? "; an earlier service run" : "") + "; logins " + (logins.empty() ? "none" : logins) +
           "; copy ends by " + name(c.end);
}

const std::vector<std::string> kSource = {"--source", "/nonexistent-source/"};

std::vector<std::string> withSource(std::vector<std::string> words) {
    words.insert(words.end(), kSource.begin(), kSource.end());
    return words;
}

const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = [] {
        std::map<std::string, Case> t;
        const auto add = [&t](const std::string& n, Case c) { t[n] = std::move(c); };
        add("plain", {withSource({"--service-mode"}), false, false, SecretEnv::UNSET, Obstacle::NONE, StarterHit::NONE, 0,
                      false, {Login::RIGHT, Login::RIGHT}});
        add("xml update", {withSource({"--service-mode=update", "--enable-xml-output"}), false, false, SecretEnv::UNSET,
                           Obstacle::NONE, StarterHit::NONE, 0, false, {Login::WRONG, Login::RIGHT}});
        // The option given twice conflicts with itself, as any mode option does.
        add("abbreviated twice", {withSource({"--serv=components", "--service-mode"}), false, true, SecretEnv::EMPTY,
                                  Obstacle::NONE, StarterHit::NONE, 0, false, {Login::PREFIX, Login::LONGER, Login::RIGHT},
                                  CopyEnd::SIGTERM_});
        add("odd page", {withSource({"--service-mode=odd"}), false, false, SecretEnv::UNSET, Obstacle::NONE,
                         StarterHit::NONE, 0, false, {Login::EMPTY, Login::RIGHT}, CopyEnd::SIGHUP_});
        add("shell words", {{"--service-mode", "--source", "/nonexistent $(touch /tmp/wx-service-injected) `id`;|&'\"/",
                             "--target", "/tmp/a b\t\xc3\xbc\xe6\x97\xa5 'x' \"y\" *?[z] $HOME\\"},
                            true, false, SecretEnv::UNSET, Obstacle::NONE, StarterHit::NONE, 0, false, {Login::RIGHT}});
        add("abbreviated", {withSource({"--servi=update"}), false, false, SecretEnv::EMPTY, Obstacle::NONE,
                            StarterHit::NONE, 0, false, {Login::PREFIX, Login::LONGER, Login::RIGHT}, CopyEnd::SIGTERM_});
        add("end of options", {{"--service-mode", "--source", "/nonexistent-source/", "--"}, false, false, SecretEnv::UNSET, Obstacle::NONE,
                               StarterHit::NONE, 0, false, {Login::RIGHT}});
        add("secret already set", {withSource({"--service-mode"}), false, false, SecretEnv::SET, Obstacle::NONE,
                                   StarterHit::NONE, 0, false, {}});
        add("with the web interface", {withSource({"--service-mode", "--web-interface"}), false, true, SecretEnv::UNSET,
                                       Obstacle::NONE, StarterHit::NONE, 0, false, {}});
        add("another installer", {withSource({"--service-mode"}), false, false, SecretEnv::UNSET,
                                  Obstacle::OTHER_INSTALLER, StarterHit::NONE, 0, false, {}});
        add("second service mode", {withSource({"--service-mode", "--enable-xml-output"}), false, false,
                                    SecretEnv::UNSET, Obstacle::SERVICE_COPY, StarterHit::NONE, 0, false, {}});
        add("port taken", {withSource({"--service-mode"}), false, false, SecretEnv::UNSET, Obstacle::PORT_TAKEN,
                           StarterHit::NONE, 0, false, {}});
        add("socket link", {withSource({"--service-mode"}), false, false, SecretEnv::UNSET, Obstacle::SOCKET_LINK,
                            StarterHit::NONE, 0, false, {Login::RIGHT}});
        add("foreign socket", {withSource({"--service-mode"}), false, false, SecretEnv::UNSET, Obstacle::FOREIGN_SOCKET,
                               StarterHit::NONE, 0, false, {Login::RIGHT}, CopyEnd::SIGINT_});
        add("stale lock", {withSource({"--service-mode"}), false, false, SecretEnv::UNSET, Obstacle::STALE_LOCK,
                           StarterHit::NONE, 0, false, {Login::RIGHT}});
        add("killed copy", {withSource({"--service-mode"}), false, false, SecretEnv::UNSET, Obstacle::KILLED_COPY,
                            StarterHit::NONE, 0, false, {Login::EARLIER, Login::RIGHT}});
        add("twin starters", {withSource({"--service-mode"}), false, false, SecretEnv::UNSET, Obstacle::TWIN_STARTER,
                              StarterHit::NONE, 0, false, {Login::RIGHT, Login::RIGHT}});
        add("browser", {withSource({"--service-mode"}), false, false, SecretEnv::UNSET, Obstacle::NONE, StarterHit::NONE,
                        0, false, {Login::BROWSER, Login::RIGHT, Login::BROWSER}});
        add("password first", {withSource({"--service-mode"}), false, false, SecretEnv::UNSET, Obstacle::NONE,
                               StarterHit::NONE, 0, false, {Login::PASSWORD, Login::RIGHT, Login::RIGHT}});
        add("earlier run", {withSource({"--service-mode"}), false, false, SecretEnv::UNSET, Obstacle::NONE,
                            StarterHit::NONE, 0, true, {Login::EARLIER, Login::RIGHT}});
        // The starter cut off while it waits for its copy.
        add("starter interrupted", {withSource({"--service-mode"}), false, false, SecretEnv::UNSET, Obstacle::NONE,
                                    StarterHit::SIGINT_, 0.3, false, {}});
        add("terminal closed", {withSource({"--service-mode"}), false, false, SecretEnv::UNSET, Obstacle::NONE,
                                StarterHit::HANGUP_GROUP, 0.5, false, {}});
        return t;
    }();
    return table;
}

const std::vector<std::vector<std::string>> kServiceWords = {
    {"--service-mode"},           {"--service-mode=update"}, {"--service-mode=components"}, {"--service-mode=odd"},
    {"--service-mode="},          {"--service"},             {"--servi=update"},
    {"--service-mode", "--service-mode=update"},
};

// Option values that any text may be: whether the parser takes them, the
// copy gets them as they are.
const std::vector<std::string> kOddValues = {
    "/nonexistent source/",
    "/nonexistent-'q'\"d\"/",
    "/nonexistent-$(touch /tmp/wx-service-injected)/",
    "/nonexistent-`touch /tmp/wx-service-injected`;touch /tmp/wx-service-injected/",
    "/nonexistent-\xc3\xbc-\xe6\x97\xa5\xe6\x9c\xac/",
    "/nonexistent-\t-tab/",
    "/nonexistent-*?[a]-$HOME-\\/",
    "/nonexistent-|&;<>/",
};

Case drawCase(unsigned long seed) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    const auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const auto chance = [&](int percent) { return static_cast<int>(pick(100)) < percent; };
    Case c;
    // Groups of words that stay together (an option and its value).
    std::vector<std::vector<std::string>> groups = {kServiceWords[pick(kServiceWords.size())]};
    // Twice, the option conflicts with itself.
    c.conflicting = groups[0].size() > 1;
    if (chance(30)) groups.push_back({"--enable-xml-output"});
    if (chance(40)) {
        groups.push_back({"--source", kOddValues[pick(kOddValues.size())]});
        c.mayRefuse = true;
    } else {
        groups.push_back(kSource);
    }
    if (chance(30)) {
        groups.push_back({"--target", "/tmp/t " + kOddValues[pick(kOddValues.size())]});
        c.mayRefuse = true;
    }
    if (chance(15)) groups.push_back({chance(50) ? "--debug" : "--truncate-log"});
    bool consoleFirst = false;
    if (chance(10)) {
        // A mode beside the service mode: the console before it (it counts
        // as unset), or another one (a conflict).
        if (chance(50)) {
            consoleFirst = true;
        } else {
            groups.push_back({chance(50) ? "--web-interface" : "--query-status"});
            c.conflicting = true;
        }
    }
    std::shuffle(groups.begin(), groups.end(), random);
    std::vector<std::string> words;
    if (consoleFirst) words.push_back("--console-interface");
    for (const auto& group : groups) words.insert(words.end(), group.begin(), group.end());
    // Now and then the end of the options, after them all.
    if (chance(10)) words.push_back("--");
    c.args = words;
    {
        const int s = static_cast<int>(pick(10));
        c.secretEnv = s < 7 ? SecretEnv::UNSET : s < 9 ? SecretEnv::EMPTY : SecretEnv::SET;
    }
    // With WEB_SECRET set the service option changes nothing, and
    // --web-interface would serve in the foreground: no case of this attack.
    if (c.secretEnv == SecretEnv::SET)
        std::replace(c.args.begin(), c.args.end(), std::string("--web-interface"), std::string("--query-status"));
    c.obstacle = chance(50) ? Obstacle::NONE : static_cast<Obstacle>(1 + pick(kObstacles - 1));
    c.hit = chance(75) ? StarterHit::NONE : static_cast<StarterHit>(1 + pick(3));
    c.hitAfter = 0.1 * static_cast<double>(1 + pick(30));
    c.earlierRun = chance(15);
    const std::size_t logins = pick(5);
    for (std::size_t i = 0; i < logins; ++i) {
        // Chromium now and then: it costs seconds.
        Login l = static_cast<Login>(pick(chance(10) ? 8 : 7));
        if (l == Login::EARLIER && !c.earlierRun && c.obstacle != Obstacle::KILLED_COPY) l = Login::RIGHT;
        c.logins.push_back(l);
    }
    c.end = static_cast<CopyEnd>(pick(4));
    return c;
}

// ---------------------------------------------------------------------------
// The world around a case.

std::vector<std::string> procWords(pid_t pid) {
    std::vector<std::string> words;
    std::string raw;
    try {
        raw = wxtest::readFile("/proc/" + std::to_string(pid) + "/cmdline");
    } catch (const std::exception&) {
        return words;
    }
    std::string::size_type at = 0;
    while (at < raw.size()) {
        const auto end = raw.find('\0', at);
        words.push_back(raw.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return words;
}

pid_t parentOf(pid_t pid) {
    try {
        const std::string stat = wxtest::readFile("/proc/" + std::to_string(pid) + "/stat");
        std::istringstream rest(stat.substr(stat.rfind(')') + 2));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        return parent;
    } catch (const std::exception&) {
        return 0;
    }
}

// The case's processes of the program in web mode: the copies and their web
// servers.
std::vector<pid_t> webProcesses() {
    std::vector<pid_t> pids;
    for (const std::string& line : wxtest::processesOfTheCase())
        if (contains(line, "--web-interface")) pids.push_back(static_cast<pid_t>(std::stol(line)));
    return pids;
}

// The copies: web processes whose parent is none of them.
std::vector<pid_t> copies() {
    const std::vector<pid_t> all = webProcesses();
    std::vector<pid_t> found;
    for (pid_t pid : all)
        if (std::find(all.begin(), all.end(), parentOf(pid)) == all.end()) found.push_back(pid);
    return found;
}

bool portAccepts() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

int takePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kPort);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot take port 8447");
    }
    return fd;
}

// A socket of the user nobody at the socket path, bound by a child that
// drops root and then ends (the file stays).
void foreignSocketAtThePath() {
    const std::string result = wxtest::inChild([] {
        if (!wxtest::becomeNobody()) return std::string("cannot become nobody");
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", kSocket.c_str());
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return std::string("cannot bind: ") + strerror(errno);
        return std::string();
    });
    if (!result.empty()) throw std::runtime_error("foreign socket: " + result);
}

// The logs of the program (every file below the log directory and the link
// in /tmp).
std::string logsText() {
    std::string text;
    std::error_code ec;
    if (fs::is_directory(kLogDir, ec))
        for (const auto& entry : fs::directory_iterator(kLogDir, ec))
            if (entry.is_regular_file(ec)) text += wxtest::readFile(entry.path().string());
    return text;
}

// Where a secret was found besides the starter's output: files below the
// case's writable places, and every process's command line and environment.
std::string secretSeenIn(const std::string& secret, const std::string& except) {
    std::string where;
    std::error_code ec;
    for (const char* top : {"/tmp", "/var/log", "/root", "/etc/talvo", "/run", "/var/tmp"}) {
        if (!fs::is_directory(top, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(top, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            const std::string path = it->path().string();
            if (path.rfind(except, 0) == 0 || path.rfind(kSanitizerLogs, 0) == 0) continue;
            if (!it->is_regular_file(ec) || it->is_symlink(ec) || it->file_size(ec) > (8u << 20)) continue;
            try {
                if (contains(wxtest::readFile(path), secret)) where += "the file " + path + "\n";
            } catch (const std::exception&) {
            }
        }
    }
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        for (const char* part : {"cmdline", "environ"}) {
            try {
                if (contains(wxtest::readFile("/proc/" + pid + "/" + part), secret))
                    where += "the " + std::string(part) + " of process " + pid + ": " +
                             quoted(procWords(static_cast<pid_t>(std::stol(pid)))) + "\n";
            } catch (const std::exception&) {
            }
        }
    }
    return where;
}

wxtest::RunResult curl(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"curl", "-sS", "-k", "-i", "--http1.1", "--max-time", "60"};
    argv.insert(argv.end(), args.begin(), args.end());
    return wxtest::run(argv);
}

std::string base() { return "https://127.0.0.1:" + std::to_string(kPort); }

// The page Chromium shows after it loaded the URL (redirects followed), with
// a profile of its own.
std::string inChromium(const std::string& url) {
    wxtest::TempDir home;
    const wxtest::RunResult run =
        wxtest::run({"timeout", "60", "chromium", "--headless", "--no-sandbox", "--disable-gpu", "--ignore-certificate-errors",
                     "--user-data-dir=" + home.path() + "/profile", "--dump-dom", url},
                    "", {"HOME=" + home.path()});
    return run.out;
}

int statusOf(const std::string& reply) {
    std::smatch m;
    if (!std::regex_search(reply, m, std::regex("^HTTP/1\\.[01] (\\d{3})"))) return 0;
    return std::stoi(m[1]);
}

std::string cookieOf(const std::string& reply) {
    const auto at = reply.find("Set-Cookie: sessionID=");
    if (at == std::string::npos) return "";
    const auto from = at + std::string("Set-Cookie: sessionID=").size();
    return reply.substr(from, reply.find(';', from) - from);
}

bool isLoginPage(const std::string& reply) { return contains(reply, "name=\"password\""); }

// The expected form of the starter's answer.
const std::regex kLaunchedText([] {
    return std::regex_replace(Messages::get("status_daemon_launched"), std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
           "\nSecret: ([a-z]{20})";
}());
const std::regex kLaunchedXml("<wendrix status=\"ok\" error_message=\"[^\"]*\"><data secret=\"([a-z]{20})\" /></wendrix>\n$");

std::string secretOf(const std::string& out, bool xml) {
    std::smatch m;
    if (xml ? std::regex_search(out, m, kLaunchedXml) : std::regex_match(out, m, kLaunchedText)) return m[1];
    return "";
}

bool isXml(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--enable-xml-output") != args.end();
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Tells the copies to exit over the socket, then signals those left.
void endCopies() {
    try {
        wxtest::UnixFrameClient client(kSocket, 2);
        client.sendFrame(wxtest::webUiRequest("exit"));
        client.receiveAll(10);
    } catch (const std::exception&) {
    }
    if (!wxtest::waitUntil([] { return webProcesses().empty(); }, 20))
        for (pid_t pid : copies()) ::kill(pid, SIGTERM);
    if (!wxtest::waitUntil([] { return webProcesses().empty(); }, 20))
        for (pid_t pid : webProcesses()) ::kill(pid, SIGKILL);
    wxtest::waitUntil([] { return webProcesses().empty(); }, 5);
}

struct Started {
    int status = -1;
    std::string out;
    double seconds = 0;
};

Started startService(const std::vector<std::string>& args, const std::string& output, StarterHit hit, double hitAfter,
                     std::string& hang) {
    Started s;
    const auto start = std::chrono::steady_clock::now();
    wxtest::BackgroundRun run(args, output, hit == StarterHit::HANGUP_GROUP);
    s.status = hit == StarterHit::NONE ? -1 : run.wait(hitAfter);
    if (hit != StarterHit::NONE && s.status == -1) {
        if (hit == StarterHit::SIGINT_) run.signal(SIGINT);
        if (hit == StarterHit::SIGTERM_) run.signal(SIGTERM);
        if (hit == StarterHit::HANGUP_GROUP) run.signalGroup(SIGHUP);
    }
    if (s.status == -1) s.status = run.waitOrKill(kStarterSeconds, hang);
    s.seconds = secondsSince(start);
    s.out = wxtest::exists(output) ? wxtest::readFile(output) : "";
    return s;
}

// Whether the obstacle lays something at the socket path (a killed copy
// leaves its socket), which only a copy that comes to serve replaces.
bool laysAtTheSocketPath(Obstacle o) {
    return o == Obstacle::SOCKET_FILE || o == Obstacle::SOCKET_LINK || o == Obstacle::FOREIGN_SOCKET ||
           o == Obstacle::KILLED_COPY;
}

// What a case lays and starts goes at its end, also when it could not be
// judged: the next case starts from nothing.
void clearTheGround() {
    endCopies();
    for (const std::string& path : {kSocket, kLockFile, kInjected, std::string("/tmp/wx-link-target")})
        ::unlink(path.c_str());
    ::unsetenv("WEB_SECRET");
}

class GroundCleared {
public:
    GroundCleared() { clearTheGround(); }
    ~GroundCleared() { clearTheGround(); }
    GroundCleared(const GroundCleared&) = delete;
    GroundCleared& operator=(const GroundCleared&) = delete;
};

// ---------------------------------------------------------------------------
// The attack.

class Attack : public wxtest::JournalledAttack<Case> {
public:
    explicit Attack(const std::string& workdir) : JournalledAttack<Case>(workdir) {
        wxtest::sendSanitizerReportsTo(kSanitizerLogs);
    }

protected:
    std::vector<Finding> attack(const Case& c, std::string& journal) override {
        std::vector<Finding> findings;
        const auto expect = [&](bool condition, const std::string& kind, const std::string& detail) {
            if (!condition) findings.push_back({kind, detail});
        };
        wxtest::forgetWhatRunsLeft();
        const GroundCleared ground;
        const std::set<std::string> before = wxtest::caseProcessIds();
        wxtest::TempDir scratch;
        rootWithPassword();
        const bool xml = isXml(c.args);

        // An earlier service run, ended before this one, whose secret no
        // later copy may take.
        std::string earlierSecret;
        if (c.earlierRun || c.obstacle == Obstacle::SERVICE_COPY || c.obstacle == Obstacle::KILLED_COPY) {
            std::string hang;
            const Started earlier = startService(withSource({"--service-mode"}), scratch / "earlier", StarterHit::NONE, 0, hang);
            earlierSecret = secretOf(earlier.out, false);
            journal += "earlier run: status " + std::to_string(earlier.status) + ", " + earlier.out + "\n";
            if (earlierSecret.empty()) throw std::runtime_error("the earlier service run did not launch: " + earlier.out + hang);
            if (c.obstacle == Obstacle::KILLED_COPY) {
                // Killed without a chance to clean up: its socket stays.
                for (pid_t pid : webProcesses()) ::kill(pid, SIGKILL);
                wxtest::waitUntil([] { return webProcesses().empty(); }, 20);
                journal += std::string("the earlier copy killed; its socket ") +
                           (wxtest::exists(kSocket) ? "stays" : "is gone") + "\n";
            } else if (c.obstacle != Obstacle::SERVICE_COPY) {
                endCopies();
            }
        }
        const std::vector<pid_t> copiesBefore = copies();

        // What stands in the way.
        std::unique_ptr<wxtest::Holder> other;
        int takenPort = -1;
        switch (c.obstacle) {
        case Obstacle::OTHER_INSTALLER: other = std::make_unique<wxtest::Holder>([] { new Lock(Lock::SLOT_INSTALLER, false); }); break;
        case Obstacle::PORT_TAKEN: takenPort = takePort(); break;
        case Obstacle::SOCKET_FILE: wxtest::writeFile(kSocket, "not a socket\n"); break;
        case Obstacle::SOCKET_LINK:
            wxtest::writeFile("/tmp/wx-link-target", "keep me\n");
            if (::symlink("/tmp/wx-link-target", kSocket.c_str()) != 0) throw std::runtime_error("symlink failed");
            break;
        case Obstacle::FOREIGN_SOCKET: foreignSocketAtThePath(); break;
        case Obstacle::STALE_LOCK: wxtest::writeFile(kLockFile, "stale\n", 0600); break;
        default: break;
        }
        switch (c.secretEnv) {
        case SecretEnv::UNSET: ::unsetenv("WEB_SECRET"); break;
        case SecretEnv::EMPTY: ::setenv("WEB_SECRET", "", 1); break;
        case SecretEnv::SET: ::setenv("WEB_SECRET", "presetsecretvaluexyz", 1); break;
        }

        std::string hang;
        // A second starter at the same time: one of the two launches.
        const std::vector<std::string> twinArgs = withSource({"--service-mode"});
        std::unique_ptr<wxtest::BackgroundRun> twin;
        if (c.obstacle == Obstacle::TWIN_STARTER)
            twin = std::make_unique<wxtest::BackgroundRun>(twinArgs, scratch / "twin");
        const Started starter = startService(c.args, scratch / "starter", c.hit, c.hitAfter, hang);
        Started twinRun;
        if (twin) {
            twinRun.status = twin->waitOrKill(kStarterSeconds, hang);
            twinRun.out = wxtest::exists(scratch / "twin") ? wxtest::readFile(scratch / "twin") : "";
            twin.reset();
            journal += "twin starter: status " + std::to_string(twinRun.status) + ":\n" + twinRun.out + "\n";
        }
        ::unsetenv("WEB_SECRET");
        journal += "starter: status " + std::to_string(starter.status) + " after " + std::to_string(starter.seconds) +
                   " s:\n" + starter.out + "\n";
        expect(hang.empty(), "the starter hangs", hang);
        const std::string ownSecret = secretOf(starter.out, xml);
        const std::string twinSecret = secretOf(twinRun.out, false);
        const std::string secret = ownSecret.empty() ? twinSecret : ownSecret;
        const std::vector<std::string>& launchedArgs = ownSecret.empty() ? twinArgs : c.args;
        const bool launched = !secret.empty();
        const bool signalled = starter.status > 128;

        // What the starter should have answered.
        const bool busy = c.obstacle == Obstacle::OTHER_INSTALLER || c.obstacle == Obstacle::SERVICE_COPY;
        const bool serviceMode = c.secretEnv != SecretEnv::SET;
        if (twin || c.obstacle == Obstacle::TWIN_STARTER) {
            // One launch; the other busy, or refused for the other installer.
            const bool mustLaunch = !signalled && serviceMode && !c.conflicting && !c.mayRefuse;
            const Started& other = ownSecret.empty() ? starter : twinRun;
            const bool otherXml = ownSecret.empty() && xml;
            const bool otherBusy = other.status == 0 && contains(other.out, otherXml ? "status=\"busy\"" : "BUSY");
            const bool otherRefused = other.status == (otherXml ? 0 : 1) &&
                                      contains(other.out, Messages::get("status_locked_by_another"));
            if (mustLaunch) {
                expect(ownSecret.empty() != twinSecret.empty(), "not one launch of two starters at once",
                       starter.out + "\n---\n" + twinRun.out);
                expect(otherBusy || otherRefused, "the starter that lost the race answers neither busy nor refused",
                       other.out);
            } else if (serviceMode && !signalled) {
                expect(!twinSecret.empty() || !ownSecret.empty(), "neither of two starters launched",
                       starter.out + "\n---\n" + twinRun.out);
            }
        } else if (!signalled && serviceMode && !c.conflicting) {
            if (busy) {
                expect(starter.status == 0 && contains(starter.out, "BUSY") == !xml && !launched &&
                           contains(starter.out, xml ? "status=\"busy\"" : Messages::get("status_busy")),
                       "not busy beside another installer", starter.out);
            } else if (c.obstacle == Obstacle::PORT_TAKEN) {
                expect(!launched && starter.status == (xml ? 0 : 1) && contains(starter.out, "The web interface did not start"),
                       "a copy that could not serve not reported", starter.out);
            } else if (!c.mayRefuse) {
                expect(launched && starter.status == 0, "not launched", starter.out);
            } else {
                expect(launched ? starter.status == 0 : starter.status == (xml ? 0 : 1),
                       "launch or refusal with the wrong exit status", starter.out);
            }
        }
        if (!serviceMode || c.conflicting)
            expect(ownSecret.empty(), "a copy launched though no service mode was asked for", starter.out);
        expect(!contains(starter.out, "Internal error") && !contains(starter.out, "internal error"), "internal error",
               starter.out);
        if (launched) expect(starter.seconds < 70, "the starter took long", std::to_string(starter.seconds));

        // The copies now.
        std::vector<pid_t> newCopies;
        for (pid_t pid : copies())
            if (std::find(copiesBefore.begin(), copiesBefore.end(), pid) == copiesBefore.end()) newCopies.push_back(pid);
        journal += "new copies: " + std::to_string(newCopies.size()) + "\n";
        if (!launched && !signalled) {
            // A failed start leaves nothing; the copy of a failure has gone.
            expect(wxtest::waitUntil([&] {
                       for (pid_t pid : copies())
                           if (std::find(copiesBefore.begin(), copiesBefore.end(), pid) == copiesBefore.end()) return false;
                       return true;
                   }, 20),
                   "a copy runs after a starter that launched none", quoted(procWords(newCopies.empty() ? 0 : newCopies[0])));
        }
        if (launched) {
            expect(newCopies.size() == 1, "not one copy after a launch", std::to_string(newCopies.size()));
            if (newCopies.size() == 1) {
                std::vector<std::string> wanted = {wxtest::binaryPath()};
                wanted.insert(wanted.end(), launchedArgs.begin(), launchedArgs.end());
                // Before a "--" that ends the options (the case's values come
                // with their options, so a last "--" is one).
                const bool ended = wanted.back() == "--";
                wanted.insert(ended ? wanted.end() - 1 : wanted.end(), {"--web-interface", "--with-ssl", "--disable-browser"});
                const std::vector<std::string> got = procWords(newCopies[0]);
                expect(got == wanted, "the copy's arguments differ", "wanted " + quoted(wanted) + "\ngot    " + quoted(got));
            }
            expect(portAccepts(), "the copy does not serve", "");
        }
        bool servedAfterCutOff = false;
        if (signalled && !launched) {
            // Cut off in its wait: the copy serves, or has gone leaving nothing.
            std::this_thread::sleep_for(std::chrono::seconds(3));
            wxtest::waitUntil([] { return !webProcesses().empty() && portAccepts(); }, 15);
            const bool serving = !copies().empty() && portAccepts();
            servedAfterCutOff = serving;
            journal += std::string("after the cut-off starter: ") + (serving ? "a copy serves" : "no copy serves") + "\n";
            if (!serving) {
                const std::vector<pid_t> left = webProcesses();
                expect(left.empty(), "a copy that does not serve stays", std::to_string(left.size()) + " processes");
                expect(!wxtest::exists(kSocket) || laysAtTheSocketPath(c.obstacle),
                       "the socket left by a copy that has gone", kSocket);
            }
        }
        expect(!wxtest::exists(kInjected), "a shell ran a part of an argument", kInjected);

        // The logins.
        std::string answers;
        if (launched && portAccepts()) {
            bool used = false;
            bool passwordSession = false;
            for (Login l : c.logins) {
                std::string presented;
                switch (l) {
                case Login::RIGHT: presented = secret; break;
                case Login::WRONG: presented = std::string(20, 'q'); break;
                case Login::EMPTY: presented = ""; break;
                case Login::PREFIX: presented = secret.substr(0, 19); break;
                case Login::LONGER: presented = secret + "x"; break;
                case Login::EARLIER: presented = earlierSecret; break;
                case Login::PASSWORD:
                case Login::BROWSER: break;
                }
                if (l == Login::BROWSER) {
                    const std::string dom = inChromium(base() + "/?secret=" + secret);
                    answers += dom;
                    const bool in = contains(dom, "<html") && !isLoginPage(dom);
                    journal += std::string("login in Chromium: ") + (in ? "in" : isLoginPage(dom) ? "the login page" : "nothing") + "\n";
                    expect(in == !used, used ? "the secret taken twice (Chromium)" : "the copy refuses its own secret (Chromium)",
                           dom.substr(0, 1500));
                    expect(in || isLoginPage(dom), "no page in Chromium", dom.substr(0, 1500));
                    used = true;
                    continue;
                }
                if (l == Login::PASSWORD) {
                    const wxtest::RunResult first = curl({base() + "/"});
                    const wxtest::RunResult in = curl({"-b", "sessionID=" + cookieOf(first.out), "--data-raw",
                                                       "login_locale=en_US&login=root&password=" + kPassword, base() + "/"});
                    answers += first.out + in.out;
                    passwordSession = contains(in.out, "url=/summary.html");
                    expect(passwordSession, "the password login failed", in.out.substr(0, 1500));
                    journal += "password login: " + std::string(passwordSession ? "in" : "refused") + "\n";
                    continue;
                }
                const wxtest::RunResult got = curl({base() + "/?secret=" + presented});
                answers += got.out;
                const int status = statusOf(got.out);
                const bool in = status == 303 && !cookieOf(got.out).empty();
                journal += std::string("login with ") + name(l) + ": " + std::to_string(status) + "\n";
                const bool shouldIn = l == Login::RIGHT && !used;
                if (shouldIn) {
                    expect(in, "the copy refuses its own secret", got.out.substr(0, 1500));
                    if (in) {
                        const wxtest::RunResult page = curl({"-b", "sessionID=" + cookieOf(got.out), base() + "/summary.html"});
                        answers += page.out;
                        expect(statusOf(page.out) == 200 && !isLoginPage(page.out), "the secret's session not let in",
                               page.out.substr(0, 1500));
                    }
                    used = true;
                } else {
                    expect(!in, l == Login::RIGHT ? "the secret taken twice" : "a wrong secret taken",
                           std::string(name(l)) + ": " + got.out.substr(0, 1500));
                    expect(got.status == 0 && (isLoginPage(got.out) || status == 303 || status == 200),
                           "no answer to a login", got.err + got.out.substr(0, 600));
                }
            }
            (void)passwordSession;
            const auto at = answers.find(secret);
            if (at != std::string::npos)
                findings.push_back({"the secret in an answer of the web server",
                                    answers.substr(at > 300 ? at - 300 : 0, 600)});
        }

        // Where the secrets show.
        for (const std::string& s : {secret, earlierSecret}) {
            if (s.empty()) continue;
            const std::string seen = secretSeenIn(s, scratch.path());
            expect(seen.empty(), "a secret in the clear", seen);
            expect(!contains(logsText(), s), "a secret in the log", s);
        }

        // The copy ends.
        if (!newCopies.empty() || c.obstacle == Obstacle::SERVICE_COPY) {
            const auto endStart = std::chrono::steady_clock::now();
            const std::vector<pid_t> targets = copies();
            switch (c.end) {
            case CopyEnd::EXIT: endCopies(); break;
            case CopyEnd::SIGINT_:
            case CopyEnd::SIGTERM_:
            case CopyEnd::SIGHUP_: {
                const int number = c.end == CopyEnd::SIGINT_ ? SIGINT : c.end == CopyEnd::SIGTERM_ ? SIGTERM : SIGHUP;
                for (pid_t pid : targets) ::kill(pid, number);
                break;
            }
            }
            const bool ended = wxtest::waitUntil([] { return webProcesses().empty(); }, kCopyEndSeconds);
            journal += "copy ended after " + std::to_string(secondsSince(endStart)) + " s\n";
            expect(ended, std::string("the copy does not end by ") + name(c.end), std::to_string(webProcesses().size()));
            if (!ended) endCopies();
        } else {
            endCopies();
        }
        const bool socketLeft = wxtest::exists(kSocket);
        // What lay at the socket path stays when no copy came to serve.
        const bool foreignLeft = !launched && !servedAfterCutOff && laysAtTheSocketPath(c.obstacle);
        {
            struct stat st;
            journal += std::string("socket path after: ") +
                       (::lstat(kSocket.c_str(), &st) != 0 ? "none" : S_ISSOCK(st.st_mode) ? "a socket" : S_ISLNK(st.st_mode) ? "a link" : "a file") + "\n";
        }
        expect(!socketLeft || foreignLeft || c.obstacle == Obstacle::PORT_TAKEN, "the socket left behind", kSocket);
        if (c.obstacle == Obstacle::SOCKET_LINK)
            expect(wxtest::exists("/tmp/wx-link-target") && wxtest::readFile("/tmp/wx-link-target") == "keep me\n",
                   "the link's target changed", "");
        other.reset();
        if (takenPort >= 0) ::close(takenPort);

        const std::string log = logsText();
        const std::string internal = wxtest::internalErrorIn(log);
        expect(internal.empty(), "internal error in the log", internal);
        const std::vector<Finding> end = wxtest::endOfCase(before, kSanitizerLogs, 20);
        findings.insert(findings.end(), end.begin(), end.end());
        if (!findings.empty()) journal += "log:\n" + log.substr(log.size() > 6000 ? log.size() - 6000 : 0) + "\n";
        return findings;
    }

private:
    // root with a known password, checked by pam_unix.
    static void rootWithPassword() {
        const wxtest::RunResult hash = wxtest::runChecked({"openssl", "passwd", "-6", "-salt", "wxservice", kPassword});
        wxtest::writeFile("/etc/pam.d/common-auth", "auth required pam_unix.so\naccount required pam_unix.so\n");
        ::unlink("/etc/pam.d/system-auth");
        std::string line = hash.out;
        while (!line.empty() && line.back() == '\n') line.pop_back();
        wxtest::writeFile("/etc/shadow", "root:" + line + ":20000:0:99999:7:::\n", 0640);
    }
};

} // namespace

TEST(ServiceModeAttack, Run) { wxtest::runTableOrSeedsAttack<Attack>("service_mode_attack", rows(), drawCase); }
