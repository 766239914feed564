/*
 * Checks which package the resolver picks when several meet one requirement, and which rule made
 * the pick. A test fills a world with package records under one-letter types, has the requirements
 * resolved and lists the start packages; then it runs a whole installation or calls single
 * operations of PkgManager. The resolver works on the caller's list, so its choice is read from
 * there, or from the plan of the outcome. Log lines are checked as well, because different rules
 * can lead to the same package. Records are added before the requirements are resolved and the
 * resolver is built.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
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

// A resolver over a world, for calling its operations one by one.
class ResolverChoiceTest : public testing::Test {
protected:
    // Call it after the records are added: the requirements are resolved here, and list and
    // resolver are built on the result. A second call in one test starts over with a refilled list
    // and a new resolver, which knows nothing of packages added to the one before. An empty arch
    // leaves the os arch unset, which the arch comparison answers with an error.
    void start(const lines_t& printed, const ResolverOptions& options = ResolverOptions(), const std::string& arch = "x86_64") {
        world.repository.resolveRequires();
        list = world.list(printed);
        resolver.reset(new PkgManager(&world.repository, &list, options));
        if (!arch.empty()) resolver->setOsArch(arch);
    }
    DependencyPtr requirementOf(const std::string& printed, size_t index = 0) { return world.get(printed)->getRequire(index); }

    // Members are destroyed in reverse order, so the resolver goes before the list and the world
    // it points to. Keep it last.
    ResolverWorld world;
    cpkgs_t list;
    std::unique_ptr<PkgManager> resolver;
};

// Which candidate a requirement gets, through whole resolutions.
TEST_F(ResolverChoiceTest, ChoiceInResolutions) {
    struct Case {
        const char* name;
        std::string available;  // 'u'
        std::string installed;  // 's'
        bool upgradeSystemPackages;
        lines_t plan;
        lines_t logged;
        lines_t absent;  // line prefixes the log must not hold
    };
    const std::string app = record("app", "1.0-1", "x86_64", {"R:lib"});
    // The two rows with lib-1.0-1 installed and lib-2.0-1 on offer hold the same packages;
    // upgradeSystemPackages alone turns the result from the installed one, by kind of package,
    // into the newer one, by version. Three rows ask for a select and a reject line of the same
    // rule, so the pair has to show up in both orders. In the last row the i686 copy stands first,
    // so a pick by position would give the wrong arch.
    const Case cases[] = {
        {"one resolver: taken without comparisons", app + record("lib", "2.0-1"), "", false,
         {"u app-1.0-1.x86_64", "u lib-2.0-1.x86_64"},
         {"  package lib-2.0-1.x86_64 is scheduled for addition to necessaryList"},
         {"    currTest: "}},
        {"installed beats newer: the kind of package first", app + record("lib", "2.0-1"), record("lib", "1.0-1"), false,
         {"u app-1.0-1.x86_64", "s lib-1.0-1.x86_64"},
         {"      select currBest by cmpPriority (dir priority (1))", "      reject currBest by cmpPriority (dir priority (1))"},
         {}},
        {"upgrading system packages: the newer version first", app + record("lib", "2.0-1"), record("lib", "1.0-1"), true,
         {"u app-1.0-1.x86_64", "u lib-2.0-1.x86_64"},
         {"      select currBest by cmpPriority (version (1))", "      reject currBest by cmpPriority (version (1))"},
         {}},
        {"same name, same everything: the earlier resolver", app + record("lib", "1.0-1") + record("lib", "1.0-1"), "", false,
         {"u app-1.0-1.x86_64", "u lib-1.0-1.x86_64"},
         {"      select currBest by index.", "      reject currBest by index."},
         {}},
        {"same name and version: the os arch", app + record("lib", "1.0-1", "i686") + record("lib", "1.0-1"), "", false,
         {"u app-1.0-1.x86_64", "u lib-1.0-1.x86_64"},
         {"      select currBest by cmpPriority (arch priority (3))"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResolverWorld one;
        one.add('u', c.available);
        if (!c.installed.empty()) one.add('s', c.installed);
        ResolverOptions options;
        options.upgradeSystemPackages = c.upgradeSystemPackages;
        const ResolverWorld::Outcome outcome = one.install({"app-1.0-1.x86_64"}, options);
        ASSERT_FALSE(outcome.failed) << outcome.messages;
        EXPECT_EQ(outcome.plan, c.plan);
        for (const std::string& line : c.logged) EXPECT_TRUE(hasLine(outcome.log, line)) << line;
        // With a single candidate there is nothing to compare, so a comparison line in the log
        // would be a failure even if the plan is right.
        for (const std::string& prefix : c.absent) EXPECT_EQ(wxtest::countPrefix(outcome.log, prefix), 0) << prefix;
    }
}

// A requirement that an installed package meets, and a newer version of a
// name already planned too: that version would clash with the planned one,
// so the installed package meets the requirement and the request is solved.
TEST(ResolverChoiceResolution, AnotherVersionOfAPlannedNameIsNoReasonToChooseIt) {
    ResolverWorld world;
    world.add('s', record("tool", "2.0-1"));
    // lib <= 2.0 leaves lib-1.0-1, as 3.0 is too high. tool >= 1.0 has two candidates: the
    // installed tool-2.0-1, and lib-3.0-1 through its provide tool = 2.0. Taking the second would
    // put lib in the plan in two versions.
    world.add('u', record("app", "1.0-1", "x86_64", {"R:lib <= 2.0", "R:tool >= 1.0"}) + record("lib", "1.0-1") +
                       record("lib", "3.0-1", "x86_64", {"P:tool = 2.0"}));
    const ResolverWorld::Outcome outcome = world.install({"app-1.0-1.x86_64"});
    ASSERT_FALSE(outcome.failed) << outcome.messages << outcome.report;
    EXPECT_EQ(outcome.plan, (lines_t{"u app-1.0-1.x86_64", "u lib-1.0-1.x86_64", "s tool-2.0-1.x86_64"}));
    EXPECT_TRUE(outcome.blackListed.empty());
}

// The two lib records agree in name, version and arch, so no rule about their content can part
// them, and the place in the repository decides.
TEST_F(ResolverChoiceTest, SameNameCopiesGiveTheEarlierResolver) {
    world.add('u', record("app", "1.0-1", "x86_64", {"R:lib"}) + record("lib", "1.0-1") + record("lib", "1.0-1"));
    start({"app-1.0-1.x86_64"});
    EXPECT_TRUE(resolver->selectBestResolvers(requirementOf("app-1.0-1.x86_64"), false, 1, false));
    ASSERT_EQ(list.size(), 2u);
    // Compared by address, as both copies print the same. app is at position 0 of the repository,
    // so the first lib is at 1.
    EXPECT_EQ(list[1], world.repository.getPkgList()[1]);
}

// Candidates of different names, level by level.
TEST_F(ResolverChoiceTest, Levels) {
    struct Case {
        const char* name;
        std::string available;
        std::string installed;
        lines_t listed;   // put into the list after the start package ("remove:x": the remover of x)
        const char* preferred;
        int level;
        // The expected return value. False goes with an empty chosen: an open choice leaves the
        // list as it was.
        bool settled;
        std::string chosen;  // the package appended, described; "" for none
        std::string logged;
    };
    const std::string app = record("app", "1.0-1", "x86_64", {"R:cap"});
    // a and b differ in name alone, so a row can give one of them an extra property and show that
    // it decides. With nothing added, levels 1 and 2 leave the pair open and level 5 takes a by
    // package order, although that row adds b first.
    const std::string a = record("a", "1.0-1", "x86_64", {"P:cap"});
    const std::string b = record("b", "1.0-1", "x86_64", {"P:cap"});
    // Level 1 counts a listed name when the version agrees: b-1.0-1.i686 in the list draws in
    // b-1.0-1.x86_64, while b-2.0-1 does not. At level 5 a provide of cap = 3 beats cap = 2, and
    // cap = 2 beats a cap without a version. But an installed b with cap = 2 beats a new a with
    // cap = 3, so staying installed weighs more than the provided version.
    const Case cases[] = {
        {"level 1 cannot tell", app + a + b, "", {}, nullptr, 1, false, "", "      packages are equal on this level"},
        {"level 1: a name already listed", app + a + b + record("b", "1.0-1", "i686"), "", {"b-1.0-1.i686"}, nullptr, 1, true,
         "u b-1.0-1.x86_64", "      reject currBest: currTest is already in necessaryList."},
        {"level 1: a name listed only in another version", app + a + b + record("b", "2.0-1"), "", {"b-2.0-1.x86_64"}, nullptr,
         1, false, "", "      packages are equal on this level"},
        {"level 2: installed and kept", app + a, b, {}, nullptr, 2, true, "s b-1.0-1.x86_64",
         "      reject currBest: currTest has some version already installed."},
        {"level 2: installed but being removed", app + a, b, {"remove:b"}, nullptr, 2, true, "u a-1.0-1.x86_64",
         "      select currBest: currTest is obsoleted and installed."},
        {"level 2: in conflict with the system", app + record("a", "1.0-1", "x86_64", {"P:cap", "C:sys"}) + b,
         record("sys", "1.0-1"), {}, nullptr, 2, true, "u b-1.0-1.x86_64",
         "      reject currBest: currBest conflicts with system or necessary package."},
        {"level 2: installable alone", app + record("a", "1.0-1", "x86_64", {"P:cap", "R:more"}) + b + record("more", "1.0-1"), "",
         {}, nullptr, 2, true, "u b-1.0-1.x86_64", "      reject currBest: we can install currTest without any packages."},
        {"level 2 cannot tell", app + a + b, "", {}, nullptr, 2, false, "", "      packages are equal on this level"},
        {"level 3: preferred", app + a + b, "", {}, "a", 3, true, "u a-1.0-1.x86_64", "      select currBest: it is a preferred package."},
        {"level 4: fewer installs", app + record("a", "1.0-1", "x86_64", {"P:cap", "R:more"}) + b + record("more", "1.0-1"), "",
         {}, nullptr, 4, true, "u b-1.0-1.x86_64", "      reject currBest: more packages to install."},
        {"level 5: higher provide", app + record("a", "1.0-1", "x86_64", {"P:cap = 2"}) + record("b", "1.0-1", "x86_64", {"P:cap = 3"}),
         "", {}, nullptr, 5, true, "u b-1.0-1.x86_64",
         "      reject currBest: satisfying logical provide of currTest has higher version."},
        {"level 5: a versioned provide", app + record("a", "1.0-1", "x86_64", {"P:cap = 2"}) + b, "", {}, nullptr, 5, true,
         "u a-1.0-1.x86_64", "      select currBest: satisfying logical provide has higher version."},
        {"level 5: fewer requirements", app + record("a", "1.0-1", "x86_64", {"P:cap", "R:sys"}) + b, record("sys", "1.0-1"), {},
         nullptr, 5, true, "u b-1.0-1.x86_64", "      reject currBest: currTest has less dependencies."},
        {"level 5: installed and kept beats a higher provide", app + record("a", "1.0-1", "x86_64", {"P:cap = 3"}),
         record("b", "1.0-1", "x86_64", {"P:cap = 2"}), {}, nullptr, 5, true, "s b-1.0-1.x86_64",
         "      reject currBest: currTest is installed and stays."},
        {"level 5: equal on every level, one's name stays installed", app + a + record("b", "1.0-2", "x86_64", {"P:cap"}),
         record("b", "1.0-1"), {}, nullptr, 5, true, "u b-1.0-2.x86_64",
         "      reject currBest: equal on every level, currTest stays installed."},
        // The installed a-1 beats a-2 (kind of package), a-2 beats b (fewer
        // requirements), and b beats a-1, which is being removed (fewer
        // requirements): no candidate beats every other.
        {"level 5: preferences in a circle", app + record("a", "2.0-1", "x86_64", {"P:cap"}) + record("b", "1.0-1", "x86_64", {"P:cap", "R:x"}),
         record("a", "1.0-1", "x86_64", {"P:cap", "R:x", "R:y"}), {"remove:a"}, nullptr, 5, true, "u b-1.0-1.x86_64",
         "selectBestResolvers: no candidate beat every other; the best of each name meet again"},
        {"level 5: equal on every level, by package order", app + b + a, "", {}, nullptr, 5, true, "u a-1.0-1.x86_64",
         "      reject currBest: equal on every level, by package order."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResolverWorld one;
        one.add('u', c.available);
        if (!c.installed.empty()) one.add('s', c.installed);
        ResolverOptions options;
        if (c.preferred != nullptr) options.runState->prefer(c.preferred);
        options.removePackagesTree = true;
        one.repository.resolveRequires();
        cpkgs_t packages = one.list({"app-1.0-1.x86_64"});
        for (const std::string& listed : c.listed) {
            // The prefix "remove:" is 7 characters long, so "remove:b" gives the name "b", and the
            // remover made for it is listed. Other entries are looked up as printed.
            packages.push_back(listed.compare(0, 7, "remove:") == 0 ? one.repository.addRemoverFor(listed.substr(7))
                                                                     : one.get(listed));
        }
        // Taken after the listed packages went in, so the difference below is what the selection
        // itself appended.
        const size_t before = packages.size();
        PkgManager resolver(&one.repository, &packages, options);
        resolver.setOsArch("x86_64");
        wxtest::LogCapture log;
        EXPECT_EQ(resolver.selectBestResolvers(one.get("app-1.0-1.x86_64")->getRequire(0), false, c.level, false), c.settled);
        if (c.chosen.empty()) {
            EXPECT_EQ(packages.size(), before);
        } else {
            ASSERT_EQ(packages.size(), before + 1);
            EXPECT_EQ(describe(packages.back()), c.chosen);
        }
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }
}

// Both providers of cap are black-listed, so user cannot be met. The selection says so by
// throwing, and has black-listed user itself by then: the problem moves up from the requirement to
// the package that has it, even though user is not in the list.
TEST_F(ResolverChoiceTest, OnlyBlackListedResolvers) {
    world.add('u', record("user", "1.0-1", "x86_64", {"R:cap"}) + record("a", "1.0-1", "x86_64", {"P:cap"}) +
                       record("b", "1.0-1", "x86_64", {"P:cap"}) + record("app", "1.0-1"));
    start({"app-1.0-1.x86_64"});
    const ReasonPtr reason(new ReasonReport({"gone"}));
    // Black-listed alone, without what follows from it.
    for (const char* name : {"a-1.0-1.x86_64", "b-1.0-1.x86_64"}) resolver->addBlackPackage(world.get(name), reason);
    EXPECT_THROW(resolver->selectBestResolvers(requirementOf("user-1.0-1.x86_64"), false, 1, false), PkgManager::unhappy);
    EXPECT_TRUE(resolver->isBlack(world.get("user-1.0-1.x86_64"), true));
}

// The second call finds lib resolved and returns true, with one skip line in the log. The third
// passes true as the last argument, which gets it past the skip, so the count stays at 1. lib is
// in the list by then and must not be appended again, so the size stays 2.
TEST_F(ResolverChoiceTest, ResolvedOncePerPass) {
    world.add('u', record("app", "1.0-1", "x86_64", {"R:lib"}) + record("lib", "1.0-1"));
    start({"app-1.0-1.x86_64"});
    const DependencyPtr requirement = requirementOf("app-1.0-1.x86_64");
    wxtest::LogCapture log;
    EXPECT_TRUE(resolver->selectBestResolvers(requirement, false, 1, false));
    EXPECT_TRUE(resolver->selectBestResolvers(requirement, false, 1, false));
    EXPECT_EQ(log.count("selectBestResolvers: resolve 'lib': is already resolved, skipped."), 1);
    EXPECT_TRUE(resolver->selectBestResolvers(requirement, false, 1, true));
    EXPECT_EQ(log.count("selectBestResolvers: resolve 'lib': is already resolved, skipped."), 1);
    EXPECT_EQ(list.size(), 2u);
}

// A positive result means that the first package wins, a negative one the second. Several rows set
// two rules against each other, and the logged rule shows which of them is asked first.
TEST_F(ResolverChoiceTest, CmpPriority) {
    wxtest::DownloadingSource remote(&world.repository);
    world.add('u', record("lib", "1.0-1") + record("lib", "2.0-1"));
    world.add('b', record("lib", "0.5-1"));
    world.add('u', record("lib", "1.0-1"), &remote);
    world.add('t', record("lib", "3.0-1") + record("lib", "4.0-1"));
    const Package* u1 = world.get("lib-1.0-1.x86_64", 'u');
    const Package* u2 = world.get("lib-2.0-1.x86_64");
    const Package* b05 = world.get("lib-0.5-1.x86_64");
    const Package* t3 = world.get("lib-3.0-1.x86_64");
    const Package* t4 = world.get("lib-4.0-1.x86_64");
    // Taken by position, as it prints like u1 and has type 'u' too. The three records added before
    // it are lib-1.0-1, lib-2.0-1 and lib-0.5-1, which puts it at index 3.
    const Package* remote1 = world.repository.getPkgList()[3];
    start({"lib-2.0-1.x86_64"});
    struct Case {
        const Package* a;
        const Package* b;
        int expected;
        const char* logged;
    };
    // u2 beats t3 although 3.0 is newer, because the start list requests it. b05 loses to u1 by
    // the requested version although type b ranks before u, so that rule is asked before the kind
    // of package. u1 beats t3 by kind although 3.0 is newer, so kind is asked before version;
    // version decides between t3 and t4, both of type t. u1 and remote1 agree in version and type,
    // which leaves the source.
    const Case cases[] = {
        {u2, t3, 1, "      select currBest by cmpPriority (requested)"},
        {t3, u2, -1, "      reject currBest by cmpPriority (requested)"},
        {b05, u1, -1, "      reject currBest by cmpPriority (requested version)"},
        {t3, u1, -1, "      reject currBest by cmpPriority (dir priority (1))"},
        {t4, t3, 1, "      select currBest by cmpPriority (version (2))"},
        {remote1, u1, 1, "      select currBest by cmpPriority (source downloadable)"},
        {u1, remote1, -1, "      select currTest by cmpPriority (source downloadable)"},
    };
    for (const Case& c : cases) {
        wxtest::LogCapture log;
        EXPECT_EQ(resolver->cmpPriority(c.a, c.b), c.expected) << c.logged;
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }
    // Packages added here count as requested, like those of the start list. With u2 and t3 level
    // on that, 3.0 beats 2.0 although type u ranks before t.
    resolver->addPackages({t3});
    EXPECT_GT(resolver->cmpPriority(t3, u2), 0);  // both requested: the newer
    // The same from a set that other resolvers share.
    start({"lib-2.0-1.x86_64"});
    // The new resolver does not know that t3 was added to the old one, so the request for u2
    // decides again. The shared set has to turn this result round without t3 being added.
    EXPECT_LT(resolver->cmpPriority(t3, u2), 0);
    resolver->shareRequested(std::make_shared<const PkgManager::package_set_t>(PkgManager::package_set_t{t3}));
    EXPECT_GT(resolver->cmpPriority(t3, u2), 0);
}

TEST_F(ResolverChoiceTest, CmpDirPriority) {
    world.add('s', record("p", "1-1"));
    world.add('b', record("p", "2-1"));
    world.add('r', record("p", "3-1"));
    world.add('u', record("p", "4-1"));
    world.add('t', record("p", "5-1"));
    world.add('e', record("p", "6-1"));
    world.add('d', record("p", "7-1"));
    world.add('z', record("p", "8-1"));
    start({"p-1-1.x86_64"});
    const std::vector<Package*>& all = world.repository.getPkgList();
    // s, b, r, u, t before anything else.
    for (size_t i = 0; i < 6; ++i) {
        for (size_t k = 0; k < 6; ++k) {
            // The records were added in order of rank, so the lower position wins: s at 0 against
            // u at 3 gives 1, u against s gives -1. Position 5 is type e, which ranks below the
            // five named above.
            const int expected = i == k ? 0 : (i < k ? 1 : -1);
            EXPECT_EQ(resolver->cmpDirPriority(all[i], all[k]), expected) << all[i]->getType() << all[k]->getType();
        }
    }
    // Types d and z have no rank. They raise an error on either side of the comparison, even
    // against an installed package, and are not sorted last as e is.
    for (size_t bad : {6, 7}) {
        EXPECT_THROW(resolver->cmpDirPriority(all[bad], all[0]), error);
        EXPECT_THROW(resolver->cmpDirPriority(all[0], all[bad]), error);
    }
}

TEST_F(ResolverChoiceTest, CmpArchPriority) {
    world.add('u', record("p", "1-1", "i386") + record("p", "1-1", "i586") + record("p", "1-1", "i686") +
                       record("p", "1-1", "x86_64") + record("p", "1-1", "noarch") + record("p", "1-1", "ppc"));
    start({"p-1-1.x86_64"}, ResolverOptions(), "");
    const Package* i386 = world.get("p-1-1.i386");
    const Package* i586 = world.get("p-1-1.i586");
    const Package* i686 = world.get("p-1-1.i686");
    const Package* x64 = world.get("p-1-1.x86_64");
    const Package* noarch = world.get("p-1-1.noarch");
    const Package* ppc = world.get("p-1-1.ppc");
    EXPECT_EQ(wxtest::failureOf([&] { resolver->cmpArchPriority(i386, i586); }),
              "3,1,1,3|os_arch is not defined in packages resolver\n");
    struct Case {
        const char* os;
        const Package* a;
        const Package* b;
        int expected;
    };
    // A result of 0 means that the arch gives no preference: noarch and ppc draw on x86_64, and so
    // do i686 and noarch. On powerpc i686 draws with i586, while on x86_64 it wins because '6'
    // sorts after '5'.
    const Case cases[] = {
        {"i386", i686, i586, 1},    // i386 systems prefer i686
        {"i386", i386, i686, -1},
        {"x86_64", x64, i686, 1},
        {"x86_64", i686, i586, 1},  // byte order of the i?86 texts
        {"x86_64", i386, i586, -1},
        {"x86_64", noarch, ppc, 0},
        {"x86_64", i686, noarch, 0},
        {"powerpc", i686, i586, 0},
        {"x86_64", x64, x64, 0},
    };
    for (const Case& c : cases) {
        resolver->setOsArch(c.os);
        EXPECT_EQ(resolver->cmpArchPriority(c.a, c.b), c.expected) << c.os << " " << *c.a << " " << *c.b;
    }
    // i386 is kept as i686, so reading the os arch back does not give the text that was set.
    resolver->setOsArch("i386");
    EXPECT_EQ(resolver->getOsArch(), "i686");
}

// A chain of open choices: app needs cap01; cap<i> is provided by a<i> and
// b<i>, which both need cap<i+1>, and a<i> needs x<i> too. The cheap tests
// cannot tell a<i> from b<i>, so each choice goes to trials, and each trial
// meets the rest of the chain and tries it in turn: without bounds, two to
// the length of the chain trials. Trials keep b<i> (one install fewer),
// package order keeps a<i>. The last choice is settled at level 2.
std::string choiceChain(int length) { return record("app", "1.0-1", "x86_64", {"R:cap01"}) + wxtest::choiceChain(length); }

// Whatever the bounds of the trials, a chain of open choices gives a plan,
// the same one every time; past the bounds the choices go by package order.
TEST(ResolverTrialLimitsTest, ChainOfOpenChoices) {
    const uint64_t unbounded = ~uint64_t(0);
    struct Case {
        const char* name;
        int length;
        int depth;
        uint64_t steps;
        std::string firstChoice;  // the package after app
        // Read from the last place but one of the plan. For length 8, b07 there means that b07 was
        // chosen; x07 there means that a07 was, as a07 is the one that needs x07.
        std::string lastChoice;   // the package before b<length>, chosen by the one choice before it
        bool byOrder;             // some choice went by package order
        bool givenUp;             // the trials used up their packages
    };
    // Three rows share a chain of 8 and a depth of 3 and differ in steps. Without a limit on
    // steps, b is chosen at both ends. With 200 the packages run out before the first choice is
    // made, so a01 comes by package order; 800 last for the first choice, giving b01, but not for
    // the seventh, giving a07 with x07. At depth 0 nothing is tried and a is taken from the start,
    // which makes a chain of 24 affordable.
    const Case cases[] = {
        {"short chain, no bounds reached", 6, 1000, unbounded, "u b01-1.0-1.x86_64", "u b05-1.0-1.x86_64", false, false},
        {"trials three deep", 8, 3, unbounded, "u b01-1.0-1.x86_64", "u b07-1.0-1.x86_64", true, false},
        {"no trials at all", 24, 0, unbounded, "u a01-1.0-1.x86_64", "u x23-1.0-1.x86_64", true, false},
        {"packages used up in the first trial", 8, 3, 200, "u a01-1.0-1.x86_64", "u x07-1.0-1.x86_64", true, true},
        {"packages used up after the first choice", 8, 3, 800, "u b01-1.0-1.x86_64", "u x07-1.0-1.x86_64", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResolverWorld::Outcome outcomes[2];
        for (ResolverWorld::Outcome& outcome : outcomes) {
            ResolverWorld world;
            world.add('u', choiceChain(c.length));
            world.trialLimits.depth = c.depth;
            world.trialLimits.steps = c.steps;
            outcome = world.install({"app-1.0-1.x86_64"});
        }
        const ResolverWorld::Outcome& outcome = outcomes[0];
        ASSERT_FALSE(outcome.failed) << outcome.messages;
        // Guards the reads of plan[1] and plan[size - 2] below: app, one choice and the last
        // package are the least a plan can hold.
        ASSERT_GE(outcome.plan.size(), 3u);
        EXPECT_EQ(outcome.plan[1], c.firstChoice);
        EXPECT_EQ(outcome.plan[outcome.plan.size() - 2], c.lastChoice);
        char last[32];
        std::snprintf(last, sizeof(last), "u b%02d-1.0-1.x86_64", c.length);
        EXPECT_EQ(outcome.plan.back(), last);
        EXPECT_TRUE(outcome.blackListed.empty());
        EXPECT_EQ(wxtest::countPrefix(outcome.log, "      select currBest by package order, without trials.") > 0, c.byOrder);
        // Logged once when the trials run out, not again for the choices that follow.
        EXPECT_EQ(wxtest::countPrefix(outcome.log, "Trial resolutions have walked "), c.givenUp ? 1 : 0);
        // One resolution per trial: without bounds the longer chains would
        // take thousands.
        EXPECT_LT(wxtest::countPrefix(outcome.log, "PkgManager: start resolving packages"), 400);
        EXPECT_EQ(outcome.plan, outcomes[1].plan);
        EXPECT_TRUE(outcome.log == outcomes[1].log);
    }
}

} // namespace
