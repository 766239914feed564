#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/build_file_objects.h"
#include "catalogue/release.h"
#include "installer_fixture.h"
#include "installers/install_rpm.h"
#include "installers/rpm_group.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "reports/products_progress.h"
#include "rpm_root.h"
#include "sources/source_talvo.h"
#include "sources/transfer/file_fetcher.h"
#include "sources/transfer/source_url.h"
#include "support/log_capture.h"
#include "support/private_host.h"
#include "support/sample_source.h"

namespace {

const std::string kConfig = "talvo/18.0.2/centos-7-x86_64.xml";
const char* const kComponents[] = {"talvo-base", "talvo-panel", "talvo-websrv-classic", "talvo-websrv-light",
                                    "talvo-sitebuilder", "talvo-sitebuilder-templates"};

// The rpm commands that change the root, as "test <file>" and "run <file>",
// in the order they started.
std::string rpmRuns(const wxtest::LogCapture& log, const std::string& program) {
    std::string text;
    for (const std::string& line : log.lines()) {
        const std::string test = "Impl: " + program + " -U  --test ";
        const std::string run = "Impl: " + program + " -U ";
        std::string rest;
        if (line.compare(0, test.size(), test) == 0) {
            text += "test ";
            rest = line.substr(test.size());
        } else if (line.compare(0, run.size(), run) == 0) {
            text += "run ";
            rest = line.substr(run.size());
        } else {
            continue;
        }
        // Each file is followed by one blank.
        text += rest.substr(rest.rfind('/') + 1, rest.size() - rest.rfind('/') - 2) + ";";
    }
    return text;
}

// Installs the components "base" and "panel" of the sample source's RPM
// build, served by nginx, into a fresh rpm root: resolution, download with
// MD5 checks and the package stage, as the command line runs them.
std::string installFromSample(const std::string& sourceDirectory) {
    Messages::get("installling_pkgs");
    wxtest::freshOptions();
    BuildFileObjects objects;
    auto build = std::make_shared<Build>(nullptr, "Linux", "CentOS", "7", "x86_64", "", "", kConfig, "");
    build->description =
        std::make_shared<BuildInfFile>(BuildInfFile::load(sourceDirectory + "/" + kConfig, kConfig, objects));
    wxtest::SampleSourceServer server(sourceDirectory);
    wxtest::TempDir downloads;
    wxtest::RpmRootWorld world;
    SourceDistTalvo dist(&world.repository, FileFetcher(SourceUrl(server.url()), downloads.path()), build);
    world.repository.getFullInfo();

    wxtest::SelectionTree selection("", "talvo");
    for (const char* name : kComponents) {
        const Package* package = world.repository.findLatest(name);
        if (package == nullptr) return std::string("missing ") + name;
        const bool requested = std::string(name) == "talvo-base" || std::string(name) == "talvo-panel";
        selection.add(name, {package}, requested);
    }

    wxtest::LogCapture log;
    std::string summary;
    InstallRPM installer(&world.repository, selection.manager(), nullptr, world.root);
    installer.setSummaryWriter([&](const std::string& text) { summary += text; });
    // The release's progress, as the web interface reads it.
    const auto progress = [] {
        std::vector<ProductsProgress::Record> records;
        ProductsProgress::instance()->get_progress(records);
        std::string text;
        for (const auto& record : records) text += " " + record.release->id + "=" + std::to_string(record.percentage);
        return text;
    };
    std::string result;
    std::string moved;
    try {
        installer.resolvePackages();
        moved = progress();
        installer.installPkgsStage(false);
        moved += " ->" + progress();
        result = "done";
    } catch (const error& failure) {
        result = "failed: " + failure.getMessages();
    }
    result += "|" + moved;
    result += "|" + rpmRuns(log, rpmProgram(world.root, "/var/lib/rpm"));
    result += "|";
    for (const std::string& line : world.rpmList()) result += line + ";";
    result += "|";
    for (const std::string& line : world.readBack()) result += line + ";";
    return result;
}

TEST(SampleInstallTest, InstallsBaseAndPanelIntoAFreshRoot) {
    const std::string result = wxtest::inPrivateHost({}, [] { return installFromSample(wxtest::sampleSourceDirectory()); });
    EXPECT_EQ(result,
              "done| talvo-1=0 -> talvo-1=100|"
              "test talvo-base-18.0.2-1.x86_64.rpm;run talvo-base-18.0.2-1.x86_64.rpm;"
              "test talvo-panel-18.0.2-1.noarch.rpm;run talvo-panel-18.0.2-1.noarch.rpm;"
              "|talvo-base-18.0.2-1;talvo-panel-18.0.2-1;"
              "|talvo-base-18.0.2-1;talvo-panel-18.0.2-1;");
}

// A package that arrives different from its catalogue's MD5 sum stops the
// installation before anything is installed.
TEST(SampleInstallTest, WrongChecksumStopsAtDownload) {
    wxtest::SampleSourceCopy copy;
    const std::string panel = copy / "talvo/18.0.2/dist-centos-7-x86_64/talvo-panel-18.0.2-1.noarch.rpm";
    wxtest::writeFile(panel, wxtest::readFile(panel) + "tampered");
    const std::string result = wxtest::inPrivateHost({}, [&] { return installFromSample(copy.path()); });
    EXPECT_EQ(result.compare(0, 8, "failed: "), 0) << result;
    EXPECT_NE(result.find("talvo-panel-18.0.2-1.noarch.rpm"), std::string::npos) << result;
    EXPECT_EQ(result.substr(result.find('|')), "| talvo-1=0|||") << result;
}

} // namespace
