#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "packages/package.h"
#include "packages/package_set.h"

namespace {

std::vector<std::unique_ptr<Package>> madePackages(size_t count) {
    std::vector<std::unique_ptr<Package>> made;
    for (size_t i = 0; i < count; ++i) made.push_back(std::make_unique<Package>("pkg" + std::to_string(i), "1.0-1"));
    return made;
}

TEST(PackageSetTest, SerialsAreDistinctAndAscending) {
    const std::vector<std::unique_ptr<Package>> made = madePackages(300);
    for (size_t i = 1; i < made.size(); ++i) {
        ASSERT_NE(made[i]->getSerial(), Package::noSerial);
        EXPECT_LT(made[i - 1]->getSerial(), made[i]->getSerial());
    }
    EXPECT_GT(Package::serialsIssued(), static_cast<size_t>(made.back()->getSerial()));
}

// Random insertions and removals over packages whose serials cross many
// words of the bits, some far beyond what the set has grown to: the set
// answers as std::set does, its copies are independent, and clear empties it.
TEST(PackageSetTest, AnswersAsAStandardSet) {
    const std::vector<std::unique_ptr<Package>> made = madePackages(700);
    std::mt19937 random(11);
    PackageSet set;
    std::set<const Package*> expected;
    PackageSet copy;
    std::set<const Package*> copied;
    for (int op = 0; op < 5000; ++op) {
        const Package* package = made[random() % made.size()].get();
        if (random() % 3 == 0) {
            set.erase(package);
            expected.erase(package);
        } else {
            ASSERT_EQ(set.insert(package), expected.insert(package).second) << op;
        }
        if (op == 2500) {
            copy = set;
            copied = expected;
        }
    }
    for (const std::unique_ptr<Package>& package : made) {
        EXPECT_EQ(set.contains(package.get()), expected.count(package.get()) == 1);
        EXPECT_EQ(copy.contains(package.get()), copied.count(package.get()) == 1);
    }
    set.clear();
    for (const std::unique_ptr<Package>& package : made) EXPECT_FALSE(set.contains(package.get()));
    EXPECT_TRUE(set.insert(made.back().get()));
    EXPECT_TRUE(set.contains(made.back().get()));
}

} // namespace
