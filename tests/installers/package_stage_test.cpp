#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/progress.h"
#include "installer_fixture.h"
#include "installers/installer.h"
#include "messages/messages.h"
#include "packages/package.h"
#include "packages/repository.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace {

typedef std::vector<std::string> Events;

// The package stage with its package step recorded: each call of
// installPackages notes the step the status segment shows, the flag and
// the list's size, and can fail.
class StageInstaller : public Installer {
public:
    StageInstaller(Repository* repository, wxtest::StageRecorder& recorder)
        : Installer(repository, InstallRequest(), nullptr), recorder(recorder) {
        setExtensionStepsFactory(recorder.extensionFactory());
        setStageActions(wxtest::stageActionsOf());
    }

    cpkgs_t& resolvePackages() override { return installList; }
    void installPackages(cpkgs_t& list, bool skipBuildPackages) override {
        recorder.record("packages " + std::to_string(list.size()) + (skipBuildPackages ? " skip" : "") +
                                  " at " + StatusSharedMemory::copy()->step_id);
        // Only the install list's run: the bootstrapper's own run goes in.
        if (failure && &list == &installList) throw *failure;
        Installer::installPackages(list, skipBuildPackages);
    }
    void downloadPackages() override {
        recorder.record("download");
        Installer::downloadPackages();
    }

    wxtest::StageRecorder& recorder;
    std::unique_ptr<error> failure;
    using Installer::bootstrapperPackages;
    using Installer::ignoresSystemOnly;
    using Installer::installList;
};

class PackageStageTest : public testing::Test {
protected:
    void SetUp() override {
        wxtest::freshOptions();
        // The catalogue's first use warns about the locale; not the stage's text.
        Messages::get("installling_pkgs");
    }

    Repository repository;
    wxtest::StageRecorder recorder;
};

TEST_F(PackageStageTest, RunsTheStepsInOrder) {
    struct Case {
        const char* name;
        bool systemOnly;
        bool ignoresSystemOnly;
        Events expected;
    };
    const std::vector<Case> cases = {
        {"whole stage",
         false,
         false,
         {"download", "prep execute", "prep commit", "extensions remove 0", "packages 0 at install_start",
          "post execute", "post commit", "extensions install 0"}},
        // Only the system's packages: no actions, no new extensions, but the
        // planned removals of extensions still happen.
        {"system only", true, false, {"download", "extensions remove 0", "packages 0 skip at install_start"}},
        {"system only on a back end that ignores it",
         true,
         true,
         {"download", "prep execute", "prep commit", "extensions remove 0", "packages 0 at install_start",
          "post execute", "post commit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        wxtest::LogCapture log(1);
        StageInstaller installer(&repository, recorder);
        installer.ignoresSystemOnly = c.ignoresSystemOnly;
        installer.installPkgsStage(c.systemOnly);
        EXPECT_EQ(recorder.events(), c.expected);
        EXPECT_EQ(log.lines(), Events({"Installing packages", "Install command successfully completed"}));
        EXPECT_EQ(std::string(StatusSharedMemory::copy()->stage_id), "inst");
    }
}

TEST_F(PackageStageTest, TitleIsLoggedForTheUser) {
    wxtest::LogCapture log(0);
    StageInstaller installer(&repository, recorder);
    installer.installPkgsStage(false);
    EXPECT_EQ(log.lines(), Events({"Installing packages"}));
}

TEST_F(PackageStageTest, BootstrapperPackagesComeBeforeThePrepActions) {
    Package first("wx-boot", "1.0");
    first.setType('s');
    StageInstaller installer(&repository, recorder);
    installer.bootstrapperPackages = {&first};
    installer.installPrep();
    EXPECT_EQ(recorder.events(), Events({"packages 1 at ", "prep execute", "prep commit"}));
}

// The bootstrapper's packages get a package run of their own only where
// something needs them before the rest: the selection's "prep" actions, or
// an install list that does not bring them. Otherwise the install list's one
// run installs them, and its failure does not claim that they stayed.
TEST_F(PackageStageTest, BootstrapperPackagesGoAloneOnlyBeforePrepActions) {
    // Installed already: the runs are recorded, and the groups find nothing to do.
    Package boot("wx-boot", "1.0");
    boot.setType('s');
    Package base("wx-base", "1.0");
    base.setType('s');
    wxtest::SelectionTree withoutActions;
    withoutActions.add("installed-component", {}, false);
    struct Case {
        const char* name;
        bool prepActions;
        cpkgs_t installList;
        bool alone;
        Events expected;
    };
    // The status step is the stage's only before its first package run.
    const std::vector<Case> cases = {
        {"prep actions", true, {&boot, &base}, true,
         {"download", "packages 1 at install_start", "prep execute", "prep commit", "extensions remove 2",
          "packages 2 at "}},
        {"no prep actions", false, {&boot, &base}, false,
         {"download", "extensions remove 2", "packages 2 at install_start"}},
        {"no prep actions, the list without them", false, {&base}, true,
         {"download", "packages 1 at install_start", "extensions remove 1", "packages 1 at "}},
    };
    for (const Case& c : cases) {
        for (const bool fails : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fails ? ", the install list's run fails" : ""));
            recorder.clear();
            StageInstaller installer(&repository, recorder);
            if (!c.prepActions) installer.setStageActions(wxtest::stageActionsOf(withoutActions.manager()));
            installer.bootstrapperPackages = {&boot};
            installer.installList = c.installList;
            std::string summary;
            installer.setSummaryWriter([&](const std::string& text) { summary += text; });
            if (fails) installer.failure.reset(new error(4, 1, 3, 3));
            const std::string failure = wxtest::failureOf([&] { installer.installPkgsStage(false); });
            EXPECT_EQ(failure != "none", fails) << failure;
            // Up to the install list's run; the post actions or the package
            // step's rollback follow it.
            Events events = recorder.events();
            events.resize(std::min(events.size(), c.expected.size()));
            EXPECT_EQ(events, c.expected);
            EXPECT_EQ(summary.find("these packages of the preparation stay installed: wx-boot") != std::string::npos,
                      fails && c.alone)
                << summary;
        }
    }
}

TEST_F(PackageStageTest, FailuresStopTheStage) {
    error groupFailure(4, 1, 3, 3);
    groupFailure << "rpm went wrong";
    groupFailure.addLine(0, 0, 0, 0) << "second line";
    error prepFailure(4, 0, 2, 2);
    prepFailure << Messages::get("err_prep_actions_failed");
    error postFailure(4, 0, 2, 2);
    postFailure << Messages::get("err_post_actions_failed");

    struct Case {
        const char* name;
        const error* packagesFail;
        std::vector<std::string> failingSequences;
        const error& expected;
        Events events;
    };
    const std::vector<Case> cases = {
        // The caller gets the very error of the package step, after the
        // rollback of the package actions ran once.
        {"package step",
         &groupFailure,
         {},
         groupFailure,
         {"download", "prep execute", "prep commit", "extensions remove 0", "packages 0 at install_start",
          "pkgs rollback"}},
        {"prep actions", nullptr, {"prep"}, prepFailure, {"download", "prep execute", "prep rollback"}},
        {"post actions",
         nullptr,
         {"post"},
         postFailure,
         {"download", "prep execute", "prep commit", "extensions remove 0", "packages 0 at install_start",
          "post execute", "post rollback"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        recorder.setFailing(c.failingSequences);
        StageInstaller installer(&repository, recorder);
        if (c.packagesFail) installer.failure.reset(new error(*c.packagesFail));
        wxtest::LogCapture log(1);
        EXPECT_EQ(wxtest::failureOf([&] { installer.installPkgsStage(false); }), wxtest::describeError(c.expected));
        EXPECT_EQ(recorder.events(), c.events);
        EXPECT_FALSE(log.contains("Install command successfully completed"));
    }
    EXPECT_EQ(prepFailure.getMessages(),
              "An error occurred during performing of installation PREP actions (see log for details). Installation "
              "was rolled back.\n");
}

// A back end that was given no actions runs none around its stage.
TEST_F(PackageStageTest, WithoutActionsNoneRuns) {
    class NoActions : public Installer {
    public:
        explicit NoActions(Repository* repository) : Installer(repository, InstallRequest(), nullptr) {}
        cpkgs_t& resolvePackages() override { return installList; }
    };
    NoActions bare(&repository);
    recorder.clear();
    bare.installPrep();
    bare.installPost();
    EXPECT_EQ(recorder.events(), Events{});
}

} // namespace
