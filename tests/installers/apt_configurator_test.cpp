#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "config/options.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/opsys.h"
#include "installers/apt_policy.h"
#include "installers/apt_products.h"
#include "installers/apt_world.h"
#include "installers/debian_apt_configurator.h"
#include "installers/gpg_key_manager.h"
#include "installers/installer_fixture.h"
#include "packages/repository.h"
#include "sources/source_manager.h"
#include "transfer/downloader.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

std::string lineFor(const std::string& location, const std::string& aptRepository, const std::string& aptSource,
                    const std::string& productDir) {
    DebianAPTConfigurator configurator(location, nullptr, nullptr, nullptr, InstallChoices());
    return configurator.getSourceLine(aptRepository, aptSource, productDir);
}

TEST(AptSourceLineTest, LineFromLocationSourceAndProductDirectory) {
    struct Case {
        const char* location;
        const char* aptSource;
        const char* productDir;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // A directory location: the location, the product directory, the source.
        {"http://m.example/", "18.0.2/dist bookworm main", "", "deb http://m.example/18.0.2/dist bookworm main"},
        {"http://m.example/", "18.0.2/dist bookworm main", "talvo",
         "deb http://m.example/talvo/18.0.2/dist bookworm main"},
        // A catalogue file: its directory, cut before the stop text.
        {"http://m.example/talvo/dist-x/products.inf3", "18.0.2/dist-x bookworm main", "",
         "deb http://m.example/talvo/18.0.2/dist-x bookworm main"},
        // The stop text does not occur: the directory stays whole.
        {"http://m.example/mirror/products.inf3", "18.0.2/dist-x bookworm main", "",
         "deb http://m.example/mirror/18.0.2/dist-x bookworm main"},
        // An empty stop text occurs at the start and cuts the directory away.
        {"http://m.example/mirror/products.inf3", "18.0.2/ bookworm main", "", "deb 18.0.2/ bookworm main"},
        // No '/' in the source: nothing to stop before.
        {"http://m.example/mirror/products.inf3", "bookworm main", "", "deb http://m.example/mirror/bookworm main"},
        // A local location.
        {"/srv/mirror/", "x/dist bookworm main", "talvo", "deb file:///srv/mirror/talvo/x/dist bookworm main"},
        // A local location with bytes that would split or group the line's
        // fields: as %XX, which apt decodes.
        {"/srv/my \"m\" [x] \xc3\xa9%/", "x/dist bookworm main", "talvo",
         "deb file:///srv/my%20%22m%22%20%5Bx%5D%20%C3%A9%25/talvo/x/dist bookworm main"},
        {"/srv/+a:b@c~/", "x/dist bookworm main", "", "deb file:///srv/+a:b@c~/x/dist bookworm main"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineFor(c.location, "", c.aptSource, c.productDir), c.expected) << c.location << " " << c.aptSource;
}

TEST(AptSourceLineTest, DeprecatedRepositoryAttributeIsUsedWithAWarning) {
    wxtest::LogCapture log(2);
    EXPECT_EQ(lineFor("http://m.example/base", "stable", "", ""), "deb http://m.example/base/debian stable/");
    EXPECT_EQ(lineFor("http://m.example/base/", "stable", "", "talvo"), "deb http://m.example/base/debian stable/");
    EXPECT_EQ(lineFor("/srv/m/products.inf3", "stable", "", ""), "deb file:///srv/m/debian stable/");
    EXPECT_EQ(lineFor("/srv/a b/products.inf3", "stable", "", ""), "deb file:///srv/a%20b/debian stable/");
    EXPECT_EQ(log.count("Warning: deprecated attribute from config used: apt_repository"), 4);
    EXPECT_EQ(wxtest::failureOf([] { lineFor("http://m.example/", "", "", ""); }),
              "1,1,1,3|The build description gives neither \"apt_source\" nor \"apt_repository\".\n");
}

TEST(AptConfiguratorTest, I386OnlyOnRecentX8664Systems) {
    struct Case {
        const char* vendor;
        const char* version;
        const char* arch;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"Debian", "7", "x86_64", true},      {"Debian", "12.11", "x86_64", true}, {"Debian", "6.0", "x86_64", false},
        {"Debian", "12", "i686", false},      {"Ubuntu", "13.10", "x86_64", false}, {"Ubuntu", "14.04", "x86_64", true},
        {"CentOS", "7", "x86_64", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DebianAPTConfigurator::wantsI386(c.vendor, c.version, c.arch), c.expected)
            << c.vendor << " " << c.version << " " << c.arch;
    EXPECT_EQ(wxtest::failureOf([] { DebianAPTConfigurator::wantsI386("Debian", "bookworm", "x86_64"); }),
              "0,0,0,0|Invalid number format.\n");
}

TEST(AptConfiguratorTest, ProxyCredentialsArePercentEncoded) {
    wxtest::freshOptions();
    EXPECT_EQ(DebianAPTConfigurator::proxyConfiguration(), "");
    Downloader::setProxy("127.0.0.1", 3128);
    Downloader::setProxyAuth("", "");
    EXPECT_EQ(DebianAPTConfigurator::proxyConfiguration(), "Acquire::http::Proxy \"http://127.0.0.1:3128/\";\n");
    Downloader::setProxyAuth("ad@min", "p:a@ss\"w/");
    EXPECT_EQ(DebianAPTConfigurator::proxyConfiguration(),
              "Acquire::http::Proxy \"http://ad%40min:p%3Aa%40ss%22w%2F@127.0.0.1:3128/\";\n");
    Downloader::setProxy("", 3128);
    Downloader::setProxyAuth("", "");
}

// The web preferences take the host these rows take; what APT is told must
// be the proxy the program's own downloads use.
TEST(AptConfiguratorTest, TheProxyHostIsWrittenAsTypedWithItsSchemeOrRefused) {
    wxtest::freshOptions();
    const struct {
        const char* host;
        const char* url;  // empty: refused
    } cases[] = {
        {"proxy.example", "http://proxy.example:8080/"},
        {"http://proxy.example", "http://proxy.example:8080/"},
        {"socks5h://proxy_1.example", "socks5h://proxy_1.example:8080/"},
        {"[2001:db8::1]", "http://[2001:db8::1]:8080/"},
        {"https://[2001:db8::1]", "https://[2001:db8::1]:8080/"},
        {"evil\";host", ""},
        {"2001:db8::1", ""},
        {"http://", ""},
        {"ht tp://p.example", ""},
        {"p.example/path", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        Downloader::setProxy(c.host, 8080);
        if (*c.url != '\0')
            EXPECT_EQ(DebianAPTConfigurator::proxyConfiguration(), std::string("Acquire::http::Proxy \"") + c.url + "\";\n");
        else
            EXPECT_EQ(wxtest::failureOf([] { DebianAPTConfigurator::proxyConfiguration(); }),
                      std::string("2,1,1,1|The proxy host name '") + c.host + "' is not valid.\n");
    }
    Downloader::setProxy("", 3128);
}

const char* const kHeader =
    "## This is temporary appended by Wendrix for \n"
    "## specify source of product's packages for APT.\n";

TEST_F(AptProducts, ListFileHoldsOneLinePerDistributionSourceInOrderAndRestoreRemovesOnlyOurs) {
    wxtest::SigningKey key;
    add(wxtest::productBuild(mirror.path(), "alpha", "ALPHA_1", {}, &key));
    add(wxtest::productBuild(mirror.path(), "beta", "BETA_1", {}));
    wxtest::writeFile("/etc/apt/sources.list", "old main list\n");
    wxtest::writeFile("/etc/apt/sources.list.wx_back", "backed-up main list\n");
    auto apt = configurator();
    apt->writeSourcesList();
    apt->importSourceKeys();
    EXPECT_EQ(wxtest::readFile("/etc/apt/sources.list"), "backed-up main list\n");
    EXPECT_FALSE(wxtest::exists("/etc/apt/sources.list.wx_back"));
    EXPECT_EQ(wxtest::readFile(DebianAPTConfigurator::kListFile),
              std::string(kHeader) + "deb [signed-by=/etc/apt/keyrings/wendrix-ALPHA_1.asc] " + line("alpha") +
                  "\ndeb " + line("beta") + "\n");
    EXPECT_EQ(wxtest::modeOf("/etc/apt/keyrings/wendrix-ALPHA_1.asc"), 0644);
    EXPECT_EQ(wxtest::readFile("/etc/apt/keyrings/wendrix-ALPHA_1.asc"), key.armoured() + "\n");
    EXPECT_FALSE(apt->allSigned);

    wxtest::writeFile("/etc/apt/keyrings/someone-else.asc", "theirs");
    apt->restoreIfConfigured();
    EXPECT_EQ(wxtest::AptWorld::filesBelow("/etc/apt/sources.list.d") + wxtest::AptWorld::filesBelow("/etc/apt/keyrings"),
              "/etc/apt/sources.list.d/debian.sources\n/etc/apt/keyrings/someone-else.asc\n");
    EXPECT_EQ(wxtest::failureOf([&] { apt->restoreIfConfigured(); }), "none");
}

TEST_F(AptProducts, NothingConfiguredNothingRestored) {
    add(wxtest::productBuild(mirror.path(), "alpha", "ALPHA_1", {}));
    wxtest::writeFile(DebianAPTConfigurator::kListFile, "an earlier run's file\n");
    auto apt = configurator();
    apt->restoreIfConfigured();
    EXPECT_EQ(wxtest::readFile(DebianAPTConfigurator::kListFile), "an earlier run's file\n");
}

TEST_F(AptProducts, UnwritableListFileIsAnErrorWithPathAndReason) {
    add(wxtest::productBuild(mirror.path(), "alpha", "ALPHA_1", {}));
    fileops::create_directory(DebianAPTConfigurator::kListFile);
    auto apt = configurator();
    EXPECT_EQ(wxtest::failureOf([&] { apt->configureSystem(); }),
              "4,1,1,2|Failed to open the file /etc/apt/sources.list.d/50nivolt_wendrix.list for writing: Is a "
              "directory.\n");
}

TEST_F(AptProducts, SourceLineWithAControlCharacterIsRefusedBeforeAnythingIsWritten) {
    auto build = wxtest::productBuild(mirror.path(), "alpha", "ALPHA_1", {});
    build->description->build.apt_source = "1.0/dist bookworm main\ndeb http://elsewhere/ x y";
    add(build);
    auto apt = configurator();
    EXPECT_EQ(wxtest::failureOf([&] { apt->configureSystem(); }),
              "1,1,1,3|The APT source line of the build for Linux Debian 12 x86_64 (alpha/1.0/debian-12-x86_64.xml) "
              "holds a control character: deb file://" +
                  mirror.path() + "/alpha/1.0/dist bookworm main\\ndeb http://elsewhere/ x y\n");
    EXPECT_FALSE(wxtest::exists(DebianAPTConfigurator::kListFile));
    apt->restoreIfConfigured();
}

TEST_F(AptProducts, KeysAreCheckedBeforeTheyAreWrittenAndNeverGoToTheGlobalKeyRings) {
    wxtest::SigningKey key;
    wxtest::SigningKey other;
    struct Case {
        std::string keyText;
        std::vector<std::string> pinned;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {key.armoured(), {}, "none"},
        {key.armoured(), {"  " + other.fingerprint(), key.fingerprint()}, "none"},
        {"-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nnot a key\n-----END PGP PUBLIC KEY BLOCK-----",
         {},
         "1,1,1,3|The signing key of the package source ALPHA_1 holds no public key (fingerprint: none).\n"},
        {key.armoured(),
         {other.fingerprint()},
         "1,1,1,3|The signing key of the package source ALPHA_1 (fingerprint " + key.fingerprint() +
             ") is not one of the trusted keys.\n"},
    };
    for (const Case& c : cases) {
        AptGpgKeyManager keys(c.pinned, "/etc/apt/keyrings");
        EXPECT_EQ(wxtest::failureOf([&] { keys.importKey("ALPHA_1", c.keyText); }), c.failure);
        EXPECT_EQ(wxtest::exists("/etc/apt/keyrings/wendrix-ALPHA_1.asc"), c.failure == "none") << c.failure;
        fileops::remove("/etc/apt/keyrings/wendrix-ALPHA_1.asc");
    }
    AptGpgKeyManager keys;
    EXPECT_EQ(wxtest::failureOf([&] { keys.importKey("../evil", key.armoured()); }),
              "1,1,1,3|The package source name '../evil' can not name a key file.\n");
    EXPECT_EQ(wxtest::AptWorld::filesBelow("/etc/apt/trusted.gpg.d"), "");
    EXPECT_FALSE(wxtest::exists("/etc/apt/trusted.gpg"));
}

TEST_F(AptProducts, SkippedSignatureChecksTrustTheProductLinesOnly) {
    wxtest::SigningKey key;
    add(wxtest::productBuild(mirror.path(), "alpha", "ALPHA_1", {}, &key));
    InstallChoices choices;
    choices.skipGpgCheck = true;
    const std::string debianSources = wxtest::readFile("/etc/apt/sources.list.d/debian.sources");
    auto apt = configurator(choices);
    apt->configureSystem();
    EXPECT_EQ(wxtest::readFile(DebianAPTConfigurator::kListFile),
              std::string(kHeader) + "deb [trusted=yes] " + line("alpha") + "\n");
    EXPECT_EQ(wxtest::readFile("/etc/apt/sources.list.d/debian.sources"), debianSources);
    EXPECT_EQ(wxtest::AptWorld::filesBelow("/etc/apt/keyrings"), "");
    EXPECT_FALSE(apt->allSigned);
    apt->restoreIfConfigured();
}

// The choices the configurator is given decide the signature check,
// whatever the process-wide options say: the option of the line, the key
// ring, which keys are taken, and whether a repository apt refused counts.
TEST_F(AptProducts, SignatureChecksGoByTheChoicesGiven) {
    wxtest::SigningKey key;
    wxtest::SigningKey other;
    add(wxtest::productBuild(mirror.path(), "alpha", "ALPHA_1", {}, &key));
    const std::string keyring = "/etc/apt/keyrings/wendrix-ALPHA_1.asc";
    const std::string signedBy = "[signed-by=" + keyring + "] ";
    const std::string refusal = "W: GPG error: file:" + mirror.path() + "/alpha/1.0/dist bookworm InRelease: BADSIG\n";
    std::vector<wxtest::SignatureChoices> cases =
        wxtest::pinnedKeyCases(key.fingerprint(), other.fingerprint(),
                               "1,1,1,3|The signing key of the package source ALPHA_1 (fingerprint " +
                                   key.fingerprint() + ") is not one of the trusted keys.\n");
    cases.push_back({"checks on, nothing pinned", false, {}, {other.fingerprint()}, "none"});
    for (const wxtest::SignatureChoices& c : cases) {
        SCOPED_TRACE(c.name);
        auto apt = configurator(c.given());
        apt->writeSourcesList();
        EXPECT_EQ(wxtest::failureOf([&] { apt->importSourceKeys(); }), c.failure);
        // With checks on the line names the key ring, also when its key was
        // refused (apt then refuses the repository).
        EXPECT_EQ(wxtest::readFile(DebianAPTConfigurator::kListFile),
                  std::string(kHeader) + "deb " + (c.skipGpgCheck ? "[trusted=yes] " : signedBy) + line("alpha") +
                      "\n");
        EXPECT_EQ(wxtest::exists(keyring), !c.skipGpgCheck && c.failure == "none");
        apt->noteRefusedSources(refusal);
        EXPECT_EQ(apt->refusedSources().size(), c.skipGpgCheck ? 0u : 1u);
        apt->restoreIfConfigured();
        EXPECT_FALSE(wxtest::exists(keyring));
    }
}

// A build without a key of its own is taken as signed with a key the system
// has. With keys pinned, only those vouch for it: a key that the system
// trusts for other repositories (another vendor's) does not.
TEST_F(AptProducts, AKeylessBuildIsVouchedForOnlyByThePinnedKeys) {
    wxtest::SigningKey vendor;
    wxtest::SigningKey other;
    auto build = wxtest::productBuild(mirror.path(), "alpha", "ALPHA_1", {}, &other);
    build->gpg_public_key.clear();
    add(build);
    wxtest::writeFile("/etc/apt/trusted.gpg.d/other-vendor.asc", other.armoured());
    const struct {
        const char* name;
        std::vector<std::string> pinned;
        std::string option;
        bool refused;
    } cases[] = {
        {"nothing pinned: the system's key rings", {}, "", false},
        {"another key pinned", {vendor.fingerprint()}, "[signed-by=" + vendor.fingerprint() + "] ", true},
        {"the signer pinned among others",
         {vendor.fingerprint(), " " + other.fingerprint().substr(0, 8) + " " + other.fingerprint().substr(8)},
         "[signed-by=" + vendor.fingerprint() + "," + other.fingerprint() + "] ",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InstallChoices choices;
        choices.gpgKeyFingerprints = c.pinned;
        auto apt = configurator(choices);
        apt->writeSourcesList();
        apt->importSourceKeys();
        EXPECT_EQ(wxtest::readFile(DebianAPTConfigurator::kListFile),
                  std::string(kHeader) + "deb " + c.option + line("alpha") + "\n");
        apt->runAptGetUpdate(false);
        EXPECT_EQ(apt->refusedSources().size(), c.refused ? 1u : 0u);
        apt->restoreIfConfigured();
    }

    InstallChoices choices;
    choices.gpgKeyFingerprints = {vendor.fingerprint() + "] x"};
    EXPECT_EQ(wxtest::failureOf([&] { configurator(choices)->writeSourcesList(); }),
              "2,1,1,1|The fingerprint '" + vendor.fingerprint() +
                  "] x' of GPG_KEY_FINGERPRINTS is not a hexadecimal fingerprint.\n");
    EXPECT_FALSE(wxtest::exists(DebianAPTConfigurator::kListFile));
}

TEST(AptReleaseCheckTest, SystemReleaseAndItsSections) {
    struct Case {
        std::vector<std::string> sections;
        std::string version;
        std::string failure;
        int warnings;
        bool nonFreeWarned;
    };
    const std::vector<Case> cases = {
        {{"main", "contrib", "non-free"}, "", "none", 0, false},
        {{"main", "contrib"}, "", "none", 1, true},
        {{"main"}, "", "none", 2, true},
        {{"main"}, "11.7", "Not found source for system packages (release ", 0, false},
    };
    for (const Case& c : cases) {
        wxtest::AptWorld world(c.sections, c.version);
        wxtest::LogCapture log(3);
        DebianAPTConfigurator apt("/srv/", nullptr, nullptr, nullptr, InstallChoices());
        apt.runAptGetUpdate(false);
        const std::string failure = wxtest::failureOf([&] { apt.checkSourceForCurrentRelease(); });
        if (c.failure == "none") {
            EXPECT_EQ(failure, "none");
        } else {
            EXPECT_EQ(failure.substr(0, 8 + c.failure.size()), "0,0,0,0|" + c.failure) << failure;
            EXPECT_NE(failure.find(") in APT software sources configuration:\nPackage files:\n"), std::string::npos);
            EXPECT_NE(failure.find("release v=11.7,o=Debian,a=stable,n=bookworm"), std::string::npos) << failure;
        }
        EXPECT_EQ(log.count("Warning: not connected '"), c.warnings);
        EXPECT_EQ(log.contains("Warning: not connected 'non-free' repository section"), c.nonFreeWarned);
    }
}

// An administrator's APT that cannot read its own configuration or sources
// lists no release: the check fails with apt-cache's words, which name the
// file or the line, not with "no source for the system".
TEST(AptReleaseCheckTest, APTThatCannotReadItsConfigurationIsNamed) {
    struct Case {
        std::string name;
        std::string file;
        std::string text;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"a syntax error in apt.conf.d", "/etc/apt/apt.conf.d/60admin", "APT::Get::Show-Versions \"true\"\nAPT::X {\n",
         "E: Syntax error /etc/apt/apt.conf.d/60admin:2: Extra junk after value"},
        {"a malformed sources.list", "/etc/apt/sources.list", "deb [arch=amd64 http://deb.example/debian bookworm main\n",
         "E: Malformed entry 1 in list file /etc/apt/sources.list ([option] not assignment)"},
        {"a repository listed twice with different keys", "/etc/apt/sources.list.d/admin.list",
         "deb [signed-by=/etc/apt/keyrings/a.asc] http://deb.example/debian bookworm main\n"
         "deb [signed-by=/etc/apt/keyrings/b.asc] http://deb.example/debian bookworm main\n",
         "E: Conflicting values set for option Signed-By regarding source http://deb.example/debian/ bookworm: "
         "/etc/apt/keyrings/a.asc != /etc/apt/keyrings/b.asc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::AptWorld world;
        wxtest::writeFile(c.file, c.text);
        DebianAPTConfigurator apt("/srv/", nullptr, nullptr, nullptr, InstallChoices());
        const std::string failure = wxtest::failureOf([&] { apt.checkSourceForCurrentRelease(); });
        EXPECT_EQ(failure.substr(0, failure.find('\n') + 1), "4,2,2,2|Error in execution of 'apt-cache'\n");
        EXPECT_NE(failure.find("\napt-cache reported:\n" + c.said + "\n"), std::string::npos) << failure;
    }
}

TEST(AptReleaseCheckTest, PolicyLinesGiveReleaseSectionsAndCdrom) {
    const std::vector<std::string> lines = {
        "Package files:\n",
        " 100 /var/lib/dpkg/status\n",
        "     release a=now\n",
        " 500 cdrom://[Debian GNU/Linux 12] bookworm/main amd64 Packages\n",
        "     release v=12.4,o=Debian,a=stable,n=bookworm,l=Debian,c=main,b=amd64\n",
        " 500 http://deb.example/debian bookworm/non-free amd64 Packages\n",
        "     release v=11,o=Debian,a=oldstable,n=bullseye,l=Debian,c=non-free,b=amd64\n",
        "     release o=Talvo sample,a=stable,n=bookworm,c=contrib,b=amd64\n",
    };
    struct Case {
        std::string vendor;
        std::string version;
        bool found;
    };
    for (const Case& c : std::vector<Case>{{"Debian", "12.11", true}, {"Debian", "10", false}, {"Ubuntu", "12", false},
                                           {"Debian", "", true}}) {
        const apt_policy::ReleaseScan scan =
            apt_policy::scanReleases(lines, Opsys("Linux", c.vendor, c.version, "x86_64", ""));
        EXPECT_EQ(scan.releaseFound, c.found) << c.vendor << " " << c.version;
        EXPECT_EQ(scan.sections, (std::set<std::string>{"main", "non-free"}));
        EXPECT_TRUE(scan.cdromSeen);
    }
}

} // namespace
