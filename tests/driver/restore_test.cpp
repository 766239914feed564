// What the built program leaves of the package-manager configuration it
// writes for a run: nothing, however the run ends (a planned exit, a failure,
// Ctrl-C), unless --skip-cleanup keeps it; the order in which the run's
// objects undo and save their work; and the hold list stopping a removal
// before apt-get installs anything.

#include <csignal>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/background_run.h"
#include "core/fileops.h"
#include "core/message_format.h"
#include "core/util.h"
#include "installers/debian_apt_configurator.h"
#include "messages/messages.h"
#include "program_world.h"
#include "support/installer_runs.h"
#include "support/private_host.h"
#include "support/tinyproxy.h"

namespace {

namespace fs = std::filesystem;

const std::string kDist = "talvo/18.0.2/dist-debian-12-x86_64";
const std::string kPanelDeb = kDist + "/talvo-panel_18.0.2-1_all.deb";
const std::string kParametersFile = "/etc/talvo/install-parameters.conf";

using wxtest::contains;

using wxtest::configurationLeft;

void removeConfigurationLeft() {
    std::error_code ignored;
    fs::remove(DebianAPTConfigurator::kListFile, ignored);
    fs::remove(DebianAPTConfigurator::kProxyFile, ignored);
    for (const auto& entry : fs::directory_iterator(DebianAPTConfigurator::kKeyringDirectory))
        fs::remove(entry.path(), ignored);
}

// Collects what differs from the expectation; "" when everything held.
class RestoreFindings {
public:
    void expect(bool condition, const std::string& what, const std::string& evidence = "") {
        if (condition) return;
        text += what + "\n";
        if (!evidence.empty()) text += evidence + "\n";
    }
    const std::string& result() const { return text; }

private:
    std::string text;
};

// Whether apt-get installs the packages of the run (not only plans them).
bool installing(const wxtest::BackgroundRun& run) {
    for (const std::string& command : run.descendants())
        if (contains(command, "apt-get ") && contains(command, " install ") && contains(command, " talvo-panel=") &&
            !contains(command, "--just-print"))
            return true;
    return false;
}

struct WayOut {
    const char* name;
    std::vector<std::string> args;  // the source and the proxy are added
    int signal;                     // sent while apt-get fetches the packages; 0: none
    int status;
    std::string text;  // in the output
};

// Runs each way out, once for each of `skipCleanups`, with the proxy on so
// that APT gets its proxy file too; what differs from the expectation: the
// run's list file, key ring and proxy file go, and --skip-cleanup keeps all
// three.
std::string waysOutMismatches(const std::vector<WayOut>& ways, const std::vector<bool>& skipCleanups) {
    return wxtest::inPrivateHost({}, [&] {
        RestoreFindings findings;
        wxtest::ProgramWorld world;
        wxtest::Tinyproxy proxy;
        wxtest::TempDir scratch;
        const std::string kept = std::string(DebianAPTConfigurator::kListFile) + "\n" +
                                 DebianAPTConfigurator::kProxyFile + "\n" + DebianAPTConfigurator::kKeyringDirectory +
                                 "/wendrix-TALVO_18_0_2.asc\n" + DebianAPTConfigurator::kKeyringDirectory +
                                 "/wendrix-mailguard.asc\n";
        for (const WayOut& way : ways) {
            for (const bool skipCleanup : skipCleanups) {
                std::vector<std::string> args = way.args;
                args.insert(args.end(), {"--source", world.url(), "--proxy-host", "127.0.0.1", "--proxy-port",
                                         std::to_string(proxy.port())});
                if (skipCleanup) args.push_back("--skip-cleanup");
                const std::string name = std::string(way.name) + (skipCleanup ? ", --skip-cleanup" : "");
                int exit = -1;
                std::string output;
                if (way.signal != 0) {
                    world.trickle(kPanelDeb, "8");
                    wxtest::BackgroundRun run(args, scratch / "output");
                    const bool started = wxtest::waitUntil([&] { return installing(run); }, 120);
                    std::string running;
                    for (const std::string& command : run.descendants()) running += "  " + command + "\n";
                    findings.expect(started, name + ": apt-get never started to install; running:\n" + running);
                    // Into the download, which the trickled panel package keeps going.
                    sleepSeconds(1);
                    run.signal(way.signal);
                    exit = run.wait(20);
                    output = wxtest::readFile(scratch / "output");
                    world.trickle("");
                } else {
                    const wxtest::RunResult run = world.run(args);
                    exit = run.status;
                    output = run.out + run.err;
                }
                findings.expect(exit == way.status && contains(output, way.text),
                                name + ": status " + std::to_string(exit), output);
                const std::string left = configurationLeft();
                findings.expect(left == (skipCleanup ? kept : ""), name + ": left behind:\n" + left);
                removeConfigurationLeft();
            }
        }
        // Nothing: the build has no preparation actions, so the bootstrap
        // package goes in with the others, in the apt-get run that the
        // signal stops while it fetches them.
        findings.expect(wxtest::ProgramWorld::dpkgList().empty(), "dpkg lists:\n" + wxtest::ProgramWorld::dpkgList());
        return findings.result();
    });
}

// Every way out past the configuration: a planned exit, a failure, Ctrl-C.
TEST(Restore, ConfigurationGoesOnEveryWayOutUnlessKept) {
    const std::vector<WayOut> ways = {
        {"dry run, a planned exit with status 0", {"install", "talvo", "--components", "base", "--dry-run"}, 0, 0,
         "talvo-base"},
        // An empty list of components: nothing to do on a fresh system.
        {"nothing to install, a planned exit with status 1",
         {"install", "talvo", "--components", ","},
         0,
         1,
         Messages::get("err_no_installed_product")},
        {"Ctrl-C while apt-get downloads", {"install", "talvo", "--components", "base,panel"}, SIGINT, 1,
         Messages::get("user_canceled")},
    };
    EXPECT_EQ("", waysOutMismatches(ways, {false, true}));
}

// A plain kill (SIGTERM) and SIGQUIT end the run as Ctrl-C does: cancelled,
// and the configuration put back.
TEST(Restore, TerminationSignalsPutTheConfigurationBackLikeCtrlC) {
    const std::vector<WayOut> ways = {
        {"SIGTERM while apt-get downloads", {"install", "talvo", "--components", "base,panel"}, SIGTERM, 1,
         Messages::get("user_canceled")},
        {"SIGQUIT while apt-get downloads", {"install", "talvo", "--components", "base,panel"}, SIGQUIT, 1,
         Messages::get("user_canceled")},
    };
    EXPECT_EQ("", waysOutMismatches(ways, {false}));
}

// What a run could not restore (it was killed; --skip-cleanup leaves the same
// files) goes with the next run that takes the installer lock, a listing
// among them, which logs each file; files of another origin at the same
// places stay.
TEST(Restore, NextRunRemovesTheConfigurationAnEarlierRunLeft) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        RestoreFindings findings;
        wxtest::ProgramWorld world;
        wxtest::Tinyproxy proxy;
        const wxtest::RunResult kept =
            world.run({"install", "talvo", "--components", "base", "--dry-run", "--skip-cleanup", "--source",
                       world.url(), "--proxy-host", "127.0.0.1", "--proxy-port", std::to_string(proxy.port())});
        const std::string left = configurationLeft();
        findings.expect(kept.status == 0 && contains(left, DebianAPTConfigurator::kListFile) &&
                            contains(left, DebianAPTConfigurator::kProxyFile) && contains(left, "wendrix-"),
                        "the kept run left:\n" + left, kept.out + kept.err);
        const std::string foreignKey = std::string(DebianAPTConfigurator::kKeyringDirectory) + "/wendrix-other.asc";
        const std::string foreignList = "/etc/apt/sources.list.d/other.list";
        wxtest::writeFile(foreignKey, "someone else's key\n");
        wxtest::writeFile(foreignList, "deb [signed-by=" + foreignKey + "] http://127.0.0.1/ stable main\n");

        const auto logFrom = wxtest::ProgramWorld::logSize();
        const wxtest::RunResult listing = world.run({"list", "--source", world.url()});
        const std::string log = wxtest::ProgramWorld::logSince(logFrom);
        findings.expect(listing.status == 0, "the listing failed", listing.out + listing.err);
        findings.expect(configurationLeft() == foreignKey + "\n", "after the listing:\n" + configurationLeft());
        findings.expect(wxtest::exists(foreignList), "the foreign list file went");
        std::istringstream leftLines(left);
        for (std::string line; std::getline(leftLines, line);)
            findings.expect(contains(log, "Removed " + line + ", which an earlier run of the installer left behind."),
                            "not logged: " + line, log);

        // A file at the list file's place without the installer's header is
        // not the installer's.
        wxtest::writeFile(DebianAPTConfigurator::kListFile, "deb http://127.0.0.1/ stable main\n");
        const wxtest::RunResult again = world.run({"list", "--source", world.url()});
        findings.expect(again.status == 0 && wxtest::exists(DebianAPTConfigurator::kListFile),
                        "a list file of another origin went", again.out + again.err);
        removeConfigurationLeft();
        fs::remove(foreignList);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The copy's base package gets a setting, whose value the run saves in the
// settings file and exports to the release's parameters file.
void giveBaseASetting(const wxtest::ProgramWorld& world) {
    const std::string description = world.source() / "talvo/18.0.2/debian-12-x86_64.xml";
    std::string text = wxtest::readFile(description);
    const auto package = text.find("<package name=\"talvo-base\"");
    const auto end = text.find("/>", package);
    if (package == std::string::npos || end == std::string::npos)
        throw std::runtime_error("no base package in " + description);
    text.replace(end, 2, "><settings><setting id=\"port\" type=\"integer\"/></settings></package>");
    wxtest::writeFile(description, text);
}

// Where each effect of the run's end stands in its debug log: the
// configuration put back (its list file removed), the settings file written
// and the exported parameters file removed, in that order.
std::string effectsOutOfOrder(const std::string& log) {
    const std::vector<std::pair<std::string, std::string>> effects = {
        {"configuration restored", "fileops::remove(" + std::string(DebianAPTConfigurator::kListFile) + ")"},
        {"settings file written", "The settings are saved in "},
        {"exports removed", "ParamManager: removed the parameters file " + kParametersFile},
    };
    std::string found;
    std::string::size_type last = 0;
    for (const auto& effect : effects) {
        const std::string::size_type at = log.find(effect.second);
        if (at == std::string::npos) return "no line of the effect '" + effect.first + "'";
        if (at < last) return "'" + effect.first + "' comes too early: " + found;
        found += effect.first + " ";
        last = at;
    }
    return "";
}

// The lines of the log that tell how the run's objects went.
std::string endOfRun(const std::string& log) {
    std::string lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (contains(line, "Command line: releasing") || contains(line, "fileops::remove(") ||
            contains(line, "The settings are saved"))
            lines += line + "\n";
    return lines;
}

// With --debug the log shows the end of a run in the order of its effects,
// after a failure past the configuration (a package of the plan missing
// from the source) and after a success.
TEST(Restore, DebugLogShowsTheEndOfARunInOrder) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        RestoreFindings findings;
        wxtest::ProgramWorld world;
        giveBaseASetting(world);
        // The product's own directory, which its packages would have made.
        fs::create_directories(fs::path(kParametersFile).parent_path());
        const std::string panel = world.source() / kPanelDeb;
        fs::rename(panel, panel + ".away");
        const std::vector<std::string> args = {"install", "talvo",   "--components", "base,panel", "--options",
                                               "port=8443", "--debug", "--source",     world.url()};
        for (const bool failing : {true, false}) {
            const std::string name = failing ? "failure" : "success";
            if (!failing) fs::rename(panel + ".away", panel);
            const std::string::size_type from = wxtest::ProgramWorld::logSize();
            const wxtest::RunResult run = world.run(args);
            findings.expect(run.status == (failing ? 1 : 0), name + ": status " + std::to_string(run.status),
                            run.out + run.err);
            const std::string log = wxtest::ProgramWorld::logSince(from);
            const std::string order = effectsOutOfOrder(log);
            findings.expect(order.empty(), name + ": " + order, endOfRun(log));
            findings.expect(configurationLeft().empty(), name + ": left behind:\n" + configurationLeft());
            findings.expect(!wxtest::exists(kParametersFile), name + ": the parameters file stayed");
        }
        const std::string settingsFile = get_home_dir() + "/.wendrix/options.ini";
        const std::string settings = wxtest::exists(settingsFile) ? wxtest::readFile(settingsFile) : "(none)";
        findings.expect(contains(settings, "[talvo]\nport=\"8443\"\n"), "the settings file holds:\n" + settings);
        findings.expect(contains(wxtest::ProgramWorld::dpkgList(), "talvo-panel 18.0.2-1\n"),
                        "dpkg lists:\n" + wxtest::ProgramWorld::dpkgList());
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The copy's base package, built again so that it conflicts with `name`,
// and the copy's APT tree indexed and signed again around it.
void makeBaseConflictWith(const wxtest::ProgramWorld& world, const std::string& name) {
    const std::string dist = world.source() / kDist;
    wxtest::TempDir build;
    wxtest::DebRecipe base = wxtest::debRecipe("talvo-base", "18.0.2-1", "Conflicts: " + name + "\n");
    base.architecture = "amd64";
    fs::copy_file(wxtest::buildDeb(build.path(), base), dist + "/talvo-base_18.0.2-1_amd64.deb",
                  fs::copy_options::overwrite_existing);
    // Only the plain index is written again: a stale compressed one would win.
    fs::remove(dist + "/dists/bookworm/main/binary-amd64/Packages.gz");
    wxtest::writeAptRepository(dist, "Talvo sample", &world.key());
}

// A base that conflicts with an installed package the administrator holds:
// the run stops with the hold list's refusal after apt-get planned the
// removal, and before any apt-get installs; the package stays.
TEST(Restore, HeldPackageStopsTheInstallationBeforeAptGetInstalls) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        RestoreFindings findings;
        wxtest::ProgramWorld world;
        wxtest::TempDir build;
        wxtest::AptWorld::dpkgInstall({wxtest::buildDeb(build.path(), wxtest::debRecipe("legacy-tool", "1.0"))});
        makeBaseConflictWith(world, "legacy-tool");
        world.writeRc("HOLD_PACKAGES=^legacy-tool$\n");
        const wxtest::RecordingPath path({"apt-get"});
        const wxtest::RunResult run = world.run({"install", "talvo", "--components", "base", "--source", world.url()});
        const std::string refusal = (messageFormat("err_rmhold") % "legacy-tool").str();
        findings.expect(run.status == 1 && contains(run.out, "\nERROR: " + refusal),
                        "status " + std::to_string(run.status), run.out + run.err);
        bool planned = false;
        for (const std::string& line : path.runs("apt-get")) {
            planned = planned || contains(line, "--just-print install ");
            findings.expect(!contains(line, " install ") || contains(line, "--just-print"), "apt-get ran: " + line);
        }
        findings.expect(planned, "apt-get never planned the installation");
        findings.expect(wxtest::ProgramWorld::dpkgList() == "legacy-tool 1.0\n",
                        "dpkg lists:\n" + wxtest::ProgramWorld::dpkgList());
        findings.expect(configurationLeft().empty(), "left behind:\n" + configurationLeft());
        return findings.result();
    });
    EXPECT_EQ("", result);
}

} // namespace
