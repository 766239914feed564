// The APT road end to end: the sample's Debian build of the newer "talvo"
// release, served by nginx from a repository signed at test time, installed
// by apt-get into the test's private dpkg world.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/build_file_objects.h"
#include "catalogue/build_inf_file.h"
#include "config/options.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/util.h"
#include "installers/apt_world.h"
#include "installers/debian_apt_configurator.h"
#include "installers/install_deb.h"
#include "installers/installer_fixture.h"
#include "packages/repository.h"
#include "sources/source_manager.h"
#include "sources/source_talvo.h"
#include "sources/transfer/file_fetcher.h"
#include "sources/transfer/source_url.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "support/test_support.h"

namespace {

const std::string kConfig = "talvo/18.0.2/debian-12-x86_64.xml";
const std::string kBuildDir = "talvo/18.0.2/dist-debian-12-x86_64";

// The selection of named components of one loaded build description, as
// the component tree gives it.
SelectionPackages selectionOf(const BuildInfFile& description, const std::vector<std::string>& names) {
    SelectionPackages selection;
    for (const Package* p : description.build.bootstrapper.packages) selection.bootstrapperPackages.push_back(p);
    for (const std::string& name : names)
        for (const auto& component : description.components)
            if (component->name == name)
                for (const Package* p : component->packages) selection.packagesToInstall.push_back(p);
    return selection;
}

// Every package name of every component, as the drivers collect them.
std::vector<std::string> allNames(const BuildInfFile& description) {
    std::vector<std::string> all;
    for (const auto& component : description.components)
        for (const Package* p : component->packages) all.push_back(p->getName());
    return all;
}

// The sample source with its Debian build signed: InRelease over a new
// Release, the armoured key and gpgcheck in a copy of the build description.
class SignedSample {
public:
    SignedSample() {
        wxtest::writeRelease(sample / (kBuildDir + "/dists/bookworm"), "Talvo sample", &key);
        std::string text = wxtest::readFile(sample / kConfig);
        text.replace(text.find("<build "), 7, "<build gpgcheck=\"yes\" ");
        // The reader condenses white space in element text: the key's line
        // breaks travel as character references.
        std::string armoured;
        for (char c : key.armoured()) armoured += c == '\n' ? std::string("&#10;") : std::string(1, c);
        text.replace(text.find("</build>"), 8, "<gpg_public_key>" + armoured + "</gpg_public_key>\n</build>");
        wxtest::writeFile(sample / kConfig, text);
        description = std::make_shared<BuildInfFile>(BuildInfFile::load(sample / kConfig, kConfig, objects));
        build = std::make_shared<Build>(nullptr, "Linux", "Debian", "12", "x86_64", "bookworm", "", kConfig, "");
        build->base_dir = "talvo";
        build->description = description;
        build->gpgcheck = description->build.gpgcheck;
        build->gpg_public_key = description->build.gpg_public_key;
    }

    wxtest::SampleSourceCopy sample;
    wxtest::SigningKey key;
    BuildFileObjects objects;
    std::shared_ptr<BuildInfFile> description;
    std::shared_ptr<Build> build;
};

std::string summaryOf(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += part;
    return text;
}

TEST(AptRoadTest, InstallsTheSampleBuildThroughItsSignedRepository) {
    wxtest::freshOptions();
    SignedSample signedSample;
    wxtest::TempDir target;
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::AptWorld world;
        wxtest::Nginx nginx(signedSample.sample.path());
        Repository repository;
        SourceManager sources(&repository);
        sources.addBuildSources(FileFetcher(SourceUrl(nginx.url() + "/"), target.path()), signedSample.build);
        ComponentManager* tree = wxtest::someComponentManager();
        DebianAPTConfigurator configurator(nginx.url() + "/", tree, &sources, &repository);
        std::vector<std::string> summary;
        configurator.setSummaryWriter([&](const std::string& part) { summary.push_back(part); });

        // In the drivers' order.
        std::string text;
        configurator.configureSystem();
        text += "list:\n" + wxtest::readFile(DebianAPTConfigurator::kListFile);
        text += "key file mode: " + std::to_string(wxtest::modeOf("/etc/apt/keyrings/wendrix-TALVO_18_0_2.asc")) + "\n";
        const std::vector<std::string> names = allNames(*signedSample.description);
        configurator.prepareAvailablePackagesList(names.begin(), names.end());
        const Package* offered = configurator.getAvailablePackage("talvo-panel");
        text += "offered: " + (offered == nullptr ? std::string("none") : offered->getVersion().toString()) + "\n";

        std::unique_ptr<Installer> installer(configurator.createInstaller(tree));
        InstallDeb& deb = dynamic_cast<InstallDeb&>(*installer);
        deb.setSelection(selectionOf(*signedSample.description, {"base", "panel"}));
        deb.setBaseReleaseName(signedSample.description->build.os_release_name);
        deb.resolvePackages();
        deb.checkPackageSet(Options::instance().holdPackages);
        deb.installPkgsStage(false);
        text += "installed:\n" + wxtest::AptWorld::installed();
        configurator.restoreIfConfigured();
        text += "left in /etc/apt:\n" + wxtest::AptWorld::filesBelow("/etc/apt/keyrings") +
                wxtest::AptWorld::filesBelow("/etc/apt/trusted.gpg.d") +
                (fileops::exists("/etc/apt/trusted.gpg") ? "/etc/apt/trusted.gpg\n" : "") +
                wxtest::AptWorld::filesBelow("/etc/apt/sources.list.d") +
                wxtest::AptWorld::filesBelow("/etc/apt/apt.conf.d") + "summary:" + summaryOf(summary);
        for (std::size_t at; (at = text.find(nginx.url())) != std::string::npos;)
            text.replace(at, nginx.url().size(), "http://127.0.0.1:PORT");
        return text;
    });
    EXPECT_EQ(result,
              "list:\n"
              "## This is temporary appended by Wendrix for \n"
              "## specify source of product's packages for APT.\n"
              "deb [signed-by=/etc/apt/keyrings/wendrix-TALVO_18_0_2.asc] http://127.0.0.1:PORT/talvo/18.0.2/"
              "dist-debian-12-x86_64 bookworm main\n"
              "key file mode: 420\n"
              "offered: 18.0.2-1\n"
              "installed:\n"
              "talvo-base 18.0.2-1\n"
              "talvo-bootstrap 18.0.2-1\n"
              "talvo-panel 18.0.2-1\n"
              "left in /etc/apt:\n"
              "/etc/apt/sources.list.d/debian.sources\n"
              "summary:");
}

} // namespace
