// The wizard of the built program from the welcome page to the installed
// products, in a real terminal over the served sample.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/fileops.h"
#include "driver/program_world.h"
#include "driver/wizard_session.h"
#include "installers/apt_world.h"
#include "installers/yum_world.h"
#include "listings/loaded_tree.h"
#include "messages/messages.h"
#include "support/private_host.h"
#include "support/test_support.h"
#include "tools/package_builders.h"
#include "updates/mu_installed_db.h"

namespace {

using wxtest::Findings;
using wxtest::ProgramWorld;
using wxtest::WizardSession;
using wxtest::WizardStep;
using wxtest::customOnlyRequired;
using wxtest::helloToTheFirstRelease;
using wxtest::installFromThePackagesPage;

using wxtest::text;

using wxtest::contains;

using wxtest::kHelloPrompt;
using wxtest::kNumberPrompt;
using wxtest::kReleasesHeader;
using wxtest::kTypesHeader;
const char* const kPassword = "Kv7#pw-wizard";

// From the releases page to Talvo's typical installation, the disk space
// passed: the packages page comes next.
std::vector<WizardStep> typicalTalvoPastTheDiskSpace() {
    return {{kReleasesHeader, "", false},
            {kNumberPrompt, "F"},
            {kTypesHeader, "", false},
            {kNumberPrompt, "F"},
            {text("diskspace_page_hdr"), "", false},
            {"[F/b/q]:", "F"}};
}

// From the installation types page to the packages page: "Custom", the panel
// (which requires base) alone, the disk space, the panel's settings with
// kPassword.
std::vector<WizardStep> customPanelWithPassword() { return wxtest::customPanel() + wxtest::panelSettingsSteps(kPassword); }

TEST(InteractiveWalk, CustomInstallationFromHelloToInstalledPackages) {
    const std::string result = wxtest::inPrivateHost(wxtest::resolvingHost(), [] {
        Findings findings;
        ProgramWorld world;
        listingstest::editBuild(world.source(), true);
        const std::string::size_type logFrom = ProgramWorld::logSize();
        WizardSession wizard({"--source", world.url()});
        const std::vector<WizardStep> steps =
            helloToTheFirstRelease() + std::vector<WizardStep>{{"[Y/n]:", "n"}} + customPanelWithPassword() +
            std::vector<WizardStep>{{text("packages_page_hdr"), "", false},
                                    {"[F/b/q/s]:", "S"},
                                    {"talvo-panel", "q", false},
                                    {"[F/b/q/s]:", "F"},
                                    {text("question_continue") + " [Y/n]:", "y"},
                                    {text("install_ok"), "", false}};
        const std::string stopped = wizard.play(steps);
        if (!stopped.empty()) return stopped;
        const int status = wizard.exitStatus();
        findings.expect(status == 0, "exit status " + std::to_string(status) + "; screen:\n" + wizard.screen());
        const std::string installed = ProgramWorld::dpkgList();
        findings.expect(contains(installed, "talvo-base 18.0.2-1") && contains(installed, "talvo-panel 18.0.2-1"),
                        "installed:\n" + installed);
        const std::string database = wxtest::exists(MUInstalledDB::dbPath()) ? wxtest::readFile(MUInstalledDB::dbPath()) : "";
        findings.expect(contains(database, "<patch version=\"3\""), "patches database: " + database);
        const std::string settingsFile = get_home_dir() + "/.wendrix/options.ini";
        const std::string settings = wxtest::exists(settingsFile) ? wxtest::readFile(settingsFile) : "(none)";
        // A password that is not "secure" is kept for the next run, in a
        // file only root reads.
        findings.expect(contains(settings, "db=\"mysql\"\nssl=\"false\"\nadmin_pw=\"" + std::string(kPassword) +
                                               "\"\nnotify=\"admin@example.com\"\n"),
                        "settings file:\n" + settings);
        const std::string log = ProgramWorld::logSince(logFrom);
        findings.expect(!contains(log, kPassword), "the password is in the log");
        findings.expect(contains(log, "Product page: selected releases: 'TALVO_18_0_2'") &&
                            contains(log, "Installation types page: product: talvo, installation type: Custom"),
                        "log:\n" + log);
        return findings.result();
    });
    EXPECT_EQ(result, "");
}

// The settings typed on the settings page cannot be saved (a directory
// stands where their file belongs): the installation is done, and the
// wizard ends with the failure instead of success. The settings are saved as
// the selection's objects go, before the wizard's own end.
TEST(InteractiveWalk, SettingsThatCannotBeSavedFailTheWizard) {
    const std::string result = wxtest::inPrivateHost(wxtest::resolvingHost(), [] {
        Findings findings;
        ProgramWorld world;
        listingstest::editBuild(world.source(), true);
        const wxtest::RunResult feedback = world.run({"--disable-feedback"});
        findings.expect(feedback.status == 0, "feedback declined", &feedback);
        std::filesystem::create_directories(get_home_dir() + "/.wendrix/options.ini");
        WizardSession wizard({"--source", world.url()});
        const std::string stopped = wizard.play(
            helloToTheFirstRelease() + customPanelWithPassword() + installFromThePackagesPage() +
            std::vector<WizardStep>{{"The installation settings were not saved for the next run", "", false}});
        std::filesystem::remove_all(get_home_dir() + "/.wendrix");
        if (!stopped.empty()) return findings.result() + stopped;
        const int status = wizard.exitStatus();
        findings.expect(status == 1 && contains(wizard.screen(), text("install_ok")),
                        "exit status " + std::to_string(status) + "; screen:\n" + wizard.screen());
        // The closing lines follow how far the selection's run came.
        findings.expect(contains(wizard.screen(), text("error_sys_settings_unsaved")) &&
                            !contains(wizard.screen(), text("error_sys_nothing_changed")),
                        "the closing lines; screen:\n" + wizard.screen());
        findings.expect(contains(ProgramWorld::dpkgList(), "talvo-panel 18.0.2-1"), "installed:\n" + ProgramWorld::dpkgList());
        return findings.result();
    });
    EXPECT_EQ(result, "");
}

// Everything chosen is installed already: the patches the installation left
// out are applied all the same, and the wizard ends there.
TEST(InteractiveWalk, NothingToInstallStillAppliesThePatches) {
    const std::string result = wxtest::inPrivateHost(wxtest::resolvingHost(), [] {
        Findings findings;
        ProgramWorld world;
        const wxtest::RunResult feedback = world.run({"--disable-feedback"});
        const wxtest::RunResult install =
            world.run({"install", "talvo", "--components", "base", "--skip-patch", "--source", world.url()});
        findings.expect(feedback.status == 0 && install.status == 0, "the installation before", &install);
        const std::string installed = ProgramWorld::dpkgList();
        WizardSession wizard({"--source", world.url()});
        // No installation types for an installed product.
        const std::vector<WizardStep> componentsToTheEnd = {{"List of Primary Components for Talvo", "", false},
                                                         {kNumberPrompt, "F"},
                                                         {text("install_ok"), "", false}};
        const std::string stopped = wizard.play(helloToTheFirstRelease() + componentsToTheEnd);
        if (!stopped.empty()) return stopped;
        const int status = wizard.exitStatus();
        findings.expect(status == 0, "exit status " + std::to_string(status) + "; screen:\n" + wizard.screen());
        findings.expect(!contains(wizard.screen(), text("packages_page_hdr")), "the packages page shown");
        findings.expect(ProgramWorld::dpkgList() == installed, "packages changed:\n" + ProgramWorld::dpkgList());
        const std::string database = wxtest::exists(MUInstalledDB::dbPath()) ? wxtest::readFile(MUInstalledDB::dbPath()) : "";
        findings.expect(contains(database, "<patch version=\"3\""), "patches database: " + database);
        return findings.result();
    });
    EXPECT_EQ(result, "");
}

// The source publishes a new build while the packages are being installed
// (the base package's postinst changes the served build description, then
// fails): the wizard offers the installation again. "y" leads back to the
// releases page and installs again over the same tree, which is not loaded
// again; "n" at the second failure ends the wizard with the error. The host
// name does not resolve: "y" to go on all the same reaches the maintainer
// scripts as TALVO_DISABLE_HOSTNAME_CHECKING=1.
TEST(InteractiveWalk, ANewBuildDuringAFailedInstallationIsOfferedAgain) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        wxtest::TempDir scratch;
        const std::string runs = scratch / "postinst-runs";
        const std::string description = world.source() / "talvo/18.0.2/debian-12-x86_64.xml";
        wxtest::DebRecipe base = wxtest::debRecipe("talvo-base", "18.0.2-1", "");
        base.architecture = "amd64";
        base.scripts["postinst"] = "#!/bin/sh\necho \"ran $TALVO_DISABLE_HOSTNAME_CHECKING\" >>'" + runs +
                                   "'\necho '<!-- rebuilt -->' >>'" + description +
                                   "'\necho 'base setup failed' >&2\nexit 1\n";
        world.replaceServedPackage(base);
        const wxtest::RunResult feedback = world.run({"--disable-feedback"});
        findings.expect(feedback.status == 0, "feedback declined", &feedback);

        const std::string::size_type logFrom = ProgramWorld::logSize();
        WizardSession wizard({"--source", world.url()});
        const std::string installAgain = text("install_again");
        const std::string question = installAgain.substr(installAgain.rfind('\n') + 1);
        // The first pass passes the disk space; the second, over the same
        // tree, goes from the types page to the packages page at once.
        const std::string stopped = wizard.play(
            std::vector<WizardStep>{{kHelloPrompt, "F"}, {"[y/n]:", "y"}} + typicalTalvoPastTheDiskSpace() +
            installFromThePackagesPage() +
            std::vector<WizardStep>{{"base setup failed", "", false},
                                    {question + " [Y/n]:", "y"},
                                    {kReleasesHeader, "", false},
                                    {kNumberPrompt, "F"},
                                    {kTypesHeader, "", false},
                                    {kNumberPrompt, "F"}} +
            installFromThePackagesPage() + std::vector<WizardStep>{{question + " [Y/n]:", "n"}});
        if (!stopped.empty()) return stopped + "\nLOG:\n" + ProgramWorld::logSince(logFrom);
        const int status = wizard.exitStatus();
        const std::string screen = wizard.screen();
        findings.expect(status == 1 && contains(screen, "[Y/n]: n\n\nERROR: "),
                        "exit status " + std::to_string(status) + "; screen:\n" + screen);
        const std::string ran = wxtest::exists(runs) ? wxtest::readFile(runs) : "";
        findings.expect(ran == "ran 1\nran 1\n", "the postinst ran:\n" + ran);
        const std::string log = ProgramWorld::logSince(logFrom);
        findings.expect(contains(log, text("new_build_avail")) &&
                            contains(log, "The product configuration was changed. This could happen because there "
                                          "is a new version available."),
                        "log:\n" + log);
        // The tree of the first pass installed again: one load of the build.
        const std::string load = "Downloading file talvo/18.0.2/debian-12-x86_64.xml";
        findings.expect(screen.find(load) == screen.rfind(load), "the build description loaded again");
        return findings.result();
    });
    EXPECT_EQ(result, "");
}

// What a wizard session left: its exit status, the installed packages, its
// log, and the error reports mailed with their subjects.
struct SessionOutcome {
    int status = -1;
    std::string dpkgList;
    std::string dpkgStatus;
    std::string log;
    std::vector<std::string> reports;
    std::vector<std::string> subjects;
};

// Plays the steps in a world of its own where an installed package,
// stray-tool, conflicts with the base packages of both products (the plan
// removes it). When `ovqFails`, the postinst of OVQ's base fails, and the
// reports of failures are mailed (both builds ask for them, the
// administrator agreed, Talvo is the product they are about); otherwise the
// feedback is declined before the session. Gives what stopped the session,
// "" when it played to the end.
std::string playOverAStrayPackage(bool ovqFails, const std::vector<WizardStep>& steps, SessionOutcome& outcome) {
    ProgramWorld world;
    wxtest::TempDir scratch;
    wxtest::AptWorld::dpkgInstall({wxtest::buildDeb(
        scratch.path(), wxtest::debRecipe("stray-tool", "1.0-1", "Conflicts: talvo-base, ovq-base\n"))});
    const wxtest::ReportMailbox mailbox;
    std::vector<std::string> env;
    if (ovqFails) {
        wxtest::DebRecipe base = wxtest::debRecipe("ovq-base", "4.2.1-1", "");
        base.architecture = "amd64";
        base.scripts["postinst"] = "#!/bin/sh\necho 'ovq setup failed' >&2\nexit 1\n";
        world.replaceServedPackage(base, "ovq/4.2.1/dist-debian-12-x86_64");
        for (const char* build : {"talvo/18.0.2/debian-12-x86_64.xml", "ovq/4.2.1/debian-12-x86_64.xml"})
            world.replaceInServed(build, "<build ", "<build send_feedback=\"yes\" ");
        wxtest::writeFile("/var/orventhal/feedback-enabled", "", 0600);
        wxtest::writeFile("/var/orventhal/feedback-product", "talvo", 0600);
        env.push_back(mailbox.pathEntry());
    } else {
        const wxtest::RunResult feedback = world.run({"--disable-feedback"});
        if (feedback.status != 0) return "feedback not declined: " + feedback.out + feedback.err;
    }
    const std::string::size_type logFrom = ProgramWorld::logSize();
    WizardSession wizard({"--source", world.url()}, 132, 50, env);
    const std::string stopped = wizard.play(steps);
    outcome.log = ProgramWorld::logSince(logFrom);
    if (!stopped.empty()) return stopped + "\nLOG:\n" + outcome.log;
    outcome.status = wizard.exitStatus();
    outcome.dpkgList = ProgramWorld::dpkgList();
    outcome.dpkgStatus = ProgramWorld::dpkgStatus();
    if (ovqFails) {
        outcome.reports = mailbox.reports(1);
        outcome.subjects = mailbox.subjects();
    }
    return std::string();
}

// Plays the same selection made at once and after the base of Talvo was
// planned first (hello, the releases page, OVQ instead of Talvo, its
// installation), each in a world of its own. Both end with the same exit
// status (1 when OVQ fails, else 0) and dpkg status, and pass `check`,
// which adds what differs to the findings; gives the findings.
std::string compareBothWays(
    bool ovqFails,
    const std::function<void(const SessionOutcome& direct, const SessionOutcome& again, Findings&)>& check) {
    return wxtest::inPrivateHost(wxtest::resolvingHost(), [ovqFails, &check] {
        const std::vector<WizardStep> ovqInstalled =
            std::vector<WizardStep>{{kNumberPrompt, "1"},
                                    {"[ ] Talvo", "", false},
                                    {kNumberPrompt, "2"},
                                    {"[*] OVQ", "", false},
                                    {kNumberPrompt, "F"},
                                    {"Select the installation type for OVQ", "", false},
                                    {kNumberPrompt, "F"}} +
            installFromThePackagesPage() +
            std::vector<WizardStep>{{ovqFails ? "ovq setup failed" : text("install_ok"), "", false}};
        SessionOutcome direct;
        const std::string directStopped = playOverAStrayPackage(
            ovqFails, std::vector<WizardStep>{{kHelloPrompt, "F"}, {kReleasesHeader, "", false}} + ovqInstalled,
            direct);
        if (!directStopped.empty()) return "the direct session: " + directStopped;
        const std::vector<WizardStep> talvoPlannedAndLeft =
            std::vector<WizardStep>{{kHelloPrompt, "F"}} + typicalTalvoPastTheDiskSpace() +
            std::vector<WizardStep>{{text("packages_page_hdr"), "", false},
                                    {"[F/b/q/s]:", "B"},
                                    {kTypesHeader, "", false},
                                    {kNumberPrompt, "B"},
                                    {kReleasesHeader, "", false}};
        SessionOutcome again;
        const std::string againStopped = playOverAStrayPackage(ovqFails, talvoPlannedAndLeft + ovqInstalled, again);
        if (!againStopped.empty()) return "the session that chose again: " + againStopped;

        Findings findings;
        const int status = ovqFails ? 1 : 0;
        findings.expect(direct.status == status && again.status == status,
                        "exit statuses " + std::to_string(direct.status) + " and " + std::to_string(again.status));
        findings.expect(again.dpkgStatus == direct.dpkgStatus, "dpkg's status differs");
        check(direct, again, findings);
        return findings.result();
    });
}

// Another selection of releases starts afresh and installs what a first
// choice would: the same packages (the stray package removed) and the new
// selection in the log.
TEST(InteractiveWalk, AnotherSelectionInstallsAsAFirstChoiceWould) {
    const std::string result =
        compareBothWays(false, [](const SessionOutcome& direct, const SessionOutcome& again, Findings& findings) {
            findings.expect(contains(direct.dpkgList, "ovq-base 4.2.1-1") && !contains(direct.dpkgList, "talvo-") &&
                                !contains(direct.dpkgList, "stray-tool"),
                            "installed:\n" + direct.dpkgList);
            findings.expect(again.dpkgList == direct.dpkgList, "installed after choosing again:\n" + again.dpkgList);
            for (const std::string& line :
                 {std::string("Product page: selected releases: 'OVQ_4_2_1'\n"), text("install_ok")})
                findings.expect(contains(direct.log, line) && contains(again.log, line), "not logged: " + line);
        });
    EXPECT_EQ(result, "");
}

// What the first selection recorded for the error report stays with it: the
// report of OVQ's failed installation after Talvo was planned is labelled as
// a first choice's is, without Talvo's version, and tells the same plan.
TEST(InteractiveWalk, TheReportOfAnotherSelectionKeepsNothingOfTheFirst) {
    // The plan as the report tells it: from the source to the packages.
    const auto plan = [](const std::vector<std::string>& reports) {
        if (reports.size() != 1) return std::to_string(reports.size()) + " reports";
        const std::string& report = reports.front();
        const std::string::size_type from = report.find("\n", report.find("Source URL:"));
        const std::string::size_type to = report.find(std::string(36, '='));
        return from == std::string::npos || to == std::string::npos ? report : report.substr(from, to - from);
    };
    const std::string result =
        compareBothWays(true, [&plan](const SessionOutcome& direct, const SessionOutcome& again, Findings& findings) {
            findings.expect(direct.subjects == std::vector<std::string>{"Installer error report\n"},
                            "the direct session's subjects:\n" + wxtest::joinedLines(direct.subjects));
            findings.expect(again.subjects == direct.subjects,
                            "the subjects after choosing again:\n" + wxtest::joinedLines(again.subjects));
            findings.expect(contains(plan(direct.reports), "ovq-base"),
                            "the direct session's plan:\n" + plan(direct.reports));
            findings.expect(plan(again.reports) == plan(direct.reports),
                            "the plan after choosing again:\n" + plan(again.reports));
        });
    EXPECT_EQ(result, "");
}

// A CentOS 7 system (the program's overrides) over the served sample. With
// yum metadata the build takes the yum road, whose check of the system (the
// carried helper over the stand-in yum, which knows no enabled repository)
// gives a notice; declined, the wizard stops without a failure and takes
// its yum configuration back. Without the metadata the build takes the rpm
// road: the wizard installs the base into the private rpm database.
TEST(InteractiveWalk, CentOsTheYumNoticeDeclinedThenTheRpmRoad) {
    const std::string result = wxtest::inPrivateHost(wxtest::resolvingHost(), [] {
        Findings findings;
        ProgramWorld world;
        const std::string build = "talvo/18.0.2/centos-7-x86_64.xml";
        // The system's yum, not one from the build's yum catalogue.
        world.replaceInServed(
            build, "<yum source=\"https://yum.talvo.example/yum-catalogue/products.inf3\" minimal_version=\"3.4.3\"/>",
            "");
        const std::vector<std::string> args = {"--source",  world.url(), "--override-os-vendor", "CentOS",
                                               "--override-os-version", "7", "--override-os-arch", "x86_64"};
        const std::string noRepositories = text("err_yum_no_repos");
        {
            wxtest::YumWorld yum("CentOS", "7");
            yum.fixture(R"({"repos": {"TALVO_18_0_2-dist": false}})");
            WizardSession wizard(args);
            const std::string stopped =
                wizard.play(helloToTheFirstRelease() +
                            std::vector<WizardStep>{{"[Y/n]:", "n"},
                                                    {noRepositories, "", false},
                                                    {text("question_continue") + " [Y/n]:", "n"}});
            if (!stopped.empty()) return "the yum road: " + stopped;
            const int status = wizard.exitStatus();
            const std::string screen = wizard.screen();
            const std::string refusal = "\nERROR: The installation was stopped by a user's request.";
            findings.expect(status == 1 && contains(screen, refusal) && !contains(screen, "List of Primary Components"),
                            "exit status " + std::to_string(status) + "; screen:\n" + screen);
            findings.expect(!wxtest::exists("/etc/yum.repos.d/wendrix-sources.repo"), "the yum configuration stayed");
        }

        world.replaceInServed(build, " repodata=\"yes\"", "");
        WizardSession wizard(args);
        // The types every build has, all or by hand: "Custom" is the second.
        const std::vector<WizardStep> steps =
            helloToTheFirstRelease() + customOnlyRequired("2") +
            std::vector<WizardStep>{{kNumberPrompt, "F"}, {text("diskspace_page_hdr"), "", false}, {"[F/b/q]:", "F"}} +
            installFromThePackagesPage() + std::vector<WizardStep>{{text("install_ok"), "", false}};
        const std::string stopped = wizard.play(steps);
        if (!stopped.empty()) return findings.result() + "the rpm road: " + stopped;
        const int status = wizard.exitStatus();
        findings.expect(status == 0, "exit status " + std::to_string(status) + "; screen:\n" + wizard.screen());
        const std::string installed = ProgramWorld::rpmList();
        findings.expect(contains(installed, "talvo-base-18.0.2-1.") && !contains(installed, "talvo-panel"),
                        "rpm lists:\n" + installed);
        findings.expect(ProgramWorld::dpkgList().empty(), "dpkg lists:\n" + ProgramWorld::dpkgList());
        return findings.result();
    });
    EXPECT_EQ(result, "");
}

// The panel's postinst fails after its password was typed on the settings
// page: the error report mailed to root and the log name the failure, never
// the password.
TEST(InteractiveWalk, ThePasswordStaysOutOfTheReportOfAFailedInstallation) {
    const std::string result = wxtest::inPrivateHost(wxtest::resolvingHost(), [] {
        Findings findings;
        ProgramWorld world;
        listingstest::editBuild(world.source(), true);
        world.replaceInServed("talvo/18.0.2/debian-12-x86_64.xml", "<build ",
                              "<build send_feedback=\"yes\" ");
        wxtest::DebRecipe panel = wxtest::debRecipe("talvo-panel", "18.0.2-1", "Depends: talvo-base\n");
        panel.scripts["postinst"] = "#!/bin/sh\necho 'panel setup failed' >&2\nexit 1\n";
        world.replaceServedPackage(panel);
        wxtest::writeFile("/var/orventhal/feedback-enabled", "", 0600);
        // The error-report utility mails through the first "mail" on PATH.
        const wxtest::ReportMailbox mailbox;

        const std::string::size_type logFrom = ProgramWorld::logSize();
        WizardSession wizard({"--source", world.url()}, 132, 50, {mailbox.pathEntry()});
        const std::vector<WizardStep> steps =
            helloToTheFirstRelease() + customPanelWithPassword() + installFromThePackagesPage() +
            std::vector<WizardStep>{{"panel setup failed", "", false}};
        const std::string stopped = wizard.play(steps);
        if (!stopped.empty()) return stopped;
        const int status = wizard.exitStatus();
        findings.expect(status == 1 && contains(wizard.screen(), "\nERROR: " + text("err_debinstall")),
                        "exit status " + std::to_string(status) + "; screen:\n" + wizard.screen());
        const std::vector<std::string> reports = mailbox.reports(1);
        findings.expect(reports.size() == 1, std::to_string(reports.size()) + " reports mailed");
        const std::string report = reports.empty() ? "" : reports.front();
        findings.expect(contains(report, "panel setup failed") && contains(report, "talvo-panel"),
                        "the report:\n" + report);
        findings.expect(!contains(report, kPassword), "the password is in the report:\n" + report);
        findings.expect(!contains(ProgramWorld::logSince(logFrom), kPassword), "the password is in the log");
        return findings.result();
    });
    EXPECT_EQ(result, "");
}

} // namespace
