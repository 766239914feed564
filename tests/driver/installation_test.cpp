// Installations by the built program, as an administrator runs them: the
// sample source served by nginx, the APT road into a private dpkg database
// and the rpm road into a private rpm database, judged by the exit status,
// the output and the package databases.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/background_run.h"
#include "core/fileops.h"
#include "core/lock.h"
#include "core/message_format.h"
#include "core/util.h"
#include "installers/debian_apt_configurator.h"
#include "messages/messages.h"
#include "program_world.h"
#include "support/private_host.h"

namespace {

using wxtest::ProgramWorld;

const std::vector<std::string> kCentOs = {"--override-os-vendor", "CentOS", "--override-os-version", "7",
                                          "--override-os-arch", "x86_64"};

using wxtest::contains;

std::vector<std::string> plus(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

using wxtest::componentLine;
using wxtest::Findings;

std::string alreadyInstalled() {
    return (messageFormat("err_prod_ver_already_installed") % "18.0.2" % "talvo").str();
}

std::string releaseLine(const std::string& out, const std::string& releaseId) {
    const auto at = out.find(releaseId);
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// The APT road, then what a second run of the same request and an addition
// of what is there do: nothing.
TEST(Installation, AptRoadInstallsThenRefusesToRepeat) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::vector<std::string> source = {"--source", world.url()};

        std::vector<std::string> installRuns;
        wxtest::RunResult install;
        {
            const wxtest::RecordingPath path({"apt-get"});
            install = world.run(plus({"install", "talvo", "--components", "base,panel"}, source));
            for (const std::string& line : path.runs("apt-get"))
                if (contains(line, " install ") && !contains(line, "--just-print")) installRuns.push_back(line);
        }
        findings.expect(install.status == 0 && contains(install.out + install.err, Messages::get("install_ok")),
                        "install", &install);
        // The build has no preparation actions: its bootstrap package goes in
        // with the others, in one apt-get run.
        findings.expect(installRuns.size() == 1 && contains(installRuns[0], " talvo-bootstrap=18.0.2-1 talvo-base="),
                        "apt-get's install runs:\n" + wxtest::joinedLines(installRuns));
        const std::string installed = ProgramWorld::dpkgList();
        findings.expect(contains(installed, "talvo-base 18.0.2-1\n") && contains(installed, "talvo-panel 18.0.2-1\n"),
                        "dpkg lists:\n" + installed);
        findings.expect(!wxtest::exists(DebianAPTConfigurator::kListFile), "the list file stayed");
        findings.expect(!wxtest::exists(DebianAPTConfigurator::kProxyFile), "the proxy file stayed");
        findings.expect(wxtest::AptWorld::filesBelow(DebianAPTConfigurator::kKeyringDirectory).empty(),
                        "keyrings stayed: " + wxtest::AptWorld::filesBelow(DebianAPTConfigurator::kKeyringDirectory));

        const wxtest::RunResult releases = world.run(plus({"list", "talvo"}, source));
        findings.expect(contains(releaseLine(releases.out, "TALVO_18_0_2"), "(currently installed)"),
                        "list talvo", &releases);
        const wxtest::RunResult tree = world.run(plus({"list", "TALVO_18_0_2", "--components"}, source));
        findings.expect(contains(tree.out, componentLine("base", "up2date", "Talvo core services")) &&
                            contains(tree.out, componentLine("panel", "up2date", "Control panel")),
                        "list --components", &tree);

        // Nothing changes from here on: not the dpkg database, and apt-get
        // is not run.
        const std::string status = ProgramWorld::dpkgStatus();
        std::string::size_type from = ProgramWorld::logSize();
        const wxtest::RunResult again = world.run(plus({"install", "talvo", "--components", "base"}, source));
        findings.expect(again.status == 1 && contains(again.out, "\nERROR: " + alreadyInstalled()), "second install",
                        &again);
        findings.expect(!contains(ProgramWorld::logSince(from), "apt-get"), "apt-get ran for the second install");
        from = ProgramWorld::logSize();
        const wxtest::RunResult add = world.run(plus({"add", "talvo", "--components", "base"}, source));
        findings.expect(add.status == 0 && contains(add.out + add.err + ProgramWorld::logSince(from),
                                                    Messages::get("components_allready_installed")),
                        "add", &add);
        findings.expect(!contains(ProgramWorld::logSince(from), "apt-get install"), "apt-get installed for the addition");
        findings.expect(status == ProgramWorld::dpkgStatus(), "the dpkg status changed");
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The arguments that take the world's source on the rpm road: the CentOS
// build, which without yum metadata rpm itself installs.
std::vector<std::string> rpmRoad(const ProgramWorld& world) {
    world.replaceInServed("talvo/18.0.2/centos-7-x86_64.xml", " repodata=\"yes\"", "");
    return plus({"--source", world.url()}, kCentOs);
}

// The rpm road: the CentOS build's signed rpm packages into the private rpm
// database, no package-manager configuration; then what a second run of the
// same request and an addition of what is there do: nothing.
TEST(Installation, RpmRoadInstallsThenRefusesToRepeat) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::vector<std::string> source = rpmRoad(world);

        // The base through the legacy options, then the panel added to it.
        const wxtest::RunResult install =
            world.run(plus({"--select-product-id", "talvo", "--select-release-latest", "--install-component", "base"},
                           source));
        findings.expect(install.status == 0 && contains(install.out + install.err, Messages::get("install_ok")) &&
                            contains(ProgramWorld::rpmList(), "talvo-base-18.0.2-1"),
                        "install", &install);
        const wxtest::RunResult panel = world.run(plus({"add", "talvo", "--components", "panel"}, source));
        findings.expect(panel.status == 0 && contains(panel.out + panel.err, Messages::get("install_ok")), "add panel",
                        &panel);
        const std::string installed = ProgramWorld::rpmList();
        findings.expect(contains(installed, "talvo-base-18.0.2-1") && contains(installed, "talvo-panel-18.0.2-1"),
                        "rpm lists:\n" + installed);
        findings.expect(ProgramWorld::dpkgList().empty(), "dpkg lists:\n" + ProgramWorld::dpkgList());

        const wxtest::RunResult releases = world.run(plus({"list", "talvo"}, source));
        findings.expect(contains(releaseLine(releases.out, "TALVO_18_0_2"), "(currently installed)"),
                        "list talvo", &releases);

        const std::string database = ProgramWorld::rpmDatabase();
        const wxtest::RunResult again = world.run(plus({"install", "talvo", "--components", "base"}, source));
        findings.expect(again.status == 1 && contains(again.out, "\nERROR: " + alreadyInstalled()), "second install",
                        &again);
        const wxtest::RunResult add = world.run(plus({"add", "talvo", "--components", "base"}, source));
        findings.expect(add.status == 0, "add", &add);
        findings.expect(database == ProgramWorld::rpmDatabase(), "the rpm database changed");
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The text of the refusal of a package whose signature did not pass.
std::string signatureRefusal(const std::string& package, const std::string& reason) {
    return (messageFormat("err_pkg_signature") % package % reason).str();
}

// The unsigned sample on the rpm road: refused before rpm changes anything
// unless the administrator says --skip-gpg-check (or SKIP_GPG_CHECK), and
// whatever its build description says about checks.
TEST(Installation, RpmRoadRefusesTheUnsignedSampleUnlessTold) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorldOptions options;
        options.signedSource = false;
        wxtest::ProgramWorld world(options);
        const std::vector<std::string> source = rpmRoad(world);
        const std::string refusal =
            "\nERROR: " + signatureRefusal("talvo-base-18.0.2-1.x86_64", Messages::get("err_pkg_signature_none"));

        // The database as a run that only reads it leaves it.
        const wxtest::RunResult listing = world.run(plus({"list", "talvo"}, source));
        findings.expect(listing.status == 0, "list", &listing);
        const std::string database = ProgramWorld::rpmDatabase();
        const wxtest::RunResult refused = world.run(plus({"install", "talvo", "--components", "base"}, source));
        findings.expect(refused.status == 1 && contains(refused.out, refusal), "without --skip-gpg-check", &refused);
        findings.expect(database == ProgramWorld::rpmDatabase(), "the rpm database changed");
        // The build asking for no checks changes nothing.
        world.replaceInServed("talvo/18.0.2/centos-7-x86_64.xml", "<build ", "<build gpgcheck=\"no\" ");
        const wxtest::RunResult attribute = world.run(plus({"install", "talvo", "--components", "base"}, source));
        findings.expect(attribute.status == 1 && contains(attribute.out, refusal), "gpgcheck=\"no\"", &attribute);
        findings.expect(database == ProgramWorld::rpmDatabase(), "the rpm database changed");

        const wxtest::RunResult told =
            world.run(plus({"install", "talvo", "--components", "base", "--skip-gpg-check"}, source));
        findings.expect(told.status == 0 && contains(ProgramWorld::rpmList(), "talvo-base-18.0.2-1"),
                        "with --skip-gpg-check", &told);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A held package survives "remove" on the rpm road: the plan is refused
// before rpm runs.
TEST(Installation, RpmRoadKeepsAHeldPackage) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::vector<std::string> source = rpmRoad(world);
        const wxtest::RunResult install =
            world.run(plus({"install", "talvo", "--components", "base,websrv-classic"}, source));
        findings.expect(install.status == 0 && contains(ProgramWorld::rpmList(), "talvo-websrv-classic-18.0.2-1"),
                        "install", &install);

        world.writeRc("HOLD_PACKAGES=^talvo-websrv-classic$\n");
        const std::string installed = ProgramWorld::rpmList();
        const wxtest::RunResult remove = world.run(plus({"remove", "talvo", "--components", "websrv-classic"}, source));
        findings.expect(remove.status == 1 &&
                            contains(remove.out, "\nERROR: " + (messageFormat("err_rmhold") % "talvo-websrv-classic").str()),
                        "remove", &remove);
        findings.expect(installed == ProgramWorld::rpmList(), "rpm lists:\n" + ProgramWorld::rpmList());
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// Whether the output names the package as removed: under the heading of a
// transaction's removals, or on the line of a group that only removes it.
bool namedAsRemoved(const std::string& output, const std::string& package) {
    if (contains(output, Messages::get("install_remove") + package + "\n")) return true;
    const std::string heading = Messages::get("removing_pkglist") + "\n";
    const auto at = output.find(heading);
    if (at == std::string::npos) return false;
    for (auto line = at + heading.size(); output.compare(line, 2, "  ") == 0;) {
        const auto end = std::min(output.find('\n', line), output.size());
        if (output.compare(line + 2, end - line - 2, package) == 0) return true;
        line = end + 1;
    }
    return false;
}

// Removals on the rpm road say what they are: the search for what is to be
// removed, the packages rpm removes, named, and neither an empty list of
// installations nor a disk-space requirement for a plan that installs
// nothing.
TEST(Installation, RpmRoadRemovalsSayWhatTheyRemove) {
    struct Case {
        const char* name;
        std::string installed;   // the components installed first
        std::vector<std::string> removal;
        std::vector<std::string> removed;     // the packages named and gone
        std::vector<std::string> kept;
    };
    const std::vector<Case> cases = {
        {"everything",
         "base,panel",
         {"--select-product-id", "talvo", "--remove-everything"},
         {"talvo-base", "talvo-panel"},
         {}},
        {"one component",
         "base,websrv-classic",
         {"remove", "talvo", "--components", "websrv-classic"},
         {"talvo-websrv-classic"},
         {"talvo-base"}},
    };
    const std::string result = wxtest::inPrivateHost({}, [&] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::vector<std::string> source = rpmRoad(world);
        for (const Case& c : cases) {
            const wxtest::RunResult install = world.run(plus({"install", "talvo", "--components", c.installed}, source));
            findings.expect(install.status == 0, std::string(c.name) + ": install", &install);

            const std::string::size_type from = ProgramWorld::logSize();
            const wxtest::RunResult removal = world.run(plus(c.removal, source));
            const std::string seen = removal.out + removal.err + ProgramWorld::logSince(from);
            findings.expect(removal.status == 0 && contains(seen, Messages::get("searching_removed_pkgs")) &&
                                !contains(seen, Messages::get("searching_need_pkgs")) &&
                                !contains(seen, Messages::get("installing_pkglist")) &&
                                !contains(seen, Messages::get("diskspace_page_required_in_dirs")),
                            std::string(c.name) + ": the removal's texts", &removal);
            const std::string rpmList = ProgramWorld::rpmList();
            for (const std::string& package : c.removed) {
                findings.expect(namedAsRemoved(removal.out + removal.err, package),
                                std::string(c.name) + ": " + package + " is not named as removed", &removal);
                findings.expect(!contains(rpmList, package + "-"), std::string(c.name) + ": rpm lists:\n" + rpmList);
            }
            for (const std::string& package : c.kept)
                findings.expect(contains(rpmList, package + "-"), std::string(c.name) + ": rpm lists:\n" + rpmList);
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// One run swaps the web servers of the radio group: the new one conflicts
// with the installed one, whose removal the same run asks for. Without
// "force-remove-packages-tree" the package tool is told to remove the old
// one and install the new one, on both roads.
TEST(Installation, SwappingTheWebServerInOneRun) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const struct {
            const char* name;
            std::vector<std::string> source;
        } roads[] = {{"APT", {"--source", world.url()}}, {"rpm", rpmRoad(world)}};
        for (const auto& road : roads) {
            const std::string name = road.name;
            const wxtest::RunResult install =
                world.run(plus({"install", "talvo", "--components", "base,websrv-classic"}, road.source));
            findings.expect(install.status == 0, name + ": install", &install);

            std::vector<std::string> aptRuns;
            wxtest::RunResult swap;
            {
                const wxtest::RecordingPath path({"apt-get"});
                swap = world.run(plus({"--select-product-id", "talvo", "--install-component", "websrv-light",
                                       "--remove-component", "websrv-classic"},
                                      road.source));
                for (const std::string& line : path.runs("apt-get"))
                    if (contains(line, " install ") && !contains(line, "--just-print")) aptRuns.push_back(line);
            }
            const std::string said = swap.out + swap.err;
            findings.expect(swap.status == 0 && contains(said, Messages::get("install_ok")), name + ": swap", &swap);
            if (name == "APT") {
                findings.expect(aptRuns.size() == 1 && contains(aptRuns[0], " talvo-websrv-light") &&
                                    contains(aptRuns[0], " talvo-websrv-classic-"),
                                "apt-get's install runs:\n" + wxtest::joinedLines(aptRuns));
                const std::string dpkg = ProgramWorld::dpkgList();
                findings.expect(contains(dpkg, "talvo-websrv-light 18.0.2-1\n") && !contains(dpkg, "talvo-websrv-classic"),
                                "dpkg lists:\n" + dpkg);
            } else {
                findings.expect(contains(said, Messages::get("installing_pkglist") +
                                                   "\n  talvo-websrv-light-18.0.2-1.noarch\n") &&
                                    namedAsRemoved(said, "talvo-websrv-classic"),
                                "rpm: the transaction's lists", &swap);
                const std::string rpm = ProgramWorld::rpmList();
                findings.expect(contains(rpm, "talvo-websrv-light-18.0.2-1") && !contains(rpm, "talvo-websrv-classic"),
                                "rpm lists:\n" + rpm);
            }
            const wxtest::RunResult tree = world.run(plus({"list", "TALVO_18_0_2", "--components"}, road.source));
            // The Debian build lists the radio group as its installed member.
            findings.expect(contains(tree.out, "[up2date] - Light web server\n") &&
                                !contains(tree.out, "[up2date] - Classic web server\n"),
                            name + ": list --components", &tree);
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A run that only removes packages heads its package stage as a removal,
// in the text output and beside the XML answer; one that installs keeps the
// installation's heading. The APT road.
TEST(Installation, RemovalRunsSayTheyRemove) {
    struct Case {
        const char* name;
        std::vector<std::string> removal;
        std::string answer;   // what the output holds besides the heading
    };
    // In this order: the panel comes back for each case, the core only at first.
    const std::vector<Case> cases = {
        {"one component, XML",
         {"--select-product-id", "talvo", "--remove-component", "panel", "--enable-xml-output", "--no-daemon"},
         "<wendrix status=\"install_ok\""},
        {"one component, command interface", {"remove", "talvo", "--components", "panel"}, Messages::get("install_ok")},
        {"everything", {"--select-product-id", "talvo", "--remove-everything"}, Messages::get("install_ok")},
    };
    const std::string installing = Messages::get("installling_pkgs") + "\n";
    const std::string removing = Messages::get("removing_pkgs") + "\n";
    const std::string result = wxtest::inPrivateHost({}, [&] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::vector<std::string> source = {"--source", world.url()};
        for (const Case& c : cases) {
            const bool first = &c == &cases.front();
            const wxtest::RunResult install =
                world.run(plus({first ? "install" : "add", "talvo", "--components", first ? "base,panel" : "panel"}, source));
            const std::string installed = install.out + install.err;
            findings.expect(install.status == 0 && contains(installed, installing) && !contains(installed, removing),
                            std::string(c.name) + ": install", &install);
            const wxtest::RunResult removal = world.run(plus(c.removal, source));
            const std::string said = removal.out + removal.err;
            findings.expect(removal.status == 0 && contains(said, c.answer) && contains(said, removing) &&
                                !contains(said, installing),
                            std::string(c.name) + ": removal", &removal);
            findings.expect(!contains(ProgramWorld::dpkgList(), "talvo-panel"), std::string(c.name) + ": dpkg lists:\n" +
                                                                                   ProgramWorld::dpkgList());
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The talvo-panel package of the served RPM build as it would be with a
// requirement nothing offers, which the build's headers file does not name:
// the program plans the panel after the base, and only rpm sees it.
wxtest::RpmRecipe panelNeedingAGhost() {
    wxtest::RpmRecipe panel;
    panel.name = "talvo-panel";
    panel.version = "18.0.2";
    panel.requires_ = {"talvo-base >= 18.0.2", "talvo-ghost-lib"};
    panel.files = {{"/opt/sample-payload/talvo-panel/README", "panel\n"}};
    return panel;
}

// On the rpm road rpm tests the whole set before the first group: a set it
// refuses leaves the rpm database as it was, so the product is not half
// installed and a later installation starts afresh.
TEST(Installation, RpmRoadRefusesTheWholeSetBeforeItsFirstGroup) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::vector<std::string> source = rpmRoad(world);
        world.replaceServedRpm(panelNeedingAGhost());
        const wxtest::RunResult refused = world.run(plus({"install", "talvo", "--components", "base,panel"}, source));
        findings.expect(refused.status == 1 &&
                            contains(refused.out, "\nERROR: " + Messages::get("err_installation_stopped") + "\n") &&
                            contains(refused.out, "talvo-ghost-lib is needed by talvo-panel-18.0.2-1.noarch"),
                        "the refused installation", &refused);
        findings.expect(!contains(ProgramWorld::rpmList(), "talvo-"), "rpm lists:\n" + ProgramWorld::rpmList());
        const wxtest::RunResult base = world.run(plus({"install", "talvo", "--components", "base"}, source));
        findings.expect(base.status == 0 && contains(ProgramWorld::rpmList(), "talvo-base-18.0.2-1"),
                        "the installation of the base", &base);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// Ctrl-C on the rpm road while the panel's group is in rpm, after the base's
// group went in: the program's signal stops rpm itself (no shell in between
// to take it), the run ends only once rpm has stopped, and it says what it
// left installed and the command that completes it, and that command does.
TEST(Installation, RpmRoadInterruptedBetweenGroupsSaysHowToComplete) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::vector<std::string> source = rpmRoad(world);
        // An rpm first on PATH that, asked to install the panel, interrupts
        // the program and waits long to be stopped in its place, noting the
        // signal that stops it.
        wxtest::TempDir scratch;
        const std::string pidFile = scratch / "pid";
        const std::string stopped = scratch / "stopped";
        wxtest::writeFile(scratch / "rpm",
                          "#!/bin/sh\ncase \" $* \" in\n  *\" --test \"*) ;;\n  *talvo-panel*)\n"
                          "    while [ ! -s " + pidFile + " ]; do :; done\n"
                          "    sleep 30 & sleeper=$!\n"
                          "    trap 'echo terminated > " + stopped + "; kill $sleeper; exit 143' TERM\n"
                          "    kill -INT \"$(cat " + pidFile + ")\"\n"
                          "    wait $sleeper\n    echo slept > " + stopped + "\n    exit 0;;\n"
                          "esac\nexec /usr/bin/rpm \"$@\"\n",
                          0755);
        const std::string path = std::getenv("PATH");
        setenv("PATH", (scratch.path() + ":" + path).c_str(), 1);
        {
            wxtest::BackgroundRun run(plus({"install", "talvo", "--components", "base,panel"}, source),
                                      scratch / "output");
            wxtest::writeFile(pidFile, std::to_string(run.pid()));
            const int exit = run.wait(120);
            const std::string output = wxtest::readFile(scratch / "output");
            findings.expect(exit == 1 && contains(output, "\nERROR: " + Messages::get("user_canceled") + "\n") &&
                                contains(output, (messageFormat("err_packages_left_installed") %
                                                  "talvo-base-18.0.2-1.x86_64").str()) &&
                                contains(output, (messageFormat("err_complete_with_add") %
                                                  "add talvo --components base,panel").str()),
                            "the interrupted run: " + std::to_string(exit) + "\n" + output);
            findings.expect(wxtest::exists(stopped) && wxtest::readFile(stopped) == "terminated\n",
                            "rpm was not stopped by the program before its run ended: " +
                                (wxtest::exists(stopped) ? wxtest::readFile(stopped) : std::string("still running")));
        }
        setenv("PATH", path.c_str(), 1);
        findings.expect(contains(ProgramWorld::rpmList(), "talvo-base-18.0.2-1") &&
                            !contains(ProgramWorld::rpmList(), "talvo-panel"),
                        "rpm lists:\n" + ProgramWorld::rpmList());
        const wxtest::RunResult completed = world.run(plus({"add", "talvo", "--components", "base,panel"}, source));
        findings.expect(completed.status == 0 && contains(ProgramWorld::rpmList(), "talvo-panel-18.0.2-1"),
                        "the completing addition", &completed);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The components of the sample's yum build on CentOS, whose build asks for
// a newer yum than the system has (none here) from a catalogue out of
// reach: the listing neither installs nor fetches it; it says what is
// missing and that an installation would fetch it.
TEST(Installation, AListingOnTheYumRoadInstallsNothing) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const wxtest::RunResult listing =
            world.run(plus({"list", "TALVO_18_0_2", "--components", "--source", world.url()}, kCentOs));
        findings.expect(listing.status == 0 && contains(listing.out, componentLine("base", "install", "Talvo core services")) &&
                            contains(listing.out + listing.err,
                                     (messageFormat("warn_yum_needed") % "3.4.3" %
                                      "https://yum.talvo.example/yum-catalogue/products.inf3")
                                         .str()) &&
                            !contains(listing.out + listing.err, Messages::get("process_update_yum")),
                        "the listing", &listing);
        findings.expect(!contains(ProgramWorld::rpmList(), "yum") && !contains(ProgramWorld::rpmList(), "talvo"),
                        "rpm lists:\n" + ProgramWorld::rpmList());
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The README's installation: the generated sample as it lies in a local
// directory, named relative to the working directory and unsigned, so the
// administrator says so with --skip-gpg-check.
TEST(Installation, FromTheUnsignedSampleInALocalDirectory) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorldOptions options;
        options.signedSource = false;
        wxtest::ProgramWorld world(options);
        // Named relative to the working directory, as in the README.
        const std::filesystem::path copy = world.source().path();
        if (chdir(copy.parent_path().c_str()) != 0) return std::string("cannot enter ") + copy.parent_path().string();
        const std::vector<std::string> source = {"--source", copy.filename().string() + "/"};

        // Refused as the rpm road refuses an unsigned package: the first
        // package of the plan, the build's bootstrapper package.
        const wxtest::RunResult refused = world.run(plus({"install", "talvo", "--components", "base"}, source));
        findings.expect(refused.status == 1 && ProgramWorld::dpkgList().find("talvo-") == std::string::npos &&
                            contains(refused.out, "\nERROR: " + signatureRefusal("talvo-bootstrap-18.0.2-1.all",
                                                                               Messages::get("err_pkg_signature_repo"))),
                        "an unsigned source without --skip-gpg-check", &refused);
        const wxtest::RunResult install =
            world.run(plus({"install", "talvo", "--components", "base,panel", "--skip-gpg-check"}, source));
        findings.expect(install.status == 0 && contains(install.out + install.err, Messages::get("install_ok")),
                        "install", &install);
        findings.expect(contains(ProgramWorld::dpkgList(), "talvo-panel 18.0.2-1\n"),
                        "dpkg lists:\n" + ProgramWorld::dpkgList());
        findings.expect(!wxtest::exists(DebianAPTConfigurator::kListFile), "the list file stayed");
        const wxtest::RunResult tree = world.run(plus({"list", "TALVO_18_0_2", "--components"}, source));
        findings.expect(tree.status == 0 && contains(tree.out, componentLine("base", "up2date", "Talvo core services")),
                        "list TALVO_18_0_2 --components", &tree);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The files of the program's kept APT lists that belong to the served Debian
// build's repository, one a line.
std::string keptListsOfTheBuild() {
    std::string found;
    const std::string lists = std::string(DebianAPTConfigurator::kStateDirectory) + "/lists";
    if (!std::filesystem::exists(lists)) return found;
    for (const auto& entry : std::filesystem::directory_iterator(lists))
        if (contains(entry.path().filename().string(), "_talvo_18.0.2_dist-debian-12-x86"))
            found += entry.path().string() + "\n";
    return found;
}

// The served Debian build's suite, and a way it is spoilt with the words apt
// says of it.
const std::string kSuite = "talvo/18.0.2/dist-debian-12-x86_64/dists/bookworm";
struct SpoiledRepository {
    const char* what;
    std::function<void(const ProgramWorld&)> spoil;
    const char* aptSays;
};

// After a good run has left the program its APT lists, the product's
// repository goes bad: without --skip-gpg-check the next installation is
// refused as on a first run (naming the repository and what apt said of
// it) and the lists of the refused repository are gone; with it, the
// installation goes on.
TEST(Installation, ARepositoryWhoseSignatureWentBadIsRefusedAfterAGoodRun) {
    const SpoiledRepository cases[] = {
        {"re-signed by a key the catalogue does not name",
         [&](const ProgramWorld& world) {
             const wxtest::SigningKey stranger;
             wxtest::writeRelease(world.source() / kSuite, "Talvo sample", &stranger);
         },
         "NO_PUBKEY"},
        {"served unsigned", [&](const ProgramWorld& world) { std::filesystem::remove(world.source() / (kSuite + "/InRelease")); },
         "is no longer signed."},
        {"its Release tampered with",
         [&](const ProgramWorld& world) {
             world.replaceInServed(kSuite + "/InRelease", "Origin: Talvo sample", "Origin: Talvo sampler");
         },
         "BADSIG"},
    };
    for (const auto& row : cases) {
        for (const bool skipCheck : {false, true}) {
            const std::string result = wxtest::inPrivateHost({}, [&] {
                Findings findings;
                ProgramWorld world;
                const wxtest::RunResult good =
                    world.run({"list", "TALVO_18_0_2", "--components", "--source", world.url()});
                findings.expect(good.status == 0 && !keptListsOfTheBuild().empty(), "the good run", &good);
                row.spoil(world);
                // nginx answers "not modified" for a file changed within the second it was last sent in.
                for (const auto& entry : std::filesystem::directory_iterator(world.source() / kSuite))
                    std::filesystem::last_write_time(entry.path(),
                                                     std::filesystem::last_write_time(entry.path()) + std::chrono::seconds(5));
                std::vector<std::string> args = {"install", "talvo", "--components", "base", "--source", world.url()};
                if (skipCheck) args.push_back("--skip-gpg-check");
                const wxtest::RunResult run = world.run(args);
                if (skipCheck) {
                    findings.expect(run.status == 0 && contains(ProgramWorld::dpkgList(), "talvo-base 18.0.2-1\n"),
                                    "with --skip-gpg-check", &run);
                    return findings.result();
                }
                const std::string refusal =
                    "\nERROR: " + signatureRefusal("talvo-bootstrap-18.0.2-1.all", Messages::get("err_pkg_signature_repo"));
                findings.expect(run.status == 1 && contains(run.out, refusal) &&
                                    contains(run.out, (messageFormat("err_tool_reported") % "apt-get").str()) &&
                                    contains(run.out, world.url() + "talvo/18.0.2/dist-debian-12-x86_64 bookworm") &&
                                    contains(run.out, row.aptSays),
                                "the run after it", &run);
                findings.expect(!contains(ProgramWorld::dpkgList(), "talvo-"), "dpkg lists:\n" + ProgramWorld::dpkgList());
                findings.expect(keptListsOfTheBuild().empty(), "the refused repository's lists stayed:\n" +
                                                                   keptListsOfTheBuild());
                return findings.result();
            });
            EXPECT_EQ("", result) << row.what << (skipCheck ? ", with --skip-gpg-check" : "");
        }
    }
}

// On a first run the product repository's index cannot be read for a cause
// other than its signature: apt-get update goes on without it, so the plan
// finds none of the product's packages. The failure names the product whose
// index could not be updated and what apt-get update said of it, not only
// the packages apt-get could not locate.
TEST(Installation, AProductIndexThatCouldNotBeReadIsNamedInTheFailure) {
    const SpoiledRepository cases[] = {
        {"its Release past its Valid-Until",
         [&](const ProgramWorld& world) {
             world.replaceInServed(kSuite + "/Release", "\nDate: ", "\nValid-Until: Thu, 01 Jan 2026 00:00:00 UTC\nDate: ");
             std::filesystem::remove(world.source() / (kSuite + "/InRelease"));
             world.key().signRelease(world.source() / kSuite);
         },
         "is expired"},
        {"a package index its Release does not describe",
         [&](const ProgramWorld& world) {
             const std::string index = world.source() / (kSuite + "/main/binary-amd64/Packages");
             wxtest::writeFile(index, wxtest::readFile(index) + "\nPackage: talvo-other\nVersion: 1\n");
             wxtest::runChecked({"gzip", "-kf", index});
         },
         "Failed to fetch"},
    };
    for (const auto& row : cases) {
        const std::string result = wxtest::inPrivateHost({}, [&] {
            Findings findings;
            ProgramWorld world;
            row.spoil(world);
            const wxtest::RunResult run =
                world.run({"install", "talvo", "--components", "base", "--source", world.url()});
            const std::string named = (messageFormat("err_product_index_unread") % "Talvo 18.0.2").str() + "\n" +
                                      (messageFormat("err_tool_reported") % "apt-get update").str() + "\nE: ";
            findings.expect(run.status == 1 && contains(run.out, named) && contains(run.out, row.aptSays) &&
                                contains(run.out, world.url() + "talvo/18.0.2/dist-debian-12-x86_64/dists/bookworm"),
                            "the run", &run);
            findings.expect(!contains(ProgramWorld::dpkgList(), "talvo-"), "dpkg lists:\n" + ProgramWorld::dpkgList());
            return findings.result();
        });
        EXPECT_EQ("", result) << row.what;
    }
}

// A package step that fails: the error report that goes to root holds what
// the back end told about it, apt-get's command, return code and output.
TEST(Installation, AFailedPackageStepIsInTheErrorReport) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        // The build lets reports go, the administrator agreed, and "mail"
        // keeps what it is given.
        world.replaceInServed("talvo/18.0.2/debian-12-x86_64.xml", "<build ", "<build send_feedback=\"yes\" ");
        // A preparation action, which the bootstrapper's package goes in before.
        world.replaceInServed("talvo/18.0.2/debian-12-x86_64.xml", "<bootstrapper>",
                              "<bootstrapper><action sequence=\"prep\" exec-cmd=\"true\"/>");
        wxtest::writeFile("/var/orventhal/feedback-enabled", "", 0600);
        wxtest::TempDir bin;
        wxtest::writeFile(bin / "mail", "#!/bin/sh\ncat > \"$(dirname \"$0\")/body.new\" && mv \"$(dirname \"$0\")/body.new\" \"$(dirname \"$0\")/body\"\n", 0755);
        // The panel's package is damaged after its repository was indexed:
        // apt-get refuses it.
        wxtest::writeFile(world.source() / "talvo/18.0.2/dist-debian-12-x86_64/talvo-panel_18.0.2-1_all.deb",
                          "damaged\n");

        const wxtest::RunResult run = world.run({"install", "talvo", "--components", "base,panel", "--source", world.url()},
                                                {"PATH=" + bin.path() + ":/usr/sbin:/usr/bin:/sbin:/bin"});
        findings.expect(run.status == 1, "the failed installation", &run);
        findings.expect(wxtest::waitUntil([&] { return wxtest::exists(bin / "body"); }, 30), "no report was mailed");
        const std::string report = wxtest::exists(bin / "body") ? wxtest::readFile(bin / "body") : std::string();
        findings.expect(contains(report, "Apt failed to install packages:") && contains(report, "Return code: 100") &&
                            contains(report, "talvo-panel"),
                        "the report:\n" + report);
        // The preparation's package went in before the failed step and stays:
        // the report says so.
        findings.expect(contains(report, "The installation failed after its preparation; these packages of the "
                                         "preparation stay installed: talvo-bootstrap") &&
                            contains(ProgramWorld::dpkgList(), "talvo-bootstrap 18.0.2-1\n"),
                        "the preparation's package in the report:\n" + report + "\ndpkg lists:\n" +
                            ProgramWorld::dpkgList());
        // apt-get's own reason comes with the failure: on the screen, in the
        // log and in the report.
        const std::string reason = (messageFormat("err_tool_reported") % "apt-get").str() + "\n";
        findings.expect(contains(run.out, reason + "E: ") && contains(report, reason + "E: "),
                        "apt-get's reason:\n" + run.out + "\nthe report:\n" + report);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A full disk where APT keeps the packages it fetches: apt-get refuses the
// one install run of the APT road, and no package of the selection, the
// bootstrapper's neither, is installed.
TEST(Installation, AFullDiskStopsTheAptRoadBeforeAnyPackage) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::string archives = std::string(DebianAPTConfigurator::kStateDirectory) + "/cache/archives";
        wxtest::runChecked({"mkdir", "-p", archives});
        wxtest::runChecked({"mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", archives});
        // Whatever room is left, taken.
        wxtest::run({"dd", "if=/dev/zero", "of=" + archives + "/filler", "bs=4k"});
        const wxtest::RunResult run =
            world.run({"install", "talvo", "--components", "base,panel", "--source", world.url()});
        wxtest::runChecked({"umount", archives});
        // apt-get checks the room before it fetches when the packages need a
        // whole block more than there is, else the fetch runs out of it.
        const std::string reported = (messageFormat("err_tool_reported") % "apt-get").str() + "\nE: ";
        findings.expect(run.status == 1 && contains(run.out, Messages::get("err_debinstall")) &&
                            contains(run.out, reported) &&
                            (contains(run.out, "You don't have enough free space in " + archives) ||
                             contains(run.out, "No space left on device")),
                        "the run on a full disk", &run);
        findings.expect(!contains(ProgramWorld::dpkgList(), "talvo-"), "dpkg lists:\n" + ProgramWorld::dpkgList());
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// An upgrade that stops before its packages are installed: the newer
// release's packages were offered during the run, but the older release
// stays the installed one.
TEST(Installation, AnUpgradeStoppedBeforeItsPackagesLeavesTheOlderReleaseCurrent) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::vector<std::string> source = {"--source", world.url()};
        const wxtest::RunResult older =
            world.run(plus({"install", "TALVO_17_8_11", "--components", "base,panel"}, source));
        findings.expect(older.status == 0 && contains(ProgramWorld::dpkgList(), "talvo-base 17.8.11-1\n"),
                        "the older release's installation", &older);

        const wxtest::RunResult upgrade = world.run(plus({"upgrade", "TALVO_18_0_2"}, source), {"SAMPLE_EXAMINE_RESULT=2"});
        findings.expect(upgrade.status == 1 && contains(upgrade.out, "\nERROR: " + Messages::get("examine_unpassed")),
                        "the stopped upgrade", &upgrade);
        findings.expect(contains(ProgramWorld::dpkgList(), "talvo-base 17.8.11-1\n"),
                        "dpkg lists:\n" + ProgramWorld::dpkgList());

        const wxtest::RunResult releases = world.run(plus({"list-all"}, source));
        findings.expect(contains(releaseLine(releases.out, "TALVO_17_8_11"), "(currently installed)") &&
                            !contains(releaseLine(releases.out, "TALVO_18_0_2"), "currently installed"),
                        "list-all", &releases);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// Runs that stop before anything is installed, on a fresh system: their
// answer, and the package-manager configuration put back on every way out
// unless --skip-cleanup keeps it.
TEST(Installation, RunsThatInstallNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> args;   // the world's source is added unless the case names one
        std::vector<std::string> env;
        int status;
        std::vector<std::string> output;   // in the output or the log, each
        bool listFileStays;
    };
    const std::vector<Case> cases = {
        {"unknown selector", {"install", "nosuch"}, {}, 1, {"\nERROR: Selector 'nosuch' does not match any product"}, false},
        {"unreachable source",
         // One try: the answer is the same after the waits between retries.
         {"install", "talvo", "--source", "http://127.0.0.1:1/", "--tries", "1"},
         {},
         1,
         {"\nERROR: ", "products.inf3"},
         false},
        {"critical examination",
         {"install", "talvo", "--components", "base,panel"},
         {"SAMPLE_EXAMINE_RESULT=2"},
         1,
         {"\nERROR: " + Messages::get("examine_unpassed"), "Panel prerequisites",
          "The panel's port is taken by another service."},
         false},
        {"components listing", {"list", "TALVO_18_0_2", "--components"}, {}, 0,
         {componentLine("base", "install", "Talvo core services")}, false},
        {"custom type, legacy options",
         {"--installation-type", "Custom", "--select-release-latest"},
         {},
         1,
         {"\nERROR: " + Messages::get("err_custom_installation_in_non_interactive_mode")},
         false},
        {"unknown component",
         {"install", "talvo", "--components", "nosuch"},
         {},
         1,
         {"\nERROR: Talvo 18.0.2 has no component named 'nosuch'. Its components are: base, panel, "},
         false},
        {"kept configuration after a failure",
         {"install", "talvo", "--components", "base,panel", "--skip-cleanup"},
         {"SAMPLE_EXAMINE_RESULT=2"},
         1,
         {"\nERROR: " + Messages::get("examine_unpassed")},
         true},
    };
    const std::string result = wxtest::inPrivateHost({}, [&] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::string status = ProgramWorld::dpkgStatus();
        for (const Case& c : cases) {
            std::vector<std::string> args = c.args;
            bool sourceGiven = false;
            for (const std::string& arg : args) sourceGiven = sourceGiven || arg == "--source";
            if (!sourceGiven) args.insert(args.end(), {"--source", world.url()});
            const std::string::size_type from = ProgramWorld::logSize();
            const wxtest::RunResult run = world.run(args, c.env);
            const std::string seen = run.out + ProgramWorld::logSince(from);
            bool outputSeen = true;
            for (const std::string& part : c.output) outputSeen = outputSeen && contains(seen, part);
            findings.expect(run.status == c.status && outputSeen, c.name, &run);
            findings.expect(wxtest::exists(DebianAPTConfigurator::kListFile) == c.listFileStays,
                            std::string(c.name) + ": the list file " + (c.listFileStays ? "went" : "stayed"));
        }
        findings.expect(status == ProgramWorld::dpkgStatus(), "the dpkg status changed");
        findings.expect(ProgramWorld::rpmList().empty(), "rpm installed something");
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// Whether one of the run's processes is apt-get installing the package (not
// only planning).
bool aptGetInstalls(const wxtest::BackgroundRun& run, const std::string& package) {
    for (const std::string& command : run.descendants())
        if (contains(command, "apt-get ") && contains(command, " install ") && contains(command, " " + package + "=") &&
            !contains(command, "--just-print"))
            return true;
    return false;
}

// Ctrl-C while apt-get fetches a package that nginx sends slowly (the
// bootstrap package): the run stops at once,
// installs nothing and leaves no APT file behind; the next run takes the
// lock and installs.
TEST(Installation, InterruptedWhileAPackageArrives) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::string status = ProgramWorld::dpkgStatus();
        world.trickle("talvo/18.0.2/dist-debian-12-x86_64/talvo-bootstrap_18.0.2-1_all.deb", "8");
        wxtest::TempDir scratch;
        const std::vector<std::string> args = {"install", "talvo", "--components", "base,panel", "--source", world.url()};
        {
            wxtest::BackgroundRun run(args, scratch / "output");
            findings.expect(wxtest::waitUntil([&] { return aptGetInstalls(run, "talvo-bootstrap"); }, 120),
                            "apt-get never installed the bootstrap package");
            sleepSeconds(1);
            run.signal(SIGINT);
            const int exit = run.wait(20);
            const std::string output = wxtest::readFile(scratch / "output");
            findings.expect(exit == 1 && contains(output, Messages::get("user_canceled")),
                            "interrupted run: " + std::to_string(exit) + "\n" + output);
        }
        findings.expect(status == ProgramWorld::dpkgStatus(), "the dpkg status changed");
        findings.expect(!wxtest::exists(DebianAPTConfigurator::kListFile), "the list file stayed");
        findings.expect(wxtest::AptWorld::filesBelow(DebianAPTConfigurator::kKeyringDirectory).empty(),
                        "keyrings stayed");

        world.trickle("");
        const wxtest::RunResult next = world.run(args);
        findings.expect(next.status == 0 && contains(ProgramWorld::dpkgList(), "talvo-panel 18.0.2-1"),
                        "the next run", &next);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A calling program gets XML answers. An installation answers at once that
// it started and goes on in the background; a run kept in the foreground
// answers a failure as an error with exit status 0.
TEST(Installation, XmlAnswers) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::vector<std::string> request = {"install", "talvo", "--components", "base,panel", "--xml",
                                                  "--source", world.url()};
        // The legacy options can keep an installation in the foreground.
        const wxtest::RunResult failure =
            world.run({"--select-product-id", "talvo", "--select-release-latest", "--install-component", "base",
                       "--install-component", "panel", "--enable-xml-output", "--no-daemon", "--source", world.url()},
                      {"SAMPLE_EXAMINE_RESULT=2"});
        findings.expect(failure.status == 0 && contains(failure.out, "<wendrix status=\"install_error\"") &&
                            contains(failure.out, Messages::get("examine_unpassed")),
                        "failure", &failure);
        findings.expect(ProgramWorld::dpkgList().find("talvo-") == std::string::npos,
                        "the failed run installed:\n" + ProgramWorld::dpkgList());
        // Nothing installed to upgrade: the refusal is the answer.
        const wxtest::RunResult nothing =
            world.run({"--select-product-id", "ovq", "--select-release-latest", "--upgrade-installed-components",
                       "--enable-xml-output", "--no-daemon", "--source", world.url()});
        findings.expect(nothing.status == 0 &&
                            contains(nothing.out, "<wendrix status=\"error\" error_message=\"" +
                                                      Messages::get("err_no_installed_product") + "\" />"),
                        "nothing to upgrade", &nothing);

        const std::string::size_type from = ProgramWorld::logSize();
        const wxtest::RunResult started = world.run(request);
        findings.expect(started.status == 0 &&
                            contains(started.out, "<wendrix status=\"install_ok\" error_message=\"Installation started\""),
                        "background start", &started);
        const bool ended = wxtest::waitUntil(
            [&] {
                return contains(ProgramWorld::logSince(from), Messages::get("install_ok")) &&
                       Lock::test(Lock::SLOT_INSTALLER) == 0;
            },
            300);
        findings.expect(ended, "the background installation did not end well:\n" + ProgramWorld::logSince(from));
        findings.expect(contains(ProgramWorld::dpkgList(), "talvo-panel 18.0.2-1\n"),
                        "dpkg lists:\n" + ProgramWorld::dpkgList());
        return findings.result();
    });
    EXPECT_EQ("", result);
}

} // namespace
