// The packages page: its counts, the kernel question, and the package list
// in less, in more, or printed when neither pager can run. The pagers need
// a real terminal and run in tmux; the rest are sessions on a
// pseudo-terminal.

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include "core/spawn.h"
#include "messages/messages.h"
#include "reports/packages_report.h"
#include "support/log_capture.h"
#include "support/sandbox.h"
#include "support/test_support.h"
#include "support/tmux_session.h"
#include "ui/text/dialog_session.h"
#include "ui/text/package_plan.h"
#include "ui/text/text_dlg_packages.h"

namespace {

using wxtest::dialogSession;
using wxtest::PackagePlan;
using wxtest::TerminalStep;

using wxtest::text;

std::string packagesGolden(const std::string& name) { return wxtest::readFile(WX_TEST_DATA_DIR "/wizard/packages/" + name); }

const std::string kHint = " [F/b/q/s]: ";
// tmux shows no blank at the end of a line.
const std::string kShownHint = " [F/b/q/s]:";
// The wait for Enter after a message.
std::string enter() { return text("message_press_enter") + " "; }
const char* const kLessPrompt = "Use arrow keys for navigation and 'q' to return to installer";

std::string counts(const DlgPackages& page) {
    return std::to_string(page.installCount) + " " + std::to_string(page.upgradeCount) + " " +
           std::to_string(page.removeCount);
}

std::string listOf(PackagePlan& plan) {
    std::ostringstream out;
    PackagesReporter(plan.list, &plan.repository, false).put(out);
    return out.str();
}

TEST(PackagesCounts, InstallUpgradeRemove) {
    const struct {
        const char* name;
        void (*fill)(PackagePlan&);
        const char* counts;
    } table[] = {
        {"one new, two upgrades, one removal", wxtest::fillSamplePlan, "1 2 1"},
        // A dummy that names nothing to remove counts as an upgrade when a
        // package of its name is installed, and nowhere otherwise.
        {"dummy without obsoletes, not installed", [](PackagePlan& p) { p.add('d', "helper", "1-1"); }, "0 0 0"},
        {"dummy without obsoletes, installed",
         [](PackagePlan& p) {
             p.installed("helper", "0.9-1");
             p.add('d', "helper", "1-1");
         },
         "0 1 0"},
        {"dummy with obsoletes removes", [](PackagePlan& p) { p.add('d', "dropper", "1-1", "O:gone\n"); }, "0 0 1"},
        {"third-party package of an installed name upgrades",
         [](PackagePlan& p) {
             p.installed("libz", "1-1");
             p.add('t', "libz", "2-1");
         },
         "0 1 0"},
        // The resolver keeps an installed package that a new one needs in
        // the list: nothing happens to it (it is no upgrade of itself).
        {"installed package the plan leans on",
         [](PackagePlan& p) {
             p.installed("talvo-base", "18.0.2-1");
             p.list.push_back(p.repository.getPkgList().back());
             p.add('b', "talvo-panel", "18.0.2-1");
         },
         "1 0 0"},
        {"nothing", [](PackagePlan&) {}, "0 0 0"},
    };
    for (const auto& row : table) {
        PackagePlan plan;
        row.fill(plan);
        EXPECT_EQ(counts(TextDlgPackages(plan.list, plan.repository, false)), row.counts) << row.name;
    }
}

std::string session(PackagePlan& plan, bool newKernel, const std::vector<TerminalStep>& steps) {
    return dialogSession([&] { return std::to_string(TextDlgPackages(plan.list, plan.repository, newKernel).run()); },
                         steps);
}

// The page with its counts and the kernel warning; F asks the kernel
// question without a default, every kernel package of the list between its
// two texts: "" is refused, no draws the page again. Then, once, whether to
// change the system, with the counts: no draws the page again too.
TEST(PackagesPage, CountsAndKernelQuestion) {
    PackagePlan plan;
    wxtest::fillSamplePlan(plan);
    // A second kernel package, known by what it provides.
    plan.add('b', "linux-image", "6.2-1", "P:kernel\n");
    EXPECT_EQ(session(plan, true,
                      {{kHint, "3\n"},
                       {kHint, "x\n"},
                       {kHint, "f\n"},
                       {" [y/n]: ", "\n"},
                       {" [y/n]: ", "no\n"},
                       {kHint, "\n"},
                       {" [y/n]: ", "y\n"},
                       {" [Y/n]: ", "n\n"},
                       {kHint, "f\n"},
                       {" [y/n]: ", "y\n"},
                       {" [Y/n]: ", "\n"}}),
              packagesGolden("kernel.txt"));
    // Without the flag F asks only whether to go on, kernel packages or not.
    const std::string shown = session(plan, false, {{kHint, "\n"}, {" [Y/n]: ", "y\n"}});
    EXPECT_EQ(shown.substr(shown.rfind(text("wizard_prompt_action"))),
              text("wizard_prompt_action") + kHint + "\n\n" +
                  (boost::format(text("packages_confirm_counts")) % 2 % 2 % 1).str() + "\n" +
                  text("question_continue") + " [Y/n]: y\n=> 200\n");
    EXPECT_EQ(shown.find(text("packages_install_kernel")), std::string::npos);

    // Nothing removed: no remove line; zero counts keep theirs.
    PackagePlan upgradeOnly;
    upgradeOnly.installed("libx", "1.0-1");
    upgradeOnly.add('u', "libx", "1.2-1");
    const std::string page = session(upgradeOnly, false, {{kHint, "b\n"}});
    EXPECT_NE(page.find((boost::format(text("packages_page_body_install")) % 0).str() + "\n" +
                        (boost::format(text("packages_page_body_upgrade")) % 1).str() + "\n\n" +
                        text("wizard_legend_header")),
              std::string::npos)
        << page;
    EXPECT_EQ(page.substr(page.rfind("=> ")), "=> 201\n");
}

// Without less and more the warning is logged, the list printed, and the
// page waits for Enter. A pipe that cannot be opened prints the list too.
TEST(PackagesPage, ListWithoutPager) {
    PackagePlan plan;
    wxtest::fillSamplePlan(plan);
    const std::string list = listOf(plan);
    const std::string printed = list + "\n\n\n\n" + enter() + "\n";
    int status = -1;
    const std::string shown = dialogSession(
        [&] {
            // The pagers go in this child's own view of the system.
            if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace");
            wxtest::overlayDirectory("/usr/bin");
            for (const char* pager : {"/usr/bin/less", "/usr/bin/more"}) std::remove(pager);
            wxtest::LogCapture log(3);
            const int result = TextDlgPackages(plan.list, plan.repository, false).run();
            return std::to_string(result) + (log.contains(text("err_no_pagers")) ? " warned" : "");
        },
        {{kHint, "s\n"}, {enter(), "\n"}, {kHint, "q\n"}}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(
        shown.find(kHint + "s\n" + text("err_no_pagers") + "\n" + printed + "\n\n\n\n\n" + text("packages_page_hdr")),
        std::string::npos)
        << shown;
    EXPECT_EQ(shown.substr(shown.rfind("=> ")), "=> 202 warned\n");

    const std::string failedPipe = dialogSession(
        [&] {
            TextDlgPackages::startPager = [](const spawn::Command&) -> spawn::Process {
                throw spawn::StartFailure("less", ENOENT);
            };
            return std::to_string(TextDlgPackages(plan.list, plan.repository, false).run());
        },
        {{kHint, "S\n"}, {enter(), "\n"}, {kHint, "Q\n"}});
    EXPECT_NE(failedPipe.find(kHint + "S\n" + printed + "\n\n\n\n\n" + text("packages_page_hdr")), std::string::npos)
        << failedPipe;
    EXPECT_EQ(failedPipe.substr(failedPipe.rfind("=> ")), "=> 202\n");
}

// Where the pager's copy of the list goes in the session below.
std::string pagerCopy;

// The list reaches the pager with the control characters of the packages'
// names and versions, which come from catalogues and repositories, as
// escapes: a pager shows what it is given, and "more" gives the terminal
// its commands as they are.
TEST(PackagesPage, ThePagerGetsNoTerminalCommands) {
    PackagePlan plan;
    plan.add('b', "talvo\x1b]0;pwned\x07", "18.0.2-1");
    plan.add('b', "libz", "1.0\xc2\x9b" "2J-1");
    plan.repository.resolveRequires();
    wxtest::TempDir dir;
    pagerCopy = dir / "pager-input";
    const std::string shown = dialogSession(
        [&] {
            TextDlgPackages::startPager = [](const spawn::Command&) {
                return spawn::Process(spawn::Command({"/bin/sh", "-c", "cat > \"$0\"", pagerCopy}).pipeToChild(0));
            };
            return std::to_string(TextDlgPackages(plan.list, plan.repository, false).run());
        },
        {{kHint, "s\n"}, {kHint, "q\n"}});
    EXPECT_EQ(shown.substr(shown.rfind("=> ")), "=> 202\n") << shown;
    const std::string list = wxtest::readFile(pagerCopy);
    EXPECT_NE(list.find("talvo\\x1b]0;pwned\\x07-18.0.2-1"), std::string::npos) << list;
    EXPECT_NE(list.find("libz-1.0\\xc2\\x9b2J-1"), std::string::npos) << list;
    EXPECT_EQ(list.find_first_of("\x1b\x07\x9b"), std::string::npos) << list;
}

// In less the list shows with the prompt text, the pager offers no shell,
// and q returns to the page at once; Ctrl-C in the pager is the pager's
// alone, and q after it returns to the page as well.
TEST(PackagesPager, Less) {
    wxtest::TmuxSession session({WX_DIALOG_RUNNER, "packages"}, {100, 30, {}, {}});
    ASSERT_TRUE(session.waitFor(kShownHint)) << session.screen();
    session.type("s");
    session.press("Enter");
    ASSERT_TRUE(session.waitFor(kLessPrompt)) << session.screen();
    EXPECT_NE(session.screen().find("[I] talvo-panel-18.0.2-1.x86_64"), std::string::npos) << session.screen();
    session.type("!");
    ASSERT_TRUE(session.waitFor("Command not available")) << session.screen();
    session.press("C-c");
    // The prompt back in place of the message: less has dealt with the
    // interrupt. A key typed before that may go with the interrupt (as the
    // answer to the message, or dropped with the terminal's input).
    ASSERT_TRUE(session.waitFor(kLessPrompt)) << session.screen();
    session.type("q");
    // The page again right behind the answer: no wait for Enter.
    ASSERT_TRUE(session.waitFor(kShownHint + " s\n\n\n\n\n\n" + text("packages_page_hdr"))) << session.screen();
    EXPECT_EQ(session.screen().find(text("message_press_enter")), std::string::npos) << session.screen();
    session.type("q");
    session.press("Enter");
    ASSERT_TRUE(session.waitForExit()) << session.screen();
    EXPECT_EQ(session.exitStatus(), 0);
    const std::string shown = session.screen();
    EXPECT_EQ(shown.substr(shown.rfind("=> ")), "=> 202\n") << shown;
}

// Without less on the PATH the list goes through "more -d" (which waits at
// the end of its input), and the page waits for Enter before it is drawn
// again.
TEST(PackagesPager, More) {
    wxtest::TempDir bin;
    ASSERT_EQ(symlink("/usr/bin/more", (bin / "more").c_str()), 0);
    wxtest::TmuxSession session({WX_DIALOG_RUNNER, "packages"}, {100, 30, {"PATH=" + bin.path()}, {}});
    ASSERT_TRUE(session.waitFor(kShownHint)) << session.screen();
    session.type("s");
    session.press("Enter");
    ASSERT_TRUE(session.waitFor("[Press space to continue, 'q' to quit.]")) << session.screen();
    const std::string list = session.screen();
    EXPECT_NE(list.find("[R] oldmail-2.0-1.x86_64"), std::string::npos) << list;
    EXPECT_EQ(list.find(kLessPrompt), std::string::npos) << list;
    session.type("q");
    ASSERT_TRUE(session.waitFor(text("message_press_enter"))) << session.screen();
    session.press("Enter");
    ASSERT_TRUE(session.waitFor(text("message_press_enter") + "\n\n\n\n\n\n" + text("packages_page_hdr")))
        << session.screen();
    session.type("b");
    session.press("Enter");
    ASSERT_TRUE(session.waitForExit()) << session.screen();
    const std::string shown = session.screen();
    EXPECT_EQ(shown.substr(shown.rfind("=> ")), "=> 201\n") << shown;
}

} // namespace
