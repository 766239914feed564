// The release rules and the releases page over the sample catalogue, each
// case a scripted session on a pseudo-terminal.

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/releases_compatibility_checker.h"
#include "core/opsys.h"
#include "listings/loaded_tree.h"
#include "messages/messages.h"
#include "reports/feedback.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "ui/text/dialog_session.h"
#include "ui/text/text_dlg_adv_settings.h"
#include "ui/text/text_dlg_releases.h"

namespace {

using listingstest::EmptyDpkg;
using listingstest::LoadedTree;
using wxtest::dialogSession;
using wxtest::TerminalStep;

using wxtest::text;

std::string releasesGolden(const std::string& name) { return wxtest::readFile(WX_TEST_DATA_DIR "/wizard/releases/" + name); }

// How often the text stands in the transcript.
int count(const std::string& transcript, const std::string& text) {
    int n = 0;
    for (size_t at = transcript.find(text); at != std::string::npos; at = transcript.find(text, at + text.size())) ++n;
    return n;
}

const std::string kOvqBase = "ovq/4.2.1/dist-debian-12-x86_64/ovq-base_4.2.1-1_amd64.deb";
// The wait for Enter after a message.
std::string pressEnter() { return text("message_press_enter") + " "; }
const char* const kCheckerLine = "DlgReleases::canContinue: ReleasesCompatibilityChecker";

// The selected releases in catalogue order, between brackets.
std::string selection(const BuildManager& catalogue) {
    std::string ids;
    for (const auto& release : catalogue.releases)
        if (release->selected) ids += (ids.empty() ? "" : " ") + release->id;
    return "[" + ids + "]";
}

void select(LoadedTree& run, const std::vector<std::string>& ids) {
    for (const auto& release : run.catalogue.releases)
        release->selected = std::find(ids.begin(), ids.end(), release->id) != ids.end();
}

// A yes/no question whose empty answer means yes, as a session shows it.
std::string question(const std::string& text, const std::string& typed) {
    return "\n" + text + " [Y/n]: " + typed + "\n";
}

// A message, as a session shows it after Enter.
std::string message(const std::string& text) { return "\n\n" + text + "\n" + pressEnter() + "\n"; }

// The rules alone, without a page that selects releases when it is made.
class Rules : public DlgReleases {
public:
    using DlgReleases::DlgReleases;
    int run() override { return 0; }
};

class ReleaseRules : public listingstest::ListingTest {
protected:
    // canContinue's answer, and whether it ran the compatibility check.
    static std::string rules(LoadedTree& run, const std::vector<TerminalStep>& steps) {
        return dialogSession(
            [&] {
                wxtest::LogCapture log(3);
                const bool accepted = Rules(run.catalogue, &run.repository).canContinue();
                return std::string(accepted ? "true" : "false") + (log.contains(kCheckerLine) ? " checked" : "");
            },
            steps);
    }
};

// The sample with the two products compatible, releases 4.5.0 (the first
// product's best partner) and 4.3.0 of the second product, and both
// products installed at their older releases.
class UpgradeSource {
public:
    UpgradeSource() : installed(packages()) {
        std::string products = wxtest::readFile(copy / "products.inf3");
        products = std::regex_replace(products, std::regex(R"(\s*<incompatible_with prod_id="ovq"/>)"), "");
        wxtest::writeFile(copy / "products.inf3", products);
        std::string ovq = wxtest::readFile(copy / "ovq/versions.inf3");
        const std::string older = R"(<release id="OVQ_4_2_1")";
        for (const char* version : {"4.5.0", "4.3.0"}) {
            const std::string id = std::regex_replace(std::string(version), std::regex("\\."), "_");
            ovq.replace(ovq.find(older), 0,
                        "<release id=\"OVQ_" + id + "\" name=\"OVQ " + version + "\" version=\"" + version +
                            "\" upgrade_allowed_from=\"4.0.0\">\n"
                            "    <build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" "
                            "config=\"4.2.1/debian-12-x86_64.xml\"/>\n  </release>\n  ");
        }
        wxtest::writeFile(copy / "ovq/versions.inf3", ovq);
    }

    static std::vector<std::string> packages() {
        std::vector<std::string> list = wxtest::olderTalvoCore();
        list.push_back(kOvqBase);
        return list;
    }

    wxtest::SampleSourceCopy copy;
    wxtest::InstalledSamplePackages installed;
};

TEST_F(ReleaseRules, NothingSelectedAndUpgradeQuestions) {
    UpgradeSource source;
    LoadedTree run(source.copy.path(), source.installed.adminDirectory(), {});
    const std::string talvo = text("releases_upgrade_request1") + "Talvo 17.8.11" + text("releases_upgrade_request2");
    const std::string ovq = text("releases_upgrade_request1") + "OVQ 4.2.1" + text("releases_upgrade_request2");
    ReleasesCompatibilityChecker checker(run.catalogue, &run.repository);
    select(run, {"TALVO_18_0_2", "OVQ_4_3_0"});
    run.catalogue.visit(checker);
    ASSERT_FALSE(checker.isError());
    ASSERT_TRUE(checker.isWarning());
    const std::string warning = checker.getWarning() + "\n\n" + text("question_continue");
    const struct {
        const char* name;
        std::vector<std::string> selected;
        std::vector<TerminalStep> steps;
        std::string shown;
    } table[] = {
        {"nothing selected", {}, {{pressEnter(), "\n"}}, message(text("releases_no_selected")) + "=> false\n"},
        // The product ids in order: "ovq" before "talvo", whatever the
        // catalogue's order; a no ends the rules before the next question.
        {"first upgrade declined",
         {"TALVO_18_0_2", "OVQ_4_5_0"},
         {{"[Y/n]: ", "n\n"}},
         question(ovq, "n") + "=> false\n"},
        {"second upgrade declined",
         {"TALVO_18_0_2", "OVQ_4_5_0"},
         {{"[Y/n]: ", "\n"}, {"[Y/n]: ", "no\n"}},
         question(ovq, "") + question(talvo, "no") + "=> false\n"},
        {"both upgrades confirmed, nothing to warn of",
         {"TALVO_18_0_2", "OVQ_4_5_0"},
         {{"[Y/n]: ", "y\n"}, {"[Y/n]: ", "\n"}},
         question(ovq, "y") + question(talvo, "") + "=> true checked\n"},
        // 4.3.0 is not the first product's best partner.
        {"warning, empty answer goes on",
         {"TALVO_18_0_2", "OVQ_4_3_0"},
         {{"[Y/n]: ", "\n"}, {"[Y/n]: ", "\n"}, {"[Y/n]: ", "\n"}},
         question(ovq, "") + question(talvo, "") + question(warning, "") + "=> true checked\n"},
        {"warning declined",
         {"TALVO_18_0_2", "OVQ_4_3_0"},
         {{"[Y/n]: ", "\n"}, {"[Y/n]: ", "\n"}, {"[Y/n]: ", "n\n"}},
         question(ovq, "") + question(talvo, "") + question(warning, "n") + "=> false checked\n"},
        {"installed releases alone are asked nothing", {"TALVO_17_8_11", "OVQ_4_2_1"}, {}, "=> true checked\n"},
    };
    for (const auto& row : table) {
        select(run, row.selected);
        EXPECT_EQ(rules(run, row.steps), row.shown) << row.name;
        // The rules select nothing themselves.
        select(run, row.selected);
    }
}

TEST_F(ReleaseRules, IncompatibleReleasesAndTwoOfOneProduct) {
    EmptyDpkg none;
    LoadedTree run(wxtest::sampleSourceDirectory(), none.path(), {});
    select(run, {"TALVO_18_0_2", "OVQ_4_2_1"});
    ReleasesCompatibilityChecker checker(run.catalogue, &run.repository);
    run.catalogue.visit(checker);
    ASSERT_TRUE(checker.isError());
    ASSERT_TRUE(checker.isWarning());
    // New installations ask nothing; the error wins over the warning.
    EXPECT_EQ(rules(run, {{pressEnter(), "\n"}}), message(checker.getError() + "\n") + "=> false checked\n");

    select(run, {"TALVO_18_0_2", "TALVO_17_8_11"});
    const std::string shown = rules(run, {});
    EXPECT_TRUE(
        std::regex_match(shown, std::regex("=> error 3 1 1 3: An internal error occured in wendrix, rev\\.[^ ]* "
                                           "DlgReleases, line 33\\.\n")))
        << shown;
}

class ReleasesPage : public listingstest::ListingTest {
protected:
    void SetUp() override {
        ListingTest::SetUp();
        for (const char* file : {kFeedbackEnabledFile, kFeedbackDisabledFile}) std::remove(file);
    }

    // Runs the page with the steps; the outcome is its code and the
    // selection it leaves.
    static std::string session(TextDlgReleases& page, const std::vector<TerminalStep>& steps) {
        return dialogSession(
            [&] {
                const int result = page.run();
                return std::to_string(result) + " " + selection(page.catalogue);
            },
            steps);
    }
};

// The page of the sample with only the second product installed: the first
// product collapsed, the second expanded with its installed release chosen.
TEST_F(ReleasesPage, ExpandsCollapsesAndSelectsByNumber) {
    const wxtest::InstalledSamplePackages installed({kOvqBase});
    LoadedTree run(wxtest::sampleSourceDirectory(), installed.adminDirectory(), {});
    select(run, {});
    TextDlgReleases page(run.catalogue, &run.repository);
    EXPECT_EQ(selection(run.catalogue), "[OVQ_4_2_1]");
    setFeedbackEnabled(false);
    // 1 expands the first product with its first release; 3 chooses its
    // other release; 2 collapses the second product and deselects it; 9 and
    // a word name nothing; S without a settings dialog draws the page again.
    const std::string shown = session(page, {{" [F/b/q/s/1-3]: ", "1\n"},
                                             {" [F/b/q/s/1-5]: ", "3\n"},
                                             {" [F/b/q/s/1-5]: ", "4\n"},
                                             {" [F/b/q/s/1-4]: ", "9\n"},
                                             {" [F/b/q/s/1-4]: ", "all\n"},
                                             {" [F/b/q/s/1-4]: ", "s\n"},
                                             {" [F/b/q/s/1-4]: ", "q\n"}});
    EXPECT_EQ(shown, releasesGolden("expand_collapse_select.txt"));

    // Run again, the page keeps what was chosen in its earlier run.
    const std::string again = dialogSession(
        [&] {
            const int first = page.run();
            const int second = page.run();
            return std::to_string(first) + ", " + std::to_string(second) + " " + selection(run.catalogue);
        },
        {{" [F/b/q/s/1-3]: ", "2\n"}, {" [F/b/q/s/1-2]: ", "P\n"}, {" [F/b/q/s/1-2]: ", "Q\n"}});
    EXPECT_NE(again.find("\n2. [ ] OVQ\n\n"), std::string::npos) << again;
    EXPECT_EQ(again.substr(again.rfind("=> ")), "=> 201, 202 []\n");
}

// F passes the rules before it asks the feedback question (only while
// the choice is undecided); refused, it draws the page again without the
// retry text. S runs the settings dialog the driver set.
TEST_F(ReleasesPage, ForwardAndSettings) {
    EmptyDpkg none;
    LoadedTree run(wxtest::sampleSourceDirectory(), none.path(), {});
    select(run, {});
    TextDlgReleases page(run.catalogue, &run.repository);
    const std::string hint = " [F/b/q/s/1-2]: ";
    const std::string feedback = text("ask_customer_feedback") + " [Y/n]: ";
    EXPECT_EQ(
        session(page, {{hint, "f\n"}, {pressEnter(), "\n"}, {hint, "1\n"}, {" [F/b/q/s/1-4]: ", "\n"}, {feedback, "n\n"}}),
        releasesGolden("forward.txt"));
    EXPECT_TRUE(wxtest::exists(kFeedbackDisabledFile));
    // Decided now: forward asks nothing more.
    const std::string decided = session(page, {{hint, "1\n"}, {" [F/b/q/s/1-4]: ", "N\n"}});
    EXPECT_EQ(decided.substr(decided.rfind("Select an action")),
              "Select an action or a number [F/b/q/s/1-4]: N\n=> 200 [TALVO_18_0_2]\n");

    TextDlgAdvSettings settings("/mnt/media", "/root/downloads", Downloader::Proxy());
    page.settingsDialog = &settings;
    const std::string settingsHint = " [B/q]: ";
    const std::string shown =
        session(page, {{hint, "S\n"}, {settingsHint, "\n"}, {hint, "s\n"}, {settingsHint, "q\n"}});
    EXPECT_EQ(count(shown, text("releases_page_hdr")), 2) << shown;
    EXPECT_EQ(count(shown, text("settings_page_hdr")), 2) << shown;
    EXPECT_EQ(shown.substr(shown.rfind(settingsHint)), settingsHint + "q\n=> 202 []\n");
}

// Without releases the page names the system; with releases but none for
// this system the list is empty. Either way only b/q are offered, and F
// still asks the rules.
TEST_F(ReleasesPage, NothingToOffer) {
    EmptyDpkg none;
    LoadedTree run(wxtest::sampleSourceDirectory(), none.path(), {});
    select(run, {});
    {
        TextDlgReleases page(run.catalogue, &run.repository);
        auto kept = run.catalogue.releases;
        run.catalogue.releases.clear();
        EXPECT_EQ(session(page, {{" [b/q]: ", "f\n"}, {pressEnter(), "\n"}, {" [b/q]: ", "q\n"}}), releasesGolden("no_release.txt"));
        run.catalogue.releases = kept;
    }
    wxtest::describeSystemAfresh();
    Opsys::overrides().name = "Linux";
    Opsys::overrides().vendor = "Debian";
    Opsys::overrides().version = "11";
    Opsys::overrides().arch = "x86_64";
    TextDlgReleases page(run.catalogue, &run.repository);
    EXPECT_EQ(session(page, {{" [b/q]: ", "B\n"}}), releasesGolden("none_for_this_system.txt"));
}

} // namespace
