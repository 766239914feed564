#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "config/options.h"
#include "core/message_format.h"
#include "installer_fixture.h"
#include "installers/gpg_key_manager.h"
#include "installers/yum_configurator.h"
#include "installers/yum_helper.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "rpm_keys.h"
#include "rpm_root.h"
#include "sources/source_manager.h"
#include "sources/source_talvo.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "tools/package_builders.h"
#include "yum_world.h"

namespace {

typedef std::vector<std::string> Lines;
using wxtest::YumWorld;

const std::string kRepoFile = "/etc/yum.repos.d/wendrix-sources.repo";
const std::string kHeader =
    "\n## This is a temporary yum configuration file added by Talvo Installer.\n"
    "## It specifies sources of products' packages for yum.\n";
const std::string kNoKey =
    "Warning: gpg public key was not found in any of product sources so the keys installed on the system are "
    "used to check the product repositories";

// A source manager with the product sources of builds as the catalogue makes
// them, and an rpm root for the key imports.
class YumConfiguratorTest : public testing::Test {
public:
    void SetUp() override {
        wxtest::freshOptions();
        wxtest::shieldSystemRpmDatabase();
        wxtest::initRpmRoot(root);
    }

    // The build's distribution, updates and thirdparty sources.
    void addBuild(const std::string& release, bool gpgcheck = false, const std::string& key = "") {
        auto build = std::make_shared<Build>(nullptr, "Linux", "CentOS", "7", "x86_64", "", "",
                                             "talvo/" + release + "/centos-7-x86_64.xml", "");
        build->gpgcheck = gpgcheck;
        build->gpg_public_key = key;
        build->description = std::make_shared<BuildInfFile>();
        BuildInfFile& d = *build->description;
        d.release_id = release;
        d.build_dir = "dist-centos-7";
        d.headers_file = "headers.gz";
        d.updates_dir = "updates-centos-7";
        d.thirdparty_dir = "thirdparty-centos-7";
        builds.push_back(build);
        manager.addBuildSources(FileFetcher(SourceUrl(source), target.path(), nullptr), build);
    }
    std::unique_ptr<YumConfigurator> configurator(InstallChoices choices = InstallChoices()) {
        auto made = std::make_unique<YumConfigurator>(source, &manager, &repository, std::move(choices));
        const std::string rootDir = root;
        made->setKeyManagerFactory([rootDir] {
            return std::unique_ptr<GpgKeyManager>(new YumGpgKeyManager({}, {"rpm", "--root", rootDir, "--dbpath", "/var/lib/rpm"}));
        });
        return made;
    }
    // A section as the file holds it; `gpgcheck` "1+key" adds the source's
    // key file.
    std::string section(const std::string& release, const std::string& label, const std::string& gpgcheck,
                        std::string base = std::string()) const {
        if (base.empty()) base = source;
        const std::string url = (base[0] == '/' ? "file://" : "") + base + "talvo/" + release + "/" + label +
                                "-centos-7/";
        const std::string key = "gpgkey=file:///etc/pki/rpm-gpg/RPM-GPG-KEY-wendrix-" + release + "\n";
        return "[" + release + "-" + label + "]\nname=" + release + " " + label + "\nbaseurl=" + url +
               "\nenabled=0\ngpgcheck=" + gpgcheck.substr(0, 1) + "\n" + (gpgcheck == "1+key" ? key : "") + "\n";
    }

    YumWorld world;
    std::string source = "http://mirror.example.test/";
    wxtest::TempDir target;
    wxtest::TempDir rootDir;
    std::string root = rootDir / "root";
    Repository repository;
    SourceManager manager{&repository};
    std::vector<std::shared_ptr<Build>> builds;
};

// The repository file during the run, exactly, and which keys went in: every
// section checks its packages, whatever the build's attribute says, unless
// the administrator turned checks off.
TEST_F(YumConfiguratorTest, RepositoryFileAndKeys) {
    static wxtest::RpmSigningKey key(makerKeyOwners().at(0));
    struct Case {
        const char* name;
        std::string source;
        Lines releases;  // "id" or "id+check" or "id+check+key"
        bool skipGpgCheck;
        std::string sections;
        Lines ids;
        bool keyImported;
        bool noKeyWarning;
    };
    const std::vector<Case> cases = {
        {"no product source", "http://mirror.example.test/", {}, false, "", {}, false, true},
        {"no product source, checks off", "http://mirror.example.test/", {}, true, "", {}, false, false},
        // Checked even without a key of the product's, and whether the build
        // asks for it or not: yum uses the keys installed on the system.
        {"dist and thirdparty, updates never", "http://mirror.example.test/", {"R1"}, false,
         section("R1", "dist", "1") + section("R1", "thirdparty", "1"), {"R1-dist", "R1-thirdparty"}, false, true},
        {"checked without a key", "http://mirror.example.test/", {"R1+check"}, false,
         section("R1", "dist", "1") + section("R1", "thirdparty", "1"), {"R1-dist", "R1-thirdparty"}, false, true},
        {"checked with its key", "http://mirror.example.test/", {"R1+check+key"}, false,
         section("R1", "dist", "1+key") + section("R1", "thirdparty", "1+key"), {"R1-dist", "R1-thirdparty"}, true,
         false},
        {"a key without the build's check", "http://mirror.example.test/", {"R1+key"}, false,
         section("R1", "dist", "1+key") + section("R1", "thirdparty", "1+key"), {"R1-dist", "R1-thirdparty"}, true,
         false},
        {"checks off", "http://mirror.example.test/", {"R1+check+key"}, true,
         section("R1", "dist", "0") + section("R1", "thirdparty", "0"), {"R1-dist", "R1-thirdparty"}, false, false},
        {"the first of one id wins", "http://mirror.example.test/", {"R1", "R1+check"}, false,
         section("R1", "dist", "1") + section("R1", "thirdparty", "1"), {"R1-dist", "R1-thirdparty"}, false, true},
        {"local directory", "/srv/mirror/", {"R2"}, false,
         section("R2", "dist", "1", "/srv/mirror/") + section("R2", "thirdparty", "1", "/srv/mirror/"),
         {"R2-dist", "R2-thirdparty"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The process-wide options say the opposite: the configurator goes
        // by the choices it is given.
        wxtest::freshOptions().skipGpgCheck = !c.skipGpgCheck;
        Options::instance().useTalvoUpdates = true;
        InstallChoices choices;
        choices.skipGpgCheck = c.skipGpgCheck;
        manager.sources.clear();
        source = c.source;
        for (const std::string& release : c.releases) {
            const std::string id = release.substr(0, release.find('+'));
            addBuild(id, release.find("+check") != std::string::npos,
                     release.find("+key") != std::string::npos ? key.armoured() : "");
        }
        std::filesystem::remove_all(root);
        wxtest::initRpmRoot(root);
        wxtest::LogCapture log;
        auto yum = configurator(choices);
        yum->configureSystem();
        EXPECT_EQ(wxtest::readFile(kRepoFile), kHeader + c.sections);
        EXPECT_EQ(Lines(yum->getRepositoryIds().begin(), yum->getRepositoryIds().end()), c.ids);
        EXPECT_EQ(wxtest::installedRpmKeys(root).size(), c.keyImported ? 1u : 0u);
        EXPECT_EQ(log.contains(kNoKey), c.noKeyWarning);
        // The key file of the release the sections name, while the run lasts.
        const std::string keyFile =
            "/etc/pki/rpm-gpg/RPM-GPG-KEY-wendrix-" + (c.releases.empty() ? "none" : c.releases.front().substr(0, 2));
        EXPECT_EQ(wxtest::exists(keyFile) ? wxtest::readFile(keyFile) : "none",
                  c.keyImported ? key.armoured() + "\n" : "none");
        yum->restoreIfConfigured();
        EXPECT_FALSE(wxtest::exists(kRepoFile));
        EXPECT_FALSE(wxtest::exists(keyFile));
    }
}

// Without a key manager of the test's the configurator makes the running
// system's, with the pinned fingerprints it was given (the process-wide
// options say otherwise); with checks off no key is looked at.
TEST_F(YumConfiguratorTest, TheSystemsKeyManagerGetsThePinnedFingerprints) {
    static wxtest::RpmSigningKey key(makerKeyOwners().at(0));
    static wxtest::RpmSigningKey other("Somebody Else <else@elsewhere.test>");
    addBuild("R1", true, key.armoured());
    for (const wxtest::SignatureChoices& c :
         wxtest::pinnedKeyCases(key.fingerprint(), other.fingerprint(),
                                "1,1,1,3|The signing key of the package source R1 (fingerprint " + key.fingerprint() +
                                    ") is not one of the trusted keys.\n")) {
        SCOPED_TRACE(c.name);
        YumConfigurator yum(source, &manager, &repository, c.given());
        EXPECT_EQ(wxtest::failureOf([&] { yum.configureSystem(); }), c.failure);
        yum.restoreIfConfigured();
    }
}

TEST_F(YumConfiguratorTest, ConfiguringAgainWritesEachSectionOnce) {
    addBuild("R1");
    auto yum = configurator();
    yum->configureSystem();
    addBuild("R2");
    yum->configureSources();
    yum->configureSources();
    EXPECT_EQ(wxtest::readFile(kRepoFile), kHeader + section("R1", "dist", "1") + section("R1", "thirdparty", "1") +
                                               section("R2", "dist", "1") + section("R2", "thirdparty", "1"));
    yum->restoreIfConfigured();
    // Already gone: no error.
    yum->restoreIfConfigured();
    EXPECT_FALSE(wxtest::exists(kRepoFile));
}

// The repository file is open to every local user unless a URL in it
// carries a password: then it is root's alone, who runs yum.
TEST_F(YumConfiguratorTest, RepositoryFileWithAUrlPasswordIsRootsAlone) {
    const struct {
        std::string source;
        mode_t mode;
    } cases[] = {
        {"http://mirror.example.test/", 0644},
        {"http://mirror@mirror.example.test/", 0644},
        {"http://mirror:Mirror-Pw-7@mirror.example.test/", 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        source = c.source;
        manager.sources.clear();
        addBuild("R1");
        wxtest::LogCapture log(3);
        auto yum = configurator();
        yum->configureSystem();
        EXPECT_EQ(wxtest::readFile(kRepoFile), kHeader + section("R1", "dist", "1") + section("R1", "thirdparty", "1"));
        EXPECT_EQ(wxtest::modeOf(kRepoFile), static_cast<int>(c.mode));
        for (const std::string& line : log.lines()) EXPECT_EQ(line.find("Mirror-Pw"), std::string::npos) << line;
        yum->restoreIfConfigured();
    }
}

// The helper replaces an older copy, and a link planted at its place, as a
// file of its own with mode 0700; it stays after the restore.
TEST_F(YumConfiguratorTest, WritesTheHelper) {
    addBuild("R1");
    const std::string victim = target / "victim";
    wxtest::writeFile(victim, "keep me\n");
    std::filesystem::create_directories("/usr/local/qvx/bin");
    std::filesystem::create_symlink(victim, yum_helper::kPath);
    auto yum = configurator();
    yum->configureSystem();
    EXPECT_EQ(wxtest::readFile(victim), "keep me\n");
    struct stat info;
    ASSERT_EQ(lstat(yum_helper::kPath, &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(wxtest::readFile(yum_helper::kPath), yum_helper::kText);

    wxtest::writeFile(yum_helper::kPath, "older\n", 0755);
    yum->configureSources();
    ASSERT_EQ(lstat(yum_helper::kPath, &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(wxtest::readFile(yum_helper::kPath), yum_helper::kText);
    yum->restoreIfConfigured();
    EXPECT_TRUE(wxtest::exists(yum_helper::kPath));
}

// The helper, a script root runs, lies in the product's directory, which
// may belong to its service user: a link on its path is refused, and nothing
// is written where it leads.
TEST_F(YumConfiguratorTest, TheHelperIsNeverWrittenThroughALinkedDirectory) {
    const std::string elsewhere = target / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directories("/usr/local/qvx");
    std::filesystem::remove_all("/usr/local/qvx/bin");
    std::filesystem::create_directory_symlink(elsewhere, "/usr/local/qvx/bin");
    addBuild("R1");
    auto yum = configurator();
    EXPECT_EQ("4,1,1,2|Failed to open the file " + std::string(yum_helper::kPath) +
                  " for writing: /usr/local/qvx/bin is a symbolic link.\n",
              wxtest::failureOf([&] { yum->configureSystem(); }));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    yum->restoreIfConfigured();
}

TEST_F(YumConfiguratorTest, RefusedConfigurations) {
    static wxtest::RpmSigningKey key(makerKeyOwners().at(0));
    struct Case {
        const char* name;
        std::function<void(YumConfiguratorTest&)> prepare;
        std::string failure;   // its beginning
        bool fileStays;        // until the restore
    };
    const std::vector<Case> cases = {
        {"a line break in the release id", [](YumConfiguratorTest& t) { t.addBuild("R1\n[evil]"); },
         "1,1,1,2|The repository id of the package source 'R1\\n[evil]' holds a control character", false},
        {"a line break in the URL",
         [](YumConfiguratorTest& t) {
             t.source = "http://mirror.example.test/a\ngpgcheck=0/";
             t.addBuild("R1");
         },
         "1,1,1,2|The URL of the package source 'R1' holds a control character", false},
        {"a bad key of a checked source", [](YumConfiguratorTest& t) { t.addBuild("R1", true, "not a key"); },
         "1,1,1,3|The signing key of the package source R1", true},
        // Its packages are checked all the same.
        {"a bad key of a source that doesn't ask for checks",
         [](YumConfiguratorTest& t) { t.addBuild("R1", false, "not a key"); },
         "1,1,1,3|The signing key of the package source R1", true},
        // yum would skip the section and then know no repository of the id.
        {"a release id yum does not take in a repository id", [](YumConfiguratorTest& t) { t.addBuild("R 1"); },
         "1,1,1,2|The repository id of the package source 'R 1' holds a character yum does not take in an id: "
         "'R 1-dist'.",
         false},
        {"read-only repository directory",
         [](YumConfiguratorTest& t) {
             t.addBuild("R1");
             t.world.makeReposReadOnly();
         },
         "4,1,1,2|Failed to open the file /etc/yum.repos.d/wendrix-sources.repo for writing: Read-only file system.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.sources.clear();
        source = "http://mirror.example.test/";
        c.prepare(*this);
        auto yum = configurator();
        const std::string failure = wxtest::failureOf([&] { yum->configureSystem(); });
        EXPECT_EQ(failure.compare(0, c.failure.size(), c.failure), 0) << failure;
        EXPECT_EQ(wxtest::exists(kRepoFile), c.fileStays);
        yum->restoreIfConfigured();
        EXPECT_FALSE(wxtest::exists(kRepoFile));
    }
}

// What the administrator keeps at the repository file's path: "file TEXT",
// "link to TARGET", "directory" (with what it holds) or "nothing".
std::string standingAt(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return "nothing";
    if (S_ISLNK(info.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
    if (S_ISDIR(info.st_mode)) return "directory holding " + wxtest::readFile(path + "/notes");
    return "file " + std::to_string(info.st_mode & 07777) + " " + wxtest::readFile(path);
}

// A file, link or directory of the administrator's at the repository file's
// path goes aside while the run's file is there, and comes back at the end
// of the run, or at the start of the next one when the run was killed.
TEST_F(YumConfiguratorTest, WhatTheAdministratorHadAtThePathComesBack) {
    const std::string elsewhere = target / "mine.repo";
    const struct {
        const char* name;
        std::function<void()> place;
    } cases[] = {
        {"nothing", [] {}},
        {"a file", [] { wxtest::writeFile(kRepoFile, "[kept]\nbaseurl=http://mirror.example.test/kept/\n", 0640); }},
        {"a link",
         [&] {
             wxtest::writeFile(elsewhere, "[linked]\nenabled=1\n");
             std::filesystem::create_symlink(elsewhere, kRepoFile);
         }},
        {"a directory",
         [] {
             std::filesystem::create_directory(kRepoFile);
             wxtest::writeFile(kRepoFile + "/notes", "the administrator's\n");
         }},
    };
    addBuild("R1");
    for (const auto& c : cases) {
        for (const bool killed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (killed ? ", run killed" : ""));
            c.place();
            const std::string before = standingAt(kRepoFile);
            const std::string elsewhereBefore = wxtest::exists(elsewhere) ? wxtest::readFile(elsewhere) : "";
            auto yum = configurator();
            yum->configureSystem();
            EXPECT_EQ(wxtest::readFile(kRepoFile), kHeader + section("R1", "dist", "1") + section("R1", "thirdparty", "1"));
            yum->configureSources();
            if (killed)
                YumConfigurator::removeLeftConfiguration();
            else
                yum->restoreIfConfigured();
            EXPECT_EQ(standingAt(kRepoFile), before);
            EXPECT_EQ(wxtest::exists(elsewhere) ? wxtest::readFile(elsewhere) : "", elsewhereBefore);
            EXPECT_EQ(standingAt(kRepoFile + ".wxback"), "nothing");
            std::filesystem::remove_all(kRepoFile);
        }
    }
}

TEST(YumCommandStatusTest, LoggedByRawStatus) {
    struct Case {
        const char* name;
        int status;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"signal", SIGKILL, "check: 'cmd -x' was terminated by signal 9"},
        {"stopped", (SIGSTOP << 8) | 0x7f, "check: 'cmd -x' didn't exit cleanly (status = 4991)"},
        {"exit code", 3 << 8, "check: 'cmd -x' finished with errors (rc = 3)"},
        {"success", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::LogCapture log;
        YumConfigurator::logCommandStatus(c.status, "check", "cmd -x", "said so");
        if (c.line.empty()) {
            EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
        } else {
            EXPECT_TRUE(log.contains(c.line)) << testing::PrintToString(log.lines());
            EXPECT_EQ(log.contains("said so"), c.status != SIGKILL);
        }
    }
}

// The notice, by what the helper's check run did.
TEST_F(YumConfiguratorTest, CheckNotice) {
    struct Case {
        const char* name;
        int code;
        int signal;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {"fine", 0, 0, "a remark\n"},
        {"no repositories", 2, 0, "There are no enabled Yum repositories. Installation is not possible."},
        {"errors", 1, 0,
         "Failed to check system configuration - Yum utility finished with errors. Installation may fail.\na remark\n"},
        {"killed", 0, SIGKILL, "Failed to check system configuration - Yum utility was terminated by signal 9.\na remark\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto yum = configurator();
        yum->configureSystem();
        world.recordingHelper("out\n", "a remark\n", c.code, c.signal);
        EXPECT_EQ(yum->checkConfiguration(), c.notice);
        EXPECT_EQ(world.helperRuns().back(), "-l||");
    }
}

// The carried helper itself answers the check against the stand-in yum.
TEST_F(YumConfiguratorTest, CheckWithTheCarriedHelper) {
    addBuild("R1");
    world.fixture(R"({"repos": {"base": true, "R1-dist": false}})");
    auto yum = configurator();
    yum->configureSystem();
    EXPECT_EQ(yum->checkConfiguration(), "");

    world.fixture(R"({"repos": {"R1-dist": false}})");
    auto second = configurator();
    second->configureSystem();
    EXPECT_EQ(second->checkConfiguration(), Messages::get("err_yum_no_repos"));
}

TEST_F(YumConfiguratorTest, InstallerNeedsARepository) {
    YumConfigurator yum(source, &manager, nullptr, InstallChoices());
    const std::string failure = wxtest::failureOf([&] { wxtest::installerOf(yum, wxtest::someComponentManager(), &repository); });
    EXPECT_EQ(failure.find("3,1,0,3|Try of use NULL pointer: "), 0u) << failure;
}

// ---------------------------------------------------------- yum info

const std::string kRecords =
    "Installed Packages\nName        : talvo-base\nArch        : x86_64\nVersion     : 17.8.11\nRelease     : 3\n"
    "Description : The base\n            : of it all.\n\n"
    "Available Packages\nName        : talvo-base\nArch        : x86_64\nEpoch       : 0\nVersion     : 18.0.2\n"
    "Release     : 1\n";

std::string versionOf(const Package* package) {
    return package == nullptr ? "null" : package->getVersion().toString();
}

TEST_F(YumConfiguratorTest, AvailableVersionsInOneQuery) {
    addBuild("R1");
    world.yumInfo("talvo-base", kRecords);
    world.yumInfo("talvo-panel", "Available Packages\nName    : talvo-panel\nVersion : 18.0.2\n");
    world.recordingHelper("\n\n");
    // The helper's attempts are the configurator's, not the process-wide
    // options' (3).
    InstallChoices choices;
    choices.retryCount = 5;
    auto yum = configurator(choices);
    yum->configureSystem();
    world.recordingHelper("\n\n");
    const Lines names = {"talvo-base", "talvo-panel", "talvo-unknown", "-bad"};
    wxtest::LogCapture log;
    yum->prepareAvailablePackagesList(names.begin(), names.end());
    EXPECT_EQ(world.helperRuns(), Lines{"-s|-l||--tries=5|"});
    EXPECT_EQ(world.yumRuns(),
              Lines{"info|--enablerepo=R1-dist|--enablerepo=R1-thirdparty|talvo-base|talvo-panel|talvo-unknown|"});
    // The later record wins; epoch 0 stays; no release, no "-".
    EXPECT_EQ(versionOf(yum->getAvailablePackage("talvo-base")), "0:18.0.2-1");
    EXPECT_EQ(versionOf(yum->getAvailablePackage("talvo-panel")), "18.0.2");
    const Package* base = yum->getAvailablePackage("talvo-base");
    EXPECT_EQ(base->getType(), 'u');
    EXPECT_EQ(base->getFileName(), "package_from_yum_info");
    // Listed and unknown, or refused: null without asking yum again.
    EXPECT_EQ(yum->getAvailablePackage("talvo-unknown"), nullptr);
    EXPECT_EQ(yum->getAvailablePackage("-bad"), nullptr);
    EXPECT_EQ(world.yumRuns().size(), 1u);
    EXPECT_TRUE(log.contains("Not asking yum for the package name '-bad'"));

    // Never listed: yum is asked each time while it doesn't know the name.
    EXPECT_EQ(yum->getAvailablePackage("talvo-extra"), nullptr);
    EXPECT_EQ(yum->getAvailablePackage("talvo-extra"), nullptr);
    EXPECT_EQ(world.yumRuns().size(), 3u);
    EXPECT_EQ(world.yumRuns().back(), "info|talvo-extra|");
    world.yumInfo("talvo-extra", "Name : talvo-extra\nVersion : 1.0\nRelease : 2\n");
    EXPECT_EQ(versionOf(yum->getAvailablePackage("talvo-extra")), "1.0-2");
    EXPECT_EQ(versionOf(yum->getAvailablePackage("talvo-extra")), "1.0-2");
    EXPECT_EQ(world.yumRuns().size(), 4u);
}

TEST_F(YumConfiguratorTest, FailedListingLeavesTheNamesUnavailable) {
    world.recordingHelper("", "", 1);
    auto yum = configurator();
    yum->configureSystem();
    world.recordingHelper("", "broken\n", 1);
    const Lines names = {"nothing-known", "nor-this"};
    wxtest::LogCapture log;
    yum->prepareAvailablePackagesList(names.begin(), names.end());
    EXPECT_EQ(log.count("prepareAvailablePackagesList failed: "), 1) << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("prepareAvailablePackagesList: '/usr/local/qvx/bin/yum_install -s -l  --tries=3' "
                             "finished with errors (rc = 1)"))
        << testing::PrintToString(log.lines());
    EXPECT_EQ(yum->getAvailablePackage("nothing-known"), nullptr);
    EXPECT_EQ(world.yumRuns().size(), 1u);
}

// ---------------------------------------------------------- yum fitness

wxtest::RpmRecipe yumRecipe(const std::string& version) {
    wxtest::RpmRecipe recipe;
    recipe.name = "yum";
    recipe.version = version;
    return recipe;
}

class YumFitnessTest : public testing::Test {
protected:
    void SetUp() override { wxtest::freshOptions(); }
    std::unique_ptr<YumConfigurator> configurator(wxtest::RpmRootWorld& root) {
        auto made = std::make_unique<YumConfigurator>("http://mirror.example.test/", &manager, &root.repository,
                                                      InstallChoices());
        made->setSummaryWriter([this](const std::string& text) { summary += text; });
        return made;
    }
    Repository unused;
    SourceManager manager{&unused};
    std::string summary;
};

TEST_F(YumFitnessTest, SystemYum) {
    const std::string unsupported =
        "4,1,1,2|An unsupported version of Yum detected (at least 3.2.22 is required).\n"
        "Installation will not continue.\nPlease install the latest updates onto your system and try again.\n";
    struct Case {
        const char* name;
        std::string version;  // of CentOS
        std::string yum;      // installed; none when empty
        bool withYum;
        int installCode;
        std::string failure;
        Lines runs;
        std::string summary;
    };
    const std::vector<Case> cases = {
        {"no yum program", "7", "3.4.3", false, 0, "4,1,1,2|The Yum utility is not installed in your system.\n", {}, ""},
        {"CentOS 7, old yum is no matter", "7", "3.2.19", true, 0, "none", {}, ""},
        {"CentOS 5, yum new enough", "5.11", "3.2.22", true, 0, "none", {}, ""},
        {"CentOS 5, no yum package", "5", "", true, 0, "none", {}, ""},
        {"CentOS 5, old yum stays old", "5", "3.2.19", true, 0, unsupported, {"-y|install|yum|"},
         "Yum version 3.2.19 not supported\n"},
        {"CentOS 5, update fails", "5.4", "3.2.19", true, 1, unsupported, {"-y|install|yum|"},
         "Warning: Attemt to update Yum utility failed.\nYum version 3.2.19 not supported\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YumWorld world("CentOS", c.version);
        if (!c.withYum) world.removeYum();
        world.yumInstallAnswers(c.installCode);
        std::vector<wxtest::RpmRecipe> installed;
        if (!c.yum.empty()) installed.push_back(yumRecipe(c.yum));
        wxtest::RpmRootWorld root(installed);
        summary.clear();
        auto yum = configurator(root);
        EXPECT_EQ(wxtest::failureOf([&] { yum->ensureYumUsable(); }), c.failure);
        EXPECT_EQ(world.yumRuns(), c.runs);
        EXPECT_EQ(summary, c.summary);
    }
}

// A build that names a minimal yum version has yum installed from the
// catalogue when the installed one is older, and skips the system check.
TEST_F(YumFitnessTest, MinimalVersionFromTheBuild) {
    struct Case {
        const char* name;
        std::string yum;
        bool installs;
    };
    const std::vector<Case> cases = {
        {"new enough", "3.4.3", false},
        {"newer", "3.4.10", false},
        {"older", "3.2.29", true},
        {"none", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YumWorld world;
        world.removeYum();
        std::vector<wxtest::RpmRecipe> installed;
        if (!c.yum.empty()) installed.push_back(yumRecipe(c.yum));
        wxtest::RpmRootWorld root(installed);
        manager.setYumSource("http://yum.example.test/products.inf3", "3.4.3");
        auto yum = configurator(root);
        std::string asked;
        yum->setCatalogueInstall([&](SourceManager& from) { asked = from.yumSource; });
        wxtest::LogCapture log;
        EXPECT_EQ(wxtest::failureOf([&] { yum->ensureYumUsable(); }), "none");
        EXPECT_EQ(asked, c.installs ? "http://yum.example.test/products.inf3" : "");
        EXPECT_EQ(log.contains("Yum was successfully installed/upgraded."), c.installs);
        EXPECT_TRUE(log.contains("Notice: seems yum is ready to use."));
    }
}

// A run that only looks (a listing, a dry run) neither installs yum from
// the catalogue nor updates the system's: it says what an installation
// would do, and yum is not taken for ready.
TEST_F(YumFitnessTest, ARunThatOnlyLooksLeavesYumAsItIs) {
    {
        SCOPED_TRACE("a minimal version from the build");
        YumWorld world;
        world.removeYum();
        wxtest::RpmRootWorld root({yumRecipe("3.2.29")});
        manager.setYumSource("http://user:secret@yum.example.test/products.inf3", "3.4.3");
        auto yum = configurator(root);
        yum->setLookOnly(true);
        bool asked = false;
        yum->setCatalogueInstall([&](SourceManager&) { asked = true; });
        wxtest::LogCapture log;
        EXPECT_EQ(wxtest::failureOf([&] { yum->ensureYumUsable(); }), "none");
        EXPECT_FALSE(asked);
        EXPECT_TRUE(log.contains((messageFormat("warn_yum_needed") % "3.4.3" %
                                  "http://user:***@yum.example.test/products.inf3")
                                     .str()))
            << testing::PrintToString(log.lines());
        EXPECT_FALSE(log.contains("Notice: seems yum is ready to use."));
    }
    {
        SCOPED_TRACE("an old yum on CentOS 5");
        manager.yumSource.clear();
        manager.yumMinimalVersion.clear();
        YumWorld world("CentOS", "5");
        wxtest::RpmRootWorld root({yumRecipe("3.2.19")});
        auto yum = configurator(root);
        yum->setLookOnly(true);
        wxtest::LogCapture log;
        EXPECT_EQ(wxtest::failureOf([&] { yum->ensureYumUsable(); }), "none");
        EXPECT_EQ(world.yumRuns(), Lines());
        EXPECT_TRUE(log.contains((messageFormat("warn_yum_update_needed") % "3.2.19-1" % "3.2.22").str()))
            << testing::PrintToString(log.lines());
        EXPECT_EQ(summary, "");
    }
}

} // namespace
