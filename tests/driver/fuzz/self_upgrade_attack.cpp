// An attack on the program replacing itself by the installer version the
// catalogue requires, under failure and interruption; run by hand in a
// sanitizer build (no ctest case; it starts in the test sandbox as every
// test program does, and its one case is the attack):
//
//   B/tests/fuzz/self_upgrade_attack SEED COUNT WORKDIR
//   B/tests/fuzz/self_upgrade_attack table WORKDIR [ROW...]
//
// WX_ATTACK_VERBOSE=1 in the environment shows each case as it runs.
//
// A case is a way of running the program (install, add, upgrade, update
// with its patches, list, list --xml, the wizard in tmux, the web interface)
// against a served catalogue that requires version 3.19.0, with the second
// build of the program (which reports 3.19.0) served beside it, and one to
// three obstacles: the binary's download slow, cut short by a restart of
// nginx, or stalled (nginx stopped for a few seconds, or beyond the
// program's stall limit); the ".md5sum" missing or wrong; the cache
// directory a file, a read-only or a full file system; an old, a partial
// or a newer checked binary already in the cache; a required version equal
// to or lower than the own one (the second build runs first and the first
// is served); a new binary that exits at once with a failure, crashes,
// hangs on the version probe, reports another version or is no program;
// the run sent a signal during the download, during the probe or right
// after the restart; two runs started together; odd characters in the
// arguments and a proxy with a password, carried across the restart;
// --disable-self-upgrade. "table" runs the hand-written rows (all, or those
// named); SEED COUNT runs cases SEED to SEED+COUNT-1, each drawn from its
// number alone.
//
// A case is a finding when a run outlives its bound, crashes, leaves a
// sanitizer report or tells of an internal error; when a run goes through
// more than three images (an endless chain of restarts); when a binary of
// the cache that failed its check runs; when a run that could not get the
// required binary succeeds, or fails without "ERROR: " and a reason; when
// a run without such an obstacle fails; when a run that got SIGTERM or
// SIGINT before its restart succeeds (the new image did the job
// regardless); when a run that says it succeeded did not do what it was
// asked (dpkg's state, or the listing of a run without self-upgrade); when
// the cache keeps a binary that a later start would run and that did not
// pass the check; when a process, or a lock slot, is left; or when a plain
// `list` of the original program fails once the obstacles are gone.
//
// Findings are printed and appended to WORKDIR/findings.txt with the case;
// the counts go to WORKDIR/summary.txt. The attack fails when anything was
// found.

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "backend/webui_transport.h"
#include "core/md5.h"
#include "driver/fuzz/attack_cases.h"
#include "driver/program_world.h"
#include "driver/self_upgrade_served.h"
#include "driver/wizard_session.h"
#include "messages/messages.h"
#include "support/background_run.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/sized_mount.h"
#include "support/test_support.h"
#include "support/tinyproxy.h"
#include "support/unix_frame_client.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;

const std::string kSanitizerLogs = "/var/log/wxtest-sanitizer";
// Every start of a stand-in binary writes a line here: "probe PATH" or "run PATH".
const std::string kStandInLog = "/opt/wxtest-stand-ins.log";
// The second build, run by the stand-ins that go on as the real program.
const std::string kSecondCopy = "/opt/wxtest-second/wendrix";

enum Mode { INSTALL, ADD, UPGRADE, UPDATE, LIST, LIST_XML, WIZARD, WEB, MODES };
const char* const kModeNames[] = {"install", "add", "upgrade", "update", "list", "list-xml", "wizard", "web"};

enum Obstacle {
    SLOW,
    CUT,
    STALL,
    STALL_LONG,
    SUM_MISSING,
    SUM_WRONG,
    CACHE_FILE,
    CACHE_READONLY,
    CACHE_FULL,
    CACHE_OLD,
    CACHE_PARTIAL,
    CACHE_HIGHER,
    REQUIRE_EQUAL,
    REQUIRE_LOWER,
    NEW_EXITS,
    NEW_CRASHES,
    NEW_HANGS,
    NEW_OTHER_VERSION,
    NEW_NOT_PROGRAM,
    KILL_DOWNLOAD,
    KILL_PROBE,
    KILL_AFTER_EXEC,
    TWO_RUNS,
    ODD_ARGUMENTS,
    DISABLED,
    OBSTACLES
};
const char* const kObstacleNames[] = {
    "slow",         "cut",           "stall",         "stall-long",   "sum-missing",  "sum-wrong",      "cache-file",
    "cache-readonly", "cache-full",  "cache-old",     "cache-partial", "cache-higher",  "require-equal",
    "require-lower", "new-exits",    "new-crashes",   "new-hangs",    "new-other-version", "new-not-program",
    "kill-download", "kill-probe",   "kill-after-exec", "two-runs",   "odd-arguments",  "disabled"};

// Obstacles of one group exclude each other.
const std::vector<std::vector<Obstacle>> kGroups = {
    {SLOW, CUT, STALL, STALL_LONG},
    {SUM_MISSING, SUM_WRONG},
    {CACHE_FILE, CACHE_READONLY, CACHE_FULL, CACHE_OLD, CACHE_PARTIAL, CACHE_HIGHER},
    {REQUIRE_EQUAL, REQUIRE_LOWER},
    {NEW_EXITS, NEW_CRASHES, NEW_HANGS, NEW_OTHER_VERSION, NEW_NOT_PROGRAM},
    {KILL_DOWNLOAD, KILL_PROBE, KILL_AFTER_EXEC},
    {TWO_RUNS, ODD_ARGUMENTS, DISABLED},
};

bool isNewBinary(Obstacle o) { return o >= NEW_EXITS && o <= NEW_NOT_PROGRAM; }
bool isKill(Obstacle o) { return o >= KILL_DOWNLOAD && o <= KILL_AFTER_EXEC; }

struct Case {
    Mode mode;
    std::set<Obstacle> obstacles;
    int signal = SIGTERM;
    bool md5InCatalogue = true;
    bool has(Obstacle o) const { return obstacles.count(o) != 0; }
    bool hasAny(bool (*kind)(Obstacle)) const {
        return std::any_of(obstacles.begin(), obstacles.end(), kind);
    }
};

std::string describe(const Case& c) {
    std::ostringstream text;
    text << kModeNames[c.mode] << (c.md5InCatalogue ? ", md5 in the catalogue" : ", md5 from the mirror");
    for (Obstacle o : c.obstacles) text << ", " << kObstacleNames[o];
    if (c.hasAny(isKill)) text << " (" << strsignal(c.signal) << ")";
    return text.str();
}

bool commandLineMode(Mode m) { return m != WIZARD && m != WEB; }

// The starts of the stand-in binaries so far.
std::string standIns() { return wxtest::exists(kStandInLog) ? wxtest::readFile(kStandInLog) : std::string(); }

// Whether the obstacle may go with the others of the case and its mode.
bool fits(const Case& c, Obstacle o) {
    for (const auto& group : kGroups)
        if (std::find(group.begin(), group.end(), o) != group.end())
            for (Obstacle other : group)
                if (c.has(other)) return false;
    const bool noUpgrade = c.has(REQUIRE_EQUAL) || c.has(DISABLED);
    if ((o == REQUIRE_EQUAL || o == DISABLED) &&
        (c.hasAny(isNewBinary) || c.hasAny(isKill) || c.has(CACHE_HIGHER) || c.has(REQUIRE_LOWER)))
        return false;
    if (noUpgrade && (isNewBinary(o) || isKill(o) || o == CACHE_HIGHER || o == REQUIRE_LOWER)) return false;
    if (o == REQUIRE_LOWER && (c.hasAny(isNewBinary) || c.has(CACHE_HIGHER) || c.has(KILL_PROBE) || c.has(SUM_WRONG)))
        return false;
    if ((isNewBinary(o) || o == KILL_PROBE || o == SUM_WRONG || o == CACHE_HIGHER) && c.has(REQUIRE_LOWER))
        return false;
    // The probe is slowed by a binary of its own.
    if (o == KILL_PROBE && (c.hasAny(isNewBinary) || c.has(SUM_WRONG))) return false;
    if ((isNewBinary(o) || o == SUM_WRONG) && c.has(KILL_PROBE)) return false;
    // A newer binary of the cache satisfies the requirement: nothing is fetched or probed.
    if ((o == KILL_DOWNLOAD || o == KILL_PROBE) && c.has(CACHE_HIGHER)) return false;
    if (o == CACHE_HIGHER && (c.has(KILL_DOWNLOAD) || c.has(KILL_PROBE))) return false;
    // Signals after the exec meet the second build only.
    if (o == KILL_AFTER_EXEC && c.hasAny(isNewBinary)) return false;
    if (isNewBinary(o) && c.has(KILL_AFTER_EXEC)) return false;
    if ((o == TWO_RUNS) && !commandLineMode(c.mode)) return false;
    // The wizard's terminal runs the built program.
    if ((o == ODD_ARGUMENTS || o == REQUIRE_LOWER) && c.mode == WIZARD) return false;
    return true;
}

Case caseOf(Mode mode, std::vector<Obstacle> obstacles, int signal = SIGTERM, bool md5InCatalogue = true) {
    Case c{mode, {obstacles.begin(), obstacles.end()}, signal, md5InCatalogue};
    if (c.has(SUM_MISSING)) c.md5InCatalogue = false;
    return c;
}

const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = {
        {"install-plain", caseOf(INSTALL, {})},
        {"install-slow", caseOf(INSTALL, {SLOW}, SIGTERM, false)},
        {"install-cut", caseOf(INSTALL, {CUT})},
        {"list-stall", caseOf(LIST, {STALL})},
        {"install-stall-long", caseOf(INSTALL, {STALL_LONG})},
        {"web-stall-long-term", caseOf(WEB, {STALL_LONG, KILL_DOWNLOAD}, SIGTERM)},
        {"list-sum-missing", caseOf(LIST, {SUM_MISSING})},
        {"list-xml-sum-wrong", caseOf(LIST_XML, {SUM_WRONG}, SIGTERM, false)},
        {"install-sum-wrong-catalogue", caseOf(INSTALL, {SUM_WRONG})},
        {"list-cache-file", caseOf(LIST, {CACHE_FILE})},
        {"install-cache-readonly", caseOf(INSTALL, {CACHE_READONLY})},
        {"list-xml-cache-full", caseOf(LIST_XML, {CACHE_FULL})},
        {"add-cache-old", caseOf(ADD, {CACHE_OLD})},
        {"upgrade-cache-partial", caseOf(UPGRADE, {CACHE_PARTIAL}, SIGTERM, false)},
        {"list-cache-higher", caseOf(LIST, {CACHE_HIGHER})},
        {"install-require-equal", caseOf(INSTALL, {REQUIRE_EQUAL})},
        {"install-require-lower", caseOf(INSTALL, {REQUIRE_LOWER})},
        {"list-new-exits", caseOf(LIST, {NEW_EXITS})},
        {"install-new-crashes", caseOf(INSTALL, {NEW_CRASHES})},
        {"list-new-hangs", caseOf(LIST, {NEW_HANGS})},
        {"update-new-other-version", caseOf(UPDATE, {NEW_OTHER_VERSION})},
        {"list-new-not-program", caseOf(LIST, {NEW_NOT_PROGRAM})},
        {"install-kill-download-term", caseOf(INSTALL, {SLOW, KILL_DOWNLOAD}, SIGTERM)},
        {"install-kill-download-kill", caseOf(INSTALL, {SLOW, KILL_DOWNLOAD}, SIGKILL)},
        {"list-kill-download-int", caseOf(LIST, {SLOW, KILL_DOWNLOAD}, SIGINT)},
        {"install-kill-probe-kill", caseOf(INSTALL, {KILL_PROBE}, SIGKILL)},
        {"list-kill-probe-term", caseOf(LIST, {KILL_PROBE}, SIGTERM)},
        {"install-kill-probe-int", caseOf(INSTALL, {KILL_PROBE}, SIGINT)},
        {"wizard-kill-probe-term", caseOf(WIZARD, {KILL_PROBE}, SIGTERM)},
        {"web-kill-probe-int", caseOf(WEB, {KILL_PROBE}, SIGINT)},
        {"install-kill-after-exec-int", caseOf(INSTALL, {KILL_AFTER_EXEC}, SIGINT)},
        {"install-kill-after-exec-kill", caseOf(INSTALL, {KILL_AFTER_EXEC}, SIGKILL)},
        {"install-two-runs", caseOf(INSTALL, {TWO_RUNS})},
        {"list-two-runs-slow", caseOf(LIST, {TWO_RUNS, SLOW})},
        {"install-odd-arguments", caseOf(INSTALL, {ODD_ARGUMENTS})},
        {"list-disabled", caseOf(LIST, {DISABLED})},
        {"install-disabled-cache-file", caseOf(INSTALL, {DISABLED, CACHE_FILE})},
        {"wizard-plain", caseOf(WIZARD, {})},
        {"wizard-sum-wrong", caseOf(WIZARD, {SUM_WRONG})},
        {"wizard-cache-readonly", caseOf(WIZARD, {CACHE_READONLY})},
        {"wizard-new-other-version", caseOf(WIZARD, {NEW_OTHER_VERSION})},
        {"wizard-kill-download", caseOf(WIZARD, {SLOW, KILL_DOWNLOAD}, SIGTERM)},
        {"web-plain", caseOf(WEB, {})},
        {"web-cut", caseOf(WEB, {CUT})},
        {"web-cache-full", caseOf(WEB, {CACHE_FULL})},
        {"web-new-hangs", caseOf(WEB, {NEW_HANGS})},
        {"web-odd-arguments", caseOf(WEB, {ODD_ARGUMENTS})},
        {"web-kill-download", caseOf(WEB, {SLOW, KILL_DOWNLOAD}, SIGTERM)},
        {"web-cache-higher-disabled", caseOf(WEB, {CACHE_HIGHER})},
    };
    return table;
}

Case drawCase(unsigned long n) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(n));
    Case c;
    c.mode = static_cast<Mode>(draw() % MODES);
    c.md5InCatalogue = draw() % 2 == 0;
    const unsigned wanted = 1 + draw() % 3;
    for (int tries = 0; tries < 30 && c.obstacles.size() < wanted; ++tries) {
        Obstacle o = static_cast<Obstacle>(draw() % OBSTACLES);
        // Stalls and hanging probes cost time: only some of them.
        if ((o == STALL || o == NEW_HANGS) && draw() % 2 != 0) continue;
        if (o == STALL_LONG && draw() % 4 != 0) continue;
        if (fits(c, o)) c.obstacles.insert(o);
    }
    static const int kSignals[] = {SIGTERM, SIGKILL, SIGINT};
    c.signal = kSignals[draw() % 3];
    if (c.has(SUM_MISSING)) c.md5InCatalogue = false;
    // A signal during the download needs a download that lasts.
    if (c.has(KILL_DOWNLOAD) && !c.has(CUT) && !c.has(STALL) && !c.has(STALL_LONG)) c.obstacles.insert(SLOW);
    return c;
}

// --- the stand-in binaries ----------------------------------------------------

// Goes on as the second build, under the name it was started by.
std::string goesOn() { return "exec -a \"$0\" " + kSecondCopy + " \"$@\""; }

// A script that logs its start ("probe TAG PATH"; "run TAG PATH", or
// "runs-on TAG PATH" when it goes on as the second build, which logs its
// own banner), answers the version probe with `version` (after `probe` more
// shell words) and runs `body` otherwise; padded, so that its download
// lasts when it is slowed. The tag tells stand-ins of one path apart.
std::string standIn(const std::string& tag, const std::string& version, const std::string& probe,
                    const std::string& body) {
    const std::string mark = body == goesOn() ? "runs-on " : "run ";
    return "#!/bin/bash\nif [ \"$1\" = --print-version-of-this-binary ]; then\n  echo \"probe " + tag + " $0\" >> " +
           kStandInLog + "\n  " + probe + "\n  echo " + version + "\n  exit 0\nfi\necho \"" + mark + tag + " $0\" >> " +
           kStandInLog + "\n" + body + "\n" + "# " + std::string(64 * 1024, 'x') + "\n";
}

// --- the case -----------------------------------------------------------------

struct Outcome {
    int status = -1;
    std::string output;
    bool signalled = false;   // the case sent its signal
    bool beforeExec = false;  // ... while the first image still ran
};

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A listing as the runs print it, the progress of downloads and the
// self-upgrade's own lines left out.
std::string listing(const std::string& out) {
    // From the listing's head on: warnings on the standard error come before.
    std::string::size_type from = std::min(out.find("\n---"), out.find("<?xml"));
    std::istringstream lines(from == std::string::npos ? out : out.substr(from));
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (contains(line, "Talvo Installer") || contains(line, "%") || contains(line, "\r") ||
            contains(line, "Downloading") || contains(line, "Current wendrix version") ||
            line.find_first_not_of(" \r\n") == std::string::npos)
            continue;
        kept += line + "\n";
    }
    return kept;
}

bool crashSignal(int status) {
    const int s = status - 128;
    return status > 128 && (s == SIGSEGV || s == SIGABRT || s == SIGBUS || s == SIGFPE || s == SIGILL);
}

// Whether the reason of a failure is told: "ERROR: " and more than a plea
// to contact support.
bool toldWhy(const std::string& output) {
    const auto at = output.find("ERROR: ");
    if (at == std::string::npos) return false;
    std::string rest = output.substr(at + 7);
    return rest.find_first_not_of(" \n\r\t") != std::string::npos && !(rest.rfind("Please contact", 0) == 0);
}

// A background run's end, asked any number of times.
class Ending {
public:
    explicit Ending(wxtest::BackgroundRun& run_) : run(run_) {}
    bool operator()() {
        if (status == -1) status = run.wait(0);
        return status != -1;
    }
    // The exit status, waiting up to `seconds` (a hang is a finding).
    int wait(double seconds, std::string& findings) {
        if (status == -1) status = run.waitOrKill(seconds, findings);
        return status;
    }

private:
    wxtest::BackgroundRun& run;
    int status = -1;
};

class Attack {
public:
    explicit Attack(const std::string& workdir) : record(workdir) { wxtest::sendSanitizerReportsTo(kSanitizerLogs); }

    void run(const std::string& name, const Case& c) {
        wxtest::playCaseInPrivateHost(record, name + ": " + describe(c), [&] { return attack(c); }, cases, found);
    }

    std::string summary() const {
        return std::to_string(cases) + " cases, " + std::to_string(found) + " with findings\n";
    }

    unsigned long found = 0;
    wxtest::AttackFindings record;

private:
    unsigned long cases = 0;

    std::string attack(const Case& c) {
        wxtest::ProgramWorld world;
        wxtest::TempDir scratch;
        std::string findings;
        const auto expect = [&](bool condition, const std::string& what) {
            if (!condition) findings += what + "\n";
        };
        // The sandbox's cache outlives the case's host: each case starts without one.
        fs::remove_all(wxtest::kSelfUpgradeCache);
        fs::remove(kStandInLog);
        fs::create_directories(fs::path(kSecondCopy).parent_path());
        wxtest::copyProgram(WX_SECOND_BINARY, kSecondCopy, 0755);
        const std::string original = c.has(REQUIRE_LOWER) ? std::string(WX_SECOND_BINARY) : std::string(WX_BINARY);
        const std::vector<std::string> source = {"--source", world.url()};

        // The state the command starts from, made before the requirement.
        std::vector<std::string> words;
        bool panel = false, patched = false;
        std::vector<std::string> before;
        switch (c.mode) {
        case INSTALL: words = {"install", "talvo", "--components", "base,panel"}; panel = patched = true; break;
        case ADD:
            before = {"install", "talvo", "--components", "base"};
            words = {"add", "talvo", "--components", "panel"};
            panel = patched = true;
            break;
        case UPGRADE:
            before = {"install", "TALVO_17_8_11", "--components", "base,panel"};
            words = {"upgrade", "TALVO_18_0_2"};
            panel = patched = true;
            break;
        case UPDATE:
            before = {"install", "talvo", "--components", "base,panel", "--skip-patch"};
            words = {"update", "talvo"};
            panel = patched = true;
            break;
        case LIST: words = {"list"}; break;
        case LIST_XML: words = {"list", "--xml"}; break;
        default: break;
        }
        if (!before.empty()) {
            before.insert(before.end(), source.begin(), source.end());
            const wxtest::RunResult run = world.run(before);
            if (run.status != 0) return "the run before failed:\n" + run.out + run.err;
        }
        // What a run without self-upgrade lists.
        std::string reference;
        if (c.mode == LIST || c.mode == LIST_XML) {
            std::vector<std::string> plain = words;
            plain.insert(plain.end(), source.begin(), source.end());
            const wxtest::RunResult run = world.run(plain);
            if (run.status != 0) return "the reference listing failed:\n" + run.out + run.err;
            reference = listing(run.out);
        }

        // The requirement and what is served for it.
        const std::string served = wxtest::servedInstallerBinary(world);
        std::string required = "3.19.0";
        std::string servedProgram = WX_SECOND_BINARY;
        std::string content;
        if (c.has(REQUIRE_EQUAL)) required = "3.18.12";
        if (c.has(REQUIRE_LOWER)) {
            required = "3.18.12";
            servedProgram = WX_BINARY;
        }
        if (c.has(NEW_EXITS)) content = standIn("new", "3.19.0", "", "exit 3");
        if (c.has(NEW_CRASHES)) content = standIn("new", "3.19.0", "", "kill -SEGV $$");
        if (c.has(NEW_HANGS)) content = standIn("new", "3.19.0", "sleep 3600", "exit 0");
        if (c.has(NEW_OTHER_VERSION)) content = standIn("new", "3.19.1", "", goesOn());
        if (c.has(NEW_NOT_PROGRAM)) content = "this is no program, only text\n" + std::string(64 * 1024, '-') + "\n";
        if (c.has(KILL_PROBE)) content = standIn("new", "3.19.0", "sleep 3", goesOn());
        // A binary with another sum than the one named: it must never start.
        if (c.has(SUM_WRONG) && content.empty()) content = standIn("unsummed", "3.19.0", "", goesOn());
        std::string sum;
        if (c.has(REQUIRE_EQUAL))
            world.replaceInServed("products.inf3", "</vendors>", "<exact_required_wendrix version=\"3.18.12\"/></vendors>");
        else
            sum = wxtest::requireSecondBuild(world, c.md5InCatalogue, content, "products.inf3", "</vendors>",
                                             servedProgram, required);
        // With the own version required nothing is served to lie about.
        if (c.has(SUM_WRONG) && !sum.empty()) {
            const std::string wrong = "0123456789abcdef0123456789abcdef";
            if (c.md5InCatalogue)
                world.replaceInServed("products.inf3", sum, wrong);
            else
                wxtest::writeFile(served + ".md5sum", wrong + "  x\n");
        }
        if (c.has(SUM_MISSING)) fs::remove(served + ".md5sum");
        const std::string binaryFile = std::string(wxtest::kServedBinaryDirectory) + wxtest::installerBinaryName();
        const std::uintmax_t size = fs::exists(served) ? fs::file_size(served) : 0;
        // About four seconds for the binary.
        if (c.has(SLOW) || c.has(CUT) || c.has(STALL) || c.has(STALL_LONG))
            world.trickle(binaryFile, std::to_string(std::max<std::uintmax_t>(1024, size / 4)));

        // Binaries that passed their checks, by MD5: what the cache may keep.
        std::map<std::string, std::string> checked = {{md5OfFile(WX_SECOND_BINARY), "3.19.0"},
                                                      {md5OfFile(WX_BINARY), "3.18.12"}};
        if (c.has(NEW_EXITS) || c.has(NEW_CRASHES) || c.has(KILL_PROBE)) checked[sum] = "3.19.0";

        // The cache as the case finds it.
        const std::string cache = wxtest::kSelfUpgradeCache;
        std::unique_ptr<wxtest::SizedMount> full;
        bool readOnly = false;
        const std::string cached = wxtest::cachedInstallerBinary(required);
        fs::remove_all(cache);
        if (c.has(CACHE_FILE)) wxtest::writeFile(cache.substr(0, cache.size() - 1), "not a directory\n");
        if (c.has(CACHE_READONLY)) {
            fs::create_directories(cache);
            if (::mount("tmpfs", cache.c_str(), "tmpfs", MS_RDONLY, "mode=0700") != 0)
                return "cannot mount a read-only cache\n";
            readOnly = true;
        }
        if (c.has(CACHE_FULL)) {
            full = std::make_unique<wxtest::SizedMount>(cache.substr(0, cache.size() - 1), 256);
            chmod(cache.c_str(), 0700);
            full->fill();
        }
        if (c.has(CACHE_OLD)) {
            fs::create_directories(cache);
            chmod(cache.c_str(), 0700);
            wxtest::writeFile(wxtest::cachedInstallerBinary("3.18.9"), standIn("old", "3.18.9", "", "exit 9"), 0500);
            wxtest::writeFile(wxtest::cachedInstallerBinary("3.18.9") + ".md5sum",
                              md5OfFile(wxtest::cachedInstallerBinary("3.18.9")));
            // An older binary under the required version's name, its sum of then.
            wxtest::writeFile(cached, standIn("old", "3.18.0", "", "exit 9"), 0500);
            wxtest::writeFile(cached + ".md5sum", md5OfFile(cached));
            checked[md5OfFile(wxtest::cachedInstallerBinary("3.18.9"))] = "3.18.9";
        }
        if (c.has(CACHE_PARTIAL)) {
            fs::create_directories(cache);
            chmod(cache.c_str(), 0700);
            const std::string whole = wxtest::readFile(fs::exists(served) ? served : std::string(WX_SECOND_BINARY));
            wxtest::writeFile(cached, whole.substr(0, whole.size() / 3), 0500);
            wxtest::writeFile(cached + ".tmp", whole.substr(0, whole.size() / 2), 0600);
            wxtest::writeFile(cached + ".md5sum", sum.empty() ? md5OfFile(cached) : sum);
        }
        if (c.has(CACHE_HIGHER)) {
            fs::create_directories(cache);
            chmod(cache.c_str(), 0700);
            const std::string higher = wxtest::cachedInstallerBinary("3.19.5");
            wxtest::writeFile(higher, standIn("higher", "3.19.5", "", goesOn()), 0500);
            wxtest::writeFile(higher + ".md5sum", md5OfFile(higher));
            checked[md5OfFile(higher)] = "3.19.5";
        }

        // The run's arguments.
        std::vector<std::string> extra;
        std::unique_ptr<wxtest::Tinyproxy> proxy;
        const std::string oddTarget = "/root/down load's \"d\xc3\xafr\" $x";
        // tinyproxy takes letters, digits and "-._" only.
        const std::string oddPassword = "Pr0xy-pa.ss_W";
        if (c.has(ODD_ARGUMENTS)) {
            proxy = std::make_unique<wxtest::Tinyproxy>("agent", oddPassword);
            extra = {"--target", oddTarget, "--proxy-host", "127.0.0.1", "--proxy-port",
                     std::to_string(proxy->port()), "--proxy-user", "agent", "--proxy-password", oddPassword};
        }
        if (c.has(DISABLED)) extra.push_back("--disable-self-upgrade");

        // Which outcome is owed.
        const bool upgrades = !c.has(REQUIRE_EQUAL) && !c.has(DISABLED);
        // The newer binary of the cache goes on as the required version:
        // nothing is fetched then.
        const bool fetches = upgrades && !c.has(CACHE_HIGHER);
        const bool mustFail = fetches && (c.has(SUM_MISSING) || c.has(SUM_WRONG) || c.has(CACHE_FILE) ||
                                           c.has(CACHE_READONLY) || c.has(CACHE_FULL) || c.hasAny(isNewBinary));
        const bool killed = upgrades && c.hasAny(isKill);
        const bool mayFail = c.has(CUT) || c.has(STALL_LONG) || killed;
        // Failures that the new image itself makes: it tells nothing.
        const bool newImageFails = c.has(NEW_EXITS) || c.has(NEW_CRASHES);

        const std::set<std::string> processesBefore = wxtest::caseProcessIds();
        const auto logFrom = wxtest::ProgramWorld::logSize();
        std::vector<Outcome> outcomes;
        std::string screen;
        if (commandLineMode(c.mode)) {
            std::vector<std::string> args = words;
            args.insert(args.end(), source.begin(), source.end());
            args.insert(args.end(), extra.begin(), extra.end());
            outcomes = runCommandLine(c, world, args, original, scratch, logFrom, findings);
        } else if (c.mode == WIZARD) {
            outcomes.push_back(runWizard(c, world, extra, original, logFrom, screen, findings));
        } else {
            outcomes.push_back(runWeb(c, world, extra, original, scratch, logFrom, mustFail, findings));
        }
        const std::string log = wxtest::ProgramWorld::logSince(logFrom);

        // Judging the runs.
        for (const Outcome& run : outcomes) {
            const std::string shown = run.output.substr(0, 4000);
            if (run.status == -1) continue;   // a hang, found already
            if (crashSignal(run.status) && !(c.has(NEW_CRASHES) && run.status == 128 + SIGSEGV))
                expect(false, "crash: status " + std::to_string(run.status) + "\n" + shown);
            const bool busy = contains(run.output, Messages::get("status_locked_by_another"));
            if (run.status == 0) {
                expect(!mustFail, "succeeded although the required binary cannot be had:\n" + shown);
                // A stop the first image was asked for is the new image's too.
                expect(!(run.signalled && run.beforeExec && c.signal != SIGKILL),
                       "went on after " + std::string(strsignal(c.signal)) + " before the restart:\n" + shown);
            } else if (!run.signalled && !busy) {
                expect(mustFail || mayFail, "failed without an obstacle that owes it:\n" + shown);
                if (!newImageFails || !contains(standIns(), "run "))
                    expect(toldWhy(run.output), "a failure without \"ERROR: \" and its reason:\n" + shown);
            }
        }
        const bool succeeded =
            std::any_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.status == 0; });
        if (succeeded && commandLineMode(c.mode)) {
            if (c.mode == LIST || c.mode == LIST_XML) {
                for (const Outcome& run : outcomes)
                    if (run.status == 0 && !contains(run.output, Messages::get("status_locked_by_another")))
                        expect(listing(run.output) == reference,
                               "the listing differs from one without self-upgrade:\n" + listing(run.output) +
                                   "\nwithout:\n" + reference);
            } else {
                const std::string wrong = wxtest::talvoStateMismatch(panel, patched);
                expect(wrong.empty(), "succeeded without what was asked: " + wrong);
            }
        }
        const std::string internal = wxtest::internalErrorIn(log);
        expect(internal.empty(), "internal error:\n" + internal);

        // The chain of images: each run, at most its first image, a cached
        // newer one and the downloaded one.
        const int images = countOf(log, " (built on ") + countOf(standIns(), "run ");
        const int runs = static_cast<int>(outcomes.size());
        if (std::getenv("WX_ATTACK_VERBOSE") != nullptr)
            for (const Outcome& run : outcomes)
                std::cerr << "  status " << run.status << (run.signalled ? " (signalled)" : "") << ", " << images
                          << " images; " << run.output.substr(run.output.size() > 300 ? run.output.size() - 300 : 0)
                          << std::endl;
        expect(images <= 3 * runs, std::to_string(images) + " images for " + std::to_string(runs) + " runs:\n" +
                                       log.substr(log.size() > 6000 ? log.size() - 6000 : 0));
        // Nothing unchecked ran from the cache.
        const std::string starts = standIns();
        expect(!contains(starts, " unsummed "), "a binary with a wrong sum started:\n" + starts);
        if (c.has(NEW_HANGS) || c.has(NEW_OTHER_VERSION))
            expect(!contains(starts, "run new ") && !contains(starts, "runs-on new "),
                   "a binary that failed its probe ran:\n" + starts);
        expect(!contains(starts, "run old "), "an old binary of the cache ran:\n" + starts);

        // What the cache keeps: no binary that a later start would run
        // unless it passed the check.
        if (!c.has(CACHE_FILE)) cacheTrustsOnlyChecked(checked, findings);

        // What the runs left.
        for (const wxtest::AttackFinding& left : wxtest::endOfCase(processesBefore, kSanitizerLogs, 20))
            findings += left.kind + ": " + left.detail + "\n";

        // The obstacles gone, the original program lists.
        world.trickle("", "");
        full.reset();
        if (readOnly) ::umount2(cache.c_str(), MNT_DETACH);
        if (c.has(CACHE_FILE)) fs::remove(cache.substr(0, cache.size() - 1));
        for (const char* name : {"3.19.0", "3.18.12"}) {
            const std::string path = wxtest::cachedInstallerBinary(name);
            // A binary that passed the checks and fails when run is the
            // mirror's fault: the administrator takes it out.
            if (newImageFails && fs::exists(path) && md5OfFile(path) == sum) fs::remove(path);
        }
        world.replaceInServed("products.inf3", "<exact_required_wendrix", "<ignored_required_wendrix");
        std::vector<std::string> list = {"list"};
        list.insert(list.end(), source.begin(), source.end());
        wxtest::BackgroundRun after(list, scratch / "after", false, original);
        std::string hang;
        const int status = after.waitOrKill(180, hang);
        expect(hang.empty(), "the list afterwards: " + hang);
        expect(status == 0 || status == -1, "the list afterwards fails (" + std::to_string(status) + "):\n" +
                                                 wxtest::readFile(scratch / "after").substr(0, 3000));
        for (const wxtest::AttackFinding& left : wxtest::endOfCase(wxtest::caseProcessIds(), kSanitizerLogs, 20))
            findings += left.kind + " (after): " + left.detail + "\n";
        if (!findings.empty() && !screen.empty()) findings += "screen:\n" + screen + "\n";
        if (!findings.empty()) findings += "log:\n" + log.substr(log.size() > 8000 ? log.size() - 8000 : 0) + "\n";
        return findings;
    }

    // Whether every binary of the cache that a later start would run (its
    // ".md5sum" holds its sum) passed the check; what does not goes into
    // `findings`.
    static void cacheTrustsOnlyChecked(const std::map<std::string, std::string>& checked, std::string& findings) {
        const std::string cache = wxtest::kSelfUpgradeCache;
        if (!fs::is_directory(cache)) return;
        const std::string prefix = wxtest::installerBinaryName() + "_";
        for (const auto& entry : fs::directory_iterator(cache)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0 || !entry.is_regular_file() || name.find('.', prefix.size()) == std::string::npos)
                continue;
            if (name.size() > 7 && (name.compare(name.size() - 7, 7, ".md5sum") == 0 || name.compare(name.size() - 4, 4, ".tmp") == 0))
                continue;
            const std::string sums = entry.path().string() + ".md5sum";
            if (!fs::exists(sums)) continue;
            const std::string sum = md5OfFile(entry.path().string());
            std::istringstream in(wxtest::readFile(sums));
            std::string word;
            in >> word;
            if (word != sum) continue;
            const auto known = checked.find(sum);
            const std::string version = name.substr(prefix.size());
            if (known == checked.end() || known->second != version)
                findings += "the cache keeps " + name + ", which a later start would trust, unchecked\n";
        }
    }

    // The signal of the case at its moment; whether it was sent, and
    // whether before the restart.
    static bool signalAtMoment(const Case& c, pid_t pid, std::string::size_type logFrom,
                               const std::function<bool()>& ended, bool& beforeExec) {
        const std::string cached = wxtest::cachedInstallerBinary("3.19.0");
        std::function<bool()> moment;
        double after = 0;
        if (c.has(KILL_DOWNLOAD)) {
            moment = [&] { return contains(wxtest::ProgramWorld::logSince(logFrom), "Getting new version of"); };
            after = 1;
        } else if (c.has(KILL_PROBE)) {
            moment = [&] { return contains(standIns(), "probe "); };
            after = 0.5;
        } else {
            moment = [&] { return contains(wxtest::ProgramWorld::logSince(logFrom), wxtest::banner("3.19.0")); };
        }
        if (!wxtest::waitUntil([&] { return moment() || ended(); }, 180) || ended()) return false;
        if (after > 0) usleep(static_cast<useconds_t>(after * 1e6));
        if (ended()) return false;
        beforeExec = !contains(wxtest::ProgramWorld::logSince(logFrom), wxtest::banner("3.19.0"));
        ::kill(pid, c.signal);
        return true;
    }

    // nginx restarted, or stopped for a while (beyond the program's stall
    // limit for a long stall), in the middle of the binary's download.
    static void stallOrCut(const Case& c, wxtest::ProgramWorld& world, std::string::size_type logFrom,
                           const std::function<bool()>& ended) {
        if (!c.has(STALL) && !c.has(STALL_LONG) && !c.has(CUT)) return;
        if (!wxtest::waitUntil(
                [&] { return contains(wxtest::ProgramWorld::logSince(logFrom), "Getting new version of") || ended(); },
                180) ||
            ended())
            return;
        usleep(1500000);
        if (c.has(CUT)) {
            world.restartServer(1);
            return;
        }
        const std::vector<pid_t> nginx = nginxProcesses(world.nginx().pid());
        for (pid_t pid : nginx) ::kill(pid, SIGSTOP);
        usleep(c.has(STALL_LONG) ? 75000000 : 5000000);
        for (pid_t pid : nginx) ::kill(pid, SIGCONT);
    }

    // nginx's master and its workers.
    static std::vector<pid_t> nginxProcesses(pid_t master) {
        std::vector<pid_t> found = {master};
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::string stat;
            try {
                stat = wxtest::readFile(entry.path() / "stat");
            } catch (const std::exception&) {
                continue;
            }
            // The parent is the second field after the command's closing parenthesis.
            std::istringstream rest(stat.substr(stat.rfind(')') + 1));
            std::string state;
            pid_t parent = 0;
            rest >> state >> parent;
            if (parent == master) found.push_back(static_cast<pid_t>(std::stol(name)));
        }
        return found;
    }

    static std::vector<Outcome> runCommandLine(const Case& c, wxtest::ProgramWorld& world,
                                               const std::vector<std::string>& args, const std::string& original,
                                               const wxtest::TempDir& scratch, std::string::size_type logFrom,
                                               std::string& findings) {
        std::vector<Outcome> outcomes(c.has(TWO_RUNS) ? 2 : 1);
        wxtest::BackgroundRun first(args, scratch / "first", false, original);
        std::unique_ptr<wxtest::BackgroundRun> second;
        if (c.has(TWO_RUNS)) {
            usleep(200000);
            second = std::make_unique<wxtest::BackgroundRun>(args, scratch / "second", false, original);
        }
        Ending ended(first);
        stallOrCut(c, world, logFrom, std::ref(ended));
        if (c.hasAny(isKill) && !c.has(REQUIRE_EQUAL) && !c.has(DISABLED))
            outcomes[0].signalled = signalAtMoment(c, first.pid(), logFrom, std::ref(ended), outcomes[0].beforeExec);
        outcomes[0].status = ended.wait(300, findings);
        outcomes[0].output = wxtest::readFile(scratch / "first");
        if (second) {
            outcomes[1].status = second->waitOrKill(300, findings);
            outcomes[1].output = wxtest::readFile(scratch / "second");
        }
        // With XML output a failure exits with 0 and says so in its answer.
        for (Outcome& outcome : outcomes)
            if (c.mode == LIST_XML && outcome.status == 0 && contains(outcome.output, "<wendrix status=\"error\""))
                outcome.status = 1;
        if (second) {
            const bool oneBusy = contains(outcomes[0].output + outcomes[1].output,
                                          Messages::get("status_locked_by_another"));
            // Both may end one after the other; both busy is wrong.
            if (contains(outcomes[0].output, Messages::get("status_locked_by_another")) &&
                contains(outcomes[1].output, Messages::get("status_locked_by_another")))
                findings += "both runs busy\n";
            (void)oneBusy;
        }
        if (c.has(ODD_ARGUMENTS) && outcomes[0].status == 0) {
            // The restarted image was given the same arguments.
            const std::string log = wxtest::ProgramWorld::logSince(logFrom);
            const auto restart = log.find(wxtest::banner("3.19.0"));
            if (restart == std::string::npos || !contains(log.substr(restart), "down load's"))
                findings += "the restarted image lacks the odd target\n";
        }
        return outcomes;
    }

    static Outcome runWizard(const Case& c, wxtest::ProgramWorld& world, const std::vector<std::string>& extra,
                             const std::string& original, std::string::size_type logFrom, std::string& screen,
                             std::string& findings) {
        Outcome outcome;
        std::vector<std::string> args = {"--source", world.url()};
        args.insert(args.end(), extra.begin(), extra.end());
        (void)original;
        wxtest::WizardSession wizard(args);
        // The case's host has no name that resolves: the check is skipped.
        const std::string stopped =
            wizard.play({{"Select an action [F/q]:", "F"}, {"Do you want to continue? [y/n]:", "y"}});
        if (!stopped.empty()) {
            findings += "wizard: " + stopped + "\n";
            return outcome;
        }
        const pid_t pid = wizard.terminal().programPid();
        const auto ended = [&] { return wizard.terminal().exitStatus() >= 0; };
        stallOrCut(c, world, logFrom, std::ref(ended));
        if (c.hasAny(isKill) && !c.has(REQUIRE_EQUAL) && !c.has(DISABLED))
            outcome.signalled = signalAtMoment(c, pid, logFrom, ended, outcome.beforeExec);
        const std::string releases = "Select Products and Their Versions to Install";
        const bool reached = wxtest::waitUntil([&] { return wizard.showsLater(releases) || ended(); }, 240);
        if (reached && wizard.showsLater(releases)) wizard.play({{"Select an action or a number", "q"}});
        outcome.status = wizard.exitStatus(120);
        screen = wizard.screen();
        outcome.output = screen;
        if (outcome.status == -1) findings += "wizard: hang; screen:\n" + screen + "\n";
        if (outcome.status == 0 && !wxtest::contains(screen, releases))
            findings += "wizard: ended well without the releases page\n";
        return outcome;
    }

    static Outcome runWeb(const Case& c, wxtest::ProgramWorld& world, const std::vector<std::string>& extra,
                          const std::string& original, const wxtest::TempDir& scratch, std::string::size_type logFrom,
                          bool mustFail, std::string& findings) {
        Outcome outcome;
        std::vector<std::string> args = {"--web-interface", "--disable-browser", "--source", world.url()};
        args.insert(args.end(), extra.begin(), extra.end());
        wxtest::BackgroundRun web(args, scratch / "web", false, original);
        Ending ended(web);
        if (!wxtest::waitUntil([&] { return wxtest::exists(WebUiTransport::kSocketPath) || ended(); }, 90)) {
            findings += "web: no socket\n";
        }
        // The first command reads the catalogue.
        wxtest::askWebUi("get_releases_list");
        stallOrCut(c, world, logFrom, std::ref(ended));
        if (c.hasAny(isKill) && !c.has(REQUIRE_EQUAL) && !c.has(DISABLED))
            outcome.signalled = signalAtMoment(c, web.pid(), logFrom, std::ref(ended), outcome.beforeExec);
        std::string answer;
        const auto settled = [&] {
            answer = wxtest::askWebUi("ping");
            const std::string status = wxtest::attributeOf(answer, "status");
            return ended() || status == "ok" || status == "error";
        };
        if (!wxtest::waitUntil(settled, 240)) findings += "web: never settled: " + answer + "\n";
        const std::string status = wxtest::attributeOf(answer, "status");
        if (!ended() && status == "ok") {
            wxtest::UnixFrameClient(WebUiTransport::kSocketPath).sendFrame(wxtest::webUiRequest("exit"));
        } else if (!ended()) {
            const std::string message = wxtest::attributeOf(answer, "error_message");
            if (!mustFail && !c.has(CUT) && !c.has(STALL_LONG) && !outcome.signalled)
                findings += "web: failed without an obstacle that owes it: " + answer + "\n";
            if (message.empty()) findings += "web: a failure without its reason: " + answer + "\n";
            web.signal(SIGTERM);
        }
        const int exit = ended.wait(120, findings);
        const std::string output = wxtest::readFile(scratch / "web");
        if (crashSignal(exit) && !(c.has(NEW_CRASHES) && exit == 128 + SIGSEGV))
            findings += "web: crash: status " + std::to_string(exit) + "\n" + output.substr(0, 3000) + "\n";
        // Judged by its answers: "ok" is its success, a failure is told in
        // the answer (or, when the new image ended it, by nobody).
        outcome.status = exit == -1 ? -1 : status == "ok" ? 0 : 1;
        outcome.output = status == "error" ? "ERROR: " + wxtest::attributeOf(answer, "error_message") : output;
        if (status != "error" && status != "ok") outcome.signalled = outcome.signalled || exit != 0;
        return outcome;
    }
};

TEST(SelfUpgradeAttack, Run) { wxtest::runTableOrSeedsAttack<Attack>("self_upgrade_attack", rows(), drawCase); }

} // namespace
