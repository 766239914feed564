// The APT road end to end: the sample's Debian build of the newer "talvo"
// release, served by nginx from a repository signed at test time, installed
// by apt-get into the test's private dpkg world.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
#include "installers/apt_products.h"
#include "installers/apt_world.h"
#include "installers/debian_apt_configurator.h"
#include "installers/install_deb.h"
#include "installers/installer_fixture.h"
#include "packages/repository.h"
#include "sources/source_manager.h"
#include "sources/source_talvo.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "support/tinyproxy.h"
#include "packages/deb_package.h"
#include "transfer/downloader.h"

namespace {

const std::string kConfig = "talvo/18.0.2/debian-12-x86_64.xml";
const std::string kBuildDir = "talvo/18.0.2/dist-debian-12-x86_64";

// The components of one loaded build description as a component tree in
// which the named ones are requested for installation; the description's
// packages join the repository, as the loader puts them there.
void selectFrom(const BuildInfFile& description, const std::vector<std::string>& names, wxtest::SelectionTree& tree,
                Repository& repository) {
    for (Package* p : description.build.bootstrapper.packages) {
        repository.addPackage(p, nullptr);
        tree.build->bootstrapper_packages.push_back(p);
    }
    for (const auto& component : description.components) {
        for (Package* p : component->packages) repository.addPackage(p, nullptr);
        const bool requested = std::find(names.begin(), names.end(), component->name) != names.end();
        tree.add(component->name, cpkgs_t(component->packages.begin(), component->packages.end()), requested);
    }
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
        text.replace(text.find("</build>"), 8, "<gpg_public_key>\n" + key.armoured() + "</gpg_public_key>\n</build>");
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

const char* const kRoadHeader =
    "## This is temporary appended by Wendrix for \n"
    "## specify source of product's packages for APT.\n";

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
        sources.addBuildSources(FileFetcher(SourceUrl(nginx.url() + "/"), target.path(), nullptr), signedSample.build);
        wxtest::SelectionTree selection(signedSample.description->build.os_release_name);
        selectFrom(*signedSample.description, {"base", "panel"}, selection, repository);
        ComponentManager* tree = selection.manager();
        DebianAPTConfigurator configurator(nginx.url() + "/", tree, &sources, &repository,
                                           InstallChoices::of(Options::instance()));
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

        std::unique_ptr<Installer> installer(wxtest::installerOf(configurator, tree, &repository));
        InstallDeb& deb = dynamic_cast<InstallDeb&>(*installer);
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

// A planned removal of a held package is refused before apt-get installs
// anything: apt prints removals as "Remv name [version]".
TEST_F(AptProducts, HeldRemovalIsRefusedBeforeAptGetInstalls) {
    wxtest::AptWorld::dpkgInstall({wxtest::buildDeb(target.path(), wxtest::debRecipe("legacy-tool", "1.0"))});
    add(wxtest::productBuild(mirror.path(), "wx", "WX_1",
                             {wxtest::debRecipe("wx-base", "2.0-1", "Conflicts: legacy-tool\n")}));
    Options::instance().skipGpgCheck = true;
    Options::instance().holdPackages = {"^legacy-tool$"};
    auto apt = configurator();
    apt->configureSystem();
    wxtest::SelectionTree tree;
    tree.request("base", repository, "wx-base", "2.0-1");
    const std::unique_ptr<Installer> made(wxtest::installerOf(*apt, tree.manager(), &repository));
    InstallDeb& installer = dynamic_cast<InstallDeb&>(*made);
    std::string planned;
    for (const Package* p : installer.resolvePackages()) planned += std::string(p->getName()) + ":" + p->getType() + " ";
    EXPECT_EQ(planned, "wx-base:u dummy_obsoleter_legacy-tool:d ");
    wxtest::RecordingPath path({"apt-get"});
    EXPECT_EQ(wxtest::failureOf([&] {
                  installer.checkPackageSet(Options::instance().holdPackages);
                  installer.installPkgsStage(false);
              }),
              "5,1,1,1|Unable to remove the package legacy-tool because you told the system not to do so.\n");
    EXPECT_TRUE(path.runs("apt-get").empty());
    EXPECT_EQ(wxtest::AptWorld::installed(), "legacy-tool 1.0\n");
    apt->restoreIfConfigured();
}

// A product source that is not marked as signed is named in a warning, and
// APT refuses its unsigned repository: the summary shows apt's words.
TEST_F(AptProducts, UnsignedSourceIsWarnedAboutAndRefusedByApt) {
    add(wxtest::productBuild(mirror.path(), "wx", "WX_1", {wxtest::debRecipe("wx-base", "2.0-1")}));
    auto apt = configurator();
    std::string summary;
    apt->setSummaryWriter([&](const std::string& text) { summary += text; });
    wxtest::LogCapture log(0);
    apt->configureSystem();
    EXPECT_TRUE(log.contains("Warning: the package source WX_1 is not marked as signed; APT refuses it unless a key it "
                             "trusts signed it."));
    EXPECT_TRUE(log.contains("Warning: there are errors in 'apt-get update'"));
    EXPECT_EQ(wxtest::readFile(DebianAPTConfigurator::kListFile), std::string(kRoadHeader) + "deb " + line("wx") + "\n");
    wxtest::SelectionTree tree;
    tree.request("base", repository, "wx-base", "2.0-1");
    const std::unique_ptr<Installer> made(wxtest::installerOf(*apt, tree.manager(), &repository));
    InstallDeb& installer = dynamic_cast<InstallDeb&>(*made);
    installer.setSummaryWriter([&](const std::string& text) { summary += text; });
    const std::string failure = wxtest::failureOf([&] { installer.resolvePackages(); });
    EXPECT_EQ(failure.rfind("5,1,1,3|Installation will not continue\n", 0), 0u) << failure;
    EXPECT_NE(summary.find("Apt failed to update the package index:\nOutput:\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("/1.0/dist bookworm Release' is not signed."), std::string::npos) << summary;
    EXPECT_EQ(wxtest::AptWorld::installed(), "");
    apt->restoreIfConfigured();
}

// With a proxy, apt reaches the product repository through it alone, with
// the credentials from its own root-only file; the installer's environment
// and the log never carry them.
TEST(AptRoadTest, ProxyCarriesEveryRequestOfApt) {
    wxtest::freshOptions();
    Options::instance().skipGpgCheck = true;
    wxtest::TempDir mirror;
    wxtest::TempDir target;
    const auto build = wxtest::productBuild(mirror.path(), "wx", "WX_1", {wxtest::debRecipe("wx-base", "2.0-1")});
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::AptWorld world;
        wxtest::Nginx nginx(mirror.path());
        wxtest::Tinyproxy proxy("wxuser", "s3cret-proxy.pass");
        Downloader::setProxy("127.0.0.1", proxy.port());
        Downloader::setProxyAuth("wxuser", "s3cret-proxy.pass");
        wxtest::LogCapture log(3);
        Repository repository;
        SourceManager sources(&repository);
        sources.addBuildSources(FileFetcher(SourceUrl(nginx.url() + "/"), target.path(), nullptr), build);
        DebianAPTConfigurator apt(nginx.url() + "/", wxtest::someComponentManager(), &sources, &repository,
                                  InstallChoices::of(Options::instance()));
        apt.configureSystem();
        std::string text = "proxy file mode: " + std::to_string(wxtest::modeOf(DebianAPTConfigurator::kProxyFile)) + "\n";
        wxtest::SelectionTree tree;
        tree.request("base", repository, "wx-base", "2.0-1");
        const std::unique_ptr<Installer> made(wxtest::installerOf(apt, tree.manager(), &repository));
        InstallDeb& installer = dynamic_cast<InstallDeb&>(*made);
        installer.resolvePackages();
        installer.installPkgsStage(false);
        text += "installed: " + wxtest::AptWorld::installed();
        apt.restoreIfConfigured();
        text += "proxy file left: " + std::to_string(wxtest::exists(DebianAPTConfigurator::kProxyFile)) + "\n";
        const auto requests = nginx.requests();
        std::size_t viaProxy = 0;
        for (const auto& r : requests) viaProxy += !r.via.empty();
        text += "requests: " + std::to_string(requests.size() > 0) + ", all through the proxy: " +
                std::to_string(viaProxy == requests.size()) + "\n";
        text += "proxy log names the package: " +
                std::to_string(proxy.log().find("GET " + nginx.url() + "/wx/1.0/dist/./wx-base_2.0-1_all.deb") !=
                               std::string::npos) +
                "\n";
        bool secretShown = proxy.log().find("s3cret") != std::string::npos;
        for (const std::string& line : log.lines()) secretShown = secretShown || line.find("s3cret") != std::string::npos;
        text += "password shown: " + std::to_string(secretShown) + "\n";
        text += std::string("http_proxy: ") + (std::getenv("http_proxy") == nullptr ? "unset" : "set") + "\n";
        Downloader::setProxy("", 3128);
        Downloader::setProxyAuth("", "");
        return text;
    });
    EXPECT_EQ(result,
              "proxy file mode: 384\n"
              "installed: wx-base 2.0-1\n"
              "proxy file left: 0\n"
              "requests: 1, all through the proxy: 1\n"
              "proxy log names the package: 1\n"
              "password shown: 0\n"
              "http_proxy: unset\n");
}

// A mirror that asks for a user and password, given in the source's URL:
// APT, run by root, reaches it with them, while the list file that carries
// them is closed to other local users and the log never shows the password.
TEST(AptRoadTest, MirrorPasswordReachesAptButNoOtherUser) {
    wxtest::freshOptions();
    Options::instance().skipGpgCheck = true;
    wxtest::TempDir mirror;
    wxtest::TempDir target;
    const auto build = wxtest::productBuild(mirror.path(), "wx", "WX_1", {wxtest::debRecipe("wx-base", "2.0-1")});
    const std::string credentials = wxtest::runChecked({"base64", "-w0"}, "mirror:Mirror-Pw-7").out;
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::AptWorld world;
        wxtest::NginxOptions options;
        options.root = mirror.path();
        options.serverExtra = "if ($http_authorization != \"Basic " + credentials + "\") { return 401; }";
        wxtest::Nginx nginx(options);
        const std::string source = "http://mirror:Mirror-Pw-7@127.0.0.1:" + std::to_string(nginx.port()) + "/";
        wxtest::LogCapture log(3);
        Repository repository;
        SourceManager sources(&repository);
        sources.addBuildSources(FileFetcher(SourceUrl(source), target.path(), nullptr), build);
        DebianAPTConfigurator apt(source, wxtest::someComponentManager(), &sources, &repository,
                                  InstallChoices::of(Options::instance()));
        apt.configureSystem();
        std::string text = "list file mode: " + std::to_string(wxtest::modeOf(DebianAPTConfigurator::kListFile)) + "\n";
        const std::vector<std::string> names = {"wx-base"};
        apt.prepareAvailablePackagesList(names.begin(), names.end());
        const Package* offered = apt.getAvailablePackage("wx-base");
        text += std::string("offered: ") + (offered == nullptr ? "none" : offered->getVersion().toString()) + "\n";
        apt.restoreIfConfigured();
        std::size_t refused = 0;
        for (const auto& r : nginx.requests()) refused += r.status == 401;
        text += "refused: " + std::to_string(refused) + "\n";
        bool secretShown = false;
        for (const std::string& line : log.lines()) {
            if (line.find("Mirror-Pw") == std::string::npos) continue;
            secretShown = true;
            text += "shown in: " + line + "\n";
        }
        text += "password shown: " + std::to_string(secretShown) + "\n";
        return text;
    });
    EXPECT_EQ(result, "list file mode: 384\noffered: 2.0-1\nrefused: 0\npassword shown: 0\n");
}

// A user and password holding ':' and '@' reach the proxy as they are: an
// nginx in front of the mirror forwards only requests that carry exactly
// these credentials, and the password shows in no log.
TEST(AptRoadTest, ProxyCredentialsWithColonAndAtPassUnchanged) {
    wxtest::freshOptions();
    Options::instance().skipGpgCheck = true;
    wxtest::TempDir mirror;
    wxtest::TempDir target;
    wxtest::TempDir empty;
    const auto build = wxtest::productBuild(mirror.path(), "wx", "WX_1", {wxtest::debRecipe("wx-base", "2.0-1")});
    const std::string credentials =
        wxtest::runChecked({"base64", "-w0"}, "ad@min:p:a@ss-W0rd").out;
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::AptWorld world;
        wxtest::Nginx nginx(mirror.path());
        wxtest::NginxOptions proxyOptions;
        proxyOptions.root = empty.path();
        proxyOptions.autoindex = false;
        proxyOptions.serverExtra = "location / { if ($http_proxy_authorization != \"Basic " + credentials +
                                   "\") { return 407; } proxy_pass " + nginx.url() + "; proxy_set_header Via wx-proxy; }";
        wxtest::Nginx proxy(proxyOptions);
        Downloader::setProxy("127.0.0.1", proxy.port());
        Downloader::setProxyAuth("ad@min", "p:a@ss-W0rd");
        wxtest::LogCapture log(3);
        Repository repository;
        SourceManager sources(&repository);
        sources.addBuildSources(FileFetcher(SourceUrl(nginx.url() + "/"), target.path(), nullptr), build);
        DebianAPTConfigurator apt(nginx.url() + "/", wxtest::someComponentManager(), &sources, &repository,
                                  InstallChoices::of(Options::instance()));
        apt.configureSystem();
        const std::vector<std::string> names = {"wx-base"};
        apt.prepareAvailablePackagesList(names.begin(), names.end());
        const Package* offered = apt.getAvailablePackage("wx-base");
        apt.restoreIfConfigured();
        std::size_t refused = 0;
        for (const auto& r : proxy.requests()) refused += r.status == 407;
        bool secretShown = false;
        for (const std::string& line : log.lines()) secretShown = secretShown || line.find("a@ss") != std::string::npos;
        Downloader::setProxy("", 3128);
        Downloader::setProxyAuth("", "");
        return std::string("offered: ") + (offered == nullptr ? "none" : offered->getVersion().toString()) +
               ", refused by the proxy: " + std::to_string(refused) + ", mirror requests: " +
               std::to_string(!nginx.requests().empty()) + ", password shown: " + std::to_string(secretShown);
    });
    EXPECT_EQ(result, "offered: 2.0-1, refused by the proxy: 0, mirror requests: 1, password shown: 0");
}

} // namespace
