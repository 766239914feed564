/*
 * Runs the rpm installer on small made-up packages and checks how it splits an install list into
 * groups and in which order the groups go in. Each test describes packages as recipes, lets an
 * RpmRootWorld make them available or installed, and passes a list to a RecordingInstaller, which
 * notes the names of each group. The results are then compared with what rpm lists, with what the
 * repository holds as installed and, in the table test, with the exact commands in the log. World
 * and installer are built anew for each test or table case, so no installed package carries over.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/progress.h"
#include "installers/rpm_group.h"
#include "packages/system/system_query.h"
#include "installer_fixture.h"
#include "messages/messages.h"
#include "rpm_root.h"
#include "support/log_capture.h"

namespace {

using wxtest::RpmRecipe;
using wxtest::RpmRootWorld;
typedef std::vector<std::string> Lines;

// Only the name, version, requirements and one file are filled in; the rest of the recipe keeps
// its defaults. The expected "wx-base-1.0-1" shows that the release defaults to 1.
RpmRecipe recipe(const std::string& name, const std::vector<std::string>& requires_ = {},
                 const std::string& version = "1.0") {
    RpmRecipe r;
    r.name = name;
    r.version = version;
    r.requires_ = requires_;
    // The path contains the version, so wx-up 1.0 and 2.0 own different files: /opt/wx/wx-up-1.0
    // and /opt/wx/wx-up-2.0.
    r.files = {{"/opt/wx/" + name + "-" + version, name}};
    return r;
}

class InstallGroupsTest : public testing::Test {
protected:
    void SetUp() override {
        wxtest::freshOptions();
        Messages::get("installling_pkgs");
    }
    // Lives as long as the test, not as long as one table case, so GroupsOfEachShape has to skip
    // the commands of earlier cases.
    wxtest::LogCapture log;
};

// Each group is a package whose requirements are installed, so a chain goes
// in from its bottom, one group at a time.
TEST_F(InstallGroupsTest, ChainGoesInFromItsBottom) {
    RpmRootWorld world;
    wxtest::RecordingInstaller installer(world);
    installer.installList = {world.available(recipe("wx-core", {"wx-lib"})), world.available(recipe("wx-lib", {"wx-base"})),
                             world.available(recipe("wx-base"))};
    installer.installPackages(installer.installList, false);
    EXPECT_EQ(installer.groups, Lines({"wx-base", "wx-lib", "wx-core"}));
    EXPECT_TRUE(installer.earlierGroupsInstalled);
    // Sorted by name, unlike the order of installation (base, lib, core). The same list must come
    // back from rpm, from the repository and from readBack(), so the three may not drift apart.
    const Lines all = {"wx-base-1.0-1", "wx-core-1.0-1", "wx-lib-1.0-1"};
    EXPECT_EQ(world.rpmList(), all);
    EXPECT_EQ(world.repositoryInstalled(), all);
    EXPECT_EQ(world.readBack(), all);
}

// The first package pulls its namesake forward past wx-other, which stands between them in the
// list. A recorded group is its members' names joined by spaces, without architecture, hence
// "wx-multi wx-multi".
TEST_F(InstallGroupsTest, CompanionOfAnotherArchitectureJoinsTheGroup) {
    RpmRootWorld world;
    RpmRecipe wide = recipe("wx-multi");
    wide.arch = "x86_64";
    // Copied from the other recipe, so both packages own the same path with the same content. Rpm
    // accepts a file shared like this; different contents would be a file conflict.
    RpmRecipe narrow = wide;
    narrow.arch = "noarch";
    wxtest::RecordingInstaller installer(world);
    installer.installList = {world.available(wide), world.available(recipe("wx-other")), world.available(narrow)};
    installer.installPackages(installer.installList, false);
    EXPECT_EQ(installer.groups, Lines({"wx-multi wx-multi", "wx-other"}));
    EXPECT_EQ(world.rpmList(), Lines({"wx-multi-1.0-1", "wx-multi-1.0-1", "wx-other-1.0-1"}));
}

// Neither of two packages that require each other can go first: the second
// walk takes both into one group.
TEST_F(InstallGroupsTest, RequirementCycleIsOneGroup) {
    RpmRootWorld world;
    wxtest::RecordingInstaller installer(world);
    installer.installList = {world.available(recipe("wx-ping", {"wx-pong"})),
                             world.available(recipe("wx-pong", {"wx-ping"}))};
    installer.installPackages(installer.installList, false);
    // Only the number of groups is pinned here. The order inside the group is checked by the
    // "mutual pair" case of GroupsOfEachShape.
    ASSERT_EQ(installer.groups.size(), 1u);
    EXPECT_EQ(world.rpmList(), Lines({"wx-ping-1.0-1", "wx-pong-1.0-1"}));
}

// A system-only installation leaves the build's own packages out, unless a
// package it installs needs one.
TEST_F(InstallGroupsTest, SkippedBuildPackageStillComesWithItsRequirer) {
    RpmRootWorld world;
    wxtest::RecordingInstaller installer(world);
    installer.installList = {world.available(recipe("wx-app", {"wx-buildlib"})),
                             world.available(recipe("wx-buildlib"), 'b'), world.available(recipe("wx-extra"), 'b')};
    // The second argument leaves out packages of type 'b'. wx-buildlib still comes in because
    // wx-app requires it, while wx-extra, which nothing in the list requires, stays out.
    installer.installPackages(installer.installList, true);
    EXPECT_EQ(world.rpmList(), Lines({"wx-app-1.0-1", "wx-buildlib-1.0-1"}));
}

// The requirer stands first in the list but forms no group and keeps its type 'd'. The remover
// goes in as dummy_obsoleter_wx-old and takes wx-old away; rpm's list is empty afterwards, so the
// dummy is not listed either.
TEST_F(InstallGroupsTest, RemoverIsInstalledRequirerNever) {
    RpmRootWorld world({recipe("wx-old")});
    wxtest::RecordingInstaller installer(world);
    const Package* requirer = world.repository.addRequirerFor("base", "wx-old", false);
    installer.installList = {requirer, world.repository.addRemoverFor("wx-old")};
    installer.installPackages(installer.installList, false);
    EXPECT_EQ(installer.groups, Lines({"dummy_obsoleter_wx-old"}));
    EXPECT_EQ(requirer->getType(), 'd');
    EXPECT_EQ(world.rpmList(), Lines());
    EXPECT_EQ(world.installed("wx-old"), nullptr);
}

TEST_F(InstallGroupsTest, InstalledListRunsNothing) {
    RpmRootWorld world({recipe("wx-here"), recipe("wx-there")});
    wxtest::RecordingInstaller installer(world);
    installer.installList = {world.installed("wx-here"), world.installed("wx-there")};
    installer.installPackages(installer.installList, false);
    EXPECT_TRUE(installer.groups.empty());
    // The snapshot is taken after the run: the stage has been entered although no group was made,
    // and the step counter is still 0.
    const std::unique_ptr<StatusBlock> status = StatusSharedMemory::copy();
    EXPECT_EQ(std::string(status->stage_id), "inst");
    EXPECT_EQ(status->step_n, 0u);
    // The spaces around the option make this match "-U" as a word of its own, and not as part of a
    // package or file name.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(" -U "), std::string::npos) << line;
}

// What a group replaces leaves the repository as the group enters it as
// installed: the next group is planned against the system as it now is.
TEST_F(InstallGroupsTest, RepositoryFollowsReplacements) {
    RpmRootWorld world({recipe("wx-old"), recipe("wx-up")});
    RpmRecipe successor = recipe("wx-new");
    successor.obsoletes = {"wx-old"};
    wxtest::RecordingInstaller installer(world);
    // Covers both ways of replacing: wx-new obsoletes a package of another name, and wx-up 2.0
    // upgrades the installed 1.0 of the same name.
    installer.installList = {world.available(successor), world.available(recipe("wx-up", {}, "2.0"))};
    installer.installPackages(installer.installList, false);
    EXPECT_EQ(installer.groups, Lines({"wx-new", "wx-up"}));
    const Lines after = {"wx-new-1.0-1", "wx-up-2.0-1"};
    EXPECT_EQ(world.rpmList(), after);
    EXPECT_EQ(world.repositoryInstalled(), after);
    EXPECT_EQ(world.readBack(), after);
    // Walks the whole package list and not just the installed part, so a replaced package that
    // merely changed its type would still be found here.
    for (const Package* package : world.repository.getPkgList()) {
        EXPECT_STRNE(package->getName(), "wx-old");
        if (std::string(package->getName()) == "wx-up") {
            EXPECT_EQ(package->getVersion().toString(), "2.0-1");
        }
    }
}

} // namespace

namespace {

// A package of the shapes below: "name" (noarch) or "name@arch".
struct Member {
    // Also the key by which a case's groups refer to the package, so a label must be unique within
    // its case; two architectures of one name need the "@arch" form.
    std::string label;
    std::vector<std::string> requires_;
    std::vector<std::string> provides = {};
    std::vector<std::string> obsoletes = {};
};

// Without an '@', find() returns npos and substr() keeps the whole label; "wx-multi@noarch"
// becomes "wx-multi".
std::string nameOf(const std::string& label) { return label.substr(0, label.find('@')); }

// The exact groups of the basic shapes, in order, and the rpm commands that
// install them: each group tested, then run, with its members' files in the
// group's order.
TEST_F(InstallGroupsTest, GroupsOfEachShape) {
    struct Case {
        const char* name;
        std::vector<Member> list;  // the install list, in order
        std::vector<Lines> groups;  // labels
        std::vector<std::string> installed = {};  // names installed before
        std::size_t installedAfter = 0;           // rpm's count afterwards; 0: the list's
    };
    // The order inside a group counts too, since it decides the order of files on the command
    // line. A chain is finished before the next one starts: wx-base, wx-a2, wx-a1, then wx-b2,
    // wx-b1. Where wx-p1 and wx-p2 both provide wx-cap, the first listed goes in ahead of wx-mid
    // and the other follows later as a group of its own. In the last case wx-old leaves and three
    // packages arrive, so rpm ends up with 3.
    const std::vector<Case> cases = {
        {"independent packages",
         {{"wx-x", {}}, {"wx-y", {}}, {"wx-z", {}}},
         {{"wx-x"}, {"wx-y"}, {"wx-z"}}},
        {"chain listed from the top",
         {{"wx-a", {"wx-b"}}, {"wx-b", {"wx-c"}}, {"wx-c", {"wx-d"}}, {"wx-d", {}}},
         {{"wx-d"}, {"wx-c"}, {"wx-b"}, {"wx-a"}}},
        {"chain listed from the bottom",
         {{"wx-d", {}}, {"wx-c", {"wx-d"}}, {"wx-b", {"wx-c"}}, {"wx-a", {"wx-b"}}},
         {{"wx-d"}, {"wx-c"}, {"wx-b"}, {"wx-a"}}},
        {"diamond",
         {{"wx-top", {"wx-left", "wx-right"}}, {"wx-left", {"wx-bottom"}}, {"wx-right", {"wx-bottom"}},
          {"wx-bottom", {}}},
         {{"wx-bottom"}, {"wx-left"}, {"wx-right"}, {"wx-top"}}},
        {"mutual pair",
         {{"wx-ping", {"wx-pong"}}, {"wx-pong", {"wx-ping"}}},
         {{"wx-pong", "wx-ping"}}},
        {"chain into a cycle",
         {{"wx-head", {"wx-ping"}}, {"wx-ping", {"wx-pong"}}, {"wx-pong", {"wx-ping"}}, {"wx-alone", {}}},
         {{"wx-pong", "wx-ping"}, {"wx-head"}, {"wx-alone"}}},
        {"companion of another architecture",
         {{"wx-multi@x86_64", {}}, {"wx-other", {}}, {"wx-multi@noarch", {}}},
         {{"wx-multi@noarch", "wx-multi@x86_64"}, {"wx-other"}}},
        {"companion required down a chain",
         {{"wx-app", {"wx-multi"}}, {"wx-multi@x86_64", {"wx-base"}}, {"wx-multi@noarch", {"wx-base"}}, {"wx-base", {}}},
         {{"wx-base"}, {"wx-multi@x86_64", "wx-multi@noarch"}, {"wx-app"}}},
        {"two chains from their tops onto one base",
         {{"wx-a1", {"wx-a2"}}, {"wx-a2", {"wx-base"}}, {"wx-b1", {"wx-b2"}}, {"wx-b2", {"wx-base"}}, {"wx-base", {}}},
         {{"wx-base"}, {"wx-a2"}, {"wx-a1"}, {"wx-b2"}, {"wx-b1"}}},
        {"a chain onto a requirement two packages provide",
         {{"wx-top", {"wx-mid"}}, {"wx-mid", {"wx-cap"}}, {"wx-p1", {}, {"wx-cap"}}, {"wx-p2", {}, {"wx-cap"}}},
         {{"wx-p1"}, {"wx-mid"}, {"wx-top"}, {"wx-p2"}}},
        {"a chain whose bottom replaces an installed package",
         {{"wx-top", {"wx-mid"}}, {"wx-mid", {"wx-new"}}, {"wx-new", {}, {}, {"wx-old"}}},
         {{"wx-new"}, {"wx-mid"}, {"wx-top"}},
         {"wx-old"},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RpmRecipe> installed;
        for (const std::string& name : c.installed) installed.push_back(recipe(name));
        RpmRootWorld world(installed);
        wxtest::RecordingInstaller installer(world);
        std::map<std::string, const Package*> byLabel;
        for (const Member& member : c.list) {
            RpmRecipe r = recipe(nameOf(member.label), member.requires_);
            r.provides = member.provides;
            r.obsoletes = member.obsoletes;
            if (member.label.find('@') != std::string::npos) r.arch = member.label.substr(member.label.find('@') + 1);
            byLabel[member.label] = world.available(r);
            installer.installList.push_back(byLabel[member.label]);
        }
        // The log already holds the commands of earlier cases and any that were run while this
        // world was set up. Counting them now lets the comparison below start at the first command
        // of installPackages().
        const size_t before = wxtest::commandsRun(log).size();
        installer.installPackages(installer.installList, false);

        Lines groups, commands;
        // Put through shellCommand() because the log is compared as text, so the program words
        // must be joined the same way here.
        const std::string program = shellCommand(rpmProgram(world.root, "/var/lib/rpm"));
        for (const Lines& group : c.groups) {
            std::string names, files;
            for (const std::string& label : group) {
                names += (names.empty() ? "" : " ") + nameOf(label);
                // at() throws on a label that the case did not list, where operator[] would
                // quietly add a null pointer and dereference it.
                files += " " + byLabel.at(label)->getFileName();
            }
            groups.push_back(names);
            // For the group {wx-pong, wx-ping} this gives "... -U --test" and then "... -U", each
            // followed by the file of wx-pong and that of wx-ping.
            commands.push_back(program + " -U --test" + files);
            commands.push_back(program + " -U" + files);
        }
        EXPECT_EQ(installer.groups, groups);
        const Lines run = wxtest::commandsRun(log);
        // Compares the complete remainder of the log, so one extra or missing command fails the
        // case, as does a trial run that comes after its real run.
        EXPECT_EQ(Lines(run.begin() + static_cast<long>(before), run.end()), commands);
        EXPECT_EQ(world.rpmList().size(), c.installedAfter == 0 ? c.list.size() : c.installedAfter);
    }
}

} // namespace
