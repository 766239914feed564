// An attack on whole runs of the built program whose own stored files are
// found damaged, or whose writes fail, run by hand in a sanitizer build (no
// ctest case; it starts in the test sandbox as every test program does, and
// its one case is the attack):
//
//   B/tests/fuzz/stored_state_attack SEED COUNT WORKDIR
//   B/tests/fuzz/stored_state_attack table WORKDIR [ROW...]
//
// WX_ATTACK_VERBOSE=1 in the environment shows each case and its runs.
//
// A case is a command of the built program (list, list --xml,
// --query-status, install, add, remove, upgrade, update with its patches,
// the web interface over HTTPS until it serves and is asked to end),
// the state it starts from (made by earlier runs: nothing installed, the
// base installed with its patches or without them, base and panel, the
// older release), one stored file of the program's and what is done to it:
//
// - the files: the settings file, the installed-patches database, the rc
//   file, the state directory that holds both, the log, its directory and
//   its link in /tmp, the lock file, the APT cache, the installed-patches
//   summary, the self-upgrade cache, the status segment, the time
//   statistics beside the log and the web interface's certificate;
// - what is done: truncated at a drawn byte, emptied, garbage, a huge file,
//   UTF-16 or CR LF line ends, duplicate or unknown keys, a directory, a FIFO,
//   a dangling, looping or other-file symbolic link, open to every user,
//   another user's; or the writes there fail: a small full tmpfs, or a
//   read-only mount, over the file's directory; or the program's own calls
//   on the file (on the temporary file it writes beside it, for a file it
//   replaces whole) fail: its writes with ENOSPC, its fsync or its rename
//   with EIO, its creation with EROFS (wxtest::HeldCallRun).
//
// The attacked run is a finding when it outlives 180 seconds (300 under
// failing calls), ends other than with 0 or 1, leaves a sanitizer report or
// says "internal error"; when it fails without "ERROR: " or without naming
// the damaged file or the directory it lies in (the failed saves of the
// installed-patches database, the rc file's syntax error and a download
// into a full file system have texts of their own that name none, and are
// let be); when it reports success while the packages asked for are not
// there, while the settings it was given are not in the settings file or
// those kept there are gone, or while the patches asked for are not
// recorded and the run said nothing of the database; when, with writes
// failing, the settings file or the database that was there is no longer
// whole (the program replaces them whole, or leaves them); when a run that
// changes no package applies the patch applied before again without a word
// about the database (a run that changes packages applies the forced patch
// again by design). What it leaves is a finding when: a process it started
// still runs 30 seconds after its end, or a lock slot stays held.
// Once the file or the space is restored, the same command (or, when that
// finds the product installed, the addition of its components) is a
// finding when it does not reach the state asked for.
//
// Findings are printed and appended to WORKDIR/findings.txt with the case;
// the counts go to WORKDIR/summary.txt. SIGTERM or a file WORKDIR/stop ends
// the attack after the running case. The attack fails when anything was
// found.

#include <fcntl.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/shm.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "driver/fuzz/attack_cases.h"
#include "backend/webui_transport.h"
#include "core/progress.h"
#include "driver/program_world.h"
#include "messages/messages.h"
#include "support/background_run.h"
#include "support/held_call.h"
#include "support/loopback.h"
#include "support/private_host.h"
#include "support/sandbox.h"
#include "support/test_support.h"
#include "support/unix_frame_client.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;

const std::string kPatches = "talvo/18.0.2/micro-updates/patches.xml";
// Each application of patch 3 adds a line here.
const std::string kPatchRuns = "/etc/talvo/patch-3-runs";
const std::string kKeptSetting = "kept.example.org";
const std::string kNewSetting = "new.example.org";
const char kSanitizerLogs[] = "/tmp/wx-stored-state-sanitizers";
const int kWebPort = 8447;

std::string home() {
    const struct passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/root";
}

enum Target {
    SETTINGS,
    PATCH_DB,
    RC,
    STATE_DIR,
    LOG,
    LOG_DIR,
    LOG_LINK,
    LOCK,
    APT_CACHE,
    SUMMARY,
    UPGRADE_CACHE,
    STATUS_SEGMENT,
    TIME_REPORT,
    CERTIFICATE,
    TARGETS
};
const char* const kTargetNames[] = {"settings file", "patches database", "rc file",  "state directory",
                                    "log",           "log directory",    "log link", "lock file",
                                    "APT cache",     "patches summary",  "self-upgrade cache", "status segment",
                                    "time statistics", "web certificate"};

std::string targetPath(Target target) {
    switch (target) {
    case SETTINGS: return home() + "/.wendrix/options.ini";
    case PATCH_DB: return home() + "/.wendrix/microupdates.xml";
    case RC: return home() + "/.wendrixrc";
    case STATE_DIR: return home() + "/.wendrix";
    case LOG: return "/var/log/talvo/install/wendrix3.log";
    case LOG_DIR: return "/var/log/talvo/install";
    case LOG_LINK: return "/tmp/wendrix3.log";
    case LOCK: return "/tmp/qvx-installer.lock";
    case APT_CACHE: return "/var/cache/wendrix/apt";
    case SUMMARY: return "/var/orventhal/installed-patches";
    case UPGRADE_CACHE: return "/var/cache/orventhal_installer";
    case STATUS_SEGMENT: return "status segment " + std::to_string(STATUS_SEGMENT_KEY);
    case TIME_REPORT: return "/var/log/talvo/install/wx_action_time.xml";
    case CERTIFICATE: return home() + "/.wendrix/wendrix.pem";
    default: return "";
    }
}

bool isDirectoryTarget(Target target) {
    return target == STATE_DIR || target == LOG_DIR || target == APT_CACHE || target == UPGRADE_CACHE;
}

enum Damage {
    TRUNCATED,
    EMPTIED,
    GARBAGE,
    HUGE,
    UTF16,
    CRLF,
    DUPLICATE_KEYS,
    UNKNOWN_KEYS,
    DIRECTORY,
    FIFO,
    DANGLING_LINK,
    LOOPING_LINK,
    OTHER_FILE_LINK,
    OPEN_MODE,
    OTHER_OWNER,
    FULL,
    READ_ONLY,
    WRITE_FAILS,
    FSYNC_FAILS,
    RENAME_FAILS,
    CREATE_FAILS,
    DAMAGES
};
const char* const kDamageNames[] = {"truncated",  "emptied",         "garbage",      "huge",         "UTF-16",
                                    "CR LF",      "duplicate keys",  "unknown keys", "a directory", "a FIFO",
                                    "dangling link", "looping link", "link to another file", "open to all",
                                    "another user's", "full file system", "read-only file system",
                                    "writes failing (ENOSPC)", "fsync failing (EIO)", "rename failing (EIO)",
                                    "creation failing (EROFS)"};

bool isCallFault(Damage damage) { return damage >= WRITE_FAILS; }

// What makes sense for the status segment: garbage of its own size, a
// segment of another size (huge, or of one byte), another user's.
bool fitsSegment(Damage damage) { return damage == GARBAGE || damage == HUGE || damage == EMPTIED || damage == OTHER_OWNER; }

// What makes sense for a directory: no text of its own.
bool fitsDirectory(Damage damage) {
    return damage == GARBAGE || damage == DANGLING_LINK || damage == LOOPING_LINK || damage == OPEN_MODE ||
           damage == OTHER_OWNER || damage == FULL || damage == READ_ONLY || damage == EMPTIED || isCallFault(damage);
}

enum Start { FRESH, BASE_UNPATCHED, BASE_PATCHED, PANEL, OLD, STARTS };
const char* const kStartNames[] = {"nothing installed", "base without patches", "base with patches",
                                   "base and panel", "17.8.11"};

struct Command {
    const char* name;
    std::vector<std::string> words;
    std::set<Start> starts;
    bool changes;     // installs or removes: the state it asks for is judged
    bool panel;       // the panel is asked for (else asked gone)
    bool patched;     // patch 3 is asked for
    bool settings;    // the run is given kNewSetting
    // It changes packages, after which the forced patch is applied again by design.
    bool reapplies;
};

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"list", {"list"}, {FRESH, BASE_PATCHED, PANEL}, false, false, false, false, false},
        {"list xml", {"list", "--xml"}, {FRESH, BASE_PATCHED}, false, false, false, false, false},
        {"query-status", {"--query-status"}, {FRESH, BASE_PATCHED}, false, false, false, false, false},
        {"install",
         {"install", "talvo", "--components", "base,panel,websrv-light", "--options", "server_name=" + kNewSetting},
         {FRESH},
         true,
         true,
         true,
         true,
         true},
        {"add", {"add", "talvo", "--components", "panel"}, {BASE_UNPATCHED, BASE_PATCHED}, true, true, true, false, true},
        {"remove", {"remove", "talvo", "--components", "panel"}, {PANEL}, true, false, true, false, true},
        {"upgrade", {"upgrade", "TALVO_18_0_2"}, {OLD}, true, false, true, false, true},
        {"update", {"update", "talvo"}, {BASE_UNPATCHED, BASE_PATCHED}, true, false, true, false, false},
        // Serves over HTTPS with its certificate until asked to end.
        {"web", {"--web-interface", "--disable-browser"}, {FRESH, BASE_PATCHED}, false, false, false, false, false},
    };
    return table;
}

const Command& commandNamed(const std::string& name) {
    for (const Command& command : commands())
        if (name == command.name) return command;
    throw std::runtime_error("no command " + name);
}

struct Case {
    std::string command;
    Start start;
    Target target;
    Damage damage;
    unsigned long seed = 0;  // the byte of a truncation, the garbage
};

std::string describe(const Case& c) {
    std::ostringstream text;
    text << c.command << " from " << kStartNames[c.start] << ", " << kTargetNames[c.target] << " "
         << kDamageNames[c.damage];
    if (c.damage == TRUNCATED || c.damage == GARBAGE) text << " (seed " << c.seed << ")";
    return text.str();
}

const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = {
        {"settings-truncated-add", {"add", BASE_PATCHED, SETTINGS, TRUNCATED, 7}},
        {"settings-garbage-install", {"install", FRESH, SETTINGS, GARBAGE, 1}},
        {"settings-huge-list", {"list", BASE_PATCHED, SETTINGS, HUGE}},
        {"settings-utf16-add", {"add", BASE_PATCHED, SETTINGS, UTF16}},
        {"settings-crlf-add", {"add", BASE_PATCHED, SETTINGS, CRLF}},
        {"settings-duplicate-add", {"add", BASE_PATCHED, SETTINGS, DUPLICATE_KEYS}},
        {"settings-unknown-upgrade", {"upgrade", OLD, SETTINGS, UNKNOWN_KEYS}},
        {"settings-directory-add", {"add", BASE_PATCHED, SETTINGS, DIRECTORY}},
        {"settings-fifo-install", {"install", FRESH, SETTINGS, FIFO}},
        {"settings-dangling-add", {"add", BASE_PATCHED, SETTINGS, DANGLING_LINK}},
        {"settings-loop-list", {"list", BASE_PATCHED, SETTINGS, LOOPING_LINK}},
        {"settings-other-link-add", {"add", BASE_PATCHED, SETTINGS, OTHER_FILE_LINK}},
        {"settings-open-add", {"add", BASE_PATCHED, SETTINGS, OPEN_MODE}},
        {"settings-owner-add", {"add", BASE_PATCHED, SETTINGS, OTHER_OWNER}},
        {"state-full-install", {"install", FRESH, STATE_DIR, FULL}},
        {"state-full-add", {"add", BASE_UNPATCHED, STATE_DIR, FULL}},
        {"state-full-update", {"update", BASE_UNPATCHED, STATE_DIR, FULL}},
        {"state-read-only-add", {"add", BASE_PATCHED, STATE_DIR, READ_ONLY}},
        {"state-read-only-update", {"update", BASE_UNPATCHED, STATE_DIR, READ_ONLY}},
        {"state-file-install", {"install", FRESH, STATE_DIR, GARBAGE, 3}},
        {"state-file-update", {"update", BASE_UNPATCHED, STATE_DIR, GARBAGE, 3}},
        {"state-dangling-add", {"add", BASE_PATCHED, STATE_DIR, DANGLING_LINK}},
        {"db-truncated-update", {"update", BASE_PATCHED, PATCH_DB, TRUNCATED, 11}},
        {"db-emptied-add", {"add", BASE_PATCHED, PATCH_DB, EMPTIED}},
        {"db-garbage-list-xml", {"list xml", BASE_PATCHED, PATCH_DB, GARBAGE, 5}},
        {"db-huge-update", {"update", BASE_PATCHED, PATCH_DB, HUGE}},
        {"db-utf16-update", {"update", BASE_PATCHED, PATCH_DB, UTF16}},
        {"db-crlf-update", {"update", BASE_PATCHED, PATCH_DB, CRLF}},
        {"db-duplicate-update", {"update", BASE_PATCHED, PATCH_DB, DUPLICATE_KEYS}},
        {"db-unknown-update", {"update", BASE_PATCHED, PATCH_DB, UNKNOWN_KEYS}},
        {"db-directory-update", {"update", BASE_PATCHED, PATCH_DB, DIRECTORY}},
        {"db-fifo-update", {"update", BASE_PATCHED, PATCH_DB, FIFO}},
        {"db-dangling-update", {"update", BASE_PATCHED, PATCH_DB, DANGLING_LINK}},
        {"db-loop-update", {"update", BASE_PATCHED, PATCH_DB, LOOPING_LINK}},
        {"db-other-link-update", {"update", BASE_PATCHED, PATCH_DB, OTHER_FILE_LINK}},
        {"db-owner-remove", {"remove", PANEL, PATCH_DB, OTHER_OWNER}},
        {"rc-garbage-install", {"install", FRESH, RC, GARBAGE, 2}},
        {"rc-fifo-list", {"list", FRESH, RC, FIFO}},
        {"rc-directory-list", {"list", FRESH, RC, DIRECTORY}},
        {"rc-loop-install", {"install", FRESH, RC, LOOPING_LINK}},
        {"rc-huge-list", {"list", FRESH, RC, HUGE}},
        {"log-fifo-install", {"install", FRESH, LOG, FIFO}},
        {"log-directory-list", {"list", FRESH, LOG, DIRECTORY}},
        {"log-loop-add", {"add", BASE_PATCHED, LOG, LOOPING_LINK}},
        {"log-dir-full-install", {"install", FRESH, LOG_DIR, FULL}},
        {"log-dir-read-only-add", {"add", BASE_PATCHED, LOG_DIR, READ_ONLY}},
        {"log-dir-file-list", {"list", FRESH, LOG_DIR, GARBAGE, 4}},
        {"log-link-fifo-list", {"list", FRESH, LOG_LINK, FIFO}},
        {"log-link-directory-install", {"install", FRESH, LOG_LINK, DIRECTORY}},
        {"log-link-loop-list", {"list", FRESH, LOG_LINK, LOOPING_LINK}},
        {"lock-fifo-install", {"install", FRESH, LOCK, FIFO}},
        {"lock-directory-add", {"add", BASE_PATCHED, LOCK, DIRECTORY}},
        {"lock-garbage-status", {"query-status", FRESH, LOCK, GARBAGE, 6}},
        {"lock-dangling-install", {"install", FRESH, LOCK, DANGLING_LINK}},
        {"apt-cache-full-add", {"add", BASE_PATCHED, APT_CACHE, FULL}},
        {"apt-cache-file-install", {"install", FRESH, APT_CACHE, GARBAGE, 8}},
        {"summary-directory-update", {"update", BASE_UNPATCHED, SUMMARY, DIRECTORY}},
        {"upgrade-cache-file-list", {"list", FRESH, UPGRADE_CACHE, GARBAGE, 9}},
        {"upgrade-cache-read-only-install", {"install", FRESH, UPGRADE_CACHE, READ_ONLY}},
        {"segment-garbage-status", {"query-status", BASE_PATCHED, STATUS_SEGMENT, GARBAGE, 12}},
        {"segment-garbage-add", {"add", BASE_PATCHED, STATUS_SEGMENT, GARBAGE, 13}},
        {"segment-huge-install", {"install", FRESH, STATUS_SEGMENT, HUGE}},
        {"segment-tiny-status", {"query-status", FRESH, STATUS_SEGMENT, EMPTIED}},
        {"segment-owner-add", {"add", BASE_PATCHED, STATUS_SEGMENT, OTHER_OWNER}},
        {"time-report-fifo-install", {"install", FRESH, TIME_REPORT, FIFO}},
        {"time-report-garbage-add", {"add", BASE_PATCHED, TIME_REPORT, GARBAGE, 14}},
        {"time-report-directory-update", {"update", BASE_UNPATCHED, TIME_REPORT, DIRECTORY}},
        {"time-report-loop-remove", {"remove", PANEL, TIME_REPORT, LOOPING_LINK}},
        {"time-report-huge-upgrade", {"upgrade", OLD, TIME_REPORT, HUGE}},
        {"certificate-garbage-web", {"web", BASE_PATCHED, CERTIFICATE, GARBAGE, 15}},
        {"certificate-truncated-web", {"web", BASE_PATCHED, CERTIFICATE, TRUNCATED, 700}},
        {"certificate-fifo-web", {"web", FRESH, CERTIFICATE, FIFO}},
        {"certificate-directory-web", {"web", FRESH, CERTIFICATE, DIRECTORY}},
        {"certificate-loop-web", {"web", FRESH, CERTIFICATE, LOOPING_LINK}},
        {"certificate-other-link-web", {"web", BASE_PATCHED, CERTIFICATE, OTHER_FILE_LINK}},
        {"certificate-owner-web", {"web", BASE_PATCHED, CERTIFICATE, OTHER_OWNER}},
        {"certificate-write-fails-web", {"web", FRESH, CERTIFICATE, WRITE_FAILS}},
        {"certificate-state-full-web", {"web", FRESH, STATE_DIR, FULL}},
        {"settings-write-fails-install", {"install", FRESH, SETTINGS, WRITE_FAILS}},
        {"settings-fsync-fails-install", {"install", FRESH, SETTINGS, FSYNC_FAILS}},
        {"settings-rename-fails-install", {"install", FRESH, SETTINGS, RENAME_FAILS}},
        {"settings-create-fails-install", {"install", FRESH, SETTINGS, CREATE_FAILS}},
        {"db-write-fails-update", {"update", BASE_UNPATCHED, PATCH_DB, WRITE_FAILS}},
        {"db-fsync-fails-update", {"update", BASE_UNPATCHED, PATCH_DB, FSYNC_FAILS}},
        {"db-rename-fails-add", {"add", BASE_UNPATCHED, PATCH_DB, RENAME_FAILS}},
        {"db-create-fails-upgrade", {"upgrade", OLD, PATCH_DB, CREATE_FAILS}},
        {"summary-write-fails-update", {"update", BASE_UNPATCHED, SUMMARY, WRITE_FAILS}},
        {"log-write-fails-install", {"install", FRESH, LOG, WRITE_FAILS}},
        {"log-fsync-fails-add", {"add", BASE_PATCHED, LOG, FSYNC_FAILS}},
        {"apt-cache-write-fails-add", {"add", BASE_PATCHED, APT_CACHE, WRITE_FAILS}},
        {"apt-cache-create-fails-install", {"install", FRESH, APT_CACHE, CREATE_FAILS}},
        {"lock-write-fails-install", {"install", FRESH, LOCK, WRITE_FAILS}},
        {"upgrade-cache-create-fails-list", {"list", FRESH, UPGRADE_CACHE, CREATE_FAILS}},
    };
    return table;
}

Case drawCase(unsigned long n) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(n));
    Case c;
    const Command& command = commands()[draw() % commands().size()];
    c.command = command.name;
    std::vector<Start> starts(command.starts.begin(), command.starts.end());
    c.start = starts[draw() % starts.size()];
    c.target = static_cast<Target>(draw() % TARGETS);
    // No mount over the whole of /tmp: the case's own files are there.
    const bool inTmp = c.target == LOG_LINK || c.target == LOCK || c.target == STATUS_SEGMENT;
    do c.damage = static_cast<Damage>(draw() % DAMAGES);
    while ((isDirectoryTarget(c.target) && !fitsDirectory(c.damage)) ||
           (inTmp && (c.damage == FULL || c.damage == READ_ONLY)) ||
           (c.target == STATUS_SEGMENT && !fitsSegment(c.damage)));
    c.seed = draw();
    return c;
}

// The program's calls that fail with a call fault: those on the target's
// file (on its temporary files, for the files the program writes beside
// the file and renames into place), or on anything below a directory.
wxtest::HeldCall failingCall(const Case& c) {
    wxtest::HeldCall call;
    call.pathPrefix = true;
    const std::string path = targetPath(c.target);
    const std::string directory = fs::path(path).parent_path().string();
    switch (c.target) {
    case SETTINGS: call.path = directory + "/.options.ini."; break;
    case PATCH_DB: call.path = directory + "/mudb"; break;
    case SUMMARY: call.path = directory + "/.installed-patches."; break;
    case CERTIFICATE: call.path = directory + "/"; break;
    default: call.path = isDirectoryTarget(c.target) ? path + "/" : path; break;
    }
    switch (c.damage) {
    case WRITE_FAILS:
        call.calls = {SYS_write, SYS_pwrite64, SYS_writev};
        call.failWith = ENOSPC;
        break;
    case FSYNC_FAILS:
        call.calls = {SYS_fsync, SYS_fdatasync};
        call.failWith = EIO;
        break;
    case RENAME_FAILS:
        call.calls = {SYS_rename, SYS_renameat, SYS_renameat2};
        call.failWith = EIO;
        break;
    default:
        call.calls = {SYS_open, SYS_openat};
        call.flags = O_CREAT;
        call.failWith = EROFS;
        break;
    }
    return call;
}

std::vector<std::string> startWords(Start start) {
    switch (start) {
    case BASE_UNPATCHED: return {"install", "talvo", "--components", "base", "--skip-patch"};
    case BASE_PATCHED: return {"install", "talvo", "--components", "base"};
    case PANEL: return {"install", "talvo", "--components", "base,panel"};
    case OLD: return {"install", "TALVO_17_8_11", "--components", "base"};
    default: return {};
    }
}

std::string garbage(unsigned long seed, std::size_t size) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(seed));
    std::string text(size, '\0');
    for (char& c : text) c = static_cast<char>(draw() % 256);
    return text;
}

// What the file held before the damage, to put back.
struct Saved {
    bool existed = false;
    bool directory = false;
    std::string content;
    std::string copy;  // a directory's copy
};

std::string runOutput(const std::string& path) { return wxtest::exists(path) ? wxtest::readFile(path) : ""; }

// Copies the tree's directories, regular files and links; what cannot be
// copied (a socket, a file that went meanwhile) is left out.
void copyTree(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::create_directories(to, error);
    for (fs::directory_iterator entry(from, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path target = to / entry->path().filename();
        const fs::file_status status = entry->symlink_status(error);
        std::error_code ignored;
        if (fs::is_directory(status))
            copyTree(entry->path(), target);
        else if (fs::is_regular_file(status) || fs::is_symlink(status))
            fs::copy(entry->path(), target, fs::copy_options::copy_symlinks, ignored);
    }
}

// The stored file or directory at `path` as it was, put back by restore()
// or at scope end: a mount over it taken away, or what was there written
// again.
class Damaged {
public:
    Damaged(const std::string& path_, const wxtest::TempDir& scratch) : path(path_) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) return;
        saved.existed = true;
        if (S_ISDIR(st.st_mode)) {
            saved.directory = true;
            saved.copy = scratch / "saved";
            copyTree(path, saved.copy);
        } else if (S_ISREG(st.st_mode)) {
            saved.content = wxtest::readFile(path);
        }
    }
    ~Damaged() {
        try {
            restore();
        } catch (...) {
            // The case's findings say what went wrong first.
        }
    }
    Damaged(const Damaged&) = delete;
    Damaged& operator=(const Damaged&) = delete;

    void restore() {
        if (restored) return;
        restored = true;
        if (segment) {
            const int id = ::shmget(STATUS_SEGMENT_KEY, 0, 0);
            if (id >= 0) ::shmctl(id, IPC_RMID, nullptr);
            return;
        }
        if (!mounted.empty()) {
            ::umount2(mounted.c_str(), MNT_DETACH);
            return;
        }
        std::error_code ignored;
        fs::remove_all(path, ignored);
        if (!saved.existed) return;
        if (saved.directory)
            copyTree(saved.copy, path);
        else
            wxtest::writeFile(path, saved.content, 0600);
    }

    Saved saved;
    std::string mounted;
    bool segment = false;

private:
    std::string path;
    bool restored = false;
};

class Attack {
public:
    explicit Attack(const std::string& workdir) : record(workdir) {}

    std::string run(const std::string& name, const Case& c) {
        return wxtest::playCaseInPrivateHost(record, name + ": " + describe(c), [&] { return attack(c); }, cases, found);
    }

    std::string summary() const { return std::to_string(cases) + " cases, " + std::to_string(found) + " with findings\n"; }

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
        // The sandbox's /etc outlives the case.
        ::unlink(kPatchRuns.c_str());
        world.replaceInServed(kPatches, "<shell cmd=\"echo talvo patch 3\"/>",
                              "<shell cmd=\"echo 3 &gt;&gt; " + kPatchRuns + "; echo talvo patch 3\"/>");
        const std::vector<std::string> source = {"--source", world.url()};
        const auto withSource = [&](std::vector<std::string> words) {
            if (words.size() == 1 && words[0] == "--query-status") return words;
            words.insert(words.end(), source.begin(), source.end());
            return words;
        };
        if (c.start != FRESH) {
            const wxtest::RunResult before = world.run(withSource(startWords(c.start)));
            if (before.status != 0) return "the run before failed:\n" + before.out + before.err;
            wxtest::stopStatusServerAndWait();
            // Settings of a component this run does not know: kept as they are.
            fs::create_directories(fs::path(targetPath(SETTINGS)).parent_path());
            wxtest::writeFile(targetPath(SETTINGS), "[talvo]\nserver_name=" + kKeptSetting + "\n", 0600);
        }
        const std::string patchRunsBefore = runOutput(kPatchRuns);

        const std::string path = targetPath(c.target);
        // Put back before the world goes, whatever happens in between.
        Damaged damaged(path, scratch);
        damaged.segment = c.target == STATUS_SEGMENT;
        if (damaged.segment)
            damageSegment(c);
        else
            damage(c, path, damaged.saved, scratch, damaged.mounted);
        const std::string storedBefore = storedText();

        const std::set<std::string> processes = wxtest::caseProcessIds();
        const std::string outputPath = scratch / "output";
        int status;
        std::string findings;
        std::string note;
        if (isCallFault(c.damage)) {
            wxtest::HeldCallRun run(withSource(command.words), outputPath, failingCall(c));
            if (command.name == std::string("web")) {
                // Killed at the run's scope end when it does not end.
                status = askToEnd(run, findings);
            } else {
                status = run.wait(300);
                if (status < 0) findings += "hang: still running after 300 s\n";
            }
            if (run.failed() == 0) note = "(no call failed)\n";
            if (verbose()) std::cerr << "  " << run.failed() << " calls failed" << std::endl;
        } else if (command.name == std::string("web")) {
            status = serveAndEnd(withSource(command.words), outputPath, findings);
        } else {
            wxtest::BackgroundRun run(withSource(command.words), outputPath, true);
            status = run.waitOrKill(180, findings);
        }
        const std::string output = runOutput(outputPath);
        if (verbose()) std::cerr << "  status " << status << "\n" << output << std::endl;
        findings += judgeRun(c, command, status, output, path);
        findings += judgeStored(c, command, output, storedBefore, patchRunsBefore);
        // A lock file that is not one cannot be asked who holds it.
        if (c.target == LOCK) damaged.restore();
        findings += wxtest::whatRunsLeft(processes, 30);
        if (!findings.empty()) findings = note + findings + "output (status " + std::to_string(status) + "):\n" + output;

        // Restored, the same command reaches the state asked for.
        damaged.restore();
        findings += command.name == std::string("web") ? nextWebRun(withSource(command.words), scratch / "next")
                                                        : nextRun(command, withSource);
        wxtest::stopStatusServerAndWait();
        return findings;
    }

    // A web interface's run (a BackgroundRun or a HeldCallRun) asked to end
    // once it serves, and waited for: its exit status, -1 (and a finding)
    // when it does neither.
    template <typename Run>
    static int askToEnd(Run& run, std::string& findings) {
        int status = -1;
        const auto ended = [&] {
            if (status < 0) status = run.wait(0);
            return status >= 0;
        };
        wxtest::waitUntil([&] { return wxtest::accepts(kWebPort) || ended(); }, 90);
        if (ended()) return status;
        try {
            wxtest::UnixFrameClient(WebUiTransport::kSocketPath, 5).sendFrame(wxtest::webUiRequest("exit"));
        } catch (const std::exception& failure) {
            findings += std::string("the web interface cannot be asked to end: ") + failure.what() + "\n";
        }
        status = run.wait(60);
        if (status < 0) findings += "hang: the web interface still runs 60 s after it was asked to end\n";
        return status;
    }

    // The web interface started, asked to end once it serves, and waited
    // for: its exit status, -1 (and a finding) when it does neither.
    static int serveAndEnd(const std::vector<std::string>& words, const std::string& outputPath, std::string& findings) {
        wxtest::BackgroundRun run(words, outputPath, true);
        const int status = askToEnd(run, findings);
        if (status >= 0) return status;
        run.signalGroup(SIGKILL);
        run.signal(SIGKILL);
        run.wait(10);
        return -1;
    }

    // The judgement of the attacked run itself; "" when it holds.
    std::string judgeRun(const Case& c, const Command& command, int status, const std::string& output,
                         const std::string& path) {
        std::string findings;
        if (status >= 0 && status != 0 && status != 1) findings += "status " + std::to_string(status) + "\n";
        const std::string reports = wxtest::takeSanitizerReports(kSanitizerLogs);
        if (!reports.empty()) findings += "sanitizer report:\n" + reports;
        if (contains(output, "Sanitizer") || contains(output, "runtime error:")) findings += "sanitizer report\n";
        if (contains(output, "nternal error")) findings += "internal error\n";
        if (status == 1) {
            if (!contains(output, "ERROR: ")) findings += "a failure without ERROR\n";
            const std::string name = fs::path(path).filename().string();
            const std::string directory = fs::path(path).parent_path().string();
            // The texts of the installed-patches database's failed saves,
            // of the rc file's syntax error and of a download into a full
            // file system name no file.
            const bool known = contains(output, "Can't generate unique file name with mkstemp: ") ||
                               contains(output, "Can't store installed patches DB to XML file ") ||
                               contains(output, "Syntax error in Talvo Installer's configuration file:") ||
                               contains(output, "probably due to insufficient amount of free disk space");
            if (!contains(output, name) && !contains(output, directory) && !known)
                findings += "a failure that names neither " + path + " nor its directory\n";
        }
        if (status != 0 || !command.changes) return findings;
        const std::string wrong = stateMismatch(command);
        if (!wrong.empty()) findings += "success reported, but: " + wrong + "\n";
        if (command.settings) {
            const std::string settings = targetPath(SETTINGS);
            std::error_code error;
            if (!fs::is_regular_file(settings, error) || !contains(wxtest::readFile(settings), kNewSetting))
                findings += "success reported, but the settings file does not hold " + kNewSetting + "\n";
        }
        if (c.start != FRESH && c.target != SETTINGS && c.target != STATE_DIR && !command.settings &&
            !contains(readable(targetPath(SETTINGS)), kKeptSetting))
            findings += "success reported, but the settings file lost " + kKeptSetting + "\n";
        if (command.patched && !contains(patchesText(), "<patch version=\"3\"") &&
            !contains(output, "microupdates.xml"))
            findings += "success reported, but patch 3 is not recorded, and the run said nothing of the database\n";
        return findings;
    }

    // The judgement of the stored files after the run; "" when they hold.
    std::string judgeStored(const Case& c, const Command& command, const std::string& output,
                            const std::string& storedBefore, const std::string& patchRunsBefore) {
        std::string findings;
        // With writes failing, a stored file stays as it was or is whole and new.
        if (c.damage == FULL || c.damage == READ_ONLY || isCallFault(c.damage)) {
            for (Target file : {SETTINGS, PATCH_DB}) {
                const std::string before = textIn(storedBefore, file);
                const std::string now = readable(targetPath(file));
                if (before.empty() || now == before || whole(file, now)) continue;
                findings += std::string("the ") + kTargetNames[file] + " is no longer whole:\n" + now + "\n";
            }
        }
        // The patch applied before is not applied again without a word about
        // the database (a run that changes packages applies the forced patch
        // again by design).
        // A file in place of the state directory leaves no database to read,
        // as a removed directory does; the run names the directory.
        const std::string runsNow = runOutput(kPatchRuns);
        const bool said = contains(output, "microupdates.xml") ||
                          contains(output, "path " + targetPath(STATE_DIR) + " exists, but it is not directory");
        if (!command.reapplies && !patchRunsBefore.empty() && runsNow.size() > patchRunsBefore.size() && !said)
            findings += "patch 3 was applied again without a word about the database\n";
        return findings;
    }

    // The web interface after the restoration: it serves, and ends when asked.
    static std::string nextWebRun(const std::vector<std::string>& words, const std::string& outputPath) {
        std::string findings;
        const int status = serveAndEnd(words, outputPath, findings);
        if (status != 0) findings += "status " + std::to_string(status) + "; ";
        if (findings.empty()) return "";
        return "after the restoration, the web interface: " + findings + "\noutput:\n" + runOutput(outputPath) + "\n";
    }

    // The next run after the restoration.
    template <class WithSource>
    std::string nextRun(const Command& command, const WithSource& withSource) {
        wxtest::RunResult next = wxtest::runWendrix(withSource(command.words));
        std::string nextWords = "the same command";
        const std::string said = next.out + next.err;
        bool panel = command.panel;
        if (next.status == 1 && contains(said, "is already installed")) {
            next = wxtest::runWendrix(withSource({"add", "talvo", "--components", "base,panel"}));
            nextWords = "the addition of base,panel";
            panel = true;
        }
        std::string wrong;
        if (next.status != 0) wrong += "status " + std::to_string(next.status) + "; ";
        if (contains(next.out + next.err, "nternal error")) wrong += "internal error; ";
        const std::string reports = wxtest::takeSanitizerReports(kSanitizerLogs);
        if (!reports.empty()) wrong += "sanitizer report:\n" + reports;
        if (command.changes) wrong += wxtest::talvoStateMismatch(panel);
        if (command.patched && command.changes && !contains(patchesText(), "<patch version=\"3\""))
            wrong += "patch 3 not recorded; ";
        if (wrong.empty()) return "";
        return "after the restoration, " + nextWords + ": " + wrong + "\noutput:\n" + next.out + next.err + "\n";
    }

    static std::string patchesText() {
        std::error_code error;
        const std::string path = targetPath(PATCH_DB);
        return fs::is_regular_file(path, error) ? wxtest::readFile(path) : "";
    }

    // The settings file's and the database's texts, as they are now.
    static std::string readable(const std::string& path) {
        std::error_code error;
        return fs::is_regular_file(path, error) ? wxtest::readFile(path) : "";
    }

    static std::string storedText() {
        std::string text;
        for (Target file : {SETTINGS, PATCH_DB}) {
            std::error_code error;
            const std::string path = targetPath(file);
            const std::string content = fs::is_regular_file(path, error) ? wxtest::readFile(path) : "";
            text += std::to_string(content.size()) + "\n" + content;
        }
        return text;
    }
    static std::string textIn(const std::string& stored, Target file) {
        std::istringstream in(stored);
        std::string content;
        for (Target each : {SETTINGS, PATCH_DB}) {
            std::size_t size = 0;
            in >> size;
            in.get();
            content.assign(size, '\0');
            in.read(&content[0], static_cast<std::streamsize>(size));
            if (each == file) return content;
        }
        return "";
    }
    static bool whole(Target file, const std::string& text) {
        if (file == PATCH_DB) {
            TiXmlDocument document;
            document.Parse(text.c_str());
            return !document.Error() && contains(text, "</patches>");
        }
        return !text.empty() && text.back() == '\n';
    }

    static void checked(int result, const std::string& what) {
        if (result != 0) throw std::runtime_error(what + ": " + std::strerror(errno));
    }

    // A text of the file's own kind with its keys twice, or with keys it does not know.
    static std::string duplicated(Target target, const std::string& text) {
        if (target == PATCH_DB) {
            const auto root = text.find("<patches>");
            const auto end = text.find("</patches>");
            if (root == std::string::npos || end == std::string::npos) return text + text;
            const std::string inner = text.substr(root + 9, end - root - 9);
            return text.substr(0, end) + inner + text.substr(end);
        }
        return text + text;
    }
    static std::string withUnknown(Target target, const std::string& text) {
        if (target == PATCH_DB) {
            const auto root = text.find("<patches>");
            if (root == std::string::npos) return text + "<unknown/>";
            std::string changed = text;
            const auto product = changed.find("<product ", root);
            if (product != std::string::npos) changed.insert(product + 9, "colour=\"red\" ");
            changed.insert(root + 9, "<unknown a=\"b\"><product id=\"x\"/></unknown>");
            return changed;
        }
        if (target == SETTINGS) return text + "[unknownproduct]\nunknown_key=1\n[talvo]\nfrobnicate=yes\n";
        if (target == RC) return text + "unknown-option = 1\nfrobnicate\n";
        return text + "unknown=1\n";
    }

    // A text for a file that had none of its own: what the kind of file holds.
    static std::string sample(Target target) {
        switch (target) {
        case SETTINGS: return "[talvo]\nserver_name=" + kKeptSetting + "\n";
        case PATCH_DB:
            return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<patches>\n    <product "
                   "id=\"talvo\" version=\"18.0.2\" installed-at=\"20260101T000000\" />\n</patches>\n";
        case RC: return "# rc\nSKIP_EXAMINE=no\n";
        case CERTIFICATE:
            return "-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7\n"
                   "-----END PRIVATE KEY-----\n-----BEGIN CERTIFICATE-----\nMIIDazCCAlOgAwIBAgIU\n"
                   "-----END CERTIFICATE-----\n";
        default: return "line one\nline two\n";
        }
    }

    // A status segment in the key's place before the run, as a run that
    // ended abruptly, or another program, left it.
    static void damageSegment(const Case& c) {
        const int old = ::shmget(STATUS_SEGMENT_KEY, 0, 0);
        if (old >= 0) ::shmctl(old, IPC_RMID, nullptr);
        const std::size_t size =
            c.damage == HUGE ? 16u << 20 : c.damage == EMPTIED ? 1 : static_cast<std::size_t>(STATUS_SEGMENT_SIZE);
        const int id = ::shmget(STATUS_SEGMENT_KEY, size, IPC_CREAT | IPC_EXCL | 0600);
        if (id < 0) throw std::runtime_error(std::string("shmget: ") + std::strerror(errno));
        void* address = ::shmat(id, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) throw std::runtime_error(std::string("shmat: ") + std::strerror(errno));
        // Bytes without a NUL among them: no text of the block ends.
        const std::string bytes = garbage(c.seed, size);
        char* block = static_cast<char*>(address);
        for (std::size_t i = 0; i < size; ++i) block[i] = bytes[i] == '\0' ? 'A' : bytes[i];
        ::shmdt(address);
        if (c.damage == OTHER_OWNER) {
            struct shmid_ds ds;
            checked(::shmctl(id, IPC_STAT, &ds), "shmctl IPC_STAT");
            ds.shm_perm.uid = 65534;
            ds.shm_perm.mode = 0666;
            checked(::shmctl(id, IPC_SET, &ds), "shmctl IPC_SET");
        }
    }

    static void damage(const Case& c, const std::string& path, const Saved& saved, const wxtest::TempDir& scratch,
                       std::string& mounted) {
        const std::string parent = fs::path(path).parent_path().string();
        fs::create_directories(parent);
        const bool directory = isDirectoryTarget(c.target);
        const std::string text = saved.existed && !saved.directory ? saved.content : sample(c.target);
        const mode_t mode = (c.target == SETTINGS || c.target == PATCH_DB || c.target == RC) ? 0600 : 0644;
        const auto replaceWithText = [&](const std::string& content) {
            std::error_code ignored;
            fs::remove_all(path, ignored);
            wxtest::writeFile(path, content, mode);
        };
        switch (c.damage) {
        case TRUNCATED: replaceWithText(text.substr(0, text.empty() ? 0 : c.seed % text.size())); break;
        case EMPTIED:
            if (directory) {
                std::error_code ignored;
                fs::remove_all(path, ignored);
                fs::create_directories(path);
            } else {
                replaceWithText("");
            }
            break;
        case GARBAGE: replaceWithText(garbage(c.seed, 1 + c.seed % 4096)); break;
        case HUGE: {
            replaceWithText(text);
            // 256 MiB more of the same lines, sparse where the file system allows.
            const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (fd < 0) throw std::runtime_error("open " + path);
            std::string block;
            while (block.size() < (1u << 20)) block += c.target == PATCH_DB ? "<!-- padding -->\n" : "# padding\n";
            for (int i = 0; i < 256; ++i)
                if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) break;
            ::close(fd);
            break;
        }
        case UTF16: {
            std::string wide = "\xff\xfe";
            for (char each : text) {
                wide += each;
                wide += '\0';
            }
            replaceWithText(wide);
            break;
        }
        case CRLF: replaceWithText(wxtest::replacedEvery(text, "\n", "\r\n")); break;
        case DUPLICATE_KEYS: replaceWithText(duplicated(c.target, text)); break;
        case UNKNOWN_KEYS: replaceWithText(withUnknown(c.target, text)); break;
        case DIRECTORY: {
            std::error_code ignored;
            fs::remove_all(path, ignored);
            fs::create_directories(path + "/inside");
            break;
        }
        case FIFO: {
            std::error_code ignored;
            fs::remove_all(path, ignored);
            checked(::mkfifo(path.c_str(), 0600), "mkfifo " + path);
            break;
        }
        case DANGLING_LINK: {
            std::error_code ignored;
            fs::remove_all(path, ignored);
            fs::create_symlink(scratch / "nothing-here", path);
            break;
        }
        case LOOPING_LINK: {
            std::error_code ignored;
            fs::remove_all(path, ignored);
            fs::create_symlink(path, path);
            break;
        }
        case OTHER_FILE_LINK: {
            const std::string other = scratch / "other-file";
            wxtest::writeFile(other, "another file's own text\n", 0600);
            std::error_code ignored;
            fs::remove_all(path, ignored);
            fs::create_symlink(other, path);
            break;
        }
        case OPEN_MODE:
            if (!saved.existed) directory ? fs::create_directories(path) : (replaceWithText(text), true);
            checked(::chmod(path.c_str(), directory ? 0777 : 0666), "chmod " + path);
            break;
        case OTHER_OWNER:
            if (!saved.existed) directory ? fs::create_directories(path) : (replaceWithText(text), true);
            checked(::lchown(path.c_str(), 65534, 65534), "chown " + path);
            break;
        case FULL:
        case READ_ONLY: {
            // Over the directory itself, or over the file's directory.
            const std::string where = directory ? path : parent;
            if (!directory && !saved.existed) replaceWithText(text);
            fs::create_directories(where);
            const std::string copy = scratch / "before-mount";
            copyTree(where, copy);
            if (c.damage == FULL) {
                checked(::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=256k,mode=0700"), "mount tmpfs " + where);
                mounted = where;
                copyTree(copy, where);
                // The rest of the room taken: the next byte written fails.
                const int fd = ::open((where + "/.filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
                std::string block(4096, 'x');
                while (::write(fd, block.data(), block.size()) > 0) {
                }
                while (::write(fd, "x", 1) > 0) {
                }
                ::close(fd);
            } else {
                checked(::mount(where.c_str(), where.c_str(), nullptr, MS_BIND, nullptr), "bind " + where);
                mounted = where;
                checked(::mount(nullptr, where.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr),
                        "remount read-only " + where);
            }
            break;
        }
        default: break;
        }
    }

    // What differs from the state the command asks for; "" when it holds.
    static std::string stateMismatch(const Command& command) { return wxtest::talvoStateMismatch(command.panel); }

    unsigned long cases = 0;
};

TEST(StoredStateAttack, Attack) { wxtest::runTableOrSeedsAttack<Attack>("stored_state_attack", rows(), drawCase); }

} // namespace
