#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/weak_ptr.hpp>

#include "core/byte_source.h"
#include "core/error.h"
#include "packages/interned.h"
#include "packages/package.h"
#include "packages/package_pool.h"
#include "packages/package_records.h"
#include "packages/repository.h"
#include "support/log_capture.h"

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

// A package that requires, provides, conflicts with and obsoletes by name,
// with a file requirement besides (which keeps an object of its own).
std::string relatedRecord(const std::string& name, const std::string& needs) {
    return record(name, "1").substr(0, record(name, "1").size() - 3) + "R:" + needs + " >= 1\nR:/bin/sh\nP:" + name +
           "-feature = 1\nC:" + name + "-rival\nO:" + name + "-old < 1\nX:\n";
}

std::vector<Package*> readInto(PackagePool::Generation& generation, const std::string& text) {
    std::istringstream in(text);
    StreamByteSource source(in);
    PackageRecords records(source, "input", generation);
    std::vector<Package*> read;
    while (std::unique_ptr<Package> package = records.next()) read.push_back(generation.keep(std::move(package)));
    return read;
}

// A dependency read into a generation and held elsewhere keeps its owner
// package (and the rest of the generation) after every repository and the
// pool let go; the generation's packages alone hold nothing, so it goes
// with the last such holder.
TEST(PackagePoolTest, AHeldDependencyKeepsItsGenerationUntilItGoes) {
    auto pool = std::make_unique<PackagePool>();
    std::weak_ptr<PackagePool::Generation> generation = pool->current();
    DependencyPtr held;
    {
        Repository repository(*pool);
        addRecords(repository, relatedRecord("app", "lib") + relatedRecord("lib", "base"));
        const Package* app = repository.getPkgList().front();
        EXPECT_EQ(pool->current()->dependencyCount(), 8u);  // the file requirements are not among them
        held = app->getRequire(0);
        ASSERT_EQ(held->getOwner(), app);
    }
    pool.reset();
    EXPECT_TRUE(generation.expired());

    // Read from freed memory, the address sanitizer stops here.
    const Package* owner = held->getOwner();
    EXPECT_STREQ(owner->getName(), "app");
    EXPECT_EQ(owner->getRequire(0).get(), held.get());
    EXPECT_EQ(owner->getRequire(1)->toString(), "/bin/sh");
    EXPECT_EQ(owner->getObsolete(0)->toString(), "app-old < 1");
    EXPECT_EQ(held->toString(), "lib >= 1");

    // A copy taken from the owner's list once the generation has ended
    // points at the same dependency without holding it.
    const boost::weak_ptr<Dependency> watch = held;
    const DependencyPtr borrowed = owner->getProvide(0);
    EXPECT_EQ(borrowed->toString(), "app-feature = 1");
    held.reset();
    EXPECT_TRUE(watch.expired());
}

// The repository's resolvers are weak: they follow the provide while its
// generation lives and are empty once it has gone, even for a requirement
// of another generation.
TEST(PackagePoolTest, ResolversExpireWithTheProvidersGeneration) {
    auto providers = std::make_shared<PackagePool::Generation>();
    PackagePool::Generation requirers;
    const Package* lib = readInto(*providers, relatedRecord("lib", "base")).front();
    const Package* app = readInto(requirers, relatedRecord("app", "lib-feature")).front();
    const DependencyPtr& requirement = app->getRequire(0);
    EXPECT_TRUE(requirement->matches(lib->getProvide(0)));
    requirement->addResolver(lib->getProvide(0));
    ASSERT_TRUE(requirement->getResolver(0));
    EXPECT_EQ(requirement->getResolver(0)->getOwner(), lib);

    const boost::weak_ptr<Dependency> watch = lib->getProvide(0);
    providers.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(requirement->getResolver(0));
    EXPECT_EQ(requirement->resolverCount(), 1u);
}

// A text that does not read takes no place: the generation's end destroys
// only what was made.
TEST(PackagePoolTest, ADependencyThatDoesNotReadLeavesNothingInTheGeneration) {
    wxtest::LogCapture log;
    PackagePool::Generation generation;
    Package* owner = generation.keep(std::make_unique<Package>("owner", "1"));
    EXPECT_THROW(generation.makeLogical(std::string("bad >= 1\0x", 10), owner), error);
    EXPECT_THROW(generation.makeLogical("", owner), error);
    const DependencyPtr made = generation.makeLogical("good >= 2", owner);
    EXPECT_EQ(generation.dependencyCount(), 1u);
    EXPECT_EQ(made->toString(), "good >= 2");
    EXPECT_EQ(made->getOwner(), owner);
}

// The web interface reads sources on several threads into one generation.
// Every dependency gets a place of its own: two threads given the same one
// would print each other's texts.
TEST(PackagePoolTest, ThreadsReadRecordsIntoOneGenerationAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kRecords = 300;
    PackagePool::Generation generation;
    std::vector<std::vector<Package*>> read(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&generation, &read, t] {
            std::string text;
            for (int i = 0; i < kRecords; ++i) {
                const std::string n = std::to_string(t) + "x" + std::to_string(i);
                text += relatedRecord("p" + n, "q" + n);
            }
            read[t] = readInto(generation, text);
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(generation.size(), size_t(kThreads * kRecords));
    EXPECT_EQ(generation.dependencyCount(), size_t(kThreads * kRecords * 4));
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(read[t].size(), size_t(kRecords));
        for (int i = 0; i < kRecords; ++i) {
            const std::string n = std::to_string(t) + "x" + std::to_string(i);
            const Package* p = read[t][i];
            EXPECT_EQ(p->getRequire(0)->toString(), "q" + n + " >= 1");
            EXPECT_EQ(p->getProvide(0)->toString(), "p" + n + "-feature = 1");
            EXPECT_EQ(p->getConflict(0)->toString(), "p" + n + "-rival");
            EXPECT_EQ(p->getObsolete(0)->getOwner(), p);
        }
    }
}

// Readers on several threads find the same texts at once, each through its
// own table of those it has seen: they share one set of terms, and the
// terms go when the last holder does.
TEST(PackagePoolTest, ThreadsReadingTheSameTextsShareTheirTerms) {
    constexpr int kThreads = 4;
    constexpr int kRecords = 200;
    const size_t terms = DependencyLogical::sharedTermsCount();
    const size_t versions = DependencyLogical::sharedVersionsCount();
    std::string text;
    for (int i = 0; i < kRecords; ++i) text += relatedRecord("same" + std::to_string(i), "same" + std::to_string(i + 1));
    auto generation = std::make_shared<PackagePool::Generation>();
    std::vector<std::vector<Package*>> read(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&generation, &read, &text, t] {
            // Twice, by two readers: the second finds every text in the shared table.
            for (int pass = 0; pass < 2; ++pass) {
                std::vector<Package*> more = readInto(*generation, text);
                read[t].insert(read[t].end(), more.begin(), more.end());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    // Each record's requirement, provide, conflict and obsolete text once.
    EXPECT_EQ(DependencyLogical::sharedTermsCount(), terms + 4 * kRecords);
    const Package* first = read[0][0];
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(read[t].size(), size_t(2 * kRecords));
        for (int i = 0; i < 2 * kRecords; ++i) {
            const Package* p = read[t][i];
            const std::string n = std::to_string(i % kRecords);
            EXPECT_EQ(p->getRequire(0)->toString(), "same" + std::to_string(i % kRecords + 1) + " >= 1");
            EXPECT_EQ(p->getProvide(0)->toString(), "same" + n + "-feature = 1");
            EXPECT_EQ(p->getObsolete(0)->toString(), "same" + n + "-old < 1");
            EXPECT_EQ(p->getRequire(0)->getOwner(), p);
            const Package* twin = read[0][i % kRecords];
            EXPECT_TRUE(p->getProvide(0)->equals(twin->getProvide(0)));
            EXPECT_EQ(p->getConflict(0)->getInternedName(), twin->getConflict(0)->getInternedName());
        }
    }
    EXPECT_EQ(static_cast<const DependencyLogical&>(*first->getProvide(0)).getVersion(),
              static_cast<const DependencyLogical&>(*read[kThreads - 1][kRecords]->getRequire(0)).getVersion());

    generation.reset();
    EXPECT_EQ(DependencyLogical::sharedTermsCount(), terms);
    EXPECT_EQ(DependencyLogical::sharedVersionsCount(), versions);
}

} // namespace
