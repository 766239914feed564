/*
 * Checks what a resolution does about installed packages that the requested one would break, by
 * upgrading, obsoleting or conflicting with something they depend on. The remedies seen in the
 * plans are a newer version of the broken package, another provider, an obsoleter, or a removal,
 * which shows as a "d dummy_obsoleter_" entry; without a remedy the request is refused and the
 * message names the broken package. Most tests are tables that go through runCases(), which
 * resolves a row in a world of its own and compares plan or refusal, so rows do not affect one
 * another. Two tests at the end ask PkgManager directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/error.h"
#include "messages/messages.h"
#include "resolver/pkg_manager.h"
#include "resolver_world.h"

namespace {

using wxtest::hasLine;
using wxtest::record;
using wxtest::ResolverWorld;

typedef std::vector<std::string> lines_t;

// One row of a table. A row expects either a plan or a refusal: an empty error means success and
// plan is compared, otherwise plan is left empty and is not looked at. The logged lines are
// checked in both cases.
struct Case {
    const char* name;
    std::string installed;
    std::string available;
    lines_t start;
    bool removeTree;
    lines_t plan;       // when it succeeds
    std::string error;  // the package named by err_deps_badpkg when it fails
    lines_t logged;
};

// Builds the text from the same message catalogue the resolver uses, so a new wording does not
// break the tests. The result is compared with the whole of the messages, so a second refusal or
// any other message beside it fails the test.
std::string refused(const std::string& printed) {
    return (boost::format(Messages::get("err_deps_badpkg")) % printed).str() + "\n";
}

// The plan when no package is named as refused, else the refusal naming it.
void expectOutcome(const ResolverWorld::Outcome& outcome, const lines_t& plan, const std::string& error) {
    if (error.empty()) {
        EXPECT_FALSE(outcome.failed) << outcome.messages;
        EXPECT_EQ(outcome.plan, plan);
    } else {
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.messages, refused(error));
    }
}

// What is installed gets type 's' and what is on offer type 'u', which is why new packages appear
// as "u ..." in the plans. With removeTree false a removal that would be needed becomes a refusal;
// the tables use such pairs of rows on the same packages.
ResolverWorld::Outcome resolved(const std::string& installed, const std::string& available, const lines_t& start,
                                bool removeTree) {
    ResolverWorld world;
    world.add('s', installed);
    world.add('u', available);
    ResolverOptions options;
    options.removePackagesTree = removeTree;
    return world.install(start, options);
}

void runCases(const std::vector<Case>& cases) {
    // The checks in the loop do not stop at a failure, so one broken row does not hide the results
    // of the rows after it; the trace gives its name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResolverWorld::Outcome outcome = resolved(c.installed, c.available, c.start, c.removeTree);
        expectOutcome(outcome, c.plan, c.error);
        for (const std::string& line : c.logged) EXPECT_TRUE(hasLine(outcome.log, line)) << line;
    }
}

// An upgrade whose older version installed packages still need.
TEST(ResolverConsequencesTest, OlderVersionRequiredByInstalledPackages) {
    const std::string lib1 = record("lib", "1.0-1");
    const std::string lib2 = record("lib", "2.0-1");
    // Met by lib-1.0-1 and by no other version, so an upgrade to lib-2.0-1 breaks it.
    const std::string pinned = record("user", "1.0-1", "x86_64", {"R:lib = 1.0-1"});
    // A newer user helps if it accepts the new lib: with lib >= 2 it joins the plan, with lib < 2
    // it does not and user-1.0-1 is refused. In the other arch row the x86_64 lib-2.0-1 lacks
    // compat but the i686 one has it, so both are planned. Where user needs cap and lib < 2, alt
    // meets the first and nothing meets the second, so user has to go; alt stays in the plan
    // although user was the one that needed it.
    runCases({
        {"still satisfied", lib1 + record("user", "1.0-1", "x86_64", {"R:lib"}), lib2, {"lib-2.0-1.x86_64"}, false,
         {"u lib-2.0-1.x86_64"}, "", {}},
        {"a newer requirer accepts the new version", lib1 + pinned, lib2 + record("user", "2.0-1", "x86_64", {"R:lib >= 2"}),
         {"lib-2.0-1.x86_64"}, false, {"u lib-2.0-1.x86_64", "u user-2.0-1.x86_64"}, "",
         {"Hardwired package detected: dependency 'lib = 1.0-1' of package user-1.0-1.x86_64 is resolved by old "
          "lib-1.0-1.x86_64 but not resolved by necessary lib-2.0-1.x86_64"}},
        {"a newer requirer that wants the old version again is no help", lib1 + pinned,
         lib2 + record("user", "2.0-1", "x86_64", {"R:lib < 2"}), {"lib-2.0-1.x86_64"}, false, {}, "user-1.0-1.x86_64", {}},
        {"the new version in the other arch", record("lib", "1.0-1", "x86_64", {"P:compat"}) + record("user", "1.0-1", "x86_64", {"R:compat"}),
         lib2 + record("lib", "2.0-1", "i686", {"P:compat"}), {"lib-2.0-1.x86_64"}, false,
         {"u lib-2.0-1.x86_64", "u lib-2.0-1.i686"}, "", {}},
        {"another provider", record("lib", "1.0-1", "x86_64", {"P:cap"}) + record("user", "1.0-1", "x86_64", {"R:cap"}),
         lib2 + record("alt", "1.0-1", "x86_64", {"P:cap"}), {"lib-2.0-1.x86_64"}, false,
         {"u lib-2.0-1.x86_64", "u alt-1.0-1.x86_64"}, "", {}},
        // The requirer keeps what it needs from an installed package that
        // stays: neither it nor anything else has to change.
        {"an installed provider that stays",
         record("lib", "1.0-1", "x86_64", {"P:cap"}) + record("other", "1.0-1", "x86_64", {"P:cap"}) +
             record("user", "1.0-1", "x86_64", {"R:cap"}),
         lib2 + record("user", "2.0-1", "x86_64", {"R:cap"}) + record("alt", "1.0-1", "x86_64", {"P:cap"}),
         {"lib-2.0-1.x86_64"}, false, {"u lib-2.0-1.x86_64"}, "", {"  it stays met by another package, skipped"}},
        {"the installed provider is upgraded too",
         record("lib", "1.0-1", "x86_64", {"P:cap"}) + record("other", "1.0-1", "x86_64", {"P:cap"}) +
             record("user", "1.0-1", "x86_64", {"R:cap"}),
         lib2 + record("other", "2.0-1") + record("alt", "1.0-1", "x86_64", {"P:cap"}),
         {"lib-2.0-1.x86_64", "other-2.0-1.x86_64"}, false,
         {"u lib-2.0-1.x86_64", "u other-2.0-1.x86_64", "u alt-1.0-1.x86_64"}, "", {}},
        // Another provider meets one broken requirement; the other still
        // needs the requirer to go (the plan was not sound: an internal error).
        {"a provider for one requirement, removal for the other, refused",
         record("lib", "1.0-1", "x86_64", {"P:cap"}) + record("user", "1.0-1", "x86_64", {"R:cap", "R:lib < 2"}),
         lib2 + record("alt", "1.0-1", "x86_64", {"P:cap"}), {"lib-2.0-1.x86_64"}, false, {}, "user-1.0-1.x86_64", {}},
        {"a provider for one requirement, removal for the other",
         record("lib", "1.0-1", "x86_64", {"P:cap"}) + record("user", "1.0-1", "x86_64", {"R:cap", "R:lib < 2"}),
         lib2 + record("alt", "1.0-1", "x86_64", {"P:cap"}), {"lib-2.0-1.x86_64"}, true,
         {"u lib-2.0-1.x86_64", "u alt-1.0-1.x86_64", "d dummy_obsoleter_user-0.0"}, "", {}},
        {"a package that obsoletes the requirer", lib1 + pinned, lib2 + record("user-ng", "1.0-1", "x86_64", {"O:user"}),
         {"lib-2.0-1.x86_64"}, false, {"u lib-2.0-1.x86_64", "u user-ng-1.0-1.x86_64"}, "", {}},
        {"nothing helps: removal refused", lib1 + pinned, lib2, {"lib-2.0-1.x86_64"}, false, {}, "user-1.0-1.x86_64",
         {"A dependency problem is found: an older version of required package lib-2.0-1.x86_64 is installed "
          "(lib-1.0-1.x86_64) . After upgrade procedure the dependency 'lib = 1.0-1' of package user-1.0-1.x86_64 will be "
          "unresolved. Try to add to removable list user"}},
        {"nothing helps: removal", lib1 + pinned, lib2, {"lib-2.0-1.x86_64"}, true,
         {"u lib-2.0-1.x86_64", "d dummy_obsoleter_user-0.0"}, "",
         {"Unresolved dependency: necessary package lib-2.0-1.x86_64 has older version lib-1.0-1.x86_64. After upgrade we "
          "will have unresolved dependency 'lib = 1.0-1' of package user-1.0-1.x86_64, add to removable list user"}},
    });
}

// A requirement met only by a lower version of an installed package: the
// lower version replaces the installed one, and the installed packages that
// need the newer one must be mended like those an upgrade breaks, not left
// broken in the plan (which ended in an internal error).
TEST(ResolverConsequencesTest, LowerVersionRequiredByInstalledPackages) {
    const std::string installed = record("lib", "2.0-1") + record("user", "1.0-1", "x86_64", {"R:lib >= 2"});
    // cap is provided by lib-1.0-1 alone, so asking for app forces the installed lib-2.0-1 down to
    // 1.0-1, and user, which needs lib >= 2, is left without it.
    const std::string available = record("lib", "1.0-1", "x86_64", {"P:cap"}) + record("app", "1.0-1", "x86_64", {"R:cap"});
    // The rows follow those of an upgrade: refused, removed, or mended by a newer user that takes
    // any lib. In the last row lib-3.0-1 would satisfy lib >= 2, yet user is removed, as lib-1.0-1
    // is already in the plan for app.
    runCases({
        {"removal refused", installed, available, {"app-1.0-1.x86_64"}, false, {}, "user-1.0-1.x86_64", {}},
        {"removal", installed, available, {"app-1.0-1.x86_64"}, true,
         {"u app-1.0-1.x86_64", "u lib-1.0-1.x86_64", "d dummy_obsoleter_user-0.0"}, "",
         {"Hardwired package detected: dependency 'lib >= 2' of package user-1.0-1.x86_64 is resolved by old "
          "lib-2.0-1.x86_64 but not resolved by necessary lib-1.0-1.x86_64"}},
        {"a newer requirer accepts the lower version", installed,
         available + record("user", "2.0-1", "x86_64", {"R:lib"}), {"app-1.0-1.x86_64"}, false,
         {"u app-1.0-1.x86_64", "u lib-1.0-1.x86_64", "u user-2.0-1.x86_64"}, "", {}},
        // A still newer version of the name meets the requirer but cannot
        // stand beside the lower one that is installed.
        {"a newer version of the name is offered too", installed, available + record("lib", "3.0-1"),
         {"app-1.0-1.x86_64"}, true, {"u app-1.0-1.x86_64", "u lib-1.0-1.x86_64", "d dummy_obsoleter_user-0.0"}, "", {}},
    });
}

// A package without an architecture replaces an installed copy of its name
// of any architecture, as rpm -U does and as the plan check counts it; an
// upgrade of another architecture does not.
TEST(ResolverConsequencesTest, WhatReplacesAnInstalledPackageFollowsItsArchitecture) {
    // The noarch tool-2.0-1 replaces the x86_64 copy, so its conflict with the name tool has
    // nothing left to hit. In the same way a noarch lib takes the place of the x86_64 one, and
    // user loses what it needs. In the last row tool is installed in two arches and both copies
    // conflict with tool > 1.0: the x86_64 upgrade replaces its own copy, the i686 copy stays, and
    // 2.0 is greater than 1.0, so that copy is named in the refusal.
    runCases({
        {"a conflict with its own name, the new version without an architecture", record("tool", "1.0-1"),
         record("tool", "2.0-1", "noarch", {"C:tool"}), {"tool-2.0-1.noarch"}, false, {"u tool-2.0-1.noarch"}, "", {}},
        {"a lower version without an architecture breaks an installed requirer",
         record("lib", "2.0-1") + record("user", "1.0-1", "x86_64", {"R:lib >= 2"}),
         record("lib", "1.0-1", "noarch", {"P:cap"}) + record("app", "1.0-1", "x86_64", {"R:cap"}), {"app-1.0-1.x86_64"},
         false, {}, "user-1.0-1.x86_64", {}},
        {"an upgrade without an architecture breaks an installed requirer",
         record("lib", "1.0-1") + record("user", "1.0-1", "x86_64", {"R:lib = 1.0-1"}),
         record("lib", "2.0-1", "noarch"), {"lib-2.0-1.noarch"}, false, {}, "user-1.0-1.x86_64", {}},
        {"the only newer version of a conflicting package is of another architecture",
         record("tool", "1.0-1", "x86_64", {"C:tool > 1.0"}) + record("tool", "1.0-1", "i686", {"C:tool > 1.0"}),
         record("tool", "2.0-1"), {"tool-2.0-1.x86_64"}, false, {}, "tool-1.0-1.i686", {}},
    });
}

// A conflict can be stated by the new package or by the installed one, and the rows cover both.
// The same remedies apply either way: a newer version free of the conflict, an obsoleter, then
// removal or refusal.
TEST(ResolverConsequencesTest, Conflicts) {
    // With C:tool < 2 the installed 1.0-1 conflicts and 2.0-1 does not, so the upgrade solves it.
    // C:tool without a version hits 2.0-1 as well, so the upgrade is passed over and tool is
    // removed. In the rows where tool conflicts with its own name the x86_64 upgrade replaces the
    // x86_64 copy and no remover may appear, even with removals allowed; a ppc copy is not
    // replaced, so there the conflict stands.
    runCases({
        {"a newer version that does not conflict", record("tool", "1.0-1"),
         record("new", "1.0-1", "x86_64", {"C:tool < 2"}) + record("tool", "2.0-1"), {"new-1.0-1.x86_64"}, false,
         {"u new-1.0-1.x86_64", "u tool-2.0-1.x86_64"}, "", {"Found conflict with tool-1.0-1.x86_64"}},
        {"an installed package conflicting with the new one has a newer version",
         record("tool", "1.0-1", "x86_64", {"C:new"}), record("new", "1.0-1") + record("tool", "2.0-1"), {"new-1.0-1.x86_64"},
         false, {"u new-1.0-1.x86_64", "u tool-2.0-1.x86_64"}, "", {}},
        {"a newer version that conflicts too is no help", record("tool", "1.0-1"),
         record("new", "1.0-1", "x86_64", {"C:tool"}) + record("tool", "2.0-1"), {"new-1.0-1.x86_64"}, true,
         {"u new-1.0-1.x86_64", "d dummy_obsoleter_tool-0.0"}, "",
         {"Unresolved conflict: necessary package new-1.0-1.x86_64 conflicts with tool-1.0-1.x86_64. There is no upgrade "
          "solution or obsoleter for tool, adding to removable list tool"}},
        {"an obsoleter of the conflicting package", record("tool", "1.0-1"),
         record("new", "1.0-1", "x86_64", {"C:tool"}) + record("tool-ng", "1.0-1", "x86_64", {"O:tool"}), {"new-1.0-1.x86_64"},
         false, {"u new-1.0-1.x86_64", "u tool-ng-1.0-1.x86_64"}, "", {}},
        {"back conflict, removal refused", record("tool", "1.0-1", "x86_64", {"C:new"}), record("new", "1.0-1"),
         {"new-1.0-1.x86_64"}, false, {}, "tool-1.0-1.x86_64",
         {"A dependency problem was found: the package tool-1.0-1.x86_64 conflicts with required package new-1.0-1.x86_64. "
          "No upgrade or obsolete solution was found. Try to add tool to removable list"}},
        // The installed version that the new one replaces is no conflict:
        // refused, or with removals its name taken away beside the upgrade.
        {"a conflict with its own name", record("tool", "1.0-1"), record("tool", "2.0-1", "x86_64", {"C:tool"}),
         {"tool-2.0-1.x86_64"}, false, {"u tool-2.0-1.x86_64"}, "", {}},
        {"a conflict with its own name, removals allowed", record("tool", "1.0-1"),
         record("tool", "2.0-1", "x86_64", {"C:tool"}), {"tool-2.0-1.x86_64"}, true, {"u tool-2.0-1.x86_64"}, "", {}},
        {"the installed version conflicts with the new one", record("tool", "1.0-1", "x86_64", {"C:tool > 1.0"}),
         record("tool", "2.0-1"), {"tool-2.0-1.x86_64"}, true, {"u tool-2.0-1.x86_64"}, "", {}},
        {"a conflict with its own name in another arch stays one", record("tool", "1.0-1", "ppc"),
         record("tool", "2.0-1", "x86_64", {"C:tool"}), {"tool-2.0-1.x86_64"}, false, {}, "tool-1.0-1.ppc", {}},
    });
}

TEST(ResolverConsequencesTest, Obsoletes) {
    const std::string installed = record("old", "1.0-1") + record("user", "1.0-1", "x86_64", {"R:old"});
    // user needs the name old. If new provides old = 1.1 that need is still met and nothing else
    // changes. Without the provide, user-2.0-1, which needs new instead, is brought in. In the
    // third row compat stays installed and still provides cap, so user-2.0-1 is on offer but must
    // not be planned. With no such help the last two rows differ in removeTree alone: refusal or
    // remover.
    runCases({
        {"the obsoleter provides what the old one did", installed,
         record("new", "1.0-1", "x86_64", {"O:old", "P:old = 1.1"}), {"new-1.0-1.x86_64"}, false, {"u new-1.0-1.x86_64"}, "", {}},
        {"a newer requirer", installed, record("new", "1.0-1", "x86_64", {"O:old"}) + record("user", "2.0-1", "x86_64", {"R:new"}),
         {"new-1.0-1.x86_64"}, false, {"u new-1.0-1.x86_64", "u user-2.0-1.x86_64"}, "",
         {"We also need to install user-2.0-1.x86_64 because new-1.0-1.x86_64 obsoletes old-1.0-1.x86_64 which is needed for "
          "user-1.0-1.x86_64"}},
        {"an installed provider that stays",
         record("old", "1.0-1", "x86_64", {"P:cap"}) + record("user", "1.0-1", "x86_64", {"R:cap"}) +
             record("compat", "1.0-1", "x86_64", {"P:cap"}),
         record("new", "1.0-1", "x86_64", {"O:old"}) + record("user", "2.0-1", "x86_64", {"R:new"}), {"new-1.0-1.x86_64"},
         false, {"u new-1.0-1.x86_64"}, "", {}},
        {"removal refused", installed, record("new", "1.0-1", "x86_64", {"O:old"}), {"new-1.0-1.x86_64"}, false, {},
         "user-1.0-1.x86_64", {}},
        {"removal", installed, record("new", "1.0-1", "x86_64", {"O:old"}), {"new-1.0-1.x86_64"}, true,
         {"u new-1.0-1.x86_64", "d dummy_obsoleter_user-0.0"}, "",
         {"Unresolved obsoletes: necessary package new-1.0-1.x86_64 obsoletes package old-1.0-1.x86_64. After installation "
          "of necessary package we will have the dependency 'old' of package user-1.0-1.x86_64 unresolved, add to removable "
          "user"}},
    });
}

// A removal ("force-remove-packages-tree") plans a dummy remover that
// obsoletes the removed package's name, matched against provides; a new
// package of the plan that provides that name, or a lower version of the
// removed package that the plan needs again, goes with it. The two must
// clash as a removal and an installed package do, or the plan check ends
// the resolution in an internal error. A sound answer is a plan that keeps
// what it installs, or a refusal.
TEST(ResolverConsequencesTest, RemovalThatTakesAPlannedPackageAway) {
    // In the first row the installed tool conflicts with the name tool, which app provides; a
    // remover for tool would match that provide and take app away too. In the second, cap = 3.0 of
    // app falls under the conflict cap >= 2.0 of lib-2.0-1, so lib would be removed, but user
    // needs lib, and lib-1.0-1, free of the conflict, is on offer under the very name being
    // removed.
    const struct {
        const char* name;
        std::string installed;
        std::string available;
    } cases[] = {
        {"the requested package provides the removed name",
         record("tool", "3.0-1", "x86_64", {"C:tool"}), record("app", "3.0-1", "x86_64", {"P:tool = 2.0"})},
        {"a lower version of the removed package is needed again",
         record("user", "0.5-1", "x86_64", {"R:lib"}) + record("lib", "2.0-1", "x86_64", {"C:cap >= 2.0"}),
         record("app", "3.0-1", "x86_64", {"P:cap = 3.0"}) + record("user", "2.0-1", "x86_64", {"R:lib"}) +
             record("lib", "1.0-1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ResolverWorld::Outcome outcome = resolved(c.installed, c.available, {"app-3.0-1.x86_64"}, true);
        // Either answer passes, a plan or a refusal, so the rows carry no expected plan. What must
        // not happen is that the plan check finds the contradiction at the end.
        EXPECT_EQ(outcome.messages.find("internal error"), std::string::npos) << outcome.messages;
    }
}

// A removal the selection asks for itself (a radio group's member giving
// way to another, whose package conflicts with it) is planned without
// "force-remove-packages-tree"; what that removal breaks still needs it.
TEST(ResolverConsequencesTest, TheSelectionsOwnRemovals) {
    // All three rows ask for web-light, which conflicts with the installed web-classic. If
    // web-classic is among the planned removals its remover is planned; if another name is there,
    // the set does not help and the request is refused. In the last row web-classic may go, but
    // site needs it and is not in the set, so the refusal names site.
    const std::string web = record("web-classic", "1.0-1");
    const std::string light = record("web-light", "1.0-1", "x86_64", {"C:web-classic"});
    const struct {
        const char* name;
        std::string installed;
        std::set<std::string> planned;
        lines_t plan;
        std::string error;
    } cases[] = {
        {"the conflicting package is the selection's", web, {"web-classic"},
         {"u web-light-1.0-1.x86_64", "d dummy_obsoleter_web-classic-0.0"}, ""},
        {"another package is planned", web, {"web-other"}, {}, "web-classic-1.0-1.x86_64"},
        {"what needs the removed one is not planned",
         web + record("site", "1.0-1", "x86_64", {"R:web-classic"}), {"web-classic"}, {}, "site-1.0-1.x86_64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResolverWorld world;
        world.add('s', c.installed);
        world.add('u', light);
        ResolverOptions options;
        // The names are plain package names without a version. removePackagesTree is left at its
        // default, so a remover in the plan is owed to this set. The row type here has a field for
        // the set, which Case lacks, and so the loop does not use runCases().
        options.plannedRemovals = std::make_shared<const std::set<std::string>>(c.planned);
        expectOutcome(world.install({"web-light-1.0-1.x86_64"}, options), c.plan, c.error);
    }
}

// Removing a package removes what needs it, and what needs that.
TEST(ResolverConsequencesTest, RemovalTree) {
    // new conflicts with base, and nothing on offer replaces base, so it is removed. mid needs
    // base and top needs mid, so both follow, in that order in the plan. free depends on none of
    // them and must not appear.
    runCases({
        {"a chain of requirers", record("base", "1.0-1") + record("mid", "1.0-1", "x86_64", {"R:base"}) +
                                     record("top", "1.0-1", "x86_64", {"R:mid"}) + record("free", "1.0-1"),
         record("new", "1.0-1", "x86_64", {"C:base"}), {"new-1.0-1.x86_64"}, true,
         {"u new-1.0-1.x86_64", "d dummy_obsoleter_base-0.0", "d dummy_obsoleter_mid-0.0", "d dummy_obsoleter_top-0.0"}, "", {}},
    });
}

TEST(ResolverConsequencesTest, OtherArchitectures) {
    // In the first row foo is installed for i386 and x86_64, so asking for the i386 upgrade brings
    // the x86_64 one along; ppc is on offer but not installed and stays out. In the second row
    // just x86_64 is installed, so the i686 package is not added.
    runCases({
        {"installed in two arches, upgraded in one", record("foo", "1.0-1", "i386") + record("foo", "1.0-1"),
         record("foo", "2.0-1", "i386") + record("foo", "2.0-1") + record("foo", "2.0-1", "ppc"), {"foo-2.0-1.i386"}, false,
         {"u foo-2.0-1.i386", "u foo-2.0-1.x86_64"}, "", {}},
        {"installed in one arch", record("foo", "1.0-1"), record("foo", "2.0-1") + record("foo", "2.0-1", "i686"),
         {"foo-2.0-1.x86_64"}, false, {"u foo-2.0-1.x86_64"}, "", {}},
    });
}

// A problem met in every pass is logged once; its solution applies each time.
TEST(ResolverConsequencesTest, UnresolvedConflictLoggedOnce) {
    // helper needs app >= 2, which the requested app-1.0-1 does not meet, so app-2.0-1 joins the
    // plan late and a second pass is needed. Both versions of app conflict with sys, for which
    // there is no upgrade or obsoleter, so the removal of sys comes up again.
    ResolverWorld world;
    world.add('s', record("sys", "1.0-1"));
    world.add('b', record("app", "1.0-1", "x86_64", {"R:helper", "C:sys"}));
    world.add('u', record("app", "2.0-1", "x86_64", {"C:sys"}) + record("helper", "1.0-1", "x86_64", {"R:app >= 2"}));
    ResolverOptions options;
    options.removePackagesTree = true;
    const ResolverWorld::Outcome outcome = world.install({"app-1.0-1.x86_64"}, options);
    ASSERT_FALSE(outcome.failed) << outcome.messages;
    // The remover of sys stands in the plan once, although two packages of the plan call for it.
    EXPECT_EQ(outcome.plan,
              (lines_t{"b app-1.0-1.x86_64", "u helper-1.0-1.x86_64", "d dummy_obsoleter_sys-0.0", "u app-2.0-1.x86_64"}));
    // Two passes are a condition of the test: after a single pass, one logged conflict would prove
    // nothing.
    EXPECT_EQ(wxtest::countPrefix(outcome.log, "findNecessaryPackages(): start pass "), 2);
    EXPECT_EQ(wxtest::countPrefix(outcome.log, "Unresolved conflict"), 1);
}

TEST(ResolverConsequencesTest, ArchEquivalent) {
    struct Row {
        const char* x;
        const char* y;
        bool equivalent;
    };
    // Two arches are equivalent if their texts are equal or both have the four-character form
    // i?86, as i786 and i686 do. The false rows miss that form narrowly: i86 is too short, i686x
    // too long, and i6x6 has a wrong third character. noarch is not equivalent to i686 either.
    const Row rows[] = {{"i586", "i686", true},  {"i386", "i686", true},     {"x86_64", "x86_64", true},
                        {"i686", "x86_64", false}, {"ia64", "i686", false},   {"i86", "i686", false},
                        {"i686x", "i686", false}, {"noarch", "i686", false}, {"i6x6", "i686", false}, {"i786", "i686", true}};
    // Asked in both orders, as the answer must not depend on which arch comes first.
    for (const Row& row : rows) {
        EXPECT_EQ(PkgManager::archEquivalent(row.x, row.y), row.equivalent) << row.x << " " << row.y;
        EXPECT_EQ(PkgManager::archEquivalent(row.y, row.x), row.equivalent) << row.y << " " << row.x;
    }
}

TEST(ResolverConsequencesTest, DependsOnlyOn) {
    ResolverWorld world;
    world.add('s', record("old", "1.0-1") + record("other", "1.0-1"));
    // only has two requirements and old meets both, so the answer is true. more needs other as
    // well, and none does not need old at all; both give false.
    world.add('u', record("only", "1.0-1", "x86_64", {"R:old", "R:old = 1.0-1"}) +
                       record("more", "1.0-1", "x86_64", {"R:old", "R:other"}) + record("none", "1.0-1", "x86_64", {"R:other"}));
    // Has to come first: the question is about which packages meet a requirement, and that is
    // worked out here.
    world.repository.resolveRequires();
    cpkgs_t list = world.list({"only-1.0-1.x86_64"});
    // The resolver needs a list to be built on, but the questions below also concern packages that
    // are not in it.
    PkgManager resolver(&world.repository, &list, ResolverOptions());
    const Package* old = world.get("old-1.0-1.x86_64");
    EXPECT_TRUE(resolver.dependsOnlyOn(world.get("only-1.0-1.x86_64"), old));
    EXPECT_FALSE(resolver.dependsOnlyOn(world.get("more-1.0-1.x86_64"), old));
    EXPECT_FALSE(resolver.dependsOnlyOn(world.get("none-1.0-1.x86_64"), old));
}

} // namespace
