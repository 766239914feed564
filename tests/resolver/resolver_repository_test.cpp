#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resolver/resolver_repository.h"
#include "resolver_world.h"

namespace {

using wxtest::record;
using wxtest::ResolverWorld;

std::vector<const Package*> list(const Repository::RelationRange& range) { return std::vector<const Package*>(range.begin(), range.end()); }

// A trial's removers stay in its overlay: the repository, its name index
// and its removers never see them, and an overlay of the overlay does.
TEST(ResolverRepositoryTest, TrialRemoversStayInTheOverlay) {
    ResolverWorld world;
    world.add('s', record("old", "1.0-1") + record("other", "1.0-1", "x86_64", {"P:old = 0.5"}) + record("kept", "1.0-1"));
    Repository& repository = world.repository;
    repository.resolveRequires();
    const Package* old = world.get("old-1.0-1.x86_64");
    const Package* other = world.get("other-1.0-1.x86_64");
    const size_t size = repository.getPkgList().size();

    ResolverRepository root(&repository);
    ResolverRepository trial = ResolverRepository::overlayOf(root);
    Package* remover = trial.addRemoverFor("old");
    EXPECT_EQ(remover->getType(), 'd');
    EXPECT_EQ(std::string(remover->getName()), "dummy_obsoleter_old");
    EXPECT_EQ(trial.addRemoverFor("old"), remover);
    EXPECT_EQ(list(trial.findObsoletedBy(remover)), (std::vector<const Package*>{old, other}));
    EXPECT_EQ(list(trial.findObsoletersOf(old)), std::vector<const Package*>{remover});
    EXPECT_EQ(trial.packageCount(), size + 1);

    EXPECT_EQ(repository.getPkgList().size(), size);
    EXPECT_EQ(repository.findRemover("old"), nullptr);
    EXPECT_TRUE(repository.findObsoletersOf(old).empty());
    EXPECT_TRUE(repository.equalRangeByName(remover->getName()).empty());
    EXPECT_TRUE(root.findObsoletersOf(old).empty());

    // A trial inside the trial knows the remover; what it adds stays its own.
    ResolverRepository nested = ResolverRepository::overlayOf(trial);
    EXPECT_EQ(nested.addRemoverFor("old"), remover);
    Package* keptRemover = nested.addRemoverFor("kept");
    EXPECT_EQ(list(nested.findObsoletersOf(world.get("kept-1.0-1.x86_64"))), std::vector<const Package*>{keptRemover});
    EXPECT_TRUE(trial.findObsoletersOf(world.get("kept-1.0-1.x86_64")).empty());

    // The resolution itself puts its removers into the repository, and its
    // trials then take the repository's.
    Package* real = root.addRemoverFor("kept");
    EXPECT_NE(real, keptRemover);
    EXPECT_EQ(repository.findRemover("kept"), real);
    EXPECT_EQ(repository.getPkgList().size(), size + 1);
    EXPECT_EQ(ResolverRepository::overlayOf(root).addRemoverFor("kept"), real);
}

// An answer keeps what it holds while the overlay grows.
TEST(ResolverRepositoryTest, AnswersOutliveLaterRemovers) {
    ResolverWorld world;
    std::string records;
    for (int i = 0; i < 20; ++i) records += record("lib" + std::to_string(i), "1.0-1", "x86_64", {"P:shared"});
    world.add('s', records);
    ResolverRepository trial = ResolverRepository::overlayOf(ResolverRepository(&world.repository));
    trial.addRemoverFor("shared");
    const Package* lib0 = world.get("lib0-1.0-1.x86_64");
    const Repository::RelationRange before = trial.findObsoletersOf(lib0);
    for (int i = 0; i < 20; ++i) trial.addRemoverFor("lib" + std::to_string(i));
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(std::string(before[0]->getName()), "dummy_obsoleter_shared");
    EXPECT_EQ(trial.findObsoletersOf(lib0).size(), 2u);
}

} // namespace
