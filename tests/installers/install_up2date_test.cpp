/*
 * Runs the up2date back end against an Up2dateWorld that records each command line, and compares
 * those lines, the error text and the failure summary with what is expected. The fixture tests
 * make packages in a Repository, then either pass a list straight to installPackages or call
 * resolvePackages and after it installPkgsStage. The world has to exist before the install call,
 * because the recorded runs are read back from it. The last test does without the fixture and
 * takes one configurator through detection, configuration, installation and restore.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/build_file_objects.h"
#include "core/error.h"
#include "core/progress.h"
#include "installer_fixture.h"
#include "installers/install_up2date.h"
#include "installers/up2date_configurator.h"
#include "installers/up2date_detection.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/sample_source.h"
#include "sample_rpm_run.h"
#include "up2date_world.h"

namespace {

// As a list of runs, one element is one command and each argument in it ends with '|':
// "--nosig|talvo-base|" is one run with two arguments.
typedef std::vector<std::string> Lines;
using wxtest::Up2dateWorld;

// Packages are handed around as plain pointers obtained from `repository`. Members are destroyed
// in reverse order, so the tree that refers to those packages goes before the repository does.
class InstallUp2dateTest : public testing::Test {
protected:
    void SetUp() override {
        wxtest::freshOptions();
        Messages::get("installling_pkgs");
    }
    // The cancellation is kept outside the fixture, so without this reset a test that raises it
    // would also cancel the tests after it.
    void TearDown() override { resetCancellation(); }

    // Feeds the repository a one-package cache record and takes the last list entry as the result,
    // which relies on new packages being appended. Keeping duplicates matters: several cases ask
    // for "talvo-base" again and each call must add an entry. "talvo-base" becomes file
    // talvo-base-1.0-1.i386.rpm.
    const Package* package(const std::string& name) {
        std::istringstream record("F:" + name + "-1.0-1.i386.rpm\nN:" + name + "\nV:1.0\nL:1\nA:i386\nX:\n");
        repository.addFromCache(record, 'b', Repository::DUPS_KEEP_ALL, nullptr);
        return repository.getPkgList().back();
    }
    // Keeps the order of `names`; the expected runs depend on it.
    cpkgs_t packages(const Lines& names) {
        cpkgs_t list;
        for (const std::string& name : names) list.push_back(package(name));
        return list;
    }
    // The request is built from the tree as it stands at this call, so a test that needs
    // components must add them first. Signature checks are skipped by default, which is why most
    // expected runs start with "--nosig". The summary writer captures the fixture, so the back end
    // must not outlive it.
    std::unique_ptr<InstallUp2date> installer(bool skipSignatureCheck = true) {
        InstallRequest request = wxtest::requestOf(tree.manager(), &repository);
        request.choices.skipGpgCheck = skipSignatureCheck;
        auto made = std::make_unique<InstallUp2date>(&repository, request, nullptr);
        made->setStageActions(wxtest::stageActionsOf(tree.manager()));
        made->setSummaryWriter([this](const std::string& text) { summary += text; });
        return made;
    }

    Repository repository;
    wxtest::SelectionTree tree;
    // The writer appends, so a test that compares several summaries has to clear this between
    // cases.
    std::string summary;
};

// Product packages first, updates and hotfixes second; each name one word.
TEST_F(InstallUp2dateTest, HandsTheNamesToUp2dateInTwoRuns) {
    struct Case {
        const char* name;
        Lines packages;
        bool skipSignatureCheck;
        Lines runs;
    };
    // In the mixed case each group keeps its order from the list. "aqvx-updates" lands in the
    // first run although it contains "qvx-updates": the prefix counts at the start of the name and
    // not further in. An empty list starts no run at all, rather than one without names.
    const std::vector<Case> cases = {
        {"hotfixes only", {"qvx-hotfix-1", "qvx-hotfix-2"}, true, {"--nosig|qvx-hotfix-1|qvx-hotfix-2|"}},
        {"no updates", {"talvo-base", "talvo-panel"}, true, {"--nosig|talvo-base|talvo-panel|"}},
        {"both, signatures checked",
         {"qvx-updates-a", "talvo-base", "qvx-hotfix-b", "aqvx-updates"},
         false,
         {"talvo-base|aqvx-updates|", "qvx-updates-a|qvx-hotfix-b|"}},
        {"nothing", {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so the runs compared below are this case's own.
        Up2dateWorld world;
        cpkgs_t list = packages(c.packages);
        installer(c.skipSignatureCheck)->installPackages(list, false);
        EXPECT_EQ(world.up2dateRuns(), c.runs);
        EXPECT_EQ(summary, "");
    }
}

// The request's bootstrapper packages and packages, in that order, make
// the runs; nothing is resolved.
TEST_F(InstallUp2dateTest, RequestsBecomeTheRuns) {
    Up2dateWorld world;
    InstallRequest request;
    request.bootstrapperPackages = packages({"talvo-boot"});
    request.packages = packages({"qvx-hotfix-1", "talvo-base"});
    // Built without the helper above, hence with default choices: the signature check stays on and
    // the expected runs carry no "--nosig".
    InstallUp2date up2date(&repository, request, nullptr);
    cpkgs_t& list = up2date.resolvePackages();
    // One bootstrapper package plus two packages. The list is a reference into the back end and
    // goes unchanged into installPackages, which then splits it into two runs.
    EXPECT_EQ(list.size(), 3u);
    up2date.installPackages(list, false);
    EXPECT_EQ(world.up2dateRuns(), (Lines{"talvo-boot|talvo-base|", "qvx-hotfix-1|"}));
}

TEST_F(InstallUp2dateTest, FailuresStopAndAreSummarised) {
    // The numbers before '|' belong to the error and are compared along with its text.
    const std::string failed = "6,1,3,3|The up2date utility failed to install the required packages.\n";
    const std::string notRun = "Failed to run the up2date utility.\n";
    struct Case {
        const char* name;
        // Exit codes handed out run by run: with {0, 5} the product run succeeds and the update
        // run fails with 5.
        std::vector<int> codes;
        bool withUp2date;
        Lines names;
        std::string failure;
        Lines runs;
        std::string summary;
    };
    // A failing first run must keep the second from starting, so "qvx-hotfix-1" is missing from
    // the first case's runs. "-rf" would be read as an option; the whole list is checked before
    // anything starts, so even the valid "talvo-base" ahead of it is not run. That leaves the
    // summary with a command line without names, return code 0 and no output.
    const std::vector<Case> cases = {
        {"first run fails",
         {3},
         true,
         {"talvo-base", "qvx-hotfix-1"},
         failed,
         {"--nosig|talvo-base|"},
         "Up2data failed to install packages:\n"
         "Error: The up2date utility failed to install the required packages.\n\n"
         "Command line: up2date-nox --nosig talvo-base\n"
         "Return code: 3\n"
         "Output:\nno channel\n\n"},
        {"second run fails",
         {0, 5},
         true,
         {"talvo-base", "qvx-hotfix-1"},
         failed,
         {"--nosig|talvo-base|", "--nosig|qvx-hotfix-1|"},
         "Up2data failed to install packages:\n"
         "Error: The up2date utility failed to install the required packages.\n\n"
         "Command line: up2date-nox --nosig qvx-hotfix-1\n"
         "Return code: 5\n"
         "Output:\nno channel\n\n"},
        // As through the shell: 127, the same error.
        {"no up2date-nox",
         {0},
         false,
         {"talvo-base"},
         failed,
         {},
         ""},
        {"unsafe name",
         {0},
         true,
         {"talvo-base", "-rf"},
         "6,1,1,3|" + notRun + "The package name '-rf' can not be given to up2date.\n",
         {},
         "Up2data failed to install packages:\n"
         "Error: " + notRun + "The package name '-rf' can not be given to up2date.\n\n"
         "Command line: up2date-nox --nosig\n"
         "Return code: 0\n"
         "Output:\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Up2dateWorld world;
        world.answerUp2date(c.codes, "no channel\n");
        if (!c.withUp2date) world.removeUp2date();
        summary.clear();
        cpkgs_t list = packages(c.names);
        auto backEnd = installer();
        EXPECT_EQ(wxtest::failureOf([&] { backEnd->installPackages(list, false); }), c.failure);
        EXPECT_EQ(world.up2dateRuns(), c.runs);
        if (c.withUp2date) {
            EXPECT_EQ(summary, c.summary);
        } else {
            // Just the return code line is compared here, not the rest of the summary, which is
            // why the case leaves its expected summary empty.
            EXPECT_NE(summary.find("Return code: 127\n"), std::string::npos) << summary;
        }
        // A failure must leave the caller's list at its full length.
        EXPECT_EQ(list.size(), c.names.size());
    }
}

// up2date can not remove: a removal is refused before any run, naming the
// package, instead of handing up2date the installer's own name for it.
TEST_F(InstallUp2dateTest, ARemovalIsRefusedBeforeAnyRun) {
    Up2dateWorld world;
    cpkgs_t list = packages({"talvo-base"});
    // The remover is a package with a name of its own; the error has to show "talvo-panel", the
    // package it stands for.
    list.push_back(repository.addRemoverFor("talvo-panel"));
    auto backEnd = installer();
    EXPECT_EQ(wxtest::failureOf([&] { backEnd->installPackages(list, false); }),
              "6,1,1,2|Failed to run the up2date utility.\nThe package talvo-panel can not be removed with up2date.\n");
    EXPECT_EQ(world.up2dateRuns(), Lines{});
}

// A cancellation passes with the line of the run and no summary block.
TEST_F(InstallUp2dateTest, CancellationPassesWithoutSummary) {
    Up2dateWorld world;
    cpkgs_t list = packages({"talvo-base"});
    auto backEnd = installer();
    // Calling the handler directly raises the cancellation without sending the test process a
    // signal. It is pending before the install begins, so the run ends with it.
    onTerminationSignal(SIGTERM);
    const std::string failure = wxtest::failureOf([&] { backEnd->installPackages(list, false); });
    EXPECT_NE(failure.find("Failed to run the up2date utility.\n"), std::string::npos) << failure;
    EXPECT_EQ(summary, "");
}

// The stage runs the actions and passes every name, system-only or not.
TEST_F(InstallUp2dateTest, TheStageRunsActionsAndAllPackages) {
    for (const bool systemOnly : {false, true}) {
        SCOPED_TRACE(systemOnly ? "system only" : "whole stage");
        Up2dateWorld world;
        wxtest::StageRecorder recorder;
        // The tree is shared by both passes; without this the second pass would also hold the
        // first pass's component.
        tree.components.topNodes.clear();
        WxComponent& base = tree.add("base", packages({"talvo-base", "qvx-updates-1"}), true);
        base.bootstrapper_packages = packages({"talvo-bootstrap"});
        recorder.attach(tree.build);
        auto backEnd = installer();
        backEnd->resolvePackages();
        backEnd->installPkgsStage(systemOnly);
        EXPECT_EQ(StatusSharedMemory::copy()->step_id, std::string("install"));
        // The bootstrapper package is installed alone first, then named again because the resolved
        // list contains it too. That list is split as usual, so "qvx-updates-1" gets the third
        // run.
        EXPECT_EQ(world.up2dateRuns(), (Lines{"--nosig|talvo-bootstrap|", "--nosig|talvo-bootstrap|talvo-base|",
                                              "--nosig|qvx-updates-1|"}));
        EXPECT_EQ(recorder.events(), (Lines{"prep execute", "prep commit", "post execute", "post commit"}));
        // A second resolution is the internal error support staff know.
        const std::string again = wxtest::failureOf([&] { backEnd->resolvePackages(); });
        EXPECT_NE(again.find("InstallUp2date, line 30"), std::string::npos) << again;
    }
}

// A whole run over the stand-ins for the sample's RPM build: detection,
// configuration, both up2date runs, restore; then a crashed run repaired.
TEST(Up2dateRunTest, InstallsTheSampleBuildAndLeavesNoTrace) {
    wxtest::freshOptions();
    Messages::get("installling_pkgs");
    Up2dateWorld world("RedHat", "el4");
    wxtest::writeFile("/etc/sysconfig/rhn/systemid", "<id/>");
    const std::string sources = "yum base http://os.example.test/4\n";
    wxtest::writeFile("/etc/sysconfig/rhn/sources", sources);
    wxtest::writeFile("/etc/sysconfig/rhn/up2date", "noReplaceConfig=1\npkgSkipList=kernel*;\n");
    // Taken after the three files are written, so the later comparisons are with the settings as
    // they were before configuration.
    const std::string before = Up2dateWorld::rhnFiles();

    ASSERT_TRUE(isOldRedHat());
    ASSERT_TRUE(RHNChecker().isUp2dateConfigured());

    const std::string source = wxtest::sampleSourceDirectory() + "/";
    wxtest::SampleRpmRun run(source);
    ASSERT_EQ(run.selection.components.topNodes.size(), 2u);
    Repository& repository = run.repository;
    SourceManager& manager = run.manager;
    wxtest::SelectionTree& selection = run.selection;

    {
        Up2dateConfigurator configurator(source, &manager, &repository, InstallChoices());
        configurator.configureSystem();
        const std::string during = wxtest::readFile("/etc/sysconfig/rhn/sources");
        // The old contents must stay in front, with the block appended after them; the comparison
        // covers exactly that prefix, and the repository line is searched for separately.
        const std::string block = "\n## This is temporary appended by Wendrix in order to \n"
                                  "## specify source of product's packages for up2date.\n";
        ASSERT_EQ(during.compare(0, sources.size() + block.size(), sources + block), 0) << during;
        EXPECT_NE(during.find("\ndir TALVO_18_0_2-dist-rpms " + source + "talvo/18.0.2/dist-centos-7-x86_64/\n"), std::string::npos) << during;
        // One value is switched from 1 to 0, while the skip list keeps its "kernel*;" and gains an
        // entry.
        EXPECT_EQ(wxtest::readFile("/etc/sysconfig/rhn/up2date"),
                  "noReplaceConfig=0\npkgSkipList=kernel*;dummy-selinux-*;\n");

        std::unique_ptr<Installer> installer(wxtest::installerOf(configurator, selection.manager(), &repository));
        // Borrowed pointer for the calls specific to up2date; `installer` keeps the ownership.
        auto* up2date = dynamic_cast<InstallUp2date*>(installer.get());
        ASSERT_NE(up2date, nullptr);
        up2date->resolvePackages();
        up2date->installPkgsStage(false);
        // The configurator decides about the signature check here, so the expected run follows the
        // back end's own answer.
        const std::string nosig = up2date->skipsSignatureCheck() ? "--nosig|" : "";
        // Neither name starts with an update or hotfix prefix, so a single run takes both.
        EXPECT_EQ(world.up2dateRuns(), Lines{nosig + "talvo-base|talvo-panel|"});

        configurator.restoreIfConfigured();
        EXPECT_EQ(Up2dateWorld::rhnFiles(), before);

        // A run that ends without its restore ...
        configurator.configureSources();
        EXPECT_NE(Up2dateWorld::rhnFiles(), before);
    }
    // ... is repaired by the next configurator.
    Up2dateConfigurator next(source, &manager, &repository, InstallChoices());
    // No method of `next` is called: the files must be back as soon as its constructor returns.
    EXPECT_EQ(Up2dateWorld::rhnFiles(), before);
}

} // namespace
