// An installation driven over the web interface's socket, as the web
// server's pages drive it: the built program in the private host, the
// sample source served by nginx, a framed client asking one command after
// another; judged by the answers, the page history and the package database.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "backend/webui_transport.h"
#include "messages/messages.h"
#include "program_world.h"
#include "reports/feedback.h"
#include "support/background_run.h"
#include "support/installer_runs.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/tinyproxy.h"
#include "support/unix_frame_client.h"
#include "installers/apt_world.h"
#include "tools/package_builders.h"
#include "wizard_session.h"

namespace {

using wxtest::contains;
using wxtest::Findings;
using wxtest::ProgramWorld;

const std::string kBuildFile = "talvo/18.0.2/debian-12-x86_64.xml";

// The warning of a release list once Talvo is installed.
const char kOvqKeptOut[] =
    "<warning>The products &apos;Talvo&apos; and &apos;OVQ&apos; cannot be installed on the same server.</warning>";

// Settings of the control panel's package, so that the road passes the
// settings page.
const char* const kPanelSettings = R"(<settings>
  <setting id="db" type="enum" default-value="mysql">
    <description>Database server</description>
    <choice id="mysql"><name>MySQL</name></choice>
    <choice id="pgsql"><name>PostgreSQL</name></choice>
  </setting>
  <setting id="notify" type="email"><description>Address</description></setting>
</settings>)";

void addPanelSettings(const ProgramWorld& world) {
    const std::string path = world.source() / kBuildFile;
    const std::regex panelPackage(R"((<package name="talvo-panel"[^>]*)/>)");
    wxtest::writeFile(path, std::regex_replace(wxtest::readFile(path), panelPackage,
                                               std::string("$1>") + kPanelSettings + "</package>"));
}

std::string request(const std::string& command, const std::string& body = "") {
    return "<request><command value=\"" + command + "\"/>" + body + "</request>";
}

// One request and its answer. The installer prepares the answer first: a
// selection may load the builds and synchronise APT's lists meanwhile.
std::string ask(const std::string& payload) {
    wxtest::UnixFrameClient client(WebUiTransport::kSocketPath);
    client.sendFrame(payload);
    return client.receiveAnswer(120);
}

std::string attribute(const std::string& answer, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const auto at = answer.find(key);
    if (at == std::string::npos) return "(no " + name + ")";
    const auto from = at + key.size();
    return answer.substr(from, answer.find('"', from) - from);
}

std::string status(const std::string& answer) { return attribute(answer, "status"); }
std::string page() { return attribute(ask(request("get_current_page")), "id"); }

std::string productSelection(const std::string& product, const std::string& release, const std::string& type = "") {
    std::string element = "<product id=\"" + product + "\" release_id=\"" + release + "\"";
    if (!type.empty()) element += " installation_type=\"" + type + "\"";
    return "<products>" + element + "/></products>";
}

std::string settingsValues(const std::string& db, const std::string& notify) {
    return "<products><product id=\"talvo\"><settings><setting id=\"db\" value=\"" + db +
           "\"/><setting id=\"notify\" value=\"" + notify + "\"/></settings></product></products>";
}

std::string componentsRequest(const std::vector<std::pair<std::string, std::string>>& states) {
    std::string list;
    for (const auto& [id, state] : states) list += "<component id=\"" + id + "\" state=\"" + state + "\"/>";
    return "<products><product id=\"talvo\"><components>" + list + "</components></product></products>";
}

// One refusal: the command, the status it gets, a text its answer holds,
// and the page that must still be current afterwards.
struct Refusal {
    std::string command;
    std::string body;
    std::string status;
    std::string text;
};

void expectRefusals(Findings& findings, const std::string& when, const std::vector<Refusal>& table) {
    const std::string before = page();
    for (const Refusal& row : table) {
        const std::string answer = ask(request(row.command, row.body));
        findings.expect(status(answer) == row.status && contains(answer, row.text),
                        when + ": " + row.command + " answered " + answer);
        findings.expect(page() == before, when + ": " + row.command + " moved the page to " + page());
    }
}

// Asks for the progress until the job has ended; all the answers.
std::string progressUntilEnd(Findings& findings) {
    std::string console;
    findings.expect(wxtest::waitUntil(
                        [&] {
                            const std::string progress = ask(request("get_progress_delta"));
                            console += progress;
                            return status(progress) != "ok" || contains(progress, "status=\"completed\"") ||
                                   contains(progress, "status=\"failed\"");
                        },
                        300),
                    "the installation never ended");
    findings.expect(contains(console, "status=\"completed\""), "not completed: " + console);
    return console;
}

// The program in web mode with the arguments after the source's; its log
// is shown with the findings.
class WebModeProgram {
public:
    WebModeProgram(const ProgramWorld& world, const std::vector<std::string>& args)
        : logStart(ProgramWorld::logSize()), program(arguments(world, args), scratch / "output") {}
    bool listening() { return wxtest::waitForFile(WebUiTransport::kSocketPath, 60); }
    bool running() { return program.wait(0) == -1; }
    int wait(double seconds) { return program.wait(seconds); }
    const wxtest::BackgroundRun& process() const { return program; }
    std::string output() const { return wxtest::readFile(scratch / "output"); }
    void exit(Findings& findings) {
        wxtest::UnixFrameClient(WebUiTransport::kSocketPath).sendFrame(request("exit"));
        findings.expect(program.wait(30) == 0, "exit: " + output());
    }
    std::string result(const Findings& findings) const {
        if (findings.result().empty()) return "";
        return findings.result() + "\nOUTPUT:\n" + output() + "\nLOG:\n" + ProgramWorld::logSince(logStart);
    }

private:
    static std::vector<std::string> arguments(const ProgramWorld& world, const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--web-interface", "--disable-browser", "--source", world.url()};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }
    wxtest::TempDir scratch;
    std::string::size_type logStart;
    wxtest::BackgroundRun program;
};

// The control panel's package again, with the postinst given.
void replacePanelPostinst(const ProgramWorld& world, const std::string& postinst) {
    wxtest::DebRecipe panel = wxtest::debRecipe("talvo-panel", "18.0.2-1", "Depends: talvo-base\n");
    panel.scripts["postinst"] = postinst;
    world.replaceServedPackage(panel);
}

// A session with the program in web mode, in a private host: `prepare`
// readies the world, the program starts with `args`, and `steps` talk to
// it. A request left without an answer is a finding; the result also holds
// what the program printed when anything was found.
using SessionSteps = std::function<void(Findings&, WebModeProgram&, const ProgramWorld&)>;
std::string webSession(const std::vector<std::string>& args, const std::function<void(ProgramWorld&)>& prepare,
                       const SessionSteps& steps) {
    return wxtest::inPrivateHost({}, [&] {
        Findings findings;
        ProgramWorld world;
        prepare(world);
        WebModeProgram program(world, args);
        if (!program.listening()) return "no socket: " + program.output();
        try {
            steps(findings, program, world);
        } catch (const std::exception& failure) {
            findings.expect(false, std::string("no answer: ") + failure.what());
        }
        return program.result(findings);
    });
}

// The installation road of a new product over the socket, with the
// refusals of each state on the way.
TEST(WebInstallation, NewProductRoadWithItsRefusals) {
    // The panel's script keeps what it finds of the exported settings.
    const wxtest::TempDir seen;
    const std::string parametersSeen = seen / "parameters";
    const auto prepare = [&](ProgramWorld& world) {
        addPanelSettings(world);
        replacePanelPostinst(world, "#!/bin/sh\ncp /etc/talvo/install-parameters.conf " + parametersSeen + "\n");
        // The panel's examination warns: the road stops at "examine".
        setenv("SAMPLE_EXAMINE_RESULT", "1", 1);
    };
    EXPECT_EQ("", webSession({}, prepare, [&](Findings& findings, WebModeProgram& program, const ProgramWorld&) {
        const std::string releases = ask(request("get_releases_list"));
        findings.expect(status(releases) == "ok" && contains(releases, "TALVO_18_0_2"), "releases: " + releases);
        findings.expect(page() == "summary", "first page " + page());

        const std::string busy = "background installation task in progress";
        const std::string noReleases = "releases not selected yet";
        expectRefusals(findings, "no selection",
                       {
                           {"component_selection", "<products/>", "bad_page", "id=\"summary\""},
                           {"set_component_params", "<products/>", "bad_page", "id=\"summary\""},
                           {"get_progress", "", "bad_page", "id=\"summary\""},
                           {"get_log", "", "bad_page", "id=\"summary\""},
                           {"cancel", "", "bad_page", "id=\"summary\""},
                           {"get_components_list", "", "error", noReleases},
                           {"get_components_settings", "", "error", noReleases},
                           {"get_pre_examine", "", "error", noReleases},
                           {"another_command", "", "error", "not implemented yet"},
                           {"product_selection", productSelection("nosuch", "NOSUCH_1"), "error", "nosuch"},
                       });
        const std::string unknownRelease = ask(request("product_selection", productSelection("talvo", "TALVO_0")));
        findings.expect(status(unknownRelease) == "error" && contains(unknownRelease, "TALVO_0"),
                        "unknown release: " + unknownRelease);
        findings.expect(page() == "summary", "after unknown ids: " + page());

        const std::string chosen = ask(request("product_selection", productSelection("talvo", "TALVO_18_0_2")));
        findings.expect(status(chosen) != "error", "product selection: " + chosen);
        findings.expect(page() == "installation-types", "after product selection: " + page());

        const std::string typed =
            ask(request("installation_type_selection", productSelection("talvo", "TALVO_18_0_2", "Typical")));
        findings.expect(status(typed) == "ok", "installation type: " + typed);
        findings.expect(page() == "examine", "after the preset: " + page());
        expectRefusals(findings, "examine",
                       {{"set_component_params", settingsValues("pgsql", "a@b.example"), "bad_page", "id=\"examine\""}});
        const std::string warnings = ask(request("get_pre_examine"));
        findings.expect(contains(warnings, "session directory is almost full"), "examination: " + warnings);

        ask(request("set_pre_examine", "<examine ignore=\"true\"/>"));
        findings.expect(page() == "params", "after the examination: " + page());
        const std::string rejected =
            ask(request("set_component_params", settingsValues("oracle", "a@b.example")));
        findings.expect(status(rejected) == "bad_values", "rejected value: " + rejected);
        findings.expect(page() == "params", "after a rejected value: " + page());

        const std::string started = ask(request("set_component_params", settingsValues("pgsql", "a@b.example")));
        findings.expect(status(started) == "ok", "settings: " + started);
        findings.expect(page() == "installation", "after the settings: " + page());

        expectRefusals(findings, "job",
                       {
                           {"set_locale", "<locale name=\"de_DE\"/>", "error", busy},
                           {"product_selection", productSelection("talvo", "TALVO_18_0_2"), "error", busy},
                           {"installation_type_selection", productSelection("talvo", "TALVO_18_0_2", "Typical"),
                            "error", busy},
                           {"set_preferences", "<preferences/>", "error", busy},
                           {"component_selection", "<products/>", "error", busy},
                           {"set_component_params", "<products/>", "error", busy},
                           {"get_components_for_update", "", "bad_page", "id=\"installation\""},
                           {"clear", "", "bad_page", "id=\"installation\""},
                       });

        progressUntilEnd(findings);
        const std::string parameters = wxtest::exists(parametersSeen) ? wxtest::readFile(parametersSeen) : "(none)";
        findings.expect(std::regex_search(parameters, std::regex("(^|\n)db=.?pgsql.?\n")) &&
                            std::regex_search(parameters, std::regex("(^|\n)notify=.?a@b\\.example.?\n")),
                        "the panel's script saw the settings:\n" + parameters);
        const std::string installed = ProgramWorld::dpkgList();
        for (const char* package : {"talvo-base 18.0.2-1", "talvo-panel 18.0.2-1", "talvo-websrv-classic 18.0.2-1",
                                    "talvo-sitebuilder 18.0.2-1", "talvo-mailserver 18.0.2-1"})
            findings.expect(contains(installed, package), std::string(package) + " missing:\n" + installed);

        // OVQ, offered before, cannot go beside the installed Talvo: the
        // list says so.
        const std::string after = ask(request("get_releases_list"));
        findings.expect(status(after) == "warning" && contains(after, "TALVO_18_0_2") && contains(after, kOvqKeptOut) &&
                            !contains(after, "OVQ_4_2_1"),
                        "releases after: " + after);
        findings.expect(page() == "summary", "page after the clean-up: " + page());
        findings.expect(!wxtest::exists("/etc/talvo/install-parameters.conf"), "the exported settings stayed");
        findings.expect(contains(after, "action=\"reinstall\"") || !contains(after, "action=\"install\""),
                        "talvo not installed: " + after);

        // The update road: removing the panel removes the site builder that
        // requires it, which the user must confirm each time until the
        // selection names that removal itself.
        const std::string tree = ask(request("get_components_for_update"));
        findings.expect(status(tree) == "ok" && contains(tree, "sitebuilder"), "update tree: " + tree);
        findings.expect(page() == "components", "update page: " + page());
        const std::string withoutPanel = componentsRequest({{"panel", "remove"}});
        for (int round = 1; round <= 2; ++round) {
            const std::string implied = ask(request("component_selection", withoutPanel));
            findings.expect(status(implied) == "warning" && contains(implied, "<dependencies_info") &&
                                contains(implied, "sitebuilder"),
                            "removal, round " + std::to_string(round) + ": " + implied);
            findings.expect(page() == "components", "page after the warning: " + page());
        }
        findings.expect(status(ask(request("clear"))) == "ok" && page() == "summary", "clear: " + page());

        // A selection of what is installed already installs nothing.
        ask(request("get_components_for_update"));
        const auto nothingStart = ProgramWorld::logSize();
        const std::string nothing = ask(request("component_selection", componentsRequest({{"base", "install"}})));
        const std::string allInstalled = Messages::get("components_allready_installed");
        findings.expect(status(nothing) == "error" && contains(nothing, allInstalled.substr(0, allInstalled.find('\n'))),
                        "nothing to install: " + nothing);
        findings.expect(!contains(ProgramWorld::logSince(nothingStart), "ERROR: "), "an ERROR line was logged");
        // Only that selection was refused: the tree is still there to choose from.
        const std::string treeAgain = ask(request("get_components_list"));
        findings.expect(status(treeAgain) == "ok" && contains(treeAgain, "sitebuilder"), "tree after: " + treeAgain);

        program.exit(findings);
    }));
}

// On a machine with nothing installed, requests that come out of order or
// name what does not exist are refused one by one; none of them stops the
// road or changes the releases it has selected.
TEST(WebInstallation, RefusedRequestsLeaveTheRoadAsItWas) {
    const auto prepare = [](ProgramWorld&) {};
    EXPECT_EQ("", webSession({}, prepare, [](Findings& findings, WebModeProgram& program, const ProgramWorld&) {
        const std::regex talvoSelected("id=\"TALVO_18_0_2\"[^>]*selected=\"true\"");
        const auto releasesListed = [&](const std::string& when) {
            const std::string releases = ask(request("get_releases_list"));
            findings.expect(status(releases) == "ok" && contains(releases, "id=\"TALVO_18_0_2\""),
                            when + ": releases " + releases);
            return releases;
        };
        const std::string update = ask(request("get_components_for_update"));
        findings.expect(status(update) == "error" && contains(update, "releases not selected yet"),
                        "update with nothing installed: " + update);
        findings.expect(page() == "summary", "page after the update request: " + page());
        releasesListed("after the update request");

        const std::string chosen = ask(request("product_selection", productSelection("talvo", "TALVO_18_0_2")));
        findings.expect(status(chosen) != "error", "product selection: " + chosen);
        findings.expect(page() == "installation-types", "page after the product selection: " + page());

        // The unknown product comes first: its refusal must not leave
        // the releases unselected under the loaded tree.
        const std::string unknown = ask(request(
            "product_selection", "<products><product id=\"nosuch\" release_id=\"NOSUCH_1\"/><product "
                                 "id=\"talvo\" release_id=\"TALVO_18_0_2\"/></products>"));
        findings.expect(status(unknown) == "error" && contains(unknown, "nosuch"), "unknown product: " + unknown);
        findings.expect(std::regex_search(releasesListed("after the unknown product"), talvoSelected),
                        "the selected release was lost");

        const std::string badType =
            ask(request("installation_type_selection", productSelection("talvo", "TALVO_18_0_2", "NoSuchType")));
        findings.expect(status(badType) == "error" && contains(badType, "NoSuchType"),
                        "unknown installation type: " + badType);
        findings.expect(std::regex_search(releasesListed("after the unknown type"), talvoSelected),
                        "the selected release was lost after the unknown type");
        program.exit(findings);
    }));
}

// The settings page reached out of order (asked for and posted before any
// component selection went through the examinations) starts nothing: the
// post is sent back to the components page. Reached in order, a reload of
// the settings page posts as before and starts the installation.
TEST(WebInstallation, SettingsPostedBeforeTheExaminationsStartNothing) {
    const auto prepare = [](ProgramWorld& world) {
        addPanelSettings(world);
    };
    EXPECT_EQ("", webSession({}, prepare, [](Findings& findings, WebModeProgram& program, const ProgramWorld&) {
        ask(request("get_releases_list"));
        const std::string chosen = ask(request("product_selection", productSelection("talvo", "TALVO_18_0_2")));
        findings.expect(status(chosen) != "error" && page() == "installation-types",
                        "product selection: " + chosen + " page " + page());
        const std::string settings = ask(request("get_components_settings"));
        findings.expect(status(settings) == "ok", "settings asked early: " + settings);
        const std::string early = ask(request("set_component_params", settingsValues("pgsql", "a@b.example")));
        findings.expect(status(early) == "bad_page" && contains(early, "id=\"components\""),
                        "settings posted early: " + early);
        findings.expect(page() == "components", "page after the early settings: " + page());
        const std::string progress = ask(request("get_progress"));
        findings.expect(status(progress) == "bad_page", "a job started: " + progress);
        findings.expect(!contains(ProgramWorld::dpkgList(), "talvo-base"),
                        "installed:\n" + ProgramWorld::dpkgList());

        // In order: the preset passes the examinations and reaches the
        // settings; the page reloaded posts them.
        const std::string typed =
            ask(request("installation_type_selection", productSelection("talvo", "TALVO_18_0_2", "Typical")));
        findings.expect(status(typed) == "ok" && page() == "params", "typical: " + typed + " page " + page());
        findings.expect(status(ask(request("get_components_settings"))) == "ok" && page() == "params",
                        "reload: " + page());
        const std::string started = ask(request("set_component_params", settingsValues("pgsql", "a@b.example")));
        findings.expect(status(started) == "ok" && page() == "installation",
                        "settings in order: " + started + " page " + page());
        progressUntilEnd(findings);
        findings.expect(contains(ProgramWorld::dpkgList(), "talvo-panel 18.0.2-1"),
                        "not installed:\n" + ProgramWorld::dpkgList());
        ask(request("get_releases_list"));
        program.exit(findings);
    }));
}

// Two pages of the components at once (another tab, the back button): the
// selection posted from the page of an earlier product, which the tree no
// longer holds, is sent back to the current page instead of going on with
// what the tree holds now.
TEST(WebInstallation, ASelectionFromAnEarlierProductsPageIsSentBack) {
    const auto prepare = [](ProgramWorld&) {};
    EXPECT_EQ("", webSession({}, prepare, [](Findings& findings, WebModeProgram& program, const ProgramWorld&) {
        const auto productComponents = [](const std::string& product, const std::string& component) {
            return "<products><product id=\"" + product + "\"><components><component id=\"" + component +
                   "\" state=\"install\"/></components></product></products>";
        };
        ask(request("get_releases_list"));
        ask(request("product_selection", productSelection("talvo", "TALVO_18_0_2")));
        const std::string talvo = ask(request("get_components_list"));
        findings.expect(status(talvo) == "ok" && contains(talvo, "id=\"talvo\""), "talvo's tree: " + talvo);
        ask(request("product_selection", productSelection("ovq", "OVQ_4_2_1")));
        const std::string ovq = ask(request("get_components_list"));
        findings.expect(status(ovq) == "ok" && contains(ovq, "id=\"ovq\"") && !contains(ovq, "id=\"talvo\""),
                        "ovq's tree: " + ovq);

        const std::string stale = ask(request("component_selection", productComponents("talvo", "panel")));
        findings.expect(status(stale) == "bad_page" && contains(stale, "id=\"components\""),
                        "talvo's selection on ovq's tree: " + stale);
        findings.expect(page() == "components", "page after the stale selection: " + page());
        const std::string progress = ask(request("get_progress"));
        findings.expect(status(progress) == "bad_page", "a job started: " + progress);
        const std::string installed = ProgramWorld::dpkgList();
        findings.expect(!contains(installed, "ovq") && !contains(installed, "talvo"), "installed:\n" + installed);

        // The current product's own selection goes on.
        const std::string own = ask(request("component_selection", productComponents("ovq", "dashboard")));
        findings.expect(status(own) != "bad_page" && status(own) != "error" && page() != "components",
                        "ovq's selection: " + own + " page " + page());
        if (status(ask(request("get_progress"))) == "ok") progressUntilEnd(findings);
        program.exit(findings);
    }));
}

// The settings page of an earlier selection (another tab) posted when the
// road reached the settings of another product: its values name settings
// the selection does not have, and the installation of the current product
// must not start with settings its page never posted. The browser is sent
// to the current page; the current product's own settings go on.
TEST(WebInstallation, SettingsOfAnEarlierProductsPageAreSentBack) {
    const auto prepare = [](ProgramWorld& world) {
        addPanelSettings(world);
        const std::string ovqBuild = world.source() / "ovq/4.2.1/debian-12-x86_64.xml";
        const std::regex ovqBase(R"((<package name="ovq-base"[^>]*)/>)");
        wxtest::writeFile(ovqBuild, std::regex_replace(wxtest::readFile(ovqBuild), ovqBase,
                                                       "$1><settings><setting id=\"realm\" type=\"string\">"
                                                       "<description>Realm</description></setting></settings>"
                                                       "</package>"));
    };
    EXPECT_EQ("", webSession({}, prepare, [](Findings& findings, WebModeProgram& program, const ProgramWorld&) {
        ask(request("get_releases_list"));
        const std::string talvo =
            ask(request("installation_type_selection", productSelection("talvo", "TALVO_18_0_2", "Typical")));
        findings.expect(status(talvo) == "ok" && page() == "params", "talvo: " + talvo + " page " + page());

        ask(request("product_selection", productSelection("ovq", "OVQ_4_2_1")));
        ask(request("get_components_list"));
        const std::string ovq = ask(request(
            "component_selection",
            "<products><product id=\"ovq\"><components><component id=\"base\" state=\"install\"/>"
            "</components></product></products>"));
        findings.expect(status(ovq) == "ok" && page() == "params", "ovq: " + ovq + " page " + page());
        const std::string settings = ask(request("get_components_settings"));
        findings.expect(contains(settings, "id=\"realm\""), "ovq's settings: " + settings);

        const std::string stale = ask(request("set_component_params", settingsValues("pgsql", "a@b.example")));
        findings.expect(status(stale) == "bad_page" && contains(stale, "id=\"params\""),
                        "talvo's settings on ovq's road: " + stale);
        findings.expect(page() == "params", "page after the stale settings: " + page());
        const std::string progress = ask(request("get_progress"));
        findings.expect(status(progress) == "bad_page", "a job started: " + progress);

        const std::string own = ask(request(
            "set_component_params",
            "<products><product id=\"ovq\"><settings><setting id=\"realm\" value=\"r1\"/></settings>"
            "</product></products>"));
        findings.expect(status(own) == "ok" && page() == "installation", "ovq's settings: " + own);
        progressUntilEnd(findings);
        ask(request("get_releases_list"));
        program.exit(findings);
    }));
}

// With feedback on, a failed examination is mailed as the sentence that
// announces the findings and, from the next line, the findings themselves.
TEST(WebInstallation, AFailedExaminationIsReportedBelowItsSentence) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        world.replaceInServed(kBuildFile, "<build ", "<build send_feedback=\"yes\" ");
        setFeedbackEnabled(true);
        const wxtest::ReportMailbox mailbox;
        setenv("PATH", mailbox.pathEntry().substr(std::string("PATH=").size()).c_str(), 1);
        setenv("SAMPLE_EXAMINE_RESULT", "1", 1);
        WebModeProgram program(world, {});
        if (!program.listening()) return "no socket: " + program.output();
        try {
            ask(request("product_selection", productSelection("talvo", "TALVO_18_0_2")));
            ask(request("installation_type_selection", productSelection("talvo", "TALVO_18_0_2", "Typical")));
            findings.expect(page() == "examine", "after the preset: " + page());
            const std::vector<std::string> reports = mailbox.reports(1, 30);
            const std::string report = reports.empty() ? "(none)" : reports.front();
            // The report opens with its summary; the execution summary follows.
            findings.expect(report.rfind(Messages::get("examine_unpassed") + "\nPanel prerequisites\n", 0) == 0,
                            "the report:\n" + report);
            program.exit(findings);
        } catch (const std::exception& failure) {
            findings.expect(false, std::string("no answer: ") + failure.what());
        }
        return program.result(findings);
    });
    EXPECT_EQ("", result);
}

bool runs(const wxtest::BackgroundRun& program, const std::string& command) {
    // The command lines end with a blank (their last NUL).
    for (const std::string& line : program.descendants())
        if (line == command + " ") return true;
    return false;
}

// A job that fails, or is cancelled, in a post-patch action of the build,
// after its patches were applied: they stay recorded as applied (after the
// job, and after the program's end), as after a run on the command line, so
// that the next run does not apply them again.
TEST(WebInstallation, PatchesAppliedBeforeTheJobFailedStayRecorded) {
    struct Row {
        const char* name;
        std::string command;  // of the post-patch action
        bool cancel;          // once the marker is there
    };
    const wxtest::TempDir marks;
    const std::string marker = marks / "post-patch";
    const std::vector<Row> rows = {
        {"the action killed", "kill -KILL $$", false},
        {"cancelled while the action runs", "touch " + marker + "; sleep 600", true},
    };
    for (const Row& row : rows) {
        const auto prepare = [&](ProgramWorld& world) {
            world.replaceInServed("talvo/18.0.2/debian-12-x86_64.xml", "<bootstrapper>",
                                  "<bootstrapper><action sequence=\"post-patch\" exec-cmd=\"" + row.command + "\"/>");
        };
        EXPECT_EQ("", webSession({}, prepare, [&](Findings& findings, WebModeProgram& program, const ProgramWorld&) {
            const std::string started =
                ask(request("installation_type_selection", productSelection("talvo", "TALVO_18_0_2", "Minimal")));
            findings.expect(status(started) == "ok", "selection: " + started);
            if (row.cancel) {
                findings.expect(wxtest::waitForFile(marker, 120), "the post-patch action never ran");
                const std::string cancelled = ask(request("cancel"));
                findings.expect(status(cancelled) == "ok", "cancel: " + cancelled);
            }
            findings.expect(wxtest::waitUntil(
                                [&] { return contains(ask(request("get_progress_delta")), "status=\"failed\""); },
                                300),
                            "the job never failed");
            findings.expect(contains(wxtest::installedPatches(), "<patch version=\"3\""),
                            "after the job: " + wxtest::installedPatches());
            program.exit(findings);
            findings.expect(contains(wxtest::installedPatches(), "<patch version=\"3\""),
                            "after the end: " + wxtest::installedPatches());
        })) << row.name;
        ::unlink(marker.c_str());
    }
}

// "cancel" while dpkg runs a package's postinst: the answer waits until the
// job has stopped, and dpkg's database is consistent afterwards. "exit"
// is refused while the job runs.
TEST(WebInstallation, CancelWaitsForTheJobToStop) {
    const auto prepare = [](ProgramWorld& world) { replacePanelPostinst(world, "#!/bin/sh\nsleep 3\n"); };
    EXPECT_EQ("", webSession({}, prepare, [](Findings& findings, WebModeProgram& program, const ProgramWorld&) {
        // A fresh installation has no caution about the upgrade to
        // answer: a preset without settings starts the installation at
        // once.
        const std::string minimal = productSelection("talvo", "TALVO_18_0_2", "Minimal");
        const std::string started = ask(request("installation_type_selection", minimal));
        findings.expect(status(started) == "ok" && !contains(started, "<warning>"), "selection: " + started);
        findings.expect(page() == "installation", "page " + page());
        findings.expect(wxtest::waitUntil([&] { return runs(program.process(), "sleep 3"); }, 120),
                        "the postinst never ran");
        const std::string exit = ask(request("exit"));
        findings.expect(status(exit) == "error" && contains(exit, "Unable to exit now. Background job is active"),
                        "exit during the job: " + exit);

        const auto asked = std::chrono::steady_clock::now();
        const std::string cancelled = ask(request("cancel"));
        const auto took = std::chrono::steady_clock::now() - asked;
        findings.expect(status(cancelled) == "ok", "cancel: " + cancelled);
        findings.expect(took < std::chrono::seconds(15), "cancel took too long");
        const wxtest::RunResult audit = wxtest::run({"dpkg", "--audit"}, "", {});
        findings.expect(audit.out.empty(), "dpkg --audit: " + audit.out);

        // The whole text first; then nothing new: the final state.
        const std::string progress = ask(request("get_progress"));
        findings.expect(contains(progress, Messages::get("user_canceled")), "progress after cancel: " + progress);
        const std::string final = ask(request("get_progress_delta"));
        findings.expect(contains(final, "<progress percentage=\"0\" status=\"failed\" />"),
                        "final progress: " + final);
        const std::string released = ask(request("get_releases_list"));
        findings.expect(status(released) == "warning" && contains(released, kOvqKeptOut),
                        "releases after cancel: " + released);
        findings.expect(page() == "summary", "page after the clean-up: " + page());
        program.exit(findings);
    }));
}

// A termination signal while dpkg runs a package's postinst reaches the
// installation as the web interface's cancel would: the job stops at its
// next safe point (dpkg finishes what it runs), the installer ends at once
// with the interruption reported and a non-zero status, and dpkg's database
// is consistent.
TEST(WebInstallation, TerminationStopsTheInstallationAtASafePoint) {
    const auto prepare = [](ProgramWorld& world) {
        replacePanelPostinst(world, "#!/bin/sh\nsleep 3\n");
    };
    EXPECT_EQ("", webSession({}, prepare, [](Findings& findings, WebModeProgram& program, const ProgramWorld&) {
        const auto logStart = ProgramWorld::logSize();
        // A fresh installation: the selection starts the installation.
        const std::string typical = productSelection("talvo", "TALVO_18_0_2", "Typical");
        ask(request("installation_type_selection", typical));
        findings.expect(page() == "installation", "page " + page());
        findings.expect(wxtest::waitUntil([&] { return runs(program.process(), "sleep 3"); }, 120),
                        "the postinst never ran");
        const auto signalled = std::chrono::steady_clock::now();
        program.process().signal(SIGTERM);
        const int status = program.wait(60);
        findings.expect(status != 0 && status != -1, "exit status " + std::to_string(status));
        findings.expect(std::chrono::steady_clock::now() - signalled < std::chrono::seconds(20),
                        "the installer took long to end");
        const std::string log = ProgramWorld::logSince(logStart);
        findings.expect(!contains(log, ": installation time "), "the installation went on to its end");
        findings.expect(contains(log, "stopped working (signal number 15)"), "no sign of the signal in the log");
        findings.expect(contains(program.output(), Messages::get("user_canceled")),
                        "the interruption was not reported");
        const wxtest::RunResult audit = wxtest::run({"dpkg", "--audit"}, "", {});
        findings.expect(audit.out.empty(), "dpkg --audit: " + audit.out);
    }));
}

// A selection whose components carry settings, replaced by another
// product: the settings go before the components they belong to; the
// installer answers on and keeps the values of the settings file it read
// for the next run.
TEST(WebInstallation, ReplacedSelectionsDropTheirSettingsFirst) {
    const auto prepare = [](ProgramWorld& world) {
        addPanelSettings(world);
        std::filesystem::create_directories("/root/.wendrix");
        wxtest::writeFile("/root/.wendrix/options.ini", "[talvo]\ndb=\"pgsql\"\nnotify=\"admin@example.com\"\n", 0600);
    };
    EXPECT_EQ("", webSession({}, prepare, [](Findings& findings, WebModeProgram& program, const ProgramWorld&) {
        // A fresh installation: no caution about the upgrade comes first.
        const auto typical = [] {
            return ask(request("installation_type_selection", productSelection("talvo", "TALVO_18_0_2", "Typical")));
        };
        ask(request("get_releases_list"));
        const std::string chosen = typical();
        const std::string settings = ask(request("get_components_settings"));
        findings.expect(status(chosen) == "ok" && contains(settings, "id=\"notify\" type=\"email\" "
                                                                     "value=\"admin@example.com\""),
                        "typical: " + chosen + "\n" + settings);
        const std::string other = ask(request("product_selection", productSelection("ovq", "OVQ_4_2_1")));
        findings.expect(status(other) != "error" && program.running(), "another product: " + other);
        const std::string releases = ask(request("get_releases_list"));
        findings.expect(status(releases) == "ok" && contains(releases, "TALVO_18_0_2"), "releases: " + releases);
        program.exit(findings);
        const std::string kept = wxtest::readFile("/root/.wendrix/options.ini");
        findings.expect(contains(kept, "db=\"pgsql\"") && contains(kept, "notify=\"admin@example.com\""),
                        "the settings file:\n" + kept);
    }));
}

// The release and installation type given on the command line, with the
// installation-types page to start at: the release is chosen before the
// first request (its caution with it), so the page's installation-type
// selection starts the installation at once.
TEST(WebInstallation, CommandLineReleaseAndTypeReachThePages) {
    const auto prepare = [](ProgramWorld&) { setenv("WX_WEB_UI_DEFAULT_PAGE_OVERRIDE", "installation-types", 1); };
    // As a restart into a new installer carries them (an installation type
    // alone would make it a command-line installation).
    const std::vector<std::string> args = {"--select-product-id", "talvo", "--select-release-id", "TALVO_18_0_2",
                                           "--installation-type", "Minimal", "--set-user-interaction-mode", "webUI"};
    EXPECT_EQ("", webSession(args, prepare, [](Findings& findings, WebModeProgram& program, const ProgramWorld&) {
        findings.expect(page() == "installation-types", "first page " + page());
        const std::string releases = ask(request("get_releases_list"));
        findings.expect(std::regex_search(releases, std::regex("id=\"TALVO_18_0_2\"[^>]*selected=\"true\"")) &&
                            contains(releases, "<type name=\"Minimal\""),
                        "releases: " + releases);
        const std::string started = ask(
            request("installation_type_selection", productSelection("talvo", "TALVO_18_0_2", "Minimal")));
        findings.expect(status(started) == "ok", "selection: " + started);
        findings.expect(page() == "installation", "page " + page());
        progressUntilEnd(findings);
        const std::string installed = ProgramWorld::dpkgList();
        findings.expect(contains(installed, "talvo-base 18.0.2-1\n") && contains(installed, "talvo-panel 18.0.2-1\n") &&
                            !contains(installed, "talvo-mailserver"),
                        "dpkg lists:\n" + installed);
        const std::string after = ask(request("get_releases_list"));
        findings.expect(status(after) == "warning" && contains(after, kOvqKeptOut), "releases after: " + after);
        program.exit(findings);
    }));
}

// The rpm road over the socket: the CentOS build (without yum metadata)
// installed by rpm into the private rpm database, nothing by dpkg.
TEST(WebInstallation, RpmRoad) {
    std::string dpkgBefore;
    const auto prepare = [&](ProgramWorld& world) {
        world.replaceInServed("talvo/18.0.2/centos-7-x86_64.xml", " repodata=\"yes\"", "");
        dpkgBefore = ProgramWorld::dpkgStatus();
    };
    const std::vector<std::string> args = {"--override-os-vendor", "CentOS", "--override-os-version", "7",
                                           "--override-os-arch", "x86_64"};
    EXPECT_EQ("", webSession(args, prepare, [&](Findings& findings, WebModeProgram& program, const ProgramWorld&) {
        // A fresh installation: no caution about the upgrade comes first.
        const std::string selection = productSelection("talvo", "TALVO_18_0_2");
        const std::string chosenRelease = ask(request("product_selection", selection));
        findings.expect(status(chosenRelease) == "ok", "selection: " + chosenRelease);
        const std::string tree = ask(request("get_components_list"));
        findings.expect(status(tree) == "ok" && page() == "components", "components: " + tree);
        const std::string chosen =
            ask(request("component_selection", componentsRequest({{"base", "install"}, {"panel", "install"}})));
        findings.expect(status(chosen) == "ok", "component selection: " + chosen);
        findings.expect(page() == "installation", "page " + page());
        progressUntilEnd(findings);
        const std::string rpms = ProgramWorld::rpmList();
        findings.expect(contains(rpms, "talvo-base-18.0.2-1") && contains(rpms, "talvo-panel-18.0.2-1"),
                        "rpm lists:\n" + rpms);
        findings.expect(ProgramWorld::dpkgStatus() == dpkgBefore, "dpkg's status changed");
        program.exit(findings);
    }));
}

// The catalogue's fetches so far: through a proxy (a Via header) and direct.
struct CatalogueFetches {
    int proxied = 0;
    int direct = 0;
    bool operator==(const CatalogueFetches& other) const {
        return proxied == other.proxied && direct == other.direct;
    }
};

CatalogueFetches catalogueFetches(const ProgramWorld& world) {
    CatalogueFetches fetches;
    for (const wxtest::NginxRequest& entry : world.requests())
        if (contains(entry.request, "/products.inf3 ")) ++(entry.via.empty() ? fetches.direct : fetches.proxied);
    return fetches;
}

std::string fetchesText(const CatalogueFetches& fetches) {
    return std::to_string(fetches.proxied) + " proxied, " + std::to_string(fetches.direct) + " direct";
}

// The proxy switched on and off again through the preferences: what the
// next "get_preferences" shows and which way the next catalogue fetch takes.
// Switching it off again changes nothing, so the objects stay.
TEST(WebInstallation, ProxyOnAndOffThroughThePreferences) {
    const auto prepare = [](ProgramWorld&) {};
    EXPECT_EQ("", webSession({}, prepare, [](Findings& findings, WebModeProgram& program, const ProgramWorld& world) {
        wxtest::Tinyproxy proxy("agent", "Pr0xy-pass");
        const std::string port = std::to_string(proxy.port());
        const std::string on = "<preferences><proxy use=\"true\" host=\"127.0.0.1\" port=\"" + port +
                               "\"><auth use=\"true\" user=\"agent\" password=\"Pr0xy-pass\"/></proxy></preferences>";
        const std::string off = "<preferences><proxy use=\"false\"/></preferences>";
        struct Step {
            std::string name;
            std::string preferences;
            std::string shown;
            CatalogueFetches added;
        };
        const std::vector<Step> steps = {
            {"on", on,
             "<proxy use=\"true\" host=\"127.0.0.1\" port=\"" + port +
                 "\"><auth user=\"agent\" password=\"Pr0xy-pass\" /></proxy>",
             {1, 0}},
            {"off", off, "<proxy use=\"false\" />", {0, 1}},
            {"off again", off, "<proxy use=\"false\" />", {0, 0}},
        };
        findings.expect(status(ask(request("get_releases_list"))) == "ok", "first release list");
        for (const Step& step : steps) {
            const CatalogueFetches before = catalogueFetches(world);
            const std::string set = ask(request("set_preferences", step.preferences));
            findings.expect(status(set) == "ok", step.name + ": " + set);
            const std::string shown = ask(request("get_preferences"));
            findings.expect(contains(shown, step.shown), step.name + ": preferences " + shown);
            const std::string releases = ask(request("get_releases_list"));
            findings.expect(status(releases) == "ok" && contains(releases, "TALVO_18_0_2"),
                            step.name + ": releases " + releases);
            // nginx logs a request only once it has answered it.
            const CatalogueFetches expected = {before.proxied + step.added.proxied,
                                               before.direct + step.added.direct};
            wxtest::waitUntil([&] { return catalogueFetches(world) == expected; }, 10);
            const CatalogueFetches after = catalogueFetches(world);
            const CatalogueFetches added = {after.proxied - before.proxied, after.direct - before.direct};
            findings.expect(added == step.added, step.name + ": catalogue fetched " + fetchesText(added));
        }
        program.exit(findings);
    }));
}

} // namespace
