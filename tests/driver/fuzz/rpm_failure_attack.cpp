// An attack on the rpm road with packages and rpm database states that fail,
// run by hand in a sanitizer build (no ctest case; it starts in the test
// sandbox as every test program does, and its one case is the attack):
//
//   B/tests/fuzz/rpm_failure_attack SEED COUNT WORKDIR
//   B/tests/fuzz/rpm_failure_attack table WORKDIR [ROW...]
//
// WX_ATTACK_VERBOSE=1 in the environment shows each case and its runs.
//
// A case is a command of the built program on the rpm road of a CentOS 7
// world (install of base and panel, addition of the panel, removal of the
// panel, install of the chain of five packages that the site builder
// needs, the switch to the other web server of a radio group, one rpm
// transaction that erases and installs), the state it starts from (made by an earlier run, before the
// fault is armed) and a fault of one package or of the rpm database:
//
// - a Lua scriptlet (%pre, %post, %preun, %postun, %pretrans, %posttrans)
//   that fails, or kills rpm, while a switch file exists;
// - a package that ships a file of another talvo package, or of a foreign
//   package that rpm holds; one that requires what nothing provides; one
//   that conflicts with, or obsoletes, the foreign package;
// - a served package that is unsigned, signed by a key nobody trusts, whose
//   payload or header fails rpm's digests, that is truncated (described as
//   served, or not), or whose bytes are not what the catalogue describes;
// - a full file system where the package's files go;
// - an rpm database whose transaction lock another process holds for a
//   while, that is read-only, whose sqlite file another process holds
//   locked for a while, or damaged;
// - the base installed in a newer version than the catalogue's.
//
// "table" runs the hand-written rows (all, or those named); SEED COUNT
// runs cases SEED to SEED+COUNT-1, each drawn from its number alone.
//
// The attacked run is a finding when it outlives 300 seconds, ends other
// than with 0 or 1, leaves a sanitizer report or says "internal error";
// when it reports success (status 0 or the success line) while rpm does not
// hold what was asked, or rpm's verification of a talvo package fails; when
// it fails without "ERROR: ", without naming the failing package (the
// database's faults: without rpm's words), or while rpm holds talvo
// packages it did not hold before and the run does not name them as left
// installed. Once the fault is mended, the same command (or, when that
// finds the product installed, the addition of its components) is a
// finding when it does not succeed with what was asked.
//
// What rpm itself does is followed, not judged: rpm counts a failed %post,
// %postun or %posttrans as done (the package stays, rpm exits 0), and an
// obsoleted package goes without a word. Such cases succeed.
//
// Leaks whose every frame is in rpm's library (libsqlite3, librpm) are rpm's
// and only counted.
//
// Findings are printed and appended to WORKDIR/findings.txt with the case;
// the counts go to WORKDIR/summary.txt. SIGTERM or a file WORKDIR/stop ends
// the attack after the running case. The attack fails when anything was
// found.

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/fuzz/attack_cases.h"
#include "driver/fuzz/rpm_road.h"
#include "driver/program_world.h"
#include "messages/messages.h"
#include "support/background_run.h"
#include "support/private_host.h"
#include "support/sandbox.h"
#include "support/sized_mount.h"
#include "support/test_support.h"
#include "tools/package_builders.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;

const std::string& kDist = wxtest::kCentOsDist;
const char kSanitizerLogs[] = "/tmp/wx-rpm-failure-sanitizers";
const std::string kSwitch = "/etc/talvo/scriptlets-fail";
const std::string kRpmDatabase = "/var/lib/rpm";
// A package that is no product's, installed by rpm beside the product.
const std::string kForeign = "acme-tool";
const std::string kForeignFile = "/opt/sample-payload/acme-tool/shared.conf";

enum Fault {
    SCRIPTLET,
    SHARED_FILE,
    FOREIGN_FILE,
    MISSING_REQUIREMENT,
    CONFLICTS,
    OBSOLETES,
    UNSIGNED,
    FOREIGN_KEY,
    BAD_PAYLOAD,
    BAD_HEADER,
    NOT_AS_DESCRIBED,
    TRUNCATED,
    TRUNCATED_DESCRIBED,
    DISK_FULL,
    DB_LOCKED_A_WHILE,
    DB_READ_ONLY,
    DB_SQLITE_LOCKED,
    DB_DAMAGED,
    NEWER_INSTALLED,
    FAULTS
};
const char* const kFaultNames[] = {"scriptlet",        "shared file",     "foreign file",       "missing requirement",
                                   "conflicts",        "obsoletes",       "unsigned",           "foreign key",
                                   "bad payload",      "bad header",      "not as described",   "truncated",
                                   "truncated described", "disk full",    "db locked a while",  "db read-only",
                                   "db sqlite locked", "db damaged",      "newer installed"};

enum CommandKind { INSTALL, ADD, REMOVE, CHAIN, SWITCH, COMMANDS };
const char* const kCommandNames[] = {"install", "add", "remove", "chain", "switch"};

const std::vector<std::string> kChainComponents = {"base", "panel", "sitebuilder", "sitebuilder-templates",
                                                   "websrv-classic"};

const wxtest::RpmCommand& commandSpec(CommandKind kind) {
    static const std::vector<wxtest::RpmCommand> table = {
        {{}, {"install", "talvo", "--components", "base,panel"}, {"talvo-base", "talvo-panel"},
         {"add", "talvo", "--components", "base,panel"}},
        {{"install", "talvo", "--components", "base"}, {"add", "talvo", "--components", "panel"},
         {"talvo-base", "talvo-panel"}, {"add", "talvo", "--components", "base,panel"}},
        {{"install", "talvo", "--components", "base,panel"}, {"remove", "talvo", "--components", "panel"},
         {"talvo-base"}, {"remove", "talvo", "--components", "panel"}},
        {{},
         {"install", "talvo", "--components", "base,panel,sitebuilder,sitebuilder-templates,websrv-classic"},
         {"talvo-base", "talvo-panel", "talvo-sitebuilder", "talvo-sitebuilder-templates", "talvo-websrv-classic"},
         {"add", "talvo", "--components", "base,panel,sitebuilder,sitebuilder-templates,websrv-classic"}},
        // The other web server of the radio group: one rpm transaction
        // erases the one and installs the other.
        {{"install", "talvo", "--components", "base,websrv-classic"},
         {"--select-product-id", "talvo", "--install-component", "websrv-light", "--remove-component",
          "websrv-classic"},
         {"talvo-base", "talvo-websrv-light"},
         {"--select-product-id", "talvo", "--install-component", "websrv-light", "--remove-component",
          "websrv-classic"}},
    };
    return table[kind];
}

struct Case {
    Fault fault = SCRIPTLET;
    CommandKind command = INSTALL;
    std::string package = "talvo-panel";  // the failing package
    std::string section;                  // SCRIPTLET: the scriptlet
    bool kill = false;                    // SCRIPTLET: it kills rpm instead of failing
};

std::string describe(const Case& c) {
    std::string text = std::string(kCommandNames[c.command]) + ", " + kFaultNames[c.fault];
    if (c.fault == SCRIPTLET) text += " %" + c.section + (c.kill ? " kills rpm" : " fails");
    if (c.fault <= TRUNCATED_DESCRIBED || c.fault == DISK_FULL) text += " in " + c.package;
    return text;
}

const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = {
        {"pre-fails", {SCRIPTLET, INSTALL, "talvo-panel", "pre", false}},
        {"pre-kills", {SCRIPTLET, INSTALL, "talvo-panel", "pre", true}},
        {"post-kills", {SCRIPTLET, ADD, "talvo-panel", "post", true}},
        {"pretrans-fails", {SCRIPTLET, INSTALL, "talvo-panel", "pretrans", false}},
        {"posttrans-fails", {SCRIPTLET, INSTALL, "talvo-panel", "posttrans", false}},
        {"postun-fails", {SCRIPTLET, REMOVE, "talvo-panel", "postun", false}},
        {"preun-kills", {SCRIPTLET, REMOVE, "talvo-panel", "preun", true}},
        {"chain-pre-fails", {SCRIPTLET, CHAIN, "talvo-sitebuilder-templates", "pre", false}},
        {"chain-middle-pre-fails", {SCRIPTLET, CHAIN, "talvo-websrv-classic", "pre", false}},
        {"chain-last-kills", {SCRIPTLET, CHAIN, "talvo-sitebuilder", "pre", true}},
        {"shared-file", {SHARED_FILE, ADD, "talvo-panel", "", false}},
        {"foreign-file", {FOREIGN_FILE, INSTALL, "talvo-panel", "", false}},
        {"missing-requirement", {MISSING_REQUIREMENT, INSTALL, "talvo-panel", "", false}},
        {"chain-missing-requirement", {MISSING_REQUIREMENT, CHAIN, "talvo-sitebuilder", "", false}},
        {"conflicts", {CONFLICTS, ADD, "talvo-panel", "", false}},
        {"obsoletes", {OBSOLETES, INSTALL, "talvo-panel", "", false}},
        {"unsigned", {UNSIGNED, INSTALL, "talvo-panel", "", false}},
        {"foreign-key", {FOREIGN_KEY, ADD, "talvo-panel", "", false}},
        {"bad-payload", {BAD_PAYLOAD, CHAIN, "talvo-sitebuilder-templates", "", false}},
        {"bad-header", {BAD_HEADER, INSTALL, "talvo-panel", "", false}},
        {"not-as-described", {NOT_AS_DESCRIBED, INSTALL, "talvo-base", "", false}},
        {"truncated", {TRUNCATED, ADD, "talvo-panel", "", false}},
        {"truncated-described", {TRUNCATED_DESCRIBED, INSTALL, "talvo-panel", "", false}},
        {"disk-full", {DISK_FULL, INSTALL, "talvo-panel", "", false}},
        {"db-locked-a-while", {DB_LOCKED_A_WHILE, ADD, "talvo-panel", "", false}},
        {"db-read-only", {DB_READ_ONLY, ADD, "talvo-panel", "", false}},
        {"db-read-only-remove", {DB_READ_ONLY, REMOVE, "talvo-panel", "", false}},
        {"db-sqlite-locked", {DB_SQLITE_LOCKED, ADD, "talvo-panel", "", false}},
        {"db-damaged", {DB_DAMAGED, ADD, "talvo-panel", "", false}},
        {"db-damaged-remove", {DB_DAMAGED, REMOVE, "talvo-panel", "", false}},
        {"newer-installed", {NEWER_INSTALLED, INSTALL, "talvo-base", "", false}},
        {"switch-pre-fails", {SCRIPTLET, SWITCH, "talvo-websrv-light", "pre", false}},
        {"switch-pre-kills", {SCRIPTLET, SWITCH, "talvo-websrv-light", "pre", true}},
        {"switch-db-sqlite-locked", {DB_SQLITE_LOCKED, SWITCH, "talvo-websrv-light", "", false}},
        {"switch-unsigned", {UNSIGNED, SWITCH, "talvo-websrv-light", "", false}},
        {"newer-installed-add", {NEWER_INSTALLED, ADD, "talvo-base", "", false}},
    };
    return table;
}

// The packages a command installs, the ones a package fault may hit.
std::vector<std::string> installedBy(CommandKind command) {
    switch (command) {
    case INSTALL: return {"talvo-base", "talvo-panel"};
    case ADD: return {"talvo-panel"};
    case CHAIN: return commandSpec(CHAIN).wanted;
    case SWITCH: return {"talvo-websrv-light"};
    default: return {};
    }
}

Case drawCase(unsigned long n) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(n));
    Case c;
    c.command = static_cast<CommandKind>(draw() % COMMANDS);
    if (c.command == REMOVE) {
        // A removal meets its scriptlets and the database only.
        const Fault faults[] = {SCRIPTLET, SCRIPTLET, SCRIPTLET, DB_LOCKED_A_WHILE, DB_READ_ONLY, DB_SQLITE_LOCKED,
                                DB_DAMAGED};
        c.fault = faults[draw() % (sizeof faults / sizeof faults[0])];
        const char* sections[] = {"preun", "postun"};
        c.section = sections[draw() % 2];
        c.package = "talvo-panel";
    } else {
        c.fault = static_cast<Fault>(draw() % FAULTS);
        const std::vector<std::string> packages = installedBy(c.command);
        c.package = packages[draw() % packages.size()];
        const char* sections[] = {"pre", "post", "pretrans", "posttrans"};
        c.section = sections[draw() % 4];
        // The base of another talvo package's file: it has none to share.
        if (c.fault == SHARED_FILE && c.package == "talvo-base") c.package = "talvo-panel";
        if (c.fault == SHARED_FILE && c.command == ADD) c.package = "talvo-panel";
        if (c.fault == NEWER_INSTALLED) c.package = "talvo-base";
    }
    c.kill = c.fault == SCRIPTLET && draw() % 3 == 0;
    return c;
}

wxtest::RpmRecipe sample(const std::string& name) { return wxtest::centOsSample(name); }

std::string servedFile(const std::string& name) { return wxtest::centOsServedFile(name); }

// A Lua scriptlet that fails, or kills rpm, while the switch is on.
std::string scriptlet(const std::string& what, bool kill) {
    return "local f = io.open(\"" + kSwitch + "\")\nif f then f:close() " +
           (kill ? std::string("posix.kill(posix.getprocessid(\"pid\"), 9)")
                 : "error(\"" + what + ": the switch is on\")") +
           " end\n";
}

// "name-version-release.arch" of each talvo package rpm holds, sorted.
// A database rpm cannot read gives rpm's words instead.
std::string talvoRpms() {
    const wxtest::RunResult query = wxtest::run({"rpm", "--dbpath", kRpmDatabase, "-qa"});
    if (query.status != 0) return "(rpm -qa fails: " + query.err + ")\n";
    std::istringstream in(query.out);
    std::string text;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("talvo-", 0) == 0) text += line + "\n";
    return text;
}

// What differs from the packages the command asks for; "" when it holds.
std::string stateMismatch(const wxtest::RpmCommand& command) {
    const std::string held = talvoRpms();
    std::string wrong;
    for (const std::string& name : command.wanted)
        if (!contains(held, name + "-18.0.2-1.")) wrong += name + " 18.0.2 not installed; ";
    std::istringstream in(held);
    for (std::string line; std::getline(in, line);) {
        const bool wanted = std::any_of(command.wanted.begin(), command.wanted.end(), [&](const std::string& name) {
            return line.rfind(name + "-18.0.2-1.", 0) == 0;
        });
        if (!wanted) wrong += line + " installed; ";
    }
    // The files of what rpm holds are there as it says.
    for (const std::string& name : command.wanted) {
        const wxtest::RunResult verify = wxtest::run({"rpm", "--dbpath", kRpmDatabase, "-V", "--nodeps", name});
        if (verify.status != 0 && contains(held, name + "-"))
            wrong += "rpm -V " + name + ": " + verify.out + verify.err + "; ";
    }
    if (!wrong.empty()) wrong += "rpm holds:\n" + held;
    return wrong;
}

// A child process that holds a lock until it is stopped.
class LockHolder {
public:
    explicit LockHolder(const std::vector<std::string>& argv) {
        pid = ::fork();
        if (pid == 0) {
            std::vector<char*> words;
            for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
            words.push_back(nullptr);
            ::execvp(words[0], words.data());
            ::_exit(127);
        }
    }
    ~LockHolder() { stop(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    void stop() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
};

class Attack : public wxtest::RpmRoadAttack<Case> {
public:
    explicit Attack(const std::string& workdir) : RpmRoadAttack(workdir, kSanitizerLogs) {}

private:
    std::string describe(const Case& c) const override { return ::describe(c); }

    std::string attack(const Case& c) override {
        const wxtest::RpmCommand& command = commandSpec(c.command);
        collectSanitizerReports();

        wxtest::ProgramWorld world;
        wxtest::TempDir scratch;
        wxtest::serveForRpm(world);
        const auto withSource = [&](const std::vector<std::string>& words) { return wxtest::onRpmRoad(world, words); };
        const bool verbose = std::getenv("WX_ATTACK_VERBOSE") != nullptr;

        // What is served and held before the state is made.
        wxtest::RpmRecipe failing = sample(c.package);
        const std::string served = world.source() / servedFile(c.package);
        std::string goodBytes;
        std::unique_ptr<wxtest::SizedMount> disk;
        std::unique_ptr<LockHolder> holder;
        if (c.fault == FOREIGN_FILE || c.fault == CONFLICTS || c.fault == OBSOLETES) installForeign(scratch);
        switch (c.fault) {
        case SCRIPTLET:
            failing.scriptlets[c.section] = scriptlet(c.package + " " + c.section, c.kill);
            world.replaceServedRpm(failing, kDist);
            break;
        case SHARED_FILE:
            failing.files["/opt/sample-payload/talvo-base/VERSION"] = "the copy of " + c.package + "\n";
            break;
        case FOREIGN_FILE: failing.files[kForeignFile] = "the copy of " + c.package + "\n"; break;
        case MISSING_REQUIREMENT: failing.requires_.push_back("acme-library >= 2"); break;
        case CONFLICTS: failing.conflicts.push_back(kForeign); break;
        case OBSOLETES: failing.obsoletes.push_back(kForeign); break;
        default: break;
        }
        goodBytes = wxtest::readFile(served);

        if (!command.before.empty()) {
            const wxtest::RunResult before = world.run(withSource(command.before));
            if (before.status != 0) return "the run before failed:\n" + before.out + before.err;
        }
        if (c.fault == DB_DAMAGED || c.fault == DB_SQLITE_LOCKED || c.fault == DB_READ_ONLY)
            fs::copy(kRpmDatabase, fs::path(scratch.path()) / "rpmdb", fs::copy_options::recursive);

        // The fault armed.
        switch (c.fault) {
        case SCRIPTLET: wxtest::writeFile(kSwitch, ""); break;
        case SHARED_FILE:
        case FOREIGN_FILE:
        case MISSING_REQUIREMENT:
        case CONFLICTS:
        case OBSOLETES: world.replaceServedRpm(failing, kDist); break;
        case UNSIGNED: world.rewriteServedRpm(servedFile(c.package), wxtest::readFile(wxtest::buildRpm(scratch.path(), failing))); break;
        case FOREIGN_KEY: {
            const wxtest::SigningKey stranger;
            const std::string file = wxtest::buildRpm(scratch.path(), failing);
            stranger.signRpms({file});
            world.rewriteServedRpm(servedFile(c.package), wxtest::readFile(file));
            break;
        }
        case BAD_PAYLOAD: {
            std::string bytes = goodBytes;
            bytes[bytes.size() - 100] ^= 0x20;
            world.rewriteServedRpm(servedFile(c.package), bytes);
            break;
        }
        case BAD_HEADER: {
            // A letter of the name in the header proper (the lead and the
            // signature header come first).
            std::string bytes = goodBytes;
            const std::string::size_type at = bytes.find("/opt/sample-payload", 400);
            if (at == std::string::npos) throw std::runtime_error("no file name in the header");
            bytes[at + 1] ^= 0x20;
            world.rewriteServedRpm(servedFile(c.package), bytes);
            break;
        }
        case NOT_AS_DESCRIBED: {
            std::string bytes = goodBytes;
            bytes[bytes.size() - 100] ^= 0x20;
            wxtest::writeFile(served, bytes);
            break;
        }
        case TRUNCATED: wxtest::writeFile(served, goodBytes.substr(0, goodBytes.size() / 2)); break;
        case TRUNCATED_DESCRIBED:
            world.rewriteServedRpm(servedFile(c.package), goodBytes.substr(0, goodBytes.size() / 2));
            break;
        case DISK_FULL:
            disk = std::make_unique<wxtest::SizedMount>("/opt/sample-payload/" + c.package, 512);
            disk->fill();
            break;
        case DB_LOCKED_A_WHILE:
            // Another rpm's transaction, for 20 seconds.
            holder = std::make_unique<LockHolder>(std::vector<std::string>{
                "python3", "-c",
                "import fcntl, time\nf = open('" + kRpmDatabase +
                    "/.rpm.lock', 'a')\nfcntl.lockf(f, fcntl.LOCK_EX)\ntime.sleep(20)\n"});
            usleep(500000);
            break;
        case DB_READ_ONLY:
            if (::mount(kRpmDatabase.c_str(), kRpmDatabase.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, kRpmDatabase.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                throw std::runtime_error("cannot make the rpm database read-only");
            break;
        case DB_SQLITE_LOCKED:
            holder = std::make_unique<LockHolder>(std::vector<std::string>{
                "python3", "-c",
                "import sqlite3, time\nc = sqlite3.connect('" + kRpmDatabase +
                    "/rpmdb.sqlite', isolation_level=None)\nc.execute('BEGIN EXCLUSIVE')\ntime.sleep(30)\n"});
            usleep(800000);
            break;
        case DB_DAMAGED: {
            // Pages past the first overwritten: the file still opens.
            std::string bytes = wxtest::readFile(kRpmDatabase + "/rpmdb.sqlite");
            for (std::string::size_type i = 4096; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(i * 7);
            wxtest::writeFile(kRpmDatabase + "/rpmdb.sqlite", bytes);
            break;
        }
        case NEWER_INSTALLED: {
            wxtest::RpmRecipe newer = sample("talvo-base");
            newer.version = "18.0.3";
            newer.files = {{"/opt/sample-payload/talvo-base/VERSION", "talvo-base 18.0.3-1\n"}};
            wxtest::runChecked({"rpm", "--dbpath", kRpmDatabase, "-U", "--nodeps", "--nosignature",
                                wxtest::buildRpm(scratch.path(), newer)});
            break;
        }
        default: break;
        }

        // The attacked run.
        const std::string heldBefore = talvoRpms();
        const std::string outputPath = scratch / "output";
        std::string findings;
        const int status = wxtest::runWatched(withSource(command.words), outputPath, findings);
        const std::string said = wxtest::readFile(outputPath);
        if (verbose) std::cerr << "  status " << status << "\n" << said << "rpm holds:\n" << talvoRpms() << std::endl;
        const std::string sanitizer = sanitizerReports();
        if (!sanitizer.empty()) findings += "sanitizer report:\n" + sanitizer + "\n";
        if (status >= 0 && status != 0 && status != 1) findings += "status " + std::to_string(status) + "\n";
        if (contains(said, "nternal error")) findings += "internal error\n";
        if (contains(said, "Sanitizer") || contains(said, "runtime error:")) findings += "sanitizer report\n";
        const bool success = contains(said, Messages::get("install_ok"));
        if ((status == 0) != success && status >= 0)
            findings += "status " + std::to_string(status) + (success ? " with" : " without") + " the success line\n";
        // The database's faults may leave rpm unable to say what it holds.
        const bool databaseFault = c.fault == DB_DAMAGED || c.fault == DB_SQLITE_LOCKED;
        const bool judgeable = !databaseFault || holder == nullptr;
        if (c.fault == DB_SQLITE_LOCKED) holder->stop();
        if (status == 0 || success) {
            const std::string wrong = stateMismatch(command);
            if (!wrong.empty() && c.fault != DB_DAMAGED) findings += "success reported, but: " + wrong + "\n";
            if (!wrong.empty() && c.fault == DB_DAMAGED)
                findings += "success reported on a damaged database: " + wrong + "\n";
        } else if (status == 1) {
            if (!contains(said, "ERROR: ")) findings += "a failure without \"ERROR: \"\n";
            const bool packageFault = c.fault != DB_LOCKED_A_WHILE && c.fault != DB_READ_ONLY &&
                                      c.fault != DB_SQLITE_LOCKED && c.fault != DB_DAMAGED;
            // The error's own lines, not the progress before them.
            const std::string::size_type at = said.find("ERROR: ");
            const std::string reported = at == std::string::npos ? std::string() : said.substr(at);
            if (packageFault && !contains(reported, c.package))
                findings += "the error does not name " + c.package + "\n";
            if (!packageFault && !contains(reported, "rpm")) findings += "the error does not quote rpm\n";
            if (judgeable && c.fault != DB_DAMAGED) {
                // What the run left installed, it says.
                const std::set<std::string> before = wxtest::lineSet(heldBefore);
                for (const std::string& now : wxtest::lineSet(talvoRpms())) {
                    if (before.count(now) != 0 || now[0] == '(') continue;
                    const std::string name = now.substr(0, now.rfind('.'));
                    if (!contains(said, name))
                        findings += "left installed without a word: " + now + "\n";
                }
            }
        }
        if (!findings.empty()) findings += "output:\n" + said + "\nrpm holds:\n" + talvoRpms();
        (void)judgeable;

        // The mend.
        switch (c.fault) {
        case SCRIPTLET: ::unlink(kSwitch.c_str()); break;
        case SHARED_FILE:
        case FOREIGN_FILE:
        case MISSING_REQUIREMENT:
        case CONFLICTS:
        case OBSOLETES: world.replaceServedRpm(sample(c.package), kDist); break;
        case UNSIGNED:
        case FOREIGN_KEY:
        case BAD_PAYLOAD:
        case BAD_HEADER:
        case TRUNCATED_DESCRIBED: world.rewriteServedRpm(servedFile(c.package), goodBytes); break;
        case NOT_AS_DESCRIBED:
        case TRUNCATED: wxtest::writeFile(served, goodBytes); break;
        case DISK_FULL: fs::remove(disk->path() + "/filler"); break;
        case DB_LOCKED_A_WHILE: holder->stop(); break;
        case DB_READ_ONLY: ::umount2(kRpmDatabase.c_str(), MNT_DETACH); break;
        case DB_SQLITE_LOCKED: holder->stop(); break;
        case DB_DAMAGED:
            for (const auto& entry : fs::directory_iterator(kRpmDatabase)) fs::remove_all(entry.path());
            for (const auto& entry : fs::directory_iterator(fs::path(scratch.path()) / "rpmdb"))
                fs::copy(entry.path(), kRpmDatabase / entry.path().filename(), fs::copy_options::recursive);
            break;
        case NEWER_INSTALLED:
            // Back to the catalogue's version, or none, as before.
            if (command.before.empty())
                wxtest::runChecked({"rpm", "--dbpath", kRpmDatabase, "-e", "--nodeps", "talvo-base-18.0.3"});
            else
                wxtest::runChecked({"rpm", "--dbpath", kRpmDatabase, "-U", "--oldpackage", "--nodeps",
                                    "--nosignature", "--replacefiles", served});
            break;
        default: break;
        }
        // A package left unfinished by a killed rpm is the administrator's
        // to see to: rpm's own "rpm -V" tells it, not the program.
        findings += wxtest::mendedRunFindings(
            world, withSource(command.words), withSource(command.again),
            [&](const wxtest::RunResult&) {
                std::string wrong = stateMismatch(command);
                const std::string sanitizer =
                    sanitizerReports();
                if (!sanitizer.empty()) wrong += "sanitizer report:\n" + sanitizer;
                return wrong;
            },
            findings, said);
        wxtest::stopStatusServerAndWait();
        ::unlink(kSwitch.c_str());
        return findings;
    }

    // The foreign package, installed by rpm itself.
    void installForeign(const wxtest::TempDir& scratch) {
        wxtest::RpmRecipe foreign;
        foreign.name = kForeign;
        foreign.version = "2.1";
        foreign.files = {{kForeignFile, "acme\n"}};
        wxtest::runChecked(
            {"rpm", "--dbpath", kRpmDatabase, "-U", "--nosignature", wxtest::buildRpm(scratch.path(), foreign)});
    }

};

TEST(RpmFailureAttack, Attack) { wxtest::runTableOrSeedsAttack<Attack>("rpm_failure_attack", rows(), drawCase); }

} // namespace
