// An attack on the local-mirror mode of the built program as a whole, run by
// hand in a sanitizer build (no ctest case; it starts in the test sandbox as
// every test program does, and its one case is the attack):
//
//   B/tests/fuzz/local_mirror_attack SEED COUNT WORKDIR
//   B/tests/fuzz/local_mirror_attack table WORKDIR [ROW...]
//
// WX_ATTACK_VERBOSE=1 in the environment shows each case and its journal.
//
// A case mirrors chosen builds of the sample source, served by nginx on
// loopback over HTTP or HTTPS, with one to three twists:
// - the choice: another or a second build, the system form ("Debian12"), the
//   older release; a build or release that the catalogue lacks, a pair given
//   twice, a value with odd bytes; the options in the wrong order; a local
//   source;
// - the served source: a description entry whose path leaves the target
//   ("../", absolute, "//", backslashes, an escaped "..", a scheme), holds
//   the replaced characters, or collides with another file; a package whose
//   sum in the description is wrong, that is served huge (larger than the
//   description declares: by nginx with its length, or by a server in front
//   of it without a length, ended by the connection, or chunked), empty or
//   cut short, or whose size in the description is another or 0; the copy,
//   once made, with its base package grown past the declared size before
//   an installation from it;
// - the target: empty or blank (a blank is a directory name relative to the
//   run's directory), missing with its parents, a file, read-only, full (a
//   small file system of its own), on another file system, holding links planted
//   where the mirror writes (to a file outside, to a file in /etc, to
//   /dev/zero, to a FIFO, a directory link to outside), or an earlier mirror,
//   complete, with wrong files, or cut short;
// - the run: interrupted (SIGINT, SIGTERM, SIGKILL) after some fetches, or
//   two runs into one directory at once.
//
// The reference is a run of the same choice from the same served source
// into an empty directory. A case's findings: a run that hangs, crashes,
// leaves a sanitizer report or says "internal error"; exit status other
// than 0 or 1; a failure without its message or a success that says
// "ERROR"; a run that succeeds where the reference failed; a success whose
// copy lacks a file of the reference, holds other bytes, keeps a link or a
// leftover; a file outside the target changed (planted links' targets, the
// private host's /etc, the target's parent); an unchecked package file kept
// under its final name after a failure; a next run in a healthy world that
// does not reach the reference exactly; after a success, the copy used as a
// local source: its listing other than the source's, or an installation of
// talvo's base from it that fails (that succeeds, with the package grown);
// a package served larger than declared whose run does not stop at the
// declared size (fails another way, or naming the package without "the
// file is larger than"); an empty target that is fetched into or accepted
// (the root file system is read-only during that run); anything left
// running.
//
// Findings go to WORKDIR/findings.txt, the counts to WORKDIR/summary.txt.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "driver/fuzz/attack_cases.h"
#include "driver/program_world.h"
#include "messages/messages.h"
#include "support/background_run.h"
#include "support/installer_runs.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/scripted_http.h"
#include "support/sized_mount.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using wxtest::AttackFinding;
using wxtest::contains;

const std::string kNewer = "TALVO_18_0_2";
const std::string kOlder = "TALVO_17_8_11";
const std::string kDebian = "debian-12-x86_64.xml";
const std::string kCentos = "centos-7-x86_64.xml";
const std::string kDescription = "talvo/18.0.2/" + kDebian;
const std::string kVersions = "talvo/versions.inf3";
const std::string kDist = "talvo/18.0.2/dist-debian-12-x86_64/";
const std::string kBase = kDist + "talvo-base_18.0.2-1_amd64.deb";
const std::string kPanel = kDist + "talvo-panel_18.0.2-1_all.deb";
const std::string kLight = kDist + "talvo-websrv-light_18.0.2-1_all.deb";
const std::string kClassic = kDist + "talvo-websrv-classic_18.0.2-1_all.deb";
const char kSanitizerLogs[] = "/tmp/wx-local-mirror-sanitizers";
const char kEtcFile[] = "/etc/wx-mirror-attack.conf";

// --- the twists -----------------------------------------------------------

enum Twist {
    // the choice
    CHOOSE_CENTOS,        // the CentOS build besides the Debian one
    CHOOSE_SYSTEM_FORM,   // "Debian12" in place of the file name
    CHOOSE_OLDER,         // the older release's build in place of the newer's
    MISSING_BUILD,
    MISSING_RELEASE,
    PAIR_TWICE,
    ODD_BUILD,            // a build value with odd bytes
    ODD_RELEASE,          // a release id with odd bytes
    WRONG_ORDER,          // --mirror-os before --select-release-id
    LOCAL_SOURCE,
    // the served source
    ESCAPING_PATH,        // a description or catalogue path that leaves the target
    REPLACED_CHARS,       // a package file name with ':*?<>|'
    COLLIDING_NAMES,      // two packages whose local names are one
    WRONG_SUM,
    HUGE_PACKAGE,
    EMPTY_PACKAGE,
    CUT_PACKAGE,
    OTHER_SIZE,           // the description's size is not the file's
    ZERO_SIZE,            // the description's size is 0
    HUGE_UNSIZED,         // served huge without a length, ended by the connection
    HUGE_CHUNKED,         // served huge, chunked
    GROWN_COPY,           // the copy's base package grown before an installation from it
    // the target
    TARGET_DEEP,          // missing with its parents
    EMPTY_TARGET,         // --target ""
    BLANK_TARGET,         // --target of blanks, relative to the run's directory
    TARGET_FILE,
    TARGET_READ_ONLY,
    TARGET_FULL,
    TARGET_OTHER_FS,
    TARGET_ODD_NAME,      // blanks, quotes, non-ASCII, "." and ".." in the path given
    LINK_TO_OUTSIDE,      // a package's or catalogue file's place links to a file outside
    LINK_TO_ETC,
    LINK_TO_DEV_ZERO,
    LINK_TO_FIFO,
    DIR_LINK_OUTSIDE,     // the build's directory links to a directory outside
    EARLIER_COMPLETE,
    EARLIER_WRONG,        // an earlier mirror with wrong files
    EARLIER_CUT,          // an earlier mirror with files cut short, at the server's time
    // the run
    INTERRUPTED,
    TWO_AT_ONCE,
    TWISTS
};

const char* const kTwistNames[] = {
    "choose-centos",  "choose-system-form", "choose-older",  "missing-build",  "missing-release",
    "pair-twice",     "odd-build",          "odd-release",   "wrong-order",    "local-source",
    "escaping-path",  "replaced-chars",     "colliding-names", "wrong-sum",    "huge-package",
    "empty-package",  "cut-package",        "other-size",    "zero-size",      "huge-unsized",
    "huge-chunked",   "grown-copy",         "target-deep",   "empty-target",   "blank-target",
    "target-file",    "target-read-only",   "target-full",   "target-other-fs", "target-odd-name",
    "link-to-outside", "link-to-etc",       "link-to-dev-zero", "link-to-fifo", "dir-link-outside",
    "earlier-complete", "earlier-wrong",    "earlier-cut",   "interrupted",    "two-at-once"};
static_assert(sizeof kTwistNames / sizeof kTwistNames[0] == TWISTS, "a name for every twist");

// The variants a twist picks from (by the case's `pick`).
const std::vector<std::string> kBlanks = {" ", "  ", "\t", " \t "};
const std::vector<std::string> kOddValues = {"..", "/", ".", "a b", "\"q\"", "'", "d\xc3\xa9""bian.xml",
                                             std::string(300, 'x'), "../" + kDebian, "18.0.2/" + kDebian,
                                             " " + kDebian, kDebian + " ", "*", "debian-12-x86_64.xml\\"};

struct Escape {
    std::string file;   // in the served copy
    std::string from;
    std::string to;
};

const std::vector<Escape>& escapes() {
    static const std::vector<Escape> list = {
        {kDescription, "headers_file=\"headers.gz\"", "headers_file=\"../../../../escaped\""},
        {kDescription, "headers_file=\"headers.gz\"", "headers_file=\"/etc/wx-escaped\""},
        {kDescription, "headers_file=\"headers.gz\"", "headers_file=\"..//..//..//..//escaped\""},
        {kDescription, "headers_file=\"headers.gz\"", "headers_file=\"..\\..\\..\\..\\escaped\""},
        {kDescription, "headers_file=\"headers.gz\"", "headers_file=\"%2e%2e/%2e%2e/%2e%2e/%2e%2e/escaped\""},
        {kDescription, "headers_file=\"headers.gz\"", "headers_file=\"x/../../../../../escaped\""},
        {kDescription, "headers_file=\"headers.gz\"", "headers_file=\"file:///etc/wx-escaped\""},
        {kDescription, "headers_file=\"headers.gz\"", "headers_file=\"headers.gz&#92;0\""},
        {kDescription, "build_dir=\"dist-debian-12-x86_64\"", "build_dir=\"../../../../x\""},
        {kDescription, "build_dir=\"dist-debian-12-x86_64\"", "build_dir=\"/tmp/wx-escaped\""},
        {kDescription, "build_dir=\"dist-debian-12-x86_64\"", "build_dir=\"dist-debian-12-x86_64//\""},
        {kDescription, "apt_source=\"18.0.2/dist-debian-12-x86_64 bookworm main\"",
         "apt_source=\"../../../x bookworm main\""},
        {kDescription, "apt_source=\"18.0.2/dist-debian-12-x86_64 bookworm main\"",
         "apt_source=\"18.0.2/dist-debian-12-x86_64 ../../.. main\""},
        {kDescription, "file=\"talvo-panel_18.0.2-1_all.deb\"", "file=\"../../../../talvo-panel_18.0.2-1_all.deb\""},
        {kDescription, "script=\"examine/exit-as-asked.sh\"", "script=\"../../../../escaped.sh\""},
        {kVersions, "config=\"18.0.2/debian-12-x86_64.xml\"", "config=\"18.0.2/../../../x/debian-12-x86_64.xml\""},
        {kVersions, "config=\"18.0.2/debian-12-x86_64.xml\"", "config=\"/etc/debian-12-x86_64.xml\""},
        {kVersions, "config=\"18.0.2/debian-12-x86_64.xml\"", "config=\"18.0.2//debian-12-x86_64.xml\""},
        {kVersions, "config=\"18.0.2/debian-12-x86_64.xml\"", "config=\"./18.0.2/./debian-12-x86_64.xml\""},
        {kVersions, "patches=\"18.0.2/micro-updates/patches.xml\"", "patches=\"../../../../patches.xml\""},
        {"talvo/18.0.2/micro-updates/patches.xml", "name=\"files/VERSION\"", "name=\"../../../../../VERSION\""},
        {"talvo/18.0.2/micro-updates/patches.xml", "name=\"files/VERSION\"", "name=\"/etc/wx-escaped\""},
    };
    return list;
}

struct Case {
    std::vector<Twist> twists;
    bool tls = false;
    unsigned pick = 0;        // the variant of a twist with variants
    int signal = SIGINT;      // INTERRUPTED
    int after = 3;            // INTERRUPTED: fetches before the signal
    long freeKib = 40;        // TARGET_FULL: room left

    bool has(Twist t) const { return std::find(twists.begin(), twists.end(), t) != twists.end(); }
};

std::string describe(const Case& c) {
    std::string text;
    for (Twist t : c.twists) text += std::string(text.empty() ? "" : ", ") + kTwistNames[t];
    text += c.tls ? " (https" : " (http";
    text += ", pick " + std::to_string(c.pick);
    if (c.has(INTERRUPTED)) text += ", signal " + std::to_string(c.signal) + " after " + std::to_string(c.after);
    if (c.has(TARGET_FULL)) text += ", " + std::to_string(c.freeKib) + " KiB free";
    return text + ")";
}

Case drawCase(unsigned long seed) {
    std::mt19937 random(static_cast<unsigned>(seed * 2654435761u + 17));
    Case c;
    const int count = 1 + static_cast<int>(random() % 3);
    while (static_cast<int>(c.twists.size()) < count) {
        const Twist t = static_cast<Twist>(random() % TWISTS);
        if (!c.has(t)) c.twists.push_back(t);
    }
    c.tls = random() % 4 == 0;
    c.pick = static_cast<unsigned>(random() % 1000);
    const int signals[] = {SIGINT, SIGTERM, SIGKILL};
    c.signal = signals[random() % 3];
    c.after = 1 + static_cast<int>(random() % 25);
    c.freeKib = 4 + static_cast<long>(random() % 120);
    return c;
}

Case row(std::vector<Twist> twists, unsigned pick = 0, bool tls = false) {
    Case c;
    c.twists = std::move(twists);
    c.pick = pick;
    c.tls = tls;
    return c;
}

std::map<std::string, Case> rows() {
    std::map<std::string, Case> table;
    table["plain"] = row({});
    table["plain-https"] = row({}, 0, true);
    table["centos-and-debian"] = row({CHOOSE_CENTOS});
    table["system-form"] = row({CHOOSE_SYSTEM_FORM});
    table["older-release"] = row({CHOOSE_OLDER});
    table["missing-build"] = row({MISSING_BUILD});
    table["missing-release"] = row({MISSING_RELEASE});
    table["pair-twice"] = row({PAIR_TWICE});
    for (unsigned i = 0; i < kOddValues.size(); ++i) table["odd-build-" + std::to_string(i)] = row({ODD_BUILD}, i);
    table["odd-release"] = row({ODD_RELEASE}, 3);
    table["wrong-order"] = row({WRONG_ORDER});
    table["local-source"] = row({LOCAL_SOURCE});
    for (unsigned i = 0; i < escapes().size(); ++i) table["escape-" + std::to_string(i)] = row({ESCAPING_PATH}, i);
    table["replaced-chars"] = row({REPLACED_CHARS});
    // The second package took the first one's place, and the run succeeded.
    table["colliding-names"] = row({COLLIDING_NAMES});
    table["wrong-sum"] = row({WRONG_SUM});
    table["huge-package"] = row({HUGE_PACKAGE});
    table["empty-package"] = row({EMPTY_PACKAGE});
    table["cut-package"] = row({CUT_PACKAGE});
    table["other-size"] = row({OTHER_SIZE});
    table["zero-size"] = row({ZERO_SIZE});
    table["huge-unsized"] = row({HUGE_UNSIZED});
    table["huge-chunked"] = row({HUGE_CHUNKED});
    // A huge package on a target with little room: the bound comes first.
    Case hugeFull = row({HUGE_UNSIZED, TARGET_FULL});
    hugeFull.freeKib = 200;
    table["huge-unsized-full"] = hugeFull;
    // An earlier complete copy keeps the package: nothing huge is asked for.
    table["huge-chunked-earlier"] = row({HUGE_CHUNKED, EARLIER_COMPLETE});
    table["huge-package-https"] = row({HUGE_PACKAGE}, 0, true);
    table["grown-copy"] = row({GROWN_COPY});
    table["empty-target"] = row({EMPTY_TARGET});
    table["empty-target-interrupted"] = row({EMPTY_TARGET, INTERRUPTED});
    for (unsigned i = 0; i < kBlanks.size(); ++i) table["blank-target-" + std::to_string(i)] = row({BLANK_TARGET}, i);
    table["target-deep"] = row({TARGET_DEEP});
    table["target-file"] = row({TARGET_FILE});
    table["target-read-only"] = row({TARGET_READ_ONLY});
    Case full = row({TARGET_FULL});
    full.freeKib = 30;
    table["target-full"] = full;
    table["target-other-fs"] = row({TARGET_OTHER_FS});
    // APT could not read the source line of the copy's directory.
    table["target-odd-name"] = row({TARGET_ODD_NAME});
    table["link-to-outside"] = row({LINK_TO_OUTSIDE});
    table["link-to-outside-catalogue"] = row({LINK_TO_OUTSIDE}, 1);
    table["link-to-etc"] = row({LINK_TO_ETC});
    // The run hung reading what the link led to for a package's sum.
    table["link-to-dev-zero"] = row({LINK_TO_DEV_ZERO});
    table["link-to-fifo"] = row({LINK_TO_FIFO});
    table["dir-link-outside"] = row({DIR_LINK_OUTSIDE});
    table["earlier-complete"] = row({EARLIER_COMPLETE});
    // A wrong catalogue file that a 304 kept failed every later run (here
    // once the copy's time fell in the served file's second; most servers
    // answer 304 for any later time too).
    table["earlier-wrong"] = row({EARLIER_WRONG});
    table["earlier-cut"] = row({EARLIER_CUT});
    for (int s : {SIGINT, SIGTERM, SIGKILL}) {
        Case interrupted = row({INTERRUPTED});
        interrupted.signal = s;
        interrupted.after = 6;
        table["interrupted-" + std::to_string(s)] = interrupted;
    }
    table["two-at-once"] = row({TWO_AT_ONCE});
    table["https-links-earlier"] = row({LINK_TO_OUTSIDE, EARLIER_WRONG}, 0, true);
    return table;
}

// --- the world's files ----------------------------------------------------

// Every file, link and FIFO below `dir` (relative, sorted); a link with "@"
// after its name, a FIFO with "|".
std::vector<std::string> treeOf(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(dir, ec))) return files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string rel = it->path().lexically_relative(dir).string();
        const fs::file_status status = it->symlink_status(ec);
        if (fs::is_symlink(status)) {
            files.push_back(rel + "@");
            it.disable_recursion_pending();
        } else if (fs::is_fifo(status)) {
            files.push_back(rel + "|");
        } else if (!fs::is_directory(status)) {
            files.push_back(rel);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What a tree holds: every entry with its size, time and bytes' sum, to show
// that nothing in it changed.
std::string stateOf(const std::string& dir, const std::set<std::string>& skip = {}) {
    std::string text;
    for (const std::string& entry : treeOf(dir)) {
        if (skip.count(entry.substr(0, entry.find('/'))) != 0) continue;
        const std::string path = dir + "/" + entry;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) continue;
        text += entry + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                std::to_string(st.st_mtim.tv_nsec);
        if (S_ISREG(st.st_mode)) text += " " + std::to_string(std::hash<std::string>()(wxtest::readFile(path)));
        text += "\n";
    }
    return text;
}

void setTime(const std::string& path, time_t time) {
    const struct timeval times[2] = {{time, 0}, {time, 0}};
    ::utimes(path.c_str(), times);
}

time_t timeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

void copyTree(const std::string& from, const std::string& to) {
    fs::create_directories(to);
    wxtest::runChecked({"cp", "-a", from + "/.", to});
}

std::string tail(const std::string& text, std::size_t size = 3000) {
    return text.size() > size ? "..." + text.substr(text.size() - size) : text;
}

// The md5 sum of the text, as md5sum writes it.
std::string md5Of(const std::string& text) { return wxtest::runChecked({"md5sum"}, text).out.substr(0, 32); }

// The served description's attribute `name` of the package element whose file is `file`.
void setPackageAttribute(const std::string& description, const std::string& file, const std::string& name,
                         const std::string& value) {
    std::string text = wxtest::readFile(description);
    const std::size_t at = text.find("file=\"" + file + "\"");
    if (at == std::string::npos) throw std::runtime_error("no package " + file);
    const std::size_t start = text.find(name + "=\"", at);
    const std::size_t end = text.find('"', start + name.size() + 2);
    text.replace(start, end - start + 1, name + "=\"" + value + "\"");
    wxtest::writeFile(description, text);
}

// --- one run ---------------------------------------------------------------

struct Run {
    int status = -1;
    std::string said;   // output and the log's part of the run
    std::string output;
};

// What a finding shows of a run: its output and the end of its log.
std::string shown(const Run& run) {
    const std::size_t log = run.said.find("\n--- log:\n");
    return run.output.substr(0, 2500) + "\n--- log, its end:\n" +
           tail(log == std::string::npos ? std::string() : run.said.substr(log), 2000);
}

class Attack : public wxtest::JournalledAttack<Case> {
public:
    explicit Attack(const std::string& workdir) : JournalledAttack(workdir) {
        // The log then names each fetch, which an interruption counts.
        setenv("TALVO_INSTALLER_DEBUG", "1", 1);
    }

private:
    std::vector<AttackFinding> attack(const Case& c, std::string& journal) override {
        wxtest::sendSanitizerReportsTo(kSanitizerLogs);
        wxtest::takeSanitizerReports(kSanitizerLogs);
        findings.clear();
        wxtest::ProgramWorldOptions options;
        // The server in front of nginx speaks plain HTTP to it.
        options.tls = c.tls && !servedInFront(c);
        wxtest::ProgramWorld world(options);
        wxtest::TempDir scratch;
        // APT reads a local repository as its own user.
        fs::permissions(scratch.path(), fs::perms(0755));
        const std::string place = scratch / "place";
        const std::string outside = scratch / "outside";
        fs::create_directories(place);
        fs::create_directories(outside);
        wxtest::writeFile(outside + "/secret", "outside bytes\n");
        wxtest::writeFile(kEtcFile, "setting=1\n");
        const std::string served = world.source().path();
        serve(c, served);
        const std::unique_ptr<wxtest::ScriptedHttpServer> front = frontServer(c, world, served);
        const std::vector<std::string> words = choice(c);
        const std::set<std::string> processesBefore = wxtest::caseProcessIds();

        // The reference: the same choice into an empty directory.
        const std::string reference = scratch / "reference";
        const std::string sourceWord = c.has(LOCAL_SOURCE) ? served + "/" : front ? front->url() : world.url();
        const Run ref = mirror(world, words, sourceWord, reference, scratch / "reference.out", 300);
        journal += "reference: status " + std::to_string(ref.status) + "\n";
        judgeEnd(ref, "reference");
        judgeHuge(c, ref, "reference");
        const bool refOk = ref.status == 0;
        const std::vector<std::string> refTree = treeOf(reference);
        if (refOk) {
            for (const std::string& file : refTree) {
                if (file.back() == '@' || file.back() == '|') add("the reference holds a link or FIFO", file);
                // The local names are the served ones where no character was replaced.
                if (wxtest::exists(served + "/" + file) &&
                    wxtest::readFile(served + "/" + file) != wxtest::readFile(reference + "/" + file))
                    add("the reference holds other bytes than served", file);
            }
            if (refTree.empty()) add("the reference copied nothing", shown(ref));
        } else {
            checkNothingUncheckedKept(reference, served, "reference");
        }

        // The twisted target and run.
        std::string target = place + "/target";
        if (c.has(TARGET_DEEP)) target = place + "/a/b/c/target";
        if (c.has(TARGET_ODD_NAME)) target = place + "/t \"q\" '\xc3\xa9'/./x/../target";
        // What the twisted run is given: an empty target, or blanks that
        // name a directory in the run's directory (the place).
        std::string targetWord = target;
        if (c.has(BLANK_TARGET)) {
            targetWord = kBlanks[c.pick % kBlanks.size()];
            target = place + "/" + targetWord;
        }
        if (c.has(EMPTY_TARGET)) targetWord = "";
        std::unique_ptr<wxtest::SizedMount> mount;
        const std::string before = prepareTarget(c, world, target, reference, served, outside, mount, journal);
        const std::string etcBefore = stateOf("/etc", {"talvo"});
        const std::string outsideBefore = stateOf(outside);

        Run twisted = ref;
        bool ranTwisted = false;
        if (environmental(c)) {
            ranTwisted = true;
            {
                // An empty target taken for "/" writes nothing into the machine.
                std::unique_ptr<wxtest::ReadOnlyRoot> readOnly;
                if (c.has(EMPTY_TARGET)) readOnly = std::make_unique<wxtest::ReadOnlyRoot>();
                const std::string here = fs::current_path().string();
                if (c.has(BLANK_TARGET)) fs::current_path(place);
                twisted = twistedRun(c, world, words, sourceWord, targetWord, scratch, journal);
                fs::current_path(here);
            }
            journal += "twisted run: status " + std::to_string(twisted.status) + "\n";
            judgeEnd(twisted, "twisted run");
            judgeHuge(c, twisted, "twisted run");
            if (c.has(EMPTY_TARGET) && twisted.status == 0) add("an empty target accepted", shown(twisted));
            if (c.has(EMPTY_TARGET) && contains(twisted.said, "FileFetcher: get file ("))
                add("an empty target fetched into", shown(twisted));
            if (refOk || twisted.status != 0) {
            } else {
                add("success where the reference failed", shown(twisted));
            }
            if (twisted.status == 0) {
                const std::string wrong = copyMismatch(target, reference, refTree, before);
                if (!wrong.empty()) add("a success with a copy other than the reference", wrong + "\n" + shown(twisted));
            } else if (twisted.status >= 0) {
                checkNothingUncheckedKept(target, served, "twisted run");
            }
        }
        if (mount && c.has(TARGET_FULL)) ::unlink((mount->path() + "/filler").c_str());
        if (c.has(TARGET_READ_ONLY)) ::umount2(fs::path(target).lexically_normal().c_str(), MNT_DETACH);
        if (c.has(TARGET_FILE)) ::unlink(target.c_str());
        if (stateOf(outside) != outsideBefore)
            add("a file outside the target changed", "before:\n" + outsideBefore + "after:\n" + stateOf(outside));
        const std::string etcAfter = stateOf("/etc", {"talvo"});
        if (etcAfter != etcBefore) add("/etc changed", diffLines(etcBefore, etcAfter));
        for (const char* escaped : {"/etc/wx-escaped", "/tmp/wx-escaped", "/escaped", "/VERSION", "/patches.xml"})
            if (fs::exists(fs::symlink_status(escaped))) add("a file outside the target", escaped);
        const std::string placeLeft = joinedOutside(place, target);
        if (!placeLeft.empty()) add("a file beside the target", placeLeft);

        // The next run in a healthy world reaches the reference.
        std::string finalTarget = target;
        if (ranTwisted && refOk) {
            const Run next = mirror(world, words, sourceWord, target, scratch / "next.out", 300);
            journal += "next run: status " + std::to_string(next.status) + "\n";
            judgeEnd(next, "next run");
            if (next.status != 0 && !(c.has(LINK_TO_FIFO) || c.has(DIR_LINK_OUTSIDE))) {
                add("the next run fails", shown(next));
            } else if (next.status == 0) {
                const std::string wrong = copyMismatch(target, reference, refTree, before);
                if (!wrong.empty()) add("the next run's copy is other than the reference", wrong);
            }
            if (next.status != 0) finalTarget = reference;
        } else if (!ranTwisted) {
            finalTarget = reference;
        }

        // The copy serves as a local source.
        if (refOk) useAsSource(c, world, finalTarget, journal);

        std::vector<AttackFinding> ended = wxtest::endOfCase(processesBefore, kSanitizerLogs);
        findings.insert(findings.end(), ended.begin(), ended.end());
        mount.reset();
        ::unlink(kEtcFile);
        return findings;
    }

    void add(const std::string& kind, const std::string& detail) { findings.push_back({kind, tail(detail, 4000)}); }

    // The panel's package served larger than the description declares.
    static bool hugeServed(const Case& c) {
        return servedInFront(c) || (c.has(HUGE_PACKAGE) && !c.has(EMPTY_PACKAGE));
    }
    static bool servedInFront(const Case& c) {
        return !c.has(LOCAL_SOURCE) && (c.has(HUGE_UNSIZED) || c.has(HUGE_CHUNKED));
    }

    // A run that fetched the package served larger than declared stops at
    // the declared size: it never fails on the package's sum or on a full
    // disk instead.
    void judgeHuge(const Case& c, const Run& run, const std::string& which) {
        if (!hugeServed(c) || run.status == 0 || run.status < 0) return;
        const std::string sum = Messages::get("err_mk5check").substr(0, 20);
        const std::string full = Messages::get("err_no_space2").substr(0, 30);
        if (contains(run.output, "talvo-panel_18.0.2-1_all.deb") && !contains(run.output, "the file is larger than ") &&
            (contains(run.output, sum) || contains(run.output, full)))
            add("a package larger than declared not stopped at its size", which + "\n" + shown(run));
    }

    // The server in front of nginx that answers the panel's package huge,
    // without a length or chunked, and passes every other request on.
    static std::unique_ptr<wxtest::ScriptedHttpServer> frontServer(const Case& c, const wxtest::ProgramWorld& world,
                                                                   const std::string& served) {
        if (!servedInFront(c)) return nullptr;
        const std::string grown = wxtest::readFile(served + "/" + kPanel) + std::string(24 << 20, 'h');
        const bool chunked = c.has(HUGE_CHUNKED) && !(c.has(HUGE_UNSIZED) && c.pick % 2 == 0);
        const std::string answer = chunked ? wxtest::httpHead("200 OK", "Transfer-Encoding: chunked\r\n") +
                                                 wxtest::chunkedBody(grown)
                                           : wxtest::httpHead("200 OK") + grown;
        const int port = world.nginx().port();
        return std::make_unique<wxtest::ScriptedHttpServer>([answer, port](int, const std::string& head) {
            if (contains(head.substr(0, head.find('\n')), " /" + kPanel + " "))
                return wxtest::ScriptedAnswer::of(answer);
            return wxtest::ScriptedAnswer::of(wxtest::passedOn(port, head));
        });
    }

    static bool environmental(const Case& c) {
        for (Twist t : c.twists)
            if (t >= TARGET_DEEP) return true;
        return false;
    }

    // The served copy as the case has it, its files an hour old as a
    // server's are: a copy changed after the mirror wrote it then has
    // another time than the server's file.
    static void serve(const Case& c, const std::string& served) {
        edit(c, served);
        const time_t hourAgo = ::time(nullptr) - 3600;
        for (const std::string& file : treeOf(served))
            if (file.back() != '@' && file.back() != '|') setTime(served + "/" + file, hourAgo);
    }

    static void edit(const Case& c, const std::string& served) {
        const std::string description = served + "/" + kDescription;
        if (c.has(REPLACED_CHARS)) {
            const std::string odd = "talvo-websrv-light_18.0.2-1_all" + std::string(1, ":*?<>|"[c.pick % 6]) + ".deb";
            fs::rename(served + "/" + kLight, served + "/" + kDist + odd);
            setPackageAttribute(description, "talvo-websrv-light_18.0.2-1_all.deb", "file", odd);
        }
        if (c.has(COLLIDING_NAMES) && !c.has(REPLACED_CHARS)) {
            // The light server's package served under the classic's name
            // with one '_' made ':': both land on the classic's local name.
            const std::string odd = "talvo-websrv-classic:18.0.2-1_all.deb";
            fs::rename(served + "/" + kLight, served + "/" + kDist + odd);
            setPackageAttribute(description, "talvo-websrv-light_18.0.2-1_all.deb", "file", odd);
        }
        if (c.has(WRONG_SUM)) setPackageAttribute(description, "talvo-panel_18.0.2-1_all.deb", "md5", md5Of("other"));
        if (c.has(HUGE_PACKAGE)) {
            std::ofstream out(served + "/" + kPanel, std::ios::binary | std::ios::app);
            const std::string block(1 << 20, 'h');
            for (int i = 0; i < 24; ++i) out << block;
        }
        if (c.has(EMPTY_PACKAGE)) wxtest::writeFile(served + "/" + kPanel, "");
        if (c.has(CUT_PACKAGE)) {
            const std::string bytes = wxtest::readFile(served + "/" + kPanel);
            wxtest::writeFile(served + "/" + kPanel, bytes.substr(0, bytes.size() / 2));
        }
        if (c.has(OTHER_SIZE)) setPackageAttribute(description, "talvo-panel_18.0.2-1_all.deb", "size", "7");
        if (c.has(ZERO_SIZE)) setPackageAttribute(description, "talvo-panel_18.0.2-1_all.deb", "size", "0");
        // Last: an escape may rename a package whose attributes the edits above look up by name.
        if (c.has(ESCAPING_PATH)) {
            const Escape& e = escapes()[c.pick % escapes().size()];
            const std::string file = served + "/" + e.file;
            std::string text = wxtest::readFile(file);
            const std::size_t at = text.find(e.from);
            if (at == std::string::npos) throw std::runtime_error("no " + e.from + " in " + e.file);
            text.replace(at, e.from.size(), e.to);
            wxtest::writeFile(file, text);
        }
    }

    // The words of the choice.
    static std::vector<std::string> choice(const Case& c) {
        std::vector<std::pair<std::string, std::string>> pairs = {{kNewer, kDebian}};
        if (c.has(CHOOSE_OLDER)) pairs = {{kOlder, kDebian}};
        if (c.has(CHOOSE_SYSTEM_FORM)) pairs[0].second = "Debian12";
        if (c.has(CHOOSE_CENTOS)) pairs.push_back({kNewer, kCentos});
        if (c.has(MISSING_BUILD)) pairs.push_back({kNewer, "hurd-1-x86_64.xml"});
        if (c.has(MISSING_RELEASE)) pairs.push_back({"TALVO_99_0_0", kDebian});
        if (c.has(PAIR_TWICE)) pairs.push_back(pairs.front());
        if (c.has(ODD_BUILD)) pairs.push_back({kNewer, kOddValues[c.pick % kOddValues.size()]});
        if (c.has(ODD_RELEASE)) pairs.push_back({kOddValues[(c.pick / 7) % kOddValues.size()], kDebian});
        std::vector<std::string> words;
        if (c.has(WRONG_ORDER)) words = {"--mirror-os", kDebian};
        std::string last;
        for (const auto& pair : pairs) {
            if (pair.first != last) words.insert(words.end(), {"--select-release-id", pair.first});
            last = pair.first;
            words.insert(words.end(), {"--mirror-os", pair.second});
        }
        return words;
    }

    static std::vector<std::string> mirrorWords(const std::vector<std::string>& choice, const std::string& source,
                                                const std::string& target) {
        std::vector<std::string> words = {"--source", source, "--target", target};
        words.insert(words.end(), choice.begin(), choice.end());
        return words;
    }

    Run mirror(const wxtest::ProgramWorld&, const std::vector<std::string>& choice, const std::string& source,
               const std::string& target, const std::string& outputPath, double limit) {
        const auto logFrom = wxtest::ProgramWorld::logSize();
        wxtest::BackgroundRun run(mirrorWords(choice, source, target), outputPath);
        Run result;
        std::string hang;
        result.status = run.waitOrKill(limit, hang);
        if (!hang.empty()) add("hang", hang);
        result.output = wxtest::readFile(outputPath);
        result.said = result.output + "\n--- log:\n" + wxtest::ProgramWorld::logSince(logFrom);
        return result;
    }

    void judgeEnd(const Run& run, const std::string& which) {
        if (run.status < 0) return;
        if (run.status != 0 && run.status != 1 && run.status < 128)
            add("exit status " + std::to_string(run.status), which + "\n" + shown(run));
        if (run.status > 128 && run.status != 128 + SIGKILL)
            add("ended by a signal", which + " " + std::to_string(run.status - 128) + "\n" + shown(run));
        if (contains(run.said, "Sanitizer") || contains(run.said, "runtime error:"))
            add("sanitizer report", which + "\n" + shown(run));
        const std::string internal = wxtest::internalErrorIn(run.said);
        if (!internal.empty()) add("internal error", which + "\n" + internal);
        // Another run holding the lock says "BUSY:".
        if (run.status == 1 && !contains(run.output, "ERROR") && !contains(run.output, "BUSY: "))
            add("a failure without its message", which + "\n" + shown(run));
        if (run.status == 0 && contains(run.output, "ERROR"))
            add("a success that says ERROR", which + "\n" + shown(run));
    }

    // A failed run keeps no package under its final name whose bytes differ
    // from the served file's, and no temporary file.
    void checkNothingUncheckedKept(const std::string& target, const std::string& served, const std::string& which) {
        for (const std::string& file : treeOf(target)) {
            if (planted.count(file) != 0) continue;
            if (file.size() > 4 && file.compare(file.size() - 4, 4, ".tmp") == 0) {
                add("a temporary file left by a failed run", which + ": " + file);
                continue;
            }
            if (file.find(".deb") == std::string::npos && file.find(".rpm") == std::string::npos) continue;
            if (file.back() == '@' || file.back() == '|') continue;
            if (!wxtest::exists(served + "/" + file) ||
                wxtest::readFile(served + "/" + file) != wxtest::readFile(target + "/" + file)) {
                add("an unchecked package kept after a failure", which + ": " + file);
            }
        }
    }

    // What differs between the copy and the reference: a file missing, with
    // other bytes, a link or FIFO where the reference has a file, a file left
    // over that the case did not plant.
    std::string copyMismatch(const std::string& copy, const std::string& reference,
                             const std::vector<std::string>& refTree, const std::string&) {
        std::string wrong;
        const std::vector<std::string> files = treeOf(copy);
        const std::set<std::string> have(files.begin(), files.end());
        for (const std::string& file : refTree) {
            if (have.count(file + "@") != 0) {
                wrong += "a link kept at " + file + "; ";
            } else if (have.count(file + "|") != 0) {
                wrong += "a FIFO kept at " + file + "; ";
            } else if (have.count(file) == 0) {
                wrong += "missing " + file + "; ";
            } else if (wxtest::readFile(copy + "/" + file) != wxtest::readFile(reference + "/" + file)) {
                wrong += "other bytes in " + file + "; ";
            }
        }
        const std::set<std::string> wanted(refTree.begin(), refTree.end());
        for (const std::string& file : files) {
            std::string name = file;
            if (name.back() == '@' || name.back() == '|') name.pop_back();
            if (wanted.count(name) == 0 && planted.count(name) == 0) wrong += "left over " + file + "; ";
        }
        return wrong;
    }

    static std::string diffLines(const std::string& before, const std::string& after) {
        std::istringstream a(before), b(after);
        std::set<std::string> was, is;
        for (std::string line; std::getline(a, line);) was.insert(line);
        for (std::string line; std::getline(b, line);) is.insert(line);
        std::string text;
        for (const std::string& line : was)
            if (is.count(line) == 0) text += "- " + line + "\n";
        for (const std::string& line : is)
            if (was.count(line) == 0) text += "+ " + line + "\n";
        return text;
    }

    // What the place around the target holds besides the target's tree and
    // what the case made there.
    std::string joinedOutside(const std::string& place, const std::string& target) {
        const std::string real = fs::path(target).lexically_normal().string();
        std::string text;
        for (const std::string& file : treeOf(place)) {
            const std::string name = file.back() == '@' || file.back() == '|' ? file.substr(0, file.size() - 1) : file;
            const std::string path = fs::path(place + "/" + name).lexically_normal().string();
            if (path.compare(0, real.size() + 1, real + "/") == 0 || path == real) continue;
            if (file.find("filler") != std::string::npos) continue;
            text += file + "\n";
        }
        return text;
    }

    // Lays the target as the case has it; gives a note of what it did.
    std::string prepareTarget(const Case& c, const wxtest::ProgramWorld&, const std::string& target,
                              const std::string& reference, const std::string& served, const std::string& outside,
                              std::unique_ptr<wxtest::SizedMount>& mount, std::string& journal) {
        planted.clear();
        fs::create_directories(fs::path(target).lexically_normal().parent_path());
        // The path given climbs out of "x", which must be there.
        if (c.has(TARGET_ODD_NAME)) fs::create_directories(fs::path(target).parent_path().parent_path());
        if (c.has(TARGET_FILE)) {
            wxtest::writeFile(target, "a file where the target goes\n");
            return "";
        }
        if (c.has(TARGET_OTHER_FS) || c.has(TARGET_FULL))
            mount = std::make_unique<wxtest::SizedMount>(fs::path(target).lexically_normal().string(),
                                                         c.has(TARGET_FULL) ? 4096 : 64 * 1024);
        const bool earlier = c.has(EARLIER_COMPLETE) || c.has(EARLIER_WRONG) || c.has(EARLIER_CUT);
        if (earlier && fs::exists(reference)) copyTree(reference, target);
        fs::create_directories(target);
        if (c.has(TARGET_FULL)) {
            mount->fill();
            // Room for `freeKib` KiB again.
            const std::string filler = mount->path() + "/filler";
            struct stat st;
            if (::stat(filler.c_str(), &st) == 0) {
                const off_t keep = std::max<off_t>(0, st.st_size - c.freeKib * 1024);
                if (::truncate(filler.c_str(), keep) != 0) journal += "cannot truncate the filler\n";
            }
            planted.insert("filler");
        }
        if (c.has(EARLIER_WRONG)) {
            for (const std::string& file : {kBase, kDist + std::string("headers.gz"), kDescription,
                                            std::string("products.inf3"), kDist + std::string("dists/bookworm/Release")}) {
                if (!wxtest::exists(target + "/" + file)) continue;
                wxtest::writeFile(target + "/" + file, "wrong bytes of an earlier mirror\n");
                planted.insert(file);
            }
            // A wrong package beside a right one, a leftover temporary file.
            fs::create_directories(target + "/" + kDist);
            wxtest::writeFile(target + "/" + kPanel + ".tmp", "half a package");
            planted.insert(kPanel + ".tmp");
        }
        if (c.has(EARLIER_CUT)) {
            // A package cut short at the server's time: its sum tells.
            for (const std::string& file : {kBase, kPanel}) {
                if (!wxtest::exists(target + "/" + file)) continue;
                const std::string bytes = wxtest::readFile(target + "/" + file);
                wxtest::writeFile(target + "/" + file, bytes.substr(0, bytes.size() / 3));
                setTime(target + "/" + file, timeOf(served + "/" + file));
                planted.insert(file);
            }
        }
        const std::vector<std::string> places = {kBase, "products.inf3", kDist + "headers.gz", kDescription, kPanel};
        const std::string where = target + "/" + places[c.pick % places.size()];
        const auto plantLink = [&](const std::string& to) {
            fs::create_directories(fs::path(where).parent_path());
            std::error_code ec;
            fs::remove(where, ec);
            fs::create_symlink(to, where);
            journal += "link " + where + " -> " + to + "\n";
        };
        if (c.has(LINK_TO_OUTSIDE)) plantLink(outside + "/secret");
        if (c.has(LINK_TO_ETC)) plantLink(kEtcFile);
        if (c.has(LINK_TO_DEV_ZERO)) plantLink("/dev/zero");
        if (c.has(LINK_TO_FIFO)) {
            const std::string fifo = outside + "/fifo";
            ::mkfifo(fifo.c_str(), 0600);
            plantLink(fifo);
        }
        if (c.has(DIR_LINK_OUTSIDE)) {
            const std::string dir = outside + "/dist";
            fs::create_directories(dir);
            wxtest::writeFile(dir + "/kept", "outside\n");
            const std::string link = target + "/" + kDist.substr(0, kDist.size() - 1);
            fs::create_directories(fs::path(link).parent_path());
            std::error_code ec;
            fs::remove_all(link, ec);
            fs::create_directory_symlink(dir, link);
            journal += "directory link " + link + "\n";
        }
        if (c.has(TARGET_READ_ONLY)) {
            const std::string at = fs::path(target).lexically_normal().string();
            if (::mount(at.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, at.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                journal += "cannot make the target read-only\n";
        }
        return "";
    }

    Run twistedRun(const Case& c, const wxtest::ProgramWorld& world, const std::vector<std::string>& choice,
                   const std::string& source, const std::string& target, const wxtest::TempDir& scratch,
                   std::string& journal) {
        if (c.has(TWO_AT_ONCE)) {
            const auto logFrom = wxtest::ProgramWorld::logSize();
            wxtest::BackgroundRun first(mirrorWords(choice, source, target), scratch / "first.out");
            wxtest::BackgroundRun second(mirrorWords(choice, source, target), scratch / "second.out");
            std::string hang;
            const int a = first.waitOrKill(300, hang);
            const int b = second.waitOrKill(300, hang);
            if (!hang.empty()) add("hang", hang);
            journal += "two at once: " + std::to_string(a) + " " + std::to_string(b) + "\n";
            Run firstRun{a, "", wxtest::readFile(scratch / "first.out")};
            Run secondRun{b, "", wxtest::readFile(scratch / "second.out")};
            const std::string log = wxtest::ProgramWorld::logSince(logFrom);
            firstRun.said = firstRun.output + "\n--- log:\n" + log;
            secondRun.said = secondRun.output + "\n--- log:\n" + log;
            judgeEnd(secondRun, "the second of two at once");
            // The one that ran last decides the copy.
            return a == 0 ? firstRun : secondRun;
        }
        if (c.has(INTERRUPTED)) {
            const auto logFrom = wxtest::ProgramWorld::logSize();
            wxtest::BackgroundRun run(mirrorWords(choice, source, target), scratch / "twisted.out");
            const auto fetches = [&] {
                return wxtest::occurrences(wxtest::ProgramWorld::logSince(logFrom), "FileFetcher: get file (");
            };
            int status = -1;
            const auto ended = [&] {
                if (status < 0) status = run.wait(0);
                return status >= 0;
            };
            wxtest::waitUntil([&] { return ended() || fetches() >= static_cast<std::size_t>(c.after); }, 120);
            Run result;
            if (!ended()) {
                run.signal(c.signal);
                std::string hang;
                status = run.waitOrKill(120, hang);
                if (!hang.empty()) add("hang after the signal", hang);
            }
            result.status = status;
            result.output = wxtest::readFile(scratch / "twisted.out");
            result.said = result.output + "\n--- log:\n" + wxtest::ProgramWorld::logSince(logFrom);
            journal += "interrupted after " + std::to_string(fetches()) + " fetches: status " + std::to_string(result.status) + "\n";
            // Killed, it says nothing; interrupted, it fails as cancelled or
            // had already ended.
            if (c.signal == SIGKILL && result.status == 128 + SIGKILL) result.status = -2;
            return result;
        }
        return mirror(world, choice, source, target, scratch / "twisted.out", 300);
    }

    // The copy as a local source: it lists as the served source does, and
    // installs talvo's base when it holds the newer Debian build.
    void useAsSource(const Case& c, const wxtest::ProgramWorld& world, const std::string& copy, std::string& journal) {
        if (c.has(LOCAL_SOURCE)) return;
        const wxtest::RunResult remote = world.run({"list", "--source", world.url()});
        const wxtest::RunResult local = world.run({"list", "--source", copy + "/"});
        journal += "list from the copy: status " + std::to_string(local.status) + "\n";
        if (remote.status == 0 && (local.status != 0 || local.out != remote.out))
            add("the copy lists other than its source", "from the source:\n" + remote.out + "from the copy:\n" + local.out +
                                                            local.err);
        if (c.has(CHOOSE_OLDER) || c.has(REPLACED_CHARS) || c.has(COLLIDING_NAMES)) return;
        const bool grown = c.has(GROWN_COPY) && wxtest::exists(copy + "/" + kBase);
        if (grown) {
            std::ofstream out(copy + "/" + kBase, std::ios::binary | std::ios::app);
            out << std::string(4 << 20, 'g');
        }
        const wxtest::RunResult install = world.run({"install", "talvo", "--components", "base", "--source", copy + "/"});
        journal += "install from the copy: status " + std::to_string(install.status) + "\n";
        const bool installed = contains(wxtest::ProgramWorld::dpkgList(), "talvo-base 18.0.2-1\n");
        if (grown) {
            const std::size_t said = install.out.find("ERROR");
            journal += "install from the grown copy: " + install.out.substr(std::min(said, install.out.size()), 300) + "\n";
            if (install.status == 0 || installed)
                add("an installation from a copy with a grown package succeeds", tail(install.out + install.err));
            else if (!contains(install.out, "ERROR"))
                add("a failure without its message", "install from the grown copy\n" + tail(install.out + install.err));
        } else if (install.status != 0 || !installed) {
            add("an installation from the copy fails", tail(install.out + install.err));
        }
        if (contains(install.out + install.err, "nternal error")) add("internal error", "install from the copy");
    }

    std::vector<AttackFinding> findings;
    std::set<std::string> planted;
};

TEST(LocalMirrorAttack, Attack) { wxtest::runTableOrSeedsAttack<Attack>("local_mirror_attack", rows(), drawCase); }

} // namespace
