#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "packages/package.h"
#include "packages/package_pool.h"
#include "packages/package_set.h"
#include "packages/repository.h"

namespace {

std::vector<std::unique_ptr<Package>> madePackages(size_t count) {
    std::vector<std::unique_ptr<Package>> made;
    for (size_t i = 0; i < count; ++i) made.push_back(std::make_unique<Package>("pkg" + std::to_string(i), "1.0-1"));
    return made;
}

// The serials of the packages alive at once are distinct, each below the bound.
TEST(PackageSetTest, SerialsAreDistinct) {
    const std::vector<std::unique_ptr<Package>> made = madePackages(300);
    std::set<uint32_t> serials;
    for (const std::unique_ptr<Package>& package : made) {
        ASSERT_NE(package->getSerial(), Package::noSerial);
        EXPECT_TRUE(serials.insert(package->getSerial()).second) << package->getSerial();
        EXPECT_GT(Package::serialsIssued(), static_cast<size_t>(package->getSerial()));
    }
}

// Serials that threads hand back at once to the caches of others (packages
// deleted on other threads than the ones that made them), over and over, are
// never handed out twice.
TEST(PackageSetTest, SerialsOfPackagesAliveAtOnceAreDistinctAcrossThreads) {
    constexpr size_t kThreads = 4;
    constexpr size_t kEach = 700;
    std::vector<std::vector<std::unique_ptr<Package>>> kept(kThreads);
    for (std::vector<std::unique_ptr<Package>>& list : kept) list = madePackages(kEach);
    for (int round = 0; round < 10; ++round) {
        std::vector<std::thread> threads;
        for (size_t t = 0; t < kThreads; ++t) {
            // Drops the packages of the thread before in an order of its own, and makes as many again.
            threads.emplace_back([&kept, t, round] {
                std::vector<std::unique_ptr<Package>> taken = std::move(kept[(t + 1) % kThreads]);
                std::shuffle(taken.begin(), taken.end(), std::mt19937(static_cast<unsigned>(round * kThreads + t)));
                taken.resize(kEach / 3);
                while (taken.size() < kEach) taken.push_back(std::make_unique<Package>("again", "1.0-1"));
                kept[(t + 1) % kThreads] = std::move(taken);
            });
            if (t % 2 == 1) {
                for (std::thread& thread : threads) thread.join();
                threads.clear();
            }
        }
    }
    std::set<uint32_t> serials;
    for (const std::vector<std::unique_ptr<Package>>& list : kept) {
        for (const std::unique_ptr<Package>& package : list) {
            ASSERT_NE(package->getSerial(), Package::noSerial);
            ASSERT_TRUE(serials.insert(package->getSerial()).second) << "serial " << package->getSerial() << " twice";
        }
    }
}

// A thread that makes many packages and deletes them before it ends gives
// every serial back: the end of the serials in use comes down to where it was.
TEST(PackageSetTest, TheSerialsInUseEndWhereTheyDidOnceTheHighestAreFree) {
    const size_t before = Package::serialsIssued();
    size_t during = 0;
    // More than the free serials below the end: some come from above it.
    std::thread([&during, before] {
        std::vector<std::unique_ptr<Package>> made = madePackages(before + 2000);
        during = Package::serialsIssued();
        std::shuffle(made.begin(), made.end(), std::mt19937(3));
    }).join();
    EXPECT_GE(during, before + 2000);
    EXPECT_LE(Package::serialsIssued(), before);
}

std::string records(int load, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        const std::string name = "p" + std::to_string(i);
        const std::string version = std::to_string(load) + ".0";
        text += "F:" + name + "-" + version + ".rpm\nN:" + name + "\nV:" + version + "\nA:noarch\nR:p" +
                std::to_string((i + 1) % count) + "\nX:\n";
    }
    return text;
}

// The web interface reloads its catalogues in one long process: each load
// reads a repository while the one before still serves, then lets the one
// before go. The serials stay within the packages alive at once (two
// repositories and a margin), not those ever made, and so does a set of the
// packages by serial.
TEST(PackageSetTest, SerialsAndSetsStayBoundedAsRepositoriesComeAndGo) {
    constexpr size_t kRecords = 400;
    constexpr int kLoads = 150;
    // The packages that other threads' caches or the pool's gaps may hold besides.
    constexpr size_t kMargin = 1000;
    const size_t bound = Package::serialsIssued() + 2 * kRecords + kMargin;
    PackagePool pool;
    std::unique_ptr<Repository> serving;
    uint32_t highest = 0;
    size_t setBytes = 0;
    PackageSet reused;
    for (int load = 0; load < kLoads; ++load) {
        auto next = std::make_unique<Repository>(pool);
        std::istringstream in(records(load, kRecords));
        next->addFromCache(in, 'u', Repository::DUPS_KEEP_ALL, nullptr);
        ASSERT_EQ(next->getPkgList().size(), kRecords);
        PackageSet fresh;
        reused.clear();
        for (const Package* package : next->getPkgList()) {
            ASSERT_NE(package->getSerial(), Package::noSerial);
            highest = std::max(highest, package->getSerial());
            EXPECT_TRUE(fresh.insert(package));
            EXPECT_TRUE(reused.insert(package));
        }
        setBytes = std::max({setBytes, fresh.tableBytes(), reused.tableBytes()});
        pool.dropGeneration();
        serving = std::move(next);
    }
    EXPECT_LT(highest, bound);
    EXPECT_LE(Package::serialsIssued(), bound);
    EXPECT_LE(setBytes, bound / 8 + 8);
    for (const Package* package : serving->getPkgList()) EXPECT_TRUE(reused.contains(package));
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
