#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/util.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "updates/bootstrapper.h"
#include "updates/mu_installed_db.h"
#include "updates/mu_patch.h"
#include "patch_world.h"

namespace {

// A release 17.5 whose build carries bootstrap actions that append their
// command's text to a marker file, and an installed-patches database that
// records the patch version `installed` ("" for none).
struct PostPatchWorld : wxtest::PatchWorld {
    explicit PostPatchWorld(const std::string& installed) : PatchWorld("", "17.5") {
        entry.productId = "talvo";
        entry.productVersion = "17.5";
        if (!installed.empty())
            MUInstalledDB::instance().setInstalled(MUPatch("talvo", "17.5", installed, "", false, false, ""));
    }

    // Gives the build the actions ("action" elements).
    void serve(const std::string& actions) {
        TiXmlDocument document;
        document.Parse(("<bootstrapper>" + actions + "</bootstrapper>").c_str());
        ASSERT_FALSE(document.Error()) << actions;
        Bootstrapper::parseActions(build->bootstrapper_actions, *document.RootElement(), "TALVO_17_5");
    }

    void run() { manager->runPostPatchActions(entry, build); }

    // An action that appends the quoted text to the marker.
    std::string marking(const std::string& attributes, const std::string& text) const {
        return "<action " + attributes + " exec-cmd=\"echo '" + text + "' &gt;&gt; " + marker() + "\"/>";
    }
    std::string marker() const { return scratch / "marker"; }

    wxtest::TempDir scratch;
    MicroUpdateManager::ProductPatches entry;
};

const std::string kEvil = "3$(touch /tmp/postpatchran)";

// Every "post-patch" action of the build runs, in list order, whatever its
// stage, operation, order and criticality, with the short version text of the
// recorded patch in place of every "$MICROUPDATE_VERSION"; a failing action
// does not stop the ones after it. A version that holds other characters
// than a version's is never put into a command line.
TEST(PostPatchActions, RunInListOrderWithTheInstalledVersion) {
    const struct {
        const char* name;
        std::string installed;
        std::string version;   // what the commands see
        std::vector<std::string> logged;
    } cases[] = {
        {"epoch and release", "2:17.5-3", "2:17.5", {}},
        {"plain", "4", "4", {}},
        {"no patch recorded", "", "$MICROUPDATE_VERSION",
         {"Warning: apply post-mu actions for product talvo but patch was not found"}},
        {"not a version", kEvil, "$MICROUPDATE_VERSION",
         {"Warning: the patch version '" + kEvil +
          "' holds characters other than a version's; post-patch actions run without it"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PostPatchWorld world(c.installed);
        const std::string v = "$MICROUPDATE_VERSION";
        world.serve(
            world.marking("sequence=\"post-patch\"", "first " + v + " " + v) +
            world.marking("sequence=\"post\"", "post") +
            "<action sequence=\"post-patch\" exec-cmd=\"exit 1\"/>" +
            world.marking("sequence=\"post-patch\" stage=\"rollback\" operation=\"remove\" sequence-order=\"-5\" "
                          "critical=\"false\"",
                          "second " + v + "/" + v) +
            world.marking("sequence=\"prep\"", "prep"));
        wxtest::LogCapture log(2);
        world.run();
        EXPECT_EQ((std::vector<std::string>{"first " + c.version + " " + c.version,
                                            "second " + c.version + "/" + c.version}),
                  wxtest::readLines(world.marker()));
        for (const std::string& line : c.logged) EXPECT_TRUE(log.contains(line)) << line;
        EXPECT_FALSE(wxtest::exists("/tmp/postpatchran"));
        // The build's own actions keep their commands.
        EXPECT_NE(std::string::npos,
                  dynamic_cast<const Bootstrapper::Action_ExecCmd&>(*world.build->bootstrapper_actions[0])
                      .command.find(v));
    }
}

// What execute raises (here a command ended by a signal) leaves the run of
// the actions at once.
TEST(PostPatchActions, AnActionEndedByASignalStopsThem) {
    PostPatchWorld world("4");
    world.serve("<action sequence=\"post-patch\" exec-cmd=\"kill -9 $$\"/>" +
                world.marking("sequence=\"post-patch\"", "after"));
    EXPECT_NE("none", wxtest::failureOf([&] { world.run(); }));
    EXPECT_FALSE(wxtest::exists(world.marker()));
}

} // namespace
