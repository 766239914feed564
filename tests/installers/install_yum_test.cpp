/*
 * Checks how the yum back end turns requests into calls of a helper program, and how it reads the
 * helper's answer and failures. SetUp configures a YumConfigurator for three releases and puts a
 * recording helper in place, which keeps each argument line and replies with the text and exit
 * code a test chooses. Tests then build a back end with installer() or knowing(). Resolution runs
 * the helper with "-s" and may add removals to the list; installation runs it with "-p". The reply
 * has to be set before the call that starts the helper.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "core/error.h"
#include "core/progress.h"
#include "installer_fixture.h"
#include "installers/install_yum.h"
#include "installers/up2date_configurator.h"
#include "installers/yum_configurator.h"
#include "messages/messages.h"
#include "packages/ext_catalog_package.h"
#include "packages/repository.h"
#include "packages/rpm_package.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "yum_world.h"

namespace {

// In a recorded run each argument ends with '|', so the empty log file name after "-l" shows up as
// "-l||".
typedef std::vector<std::string> Lines;
using wxtest::YumWorld;

// First element of the command that helperCommand returns; the recorded runs leave it out. The
// termination test writes its own script to this path.
const std::string kHelper = "/usr/local/qvx/bin/yum_install";

// The yum back end over a configured yum configurator with the product
// repositories of three releases, and the recording helper in place.
class InstallYumTest : public testing::Test {
protected:
    void SetUp() override {
        wxtest::freshOptions();
        Messages::get("installling_pkgs");
        // Deliberately unsorted: the commands are expected to name R1, R2 and R3 in that order,
        // whatever the order of adding.
        for (const char* release : {"R3", "R1", "R2"}) {
            auto build = std::make_shared<Build>(nullptr, "Linux", "CentOS", "7", "x86_64", "", "",
                                                 std::string("talvo/") + release + "/centos-7-x86_64.xml", "");
            build->description = std::make_shared<BuildInfFile>();
            // Release and build directory together give the repository name passed with "-e": "R1"
            // and "dist" become "R1-dist".
            build->description->release_id = release;
            build->description->build_dir = "dist";
            builds.push_back(build);
            manager.addBuildSources(FileFetcher(SourceUrl("http://mirror.example.test/"), target.path(), nullptr),
                                    build);
        }
        configurator =
            std::make_unique<YumConfigurator>("http://mirror.example.test/", &manager, &repository, InstallChoices());
        configurator->setSummaryWriter([this](const std::string& text) { summary += text; });
        configurator->configureSystem();
        // The default reply is two empty lines, which names nothing to install and nothing to
        // remove. A test that needs another reply calls this again.
        world.recordingHelper("\n\n");
    }
    void TearDown() override { resetCancellation(); }

    // Adds a package through a cache record and returns the last list entry; duplicates are kept,
    // so a name may occur once as installed ('s') and once as offered by a build ('b'). The file
    // name leaves out version and architecture: "talvo-base" is always "talvo-base.rpm", a key
    // that the port options use.
    const Package* package(const std::string& name, const std::string& arch = "x86_64", char type = 'b',
                           const std::string& version = "1.0") {
        std::istringstream record("F:" + name + ".rpm\nN:" + name + "\nV:" + version + "\nL:1\nA:" + arch + "\nX:\n");
        repository.addFromCache(record, type, Repository::DUPS_KEEP_ALL, nullptr);
        return repository.getPkgList().back();
    }
    // The helper gets such a package by its bare name, with no ".x86_64" after it. The repository
    // receives a plain pointer, and `extensions` owns the object although it is no extension.
    const Package* withoutArch(const std::string& name) {
        extensions.emplace_back(new RPMPackage(name, "1.0"));
        repository.addPackage(extensions.back().get(), nullptr);
        return extensions.back().get();
    }
    // With type 's' it plays an extension that is already installed, with 'b' a new one. Being an
    // ExtCatalogPackage is not enough for the back end to leave it out: the request must list it
    // too.
    const Package* extension(const std::string& name, char type) {
        extensions.emplace_back(new ExtCatalogPackage(name, "1.0"));
        extensions.back()->setType(type);
        repository.addPackage(extensions.back().get(), nullptr);
        repository.invalidateCaches();
        return extensions.back().get();
    }
    // A back end over a fresh component tree: one component requested with
    // `selected` and `bootstrap`, one installed and requested for removal
    // with `removed`.
    std::unique_ptr<InstallYum> installer(const cpkgs_t& selected = {}, const cpkgs_t& bootstrap = {},
                                          const cpkgs_t& removed = {}) {
        // Each call replaces the whole tree, so component pointers from an earlier call are
        // dangling; `requested` is set again at once.
        tree = std::make_unique<wxtest::SelectionTree>("", "talvo");
        requested = &tree->add("main", selected, true);
        requested->bootstrapper_packages = bootstrap;
        // The component to remove is added just when there is something in it, so that other tests
        // have a single component.
        if (!removed.empty()) tree->add("old", removed, false).setRequest(REQ_REMOVE);
        // The shared helper returns the base type. Ownership moves to a pointer of the concrete
        // type, because the tests call helperCommand and splitPackages on it.
        return std::unique_ptr<InstallYum>(dynamic_cast<InstallYum*>(wxtest::installerOf(*configurator, tree->manager(), &repository).release()));
    }
    // A back end whose request names these as the extension catalogue's.
    std::unique_ptr<InstallYum> knowing(const cpkgs_t& extensionPackages,
                                        const std::set<std::string>& installedExtensions = {}) {
        // The request carries no packages to install: tests that use this pass their lists
        // directly.
        InstallRequest request;
        request.extensionPackages.insert(extensionPackages.begin(), extensionPackages.end());
        request.installedExtensions = installedExtensions;
        return std::unique_ptr<InstallYum>(dynamic_cast<InstallYum*>(configurator->createInstaller(request)));
    }
    static Lines names(const cpkgs_t& list) {
        Lines out;
        for (const Package* p : list) out.push_back(p->getName());
        return out;
    }

    // The order of these members matters, as they are destroyed from the last to the first. The
    // tree and the configurator go before the manager and the repository they were given, and the
    // world goes last.
    YumWorld world;
    wxtest::TempDir target;
    // Stands before `repository` so that the packages outlive it: the repository holds plain
    // pointers to them.
    std::vector<std::unique_ptr<Package>> extensions;
    Repository repository;
    SourceManager manager{&repository};
    std::vector<std::shared_ptr<Build>> builds;
    std::unique_ptr<YumConfigurator> configurator;
    std::unique_ptr<wxtest::SelectionTree> tree;
    // Points into `tree`, which owns the component.
    WxComponent* requested = nullptr;
    std::string summary;
};

TEST_F(InstallYumTest, HelperCommand) {
    struct Case {
        const char* name;
        bool debug;
        int tries;
        // Sets, so the names come out sorted and without repeats, whatever the order of the list
        // they were taken from.
        std::set<std::string> install, remove;
        Lines argv;
    };
    const Lines repos = {kHelper, "-e", "R1-dist", "-e", "R2-dist", "-e", "R3-dist"};
    auto with = [&](Lines more) {
        Lines all = repos;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // The order of arguments is fixed: repositories, mode, log file, "-v" in debug mode, installs,
    // removals, tries. A retry count of 0 is handed over as it is, and empty sets add no
    // arguments.
    const std::vector<Case> cases = {
        {"plain", false, 3, {"a.x86_64", "b"}, {"c"}, with({"-p", "-l", "", "-i", "a.x86_64", "-i", "b", "-r", "c", "--tries=3"})},
        {"debug", true, 5, {}, {}, with({"-p", "-l", "", "-v", "--tries=5"})},
        // The helper makes one attempt at least.
        {"no retries", false, 0, {"a"}, {}, with({"-p", "-l", "", "-i", "a", "--tries=0"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The options are global, so each case sets both; SetUp puts them back for the next test.
        Options::instance().debug = c.debug;
        Options::instance().retryCount = c.tries;
        EXPECT_EQ(installer()->helperCommand("-p", c.install, c.remove), c.argv);
    }
    // Only the yum configurator's repositories can be passed.
    Up2dateConfigurator other("http://mirror.example.test/", &manager, &repository, InstallChoices());
    // A configurator of the other kind is accepted by the constructor and refused when the command
    // is built, since the repositories are needed there.
    InstallYum wrong(&repository, InstallRequest(), &other);
    const std::string failure = wxtest::failureOf([&] { wrong.helperCommand("-s", {}, {}); });
    EXPECT_NE(failure.find("InstallYum, line 138"), std::string::npos) << failure;
    // Likewise a null configurator raises its error at the first use and not at construction.
    InstallYum none(&repository, InstallRequest(), nullptr);
    EXPECT_NE(wxtest::failureOf([&] { none.helperCommand("-s", {}, {}); }).find("Try of use NULL pointer: "),
              std::string::npos);
}

TEST_F(InstallYumTest, SplitsTheListIntoNames) {
    extension("ext-installed", 's');
    const Package* extensionNew = extension("ext-new", 'b');
    // Five packages, of which three reach yum. The new extension is dropped, and so is the remover
    // of "ext-installed", since the request knows both as extensions. The other remover yields
    // "old-one", the name of the package to remove, not its own.
    const cpkgs_t list = {package("with-arch"), withoutArch("no-arch"), extensionNew,
                          repository.addRemoverFor("ext-installed"), repository.addRemoverFor("old-one")};
    std::set<std::string> install, remove;
    knowing({extensionNew}, {"ext-installed"})->splitPackages(list, install, remove);
    EXPECT_EQ(install, (std::set<std::string>{"no-arch", "with-arch.x86_64"}));
    EXPECT_EQ(remove, (std::set<std::string>{"old-one"}));
    // A name that would be an option of the helper is refused.
    std::set<std::string> more;
    // One set serves for both results, as the call is expected to throw.
    EXPECT_EQ(wxtest::failureOf([&] { installer()->splitPackages({package("-rf")}, more, more); }),
              "6,1,1,3|The package name '-rf' can not be given to yum.\n");
}

// The removals yum needs join the install list; what it adds doesn't.
TEST_F(InstallYumTest, ResolutionAddsRemovals) {
    package("gone", "x86_64", 's');
    auto yum = installer({package("talvo-base")}, {package("talvo-bootstrap")}, {package("gone")});
    world.recordingHelper("Loading mirror speeds\n+ talvo-base\n+ dependency\n- conflicting\n- gone\n");
    wxtest::LogCapture log;
    const cpkgs_t& list = yum->resolvePackages();
    // Resolution asks for everything at once: the component's package, the bootstrapper package
    // and the removal, the last by bare name.
    EXPECT_EQ(world.helperRuns().back(),
              "-e|R1-dist|-e|R2-dist|-e|R3-dist|-s|-l||-i|talvo-base.x86_64|-i|talvo-bootstrap.x86_64|-r|gone|--tries=3|");
    // The remover of "gone" was in the list already: not a second time.
    EXPECT_EQ(names(list), (Lines{"talvo-bootstrap", "talvo-base", "dummy_obsoleter_gone", "dummy_obsoleter_conflicting"}));
    // One line for "conflicting", which is new. "gone" was in the list before the run, and
    // "dependency" has a '+', so neither is logged as an added removal.
    EXPECT_EQ(log.count("  add to remove list "), 1) << testing::PrintToString(log.lines());
    EXPECT_EQ(names(yum->getBootstrapperPackages()), Lines{"talvo-bootstrap"});
    EXPECT_EQ(summary, "");
}

// Only the result the helper prints last names removals: yum's messages
// before it that begin with "- " (a plugin's, say) name no package to remove.
TEST_F(InstallYumTest, OnlyTheResultNamesRemovals) {
    // Read each output from its end: "- " lines count until another kind of line stops them. In
    // the first, "- gone" counts and "+ talvo-base" cuts off "- bash". In the second and fourth
    // the last line is empty, so nothing is removed. In the third the empty line separates "-
    // gone" from the two messages before it.
    const struct {
        const char* output;
        Lines list;
    } cases[] = {
        {"- bash\n+ talvo-base\n- gone\n", {"talvo-base", "dummy_obsoleter_gone"}},
        {"Loaded plugins\n- bash\n+ talvo-base\n\n", {"talvo-base"}},
        {"- bash\n- glibc\n\n- gone\n", {"talvo-base", "dummy_obsoleter_gone"}},
        {"+ talvo-base\n- bash\n\n", {"talvo-base"}},
    };
    const Package* base = package("talvo-base");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        world.recordingHelper(c.output);
        auto yum = installer({base});
        EXPECT_EQ(names(yum->resolvePackages()), c.list);
    }
}

// The request alone decides both helper runs: the bootstrapper packages
// join the list, "name.arch" to install, "-r name" to remove, nothing for
// the extension catalogue nor for removing an installed extension.
TEST_F(InstallYumTest, RequestsBecomeHelperRuns) {
    extension("ext-installed", 's');
    const std::string repos = "-e|R1-dist|-e|R2-dist|-e|R3-dist|";
    struct Case {
        const char* name;
        cpkgs_t bootstrapper;
        cpkgs_t packages;
        std::string install;   // after the mode, "-l" and the log file
    };
    // The second case holds three packages besides the bootstrapper one, yet just "old-one" is
    // passed on: the other two concern extensions. "noarch" is appended like any other
    // architecture.
    const std::vector<Case> cases = {
        {"build packages", {}, {package("talvo-base"), withoutArch("no-arch")},
         "-i|no-arch|-i|talvo-base.x86_64|--tries=3|"},
        {"bootstrapper and removals", {package("talvo-boot", "noarch")},
         {repository.addRemoverFor("old-one"), repository.addRemoverFor("ext-installed"), extension("ext-new", 'b')},
         "-i|talvo-boot.noarch|-r|old-one|--tries=3|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallRequest request;
        request.bootstrapperPackages = c.bootstrapper;
        request.packages = c.packages;
        // The request has to name its extension packages explicitly; here they are picked out by
        // their class.
        for (const Package* each : c.packages)
            if (dynamic_cast<const ExtCatalogPackage*>(each) != nullptr) request.extensionPackages.insert(each);
        request.installedExtensions = {"ext-installed"};
        InstallYum yum(&repository, request, configurator.get());
        cpkgs_t& list = yum.resolvePackages();
        // The arguments after the mode are the same in both runs because the default reply adds no
        // removals. This check must come before installPackages, which records a newer last run.
        EXPECT_EQ(world.helperRuns().back(), repos + "-s|-l||" + c.install);
        yum.installPackages(list, false);
        EXPECT_EQ(world.helperRuns().back(), repos + "-p|-l||" + c.install);
    }
    EXPECT_EQ(summary, "");
}

TEST_F(InstallYumTest, ResolutionFailures) {
    // The two spaces after "-l" are the empty log file name between its separators.
    const std::string command =
        "/usr/local/qvx/bin/yum_install -e R1-dist -e R2-dist -e R3-dist -s -l  -i talvo-base.x86_64 --tries=3";
    struct Case {
        const char* name;
        int code;
        int signal;
        std::string failure;
    };
    // When resolving, exit code 2 has its own meaning, no enabled repositories, and gets its own
    // error. Another code, or death by a signal, gives the general one.
    const std::vector<Case> cases = {
        {"no repositories", 2, 0, "6,1,1,2|There are no enabled Yum repositories. Installation is not possible.\n"},
        {"failure", 1, 0, "6,1,3,3|The Yum utility failed to install the required packages.\n"},
        {"killed", 0, SIGKILL, "6,1,3,3|The Yum utility failed to install the required packages.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        summary.clear();
        world.recordingHelper("+ talvo-base\n", "it broke\n", c.code, c.signal);
        auto yum = installer({package("talvo-base")});
        EXPECT_EQ(wxtest::failureOf([&] { yum->resolvePackages(); }), c.failure);
        // The summary shows the error's text without its numbers. The text already ends in a line
        // break, so the one added after it leaves an empty line.
        const std::string message = c.failure.substr(c.failure.find('|') + 1);
        EXPECT_EQ(summary, "Yum failed to resolve packages:\nError: " + message + "\nCommand line: " + command +
                               "\nInput:\n\nOutput:\n+ talvo-base\nit broke\n\n");
    }
}

TEST_F(InstallYumTest, Installation) {
    const Package* extensionNew = extension("ext-new", 'b');
    const Package* extensionOther = extension("ext-other", 'b');
    const cpkgs_t list = {package("talvo-base"), repository.addRemoverFor("gone"), extensionNew};
    // Both extensions are made known here, as the same back end later gets a list with nothing but
    // "ext-other".
    auto yum = knowing({extensionNew, extensionOther});
    cpkgs_t copy = list;
    // installPackages takes a list it may modify, so it gets a copy of the constant one; the
    // failing call below uses that copy again.
    yum->installPackages(copy, true);
    EXPECT_EQ(world.helperRuns().back(),
              "-e|R1-dist|-e|R2-dist|-e|R3-dist|-p|-l||-i|talvo-base.x86_64|-r|gone|--tries=3|");
    EXPECT_EQ(summary, "");

    // Nothing for yum: no run.
    const std::size_t runs = world.helperRuns().size();
    // With the extension dropped there is neither an install nor a removal, and the helper must
    // not be started for an empty command. The number of runs shows that.
    cpkgs_t extensionsOnly = {extensionOther};
    yum->installPackages(extensionsOnly, false);
    EXPECT_EQ(world.helperRuns().size(), runs);

    // Code 2 is no special case when installing: it gives the general failure, unlike in
    // resolution. The second text, "no space", does not appear in the summary below, whereas a
    // failed resolution includes both texts.
    world.recordingHelper("Installing: talvo-base\n", "no space\n", 2);
    EXPECT_EQ(wxtest::failureOf([&] { yum->installPackages(copy, false); }),
              "6,1,3,3|Failed to run the Yum utility.\nThe Yum utility failed to install the required packages.\n");
    EXPECT_EQ(summary,
              "Yum failed to install packages:\n"
              "Error: Failed to run the Yum utility.\nThe Yum utility failed to install the required packages.\n\n"
              "Command line: /usr/local/qvx/bin/yum_install -e R1-dist -e R2-dist -e R3-dist -p -l  "
              "-i talvo-base.x86_64 -r gone --tries=3\n"
              "Output:\nInstalling: talvo-base\n\n");
}

TEST_F(InstallYumTest, CancellationPassesUnchanged) {
    cpkgs_t list = {package("talvo-base")};
    auto yum = installer();
    onTerminationSignal(SIGTERM);
    const std::string failure = wxtest::failureOf([&] { yum->installPackages(list, false); });
    // Unlike a failed run, a cancellation does not get the line about the Yum utility in front.
    EXPECT_EQ(failure.find("Failed to run the Yum utility."), std::string::npos) << failure;
    // failureOf returns "none" when nothing is thrown, so this makes sure that the call did end
    // with an error.
    EXPECT_NE(failure, "none");
    EXPECT_EQ(summary, "");
}

// A termination signal stops every helper run, also those that change
// nothing (the check, the listing of available versions, the resolution):
// each ends with the cancellation instead of waiting for a yum that hangs.
TEST_F(InstallYumTest, TerminationStopsEveryHelperRun) {
    const std::string finished = target / "finished";
    // The marker file is created after the sleep, so it appears just when a run was left to
    // finish. The "- bash" line would then also name a removal.
    wxtest::writeFile(kHelper, "#!/bin/sh\nsleep 30\ntouch " + finished + "\necho '- bash'\n", 0700);
    const Lines names = {"talvo-base"};
    const Package* base = package("talvo-base");
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"the check", [&] { configurator->checkConfiguration(); }},
        {"the listing", [&] { configurator->prepareAvailablePackagesList(names.begin(), names.end()); }},
        {"the resolution", [&] { installer({base})->resolvePackages(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Raised anew for each case, since the reset at the end of the loop body clears it.
        // Without that reset SetUp's state would not return before the next case.
        onTerminationSignal(SIGTERM);
        EXPECT_EQ(wxtest::failureOf(c.call), "2,2,2,1|" + Messages::get("user_canceled") + "\n");
        resetCancellation();
    }
    // Checked once after all three calls: none of them let the script get past its sleep.
    EXPECT_FALSE(wxtest::exists(finished));
    EXPECT_EQ(summary, "");
}

// A system-only stage still runs the actions and passes every package.
TEST_F(InstallYumTest, TheStageRunsActionsAndAllPackages) {
    for (const bool systemOnly : {false, true}) {
        SCOPED_TRACE(systemOnly ? "system only" : "whole stage");
        wxtest::StageRecorder recorder;
        // Makes a new tree on each pass, so the recorder can be attached to its build just after
        // this call.
        auto yum = installer({package("talvo-base"), package("talvo-panel", "noarch")}, {package("talvo-bootstrap")});
        recorder.attach(tree->build);
        yum->setExtensionStepsFactory(recorder.extensionFactory());
        yum->resolvePackages();
        // Resolution is a helper run too; counting from here leaves the stage's own runs to
        // compare.
        const std::size_t before = world.helperRuns().size();
        yum->installPkgsStage(systemOnly);
        const Lines all = world.helperRuns();
        const Lines runs(all.begin() + static_cast<long>(before), all.end());
        // The bootstrapper package is installed alone first and again with the rest, because the
        // resolved list includes it. The names are sorted, which puts it between "talvo-base" and
        // "talvo-panel".
        EXPECT_EQ(runs, (Lines{"-e|R1-dist|-e|R2-dist|-e|R3-dist|-p|-l||-i|talvo-bootstrap.x86_64|--tries=3|",
                               "-e|R1-dist|-e|R2-dist|-e|R3-dist|-p|-l||-i|talvo-base.x86_64|-i|talvo-bootstrap.x86_64|"
                               "-i|talvo-panel.noarch|--tries=3|"}));
        const Lines events = recorder.events();
        // Stops the test here if nothing was recorded, as the next line reads the first event.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0], "prep execute");
        EXPECT_NE(std::find(events.begin(), events.end(), "post execute"), events.end());
    }
}

// yum may go back to an older version; the hold list still holds.
TEST_F(InstallYumTest, OlderVersionsPassTheCheck) {
    package("talvo-base", "x86_64", 's', "2.0");
    // The tree is built by hand because the port options must be set on the component before the
    // back end takes its request from the tree.
    tree = std::make_unique<wxtest::SelectionTree>("", "talvo");
    // Version 1.0 is requested while 2.0 is installed. The option entry below is created empty;
    // its key is the package's file name, and its presence is what counts.
    requested = &tree->add("main", {package("talvo-base", "x86_64", 'b', "1.0")}, true);
    // A package with port options is taken even below the installed version.
    requested->port_options["talvo-base.rpm"];
    auto yum = std::unique_ptr<Installer>(wxtest::installerOf(*configurator, tree->manager(), &repository));
    yum->resolvePackages();
    ASSERT_EQ(names(yum->getInstallList()), Lines{"talvo-base"});
    // With an empty hold list the step from 2.0 back to 1.0 raises no error.
    EXPECT_EQ(wxtest::failureOf([&] { yum->checkPackageSet({}); }), "none");
    // The same set is refused once a hold pattern matches the package name.
    EXPECT_NE(wxtest::failureOf([&] { yum->checkPackageSet({"^talvo-base$"}); }).find("5,1,1,1|"), std::string::npos);
}

} // namespace
