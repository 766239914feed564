// The to-install summary of the error report over the sample's newer
// "talvo" build, with the older release's core and classic web server
// installed: what each request, state and release shows.

#include <algorithm>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "catalogue/release.h"
#include "core/run_records.h"
#include "loaded_tree.h"
#include "reports/error_report.h"
#include "reports/to_install_report.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace {

using listingstest::LoadedTree;

const std::string kReleasesTitle = "==== Releases ======================\n";
const std::string kComponentsTitle = "==== Components ====================\n";

// Text longer than the width is returned whole, not cut.
std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

// The widths match line(): 6 for the five-character head and a space, 25 for the name, 10 for the
// brackets around 7 and a space, then 70. With three more characters both put the description at
// offset 114.
const std::string kHeader = padded("chked", 6) + padded("component", 25) + padded("mode", 10) +
                            padded("'from => to' versions (use only as a hint)", 70) + "   description\n";

// A component line: the request letter and mark, the name in 25, the mode
// in 7 within brackets, the versions in 70, the description.
std::string line(const std::string& head, const std::string& name, const std::string& mode,
                 const std::string& versions, const std::string& description) {
    return head + " " + padded(name, 25) + "[" + padded(mode, 7) + "] " + padded(versions, 70) + " - " + description +
           "\n";
}

// The internal error's text without its revision.
std::string withoutRevision(const std::string& text) {
    // Covers everything from "rev." up to the next space, so the expected texts need not hold the
    // revision.
    return std::regex_replace(text, std::regex("rev\\.[^ ]* "), "rev.R ");
}

class ToInstallSummary : public listingstest::ListingTest {
protected:
    // Returns what was written even when put() fails, so a test can see how far it came. The error
    // goes to failure, as "none" when there was none; a caller that passes no pointer does not
    // learn of it.
    std::string summary(LoadedTree& run, std::string* failure = nullptr) {
        std::ostringstream out;
        const std::string raised = wxtest::failureOf([&] { ToInstallReporter(&run.catalogue, &run.components).put(out); });
        if (failure != nullptr) *failure = raised;
        return withoutRevision(out.str());
    }
};

// An installed release that is not selected gets an "Installed" line, one that is both gets only
// the "Selected" line, and one that is neither gets none.
TEST_F(ToInstallSummary, ReleaseLines) {
    struct Case {
        const char* name;
        std::vector<std::string> selected;
        std::function<void(LoadedTree&)> change;
        std::string releases;
    };
    // Product and id are each padded to 15 and followed by a space: TALVO_18_0_2 has 4 spaces
    // after it, the 21-character TALVO_18_0_2_EXTENDED just one. An update mode that was not
    // calculated puts its error in place of the bracket, and the list goes on.
    const Case cases[] = {
        {"selected newer, installed older", {"TALVO_18_0_2"}, nullptr,
         "Selected  talvo           TALVO_18_0_2    [update]\n"
         "Installed talvo           TALVO_17_8_11   [up2date]\n"},
        {"neither selected nor installed", {}, [](LoadedTree& run) { run.release("TALVO_17_8_11")->setInstalledVersion(""); },
         ""},
        {"selected and installed", {"TALVO_17_8_11"}, nullptr, "Selected  talvo           TALVO_17_8_11   [up2date]\n"},
        {"not installable", {"TALVO_18_0_2"},
         [](LoadedTree& run) { run.release("TALVO_18_0_2")->setInstallationState(Release::STATE_NOT_ACTUAL); },
         "Selected  talvo           TALVO_18_0_2    [update] (release not installable!)\n"
         "Installed talvo           TALVO_17_8_11   [up2date]\n"},
        {"update mode not calculated", {"TALVO_18_0_2"},
         [](LoadedTree& run) { run.release("TALVO_18_0_2")->setUpdateMode(Release::MODE_NOT_CALCULATED); },
         "Selected  talvo           TALVO_18_0_2    < release Talvo 18.0.2: update mode is not calculated. >\n"
         "Installed talvo           TALVO_17_8_11   [up2date]\n"},
        {"long ids push the line", {"TALVO_18_0_2"},
         [](LoadedTree& run) { run.release("TALVO_18_0_2")->id = "TALVO_18_0_2_EXTENDED"; },
         "Selected  talvo           TALVO_18_0_2_EXTENDED [update]\n"
         "Installed talvo           TALVO_17_8_11   [up2date]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new tree because the changes alter its releases. They are made after
        // loading, once the states they override have been set.
        LoadedTree run(wxtest::sampleSourceDirectory(), installed.adminDirectory(), c.selected);
        if (c.change) c.change(run);
        const std::string text = summary(run);
        // Cuts the text at the component header, so only the release part is compared.
        EXPECT_EQ(text.substr(0, text.find(kHeader)), kReleasesTitle + c.releases + kComponentsTitle);
    }
}

TEST_F(ToInstallSummary, ComponentLines) {
    // Versions read installed => offered, with nothing before the arrow when the component is not
    // installed. They do not depend on the request, so a component to be removed shows the offered
    // version too.
    const std::string upgrade = "'17.8.11-1 => 18.0.2-1'";
    const std::string fresh = "' => 18.0.2-1'";
    struct Case {
        const char* name;
        const char* component;
        RequestMode request;
        InstallMode mode;   // NOT_CHECKED: as the status check found it
        std::string line;
    };
    // The letter is the request, L also when it is unspecified. The mark is the outcome: * for
    // install or upgrade, X for remove, = for up to date, ! for error, and blank for one left as
    // it is. Removing what is not installed leaves the mode empty.
    const Case cases[] = {
        {"install an upgrade", "base", REQ_INSTALL, -1, line("I [*]", "base", "upgrade", upgrade, "Talvo core services")},
        {"install a new one", "panel", REQ_INSTALL, -1, line("I [*]", "panel", "install", fresh, "Control panel")},
        {"remove an installed one", "websrv-classic", REQ_REMOVE, -1,
         line("R [X]", "websrv-classic", "remove", upgrade, "Classic web server")},
        {"remove one not installed", "panel", REQ_REMOVE, -1, line("R [X]", "panel", "", fresh, "Control panel")},
        {"leave one with an upgrade", "websrv-classic", REQ_LEAVE, -1,
         line("L [ ]", "websrv-classic", "upgrade", upgrade, "Classic web server")},
        {"leave one up to date", "base", REQ_LEAVE, WxComponent::MODE_UP2DATE,
         line("L [=]", "base", "", upgrade, "Talvo core services")},
        {"unspecified, not installed", "panel", REQ_UNSPECIFIED, -1, line("L [ ]", "panel", "", fresh, "Control panel")},
        {"install without a source", "panel", REQ_INSTALL, WxComponent::MODE_ERROR,
         line("I [!]", "panel", "error", fresh, "Control panel")},
        {"a name longer than its column", "sitebuilder-templates", REQ_INSTALL, -1,
         line("I [*]", "sitebuilder-templates", "install", fresh, "Site builder templates")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedTree run(wxtest::sampleSourceDirectory(), installed.adminDirectory(), {"TALVO_18_0_2"});
        WxComponent* component = run.component(c.component);
        ASSERT_NE(component, nullptr);
        component->setRequest(c.request);
        if (c.mode >= 0) component->setInstallMode(c.mode);
        const std::string text = summary(run);
        // The line is sought with a newline at both its ends, so it has to match in full.
        EXPECT_NE(text.find("\n" + c.line), std::string::npos) << text;
    }
}

TEST_F(ToInstallSummary, AnUncheckedComponentKeepsTheWalkGoing) {
    LoadedTree run(wxtest::sampleSourceDirectory(), installed.adminDirectory(), {"TALVO_18_0_2"});
    run.component("panel")->setInstallMode(WxComponent::NOT_CHECKED);
    std::string failure;
    const std::string text = summary(run, &failure);
    EXPECT_EQ(failure, "none");
    const std::string fresh = "' => 18.0.2-1'";
    // The error text takes the place of mode, versions and description in the panel's own line,
    // and the neighbours are written as usual. An unchecked release, in contrast, stops the
    // summary, as the next test shows.
    EXPECT_NE(text.find(kHeader + line("L [ ]", "base", "upgrade", "'17.8.11-1 => 18.0.2-1'", "Talvo core services") +
                        "L [ ] " + padded("panel", 25) +
                        "< An internal error occured in wendrix, rev.R wx_component.cpp, line 69. >\n" +
                        line("L [ ]", "sitebuilder", "", fresh, "Site builder")),
              std::string::npos)
        << text;
    // Every component has its line, the unchecked one too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 2 + 9);
}

TEST_F(ToInstallSummary, WhatStopsTheSummary) {
    LoadedTree run(wxtest::sampleSourceDirectory(), installed.adminDirectory(), {"TALVO_18_0_2"});
    std::string failure;

    // A release whose state was never checked and that is not selected.
    run.release("TALVO_17_8_11")->setInstallationState(Release::STATE_NOT_CHECKED);
    // The selected release was written before the walk reached the unchecked one, so its line
    // stays.
    std::string text = summary(run, &failure);
    EXPECT_EQ(failure, "3,1,1,3|release Talvo 17.8.11 installation state not checked yet\n");
    EXPECT_EQ(text, kReleasesTitle + "Selected  talvo           TALVO_18_0_2    [update]\n");

    // The error report keeps what was written and logs why it stopped.
    wxtest::LogCapture log(2);
    // Held in an optional so that reset() can end it before the checks that follow; the report is
    // set up and assembled while it exists.
    std::optional<RunRecords> reportRun(std::in_place);
    ReportError::set_to_install(&run.catalogue, &run.components);
    // The report holds the summary up to the point of failure, directly followed by the next rule.
    EXPECT_NE(ReportError::assemble("x").find("\n" + text + "===================================="), std::string::npos)
        << ReportError::assemble("x");
    EXPECT_TRUE(log.contains("Error report: the to-install summary stops: release Talvo 17.8.11 installation state "
                             "not checked yet"));
    reportRun.reset();

    // Missing collaborators: the catalogue at once, the tree after the header.
    const std::string nullPointer = "3,1,0,3|Try of use NULL pointer: ../common/checked_pointer.h:20\n";
    std::ostringstream out;
    EXPECT_EQ(wxtest::failureOf([&] { ToInstallReporter(nullptr, &run.components).put(out); }), nullPointer);
    // The title is written before the catalogue is first used.
    EXPECT_EQ(out.str(), kReleasesTitle);
    // Puts the state back, or the walk would stop at this release and not reach the missing tree.
    run.release("TALVO_17_8_11")->setInstallationState(Release::STATE_ACTUAL);
    out.str("");
    EXPECT_EQ(wxtest::failureOf([&] { ToInstallReporter(&run.catalogue, nullptr).put(out); }), nullPointer);
    // The text ends with the header, so the null tree is noticed before any component line.
    EXPECT_EQ(out.str().substr(out.str().size() - kHeader.size()), kHeader);
}

} // namespace
