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
        if (failure) throw *failure;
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
