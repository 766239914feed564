#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "messages/messages.h"
#include "resolver/resolution.h"
#include "resolver_world.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace {

using wxtest::describe;
using wxtest::record;
using wxtest::ResolverWorld;

typedef std::vector<std::string> lines_t;

struct Summary {
    std::string text;
    SummaryWriter writer() {
        return [this](const std::string& part) { text += part; };
    }
};

// A build package that pulls a library from the repository, and the
// counts the disk-space check reads.
TEST(ResolutionTest, GrowsTheListAndCountsItsSizes) {
    struct Case {
        const char* buildSize;
        const char* repoSize;
        int32_t kb;
    };
    const Case cases[] = {
        {"1023", "1023", 0},   // each group is rounded down on its own
        {"2048", "1024", 3},
        {"1535", "1535", 2},
    };
    for (const Case& c : cases) {
        ResolverWorld world;
        wxtest::LogCapture log;
        world.add('b', record("foo", "1.0-1", "x86_64", {"R:libx >= 2", std::string("s:") + c.buildSize}));
        world.add('u', record("libx", "2.0-1", "x86_64", {std::string("s:") + c.repoSize}));
        cpkgs_t list = world.list({"foo-1.0-1.x86_64"});
        Summary summary;
        const PkgManager::Statistics statistics =
            resolveInstallList(world.repository, list, ResolverOptions(), "x86_64", summary.writer());
        EXPECT_EQ(describe(list), (lines_t{"b foo-1.0-1.x86_64", "u libx-2.0-1.x86_64"}));
        EXPECT_EQ(statistics.buildInstalls, 1);
        EXPECT_EQ(statistics.repoInstalls, 1);
        EXPECT_EQ(installSizeKb(statistics), c.kb) << c.buildSize << " + " << c.repoSize;
        EXPECT_EQ(summary.text, "");
    }
}

// An installed package that conflicts with the new one goes as a dummy
// remover when the administrator lets the resolver remove packages.
TEST(ResolutionTest, RemovalsStandInTheListAsDummies) {
    ResolverWorld world;
    wxtest::LogCapture log;
    world.add('s', record("tool", "1.0-1"));
    world.add('u', record("new", "1.0-1", "x86_64", {"C:tool"}));
    cpkgs_t list = world.list({"new-1.0-1.x86_64"});
    ResolverOptions options;
    options.removePackagesTree = true;
    const PkgManager::Statistics statistics =
        resolveInstallList(world.repository, list, options, "x86_64", SummaryWriter());
    EXPECT_EQ(describe(list), (lines_t{"u new-1.0-1.x86_64", "d dummy_obsoleter_tool-0.0"}));
    EXPECT_EQ(statistics.removals, 1);
    EXPECT_EQ(statistics.repoInstalls, 1);
}

// The resolver fails with recorded problems: the administrator's error ends
// with the dependency report, and the summary has it too.
TEST(ResolutionTest, FailureCarriesTheDependencyReport) {
    ResolverWorld world;
    wxtest::LogCapture log;
    world.add('b', record("foo", "1.0-1", "x86_64", {"R:libx >= 2"}));
    world.add('u', record("libx", "1.0-1"));
    cpkgs_t list = world.list({"foo-1.0-1.x86_64"});
    Summary summary;
    try {
        resolveInstallList(world.repository, list, ResolverOptions(), "x86_64", summary.writer());
        FAIL() << "resolved";
    } catch (const error& e) {
        const std::string head = "\n\n" + Messages::get("deps_report_head") + "\n";
        ASSERT_EQ(e.lines.size(), 2u);
        EXPECT_EQ(e.lines.front(), "");
        const std::string& last = e.lines.back();
        EXPECT_EQ(last.find((boost::format(Messages::get("err_deps_resolve_build")) % "foo-1.0-1.x86_64").str() + head),
                  0u)
            << last;
        EXPECT_EQ((std::vector<int>{e.errorClass, e.retry, e.systemState, e.support}), (std::vector<int>{5, 1, 1, 3}));
        EXPECT_TRUE(e.hasFlag(ERROR_FLAG_NO_LOG_REPORT));
        const std::string report = last.substr(last.find(head));
        EXPECT_EQ(summary.text, "Rpm failed to resolve packages:\nDependency report:\n" + report + "\n");
    }
}

// A failure without recorded problems passes through as it was raised; the
// summary says there is no report.
TEST(ResolutionTest, FailureWithoutProblemsIsLeftAsItWas) {
    ResolverWorld world;
    wxtest::LogCapture log;
    world.add('u', record("libx", "1.0-1"));
    cpkgs_t list;
    Summary summary;
    try {
        resolveInstallList(world.repository, list, ResolverOptions(), "x86_64", summary.writer());
        FAIL() << "resolved an empty list";
    } catch (const error& e) {
        EXPECT_EQ(e.lines.size(), 1u);
        EXPECT_EQ((std::vector<int>{e.errorClass, e.retry, e.systemState, e.support}), (std::vector<int>{3, 0, 0, 2}));
        EXPECT_FALSE(e.hasFlag(ERROR_FLAG_NO_LOG_REPORT));
        EXPECT_EQ(summary.text, "Rpm failed to resolve packages:\nDependency report:\n(N/A)\n");
    }
}

// user needs libz, met in its installed version; app needs a tool that
// catool offers, in conflict with that version, and zztool, which needs
// what nobody offers.
std::string toolsAndLibrary() {
    return record("libz", "1.0-1") + record("libz", "2.0-1") + record("user", "1.0-1", "x86_64", {"R:libz"}) +
           record("app", "1.0-1", "x86_64", {"R:tool"}) + record("catool", "1.0-1", "x86_64", {"P:tool", "C:libz < 2.0"}) +
           record("zztool", "1.0-1", "x86_64", {"P:tool", "R:nowhere"});
}

// An application needs a tool that only a package in conflict with the
// installed library offers, after another one met the installed library:
// once the trials are spent, the package order drops the tool and the
// resolution fails. It is tried once more, upgrading the installed library,
// and that plan is sound. Without the spent trials the first try decides
// and nothing runs twice.
TEST(ResolutionTest, ASecondTryUpgradesTheInstalledPackageInConflict) {
    struct Case {
        const char* name;
        uint64_t trialSteps;
        bool secondTry;
    } cases[] = {
        {"trials spent", 0, true},
        {"trials decide", 20000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResolverWorld world;
        wxtest::LogCapture log;
        world.add('s', record("libz", "1.0-1"));
        world.add('u', toolsAndLibrary());
        cpkgs_t list = world.list({"user-1.0-1.x86_64", "app-1.0-1.x86_64"});
        PkgManager::TrialLimits limits;
        limits.steps = c.trialSteps;
        Summary summary;
        const std::string failure = wxtest::failureOf(
            [&] { resolveInstallList(world.repository, list, ResolverOptions(), "x86_64", summary.writer(), limits); });
        EXPECT_EQ(failure, "none");
        EXPECT_EQ(describe(list), (lines_t{"u user-1.0-1.x86_64", "u app-1.0-1.x86_64", "u libz-2.0-1.x86_64",
                                           "u catool-1.0-1.x86_64"}));
        EXPECT_EQ(log.contains("The resolution failed after its trials ran out; trying once more, upgrading installed "
                               "packages in conflict."),
                  c.secondTry);
    }
}

// The first try fails on the conflict between the tool and the installed
// library; the second one upgrades the library, which leaves pin without
// its lib = 1.0-1. That refusal is the one the administrator gets: the
// conflict was already solved.
TEST(ResolutionTest, TheSecondTrysFailureIsTheOneReported) {
    ResolverWorld world;
    wxtest::LogCapture log;
    world.add('s', record("libz", "1.0-1") + record("pin", "1.0-1", "x86_64", {"R:libz = 1.0-1"}));
    world.add('u', toolsAndLibrary());
    cpkgs_t list = world.list({"user-1.0-1.x86_64", "app-1.0-1.x86_64"});
    PkgManager::TrialLimits limits;
    limits.steps = 0;
    Summary summary;
    const std::string failure = wxtest::failureOf(
        [&] { resolveInstallList(world.repository, list, ResolverOptions(), "x86_64", summary.writer(), limits); });
    EXPECT_EQ(failure, "5,1,1,2|" + (boost::format(Messages::get("err_deps_badpkg")) % "pin-1.0-1.x86_64").str() + "\n");
    EXPECT_TRUE(log.contains("The second try failed as well."));
    EXPECT_EQ(summary.text, "Rpm failed to resolve packages:\nDependency report:\n(N/A)\n");
}

} // namespace
