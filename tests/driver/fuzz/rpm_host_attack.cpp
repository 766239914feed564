// An attack on the rpm road of a host whose rpm the administrator has set
// up: rpm macro files of the host's own and what the host's rpm database
// already holds stand in the way of the built program's commands. Run by
// hand in a sanitizer build (no ctest case; it starts in the test sandbox as
// every test program does, and its one case is the attack):
//
//   B/tests/fuzz/rpm_host_attack SEED COUNT WORKDIR
//   B/tests/fuzz/rpm_host_attack table WORKDIR [ROW...]
//
// WX_ATTACK_VERBOSE=1 in the environment shows each case and its runs.
//
// A case is a command of the built program on the rpm road of a CentOS 7
// world (install of base and panel, addition of the panel, removal of the
// panel, the patches applied to the installed product, the switch to the
// other web server of a radio group in one transaction of the rpm library,
// the listing and the XML listing), the state it starts from (made by an earlier run) and one to
// three obstacles of the host, put in place after that run:
//
// - a macro file in /etc/rpm: %_install_langs, %_excludedocs, a
//   %_netsharedpath over a product directory, a transaction plugin that
//   cannot be loaded, %_pkgverify_level all, %_query_all_fmt, a %_dbpath
//   elsewhere (the host's database moved there) or where rpm can neither
//   open nor make a database, an %_rpmlock_path that cannot be made, a
//   syntax error;
// - installed state: a product package installed at a newer version from
//   elsewhere, or at an older version with an epoch, a package of another name owning a product file, one that
//   conflicts with or obsoletes a product package, a product package
//   installed twice (two versions), a package whose dependencies are
//   already broken, the signing key of another vendor, a product package
//   whose files are missing on disk (installed with --justdb or deleted).
//
// Beside them the host always holds a bystander package with a file in
// /etc of its own.
//
// The attacked run is a finding when it outlives 300 seconds, ends other
// than with 0 or 1, leaves a sanitizer report or says "internal error";
// when it succeeds while rpm (the host's rpm, with its macros and its
// database) does not hold what was asked; when it fails without "ERROR: "
// or with an error that names neither rpm's cause nor the package in the
// way; when it changed the host's macro files, the bystander, or removed a
// package that is not the product's. Once the obstacles are taken away
// (the macro files gone, the rpm database and the product's files as they
// were before the obstacles), the same command of a run that failed (or,
// when that finds the product installed, the addition of its components)
// is a finding when it does not succeed with what was asked.
//
// Leaks whose every frame is in rpm's libraries are rpm's and only counted.
//
// Findings are printed and appended to WORKDIR/findings.txt with the case;
// the counts go to WORKDIR/summary.txt. SIGTERM or a file WORKDIR/stop ends
// the attack after the running case. The attack fails when anything was
// found.

#include <signal.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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
#include "support/test_support.h"
#include "tools/package_builders.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;

const char kSanitizerLogs[] = "/tmp/wx-rpm-host-sanitizers";
const std::string kRpmDatabase = "/var/lib/rpm";
const std::string kMacroDirectory = "/etc/rpm";
// Where a %_dbpath obstacle moves the host's database: below the world's
// private payload directory.
const std::string kMovedDatabase = "/opt/sample-payload/.host-rpmdb";
const std::string kPayload = "/opt/sample-payload/";
// The bystander: no product's, with a file in /etc of its own.
const std::string kBystander = "acme-bystander";
const std::string kBystanderConfig = "/etc/acme/bystander.conf";

enum Obstacle {
    INSTALL_LANGS,
    EXCLUDE_DOCS,
    NETSHARED,
    BROKEN_PLUGIN,
    VERIFY_ALL,
    QUERY_FORMAT,
    DBPATH,
    MACRO_SYNTAX,
    NEWER_ELSEWHERE,
    FILE_OWNER,
    CONFLICTS,
    OBSOLETES,
    TWO_VERSIONS,
    BROKEN_DEPENDENCIES,
    FOREIGN_KEY,
    FILES_MISSING,
    LOCK_PATH,
    DBPATH_BROKEN,
    EPOCH_NEWER,
    OBSTACLES
};
const char* const kObstacleNames[] = {"install langs",   "exclude docs",        "netshared path", "broken plugin",
                                      "verify all",      "query format",        "dbpath",         "macro syntax",
                                      "newer elsewhere", "file owner",          "conflicts",      "obsoletes",
                                      "two versions",    "broken dependencies", "foreign key",    "files missing",
                                      "lock path",       "dbpath broken",       "epoch newer"};

enum CommandKind { INSTALL, ADD, REMOVE, PATCHES, LIST, LIST_XML, SWITCH, COMMANDS };
const char* const kCommandNames[] = {"install", "add", "remove", "patches", "list", "list --xml", "switch"};

const wxtest::RpmCommand& commandSpec(CommandKind kind) {
    static const std::vector<wxtest::RpmCommand> table = {
        {{}, {"install", "talvo", "--components", "base,panel"}, {"talvo-base", "talvo-panel"},
         {"add", "talvo", "--components", "base,panel"}},
        {{"install", "talvo", "--components", "base"}, {"add", "talvo", "--components", "panel"},
         {"talvo-base", "talvo-panel"}, {"add", "talvo", "--components", "base,panel"}},
        {{"install", "talvo", "--components", "base,panel"}, {"remove", "talvo", "--components", "panel"},
         {"talvo-base"}, {"remove", "talvo", "--components", "panel"}},
        // The installation leaves the patches to a later run, which finds
        // nothing to install and applies them.
        {{"install", "talvo", "--components", "base,panel", "--skip-patch"}, {"add", "talvo", "--components", "base"},
         {"talvo-base", "talvo-panel"}, {"add", "talvo", "--components", "base"}},
        {{"install", "talvo", "--components", "base,panel"}, {"list"}, {"talvo-base", "talvo-panel"}, {"list"}},
        {{"install", "talvo", "--components", "base,panel"}, {"list", "--xml"}, {"talvo-base", "talvo-panel"},
         {"list", "--xml"}},
        // The other web server of the radio group: one rpm transaction of the
        // rpm library erases the one and installs the other.
        {{"install", "talvo", "--components", "base,panel,websrv-classic"},
         {"--select-product-id", "talvo", "--install-component", "websrv-light", "--remove-component",
          "websrv-classic"},
         {"talvo-base", "talvo-panel", "talvo-websrv-light"},
         {"--select-product-id", "talvo", "--install-component", "websrv-light", "--remove-component",
          "websrv-classic"}},
    };
    return table[kind];
}

struct Case {
    CommandKind command = INSTALL;
    std::vector<Obstacle> obstacles;
};

std::string describe(const Case& c) {
    std::string text = kCommandNames[c.command];
    for (std::size_t i = 0; i < c.obstacles.size(); ++i) text += (i == 0 ? ", " : " + ") + std::string(kObstacleNames[c.obstacles[i]]);
    return text;
}

const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = {
        {"install-langs", {INSTALL, {INSTALL_LANGS}}},
        {"exclude-docs", {ADD, {EXCLUDE_DOCS}}},
        {"netshared", {INSTALL, {NETSHARED}}},
        {"netshared-remove", {REMOVE, {NETSHARED}}},
        {"broken-plugin", {INSTALL, {BROKEN_PLUGIN}}},
        {"broken-plugin-list", {LIST, {BROKEN_PLUGIN}}},
        {"verify-all", {INSTALL, {VERIFY_ALL}}},
        {"query-format", {ADD, {QUERY_FORMAT}}},
        {"query-format-list", {LIST_XML, {QUERY_FORMAT}}},
        {"dbpath", {INSTALL, {DBPATH}}},
        {"dbpath-add", {ADD, {DBPATH}}},
        {"dbpath-remove", {REMOVE, {DBPATH}}},
        {"dbpath-list", {LIST, {DBPATH}}},
        {"macro-syntax", {INSTALL, {MACRO_SYNTAX}}},
        {"macro-syntax-patches", {PATCHES, {MACRO_SYNTAX}}},
        {"newer-elsewhere", {INSTALL, {NEWER_ELSEWHERE}}},
        {"newer-elsewhere-remove", {REMOVE, {NEWER_ELSEWHERE}}},
        {"file-owner", {INSTALL, {FILE_OWNER}}},
        {"file-owner-add", {ADD, {FILE_OWNER}}},
        {"conflicts", {ADD, {CONFLICTS}}},
        {"obsoletes", {INSTALL, {OBSOLETES}}},
        {"obsoletes-patches", {PATCHES, {OBSOLETES}}},
        {"two-versions", {INSTALL, {TWO_VERSIONS}}},
        {"two-versions-remove", {REMOVE, {TWO_VERSIONS}}},
        {"two-versions-list", {LIST_XML, {TWO_VERSIONS}}},
        {"broken-dependencies", {ADD, {BROKEN_DEPENDENCIES}}},
        {"broken-dependencies-remove", {REMOVE, {BROKEN_DEPENDENCIES}}},
        {"foreign-key", {INSTALL, {FOREIGN_KEY}}},
        {"foreign-key-verify-all", {ADD, {FOREIGN_KEY, VERIFY_ALL}}},
        {"files-missing", {INSTALL, {FILES_MISSING}}},
        {"files-missing-patches", {PATCHES, {FILES_MISSING}}},
        {"dbpath-newer-syntax", {INSTALL, {DBPATH, NEWER_ELSEWHERE, MACRO_SYNTAX}}},
        {"lock-path", {INSTALL, {LOCK_PATH}}},
        {"dbpath-broken", {INSTALL, {DBPATH_BROKEN}}},
        {"dbpath-broken-remove", {REMOVE, {DBPATH_BROKEN}}},
        {"dbpath-broken-list", {LIST_XML, {DBPATH_BROKEN}}},
        {"epoch-newer", {INSTALL, {EPOCH_NEWER}}},
        {"epoch-newer-add", {ADD, {EPOCH_NEWER}}},
        {"epoch-newer-remove", {REMOVE, {EPOCH_NEWER}}},
        {"epoch-newer-switch", {SWITCH, {EPOCH_NEWER}}},
        {"lock-path-remove", {REMOVE, {LOCK_PATH}}},
        {"switch-broken-plugin", {SWITCH, {BROKEN_PLUGIN}}},
        {"switch-lock-path", {SWITCH, {LOCK_PATH}}},
        {"switch-macro-syntax", {SWITCH, {MACRO_SYNTAX}}},
        {"switch-dbpath", {SWITCH, {DBPATH}}},
        {"switch-verify-all-foreign-key", {SWITCH, {VERIFY_ALL, FOREIGN_KEY}}},
        {"switch-two-versions", {SWITCH, {TWO_VERSIONS}}},
    };
    return table;
}

Case drawCase(unsigned long n) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(n));
    Case c;
    c.command = static_cast<CommandKind>(draw() % COMMANDS);
    const unsigned count = 1 + draw() % 3;
    while (c.obstacles.size() < count) {
        const Obstacle obstacle = static_cast<Obstacle>(draw() % OBSTACLES);
        if (std::find(c.obstacles.begin(), c.obstacles.end(), obstacle) == c.obstacles.end())
            c.obstacles.push_back(obstacle);
    }
    // The database moved first: the installed state goes into it.
    std::stable_sort(c.obstacles.begin(), c.obstacles.end(),
                     [](Obstacle a, Obstacle b) { return (a == DBPATH) > (b == DBPATH); });
    return c;
}

bool has(const Case& c, Obstacle obstacle) {
    return std::find(c.obstacles.begin(), c.obstacles.end(), obstacle) != c.obstacles.end();
}

wxtest::RpmRecipe foreign(const std::string& name) {
    wxtest::RpmRecipe recipe;
    recipe.name = name;
    recipe.version = "3.1";
    recipe.files = {{kPayload + name + "/data", name + "\n"}};
    return recipe;
}

// The host's rpm, as its administrator runs it: its macros, and its database
// (moved by a %_dbpath obstacle).
class HostRpm {
public:
    std::string database = kRpmDatabase;

    wxtest::RunResult run(std::vector<std::string> words) const {
        words.insert(words.begin(), {"rpm", "--dbpath", database});
        return wxtest::run(words);
    }
    void checked(std::vector<std::string> words) const {
        words.insert(words.begin(), {"rpm", "--dbpath", database});
        wxtest::runChecked(words);
    }
    // "name-version-release.arch" of every package, one a line; rpm's words
    // when it cannot say.
    std::string all() const {
        const wxtest::RunResult query = run({"-qa", "--qf", "%{name}-%{version}-%{release}.%{arch}\\n"});
        if (query.status != 0) return "(rpm -qa fails: " + query.err + ")\n";
        std::string text;
        for (const std::string& line : wxtest::lineSet(query.out)) text += line + "\n";
        return text;
    }
    std::string talvo() const {
        std::string text;
        for (const std::string& line : wxtest::lineSet(all()))
            if (line.rfind("talvo-", 0) == 0 || line[0] == '(') text += line + "\n";
        return text;
    }
};

// The files below a directory with their bytes, by path.
std::map<std::string, std::string> treeOf(const std::string& directory) {
    std::map<std::string, std::string> tree;
    if (!fs::exists(directory)) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        if (entry.is_regular_file()) tree[entry.path().string()] = wxtest::readFile(entry.path().string());
    return tree;
}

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
        // The host's macro directory and the bystander's, this case's alone.
        for (const std::string& directory : {kMacroDirectory, std::string("/etc/acme")}) {
            fs::create_directories(directory);
            if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, "mode=0755") != 0)
                throw std::runtime_error("cannot mount a tmpfs on " + directory);
        }
        wxtest::serveForRpm(world);
        // The CentOS build with the patches of the Debian build.
        world.replaceInServed("talvo/versions.inf3", "config=\"18.0.2/centos-7-x86_64.xml\"",
                              "config=\"18.0.2/centos-7-x86_64.xml\" patches=\"18.0.2/micro-updates/patches.xml\"");
        const auto withSource = [&](const std::vector<std::string>& words) { return wxtest::onRpmRoad(world, words); };
        const bool verbose = std::getenv("WX_ATTACK_VERBOSE") != nullptr;
        HostRpm rpm;

        wxtest::RpmRecipe bystander = foreign(kBystander);
        bystander.files[kBystanderConfig] = "keep = yes\n";
        rpm.checked({"-U", "--nosignature", wxtest::buildRpm(scratch.path(), bystander)});
        if (!command.before.empty()) {
            const wxtest::RunResult before = world.run(withSource(command.before));
            if (before.status != 0) return "the run before failed:\n" + before.out + before.err;
            wxtest::stopStatusServerAndWait();
        }
        const std::string heldAtStart = rpm.talvo();
        fs::copy(kRpmDatabase, scratch / "rpmdb", fs::copy_options::recursive);

        std::vector<std::string> macros;
        std::vector<std::string> inTheWay;  // packages an error may name
        for (Obstacle obstacle : c.obstacles) arm(obstacle, c, rpm, scratch, world, macros, inTheWay);
        // The macro files last: rpmbuild and the set-up's rpm read them too.
        for (std::size_t i = 0; i < macros.size(); ++i)
            wxtest::writeFile(kMacroDirectory + (i == 0 ? "/macros" : "/macros.host" + std::to_string(i)), macros[i]);

        const std::map<std::string, std::string> configBefore = treeOf(kMacroDirectory);
        const std::map<std::string, std::string> bystanderBefore = treeOf("/etc/acme");
        const std::string allBefore = rpm.all();
        const std::string heldBefore = rpm.talvo();

        // The attacked run.
        const std::string outputPath = scratch / "output";
        std::string findings;
        const int status = wxtest::runWatched(withSource(command.words), outputPath, findings);
        wxtest::stopStatusServerAndWait();
        const std::string said = wxtest::readFile(outputPath);
        if (verbose) std::cerr << "  status " << status << "\n" << said << "rpm holds:\n" << rpm.all() << std::endl;
        const std::string sanitizer =
            sanitizerReports();
        if (!sanitizer.empty()) findings += "sanitizer report:\n" + sanitizer + "\n";
        if (status >= 0 && status != 0 && status != 1) findings += "status " + std::to_string(status) + "\n";
        if (contains(said, "nternal error")) findings += "internal error\n";
        if (contains(said, "Sanitizer") || contains(said, "runtime error:")) findings += "sanitizer report\n";
        const bool installing = c.command == INSTALL || c.command == ADD;
        // The XML listing ends with 0 whatever happened: its answer tells.
        const bool xmlFailure = contains(said, "<wendrix status=\"error\"");
        const bool success = status == 0 && !xmlFailure;
        const bool failed = status == 1 || (status == 0 && xmlFailure);
        // Nothing to do is a success too.
        const bool successLine =
            contains(said, Messages::get("install_ok")) || contains(said, Messages::get("components_allready_installed"));
        if (installing && successLine != success && status >= 0)
            findings += std::string("status ") + std::to_string(status) + (success ? " without" : " with") +
                        " the success line\n";
        if (success) {
            const std::string wrong = stateMismatch(c, command, rpm, heldBefore);
            if (!wrong.empty()) findings += "success reported, but: " + wrong + "\n";
        } else if (failed) {
            const std::string::size_type at = said.find("ERROR: ");
            if (at == std::string::npos) findings += "a failure without \"ERROR: \"\n";
            // The error's own lines, not the progress before them, and not
            // the warning this system's rpm prints on every installation.
            std::string reported;
            std::istringstream in(at == std::string::npos ? std::string() : said.substr(at));
            for (std::string line; std::getline(in, line);)
                if (!contains(line, "RPM should not be used directly") && !contains(line, "assuming you know what"))
                    reported += line + "\n";
            // rpm's own words, quoted; or the product found installed.
            const bool named = contains(reported, "rpm reported") || contains(reported, "error: ") ||
                               contains(reported, "is already installed") ||
                               std::any_of(inTheWay.begin(), inTheWay.end(),
                                           [&](const std::string& name) { return contains(reported, name); });
            if (at != std::string::npos && !named)
                findings += "the error names neither rpm's cause nor the package in the way\n";
        }
        // The host's own files and packages.
        if (treeOf(kMacroDirectory) != configBefore) findings += "the host's macro files changed\n";
        if (treeOf("/etc/acme") != bystanderBefore) findings += "the bystander's file in /etc changed\n";
        const std::set<std::string> after = wxtest::lineSet(rpm.all());
        for (const std::string& line : wxtest::lineSet(allBefore))
            if (line.rfind("talvo-", 0) != 0 && after.count(line) == 0) findings += "removed: " + line + "\n";
        const wxtest::RunResult verified = rpm.run({"-V", "--nodeps", kBystander});
        if (verified.status != 0) findings += "rpm -V " + kBystander + ": " + verified.out + verified.err + "\n";
        if (!findings.empty()) findings += "output:\n" + said + "\nrpm holds:\n" + rpm.all();
        if (!failed) return findings;

        // The obstacles taken away: the macro files, and the database and
        // the product's files as they were before them.
        for (const auto& entry : fs::directory_iterator(kMacroDirectory)) fs::remove_all(entry.path());
        rpm.database = kRpmDatabase;
        for (const auto& entry : fs::directory_iterator(kRpmDatabase)) fs::remove_all(entry.path());
        for (const auto& entry : fs::directory_iterator(scratch / "rpmdb"))
            fs::copy(entry.path(), kRpmDatabase / entry.path().filename(), fs::copy_options::recursive);
        for (const std::string& line : wxtest::lineSet(heldAtStart)) {
            const std::string name = line.substr(0, line.find("-18.0.2-"));
            rpm.checked({"-U", "--replacepkgs", "--replacefiles", "--nodeps", "--nosignature", "--noscripts",
                         world.source() / wxtest::centOsServedFile(name)});
        }
        Case mended = c;
        mended.obstacles.clear();
        findings += wxtest::mendedRunFindings(
            world, withSource(command.words), withSource(command.again),
            [&](const wxtest::RunResult& next) {
                std::string wrong;
                if (contains(next.out, "<wendrix status=\"error\"")) wrong += "the XML answer is an error; ";
                wrong += stateMismatch(mended, command, rpm, heldAtStart);
                const std::string sanitizer =
                    sanitizerReports();
                if (!sanitizer.empty()) wrong += "sanitizer report:\n" + sanitizer;
                return wrong;
            },
            findings, said);
        wxtest::stopStatusServerAndWait();
        return findings;
    }

    // Puts the obstacle in place: installed state at once, macro files into
    // `macros` (written after every package is built and installed).
    void arm(Obstacle obstacle, const Case& c, HostRpm& rpm, const wxtest::TempDir& scratch,
             const wxtest::ProgramWorld& world, std::vector<std::string>& macros, std::vector<std::string>& inTheWay) {
        const auto install = [&](const wxtest::RpmRecipe& recipe, std::vector<std::string> options) {
            options.insert(options.begin(), "-U");
            options.insert(options.end(), {"--nosignature", wxtest::buildRpm(scratch.path(), recipe)});
            rpm.checked(options);
        };
        const bool panelHeld = contains(rpm.talvo(), "talvo-panel-");
        switch (obstacle) {
        case INSTALL_LANGS: macros.push_back("%_install_langs de:fr\n"); break;
        case EXCLUDE_DOCS: macros.push_back("%_excludedocs 1\n"); break;
        case NETSHARED: macros.push_back("%_netsharedpath " + kPayload + "talvo-panel\n"); break;
        case BROKEN_PLUGIN:
            // A plugin rpm finds but cannot load.
            // rpm loads the plugins of its plugin directory that a macro names.
            fs::create_directories(scratch / "plugins");
            wxtest::writeFile(scratch / "plugins/hostaudit.so", "not a shared object\n");
            macros.push_back("%__plugindir " + scratch / "plugins" + "\n%__transaction_hostaudit %{__plugindir}/hostaudit.so\n");
            inTheWay.push_back("hostaudit");
            break;
        case DBPATH_BROKEN:
            // A database rpm can neither open nor make.
            macros.push_back("%_dbpath /proc/host-rpmdb\n");
            inTheWay.push_back("/proc/host-rpmdb");
            break;
        case EPOCH_NEWER: {
            // An older version with an epoch: newer to rpm.
            wxtest::RpmRecipe older = wxtest::centOsSample("talvo-panel", "18.0.1");
            older.epoch = "1";
            install(older, {"--nodeps", "--oldpackage", "--replacefiles"});
            inTheWay.push_back("talvo-panel");
            break;
        }
        case LOCK_PATH:
            // A directory rpm cannot make (and that is no place of the machine's).
            macros.push_back("%_rpmlock_path /proc/rpm-host-locks/.rpm.lock\n");
            inTheWay.push_back("rpm-host-locks");
            break;
        case VERIFY_ALL: macros.push_back("%_pkgverify_level all\n"); break;
        case QUERY_FORMAT: macros.push_back("%_query_all_fmt %%{name}|%%{epochnum}|%%{version}\n"); break;
        case DBPATH:
            fs::copy(kRpmDatabase, kMovedDatabase, fs::copy_options::recursive);
            rpm.database = kMovedDatabase;
            macros.push_back("%_dbpath " + kMovedDatabase + "\n");
            break;
        case MACRO_SYNTAX:
            macros.push_back("%_host_unfinished %{expand:\n%_host_lua %{lua: error(\"the host's macro\")}\n"
                             "%define\n%_host_fine 1\n");
            break;
        case NEWER_ELSEWHERE:
            install(wxtest::centOsSample("talvo-panel", "18.0.5"), {"--nodeps", "--replacefiles"});
            inTheWay.push_back("talvo-panel");
            break;
        case FILE_OWNER: {
            wxtest::RpmRecipe owner = foreign("acme-owner");
            owner.files[kPayload + "talvo-panel/VERSION"] = "acme-owner's copy\n";
            install(owner, {"--replacefiles"});
            inTheWay.insert(inTheWay.end(), {"acme-owner", "talvo-panel"});
            break;
        }
        case CONFLICTS: {
            wxtest::RpmRecipe guard = foreign("acme-guard");
            guard.conflicts = {"talvo-panel"};
            install(guard, {"--nodeps"});
            inTheWay.insert(inTheWay.end(), {"acme-guard", "talvo-panel"});
            break;
        }
        case OBSOLETES: {
            wxtest::RpmRecipe successor = foreign("acme-successor");
            successor.obsoletes = {"talvo-panel"};
            // Installing it would take the panel away: it comes into the
            // database beside it.
            install(successor, {"--nodeps", "--justdb", "--noscripts"});
            if (panelHeld) rpm.run({"-i", "--justdb", "--nodeps", "--nosignature", world.source() / wxtest::centOsServedFile("talvo-panel")});
            inTheWay.insert(inTheWay.end(), {"acme-successor", "talvo-panel"});
            break;
        }
        case TWO_VERSIONS:
            if (!contains(rpm.talvo(), "talvo-base-"))
                install(wxtest::centOsSample("talvo-base", "18.0.0"), {"--nodeps", "--replacefiles", "--oldpackage"});
            // A second instance beside the first: -i, not -U.
            rpm.checked({"-i", "--nodeps", "--replacefiles", "--oldpackage", "--nosignature",
                         wxtest::buildRpm(scratch.path(), wxtest::centOsSample("talvo-base", "18.0.1"))});
            inTheWay.push_back("talvo-base");
            break;
        case BROKEN_DEPENDENCIES: {
            wxtest::RpmRecipe broken = foreign("acme-broken");
            broken.requires_ = {"acme-missing >= 3"};
            install(broken, {"--nodeps"});
            // The panel's requirement taken by a package erased without a word.
            if (panelHeld) inTheWay.push_back("acme-missing");
            inTheWay.push_back("acme-broken");
            break;
        }
        case FOREIGN_KEY: {
            const wxtest::SigningKey stranger;
            const std::string key = scratch / "stranger.asc";
            wxtest::writeFile(key, stranger.armoured());
            rpm.checked({"--import", key});
            break;
        }
        case FILES_MISSING:
            if (!contains(rpm.talvo(), "talvo-base-"))
                rpm.checked({"-i", "--justdb", "--nodeps", "--nosignature", world.source() / wxtest::centOsServedFile("talvo-base")});
            fs::remove_all(kPayload + "talvo-base");
            inTheWay.push_back("talvo-base");
            break;
        default: break;
        }
        (void)c;
    }

    // What differs from what the command asks for; "" when it holds.
    static std::string stateMismatch(const Case& c, const wxtest::RpmCommand& command, const HostRpm& rpm,
                                     const std::string& heldBefore) {
        const std::string held = rpm.talvo();
        std::string wrong;
        // A newer panel from elsewhere stands for the one asked for.
        const auto installed = [&](const std::string& name) {
            return contains(held, name + "-18.0.2-1.") ||
                   (name == "talvo-panel" && has(c, NEWER_ELSEWHERE) && contains(held, name + "-18.0.5-1.")) ||
                   (name == "talvo-panel" && has(c, EPOCH_NEWER) && contains(held, name + "-18.0.1-1."));
        };
        for (const std::string& name : command.wanted)
            if (!installed(name)) wrong += name + " not installed; ";
        if (c.command == REMOVE && contains(held, "talvo-panel-")) wrong += "talvo-panel still there; ";
        if (c.command == SWITCH && contains(held, "talvo-websrv-classic-")) wrong += "talvo-websrv-classic still there; ";
        if (c.command == PATCHES && !contains(wxtest::installedPatches(), "<patch version=\"3\""))
            wrong += "patch 3 not recorded; ";
        const std::set<std::string> before = wxtest::lineSet(heldBefore);
        for (const std::string& line : wxtest::lineSet(held)) {
            const bool wanted = std::any_of(command.wanted.begin(), command.wanted.end(),
                                            [&](const std::string& name) { return line.rfind(name + "-", 0) == 0; });
            if (!wanted && before.count(line) == 0) wrong += line + " installed; ";
        }
        // The files of what the command installed are there as rpm says
        // (the host's macros may keep some away: rpm -V knows).
        if (c.command == INSTALL || c.command == ADD || c.command == SWITCH)
            for (const std::string& name : command.wanted) {
                // What was there before, the command did not install.
                const bool there = std::any_of(before.begin(), before.end(), [&](const std::string& line) {
                    return line.rfind(name + "-18.0.2-1.", 0) == 0;
                });
                if (there) continue;
                // The third patch rewrites a file of the base.
                if (name == "talvo-base" && contains(wxtest::installedPatches(), "<patch version=\"3\"")) continue;
                const wxtest::RunResult verify = rpm.run({"-V", "--nodeps", name});
                if (verify.status != 0 && installed(name))
                    wrong += "rpm -V " + name + ": " + verify.out + verify.err + "; ";
            }
        if (!wrong.empty()) wrong += "rpm holds:\n" + held;
        return wrong;
    }

};

TEST(RpmHostAttack, Attack) { wxtest::runTableOrSeedsAttack<Attack>("rpm_host_attack", rows(), drawCase); }

} // namespace
