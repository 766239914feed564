/*
 * Checks how packages added by hand to a configuration source live in a repository beside the
 * installed ones. The brief step lists both kinds; the full step removes the build descriptions
 * (type b) and leaves installed packages and extension offers (type e). Destroying a source also
 * takes its packages out of the list. The sources refer to packages they do not own, so each test
 * keeps the packages alive longer than the source. The last test covers the weak link from a lazy
 * add-on source to its build.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "packages/ext_catalog_package.h"
#include "packages/package.h"
#include "packages/repository.h"
#include "sources/source_config.h"
#include "sources/source_sys_cache.h"
#include "support/test_support.h"

namespace {

// "name:type" of every listed package, in list order.
std::string listing(const Repository& repository) {
    std::string text;
    for (const Package* p : repository.getPkgList()) text += std::string(p->getName()) + ":" + p->getType() + ";";
    return text;
}

// Build-description packages beside the installed ones of a cache file: the
// packages outlive the repository, as the loader's do.
class ConfigPackages : public testing::Test {
protected:
    // Returns a plain pointer that stays valid while the vector grows, because each package has
    // its own heap allocation and only the unique_ptr moves.
    Package* make(const std::string& name) {
        owned.push_back(std::make_unique<Package>(name, "1.0-1"));
        owned.back()->setType('b');
        return owned.back().get();
    }

    // As a fixture member this is destroyed after the repository and sources, which are locals of
    // the test bodies.
    std::vector<std::unique_ptr<Package>> owned;
    wxtest::TempDir dir;
};

TEST_F(ConfigPackages, StayUntilTheFullStepAndLeaveAloneThen) {
    const std::string cache = dir / "installed.cache";
    // One installed package is enough to show that the full step removes by source and not
    // everything in the list.
    wxtest::writeFile(cache, "F:wx-sys-1.0-1.x86_64.rpm\nN:wx-sys\nV:1.0\nL:1\nA:x86_64\nX:\n");
    Repository repository;
    SourceSysCache installed(&repository, cache);
    SourceConfig config(&repository);
    Package* a = make("wx-a");
    EXPECT_TRUE(config.addPackage(a));
    EXPECT_FALSE(config.addPackage(a)) << "the same object is listed once";
    EXPECT_TRUE(config.addPackage(make("wx-b")));
    EXPECT_EQ(a->getSource(), &config);

    // The cache source was created first, yet its package comes last: wx-a and wx-b were listed at
    // once by addPackage, and wx-sys only when this call read the cache.
    repository.getBriefInfo();
    EXPECT_EQ(listing(repository), "wx-a:b;wx-b:b;wx-sys:s;");

    repository.getFullInfo();
    EXPECT_EQ(listing(repository), "wx-sys:s;");
    // Loaded once: a later request takes nothing more away.
    EXPECT_TRUE(config.addPackage(make("wx-late")));
    // wx-late arrived after the full step had run. It stays in the list because the second request
    // does not repeat the removal.
    repository.getFullInfo();
    EXPECT_EQ(listing(repository), "wx-sys:s;wx-late:b;");
}

// The extension catalogue's offers have no other description for the full
// step to bring: they stay, and go with the source.
TEST_F(ConfigPackages, TheExtensionCataloguesOffersStayOverTheFullStep) {
    Repository repository;
    auto config = std::make_unique<SourceConfig>(&repository);
    config->addPackage(make("wx-a"));
    auto offer = std::make_unique<ExtCatalogPackage>("ext-alpha", "2.0-1");
    offer->setType('e');
    config->addPackage(offer.get());
    repository.getFullInfo();
    EXPECT_EQ(listing(repository), "ext-alpha:e;");
    // The source has to end while the offer still exists. Without this reset the offer, declared
    // later, would be destroyed first and the source would be left with a dangling pointer.
    config.reset();
    EXPECT_EQ(listing(repository), "");
}

// An empty weak pointer to the build is enough here, since listing and removal are checked without
// any build.
TEST_F(ConfigPackages, ALazyAddonSourceDropsItsPackagesAtTheFullStepToo) {
    Repository repository;
    SourceConfig release(&repository);
    SourceConfigLazyAddon addon(&repository, std::weak_ptr<Build>());
    release.addPackage(make("wx-release"));
    addon.addPackage(make("wx-addon"));
    repository.getFullInfo();
    EXPECT_EQ(listing(repository), "");
}

TEST_F(ConfigPackages, DestroyingTheSourceTakesItsPackagesOut) {
    Repository repository;
    SourceConfig kept(&repository);
    kept.addPackage(make("wx-kept"));
    {
        // The inner scope ends only the add-on source. Its package object lives on in the fixture,
        // so the shorter list afterwards comes from the source's destructor.
        SourceConfigLazyAddon addon(&repository, std::weak_ptr<Build>());
        addon.addPackage(make("wx-addon"));
        EXPECT_EQ(listing(repository), "wx-kept:b;wx-addon:b;");
    }
    EXPECT_EQ(listing(repository), "wx-kept:b;");
}

// The components tell an add-on's packages by the origin, as its owner.
TEST(SourceConfigLazyAddon, GivesTheBuildWithoutKeepingItAlive) {
    Repository repository;
    auto build = std::make_shared<Build>(nullptr, "CentOS", "centos", "7", "x86_64", "", "", "addon.xml", "");
    SourceConfigLazyAddon source(&repository, build);
    SourceConfig plain(&repository);
    EXPECT_EQ(source.getBuild().lock(), build);
    EXPECT_EQ(source.getOrigin().kind, SourceOrigin::LAZY_ADDON);
    EXPECT_EQ(source.getOrigin().owner.lock(), build);
    EXPECT_EQ(plain.getOrigin().kind, SourceOrigin::BUILD_DESCRIPTION);
    EXPECT_TRUE(plain.getOrigin().owner.expired());
    // The locks taken above were temporaries and are gone by now. A count of 1 therefore means
    // that neither the source nor its origin holds a strong reference.
    EXPECT_EQ(build.use_count(), 1);
    build.reset();
    EXPECT_TRUE(source.getBuild().expired());
    EXPECT_EQ(source.getBuild().lock(), nullptr);
    EXPECT_TRUE(source.getOrigin().owner.expired());
}

} // namespace
