// The wizard's moves between its pages, its three starts and its ways out,
// each row a scripted session of the built program in a real terminal. The
// sessions of a test share one world; none of them installs anything.

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/util.h"
#include "driver/program_world.h"
#include "driver/wizard_session.h"
#include "listings/loaded_tree.h"
#include "messages/messages.h"
#include "reports/feedback.h"
#include "support/private_host.h"
#include "support/test_support.h"

namespace {

using wxtest::Findings;
using wxtest::ProgramWorld;
using wxtest::WizardSession;
using wxtest::WizardStep;
using Steps = std::vector<WizardStep>;

using wxtest::text;

using wxtest::contains;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

using wxtest::kHelloPrompt;
using wxtest::kNumberPrompt;
using wxtest::kReleasesHeader;
using wxtest::kTypesHeader;
const char* const kComponentsHeader = "List of Primary Components for Talvo";
const char* const kSettingsHeader = "Components Parameters Specification";
const char* const kBuildDownload = "Downloading file talvo/18.0.2/debian-12-x86_64.xml";

// The welcome page and the host-name question of a host whose name does not
// resolve.
const Steps kHelloAndHostName = {{kHelloPrompt, "F"}, {"[y/n]:", "y"}};
// The releases page left forward the first time (the feedback is declined
// before the sessions; the release's caution, about the upgrade, is not
// shown to a fresh installation).
Steps releasesForward() { return {{kReleasesHeader, "", false}, {kNumberPrompt, "F"}}; }
const Steps kCustomType = {{kTypesHeader, "", false}, {kNumberPrompt, "4"}, {"(*) Custom", "", false},
                           {kNumberPrompt, "F"}};
// The components page with only what is required selected, and the panel
// when asked.
Steps onlyRequired(bool panel) {
    Steps steps = {{kComponentsHeader, "", false}, {kNumberPrompt, "D"}, {"[ ] Control panel", "", false}};
    if (panel) steps = steps + Steps{{kNumberPrompt, "2"}, {"[*] Control panel", "", false}};
    return steps + Steps{{kNumberPrompt, "F"}};
}
const Steps kDiskSpaceForward = {{text("diskspace_page_hdr"), "", false}, {"[F/b/q]:", "F"}};

struct Row {
    const char* name;
    std::vector<std::string> args;   // the world's source unless they name one
    Steps steps;
    int status;
    // What the screen and the log of the session must show: "" when they do.
    std::function<std::string(const std::string& screen, const std::string& log)> check;
    // Set for a row whose standard output goes to a file instead of the
    // terminal: what it must hold, "" when it does.
    std::function<std::string(const std::string& output)> checkOutput = nullptr;
    // "NAME=value" entries for the program.
    std::vector<std::string> env = {};
    // A file of the source served slowly during the row.
    std::string trickled = "";
    // Set for a row run with feedback on: what the error reports mailed
    // during the row must hold, "" when they do.
    std::function<std::string(const std::vector<std::string>& reports)> checkReports = nullptr;
    // The terminal's size.
    int columns = 132;
    int rows = 50;
};

std::string expectThat(bool condition, const std::string& what) { return condition ? "" : what + "\n"; }

// Runs the rows one after the other in one world whose host name does not
// resolve; the served build has the panel's settings and asks for feedback,
// which is declined but for the rows that check the reports.
std::string playRows(const std::vector<Row>& rows) {
    return wxtest::inPrivateHost({}, [&rows] {
        Findings findings;
        ProgramWorld world;
        listingstest::editBuild(world.source(), true);
        world.replaceInServed("talvo/18.0.2/debian-12-x86_64.xml", "<build ", "<build send_feedback=\"yes\" ");
        const wxtest::RunResult feedback = world.run({"--disable-feedback"});
        findings.expect(feedback.status == 0, "feedback declined", &feedback);
        const std::string dpkgBefore = ProgramWorld::dpkgStatus();
        for (const Row& row : rows) {
            const std::string::size_type logFrom = ProgramWorld::logSize();
            std::vector<std::string> args = {"--debug"};
            args.insert(args.end(), row.args.begin(), row.args.end());
            if (std::find(args.begin(), args.end(), "--source") == args.end())
                args.insert(args.end(), {"--source", world.url()});
            if (!row.trickled.empty()) world.trickle(row.trickled);
            wxtest::TempDir scratch;
            const std::string output = row.checkOutput ? scratch / "output" : "";
            std::vector<std::string> env = row.env;
            const wxtest::ReportMailbox mailbox;
            if (row.checkReports) {
                setFeedbackEnabled(true);
                env.push_back(mailbox.pathEntry());
            }
            WizardSession wizard(args, row.columns, row.rows, env, output);
            const std::string stopped = wizard.play(row.steps);
            const int status = stopped.empty() ? wizard.exitStatus() : -1;
            const std::string screen = wizard.screen();
            const std::string log = ProgramWorld::logSince(logFrom);
            if (!row.trickled.empty()) world.trickle("");
            std::string problems = stopped.empty() ? row.check(screen, log) : stopped;
            if (stopped.empty() && row.checkOutput)
                problems += row.checkOutput(wxtest::exists(output) ? wxtest::readFile(output) : "(none)");
            if (row.checkReports) {
                // The utility mails in the background: a first report, then
                // a moment for any other.
                mailbox.reports(1, 30);
                sleepSeconds(1);
                if (stopped.empty()) problems += row.checkReports(mailbox.reports());
                setFeedbackEnabled(false);
            }
            findings.expect(problems.empty() && status == row.status,
                            std::string(row.name) + ": exit status " + std::to_string(status) + "\n" + problems +
                                (stopped.empty() ? "the screen:\n" + screen : ""));
            findings.expect(wxtest::configurationLeft().empty(),
                            std::string(row.name) + ": APT configuration left:\n" + wxtest::configurationLeft());
            findings.expect(ProgramWorld::dpkgStatus() == dpkgBefore, std::string(row.name) + ": dpkg changed");
        }
        return findings.result();
    });
}

TEST(InteractiveMoves, BackAndForthBetweenThePages) {
    const std::vector<Row> rows = {
        {"back to hello, back on the settings and packages pages",
         {},
         kHelloAndHostName + Steps{{kReleasesHeader, "", false}, {kNumberPrompt, "B"}, {kHelloPrompt, "F"}} +
             releasesForward() + kCustomType + onlyRequired(true) + kDiskSpaceForward +
             Steps{{kSettingsHeader, "", false}, {"Select an action [F/b/q]:", "B"}} +
             wxtest::panelSettingsSteps("pw-1234") +
             Steps{{text("packages_page_hdr"), "", false}, {"[F/b/q/s]:", "B"}, {kComponentsHeader, "", false},
                   {kNumberPrompt, "q"}},
         0,
         [](const std::string& screen, const std::string& log) {
             return expectThat(count(screen, text("hostname_check_failed")) == 1, "the host name checked again") +
                    expectThat(count(log, "Hostname check failed: ") == 1, "log: the host name checked again") +
                    expectThat(count(screen, kSettingsHeader) == 2, "the settings page not shown again") +
                    expectThat(count(screen, text("diskspace_page_hdr")) == 1, "the disk space page shown again");
         }},
        {"the same releases again keep the tree; L picks the components; no settings to ask",
         {},
         kHelloAndHostName + releasesForward() +
             Steps{{kTypesHeader, "", false},
                   {kNumberPrompt, "B"},
                   {kReleasesHeader, "", false},
                   {kNumberPrompt, "F"},
                   {kTypesHeader, "", false},
                   {kNumberPrompt, "L"}} +
             onlyRequired(false) + kDiskSpaceForward +
             Steps{{text("packages_page_hdr"), "", false}, {"[F/b/q/s]:", "B"}, {kComponentsHeader, "", false},
                   {kNumberPrompt, "q"}},
         0,
         [](const std::string& screen, const std::string& log) {
             return expectThat(count(screen, kBuildDownload) == 1, "the build description loaded again") +
                    expectThat(contains(log, "DEBUG: Skipping the component options page because no components "
                                             "need to be set up"),
                               "no debug line for the skipped settings page") +
                    expectThat(!contains(log, "Custom configuration page: create"), "the settings page made");
         }},
        {"other releases build the tree again",
         {},
         kHelloAndHostName + releasesForward() +
             Steps{{kTypesHeader, "", false}, {kNumberPrompt, "B"}, {kReleasesHeader, "", false},
                   {kNumberPrompt, "1"}, {"[ ] Talvo", "", false}, {kNumberPrompt, "2"}, {"[*] OVQ", "", false},
                   {kNumberPrompt, "F"}, {"Downloading file ovq/4.2.1/debian-12-x86_64.xml", "", false},
                   {kNumberPrompt, "q"}},
         0,
         [](const std::string& screen, const std::string& log) {
             return expectThat(count(screen, kBuildDownload) == 1, "the old build description loaded again") +
                    expectThat(contains(log, "Product page: selected releases: 'OVQ_4_2_1'\n"),
                               "the new selection not logged");
         }},
    };
    EXPECT_EQ(playRows(rows), "");
}

// The wizard stopped by a termination signal: the cancellation on the
// screen and in the log.
std::string interrupted(const std::string& screen, const std::string& log) {
    return expectThat(contains(screen, "\nERROR: " + text("user_canceled")), "no cancellation shown") +
           expectThat(contains(log, text("user_canceled")), "no cancellation logged");
}

// The three starts (the tables are halves of one: each is a case of its own
// so that none comes near the time limit).
TEST(InteractiveMoves, StartsAndTheHostNameRefused) {
    const char* const kHelloText = "Installation and Upgrade Wizard will guide you";
    const std::vector<std::string> textUi = {"--set-user-interaction-mode", "textUI"};
    const std::vector<Row> rows = {
        {"the interaction mode alone opens the releases page",
         textUi,
         {{kReleasesHeader, "", false}, {kNumberPrompt, "q"}},
         0,
         [=](const std::string& screen, const std::string&) {
             return expectThat(!contains(screen, kHelloText), "the hello page shown") +
                    expectThat(!contains(screen, text("hostname_check_failed")), "the host name checked");
         }},
        {"with a release selected it opens at the component tree",
         {"--set-user-interaction-mode", "textUI", "--select-product-id", "talvo", "--select-release-id",
          "TALVO_18_0_2"},
         {{kTypesHeader, "", false},
          {kNumberPrompt, "q"}},
         0,
         [=](const std::string& screen, const std::string&) {
             return expectThat(!contains(screen, kHelloText) && !contains(screen, kReleasesHeader),
                               "a page before the installation types shown");
         }},
        {"the host name refused ends the wizard",
         {},
         {{kHelloPrompt, "F"}, {"[y/n]:", "n"}},
         0,
         [](const std::string& screen, const std::string&) {
             return expectThat(!contains(screen, kReleasesHeader), "the releases page shown");
         }},
    };
    EXPECT_EQ(playRows(rows), "");
}

TEST(InteractiveMoves, WaysOut) {
    const std::vector<Row> rows = {
        {"Ctrl-C on the installation types page",
         {},
         kHelloAndHostName + releasesForward() + Steps{{kTypesHeader, "", false}, {kNumberPrompt, "<C-c>"}},
         1,
         [](const std::string& screen, const std::string&) {
             return expectThat(contains(screen, "\nERROR: " + text("user_canceled")), "no cancellation shown");
         }},
        {"an unreachable source offers the settings page without a way back",
         {"--source", "/nonexistent/"},
         kHelloAndHostName + Steps{{"how to change them? [Y/n]:", "y"}, {"Select an action [Q]:", "q"}},
         0,
         [](const std::string& screen, const std::string& log) {
             return expectThat(!contains(screen, "ERROR: ") && !contains(log, "Error: "), "reported as an error");
         }},
        {"an unreachable source, the settings declined",
         {"--source", "/nonexistent/"},
         kHelloAndHostName + Steps{{"how to change them? [Y/n]:", "n"}},
         0,
         [](const std::string& screen, const std::string& log) {
             return expectThat(!contains(screen, "ERROR: ") && !contains(log, "Error: "), "reported as an error") +
                    expectThat(!contains(screen, "Select an action [Q]:"), "the settings page shown");
         }},
        {"input closed on the components page",
         {},
         kHelloAndHostName + releasesForward() + kCustomType +
             Steps{{kComponentsHeader, "", false}, {kNumberPrompt, "<C-d>"}},
         1,
         [](const std::string& screen, const std::string&) {
             return expectThat(contains(screen, "\nERROR: " + text("err_user_lost")), "no lost input shown");
         }},
    };
    EXPECT_EQ(playRows(rows), "");
}

// The lines of the screen from the last `header` on that are wider than
// `columns` (the screen joins the rows of a wrapped line); "" when every
// line fits.
std::string linesWiderThan(const std::string& screen, const std::string& header, size_t columns) {
    std::istringstream lines(screen.substr(screen.rfind(header)));
    std::string wide;
    for (std::string line; std::getline(lines, line);)
        if (line.size() > columns) wide += line + "\n";
    return wide;
}

// The number of lines from the last `header` to `until` after it.
size_t linesBetween(const std::string& screen, const std::string& header, const std::string& until) {
    const size_t from = screen.rfind(header);
    const size_t to = screen.find(until, from);
    if (from == std::string::npos || to == std::string::npos) return 1000;
    return static_cast<size_t>(std::count(screen.begin() + from, screen.begin() + to, '\n')) + 1;
}

// Pages that fit the terminal, questions that only keys typed after them
// answer, and a terminal without TERM.
TEST(InteractiveMoves, ScreensThatFitAndKeysThatWait) {
    const std::string more = text("wizard_page_more");
    const std::string confirm = text("question_continue") + " [Y/n]:";
    const std::vector<Row> rows = {
        {"80x24: the components page, too tall, is shown a screenful at a time from its header",
         {},
         kHelloAndHostName + releasesForward() + kCustomType +
             Steps{{kComponentsHeader, "", false}, {more, ""}, {kNumberPrompt, "q"}},
         0,
         [=](const std::string& screen, const std::string&) {
             const size_t first = linesBetween(screen, kComponentsHeader, more);
             return expectThat(first <= 24, std::to_string(first) + " lines before the first stop") +
                    expectThat(linesWiderThan(screen, kComponentsHeader, 80).empty(), "lines wider than the screen");
         },
         nullptr, {}, "", nullptr, 80, 24},
        {"60x24: the rule and every line of the pages fit, words unbroken",
         {},
         kHelloAndHostName + releasesForward() + Steps{{kTypesHeader, "", false}, {more, ""}, {kNumberPrompt, "q"}},
         0,
         [=](const std::string& screen, const std::string&) {
             return expectThat(!contains(screen, std::string(79, '=')), "the rule is 79 wide") +
                    expectThat(linesWiderThan(screen, kTypesHeader, 60).empty(),
                               "lines wider than 60:\n" + linesWiderThan(screen, kTypesHeader, 60));
         },
         nullptr, {}, "", nullptr, 60, 24},
        // The hint goes behind the question where the line has room for it,
        // else it starts the next line: a retry text on 80 columns, a page's
        // question on 40.
        {"80x50: a retry question and its hint fit the line",
         {},
         kHelloAndHostName + releasesForward() + kCustomType +
             Steps{{kComponentsHeader, "", false}, {kNumberPrompt, "x"},
                   {text("wizard_prompt_action_or_number_retry"), "q"}},
         0,
         [](const std::string& screen, const std::string&) {
             return expectThat(linesWiderThan(screen, kComponentsHeader, 80).empty(),
                               "lines wider than 80:\n" + linesWiderThan(screen, kComponentsHeader, 80));
         },
         nullptr, {}, "", nullptr, 80, 50},
        {"40x50: a page's question and its hint fit the line",
         {},
         kHelloAndHostName + Steps{{"Available actions:", "", false}, {"[F/b/q/s/1-3]:", "q"}},
         0,
         [](const std::string& screen, const std::string&) {
             return expectThat(linesWiderThan(screen, "Available actions:", 40).empty(),
                               "lines wider than 40:\n" + linesWiderThan(screen, "Available actions:", 40));
         },
         nullptr, {}, "", nullptr, 40, 50},
        {"40x12: the line that waits for the rest of a page fits too",
         {},
         Steps{{"-- More:", ""}, {"-- More:", ""}, {kHelloPrompt, "q"}},
         0,
         [](const std::string& screen, const std::string&) {
             std::string wide;
             std::istringstream lines(screen);
             for (std::string line; std::getline(lines, line);)
                 if (line.size() > 40 && contains(line, "More")) wide += line + "\n";
             return expectThat(wide.empty(), "lines wider than 40:\n" + wide);
         },
         nullptr, {}, "", nullptr, 40, 12},
        {"without TERM the pages are not cleared and nothing complains",
         {},
         kHelloAndHostName + releasesForward() + Steps{{kTypesHeader, "", false}, {kNumberPrompt, "q"}},
         0,
         [](const std::string& screen, const std::string&) {
             return expectThat(!contains(screen, "TERM environment variable not set"), "clear complained");
         },
         nullptr, {"TERM="}},
        // Enter pressed twice at a refusal: the second answers nothing, the
        // page is drawn again and waits.
        {"a second Enter after a message on the components page",
         {},
         kHelloAndHostName + releasesForward() + kCustomType +
             Steps{{kComponentsHeader, "", false},
                   {kNumberPrompt, "1"},
                   {text("message_press_enter"), "\n"},
                   {kComponentsHeader, "", false},
                   {kNumberPrompt, "q"}},
         0,
         [](const std::string& screen, const std::string&) {
             return expectThat(!contains(screen, text("diskspace_page_hdr")) &&
                                   !contains(screen, text("options_page_hdr")),
                               "the page was left");
         }},
        // F with Enter typed twice on the packages page: the question before
        // installing waits for its own answer; "n" keeps the page.
        {"the packages page asks once before installing",
         {},
         kHelloAndHostName + releasesForward() + kCustomType + onlyRequired(false) + kDiskSpaceForward +
             Steps{{text("packages_page_hdr"), "", false},
                   {"[F/b/q/s]:", "F\n"},
                   {confirm, "n"},
                   {text("packages_page_hdr"), "", false},
                   {"[F/b/q/s]:", "B"},
                   {kComponentsHeader, "", false},
                   {kNumberPrompt, "q"}},
         0,
         [](const std::string& screen, const std::string&) {
             return expectThat(!contains(screen, text("install_ok")), "installed");
         }},
    };
    EXPECT_EQ(playRows(rows), "");
}

// An unsigned source without --skip-gpg-check: the releases page says so
// at once and stays, where another release can be chosen or the wizard left.
TEST(InteractiveMoves, AnUntrustedReleaseIsRefusedAtTheReleasesPage) {
    const std::string result = wxtest::inPrivateHost(wxtest::resolvingHost(), [] {
        Findings findings;
        wxtest::ProgramWorldOptions options;
        options.signedSource = false;
        ProgramWorld world(options);
        const wxtest::RunResult feedback = world.run({"--disable-feedback"});
        findings.expect(feedback.status == 0, "feedback declined", &feedback);
        WizardSession wizard({"--source", world.url()});
        const std::string stopped = wizard.play({{kHelloPrompt, "F"},
                                                 {kReleasesHeader, "", false},
                                                 {kNumberPrompt, "F"},
                                                 {"is not signed with a key that", "", false},
                                                 {text("message_press_enter"), ""},
                                                 {kReleasesHeader, "", false},
                                                 {kNumberPrompt, "q"}});
        if (!stopped.empty()) return findings.result() + stopped;
        const int status = wizard.exitStatus();
        findings.expect(status == 0 && !contains(wizard.screen(), kComponentsHeader) &&
                            contains(wizard.screen(), "--skip-gpg-check"),
                        "exit status " + std::to_string(status) + "; screen:\n" + wizard.screen());
        return findings.result();
    });
    EXPECT_EQ(result, "");
}

// Ways out that leave the pages: termination signals, the examination's
// findings declined, and the answer of XML output.
TEST(InteractiveMoves, TerminationSignals) {
    const std::vector<Row> rows = {
        {"SIGHUP on the releases page",
         {},
         kHelloAndHostName + Steps{{kReleasesHeader, "", false}, {kNumberPrompt, "<SIGHUP>"}},
         1,
         [](const std::string& screen, const std::string& log) { return interrupted(screen, log); }},
        {"SIGTERM while the password is typed",
         {},
         kHelloAndHostName + releasesForward() + kCustomType + onlyRequired(true) + kDiskSpaceForward +
             Steps{{"Select an action [F/b/q]:", "F"},
                   {"Select a number [1-2]:", ""},
                   {"Serve the panel over SSL", "no"},
                   {"Administrator password", "half-typed", false},
                   {"", "<SIGTERM>"}},
         1,
         [](const std::string& screen, const std::string& log) {
             return interrupted(screen, log) +
                    expectThat(!contains(screen, "half-typed"), "the password was echoed");
         }},
        {"SIGTERM while apt-get downloads the package index",
         {},
         kHelloAndHostName + releasesForward() +
             Steps{{text("process_apt_get_update"), "", false}, {"bookworm InRelease", "<SIGTERM>"}},
         1,
         [](const std::string& screen, const std::string& log) {
             return interrupted(screen, log) +
                    expectThat(!contains(screen, kTypesHeader), "the installation types page shown");
         },
         nullptr,
         {},
         "talvo/18.0.2/dist-debian-12-x86_64/dists/bookworm/InRelease"},
        // Nothing on the screen to read then: the log tells.
        {"the terminal closed on the installation types page",
         {},
         kHelloAndHostName + releasesForward() + Steps{{kTypesHeader, "", false}, {kNumberPrompt, "<CLOSE>"}},
         1,
         [](const std::string&, const std::string& log) {
             return expectThat(contains(log, "process has received termination signal and stopped working (signal "
                                             "number 1)") &&
                                   contains(log, text("user_canceled")),
                               "no cancellation by SIGHUP logged");
         }},
    };
    EXPECT_EQ(playRows(rows), "");
}

TEST(InteractiveMoves, ExaminationNarrowingAndXmlAnswer) {
    const std::vector<Row> rows = {
        // The report is sent before the refusal, which itself is no failure
        // to report.
        {"a failed examination declined",
         {},
         kHelloAndHostName + releasesForward() + kCustomType + onlyRequired(true) +
             Steps{{text("examine_skip_yesno"), "", false}, {"[y/n]:", "n"}},
         1,
         [](const std::string& screen, const std::string&) {
             return expectThat(contains(screen, text("examine_unpassed") + "\nPanel prerequisites\n") &&
                                   contains(screen, "The installation was stopped by a user's request.") &&
                                   contains(screen, "Resolve all found issues and run Talvo Installer again."),
                               "the examination's refusal not shown") +
                    // What the check found, and where its whole output is.
                    expectThat(contains(screen, "The panel's session directory is almost full.") &&
                                   contains(screen, text("examine_see_log").substr(0, 20)),
                               "the finding or the log not named") +
                    expectThat(!contains(screen, text("packages_page_hdr")), "the packages page shown");
         },
         nullptr,
         {"SAMPLE_EXAMINE_RESULT=1"},
         "",
         [](const std::vector<std::string>& reports) {
             const std::string report = reports.size() == 1 ? reports.front() : "";
             std::string all;
             for (const std::string& each : reports) all += each + "\n---\n";
             return expectThat(reports.size() == 1, std::to_string(reports.size()) + " reports mailed:\n" + all) +
                    expectThat(report.rfind(text("examine_unpassed") + "\n\n", 0) == 0 &&
                                   contains(report, "\n\n" + text("examine_unpassed") + "\nPanel prerequisites") &&
                                   endsWith(report, "\nUser continued installation: No\n") &&
                                   !contains(report, "ERROR: "),
                               "the report:\n" + report);
         }},
        {"the terminal narrowed while the build description is downloaded",
         {},
         kHelloAndHostName +
             Steps{{kReleasesHeader, "", false},
                   {kNumberPrompt, "F"},
                   {"Downloading file talvo/18.0.2/debian-12-x86_64.xml", "<RESIZE 60x50>"},
                   {kTypesHeader, "", false},
                   {"Select an action or a number [F/b/q/1-4]:", "q"}},
         0,
         [](const std::string& screen, const std::string&) {
             // The lines drawn after the change, up to the next page.
             const size_t from = screen.find("Downloading file talvo/18.0.2/debian-12-x86_64.xml");
             const size_t to = screen.find(kTypesHeader, from);
             std::string problems;
             size_t downloads = 0;
             std::istringstream lines(screen.substr(from, to - from));
             for (std::string line; std::getline(lines, line);) {
                 if (line.empty()) continue;
                 if (contains(line, "Downloading file")) ++downloads;
                 problems += expectThat(line.size() <= 59 || !contains(line, "Downloading file"),
                                        "a progress line wider than the terminal: " + line);
                 problems += expectThat(line.find('%') == std::string::npos || contains(line, "Downloading file"),
                                        "debris of a progress line: " + line);
             }
             const std::string page = screen.substr(to);
             return problems + expectThat(downloads >= 2, "the downloads not shown") +
                    expectThat(contains(page, "4. ( ) Custom") && contains(page, "(Q) Cancel installation"),
                               "the next page not drawn whole");
         },
         nullptr,
         {},
         "talvo/18.0.2/debian-12-x86_64.xml"},
        {"with XML output the pages go to the terminal, the answer alone to standard output",
         {"--enable-xml-output", "--set-user-interaction-mode", "textUI"},
         {{kReleasesHeader, "", false}, {kNumberPrompt, "q"}},
         0,
         [](const std::string&, const std::string&) { return std::string(); },
         [](const std::string& output) {
             TiXmlDocument answer;
             answer.Parse(output.c_str());
             const TiXmlElement* root = answer.RootElement();
             return expectThat(!answer.Error() && root != nullptr && root->Attribute("status") != nullptr &&
                                   std::string(root->Attribute("status")) == "ok" && count(output, "\n") == 1 &&
                                   output.rfind("<?xml", 0) == 0,
                               "standard output is not the XML answer alone:\n" + output);
         }},
    };
    EXPECT_EQ(playRows(rows), "");
}

} // namespace
