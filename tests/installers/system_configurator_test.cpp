/*
 * Checks the order of calls that the configurator base class enforces around its subclass hooks. A
 * recording subclass logs each hook it is asked to run, and the tests compare that log, together
 * with the text of refused calls, with what they expect. Configuration has to come first; checks
 * and package lookups are refused until then, and restoring does nothing. One test goes through a
 * repository instead, which hands the same lookups on to the configurator.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/error.h"
#include "installers/system_configurator.h"
#include "messages/messages.h"
#include "packages/package.h"
#include "packages/repository.h"
#include "packages/system_available.h"
#include "support/error_text.h"

namespace {

// Records every call of the subclass operations; each can be told to fail.
class RecordingConfigurator : public SystemSpecificConfigurator {
public:
    // Hooks append here in the order they run, so a comparison with the whole list also proves
    // that no other recorded hook ran.
    std::vector<std::string> calls;
    bool failConfigure = false;
    // Sets the inherited flag before the throw of failConfigure, which is what lets a later
    // restoreIfConfigured reach the restore hook.
    bool markConfiguredBeforeFailing = false;
    bool failCheck = false;
    std::string notice = "check the repositories";
    // A member, so its address stays the same for the configurator's lifetime and tests can
    // compare pointers.
    Package offered{"wx-offered", "1.0"};

    void configureSources() override { calls.push_back("sources"); }
    Installer* createInstaller(const InstallRequest&) override { return nullptr; }

protected:
    const Package* doGetAvailablePackage(const std::string& name) override {
        calls.push_back("available " + name);
        return name == "wx-offered" ? &offered : nullptr;
    }
    void doConfigureSystem() override {
        // Logged before any throw, so a failed attempt still shows up in the calls.
        calls.push_back("configure");
        if (markConfiguredBeforeFailing) configured = true;
        if (failConfigure) throw error(4, 1, 1, 1) << "repository file not writable";
    }
    std::string doCheckConfiguration() override {
        calls.push_back("check");
        if (failCheck) throw error(4, 1, 1, 1) << "check failed";
        return notice;
    }
    void restoreConfiguration() override { calls.push_back("restore"); }
};

typedef std::vector<std::string> Calls;

// The refusal comes before the hook: two calls leave one "configure" in the log, and the first
// configuration stays in force.
TEST(SystemConfiguratorTest, ConfiguresOnceAndRefusesTheSecondCall) {
    RecordingConfigurator configurator;
    configurator.configureSystem();
    EXPECT_EQ(wxtest::failureOf([&] { configurator.configureSystem(); }),
              wxtest::describeError(internalError("SystemSpecificConfigurator", 31)));
    EXPECT_EQ(configurator.calls, Calls({"configure"}));
    EXPECT_TRUE(configurator.isConfigured());
}

TEST(SystemConfiguratorTest, CallsBeforeConfigurationFailWithoutAskingTheSubclass) {
    RecordingConfigurator configurator;
    EXPECT_EQ(wxtest::failureOf([&] { configurator.checkConfiguration(); }),
              wxtest::describeError(internalError("SystemSpecificConfigurator", 45)));
    error sequence(3, 1, 1, 3);
    sequence << Messages::get("err_sysconf_init");
    EXPECT_EQ(wxtest::failureOf([&] { configurator.getAvailablePackage("wx-offered"); }),
              wxtest::describeError(sequence));
    EXPECT_EQ(sequence.getMessages(), "Internal error: improper sequence of called functions.\n");
    // Called without failureOf because restoring before configuration is a silent no-op, unlike
    // the two calls above.
    configurator.restoreIfConfigured();
    EXPECT_TRUE(configurator.calls.empty());
}

// A successful answer is kept, a failed one is not. Three calls log two checks: the first throws,
// the second returns the notice, and the third repeats that text although the notice has changed
// since.
TEST(SystemConfiguratorTest, ChecksOnceAndRetriesAFailedCheck) {
    RecordingConfigurator configurator;
    configurator.configureSystem();
    configurator.failCheck = true;
    EXPECT_NE(wxtest::failureOf([&] { configurator.checkConfiguration(); }), "none");
    configurator.failCheck = false;
    EXPECT_EQ(configurator.checkConfiguration(), "check the repositories");
    configurator.notice = "changed";
    EXPECT_EQ(configurator.checkConfiguration(), "check the repositories");
    EXPECT_EQ(configurator.calls, Calls({"configure", "check", "check"}));
}

// Lookups are not cached, unlike the check: asking twice for the same name logs two entries, and
// an unknown name gives null rather than an error.
TEST(SystemConfiguratorTest, AnswersAvailablePackagesFromTheSubclassEachTime) {
    RecordingConfigurator configurator;
    configurator.configureSystem();
    EXPECT_EQ(configurator.getAvailablePackage("wx-offered"), &configurator.offered);
    EXPECT_EQ(configurator.getAvailablePackage("wx-offered"), &configurator.offered);
    EXPECT_EQ(configurator.getAvailablePackage("wx-missing"), nullptr);
    EXPECT_EQ(configurator.calls, Calls({"configure", "available wx-offered", "available wx-offered", "available wx-missing"}));
}

// The components see the offers only through the repository.
TEST(SystemConfiguratorTest, OffersAvailablePackagesThroughTheRepository) {
    // Declared outside the inner block so that it outlives the configurator and can show, after
    // the block, that the offers were withdrawn.
    Repository repository;
    EXPECT_EQ(repository.systemAvailable(), nullptr);
    {
        RecordingConfigurator configurator;
        configurator.offerAvailablePackagesTo(&repository);
        SystemAvailableSource* offers = repository.systemAvailable();
        ASSERT_NE(offers, nullptr);
        EXPECT_EQ(offers->getOrigin().kind, SourceOrigin::SYSTEM_AVAILABLE);
        // Before the configuration the configurator's refusal comes through.
        EXPECT_EQ(wxtest::failureOf([&] { offers->findAvailable("wx-offered"); }),
                  "3,1,1,3|" + Messages::get("err_sysconf_init") + "\n");
        configurator.configureSystem();
        EXPECT_EQ(offers->findAvailable("wx-offered"), &configurator.offered);
        // The name reaches the subclass whole, with its "extras/" prefix, as the log below shows.
        EXPECT_EQ(offers->findAvailable("extras/wx-missing"), nullptr);
        // A second offer replaces the first: one source of them at a time.
        configurator.offerAvailablePackagesTo(&repository);
        EXPECT_EQ(repository.getSources().size(), 1u);
        EXPECT_EQ(repository.systemAvailable()->findAvailable("wx-offered"), &configurator.offered);
        // Three entries for four lookups: the one refused before configuration never reached the
        // subclass, and offering a second time asks it nothing.
        EXPECT_EQ(configurator.calls,
                  Calls({"configure", "available wx-offered", "available extras/wx-missing", "available wx-offered"}));
        // The package list stays the resolver's: the offers never join it.
        EXPECT_TRUE(repository.getPkgList().empty());
    }
    // The source goes with its configurator.
    EXPECT_TRUE(repository.getSources().empty());
    EXPECT_EQ(repository.systemAvailable(), nullptr);
}

TEST(SystemConfiguratorTest, RestoresOnlyWhatWasConfigured) {
    struct Case {
        const char* name;
        bool fail;
        bool markEarly;
        Calls expected;
    };
    const std::vector<Case> cases = {
        {"configured", false, false, {"configure", "restore", "restore"}},
        {"failed before marking", true, false, {"configure"}},
        // A subclass that marks itself configured before it fails wants its
        // restore step; a later configureSystem is still the second call.
        {"failed after marking", true, true, {"configure", "restore", "restore"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingConfigurator configurator;
        configurator.failConfigure = c.fail;
        configurator.markConfiguredBeforeFailing = c.markEarly;
        const std::string failure = wxtest::failureOf([&] { configurator.configureSystem(); });
        // failureOf gives "none" when nothing was thrown, so this ties a failure to exactly the
        // cases that ask for one.
        EXPECT_EQ(failure == "none", !c.fail) << failure;
        // Restoring does not clear the configured state: the second call runs the hook again,
        // hence two "restore" entries or none.
        configurator.restoreIfConfigured();
        configurator.restoreIfConfigured();
        EXPECT_EQ(configurator.calls, c.expected);
    }
}

} // namespace
