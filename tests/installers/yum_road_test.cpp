#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/build_file_objects.h"
#include "catalogue/release.h"
#include "installer_fixture.h"
#include "installers/install_yum.h"
#include "installers/yum_configurator.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "support/sample_source.h"
#include "sample_rpm_run.h"
#include "yum_world.h"

namespace {

typedef std::vector<std::string> Lines;

const std::string kRoadRepoFile = "/etc/yum.repos.d/wendrix-sources.repo";

bool hasLine(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A CentOS 7 run over the sample's RPM build with the yum configurator and
// back end: the carried helper resolves and installs through the stand-in
// yum, which knows the build's repository only as it was written, switched
// off; an installed "talvo-legacy" conflicts with the panel.
TEST(YumRoadTest, InstallsTheSampleBuildThroughTheHelper) {
    wxtest::freshOptions();
    Messages::get("installling_pkgs");
    wxtest::YumWorld world("CentOS", "7");
    world.fixture(R"({
      "repos": {"base": true, "TALVO_18_0_2-dist": false},
      "installed": [{"name": "talvo-legacy"}],
      "available": [
        {"name": "talvo-base", "version": "18.0.2", "arch": "x86_64", "repo": "TALVO_18_0_2-dist"},
        {"name": "talvo-panel", "version": "18.0.2", "repo": "TALVO_18_0_2-dist", "requires": ["talvo-base"],
         "conflicts": ["talvo-legacy"]}
      ]
    })");

    wxtest::SampleSourceCopy copy;
    const std::string source = copy.path() + "/";
    wxtest::SampleRpmRun run(source);
    ASSERT_TRUE(run.build->description->build.repodata);
    ASSERT_EQ(run.selection.components.topNodes.size(), 2u);
    Repository& repository = run.repository;
    SourceManager& manager = run.manager;

    YumConfigurator configurator(source, &manager, &repository, InstallChoices());
    configurator.configureSystem();
    const std::string section = "[TALVO_18_0_2-dist]\nname=TALVO_18_0_2 dist\nbaseurl=file://" + source +
                                "talvo/18.0.2/dist-centos-7-x86_64/\nenabled=0\ngpgcheck=1\n\n";
    EXPECT_NE(wxtest::readFile(kRoadRepoFile).find(section), std::string::npos) << wxtest::readFile(kRoadRepoFile);
    EXPECT_EQ(configurator.checkConfiguration(), "");

    // The request registers the scheduled packages with the progress.
    wxtest::ProgressRecorder progress;
    std::unique_ptr<Installer> installer(wxtest::installerOf(configurator, run.selection.manager(), &repository));
    auto* yum = dynamic_cast<InstallYum*>(installer.get());
    ASSERT_NE(yum, nullptr);
    yum->setStageListener(&progress);
    Lines listed;
    for (const Package* package : yum->resolvePackages()) listed.push_back(package->getName());
    // The conflict yum settles by removing the old package shows in the list.
    EXPECT_EQ(listed, (Lines{"talvo-base", "talvo-panel", "dummy_obsoleter_talvo-legacy"}));
    // The scheduled packages count for the release's progress, which shows
    // started when the helper runs.
    EXPECT_EQ(progress.take(), "register talvo-1 talvo-base;register talvo-1 talvo-panel;");
    yum->installPkgsStage(false);
    EXPECT_EQ(progress.take(), "started;");

    const Lines calls = world.calls();
    EXPECT_TRUE(hasLine(calls, "argv -e TALVO_18_0_2-dist -s -l  -i talvo-base.x86_64 -i talvo-panel.noarch --tries=3"))
        << testing::PrintToString(calls);
    EXPECT_TRUE(hasLine(calls, "argv -e TALVO_18_0_2-dist -p -l  -i talvo-base.x86_64 -i talvo-panel.noarch "
                                "-r talvo-legacy --tries=3"))
        << testing::PrintToString(calls);
    EXPECT_TRUE(hasLine(calls, "transaction +talvo-base +talvo-panel -talvo-legacy")) << testing::PrintToString(calls);

    configurator.restoreIfConfigured();
    EXPECT_FALSE(wxtest::exists(kRoadRepoFile));
}

} // namespace
