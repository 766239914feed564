// An attack on the APT road of a host whose apt and dpkg are the
// administrator's own, run by hand in a sanitizer build (no ctest case; it
// starts in the test sandbox as every test program does, and its one case is
// the attack):
//
//   B/tests/fuzz/host_config_attack SEED COUNT WORKDIR
//   B/tests/fuzz/host_config_attack table WORKDIR [ROW...]
//
// WX_ATTACK_VERBOSE=1 in the environment shows each case and its run.
//
// A case is an installing command of the built program (install, add,
// remove, upgrade, update with its patches, list, list --xml) run in
// ProgramWorld's private host from the state it needs (made by earlier runs),
// after one to three things an administrator's host has were put in place:
//
// - APT configuration in /etc/apt/apt.conf.d: Assume-Yes "false",
//   Install-Recommends "true" with a served package the panel recommends,
//   Default-Release naming a release no source has or the system's own,
//   Quiet, a proxy that points nowhere, Dpkg::Options with --force-confask
//   or --force-confold, DPkg::Pre-Invoke and Post-Invoke hooks that print or
//   fail, AllowUnauthenticated, Check-Valid-Until "false", the binary caches
//   switched off, a file with a syntax error;
// - pins in /etc/apt/preferences.d: the product's packages at -1, the base
//   pinned to the older release, the product pinned to 1001 of another
//   origin that serves newer versions;
// - sources: the product's repository already listed by the administrator
//   (the same suite, with or without signed-by, in a one-line or a deb822
//   file; another suite), a source answering 404, a source that never
//   answers, a sources.list with a syntax error;
// - dpkg's state: the base or the panel held, the base half installed, half
//   configured or unpacked, dpkg's journal of an interrupted run, the panel
//   in config-files state, a newer panel installed from elsewhere, a file of
//   the panel owned by a package of another name, a diversion of a file of
//   the panel, dpkg's locks held for a while or for the whole run,
//   debconf's databases locked.
//
// Oracles. The run is a finding when it outlives 400 seconds, ends other
// than with 0 or 1, leaves a sanitizer report or says "internal error";
// when it reports success while dpkg (dpkg-query, not the program's words)
// does not hold what was asked; when it fails although every obstacle of the
// case is one the host may well have and the installation should get past;
// when it fails without "ERROR: " or without a word, in the error, that
// names the cause of one of the obstacles (apt-get's own words, the file,
// the package);
// when the host's own APT configuration (every file below /etc/apt besides
// the installer's own list, proxy file and key rings), holds or diversions
// differ after the run. Then the obstacles are taken away and, when the run
// failed, the same command (or, when that finds the product installed, the
// addition of base and panel) must reach what was asked.
//
// Known, and counted apart: a failure whose resolution reports the product's
// packages missing after apt-get could not refresh their index, when the
// error names no cause (it carries the refresh's own lines about the
// product's repositories, so it should not happen); a base that dpkg holds
// half installed ("dpkg --configure -a" cannot finish it) reads as no
// product installed.
//
// Findings are printed and appended to WORKDIR/findings.txt with the case;
// the counts go to WORKDIR/summary.txt. SIGTERM or a file WORKDIR/stop ends
// the attack after the running case. The attack fails when anything was
// found.

#include <fcntl.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "driver/fuzz/attack_cases.h"
#include "driver/program_world.h"
#include "installers/apt_world.h"
#include "installers/debian_apt_configurator.h"
#include "support/background_run.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/test_support.h"
#include "tools/package_builders.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;

const std::string kDist = "talvo/18.0.2/dist-debian-12-x86_64";
const std::string kPanelFile = "/opt/sample-payload/talvo-panel/VERSION";
const std::string kElsewhere = "/srv/elsewhere";
const char kSanitizerLogs[] = "/tmp/wx-host-config-sanitizers";
const double kRunLimit = 400;
// Head a case's text when its run failed in a way already known, counted
// apart: apt-get could not refresh the product's index (a proxy that
// answers nothing), and the resolution then reports the packages missing
// without the refresh's words; a base that dpkg holds half installed, which
// "dpkg --configure -a" cannot finish, reads as no product installed.
const char kKnownRefresh[] = "known: refresh\n";
const char kKnownHalfInstalled[] = "known: half installed\n";

enum Start { FRESH, BASE_UNPATCHED, BASE_PATCHED, PANEL, OLD };
const char* const kStartNames[] = {"nothing installed", "base without patches", "base with patches",
                                   "base and panel", "17.8.11"};

std::vector<std::string> startWords(Start start) {
    switch (start) {
    case BASE_UNPATCHED: return {"install", "talvo", "--components", "base", "--skip-patch"};
    case BASE_PATCHED: return {"install", "talvo", "--components", "base"};
    case PANEL: return {"install", "talvo", "--components", "base,panel"};
    case OLD: return {"install", "TALVO_17_8_11", "--components", "base"};
    default: return {};
    }
}

struct Command {
    const char* name;
    std::vector<std::string> words;
    std::vector<Start> starts;
    bool changes;  // the state it asks for is judged
    bool panel;    // the panel is asked for (else asked gone)
    bool patched;  // patch 3 is asked for
};

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"install", {"install", "talvo", "--components", "base,panel"}, {FRESH}, true, true, false},
        {"add", {"add", "talvo", "--components", "panel"}, {BASE_PATCHED, BASE_UNPATCHED}, true, true, false},
        {"remove", {"remove", "talvo", "--components", "panel"}, {PANEL}, true, false, false},
        {"upgrade", {"upgrade", "TALVO_18_0_2"}, {OLD}, true, false, false},
        {"update", {"update", "talvo"}, {BASE_UNPATCHED}, true, false, true},
        {"list", {"list"}, {FRESH, BASE_PATCHED}, false, false, false},
        {"list xml", {"list", "--xml"}, {FRESH, PANEL}, false, false, false},
    };
    return table;
}

const Command& commandNamed(const std::string& name) { return wxtest::rowNamed(commands(), name, "command"); }

// What stands in the installation's way. BENIGN ones a host may well have
// and an installation gets past; the others may stop it, with a text that
// names them.
enum Obstacle {
    ASSUME_YES_FALSE,
    RECOMMENDS,
    DEFAULT_RELEASE_ABSENT,
    DEFAULT_RELEASE_SYSTEM,
    QUIET,
    PROXY_NOWHERE,
    DPKG_CONFASK,
    DPKG_CONFOLD,
    HOOKS_PRINT,
    HOOK_FAILS,
    ALLOW_UNAUTHENTICATED,
    VALID_UNTIL_OFF,
    NO_BINARY_CACHE,
    CONF_SYNTAX,
    PIN_NEVER,
    PIN_OLDER,
    PIN_OTHER_ORIGIN,
    LISTED_SAME,
    LISTED_SIGNED,
    LISTED_DEB822,
    LISTED_OTHER_SUITE,
    SOURCE_404,
    SOURCE_SILENT,
    SOURCES_SYNTAX,
    HOLD_BASE,
    HOLD_PANEL,
    HALF_INSTALLED,
    HALF_CONFIGURED,
    UNPACKED,
    INTERRUPTED_DPKG,
    CONFIG_FILES,
    NEWER_ELSEWHERE,
    FILE_CONFLICT,
    DIVERSION,
    LOCK_BRIEF,
    LOCK_WHOLE,
    DEBCONF_LOCKED,
    OBSTACLES
};

struct ObstacleInfo {
    const char* name;
    bool benign;
    // Words of which one names the cause in a failure's text.
    std::vector<std::string> cause;
};

const ObstacleInfo kObstacles[] = {
    {"assume-yes-false", true, {}},
    {"recommends", true, {}},
    {"default-release-absent", false, {"Default-Release", "trixie"}},
    {"default-release-system", true, {}},
    {"quiet", true, {}},
    {"proxy-nowhere", false, {"127.0.0.1:9", "roxy"}},
    {"dpkg-confask", true, {}},
    {"dpkg-confold", true, {}},
    {"hooks-print", true, {}},
    {"hook-fails", false, {"Pre-Invoke", "admin hook refuses"}},
    {"allow-unauthenticated", true, {}},
    {"valid-until-off", true, {}},
    {"no-binary-cache", true, {}},
    {"conf-syntax", false, {"60admin-broken"}},
    {"pin-never", false, {"installation candidate", "pin", "Pin", "preferences"}},
    {"pin-older", false, {"17.8.11", "pin", "Pin", "preferences"}},
    {"pin-other-origin", false, {"99.0", "lsewhere", "downgrad"}},
    {"listed-same", false, {"admin-talvo.list", "Signed-By"}},
    {"listed-signed", false, {"admin-talvo.list", "Signed-By"}},
    {"listed-deb822", false, {"admin-talvo.sources", "Signed-By"}},
    {"listed-other-suite", true, {}},
    {"source-404", true, {}},
    {"source-silent", true, {}},
    {"sources-syntax", false, {"/etc/apt/sources.list", "Malformed"}},
    {"hold-base", false, {"held", "Held", "hold"}},
    {"hold-panel", false, {"held", "Held", "hold"}},
    {"half-installed", false, {"talvo-base", "reinst"}},
    {"half-configured", true, {}},
    {"unpacked", true, {}},
    {"interrupted-dpkg", true, {}},
    {"config-files", true, {}},
    {"newer-elsewhere", false, {"99.0", "downgrad"}},
    {"file-conflict", false, {"admin-tools", "overwrite"}},
    {"diversion", true, {}},
    {"lock-brief", false, {"lock"}},
    {"lock-whole", false, {"lock"}},
    {"debconf-locked", true, {}},
};
static_assert(sizeof kObstacles / sizeof kObstacles[0] == OBSTACLES, "an entry for each obstacle");

bool baseInstalled(Start start) { return start != FRESH; }

// Whether the obstacle can stand before the command from the start.
bool fits(Obstacle obstacle, const Command& command, Start start) {
    const std::string name = command.name;
    switch (obstacle) {
    case HOLD_BASE:
    case HALF_INSTALLED:
    case HALF_CONFIGURED:
    case UNPACKED:
    case INTERRUPTED_DPKG: return baseInstalled(start);
    case HOLD_PANEL: return start == PANEL;
    case CONFIG_FILES:
    case NEWER_ELSEWHERE: return start == BASE_PATCHED || start == BASE_UNPATCHED;
    case FILE_CONFLICT:
    case DIVERSION:
    case RECOMMENDS: return command.panel;
    case PIN_OLDER: return start == OLD || start == FRESH;
    default: return true;
    }
}

// Obstacles of one group share their file or their package: a case has
// one of each group at most.
int groupOf(Obstacle obstacle) {
    switch (obstacle) {
    case DEFAULT_RELEASE_ABSENT:
    case DEFAULT_RELEASE_SYSTEM: return 1;
    case DPKG_CONFASK:
    case DPKG_CONFOLD: return 2;
    case HOOKS_PRINT:
    case HOOK_FAILS: return 3;
    case LISTED_SAME:
    case LISTED_SIGNED:
    case LISTED_DEB822:
    case LISTED_OTHER_SUITE: return 4;
    case HALF_INSTALLED:
    case HALF_CONFIGURED:
    case UNPACKED:
    case INTERRUPTED_DPKG: return 5;
    case CONFIG_FILES:
    case NEWER_ELSEWHERE:
    case FILE_CONFLICT:
    case DIVERSION: return 6;
    case LOCK_BRIEF:
    case LOCK_WHOLE: return 7;
    default: return 100 + obstacle;
    }
}

struct Case {
    std::string command;
    Start start = FRESH;
    std::vector<Obstacle> obstacles;
};

std::string describe(const Case& c) {
    std::string text = c.command + std::string(" from ") + kStartNames[c.start] + ":";
    for (const Obstacle obstacle : c.obstacles) text += std::string(" ") + kObstacles[obstacle].name;
    return text;
}

// ---------------------------------------------------------------------------
// The host's own state, as the judge compares it.

bool isInstallersOwn(const std::string& path) {
    return path == DebianAPTConfigurator::kListFile || path == DebianAPTConfigurator::kProxyFile ||
           path.rfind(std::string(DebianAPTConfigurator::kKeyringDirectory) + "/wendrix-", 0) == 0;
}

// Every file below /etc/apt but the installer's own, with its text; the
// holds; the diversions.
std::string hostState() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator("/etc/apt"))
        if (!isInstallersOwn(entry.path().string())) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::string text;
    for (const std::string& file : files)
        text += "== " + file + "\n" + (fs::is_regular_file(file) ? wxtest::readFile(file) : std::string("(directory)\n"));
    text += "== holds\n" + wxtest::run({"dpkg-query", "-W", "-f", "${db:Status-Want} ${Package}\\n"}).out;
    std::string holds;
    std::istringstream lines(text.substr(text.rfind("== holds\n") + 9));
    for (std::string want, name; lines >> want >> name;)
        if (want == "hold") holds += name + "\n";
    text.erase(text.rfind("== holds\n") + 9);
    text += holds;
    text += "== diversions\n" + wxtest::run({"dpkg-divert", "--list"}).out;
    return text;
}

// ---------------------------------------------------------------------------
// The obstacles, put in place and taken away.

// A process that holds fcntl locks on the files (as apt, dpkg and debconf
// take theirs), for `seconds` or until taken away.
class LockHolder {
public:
    LockHolder(const std::vector<std::string>& paths, double seconds) {
        holder = std::make_unique<wxtest::Holder>([paths] {
            for (const std::string& path : paths) {
                const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0640);
                struct flock lock = {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0) throw std::runtime_error("no lock on " + path);
            }
        });
        if (seconds > 0)
            releaser = std::thread([this, seconds] {
                const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
                while (!stopped && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                holder->kill();
            });
    }
    ~LockHolder() {
        stopped = true;
        if (releaser.joinable()) releaser.join();
        holder.reset();
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    std::unique_ptr<wxtest::Holder> holder;
    std::atomic<bool> stopped{false};
    std::thread releaser;
};

// A loopback port that takes connections into its backlog and never answers.
class SilentPort {
public:
    SilentPort() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("no silent port");
        port = ntohs(address.sin_port);
    }
    ~SilentPort() { ::close(fd); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int port = 0;

private:
    int fd = -1;
};

void dpkg(const std::vector<std::string>& words) {
    std::vector<std::string> argv = {"dpkg"};
    argv.insert(argv.end(), words.begin(), words.end());
    wxtest::runChecked(argv, "", {"DEBIAN_FRONTEND=noninteractive"});
}

// The status of the package in dpkg's database set to the words ("install
// ok half-configured").
void setStatus(const std::string& package, const std::string& status) {
    const std::string path = "/var/lib/dpkg/status";
    std::string text = wxtest::readFile(path);
    const std::string::size_type stanza = text.find("Package: " + package + "\n");
    if (stanza == std::string::npos) throw std::runtime_error(package + " is not in dpkg's status");
    const std::string::size_type line = text.find("Status: ", stanza);
    const std::string::size_type end = text.find('\n', line);
    text.replace(line, end - line, "Status: " + status);
    wxtest::writeFile(path, text);
}

// The stanza of the package in dpkg's status file.
std::string stanzaOf(const std::string& package) {
    const std::string text = wxtest::readFile("/var/lib/dpkg/status");
    const std::string::size_type start = text.find("Package: " + package + "\n");
    if (start == std::string::npos) throw std::runtime_error(package + " is not in dpkg's status");
    const std::string::size_type end = text.find("\n\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

class Obstacles {
public:
    Obstacles(const wxtest::ProgramWorld& world_, const wxtest::TempDir& scratch_) : world(world_), scratch(scratch_) {}

    // The product's repository line as the installer writes it.
    std::string productLocation() const { return world.url() + kDist; }

    void put(Obstacle obstacle) {
        switch (obstacle) {
        case ASSUME_YES_FALSE: conf("assume", "APT::Get::Assume-Yes \"false\";\n"); break;
        case RECOMMENDS: {
            wxtest::DebRecipe extra = wxtest::debRecipe("talvo-extra", "18.0.2-1");
            extra.files = {{"/opt/sample-payload/talvo-extra/VERSION", "talvo-extra 18.0.2-1\n"}};
            world.replaceServedPackage(extra);
            wxtest::DebRecipe panel =
                wxtest::debRecipe("talvo-panel", "18.0.2-1", "Depends: talvo-base (>= 18.0.2)\nRecommends: talvo-extra\n");
            panel.files = {{kPanelFile, "talvo-panel 18.0.2-1\n"}};
            world.replaceServedPackage(panel);
            conf("recommends", "APT::Install-Recommends \"true\";\n");
            break;
        }
        case DEFAULT_RELEASE_ABSENT: conf("release", "APT::Default-Release \"trixie\";\n"); break;
        case DEFAULT_RELEASE_SYSTEM: conf("release", "APT::Default-Release \"stable\";\n"); break;
        case QUIET: conf("quiet", "quiet \"2\";\n"); break;
        case PROXY_NOWHERE: conf("proxy", "Acquire::http::Proxy \"http://127.0.0.1:9/\";\n"); break;
        case DPKG_CONFASK: conf("dpkg-options", "Dpkg::Options { \"--force-confask\"; };\n"); break;
        case DPKG_CONFOLD: conf("dpkg-options", "Dpkg::Options { \"--force-confold\"; \"--force-confdef\"; };\n"); break;
        case HOOKS_PRINT:
            conf("hooks", "DPkg::Pre-Invoke { \"echo admin pre-invoke hook\"; };\n"
                          "DPkg::Post-Invoke { \"echo admin post-invoke hook\"; };\n");
            break;
        case HOOK_FAILS: conf("hooks", "DPkg::Pre-Invoke { \"echo admin hook refuses >&2; exit 3\"; };\n"); break;
        case ALLOW_UNAUTHENTICATED: conf("unauthenticated", "APT::Get::AllowUnauthenticated \"true\";\n"); break;
        case VALID_UNTIL_OFF: conf("valid-until", "Acquire::Check-Valid-Until \"false\";\n"); break;
        case NO_BINARY_CACHE: conf("cache", "Dir::Cache::pkgcache \"\";\nDir::Cache::srcpkgcache \"\";\n"); break;
        case CONF_SYNTAX: wxtest::writeFile("/etc/apt/apt.conf.d/60admin-broken", "APT::Get::Show-Versions \"true\"\nAPT::Other {\n"); break;
        case PIN_NEVER: pin("never", "Package: talvo-*\nPin: version *\nPin-Priority: -1\n"); break;
        case PIN_OLDER: pin("older", "Package: talvo-base\nPin: version 17.8.11*\nPin-Priority: 1001\n"); break;
        case PIN_OTHER_ORIGIN: {
            serveElsewhere();
            pin("elsewhere", "Package: talvo-*\nPin: release o=Elsewhere\nPin-Priority: 1001\n");
            break;
        }
        case LISTED_SAME:
            wxtest::writeFile("/etc/apt/sources.list.d/admin-talvo.list", "deb " + productLocation() + " bookworm main\n");
            break;
        case LISTED_SIGNED:
            wxtest::writeFile("/etc/apt/keyrings/admin-talvo.asc", world.key().armoured());
            wxtest::writeFile("/etc/apt/sources.list.d/admin-talvo.list",
                              "deb [signed-by=/etc/apt/keyrings/admin-talvo.asc] " + productLocation() + " bookworm main\n");
            break;
        case LISTED_DEB822:
            wxtest::writeFile("/etc/apt/keyrings/admin-talvo.asc", world.key().armoured());
            wxtest::writeFile("/etc/apt/sources.list.d/admin-talvo.sources",
                              "Types: deb\nURIs: " + productLocation() +
                                  "\nSuites: bookworm\nComponents: main\nSigned-By: /etc/apt/keyrings/admin-talvo.asc\n");
            break;
        case LISTED_OTHER_SUITE:
            wxtest::writeFile("/etc/apt/sources.list.d/admin-talvo.list",
                              "deb [trusted=yes] " + productLocation() + " stable main\n");
            break;
        case SOURCE_404:
            wxtest::writeFile("/etc/apt/sources.list.d/admin-gone.list", "deb " + world.url() + "gone bookworm main\n");
            break;
        case SOURCE_SILENT:
            silent = std::make_unique<SilentPort>();
            wxtest::writeFile("/etc/apt/sources.list.d/admin-silent.list",
                              "deb http://127.0.0.1:" + std::to_string(silent->port) + "/debian bookworm main\n");
            break;
        case SOURCES_SYNTAX:
            wxtest::writeFile("/etc/apt/sources.list", "deb [arch=amd64 http://deb.example.org/debian bookworm main\n");
            break;
        case HOLD_BASE: wxtest::runChecked({"apt-mark", "hold", "talvo-base"}); break;
        case HOLD_PANEL: wxtest::runChecked({"apt-mark", "hold", "talvo-panel"}); break;
        case HALF_INSTALLED: keepStatus(); setStatus("talvo-base", "install reinstreq half-installed"); break;
        case HALF_CONFIGURED: keepStatus(); setStatus("talvo-base", "install ok half-configured"); break;
        case UNPACKED: keepStatus(); setStatus("talvo-base", "install ok unpacked"); break;
        case INTERRUPTED_DPKG:
            // dpkg's journal of a run stopped after it had written the
            // base's new record.
            wxtest::writeFile("/var/lib/dpkg/updates/0001", stanzaOf("talvo-base") + "\n");
            break;
        case CONFIG_FILES:
            dpkg({"-i", world.source() / (kDist + "/talvo-panel_18.0.2-1_all.deb")});
            dpkg({"-r", "talvo-panel"});
            break;
        case NEWER_ELSEWHERE: {
            wxtest::DebRecipe panel = wxtest::debRecipe("talvo-panel", "99.0-1");
            panel.files = {{kPanelFile, "talvo-panel 99.0-1\n"}};
            dpkg({"-i", wxtest::buildDeb(scratch.path(), panel)});
            break;
        }
        case FILE_CONFLICT: {
            wxtest::DebRecipe tools = wxtest::debRecipe("admin-tools", "1.0-1");
            tools.files = {{kPanelFile, "the administrator's own\n"}};
            dpkg({"-i", wxtest::buildDeb(scratch.path(), tools)});
            break;
        }
        case DIVERSION:
            wxtest::runChecked({"dpkg-divert", "--local", "--rename", "--divert", kPanelFile + ".admin", "--add", kPanelFile});
            break;
        case LOCK_BRIEF:
        case LOCK_WHOLE:
            dpkgLock = std::make_unique<LockHolder>(
                std::vector<std::string>{"/var/lib/dpkg/lock-frontend", "/var/lib/dpkg/lock"},
                obstacle == LOCK_BRIEF ? 20 : 0);
            break;
        case DEBCONF_LOCKED:
            debconfLock = std::make_unique<LockHolder>(
                std::vector<std::string>{"/var/cache/debconf/config.dat", "/var/cache/debconf/templates.dat",
                                         "/var/cache/debconf/passwords.dat"},
                0);
            break;
        default: break;
        }
    }

    void takeAway(Obstacle obstacle) {
        std::error_code ignored;
        switch (obstacle) {
        case RECOMMENDS: fs::remove("/etc/apt/apt.conf.d/60admin-recommends", ignored); break;
        case CONF_SYNTAX: fs::remove("/etc/apt/apt.conf.d/60admin-broken", ignored); break;
        case PIN_NEVER:
        case PIN_OLDER:
        case PIN_OTHER_ORIGIN:
            for (const char* name : {"never", "older", "elsewhere"})
                fs::remove(std::string("/etc/apt/preferences.d/admin-") + name, ignored);
            fs::remove("/etc/apt/sources.list.d/admin-elsewhere.list", ignored);
            break;
        case LISTED_SAME:
        case LISTED_SIGNED:
        case LISTED_DEB822:
        case LISTED_OTHER_SUITE:
            for (const char* file : {"/etc/apt/sources.list.d/admin-talvo.list", "/etc/apt/sources.list.d/admin-talvo.sources",
                                     "/etc/apt/keyrings/admin-talvo.asc"})
                fs::remove(file, ignored);
            break;
        case SOURCE_404: fs::remove("/etc/apt/sources.list.d/admin-gone.list", ignored); break;
        case SOURCE_SILENT:
            fs::remove("/etc/apt/sources.list.d/admin-silent.list", ignored);
            silent.reset();
            break;
        case SOURCES_SYNTAX: fs::remove("/etc/apt/sources.list", ignored); break;
        case HOLD_BASE: wxtest::run({"apt-mark", "unhold", "talvo-base"}); break;
        case HOLD_PANEL: wxtest::run({"apt-mark", "unhold", "talvo-panel"}); break;
        case HALF_INSTALLED:
        case HALF_CONFIGURED:
        case UNPACKED:
            // What the administrator does: dpkg's own repair, or the
            // status as it was where the run left it half installed.
            if (!statusKept.empty() && contains(wxtest::talvoPackageStates(), "talvo-base iH"))
                wxtest::writeFile("/var/lib/dpkg/status", statusKept);
            wxtest::run({"dpkg", "--configure", "-a"}, "", {"DEBIAN_FRONTEND=noninteractive"});
            break;
        case INTERRUPTED_DPKG: wxtest::run({"dpkg", "--configure", "-a"}, "", {"DEBIAN_FRONTEND=noninteractive"}); break;
        case NEWER_ELSEWHERE:
            if (contains(wxtest::talvoPackageStates(), "99.0-1")) dpkg({"--purge", "talvo-panel"});
            break;
        case FILE_CONFLICT: dpkg({"--purge", "admin-tools"}); break;
        case DIVERSION: wxtest::run({"dpkg-divert", "--local", "--rename", "--remove", kPanelFile}); break;
        case LOCK_BRIEF:
        case LOCK_WHOLE: dpkgLock.reset(); break;
        case DEBCONF_LOCKED: debconfLock.reset(); break;
        default:
            for (const auto& entry : fs::directory_iterator("/etc/apt/apt.conf.d"))
                if (entry.path().filename().string().rfind("60admin-", 0) == 0) fs::remove(entry.path(), ignored);
            break;
        }
    }

private:
    static void conf(const std::string& name, const std::string& text) {
        wxtest::writeFile("/etc/apt/apt.conf.d/60admin-" + name, text);
    }
    static void pin(const std::string& name, const std::string& text) {
        wxtest::writeFile("/etc/apt/preferences.d/admin-" + name, text);
    }
    void keepStatus() {
        if (statusKept.empty()) statusKept = wxtest::readFile("/var/lib/dpkg/status");
    }

    // Another origin, "Elsewhere", that serves newer talvo packages.
    void serveElsewhere() const {
        fs::create_directories(kElsewhere);
        for (const char* name : {"talvo-base", "talvo-panel"}) {
            wxtest::DebRecipe recipe = wxtest::debRecipe(name, "99.0-1");
            recipe.files = {{std::string("/opt/sample-payload/") + name + "/VERSION", std::string(name) + " 99.0-1\n"}};
            wxtest::buildDeb(kElsewhere, recipe);
        }
        wxtest::writeAptRepository(kElsewhere, "Elsewhere");
        wxtest::writeFile("/etc/apt/sources.list.d/admin-elsewhere.list",
                          "deb [trusted=yes] file:" + kElsewhere + " bookworm main\n");
    }

    const wxtest::ProgramWorld& world;
    const wxtest::TempDir& scratch;
    std::unique_ptr<SilentPort> silent;
    std::unique_ptr<LockHolder> dpkgLock, debconfLock;
    std::string statusKept;
};

// ---------------------------------------------------------------------------
// The attack.

class Attack {
public:
    explicit Attack(const std::string& workdir) : record(workdir) {}

    void run(const std::string& name, const Case& c) {
        // The case runs in a process of its own: what it counts comes back
        // in its text.
        wxtest::playCaseInPrivateHost(record, name + ": " + describe(c), [&] { return attack(c); }, cases, found,
                                      {{kKnownRefresh, &knownRefresh, false},
                                       {kKnownHalfInstalled, &knownHalfInstalled, false}});
    }

    std::string summary() const {
        return std::to_string(cases) + " cases, " + std::to_string(found) + " with findings, " +
               std::to_string(knownRefresh) + " failed at an index refresh that apt could not finish, " +
               std::to_string(knownHalfInstalled) + " stopped by a base dpkg holds half installed\n";
    }

    unsigned long found = 0;
    wxtest::AttackFindings record;

private:
    static bool verbose() { return std::getenv("WX_ATTACK_VERBOSE") != nullptr; }

    std::string attack(const Case& c) {
        const Command& command = commandNamed(c.command);
        wxtest::sendSanitizerReportsTo(kSanitizerLogs);
        wxtest::takeSanitizerReports(kSanitizerLogs);
        wxtest::ProgramWorld world;
        wxtest::TempDir scratch;
        const auto withSource = [&](std::vector<std::string> words) {
            words.insert(words.end(), {"--source", world.url()});
            return words;
        };
        if (c.start != FRESH) {
            const wxtest::RunResult before = world.run(withSource(startWords(c.start)));
            if (before.status != 0) return "the run before failed:\n" + before.out + before.err;
            wxtest::stopStatusServerAndWait();
        }
        Obstacles obstacles(world, scratch);
        for (const Obstacle obstacle : c.obstacles) obstacles.put(obstacle);
        const std::string hostBefore = hostState();
        const std::set<std::string> processes = wxtest::caseProcessIds();

        const std::string outputPath = scratch / "output";
        int status = -1;
        std::string findings;
        {
            wxtest::BackgroundRun run(withSource(command.words), outputPath, true);
            status = run.waitOrKill(kRunLimit, findings);
        }
        const std::string output = wxtest::exists(outputPath) ? wxtest::readFile(outputPath) : "";
        if (verbose()) std::cerr << "  status " << status << "\n" << output << std::endl;
        std::string known;
        findings += judgeRun(c, command, status, output, known);
        const std::string changed = wxtest::lineDifference(hostBefore, hostState());
        if (!changed.empty()) findings += "the host's own APT configuration, holds or diversions changed:\n" + changed;
        findings += wxtest::whatRunsLeft(processes, 30);
        if (!findings.empty()) findings += "output (status " + std::to_string(status) + "):\n" + output;

        // Taken away, the same command reaches what was asked.
        for (auto it = c.obstacles.rbegin(); it != c.obstacles.rend(); ++it) obstacles.takeAway(*it);
        if (status != 0) findings += nextRun(command, withSource);
        wxtest::stopStatusServerAndWait();
        return known + findings;
    }

    // Sets `known` to the marker of a known failure.
    std::string judgeRun(const Case& c, const Command& command, int status, const std::string& output,
                         std::string& known) {
        std::string findings;
        if (status >= 0 && status != 0 && status != 1) findings += "status " + std::to_string(status) + "\n";
        const std::string reports = wxtest::takeSanitizerReports(kSanitizerLogs);
        if (!reports.empty()) findings += "sanitizer report:\n" + reports;
        if (contains(output, "Sanitizer") || contains(output, "runtime error:")) findings += "sanitizer report\n";
        if (contains(output, "nternal error")) findings += "internal error\n";
        if (status == 1) {
            if (!contains(output, "ERROR: ")) findings += "a failure without ERROR\n";
            // The error itself names the cause: apt's lines echoed on the
            // way there do not count.
            const std::string::size_type error = output.find("ERROR: ");
            const std::string said = error == std::string::npos ? std::string() : output.substr(error);
            bool benign = true;
            bool named = false;
            for (const Obstacle obstacle : c.obstacles) {
                benign = benign && kObstacles[obstacle].benign;
                for (const std::string& word : kObstacles[obstacle].cause) named = named || contains(said, word);
            }
            const bool refreshFailed =
                contains(said, "E: Unable to locate package") && contains(output, "W: Failed to fetch ");
            const bool halfInstalled =
                std::find(c.obstacles.begin(), c.obstacles.end(), HALF_INSTALLED) != c.obstacles.end() &&
                contains(said, "is not installed yet");
            if (!named && refreshFailed) known = kKnownRefresh;
            else if (!named && halfInstalled) known = kKnownHalfInstalled;
            else if (benign) findings += "a failure, though the host's settings should not stop it\n";
            else if (!named) findings += "a failure that names none of the causes\n";
        }
        if (status != 0 || !command.changes) return findings;
        // A newer panel from elsewhere is the panel installed, and no
        // command but its removal (from a start without it) asks it gone.
        const bool newerPanel = contains(wxtest::talvoPackageStates(), "talvo-panel ii 99.0-1\n");
        std::string wrong = newerPanel ? baseMismatch() : stateMismatch(command);
        if (newerPanel && command.patched && !contains(wxtest::installedPatches(), "<patch version=\"3\""))
            wrong += "patch 3 not recorded; ";
        if (!wrong.empty()) findings += "success reported, but: " + wrong + "\n";
        return findings;
    }

    static std::string baseMismatch() {
        const std::string states = wxtest::talvoPackageStates();
        return contains(states, "talvo-base ii 18.0.2-1\n") || contains(states, "talvo-base hi 18.0.2-1\n")
                   ? ""
                   : "talvo-base 18.0.2-1 not installed; dpkg:\n" + states;
    }

    static std::string stateMismatch(const Command& command) {
        std::string wrong = wxtest::talvoStateMismatch(command.panel);
        if (command.patched && !contains(wxtest::installedPatches(), "<patch version=\"3\""))
            wrong += "patch 3 not recorded; ";
        return wrong;
    }

    template <class WithSource>
    std::string nextRun(const Command& command, const WithSource& withSource) {
        wxtest::stopStatusServerAndWait();
        wxtest::RunResult next = wxtest::runWendrix(withSource(command.words));
        std::string nextWords = "the same command";
        Command asked = command;
        if (next.status == 1 && contains(next.out + next.err, "is already installed")) {
            next = wxtest::runWendrix(withSource({"add", "talvo", "--components", "base,panel"}));
            nextWords = "the addition of base,panel";
            asked.panel = true;
        }
        std::string wrong;
        if (next.status != 0) wrong += "status " + std::to_string(next.status) + "; ";
        if (contains(next.out + next.err, "nternal error")) wrong += "internal error; ";
        const std::string reports = wxtest::takeSanitizerReports(kSanitizerLogs);
        if (!reports.empty()) wrong += "sanitizer report:\n" + reports;
        if (command.changes) wrong += stateMismatch(asked);
        if (wrong.empty()) return "";
        return "with the obstacles taken away, " + nextWords + ": " + wrong + "\noutput:\n" + next.out + next.err + "\n";
    }

    unsigned long cases = 0;
    unsigned long knownRefresh = 0;
    unsigned long knownHalfInstalled = 0;
};

// Each obstacle once before a command it stands in the way of, and a few
// that meet.
const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = [] {
        std::map<std::string, Case> made;
        const auto row = [&](const std::string& command, Start start, std::vector<Obstacle> obstacles) {
            std::string name = command;
            for (const Obstacle obstacle : obstacles) name += std::string("-") + kObstacles[obstacle].name;
            for (char& ch : name)
                if (ch == ' ') ch = '-';
            made[name] = {command, start, std::move(obstacles)};
        };
        for (const Obstacle obstacle :
             {ASSUME_YES_FALSE, RECOMMENDS, DEFAULT_RELEASE_ABSENT, DEFAULT_RELEASE_SYSTEM, QUIET, PROXY_NOWHERE,
              DPKG_CONFASK, HOOKS_PRINT, HOOK_FAILS, ALLOW_UNAUTHENTICATED, NO_BINARY_CACHE, CONF_SYNTAX, PIN_NEVER,
              PIN_OLDER, PIN_OTHER_ORIGIN, LISTED_SAME, LISTED_SIGNED, LISTED_DEB822, LISTED_OTHER_SUITE, SOURCE_404,
              SOURCE_SILENT, SOURCES_SYNTAX, FILE_CONFLICT, DIVERSION, LOCK_BRIEF, LOCK_WHOLE, DEBCONF_LOCKED})
            row("install", FRESH, {obstacle});
        for (const Obstacle obstacle : {HOLD_BASE, HALF_INSTALLED, HALF_CONFIGURED, UNPACKED, INTERRUPTED_DPKG,
                                        CONFIG_FILES, NEWER_ELSEWHERE, RECOMMENDS})
            row("add", BASE_PATCHED, {obstacle});
        row("remove", PANEL, {HOLD_PANEL});
        row("remove", PANEL, {HOOK_FAILS});
        row("upgrade", OLD, {HOLD_BASE});
        row("upgrade", OLD, {PIN_OLDER});
        row("upgrade", OLD, {VALID_UNTIL_OFF, DPKG_CONFOLD});
        row("update", BASE_UNPATCHED, {PROXY_NOWHERE});
        row("update", BASE_UNPATCHED, {LISTED_SAME});
        row("list", FRESH, {CONF_SYNTAX});
        row("list xml", PANEL, {SOURCES_SYNTAX});
        row("install", FRESH, {ASSUME_YES_FALSE, QUIET, DIVERSION});
        return made;
    }();
    return table;
}

Case drawCase(unsigned long seed) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(seed));
    Case c;
    const Command& command = commands()[draw() % commands().size()];
    c.command = command.name;
    c.start = command.starts[draw() % command.starts.size()];
    const unsigned count = 1 + draw() % 3;
    for (unsigned tries = 0; c.obstacles.size() < count && tries < 50; ++tries) {
        const Obstacle obstacle = static_cast<Obstacle>(draw() % OBSTACLES);
        if (!fits(obstacle, command, c.start)) continue;
        if (std::any_of(c.obstacles.begin(), c.obstacles.end(),
                        [&](Obstacle chosen) { return groupOf(chosen) == groupOf(obstacle); }))
            continue;
        c.obstacles.push_back(obstacle);
    }
    return c;
}

TEST(HostConfigAttack, Attack) { wxtest::runTableOrSeedsAttack<Attack>("host_config_attack", rows(), drawCase); }

} // namespace
