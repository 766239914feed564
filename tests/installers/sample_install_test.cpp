#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/build_file_objects.h"
#include "catalogue/release.h"
#include "installer_fixture.h"
#include "installers/install_rpm.h"
#include "installers/rpm_group.h"
#include "packages/system/system_query.h"
#include "installers/rpm_transaction.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "rpm_root.h"
#include "sources/source_talvo.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "support/log_capture.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "support/test_support.h"

namespace {

const std::string kConfig = "talvo/18.0.2/centos-7-x86_64.xml";
const char* const kComponents[] = {"talvo-base", "talvo-panel", "talvo-websrv-classic", "talvo-websrv-light",
                                    "talvo-sitebuilder", "talvo-sitebuilder-templates"};

// The rpm commands that change the root, as "test <file>" and "run <file>",
// in the order they started.
std::string rpmRuns(const wxtest::LogCapture& log, const std::string& program) {
    std::string text;
    for (const std::string& line : log.lines()) {
        const std::string test = "Impl: " + program + " -U --test ";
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
        text += rest.substr(rest.rfind('/') + 1) + ";";
    }
    return text;
}

// The sample source's RPM build, served by nginx, and a fresh rpm root
// holding the given sample packages.
struct SampleRoot {
    explicit SampleRoot(const std::string& sourceDirectory, const std::vector<std::string>& installed = {})
        : server(sourceDirectory), world({}, installed) {
        Messages::get("installling_pkgs");
        build = std::make_shared<Build>(nullptr, "Linux", "CentOS", "7", "x86_64", "", "", kConfig, "");
        build->description =
            std::make_shared<BuildInfFile>(BuildInfFile::load(sourceDirectory + "/" + kConfig, kConfig, objects));
        dist.reset(new SourceDistTalvo(&world.repository, FileFetcher(SourceUrl(server.url()), downloads.path(), nullptr),
                                       build));
        world.repository.getFullInfo();
    }

    // The component tree of the build with the components whose names are
    // requested; every component of the build is in the tree, requested or
    // not.
    wxtest::SelectionTree& selection(const std::vector<std::string>& requested) {
        tree.reset(new wxtest::SelectionTree("", "talvo"));
        for (const char* name : kComponents) {
            const Package* package = world.repository.findLatest(name);
            if (package == nullptr) throw std::runtime_error(std::string("missing ") + name);
            const bool wanted = std::find(requested.begin(), requested.end(), name) != requested.end();
            tree->add(name, {package}, wanted);
        }
        return *tree;
    }

    // Resolves and installs the selection as the command line does; gives
    // "done" or "failed: " and the error.
    std::string install(wxtest::SelectionTree& selection) {
        // What the release's progress is told, as the web interface would
        // read it: the request registers the selection's packages.
        wxtest::ProgressRecorder progress;
        InstallRPM installer(&world.repository, wxtest::requestOf(selection.manager(), &world.repository), nullptr,
                             world.root);
        installer.setStageActions(wxtest::stageActionsOf(selection.manager()));
        installer.setSummaryWriter([&](const std::string& text) { summary += text; });
        installer.setStageListener(&progress);
        try {
            installer.resolvePackages();
            moved = progress.take() + " -> ";
            installer.installPkgsStage(false);
            moved += progress.take();
            return "done";
        } catch (const error& failure) {
            moved += progress.take();
            return "failed: " + failure.getMessages();
        }
    }

    BuildFileObjects objects;
    std::shared_ptr<Build> build;
    wxtest::SampleSourceServer server;
    wxtest::TempDir downloads;
    wxtest::RpmRootWorld world;
    std::unique_ptr<SourceDistTalvo> dist;
    std::unique_ptr<wxtest::SelectionTree> tree;
    std::string summary;
    std::string moved;   // what the release's progress was told in resolution, then in the stage
};

// Installs the components "base" and "panel" of the sample source's RPM
// build, served by nginx, into a fresh rpm root: resolution, download with
// MD5 checks and the package stage, as the command line runs them.
std::string installFromSample(const std::string& sourceDirectory) {
    // The sample's packages are not signed.
    wxtest::freshOptions().skipGpgCheck = true;
    SampleRoot sample(sourceDirectory);
    wxtest::LogCapture log;
    std::string result = sample.install(sample.selection({"talvo-base", "talvo-panel"}));
    result += "|" + sample.moved;
    result += "|" + rpmRuns(log, shellCommand(rpmProgram(sample.world.root, "/var/lib/rpm")));
    result += "|";
    for (const std::string& line : sample.world.rpmList()) result += line + ";";
    result += "|";
    for (const std::string& line : sample.world.readBack()) result += line + ";";
    return result;
}

TEST(SampleInstallTest, InstallsBaseAndPanelIntoAFreshRoot) {
    const std::string result = wxtest::inPrivateHost({}, [] { return installFromSample(wxtest::sampleSourceDirectory()); });
    EXPECT_EQ(result,
              "done|register talvo-1 talvo-base;register talvo-1 talvo-panel; -> "
              "talvo-base 1;talvo-panel 1;talvo-base 3;talvo-panel 3;|"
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
    // The base arrived; the panel, refused, is not reported downloaded.
    EXPECT_EQ(result.substr(result.find('|')),
              "|register talvo-1 talvo-base;register talvo-1 talvo-panel; -> talvo-base 1;|||")
        << result;
}

} // namespace

namespace {

// On a root holding the base and the classic web server, choosing the light
// one of the radio group erases the classic one and installs the light one
// in one rpm transaction: the two conflict, so neither order of two rpm
// commands would do.
TEST(SampleInstallTest, SwitchingTheWebServerRunsOneTransaction) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        // The sample's packages are not signed.
        wxtest::freshOptions().skipGpgCheck = true;
        const std::string dist = wxtest::sampleSourceDirectory() + "/talvo/18.0.2/dist-centos-7-x86_64/";
        SampleRoot sample(wxtest::sampleSourceDirectory(),
                          {dist + "talvo-base-18.0.2-1.x86_64.rpm", dist + "talvo-websrv-classic-18.0.2-1.noarch.rpm"});
        wxtest::LogCapture log;
        // The component tree takes the deselected alternative away.
        wxtest::SelectionTree& selection = sample.selection({"talvo-base", "talvo-websrv-light"});
        selection.components.packagesToRemove.push_back(sample.world.repository.addRemoverFor("talvo-websrv-classic"));
        std::string text = sample.install(selection);
        text += "|" + rpmRuns(log, shellCommand(rpmProgram(sample.world.root, "/var/lib/rpm")));
        text += "|" + std::to_string(log.count("Installation with rpm transaction OK"));
        text += "|";
        for (const std::string& line : sample.world.rpmList()) text += line + ";";
        text += "|";
        // The remover counts as installed once its group is; it names no package.
        for (const std::string& line : sample.world.repositoryInstalled())
            if (line.rfind("dummy_", 0) != 0) text += line + ";";
        text += "|" + sample.summary;
        return text;
    });
    EXPECT_EQ(result.substr(0, result.rfind('|')),
              "done||1|talvo-base-18.0.2-1;talvo-websrv-light-18.0.2-1;|talvo-base-18.0.2-1;talvo-websrv-light-18.0.2-1;")
        << result;
    const std::string summary = result.substr(result.rfind('|') + 1);
    EXPECT_NE(summary.find("package talvo-websrv-light"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Committing changes..."), std::string::npos) << summary;
}

} // namespace
