// An attack on whole runs of the built program started in a hostile process
// environment, run by hand in a sanitizer build (no ctest case; it starts in
// the test sandbox as every test program does, and its one case is the
// attack):
//
//   B/tests/fuzz/process_env_attack SEED COUNT WORKDIR
//   B/tests/fuzz/process_env_attack table WORKDIR [ROW...]
//
// SIGTERM to the attack process, or a file WORKDIR/stop, ends the attack
// after the case that runs. WX_ATTACK_VERBOSE=1 shows each case and its
// output as it runs.
//
// A case is a command of the program (list as text and as XML, install,
// add, remove, upgrade, update with its patches, an install whose package
// script fails, the XML install that goes to the background,
// --query-status, the web interface's start), the state it starts from
// (made by earlier runs in a sane environment) and one or more hostile
// traits of the process the program starts as:
// - standard input, output or error closed (the first file the program
//   opens takes the number), on /dev/full, on a pipe whose reader has gone
//   or that is full and read only 15 s later, on a terminal (the program in
//   the foreground or in a background process group);
// - the environment emptied; HOME unset, relative, missing, a file or
//   unwritable; PATH unset, empty, cron's, or with a directory first whose
//   dpkg, dpkg-query, apt-get, apt-cache, rpm, gpg, less and more record
//   that they ran (and then run the system's tool), or with an empty or
//   relative entry and those tools in the working directory; LANG/LC_ALL unknown,
//   "C", "POSIX" or a locale of another character set; TMPDIR odd; TERM
//   unset or "dumb";
// - umask 000 or 077; low limits (open files, file size, processes, core);
//   the working directory deleted; SIGINT, SIGTERM or SIGCHLD ignored, or a
//   mask of blocked signals inherited;
// - a listening socket and a locked file inherited on extra descriptors.
// "table" runs the hand-written rows (all, or those named); SEED COUNT runs
// cases SEED to SEED+COUNT-1, each drawn from its number alone: a command
// and one to three traits.
//
// A run is a finding when it dies by a signal (but SIGPIPE on a pipe whose
// reader has gone, and SIGXFSZ under a file-size limit, in the foreground
// or in the background: the caller's choices), leaves a sanitizer report,
// outlives 300 s, is stopped by the terminal, says "internal error", exits
// other than 0 or 1, could not learn how a child of its ended, reports
// success (status 0 in text mode, or "The changes were applied
// successfully.") while the packages or patches are not as asked, fails
// without saying why (on the stream that was left to it, or in the log when
// none was), changes the packages in a run that only looks, or writes its
// answer into a file that took the number of a closed standard stream (the
// log, the lock file, the settings). Afterwards: a process of the run still
// running (the web interface is asked to end), a lock slot held, the
// inherited socket's port or lock held past the run, the inherited
// descriptors seen by a maintainer script, the settings file or the log
// readable by others, a file or directory of the program's places that
// others may write, a tool run from the working directory. Then the same
// command runs in a sane environment and must reach the state asked.
//
// A tool of the hostile PATH's directory that ran is counted as "PATH tool
// ran" and written, but it is what a program does that looks its tools up
// on the caller's PATH, and fails no case; a tool that lay in the working
// directory (PATH empty, or with "." or a relative directory) is a finding.
//
// Findings are printed and appended to WORKDIR/findings.txt with the case;
// the counts go to WORKDIR/summary.txt. The attack fails when anything was
// found.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "driver/fuzz/attack_cases.h"
#include "driver/hostile_start.h"
#include "driver/program_world.h"
#include "messages/messages.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using wxtest::contains;

const char kSanitizerLogs[] = "/tmp/wx-penv-sanitizers";
// What the panel's maintainer scripts and the fake tools see of their open
// descriptors.
const char kScriptFds[] = "/tmp/wx-penv-script-fds";
const char kSettings[] = "/root/.wendrix/options.ini";
const char kLog[] = "/var/log/talvo/install/wendrix3.log";
const char kLockFile[] = "/tmp/qvx-installer.lock";
const double kRunSeconds = 300;
const std::string kDist = "talvo/18.0.2/dist-debian-12-x86_64";

// ---------------------------------------------------------------------------
// The commands.

enum Kind { LOOK, CHANGE, BACKGROUND, QUERY, WEB };

struct Command {
    const char* name;
    std::vector<std::vector<std::string>> before;   // sane runs that make the state
    std::vector<std::string> words;
    Kind kind;
    bool panel;     // talvo-panel asked for (else asked gone)
    bool xml;
    // The panel's maintainer script fails: the run must fail, whatever the
    // environment.
    bool failing = false;
};

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"list", {}, {"list"}, LOOK, false, false},
        {"list-xml", {{"install", "talvo", "--components", "base"}}, {"list", "talvo", "--xml"}, LOOK, false, true},
        {"install", {}, {"install", "talvo", "--components", "base,panel"}, CHANGE, true, false},
        {"add", {{"install", "talvo", "--components", "base"}}, {"add", "talvo", "--components", "panel"}, CHANGE,
         true, false},
        {"remove", {{"install", "talvo", "--components", "base,panel"}}, {"remove", "talvo", "--components", "panel"},
         CHANGE, false, false},
        {"upgrade", {{"install", "TALVO_17_8_11", "--components", "base,panel"}}, {"upgrade", "TALVO_18_0_2"}, CHANGE,
         true, false},
        {"update", {{"install", "talvo", "--components", "base,panel", "--skip-patch"}}, {"update", "talvo"}, CHANGE,
         true, false},
        {"background",
         {},
         {"--select-product-id", "talvo", "--select-release-latest", "--install-component", "base",
          "--install-component", "panel", "--enable-xml-output"},
         BACKGROUND,
         true,
         true},
        {"install-failing", {}, {"install", "talvo", "--components", "base,panel"}, CHANGE, true, false, true},
        {"query-status", {}, {"--query-status"}, QUERY, false, false},
        {"web", {}, {"--web-interface", "--disable-browser"}, WEB, false, false},
    };
    return table;
}

const Command& commandNamed(const std::string& name) {
    for (const Command& command : commands())
        if (name == command.name) return command;
    throw std::runtime_error("no command " + name);
}

// ---------------------------------------------------------------------------
// The hostile start.

using Start = wxtest::HostileStart;
using Stream = wxtest::StartStream;
using Terminal = wxtest::StartTerminal;

using Trait = void (*)(Start&);

void setEnv(Start& s, const std::string& name, std::optional<std::string> value) { s.env.emplace_back(name, value); }

const std::map<std::string, Trait>& traits() {
    static const std::map<std::string, Trait> table = {
        {"stdin-closed", [](Start& s) { s.in = Stream::Closed; }},
        {"stdout-closed", [](Start& s) { s.out = Stream::Closed; }},
        {"stderr-closed", [](Start& s) { s.err = Stream::Closed; }},
        {"all-closed", [](Start& s) { s.in = s.out = s.err = Stream::Closed; }},
        {"stdout-full", [](Start& s) { s.out = Stream::Full; }},
        {"stderr-full", [](Start& s) { s.err = Stream::Full; }},
        {"stdout-gone", [](Start& s) { s.out = Stream::Gone; }},
        {"stderr-gone", [](Start& s) { s.err = Stream::Gone; }},
        {"stdout-stalled", [](Start& s) { s.out = Stream::Stalled; }},
        {"stdout-null", [](Start& s) { s.out = Stream::Null; }},
        {"tty", [](Start& s) { s.terminal = Terminal::Foreground; }},
        {"tty-background", [](Start& s) { s.terminal = Terminal::Background; }},
        {"env-empty", [](Start& s) { s.emptyEnvironment = true; }},
        {"home-unset", [](Start& s) { setEnv(s, "HOME", std::nullopt); }},
        {"home-relative", [](Start& s) { setEnv(s, "HOME", "relative/home"); }},
        {"home-missing", [](Start& s) { setEnv(s, "HOME", "/tmp/wx-penv-no-such-home"); }},
        {"home-file", [](Start& s) { setEnv(s, "HOME", "/etc/hostname"); }},
        {"home-unwritable", [](Start& s) { setEnv(s, "HOME", "/proc/1"); }},
        {"path-unset", [](Start& s) { setEnv(s, "PATH", std::nullopt); }},
        {"path-empty", [](Start& s) { setEnv(s, "PATH", ""); }},
        {"path-cron", [](Start& s) { setEnv(s, "PATH", "/usr/bin:/bin"); }},
        {"path-hostile", [](Start& s) { s.recordingToolsFirst = true; }},
        {"path-trailing-colon", [](Start& s) { setEnv(s, "PATH", "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:"); }},
        {"path-dot-first", [](Start& s) { setEnv(s, "PATH", ".:/usr/sbin:/usr/bin:/sbin:/bin"); }},
        {"lang-unknown", [](Start& s) { setEnv(s, "LANG", "xx_YY.UTF-8"), setEnv(s, "LC_ALL", "zz_ZZ"); }},
        {"lang-c", [](Start& s) { setEnv(s, "LANG", "C"), setEnv(s, "LC_ALL", "C"); }},
        {"lang-posix", [](Start& s) { setEnv(s, "LANG", "POSIX"), setEnv(s, "LC_ALL", std::nullopt); }},
        {"lang-latin1", [](Start& s) { setEnv(s, "LANG", "de_DE.ISO-8859-1"), setEnv(s, "LC_ALL", "de_DE.ISO-8859-1"); }},
        {"lang-ja-eucjp", [](Start& s) { setEnv(s, "LANG", "ja_JP.EUC-JP"); }},
        {"tmpdir-missing", [](Start& s) { setEnv(s, "TMPDIR", "/tmp/wx-penv-no-such-tmp"); }},
        {"tmpdir-file", [](Start& s) { setEnv(s, "TMPDIR", "/etc/hostname"); }},
        {"tmpdir-relative", [](Start& s) { setEnv(s, "TMPDIR", "tmp"); }},
        {"term-unset", [](Start& s) { setEnv(s, "TERM", std::nullopt); }},
        {"term-dumb", [](Start& s) { setEnv(s, "TERM", "dumb"); }},
        {"umask-000", [](Start& s) { s.umaskValue = 0; }},
        {"umask-077", [](Start& s) { s.umaskValue = 077; }},
        {"nofile-16", [](Start& s) { s.limits.emplace_back(RLIMIT_NOFILE, 16); }},
        {"nofile-32", [](Start& s) { s.limits.emplace_back(RLIMIT_NOFILE, 32); }},
        {"nofile-64", [](Start& s) { s.limits.emplace_back(RLIMIT_NOFILE, 64); }},
        {"fsize-64k", [](Start& s) { s.limits.emplace_back(RLIMIT_FSIZE, 64 << 10); }},
        {"fsize-4m", [](Start& s) { s.limits.emplace_back(RLIMIT_FSIZE, 4 << 20); }},
        {"fsize-8k", [](Start& s) { s.limits.emplace_back(RLIMIT_FSIZE, 8 << 10); }},
        {"nproc-8", [](Start& s) { s.limits.emplace_back(RLIMIT_NPROC, 8); }},
        {"core-0", [](Start& s) { s.limits.emplace_back(RLIMIT_CORE, 0); }},
        {"cwd-deleted", [](Start& s) { s.cwdDeleted = true; }},
        {"sigint-ignored", [](Start& s) { s.ignored = {SIGINT, SIGQUIT}; }},
        {"sigterm-ignored", [](Start& s) { s.ignored = {SIGTERM, SIGHUP}; }},
        {"sigchld-ignored", [](Start& s) { s.ignored = {SIGCHLD}; }},
        {"mask-blocked", [](Start& s) { s.blocked = {SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGALRM, SIGPIPE}; }},
        {"fd-listener", [](Start& s) { s.inheritedListener = true; }},
        {"fd-lock", [](Start& s) { s.inheritedLock = true; }},
    };
    return table;
}

struct Case {
    std::string command;
    std::vector<std::string> traits;
};

std::string describe(const Case& c) {
    std::string text = c.command + " with";
    for (const std::string& trait : c.traits) text += " " + trait;
    return text;
}

// The hand-written rows: each trait once with a command it matters to, and
// a few that meet.
const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = {
        {"stdin-closed-install", {"install", {"stdin-closed"}}},
        {"stdout-closed-list", {"list", {"stdout-closed"}}},
        {"stdout-closed-list-xml", {"list-xml", {"stdout-closed"}}},
        {"stdout-closed-install", {"install", {"stdout-closed"}}},
        {"stderr-closed-remove", {"remove", {"stderr-closed"}}},
        {"all-closed-update", {"update", {"all-closed"}}},
        {"all-closed-background", {"background", {"all-closed"}}},
        {"all-closed-query", {"query-status", {"all-closed"}}},
        {"stdout-full-install", {"install", {"stdout-full"}}},
        {"stdout-full-list-xml", {"list-xml", {"stdout-full"}}},
        {"stderr-full-add", {"add", {"stderr-full"}}},
        {"stdout-gone-install", {"install", {"stdout-gone"}}},
        {"stdout-gone-list", {"list", {"stdout-gone"}}},
        {"stderr-gone-upgrade", {"upgrade", {"stderr-gone"}}},
        {"stdout-stalled-install", {"install", {"stdout-stalled"}}},
        {"stdout-null-background", {"background", {"stdout-null"}}},
        {"tty-install", {"install", {"tty"}}},
        {"tty-background-install", {"install", {"tty-background"}}},
        {"tty-background-list", {"list", {"tty-background"}}},
        {"env-empty-install", {"install", {"env-empty"}}},
        {"env-empty-update", {"update", {"env-empty"}}},
        {"env-empty-web", {"web", {"env-empty"}}},
        {"home-unset-install", {"install", {"home-unset"}}},
        {"home-relative-add", {"add", {"home-relative"}}},
        {"home-missing-install", {"install", {"home-missing"}}},
        {"home-file-install", {"install", {"home-file"}}},
        {"home-unwritable-upgrade", {"upgrade", {"home-unwritable"}}},
        {"path-unset-install", {"install", {"path-unset"}}},
        {"path-unset-remove", {"remove", {"path-unset"}}},
        {"path-empty-install", {"install", {"path-empty"}}},
        {"path-cron-install", {"install", {"path-cron"}}},
        {"path-cron-update", {"update", {"path-cron"}}},
        {"path-hostile-install", {"install", {"path-hostile"}}},
        {"path-hostile-list", {"list", {"path-hostile"}}},
        {"path-trailing-colon-install", {"install", {"path-trailing-colon"}}},
        {"path-dot-first-list", {"list", {"path-dot-first"}}},
        {"lang-unknown-install", {"install", {"lang-unknown"}}},
        {"lang-c-list", {"list", {"lang-c"}}},
        {"lang-posix-list-xml", {"list-xml", {"lang-posix"}}},
        {"lang-latin1-install", {"install", {"lang-latin1"}}},
        {"lang-eucjp-list", {"list", {"lang-ja-eucjp"}}},
        {"tmpdir-missing-install", {"install", {"tmpdir-missing"}}},
        {"tmpdir-file-update", {"update", {"tmpdir-file"}}},
        {"tmpdir-relative-add", {"add", {"tmpdir-relative"}}},
        {"term-unset-install", {"install", {"term-unset"}}},
        {"term-dumb-tty", {"install", {"term-dumb", "tty"}}},
        {"umask-000-install", {"install", {"umask-000"}}},
        {"umask-077-install", {"install", {"umask-077"}}},
        {"umask-000-web", {"web", {"umask-000"}}},
        {"nofile-16-install", {"install", {"nofile-16"}}},
        {"nofile-32-upgrade", {"upgrade", {"nofile-32"}}},
        {"nofile-64-web", {"web", {"nofile-64"}}},
        {"fsize-64k-install", {"install", {"fsize-64k"}}},
        {"fsize-8k-install", {"install", {"fsize-8k"}}},
        {"umask-000-update", {"update", {"umask-000"}}},
        {"umask-000-background", {"background", {"umask-000"}}},
        {"fsize-4m-update", {"update", {"fsize-4m"}}},
        {"nproc-8-install", {"install", {"nproc-8"}}},
        {"core-0-install", {"install", {"core-0"}}},
        {"cwd-deleted-install", {"install", {"cwd-deleted"}}},
        {"cwd-deleted-background", {"background", {"cwd-deleted"}}},
        {"sigint-ignored-install", {"install", {"sigint-ignored"}}},
        {"sigterm-ignored-web", {"web", {"sigterm-ignored"}}},
        {"sigchld-ignored-install", {"install", {"sigchld-ignored"}}},
        {"sigchld-ignored-failing", {"install-failing", {"sigchld-ignored"}}},
        {"plain-failing", {"install-failing", {"core-0"}}},
        {"path-cron-failing", {"install-failing", {"path-cron"}}},
        {"sigchld-ignored-remove", {"remove", {"sigchld-ignored"}}},
        {"sigchld-ignored-update", {"update", {"sigchld-ignored"}}},
        {"sigchld-ignored-list", {"list", {"sigchld-ignored"}}},
        {"sigchld-ignored-background", {"background", {"sigchld-ignored"}}},
        {"sigchld-ignored-web", {"web", {"sigchld-ignored"}}},
        {"mask-blocked-install", {"install", {"mask-blocked"}}},
        {"mask-blocked-web", {"web", {"mask-blocked"}}},
        {"fd-listener-install", {"install", {"fd-listener"}}},
        {"fd-listener-background", {"background", {"fd-listener"}}},
        {"fd-listener-web", {"web", {"fd-listener"}}},
        {"fd-lock-update", {"update", {"fd-lock"}}},
    };
    return table;
}

Case drawCase(unsigned long n) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(n));
    Case c;
    c.command = commands()[draw() % commands().size()].name;
    const std::size_t count = 1 + draw() % 3;
    for (std::size_t i = 0; i < count; ++i) {
        auto at = traits().begin();
        std::advance(at, static_cast<long>(draw() % traits().size()));
        if (std::find(c.traits.begin(), c.traits.end(), at->first) == c.traits.end()) c.traits.push_back(at->first);
    }
    return c;
}

// ---------------------------------------------------------------------------
// The world the case needs beyond a ProgramWorld.

// The panel's maintainer scripts write down the descriptors they have; its
// postinst fails when asked.
void recordScriptDescriptors(const wxtest::ProgramWorld& world, bool failing) {
    const std::string record = std::string("ls -l /proc/$$/fd >> ") + kScriptFds + " 2>&1\n";
    wxtest::DebRecipe panel = wxtest::debRecipe("talvo-panel", "18.0.2-1", "Depends: talvo-base (>= 18.0.2)\n");
    panel.scripts["postinst"] = "#!/bin/sh\n" + record + (failing ? "exit 1\n" : "exit 0\n");
    panel.scripts["prerm"] = "#!/bin/sh\n" + record + "exit 0\n";
    world.replaceServedPackage(panel, kDist);
}

// ---------------------------------------------------------------------------
// Judging.

std::string readIfThere(const std::string& path) { return wxtest::exists(path) ? wxtest::readFile(path) : ""; }

// Bits of the mode that let others than root read or write.
std::string openToOthers(const std::string& path) {
    const int mode = wxtest::modeOf(path);
    if (mode < 0 || (mode & 077) == 0) return "";
    std::ostringstream text;
    text << path << " has mode " << std::oct << mode << "\n";
    return text.str();
}

// What the runs write that anybody may change: files and directories with
// the bit for others' writing, below the places the program writes to.
std::string writableByOthers() {
    std::string found;
    for (const char* top : {"/root/.wendrix", "/root/orventhal", "/var/cache/wendrix", "/var/log/talvo", "/etc/talvo",
                            "/etc/apt", "/var/orventhal", "/usr/local/qvx", "/opt/talvo", "/opt/sample-payload"}) {
        std::error_code failed;
        if (!fs::exists(top, failed)) continue;
        for (fs::recursive_directory_iterator it(top, failed), end; !failed && it != end; it.increment(failed)) {
            if (it->is_symlink(failed)) continue;
            const int mode = wxtest::modeOf(it->path().string());
            if (mode >= 0 && (mode & 002) != 0 && (mode & 01000) == 0) {
                std::ostringstream line;
                line << it->path().string() << " has mode " << std::oct << mode << "\n";
                found += line.str();
            }
        }
    }
    return found;
}

// Whether the start's PATH has an empty or relative entry: the working
// directory, or a directory below it.
bool pathReachesTheWorkingDirectory(const Start& start) {
    for (const auto& [name, value] : start.env) {
        if (name != "PATH" || !value) continue;
        std::istringstream entries(*value + ":");
        for (std::string entry; std::getline(entries, entry, ':');)
            if (entry.empty() || entry[0] != '/') return true;
    }
    return false;
}

// The answer of a command as it stands on standard output only, in forms
// that no log line has.
std::vector<std::string> answerMarks(const Command& command) {
    if (command.xml) return {"<?xml", "<status>", "<answer"};
    if (command.kind == LOOK) return {"--- prod_id"};
    return {};
}

class Attack {
public:
    explicit Attack(const std::string& workdir) : record(workdir) {}

    void run(const std::string& name, const Case& c) {
        const std::string told = name + ": " + describe(c);
        if (std::getenv("WX_ATTACK_VERBOSE") != nullptr) std::cerr << told << std::endl;
        std::string findings = wxtest::inPrivateHost({}, [&] { return attack(c); });
        ++cases;
        if (findings.empty()) return;
        const std::vector<wxtest::AttackFinding> found = wxtest::findingsOfLines(findings);
        bool failing = false;
        for (const auto& f : found) failing = failing || f.kind.rfind("PATH tool ran", 0) != 0;
        if (failing) ++this->found;
        record.reportCase("=== " + told, found, "");
    }

    std::string summary() const {
        return std::to_string(cases) + " cases, " + std::to_string(found) + " with findings\n" + record.kindLines();
    }

    unsigned long found = 0;
    wxtest::AttackFindings record;

private:
    std::string attack(const Case& c) {
        const Command& command = commandNamed(c.command);
        Start start;
        start.sanitizerLogs = kSanitizerLogs;
        for (const std::string& trait : c.traits) traits().at(trait)(start);
        wxtest::ProgramWorld world;
        std::error_code ignored;
        for (const char* path : {wxtest::kRecordingToolsRan, kScriptFds}) fs::remove_all(path, ignored);
        fs::create_directories(kSanitizerLogs);
        wxtest::takeSanitizerReports(kSanitizerLogs);
        wxtest::layRecordingTools();
        recordScriptDescriptors(world, command.failing);
        const std::vector<std::string> source = {"--source", world.url()};
        const auto withSource = [&](std::vector<std::string> words) {
            words.insert(words.end(), source.begin(), source.end());
            return words;
        };
        for (const auto& before : command.before) {
            const wxtest::RunResult made = world.run(withSource(before));
            if (made.status != 0) return "the run before failed:\n" + made.out + made.err;
        }
        wxtest::stopStatusServerAndWait();
        fs::remove(kScriptFds, ignored);
        // The working directory of the runs, which a relative HOME or TMPDIR
        // names from.
        fs::remove_all("/tmp/wx-penv-cwd", ignored);
        fs::create_directories("/tmp/wx-penv-cwd");
        // The recording tools in the working directory too, where a PATH
        // with an empty or relative entry finds them.
        if (pathReachesTheWorkingDirectory(start))
            for (const auto& tool : fs::directory_iterator(wxtest::kRecordingTools))
                fs::copy(tool.path(), "/tmp/wx-penv-cwd" / tool.path().filename());
        if (chdir("/tmp/wx-penv-cwd") != 0) return "chdir";
        const std::string statusBefore = wxtest::ProgramWorld::dpkgStatus();
        // What earlier cases may have left in it is not this one's.
        if (wxtest::exists(kLockFile) && truncate(kLockFile, 0) != 0) return "truncate the lock file";
        const std::string lockBefore = readIfThere(kLockFile);
        const std::set<std::string> before = wxtest::caseProcessIds();

        const wxtest::HostileOutcome outcome = wxtest::runHostile(withSource(command.words), start, command.kind == WEB, kRunSeconds);
        std::vector<std::pair<std::string, std::string>> findings;
        const auto add = [&findings](const std::string& kind, const std::string& detail = "") {
            findings.emplace_back(kind, detail);
        };
        const std::string shown = outcome.out + outcome.err;
        const double wait = command.kind == BACKGROUND ? 240 : 30;
        const std::string left = wxtest::whatRunsLeft(before, wait);
        // Read once the run in the background, too, has ended.
        const std::string log = readIfThere(kLog);
        const std::string sanitizer = wxtest::takeSanitizerReports(kSanitizerLogs);
        if (std::getenv("WX_ATTACK_VERBOSE") != nullptr)
            std::cerr << "  status " << outcome.status << (outcome.timedOut ? " (timed out)" : "") << outcome.stopped
                      << ", " << outcome.seconds << " s\n--- out\n" << outcome.out << "\n--- err\n" << outcome.err
                      << std::endl;
        if (std::getenv("WX_ATTACK_VERBOSE") != nullptr && std::string(std::getenv("WX_ATTACK_VERBOSE")) == "2")
            std::cerr << "--- log\n" << log << "--- lock file\n" << readIfThere(kLockFile) << std::endl;

        // The run.
        const int signal = outcome.status > 128 ? outcome.status - 128 : 0;
        const bool gone = (start.out == Stream::Gone || start.err == Stream::Gone) && signal == SIGPIPE;
        const bool fileLimit = signal == SIGXFSZ;
        if (outcome.timedOut) add("timeout", "still running after " + std::to_string(int(kRunSeconds)) + " s");
        if (!outcome.stopped.empty()) add("stopped by the terminal", outcome.stopped);
        const bool served = command.kind == WEB && signal == SIGTERM;
        if (signal != 0 && !gone && !fileLimit && !served) add("signal " + std::string(strsignal(signal)));
        if (!outcome.timedOut && signal == 0 && outcome.status > 1 && !(command.kind == WEB && outcome.status == 0))
            add("exit status " + std::to_string(outcome.status));
        if (!sanitizer.empty() || contains(shown, "Sanitizer") || contains(shown, "runtime error:"))
            add("sanitizer report", sanitizer.substr(0, 4000));
        if (contains(shown, "nternal error") || contains(log, "nternal error")) add("internal error");
        // A child's end that the program could not learn reads as a failure
        // of the tool, which did not fail.
        for (const char* lost : {"an't wait for the process", "ow the installer in the background ended is unknown"})
            if (contains(log, lost)) {
                add("a child's end lost", std::string(lost));
                break;
            }
        if (!left.empty()) add("left behind", left);
        const std::string held = wxtest::inheritedExtrasHeld(start);
        if (!held.empty()) add("inherited descriptor kept", held);

        // What the run did, against what it said.
        const bool claimed = command.kind == CHANGE || command.kind == BACKGROUND
                                 ? (outcome.status == 0 && !command.xml) ||
                                       contains(shown, Messages::get("install_ok"))
                                 : false;
        const std::string mismatch = command.kind == CHANGE || command.kind == BACKGROUND
                                         ? wxtest::talvoStateMismatch(command.panel, true)
                                         : "";
        if (claimed && !mismatch.empty()) add("success reported for work not done", mismatch);
        // A file-size limit ends the run in the background by SIGXFSZ once its
        // log outgrows it, as it ends the run in the foreground: the caller's.
        const bool sizeLimited = std::any_of(start.limits.begin(), start.limits.end(),
                                             [](const auto& limit) { return limit.first == RLIMIT_FSIZE; });
        if (command.kind == BACKGROUND && contains(outcome.out, "Installation started") && !mismatch.empty() &&
            !contains(log, "ERROR") && !contains(log, "Error:") && !sizeLimited)
            add("background run ended without its work and without an error in the log", mismatch);
        if ((command.kind == LOOK || command.kind == QUERY || command.kind == WEB) &&
            wxtest::ProgramWorld::dpkgStatus() != statusBefore)
            add("packages changed by a run that only looks");
        if (!outcome.timedOut && outcome.status == 1 && !command.xml && command.kind != QUERY) {
            const bool told = contains(shown, "ERROR") || contains(shown, "Error") ||
                              ((start.out != Stream::Capture || start.err != Stream::Capture) &&
                                (contains(log, "ERROR") || contains(log, "Error")));
            if (!told) add("failure without a word");
        }

        // Standard streams closed: nothing of the answer in a file that took
        // their number.
        if (start.out == Stream::Closed || start.err == Stream::Closed) {
            const std::string lock = readIfThere(kLockFile);
            if (lock != lockBefore) add("output in the lock file", lock.substr(0, 2000));
            const std::string settings = readIfThere(kSettings);
            for (const std::string& mark : answerMarks(command))
                if (contains(settings, mark)) add("answer in the settings file", settings.substr(0, 2000));
            if (start.out == Stream::Closed)
                for (const std::string& mark : answerMarks(command))
                    if (contains(log, mark)) {
                        add("answer in the log", mark);
                        break;
                    }
        }
        std::string modes = openToOthers(kSettings) + openToOthers(kLog) + openToOthers("/var/log/talvo/install") +
                            writableByOthers();
        if (!modes.empty()) add("private file open to others", modes);

        // The inherited descriptors never reach the package tools.
        const std::string scriptFds = readIfThere(kScriptFds);
        if ((start.inheritedListener && contains(scriptFds, "socket:")) ||
            (start.inheritedLock && contains(scriptFds, "wx-penv-caller.lock")))
            add("inherited descriptor in a maintainer script", scriptFds);
        const std::string ran = readIfThere(wxtest::kRecordingToolsRan);
        // The caller's own directory first on PATH is the caller's choice
        // (counted apart); the working directory never is.
        std::string fromHere, fromPath;
        std::istringstream ranLines(ran);
        for (std::string line; std::getline(ranLines, line);)
            (line.rfind(wxtest::kRecordingTools, 0) == 0 ? fromPath : fromHere) += line + "\n";
        if (!fromPath.empty()) add("PATH tool ran", fromPath);
        if (!fromHere.empty()) add("a tool of the working directory ran", fromHere);

        // The same command in a sane environment.
        if (command.failing) {
            // It fails in any environment.
        } else if (command.kind == CHANGE || command.kind == BACKGROUND) {
            if (!wxtest::talvoStateMismatch(command.panel, true).empty()) {
                const std::vector<std::string> words =
                    command.kind == BACKGROUND ? std::vector<std::string>{"install", "talvo", "--components", "base,panel"}
                                               : command.words;
                wxtest::RunResult next = world.run(withSource(words));
                if (next.status == 1 && contains(next.out + next.err, "is already installed"))
                    next = world.run(withSource({"add", "talvo", "--components", "base,panel"}));
                const std::string still = wxtest::talvoStateMismatch(command.panel, true);
                if (next.status != 0 || !still.empty())
                    add("the sane run after it fails", "status " + std::to_string(next.status) + "\n" + still +
                                                           next.out + next.err);
            }
        } else {
            const wxtest::RunResult next = world.run(withSource({"list"}));
            if (next.status != 0) add("list fails after it", next.out + next.err);
        }
        wxtest::stopStatusServerAndWait();

        if (findings.empty()) return "";
        std::string text;
        for (const auto& [kind, detail] : findings) text += "FINDING " + kind + "\n" + detail + (detail.empty() || detail.back() == '\n' ? "" : "\n");
        text += "status " + std::to_string(outcome.status) + (outcome.timedOut ? " (timed out)" : "") + ", " +
                std::to_string(outcome.seconds) + " s\n--- out\n" + outcome.out.substr(0, 3000) + "\n--- err\n" +
                outcome.err.substr(0, 3000) + "\n";
        return text;
    }

    unsigned long cases = 0;
};

TEST(ProcessEnvAttack, Attack) { wxtest::runTableOrSeedsAttack<Attack>("process_env_attack", rows(), drawCase); }

} // namespace
