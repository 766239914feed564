#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "packages/rpm_package.h"
#include "resolver_world.h"
#include "support/processes.h"

namespace {

using wxtest::record;
using wxtest::ResolverWorld;

// Hands the next package objects out in ascending or in descending address
// order: blocks of a package's size freed in one order or the other come
// back from the allocator's per-size cache last freed first.
void arrangeHeap(bool descending) {
    // Empty the cache first: what earlier tests freed would come back before
    // the arranged blocks. The child that runs this ends soon; the blocks
    // stay taken until then.
    static std::vector<void*> taken;
    for (int i = 0; i < 64; ++i) taken.push_back(std::malloc(sizeof(RPMPackage)));
    std::vector<void*> blocks;
    for (int i = 0; i < 7; ++i) blocks.push_back(std::malloc(sizeof(RPMPackage)));
    if (descending) {
        for (void* block : blocks) std::free(block);
    } else {
        for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) std::free(*block);
    }
}

// A resolution with ties that the objects' addresses would decide: two
// conflicting packages whose trials come out equal, packages with
// unresolved requirements, removals and tournaments at several levels.
std::string resolveOnce(bool descending) {
    // The two packages whose tie matters come from the arranged blocks.
    const std::string available =
        record("q", "2.0-1") + record("app", "1.0-1", "x86_64", {"R:a", "R:b", "R:cap", "C:old"}) +
        record("p", "2.0-1", "x86_64", {"C:q >= 2"}) + record("q", "1.0-1") + record("p", "1.0-1") +
        record("a", "1.0-1", "x86_64", {"R:p"}) + record("b", "1.0-1", "x86_64", {"R:q"}) +
        record("zed", "1.0-1", "x86_64", {"R:missing1"}) + record("abc", "1.0-1", "x86_64", {"R:missing2"}) +
        record("c1", "1.0-1", "x86_64", {"P:cap"}) + record("c2", "1.0-1", "x86_64", {"P:cap", "R:needs-old"});
    const std::string installed = record("old", "1.0-1") + record("needs-old", "1.0-1", "x86_64", {"R:old"});
    ResolverWorld world;
    arrangeHeap(descending);
    world.add('u', available);
    world.add('s', installed);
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
#ifndef __SANITIZE_ADDRESS__
    // The two runs did lay the objects out the other way round.
    EXPECT_NE(first.substr(0, first.find('\n')), second.substr(0, second.find('\n')));
#endif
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
