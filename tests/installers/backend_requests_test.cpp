/*
 * Checks that the apt, yum, up2date and rpm back ends build their command lines from the
 * InstallRequest they are handed. The fixture fills one repository with packages and sets the
 * options singleton to values that clash with the requests. Each test then makes a request, gives
 * it to a back end and compares the words of the resulting command, in order, with a written-out
 * list. The apt refusal case and the end of the rpm case go through resolvePackages() instead and
 * look at the error text or the resolved list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/options.h"
#include "core/log.h"
#include "installer_fixture.h"
#include "installers/debian_apt_configurator.h"
#include "installers/install_deb.h"
#include "installers/install_rpm.h"
#include "installers/install_up2date.h"
#include "installers/install_yum.h"
#include "installers/rpm_group.h"
#include "installers/yum_configurator.h"
#include "installers/yum_helper.h"
#include "messages/messages.h"
#include "packages/ext_catalog_package.h"
#include "packages/repository.h"
#include "packages/rpm_package.h"
#include "sources/source_manager.h"
#include "support/error_text.h"

namespace {

typedef std::vector<std::string> Lines;

// The first list is taken by value, so the words are appended to a copy and a head shared by
// several cases stays unchanged. Nested calls therefore read from the inside out: program words,
// then options, then packages.
Lines requestWords(Lines words, const Lines& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// Packages of every origin a back end tells apart, and no component tree:
// each case hands its back end a finished request. The options singleton
// says the opposite of every request, so a back end that still read it
// would give other words.
class BackEndRequests : public testing::Test {
protected:
    void SetUp() override {
        Options& options = wxtest::freshOptions();
        options.debug = true;
        // No case asks for 7 retries (they use 3, 0 and 5), so a 7 in a command can only have come
        // from the singleton.
        options.retryCount = 7;
        options.skipGpgCheck = true;
        options.disableMajorUpdates = true;
        Messages::get("installling_pkgs");
        app = add(std::make_unique<RPMPackage>("wx-app", "2.0-3"), 'b', "wx-app-2.0-3.x86_64.rpm");
        lib = add(std::make_unique<RPMPackage>("libwx", "1.0-1"), 'u', "libwx-1.0-1.x86_64.rpm");
        hotfix = add(std::make_unique<RPMPackage>("qvx-hotfix-7", "1.0-1"), 'u', "qvx-hotfix-7-1.0-1.x86_64.rpm");
        extension = add(std::make_unique<ExtCatalogPackage>("ext-tool", "1.0"), 'e', "");
        // The two installed packages are not kept in members, because the cases only need their
        // removers, which are asked for by name once both packages are in the repository.
        add(std::make_unique<RPMPackage>("legacy", "1.0-1"), 's', "");
        add(std::make_unique<ExtCatalogPackage>("ext-old", "1.0"), 's', "");
        repository.invalidateCaches();
        dropLegacy = repository.addRemoverFor("legacy");
        dropExtension = repository.addRemoverFor("ext-old");
    }

    // The selection of every case: a build package, a dependency, an
    // extension, the removal of a system package and of an extension.
    InstallRequest request(const InstallChoices& choices, const std::string& release = "bookworm") const {
        InstallRequest made;
        // The order matters to the expected words: apt's arguments keep it, while the yum case
        // passes through sorted sets and loses it.
        made.packages = {app, lib, extension, dropLegacy, dropExtension};
        made.extensionPackages = {extension};
        made.installedExtensions = {"ext-old"};
        made.targetRelease = release;
        made.choices = choices;
        return made;
    }

    // Only these three choices are set. Whatever else InstallChoices holds keeps its default, so
    // disableMajorUpdates, which the singleton turns on, is not carried into a request.
    static InstallChoices choices(bool debug, int retries, bool skipGpgCheck) {
        InstallChoices made;
        made.debug = debug;
        made.retryCount = retries;
        made.skipGpgCheck = skipGpgCheck;
        return made;
    }

    // Declared before the source manager, whose initializer takes its address; members are built
    // in the order of declaration.
    Repository repository;
    SourceManager sources{&repository};
    const Package* app = nullptr;
    const Package* lib = nullptr;
    const Package* hotfix = nullptr;
    const Package* extension = nullptr;
    const Package* dropLegacy = nullptr;
    const Package* dropExtension = nullptr;

private:
    // Type and architecture are set before the package enters the repository, so it is never added
    // half described. The fixed x86_64 is what later shows up as "libwx.x86_64" in the yum words.
    // An empty file name is not set at all.
    const Package* add(std::unique_ptr<Package> package, char type, const std::string& file) {
        package->setType(type);
        package->setArch("x86_64");
        if (!file.empty()) package->setFileName(file);
        // The repository gets the raw pointer before the next statement moves the package away;
        // after the move, package.get() would be null.
        repository.addPackage(package.get(), nullptr);
        owned.push_back(std::move(package));
        return owned.back().get();
    }

    // Keeps the packages alive for the whole test. When the vector grows it moves the unique_ptrs
    // and not the packages, so the pointers handed out by add() stay valid.
    std::vector<std::unique_ptr<Package>> owned;
};

// The build package is expected with its version ("wx-app=2.0-3"), the dependency by bare name and
// the removal with a trailing dash ("legacy-"). Neither the extension nor the removal of ext-old
// may reach apt-get. With skipBuildPackages set, wx-app drops out and the rest keeps its order.
TEST_F(BackEndRequests, AptGetInstallsWhatTheRequestSays) {
    struct Case {
        const char* name;
        InstallRequest request;
        bool skipBuildPackages;
        Lines tail;
    };
    const std::vector<Case> cases = {
        {"as chosen", request(choices(false, 3, false)), false,
         {"Acquire::Retries=3", "-t", "bookworm*", "install", "wx-app=2.0-3", "libwx", "legacy-"}},
        // 0 is "no limit" to the installer, a count to apt.
        {"no retry limit, system only", request(choices(false, 0, false)), true,
         {"Acquire::Retries=1000", "-t", "bookworm*", "install", "libwx", "legacy-"}},
        {"another release", request(choices(true, 5, true), "jammy"), false,
         {"Acquire::Retries=5", "-t", "jammy*", "install", "wx-app=2.0-3", "libwx", "legacy-"}},
    };
    // One configurator with default choices serves every case, so the retry count and release that
    // differ between the cases must come from the request.
    DebianAPTConfigurator apt("", nullptr, &sources, &repository, InstallChoices());
    // Ends in an open "-o" on purpose: the first word of each tail, such as "Acquire::Retries=3",
    // is its value. The third case asks for debug and no signature check and still expects this
    // same head, AllowUnauthenticated=false included.
    const Lines head = requestWords(requestWords({"apt-get"}, apt.stateOptions()),
                              {"--assume-yes", "--show-upgraded", "--purge", "--no-reinstall", "-o",
                               "APT::Get::List-Cleanup=true", "-o", "Dpkg::options::=--force-confdef", "-o",
                               "Dpkg::options::=--force-confold", "-o", "APT::Get::AllowUnauthenticated=false", "-o"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallDeb deb(&repository, c.request, &apt);
        const cpkgs_t& list = c.request.packages;
        AptTool command = deb.aptGetCommand();
        command.arg("install").args(deb.packageArguments(list, c.skipBuildPackages));
        EXPECT_EQ(command.argv(), requestWords(head, c.tail));
    }
}

// A package of a repository apt refused for its signature stops the plan
// before apt-get runs, with apt's words. (With the check off the
// configurator refuses no repository, so the request names none.)
TEST_F(BackEndRequests, AptRefusesWhatTheRequestNamesAsRefused) {
    DebianAPTConfigurator apt("", nullptr, &sources, &repository, InstallChoices());
    InstallRequest refused = request(choices(false, 3, false));
    // The key is the bare package name and the value is apt's own message. The error has to name
    // the package in full, as libwx-1.0-1.x86_64, and repeat the message after "apt-get
    // reported:".
    refused.refusedPackages = {{"libwx", "W: GPG error: file:/srv/wx bookworm InRelease: BADSIG"}};
    InstallDeb deb(&repository, refused, &apt);
    const std::string failure = wxtest::failureOf([&] { deb.resolvePackages(); });
    EXPECT_NE(failure.find("libwx-1.0-1.x86_64"), std::string::npos) << failure;
    EXPECT_NE(failure.find(Messages::get("err_pkg_signature_repo")), std::string::npos) << failure;
    EXPECT_NE(failure.find("apt-get reported:\nW: GPG error: file:/srv/wx bookworm InRelease: BADSIG"),
              std::string::npos)
        << failure;
}

TEST_F(BackEndRequests, TheYumHelperGetsWhatTheRequestSays) {
    struct Case {
        const char* name;
        InstallChoices choices;
        Lines argv;
    };
    // Installs come before removals and are sorted, because splitPackages() fills std::sets: libwx
    // precedes wx-app although the request lists wx-app first. Installs carry the architecture and
    // the removal does not; the two extension entries are absent.
    const Lines names = {"-i", "libwx.x86_64", "-i", "wx-app.x86_64", "-r", "legacy"};
    const std::string log = Log::getFileName();
    // Debug adds "-v" between the log file and the names. A retry count of 0 is handed on as
    // "--tries=0", where the apt case turns it into 1000.
    const std::vector<Case> cases = {
        {"as chosen", choices(false, 3, false), requestWords(requestWords({yum_helper::kPath, "-p", "-l", log}, names), {"--tries=3"})},
        // The helper makes one attempt at least.
        {"debug, no retry limit", choices(true, 0, false),
         requestWords(requestWords({yum_helper::kPath, "-p", "-l", log, "-v"}, names), {"--tries=0"})},
    };
    YumConfigurator yum("http://mirror.example.test/", &sources, &repository, InstallChoices());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InstallRequest asked = request(c.choices);
        InstallYum backEnd(&repository, asked, &yum);
        std::set<std::string> install, remove;
        backEnd.splitPackages(asked.packages, install, remove);
        EXPECT_EQ(backEnd.helperCommand("-p", install, remove), c.argv);
    }
}

// The hotfix heads the list, yet it may appear only in run 2, while run 1 takes the other packages
// in list order. Names go without version or architecture, and "--nosig" has to be present in both
// runs, or the second would still check signatures.
TEST_F(BackEndRequests, Up2dateGetsTheNamesInTwoRuns) {
    struct Case {
        const char* name;
        bool skipGpgCheck;
        Lines first, second;
    };
    const std::vector<Case> cases = {
        {"signatures checked", false, {"up2date-nox", "wx-app", "libwx"}, {"up2date-nox", "qvx-hotfix-7"}},
        {"checks off", true, {"up2date-nox", "--nosig", "wx-app", "libwx"}, {"up2date-nox", "--nosig", "qvx-hotfix-7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallRequest asked;
        asked.packages = {hotfix, app, lib};
        asked.choices.skipGpgCheck = c.skipGpgCheck;
        InstallUp2date up2date(&repository, asked, nullptr);
        EXPECT_EQ(up2date.command(asked.packages, 1), c.first);
        EXPECT_EQ(up2date.command(asked.packages, 2), c.second);
    }
}

TEST_F(BackEndRequests, RpmGroupsFollowTheRequestAndTheRoot) {
    struct Case {
        const char* name;
        bool debug;
        std::string root;
        Lines mode;  // after the program, its root and database path
    };
    const std::vector<Case> cases = {
        {"as chosen", false, "", {"-U"}},
        {"debug", true, "", {"-U", "-v"}},
        {"another root", false, "/tmp/wx-root", {"-U"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallRequest asked;
        asked.packages = {app};
        asked.choices.debug = c.debug;
        InstallRPM rpm(&repository, asked, nullptr, c.root);
        const RpmGroupCommand command = rpm.groupCommand({app});
        // The expected prefix comes from the same helper the back end can use, so this case pins
        // the root that is passed and the words after the prefix, not how the prefix is spelled.
        const Lines program = rpmProgram(c.root, RPMPackage::databasePathOverride());
        EXPECT_EQ(command.real, requestWords(requestWords(program, c.mode), {"wx-app-2.0-3.x86_64.rpm"}));
        // The trial run differs from the real one only by "--test", placed after the mode words
        // and before the files: with debug on, "-U -v --test wx-app-2.0-3.x86_64.rpm".
        EXPECT_EQ(command.test, requestWords(requestWords(program, c.mode), {"--test", "wx-app-2.0-3.x86_64.rpm"}));
    }
    // With major updates off (as the singleton says) the rpm road would
    // take the packages as they stand, without the bootstrapper's; the
    // request asks for the resolution.
    InstallRequest asked;
    // libwx is named only here and not among the packages, so its place at the front of the result
    // shows that the bootstrapper list was read.
    asked.bootstrapperPackages = {lib};
    asked.packages = {app};
    InstallRPM rpm(&repository, asked, nullptr, "");
    EXPECT_EQ(rpm.resolvePackages(), (cpkgs_t{lib, app}));
}

} // namespace
