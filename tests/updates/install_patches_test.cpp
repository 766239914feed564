/*
 * Runs the manager's installPatches against package records built in memory and checks which
 * patches it takes, in what order their items run and what gets recorded. InstallWorld ties the
 * parts together: addProduct hangs a component into the component tree, packages feeds the
 * repository, and patch registers a patch whose items write into one journal. The components have
 * to look up their packages through checkInstalled before installPatches decides about a patched
 * product, and install does both in that order. The tests read the outcome from the log, the
 * journal and the installed-patches database.
 */
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/wx_component.h"
#include "config/options.h"
#include "core/fileops.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "updates/mu_entity.h"
#include "updates/mu_installed_db.h"
#include "updates/mu_patch.h"
#include "patch_world.h"

namespace {

// An item that writes each of its phases into a shared journal.
class JournalItem : public MUEntity {
public:
    // The journal is held by reference, so it must outlive every phase call; the items of one
    // world share it, which is what makes their relative order visible.
    JournalItem(const ProgressValuePtr& counter, std::vector<std::string>& journal, const std::string& name)
        : MUEntity(counter), journal(journal), name(name) {}
    void check() override { note("check"); }
    void prepare() override { note("prepare"); }
    void apply() override {
        note("apply");
        status = MU_APPLIED;
    }

private:
    void note(const char* phase) { journal.push_back(name + " " + phase); }
    std::vector<std::string>& journal;
    std::string name;
};

// The package-cache record of "name" at "version".
std::string record(const std::string& name, const std::string& version) {
    // For "talvo-base" at "18.0.2-1" the lines are F:talvo-base-18.0.2-1.x86_64.rpm, N:talvo-base,
    // V:18.0.2-1, A:x86_64 and an X: with nothing after it.
    return "F:" + name + "-" + version + ".x86_64.rpm\nN:" + name + "\nV:" + version + "\nA:x86_64\nX:\n";
}

// Release 18.0.2 of "talvo" (and, when asked, release 4.5.0 of "ovq"): base
// components keyed by "<product>-base", whose installed and offered package
// versions the case sets, and patches whose items keep a journal.
struct InstallWorld : wxtest::PatchWorld {
    InstallWorld() {
        // Whatever the base world put into the tree goes first, so that only components made by
        // addProduct are left in it; the cast in install relies on this.
        components.topNodes.clear();
        base = addProduct(release, build, "talvo");
    }

    // The component joins topNodes, where install finds it, and its single package is named after
    // the product: "ovq" gives "ovq-base", the name that packages uses for its records.
    std::shared_ptr<WxComponent> addProduct(const std::shared_ptr<Release>& productRelease,
                                            const std::shared_ptr<Build>& productBuild, const std::string& id) {
        auto component = std::make_shared<WxComponent>(productBuild, "base", "The base", "",
                                                       std::vector<ComponentPackageSet>{{{id + "-base"}, {}, {}}});
        components.topNodes.push_back(component);
        productRelease->setInstallationState(Release::STATE_ACTUAL);
        return component;
    }

    // Installed and offered versions ("" for none) of the product's base package.
    void packages(const std::string& id, const std::string& installed, const std::string& offered) {
        // An empty version gives an empty stream and so no record, which is how a case says "not
        // installed" or "not offered". Installed packages are read under 's' and offered ones
        // under 'u'.
        std::istringstream system(installed.empty() ? "" : record(id + "-base", installed));
        repository.addFromCache(system, 's', Repository::DUPS_KEEP_ALL, nullptr);
        std::istringstream offers(offered.empty() ? "" : record(id + "-base", offered));
        repository.addFromCache(offers, 'u', Repository::DUPS_KEEP_ALL, nullptr);
    }

    // Items are numbered from 1 and named "id~version/number", so the second item of patch 1 is
    // "talvo~1/2". The product version is not part of the name. Patches with the same id and
    // product version land in one product entry of the manager.
    std::shared_ptr<MUPatch> patch(const std::string& id, const std::string& productVersion, const std::string& version,
                                   int items) {
        auto made = std::make_shared<MUPatch>(id, productVersion, version, "", false, false, "");
        for (int i = 1; i <= items; ++i)
            made->addEntity(
                std::make_shared<JournalItem>(counter, journal, id + "~" + version + "/" + std::to_string(i)));
        manager->findOrAddProduct(id, productVersion).patches.insert(made);
        return made;
    }

    // The lookup comes first because installPatches judges a product by the state its components
    // found in the repository.
    bool install() {
        for (const auto& node : components.topNodes)
            std::static_pointer_cast<WxComponent>(node)->checkInstalled(&repository);
        return manager->installPatches(nullptr, &repository);
    }

    Repository repository;
    ProgressValuePtr counter = std::make_shared<ProgressValue<unsigned int>>();
    std::vector<std::string> journal;
};

TEST(InstallPatches, WhenAProductIsPatched) {
    const std::string product = "Patch for talvo 18.0.2";
    const struct {
        const char* name;
        bool current;
        std::string installed, offered;
        bool requested;   // the base component is to be installed
        bool applied;     // patch 1 is recorded already
        bool patched;
        std::string line;
    } cases[] = {
        {"installed, up to date", true, "18.0.2-1", "18.0.2-1", false, false, true, product + " will be installed."},
        {"to be installed", true, "18.0.2-1", "18.0.2-2", true, false, true, product + " will be installed."},
        {"not installed", false, "", "18.0.2-1", true, false, false,
         product + " will not be installed since the product is not installed."},
        {"an update not taken", true, "18.0.2-1", "18.0.2-2", false, false, false,
         product + " will not be installed since the product is not up-to-date."},
        {"already applied", true, "18.0.2-1", "18.0.2-1", false, true, false,
         product + " will not be installed since it is already applied."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InstallWorld world;
        if (c.current) world.release->setInstalledVersion("18.0.2");
        world.packages("talvo", c.installed, c.offered);
        const std::shared_ptr<MUPatch> one = world.patch("talvo", "18.0.2", "1", 1);
        // This changes the database in memory only. The last check of the row depends on it: in
        // the "already applied" case no file may exist afterwards.
        if (c.applied) MUInstalledDB::instance().setInstalled(*one);
        // The steps of install are written out here because the request has to be set between the
        // lookup and the call.
        world.base->checkInstalled(&world.repository);
        if (c.requested) world.base->setRequest(REQ_INSTALL);
        // Opened after the setup, so that the lines counted below come from installPatches alone.
        wxtest::LogCapture log(1);
        EXPECT_EQ(c.patched, world.manager->installPatches(nullptr, &world.repository));
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_EQ(c.patched ? 1 : 0, log.count(Messages::get("process_install_patches")));
        const std::vector<std::string> phases = {"talvo~1/1 check", "talvo~1/1 prepare", "talvo~1/1 apply"};
        EXPECT_EQ(c.patched ? phases : std::vector<std::string>(), world.journal);
        // Saved only by a call that patched.
        EXPECT_EQ(c.patched, wxtest::exists(MUInstalledDB::dbPath()));
    }
}

// --skip-patch: nothing is looked at, nothing saved.
TEST(InstallPatches, SkipPatchDoesNothing) {
    InstallWorld world;
    Options::instance().skipPatch = true;
    world.patch("talvo", "18.0.2", "1", 1);
    wxtest::LogCapture log(1);
    // The components have not looked up their packages here, since with the option set the call
    // has to return before their state matters.
    EXPECT_FALSE(world.manager->installPatches(nullptr, &world.repository));
    EXPECT_TRUE(log.contains("Patches will not be installed since --skip-patch option was specified."));
    EXPECT_TRUE(world.journal.empty());
    EXPECT_FALSE(wxtest::exists(MUInstalledDB::dbPath()));
}

// A store entry for another version than the loaded release's is passed
// over; the products after it are still patched.
TEST(InstallPatches, AnEntryOfAnotherVersionIsSkipped) {
    InstallWorld world;
    world.release->setInstalledVersion("18.0.2");
    world.packages("talvo", "18.0.2-1", "18.0.2-1");
    // Both patches name their item "talvo~1/1", as the product version is left out. Were the
    // 18.0.1 entry run too, the journal would hold six lines instead of the three expected below.
    world.patch("talvo", "18.0.1", "1", 1);
    world.patch("talvo", "18.0.2", "1", 1);
    wxtest::LogCapture log(2);
    EXPECT_TRUE(world.install());
    EXPECT_TRUE(
        log.contains("Skip patches for product talvo-18.0.1 because components were loaded for other product "
                     "version or not loaded at all."));
    EXPECT_EQ((std::vector<std::string>{"talvo~1/1 check", "talvo~1/1 prepare", "talvo~1/1 apply"}), world.journal);
}

// Per product, every accepted patch is checked before any is prepared and
// prepared before any is applied; the products go one after the other, and
// the closing lines come once.
TEST(InstallPatches, PhasesRunPatchByPatchWithinEachProduct) {
    InstallWorld world;
    auto ovq = std::make_shared<Product>("ovq", "OVQ", false);
    auto ovqRelease = std::make_shared<Release>(ovq, "OVQ_4_5_0", "OVQ 4.5.0", "", "4.5.0", "1.0");
    auto ovqBuild = std::make_shared<Build>(ovqRelease, "Linux", "Debian", "12", "x86_64", "", "", "o.xml", "");
    world.addProduct(ovqRelease, ovqBuild, "ovq");
    world.release->setInstalledVersion("18.0.2");
    // Both releases need an installed version; without one the product would be refused as not
    // installed, as the third row of the first test shows.
    ovqRelease->setInstalledVersion("4.5.0");
    world.packages("talvo", "18.0.2-1", "18.0.2-1");
    world.packages("ovq", "4.5.0-1", "4.5.0-1");
    // Two items in the first patch and one in the second tell the possible orders apart: nine
    // talvo lines are expected, three per phase, and then the three of ovq.
    world.patch("talvo", "18.0.2", "1", 2);
    world.patch("talvo", "18.0.2", "2", 1);
    world.patch("ovq", "4.5.0", "7", 1);
    wxtest::LogCapture log(0);
    EXPECT_TRUE(world.install());
    EXPECT_EQ((std::vector<std::string>{
                  "talvo~1/1 check", "talvo~1/2 check", "talvo~2/1 check",
                  "talvo~1/1 prepare", "talvo~1/2 prepare", "talvo~2/1 prepare",
                  "talvo~1/1 apply", "talvo~1/2 apply", "talvo~2/1 apply",
                  "ovq~7/1 check", "ovq~7/1 prepare", "ovq~7/1 apply"}),
              world.journal);
    EXPECT_EQ(1, log.count(Messages::get("process_install_patches")));
    EXPECT_EQ(1, log.count(Messages::get("process_patches_installed")));
    // Both talvo patches were applied in turn, and the later one is what the database reports.
    EXPECT_EQ("2", MUInstalledDB::instance().getInstalledPatch("talvo", "18.0.2")->version.toString());
    EXPECT_EQ("7", MUInstalledDB::instance().getInstalledPatch("ovq", "4.5.0")->version.toString());
}

} // namespace
