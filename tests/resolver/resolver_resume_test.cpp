#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "resolver/pkg_manager.h"
#include "resolver_world.h"

namespace {

using wxtest::countPrefix;
using wxtest::numbered;
using wxtest::record;
using wxtest::ResolverWorld;

typedef std::vector<std::string> lines_t;

// Installed libraries that plain requirements of app meet first, and
// packages that need them upgraded (late01 ...). Fillers come before the
// first plain requirement, so a pass has steps to hand on.
std::string libraries(int count) {
    std::string records = record("top", "1.0-1", "x86_64", {"R:fill01", "R:fill02", "R:fill03", "R:app"});
    for (int i = 1; i <= 3; ++i) {
        records += record(numbered("fill", i), "1.0-1", "x86_64", {"R:" + numbered("base", i)}) + record(numbered("base", i), "1.0-1");
    }
    lines_t app;
    for (int i = 1; i <= count; ++i) {
        app.push_back("R:" + numbered("lib", i));
        records += record(numbered("lib", i), "1.0-1") + record(numbered("lib", i), "2.0-1") +
                   record(numbered("late", i), "1.0-1", "x86_64", {"R:" + numbered("lib", i) + " >= 2.0-1"});
    }
    return records + record("app", "1.0-1", "x86_64", app);
}

std::string installedLibraries(int count) {
    std::string records;
    for (int i = 1; i <= count; ++i) records += record(numbered("lib", i), "1.0-1");
    return records;
}

// The request needs every late package, met after app: every upgrade
// black-lists the installed version and ends the pass.
std::string lateUpgrades(int count) {
    lines_t needs;
    for (int i = 1; i <= count; ++i) needs.push_back("R:" + numbered("late", i));
    return libraries(count) + record("rest", "1.0-1", "x86_64", needs) + record("all", "1.0-1", "x86_64", {"R:top", "R:rest"});
}

// A chain of open choices between providers of different names, decided by
// trials at level 4, each provider needing libraries upgraded that the
// request met in their installed versions: the trials' own passes end in
// black-listing and hand steps on while the trials count their packages.
std::string choicesOverUpgrades(int length) {
    return libraries(length + 1) + record("user", "1.0-1", "x86_64", {"R:top", "R:cap01"}) +
           wxtest::choiceChain(
               length, [](int i) { return lines_t{"R:" + numbered("late", i), "R:" + numbered("late", i + 1)}; },
               [](int i) { return lines_t{"R:" + numbered("late", i + 1)}; });
}

// A pass that ends in black-listing hands the steps that the black-listing
// could not have changed to the next one. Whatever it takes over, the
// resolution must end exactly as one whose every pass walks the list from
// its start: the same plan, black list, statistics and failure, also where
// the trials' budget runs out while passes are taken over, and where a
// pass makes removers that earlier steps could have met.
TEST(ResolverResumeTest, TakingStepsOverChangesNothing) {
    const uint64_t unbounded = ~uint64_t(0);
    struct Case {
        std::string name;
        std::string installed;
        std::string available;
        lines_t start;
        bool removeTree;
        uint64_t trialSteps;
        bool takesOver;  // some pass takes steps over
    };
    std::vector<Case> cases = {
        {"upgrades found late", installedLibraries(6), lateUpgrades(6), {"all-1.0-1.x86_64"}, false, unbounded, true},
        {"trials within their budget", installedLibraries(4), choicesOverUpgrades(3), {"user-1.0-1.x86_64"}, false, unbounded,
         true},
        // pin needs lib01 = 1.0-1: upgrading lib01 makes a remover for it in
        // a pass that later ends in black-listing.
        {"removals made in a pass", installedLibraries(4) + record("pin", "1.0-1", "x86_64", {"R:lib01 = 1.0-1"}),
         lateUpgrades(4) + record("pin", "1.0-1", "x86_64", {"R:lib01 = 1.0-1"}), {"all-1.0-1.x86_64"}, true, unbounded,
         true},
        {"removals refused", installedLibraries(4) + record("pin", "1.0-1", "x86_64", {"R:lib01 = 1.0-1"}), lateUpgrades(4),
         {"all-1.0-1.x86_64"}, false, unbounded, true},
    };
    // The budget running out at once, or within steps that a trial's pass
    // takes over from the one before, or just after them.
    for (uint64_t steps : {0, 30, 51, 78, 102}) {
        cases.push_back(Case{"trials that use up a budget of " + std::to_string(steps), installedLibraries(4),
                             choicesOverUpgrades(3), {"user-1.0-1.x86_64"}, false, steps, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResolverWorld::Outcome outcomes[2];
        for (int resume = 0; resume < 2; ++resume) {
            ResolverOptions options;
            options.removePackagesTree = c.removeTree;
            options.resumePasses = resume == 1;
            outcomes[resume] = ResolverWorld::installIn(c.installed, c.available, c.start, options, c.trialSteps);
        }
        const ResolverWorld::Outcome& walked = outcomes[0];
        const ResolverWorld::Outcome& resumed = outcomes[1];
        EXPECT_EQ(resumed.plan, walked.plan);
        EXPECT_EQ(resumed.failed, walked.failed);
        EXPECT_EQ(resumed.messages, walked.messages);
        EXPECT_EQ(resumed.blackListed, walked.blackListed);
        EXPECT_EQ(resumed.problems, walked.problems);
        EXPECT_EQ(resumed.statistics.repoInstalls, walked.statistics.repoInstalls);
        EXPECT_EQ(resumed.statistics.removals, walked.statistics.removals);
        EXPECT_EQ(countPrefix(resumed.log, "Trial resolutions have walked "), countPrefix(walked.log, "Trial resolutions have walked "));
        EXPECT_EQ(countPrefix(resumed.log, "findNecessaryPackages(): start pass "), countPrefix(walked.log, "findNecessaryPackages(): start pass "));
        EXPECT_GE(countPrefix(walked.log, "Unhappy caught"), 1);
        EXPECT_EQ(countPrefix(walked.log, "The pass takes over "), 0);
        EXPECT_EQ(countPrefix(resumed.log, "The pass takes over ") > 0, c.takesOver);
    }
}

// The steps a pass takes over are not walked again: their packages' lines
// do not come back in the log.
TEST(ResolverResumeTest, StepsTakenOverAreNotWalkedAgain) {
    int walks[2];
    for (int resume = 0; resume < 2; ++resume) {
        ResolverWorld world;
        world.add('s', installedLibraries(6));
        world.add('u', lateUpgrades(6));
        ResolverOptions options;
        options.resumePasses = resume == 1;
        const ResolverWorld::Outcome outcome = world.install({"all-1.0-1.x86_64"}, options);
        ASSERT_FALSE(outcome.failed) << outcome.messages;
        walks[resume] = countPrefix(outcome.log, "Find directly required packages for fill01-1.0-1.x86_64");
    }
    // One walk per pass, against one in all.
    EXPECT_GT(walks[0], 3);
    EXPECT_EQ(walks[1], 1);
}

} // namespace
