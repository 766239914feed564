#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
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
// q-2 is read before p-2.
const std::string kAvailable =
    record("q", "2.0-1") + record("app", "1.0-1", "x86_64", {"R:a", "R:b", "R:cap", "C:old"}) +
    record("p", "2.0-1", "x86_64", {"C:q >= 2"}) + record("q", "1.0-1") + record("p", "1.0-1") +
    record("a", "1.0-1", "x86_64", {"R:p"}) + record("b", "1.0-1", "x86_64", {"R:q"}) +
    record("zed", "1.0-1", "x86_64", {"R:missing1"}) + record("abc", "1.0-1", "x86_64", {"R:missing2"}) +
    record("c1", "1.0-1", "x86_64", {"P:cap"}) + record("c2", "1.0-1", "x86_64", {"P:cap", "R:needs-old"});
const std::string kInstalled = record("old", "1.0-1") + record("needs-old", "1.0-1", "x86_64", {"R:old"});

// The plan, the error's messages and the log of app's installation.
std::string planAndLog(ResolverWorld& world) {
    ResolverOptions options;
    options.removePackagesTree = true;
    const ResolverWorld::Outcome outcome = world.install({"app-1.0-1.x86_64"}, options);
    std::ostringstream out;
    for (const std::string& line : outcome.plan) out << line << "\n";
    out << "--\n" << outcome.messages << "--\n";
    for (const std::string& line : outcome.log) out << line << "\n";
    return out.str();
}

std::string resolveOnce(bool descending) {
    ResolverWorld world;
    {
        // The packages lie in the order they are read, or in the opposite one.
        wxtest::ArrangedObjects arranged(sizeof(RPMPackage), descending);
        world.add('u', kAvailable);
        world.add('s', kInstalled);
        if (!wxtest::ArrangedObjects::arranged() || wxtest::ArrangedObjects::placed() < 13)
            return "not arranged: " + std::to_string(wxtest::ArrangedObjects::placed()) + " objects placed\n--\n";
    }
    const Package* p2 = world.get("p-2.0-1.x86_64");
    const Package* q2 = world.get("q-2.0-1.x86_64");
    return std::string(p2 < q2 ? "p-2 below q-2" : "q-2 below p-2") + "\n--\n" + planAndLog(world);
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

// The same request in a process that read and dropped repositories and
// made and deleted loose packages first, in an order of its own, keeping a
// third of them: the packages read then take serials that others had, in
// another order than they are read, and well below the count ever made.
std::string resolveAfterOthers(bool others) {
    const size_t inUse = Package::serialsIssued();
    std::vector<std::unique_ptr<Package>> kept;
    if (others) {
        for (int load = 0; load < 10; ++load) {
            ResolverWorld dropped;
            std::string records;
            for (int i = 0; i < 300; ++i) records += record("other" + std::to_string(i), std::to_string(load) + ".0-1");
            dropped.add('u', records);
        }
        for (int i = 0; i < 3000; ++i) kept.push_back(std::make_unique<RPMPackage>("loose", "1.0-1"));
        std::shuffle(kept.begin(), kept.end(), std::mt19937(5));
        kept.resize(1000);
    }
    ResolverWorld world;
    world.add('u', kAvailable);
    world.add('s', kInstalled);
    const std::vector<Package*>& read = world.repository.getPkgList();
    const bool inReadOrder = std::is_sorted(read.begin(), read.end(), [](const Package* a, const Package* b) {
        return a->getSerial() < b->getSerial();
    });
    uint32_t highest = 0;
    for (const Package* package : read) highest = std::max(highest, package->getSerial());
    // Those in use before, the most alive at once since (the 3,000 loose
    // ones), the world's, and what the caches may hold: far fewer than the
    // 6,000 made.
    const bool bounded = highest < inUse + 3000 + read.size() + 500;
    return std::string(inReadOrder ? "serials in read order" : "serials out of read order") +
           (bounded ? "" : ", serial " + std::to_string(highest) + " above the packages alive") + "\n--\n" +
           planAndLog(world);
}

TEST(ResolverDeterminismTest, SamePlanAndLogAfterOtherPackagesCameAndWent) {
    const std::string fresh = wxtest::inChild([] { return resolveAfterOthers(false); });
    const std::string later = wxtest::inChild([] { return resolveAfterOthers(true); });
    ASSERT_NE(later.find("\n--\n"), std::string::npos) << later;
    EXPECT_EQ(later.substr(0, later.find('\n')), "serials out of read order");
    EXPECT_EQ(after(later, "\n--\n"), after(fresh, "\n--\n"));
    EXPECT_EQ(after(fresh, "\n--\n"), after(wxtest::inChild([] { return resolveOnce(false); }), "\n--\n"));
}

} // namespace
