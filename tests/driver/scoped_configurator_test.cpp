// The holder of the run's configurator: what it restores, when, and what
// happens when restoring fails.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/mount.h>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "driver/blocks_fixture.h"
#include "driver/scoped_configurator.h"
#include "installers/debian_apt_configurator.h"
#include "packages/repository.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace {

using driver::ScopedConfigurator;
using CallLog = std::vector<std::string>;

std::unique_ptr<SystemSpecificConfigurator> recording(const std::string& name, CallLog& log) {
    return std::make_unique<wxtest::RecordingConfigurator>(name, log);
}

TEST(ScopedConfigurator, RestoresWhatWasConfiguredOnReplaceAndAtTheEnd) {
    const struct {
        bool restoreOnRelease;
        CallLog expected;
    } rows[] = {
        {true,
         {"a configured", "a restored", "a deleted", "b deleted", "c configured", "c restored", "c deleted"}},
        // --skip-cleanup: the configuration stays, the objects go.
        {false, {"a configured", "a deleted", "b deleted", "c configured", "c deleted"}},
    };
    for (const auto& row : rows) {
        CallLog log;
        {
            ScopedConfigurator holder(row.restoreOnRelease);
            EXPECT_NE(dynamic_cast<auto_configurator::DummyConfigurator*>(holder.get()), nullptr);
            holder.reset(recording("a", log));
            holder->configureSystem();
            holder.reset(recording("b", log));   // b is never configured: nothing to restore
            holder.reset(recording("c", log));
            holder->configureSystem();
            EXPECT_EQ(holder.restoreOnRelease, row.restoreOnRelease);
        }
        EXPECT_EQ(log, row.expected) << row.restoreOnRelease;
    }
}

TEST(ScopedConfigurator, HandedItsOwnConfiguratorItChangesNothing) {
    CallLog log;
    ScopedConfigurator holder(true);
    holder.reset(recording("a", log));
    holder->configureSystem();
    SystemSpecificConfigurator* held = holder.get();
    holder.reset(std::unique_ptr<SystemSpecificConfigurator>(held));
    EXPECT_EQ(holder.get(), held);
    EXPECT_EQ(log, CallLog{"a configured"});
}

// Reset to null, the holder holds a dummy, which has nothing to restore on
// the next reset or at the end.
TEST(ScopedConfigurator, ResetToNullHoldsADummy) {
    CallLog log;
    {
        ScopedConfigurator holder(true);
        holder.reset(recording("a", log));
        holder->configureSystem();
        holder.reset(nullptr);
        EXPECT_NE(dynamic_cast<auto_configurator::DummyConfigurator*>(holder.get()), nullptr);
        EXPECT_EQ(holder->createInstaller(InstallRequest()), nullptr);
        EXPECT_EQ(wxtest::failureOf([&] { holder->configureSystem(); }), "none");
        EXPECT_EQ(holder->checkConfiguration(), "");
        EXPECT_EQ(holder->getAvailablePackage("anything"), nullptr);
        EXPECT_EQ(log, (CallLog{"a configured", "a restored", "a deleted"}));
        holder.reset(recording("b", log));
        holder.reset(nullptr);
        EXPECT_NE(dynamic_cast<auto_configurator::DummyConfigurator*>(holder.get()), nullptr);
    }
    EXPECT_EQ(log, (CallLog{"a configured", "a restored", "a deleted", "b deleted"}));
}

// A file bound over another in the test's own mount namespace: the file
// below cannot be removed while the mount stands.
class BindMount {
public:
    BindMount(const std::string& from, const std::string& onto) : target(onto) {
        if (::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) != 0)
            throw std::runtime_error("mount --bind " + from + " " + onto + ": " + std::strerror(errno));
    }
    ~BindMount() { ::umount2(target.c_str(), MNT_DETACH); }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

private:
    std::string target;
};

// The APT configurator of one product build with its list file written.
class AptListFile : public testing::Test {
protected:
    AptListFile() {
        wxtest::writeFile(blocker / "file", "in the way\n");
        auto build = std::make_shared<Build>(nullptr, "Linux", "Debian", "12", "x86_64", "bookworm", "",
                                             "alpha/1.0/debian-12-x86_64.xml", "");
        build->base_dir = "alpha";
        build->description = std::make_shared<BuildInfFile>();
        build->description->release_id = "ALPHA_1";
        build->description->build_dir = "dist";
        build->description->build.apt_source = "1.0/dist bookworm main";
        build->description->build.os_release_name = "bookworm";
        builds.push_back(build);
        sources.addBuildSources(FileFetcher(SourceUrl(mirror.path() + "/"), mirror.path(), nullptr), build);
    }

    // A configurator whose list file exists and is its own to remove.
    std::unique_ptr<DebianAPTConfigurator> configured() {
        auto apt = std::make_unique<DebianAPTConfigurator>(mirror.path() + "/", &components, &sources, &repository,
                                                           InstallChoices());
        apt->writeSourcesList();
        EXPECT_TRUE(wxtest::exists(DebianAPTConfigurator::kListFile));
        return apt;
    }

    wxtest::RcWorld world;
    wxtest::TempDir mirror;
    wxtest::TempDir blocker;
    std::vector<std::shared_ptr<Build>> builds;
    Repository repository;
    SourceManager sources{&repository};
    ComponentManager components;
};

TEST_F(AptListFile, TheListFileGoesWithTheHolder) {
    {
        ScopedConfigurator holder(true);
        holder.reset(configured());
    }
    EXPECT_FALSE(wxtest::exists(DebianAPTConfigurator::kListFile));
}

// Destroyed while an error of the run is on its way out, the holder cannot
// remove the list file: it says so at level 0 with the reason, and the run's
// own error is the one that arrives.
TEST_F(AptListFile, ARestoreThatFailsAtTheEndIsLoggedNeverRaised) {
    wxtest::LogCapture log(0);
    std::string arrived;
    {
        std::unique_ptr<BindMount> mount;
        try {
            ScopedConfigurator holder(true);
            holder.reset(configured());
            mount = std::make_unique<BindMount>(blocker / "file", DebianAPTConfigurator::kListFile);
            throw error(5, 1, 1, 2) << "the installation failed";
        } catch (const error& e) {
            arrived = wxtest::describeError(e);
        }
    }
    EXPECT_EQ(arrived, "5,1,1,2|the installation failed\n");
    const std::string path = DebianAPTConfigurator::kListFile;
    EXPECT_TRUE(log.contains("Warning: failed to restore the package manager configuration:")) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(log.count("Unable to delete the file " + path), 1) << ::testing::PrintToString(log.lines());
    // The file below the mount is still there for the next run to take back.
    EXPECT_EQ(wxtest::readFile(path).substr(0, 2), "##");
}

// Replacing the configurator is part of the run: a failing restore stops it,
// and the holder keeps the configurator whose configuration is still in place.
TEST_F(AptListFile, ARestoreThatFailsOnReplaceIsRaised) {
    CallLog log;
    ScopedConfigurator holder(true);
    holder.reset(configured());
    SystemSpecificConfigurator* apt = holder.get();
    {
        BindMount mount(blocker / "file", DebianAPTConfigurator::kListFile);
        const std::string failure = wxtest::failureOf([&] { holder.reset(recording("next", log)); });
        EXPECT_EQ(failure.substr(0, 8), "4,1,1,2|") << failure;
        EXPECT_EQ(holder.get(), apt);
        EXPECT_EQ(log, CallLog{"next deleted"});
    }
    holder.reset(nullptr);
    EXPECT_FALSE(wxtest::exists(DebianAPTConfigurator::kListFile));
}

} // namespace
