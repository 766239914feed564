// The time statistics of a run over the sample's newer "talvo" build with
// the older release installed: which components the record names.

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "loaded_tree.h"
#include "reports/time_report.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

using listingstest::LoadedTree;

const std::string kFile = "/var/log/talvo/install/wx_action_time.xml";

// The last action's "release" and "component" elements, attributes in order.
std::string lastAction() {
    TiXmlDocument document;
    if (!document.LoadFile(kFile)) return "<no file>";
    const TiXmlElement* action = nullptr;
    // Actions are appended to the file, so the loop keeps the last one, that of the latest
    // report().
    for (const TiXmlElement* e = document.RootElement()->FirstChildElement("action"); e != nullptr;
         e = e->NextSiblingElement("action"))
        action = e;
    if (action == nullptr) return "<no action>";
    // Attribute() with a std::string returns a pointer, null when there is no such attribute, so
    // the action has to have a status.
    std::string text = *action->Attribute(std::string("status"));
    auto attributes = [](const TiXmlElement& e) {
        std::string out;
        for (const TiXmlAttribute* a = e.FirstAttribute(); a != nullptr; a = a->Next())
            out += " " + a->NameTStr() + "=" + a->ValueStr();
        return out;
    };
    text += "\nrelease" + attributes(*action->FirstChildElement("release"));
    for (const TiXmlElement* c = action->FirstChildElement("components")->FirstChildElement(); c != nullptr;
         c = c->NextSiblingElement())
        text += "\n" + c->ValueStr() + attributes(*c);
    return text;
}

class TimeStatisticsWalk : public listingstest::ListingTest {
protected:
    void SetUp() override {
        ListingTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        // Starts each test without a file from an earlier one. The check below that no file was
        // written depends on it.
        std::filesystem::remove_all("/var/log/talvo");
        std::filesystem::create_directories("/var/log/talvo/install");
        std::filesystem::permissions("/var/log/talvo/install", std::filesystem::perms(0700));
    }
};

// The rows pair a request with a state, and only those that lead to a change may be recorded: base
// as U with both versions, panel as I, websrv-classic as R. The other four must leave no line.
TEST_F(TimeStatisticsWalk, ChangedComponentsInTreeOrderUnchangedOnesLeftOut) {
    LoadedTree run(wxtest::sampleSourceDirectory(), installed.adminDirectory(), {"TALVO_18_0_2"});
    struct Row {
        const char* component;
        RequestMode request;
        InstallMode mode;   // -1: as the status check found it
    } rows[] = {
        {"base", REQ_INSTALL, -1},                                // installed older: upgraded
        {"panel", REQ_INSTALL, -1},                               // new
        {"sitebuilder", REQ_REMOVE, -1},                          // not installed: nothing to remove
        {"sitebuilder-templates", REQ_INSTALL, WxComponent::MODE_UP2DATE},   // already up to date
        {"mailserver", REQ_INSTALL, WxComponent::MODE_ERROR},     // nothing to install it from
        {"legacy-mail", REQ_LEAVE, -1},
        {"websrv-classic", REQ_REMOVE, -1},                       // installed: removed
    };
    for (const Row& row : rows) {
        WxComponent* component = run.component(row.component);
        ASSERT_NE(component, nullptr) << row.component;
        component->setRequest(row.request);
        // A row with -1 keeps the mode that the LoadedTree constructor found; the others force a
        // state to test.
        if (row.mode >= 0) component->setInstallMode(row.mode);
    }
    TimeReport report;
    report.report(&run.catalogue, &run.components, true);
    // The true passed to report() gives "success". The release line names the installed release as
    // version and the selected one as new_version.
    EXPECT_EQ(lastAction(),
              "success\n"
              "release version=TALVO_17_8_11 new_version=TALVO_18_0_2 mode=upgrade\n"
              "component name=talvo/base mode=U from=17.8.11-1 to=18.0.2-1\n"
              "component name=talvo/panel mode=I\n"
              "component name=talvo/websrv-classic mode=R");

    // Without a tree: the patches-only form.
    TimeReport patches;
    // A null tree gives an action without component lines, with the mode mu_install and the
    // selected release as version, and false makes it "failed". It lands after the first action in
    // the same file.
    patches.report(&run.catalogue, nullptr, false);
    EXPECT_EQ(lastAction(), "failed\nrelease version=TALVO_18_0_2 mode=mu_install");
}

TEST_F(TimeStatisticsWalk, AnUncheckedComponentLeavesTheRunUnrecorded) {
    LoadedTree run(wxtest::sampleSourceDirectory(), installed.adminDirectory(), {"TALVO_18_0_2"});
    run.component("panel")->setRequest(REQ_INSTALL);
    // The unchecked component is not the requested one, yet it prevents the whole record: the
    // error is logged, report() returns normally and no file is made.
    run.component("sitebuilder")->setInstallMode(WxComponent::NOT_CHECKED);
    wxtest::LogCapture log(2);
    TimeReport report;
    report.report(&run.catalogue, &run.components, true);
    EXPECT_TRUE(log.contains("Unable to save time statistics to log file: unexpected error"));
    EXPECT_FALSE(std::filesystem::exists(kFile));
}

} // namespace
