#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "arranged_objects.h"
#include "packages/rpm_package.h"
#include "resolver_world.h"
#include "support/processes.h"

namespace {

using wxtest::record;
using wxtest::ResolverWorld;

// A resolution with ties that the objects' addresses would decide: two
// conflicting packages whose trials come out equal, packages with
// unresolved requirements, removals and tournaments at several levels.
std::string resolveOnce(bool descending) {
    // q-2 is read before p-2: below it in one run, above it in the other.
    const std::string available =
        record("q", "2.0-1") + record("app", "1.0-1", "x86_64", {"R:a", "R:b", "R:cap", "C:old"}) +
        record("p", "2.0-1", "x86_64", {"C:q >= 2"}) + record("q", "1.0-1") + record("p", "1.0-1") +
        record("a", "1.0-1", "x86_64", {"R:p"}) + record("b", "1.0-1", "x86_64", {"R:q"}) +
        record("zed", "1.0-1", "x86_64", {"R:missing1"}) + record("abc", "1.0-1", "x86_64", {"R:missing2"}) +
        record("c1", "1.0-1", "x86_64", {"P:cap"}) + record("c2", "1.0-1", "x86_64", {"P:cap", "R:needs-old"});
    const std::string installed = record("old", "1.0-1") + record("needs-old", "1.0-1", "x86_64", {"R:old"});
    ResolverWorld world;
    {
        // The packages lie in the order they are read, or in the opposite one.
        wxtest::ArrangedObjects arranged(sizeof(RPMPackage), descending);
        world.add('u', available);
        world.add('s', installed);
        if (!wxtest::ArrangedObjects::arranged() || wxtest::ArrangedObjects::placed() < 13)
            return "not arranged: " + std::to_string(wxtest::ArrangedObjects::placed()) + " objects placed\n--\n";
    }
    ResolverOptions options;
    options.removePackagesTree = true;
    const ResolverWorld::Outcome outcome = world.install({"app-1.0-1.x86_64"}, options);

    const Package* p2 = world.get("p-2.0-1.x86_64");
    const Package* q2 = world.get("q-2.0-1.x86_64");
    std::ostringstream out;
    out << (p2 < q2 ? "p-2 below q-2" : "q-2 below p-2") << "\n--\n";
    for (const std::string& line : outcome.plan) out << line << "\n";
    out << "--\n" << outcome.messages << "--\n";
    for (const std::string& line : outcome.log) out << line << "\n";
    return out.str();
}

std::string after(const std::string& text, const std::string& marker) { return text.substr(text.find(marker) + marker.size()); }

TEST(ResolverDeterminismTest, SamePlanAndLogWhereverTheObjectsLie) {
    const std::string first = wxtest::inChild([] { return resolveOnce(false); });
    const std::string second = wxtest::inChild([] { return resolveOnce(true); });
    ASSERT_NE(first.find("\n--\n"), std::string::npos) << first;
    ASSERT_NE(second.find("\n--\n"), std::string::npos) << second;
    // The two runs did lay the objects out the other way round.
    EXPECT_NE(first.substr(0, first.find('\n')), second.substr(0, second.find('\n')));
    const std::string plan = after(first, "\n--\n");
    const std::string other = after(second, "\n--\n");
    size_t differ = 0;
    while (differ < plan.size() && differ < other.size() && plan[differ] == other[differ]) ++differ;
    EXPECT_TRUE(plan == other) << "the runs part at: " << plan.substr(plan.rfind('\n', differ) + 1, 200) << "\nand at: "
                               << other.substr(other.rfind('\n', differ) + 1, 200);
    // The tie goes by name: p before q, so p-2 goes.
    EXPECT_EQ(plan.substr(0, plan.find("--\n")),
              "u app-1.0-1.x86_64\nu a-1.0-1.x86_64\nu b-1.0-1.x86_64\nd dummy_obsoleter_old-0.0\nu p-1.0-1.x86_64\n"
              "u q-2.0-1.x86_64\nd dummy_obsoleter_needs-old-0.0\nu c1-1.0-1.x86_64\n");
    EXPECT_EQ(plan.find("0x"), std::string::npos) << "an address in the log";
}

} // namespace
