#include <gtest/gtest.h>

#include <sstream>

#include "catalogue/build.h"
#include "catalogue/release.h"
#include "components/wx_component.h"
#include "components/wx_radio_group.h"
#include "packages/repository.h"
#include "support/log_capture.h"
#include "support/sample_source.h"
#include "tree_fixture.h"

namespace {

const std::string kBuild = "talvo/18.0.2/";

// The sample source's Debian build of talvo 18.0.2 over a system on which
// dpkg installed the core and the classic web server of 17.8.11; the
// offered packages are the build's headers file.
TEST(SampleStatusCheck, OlderReleaseInstalled) {
    const std::string source = wxtest::sampleSourceDirectory();
    const wxtest::InstalledSamplePackages installed;
    Repository repository;
    std::istringstream records(installed.cacheRecords());
    repository.addFromCache(records, 's', Repository::DUPS_KEEP_ALL, nullptr);
    const auto headers = wxtest::runChecked({"gzip", "-dc", source + "/" + kBuild + "dist-debian-12-x86_64/headers.gz"});
    std::istringstream offered(headers.out);
    repository.addFromCache(offered, 'u', Repository::DUPS_KEEP_ALL, nullptr);

    comptest::Tree tree(source + "/" + kBuild + "debian-12-x86_64.xml", comptest::makeBuild("talvo"));
    wxtest::LogCapture log(1);
    for (auto& c : tree.components) c->checkInstalled(&repository);

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"base", "upgrade 17.8.11-1 18.0.2-1"},
        {"panel", "install  18.0.2-1"},
        {"websrv-classic", "upgrade 17.8.11-1 18.0.2-1"},
        // The classic server, installed, is its negative key package.
        {"websrv-light", "install  18.0.2-1"},
        {"sitebuilder", "install  18.0.2-1"},
        {"sitebuilder-templates", "install  18.0.2-1"},
        {"mailserver", "install  18.0.2-1"},
        {"legacy-mail", "install  18.0.2-1"},
    };
    ASSERT_EQ(tree.components.size(), expected.size());
    for (const auto& row : expected) {
        const WxComponent& c = tree[row.first];
        EXPECT_EQ(c.getInstallModeName() + " " + c.getInstalledVersion() + " " + c.getAvailableVersion(), row.second)
            << row.first;
        EXPECT_EQ(c.getAvailableBuildTime(), 1767225600) << row.first;
    }
    EXPECT_TRUE(log.contains("Component talvo/panel: mode install,  installed_buildtime=0,  available_buildtime=1767225600"));
    EXPECT_EQ(tree.build->parent->getNotInstalledComponents(),
              (std::vector<std::string>{"panel", "websrv-light", "sitebuilder", "sitebuilder-templates", "mailserver",
                                        "legacy-mail"}));

    // The radio group: the installed classic server is selected, and the
    // rule lets it switch to the light one, which stays a member.
    WxRadioGroup& web = tree.group("webserver");
    EXPECT_EQ(web.getSelected(), &tree["websrv-classic"]);
    EXPECT_EQ(web.getInstallMode(), WxComponent::MODE_UPGRADE);
    web.drop_not_allowed_switches();
    EXPECT_EQ(web.members.size(), 2u);
}

} // namespace
