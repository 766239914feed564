// Lazily loaded add-ons over the sample source: "mailguard" made lazy and a
// second lazy add-on "spamguard" beside it, joined to the newer "talvo"
// release; the package sources follow the selection run after run.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "loading/lazy_addon_processor.h"
#include "core/log.h"
#include "installers/system_configurator.h"
#include "load_run.h"
#include "sources/source_talvo.h"
#include "support/log_capture.h"
#include "support/sample_source.h"

namespace {

using loadtest::replaceIn;

// Writes each reconfiguration into the log with the release ids of the
// distribution sources it finds, so the log shows when it came and what it saw.
class RecordingConfigurator : public SystemSpecificConfigurator {
public:
    explicit RecordingConfigurator(SourceManager& sources) : sources(sources) {}

    void configureSources() override {
        std::string ids;
        for (const auto& source : sources.sources)
            if (const auto* dist = dynamic_cast<const SourceDistTalvo*>(source.get())) ids += " " + dist->name;
        LogRecord(2, LOG_LINE) << "reconfigured:" << ids;
    }
    Installer* createInstaller(const InstallRequest&) override { return nullptr; }

protected:
    const Package* doGetAvailablePackage(const std::string&) override { return nullptr; }
    void doConfigureSystem() override {}
    void restoreConfiguration() override {}

private:
    SourceManager& sources;
};

// The sample copy with both add-ons lazy; "mailguard" has two components.
class LazySample {
public:
    LazySample() {
        const std::string mail = copy / "mailguard";
        const std::string spam = copy / "spamguard";
        wxtest::runChecked({"cp", "-a", mail, spam});
        replaceIn(copy / "products.inf3", "<addon id=\"mailguard\"",
                  "<lazy_addon id=\"spamguard\" name=\"Spam Guard\" reference=\"spamguard/addon.inf3\"/>"
                  "<lazy_addon id=\"mailguard\"");
        replaceIn(spam + "/addon.inf3", "release id=\"mailguard\"", "release id=\"spamguard\"");
        const std::string spamBuild = spam + "/1.3.0/debian-12-x86_64.xml";
        replaceIn(spamBuild, "product id=\"mailguard\"", "product id=\"spamguard\"");
        replaceIn(spamBuild, "release id=\"mailguard\"", "release id=\"spamguard\"");
        replaceIn(spamBuild, "component name=\"mailguard\"", "component name=\"spamguard\"");
        replaceIn(copy / "mailguard/1.3.0/debian-12-x86_64.xml", "</build>",
                  "<component name=\"mailguard-reports\" description=\"Mail Guard reports\"><keypackages>"
                  "<keypackage name=\"mailguard-reports\"/></keypackages></component></build>");
    }

    wxtest::SampleSourceCopy copy;
};

// Runs one processor over the tree with the requests; returns its log lines
// that tell a change, in the order written.
std::vector<std::string> processOnce(loadtest::LoadRun& run, SystemSpecificConfigurator* configurator,
                                     const std::map<std::string, RequestMode>& requests) {
    loadtest::setRequests(run.components, {{"mailguard", REQ_LEAVE}, {"mailguard-reports", REQ_LEAVE},
                                           {"spamguard", REQ_LEAVE}});
    loadtest::setRequests(run.components, requests);
    wxtest::LogCapture log(3);
    {
        LazyAddonProcessor processor(&run.repository, &run.fetcher, &run.sourceManager, configurator);
        run.components.visit(processor);
        processor.finish();
    }
    std::vector<std::string> told;
    for (const std::string& line : log.lines())
        for (const char* prefix : {"DEBUG: activating ", "DEBUG: deactivating ", "Info: ", "reconfigured:"})
            if (line.rfind(prefix, 0) == 0) told.push_back(line);
    return told;
}

class LazyAddonsTest : public testing::Test {
protected:
    void SetUp() override { loadtest::runOn("Debian", "12"); }
    void TearDown() override { loadtest::runOnThisSystem(); }
};

TEST_F(LazyAddonsTest, SourcesFollowTheSelectionRunAfterRun) {
    LazySample sample;
    loadtest::LoadRun run(sample.copy.path() + "/");
    run.select({"TALVO_18_0_2"});
    run.load();
    RecordingConfigurator configurator(run.sourceManager);

    // The build of each lazy component as it prints itself.
    std::map<std::string, std::string> builds;
    for (const auto& node : run.components.topNodes)
        if (auto* component = dynamic_cast<WxComponent*>(node.get()))
            if (const auto build = component->lazy_build.lock()) {
                std::ostringstream text;
                text << *build;
                builds[component->name] = text.str();
            }
    ASSERT_EQ(3u, builds.size());
    ASSERT_EQ(builds["mailguard"], builds["mailguard-reports"]);
    ASSERT_NE(builds["mailguard"], builds["spamguard"]);
    const std::string activateMail = "DEBUG: activating repositories from " + builds["mailguard"] + ".";
    const std::string dropMail = "DEBUG: deactivating repositories from " + builds["mailguard"] + ".";
    const std::string activateSpam = "DEBUG: activating repositories from " + builds["spamguard"] + ".";
    const std::string info = "Info: dynamic components selection was changed, reconfiguring sources.";
    const RequestMode I = REQ_INSTALL;

    // In order, on the same tree and sources; each step's changes in any
    // order, then one reconfiguration that sees them all.
    const struct {
        const char* name;
        std::map<std::string, RequestMode> requests;
        std::vector<std::string> changes;
        const char* reconfigured;
    } steps[] = {
        {"no lazy component requested", {}, {}, nullptr},
        {"one of two components requested", {{"mailguard-reports", I}}, {activateMail}, "reconfigured: TALVO_18_0_2 mailguard"},
        {"both requested, already active", {{"mailguard", I}, {"mailguard-reports", I}}, {}, nullptr},
        {"unselected", {}, {dropMail}, "reconfigured: TALVO_18_0_2"},
        {"selected again", {{"mailguard", I}}, {activateMail}, "reconfigured: TALVO_18_0_2 mailguard"},
        {"one dropped, one activated", {{"spamguard", I}}, {dropMail, activateSpam}, "reconfigured: TALVO_18_0_2 spamguard"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        std::vector<std::string> told = processOnce(run, &configurator, step.requests);
        std::vector<std::string> expected = step.changes;
        if (step.reconfigured != nullptr) {
            ASSERT_GE(told.size(), 2u);
            EXPECT_EQ(info, told[told.size() - 2]);
            EXPECT_EQ(step.reconfigured, told.back());
            told.resize(told.size() - 2);
        }
        std::sort(told.begin(), told.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, told);
    }
}

// Without a configurator the sources change all the same; a processor whose
// walk did not finish changes nothing.
TEST_F(LazyAddonsTest, NoConfiguratorAndUnfinishedWalks) {
    LazySample sample;
    loadtest::LoadRun run(sample.copy.path() + "/");
    run.select({"TALVO_18_0_2"});
    run.load();
    const auto distIds = [&] {
        std::string ids;
        for (const auto& source : run.sourceManager.sources)
            if (const auto* dist = dynamic_cast<const SourceDistTalvo*>(source.get())) ids += " " + dist->name;
        return ids;
    };
    loadtest::setRequests(run.components, {{"spamguard", REQ_INSTALL}});
    {
        LazyAddonProcessor processor(&run.repository, &run.fetcher, &run.sourceManager, nullptr);
        run.components.visit(processor);
    }
    EXPECT_EQ(" TALVO_18_0_2", distIds());

    wxtest::LogCapture log(2);
    {
        LazyAddonProcessor processor(&run.repository, &run.fetcher, &run.sourceManager, nullptr);
        run.components.visit(processor);
        processor.finish();
        processor.finish();
    }
    EXPECT_EQ(" TALVO_18_0_2 spamguard", distIds());
    EXPECT_EQ(0, log.count("Info: "));
}

} // namespace
