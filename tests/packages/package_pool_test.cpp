#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "packages/interned.h"
#include "packages/package.h"
#include "packages/package_pool.h"
#include "packages/repository.h"

namespace {

std::string record(const std::string& name, const std::string& version) {
    return "F:" + name + "-" + version + ".rpm\nN:" + name + "\nV:" + version + "\nA:noarch\nX:\n";
}

void addRecords(Repository& repository, const std::string& text,
                Repository::dups_mode_t mode = Repository::DUPS_KEEP_ALL) {
    std::istringstream in(text);
    repository.addFromCache(in, 's', mode, nullptr);
}

// The names of the packages: reading them from a deleted package is caught
// by the address sanitizer the tests run under.
std::vector<std::string> names(const std::vector<Package*>& packages) {
    std::vector<std::string> result;
    for (const Package* package : packages) result.push_back(package->getName());
    return result;
}

// Counts its deletions.
class CountedPackage : public Package {
public:
    explicit CountedPackage(int* deleted) : Package("counted", "1"), deleted(deleted) {}
    ~CountedPackage() override { ++*deleted; }

private:
    int* deleted;
};

TEST(PackagePoolTest, AGenerationDeletesItsPackagesWhenTheLastHolderGoes) {
    int deleted = 0;
    PackagePool pool;
    std::shared_ptr<PackagePool::Generation> held = pool.current();
    held->keep(std::make_unique<CountedPackage>(&deleted));
    held->keep(std::make_unique<CountedPackage>(&deleted));
    EXPECT_EQ(held->size(), 2u);

    pool.dropGeneration();
    EXPECT_NE(pool.current(), held);
    EXPECT_EQ(pool.current()->size(), 0u);
    EXPECT_EQ(deleted, 0);  // still held here
    held.reset();
    EXPECT_EQ(deleted, 2);
}

// A package the repository made outlives every list that holds it: the
// repository, its copies and the answers of its lookups, each alone.
TEST(PackagePoolTest, RepositoryPackagesLiveAsLongAsAListHoldingThem) {
    using Reader = std::function<std::vector<std::string>()>;
    struct Holder {
        const char* what;
        // Takes a list from the repository; gives what reads its packages.
        std::function<Reader(Repository&)> keepAndRead;
    };
    const Holder holders[] = {
        {"a copy", [](Repository& repository) {
             auto copy = std::make_shared<Repository>(repository);
             return Reader([copy] { return names(copy->getPkgList()); });
         }},
        {"a name lookup", [](Repository& repository) {
             const Repository::PackageRange range = repository.equalRangeByName(internString("a"));
             return Reader([range] { return names(std::vector<Package*>(range.begin(), range.end())); });
         }},
    };
    for (const Holder& holder : holders) {
        SCOPED_TRACE(holder.what);
        PackagePool pool;
        std::weak_ptr<PackagePool::Generation> generation = pool.current();
        Reader read;
        {
            Repository repository(pool);
            addRecords(repository, record("a", "1") + record("b", "1"));
            read = holder.keepAndRead(repository);
        }
        pool.dropGeneration();
        EXPECT_FALSE(generation.expired());
        EXPECT_EQ(read().front(), "a");
        read = nullptr;
        EXPECT_TRUE(generation.expired());
    }
}

TEST(PackagePoolTest, ReplacedAndDummyPackagesStayWhileTheRepositoryLives) {
    PackagePool pool;
    Repository repository(pool);
    addRecords(repository, record("a", "1"));
    Package* replaced = repository.getPkgList().front();
    addRecords(repository, record("a", "1"), Repository::DUPS_REPLACE_SAME_SOURCE);
    ASSERT_NE(repository.getPkgList().front(), replaced);
    Package* remover = repository.makeRemover("gone");
    Package* requirer = repository.addRequirerFor("component", "a", true);
    EXPECT_EQ(pool.current()->size(), 4u);

    pool.dropGeneration();
    EXPECT_EQ(names({replaced, remover, requirer}),
              (std::vector<std::string>{"a", "dummy_obsoleter_gone", "dummy_requirer_a"}));
}

TEST(PackagePoolTest, RepositoriesAfterADropTakeTheNewGeneration) {
    PackagePool pool;
    Repository old(pool);
    addRecords(old, record("a", "1"));
    pool.dropGeneration();
    Repository fresh(pool);
    addRecords(fresh, record("a", "2"));
    EXPECT_EQ(pool.current()->size(), 1u);
    EXPECT_EQ(names(old.getPkgList()), std::vector<std::string>{"a"});
    EXPECT_EQ(old.getPkgList().front()->getVersion().toString(), "1");
}

// The pool may end before the repositories it served; without a pool a
// repository keeps its own generation, shared with its copies.
TEST(PackagePoolTest, RepositoriesOutliveThePool) {
    std::unique_ptr<Repository> served;
    {
        PackagePool pool;
        served = std::make_unique<Repository>(pool);
        addRecords(*served, record("a", "1"));
    }
    auto alone = std::make_unique<Repository>();
    addRecords(*alone, record("b", "1"));
    Repository copy(*alone);
    alone.reset();
    EXPECT_EQ(names(served->getPkgList()), std::vector<std::string>{"a"});
    EXPECT_EQ(names(copy.getPkgList()), std::vector<std::string>{"b"});
}

} // namespace
