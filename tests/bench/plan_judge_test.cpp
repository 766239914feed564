// The benchmark's own judge of a solver's answer, on a small hand-made
// universe: each kind of fault it must find, and the answers it must accept.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plan_judge.h"

namespace {

using bench::Relation;
using bench::SynthPackage;

// The release is always "1", so the judge's texts name these packages as name, version and "-1",
// as in "lib 2.0-1". The relation lists come in the order requires, provides, conflicts,
// obsoletes, and an earlier empty one has to be written as {}.
SynthPackage package(const std::string& name, const std::string& version, std::vector<Relation> requires_ = {},
                     std::vector<Relation> provides = {}, std::vector<Relation> conflicts = {},
                     std::vector<Relation> obsoletes = {}) {
    SynthPackage p;
    p.name = name;
    p.version = version;
    p.release = "1";
    p.requires_ = std::move(requires_);
    p.provides = std::move(provides);
    p.conflicts = std::move(conflicts);
    p.obsoletes = std::move(obsoletes);
    return p;
}

TEST(PlanJudgeTest, FaultsAndSoundAnswers) {
    bench::SynthRepository repo;
    // The first "lib" and "user" belong together: "user" needs any "lib", so removing lib 1.0-1
    // without installing another breaks a package that no request mentions.
    repo.installed = {package("lib", "1.0", {}, {{"cap", "", ""}}), package("user", "1.0", {{"lib", "", ""}}),
                      package("old-x", "1.0")};
    repo.available = {package("lib", "2.0"),
                      package("app", "1.0", {{"lib", ">=", "2.0"}}),
                      package("renamed", "2.0", {}, {{"old-x", "=", "2.0"}}, {}, {{"old-x", "<", "2.0"}}),
                      package("foe", "1.0", {}, {}, {{"lib", "<", "2.0"}}),
                      package("api-user", "1.0", {{"api", ">=", "4.0"}}),
                      package("api-low", "1.0", {}, {{"api", "=", "1.0"}}),
                      package("api-high", "1.0", {}, {{"api", "=", "5.1"}}),
                      package("api-plain", "1.0", {}, {{"api", "", ""}})};
    struct Case {
        const char* name;
        const char* requested;
        std::vector<std::string> installs;
        std::vector<std::string> removes;
        std::string faults;
    };
    // An empty faults text means the answer is accepted. In the conflict cases "foe" refuses lib
    // below 2.0: with lib 1.0-1 staying the answer is faulty, and once lib 2.0-1 is among the
    // installs the same request passes, though the old lib is not listed under removes.
    const Case cases[] = {
        {"an upgrade the requested package needs", "app", {"app 1.0-1", "lib 2.0-1"}, {}, ""},
        {"a requirement left unmet", "app", {"app 1.0-1"}, {}, "app 1.0-1 needs lib >= 2.0, which nothing provides"},
        {"the requested package left out", "app", {"lib 2.0-1"}, {}, "requested app 1.0-1 is not installed"},
        {"a conflict with an installed package that stays", "foe", {"foe 1.0-1"}, {},
         "foe 1.0-1 conflicts with lib < 2.0: lib 1.0-1"},
        {"the conflict gone with the upgrade", "foe", {"foe 1.0-1", "lib 2.0-1"}, {}, ""},
        {"an obsoleted package that stays", "renamed", {"renamed 2.0-1"}, {}, "renamed 2.0-1 obsoletes old-x 1.0-1, which stays"},
        {"the obsoleted package removed", "renamed", {"renamed 2.0-1"}, {"old-x 1.0-1"}, ""},
        {"a removal that breaks an installed package", "renamed", {"renamed 2.0-1"}, {"old-x 1.0-1", "lib 1.0-1"},
         "user 1.0-1 needs lib, which nothing provides"},
        {"a versioned requirement met by a low version only", "api-user", {"api-user 1.0-1", "api-low 1.0-1"}, {},
         "api-user 1.0-1 needs api >= 4.0, which nothing provides"},
        {"nor by an unversioned provide", "api-user", {"api-user 1.0-1", "api-plain 1.0-1"}, {},
         "api-user 1.0-1 needs api >= 4.0, which nothing provides"},
        {"a versioned requirement met", "api-user", {"api-user 1.0-1", "api-low 1.0-1", "api-high 1.0-1"}, {}, ""},
        {"an unknown package", "app", {"app 1.0-1", "lib 2.0-1", "nosuch 1.0-1"}, {"gone 1.0-1"},
         "removes gone 1.0-1, which is not installed; installs nosuch 1.0-1, which is not available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bench::Scenario scenario;
        for (const SynthPackage& p : repo.available) {
            // The scenario holds pointers into repo.available, so that vector must not grow or
            // move while the scenario is in use.
            if (p.name == c.requested) scenario.requested.push_back(&p);
        }
        bench::Outcome outcome;
        outcome.solved = true;
        outcome.installs.insert(c.installs.begin(), c.installs.end());
        outcome.removes.insert(c.removes.begin(), c.removes.end());
        // The whole text is compared, so wording and order count too. Several faults are joined by
        // "; ", with the unknown removal before the unknown install.
        EXPECT_EQ(bench::judgeAnswer(repo, scenario, outcome), c.faults);
    }
}

TEST(PlanJudgeTest, VersionOrder) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // The signs are exact, so the comparison must return -1, 0 or 1. Parts compare as numbers,
    // which puts 2.10 above 2.9. A release counts only when both sides have one: 4.0 equals 4.0-7,
    // but 1.0-2 is above 1.0-1. A further part makes a version higher, even when it is 0.
    const Case cases[] = {
        {"2.10", "2.9", 1}, {"4.0", "4.0-7", 0}, {"1.0-2", "1.0-1", 1}, {"5.1", "5.1.0", -1}, {"3.4-1", "3.4-1", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bench::compareSynthVersions(c.a, c.b), c.sign) << c.a << " " << c.b;
        // Swapping the sides must flip the sign, which catches an order that treats its two
        // arguments differently.
        EXPECT_EQ(bench::compareSynthVersions(c.b, c.a), -c.sign) << c.b << " " << c.a;
    }
}

} // namespace
