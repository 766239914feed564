// Loading the sample source's catalogue for this system, with the installed
// packages read from a package-cache file; the release a selector names and
// the products whose components are chosen.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/build_manager.h"
#include "config/options.h"
#include "core/message_format.h"
#include "driver/blocks_fixture.h"
#include "driver/catalogue_loading.h"
#include "driver/request_check.h"
#include "driver/system_package_source.h"
#include "packages/repository.h"
#include "sources/source_sys_cache.h"
#include "transfer/file_fetcher.h"
#include "support/error_text.h"
#include "support/sample_source.h"
#include "tools/package_builders.h"

namespace {

// Exercises the loading of a product catalogue against a simulated set of installed packages, and
// the questions a driver then asks of the result. The fixture writes a package cache, points the
// global options at it and lets loadProductCatalogue fill three empty holders; the tests then
// inspect those holders or pass them to the release and component functions. A load must come
// before any use of the catalogue holder, which starts null. The overrides here fix the system as
// Debian 12 on x86_64, so the pruned release list does not depend on the host.
const std::vector<std::string> kDebian12{"OVERRIDE_OS_NAME=Linux", "OVERRIDE_OS_VENDOR=Debian",
                                         "OVERRIDE_OS_VERSION=12", "OVERRIDE_OS_ARCH=x86_64"};

// Joins the ids in catalogue order with single spaces, so a comparison checks order as well as
// membership; an empty catalogue gives "".
std::string ids(const BuildManager& catalogue) {
    std::string text;
    for (const auto& release : catalogue.releases) text += (text.empty() ? "" : " ") + release->id;
    return text;
}

// The sample catalogue as a driver loads it, with the given packages
// installed (paths relative to the sample source, or absolute).
class SampleCatalogue : public testing::Test {
protected:
    // The cache must be written and its path set before the catalogue is loaded, because the load
    // reads the installed packages from there.
    void load(const std::vector<std::string>& installed) {
        const wxtest::InstalledSamplePackages packages(installed);
        wxtest::writeFile(cacheFile, packages.cacheRecords());
        Options::instance().installedPackagesCacheFile = cacheFile;
        driver::loadProductCatalogue(source, target.path(), repository, fetcher, catalogue);
    }

    wxtest::RcWorld world{kDebian12};
    wxtest::TempDir target;
    wxtest::TempDir scratch;
    // Built from scratch, so it has to stay declared after it: members are initialised in
    // declaration order.
    const std::string cacheFile = scratch / "installed.cache";
    const std::string source = wxtest::sampleSourceDirectory() + "/products.inf3";
    // The three holders start null and are destroyed in reverse order: catalogue first, repository
    // last, and the directories and world after them.
    std::unique_ptr<Repository> repository;
    std::unique_ptr<FileFetcher> fetcher;
    std::unique_ptr<BuildManager> catalogue;
};

TEST_F(SampleCatalogue, FillsTheHoldersAndPrunesForThisSystem) {
    load(wxtest::olderTalvoCore());
    ASSERT_TRUE(repository && fetcher && catalogue);
    EXPECT_NE(dynamic_cast<SourceSysCache*>(driver::systemPackageSource()), nullptr);
    // Compares pointers: the system reader must be the repository's one and only source.
    EXPECT_EQ(repository->getSources(), std::vector<Source*>{driver::systemPackageSource()});
    // The hidden product that is not installed is gone.
    EXPECT_EQ(ids(*catalogue), "TALVO_18_0_2 TALVO_17_8_11");
    EXPECT_EQ(catalogue->getInstalledVersion("talvo"), "17.8.11");
}

// A second load keeps the repository with its reader and reads the catalogue
// again into new objects.
TEST_F(SampleCatalogue, ASecondLoadKeepsTheRepository) {
    load(wxtest::olderTalvoCore());
    Repository* const first = repository.get();
    Source* const reader = driver::systemPackageSource();
    // Emptying the old list makes the last check meaningful: had the second load left this object
    // as it was, ids() would give "".
    catalogue->releases.clear();
    driver::loadProductCatalogue(source, target.path(), repository, fetcher, catalogue);
    EXPECT_EQ(repository.get(), first);
    EXPECT_EQ(driver::systemPackageSource(), reader);
    // Registering the reader again on the second load would make this 2.
    EXPECT_EQ(repository->getSources().size(), 1u);
    EXPECT_EQ(ids(*catalogue), "TALVO_18_0_2 TALVO_17_8_11");
}

TEST_F(SampleCatalogue, AMissingCatalogueStopsTheLoad) {
    const wxtest::TempDir empty;
    // The options object is shared through instance(), and this test does not go through load(),
    // so it sets the path to empty itself.
    Options::instance().installedPackagesCacheFile.clear();
    const std::string failure = wxtest::failureOf([&] {
        driver::loadProductCatalogue(empty / "products.inf3", target.path(), repository, fetcher, catalogue);
    });
    EXPECT_NE(failure, "none");
    EXPECT_NE(failure.find("products.inf3"), std::string::npos) << failure;
    // The failure comes after the repository and fetcher were created, so both stay filled while
    // the catalogue holder remains null.
    EXPECT_TRUE(repository && fetcher);
    EXPECT_FALSE(catalogue);
}

TEST_F(SampleCatalogue, SelectorsNameTheirRelease) {
    load(wxtest::olderTalvoCore());
    // Only the start of this error is fixed; the comparison below cuts the failure to the length
    // of the expected text.
    const std::string internal = "3,1,1,3|";
    // An unknown product asked for its latest release gives an empty id, not an error, and a
    // selector by id hands back its id even when the catalogue has no such release.
    const struct {
        ReleaseSelector selector;
        std::string expected;   // the id, or the error
    } rows[] = {
        {ReleaseSelector("talvo", ReleaseSelector::LATEST), "TALVO_18_0_2"},
        {ReleaseSelector("talvo", ReleaseSelector::CURRENT), "TALVO_17_8_11"},
        {ReleaseSelector("nothing", ReleaseSelector::LATEST), ""},
        {ReleaseSelector("talvo", ReleaseSelector::BY_ID, "NO_SUCH_RELEASE"), "NO_SUCH_RELEASE"},
        {ReleaseSelector("ovq", ReleaseSelector::CURRENT), "2,1,1,2|The product 'ovq' is not installed yet.\n"},
        {ReleaseSelector("talvo", 7, "TALVO_18_0_2"), internal},
    };
    for (const auto& row : rows) {
        std::string got;
        const std::string failure =
            wxtest::failureOf([&] { got = driver::resolveReleaseId(row.selector, catalogue.get()); });
        // "none" means nothing was thrown. If a call returns where an error was expected, its id
        // is compared with the error text and the row fails.
        if (failure == "none")
            EXPECT_EQ(got, row.expected) << row.selector.productId << " " << row.selector.kind;
        else
            EXPECT_EQ(failure.substr(0, row.expected.size()), row.expected) << failure;
    }
}

TEST_F(SampleCatalogue, AnInstalledReleaseGoneFromTheSourceIsNamed) {
    wxtest::DebRecipe recipe;
    recipe.name = "talvo-base";
    recipe.version = "17.8.10-1";
    // The catalogue holds 18.0.2 and 17.8.11, so 17.8.10 counts as installed but matches neither.
    // That leads to a different message from the one for a product that is not installed at all.
    load({wxtest::buildDeb(scratch.path(), recipe)});
    EXPECT_EQ(wxtest::failureOf([&] {
                  driver::resolveReleaseId(ReleaseSelector("talvo", ReleaseSelector::CURRENT), catalogue.get());
              }),
              "2,1,1,2|The currently installed version of the product with ID 'talvo' is no longer available from "
              "the installation source.\nPlease upgrade to the next available product version to receive software "
              "updates.\n");
}

// The error about an installed version no release has names the key
// package that gave that version: an installed one, never a package of the
// same name that a source only offers.
TEST_F(SampleCatalogue, TheKeyPackageNamedIsTheInstalledOne) {
    wxtest::DebRecipe recipe;
    recipe.name = "talvo-base";
    recipe.version = "17.8.10-1";
    load({wxtest::buildDeb(scratch.path(), recipe)});
    // The group's first key package is offered (by a loaded build), not installed.
    for (const auto& release : catalogue->releases) release->product->_keypackages = {{"talvo-panel", "talvo-base"}};
    std::istringstream offered("F:talvo-panel_18.0.2-1_all.deb\nN:talvo-panel\nV:18.0.2-1\nA:all\nX:\n");
    repository->addFromCache(offered, 'b', Repository::DUPS_KEEP_ALL, nullptr);
    // Runs once the changed key packages and the offered record are both in place, so the check
    // sees them.
    catalogue->checkInstalledReleases(repository.get());

    // The group lists talvo-panel first, but only talvo-base is installed, so the message must
    // carry talvo-base with its version 17.8.10, taken from 17.8.10-1.
    const std::map<std::string, std::string> found = driver::installedVersionsWithoutRelease(*catalogue, *repository);
    EXPECT_EQ(found, (std::map<std::string, std::string>{
                         {"talvo", (messageFormat("err_installed_matches_no_release") % "17.8.10" % "talvo" %
                                    "talvo-base" % "18.0.2")
                                       .str()}}));
}

TEST_F(SampleCatalogue, ComponentsAreChosenForNewAndCurrentProducts) {
    // With 17.8.11 installed, selecting it yields talvo while selecting 18.0.2 yields nothing;
    // with nothing installed, selecting 18.0.2 yields talvo.
    const struct {
        const char* name;
        bool olderInstalled;
        std::vector<std::string> selected;
        std::set<std::string> expected;
    } rows[] = {
        {"nothing selected", true, {}, {}},
        {"the current release", true, {"TALVO_17_8_11"}, {"talvo"}},
        {"an upgrade", true, {"TALVO_18_0_2"}, {}},
        {"a new installation", false, {"TALVO_18_0_2"}, {"talvo"}},
    };
    for (const auto& row : rows) {
        // A load keeps an existing repository and its reader, so without this reset a row could
        // still see the packages of the row before it.
        repository.reset();
        load(row.olderInstalled ? wxtest::olderTalvoCore() : std::vector<std::string>{});
        // Each load builds a new catalogue, so selections do not carry over between rows.
        for (const std::string& id : row.selected) catalogue->findRelease(id)->selected = true;
        EXPECT_EQ(driver::productsForComponentChoice(catalogue.get()), row.expected) << row.name;
    }
}

} // namespace
