/*
 * Tests how the resolver rules packages out: what black-listing one package does to others and to
 * requested ones, and which of two conflicting packages has to go. The fixture's tests fill a
 * world with package records, call start() to link requirements and build a resolver over the
 * requested list, then call its methods directly and read the black list and the log. Tests of
 * whole resolutions skip start() and go through install() of a world, comparing the plan and the
 * log lines that show how the choice was made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "messages/messages.h"
#include "resolver/pkg_manager.h"
#include "resolver_world.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace {

using wxtest::describe;
using wxtest::hasLine;
using wxtest::record;
using wxtest::ResolverWorld;

typedef std::vector<std::string> lines_t;

// The resolver is given pointers to the repository and to list, so both must outlive it. Members
// are destroyed in reverse order of declaration, which is why resolver stands last.
class ResolverBlackListTest : public testing::Test {
protected:
    // Call it once the packages whose requirements matter have been added, because the
    // requirements are resolved here. Calling it again would replace the resolver and with it the
    // black list.
    void start(const lines_t& printed) {
        world.repository.resolveRequires();
        list = world.list(printed);
        resolver.reset(new PkgManager(&world.repository, &list, ResolverOptions()));
        resolver->setOsArch("x86_64");
    }
    // Gives type and printed form, such as "u x-1.0-1.x86_64", in the order in which the black
    // list walks its entries.
    lines_t blackListed() const {
        lines_t described;
        resolver->getBlackList().forEach([&described](const Package* p, const ReasonPtr&) { described.push_back(describe(p)); });
        return described;
    }
    // The type is needed where two packages print alike, as x does under 'u' and 't' in
    // BlackListingSpreads.
    const Package* get(const std::string& printed, char type = 0) { return world.get(printed, type); }

    ResolverWorld world;
    cpkgs_t list;
    std::unique_ptr<PkgManager> resolver;
};

// The message for a requested package that cannot be installed, built from the same catalogue
// entry the resolver uses, so that a change of wording does not break the tests. The line end
// belongs to the compared text.
std::string unableToInstall(const std::string& printed) {
    return (boost::format(Messages::get("err_deps_resolve_build")) % printed).str() + "\n";
}

TEST_F(ResolverBlackListTest, BlackListedOnce) {
    world.add('u', record("app", "1.0-1") + record("x", "1.0-1"));
    world.add('z', record("gone", "1.0-1"));
    start({"app-1.0-1.x86_64"});
    const ReasonPtr reason(new ReasonReport({"first"}));
    wxtest::LogCapture log;
    resolver->addBlackPackage(get("x-1.0-1.x86_64"), reason);
    // The package is listed already, so this call adds no entry and its reason is dropped: the
    // lookup below must still give the first one.
    resolver->addBlackPackage(get("x-1.0-1.x86_64"), ReasonPtr(new ReasonReport({"second"})));
    EXPECT_TRUE(log.contains("already in blacklisted, skip"));
    EXPECT_TRUE(log.contains("addBlackPackage: x-1.0-1.x86_64.rpm (x-1.0-1.x86_64 ~u)"));
    ASSERT_EQ(resolver->getBlackList().size(), 1u);
    EXPECT_EQ(*resolver->getBlackList().find(get("x-1.0-1.x86_64")), reason);

    // For a package newly listed this method throws unhappy, as BlackListingSpreads shows. For one
    // that is listed already it logs and returns.
    EXPECT_NO_THROW(resolver->appendBlackPackage(get("x-1.0-1.x86_64"), reason));
    EXPECT_TRUE(log.contains(" DEBUG: something wrong happened. x-1.0-1.x86_64 is already in black list!"));

    // Dropped from the repository: black without an entry.
    EXPECT_TRUE(resolver->isBlack(get("gone-1.0-1.x86_64"), false));
    EXPECT_TRUE(log.contains(" [black REMOVED] gone-1.0-1.x86_64"));
    EXPECT_EQ(resolver->getBlackList().size(), 1u);
}

// Black-listing takes the copies of a package along, and every package
// whose requirement is then met only by black-listed packages.
TEST_F(ResolverBlackListTest, BlackListingSpreads) {
    // Two chains: top needs user, which needs x, so losing x takes both along. The other one is
    // either, which needs cap, offered by both other and y, so losing y alone must not reach it.
    world.add('u', record("app", "1.0-1") + record("x", "1.0-1") + record("user", "1.0-1", "x86_64", {"R:x"}) +
                       record("top", "1.0-1", "x86_64", {"R:user"}) + record("either", "1.0-1", "x86_64", {"R:cap"}) +
                       record("other", "1.0-1", "x86_64", {"P:cap"}) + record("y", "1.0-1", "x86_64", {"P:cap"}));
    // The copy under another type has the same name, version and arch; if it stayed, user would
    // still have its x.
    world.add('t', record("x", "1.0-1"));
    start({"app-1.0-1.x86_64"});
    wxtest::LogCapture log;
    // The exception comes after the spreading is done, so the list can be checked in full once it
    // is caught.
    EXPECT_THROW(resolver->appendBlackPackage(get("x-1.0-1.x86_64", 'u'), ReasonPtr(new ReasonReport({"gone"}))),
                 PkgManager::unhappy);
    // The entries come by name and not in the order of listing: top stands before x, though x was
    // what started it.
    EXPECT_EQ(blackListed(), (lines_t{"u top-1.0-1.x86_64", "u user-1.0-1.x86_64", "u x-1.0-1.x86_64", "t x-1.0-1.x86_64"}));
    EXPECT_TRUE(log.contains("Black list package x-1.0-1.x86_64 too (same name,ver,arch)"));
    EXPECT_TRUE(log.contains("Add package user-1.0-1.x86_64 to black list because its dependency 'x' resolved only by "
                             "black-listed package x-1.0-1.x86_64."));
    EXPECT_TRUE(log.contains("appendBlackPackage: throw unhappy exception"));
    const ReasonPtr* why = resolver->getBlackList().find(get("user-1.0-1.x86_64"));
    ASSERT_NE(why, nullptr);
    // A package reached by the spreading gets a reason of its own, the unmet requirement, and not
    // the "gone" given for x.
    EXPECT_EQ((*why)->text(), "dependency 'x' is unresolved");

    // Another resolver of another name keeps its owner off the list.
    EXPECT_THROW(resolver->appendBlackPackage(get("y-1.0-1.x86_64"), ReasonPtr(new ReasonReport({"gone"}))), PkgManager::unhappy);
    EXPECT_FALSE(resolver->isBlack(get("either-1.0-1.x86_64"), true));
}

// What a requested package that has to go leads to.
TEST_F(ResolverBlackListTest, RequestedPackages) {
    // The requested package needs something that nothing offers, which supplies the requirement
    // for the "unresolved" case.
    world.add('b', record("app", "1.0-1", "x86_64", {"R:nowhere"}));
    world.add('u', record("app", "2.0-1") + record("app", "0.5-1") + record("rival", "1.0-1"));
    start({"app-1.0-1.x86_64"});
    const Package* app = get("app-1.0-1.x86_64");
    struct Case {
        const char* name;
        ReasonPtr reason;
        std::string error;  // "" for none
        std::string logged;
    };
    // One clash alone is forgiven: with a newer package of the same name, since app-2.0-1 can take
    // the place of app-1.0-1. An older one of that name, another name or an unmet requirement ends
    // the resolution.
    const Case cases[] = {
        {"in a clash with a newer one of its name", ReasonPtr(new ReasonClash(app, get("app-2.0-1.x86_64"))), "",
         "Allow to replace build packageapp-1.0-1.x86_64"},
        {"in a clash with an older one of its name", ReasonPtr(new ReasonClash(app, get("app-0.5-1.x86_64"))),
         unableToInstall("app-1.0-1.x86_64"),
         "The requested package \"app\" could not be installed: app-1.0-1.x86_64 is conflicting with newly installed "
         "app-0.5-1.x86_64"},
        {"in a clash with another name", ReasonPtr(new ReasonClash(app, get("rival-1.0-1.x86_64"))),
         unableToInstall("app-1.0-1.x86_64"), "    ---- start dependency problems explanation -----"},
        {"unresolved", ReasonPtr(new ReasonUnresolved(app->getRequire(0))), unableToInstall("app-1.0-1.x86_64"),
         "The requested package \"app\" could not be installed: dependency 'nowhere' is unresolved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cpkgs_t packages{app};
        // A new resolver per case: in a shared one app would be black after the first case, and
        // the later calls would be skipped as repeats.
        PkgManager fresh(&world.repository, &packages, ResolverOptions());
        wxtest::LogCapture log;
        if (c.error.empty()) {
            EXPECT_NO_THROW(fresh.addBlackPackage(app, c.reason));
        } else {
            // The numbers before the bar are the error's class, retry, system state and support.
            EXPECT_EQ(wxtest::failureOf([&] { fresh.addBlackPackage(app, c.reason); }), "5,1,1,3|" + c.error);
        }
        // This holds after a throw too: the package is listed before the error is raised.
        EXPECT_TRUE(fresh.isBlack(app, true));
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }
    // A clash with itself is a fault of the caller.
    EXPECT_THROW(resolver->addBlackPackage(app, ReasonPtr(new ReasonClash(app, app))), error);
}

TEST_F(ResolverBlackListTest, UnresolvedBeforeResolution) {
    world.add('u', record("zed", "1.0-1", "x86_64", {"R:none1"}) + record("abc", "1.0-1", "x86_64", {"R:none2"}) +
                       record("app", "1.0-1"));
    // An installed package with an unmet requirement is left off the list; the two entries
    // expected below are both available ones.
    world.add('s', record("sys", "1.0-1", "x86_64", {"R:none3"}));
    start({"app-1.0-1.x86_64"});
    wxtest::LogCapture log;
    resolver->blackListUnresolved();
    EXPECT_EQ(blackListed(), (lines_t{"u abc-1.0-1.x86_64", "u zed-1.0-1.x86_64"}));
    EXPECT_TRUE(log.contains("Add packages with unresolved deps to blacklist"));

    // A requested one ends the resolution before it starts.
    cpkgs_t packages = world.list({"zed-1.0-1.x86_64"});
    // It shares the repository, whose requirements start() has resolved, but has its own list and
    // black list. Here zed is requested, so the same call that merely listed it above now fails.
    PkgManager other(&world.repository, &packages, ResolverOptions());
    EXPECT_EQ(wxtest::failureOf([&] { other.blackListUnresolved(); }),
              "5,1,1,3|" + unableToInstall("zed-1.0-1.x86_64"));
}

TEST_F(ResolverBlackListTest, NoSolutionForADummysRequirement) {
    world.add('u', record("app", "1.0-1"));
    start({"app-1.0-1.x86_64"});
    const DependencyPtr requirement(new DependencyLogical("ghost >= 1", nullptr));
    // Despite the method's name, the outcome here is an error with a message, not unhappy. The
    // requirement was made with a null second argument, and the message names the dummy as its
    // owner.
    EXPECT_EQ(wxtest::failureOf([&] { resolver->blackListMasterAndThrowUnhappy(requirement); }),
              "5,1,1,2|Can't find solution for 'ghost >= 1' of dummy_masterpackage_for_dependency-1.2.3.\n");
}

TEST_F(ResolverBlackListTest, FindNewerNonBlackPackage) {
    world.add('s', record("lib", "1.0-1"));
    world.add('u', record("lib", "3.0-1") + record("lib", "2.0-1") + record("app", "1.0-1"));
    start({"app-1.0-1.x86_64"});
    // The newest version is wanted, not the next one up: 3.0-1 and not 2.0-1.
    EXPECT_EQ(resolver->findNewerNonBlackPackage(get("lib-1.0-1.x86_64")), get("lib-3.0-1.x86_64"));
    // Nothing is newer than 3.0-1, and the answer is null.
    EXPECT_EQ(resolver->findNewerNonBlackPackage(get("lib-3.0-1.x86_64")), nullptr);
    resolver->addBlackPackage(get("lib-3.0-1.x86_64"), ReasonPtr(new ReasonReport({"gone"})));
    // With 3.0-1 black, the search falls back to 2.0-1, which is still newer than the installed
    // 1.0-1.
    EXPECT_EQ(resolver->findNewerNonBlackPackage(get("lib-1.0-1.x86_64")), get("lib-2.0-1.x86_64"));
}

// Two conflicting packages reach the list: requested ones stay, trials
// decide among the others, and equal trials go by name, never by where
// the objects happen to lie.
TEST_F(ResolverBlackListTest, WhichOfTwoConflictingPackagesGoes) {
    struct Case {
        const char* name;
        bool bFirst;           // app requires b before a
        bool reversedRecords;  // the records of q before those of p
        const char* extraOnP1;  // a requirement of p-1 that adds a package
        const char* extraOnQ1;
        lines_t plan;
        std::string logged;
    };
    // The outcome of equal trials: p-2.0 comes before q-2.0 by name and goes, leaving p-1.0 beside
    // q-2.0.
    const lines_t keepQ{"u app-1.0-1.x86_64", "u a-1.0-1.x86_64", "u b-1.0-1.x86_64", "u p-1.0-1.x86_64", "u q-2.0-1.x86_64"};
    // The same packages as in keepQ. Just their order differs, following the order in which app
    // names its requirements.
    const lines_t keepQbFirst{"u app-1.0-1.x86_64", "u b-1.0-1.x86_64", "u a-1.0-1.x86_64", "u q-2.0-1.x86_64", "u p-1.0-1.x86_64"};
    // Dropping p-2 or q-2 gives five packages either way, so the trials are equal. When q-1 needs
    // extra, dropping q-2 costs six against five, so p-2 goes; when p-1 needs extra, it is the
    // other way round.
    const Case cases[] = {
        {"equal trials", false, false, nullptr, nullptr, keepQ, "  selectBlackPackage: compare by index."},
        {"equal trials, records the other way", false, true, nullptr, nullptr, keepQ, "  selectBlackPackage: compare by index."},
        {"equal trials, required the other way", true, false, nullptr, nullptr, keepQbFirst, "  selectBlackPackage: compare by index."},
        {"equal trials, both the other way", true, true, nullptr, nullptr, keepQbFirst, "  selectBlackPackage: compare by index."},
        {"fewer installs without p-2", false, false, nullptr, "R:extra",
         {"u app-1.0-1.x86_64", "u a-1.0-1.x86_64", "u b-1.0-1.x86_64", "u p-1.0-1.x86_64", "u q-2.0-1.x86_64"},
         "  selectBlackPackage: with p-2.0-1.x86_64 great packages to install."},
        {"fewer installs without q-2", false, false, "R:extra", nullptr,
         {"u app-1.0-1.x86_64", "u a-1.0-1.x86_64", "u b-1.0-1.x86_64", "u p-2.0-1.x86_64", "u q-1.0-1.x86_64"},
         "  selectBlackPackage: with q-2.0-1.x86_64 great packages to install."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's world would gather the records of all cases, so each case builds its own.
        ResolverWorld one;
        // A null extra gives p-1 no requirements. Version 2.0-1 excludes q from 2 on, so the
        // newest p and the newest q cannot be installed together, while either fits the other's
        // older version.
        const std::string p = record("p", "1.0-1", "x86_64", c.extraOnP1 ? lines_t{c.extraOnP1} : lines_t{}) +
                              record("p", "2.0-1", "x86_64", {"C:q >= 2"});
        const std::string q = record("q", "1.0-1", "x86_64", c.extraOnQ1 ? lines_t{c.extraOnQ1} : lines_t{}) + record("q", "2.0-1");
        one.add('u', record("app", "1.0-1", "x86_64", c.bFirst ? lines_t{"R:b", "R:a"} : lines_t{"R:a", "R:b"}) +
                         record("a", "1.0-1", "x86_64", {"R:p"}) + record("b", "1.0-1", "x86_64", {"R:q"}) +
                         record("extra", "1.0-1") + (c.reversedRecords ? q + p : p + q));
        const ResolverWorld::Outcome outcome = one.install({"app-1.0-1.x86_64"});
        ASSERT_FALSE(outcome.failed) << outcome.messages;
        EXPECT_EQ(outcome.plan, c.plan);
        EXPECT_TRUE(hasLine(outcome.log, c.logged)) << c.logged;
    }
}

// Without trials, past their bounds, the package that comes first by name,
// version and arch goes, where trials would have kept it.
TEST_F(ResolverBlackListTest, WhichOfTwoConflictingPackagesGoesWithoutTrials) {
    struct Case {
        const char* name;
        int depth;
        uint64_t steps;
        bool givenUp;
    };
    // The two bounds are separate: depth 0 forbids trials from the outset, while steps 0 allows
    // them but leaves nothing to spend.
    const Case cases[] = {
        {"trials not allowed", 0, 20000, false},
        {"trials used up", 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResolverWorld one;
        // Here p-1 needs extra, so dropping p-2 gives six packages and dropping q-2 five. The
        // cheaper plan is the one that the order by name does not choose, which shows that no
        // trial had a say.
        one.add('u', record("app", "1.0-1", "x86_64", {"R:a", "R:b"}) + record("a", "1.0-1", "x86_64", {"R:p"}) +
                         record("b", "1.0-1", "x86_64", {"R:q"}) + record("extra", "1.0-1") +
                         record("p", "1.0-1", "x86_64", {"R:extra"}) + record("p", "2.0-1", "x86_64", {"C:q >= 2"}) +
                         record("q", "1.0-1") + record("q", "2.0-1"));
        one.trialLimits.depth = c.depth;
        one.trialLimits.steps = c.steps;
        const ResolverWorld::Outcome outcome = one.install({"app-1.0-1.x86_64"});
        ASSERT_FALSE(outcome.failed) << outcome.messages;
        // Trials would keep p-2.0 (one install fewer).
        EXPECT_EQ(outcome.plan, (lines_t{"u app-1.0-1.x86_64", "u a-1.0-1.x86_64", "u b-1.0-1.x86_64", "u p-1.0-1.x86_64",
                                         "u q-2.0-1.x86_64", "u extra-1.0-1.x86_64"}));
        EXPECT_TRUE(hasLine(outcome.log, "  selectBlackPackage: without trials, compare by index."));
        // A trial would log this start line again, so one occurrence means that the main
        // resolution ran alone.
        EXPECT_EQ(wxtest::countPrefix(outcome.log, "PkgManager: start resolving packages"), 1);
        // Running out of steps is logged, with the 0 packages walked so far; trials forbidden by
        // depth leave no such line.
        EXPECT_EQ(wxtest::countPrefix(outcome.log, "Trial resolutions have walked 0 packages"), c.givenUp ? 1 : 0);
    }
}

TEST_F(ResolverBlackListTest, TrialThatFailsDecides) {
    // Since x has one version and excludes y from 2 on, keeping y-2.0 leaves a without its x.
    // Dropping y-2.0 works, because b accepts y-1.0 as well.
    world.add('u', record("app", "1.0-1", "x86_64", {"R:b", "R:a"}) + record("b", "1.0-1", "x86_64", {"R:y"}) +
                       record("a", "1.0-1", "x86_64", {"R:x"}) + record("x", "1.0-1", "x86_64", {"C:y >= 2"}) +
                       record("y", "1.0-1") + record("y", "2.0-1"));
    const ResolverWorld::Outcome outcome = world.install({"app-1.0-1.x86_64"});
    ASSERT_FALSE(outcome.failed) << outcome.messages;
    EXPECT_EQ(outcome.plan, (lines_t{"u app-1.0-1.x86_64", "u b-1.0-1.x86_64", "u a-1.0-1.x86_64", "u y-1.0-1.x86_64",
                                     "u x-1.0-1.x86_64"}));
    // The failed trial settles the choice by itself; the numbers of packages are not what decides.
    EXPECT_TRUE(hasLine(outcome.log, "  selectBlackPackage: resolving with y-2.0-1.x86_64 ends with error."));
    EXPECT_TRUE(hasLine(outcome.log, "appendNecessaryPackage(): add to black list y-2.0-1.x86_64 by selectBlackPackage()."));
    EXPECT_EQ(outcome.blackListed, (lines_t{"u y-2.0-1.x86_64"}));
}

TEST_F(ResolverBlackListTest, BothRequested) {
    world.add('u', record("p", "1.0-1", "x86_64", {"C:q"}) + record("q", "1.0-1"));
    start({"p-1.0-1.x86_64", "q-1.0-1.x86_64"});
    const ReasonPtr reason(new ReasonClash(get("p-1.0-1.x86_64"), get("q-1.0-1.x86_64")));
    wxtest::LogCapture log;
    // Called directly, because a whole resolution of two requested packages that exclude each
    // other fails, as the next test shows.
    EXPECT_EQ(resolver->selectBlackPackage(get("p-1.0-1.x86_64"), get("q-1.0-1.x86_64"), reason), 2);
    EXPECT_TRUE(log.contains("selectBlackPackage: both packages is requested to be installed"));
    // No trial is run: with both packages requested, there is no choice for one to decide.
    EXPECT_EQ(log.count("PkgManager: start resolving packages"), 0);
}

// Two requested packages that cannot be installed together, whichever of
// them names the other: the resolution fails naming the first, as for a
// clash met later in the list, where before it planned both and ended in an
// internal error.
TEST(ResolverRequestedClashTest, RequestedPackagesThatExcludeEachOther) {
    // The relation is stated on one side only: p names q as a conflict, and r obsoletes q.
    // Reversing the order of the request therefore tests both directions.
    const std::string available = record("p", "1.0-1", "x86_64", {"C:q"}) + record("q", "1.0-1") +
                                  record("r", "1.0-1", "x86_64", {"O:q", "R:s"}) + record("s", "1.0-1");
    // The conflict text is the same for both orders, since p is the one that states it. In the
    // obsoletes cases the report must name the second package of the request.
    const struct {
        const char* name;
        lines_t start;
        const char* explained;  // in the dependency report
    } cases[] = {
        {"the later conflicts with the earlier", {"q-1.0-1.x86_64", "p-1.0-1.x86_64"}, "conflicts with \"q\""},
        {"the earlier conflicts with the later", {"p-1.0-1.x86_64", "q-1.0-1.x86_64"}, "conflicts with \"q\""},
        {"the later obsoletes the earlier", {"q-1.0-1.x86_64", "r-1.0-1.x86_64"}, "\"r-1.0-1.x86_64\""},
        {"the earlier obsoletes the later", {"r-1.0-1.x86_64", "q-1.0-1.x86_64"}, "\"q-1.0-1.x86_64\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResolverWorld world;
        world.add('u', available);
        const ResolverWorld::Outcome outcome = world.install(c.start);
        ASSERT_TRUE(outcome.failed);
        // The error names the first requested package, whichever of the two states the conflict or
        // the obsoletes.
        EXPECT_EQ(outcome.messages.rfind(unableToInstall(c.start[0]), 0), 0u) << outcome.messages;
        EXPECT_NE(outcome.report.find("cannot be installed at the same time"), std::string::npos) << outcome.report;
        EXPECT_NE(outcome.report.find(c.explained), std::string::npos) << outcome.report;
        EXPECT_EQ(outcome.messages.find("internal error"), std::string::npos) << outcome.messages;
    }
}

TEST_F(ResolverBlackListTest, Statistics) {
    world.add('s', record("sys", "1.0-1") + record("lib", "1.0-1") + record("tool", "1.0-1"));
    // Each size is the largest signed 32-bit number. Two of them make 4294967294, too much for
    // signed 32 bits, and the 30 bytes of the 'b' packages bring the total to 4294967324, past the
    // unsigned limit of 4294967295 as well.
    world.add('u', record("lib", "2.0-1", "x86_64", {"s:2147483647"}) + record("new", "1.0-1", "x86_64", {"s:2147483647"}));
    world.add('b', record("tool", "2.0-1", "x86_64", {"s:10"}) + record("fresh", "1.0-1", "x86_64", {"s:20"}));
    // Its 5 bytes must not turn up in any sum, nor the package in any count: the totals below are
    // made of the 'u' and 'b' packages alone.
    world.add('t', record("third", "1.0-1", "x86_64", {"s:5"}));
    start({"sys-1.0-1.x86_64"});
    PkgManager::Statistics statistics;
    // A leftover value, to show that getStatistics starts from zero instead of adding to what it
    // is given.
    statistics.removals = 7;
    // The one package in the list is the installed sys, which is neither an install nor an
    // upgrade.
    EXPECT_EQ(resolver->getStatistics(statistics), 0u);
    EXPECT_EQ(statistics.removals, 0);
    EXPECT_EQ(statistics.installs + statistics.upgrades, 0);

    // The resolver reads this list through its pointer, so the new contents count without another
    // start(). The installed lib and tool make their 2.0-1 versions upgrades; new and fresh have
    // no installed version.
    list = world.list({"sys-1.0-1.x86_64", "lib-2.0-1.x86_64", "new-1.0-1.x86_64", "tool-2.0-1.x86_64", "fresh-1.0-1.x86_64",
                       "third-1.0-1.x86_64"});
    list.push_back(world.repository.addRemoverFor("sys"));
    // A package of the same type as the remover, but one that takes nothing away: removals must
    // come to 1, not 2.
    world.add('d', record("bare", "1.0-1"));
    list.push_back(get("bare-1.0-1.x86_64"));
    // Beyond 32 bits.
    EXPECT_EQ(resolver->getStatistics(statistics), 2ull * 2147483647u + 30u);
    EXPECT_EQ(statistics.repoInstalls, 1);
    EXPECT_EQ(statistics.repoUpgrades, 1);
    EXPECT_EQ(statistics.repoBytes, 2ull * 2147483647u);
    EXPECT_EQ(statistics.buildInstalls, 1);
    EXPECT_EQ(statistics.buildUpgrades, 1);
    EXPECT_EQ(statistics.buildBytes, 30u);
    EXPECT_EQ(statistics.removals, 1);
    // The totals join both sources: new and fresh are the installs, lib and tool the upgrades.
    EXPECT_EQ(statistics.installs, 2);
    EXPECT_EQ(statistics.upgrades, 2);
}

} // namespace
