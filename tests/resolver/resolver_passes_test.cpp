#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "messages/messages.h"
#include "resolver/pkg_manager.h"
#include "resolver_world.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace {

using wxtest::countPrefix;
using wxtest::hasLine;
using wxtest::record;
using wxtest::ResolverWorld;

typedef std::vector<std::string> lines_t;

struct Records {
    char type;
    std::string text;
};

// One resolution: the repository, the start list and the options, and what
// the plan (or the error) must be.
struct PassCase {
    const char* name;
    std::vector<Records> repository;
    lines_t start;
    // The resolver's option: a plain flag, where the options themselves
    // (which hold a shared pointer) would make GCC 12 at -O2 warn of an
    // uninitialized pointer in the table's clean-up.
    bool removePackagesTree;
    lines_t plan;           // when the resolution succeeds
    std::string error;      // the error's messages when it fails
    int passes;             // "start pass" lines, 0 for any number
    lines_t logged;         // lines the log must hold
};

std::string text(const char* key) { return Messages::get(key) + "\n"; }

void runCases(const std::vector<PassCase>& cases) {
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResolverWorld world;
        for (const Records& records : c.repository) world.add(records.type, records.text);
        ResolverOptions options;
        options.removePackagesTree = c.removePackagesTree;
        const ResolverWorld::Outcome outcome = world.install(c.start, options);
        if (c.error.empty()) {
            EXPECT_FALSE(outcome.failed) << outcome.messages;
            EXPECT_EQ(outcome.plan, c.plan);
        } else {
            EXPECT_TRUE(outcome.failed);
            EXPECT_EQ(outcome.messages, c.error);
        }
        if (c.passes != 0) {
            EXPECT_EQ(countPrefix(outcome.log, "findNecessaryPackages(): start pass "), c.passes);
        }
        for (const std::string& line : c.logged) EXPECT_TRUE(hasLine(outcome.log, line)) << line;
    }
}

TEST(ResolverPassesTest, Passes) {
    const std::string libx = record("libx", "1.0-1");
    runCases({
        {"one package without requirements: one pass, the list unchanged",
         {{'u', record("foo", "1.0-1")}},
         {"foo-1.0-1.x86_64"},
         {},
         {"u foo-1.0-1.x86_64"},
         "",
         1,
         {"=== Package resolving sucessfuly ends ===", " (u) foo-1.0-1.x86_64.rpm"}},
        {"a requirement pulls its provider in",
         {{'u', record("foo", "1.0-1", "x86_64", {"R:libx"}) + libx}},
         {"foo-1.0-1.x86_64"},
         {},
         {"u foo-1.0-1.x86_64", "u libx-1.0-1.x86_64"},
         "",
         1,
         {"Find directly required packages for foo-1.0-1.x86_64"}},
        {"an installed package's requirements are never resolved",
         {{'s', record("sys", "1.0-1", "x86_64", {"R:nowhere"})}},
         {"sys-1.0-1.x86_64"},
         {},
         {"s sys-1.0-1.x86_64"},
         "",
         1,
         {}},
        {"a newer version replaces the requested one: a second pass",
         {{'b', record("foo", "1.0-1", "x86_64", {"R:helper"})},
          {'u', record("foo", "2.0-1") + record("helper", "1.0-1", "x86_64", {"R:foo >= 2"})}},
         {"foo-1.0-1.x86_64"},
         {},
         {"b foo-1.0-1.x86_64", "u helper-1.0-1.x86_64", "u foo-2.0-1.x86_64"},
         "",
         2,
         {"Unhappy caught; try to resolve again.",
          "Allow to replace build packagefoo-1.0-1.x86_64", "  with newer package foo-2.0-1.x86_64"}},
        {"two replacements: three passes",
         {{'b', record("a", "1.0-1", "x86_64", {"R:b-api >= 2"}) + record("b", "1.0-1", "x86_64", {"R:a-api >= 2"})},
          {'u', record("a", "2.0-1", "x86_64", {"P:a-api = 2"}) + record("b", "2.0-1", "x86_64", {"P:b-api = 2"})}},
         {"a-1.0-1.x86_64", "b-1.0-1.x86_64"},
         {},
         {"b a-1.0-1.x86_64", "b b-1.0-1.x86_64", "u b-2.0-1.x86_64", "u a-2.0-1.x86_64"},
         "",
         3,
         {}},
    });
}

// The pass limit is the repository's size, at least 3. A start package the
// repository does not hold cannot be black-listed, so each pass ends as the
// one before.
TEST(ResolverPassesTest, PassLimit) {
    ResolverWorld world;
    world.add('s', record("a", "1.0-1") + record("b", "1.0-1"));
    std::istringstream stray(record("stray", "1.0-1", "x86_64", {"R:nothing-provides-this"}));
    int line = 0;
    const Package* outside = Package::createFromCache(stray, &line);
    cpkgs_t list{outside};
    wxtest::LogCapture log;
    PkgManager resolver(&world.repository, &list, ResolverOptions());
    resolver.setOsArch("x86_64");
    EXPECT_EQ(wxtest::failureOf([&] { resolver.findNecessaryPackages(false); }), "5,1,1,3|" + text("err_bad_deps"));
    EXPECT_EQ(log.count("findNecessaryPackages(): start pass "), 3);
    EXPECT_EQ(log.count("Unhappy caught; try to resolve again."), 3);
    EXPECT_TRUE(log.contains("passCount is reached passLimit"));
    delete outside;
}

TEST(ResolverPassesTest, EmptyStartList) {
    ResolverWorld world;
    cpkgs_t list;
    PkgManager resolver(&world.repository, &list, ResolverOptions());
    EXPECT_EQ(wxtest::failureOf([&] { resolver.findNecessaryPackages(false); }),
              "3,0,0,2|start packages list for resolver is empty\n");
}

// A trial resolution whose trial package (the last) ends up black-listed
// has no chance: no further pass.
TEST(ResolverPassesTest, TrialPackageBlackListed) {
    ResolverWorld world;
    world.add('b', record("foo", "1.0-1", "x86_64", {"R:helper"}));
    world.add('u', record("foo", "2.0-1") + record("helper", "1.0-1", "x86_64", {"R:foo >= 2"}));
    world.repository.resolveRequires();
    cpkgs_t list = world.list({"foo-1.0-1.x86_64"});
    wxtest::LogCapture log;
    PkgManager resolver(&world.repository, &list, ResolverOptions());
    resolver.setOsArch("x86_64");
    EXPECT_EQ(wxtest::failureOf([&] { resolver.findNecessaryPackages(true); }), "5,1,1,3|" + text("err_deps_nochance"));
    EXPECT_TRUE(log.contains("Can't find solution with predictionally for package foo-1.0-1.x86_64: it was added to blacklist"));
    EXPECT_EQ(log.count("findNecessaryPackages(): start pass "), 1);
}

// Appending checks the package against the list by object, by name, version
// and arch, and by version.
TEST(ResolverPassesTest, AppendNecessaryPackage) {
    ResolverWorld world;
    world.add('u', record("foo", "1.0-1") + record("foo", "1.0-1", "i686") + record("foo", "2.0-1"));
    world.add('t', record("foo", "1.0-1") + record("foo", "1.0-1", "i686"));
    const Package* foo = world.get("foo-1.0-1.x86_64", 'u');
    const Package* copy = world.get("foo-1.0-1.x86_64", 't');
    const Package* otherArch = world.get("foo-1.0-1.i686", 'u');
    const Package* otherArchCopy = world.get("foo-1.0-1.i686", 't');
    const Package* newer = world.get("foo-2.0-1.x86_64");
    world.repository.resolveRequires();

    cpkgs_t list{foo};
    PkgManager resolver(&world.repository, &list, ResolverOptions());
    resolver.setOsArch("x86_64");
    EXPECT_FALSE(resolver.appendNecessaryPackage(foo, false));
    EXPECT_FALSE(resolver.appendNecessaryPackage(copy, false));
    EXPECT_TRUE(resolver.appendNecessaryPackage(otherArch, true));
    EXPECT_EQ(list, (cpkgs_t{foo, otherArch}));
    EXPECT_TRUE(resolver.isSolutionPackage(otherArch));
    // A copy met as a requirement's choice: the listed one is no solution any more.
    EXPECT_FALSE(resolver.appendNecessaryPackage(otherArchCopy, false));
    EXPECT_FALSE(resolver.isSolutionPackage(otherArch));
    EXPECT_EQ(list, (cpkgs_t{foo, otherArch}));

    // Two versions of one name: the older goes, and the pass ends; a
    // requested package may give way to a newer one of its name.
    EXPECT_THROW(resolver.appendNecessaryPackage(newer, false), PkgManager::unhappy);
    EXPECT_TRUE(resolver.isBlack(foo, true));
    EXPECT_TRUE(resolver.isBlack(copy, true));
    cpkgs_t second{newer};
    PkgManager other(&world.repository, &second, ResolverOptions());
    EXPECT_THROW(other.appendNecessaryPackage(copy, false), PkgManager::unhappy);
    EXPECT_TRUE(other.isBlack(copy, true));
    EXPECT_TRUE(other.isBlack(foo, true));  // the copy of the same name, version and arch
    EXPECT_FALSE(other.isBlack(newer, true));
    EXPECT_FALSE(other.isBlack(otherArch, true));
}

// Installed packages that a new package would break: removed only when the
// tree may be removed, and never when requested.
TEST(ResolverPassesTest, RemovalsOnlyWhenAllowed) {
    const std::string repository = record("new", "1.0-1", "x86_64", {"C:old"});
    const std::string installed = record("old", "1.0-1");
    const std::string refused = (boost::format(Messages::get("err_deps_badpkg")) % "old-1.0-1.x86_64").str() + "\n";
    runCases({
        {"not allowed", {{'u', repository}, {'s', installed}}, {"new-1.0-1.x86_64"}, {}, {}, refused, 0, {}},
        {"not allowed, requested", {{'u', repository}, {'s', installed}}, {"new-1.0-1.x86_64", "old-1.0-1.x86_64"}, {}, {}, refused, 0, {}},
        {"allowed",
         {{'u', repository}, {'s', installed}},
         {"new-1.0-1.x86_64"},
         true,
         {"u new-1.0-1.x86_64", "d dummy_obsoleter_old-0.0"},
         "",
         1,
         {}},
    });
    // Allowed, but old is requested: it stays, and the plan that keeps both
    // is refused by the plan check (plan_check_test.cpp).
}

// Requests that the passes once failed or answered with an unsound plan.
TEST(ResolverPassesTest, SolvableRequestsGetSoundPlans) {
    // "cap" and "cap >= 4.0-1" wait in the deferred list together; pa,
    // which z brings in, settles only the first.
    const std::string capProviders = record("pa", "1.0-1", "x86_64", {"P:cap = 1.0-1"}) +
                                     record("pb", "1.0-1", "x86_64", {"P:cap = 4.0-1"}) +
                                     record("pc", "1.0-1", "x86_64", {"P:cap = 5.1-1"});
    const std::string capUsers = record("x", "1.0-1", "x86_64", {"R:cap"}) + record("y", "1.0-1", "x86_64", {"R:cap >= 4.0-1"}) +
                                 record("z", "1.0-1", "x86_64", {"R:pa"});
    // Two providers that differ only in their names.
    auto equalProviders = [](const std::string& release) {
        return record("app", "1.0-" + release, "x86_64", {"R:cap"}) + record("pone", "1.0-" + release, "x86_64", {"P:cap"}) +
               record("ptwo", "1.0-" + release, "x86_64", {"P:cap"});
    };
    runCases({
        {"a versioned requirement deferred beside an unversioned one of its subject",
         {{'u', capProviders + capUsers + record("top", "1.0-1", "x86_64", {"R:x", "R:y", "R:z"})}},
         {"top-1.0-1.x86_64"},
         {},
         {"u top-1.0-1.x86_64", "u x-1.0-1.x86_64", "u y-1.0-1.x86_64", "u z-1.0-1.x86_64", "u pa-1.0-1.x86_64",
          "u pc-1.0-1.x86_64"},
         "",
         0,
         {" is deferred too: no deferred requirement of its subject implies it",
          "      select currBest: satisfying logical provide has higher version."}},
        {"the versioned one first: the unversioned one is implied",
         {{'u', capProviders + capUsers + record("top", "1.0-1", "x86_64", {"R:y", "R:x", "R:z"})}},
         {"top-1.0-1.x86_64"},
         {},
         {"u top-1.0-1.x86_64", "u y-1.0-1.x86_64", "u x-1.0-1.x86_64", "u z-1.0-1.x86_64", "u pa-1.0-1.x86_64",
          "u pc-1.0-1.x86_64"},
         "",
         0,
         {" is already in deffered list, skip"}},
        {"equal installed providers: the first by name stays and serves",
         {{'s', equalProviders("1")}, {'u', equalProviders("2")}},
         {"app-1.0-2.x86_64"},
         {},
         {"u app-1.0-2.x86_64", "s pone-1.0-1.x86_64"},
         "",
         0,
         {"      select currBest: equal on every level, by package order."}},
        {"equal new providers: the first by name",
         {{'u', equalProviders("1")}},
         {"app-1.0-1.x86_64"},
         {},
         {"u app-1.0-1.x86_64", "u pone-1.0-1.x86_64"},
         "",
         0,
         {"      select currBest: equal on every level, by package order."}},
        {"an installed provider beats a new one equal to it",
         {{'s', record("ptwo", "1.0-1", "x86_64", {"P:cap"})},
          {'u', record("app", "1.0-1", "x86_64", {"R:cap"}) + record("pone", "1.0-1", "x86_64", {"P:cap"})}},
         {"app-1.0-1.x86_64"},
         {},
         {"u app-1.0-1.x86_64", "s ptwo-1.0-1.x86_64"},
         "",
         0,
         {"      reject currBest: currTest has some version already installed."}},
        // Both installed providers tie up to level 4; at level 5 the new one
        // provides the highest version, but one of them stays installed.
        {"installed providers meet a versioned requirement: no new provider comes in",
         {{'s', record("app", "1.0-1", "x86_64", {"R:cap"}) + record("capa", "1.0-1", "x86_64", {"P:cap = 4.0-1"}) +
                    record("capb", "1.0-1", "x86_64", {"P:cap = 3.0-1"})},
          {'u', record("app", "2.0-1", "x86_64", {"R:cap >= 3.0-1"}) + record("capc", "1.0-1", "x86_64", {"P:cap = 5.0-1"}) +
                    record("capa", "1.0-1", "x86_64", {"P:cap = 4.0-1"})}},
         {"app-2.0-1.x86_64"},
         {},
         {"u app-2.0-1.x86_64", "s capa-1.0-1.x86_64"},
         "",
         0,
         {"      reject currBest: currTest is installed and stays."}},
        // new conflicts with the installed lib; its upgrade comes in as a
        // solution, and user's plain "lib" is then met by that upgrade, not
        // by the installed version it replaces. The choice of cap between
        // equal providers once failed the trials that decided between new
        // and lib-1.0-1, and black-listed both.
        {"a requirement met by a listed upgrade is settled by it",
         {{'s', record("lib", "1.0-1")},
          {'u', record("lib", "2.0-1") + record("top", "1.0-1", "x86_64", {"R:new"}) +
                    record("new", "1.0-1", "x86_64", {"C:lib < 2.0-1", "R:cap", "R:user"}) +
                    record("user", "1.0-1", "x86_64", {"R:lib"}) + record("pone", "1.0-1", "x86_64", {"P:cap"}) +
                    record("ptwo", "1.0-1", "x86_64", {"P:cap"})}},
         {"top-1.0-1.x86_64"},
         {},
         {"u top-1.0-1.x86_64", "u new-1.0-1.x86_64", "u user-1.0-1.x86_64", "u lib-2.0-1.x86_64", "u pone-1.0-1.x86_64"},
         "",
         // One pass, and one in each trial of the choice of cap at level 4:
         // no pass ends in black-listing the installed lib.
         3,
         {"      reject currBest: currTest is in necessaryList."}},
        // top needs lib before new, which conflicts with the installed lib,
        // is walked: the version that does not conflict is chosen at once.
        {"a plain requirement on a library that a listed package conflicts with",
         {{'s', record("lib", "1.0-1")},
          {'u', record("lib", "2.0-1") + record("top", "1.0-1", "x86_64", {"R:new", "R:lib"}) +
                    record("new", "1.0-1", "x86_64", {"C:lib < 2.0-1", "R:cap"}) + record("pone", "1.0-1", "x86_64", {"P:cap"}) +
                    record("ptwo", "1.0-1", "x86_64", {"P:cap"})}},
         {"top-1.0-1.x86_64"},
         {},
         {"u top-1.0-1.x86_64", "u new-1.0-1.x86_64", "u lib-2.0-1.x86_64", "u pone-1.0-1.x86_64"},
         "",
         3,
         {"      reject currBest: it is installed and conflicts with a package in necessaryList."}},
    });
}

// rpm takes an obsoleted package away, so a plan that keeps it beside its
// obsoleter is unsound. The installed old package meets a loose
// requirement first; the renamed package, which provides the old name at
// its own version, comes later through a choice between two providers.
TEST(ResolverPassesTest, APackageAndWhatItObsoletesNeverStayTogether) {
    const std::string rename = record("new", "2.0-1", "x86_64", {"O:old", "P:old = 2.0-1"}) +
                               record("a", "1.0-1", "x86_64", {"R:old >= 0.5-1"}) +
                               record("b", "1.0-1", "x86_64", {"R:old >= 2.0-1"}) +
                               record("p1", "1.0-1", "x86_64", {"P:cap", "R:b"}) +
                               record("p2", "1.0-1", "x86_64", {"P:cap", "R:b"});
    const lines_t renamed{"u top-1.0-1.x86_64", "u a-1.0-1.x86_64", "u new-2.0-1.x86_64", "u p1-1.0-1.x86_64",
                          "u b-1.0-1.x86_64"};
    const std::string topNeedsOld = (boost::format(Messages::get("err_deps_resolve_build")) % "top-1.0-1.x86_64").str() + "\n";
    struct Case {
        const char* name;
        std::string installed;
        std::string available;
        lines_t start;
        uint64_t trialSteps;
        bool removeTree;
        lines_t plan;       // when it succeeds
        std::string error;  // the messages when it fails
    };
    const Case cases[] = {
        {"the installed old package gives way, trials decide", record("old", "1.0-1"),
         record("old", "1.0-1") + rename + record("top", "1.0-1", "x86_64", {"R:a", "R:cap"}), {"top-1.0-1.x86_64"}, 20000,
         false, renamed, ""},
        {"the installed old package gives way, without trials", record("old", "1.0-1"),
         record("old", "1.0-1") + rename + record("top", "1.0-1", "x86_64", {"R:a", "R:cap"}), {"top-1.0-1.x86_64"}, 0,
         false, renamed, ""},
        // Only the old package meets "old < 2.0": the request cannot be met,
        // and is refused as such.
        {"the old version itself is needed", record("old", "1.0-1"),
         rename + record("x", "1.0-1", "x86_64", {"R:old < 2.0"}) + record("top", "1.0-1", "x86_64", {"R:cap", "R:x"}),
         {"top-1.0-1.x86_64"}, 20000, false, {}, topNeedsOld},
        // The upgrade of lib leaves user without its lib = 1.0-1; user goes,
        // though top, which needs user, came first.
        {"a removal takes a listed package away", record("lib", "1.0-1") + record("user", "1.0-1", "x86_64", {"R:lib = 1.0-1"}),
         record("lib", "2.0-1") + record("top", "1.0-1", "x86_64", {"R:user"}), {"top-1.0-1.x86_64", "lib-2.0-1.x86_64"},
         20000, true, {}, topNeedsOld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResolverOptions options;
        options.removePackagesTree = c.removeTree;
        const ResolverWorld::Outcome outcome = ResolverWorld::installIn(c.installed, c.available, c.start, options, c.trialSteps);
        EXPECT_EQ(outcome.messages, c.error);
        EXPECT_EQ(outcome.plan, c.error.empty() ? c.plan : outcome.plan);
    }
}

// Without debug lines the resolver skips what cannot change a choice: the
// consequence checks that can find nothing, and the tournaments of the
// deferred requirements that stayed undecided at the first three levels
// while the list did not change where they look. Every choice stays as the
// resolver makes it with its debug lines, which skips nothing.
TEST(ResolverPassesTest, ShortcutsWithoutDebugLinesChangeNoChoice) {
    // capA, capB and capC wait in the deferred list. Trials settle capA
    // first (a1 needs a package less); a1 brings k, with which c1 can be
    // installed alone, so capC is settled at the second level before capB,
    // which waits for trials again.
    const std::string deferred =
        record("app", "1.0-1", "x86_64", {"R:capA", "R:capB", "R:capC"}) + record("a1", "1.0-1", "x86_64", {"P:capA", "R:k"}) +
        record("a2", "1.0-1", "x86_64", {"P:capA", "R:k", "R:m"}) + record("b1", "1.0-1", "x86_64", {"P:capB", "R:n"}) +
        record("b2", "1.0-1", "x86_64", {"P:capB", "R:o", "R:q"}) + record("c1", "1.0-1", "x86_64", {"P:capC", "R:k"}) +
        record("c2", "1.0-1", "x86_64", {"P:capC", "R:p"}) + record("k", "1.0-1") + record("m", "1.0-1") +
        record("n", "1.0-1") + record("o", "1.0-1") + record("p", "1.0-1") + record("q", "1.0-1");
    // An upgrade whose installed older version other installed packages
    // need, a conflict with an installed package, and an obsoleted one.
    const std::string consequences = record("lib", "2.0-1") + record("user", "2.0-1", "x86_64", {"R:lib >= 2"}) +
                                     record("new", "1.0-1", "x86_64", {"C:tool < 2", "O:old", "R:lib"}) +
                                     record("tool", "2.0-1") + record("top", "1.0-1", "x86_64", {"R:new", "R:lib >= 2"});
    const std::string installed = record("lib", "1.0-1") + record("user", "1.0-1", "x86_64", {"R:lib = 1.0-1"}) +
                                  record("tool", "1.0-1") + record("old", "1.0-1");
    struct Case {
        const char* name;
        std::string installed;
        std::string available;
        lines_t start;
        lines_t plan;
    };
    const Case cases[] = {
        {"deferred requirements settled in order of level", "", deferred, {"app-1.0-1.x86_64"},
         {"u app-1.0-1.x86_64", "u a1-1.0-1.x86_64", "u k-1.0-1.x86_64", "u c1-1.0-1.x86_64", "u b1-1.0-1.x86_64",
          "u n-1.0-1.x86_64"}},
        {"consequences of new packages", installed, consequences, {"top-1.0-1.x86_64"},
         {"u top-1.0-1.x86_64", "u new-1.0-1.x86_64", "u lib-2.0-1.x86_64", "u tool-2.0-1.x86_64", "u user-2.0-1.x86_64"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResolverOptions options;
        options.removePackagesTree = true;
        const ResolverWorld::Outcome quiet = ResolverWorld::installIn(c.installed, c.available, c.start, options, 20000, 2);
        const ResolverWorld::Outcome debug = ResolverWorld::installIn(c.installed, c.available, c.start, options, 20000, 3);
        EXPECT_FALSE(quiet.failed) << quiet.messages;
        EXPECT_EQ(quiet.plan, c.plan);
        EXPECT_EQ(debug.plan, c.plan);
        EXPECT_EQ(quiet.blackListed, debug.blackListed);
    }
}

// A requirement undecided below level 4 is settled there before any other
// is tried at level 5.
TEST(ResolverPassesTest, DeferredRequirementsByLevel) {
    ResolverWorld world;
    world.add('u', record("app", "1.0-1", "x86_64", {"R:x", "R:y"}) +
                       // x: equal up to level 3; x1 needs two more packages, x2 one.
                       record("x1", "1.0-1", "x86_64", {"P:x", "R:q"}) + record("q", "1.0-1", "x86_64", {"R:q2"}) +
                       record("q2", "1.0-1") + record("x2", "1.0-1", "x86_64", {"P:x", "R:r"}) + record("r", "1.0-1") +
                       // y: equal up to level 4; y2 has a requirement more.
                       record("y1", "1.0-1", "x86_64", {"P:y"}) + record("y2", "1.0-1", "x86_64", {"P:y", "R:sys"}));
    world.add('s', record("sys", "1.0-1"));
    const ResolverWorld::Outcome outcome = world.install({"app-1.0-1.x86_64"});
    ASSERT_FALSE(outcome.failed) << outcome.messages;
    EXPECT_EQ(outcome.plan, (lines_t{"u app-1.0-1.x86_64", "u x2-1.0-1.x86_64", "u r-1.0-1.x86_64", "u y1-1.0-1.x86_64"}));
    const int xAt4 = wxtest::lineIndex(outcome.log, "selectBestResolvers: resolve 'x' from app-1.0-1.x86_64.rpm ~u on level 4:");
    ASSERT_GE(xAt4, 0);
    for (size_t i = 0; i < outcome.log.size(); ++i) {
        if (outcome.log[i].find("on level 5:") == std::string::npos) continue;
        EXPECT_GT(static_cast<int>(i), xAt4) << outcome.log[i];
    }
    EXPECT_TRUE(hasLine(outcome.log, "selectBestResolvers: resolve 'y' from app-1.0-1.x86_64.rpm ~u on level 5:"));
}

} // namespace
