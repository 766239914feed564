/*
 * Checks how TimeReport adds a run to its XML statistics file, using the real path under
 * /var/log/talvo, whose contents are deleted before each test. Small tables of release data become
 * Release objects, which pass through a BuildReporter into the report's own releases; report()
 * then writes one action element. The helper lastAction() turns the newest action into a line of
 * text, so a single string comparison covers its status, releases and components. Other tests
 * start from a file, FIFO, directory or link already standing at that path and check what became
 * of it.
 */
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "catalogue/product.h"
#include "catalogue/release.h"
#include "core/fileops.h"
#include "reports/time_report.h"
#include "support/installer_runs.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "xml_text.h"

namespace {

// No test passes this path to TimeReport, so it must stay equal to the one the report uses by
// itself.
const std::string kFile = "/var/log/talvo/install/wx_action_time.xml";

// One catalogue row for a test. selected marks the version the run goes to, current the version
// already installed; a row may be both, as when 18.0 is updated in place, or neither, as the
// unselected 19.0 that must not be counted.
struct ReleaseSpec {
    const char* product;
    const char* id;
    bool selected;
    bool current;
    int mode;                 // Release::MODE_*
    // The default lets rows leave this value out; just one case sets it.
    bool componentUpdate = false;
};

std::shared_ptr<Release> makeRelease(const ReleaseSpec& spec) {
    auto product = std::make_shared<Product>(spec.product, spec.product, false);
    auto release = std::make_shared<Release>(product, spec.id, spec.id, "", spec.id, "0");
    release->selected = spec.selected;
    // The state is the same for every row, so the installed version set below is what tells a
    // current release from one that is not.
    release->setInstallationState(Release::STATE_ACTUAL);
    if (spec.current) release->setInstalledVersion(spec.id);
    release->setUpdateMode(spec.mode);
    release->component_update_available = spec.componentUpdate;
    return release;
}

// The last action of the file without its time stamp and duration.
std::string lastAction() {
    TiXmlDocument document;
    document.Parse(wxtest::readFile(kFile).c_str());
    const TiXmlElement* root = document.RootElement();
    // The bracketed results match no expected record, so a missing root or action shows up as a
    // readable mismatch instead of a null dereference.
    if (root == nullptr || root->ValueStr() != "reports") return "<no reports>";
    const TiXmlElement* action = nullptr;
    // Runs are appended after the earlier ones, so the last sibling belongs to the run just
    // recorded.
    for (const TiXmlElement* e = root->FirstChildElement("action"); e != nullptr; e = e->NextSiblingElement("action"))
        action = e;
    if (action == nullptr) return "<no action>";
    // The std::string argument selects the TinyXML overload that returns a pointer to a
    // std::string; with a plain literal the dereference would yield a single character. The
    // pointer is null when the attribute is absent, so an action must carry a status.
    std::string text = "status=" + *action->Attribute(std::string("status"));
    for (const TiXmlElement* e = action->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        // Attributes come out as name=value with a space after each, hence the space before the
        // closing bracket in "release(version=18.0 mode=update )". Children are followed one level
        // down, enough for the components.
        text += " " + e->ValueStr() + "(" + reportstest::attributeText(*e);
        for (const TiXmlElement* c = e->FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
            text += "[" + reportstest::attributeText(*c) + "]";
        text += ")";
    }
    return text;
}

class TimeStatistics : public testing::Test {
protected:
    void SetUp() override {
        // tzset() makes the C library take up the new zone. The setting lasts for the rest of the
        // process, not just for this test.
        setenv("TZ", "UTC", 1);
        tzset();
        // Starting without a file keeps the number of recorded actions equal to the runs of the
        // current test.
        std::filesystem::remove_all("/var/log/talvo");
        std::filesystem::create_directories("/var/log/talvo/install");
        // The mode given at creation is subject to the umask, so it is set explicitly.
        std::filesystem::permissions("/var/log/talvo/install", std::filesystem::perms(0700));
    }

    // Records one run with a fresh TimeReport. The releases must be visited before report() is
    // called, because the reporter fills the report's own list, which report() then reads.
    static void record(const std::vector<ReleaseSpec>& specs, const std::vector<TimeReport::ComponentRecord>& changed,
                       bool success) {
        TimeReport report;
        TimeReport::BuildReporter reporter(report.releases);
        for (const ReleaseSpec& spec : specs) reporter.visitRelease(makeRelease(spec));
        report.report(nullptr, changed, success);
    }
};

TEST_F(TimeStatistics, OneRecordPerRunNamesTheReleasesAndTheChangedComponents) {
    // Fields are name, mode, old version and new version. Empty versions leave no from or to
    // attribute in the record: "mail/imap" becomes [name=mail/imap mode=I ].
    const std::vector<TimeReport::ComponentRecord> installed = {{"base", "I", "", ""}};
    const std::vector<TimeReport::ComponentRecord> changed = {
        {"base", "U", "17.5.1", "18.0.0"}, {"mail/imap", "I", "", ""}, {"webmail", "R", "", ""}};
    // The expected text reflects which rows are selected or current. A selected 18.0 with nothing
    // installed gives an empty version and new_version=18.0; with a current 17.5 beside it,
    // version=17.5 and new_version=18.0, in either catalogue order. A row that is both gives one
    // version and mode=update, and a current row that is not selected gives mu_install.
    struct Case {
        const char* name;
        std::vector<ReleaseSpec> releases;
        std::vector<TimeReport::ComponentRecord> components;
        bool success;
        std::string recorded;
    } cases[] = {
        {"fresh install", {{"talvo", "18.0", true, false, Release::MODE_INSTALL}}, installed, true,
         "status=success release(version= new_version=18.0 mode=install ) components([name=base mode=I ])"},
        {"upgrade, newer first in the catalogue",
         {{"talvo", "18.0", true, false, Release::MODE_UPDATE}, {"talvo", "17.5", false, true, Release::MODE_UPDATE}},
         changed, true,
         "status=success release(version=17.5 new_version=18.0 mode=upgrade ) components([name=base mode=U from=17.5.1 "
         "to=18.0.0 ][name=mail/imap mode=I ][name=webmail mode=R ])"},
        {"upgrade, older first in the catalogue",
         {{"talvo", "17.5", false, true, Release::MODE_UPDATE}, {"talvo", "18.0", true, false, Release::MODE_UPDATE}},
         installed, true, "status=success release(version=17.5 new_version=18.0 mode=upgrade ) components([name=base mode=I ])"},
        {"update", {{"talvo", "18.0", true, true, Release::MODE_UP2DATE}}, installed, true,
         "status=success release(version=18.0 mode=update ) components([name=base mode=I ])"},
        {"update with a component update", {{"talvo", "18.0", true, true, Release::MODE_UP2DATE, true}}, installed, true,
         "status=success release(version=18.0 mode=update ) components([name=base mode=I ])"},
        {"patches only", {{"zeq", "5.1", false, true, Release::MODE_UP2DATE}}, {}, true,
         "status=success release(version=5.1 mode=mu_install ) components()"},
        {"failed", {{"zeqmn", "2.0", true, false, Release::MODE_INSTALL}}, installed, false,
         "status=failed release(version= new_version=2.0 mode=install ) components([name=base mode=I ])"},
        {"other products and unselected releases do not count",
         {{"other", "9.0", true, true, Release::MODE_UPDATE},
          {"talvo", "19.0", false, false, Release::MODE_UPDATE},
          {"talvo", "18.0", true, false, Release::MODE_INSTALL}},
         installed, true, "status=success release(version= new_version=18.0 mode=install ) components([name=base mode=I ])"},
    };
    int actions = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp() ran once for the whole table, so the file grows by one action per case.
        record(c.releases, c.components, c.success);
        EXPECT_EQ(lastAction(), c.recorded);
        ++actions;
    }
    TiXmlDocument document;
    document.Parse(wxtest::readFile(kFile).c_str());
    int count = 0;
    for (const TiXmlElement* e = document.RootElement()->FirstChildElement("action"); e != nullptr;
         e = e->NextSiblingElement("action"), ++count) {
        EXPECT_EQ(*e->Attribute(std::string("version")), "1.0.0");
        EXPECT_TRUE(std::regex_match(*e->Attribute(std::string("timestamp")), std::regex(R"(\d{8}T\d{6})")));
        EXPECT_EQ(*e->Attribute(std::string("duration")), "0");
    }
    // Equal counts show that earlier actions survive later runs and that no run is recorded twice.
    EXPECT_EQ(count, actions);
    EXPECT_EQ(wxtest::modeOf(kFile), 0600);
    // 56 is the length of the declaration, which must open the file even after repeated rewrites.
    EXPECT_EQ(wxtest::readFile(kFile).substr(0, 56), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>");
}

// The wall clock stepped during the run (set back by hand, corrected by the
// time service) changes the start time it read, not the run's length.
TEST_F(TimeStatistics, AClockSteppedDuringTheRunLeavesTheDurationAsTheRunTook) {
    const struct {
        const char* name;
        long step;   // seconds the wall clock moved after the start
    } cases[] = {{"back an hour", -3600}, {"forward a day", 86400}, {"back a year", -31536000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimeReport report;
        // Moving the start time the opposite way imitates the step. For -3600 the start lies an
        // hour ahead of the present clock, so plain subtraction of wall times would give about
        // -3600 rather than 0.
        report.startTime -= c.step;
        TimeReport::BuildReporter reporter(report.releases);
        reporter.visitRelease(makeRelease({"talvo", "18.0", true, false, Release::MODE_INSTALL}));
        report.report(nullptr, {{"base", "I", "", ""}}, true);
        EXPECT_EQ(0, report.duration);
        TiXmlDocument document;
        document.Parse(wxtest::readFile(kFile).c_str());
        // The cases share one file, so the walk goes on to the last action, the one this case
        // added.
        const TiXmlElement* action = document.RootElement()->FirstChildElement("action");
        while (action->NextSiblingElement("action") != nullptr) action = action->NextSiblingElement("action");
        EXPECT_EQ("0", *action->Attribute(std::string("duration")));
    }
}

TEST_F(TimeStatistics, RunsThatCannotBeRecordedAreLoggedAndLeaveTheFileAlone) {
    struct Case {
        const char* name;
        std::vector<ReleaseSpec> releases;
        std::string logged;
    } cases[] = {
        {"no release", {}, "Unable to save time statistics to file - unexpected releases quantity"},
        {"three releases",
         {{"talvo", "18.0", true, false, 1}, {"zeq", "5", true, false, 1}, {"zeqmn", "2", true, false, 1}},
         "Unable to save time statistics to file - unexpected releases quantity"},
    };
    // A valid file with no actions: if a refused run added anything, the byte comparison below
    // would fail.
    wxtest::writeFile(kFile, "<?xml version=\"1.0\" ?><reports/>", 0600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture lives for one pass, so a message from the previous case cannot satisfy this
        // one.
        wxtest::LogCapture log(2);
        record(c.releases, {{"base", "I", "", ""}}, true);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_EQ(wxtest::readFile(kFile), "<?xml version=\"1.0\" ?><reports/>");
    }

    std::filesystem::remove_all("/var/log/talvo/install");
    wxtest::LogCapture log(2);
    record({{"talvo", "18.0", true, false, Release::MODE_INSTALL}}, {{"base", "I", "", ""}}, true);
    EXPECT_TRUE(log.contains("Unable to save time statistics: missed directory /var/log/talvo/install"));
}

TEST_F(TimeStatistics, AForeignFileIsKeptBesideTheNewOne) {
    // The first content is well-formed XML with another root element, the second does not parse at
    // all; both must be set aside.
    for (const char* content : {"<other><action/></other>", "not xml at all"}) {
        SCOPED_TRACE(content);
        wxtest::writeFile(kFile, content, 0600);
        record({{"talvo", "18.0", true, false, Release::MODE_INSTALL}}, {{"base", "I", "", ""}}, true);
        // On the second pass a .bak from the first is already there, so the newer foreign file has
        // to replace it.
        EXPECT_EQ(wxtest::readFile(kFile + ".bak"), content);
        EXPECT_EQ(lastAction(), "status=success release(version= new_version=18.0 mode=install ) components([name=base mode=I ])");
    }
}

// What stands at the name and is no file of statistics (a FIFO, which no
// writer ever opens, or a directory) is kept beside the new file; the run
// records its action and goes on.
TEST_F(TimeStatistics, WhatIsNoFileAtTheNameIsKeptBesideTheNewOne) {
    struct Case {
        const char* name;
        std::function<int()> make;
        mode_t type;
    } cases[] = {
        {"FIFO", [] { return ::mkfifo(kFile.c_str(), 0600); }, S_IFIFO},
        {"directory", [] { return ::mkdir(kFile.c_str(), 0700); }, S_IFDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first pass leaves a regular file at the name and a FIFO at .bak. Without both
        // removals mkdir would fail and the old backup could be mistaken for the new one.
        std::filesystem::remove_all(kFile);
        std::filesystem::remove_all(kFile + ".bak");
        ASSERT_EQ(0, c.make());
        // A child records: a read that blocks shows as a child still running.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(20);
            record({{"talvo", "18.0", true, false, Release::MODE_INSTALL}}, {{"base", "I", "", ""}}, true);
            ::_exit(0);
        }
        // The limit is longer than the child's alarm of 20 seconds, so a child blocked on the FIFO
        // is ended by SIGALRM before the wait runs out.
        EXPECT_EQ(0, wxtest::reapWithin(child, 30));
        struct stat kept;
        ASSERT_EQ(0, ::lstat((kFile + ".bak").c_str(), &kept));
        // The mask drops the permission bits, which differ between the two cases, and leaves the
        // file type.
        EXPECT_EQ(c.type, kept.st_mode & S_IFMT);
        EXPECT_EQ(lastAction(), "status=success release(version= new_version=18.0 mode=install ) components([name=base mode=I ])");
    }
}

TEST_F(TimeStatistics, ALinkAtTheNameIsReplacedNotFollowed) {
    wxtest::TempDir elsewhere;
    // The target is itself a valid statistics file, so a writer that followed the link would add
    // its action here and change the text.
    wxtest::writeFile(elsewhere / "target", "<reports/>");
    ASSERT_EQ(symlink((elsewhere / "target").c_str(), kFile.c_str()), 0);
    record({{"talvo", "18.0", true, false, Release::MODE_INSTALL}}, {{"base", "I", "", ""}}, true);
    EXPECT_EQ(wxtest::readFile(elsewhere / "target"), "<reports/>");
    // Reading through the name finds the new action while the target is unchanged, which shows
    // that the link no longer stands there.
    EXPECT_EQ(lastAction(), "status=success release(version= new_version=18.0 mode=install ) components([name=base mode=I ])");
}

} // namespace
