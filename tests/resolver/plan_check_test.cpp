/*
 * Checks the search for faults in a finished plan, first by itself and then as the last step of a
 * whole resolution. The table test builds a small world of installed ('s') and available ('u')
 * packages per case, turns the printed plan into package pointers and compares the fault lines
 * that findPlanFaults returns. The second test goes through world.install, where a plan with a
 * fault must surface as an error while the log carries the same fault line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resolver/plan_check.h"
#include "resolver_world.h"

namespace {

using wxtest::record;
using wxtest::ResolverWorld;

typedef std::vector<std::string> lines_t;

TEST(PlanCheckTest, Faults) {
    // The two package fields hold records joined end to end, and an empty one stands for no
    // packages. An empty list of faults means that the plan is sound.
    struct Case {
        const char* name;
        std::string installed;
        std::string available;
        lines_t plan;  // printed forms; "s:" an installed package, "remove:" the remover of a name
        lines_t faults;
    };
    const std::string lib1 = record("lib", "1.0-1");
    const std::string old = record("old", "1.0-1");
    // A fault about an installed package also tells what used to meet its requirement and why that
    // is gone: lib-2.0-1 replaces lib-1.0-1, and user still asks for exactly 1.0-1. The rpmlib
    // requirement of the first case has no provider among the packages and must still raise no
    // fault.
    const Case cases[] = {
        {"a new package with its requirements met, one by an installed package", lib1,
         record("app", "1.0-1", "x86_64", {"R:lib", "R:tool >= 2", "R:rpmlib(PayloadIsXz) <= 5.2-1"}) + record("tool", "2.0-1"),
         {"app-1.0-1.x86_64", "tool-2.0-1.x86_64"},
         {}},
        {"a requirement met by nothing", "", record("app", "1.0-1", "x86_64", {"R:lib"}) + lib1, {"app-1.0-1.x86_64"},
         {"the requirement 'lib' of app-1.0-1.x86_64 is met by no package of the resulting system"}},
        {"a versioned requirement met by an older version only", lib1,
         record("app", "1.0-1", "x86_64", {"R:lib >= 2.0-1"}) + record("lib", "2.0-1"), {"app-1.0-1.x86_64"},
         {"the requirement 'lib >= 2.0-1' of app-1.0-1.x86_64 is met by no package of the resulting system"}},
        {"a requirement met only by an installed package the plan removes", lib1,
         record("app", "1.0-1", "x86_64", {"R:lib"}), {"app-1.0-1.x86_64", "remove:lib"},
         {"the requirement 'lib' of app-1.0-1.x86_64 is met by no package of the resulting system"}},
        {"an upgrade that an installed package cannot follow", lib1 + record("user", "1.0-1", "x86_64", {"R:lib = 1.0-1"}),
         record("lib", "2.0-1"), {"lib-2.0-1.x86_64"},
         {"the requirement 'lib = 1.0-1' of the installed user-1.0-1.x86_64, met by lib-1.0-1.x86_64 (replaced by "
          "lib-2.0-1.x86_64), is met by no package of the resulting system"}},
        {"an upgrade that installed packages follow", lib1 + record("user", "1.0-1", "x86_64", {"R:lib >= 1.0-1"}),
         record("lib", "2.0-1"), {"lib-2.0-1.x86_64"}, {}},
        {"a new package in conflict with an installed one that stays", old,
         record("new", "1.0-1", "x86_64", {"C:old"}), {"new-1.0-1.x86_64"},
         {"new-1.0-1.x86_64 and old-1.0-1.x86_64 would both be installed, but new-1.0-1.x86_64 conflicts with old-1.0-1.x86_64"}},
        {"an installed package in conflict with a new one", record("old", "1.0-1", "x86_64", {"C:new"}),
         record("new", "1.0-1"), {"new-1.0-1.x86_64"},
         {"new-1.0-1.x86_64 and old-1.0-1.x86_64 would both be installed, but old-1.0-1.x86_64 conflicts with new-1.0-1.x86_64"}},
        {"the conflict with a removed package is gone", old, record("new", "1.0-1", "x86_64", {"C:old"}),
         {"new-1.0-1.x86_64", "remove:old"}, {}},
        {"two new packages in conflict: one fault", "", record("a", "1.0-1") + record("b", "1.0-1", "x86_64", {"C:a"}),
         {"a-1.0-1.x86_64", "b-1.0-1.x86_64"},
         {"a-1.0-1.x86_64 and b-1.0-1.x86_64 would both be installed, but b-1.0-1.x86_64 conflicts with a-1.0-1.x86_64"}},
        {"an obsoleted package that the plan keeps", old + record("user", "1.0-1", "x86_64", {"R:old"}),
         record("renamed", "2.0-1", "x86_64", {"O:old < 2.0"}), {"renamed-2.0-1.x86_64", "s:old-1.0-1.x86_64"},
         {"old-1.0-1.x86_64 is in the plan, but the plan takes it away: obsoleted by renamed-2.0-1.x86_64",
          "the requirement 'old' of the installed user-1.0-1.x86_64, met by old-1.0-1.x86_64 (obsoleted by "
          "renamed-2.0-1.x86_64), is met by no package of the resulting system"}},
        {"a new package that another obsoletes", "", record("a", "2.0-1", "x86_64", {"O:b"}) + record("b", "1.0-1"),
         {"a-2.0-1.x86_64", "b-1.0-1.x86_64"},
         {"b-1.0-1.x86_64 is in the plan, but the plan takes it away: obsoleted by a-2.0-1.x86_64"}},
        {"a rename that provides the old name", old + record("user", "1.0-1", "x86_64", {"R:old"}),
         record("renamed", "2.0-1", "x86_64", {"O:old < 2.0", "P:old = 2.0"}), {"renamed-2.0-1.x86_64"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, since the same names come back with other relations.
        ResolverWorld world;
        world.add('s', c.installed);
        world.add('u', c.available);
        cpkgs_t plan;
        for (const std::string& item : c.plan) {
            // Calling rfind with position 0 tests for a prefix. "remove:" has seven characters, so
            // "remove:lib" leaves "lib", a bare name without version or arch, which is what
            // addRemoverFor is given here.
            if (item.rfind("remove:", 0) == 0) {
                plan.push_back(world.repository.addRemoverFor(item.substr(7)));
            } else if (item.rfind("s:", 0) == 0) {
                // The type has to be given: "s:old-1.0-1.x86_64" puts the installed object itself
                // in the plan, as when a requested package is already installed.
                plan.push_back(world.get(item.substr(2), 's'));
            } else {
                plan.push_back(world.get(item, 'u'));
            }
        }
        // The vectors are compared whole, so the order and the number of faults count too. A
        // conflict reported once from either side would fail the case of two new packages.
        EXPECT_EQ(findPlanFaults(world.repository, plan), c.faults);
    }
}

// The resolution that ends with an unsound plan fails with the internal
// error; the log says why. A requested installed package is never removed,
// so the plan keeps it beside the new package that conflicts with it.
TEST(PlanCheckTest, UnsoundPlanIsAnInternalError) {
    ResolverWorld world;
    world.add('u', record("new", "1.0-1", "x86_64", {"C:old"}));
    world.add('s', record("old", "1.0-1"));
    ResolverOptions options;
    // Removing installed packages is allowed here, so old stays because it is requested and not
    // because the options protect it.
    options.removePackagesTree = true;
    const ResolverWorld::Outcome outcome = world.install({"new-1.0-1.x86_64", "old-1.0-1.x86_64"}, options);
    ASSERT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.errorClass, 3);
    // Just the start of the message is compared; the revision that follows it may change.
    EXPECT_EQ(outcome.messages.rfind("An internal error occured in wendrix, rev.", 0), 0u) << outcome.messages;
    // The resolver's own closing line must be there as well: the failure comes from the check of
    // the plan, not from a search that found no solution.
    EXPECT_TRUE(wxtest::hasLine(outcome.log, "=== Package resolving sucessfuly ends ==="));
    EXPECT_TRUE(wxtest::hasLine(outcome.log,
                                "The resolver's plan is not sound: new-1.0-1.x86_64 and old-1.0-1.x86_64 would both be installed, "
                                "but new-1.0-1.x86_64 conflicts with old-1.0-1.x86_64"));
}

} // namespace
