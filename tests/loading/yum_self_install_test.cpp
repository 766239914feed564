#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/build_file_objects.h"
#include "catalogue/build_inf_file.h"
#include "loading/yum_self_install.h"
#include "config/options.h"
#include "core/opsys.h"
#include "core/run_records.h"
#include "installers/yum_configurator.h"
#include "packages/interned.h"
#include "packages/repository.h"
#include "packages/system/source_sys_rpm.h"
#include "sources/source_manager.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "tools/basics.h"
#include "tools/package_builders.h"

namespace {

const std::string kConfig = "talvo/18.0.2/centos-7-x86_64.xml";
// The host the sample's build names for its yum catalogue.
const std::string kYumHost = "https://yum.talvo.example/";

// A CentOS 7 system whose rpm root holds yum `installedYum`; the yum
// configurator of a run over it, with the yum element of the sample's RPM
// build pointing into the sample source served on the loopback (or at
// `catalogue` there). Gives "<outcome>|<yum of the run's repository>|<yum in
// the root>".
std::string ensureYum(const std::string& installedYum, const std::string& catalogue = "") {
    char name[] = "wendrix";
    char* argv[] = {name, nullptr};
    RunRecords run;
    Options::useCommandLine(1, argv);
    Opsys::overrides().vendor = "CentOS";
    Opsys::overrides().version = "7";
    Opsys::overrides().arch = "x86_64";

    wxtest::shieldSystemRpmDatabase();
    wxtest::TempDir dir;
    const std::string root = dir / "root";
    wxtest::initRpmRoot(root);
    wxtest::RpmRecipe yum;
    yum.name = "yum";
    yum.version = installedYum;
    wxtest::installRpm(root, {wxtest::buildRpm(dir.path(), yum)});
    Options::instance().targetDir = dir / "downloads";
    // The sample's packages are not signed.
    Options::instance().skipGpgCheck = true;

    const std::string source = wxtest::sampleSourceDirectory();
    BuildFileObjects objects;
    const BuildInfFile description = BuildInfFile::load(source + "/" + kConfig, kConfig, objects);
    wxtest::SampleSourceServer server(source);
    std::string yumSource = description.build.yum_source;
    if (yumSource.compare(0, kYumHost.size(), kYumHost) != 0) return "the build names " + yumSource;
    yumSource = server.url() + (catalogue.empty() ? yumSource.substr(kYumHost.size()) : catalogue);

    Repository repository;
    SourceSysRPM system(&repository, root);
    repository.getFullInfo();
    SourceManager manager(&repository);
    manager.setYumSource(yumSource, description.build.yum_minimal_version);

    YumConfigurator configurator(server.url(), &manager, &repository, InstallChoices::of(Options::instance()));
    configurator.setCatalogueInstall([&](SourceManager& from) { installYumFromCatalogue(from, root); });
    const std::string outcome = wxtest::failureOf([&] { configurator.ensureYumUsable(); });

    const Package* seen = repository.findInstalled(internString("yum"));
    const wxtest::RunResult listed =
        wxtest::run({"rpm", "--root", root, "--dbpath", "/var/lib/rpm", "-q", "yum", "--qf", "%{VERSION}-%{RELEASE}"});
    return outcome + "|" + (seen == nullptr ? "none" : seen->getVersion().toString()) + "|" + listed.out;
}

// The sample's RPM build asks for yum 3.4.3 at least: an older yum is
// upgraded from the small catalogue beside the products, through rpm, and
// the run's repository sees the new one.
TEST(YumSelfInstallTest, OlderYumIsUpgradedFromTheCatalogue) {
    const std::string result = wxtest::inPrivateHost({}, [] { return ensureYum("3.2.29"); });
    EXPECT_EQ(result, "none|3.4.4-1|3.4.4-1");
}

TEST(YumSelfInstallTest, RecentYumIsLeftAlone) {
    const std::string result = wxtest::inPrivateHost({}, [] { return ensureYum("3.4.3"); });
    EXPECT_EQ(result, "none|3.4.3-1|3.4.3-1");
}

// The products' own catalogue has no product "yum".
TEST(YumSelfInstallTest, CatalogueWithoutYumFails) {
    const std::string result = wxtest::inPrivateHost({}, [] { return ensureYum("3.2.29", "products.inf3"); });
    EXPECT_NE(result.find("There is no product with ID 'yum' at the installation source."), std::string::npos)
        << result;
    const std::string unchanged = "|3.2.29-1|3.2.29-1";
    EXPECT_EQ(result.substr(result.size() - unchanged.size()), unchanged) << result;
}

} // namespace
