#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/run_records.h"
#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "config/options.h"
#include "core/fileops.h"
#include "core/log.h"
#include "messages/messages.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "patch_world.h"
#include "transfer/file_fetcher.h"
#include "updates/micro_update_manager.h"
#include "updates/mu_installed_db.h"

namespace {

// What the walk accepted: "version:reason" in visit order.
class Recorder : public MicroUpdateManager::Visitor {
public:
    using Visitor::Visitor;
    void visit(const std::weak_ptr<MUPatch>& patch, WxComponent* base, int reason) override {
        if (!accepted.empty()) accepted += " ";
        accepted += patch.lock()->version.toString() + ":" + std::to_string(reason);
        lastBase = base;
    }
    std::string accepted;
    WxComponent* lastBase = nullptr;
};

// The world's release with a patch list of the given patches ("<patch .../>"
// elements), read, and an installed-patches database in the home directory
// that records `installedPatch` ("" for none).
struct SelectionWorld : wxtest::PatchWorld {
    SelectionWorld(const std::string& patches, const std::string& installedPatch, const std::string& version = "18.0.2")
        : PatchWorld("", version) {
        if (!installedPatch.empty()) {
            std::filesystem::create_directories(fileops::dirname(MUInstalledDB::dbPath()));
            wxtest::writeFile(MUInstalledDB::dbPath(),
                              "<?xml version=\"1.0\"?>\n<patches><product id=\"talvo\" version=\"" + version +
                                  "\" installed-at=\"20260101T000000\"><patch version=\"" + installedPatch +
                                  "\" timestamp=\"\" installed-at=\"20260102T000000\"/></product></patches>\n");
        }
        serve({{"list.xml", "<patches><product id=\"talvo\" version=\"" + version + "\">" + patches +
                                "</product></patches>"}});
        manager->addBuildPatchLists(build);
    }

    std::string accepted() {
        Recorder recorder(&components);
        manager->accept(recorder, "");
        return recorder.accepted;
    }
};

const char kTwoThreeFour[] = "<patch version=\"2\"/><patch version=\"3\"/><patch version=\"4\"/>";

TEST(PatchSelection, InstalledThreeOfTwoThreeFour) {
    const struct {
        const char* name;
        int force;   // 0 none, 1 force reinstall, 2 force reinstall and force old
        std::string accepted;
        std::vector<std::string> logged;
    } cases[] = {
        {"plain", 0, "4:0",
         {"DEBUG: patch talvo-18.0.2~patch2 is already installed, skip it.",
          "DEBUG: patch talvo-18.0.2~patch3 is already installed, skip it.",
          "DEBUG: patch talvo-18.0.2~patch4 not installed, accept."}},
        {"force reinstall", 1, "3:1 4:0",
         {"DEBUG: patch talvo-18.0.2~patch2 is older than already installed, skip it",
          "DEBUG: accept patch talvo-18.0.2~patch3 because force_reinstall."}},
        {"force old", 2, "2:2 3:1 4:0",
         {"DEBUG: accept patch talvo-18.0.2~patch2 because --reinstall-patch forces reinstallation of old patches"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionWorld world(kTwoThreeFour, "3");
        if (c.force > 0) world.manager->setForceReinstall(c.force == 2);
        wxtest::LogCapture log(3);
        EXPECT_EQ(c.accepted, world.accepted());
        for (const std::string& line : c.logged) EXPECT_TRUE(log.contains(line)) << line;
        EXPECT_TRUE(world.manager->needsPatch(""));
        EXPECT_TRUE(world.manager->needsPatch("talvo"));
        EXPECT_FALSE(world.manager->needsPatch("ovq"));
    }
}

TEST(PatchSelection, ReinstallOptionForcesOldPatches) {
    SelectionWorld world(kTwoThreeFour, "3");
    Options::instance().reinstallPatch = true;
    MicroUpdateManager reinstalling(&world.fetcher, &world.components);
    reinstalling.addBuildPatchLists(world.build);
    EXPECT_TRUE(reinstalling.isForceReinstall());
    EXPECT_TRUE(reinstalling.isForceOld());
    Recorder recorder(&world.components);
    reinstalling.accept(recorder, "talvo");
    EXPECT_EQ("2:2 3:1 4:0", recorder.accepted);
}

TEST(PatchSelection, UnsafeOnlyWithForceReinstallAndForceOldLeftAsFound) {
    SelectionWorld world(kTwoThreeFour, "3");
    EXPECT_FALSE(world.manager->isPatchUnsafe());
    EXPECT_FALSE(world.manager->isForceOld());
    world.manager->setForceReinstall(false);
    EXPECT_TRUE(world.manager->isPatchUnsafe());
    EXPECT_FALSE(world.manager->isForceOld());
    EXPECT_EQ("3:1 4:0", world.accepted());
    world.manager->setForceReinstall(true);
    EXPECT_TRUE(world.manager->isPatchUnsafe());
    EXPECT_TRUE(world.manager->isForceOld());
    // A database without the older patches: nothing older to reinstall.
    SelectionWorld fresh(kTwoThreeFour, "");
    fresh.manager->setForceReinstall(false);
    EXPECT_FALSE(fresh.manager->isPatchUnsafe());
}

TEST(PatchSelection, AnOlderPatchWithItemsIsNamedOncePerWalk) {
    SelectionWorld world("<patch version=\"1\"><package><shell cmd=\"true\"/></package></patch>"
                         "<patch version=\"2\"/><patch version=\"3\"/>",
                         "");
    wxtest::LogCapture log(3);
    EXPECT_EQ("1:0 2:0 3:0", world.accepted());
    EXPECT_EQ(1, log.count("DEBUG: Warning: product talvo-18.0.2 contains non-empty patch "));
    EXPECT_TRUE(log.contains("DEBUG: Warning: product talvo-18.0.2 contains non-empty patch 1 that is not last (among 3 "
                             "patches). Will process it anyway."));
}

TEST(PatchSelection, MarksTheBaseComponentOnlyWhenAPatchIsAccepted) {
    const auto installed = [](SelectionWorld& world) {
        world.release->setInstalledVersion("18.0.2");
        world.release->setInstallationState(Release::STATE_ACTUAL);
        world.release->setUpdateMode(Release::MODE_UP2DATE);
    };
    SelectionWorld pending(kTwoThreeFour, "3");
    installed(pending);
    pending.manager->markComponentsWithMicroUpdates();
    EXPECT_TRUE(pending.base->isMicroUpdateAvailable());
    EXPECT_EQ(1, pending.release->getUpdateKind());
    SelectionWorld done(kTwoThreeFour, "4");
    installed(done);
    done.manager->markComponentsWithMicroUpdates();
    EXPECT_FALSE(done.base->isMicroUpdateAvailable());
    EXPECT_EQ(0, done.release->getUpdateKind());
}

TEST(PatchSelection, AProductWithoutComponentsStopsTheWalk) {
    SelectionWorld world(kTwoThreeFour, "");
    // The tree holds another product's component only.
    auto ovq = std::make_shared<Product>("ovq", "OVQ", false);
    auto release = std::make_shared<Release>(ovq, "OVQ", "OVQ", "", "4.2.1", "1.0");
    auto build = std::make_shared<Build>(release, "Linux", "Debian", "12", "x86_64", "", "", "o.xml", "");
    world.components.topNodes.clear();
    world.components.topNodes.push_back(std::make_shared<WxComponent>(build, "base"));
    EXPECT_EQ(wxtest::describeError(internalError("ComponentManager", 84)),
              wxtest::failureOf([&] { world.accepted(); }));
    world.components.topNodes.clear();
    EXPECT_EQ("3,1,1,3|" + Messages::get("err_binf3_nocomps2") + "\n", wxtest::failureOf([&] { world.accepted(); }));
}

TEST(PatchSelection, ReleaseQueriesByProductAndVersion) {
    SelectionWorld world("<patch version=\"2\" timestamp=\"t\"/><patch version=\"10\"/>", "");
    EXPECT_EQ("10", world.manager->getLatestPatch("talvo", "18.0.2")->version.toString());
    EXPECT_EQ(2u, world.manager->getPatches("talvo", "18.0.2").size());
    EXPECT_EQ(nullptr, world.manager->getLatestPatch("talvo", "18.0.3"));
    EXPECT_EQ(nullptr, world.manager->getLatestPatch("ovq", "18.0.2"));
    EXPECT_TRUE(world.manager->getPatches("talvo", "18.0.3").empty());
}

// Patches are stored and recorded under the list's text of the release; the
// release's own version finds them through it.
TEST(PatchSelection, OneKeyForTheStoreAndTheDatabase) {
    SelectionWorld epoch("<patch version=\"2:17.5-3\"/>", "", "1:17.5-3");
    EXPECT_EQ("1:17.5-3", epoch.manager->productVersionKey(*epoch.release));
    EXPECT_EQ("2:17.5-3:0", epoch.accepted());
    // Without a list that names it: the version without epoch and release.
    auto product = std::make_shared<Product>("talvo", "Talvo", false);
    const Release other(product, "T", "T", "", "1:17.6-1", "1.0");
    EXPECT_EQ("17.6", epoch.manager->productVersionKey(other));
}

// A damaged database: no patch is accepted (nothing says what is installed),
// and the manager's end neither raises nor writes over the file.
TEST(PatchSelection, ADamagedDatabaseAcceptsNothingAndIsKept) {
    auto world = std::make_unique<SelectionWorld>(kTwoThreeFour, "");
    std::filesystem::create_directories(fileops::dirname(MUInstalledDB::dbPath()));
    wxtest::writeFile(MUInstalledDB::dbPath(), "<patches><product");
    // A run that has not read the database yet.
    RunRecords laterRun;
    wxtest::LogCapture log(1);
    EXPECT_EQ("", world->accepted());
    EXPECT_FALSE(world->manager->needsPatch(""));
    world->manager.reset();
    EXPECT_EQ(1, log.count("Warning: the installed-patches database " + MUInstalledDB::dbPath()));
    EXPECT_EQ(0, log.count("Error: failed to read or save microupdates.xml: "));
    EXPECT_EQ("<patches><product", wxtest::readFile(MUInstalledDB::dbPath()));
}

// A patch's command may change the database file (a product's script that
// puts back a copy of root's home, say): the run then reads the file again
// when it records the patch, and the walk that applies the later patches
// must go on with the database as it is now, not with the one it started.
TEST(PatchSelection, TheDatabaseFileChangedByAPatchDoesNotStopTheWalk) {
    const std::string touch = "touch -d @1000000000 " + MUInstalledDB::dbPath();
    SelectionWorld world("<patch version=\"2\"><package><shell cmd=\"" + touch +
                             "\"/></package></patch><patch version=\"3\"/><patch version=\"4\"/>",
                         "1");
    std::vector<std::string> failures;
    world.manager->apply(nullptr, nullptr, "talvo", failures);
    EXPECT_TRUE(failures.empty());
    const MUInstalledDB::PatchRecord* last = MUInstalledDB::instance().getInstalledPatch("talvo", "18.0.2");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ("4", last->version.toString());
}

// A patch is applied once: its record, saved and read by the next run, holds
// the whole version, so a patch version with a release part ("4-1") is not
// taken for a newer patch than the recorded one run after run.
TEST(PatchSelection, AnAppliedPatchIsNotAcceptedByTheNextRun) {
    for (const std::string version : {"4", "4-1", "2:17.5-3"}) {
        SCOPED_TRACE(version);
        SelectionWorld world("<patch version=\"" + version + "\"/>", "");
        std::vector<std::string> failures;
        world.manager->apply(nullptr, nullptr, "talvo", failures);
        MUInstalledDB::instance().flush();
        RunRecords nextRun;
        EXPECT_EQ("", world.accepted());
        EXPECT_FALSE(world.manager->needsPatch("talvo"));
    }
}

// A patch list may be written in another encoding than UTF-8; its bytes that
// are no UTF-8 must not make the database unreadable for the next run (which
// would then apply no patch at all), nor make it miss the recorded patch.
TEST(PatchSelection, AListInAnotherEncodingLeavesADatabaseTheNextRunReads) {
    const struct {
        const char* name;
        std::string product;   // the "product" element's attributes
        std::string patch;     // the "patch" element's attributes
    } cases[] = {
        {"timestamp", "version=\"18.0.2\"", "version=\"4\" timestamp=\"caf\xe9\""},
        {"patch version", "version=\"18.0.2\"", "version=\"4\xe9\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::PatchWorld world;
        world.serve({{"list.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<patches><product id=\"talvo\" " +
                                      c.product + "><patch " + c.patch + "/></product></patches>"}});
        world.manager->addBuildPatchLists(world.build);
        ASSERT_EQ(1u, world.manager->store().size());
        std::vector<std::string> failures;
        world.manager->apply(nullptr, nullptr, "talvo", failures);
        MUInstalledDB::instance().flush();
        RunRecords nextRun;
        EXPECT_EQ("", MUInstalledDB::instance().damage());
        EXPECT_FALSE(world.manager->needsPatch("talvo"));
    }
}

// The catalogue and a patch list may spell one release differently ("18.0.02"
// and "18.0.2"): a run that could not read the list records the release under
// the catalogue's text, later runs record the patches under the list's. The
// save must not drop the record that holds the patches for the other of an
// equal version, or every later run applies them again.
TEST(PatchSelection, TwoSpellingsOfTheReleaseKeepTheRecordedPatch) {
    SelectionWorld world("<patch version=\"4\"/>", "", "18.0.02");
    auto product = std::make_shared<Product>("talvo", "Talvo", false);
    const Release spelledByTheCatalogue(product, "T", "T", "", "18.0.2", "1.0");
    // The earlier run without the list.
    MUInstalledDB::instance().setProductInstalled("talvo", "18.0.2");
    MUInstalledDB::instance().flush();
    {
        RunRecords laterRun;
        EXPECT_EQ("18.0.02", world.manager->productVersionKey(spelledByTheCatalogue));
        std::vector<std::string> failures;
        world.manager->apply(nullptr, nullptr, "talvo", failures);
        MUInstalledDB::instance().flush();
    }
    RunRecords nextRun;
    EXPECT_EQ("", world.accepted());
    EXPECT_NE(nullptr, MUInstalledDB::instance().getInstalledPatch("talvo", "18.0.02"));
}

} // namespace
