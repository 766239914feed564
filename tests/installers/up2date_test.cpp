#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "catalogue/build.h"
#include "catalogue/build_file_objects.h"
#include "config/options.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/progress.h"
#include "core/unique_fd.h"
#include "installer_fixture.h"
#include "installers/gpg_key_manager.h"
#include "installers/install_up2date.h"
#include "installers/up2date_configurator.h"
#include "installers/up2date_detection.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "sources/source_manager.h"
#include "sources/source_talvo.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/sample_source.h"
#include "rpm_keys.h"
#include "up2date_world.h"

namespace {

typedef std::vector<std::string> Lines;
using wxtest::Up2dateWorld;

const std::string kSources = "/etc/sysconfig/rhn/sources";
const std::string kUp2dateConfig = "/etc/sysconfig/rhn/up2date";
const std::string kBlock =
    "\n## This is temporary appended by Wendrix in order to \n## specify source of product's packages for up2date.\n";

// ---------------------------------------------------------------- detection

TEST(Up2dateDetectionTest, OldRegisteredRedHatOnly) {
    struct Case {
        const char* vendor;
        const char* version;
        bool registered;
        bool old;
        bool configured;
        std::string logLine;
    };
    const std::vector<Case> cases = {
        {"CentOS", "el4", true, false, false, "DEBUG: RHNChecker: os vendor not RedHat: CentOS"},
        {"RedHat", "el4", false, true, false,
         "Notice: seems up2date is not configured: absent /etc/sysconfig/rhn/systemid"},
        {"RedHat", "el4", true, true, true, "Notice: seems up2date is configured and ready to use."},
        {"RedHat", "el3", true, true, true, ""},
        {"RedHat", "el4.9", true, true, true, ""},
        {"RedHat", "el", true, false, true, ""},
        {"RedHat", "el5", true, false, true, ""},
        {"RedHat", "el6", true, false, true, ""},
        // A number, not a character: 10 is newer than 5.
        {"RedHat", "el10", true, false, true, ""},
        {"RedHat", "elx", true, false, true, ""},
        {"RedHat", "fc4", true, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vendor) + " " + c.version + (c.registered ? " registered" : ""));
        Up2dateWorld world(c.vendor, c.version);
        if (c.registered) wxtest::writeFile("/etc/sysconfig/rhn/systemid", "<id/>");
        wxtest::LogCapture log;
        EXPECT_EQ(isOldRedHat(), c.old);
        EXPECT_EQ(RHNChecker().isUp2dateConfigured(), c.configured);
        if (!c.logLine.empty()) {
            EXPECT_TRUE(log.contains(c.logLine)) << testing::PrintToString(log.lines());
        }
    }
}

// ------------------------------------------------------------- configurator

// A source manager holding the product sources of builds as the catalogue
// makes them, over a network mirror or a local directory.
class Up2dateConfiguratorTest : public testing::Test {
protected:
    void SetUp() override { wxtest::freshOptions(); }

    // Adds the sources of a build (distribution, updates, thirdparty).
    void addBuild(const std::string& release, bool gpgcheck = false, const std::string& key = "") {
        auto build = std::make_shared<Build>(nullptr, "Linux", "RedHat", "el4", "i386", "", "",
                                             "talvo/" + release + "/rhel-4-i386.xml", "");
        build->base_dir = "talvo/" + release;
        build->gpgcheck = gpgcheck;
        build->gpg_public_key = key;
        build->description = std::make_shared<BuildInfFile>();
        BuildInfFile& d = *build->description;
        d.release_id = release;
        d.build_dir = "dist-rhel-4";
        d.headers_file = "headers.gz";
        d.updates_dir = "updates-rhel-4";
        d.thirdparty_dir = "thirdparty-rhel-4";
        builds.push_back(build);
        manager.addBuildSources(FileFetcher(SourceUrl(source), target.path(), nullptr), build);
    }
    std::unique_ptr<Up2dateConfigurator> configurator(InstallChoices choices = InstallChoices()) {
        return std::make_unique<Up2dateConfigurator>(source, &manager, &repository, std::move(choices));
    }
    // The lines of the release on this mirror, as up2date reads them.
    std::string lines(const std::string& release) const {
        const std::string type = source[0] == '/' ? "dir " : "yum ";
        return type + release + "-dist-rpms " + source + "talvo/" + release + "/dist-rhel-4/\n" + type + release +
               "-thirdparty-rpms " + source + "talvo/" + release + "/thirdparty-rhel-4/\n";
    }

    std::string source = "http://mirror.example.test/";
    wxtest::TempDir target;
    Repository repository;
    SourceManager manager{&repository};
    std::vector<std::shared_ptr<Build>> builds;
};

// During the run the sources hold the product lines after the comment block;
// afterwards both files are as they were, or absent when they were.
TEST_F(Up2dateConfiguratorTest, AppendsTheChannelsAndPutsEverythingBack) {
    struct Case {
        const char* name;
        std::string source;
        const char* sources;   // null: no file
        const char* config;    // null: no file
    };
    const std::vector<Case> cases = {
        {"network mirror, files present", "http://mirror.example.test/", "yum base http://os.example.test/4\n",
         "noReplaceConfig=1\ndebug=0\n"},
        {"local directory", "/srv/mirror/", "yum base http://os.example.test/4\n", "pkgSkipList=kernel*;\n"},
        {"no sources file", "http://mirror.example.test/", nullptr, "debug=0\n"},
        // The module can't load a missing file: the run fails, nothing stays.
        {"no files at all", "http://mirror.example.test/", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Up2dateWorld world;
        source = c.source;
        manager.sources.clear();
        addBuild("r1");
        if (c.sources) wxtest::writeFile(kSources, c.sources);
        if (c.config) wxtest::writeFile(kUp2dateConfig, c.config);
        const std::string before = Up2dateWorld::rhnFiles();

        auto configurator = this->configurator();
        const std::string failure = wxtest::failureOf([&] { configurator->configureSystem(); });
        if (c.config) {
            EXPECT_EQ(failure, "none");
            EXPECT_EQ(wxtest::readFile(kSources), std::string(c.sources ? c.sources : "") + kBlock + lines("r1"));
            EXPECT_NE(wxtest::readFile(kUp2dateConfig), c.config);
        } else {
            EXPECT_EQ(failure.find("Failed to configure the up2date utility."), failure.find('|') + 1) << failure;
        }
        configurator->restoreIfConfigured();
        EXPECT_EQ(Up2dateWorld::rhnFiles(), before);
    }
}

// up2date's configuration holds its proxy password and only root may read
// it: neither its backup during the run nor the file put back after it is
// open to other local users.
TEST_F(Up2dateConfiguratorTest, ARootOnlyConfigurationStaysRootOnly) {
    Up2dateWorld world;
    addBuild("r1");
    const std::string config = "enableProxyAuth=1\nproxyPassword=Proxy-Pw-5\n";
    wxtest::writeFile(kUp2dateConfig, config, 0600);
    wxtest::writeFile(kSources, "yum base http://os.example.test/4\n", 0644);
    auto configurator = this->configurator();
    configurator->configureSystem();
    EXPECT_EQ(wxtest::modeOf(kUp2dateConfig + ".wxback"), 0600);
    EXPECT_EQ(wxtest::readFile(kUp2dateConfig + ".wxback"), config);
    EXPECT_EQ(wxtest::modeOf(kSources + ".wxback"), 0644);
    configurator->restoreIfConfigured();
    EXPECT_EQ(wxtest::readFile(kUp2dateConfig), config);
    EXPECT_EQ(wxtest::modeOf(kUp2dateConfig), 0600);
    EXPECT_EQ(wxtest::modeOf(kSources), 0644);
}

// The sources file gets the product lines in a new file, not appended to
// the one a local user may hold open; with a password in the mirror's URL
// it is root's alone while the run lasts, and as it was afterwards.
TEST_F(Up2dateConfiguratorTest, AMirrorPasswordIsForRootAlone) {
    Up2dateWorld world;
    source = "http://mirror:Mirror-Pw-7@mirror.example.test/";
    addBuild("r1");
    const std::string before = "yum base http://os.example.test/4";   // no line end at the end
    wxtest::writeFile(kUp2dateConfig, "debug=0\n");
    wxtest::writeFile(kSources, before, 0644);
    const UniqueFd heldOpen(open(kSources.c_str(), O_RDONLY | O_CLOEXEC));
    wxtest::LogCapture log(3);
    auto configurator = this->configurator();
    configurator->configureSystem();
    EXPECT_EQ(wxtest::readFile(kSources), before + kBlock + lines("r1"));
    EXPECT_EQ(wxtest::modeOf(kSources), 0600);
    char held[256];
    EXPECT_EQ(pread(heldOpen.get(), held, sizeof held, 0), static_cast<ssize_t>(before.size()));
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("Mirror-Pw"), std::string::npos) << line;
    configurator->restoreIfConfigured();
    EXPECT_EQ(wxtest::readFile(kSources), before);
    EXPECT_EQ(wxtest::modeOf(kSources), 0644);
}

TEST_F(Up2dateConfiguratorTest, LinesAlreadyThereAreNotAddedAgain) {
    Up2dateWorld world;
    addBuild("r1");
    wxtest::writeFile(kUp2dateConfig, "debug=0\n");
    const std::string dist = "yum r1-dist-rpms " + source + "talvo/r1/dist-rhel-4/";
    const std::string thirdparty = "yum r1-thirdparty-rpms " + source + "talvo/r1/thirdparty-rhel-4/";

    // One line there with other blanks: only the other one comes.
    wxtest::writeFile(kSources, "  " + dist + "\t\n");
    auto configurator = this->configurator();
    configurator->configureSystem();
    EXPECT_EQ(wxtest::readFile(kSources), "  " + dist + "\t\n" + kBlock + thirdparty + "\n");
    configurator->restoreIfConfigured();

    // Both there: the file is not touched at all.
    const std::string full = dist + "\n " + thirdparty + "\n";
    wxtest::writeFile(kSources, full);
    auto second = this->configurator();
    second->configureSystem();
    EXPECT_EQ(wxtest::readFile(kSources), full);
    second->restoreIfConfigured();
    EXPECT_EQ(wxtest::readFile(kSources), full);
}

// configureSources starts again from the file as it was: one copy of each
// line, and the lines of a build added since.
TEST_F(Up2dateConfiguratorTest, ConfiguringTheSourcesAgainStartsFromTheOriginal) {
    Up2dateWorld world;
    addBuild("r1");
    wxtest::writeFile(kSources, "yum base http://os.example.test/4\n");
    wxtest::writeFile(kUp2dateConfig, "debug=0\n");
    auto configurator = this->configurator();
    configurator->configureSystem();
    addBuild("r2");
    configurator->configureSources();
    EXPECT_EQ(wxtest::readFile(kSources), "yum base http://os.example.test/4\n" + kBlock + lines("r1") + lines("r2"));
    configurator->restoreIfConfigured();
    EXPECT_EQ(Up2dateWorld::rhnFiles(), "sources=yum base http://os.example.test/4\n;up2date=debug=0\n;");
}

// A run that ended without restoring leaves its files; the next configurator
// puts them back when it is made, before anything else.
TEST_F(Up2dateConfiguratorTest, TheNextConfiguratorRepairsACrashedRun) {
    struct Case {
        const char* name;
        const char* sources;
    };
    for (const Case& c : std::vector<Case>{{"sources file present", "yum base http://os.example.test/4\n"},
                                           {"sources file made by the run", nullptr}}) {
        SCOPED_TRACE(c.name);
        Up2dateWorld world;
        manager.sources.clear();
        addBuild("r1");
        if (c.sources) wxtest::writeFile(kSources, c.sources);
        wxtest::writeFile(kUp2dateConfig, "noReplaceConfig=1\n");
        const std::string before = Up2dateWorld::rhnFiles();
        {
            auto crashed = this->configurator();
            crashed->configureSystem();
        }
        EXPECT_NE(Up2dateWorld::rhnFiles(), before);
        auto next = this->configurator();
        EXPECT_EQ(Up2dateWorld::rhnFiles(), before);
    }
}

// Administrators link configuration files to where they keep them: the run
// writes through the links to the files, which keep their SELinux labels,
// and puts the originals back there, whether at its end or from a crashed
// run's backups when the next configurator is made. The links stay as they were.
TEST_F(Up2dateConfiguratorTest, LinkedFilesAreWrittenThroughTheirLinks) {
    const std::string label = "system_u:object_r:etc_t:s0";
    const auto labelOf = [](const std::string& path) {
        char text[256];
        const ssize_t size = lgetxattr(path.c_str(), "security.selinux", text, sizeof text);
        return size < 0 ? std::string("none") : std::string(text, static_cast<size_t>(size));
    };
    const auto linkOf = [](const std::string& path) {
        char text[4096];
        const ssize_t size = readlink(path.c_str(), text, sizeof text);
        return size < 0 ? std::string("no link") : std::string(text, static_cast<size_t>(size));
    };
    wxtest::TempDir kept;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // made in order
        std::string file;                                          // where they lead
        const char* sources;                                       // null: no file there
    };
    const std::string original = "yum base http://os.example.test/4\n";
    const std::vector<Case> cases = {
        {"a link beside it", {{kSources, "sources.real"}}, "/etc/sysconfig/rhn/sources.real", original.c_str()},
        {"a link into another directory", {{kSources, kept / "sources"}}, kept / "sources", original.c_str()},
        {"a chain of links", {{kSources, kept / "link"}, {kept / "link", "real"}}, kept / "real", original.c_str()},
        {"a link to a file not there yet", {{kSources, kept / "absent"}}, kept / "absent", nullptr},
    };
    for (const Case& c : cases) {
        for (const bool crash : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (crash ? ", crashed" : ""));
            Up2dateWorld world;
            manager.sources.clear();
            addBuild("r1");
            for (const auto& link : c.links) ASSERT_EQ(symlink(link.second.c_str(), link.first.c_str()), 0);
            if (c.sources) {
                wxtest::writeFile(c.file, c.sources, 0644);
                ASSERT_EQ(lsetxattr(c.file.c_str(), "security.selinux", label.data(), label.size(), 0), 0);
            }
            const std::string config = kept / "up2date";
            wxtest::writeFile(config, "noReplaceConfig=1\n", 0600);
            ASSERT_EQ(symlink(config.c_str(), kUp2dateConfig.c_str()), 0);
            const auto expectLinksStay = [&] {
                for (const auto& link : c.links) EXPECT_EQ(linkOf(link.first), link.second) << link.first;
                EXPECT_EQ(linkOf(kUp2dateConfig), config);
            };
            const std::string before = c.sources ? c.sources : "";
            const std::string labelBefore = c.sources ? label : "none";

            auto configurator = this->configurator();
            configurator->configureSystem();
            expectLinksStay();
            EXPECT_EQ(wxtest::readFile(c.file), before + kBlock + lines("r1"));
            EXPECT_EQ(labelOf(c.file), labelBefore);
            EXPECT_EQ(wxtest::readFile(config), "noReplaceConfig=0\npkgSkipList=dummy-selinux-*;\n");

            if (crash) {
                configurator.reset();
                configurator = this->configurator();
            } else {
                configurator->restoreIfConfigured();
            }
            expectLinksStay();
            if (c.sources) {
                EXPECT_EQ(wxtest::readFile(c.file), before);
                EXPECT_EQ(wxtest::modeOf(c.file), 0644);
            } else {
                EXPECT_FALSE(wxtest::exists(c.file));
            }
            EXPECT_EQ(labelOf(c.file), c.sources ? label : "none");
            EXPECT_EQ(wxtest::readFile(config), "noReplaceConfig=1\n");
            EXPECT_EQ(wxtest::modeOf(config), 0600);
            EXPECT_FALSE(wxtest::exists(kSources + ".wxback"));
            EXPECT_FALSE(wxtest::exists(kUp2dateConfig + ".wxback"));
            for (const std::string& left : {kept / "sources", kept / "link", kept / "real", kept / "absent", config})
                ::unlink(left.c_str());
        }
    }
}

// What the script does to up2date's configuration, inside and outside a
// container, with and without the debug option, through both classes the
// module may offer.
TEST_F(Up2dateConfiguratorTest, TheScriptAdjustsTheConfiguration) {
    struct Case {
        const char* name;
        const char* environment;
        bool debug;
        Up2dateWorld::Module module;
        const char* before;
        const char* after;
        const char* argsTail;
    };
    const std::vector<Case> cases = {
        {"outside a container", "", false, Up2dateWorld::Module::NetworkConfig,
         "noReplaceConfig=1\npkgSkipList=kernel*;\n", "noReplaceConfig=0\npkgSkipList=kernel*;dummy-selinux-*;\n",
         " skip-dummy-selinux"},
        {"single text outside", "", false, Up2dateWorld::Module::NetworkConfig, "pkgSkipList=dummy-selinux-*\n",
         "pkgSkipList=dummy-selinux-*;\n", " skip-dummy-selinux"},
        {"single text inside", "kx", false, Up2dateWorld::Module::NetworkConfig, "pkgSkipList=dummy-selinux-*\n",
         "pkgSkipList=;\n", ""},
        {"inside a container", "kx", false, Up2dateWorld::Module::NetworkConfig,
         "pkgSkipList=a;dummy-selinux-*;b;\n", "pkgSkipList=a;b;\n", ""},
        {"debug", "", true, Up2dateWorld::Module::NetworkConfig, "debug=0\nnoReplaceConfig=0\n",
         "debug=2\nnoReplaceConfig=0\npkgSkipList=dummy-selinux-*;\n", " skip-dummy-selinux debug"},
        {"only ConfigFile", "kx", false, Up2dateWorld::Module::ConfigFileOnly, "pkgSkipList=\n", "pkgSkipList=;\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Up2dateWorld world("RedHat", "el4", c.environment, c.module);
        // The process-wide options say the opposite: the configurator goes
        // by the choices it is given.
        wxtest::freshOptions().debug = !c.debug;
        InstallChoices choices;
        choices.debug = c.debug;
        manager.sources.clear();
        addBuild("r1");
        wxtest::writeFile(kUp2dateConfig, c.before);
        wxtest::LogCapture log;
        auto configurator = this->configurator(choices);
        configurator->configureSystem();
        EXPECT_EQ(wxtest::readFile(kUp2dateConfig), c.after);
        EXPECT_EQ(log.contains("Notice: turn 'noReplaceConfig' option off"),
                  std::string(c.before).find("noReplaceConfig=1") != std::string::npos);

        // The script is a private file of the work directory, gone afterwards.
        const Lines runs = world.pythonRuns();
        ASSERT_EQ(runs.size(), 1u);
        std::istringstream run(runs[0]);
        std::string mode, directory, script;
        run >> mode >> directory >> script;
        EXPECT_EQ(mode, "600");
        EXPECT_EQ(directory.compare(0, 5, "/tmp/"), 0) << directory;
        EXPECT_NE(directory, "/tmp");
        EXPECT_FALSE(fileops::exists(script));
        EXPECT_EQ(runs[0].substr(runs[0].find(script) + script.size()), c.argsTail);

        configurator->restoreIfConfigured();
        EXPECT_EQ(wxtest::readFile(kUp2dateConfig), c.before);
    }
}

TEST_F(Up2dateConfiguratorTest, FailuresAreReportedAndPutBack) {
    const std::string prefix = "Failed to configure the up2date utility.\n";
    {
        SCOPED_TRACE("the module can't save");
        Up2dateWorld world("RedHat", "el4", "", Up2dateWorld::Module::SaveFails);
        addBuild("r1");
        wxtest::writeFile(kUp2dateConfig, "debug=0\n");
        const std::string before = Up2dateWorld::rhnFiles();
        auto configurator = this->configurator();
        // The codes stay those of the failed command.
        EXPECT_EQ(wxtest::failureOf([&] { configurator->configureSystem(); }),
                  "0,0,0,0|" + prefix + "Command (python) exited with non-zero status (1).\n");
        configurator->restoreIfConfigured();
        EXPECT_EQ(Up2dateWorld::rhnFiles(), before);
    }
    {
        SCOPED_TRACE("read-only directory");
        Up2dateWorld world;
        addBuild("r1");
        wxtest::writeFile(kUp2dateConfig, "debug=0\n");
        world.makeRhnReadOnly();
        auto configurator = this->configurator();
        const std::string failure = wxtest::failureOf([&] { configurator->configureSystem(); });
        EXPECT_EQ(failure.find(prefix), failure.find('|') + 1) << failure;
        EXPECT_NE(failure.find("/etc/sysconfig/rhn/up2date"), std::string::npos) << failure;
        EXPECT_NE(failure.find("Read-only file system"), std::string::npos) << failure;
        EXPECT_TRUE(world.pythonRuns().empty());
    }
    // A release id that would add a line, or shift the fields of its line
    // (up2date splits it at blanks): the channel would be "r1" at the
    // location "http://evil.example.test/".
    const struct {
        const char* release;
        const char* named;
    } sources[] = {
        {"r1\nyum evil http://evil.example.test/", "The package source 'r1\\nyum evil"},
        {"r1 http://evil.example.test/ x", "The package source 'r1 http://evil.example.test/ x' holds a blank"},
    };
    for (const auto& c : sources) {
        SCOPED_TRACE(c.release);
        Up2dateWorld world;
        manager.sources.clear();
        addBuild(c.release);
        wxtest::writeFile(kUp2dateConfig, "debug=0\n");
        auto configurator = this->configurator();
        const std::string failure = wxtest::failureOf([&] { configurator->configureSystem(); });
        EXPECT_EQ(failure.find(prefix), failure.find('|') + 1) << failure;
        EXPECT_NE(failure.find(c.named), std::string::npos) << failure;
        EXPECT_FALSE(fileops::exists(kSources));
        configurator->restoreIfConfigured();
        EXPECT_EQ(Up2dateWorld::rhnFiles(), "up2date=debug=0\n;");
    }
}

// The keys the product sources name go to the running system's key manager,
// with the pinned fingerprints the configurator was given (the process-wide
// options say otherwise); with checks off no key is looked at.
TEST_F(Up2dateConfiguratorTest, TheSystemsKeyManagerGetsThePinnedFingerprints) {
    static wxtest::RpmSigningKey key(makerKeyOwners().at(0));
    static wxtest::RpmSigningKey other("Somebody Else <else@elsewhere.test>");
    for (const wxtest::SignatureChoices& c : wxtest::pinnedKeyCases(
             key.fingerprint(), other.fingerprint(),
             "1,1,1,3|Failed to configure the up2date utility.\nThe signing key of the package source r1 (fingerprint " +
                 key.fingerprint() + ") is not one of the trusted keys.\n")) {
        SCOPED_TRACE(c.name);
        Up2dateWorld world;
        const InstallChoices choices = c.given();
        manager.sources.clear();
        addBuild("r1", true, key.armoured());
        wxtest::writeFile(kUp2dateConfig, "debug=0\n");
        auto configurator = this->configurator(choices);
        EXPECT_EQ(wxtest::failureOf([&] { configurator->configureSystem(); }), c.failure);
        configurator->restoreIfConfigured();
    }
}

// up2date checks signatures unless the administrator turned checks off,
// whatever the builds ask for.
TEST_F(Up2dateConfiguratorTest, SignatureCheckOfTheBackEnd) {
    struct Case {
        const char* name;
        bool gpgcheck;
        bool skipOption;
        bool skips;
    };
    const std::vector<Case> cases = {
        {"sources with gpgcheck", true, false, false},
        {"sources without gpgcheck", false, false, false},
        {"SKIP_GPG_CHECK", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::freshOptions().skipGpgCheck = c.skipOption;
        manager.sources.clear();
        addBuild("r1", c.gpgcheck);
        auto configurator = this->configurator();
        std::unique_ptr<Installer> installer(wxtest::installerOf(*configurator, wxtest::someComponentManager(), &repository));
        auto* up2date = dynamic_cast<InstallUp2date*>(installer.get());
        ASSERT_NE(up2date, nullptr);
        EXPECT_EQ(up2date->skipsSignatureCheck(), c.skips);
    }
}

} // namespace
