// What an administrator new to the program runs into, run as the built
// program in the tests' program world: every command ends as it says (a
// typo, a refusal or an error is a failure that names its reason, in the
// output and in the log), and a command that only looks leaves the system's
// package database, package lists and architectures and the source's files
// and modes as they were.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/message_format.h"
#include "installers/debian_apt_configurator.h"
#include "messages/messages.h"
#include "program_world.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "tools/basics.h"
#include "tools/package_builders.h"

namespace {
// A namespace of its own: the test programs are built in unity batches.
namespace commandoutcomes {

namespace fs = std::filesystem;
using wxtest::componentLine;
using wxtest::contains;
using wxtest::Findings;
using wxtest::ProgramWorld;

const std::string kDebianBuild = "talvo/18.0.2/dist-debian-12-x86_64";

// Every entry below the directory, sorted: its path and mode, a file's size
// and a hash of its bytes, a link's target.
std::string treeState(const std::string& directory) {
    if (!fs::exists(directory)) return "(none)\n";
    std::vector<std::string> entries;
    for (auto it = fs::recursive_directory_iterator(directory); it != fs::recursive_directory_iterator(); ++it) {
        struct stat st;
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        char mode[16];
        std::snprintf(mode, sizeof mode, " %06o", static_cast<unsigned>(st.st_mode));
        std::string line = it->path().string() + mode;
        if (S_ISREG(st.st_mode)) {
            const std::string bytes = wxtest::readFile(it->path());
            line += " " + std::to_string(bytes.size()) + " " + std::to_string(std::hash<std::string>{}(bytes));
        }
        if (S_ISLNK(st.st_mode)) line += " -> " + fs::read_symlink(it->path()).string();
        entries.push_back(line);
    }
    std::sort(entries.begin(), entries.end());
    std::string text;
    for (const std::string& entry : entries) text += entry + "\n";
    return text;
}

// What the system shows of its packages: what dpkg has installed, and what
// it and APT know beside that.
std::string packageState() { return "dpkg status:\n" + ProgramWorld::dpkgStatus(); }
std::string aptState() {
    return "foreign architectures:\n" + wxtest::runChecked({"dpkg", "--print-foreign-architectures"}).out +
           "APT lists:\n" + treeState("/var/lib/apt/lists") + "APT cache:\n" + treeState("/var/cache/apt");
}

// The first line in which two states differ.
std::string firstDifference(const std::string& before, const std::string& after) {
    std::istringstream a(before), b(after);
    std::string x, y;
    while (true) {
        const bool moreA = static_cast<bool>(std::getline(a, x));
        const bool moreB = static_cast<bool>(std::getline(b, y));
        if (!moreA && !moreB) return std::string();
        if (!moreA || !moreB || x != y) return "before: " + (moreA ? x : "(end)") + "\n  after: " + (moreB ? y : "(end)");
    }
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string unknownComponent(const std::string& quoted) {
    return (messageFormat("err_unknown_components") % "Talvo 18.0.2" % quoted %
            "base, panel, sitebuilder, sitebuilder-templates, mailserver, mailguard, webserver, websrv-classic, "
            "websrv-light")
        .str();
}

std::string examineFailed(const std::string& script) {
    return (messageFormat("err_examine_launch_failed") % script).str();
}

// One table: command line, exit status, what the output (and, for a
// failure, the log) says and must not say, and what the run may change. The
// rows run in order, a stage at a time, each stage in a world of its own:
// refusals before the package manager is asked anything, commands that look
// or check without installing, and commands after an installation (its row
// is the first of the stage). In the arguments "@URL@" is the served source,
// "@LOCAL@" the same copy named as a directory, "@BROKEN@" a copy with a
// malformed product file, "@LINKED@" a copy whose build check is a symbolic
// link to a script elsewhere.
enum Stage { REFUSED, LOOKING, INSTALLED };
enum Changes { NOTHING, PACKAGES };

struct Row {
    Stage stage;
    const char* what;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> said;
    std::vector<std::string> notSaid;
    Changes changes;
    std::vector<std::string> env;
    std::string refused;   // a file of the served source that nginx refuses during the row
};

const std::vector<Row>& outcomes() {
    const std::string noRelease =
        (messageFormat("err_installed_matches_no_release") % "1.0" % "ovq" % "wx-system-main" % "4.2.1").str();
    const std::string components = componentLine("base", "install", "Talvo core services");
    static const std::vector<Row> rows = {
        {REFUSED, "a misspelt component of a dry run",
         {"install", "talvo", "--components", "bsae", "--dry-run", "--source", "@URL@"}, 1,
         {"\nERROR: " + unknownComponent("'bsae'")}, {"No additional packages"}, NOTHING, {}, ""},
        {REFUSED, "a misspelt preset", {"install", "talvo", "--preset", "Typicl", "--source", "@URL@"}, 1,
         {"\nERROR: " + (messageFormat("err_unknown_install_type") % "Typicl" % "Typical, Minimal, Full, Custom").str()},
         {"InstTypes data", "support"}, NOTHING, {}, ""},
        {REFUSED, "a missing source", {"list", "--source", "/nonexistent/"}, 1,
         {Messages::get("err_read_prodsinfo") + "/nonexistent/products.inf3:\n"}, {}, NOTHING, {}, ""},
        {REFUSED, "a malformed product file", {"list", "--source", "@BROKEN@"}, 1,
         {"Syntax error in file @BROKEN@talvo/versions.inf3:\nline 4, column 1: Error reading end tag."}, {}, NOTHING,
         {}, ""},
        // The wizard's input ends at once.
        {REFUSED, "no arguments", {}, 1, {"\nERROR: " + Messages::get("err_user_lost") + "\n"},
         {"internal error"}, NOTHING, {}, ""},
        {REFUSED, "the wizard", {"--console-interface"}, 1,
         {"\nERROR: " + Messages::get("err_user_lost") + "\n"}, {"internal error"}, NOTHING, {}, ""},
        {LOOKING, "the components of a release", {"list", "TALVO_18_0_2", "--components", "--source", "@URL@"}, 0,
         {components}, {"Registering"}, NOTHING, {}, ""},
        {LOOKING, "the components, from a directory",
         {"list", "TALVO_18_0_2", "--components", "--source", "@LOCAL@"}, 0, {components}, {}, NOTHING, {}, ""},
        {LOOKING, "a dry run", {"install", "talvo", "--components", "base", "--dry-run", "--source", "@URL@"}, 0,
         {"talvo-base"}, {}, NOTHING, {}, ""},
        {LOOKING, "a check that nginx refuses",
         {"install", "talvo", "--components", "base,panel", "--source", "@URL@"}, 1,
         {"\nERROR: " + Messages::get("examine_unpassed"), "Panel prerequisites", examineFailed("exit-as-asked.sh")},
         {Messages::get("install_ok")}, NOTHING, {}, "talvo/18.0.2/examine/exit-as-asked.sh"},
        {LOOKING, "a check that is a link",
         {"install", "talvo", "--components", "base", "--skip-gpg-check", "--source", "@LINKED@"}, 1,
         {"\nERROR: " + Messages::get("examine_unpassed"), "Server readiness", "is a symbolic link"},
         {Messages::get("install_ok")}, NOTHING, {}, ""},
        {LOOKING, "a critical check from a directory",
         {"install", "talvo", "--components", "base,panel", "--source", "@LOCAL@"}, 1,
         {"\nERROR: " + Messages::get("examine_unpassed"), "The panel's port is taken by another service."}, {},
         NOTHING, {"SAMPLE_EXAMINE_RESULT=2"}, ""},
        {INSTALLED, "the installation, from a directory",
         {"install", "talvo", "--components", "base,panel", "--source", "@LOCAL@"}, 0,
         {Messages::get("warn_examine_issues") + "\nPanel prerequisites\n", Messages::get("install_ok"),
          Messages::get("diskspace_page_required_in_dirs"), "/opt/talvo: 300.00 Mb.\n", "/var/lib/talvo: 100.00 Mb.\n"},
         {"Unable to determine the amount of free disk space", "Registering"}, PACKAGES, {"SAMPLE_EXAMINE_RESULT=1"},
         ""},
        {INSTALLED, "a misspelt component to add", {"add", "talvo", "--components", "bsae", "--source", "@URL@"}, 1,
         {"\nERROR: " + unknownComponent("'bsae'")}, {"You already have"}, NOTHING, {}, ""},
        {INSTALLED, "misspelt components to remove",
         {"remove", "talvo", "--components", "panle,bsae", "--source", "@URL@"}, 1,
         {"\nERROR: " + unknownComponent("'panle', 'bsae'")}, {}, NOTHING, {}, ""},
        {INSTALLED, "an installed product", {"install", "talvo", "--components", "base", "--source", "@URL@"}, 1,
         {"\nERROR: " + (messageFormat("err_prod_ver_already_installed") % "18.0.2" % "talvo").str()}, {}, NOTHING, {},
         ""},
        {INSTALLED, "the installed product's releases", {"list", "talvo", "--source", "@URL@"}, 0,
         {"(currently installed)"}, {}, NOTHING, {}, ""},
        {INSTALLED, "a product installed in a version no release has", {"list", "ovq", "--source", "@URL@"}, 1,
         {"\nERROR: " + noRelease}, {"There are no suitable product versions"}, NOTHING, {}, ""},
        {INSTALLED, "its release's components", {"list", "OVQ_4_2_1", "--components", "--source", "@URL@"}, 1,
         {"\nERROR: " + noRelease}, {}, NOTHING, {}, ""},
        {INSTALLED, "a component of it to remove", {"remove", "ovq", "--components", "base", "--source", "@URL@"}, 1,
         {"\nERROR: " + noRelease}, {"not installed yet"}, NOTHING, {}, ""},
        // The light web server conflicts with the classic one: the log names
        // the component that goes, apart from the sentence that announces it.
        {INSTALLED, "the classic web server", {"add", "talvo", "--components", "websrv-classic", "--source", "@URL@"},
         0, {Messages::get("install_ok")}, {}, PACKAGES, {}, ""},
        {INSTALLED, "the light web server in its place",
         {"add", "talvo", "--components", "websrv-light", "--source", "@URL@"}, 0,
         {Messages::get("removed_comps_by_deps") + " Classic web server (websrv-classic)\n"}, {}, PACKAGES, {}, ""},
        {INSTALLED, "apt-get's own reason", {"add", "talvo", "--components", "mailguard", "--source", "@URL@"}, 1,
         {(messageFormat("err_tool_reported") % "apt-get").str() + "\nE: Version '1.3.9-1' for 'mailguard' was not found"},
         {}, NOTHING, {}, ""},
    };
    return rows;
}

// Runs the rows of the stage in a world of their own; "" when each held.
std::string runStage(Stage stage) {
    return wxtest::inPrivateHost({}, [stage] {
        Findings findings;
        ProgramWorld world;
        // OVQ's key package is a package of the distribution, installed in a
        // version that none of OVQ's releases has.
        world.replaceInServed("ovq/versions.inf3", "<keypackage>ovq-base</keypackage>",
                              "<keypackage>wx-system-main</keypackage>");
        wxtest::TempDir packages;
        wxtest::DebRecipe distribution;
        distribution.name = "wx-system-main";
        wxtest::AptWorld::dpkgInstall({wxtest::buildDeb(packages.path(), distribution)});
        // The add-on's build names a version that its repository lacks.
        world.replaceInServed("mailguard/1.3.0/debian-12-x86_64.xml", "version=\"1.3.0\" release=\"1\"",
                              "version=\"1.3.9\" release=\"1\"");

        wxtest::SampleSourceCopy broken;
        wxtest::writeFile(broken / "talvo/versions.inf3",
                          "<?xml version=\"1.0\"?>\n<product id=\"talvo\">\n<release id=\"x\">\n</product>\n");
        wxtest::SampleSourceCopy linked;
        wxtest::TempDir elsewhere;
        wxtest::writeFile(elsewhere / "check.sh", "#!/bin/sh\ntouch '" + elsewhere.path() + "/ran'\n", 0644);
        fs::remove(linked / "talvo/18.0.2/examine/always-pass.sh");
        fs::create_symlink(elsewhere / "check.sh", linked / "talvo/18.0.2/examine/always-pass.sh");

        const std::vector<std::pair<std::string, std::string>> places = {{"@URL@", world.url()},
                                                                         {"@LOCAL@", world.source().path() + "/"},
                                                                         {"@BROKEN@", broken.path() + "/"},
                                                                         {"@LINKED@", linked.path() + "/"}};
        auto placed = [&](std::string text) {
            for (const auto& place : places) text = wxtest::replacedEvery(text, place.first, place.second);
            return text;
        };
        auto sources = [&] {
            return treeState(world.source().path()) + treeState(broken.path()) + treeState(linked.path()) +
                   treeState(elsewhere.path());
        };

        for (const Row& row : outcomes()) {
            if (row.stage != stage) continue;
            std::vector<std::string> args;
            for (const std::string& arg : row.args) args.push_back(placed(arg));
            if (!row.refused.empty()) world.refuse(row.refused);
            const std::string packagesBefore = packageState();
            const std::string aptBefore = aptState();
            const std::string sourcesBefore = sources();
            const std::string::size_type from = ProgramWorld::logSize();
            const wxtest::RunResult run = world.run(args, row.env);
            if (!row.refused.empty()) world.trickle("");
            const std::string output = run.out + run.err;
            const std::string log = ProgramWorld::logSince(from);

            findings.expect(run.status == row.status, std::string(row.what) + ": exit status", &run);
            for (const std::string& text : row.said) {
                findings.expect(contains(output, placed(text)), std::string(row.what) + ": no \"" + placed(text) + "\"",
                                &run);
                if (row.status == 0) continue;
                // The log has the error as "Error: " and its text.
                for (std::string line : linesOf(placed(text))) {
                    if (line.rfind("ERROR: ", 0) == 0) line.erase(0, 7);
                    findings.expect(contains(log, line), std::string(row.what) + ": the log lacks \"" + line + "\"");
                }
            }
            for (const std::string& text : row.notSaid)
                findings.expect(!contains(output, text), std::string(row.what) + ": \"" + text + "\" said", &run);
            if (row.changes == NOTHING) {
                const std::string changed = firstDifference(packagesBefore, packageState());
                findings.expect(changed.empty(), std::string(row.what) + ": the installed packages changed\n  " + changed);
            }
            const std::string aptChanged = firstDifference(aptBefore, aptState());
            findings.expect(aptChanged.empty(), std::string(row.what) + ": APT's state changed\n  " + aptChanged);
            const std::string sourceChanged = firstDifference(sourcesBefore, sources());
            findings.expect(sourceChanged.empty(), std::string(row.what) + ": a source changed\n  " + sourceChanged);
        }
        findings.expect(!wxtest::exists(elsewhere / "ran"), "the linked check ran");
        if (stage == INSTALLED)
            findings.expect(contains(ProgramWorld::dpkgList(), "talvo-panel 18.0.2-1\n"),
                            "dpkg lists:\n" + ProgramWorld::dpkgList());
        // The installer's own package lists stay for the next run.
        if (stage != REFUSED)
            findings.expect(
                !wxtest::AptWorld::filesBelow(std::string(DebianAPTConfigurator::kStateDirectory) + "/lists").empty(),
                "no package lists of the installer's own");
        return findings.result();
    });
}

TEST(CommandOutcomes, RefusalsBeforeThePackageManagerIsAsked) { EXPECT_EQ("", runStage(REFUSED)); }

TEST(CommandOutcomes, LookingAndCheckingTouchNothing) { EXPECT_EQ("", runStage(LOOKING)); }

TEST(CommandOutcomes, AfterAnInstallationFromADirectory) { EXPECT_EQ("", runStage(INSTALLED)); }

// The installed release is still in the catalogue, but no longer with a build
// for this system (and no other release of the product has one): the
// commands that work on the installed product refuse, and say that its
// installed version is no longer available, never that it is not installed.
TEST(CommandOutcomes, AnInstalledReleaseWithoutABuildForThisSystem) {
    const struct {
        const char* what;
        std::vector<std::string> args;
    } table[] = {
        {"a component to add", {"add", "talvo", "--components", "mailserver"}},
        {"an update", {"update", "talvo"}},
        {"a component to remove", {"remove", "talvo", "--components", "panel"}},
        {"the product's releases", {"list", "talvo"}},
    };
    const std::string result = wxtest::inPrivateHost({}, [&table] {
        Findings findings;
        ProgramWorld world;
        const wxtest::RunResult installed =
            world.run({"install", "talvo", "--components", "base,panel", "--source", world.url()});
        findings.expect(installed.status == 0, "the installation", &installed);
        world.replaceInServed("talvo/versions.inf3",
                              "<build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" "
                              "config=\"18.0.2/debian-12-x86_64.xml\"",
                              "<build os_name=\"Linux\" os_vendor=\"Ubuntu\" os_version=\"22.04\" os_arch=\"x86_64\" "
                              "config=\"18.0.2/debian-12-x86_64.xml\"");
        const std::string packages = ProgramWorld::dpkgStatus();
        const std::string gone = (messageFormat("err_rel_nocurrent") % "talvo").str();
        const std::string notInstalled = (messageFormat("err_prod_nocurrent") % "talvo").str();
        for (const auto& row : table) {
            std::vector<std::string> args = row.args;
            args.insert(args.end(), {"--source", world.url()});
            const wxtest::RunResult run = world.run(args);
            const std::string output = run.out + run.err;
            findings.expect(run.status == 1 && contains(output, "\nERROR: " + gone) && !contains(output, notInstalled),
                            std::string(row.what) + ": not refused for the installed version no longer served", &run);
            findings.expect(ProgramWorld::dpkgStatus() == packages, std::string(row.what) + ": the packages changed");
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A dependency that the selection brings in from the distribution is marked
// as installed automatically, the product's packages as installed by hand:
// once the component that needed it is removed, APT's own clean-up removes
// the dependency too.
TEST(CommandOutcomes, DependenciesOfTheSelectionAreLeftToAptsCleanUp) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        // The panel now needs a package of the system's release.
        const std::string build = world.source() / kDebianBuild;
        wxtest::DebRecipe panel;
        panel.name = "talvo-panel";
        panel.version = "18.0.2-1";
        panel.extraFields = "Depends: talvo-base (>= 18.0.2), wx-system-main\n";
        wxtest::buildDeb(build, panel);
        fs::remove(build + "/dists/bookworm/main/binary-amd64/Packages.gz");
        wxtest::writeAptRepository(build, "Talvo sample", &world.key());

        const std::vector<std::string> source = {"--source", world.url()};
        std::vector<std::string> install = {"install", "talvo", "--components", "base,panel"};
        install.insert(install.end(), source.begin(), source.end());
        const wxtest::RunResult installed = world.run(install);
        findings.expect(installed.status == 0 && contains(ProgramWorld::dpkgList(), "wx-system-main 1.0-1\n"),
                        "install", &installed);
        const std::string manual = wxtest::runChecked({"apt-mark", "showmanual"}).out;
        const std::string automatic = wxtest::runChecked({"apt-mark", "showauto"}).out;
        findings.expect(automatic == "wx-system-main\n", "installed automatically:\n" + automatic);
        findings.expect(contains(manual, "talvo-base\n") && contains(manual, "talvo-panel\n") &&
                            contains(manual, "talvo-bootstrap\n"),
                        "installed by hand:\n" + manual);

        std::vector<std::string> remove = {"remove", "talvo", "--components", "panel"};
        remove.insert(remove.end(), source.begin(), source.end());
        const wxtest::RunResult removed = world.run(remove);
        findings.expect(removed.status == 0 && !contains(ProgramWorld::dpkgList(), "talvo-panel"), "remove", &removed);
        const std::string cleanUp = wxtest::runChecked({"apt-get", "-s", "autoremove"}).out;
        findings.expect(contains(cleanUp, "Remv wx-system-main") && !contains(cleanUp, "Remv talvo-"),
                        "apt-get -s autoremove:\n" + cleanUp);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// dpkg learns of i386 only when a package step installs an i386 package:
// a dry run of the same selection sees the package (APT is shown i386) but
// leaves dpkg's architectures as they are.
TEST(CommandOutcomes, TheFirstI386PackageRegistersTheArchitecture) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        // The panel as an i386 package, indexed for amd64 and i386.
        const std::string build = world.source() / kDebianBuild;
        fs::remove(build + "/talvo-panel_18.0.2-1_all.deb");
        wxtest::DebRecipe panel;
        panel.name = "talvo-panel";
        panel.version = "18.0.2-1";
        panel.architecture = "i386";
        wxtest::buildDeb(build, panel);
        const std::string suite = build + "/dists/bookworm";
        for (const char* arch : {"amd64", "i386"}) {
            const std::string index = suite + "/main/binary-" + arch;
            fs::create_directories(index);
            fs::remove(index + "/Packages.gz");
            wxtest::writeFile(index + "/Packages", wxtest::runChecked({"env", "-C", build, "dpkg-scanpackages",
                                                                       "--multiversion", "-a", arch, ".", "/dev/null"})
                                                       .out);
        }
        fs::remove(suite + "/Release");
        fs::remove(suite + "/InRelease");
        const std::string prefix = "APT::FTPArchive::Release::";
        wxtest::writeFile(suite + "/Release",
                          wxtest::runChecked({"apt-ftparchive", "-o", prefix + "Origin=Talvo sample", "-o",
                                              prefix + "Suite=stable", "-o", prefix + "Codename=bookworm", "-o",
                                              prefix + "Architectures=amd64 i386", "-o", prefix + "Components=main",
                                              "release", suite})
                              .out);
        world.key().signRelease(suite);
        world.replaceInServed("talvo/18.0.2/debian-12-x86_64.xml",
                              "talvo-panel_18.0.2-1_all.deb\" version=\"18.0.2\" release=\"1\" arch=\"all\"",
                              "talvo-panel_18.0.2-1_i386.deb\" version=\"18.0.2\" release=\"1\" arch=\"i386\"");
        auto foreign = [] { return wxtest::runChecked({"dpkg", "--print-foreign-architectures"}).out; };

        const std::vector<std::string> request = {"install", "talvo", "--components", "base,panel", "--source",
                                                  world.url()};
        std::vector<std::string> dryRun = request;
        dryRun.push_back("--dry-run");
        const wxtest::RunResult looked = world.run(dryRun);
        findings.expect(looked.status == 0 && contains(looked.out, "talvo-panel"), "dry run", &looked);
        findings.expect(foreign().empty(), "the dry run registered: " + foreign());

        const wxtest::RunResult installed = world.run(request);
        findings.expect(installed.status == 0 && contains(installed.out + installed.err, "Registering i386"), "install",
                        &installed);
        findings.expect(foreign() == "i386\n", "registered: " + foreign());
        const std::string panelArch =
            wxtest::runChecked({"dpkg-query", "-W", "-f", "${Architecture}", "talvo-panel"}).out;
        findings.expect(panelArch == "i386", "the panel's architecture: " + panelArch);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A mirror made by the mirror mode (its builds chosen by the system as the
// OS list shows it) carries the build's checking scripts: an installation
// from it runs them as one from the source does.
TEST(CommandOutcomes, TheMirrorCarriesTheChecks) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        wxtest::TempDir scratch;
        const std::string mirror = scratch / "mirror";
        const wxtest::RunResult osList =
            world.run({"--show-os-list", "--select-release-id", "TALVO_18_0_2", "--source", world.url()});
        findings.expect(contains(osList.out, "Debian12: debian-12-x86_64.xml\n"), "the OS list", &osList);
        const wxtest::RunResult copied = world.run({"--source", world.url(), "--target", mirror, "--select-release-id",
                                                    "TALVO_18_0_2", "--mirror-os", "Debian12"});
        findings.expect(copied.status == 0, "mirror", &copied);
        for (const char* file : {"talvo/18.0.2/debian-12-x86_64.xml", "talvo/18.0.2/examine/always-pass.sh",
                                 "talvo/18.0.2/examine/exit-as-asked.sh"})
            findings.expect(wxtest::exists(mirror + "/" + file), std::string("the mirror lacks ") + file);
        findings.expect(!wxtest::exists(mirror + "/talvo/18.0.2/centos-7-x86_64.xml"), "the CentOS build was copied");

        const wxtest::RunResult install = world.run(
            {"install", "talvo", "--components", "base,panel", "--source", mirror + "/"}, {"SAMPLE_EXAMINE_RESULT=2"});
        findings.expect(install.status == 1 && contains(install.out, Messages::get("examine_unpassed")) &&
                            contains(install.out, "The panel's port is taken by another service."),
                        "installation from the mirror", &install);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The names in the root directory, one a line.
std::string rootEntries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("/")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += name + "\n";
    return text;
}

// An empty download directory ("--target ''"; "--target=" and an empty
// TARGET of the rc file are refused as they are read) would be the root
// directory: every mode that downloads from a network source refuses it
// before it asks the server for anything; from a directory source nothing
// is downloaded and the run goes on.
TEST(CommandOutcomes, AnEmptyTargetIsRefusedBeforeAnythingIsFetched) {
    const std::string refused = "ERROR: " + (messageFormat("err_param_invalid") % "target" % "").str();
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string said;
    } rows[] = {
        {"the mirror mode",
         {"--source", "@URL@", "--target", "", "--select-release-id", "TALVO_18_0_2", "--mirror-os", "Debian12"},
         1,
         refused},
        {"a listing", {"list", "--source", "@URL@", "--target", ""}, 1, refused},
        {"a dry run", {"install", "talvo", "--components", "base", "--dry-run", "--source", "@URL@", "--target", ""}, 1,
         refused},
        {"a listing from a directory", {"list", "--source", "@LOCAL@", "--target", ""}, 0, "(Talvo)"},
    };
    const std::string result = wxtest::inPrivateHost({}, [&] {
        Findings findings;
        ProgramWorld world;
        const wxtest::ReadOnlyRoot readOnly;
        const std::string rootBefore = rootEntries();
        for (const auto& row : rows) {
            std::vector<std::string> args;
            for (const std::string& arg : row.args)
                args.push_back(wxtest::replacedEvery(wxtest::replacedEvery(arg, "@URL@", world.url()), "@LOCAL@",
                                                     world.source().path() + "/"));
            const std::size_t asked = world.requests().size();
            const wxtest::RunResult run = world.run(args);
            findings.expect(run.status == row.status && contains(run.out + run.err, row.said),
                            std::string(row.what) + ": no \"" + row.said + "\"", &run);
            findings.expect(world.requests().size() == asked, std::string(row.what) + ": the server was asked");
            findings.expect(rootEntries() == rootBefore, std::string(row.what) + ": the root directory changed");
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The misspelt component is named in the language of the run, in each of the
// twelve: the error printed in English under every locale before.
TEST(CommandOutcomes, TheMisspeltComponentIsNamedInTheRunsLanguage) {
    const struct {
        const char* locale;
        const char* said;
    } table[] = {
        {"de_DE.UTF-8", "ERROR: Talvo 18.0.2 hat keine Komponente namens 'nosuch'. Die Komponenten sind: base, "},
        {"es_ES.UTF-8", "ERROR: Talvo 18.0.2 no tiene ningún componente llamado 'nosuch'. Sus componentes son: base, "},
        {"fr_FR.UTF-8", "ERROR: Talvo 18.0.2 n'a aucun composant nommé 'nosuch'. Ses composants sont\u00A0: base, "},
        {"it_IT.UTF-8", "ERROR: Talvo 18.0.2 non ha alcun componente denominato 'nosuch'. I suoi componenti sono: base, "},
        {"ja_JP.UTF-8", "ERROR: Talvo 18.0.2 には 'nosuch' という名前のコンポーネントがありません。"},
        {"ko_KR.UTF-8", "ERROR: Talvo 18.0.2에는 'nosuch'(이)라는 구성 요소가 없습니다. 구성 요소: base, "},
        {"nl_NL.UTF-8", "ERROR: Talvo 18.0.2 heeft geen component met de naam 'nosuch'. De componenten zijn: base, "},
        {"pl_PL.UTF-8", "ERROR: Talvo 18.0.2 nie ma komponentu o nazwie 'nosuch'. Jego komponenty to: base, "},
        {"pt_BR.UTF-8", "ERROR: Talvo 18.0.2 não tem nenhum componente chamado 'nosuch'. Os componentes são: base, "},
        {"ru_RU.UTF-8", "ERROR: У Talvo 18.0.2 нет компонента с именем 'nosuch'. Его компоненты: base, "},
        {"zh_CN.UTF-8", "ERROR: Talvo 18.0.2 没有名为 'nosuch' 的组件。其组件为：base, "},
        {"zh_TW.UTF-8", "ERROR: Talvo 18.0.2 沒有名為 'nosuch' 的元件。其元件為：base, "},
    };
    const std::string result = wxtest::inPrivateHost({}, [&table] {
        Findings findings;
        ProgramWorld world;
        for (const auto& row : table) {
            if (!wxtest::exists(std::string(WX_TEST_LOCALE_DIR) + "/" + std::string(row.locale).substr(0, 5) +
                                ".utf8/LC_CTYPE")) {
                findings.expect(false, std::string("the locale ") + row.locale + " was not compiled");
                continue;
            }
            const wxtest::RunResult run =
                world.run({"install", "talvo", "--components", "base,nosuch", "--dry-run", "--source",
                           world.source().path() + "/"},
                          {std::string("LC_ALL=") + row.locale, std::string("LANG=") + row.locale,
                           std::string("LOCPATH=") + WX_TEST_LOCALE_DIR});
            findings.expect(run.status == 1 && contains(run.out, row.said), std::string(row.locale) + ": not said",
                            &run);
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

} // namespace commandoutcomes
} // namespace
