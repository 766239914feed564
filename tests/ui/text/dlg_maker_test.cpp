// The text dialog factory: every creator makes its terminal class with the
// arguments it was given, and the arguments it ignores change nothing.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "listings/loaded_tree.h"
#include "support/test_support.h"
#include "ui/text/simple_dialogs.h"
#include "ui/text/text_dlg_adv_settings.h"
#include "ui/text/text_dlg_components.h"
#include "ui/text/text_dlg_disk_space.h"
#include "ui/text/text_dlg_inst_types.h"
#include "ui/text/text_dlg_maker.h"
#include "ui/text/text_dlg_options.h"
#include "ui/text/text_dlg_packages.h"
#include "ui/text/text_dlg_releases.h"
#include "ui/text/package_plan.h"

namespace {

using listingstest::EmptyDpkg;
using listingstest::LoadedTree;

// Gives the dialog as its concrete class, or throws, which fails the test. The unique_ptr keeps
// ownership: a reference taken from a temporary ends with its full expression, so dialogs that are
// looked at over several lines are first held in a named variable.
template <typename Made, typename Base>
Made& as(const std::unique_ptr<Base>& dialog) {
    // A null dialog also ends in the throw, as the cast of a null pointer is null.
    Made* made = dynamic_cast<Made*>(dialog.get());
    if (made == nullptr) throw std::runtime_error("not the expected class");
    return *made;
}

class TextDlgMakerTest : public listingstest::ListingTest {};

// Walks through the creators one by one and reads back the public fields of each dialog. No dialog
// is run, so no terminal is needed.
TEST_F(TextDlgMakerTest, EachCreatorMakesItsTextClass) {
    EmptyDpkg none;
    LoadedTree run(wxtest::sampleSourceDirectory(), none.path(), {"TALVO_18_0_2", "OVQ_4_2_1"});
    wxtest::PackagePlan plan;
    wxtest::fillSamplePlan(plan);
    // Held by the base class, so the calls below go through the DlgMaker interface as a caller's
    // would.
    std::unique_ptr<DlgMaker> maker = std::make_unique<TextDlgMaker>();

    EXPECT_NO_THROW(as<TextDlgHello>(maker->createHello()));

    Downloader::Proxy proxy;
    proxy.host = "proxy.example";
    proxy.port = 8080;
    proxy.user = "alice";
    proxy.password = "pw";
    const auto settings = maker->createAdvSettings("/mnt/media", "/var/dl", proxy);
    const TextDlgAdvSettings& adv = as<TextDlgAdvSettings>(settings);
    // All values differ, so two swapped arguments would show, and the joined text displays them
    // together on a failure.
    EXPECT_EQ(adv.source + " " + adv.targetDirectory + " " + adv.proxyHost + ":" + std::to_string(adv.proxyPort) + " " +
                  adv.proxyUser + " " + adv.proxyPassword,
              "/mnt/media /var/dl proxy.example:8080 alice pw");
    EXPECT_FALSE(adv.noBack);

    const auto releases = maker->createReleases(run.catalogue, &run.repository);
    EXPECT_EQ(as<TextDlgReleases>(releases).lines.size(), 5u);
    EXPECT_EQ(releases->settingsDialog, nullptr);
    // Comparing addresses shows that the dialog refers to the caller's catalogue instead of a
    // copy, so the catalogue must outlive it.
    EXPECT_EQ(&releases->catalogue, &run.catalogue);

    // The first pointer is ignored: the same table whatever it is.
    int anything = 0;
    const auto types = maker->createInstTypes(nullptr, &run.components);
    const auto typesToo = maker->createInstTypes(&anything, &run.components);
    EXPECT_NO_THROW(as<TextDlgInstTypes>(types));
    EXPECT_EQ(types->productTypes, typesToo->productTypes);
    // One entry for each of the two selected products.
    EXPECT_EQ(types->productTypes.size(), 2u);

    const auto packages = maker->createPackages(plan.list, plan.repository, true);
    const TextDlgPackages& page = as<TextDlgPackages>(packages);
    // Three counts in three digits: 1 to install, 2 to upgrade and 1 to remove. The suffix appears
    // only when newKernel is set.
    EXPECT_EQ(std::to_string(page.installCount) + std::to_string(page.upgradeCount) + std::to_string(page.removeCount) +
                  (page.newKernel ? " kernel" : ""),
              "121 kernel");

    const ComponentManager::disk_space_t required = {{"/opt", 10}, {"/var", 20}};
    // The temporary dialog lives until the comparison is done, so its field can be read in place.
    EXPECT_EQ(as<TextDlgDiskSpace>(maker->createDiskSpace(required)).required, required);

    // Questions: the two yes/no creators differ only in the flag.
    const auto yes = maker->createYesNo("Go on?");
    const auto noDefault = maker->createNoYes("Go on?");
    EXPECT_EQ(as<TextDlgYesNo>(yes).question, as<TextDlgYesNo>(noDefault).question);
    EXPECT_TRUE(yes->emptyMeansYes);
    EXPECT_FALSE(noDefault->emptyMeansYes);
    EXPECT_EQ(as<TextDlgMessage>(maker->createMessage("Done.")).text, "Done.");
    const auto prompt = maker->createPrompt("Host", "example.com");
    const TextDlgPrompt& asked = as<TextDlgPrompt>(prompt);
    // The default stays apart from the answer, which is empty as long as the prompt has not run;
    // the bars make that empty last field visible.
    EXPECT_EQ(asked.question + "|" + asked.defaultAnswer + "|" + asked.answer, "Host|example.com|");

    // Dialogs outlive their factory; a second factory makes equal ones.
    maker.reset();
    EXPECT_EQ(as<TextDlgMessage>(TextDlgMaker().createMessage("Done.")).text, "Done.");
    EXPECT_EQ(asked.question, "Host");
    // Both the factory and its dialog are temporaries here; only the table of types is compared,
    // with the one the first factory's dialog holds.
    EXPECT_EQ(TextDlgMaker().createInstTypes(nullptr, &run.components)->productTypes, types->productTypes);
}

// The components and settings pages: their text classes over the given
// component tree and settings.
TEST_F(TextDlgMakerTest, ComponentsAndSettingsPages) {
    EmptyDpkg none;
    LoadedTree run(wxtest::sampleSourceDirectory(), none.path(), {"TALVO_18_0_2"});
    TextDlgMaker maker;
    const auto components = maker.createComponents(run.components, run.catalogue);
    // The same object, not an equal one: what the page requests must land in the tree that the
    // caller goes on to use.
    EXPECT_EQ(&as<TextDlgComponents>(components).components, &run.components);
    const auto options = maker.createOptions(run.settings, &run.repository);
    // As with the components, the page must work on the caller's own settings, which therefore
    // have to outlive it.
    EXPECT_EQ(&as<TextDlgOptions>(options).settings, &run.settings);
}

} // namespace
