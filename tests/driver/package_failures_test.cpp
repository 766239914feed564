// Installations whose packages or package-manager state go wrong, by the
// built program on the APT road: maintainer scripts that fail, two packages
// that ship one file, package files that are not what the repository index
// says, a dpkg database that an earlier run left unfinished or that holds a
// package. Each row is judged the same way: the run fails and says why
// (dpkg's or apt's own words), claims nothing it did not do, leaves a dpkg
// database the next run reads, and once the cause is gone that next run
// completes the installation.

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/message_format.h"
#include "messages/messages.h"
#include "program_world.h"
#include "support/private_host.h"
#include "support/processes.h"

namespace {
// A namespace of its own: the test programs are built in unity batches.
namespace packagefailures {

using wxtest::contains;
using wxtest::Findings;
using wxtest::ProgramWorld;

const std::string kDist = "talvo/18.0.2/dist-debian-12-x86_64";
const std::string kRpmDist = "talvo/18.0.2/dist-centos-7-x86_64";
const std::vector<std::string> kCentOs = {"--override-os-vendor", "CentOS", "--override-os-version", "7",
                                          "--override-os-arch", "x86_64"};
const std::string kOldDist = "talvo/17.8.11/dist-debian-12-x86_64";

// While this file exists the scripts the cases build fail.
const std::string kSwitch = "/etc/talvo/scripts-fail";

// "name state version" of each talvo package dpkg knows, sorted; the state
// is dpkg's abbreviation ("ii" installed, "iF" half-configured, "rc" only
// its configuration left...).
std::string talvoStates() {
    const wxtest::RunResult query =
        wxtest::runChecked({"dpkg-query", "-W", "-f", "${Package} ${db:Status-Abbrev}${Version}\\n"});
    std::istringstream in(query.out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("talvo-", 0) != 0) continue;
        std::string name, state, version;
        std::istringstream fields(line);
        fields >> name >> state >> version;
        lines.push_back(name + " " + state + " " + version);
    }
    std::sort(lines.begin(), lines.end());
    return wxtest::joinedLines(lines);
}

// "name-version-release" of each talvo package rpm holds, sorted.
std::string talvoRpms() {
    std::istringstream in(ProgramWorld::rpmList());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("talvo-", 0) == 0) lines.push_back(line);
    return wxtest::joinedLines(lines);
}

// A sample package with the scripts and files given, in place of the one
// the build serves.
wxtest::DebRecipe sample(const std::string& name, const std::string& version, const std::string& depends) {
    wxtest::DebRecipe recipe = wxtest::debRecipe(name, version, depends.empty() ? "" : "Depends: " + depends + "\n");
    recipe.files = {{"/opt/sample-payload/" + name + "/VERSION", name + " " + version + "\n"}};
    return recipe;
}
wxtest::DebRecipe panel(const std::string& version = "18.0.2-1") {
    return sample("talvo-panel", version, "talvo-base (>= " + version.substr(0, version.find('-')) + ")");
}

// A maintainer script that fails while the switch is on, saying so on its
// error output with its package and the action dpkg gave it.
std::string failingScript(const std::string& package, const std::string& script) {
    return "#!/bin/sh\nif [ -e " + kSwitch + " ]; then echo \"" + package + " " + script +
           " $1: the switch is on\" >&2; exit 1; fi\nexit 0\n";
}
// One that prints a lot before it ends as the switch says. It names the
// cause first: apt-get copies dpkg's output from a terminal of its own and
// may drop what is still on its way there when dpkg ends (seen on a loaded
// machine with the last few kilobytes of the chatter).
std::string chattyScript(const std::string& package, const std::string& script) {
    return "#!/bin/sh\nif [ -e " + kSwitch + " ]; then echo \"" + package + " " + script +
           " $1: the switch is on\" >&2; fi\ni=0\nwhile [ $i -lt 20000 ]; do echo \"" + package + " " + script +
           " line $i of its chatter\"; i=$((i+1)); done\nif [ -e " + kSwitch + " ]; then exit 1; fi\nexit 0\n";
}

void switchOn() { wxtest::writeFile(kSwitch, ""); }
void switchOff() { ::unlink(kSwitch.c_str()); }

std::string debFile(const std::string& dist, const std::string& name, const std::string& version) {
    return dist + "/" + name + "_" + version + "_all.deb";
}

struct Scene {
    ProgramWorld& world;
    Findings& findings;
    std::vector<std::string> source;
    bool rpm;

    wxtest::RunResult run(std::vector<std::string> args) const {
        args.insert(args.end(), source.begin(), source.end());
        return world.run(args);
    }
    // A run that must succeed to set the case up.
    void mustRun(const std::vector<std::string>& args) const {
        const wxtest::RunResult result = run(args);
        findings.expect(result.status == 0, "setting up: " + wxtest::joinedLines(args), &result);
    }
};

struct Row {
    const char* name;
    void (*before)(Scene& scene);
    std::vector<std::string> args;  // the source is added
    int status;
    std::vector<std::string> says;  // what its output holds: the cause, in the tool's words
    std::string states;             // what the package database holds after it
    void (*mend)(Scene& scene);
    std::vector<std::string> again;  // the run that completes it once mended
    std::string statesAfter;
    // A success applies changes and says so; false for one that finds
    // nothing left to do.
    bool applies = true;
};

const std::vector<std::string> kInstallBoth = {"install", "talvo", "--components", "base,panel"};
const std::vector<std::string> kAddBoth = {"add", "talvo", "--components", "base,panel"};
const std::vector<std::string> kAddPanel = {"add", "talvo", "--components", "panel"};
const std::vector<std::string> kUpgrade = {"upgrade", "TALVO_18_0_2"};
const std::vector<std::string> kUpdate = {"update", "talvo"};
const std::vector<std::string> kRemovePanel = {"remove", "talvo", "--components", "panel"};

const std::string kBothInstalled = "talvo-base ii 18.0.2-1\ntalvo-bootstrap ii 18.0.2-1\ntalvo-panel ii 18.0.2-1\n";
const std::string kUnpacked = "talvo-base iU 18.0.2-1\ntalvo-bootstrap iU 18.0.2-1\n";
const std::string kPanelHalfConfigured =
    "talvo-base ii 18.0.2-1\ntalvo-bootstrap ii 18.0.2-1\ntalvo-panel iF 18.0.2-1\n";
const std::string kBaseInstalled = "talvo-base ii 18.0.2-1\ntalvo-bootstrap ii 18.0.2-1\n";

// apt asks for the suite's InRelease "if modified since" the time of the
// one it has, and nginx answers "not modified" for the same second: a
// suite signed anew within the second of the one before would go unseen.
// Its files are dated a second after the old ones then.
void serveAnew(Scene& scene, const wxtest::DebRecipe& recipe, const std::string& build = kDist) {
    const std::string suite = scene.world.source() / (build + "/dists/bookworm");
    struct stat before {};
    ::stat((suite + "/InRelease").c_str(), &before);
    scene.world.replaceServedPackage(recipe, build);
    struct stat after {};
    ::stat((suite + "/InRelease").c_str(), &after);
    if (after.st_mtime > before.st_mtime) return;
    const struct timeval later[2] = {{before.st_mtime + 1, 0}, {before.st_mtime + 1, 0}};
    for (const char* name : {"/InRelease", "/Release", "/Release.gpg"}) ::utimes((suite + name).c_str(), later);
}

void servePanelWith(Scene& scene, const std::string& script, const std::string& text) {
    wxtest::DebRecipe recipe = panel();
    recipe.scripts[script] = text;
    serveAnew(scene, recipe);
}
void serveGoodPanel(Scene& scene) { serveAnew(scene, panel()); }
void off(Scene&) { switchOff(); }

void failingPostinst(Scene& scene) {
    servePanelWith(scene, "postinst", failingScript("talvo-panel", "postinst"));
    switchOn();
}
void failingPreinst(Scene& scene) {
    servePanelWith(scene, "preinst", failingScript("talvo-panel", "preinst"));
    switchOn();
}
void chattyPostinst(Scene& scene) {
    servePanelWith(scene, "postinst", chattyScript("talvo-panel", "postinst"));
    switchOn();
}
// The panel goes in, then its script fails when it is to go.
void installedWithFailing(Scene& scene, const std::string& script) {
    servePanelWith(scene, script, failingScript("talvo-panel", script));
    scene.mustRun(kInstallBoth);
    switchOn();
}
void failingPrerm(Scene& scene) { installedWithFailing(scene, "prerm"); }
void failingPostrm(Scene& scene) { installedWithFailing(scene, "postrm"); }

// The older release installed, its panel with a script that fails on the
// way to the newer one.
void olderWithFailing(Scene& scene, const std::string& script) {
    wxtest::DebRecipe old = panel("17.8.11-1");
    old.scripts[script] = failingScript("talvo-panel", script);
    serveAnew(scene, old, kOldDist);
    scene.mustRun({"install", "TALVO_17_8_11", "--components", "base,panel"});
    switchOn();
}
void olderWithFailingPrerm(Scene& scene) { olderWithFailing(scene, "prerm"); }
void newerWithFailingPreinst(Scene& scene) {
    scene.mustRun({"install", "TALVO_17_8_11", "--components", "base,panel"});
    servePanelWith(scene, "preinst", failingScript("talvo-panel", "preinst"));
    switchOn();
}
void newerWithFailingPostinst(Scene& scene) {
    scene.mustRun({"install", "TALVO_17_8_11", "--components", "base,panel"});
    servePanelWith(scene, "postinst", failingScript("talvo-panel", "postinst"));
    switchOn();
}

// The same upgrade again, once the scripts pass: dpkg's unfinished work is
// finished first, so the newer release reads as the installed one, and the
// run says so (the update completes the rest); it never calls the product
// absent or leaves the unpacked packages unconfigured.
void offThenUpgradeAgain(Scene& scene) {
    switchOff();
    const wxtest::RunResult again = scene.run(kUpgrade);
    const std::string installed = (messageFormat("err_prod_ver_already_installed") % "18.0.2" % "talvo").str();
    scene.findings.expect(again.status == 1 && contains(again.out, "\nERROR: " + installed),
                          "the same upgrade again", &again);
    const std::string states = talvoStates();
    scene.findings.expect(contains(states, "talvo-base ii 18.0.2-1\n"),
                          "dpkg after the same upgrade again:\n" + states);
}

// Adding the half-installed panel: apt-get leaves it as it is ("already the
// newest version") and ends well, but the run does not call it installed.
void offThenAddHalfInstalled(Scene& scene) {
    switchOff();
    const wxtest::RunResult add = scene.run(kAddPanel);
    scene.findings.expect(add.status == 1 && !contains(add.out, Messages::get("install_ok")) &&
                              contains(add.out, "\nERROR: " + Messages::get("err_debinstall")) &&
                              contains(add.out, "\ntalvo-panel: half-installed\n"),
                          "adding the half-installed panel", &add);
}

// The panel ships the base's file; their control data do not conflict.
void panelShipsTheBasesFile(Scene& scene) {
    wxtest::DebRecipe recipe = panel();
    recipe.files["/opt/sample-payload/talvo-base/VERSION"] = "the panel's copy\n";
    serveAnew(scene, recipe);
}

// The served file changed after the index was written.
void flipAByte(Scene& scene) {
    const std::string path = scene.world.source() / debFile(kDist, "talvo-panel", "18.0.2-1");
    std::string bytes = wxtest::readFile(path);
    bytes[bytes.size() / 2] ^= 0x20;
    wxtest::writeFile(path, bytes);
}
void truncateIt(Scene& scene) {
    const std::string path = scene.world.source() / debFile(kDist, "talvo-panel", "18.0.2-1");
    const std::string bytes = wxtest::readFile(path);
    wxtest::writeFile(path, bytes.substr(0, bytes.size() / 2));
}
void removeIt(Scene& scene) {
    ::unlink((scene.world.source() / debFile(kDist, "talvo-panel", "18.0.2-1")).c_str());
}

std::string digest(const char* tool, const std::string& path) {
    const std::string out = wxtest::runChecked({tool, path}).out;
    return out.substr(0, out.find(' '));
}

// The served panel is a text file, and the repository's index, signed
// anew, describes that file: apt fetches it and dpkg refuses it.
void notADeb(Scene& scene) {
    const std::string dist = scene.world.source() / kDist;
    const std::string file = dist + "/talvo-panel_18.0.2-1_all.deb";
    wxtest::writeFile(file, "this is not a package\n");
    const std::string index = dist + "/dists/bookworm/main/binary-amd64/Packages";
    std::string text = wxtest::readFile(index);
    const std::string::size_type stanza = text.find("Package: talvo-panel\n");
    const std::string::size_type end = text.find("\n\n", stanza);
    std::istringstream lines(text.substr(stanza, end - stanza));
    std::string described;
    const std::map<std::string, std::string> fields = {
        {"Size", std::to_string(wxtest::readFile(file).size())}, {"MD5sum", digest("md5sum", file)},
        {"SHA1", digest("sha1sum", file)},
        {"SHA256", digest("sha256sum", file)},
        {"SHA512", digest("sha512sum", file)}};
    for (std::string line; std::getline(lines, line);) {
        const auto field = fields.find(line.substr(0, line.find(':')));
        described += (field == fields.end() ? line : field->first + ": " + field->second) + "\n";
    }
    text.replace(stanza, end - stanza + 1, described);
    wxtest::writeFile(index, text);
    ::unlink((index + ".gz").c_str());
    wxtest::writeRelease(dist + "/dists/bookworm", "Talvo sample", &scene.world.key());
}

// dpkg itself left the base half configured before the run (its postinst
// failed), and the run is to install the panel over it.
void halfConfiguredBase(Scene& scene, bool stillFailing) {
    wxtest::DebRecipe base = sample("talvo-base", "18.0.2-1", "");
    base.architecture = "amd64";
    base.scripts["postinst"] = failingScript("talvo-base", "postinst");
    serveAnew(scene, base);
    switchOn();
    const wxtest::RunResult dpkg =
        wxtest::run({"dpkg", "-i", scene.world.source() / (kDist + "/talvo-base_18.0.2-1_amd64.deb")}, "",
                    {"DEBIAN_FRONTEND=noninteractive"});
    scene.findings.expect(dpkg.status != 0 && talvoStates() == "talvo-base iF 18.0.2-1\n",
                          "setting up: dpkg -i gave " + std::to_string(dpkg.status) + "\n" + talvoStates());
    if (!stillFailing) switchOff();
}
void halfConfiguredBaseNowFine(Scene& scene) { halfConfiguredBase(scene, false); }
void halfConfiguredBaseStillFailing(Scene& scene) { halfConfiguredBase(scene, true); }

// dpkg killed while it removed the panel, in the panel's prerm (the end of
// a session, a kill of the installer's process group): dpkg holds the panel
// half configured and wanted gone ("rF").
void removalKilledInPrerm(Scene& scene) {
    servePanelWith(scene, "prerm", "#!/bin/sh\nif [ -e " + kSwitch + " ]; then kill -KILL $PPID; fi\nexit 0\n");
    scene.mustRun(kInstallBoth);
    switchOn();
    const wxtest::RunResult dpkg =
        wxtest::run({"dpkg", "--remove", "talvo-panel"}, "", {"DEBIAN_FRONTEND=noninteractive"});
    switchOff();
    scene.findings.expect(talvoStates() == kBaseInstalled + "talvo-panel rF 18.0.2-1\n",
                          "setting up: dpkg --remove gave " + std::to_string(dpkg.status) + "\n" + talvoStates());
}

// The older base installed and put on hold by the administrator.
void olderBaseHeld(Scene& scene) {
    scene.mustRun({"install", "TALVO_17_8_11", "--components", "base,panel"});
    wxtest::runChecked({"dpkg", "--set-selections"}, "talvo-base hold\n");
}
// The base only unpacked by dpkg, never configured.
void unpackedBase(Scene& scene) {
    const wxtest::RunResult dpkg =
        wxtest::run({"dpkg", "--unpack", scene.world.source() / (kDist + "/talvo-base_18.0.2-1_amd64.deb")}, "",
                    {"DEBIAN_FRONTEND=noninteractive"});
    scene.findings.expect(dpkg.status == 0 && talvoStates() == "talvo-base iU 18.0.2-1\n",
                          "setting up: dpkg --unpack gave " + std::to_string(dpkg.status) + "\n" + talvoStates());
}
// The panel installed and put on hold.
void heldPanel(Scene& scene) {
    scene.mustRun(kInstallBoth);
    wxtest::runChecked({"dpkg", "--set-selections"}, "talvo-panel hold\n");
}
void unholdPanel(Scene&) { wxtest::runChecked({"dpkg", "--set-selections"}, "talvo-panel install\n"); }
// A package of the administrator's own that needs the panel.
void localPackageNeedsThePanel(Scene& scene) {
    scene.mustRun(kInstallBoth);
    wxtest::TempDir build;
    const std::string file = wxtest::buildDeb(build.path(), sample("talvo-local-tool", "1.0-1", "talvo-panel"));
    wxtest::runChecked({"dpkg", "-i", file}, "", {"DEBIAN_FRONTEND=noninteractive"});
}
void nothing(Scene&) {}

const std::string kHeldChanged = "E: Held packages were changed and -y was used without --allow-change-held-packages.";

void unhold(Scene&) { wxtest::runChecked({"dpkg", "--set-selections"}, "talvo-base install\n"); }

// Each row in a world of its own: the failing run, then the mend and the run
// that completes the installation.
void runRows(const std::vector<Row>& rows, bool rpm = false) {
    for (const Row& row : rows) {
        const std::string result = wxtest::inPrivateHost({}, [&row, rpm] {
            Findings findings;
            ProgramWorld world;
            Scene scene{world, findings, {"--source", world.url()}, rpm};
            if (rpm) {
                // The CentOS build without yum metadata: rpm itself installs it.
                world.replaceInServed("talvo/18.0.2/centos-7-x86_64.xml", " repodata=\"yes\"", "");
                scene.source.insert(scene.source.end(), kCentOs.begin(), kCentOs.end());
            }
            const auto held = [rpm] { return rpm ? talvoRpms() : talvoStates(); };
            row.before(scene);
            const std::string::size_type from = ProgramWorld::logSize();
            const wxtest::RunResult failed = scene.run(row.args);
            const std::string log = ProgramWorld::logSince(from);
            const std::string said = failed.out + failed.err;
            findings.expect(failed.status == row.status &&
                                contains(said, Messages::get("install_ok")) == (row.status == 0 && row.applies),
                            "the run", &failed);
            for (const std::string& text : row.says) {
                findings.expect(contains(said, text), "the run does not say: " + text, &failed);
                // The log stamps each line of a text on its own.
                std::istringstream textLines(text);
                for (std::string line; std::getline(textLines, line);)
                    findings.expect(contains(log, line), "the log does not say: " + line);
            }
            findings.expect(!contains(said, "nternal error") && !contains(said, "Sanitizer") &&
                                !contains(said, "runtime error:"),
                            "an internal error", &failed);
            const std::string states = held();
            findings.expect(states == row.states,
                            "the database after the run:\n" + states + "expected:\n" + row.states);
            row.mend(scene);
            wxtest::RunResult again;
            if (!row.again.empty()) {
                again = scene.run(row.again);
                findings.expect(again.status == 0, "the run after the mend", &again);
            }
            findings.expect(held() == row.statesAfter,
                            "the database after the mend:\n" + held() + "expected:\n" + row.statesAfter,
                            row.again.empty() ? nullptr : &again);
            if (!findings.result().empty()) return findings.result() + "the database after the failed run:\n" + states;
            return findings.result();
        });
        EXPECT_EQ("", result) << row.name;
    }
}

TEST(PackageFailures, ScriptsThatFailOnInstallation) {
    runRows({
        {"postinst fails on installation", failingPostinst, kInstallBoth, 1,
             {"talvo-panel postinst configure: the switch is on"}, kPanelHalfConfigured, off, kAddPanel,
             kBothInstalled},
        {"preinst fails on installation", failingPreinst, kInstallBoth, 1,
             {"talvo-panel preinst install: the switch is on"}, kUnpacked, off, kAddPanel, kBothInstalled},
        {"a chatty postinst fails", chattyPostinst, kInstallBoth, 1,
             {"talvo-panel postinst configure: the switch is on"}, kPanelHalfConfigured, off, kAddPanel,
             kBothInstalled},
    });
}

TEST(PackageFailures, ScriptsThatFailOnRemovalOrUpgrade) {
    runRows({
        {"prerm fails on removal", failingPrerm, kRemovePanel, 1, {"talvo-panel prerm remove: the switch is on"},
             kBothInstalled, off, kRemovePanel, kBaseInstalled},
        // dpkg leaves the panel half installed, which "dpkg --configure -a"
        // cannot finish and apt-get, told not to reinstall, leaves alone.
        {"postrm fails on removal", failingPostrm, kRemovePanel, 1, {"talvo-panel postrm remove: the switch is on"},
             kBaseInstalled + "talvo-panel iH 18.0.2-1\n", offThenAddHalfInstalled, {},
             kBaseInstalled + "talvo-panel iH 18.0.2-1\n"},
        // apt-get unpacks the new base before the panel fails, and dpkg stops
        // before it configures it.
        {"old prerm fails on upgrade", olderWithFailingPrerm, kUpgrade, 1,
             {"talvo-panel prerm upgrade: the switch is on"}, kUnpacked + "talvo-panel ii 17.8.11-1\n",
             offThenUpgradeAgain, kUpdate, kBothInstalled},
        {"new preinst fails on upgrade", newerWithFailingPreinst, kUpgrade, 1,
             {"talvo-panel preinst upgrade: the switch is on"}, kUnpacked + "talvo-panel ii 17.8.11-1\n",
             offThenUpgradeAgain, kUpdate, kBothInstalled},
        {"new postinst fails on upgrade", newerWithFailingPostinst, kUpgrade, 1,
             {"talvo-panel postinst configure: the switch is on"}, kPanelHalfConfigured, offThenUpgradeAgain, kUpdate,
             kBothInstalled},
    });
}

// What depends on a removed component goes with it, as apt-get plans it:
// the run shows apt-get's plan ("The following packages will be REMOVED:"),
// which names it.
TEST(PackageFailures, RemovalOfWhatOthersNeed) {
    runRows({
        {"a local package needs the removed panel", localPackageNeedsThePanel, kRemovePanel, 0,
         {"talvo-local-tool* talvo-panel*"}, kBaseInstalled, nothing, {}, kBaseInstalled},
    });
}

TEST(PackageFailures, PackageFilesThatAreNotWhatTheIndexSays) {
    runRows({
        {"two packages ship one file", panelShipsTheBasesFile, kInstallBoth, 1,
             {"trying to overwrite '/opt/sample-payload/talvo-base/VERSION'"}, kUnpacked, serveGoodPanel, kAddPanel,
             kBothInstalled},
        {"a package file whose checksum is wrong", flipAByte, kInstallBoth, 1, {"Hash Sum mismatch"}, "",
             serveGoodPanel, kInstallBoth, kBothInstalled},
        {"a truncated package file", truncateIt, kInstallBoth, 1, {"File has unexpected size"}, "", serveGoodPanel,
             kInstallBoth, kBothInstalled},
        {"a package file that is not a package", notADeb, kInstallBoth, 1, {"not a Debian format archive"}, kUnpacked,
             serveGoodPanel, kAddPanel, kBothInstalled},
        {"a package file gone", removeIt, kInstallBoth, 1, {"404  Not Found"}, "", serveGoodPanel, kInstallBoth,
             kBothInstalled},
    });
}

TEST(PackageFailures, TheDpkgStateBeforeTheRun) {
    runRows({
        {"a half-configured package whose script now passes", halfConfiguredBaseNowFine, kAddBoth, 0, {},
             kBothInstalled, off, {}, kBothInstalled},
        {"a half-configured package whose script still fails", halfConfiguredBaseStillFailing, kAddBoth, 1,
             {"talvo-base postinst configure: the switch is on"}, "talvo-base iF 18.0.2-1\n", off, kAddBoth,
             kBothInstalled},
        {"an unpacked package", unpackedBase, kAddBoth, 0, {}, kBothInstalled, off, {}, kBothInstalled},
        {"a held package the removal takes", heldPanel, kRemovePanel, 1, {kHeldChanged},
             kBaseInstalled + "talvo-panel hi 18.0.2-1\n", unholdPanel, kRemovePanel, kBaseInstalled},
        {"a held package the upgrade replaces", olderBaseHeld, kUpgrade, 1, {kHeldChanged},
             "talvo-base hi 17.8.11-1\ntalvo-panel ii 17.8.11-1\n", unhold, kUpgrade, kBothInstalled},
    });
}

// The log stamps each line: a text of several lines is found by its first.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A removal that dpkg did not finish is finished before the run plans:
// "dpkg --configure -a" leaves such a package as it is, and it reads as not
// installed, so that the removal of its component would find nothing to do.
TEST(PackageFailures, ARemovalDpkgWasStoppedIn) {
    runRows({
        {"the component removed again", removalKilledInPrerm, kRemovePanel, 0,
             {"dpkg was stopped while it removed packages", firstLine(Messages::get("components_allready_installed"))},
             kBaseInstalled, nothing, {}, kBaseInstalled, false},
        {"the component added again", removalKilledInPrerm, kAddPanel, 0,
             {"dpkg was stopped while it removed packages"}, kBothInstalled, nothing, {}, kBothInstalled},
    });
}

// Another package tool at work: a process holds dpkg's locks as apt-get and
// dpkg take them (an apt-get or dpkg still finishing after the installer
// that started it was killed, an upgrade of the system's own).
std::unique_ptr<wxtest::Holder> dpkgLockHolder;
void dpkgLocked(Scene&) {
    dpkgLockHolder = std::make_unique<wxtest::Holder>([] {
        for (const char* path : {"/var/lib/dpkg/lock-frontend", "/var/lib/dpkg/lock"}) {
            const int fd = ::open(path, O_RDWR | O_CREAT, 0640);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0) throw std::runtime_error("no lock");
        }
    });
}
void dpkgLockedBesideAHalfConfiguredBase(Scene& scene) {
    halfConfiguredBase(scene, false);
    dpkgLocked(scene);
}
void dpkgUnlocked(Scene&) { dpkgLockHolder.reset(); }

void installedThenDpkgLocked(Scene& scene) {
    scene.mustRun(kInstallBoth);
    dpkgLocked(scene);
}

// The run stops before it changes anything, names the holder, and says the
// system is as it was: apt-get's and dpkg's own lock failures read as damage
// ("might be inoperable") or asked for a "dpkg --configure -a" that fails the
// same way.
TEST(PackageFailures, AnotherPackageToolAtWork) {
    const std::vector<std::string> says = {
        "Another package tool is at work: process ",
        "holds the lock /var/lib/dpkg/lock-frontend of dpkg's database. Nothing was changed",
        Messages::get("error_rep_again")};
    runRows({
        {"an installation", dpkgLocked, kInstallBoth, 1, says, "", dpkgUnlocked, kInstallBoth, kBothInstalled},
        {"a removal", installedThenDpkgLocked, kRemovePanel, 1, says, kBothInstalled, dpkgUnlocked, kRemovePanel,
             kBaseInstalled},
        {"unfinished work of dpkg", dpkgLockedBesideAHalfConfiguredBase, kAddBoth, 1, says,
             "talvo-base iF 18.0.2-1\n", dpkgUnlocked, kAddBoth, kBothInstalled},
    });
}

// The rpm road.

wxtest::RpmRecipe rpmPanel() {
    wxtest::RpmRecipe recipe;
    recipe.name = "talvo-panel";
    recipe.version = "18.0.2";
    recipe.requires_ = {"talvo-base >= 18.0.2"};
    recipe.files = {{"/opt/sample-payload/talvo-panel/VERSION", "talvo-panel 18.0.2-1\n"}};
    return recipe;
}
// A Lua scriptlet that fails while the switch is on.
std::string failingScriptlet(const std::string& what) {
    return "local f = io.open(\"" + kSwitch + "\")\nif f then f:close() error(\"" + what +
           ": the switch is on\") end\n";
}
void serveRpmPanelWith(Scene& scene, const std::string& section) {
    wxtest::RpmRecipe recipe = rpmPanel();
    recipe.scriptlets[section] = failingScriptlet("talvo-panel " + section);
    scene.world.replaceServedRpm(recipe);
}
// A Lua scriptlet runs inside rpm: killing itself, it kills rpm, as the
// kernel's OOM killer might.
void killingPre(Scene& scene) {
    wxtest::RpmRecipe recipe = rpmPanel();
    recipe.scriptlets["pre"] = "if io.open(\"" + kSwitch + "\") then posix.kill(posix.getprocessid(\"pid\"), 9) end\n";
    scene.world.replaceServedRpm(recipe);
    switchOn();
}
// The light web server replaces the classic one in one rpm transaction;
// its %pre fails while rpm erases the classic one all the same.
const std::vector<std::string> kSwapWebServers = {"--select-product-id", "talvo", "--install-component",
                                                  "websrv-light", "--remove-component", "websrv-classic"};
void lightWithFailingPre(Scene& scene) {
    scene.mustRun({"install", "talvo", "--components", "base,websrv-classic"});
    wxtest::RpmRecipe recipe;
    recipe.name = "talvo-websrv-light";
    recipe.version = "18.0.2";
    recipe.requires_ = {"talvo-base >= 18.0.2"};
    recipe.provides = {"talvo-websrv"};
    recipe.conflicts = {"talvo-websrv-classic"};
    recipe.files = {{"/opt/sample-payload/talvo-websrv-light/VERSION", "talvo-websrv-light 18.0.2-1\n"}};
    recipe.scriptlets["pre"] = failingScriptlet("talvo-websrv-light pre");
    scene.world.replaceServedRpm(recipe);
    switchOn();
}
void failingPre(Scene& scene) {
    serveRpmPanelWith(scene, "pre");
    switchOn();
}
void failingPost(Scene& scene) {
    serveRpmPanelWith(scene, "post");
    switchOn();
}
void failingPreun(Scene& scene) {
    serveRpmPanelWith(scene, "preun");
    scene.mustRun(kInstallBoth);
    switchOn();
}
void serveGoodRpmPanel(Scene& scene) {
    switchOff();
    scene.world.replaceServedRpm(rpmPanel());
}
void rpmPanelShipsTheBasesFile(Scene& scene) {
    wxtest::RpmRecipe recipe = rpmPanel();
    recipe.files["/opt/sample-payload/talvo-base/VERSION"] = "the panel's copy\n";
    scene.world.replaceServedRpm(recipe);
}
// The served package changed after it was signed and described.
std::string servedRpm(Scene& scene) { return scene.world.source() / (kRpmDist + "/talvo-panel-18.0.2-1.noarch.rpm"); }
std::string goodRpm;
// The build's description and headers file name the checksum of what is
// served: only rpm's own digests can tell.
void describeTheServedRpm(Scene& scene, const std::string& from, const std::string& to) {
    scene.world.replaceInServed("talvo/18.0.2/centos-7-x86_64.xml", "md5=\"" + from + "\"", "md5=\"" + to + "\"");
    const std::string headers = scene.world.source() / (kRpmDist + "/headers.gz");
    const std::string text = wxtest::runChecked({"gzip", "-dc", headers}).out;
    wxtest::writeFile(headers + ".new", wxtest::replacedOnce(text, "M:" + from + "\n", "M:" + to + "\n"));
    wxtest::runChecked({"gzip", "-nf", headers + ".new"});
    wxtest::runChecked({"mv", headers + ".new.gz", headers});
}
void flipAnRpmByte(Scene& scene) {
    goodRpm = wxtest::readFile(servedRpm(scene));
    const std::string good = digest("md5sum", servedRpm(scene));
    std::string bytes = goodRpm;
    bytes[bytes.size() - 100] ^= 0x20;
    wxtest::writeFile(servedRpm(scene), bytes);
    describeTheServedRpm(scene, good, digest("md5sum", servedRpm(scene)));
}
void restoreTheRpm(Scene& scene) {
    const std::string bad = digest("md5sum", servedRpm(scene));
    wxtest::writeFile(servedRpm(scene), goodRpm);
    describeTheServedRpm(scene, bad, digest("md5sum", servedRpm(scene)));
}

// Another process holds rpm's database in an exclusive sqlite transaction
// until the real run of rpm's erasure (not its test) has waited for it
// longer than rpm does (10 seconds): rpm then takes the files away, fails to
// write its database, and exits 0 once the lock is gone.
const char kDatabaseLocker[] = R"(import os, sqlite3, time
c = sqlite3.connect('/var/lib/rpm/rpmdb.sqlite', isolation_level=None)
c.execute('BEGIN EXCLUSIVE')
open('/etc/talvo/rpmdb-locked', 'w').close()
def erasing():
    for pid in os.listdir('/proc'):
        try:
            words = open('/proc/%s/cmdline' % pid, 'rb').read().split(b'\0')
        except (OSError, ValueError):
            continue
        if words[0].endswith(b'rpm') and b'-e' in words and b'--test' not in words:
            return True
    return False
for i in range(1200):
    if erasing():
        break
    time.sleep(0.1)
time.sleep(12)
)";
pid_t databaseLocker = -1;
void databaseLockedWhileErasing(Scene& scene) {
    scene.mustRun(kInstallBoth);
    databaseLocker = ::fork();
    if (databaseLocker == 0) {
        ::execlp("python3", "python3", "-c", kDatabaseLocker, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    scene.findings.expect(wxtest::waitForFile("/etc/talvo/rpmdb-locked"), "the database locker did not start");
}
void databaseUnlocked(Scene&) {
    if (databaseLocker > 0) ::waitpid(databaseLocker, nullptr, 0);
    databaseLocker = -1;
}

const std::string kRpmBase = "talvo-base-18.0.2-1.x86_64\n";
const std::string kRpmBoth = kRpmBase + "talvo-panel-18.0.2-1.noarch\n";

TEST(PackageFailures, RpmRoad) {
    runRows(
        {
            {"%pre fails on installation", failingPre, kInstallBoth, 1,
             {"talvo-panel pre: the switch is on",
              "These packages were installed before the installation stopped: talvo-base-18.0.2-1.x86_64."},
             kRpmBase, off, kAddPanel, kRpmBoth},
            // The error says what rpm was installing when it was killed.
            {"%pre kills rpm", killingPre, kInstallBoth, 1,
             {Messages::get("err_inst_rpms_cmd_exec") + "\nInstalling the package talvo-panel-18.0.2-1.noarch",
              "These packages were installed before the installation stopped: talvo-base-18.0.2-1.x86_64."},
             kRpmBase, off, kAddPanel, kRpmBoth},
            // rpm carries out the erasure of a transaction whose
            // installation failed: the failure says what rpm's database
            // holds of it now.
            {"%pre fails in a transaction that swaps packages", lightWithFailingPre, kSwapWebServers, 1,
             {"talvo-websrv-light pre: the switch is on", "talvo-websrv-light-18.0.2-1.noarch: not installed",
              "talvo-websrv-classic: removed"},
             kRpmBase, off, {"add", "talvo", "--components", "websrv-light"},
             kRpmBase + "talvo-websrv-light-18.0.2-1.noarch\n"},
            // rpm counts a failed %post as done: the package stays installed
            // and rpm's exit status is 0, so the run succeeds, showing rpm's
            // error line.
            {"%post fails on installation", failingPost, kInstallBoth, 0, {"talvo-panel post: the switch is on"},
             kRpmBoth, off, kAddPanel, kRpmBoth},
            {"%preun fails on removal", failingPreun, kRemovePanel, 1, {"talvo-panel preun: the switch is on"},
             kRpmBoth, off, kRemovePanel, kRpmBase},
            {"two packages ship one file", rpmPanelShipsTheBasesFile, kInstallBoth, 1,
             {"/opt/sample-payload/talvo-base/VERSION"}, "", serveGoodRpmPanel, kInstallBoth, kRpmBoth},
            // rpm exits 0 though its database kept the panel: the run
            // tells what the database holds, with rpm's own words.
            {"rpm's database is locked while the panel is removed", databaseLockedWhileErasing, kRemovePanel, 1,
             {"talvo-panel: still installed", "database is locked"}, kRpmBoth, databaseUnlocked, kRemovePanel,
             kRpmBase},
            {"a package whose digest does not match", flipAnRpmByte, kInstallBoth, 1,
             {"talvo-panel-18.0.2-1.noarch does not verify: Payload SHA256 ALT digest: BAD"}, "",
             restoreTheRpm, kInstallBoth, kRpmBoth},
        },
        true);
}

} // namespace packagefailures
} // namespace
