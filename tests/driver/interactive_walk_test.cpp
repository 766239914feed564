// The wizard of the built program from the welcome page to the installed
// products, in a real terminal over the served sample.

#include <filesystem>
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

using wxtest::text;

using wxtest::contains;

using wxtest::kHelloPrompt;
using wxtest::kNumberPrompt;
const char* const kPassword = "Kv7#pw-wizard";

// From the release's caution to the components page with only what is
// required selected: "Custom" (its number on the installation types page),
// then D.
std::vector<WizardStep> customOnlyRequired(const std::string& custom) {
    return {{text("message_press_enter"), ""},
            {"Select the installation type for Talvo", "", false},
            {kNumberPrompt, custom},
            {"(*) Custom", "", false},
            {kNumberPrompt, "F"},
            {"List of Primary Components for Talvo", "", false},
            {kNumberPrompt, "D"},
            {"[ ] Control panel", "", false}};
}

// From the release's caution to the packages page: "Custom", the panel
// (which requires base) alone, the disk space, the panel's settings with
// kPassword.
std::vector<WizardStep> customPanelWithPassword() {
    return customOnlyRequired("4") +
           std::vector<WizardStep>{{kNumberPrompt, "2"},
                                   {"[*] Control panel", "", false},
                                   {kNumberPrompt, "F"},
                                   {text("diskspace_page_hdr"), "", false},
                                   {"[F/b/q]:", "F"}} +
           wxtest::panelSettingsSteps(kPassword);
}

TEST(InteractiveWalk, CustomInstallationFromHelloToInstalledPackages) {
    const std::string result = wxtest::inPrivateHost(wxtest::resolvingHost(), [] {
        Findings findings;
        ProgramWorld world;
        listingstest::editBuild(world.source(), true);
        const std::string::size_type logFrom = ProgramWorld::logSize();
        WizardSession wizard({"--source", world.url()});
        const std::vector<WizardStep> steps =
            std::vector<WizardStep>{{kHelloPrompt, "F"},
                                    {"Select Products and Their Versions to Install", "", false},
                                    {kNumberPrompt, "F"},
                                    {"[Y/n]:", "n"},
                                    {"custom server blocks need review", "", false}} +
            customPanelWithPassword() +
            std::vector<WizardStep>{{text("packages_page_hdr"), "", false},
                                    {"[F/b/q/s]:", "S"},
                                    {"talvo-panel", "q", false},
                                    {"[F/b/q/s]:", "F"},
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
        const std::string stopped = wizard.play({{kHelloPrompt, "F"},
                                                 {"Select Products and Their Versions to Install", "", false},
                                                 {kNumberPrompt, "F"},
                                                 // No installation types for an installed product.
                                                 {"List of Primary Components for Talvo", "", false},
                                                 {kNumberPrompt, "F"},
                                                 {text("install_ok"), "", false}});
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
        const char* const kReleasesHeader = "Select Products and Their Versions to Install";
        const char* const kTypesHeader = "Select the installation type for Talvo";
        const std::string installAgain = text("install_again");
        const std::string question = installAgain.substr(installAgain.rfind('\n') + 1);
        const std::string stopped = wizard.play({{kHelloPrompt, "F"},
                                                 {"[y/n]:", "y"},
                                                 {kReleasesHeader, "", false},
                                                 {kNumberPrompt, "F"},
                                                 {text("message_press_enter"), ""},
                                                 {kTypesHeader, "", false},
                                                 {kNumberPrompt, "F"},
                                                 {text("diskspace_page_hdr"), "", false},
                                                 {"[F/b/q]:", "F"},
                                                 {text("packages_page_hdr"), "", false},
                                                 {"[F/b/q/s]:", "F"},
                                                 {"base setup failed", "", false},
                                                 {question + " [Y/n]:", "y"},
                                                 {kReleasesHeader, "", false},
                                                 {kNumberPrompt, "F"},
                                                 {kTypesHeader, "", false},
                                                 {kNumberPrompt, "F"},
                                                 {text("packages_page_hdr"), "", false},
                                                 {"[F/b/q/s]:", "F"},
                                                 {question + " [Y/n]:", "n"}});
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
            const std::string stopped = wizard.play({{kHelloPrompt, "F"},
                                                     {"Select Products and Their Versions to Install", "", false},
                                                     {kNumberPrompt, "F"},
                                                     {"[Y/n]:", "n"},
                                                     {text("message_press_enter"), ""},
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
            std::vector<WizardStep>{{kHelloPrompt, "F"},
                                    {"Select Products and Their Versions to Install", "", false},
                                    {kNumberPrompt, "F"}} +
            customOnlyRequired("2") +
            std::vector<WizardStep>{{kNumberPrompt, "F"},
                                    {text("diskspace_page_hdr"), "", false},
                                    {"[F/b/q]:", "F"},
                                    {text("packages_page_hdr"), "", false},
                                    {"[F/b/q/s]:", "F"},
                                    {text("install_ok"), "", false}};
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
            std::vector<WizardStep>{{kHelloPrompt, "F"},
                                    {"Select Products and Their Versions to Install", "", false},
                                    {kNumberPrompt, "F"}} +
            customPanelWithPassword() +
            std::vector<WizardStep>{{text("packages_page_hdr"), "", false},
                                    {"[F/b/q/s]:", "F"},
                                    {"panel setup failed", "", false}};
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
