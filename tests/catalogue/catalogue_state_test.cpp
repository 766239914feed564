/*
 * Checks the release list a BuildManager holds: lookups, selection, installed state, pruning,
 * cropping by tier, operating system notes and product compatibility. A Catalogue loads the sample
 * source into a manager; a case either works on those releases or calls scratch() and adds its own
 * with a hand-set state. The fixtures build on CatalogueState, which opens the run's options
 * before a case and closes them after it. Results are mostly compared as ids joined by commas in
 * list order, so a change of order fails a case just as a missing release does.
 */
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build_manager.h"
#include "catalogue/releases_compatibility_checker.h"
#include "config/options.h"
#include "core/opsys.h"
#include "packages/repository.h"
#include "packages/system/source_sys_deb.h"
#include "transfer/file_fetcher.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/sample_source.h"

namespace {

// A comma is put in only once there is text before it, so an empty list gives "" and a single note
// comes back unchanged. That lets a case compare a list of notes with one plain sentence.
std::string joinedList(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& item : list) text += (text.empty() ? "" : ",") + item;
    return text;
}

std::string ids(const BuildManager& manager) {
    std::vector<std::string> list;
    for (const auto& release : manager.releases) list.push_back(release->id);
    return joinedList(list);
}

// The sample catalogue as loaded; `scratch()` replaces its releases by
// hand-made ones whose state the test sets.
class Catalogue {
public:
    // The empty initialiser for target is implied: it is a member declared before fetcher, so its
    // directory exists when target.path() is read here.
    Catalogue()
        : fetcher(SourceUrl(wxtest::sampleSourceDirectory() + "/"), target.path(), nullptr), manager(fetcher, "") {}

    // Only the manager's list is emptied. The products map stays, so after a second scratch() on
    // the same object add("p", ...) reuses the earlier Product together with any field a case has
    // set on it.
    Catalogue& scratch() {
        manager.releases.clear();
        return *this;
    }
    // A release of `productId` (one product object per id), unchecked.
    std::shared_ptr<Release> add(const std::string& productId, const std::string& id, const std::string& version,
                                 const std::string& tags = "", const std::string& allowedFrom = "0.1") {
        // The reference points into the map, where a new id starts as a null pointer, so the
        // assignment below fills the entry itself. Releases with the same id then share one
        // Product, and a field set later through products["p"] counts for all of them. Reading
        // products["p"] before the first add() would give null.
        std::shared_ptr<Product>& product = products[productId];
        if (!product) product = std::make_shared<Product>(productId, "Product " + productId, false);
        auto release = std::make_shared<Release>(product, id, id, "", version, allowedFrom);
        release->tags.add(tags);
        manager.releases.push_back(release);
        return release;
    }
    // Sets what a check against installed packages would.
    static void state(Release& release, int installationState, const std::string& installed = "", int mode = 0) {
        release.setInstallationState(installationState);
        release.setInstalledVersion(installed);
        release.setUpdateMode(mode);
    }

    std::map<std::string, std::shared_ptr<Product>> products;

private:
    // Members are constructed in the order they are declared: the directory first, then the
    // fetcher that takes its path, then the manager that takes the fetcher. Moving manager up to
    // the other public members would hand it a fetcher that is not constructed yet.
    wxtest::TempDir target;
    FileFetcher fetcher;

public:
    BuildManager manager;
};

class CatalogueState : public ::testing::Test {
protected:
    // The options and the operating system of the case's run.
    std::optional<Options::Scope> runOptions;
    // Filled only by a case that pretends to run on another system; otherwise it stays empty and
    // the reset in TearDown() does nothing.
    std::optional<Opsys::Scope> opsysScope;

    // A derived fixture's members, such as its catalogue, are constructed before this runs and so
    // before the options scope is opened.
    void SetUp() override { runOptions.emplace(); }
    // The scopes are closed in the reverse of the order in which they were opened.
    void TearDown() override {
        opsysScope.reset();
        runOptions.reset();
    }
};

// P2a and P2b tie at 2.0 and the earlier in the list wins. Q9 has a higher version but belongs to
// another product. Z0 has version 0, which does not count as a latest release, so z gives the same
// empty id as a product that does not exist.
TEST_F(CatalogueState, LatestReleaseIsTheFirstOfTheHighestVersionAboveZero) {
    Catalogue c;
    c.scratch();
    c.add("p", "P1", "1.0");
    c.add("q", "Q9", "9.0");
    c.add("p", "P2a", "2.0");
    c.add("p", "P2b", "2.0");
    c.add("z", "Z0", "0");
    EXPECT_EQ("P2a", c.manager.getLatestReleaseId("p"));
    EXPECT_EQ("", c.manager.getLatestReleaseId("z"));
    EXPECT_EQ("", c.manager.getLatestReleaseId("none"));
    EXPECT_EQ("P2b", c.manager.findRelease("P2b")->id);
    EXPECT_EQ("P1", c.manager.findReleaseByVersion("p", "1.0")->id);
    EXPECT_EQ(nullptr, c.manager.findReleaseByVersion("p", "3.0"));
    EXPECT_EQ("Product q", c.manager.findProduct("q")->name);
    EXPECT_EQ(nullptr, c.manager.findProduct("none"));
}

// List order decides, not the version: P2 is the answer for p although P3 is also selected and
// newer. The list of ids follows the same order and mixes products, giving P2,Q1,P3.
TEST_F(CatalogueState, SelectionQueriesAnswerWithTheFirstSelected) {
    Catalogue c;
    c.scratch();
    c.add("p", "P1", "1.0");
    // Of the version text "2.0:3.1-4" the selected version is expected to be just 3.1, the part
    // between the colon and the hyphen.
    c.add("p", "P2", "2.0:3.1-4")->selected = true;
    c.add("q", "Q1", "1.0")->selected = true;
    c.add("p", "P3", "3.0")->selected = true;
    EXPECT_EQ("P2", c.manager.getSelectedReleaseId("p"));
    EXPECT_EQ("3.1", c.manager.getSelectedVersion("p"));
    EXPECT_EQ("P2,Q1,P3", joinedList(c.manager.getSelectedReleaseIds()));
    EXPECT_TRUE(c.manager.isProductSelected("q"));
    // Clears the flag on both P2 and P3, while Q1 of the other product keeps its own.
    c.manager.unselectProductReleases("p");
    EXPECT_FALSE(c.manager.isProductSelected("p"));
    EXPECT_EQ("Q1", joinedList(c.manager.getSelectedReleaseIds()));
}

TEST_F(CatalogueState, InstalledStateQueries) {
    Catalogue c;
    c.scratch();
    auto p1 = c.add("p", "P1", "1.0");
    auto p2 = c.add("p", "P2", "2.0");
    auto q1 = c.add("q", "Q1", "5.0");
    auto r1 = c.add("r", "R1", "1.0");
    // Releases from add() have not been checked, so asking for the current one raises an error
    // instead of answering that there is none. A product without releases has nothing to complain
    // about and gives an empty id.
    EXPECT_EQ("3,1,1,3|release P1 installation state not checked yet\n",
              wxtest::failureOf([&] { c.manager.getCurrentReleaseId("p"); }));
    EXPECT_EQ("", c.manager.getCurrentReleaseId("none"));

    Catalogue::state(*p1, 2, "1.0", 4);
    // P2 also records 1.0 as the installed version, but its own version is 2.0, so P1 remains the
    // current release.
    Catalogue::state(*p2, 2, "1.0", 2);
    Catalogue::state(*q1, 1, "7.0");   // installed, but nothing actual
    // The opposite of q: actual, but with no installed version. Neither q nor r counts as
    // installed, which leaves p alone in the list of installed products.
    Catalogue::state(*r1, 2, "", 1);
    EXPECT_EQ("P1", c.manager.getCurrentReleaseId("p"));
    EXPECT_EQ("1.0", c.manager.getCurrentVersion("p"));
    EXPECT_EQ("1.0", c.manager.getInstalledVersion("p"));
    EXPECT_EQ("", c.manager.getInstalledVersion("q"));
    EXPECT_EQ("", c.manager.getCurrentVersion("r"));
    EXPECT_EQ("p", joinedList(c.manager.getInstalledProductIds()));
}

TEST_F(CatalogueState, RemoveReleaseDropsOnlyAListedRelease) {
    Catalogue c;
    c.scratch();
    auto p1 = c.add("p", "P1", "1.0");
    c.add("p", "P2", "2.0");
    c.add("p", "P3", "3.0");
    c.manager.removeRelease(c.manager.releases[1]);
    EXPECT_EQ("P1,P3", ids(c.manager));
    // Has the id and version of the release just removed but is a new object that was never in the
    // list, so the call must leave the list as it is.
    auto gone = std::make_shared<Release>(p1->product, "P2", "P2", "", "2.0", "0.1");
    c.manager.removeRelease(gone);
    EXPECT_EQ("P1,P3", ids(c.manager));

    // The temporary shared pointer is the only owner and dies at the end of this statement, so the
    // weak pointer has expired before it is passed on.
    std::weak_ptr<Release> expired = std::make_shared<Release>(p1->product, "X", "X", "", "1", "0");
    c.manager.releases.clear();
    c.manager.removeRelease(expired);   // an empty list never looks at it
}

// The sample catalogue with the older "talvo" installed by dpkg.
class SampleWithOlderTalvo : public CatalogueState {
protected:
    // The order matters: the options come first, then loadBrief() reads the dpkg data into the
    // repository, and only then can the releases be checked against it. Checking earlier would
    // find nothing installed.
    void SetUp() override {
        CatalogueState::SetUp();
        system = std::make_unique<SourceSysDeb>(&repository, installed.adminDirectory());
        system->loadBrief();
        catalogue.manager.checkInstalledReleases(&repository);
    }
    // The package source goes before the base class closes the options it was created under.
    void TearDown() override {
        system.reset();
        CatalogueState::TearDown();
    }

    wxtest::InstalledSamplePackages installed;
    Repository repository;
    std::unique_ptr<SourceSysDeb> system;
    Catalogue catalogue;
};

// Takes the steps in turn on one list: OVQ goes because it conflicts with the installed talvo,
// then hiding and cropping find nothing more to remove. The older talvo outlives the cropping
// because it is installed.
TEST_F(SampleWithOlderTalvo, PruningDropsTheConflictingProductAndCropsByTier) {
    BuildManager& m = catalogue.manager;
    EXPECT_EQ("TALVO_17_8_11", m.getCurrentReleaseId("talvo"));
    // Version 18.0.2 would be an upgrade of the installed 17.8.11, hence mode 2, while nothing of
    // OVQ is installed, hence mode 1.
    EXPECT_EQ(2, m.findRelease("TALVO_18_0_2")->getUpdateMode());
    EXPECT_EQ(1, m.findRelease("OVQ_4_2_1")->getUpdateMode());

    m.checkOsSupport({"stable", "release", "current"});
    EXPECT_EQ("", joinedList(m.os_support_notes));

    wxtest::LogCapture log;
    m.removeNotActualReleases();
    EXPECT_EQ("TALVO_18_0_2,TALVO_17_8_11", ids(m));
    EXPECT_EQ(1, log.count("DEBUG: drop "));
    EXPECT_TRUE(log.contains(
        "DEBUG: drop OVQ_4_2_1 because version 17.8.11 of conflicting product 'talvo' is already installed."));
    // The interfaces say why the product is not offered.
    EXPECT_EQ("The products 'Talvo' and 'OVQ' cannot be installed on the same server.", joinedList(m.conflict_notes));
    m.removeHiddenForInstall();
    m.cropReleasesByTags({"stable", "release", "current"}, {});
    EXPECT_EQ("TALVO_18_0_2,TALVO_17_8_11", ids(m));
    // The newer release takes the stable place and its label. The installed one is kept without a
    // label, and its tiers text says why it is still listed.
    EXPECT_EQ("stable", m.releases[0]->label);
    EXPECT_EQ("", m.releases[1]->label);
    EXPECT_EQ("currently installed", m.releases[1]->getTiersText());

    // With a current release of talvo in place the default selection does nothing.
    m.selectDefaultProductRelease();
    EXPECT_EQ("", joinedList(m.getSelectedReleaseIds()));
}

TEST_F(CatalogueState, HiddenProductsAndTheDefaultSelectionWithNothingInstalled) {
    Catalogue c;
    // An empty repository stands for a host with no packages, so no conflict can arise and OVQ
    // survives the pruning that removes it in the case above.
    Repository nothing;
    BuildManager& m = c.manager;
    m.checkInstalledReleases(&nothing);
    // Being hidden does not make a release not actual: the first removal keeps all three, and only
    // removeHiddenForInstall() takes OVQ out.
    m.findProduct("ovq")->hidden_to_install = true;
    m.removeNotActualReleases();
    EXPECT_EQ("TALVO_18_0_2,TALVO_17_8_11,OVQ_4_2_1", ids(m));
    EXPECT_EQ("", joinedList(m.conflict_notes));
    m.removeHiddenForInstall();
    EXPECT_EQ("TALVO_18_0_2,TALVO_17_8_11", ids(m));

    wxtest::LogCapture log;
    m.selectDefaultProductRelease();
    EXPECT_EQ("TALVO_18_0_2", joinedList(m.getSelectedReleaseIds()));
    EXPECT_TRUE(log.contains(
        "DEBUG: Selecting release of default product if no releases are current: done, selected talvo/TALVO_18_0_2"));

    // An actual release whose update mode was never calculated.
    Catalogue::state(*m.releases[1], 2, "", 0);
    EXPECT_NE(std::string::npos,
              wxtest::failureOf([&] { m.removeHiddenForInstall(); }).find("3,1,1,3|An internal error occured"));
}

// Each product has its own places, one per tier, and the first release in the list that fits a
// free place takes it. An installed release or one named in the keep list stays even without a
// place, and then has an empty label.
TEST_F(CatalogueState, CroppingKeepsTheFirstReleaseOfEachTier) {
    struct Case {
        const char* what;
        std::vector<std::string> tiers;
        std::vector<std::string> keep;
        int installedIndex;   // the current release, -1 for none
        std::string expected;   // kept ids with their labels
    };
    // In the first row A takes p's stable place, B is stable too but takes release, and C finds
    // release taken and is dropped. U has no tag, counts as stable and takes that place for its
    // own product u. With the order release, stable the result is the same, since A is not tagged
    // release. With only beta nothing fits, and B stays because it is installed. An empty tier
    // list crops nothing and labels nothing.
    const Case cases[] = {
        {"none installed", {"stable", "release", "current"}, {}, -1, "A:stable,B:release,U:stable"},
        {"third installed", {"stable", "release", "current"}, {}, 2, "A:stable,B:release,C:,U:stable"},
        {"third selected by id", {"stable", "release", "current"}, {"C"}, -1, "A:stable,B:release,C:,U:stable"},
        {"tier order decides the label", {"release", "stable"}, {}, -1, "A:stable,B:release,U:stable"},
        {"other tiers", {"beta"}, {}, 1, "B:"},
        {"no tiers", {}, {}, -1, "A:,B:,C:,U:"},
        {"untagged counts as stable", {"stable"}, {}, -1, "A:stable,U:stable"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Catalogue c;
        c.scratch();
        c.add("p", "A", "1.0", "stable");
        c.add("p", "B", "2.0", "stable,release");
        c.add("p", "C", "3.0", "release");
        c.add("u", "U", "1.0");
        for (size_t i = 0; i < c.manager.releases.size(); ++i) {
            const bool current = static_cast<int>(i) == k.installedIndex;
            // The installed version is set only on the chosen release, and an index of -1 matches
            // none, so every release then looks like a new installation.
            Catalogue::state(*c.manager.releases[i], 2, current ? c.manager.releases[i]->version.getVersion() : "",
                             current ? 4 : 1);
        }
        wxtest::LogCapture log;
        c.manager.cropReleasesByTags(k.tiers, k.keep);
        std::vector<std::string> kept;
        for (const auto& r : c.manager.releases) kept.push_back(r->id + ":" + r->label);
        EXPECT_EQ(k.expected, joinedList(kept));
        if (k.tiers.empty()) {
            EXPECT_TRUE(log.contains("DEBUG: Cropping releases by tags ()"));
        }
        // Only one row passes ids to keep, and it names C, so the logged text can be fixed here.
        if (!k.keep.empty()) {
            EXPECT_TRUE(log.contains("DEBUG: Keep releases ( 'C')"));
        }
    }
}

TEST_F(CatalogueState, ReleaseIdsAreCheckedAndSelected) {
    // Each failure below ends with this same advice after its own first sentence.
    const std::string advice =
        "Run Talvo Installer with the --show-releases option or the 'list' command to get the list of products and "
        "their latest releases available for installation. Use the --show-all-releases option or the 'list-all' "
        "command to get the list of all products and their releases from the installation source.\n";
    struct Case {
        std::string product;
        std::string release;
        std::string failure;
        std::string selected;
    };
    // An unknown product fails before any selection is touched, so both starting releases stay
    // selected. An unknown release fails later: talvo's selection is already cleared, and with an
    // empty product id the selections of both products are gone. On success the named release
    // replaces what was cleared, so the first row swaps TALVO_18_0_2 for TALVO_17_8_11 and keeps
    // OVQ.
    const Case cases[] = {
        {"talvo", "TALVO_17_8_11", "none", "TALVO_17_8_11,OVQ_4_2_1"},
        {"", "OVQ_4_2_1", "none", "OVQ_4_2_1"},
        {"nope", "TALVO_17_8_11", "2,1,1,2|There is no product with ID 'nope' at the installation source.\n" + advice,
         "TALVO_18_0_2,OVQ_4_2_1"},
        {"talvo", "OVQ_4_2_1",
         "2,1,1,2|There is no release with ID 'OVQ_4_2_1' of product 'talvo' at the installation source.\n" + advice,
         "OVQ_4_2_1"},
        {"", "X",
         "2,1,1,2|There is no release with ID 'X' of product '<default=talvo>' at the installation source.\n" + advice,
         ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.product + "/" + k.release);
        Catalogue c;
        // Every row starts from TALVO_18_0_2 and OVQ_4_2_1 selected, on a fresh catalogue because
        // the call changes the selection even when it fails.
        c.manager.releases[0]->selected = true;
        c.manager.releases[2]->selected = true;
        EXPECT_EQ(k.failure, wxtest::failureOf([&] { c.manager.checkProductAndReleaseIds(k.product, k.release); }));
        EXPECT_EQ(k.selected, joinedList(c.manager.getSelectedReleaseIds()));
    }
}

TEST_F(CatalogueState, UpgradeNoticeForAnInstalledVersionTheSourceNoLongerUpgrades) {
    struct Case {
        const char* what;
        std::string secondAllowedFrom;
        std::string notes;
    };
    // Version 1.0 is installed and P3 accepts upgrades only from 2.0, so the latest is out of
    // reach. If P2 accepts 1.0, the notice names 2.0 as the highest reachable version. If P2 asks
    // for 1.5, no upgrade is possible and no notice appears.
    const Case cases[] = {
        {"only 2.0 is reachable", "1.0",
         "You can upgrade Product p 1.0 only to Product p 2.0 or earlier. If you want to upgrade to the latest "
         "version, refer to the following article: https://kb.example/old"},
        {"nothing is reachable", "1.5", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Catalogue c;
        c.scratch();
        auto installed = c.add("p", "P1", "1.0", "stable");
        auto second = c.add("p", "P2", "2.0", "stable", k.secondAllowedFrom);
        auto third = c.add("p", "P3", "3.0", "release", "2.0");
        c.products["p"]->kb_article_upgrade_from_not_supported_versions = "https://kb.example/old";
        Catalogue::state(*installed, 2, "1.0", 4);
        // No check against packages runs here, so the state that would follow from the allowed
        // version is worked out by hand.
        Catalogue::state(*second, k.secondAllowedFrom == "1.0" ? 2 : 1, "1.0", 2);
        Catalogue::state(*third, 1, "1.0");
        // The old entry must vanish in both rows, which shows that the notes are rebuilt on each
        // call and not appended to.
        c.manager.os_support_notes = {"stale"};
        c.manager.checkOsSupport({"stable", "release"});
        EXPECT_EQ(k.notes, joinedList(c.manager.os_support_notes));
    }
}

TEST_F(CatalogueState, WindowsNotesFollowTheRunningSystem) {
    struct Case {
        const char* version;
        bool talvoInstalled;
        const char* notePrefix;   // "" for no note
    };
    const Case cases[] = {
        {"5.2", false, "Windows Server 2003 is no longer supported"},
        {"6.0", true, "Windows Server 2008 is no longer supported by Talvo. We recommend that you use newer operating "
                      "system versions according to our lifecycle policy (https://kb.talvo.example/en/4102). Please"},
        {"6.0", false, "Windows Server 2008 is no longer supported by Talvo. We recommend that you use newer operating "
                       "system versions according to our lifecycle policy (https://kb.talvo.example/en/4102)."},
        {"6.1", true, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.version) + (k.talvoInstalled ? " installed" : ""));
        // Every row opens a new scope, which ends the previous one, and sets its overrides inside
        // it. TearDown() closes the last.
        opsysScope.emplace();
        Opsys::overrideOsName = "Windows-server";
        Opsys::overrideOsVendor = "Microsoft";
        Opsys::overrideOsVersion = k.version;
        Catalogue c;
        c.scratch();
        Catalogue::state(*c.add("talvo", "T", "1.0"), 2, k.talvoInstalled ? "1.0" : "", k.talvoInstalled ? 4 : 1);
        c.manager.checkOsSupport({"stable"});
        const std::string notes = joinedList(c.manager.os_support_notes);
        // A position of 0 means the notes begin with the prefix. An empty prefix is found at 0 in
        // any text, so the row without a note needs the separate comparison below.
        EXPECT_EQ(0u, notes.find(k.notePrefix)) << notes;
        if (*k.notePrefix == '\0') {
            EXPECT_EQ("", notes);
        }
        // The prefix of this row also begins the longer note for an installed talvo, so the prefix
        // alone cannot tell them apart. The missing word does.
        if (std::string(k.version) == "6.0" && !k.talvoInstalled) {
            EXPECT_EQ(std::string::npos, notes.find("Migration"));
        }
    }
}

// Selected releases of products p and q (actual, not installed).
class Compatibility : public CatalogueState {
protected:
    std::shared_ptr<Release> release(const std::string& product, const std::string& id, const std::string& version,
                                     bool selected = true) {
        auto r = catalogue.add(product, id, version);
        Catalogue::state(*r, 2, "", 1);
        r->selected = selected;
        return r;
    }
    // A new checker for each call keeps messages of an earlier call out of the result. Both flags
    // are also compared with their texts, so a flag without a message, or the reverse, fails in
    // every case that uses this.
    std::string check(std::vector<CompatibilityRecord>* records = nullptr) {
        ReleasesCompatibilityChecker checker(catalogue.manager, nullptr);
        catalogue.manager.visit(checker);
        if (records) *records = checker.getBestWithInfo();
        EXPECT_EQ(!checker.getError().empty(), checker.isError());
        EXPECT_EQ(!checker.getWarning().empty(), checker.isWarning());
        return "error[" + checker.getError() + "] warning[" + checker.getWarning() + "]";
    }
    Catalogue catalogue;
    // The catalogue member has already loaded the sample releases by now, so they are cleared
    // before a case adds its own.
    void SetUp() override {
        CatalogueState::SetUp();
        catalogue.scratch();
    }
};

TEST_F(Compatibility, IncompatibleProductsOncePerListingProduct) {
    release("p", "P1", "1.0");
    EXPECT_EQ("error[] warning[]", check());
    release("q", "Q1", "2.0");
    // Set after release(), which creates the product entry. Only p lists q at first, and one side
    // is enough for an error. Once q lists p as well there are two errors, each naming the listing
    // product first.
    catalogue.products["p"]->incompatible_products = {"q"};
    EXPECT_EQ("error[The products 'Product p' and 'Product q' cannot be installed on the same server.] warning[]",
              check());
    catalogue.products["q"]->incompatible_products = {"p"};
    EXPECT_EQ("error[The products 'Product p' and 'Product q' cannot be installed on the same server.\n"
              "The products 'Product q' and 'Product p' cannot be installed on the same server.] warning[]",
              check());
}

TEST_F(Compatibility, SkippedReleasesAreNeverCompared) {
    auto p = release("p", "P1", "1.0");
    auto q = release("q", "Q1", "2.0");
    catalogue.products["p"]->incompatible_products = {"q"};
    // The three changes are tried one at a time, with the previous one undone, because any of them
    // alone must be enough to silence the error.
    Catalogue::state(*q, 2, "2.0", 4);   // q installed: never compared
    EXPECT_EQ("error[] warning[]", check());
    Catalogue::state(*q, 2, "", 1);
    q->selected = false;
    EXPECT_EQ("error[] warning[]", check());
    q->selected = true;
    Catalogue::state(*p, 1, "");   // p not actual: not checked itself
    wxtest::LogCapture log;
    EXPECT_EQ("error[] warning[]", check());
    EXPECT_TRUE(log.contains("P1 not actual, skip check"));
}

TEST_F(Compatibility, BestWithWarnings) {
    struct Case {
        const char* what;
        std::string qVersion;
        bool otherReleaseOnly;   // the entries stand on an unselected release of p
        std::string result;
    };
    // P2 works best with q 2.0 or 3.0. A selected 2.5 matches neither, and the warning proposes
    // the higher, 3.0. A match with either entry is enough for silence, and entries on the
    // unselected P1 have no effect.
    const Case cases[] = {
        {"between the two", "2.5", false,
         "error[] warning[\nP2 works better with Product q 3.0, but Q was selected]"},
        {"the newer one", "3.0", false, "error[] warning[]"},
        {"the older one", "2.0", false, "error[] warning[]"},
        {"on another release only", "2.5", true, "error[] warning[]"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The catalogue is shared by the rows, but the releases are made anew, so best_with
        // entries of an earlier row are gone.
        catalogue.scratch();
        auto p1 = release("p", "P1", "1.0", false);
        auto p2 = release("p", "P2", "2.0");
        release("q", "Q", k.qVersion);
        auto& named = k.otherReleaseOnly ? p1 : p2;
        named->best_with = {{"q", "2.0"}, {"q", "3.0"}};
        std::vector<CompatibilityRecord> records;
        EXPECT_EQ(k.result, check(&records));
        if (k.result.find("works better with") == std::string::npos) {
            EXPECT_TRUE(records.empty());
            continue;
        }
        ASSERT_EQ(1u, records.size());
        // A record describes the release that has the preference, and its entry describes the
        // other product with both the best and the selected version.
        EXPECT_EQ("p|Product p|2.0", records[0].product_id + "|" + records[0].product_name + "|" + records[0].version);
        ASSERT_EQ(1u, records[0].entries.size());
        const BestWithEntry& e = records[0].entries[0];
        EXPECT_EQ("q|Product q|3.0|2.5", e.product_id + "|" + e.product_name + "|" + e.best_version + "|" +
                                             e.selected_version);
    }
}

// Each release prefers a version of the other that is not selected, so both complain. The line
// break comes before each warning and not between them, so the text also starts with one.
TEST_F(Compatibility, TwoWarningsEachAfterALineBreak) {
    release("p", "P", "1.0")->best_with = {{"q", "4.0"}};
    release("q", "Q", "1.0")->best_with = {{"p", "2.0"}};
    std::vector<CompatibilityRecord> records;
    EXPECT_EQ("error[] warning[\nP works better with Product q 4.0, but Q was selected\n"
              "Q works better with Product p 2.0, but P was selected]",
              check(&records));
    EXPECT_EQ(2u, records.size());
}

} // namespace
