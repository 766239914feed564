// The change-state machine through the components page: one toggle of a
// component in each category, mark and removal right, and the questions
// that a toggle's implied changes raise. Each case is a session on a
// pseudo-terminal over the sample's Debian build as the loader makes it.

#include "ui/text/change_state.h"

#include <cstring>
#include <typeinfo>

#include <gtest/gtest.h>

#include "components/component_manager.h"
#include "core/progress.h"
#include "core/terminal_text.h"
#include "messages/messages.h"
#include "support/test_support.h"
#include "ui/text/components_world.h"

namespace {

using listingstest::LoadedTree;
using wxtest::componentsSession;
using wxtest::lastLine;

using wxtest::text;

// "Mail server" is line 5 of the page: the base, the panel, the site builder
// and its templates come before it.
const char* const kMailServer = "5\n";
// The page's question, after its eight numbered lines.
const char* const kPageHint = " [F/b/q/a/d/1-8]: ";

class ChangeStateTable : public listingstest::ListingTest {};

// The newer core installed with the panel, the classic web server and the
// site builder with its templates.
std::vector<std::string> siteBuilderInstalled() {
    return {wxtest::newerTalvo("talvo-base_18.0.2-1_amd64.deb"), wxtest::newerTalvo("talvo-panel_18.0.2-1_all.deb"),
            wxtest::newerTalvo("talvo-websrv-classic_18.0.2-1_all.deb"),
            wxtest::newerTalvo("talvo-sitebuilder_18.0.2-1_all.deb"),
            wxtest::newerTalvo("talvo-sitebuilder-templates_18.0.2-1_all.deb")};
}

TEST_F(ChangeStateTable, OneToggleByCategoryMarkAndRemovalRight) {
    // The newer core is installed, so that whatever the mail server's state
    // its requirement is met and a toggle implies no other change.
    wxtest::SampleSourceCopy copy;
    wxtest::allowUninstall(copy);
    const wxtest::InstalledSamplePackages core({wxtest::newerTalvo("talvo-base_18.0.2-1_amd64.deb")});
    LoadedTree run(copy.path(), core.adminDirectory(), {"TALVO_18_0_2"});
    const std::string busy = "The component Mail server is already installed.";
    const std::string fixed = "The component Mail server cannot be removed.";
    const std::string missing = "The component talvo/mailserver is not available.";
    const std::string internal = "DlgComponents, line 304.";
    const struct {
        InstallMode mode;
        RequestMode before;
        bool buildUninstall;
        bool componentUninstall;
        char after;          // the request letter left
        std::string error;   // shown instead of a change
    } table[] = {
        // Up to date: kept or removed, where removing is allowed.
        {WxComponent::MODE_UP2DATE, REQ_LEAVE, true, true, 'R', ""},
        {WxComponent::MODE_UP2DATE, REQ_INSTALL, true, true, 'R', ""},
        {WxComponent::MODE_UP2DATE, REQ_LEAVE, false, true, 'L', busy},
        {WxComponent::MODE_UP2DATE, REQ_LEAVE, false, false, 'L', busy},
        {WxComponent::MODE_UP2DATE, REQ_LEAVE, true, false, 'L', fixed},
        {WxComponent::MODE_UP2DATE, REQ_REMOVE, true, true, 'L', ""},
        {WxComponent::MODE_UP2DATE, REQ_REMOVE, false, false, 'L', ""},
        // An update: updated, kept as it is, removed where allowed.
        {WxComponent::MODE_UPGRADE, REQ_INSTALL, true, true, 'L', ""},
        {WxComponent::MODE_UPGRADE, REQ_INSTALL, false, false, 'L', ""},
        {WxComponent::MODE_UPGRADE, REQ_LEAVE, true, true, 'R', ""},
        {WxComponent::MODE_UPGRADE, REQ_LEAVE, false, true, 'I', ""},
        {WxComponent::MODE_UPGRADE, REQ_LEAVE, true, false, 'I', ""},
        {WxComponent::MODE_UPGRADE, REQ_REMOVE, true, true, 'I', ""},
        // Not installed: installed or left out; a removal request is no state of it.
        {WxComponent::MODE_INSTALL, REQ_LEAVE, true, true, 'I', ""},
        {WxComponent::MODE_INSTALL, REQ_LEAVE, false, false, 'I', ""},
        {WxComponent::MODE_INSTALL, REQ_INSTALL, false, true, 'L', ""},
        {WxComponent::MODE_INSTALL, REQ_REMOVE, true, true, 'R', internal},
        // Not available, whatever its request.
        {WxComponent::MODE_ERROR, REQ_LEAVE, true, true, 'L', missing},
        {WxComponent::MODE_ERROR, REQ_INSTALL, false, false, 'I', missing},
    };
    for (const auto& row : table) {
        const std::string what = std::to_string(row.mode) + "/" + std::to_string(row.before) + "/" +
                                 std::to_string(row.buildUninstall) + std::to_string(row.componentUninstall);
        std::vector<wxtest::TerminalStep> steps = {{kPageHint, kMailServer}};
        if (!row.error.empty()) steps.push_back({"continue) ", "\n"});
        steps.push_back({kPageHint, "q\n"});
        const std::string shown = componentsSession(run, {"talvo"}, steps, [&](LoadedTree& tree) {
            WxComponent* mail = tree.component("mailserver");
            mail->setInstallMode(row.mode);
            mail->setRequest(row.before);
            mail->build->uninstall_support = row.buildUninstall;
            mail->uninstall_support = row.componentUninstall;
        });
        // Only the component's request may have changed.
        EXPECT_EQ(lastLine(shown), std::string("=> 202 base=L panel=L sitebuilder=L sitebuilder-templates=L mailserver=") +
                                       row.after + " legacy-mail=L mailguard=L websrv-classic=L websrv-light=L")
            << what << "\n" << shown;
        if (row.error.empty()) {
            EXPECT_EQ(shown.find(text("message_press_enter")), std::string::npos) << what << "\n" << shown;
        } else {
            // The error, then the page again: its prompt never stands bare.
            const size_t at = shown.find(row.error + "\n\n" + text("message_press_enter") + " \n\n\n\n\n\n" +
                                         text("components_page_hdr1"));
            EXPECT_NE(at, std::string::npos) << what << "\n" << shown;
        }
    }
}

TEST_F(ChangeStateTable, ImpliedChangesAreConfirmedFirst) {
    // A fresh system; the mail server is made to need the legacy mail server
    // it conflicts with, so that no resolution can install it.
    wxtest::SampleSourceCopy copy;
    wxtest::editDebianBuild(copy, "<conflicts>legacy-mail</conflicts>",
                            "<requires>legacy-mail</requires><conflicts>legacy-mail</conflicts>");
    const listingstest::EmptyDpkg nothing;
    LoadedTree run(copy.path(), nothing.path(), {"TALVO_18_0_2"});
    const std::string question = "\n" + text("components_toggle_also") + "\n" + text("components_install_also") +
                                 "Classic web server, Control panel\n\n" +
                                 text("components_install_remove_them") + " [Y/n]: ";
    const std::string untouched = "base=I panel=L sitebuilder=L sitebuilder-templates=L mailserver=L legacy-mail=L "
                                  "mailguard=L websrv-classic=L websrv-light=L";
    const struct {
        const char* number;
        const char* answer;      // to the question, when one is asked
        std::string shown;       // after the number
        std::string requests;
    } table[] = {
        // The site builder needs the panel and a web server; its templates
        // are hardwired with it only where one of them is installed.
        {"3\n", "n\n", question, untouched},
        {"3\n", "\n", question,
         "base=I panel=I sitebuilder=I sitebuilder-templates=L mailserver=L legacy-mail=L mailguard=L "
         "websrv-classic=I websrv-light=L"},
        {"3\n", "yes\n", question,
         "base=I panel=I sitebuilder=I sitebuilder-templates=L mailserver=L legacy-mail=L mailguard=L "
         "websrv-classic=I websrv-light=L"},
        // Nothing implied: no question.
        {"2\n", nullptr, "\n", "base=I panel=I sitebuilder=L sitebuilder-templates=L mailserver=L legacy-mail=L "
                                "mailguard=L websrv-classic=L websrv-light=L"},
        {"5\n", nullptr,
         "\n\nUnable to change state for talvo/mailserver due to inter-component dependencies\n\n" +
             text("message_press_enter") + " ",
         untouched},
    };
    for (const auto& row : table) {
        std::vector<wxtest::TerminalStep> steps = {{kPageHint, row.number}};
        if (row.answer != nullptr) steps.push_back({"[Y/n]: ", row.answer});
        if (row.shown.find("Unable") != std::string::npos) steps.push_back({"continue) ", "\n"});
        steps.push_back({kPageHint, "q\n"});
        const std::string shown = componentsSession(run, {"talvo"}, steps);
        const std::string typed = std::string(kPageHint) + row.number;
        ASSERT_NE(shown.find(typed), std::string::npos) << shown;
        EXPECT_EQ(shown.substr(shown.find(typed) + typed.size(), row.shown.size()), row.shown) << row.number << shown;
        EXPECT_EQ(lastLine(shown), "=> 202 " + row.requests) << row.number << (row.answer ? row.answer : "");
    }
}

TEST_F(ChangeStateTable, NoImplicitRemovalOfWhatDeniesIt) {
    // Everything but the mail servers and the light web server installed at
    // the newer version; removing the core would take the site builder too.
    wxtest::SampleSourceCopy copy;
    wxtest::allowUninstall(copy);
    const wxtest::InstalledSamplePackages newer(siteBuilderInstalled());
    LoadedTree run(copy.path(), newer.adminDirectory(), {"TALVO_18_0_2"});
    const std::string shown = componentsSession(run, {"talvo"}, {{kPageHint, "1\n"}, {"continue) ", "\n"}, {kPageHint, "q\n"}});
    // The text is broken to the terminal's 80 columns.
    EXPECT_NE(shown.find(kPageHint + std::string("1\n\n\n") + wrapLine(text("components_deny_implicit_remove"), 80, 0) +
                         "\nSite builder (sitebuilder)\n\n" + text("message_press_enter") + " \n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(lastLine(shown), "=> 202 base=L panel=L sitebuilder=L sitebuilder-templates=L mailserver=L "
                               "legacy-mail=L mailguard=L websrv-classic=L websrv-light=L");
}

// A toggle's question names what really changes, by the names the page
// shows: taking back what is not installed deselects it, and a component
// that denies implicit removal is not refused its deselection.
TEST_F(ChangeStateTable, TheQuestionNamesWhatChangesAsThePageDoes) {
    wxtest::SampleSourceCopy copy;
    const listingstest::EmptyDpkg nothing;
    LoadedTree run(copy.path(), nothing.path(), {"TALVO_18_0_2"});
    // The site builder chosen with what it needs; the panel taken back.
    const auto chosen = [](LoadedTree& tree) {
        for (const char* name : {"panel", "sitebuilder", "websrv-classic"})
            tree.component(name)->setRequest(REQ_INSTALL);
    };
    const std::string question = "\n" + text("components_toggle_also") + "\n" + text("components_unmark_also") +
                                 "Site builder\n\n" + text("components_install_remove_them") + " [Y/n]: ";
    const std::string shown =
        componentsSession(run, {"talvo"}, {{kPageHint, "2\n"}, {"[Y/n]: ", "y\n"}, {kPageHint, "q\n"}}, chosen);
    const std::string typed = std::string(kPageHint) + "2\n";
    ASSERT_NE(shown.find(typed), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(shown.find(typed) + typed.size(), question.size()), question) << shown;
    EXPECT_EQ(lastLine(shown), "=> 202 base=I panel=L sitebuilder=L sitebuilder-templates=L mailserver=L "
                               "legacy-mail=L mailguard=L websrv-classic=I websrv-light=L");
}

// A change that a component refuses halfway (here the required classic web
// server, which the mail server would push out with the site builder) is
// refused before any question, and changes nothing.
TEST_F(ChangeStateTable, ARefusedChangeIsNeitherAskedNorHalfDone) {
    wxtest::SampleSourceCopy copy;
    wxtest::editDebianBuild(copy, "<conflicts>legacy-mail</conflicts>",
                            "<conflicts>legacy-mail</conflicts><conflicts>sitebuilder</conflicts>"
                            "<conflicts>websrv-classic</conflicts>");
    const listingstest::EmptyDpkg nothing;
    LoadedTree run(copy.path(), nothing.path(), {"TALVO_18_0_2"});
    const std::string shown = componentsSession(
        run, {"talvo"}, {{kPageHint, kMailServer}, {"continue) ", "\n"}, {kPageHint, "q\n"}}, [](LoadedTree& tree) {
            tree.component("sitebuilder")->setRequest(REQ_INSTALL);
            tree.component("websrv-classic")->markRequired();
        });
    EXPECT_NE(shown.find(kPageHint + std::string(kMailServer) + "\n\nUnable to exclude the component talvo/websrv-classic:\n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("[Y/n]"), std::string::npos) << shown;
    EXPECT_EQ(lastLine(shown), "=> 202 base=I panel=L sitebuilder=I sitebuilder-templates=L mailserver=L "
                               "legacy-mail=L mailguard=L websrv-classic=I websrv-light=L");
}

// Ctrl-C or the end of the input at a toggle's question, or at the message
// that refuses an implicit removal, leaves the page as it does at the page's
// own prompt; only the toggle's own refusals are shown on the page.
TEST_F(ChangeStateTable, LeavingAtAToggleQuestionLeavesThePage) {
    wxtest::SampleSourceCopy fresh;
    const listingstest::EmptyDpkg nothing;
    LoadedTree question(fresh.path(), nothing.path(), {"TALVO_18_0_2"});
    // As NoImplicitRemovalOfWhatDeniesIt: removing the core is refused.
    wxtest::SampleSourceCopy removable;
    wxtest::allowUninstall(removable);
    const wxtest::InstalledSamplePackages newer(siteBuilderInstalled());
    LoadedTree refusal(removable.path(), newer.adminDirectory(), {"TALVO_18_0_2"});
    const std::string cancelled = "=> error 2 2 2 1: " + text("user_canceled");
    const std::string lost = "=> error 2 2 1 1: " + text("err_user_lost");
    const struct {
        const char* name;
        LoadedTree& run;
        const char* number;
        const char* asked;   // the end of the question or message
        const char* key;
        std::string outcome;
    } table[] = {
        {"Ctrl-C at the question", question, "3\n", "[Y/n]: ", "\x03", cancelled},
        {"Ctrl-D at the question", question, "3\n", "[Y/n]: ", "\x04", lost},
        {"Ctrl-C at the refusal", refusal, "1\n", "continue) ", "\x03", cancelled},
        // The wait ends with the input; the page's next question finds it ended.
        {"Ctrl-D at the refusal", refusal, "1\n", "continue) ", "\x04", lost},
    };
    for (const auto& row : table) {
        // The program's own handling of Ctrl-C, as the wizard has it.
        const std::string shown = componentsSession(row.run, {"talvo"}, {{kPageHint, row.number}, {row.asked, row.key}},
                                                    [](LoadedTree&) { installTerminationHandler(); });
        const size_t outcome = shown.rfind("=> ");
        ASSERT_NE(outcome, std::string::npos) << row.name << "\n" << shown;
        EXPECT_EQ(shown.substr(outcome), row.outcome + "\n") << row.name << "\n" << shown;
    }
}

TEST_F(ChangeStateTable, CyclesOfTheStates) {
    // Without an entry for its mark a state cannot be made; toggling moves on
    // in the category's cycle, past removal where it is not allowed.
    wxtest::SampleSourceCopy copy;
    const listingstest::EmptyDpkg nothing;
    LoadedTree run(copy.path(), nothing.path(), {"TALVO_18_0_2"});
    WxComponent* mail = run.component("mailserver");
    ASSERT_NE(mail, nullptr);
    const struct {
        int category;
        bool removal;
        const char* cycle;   // the marks met, toggling from the first
    } table[] = {
        {0, true, "=X="}, {0, false, "=!"}, {1, true, "* X*"}, {1, false, "* *"}, {2, true, " * "}, {2, false, " * "},
    };
    for (const auto& row : table) {
        mail->build->uninstall_support = row.removal;
        mail->uninstall_support = true;
        std::string met(1, row.cycle[0]);
        char mark = row.cycle[0];
        for (size_t i = 1; i < std::strlen(row.cycle); ++i) {
            const auto next = ChangeState::create(row.category, mark, mail, true);
            if (dynamic_cast<ChangeStateInvalid*>(next.get()) != nullptr) {
                met += '!';
                break;
            }
            // The next state's own mark: make it without toggling from each candidate.
            for (char candidate : std::string("=* X")) {
                try {
                    const auto made = ChangeState::create(row.category, candidate, mail, false);
                    const ChangeState& madeState = *made;
                    const ChangeState& nextState = *next;
                    if (typeid(madeState) == typeid(nextState)) {
                        mark = candidate;
                        break;
                    }
                } catch (const error&) {
                }
            }
            met += mark;
        }
        EXPECT_EQ(met, row.cycle) << row.category << (row.removal ? " removal" : "");
    }
    // A mark '!' is invalid in every category, even when toggling.
    for (int category = 0; category < 4; ++category)
        EXPECT_NE(dynamic_cast<ChangeStateInvalid*>(ChangeState::create(category, '!', mail, true).get()), nullptr);
    EXPECT_NE(dynamic_cast<ChangeStateInvalid*>(ChangeState::create(3, ' ', mail, false).get()), nullptr);
}

} // namespace
