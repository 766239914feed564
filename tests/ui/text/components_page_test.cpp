// The components page over the sample's Debian build as the build loader
// makes its tree, each case a scripted session on a pseudo-terminal: the
// screen, and the requests that the page leaves on the components.

#include "ui/text/text_dlg_components.h"

#include <gtest/gtest.h>

#include "components/component_manager.h"
#include "support/sample_source.h"
#include "listings/loaded_tree.h"
#include "messages/messages.h"
#include "support/test_support.h"
#include "ui/text/components_world.h"
#include "ui/text/dialog_session.h"

namespace {

using listingstest::LoadedTree;
using wxtest::componentsSession;

std::string componentsGolden(const std::string& name) { return wxtest::readFile(WX_TEST_DATA_DIR "/wizard/components/" + name); }


class ComponentsPage : public listingstest::ListingTest {};

using wxtest::text;

// The page's question with the given hint.
std::string hint(const std::string& actions) { return " [" + actions + "]: "; }

const std::string kFreshRequests = "base=I panel=L sitebuilder=L sitebuilder-templates=L mailserver=L legacy-mail=L "
                                   "mailguard=L websrv-classic=L websrv-light=L";

TEST_F(ComponentsPage, OneProductFromAFreshSystem) {
    // Making the page requests the core, which is then required: "*" without
    // brackets. The radio group's name stands unnumbered between blank lines;
    // the hidden legacy mail server is not listed.
    wxtest::SampleSourceCopy copy;
    const listingstest::EmptyDpkg nothing;
    LoadedTree run(copy.path(), nothing.path(), {"TALVO_18_0_2"});
    const std::string shown = componentsSession(run, {"talvo"}, {{hint("F/b/q/a/d/1-8"), "q\n"}});
    EXPECT_EQ(shown, componentsGolden("fresh.txt"));
    EXPECT_EQ(wxtest::lastLine(shown), "=> 202 " + kFreshRequests);
}

TEST_F(ComponentsPage, AnswersThatNameNothingAskAgainWithoutDrawing) {
    wxtest::SampleSourceCopy copy;
    const listingstest::EmptyDpkg nothing;
    LoadedTree run(copy.path(), nothing.path(), {"TALVO_18_0_2"});
    const std::string page = hint("F/b/q/a/d/1-8");
    // The retry text leaves the hint no room on the terminal's 80 columns:
    // the hint starts the next line.
    const std::string again = "[F/b/q/a/d/1-8]: ";
    const std::string retry = text("wizard_prompt_action_or_number_retry") + "\n" + again;
    for (const char* typed : {"9", "0", "-1", "x", "u", "quit", "99999999999"}) {
        const std::string shown = componentsSession(run, {"talvo"}, {{page, std::string(typed) + "\n"}, {retry, "q\n"}});
        EXPECT_NE(shown.find(page + typed + "\n" + retry + "q\n=> 202 " + kFreshRequests), std::string::npos)
            << typed << "\n" << shown;
    }
    const struct {
        const char* typed;
        int result;
    } results[] = {{"b", 201}, {"P", 201}, {"Q", 202}, {"f", 200}, {"n", 200}, {"", 200}};
    for (const auto& row : results) {
        const std::string shown = componentsSession(run, {"talvo"}, {{page, std::string(row.typed) + "\n"}});
        EXPECT_EQ(wxtest::lastLine(shown), "=> " + std::to_string(row.result) + " " + kFreshRequests) << row.typed;
    }
}

TEST_F(ComponentsPage, SelectAndDeselectAll) {
    // With uninstall support the core is not requested by the page; the panel
    // is made required, so deselecting all at the top level marks again the
    // core that it needs.
    wxtest::SampleSourceCopy copy;
    wxtest::allowUninstall(copy);
    const listingstest::EmptyDpkg nothing;
    LoadedTree run(copy.path(), nothing.path(), {"TALVO_18_0_2"});
    const std::string page = hint("F/b/q/a/d/1-8");
    const auto requirePanel = [](LoadedTree& tree) { tree.component("panel")->markRequired(); };
    const struct {
        std::vector<const char*> typed;
        std::string requests;
    } table[] = {
        {{"a"},
         "base=I panel=I sitebuilder=I sitebuilder-templates=I mailserver=I legacy-mail=L mailguard=I "
         "websrv-classic=I websrv-light=L"},
        {{"A", "d"}, "base=I panel=I sitebuilder=L sitebuilder-templates=L mailserver=L legacy-mail=L mailguard=L "
                     "websrv-classic=L websrv-light=L"},
    };
    for (const auto& row : table) {
        std::vector<wxtest::TerminalStep> steps;
        for (const char* typed : row.typed) steps.push_back({page, std::string(typed) + "\n"});
        steps.push_back({page, "q\n"});
        const std::string shown = componentsSession(run, {"talvo"}, steps, requirePanel);
        EXPECT_EQ(wxtest::lastLine(shown), "=> 202 " + row.requests) << row.typed.size();
    }
    // Nothing selected: forward is refused until something is.
    const std::string shown = componentsSession(
        run, {"talvo"}, {{page, "f\n"}, {"continue) ", "\n"}, {page, "2\n"}, {"[Y/n]: ", "y\n"}, {page, "f\n"}});
    EXPECT_NE(shown.find(page + "f\n\n\n" + text("components_atleast_one") + "\n" + text("message_press_enter") +
                         " \n\n\n\n\n\n" + text("components_page_hdr1")),
              std::string::npos)
        << shown;
    EXPECT_EQ(wxtest::lastLine(shown), "=> 200 base=I panel=I sitebuilder=L sitebuilder-templates=L mailserver=L "
                                       "legacy-mail=L mailguard=L websrv-classic=L websrv-light=L");
}

TEST_F(ComponentsPage, AllInstalledWithoutUninstallSupportEndsTheWizard) {
    const auto allUpToDate = [](LoadedTree& tree) {
        struct UpToDate : ComponentManager::Visitor {
            void visit(WxComponent* component) override { component->setInstallMode(WxComponent::MODE_UP2DATE); }
        } mark;
        tree.components.visit(mark);
    };
    wxtest::SampleSourceCopy copy;
    const listingstest::EmptyDpkg nothing;
    LoadedTree run(copy.path(), nothing.path(), {"TALVO_18_0_2"});
    EXPECT_EQ(componentsSession(run, {"talvo"}, {}, allUpToDate),
              "\n" + text("components_allready_installed") + "\n=> 202 " + kFreshRequests + "\n");

    // With uninstall support the page is shown: the components may be removed.
    wxtest::SampleSourceCopy removable;
    wxtest::allowUninstall(removable);
    LoadedTree uninstallable(removable.path(), nothing.path(), {"TALVO_18_0_2"});
    const std::string shown = componentsSession(uninstallable, {"talvo"}, {{"]: ", "q\n"}}, allUpToDate);
    EXPECT_NE(shown.find(" 1. [=] Talvo core services\n"), std::string::npos) << shown;
}

TEST_F(ComponentsPage, TwoProductsNumberedBeforeTheComponents) {
    wxtest::SampleSourceCopy copy;
    const listingstest::EmptyDpkg nothing;
    LoadedTree run(copy.path(), nothing.path(), {"TALVO_18_0_2", "OVQ_4_2_1"});
    // The set's first id (in byte order) is shown first: OVQ, whose core (3)
    // is toggled; then 1 switches to Talvo, whose lines go on from 3.
    const std::string shown = componentsSession(
        run, {"talvo", "ovq"}, {{hint("F/b/q/a/d/1-4"), "3\n"}, {hint("F/b/q/a/d/1-4"), "1\n"}, {hint("F/b/q/a/d/1-10"), "q\n"}});
    EXPECT_EQ(shown, componentsGolden("two_products.txt"));
}

TEST_F(ComponentsPage, SubGroupsOpenCloseAndActOnTheirLevel) {
    // The mail servers in a sub-group; the legacy one is hidden and not
    // installed, so only the mail server is listed inside.
    wxtest::SampleSourceCopy copy;
    wxtest::editDebianBuild(copy, "<component_groups>",
                            "<component_groups><group name=\"mail\" description=\"Mail\">"
                            "<component name=\"mailserver\"/><component name=\"legacy-mail\"/></group>");
    const listingstest::EmptyDpkg nothing;
    LoadedTree run(copy.path(), nothing.path(), {"TALVO_18_0_2"});
    const std::string top = hint("F/b/q/a/d/1-8");
    const std::string inside = hint("B/q/a/d/1");
    // Open the group (6), F is refused there, toggle the mail server, back
    // up with an empty line, open again, deselect all, back with B, and
    // quit.
    const std::string shown = componentsSession(run, {"talvo"},
                                                {{top, "6\n"},
                                                 {inside, "f\n"},
                                                 {inside, "1\n"},
                                                 {inside, "\n"},
                                                 {top, "6\n"},
                                                 {inside, "a\n"},
                                                 {inside, "d\n"},
                                                 {inside, "p\n"},
                                                 {top, "q\n"}});
    EXPECT_EQ(shown, componentsGolden("sub_group.txt"));
}

TEST_F(ComponentsPage, HiddenComponentsShowOnlyInstalledAndLegacyNever) {
    wxtest::SampleSourceCopy copy;
    const wxtest::InstalledSamplePackages older;
    LoadedTree run(copy.path(), older.adminDirectory(), {"TALVO_18_0_2"});
    const struct {
        bool installed;
        bool legacy;
        bool listed;
    } table[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const auto& row : table) {
        const std::string shown = componentsSession(run, {"talvo"}, {{"]: ", "q\n"}}, [&](LoadedTree& tree) {
            WxComponent* legacy = tree.component("legacy-mail");
            legacy->setInstallMode(row.installed ? WxComponent::MODE_UP2DATE : WxComponent::MODE_INSTALL);
            legacy->legacy = row.legacy;
        });
        // Listed after the mail server, numbered, and the rest moves on.
        EXPECT_EQ(shown.find(" 5. [ ] Mail server\n 6. [=] Legacy mail server\n 7. [ ] Mail Guard\n") !=
                      std::string::npos,
                  row.listed)
            << row.installed << row.legacy << "\n" << shown;
        EXPECT_EQ(shown.find("Legacy mail server") == std::string::npos, !row.listed) << shown;
    }
}

TEST_F(ComponentsPage, InternalErrorsOfThePage) {
    wxtest::SampleSourceCopy copy;
    const listingstest::EmptyDpkg nothing;
    LoadedTree run(copy.path(), nothing.path(), {"TALVO_18_0_2"});
    // A product set that names no selected release's product.
    const std::string unknown = wxtest::outcomeOf([&] {
        TextDlgComponents page(run.components, run.catalogue);
        page.productIds = {"nothing"};
        return std::to_string(page.run());
    });
    EXPECT_EQ(unknown.rfind("=> error 3 1 1 3: An internal error occured in wendrix, rev.", 0), 0u) << unknown;
    EXPECT_NE(unknown.find(" TextDlgComponents, line 105."), std::string::npos) << unknown;
    // No selected release at all.
    for (const auto& release : run.catalogue.releases) release->selected = false;
    EXPECT_NE(wxtest::outcomeOf([&] {
                  TextDlgComponents page(run.components, run.catalogue);
                  return std::string("made");
              }).find(" TextDlgComponents, line 35."),
              std::string::npos);
}

} // namespace
