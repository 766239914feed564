#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "packages/dependency.h"
#include "packages/pointer_table.h"

namespace {

// Keys that the tables only compare and hash: addresses inside one array,
// many of which share a home slot in a small table.
std::vector<const void*> keys(size_t count) {
    static std::vector<char> storage(4096);
    std::vector<const void*> result;
    for (size_t i = 0; i < count; ++i) result.push_back(&storage[i * 8]);
    return result;
}

// Takes entries out at random between insertions, with the tables kept
// small so that runs of colliding entries wrap around the array's end: what
// is left must be found, what was taken out must not, as in std::set.
TEST(PointerTableTest, ErasedEntriesGoAndTheOthersStayReachable) {
    const std::vector<const void*> pool = keys(200);
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        PointerSet set;
        PointerMap<uint32_t> map;
        std::set<const void*> expected;
        std::map<const void*, uint32_t> values;
        const size_t used = 8 + round * 4;  // 8 to 164 keys: tables of 16 to 512 slots
        for (int op = 0; op < 600; ++op) {
            const void* key = pool[random() % used];
            if (random() % 3 == 0) {
                set.erase(key);
                map.erase(key);
                expected.erase(key);
                values.erase(key);
            } else {
                set.insert(key);
                bool added = false;
                map.insert(key, static_cast<uint32_t>(op), added) = static_cast<uint32_t>(op);
                expected.insert(key);
                values[key] = static_cast<uint32_t>(op);
            }
            ASSERT_EQ(set.size(), expected.size());
            ASSERT_EQ(map.size(), expected.size());
        }
        for (size_t i = 0; i < used; ++i) {
            const void* key = pool[i];
            EXPECT_EQ(set.contains(key), expected.count(key) == 1) << i;
            const uint32_t* value = map.find(key);
            ASSERT_EQ(value != nullptr, values.count(key) == 1) << i;
            if (value != nullptr) {
                EXPECT_EQ(*value, values[key]) << i;
            }
        }
    }
}

// The resolver takes its resolved requirements back to what an earlier
// step held: what came later goes, equal requirements of what stays are
// still found, and the set fills again as before.
TEST(PointerTableTest, DependencySetGoesBackToItsFirstEntries) {
    std::vector<DependencyPtr> requirements;
    for (int i = 0; i < 120; ++i) {
        requirements.push_back(DependencyPtr(new DependencyLogical("lib" + std::to_string(i % 60) + " >= " + std::to_string(i / 60 + 1), nullptr)));
    }
    DependencySet set;
    for (const DependencyPtr& requirement : requirements) set.insert(requirement);
    ASSERT_EQ(set.size(), 120u);
    for (size_t keep : {size_t(100), size_t(61), size_t(17), size_t(0)}) {
        SCOPED_TRACE(keep);
        set.truncate(keep);
        EXPECT_EQ(set.size(), keep);
        for (size_t i = 0; i < requirements.size(); ++i) {
            const DependencyPtr twin(new DependencyLogical(requirements[i]->toString(), nullptr));
            EXPECT_EQ(set.contains(twin), i < keep) << requirements[i]->toString();
        }
    }
    for (const DependencyPtr& requirement : requirements) set.insert(requirement);
    EXPECT_EQ(set.size(), 120u);
    for (const DependencyPtr& requirement : requirements) EXPECT_TRUE(set.contains(requirement));
}

// Requirements of one text share their terms and are found by them; an
// equal requirement of another text must still be found, and one that
// differs in name, relation or version must not.
TEST(PointerTableTest, DependencySetTellsRequirementsApartAsEqualsDoes) {
    struct Case {
        const char* kept;
        const char* asked;
        bool found;
    };
    const Case cases[] = {
        {"libx >= 1.0", "libx >= 1.0", true},
        {"libx >= 01.0", "libx >= 1.0", true},   // other text, equal version
        {"libx >= 1.0-1", "libx >= 1.0-01", true},
        {"libx >= 1.0", "libx > 1.0", false},    // relation
        {"libx >= 1.0", "libx >= 1.1", false},   // version
        {"libx >= 1.0", "libx", false},          // unversioned
        {"libx", "libx", true},
        {"libx >= 1.0", "liby >= 1.0", false},   // name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kept) + " / " + c.asked);
        DependencySet set;
        // Others of the name first, so that the asked one meets them on its probe.
        for (const char* other : {"libx >= 0.5", "libx < 9", "libx = 2.0"}) {
            if (std::string(other) != c.asked) set.insert(DependencyPtr(new DependencyLogical(other, nullptr)));
        }
        set.insert(DependencyPtr(new DependencyLogical(c.kept, nullptr)));
        const DependencyPtr asked(new DependencyLogical(c.asked, nullptr));
        EXPECT_EQ(set.contains(asked), c.found);
        EXPECT_EQ(set.contains(asked), asked->equals(DependencyPtr(new DependencyLogical(c.kept, nullptr))));
    }
}

} // namespace
