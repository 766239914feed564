// The disk-space page on a file system of a known size: F goes forward only
// when the installation fits. Sessions on a pseudo-terminal.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/diskspace.h"
#include "messages/messages.h"
#include "support/sized_mount.h"
#include "support/test_support.h"
#include "ui/text/dialog_session.h"
#include "ui/text/text_dlg_disk_space.h"

namespace {

using wxtest::dialogSession;

using wxtest::text;

// Serves both as the text a step waits for and as the end of the expected page.
const std::string kHint = " [F/b/q]: ";

// Builds the expected screen around a report made by printDiskSpaceRequirements itself, so
// comparisons check the layout, the legend and the prompt rather than the report's own figures.
std::string pageOf(const ComponentManager::disk_space_t& required) {
    std::ostringstream report;
    printDiskSpaceRequirements(RequiredSpace(required.begin(), required.end()), report);
    return "\n\n\n\n\n" + text("diskspace_page_hdr") + "\n" + std::string(79, '=') + "\n\n" + report.str() + "\n" +
           text("wizard_legend_header") + "\n" + text("wizard_legend_f_forward") + "\n" + text("wizard_legend_b_back") +
           "\n" + text("wizard_legend_q_quit") + "\n\n" + text("wizard_prompt_action") + kHint;
}

TEST(DiskSpacePage, ForwardOnlyWhenItFits) {
    wxtest::TempDir scratch;
    const wxtest::SizedMount disk(scratch / "disk", 8192);
    const std::uint32_t free = static_cast<std::uint32_t>(disk.freeKbByStat());
    // The fitting case asks for 500 + 500 = 1000 on this one mount, so more than that must be
    // free.
    ASSERT_GT(free, 1000u);
    const ComponentManager::disk_space_t fits = {{disk.path() + "/opt", 500}, {disk.path() + "/var", 500}};
    // Neither entry alone exceeds the free space; only their sum, free + 500, does. The page must
    // therefore add up what falls on the same file system.
    const ComponentManager::disk_space_t tooMuch = {{disk.path() + "/opt", free}, {disk.path() + "/var", 500}};
    EXPECT_TRUE(TextDlgDiskSpace(fits).hasEnoughSpace());
    EXPECT_FALSE(TextDlgDiskSpace(tooMuch).hasEnoughSpace());
    // With nothing required there is nothing that could fail to fit.
    EXPECT_TRUE(TextDlgDiskSpace(ComponentManager::disk_space_t()).hasEnoughSpace());

    TextDlgDiskSpace page(fits);
    // Unknown answers get only the retry prompt, without a new page; the empty line then counts as
    // forward and gives 200.
    EXPECT_EQ(
        dialogSession([&] { return std::to_string(page.run()); }, {{kHint, "2\n"}, {kHint, "x\n"}, {kHint, "\n"}}),
        pageOf(fits) + "2\n" + text("wizard_prompt_action_retry") + kHint + "x\n" + text("wizard_prompt_action_retry") +
            kHint + "\n=> 200\n");

    // Too little space: F draws the page and its report again.
    TextDlgDiskSpace full(tooMuch);
    // "n" is forward as well and is refused just like "f": each draws the whole page again, so the
    // page stands three times before "b" ends the run with 201.
    EXPECT_EQ(
        dialogSession([&] { return std::to_string(full.run()); }, {{kHint, "n\n"}, {kHint, "f\n"}, {kHint, "b\n"}}),
        pageOf(tooMuch) + "n\n" + pageOf(tooMuch) + "f\n" + pageOf(tooMuch) + "b\n=> 201\n");
    // The same page object can run again, since the earlier run took place in a child. Capital
    // letters are accepted too.
    EXPECT_EQ(dialogSession([&] { return std::to_string(full.run()); }, {{kHint, "Q\n"}}),
              pageOf(tooMuch) + "Q\n=> 202\n");
}

} // namespace
