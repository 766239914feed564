// The components page over the sample's Debian build as the build loader
// makes its tree, each case a scripted session on a pseudo-terminal: the
// screen, and the requests that the page leaves on the components.

#include "ui/text/text_dlg_components.h"

#include <gtest/gtest.h>

#include "components/component_manager.h"
#include "listings/loaded_tree.h"
#include "messages/messages.h"
#include "support/test_support.h"
#include "ui/text/components_world.h"

namespace {

using listingstest::LoadedTree;
using wxtest::componentsSession;

std::string golden(const std::string& name) { return wxtest::readFile(WX_TEST_DATA_DIR "/wizard/components/" + name); }


class ComponentsPage : public listingstest::ListingTest {};

TEST_F(ComponentsPage, OneProductFromAFreshSystem) {
    wxtest::SampleSourceCopy copy;
    const listingstest::EmptyDpkg nothing;
    LoadedTree run(copy.path(), nothing.path(), {"TALVO_18_0_2"});
    const std::string shown = componentsSession(run, {"talvo"}, {{"]: ", "q\n"}});
    EXPECT_EQ(shown, golden("fresh.txt"));
}

} // namespace
