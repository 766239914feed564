// Installations driven through the pages in a real browser, with the real
// installer behind them: the examination, the settings, the progress page
// to its end, the log download and clear; a cancel while a package's script
// runs; the proxy of the preferences on for one run and off for the next.
// Judged by what the walk saw, the files it kept, the package database and
// the logs of the proxy and of the source's server.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browser_walk.h"
#include "installers/apt_world.h"
#include "listings/loaded_tree.h"
#include "messages/messages.h"
#include "program_world.h"
#include "support/private_host.h"
#include "support/test_support.h"
#include "support/tinyproxy.h"

namespace {

using wxtest::contains;
using wxtest::Findings;
using wxtest::ProgramWorld;

const char kAdminPassword[] = "Adm1n-secret&<x";

// The line of the walk that begins with `prefix` (without it), "(none)"
// when there is none.
std::string walkLine(const wxtest::WalkResult& steps, const std::string& prefix) {
    for (const std::string& line : steps.lines)
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return "(none)";
}

// What the walk must have noted: each line by its beginning, and the rest of
// it exactly.
void expectLines(Findings& findings, const wxtest::WalkResult& steps,
                 const std::vector<std::pair<std::string, std::string>>& expected) {
    for (const auto& [prefix, rest] : expected)
        findings.expect(walkLine(steps, prefix) == rest,
                        "walk line \"" + prefix + "\": " + walkLine(steps, prefix) + "\n" + steps.out);
}

// The widths a gauge's filled cell took, in order, from the walk's line.
std::vector<int> gaugeWidths(const std::string& line) {
    std::vector<int> widths;
    std::string::size_type at = 0;
    while (at < line.size()) {
        const auto end = line.find(' ', at);
        const std::string word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!word.empty()) widths.push_back(std::atoi(word.c_str()));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return widths;
}

// A gauge that moved: it left 0 and ended full, never going back.
bool gaugeMoved(const std::vector<int>& widths) {
    if (widths.size() < 2 || widths.back() != 100) return false;
    for (std::size_t i = 1; i < widths.size(); ++i)
        if (widths[i] < widths[i - 1]) return false;
    return true;
}

std::string shotsTaken(const std::string& directory) {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names += entry.path().filename().string() + " ";
    return names;
}

bool shotTaken(const std::string& directory, const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (contains(entry.path().filename().string(), "-" + name + ".png")) return true;
    return false;
}

// Typical installation of the newer release through every page on its way:
// the examination's warning ticked after one refusal, the settings once with
// a rejected address, the progress to its success box, the log downloaded,
// the selection cleared.
TEST(BrowserJobs, TypicalInstallationLogAndClear) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        listingstest::addPanelSettings(world.source());
        // The panel's examination warns.
        setenv("SAMPLE_EXAMINE_RESULT", "1", 1);
        wxtest::BrowserWalk walk(world);
        if (!walk.started()) return walk.failure("start");
        const std::string logPath = walk.artefacts() + "/installation-log.txt";
        const wxtest::WalkResult steps = walk.walk("install_walk.mjs", {logPath, kAdminPassword});
        if (!steps.passed()) return walk.failure(steps.describe());

        expectLines(findings, steps,
                    {
                        {"after the release: ", "/examine.html"},
                        {"warning: ", "Panel prerequisites"},
                        {"untouched: ", "/examine.html label form-error"},
                        // Every setting labelled, none lost after the
                        // refusal, the refused one marked with its reason.
                        {"settings: ", "Database server; Serve the panel over SSL; Certificate (off); "
                                       "Administrator password; Address"},
                        {"rejected: ", "/cp.html marked 1 value not an address password ''"},
                        {"rejected shows: ", "Database server; Serve the panel over SSL; Certificate (off); "
                                             "Administrator password; Address ! \"Unable to apply the setting "
                                             "'Address' because of incorrect value ('not an address')\""},
                        {"talvo: ", "completed"},
                        {"talvo shows: ", "ok.png"},
                        {"success box: ", Messages::get("web_products_installed_success")},
                        {"msg_success ", "shown"},
                        {"console ", "hidden"},
                        {"error_note ", "hidden"},
                        {"log file: ", "orventhal-installation-log.txt"},
                        {"clear asks: ", "Product installation was not finished."},
                        {"cleared to ", "/summary.html: Talvo Heron installed"},
                    });
        const std::vector<int> widths = gaugeWidths(walkLine(steps, "talvo gauge: "));
        findings.expect(gaugeMoved(widths), "the gauge did not move: " + walkLine(steps, "talvo gauge: "));
        findings.expect(contains(walkLine(steps, "console: "), "growing"), "console: " + walkLine(steps, "console: "));
        for (const char* shot : {"examine-refused", "settings-rejected", "progress-start", "progress-end", "cleared"})
            findings.expect(shotTaken(walk.artefacts(), shot),
                            std::string("no screenshot ") + shot + ": " + shotsTaken(walk.artefacts()));

        const std::string installed = ProgramWorld::dpkgList();
        for (const char* package : {"talvo-base 18.0.2-1", "talvo-panel 18.0.2-1", "talvo-websrv-classic 18.0.2-1",
                                    "talvo-sitebuilder 18.0.2-1", "talvo-mailserver 18.0.2-1"})
            findings.expect(contains(installed, package), std::string(package) + " missing:\n" + installed);

        const std::string downloaded = wxtest::exists(logPath) ? wxtest::readFile(logPath) : "(none)";
        findings.expect(contains(downloaded, "Installation started in background") && contains(downloaded, "talvo-panel"),
                        "the downloaded log lacks the run:\n" + downloaded);
        findings.expect(!contains(downloaded, kAdminPassword), "the downloaded log holds the password");
        findings.expect(!contains(walk.log(), kAdminPassword), "the installer's log holds the password");
        findings.expect(walk.currentPage() == "summary", "page " + walk.currentPage());
        if (!findings.result().empty()) return walk.failure(findings.result() + "\nWALK:\n" + steps.out);
        return std::string();
    });
    EXPECT_EQ("", result);
}

// The sample's light web server has settings: chosen in a custom
// installation it leads to the settings page, which marks the empty
// password it refuses; with a password it installs, and the settings file
// keeps the values for the next run, the password left out.
TEST(BrowserJobs, TheSampleLightWebServerAsksForItsSettings) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        std::string log;
        {
            wxtest::BrowserWalk walk(world);
            if (!walk.started()) return walk.failure("start");
            const wxtest::WalkResult steps = walk.walk("sample_settings_walk.mjs", {kAdminPassword});
            if (!steps.passed()) return walk.failure(steps.describe());
            expectLines(findings, steps,
                        {
                            {"after the release: ", "/select_components.html"},
                            {"after the components: ", "/cp.html"},
                            {"settings: ", "Server name; Directory of the default site; Status page password; "
                                           "Worker processes"},
                            {"sent as they came: ", "/cp.html Server name; Directory of the default site; Status page "
                                                    "password ! \"The specified password is too short. The password "
                                                    "should be at least 8 characters long.\"; Worker processes"},
                            {"talvo: ", "completed"},
                        });
            if (!findings.result().empty()) return walk.failure(findings.result() + "\nWALK:\n" + steps.out);
            log = walk.log();
        }
        const std::string installed = ProgramWorld::dpkgList();
        findings.expect(contains(installed, "talvo-websrv-light 18.0.2-1") && !contains(installed, "websrv-classic"),
                        "installed:\n" + installed);
        const std::string kept = wxtest::exists("/root/.wendrix/options.ini")
                                     ? wxtest::readFile("/root/.wendrix/options.ini")
                                     : std::string("(none)");
        findings.expect(contains(kept, "[talvo]") && contains(kept, "workers=\"2\"") &&
                            contains(kept, "server_name=\"www.example.com\"") && !contains(kept, "status_password"),
                        "the settings file:\n" + kept);
        findings.expect(!contains(log, kAdminPassword), "the installer's log holds the password");
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// With the proxy on, a minimal installation whose panel script sleeps is
// cancelled while the script runs; with the proxy off again, the mail
// server is added. Only the first run's packages pass the proxy.
TEST(BrowserJobs, CancelWithTheProxyOnThenAComponentWithItOff) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        wxtest::TempDir marks;
        const std::string started = marks / "started";
        // Only its first run sleeps: the script takes the mark away.
        wxtest::writeFile(marks / "slow", "");
        wxtest::DebRecipe panel = wxtest::debRecipe("talvo-panel", "18.0.2-1", "Depends: talvo-base\n");
        panel.scripts["postinst"] = "#!/bin/sh\nif [ -e " + (marks / "slow") + " ]; then rm " + (marks / "slow") +
                                    "; touch " + started + "; sleep 8; fi\n";
        world.replaceServedPackage(panel);
        wxtest::Tinyproxy proxy("agent", "Pr0xy-pass");
        wxtest::BrowserWalk walk(world);
        if (!walk.started()) return walk.failure("start");
        const wxtest::WalkResult steps =
            walk.walk("cancel_proxy_walk.mjs", {std::to_string(proxy.port()), "agent", "Pr0xy-pass", started});
        if (!steps.passed()) return walk.failure(steps.describe());

        expectLines(findings, steps,
                    {
                        {"proxy on: ", "false"},
                        {"after the release: ", "/install_progress.html"},
                        {"cancel asks: ", "Product installation was not finished."},
                        {"after cancel: ", "/install_progress.html"},
                        {"talvo: ", "failed"},
                        {"talvo shows: ", "error.png"},
                    });
        findings.expect(contains(steps.out, "talvo: completed\ntalvo shows: ok.png\n"),
                        "the addition did not complete:\n" + steps.out);
        findings.expect(contains(steps.out, "error_note shown\n"), "no error note after the cancel:\n" + steps.out);
        findings.expect(contains(steps.out, "msg_success shown\n"), "no success box after the addition:\n" + steps.out);
        findings.expect(contains(walkLine(steps, "console ends: "), Messages::get("user_canceled")),
                        "the console does not say so: " + walkLine(steps, "console ends: "));

        const std::string proxied = proxy.log();
        for (const char* package : {"talvo-base_18.0.2-1_amd64.deb", "talvo-panel_18.0.2-1_all.deb"})
            findings.expect(contains(proxied, package), std::string(package) + " not through the proxy:\n" + proxied);
        findings.expect(!contains(proxied, "talvo-mailserver"), "the mail server through the proxy:\n" + proxied);
        bool direct = false;
        for (const wxtest::NginxRequest& entry : world.requests())
            if (contains(entry.request, "talvo-mailserver_18.0.2-1_all.deb") && entry.via.empty()) direct = true;
        findings.expect(direct, "the mail server was not downloaded directly");
        const std::string installed = ProgramWorld::dpkgList();
        findings.expect(contains(installed, "talvo-mailserver 18.0.2-1"), "not added:\n" + installed);
        const wxtest::RunResult audit = wxtest::run({"dpkg", "--audit"}, "", {});
        findings.expect(audit.out.empty(), "dpkg --audit: " + audit.out);
        if (!findings.result().empty()) return walk.failure(findings.result() + "\nWALK:\n" + steps.out);
        return std::string();
    });
    EXPECT_EQ("", result);
}

// A login from another browser ends the session of the one watching the
// installation's progress: the watching page's next poll meets the ended
// session and the page leads to the login, instead of polling on or
// stopping silently.
TEST(BrowserJobs, AnEndedSessionLeadsTheProgressPageToTheLogin) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        wxtest::TempDir marks;
        const std::string started = marks / "started";
        wxtest::DebRecipe panel = wxtest::debRecipe("talvo-panel", "18.0.2-1", "Depends: talvo-base\n");
        panel.scripts["postinst"] = "#!/bin/sh\ntouch " + started + "; sleep 20\n";
        world.replaceServedPackage(panel);
        wxtest::BrowserWalk walk(world);
        if (!walk.started()) return walk.failure("start");
        const wxtest::WalkResult steps = walk.walk("session_ended_walk.mjs", {started});
        if (!steps.passed()) return walk.failure(steps.describe());
        expectLines(findings, steps,
                    {
                        {"after the release: ", "/install_progress.html"},
                        {"second login: ", "/install_progress.html"},
                        {"first page: ", "the login page"},
                    });
        if (!findings.result().empty()) return walk.failure(findings.result() + "\nWALK:\n" + steps.out);
        return std::string();
    });
    EXPECT_EQ("", result);
}

} // namespace
