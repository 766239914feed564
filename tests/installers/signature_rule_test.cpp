// One signature rule on every road: a package of a product source
// (distribution, updates or third-party) is installed only with a valid
// signature by a key the installer trusts, whatever the build description's
// gpgcheck attribute says, unless the administrator turned the check off.
// Keys are made at test time.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/build_file_objects.h"
#include "catalogue/build_inf_file.h"
#include "config/options.h"
#include "config/source_url.h"
#include "core/message_format.h"
#include "installer_fixture.h"
#include "installers/apt_world.h"
#include "installers/debian_apt_configurator.h"
#include "installers/gpg_key_manager.h"
#include "installers/install_deb.h"
#include "installers/install_up2date.h"
#include "installers/up2date_configurator.h"
#include "installers/yum_configurator.h"
#include "messages/messages.h"
#include "rpm_keys.h"
#include "rpm_root.h"
#include "sources/source_manager.h"
#include "sources/source_talvo.h"
#include "support/error_text.h"
#include "support/shared_fixture.h"
#include "support/test_support.h"
#include "transfer/file_fetcher.h"
#include "up2date_world.h"
#include "yum_world.h"

namespace {

using wxtest::RpmRecipe;
using wxtest::RpmRootWorld;
typedef std::vector<std::string> Lines;

enum Attribute { ABSENT, OFF, ON };
// NAMED: signed with the key the build description names.
enum Signer { NAMED, UNSIGNED, FOREIGN, TAMPERED };

const char* const kAttributes[] = {"absent", "off", "on"};
const char* const kSigners[] = {"signed by the named key", "unsigned", "signed by a foreign key",
                                "signed, payload changed"};

// The build's gpgcheck flag as the build description reader makes it of the
// attribute.
bool parsedGpgcheck(Attribute attribute) {
    wxtest::TempDir dir;
    const std::string text = attribute == ABSENT ? "" : attribute == OFF ? "gpgcheck=\"no\"" : "gpgcheck=\"yes\"";
    wxtest::writeFile(dir / "d.xml", R"(<build os_name="Linux" os_vendor="CentOS" os_version="7" os_arch="x86_64" )"
                                     R"(environment="" build_dir="dist" )" +
                                         text +
                                         R"(><product id="wx"><release id="WX_1" version="1.0"/></product>)"
                                         R"(<component name="base" description="Base"><keypackages>)"
                                         R"(<keypackage name="base"/></keypackages></component></build>)");
    BuildFileObjects objects;
    return BuildInfFile::load(dir / "d.xml", "d.xml", objects).build.gpgcheck;
}

// A product build of release WX_1 with distribution, updates and third-party
// parts whose description names the key and carries the attribute, and its
// sources as the source manager makes them.
struct ProductBuild {
    ProductBuild(Repository& repository, Attribute attribute, const std::string& key,
                 const std::string& location = "http://127.0.0.1/")
        : manager(&repository) {
        build = std::make_shared<Build>(nullptr, "Linux", "CentOS", "7", "x86_64", "", "", "wx/1.0/centos-7-x86_64.xml",
                                        "");
        build->gpgcheck = parsedGpgcheck(attribute);
        build->gpg_public_key = key;
        build->description = std::make_shared<BuildInfFile>();
        BuildInfFile& description = *build->description;
        description.release_id = "WX_1";
        description.build_dir = "dist";
        description.updates_dir = "updates";
        description.thirdparty_dir = "thirdparty";
        manager.addBuildSources(FileFetcher(SourceUrl(location), downloads.path(), nullptr), build);
    }
    const SourceTalvo& source(char kind) const {
        for (const std::shared_ptr<Source>& each : manager.sources) {
            const auto* talvo = dynamic_cast<const SourceTalvo*>(each.get());
            if (talvo != nullptr && talvo->kind == kind) return *talvo;
        }
        throw std::runtime_error(std::string("no source of kind ") + kind);
    }

    wxtest::TempDir downloads;
    std::shared_ptr<Build> build;
    SourceManager manager;
};

struct Row {
    char kind;
    Attribute attribute;
    Signer signer;
    bool skipGpgCheck;
};

std::string nameOf(const Row& row) {
    return std::string("source ") + row.kind + ", attribute " + kAttributes[row.attribute] + ", " +
           kSigners[row.signer] + (row.skipGpgCheck ? ", --skip-gpg-check" : "");
}

// The rows of a road: every part × attribute × signer, and with checks off
// the packages that are refused otherwise.
std::vector<Row> rowsOf(const std::string& kinds) {
    std::vector<Row> rows;
    for (char kind : kinds) {
        for (Attribute attribute : {ABSENT, OFF, ON})
            for (Signer signer : {NAMED, UNSIGNED, FOREIGN}) rows.push_back({kind, attribute, signer, false});
        for (Signer signer : {UNSIGNED, FOREIGN}) rows.push_back({kind, ON, signer, true});
    }
    return rows;
}

bool installs(const Row& row) { return row.skipGpgCheck || row.signer == NAMED; }

// The refusal of the package, up to the signature's own text for a foreign
// key (its date and key id).
std::string refusal(const std::string& package, Signer signer) {
    const std::string reason = signer == UNSIGNED ? Messages::get("err_pkg_signature_none")
                                                  : (messageFormat("err_pkg_signature_key") % "@").str();
    const std::string text = "1,1,1,2|" + (messageFormat("err_pkg_signature") % package % reason).str() + "\n";
    return text.substr(0, text.find('@'));
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string printed(const Package& package) {
    std::ostringstream out;
    out << package;
    return out.str();
}

// The rpm package files and the keys, made once: key generation and package
// builds take a while. The package files are a fixture of the build tree,
// made again for other keys or another recipe; cases only read them.
class SignatureRule : public testing::Test {
protected:
    static void SetUpTestSuite() {
        named = new wxtest::RpmSigningKey(makerKeyOwners().at(0));
        foreign = new wxtest::RpmSigningKey("Somebody Else <else@elsewhere.test>");
        const std::string inputs =
            named->fingerprint() + "\n" + foreign->fingerprint() + "\n" +
            wxtest::sourceDigests({"/tests/installers/signature_rule_test.cpp", "/tests/tools/package_builders.cpp"});
        files = new std::string(wxtest::sharedFixture("signature-rule-rpms", inputs, makePackageFiles));
        oldFile = new std::string(*files + "/" + kOldFile);
    }
    // The package in four files, one for each signer, and the old package.
    static void makePackageFiles(const std::string& directory) {
        RpmRecipe recipe;
        recipe.name = "wx-signed";
        recipe.files = {{"/opt/wx/signed", "signed"}};
        const std::string built = wxtest::buildRpm(directory, recipe);
        RpmRecipe old;
        old.name = "wx-old";
        old.files = {{"/opt/wx/old", "old"}};
        std::filesystem::rename(wxtest::buildRpm(directory, old), directory + "/" + kOldFile);
        const auto fileIn = [&](Signer signer) { return fileOf(directory, signer); };
        for (Signer signer : {NAMED, UNSIGNED, FOREIGN, TAMPERED}) {
            std::filesystem::create_directories(std::filesystem::path(fileIn(signer)).parent_path());
            std::filesystem::copy_file(built, fileIn(signer));
        }
        named->sign({fileIn(NAMED), fileIn(TAMPERED)});
        foreign->sign({fileIn(FOREIGN)});
        // One byte of the compressed payload, at the file's end.
        std::fstream tampered(fileIn(TAMPERED), std::ios::in | std::ios::out | std::ios::binary);
        tampered.seekg(-20, std::ios::end);
        const char byte = static_cast<char>(tampered.get());
        tampered.seekp(-20, std::ios::end);
        tampered.put(static_cast<char>(byte ^ 0x55));
    }
    static void TearDownTestSuite() {
        delete named;
        delete foreign;
        delete files;
        delete oldFile;
    }
    void SetUp() override { wxtest::freshOptions(); }

    static constexpr const char* kOldFile = "wx-old-1.0-1.noarch.rpm";
    static std::string fileOf(const std::string& directory, Signer signer) {
        return directory + "/" + std::to_string(static_cast<int>(signer)) + "/wx-signed-1.0-1.noarch.rpm";
    }
    static std::string fileOf(Signer signer) { return fileOf(*files, signer); }

    void checkRpmRoad(bool transaction, char kind);

    static std::string* files;    // the fixture's directory
    static std::string* oldFile;  // an installed package the transaction erases
    static wxtest::RpmSigningKey* named;
    static wxtest::RpmSigningKey* foreign;
};

std::string* SignatureRule::files = nullptr;
std::string* SignatureRule::oldFile = nullptr;
wxtest::RpmSigningKey* SignatureRule::named = nullptr;
wxtest::RpmSigningKey* SignatureRule::foreign = nullptr;

// The installed packages below the root, keys left out.
Lines packagesOf(const RpmRootWorld& world) {
    Lines packages;
    for (const std::string& name : world.rpmList())
        if (name.rfind("gpg-pubkey-", 0) != 0) packages.push_back(name);
    return packages;
}

// The rpm command road (the package alone in its group) and the transaction
// road (the package with a remover of an installed one): the back end
// imports the key the source names and installs only what verifies with it;
// a refused group changes nothing.
void SignatureRule::checkRpmRoad(bool transaction, char kind) {
    for (const Row& row : rowsOf(std::string(1, kind))) {
        SCOPED_TRACE(nameOf(row));
        wxtest::freshOptions().skipGpgCheck = row.skipGpgCheck;
        RpmRootWorld world({}, {*oldFile});
        const ProductBuild product(world.repository, row.attribute, named->armoured());
        wxtest::RecordingInstaller installer(world);
        const Package* package = world.availableFile(fileOf(row.signer), row.kind, &product.source(row.kind));
        cpkgs_t group = {package};
        if (transaction) group.insert(group.begin(), world.repository.addRemoverFor("wx-old"));

        const std::string failure = wxtest::failureOf([&] { installer.installPackageGroup(group); });
        if (installs(row)) {
            EXPECT_EQ(failure, "none") << installer.summary;
            EXPECT_EQ(packagesOf(world),
                      transaction ? Lines{"wx-signed-1.0-1"} : Lines({"wx-old-1.0-1", "wx-signed-1.0-1"}));
        } else {
            const std::string expected = refusal(printed(*package), row.signer);
            EXPECT_EQ(failure.substr(0, expected.size()), expected);
            EXPECT_EQ(packagesOf(world), Lines({"wx-old-1.0-1"}));
            EXPECT_FALSE(wxtest::exists(world.root + "/opt/wx/signed"));
        }
        // The source's key reaches rpm unless checks are off.
        EXPECT_EQ(wxtest::installedRpmKeys(world.root).size(), row.skipGpgCheck ? 0u : 1u);
    }
}

TEST_F(SignatureRule, RpmCommandsDistribution) { checkRpmRoad(false, 'b'); }
TEST_F(SignatureRule, RpmCommandsUpdates) { checkRpmRoad(false, 'u'); }
TEST_F(SignatureRule, RpmCommandsThirdParty) { checkRpmRoad(false, 't'); }
TEST_F(SignatureRule, RpmTransactionDistribution) { checkRpmRoad(true, 'b'); }
TEST_F(SignatureRule, RpmTransactionUpdates) { checkRpmRoad(true, 'u'); }
TEST_F(SignatureRule, RpmTransactionThirdParty) { checkRpmRoad(true, 't'); }

// Which keys count on the rpm road: the source's own, checked against the
// trusted list when there is one; a key installed in rpm's database vouches
// only when the trusted list names it.
TEST_F(SignatureRule, TrustedKeysOfTheRpmRoad) {
    struct Case {
        const char* name;
        Signer signer;
        bool sourceNamesKey;
        std::vector<std::string> pinned;   // GPG_KEY_FINGERPRINTS
        bool foreignKeyInstalled;          // in rpm's database before the run
        const char* refusal;               // "" when the package installs
    };
    const std::string namedPrint = named->fingerprint();
    const std::string foreignPrint = foreign->fingerprint();
    const std::vector<Case> cases = {
        {"no key named", NAMED, false, {}, false, "the package is signed with a key that Talvo Installer does not trust"},
        {"foreign key installed, not pinned", FOREIGN, true, {}, true,
         "the package is signed with a key that Talvo Installer does not trust"},
        {"foreign key installed and pinned", FOREIGN, true, {foreignPrint}, true, "is not one of the trusted keys"},
        {"foreign key installed and pinned, no key named", FOREIGN, false, {foreignPrint}, true, ""},
        {"named key pinned, in any letter case", NAMED, true, {"  " + lowerCase(namedPrint)}, false, ""},
        {"named key outside the pinned list", NAMED, true, {foreignPrint}, false, "is not one of the trusted keys"},
        {"payload changed after signing", TAMPERED, true, {}, false, "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::freshOptions().gpgKeyFingerprints = c.pinned;
        RpmRootWorld world;
        if (c.foreignKeyInstalled) {
            const wxtest::TempDir keys;
            const std::string key = keys / "foreign.asc";
            wxtest::writeFile(key, foreign->armoured());
            wxtest::runChecked({"rpm", "--root", world.root, "--dbpath", "/var/lib/rpm", "--import", key});
        }
        const ProductBuild product(world.repository, ON, c.sourceNamesKey ? named->armoured() : "");
        wxtest::RecordingInstaller installer(world);
        cpkgs_t group = {world.availableFile(fileOf(c.signer), 'b', &product.source('b'))};
        const std::string failure = wxtest::failureOf([&] { installer.installPackageGroup(group); });
        if (std::string(c.refusal).empty()) {
            EXPECT_EQ(failure, "none") << installer.summary;
        } else {
            EXPECT_NE(failure, "none");
            if (std::string(c.refusal) != "*") {
                EXPECT_NE(failure.find(c.refusal), std::string::npos) << failure;
            }
        }
        EXPECT_EQ(wxtest::exists(world.root + "/opt/wx/signed"), std::string(c.refusal).empty());
    }
}

// The package stage checks the whole list before it installs anything: no
// preparation action runs and the signed package that comes first stays out
// too.
TEST_F(SignatureRule, TheStageRefusesBeforeAnythingIsInstalled) {
    // The files lie here already: nothing to download.
    class LocalInstaller : public wxtest::RecordingInstaller {
    public:
        using RecordingInstaller::RecordingInstaller;
        void downloadPackages() override {}
    };
    RpmRootWorld world;
    const ProductBuild product(world.repository, ON, named->armoured());
    wxtest::StageRecorder recorder;
    LocalInstaller installer(world);
    installer.setExtensionStepsFactory(recorder.extensionFactory());
    const Package* good = world.availableFile(fileOf(NAMED), 'b', &product.source('b'));
    const Package* bad = world.availableFile(fileOf(UNSIGNED), 't', &product.source('t'));
    installer.installList = {good, bad};
    const std::string failure = wxtest::failureOf([&] { installer.installPkgsStage(false); });
    EXPECT_EQ(failure, refusal(printed(*bad), UNSIGNED));
    EXPECT_EQ(recorder.events(), Lines());
    EXPECT_TRUE(installer.groups.empty());
    EXPECT_EQ(packagesOf(world), Lines());
}

const char kMirror[] = "http://mirror.example.test/";

// One run of a package-manager configurator: the product build on a mirror,
// and a fresh rpm root that its key imports go to.
struct ConfiguratorRun {
    ConfiguratorRun(Attribute attribute, const std::string& key) : product(repository, attribute, key, kMirror) {
        wxtest::initRpmRoot(rpmRoot.path());
    }
    std::function<std::unique_ptr<GpgKeyManager>()> keyManager() const {
        const std::string root = rpmRoot.path();
        return [root] {
            return std::unique_ptr<GpgKeyManager>(
                new YumGpgKeyManager({}, {"rpm", "--root", root, "--dbpath", "/var/lib/rpm"}));
        };
    }
    std::size_t importedKeys() const { return wxtest::installedRpmKeys(rpmRoot.path()).size(); }

    wxtest::TempDir rpmRoot;
    Repository repository;
    ProductBuild product;
};

// The rows of the roads whose package manager fetches and checks the
// packages itself: part × attribute × checks on or off.
void forEachConfiguratorRow(const std::function<void(char kind, Attribute attribute, bool skip)>& check) {
    for (char kind : std::string("but")) {
        for (Attribute attribute : {ABSENT, OFF, ON}) {
            for (bool skip : {false, true}) {
                SCOPED_TRACE(nameOf({kind, attribute, NAMED, skip}));
                wxtest::freshOptions().skipGpgCheck = skip;
                check(kind, attribute, skip);
            }
        }
    }
}

// The yum road: yum fetches and checks the packages itself, so every section
// of the repository file asks it to ("gpgcheck=1", "gpgkey=" with the key
// the source names), whatever the attribute says; the updates part never
// reaches yum. The dnf test shows a real reader refusing what fails.
TEST_F(SignatureRule, YumFileAsksForTheCheckInEverySection) {
    wxtest::YumWorld yumWorld;
    const std::string keyFile = "/etc/pki/rpm-gpg/RPM-GPG-KEY-wendrix-WX_1";
    forEachConfiguratorRow([&](char kind, Attribute attribute, bool skip) {
        ConfiguratorRun run(attribute, named->armoured());
        YumConfigurator yum(kMirror, &run.product.manager, &run.repository, InstallChoices::of(Options::instance()));
        yum.setKeyManagerFactory(run.keyManager());
        yum.configureSystem();
        const std::string text = wxtest::readFile(YumConfigurator::kRepositoryFile);
        const std::string label = kind == 'b' ? "dist" : "thirdparty";
        const std::string id = "[WX_1-" + label + "]\n";
        const std::string::size_type at = text.find(id);
        if (kind == 'u') {
            EXPECT_EQ(text.find("updates"), std::string::npos) << text;
        } else if (at == std::string::npos) {
            ADD_FAILURE() << text;
        } else {
            const std::string section = text.substr(at, text.find("\n\n", at) + 2 - at);
            const std::string check = skip ? "gpgcheck=0\n" : "gpgcheck=1\ngpgkey=file://" + keyFile + "\n";
            EXPECT_EQ(section, id + "name=WX_1 " + label + "\nbaseurl=" + kMirror + "wx/1.0/" + label +
                                   "/\nenabled=0\n" + check + "\n");
        }
        EXPECT_EQ(wxtest::exists(keyFile) ? wxtest::readFile(keyFile) : "none",
                  skip ? "none" : named->armoured() + "\n");
        EXPECT_EQ(run.importedKeys(), skip ? 0u : 1u);
        yum.restoreIfConfigured();
        EXPECT_FALSE(wxtest::exists(keyFile));
    });
}

// The up2date road: up2date fetches and checks the packages itself with the
// keys in rpm's database: the source's key goes there and up2date is never
// told "--nosig" unless the administrator turned checks off.
TEST_F(SignatureRule, Up2dateChecksUnlessTheAdministratorSaysOtherwise) {
    wxtest::Up2dateWorld up2date("RedHat", "el4");
    wxtest::writeFile("/etc/sysconfig/rhn/systemid", "<id/>");
    wxtest::writeFile("/etc/sysconfig/rhn/up2date", "noReplaceConfig=1\n");
    forEachConfiguratorRow([&](char kind, Attribute attribute, bool skip) {
        ConfiguratorRun run(attribute, named->armoured());
        Up2dateConfigurator configurator(kMirror, &run.product.manager, &run.repository,
                                         InstallChoices::of(Options::instance()));
        configurator.setKeyManagerFactory(run.keyManager());
        configurator.configureSystem();
        std::istringstream record("F:wx-signed-1.0-1.noarch.rpm\nN:wx-signed\nV:1.0\nL:1\nA:noarch\nX:\n");
        run.repository.addFromCache(record, kind, Repository::DUPS_KEEP_ALL, &run.product.source(kind));
        cpkgs_t list = {run.repository.getPkgList().back()};
        const std::unique_ptr<Installer> made(wxtest::installerOf(configurator, wxtest::someComponentManager(), &run.repository));
        up2date.answerUp2date({0});
        const std::size_t before = up2date.up2dateRuns().size();
        made->installPackages(list, false);
        const Lines runs = up2date.up2dateRuns();
        EXPECT_EQ(runs.size(), before + 1);
        EXPECT_EQ(runs.empty() ? "" : runs.back(), std::string(skip ? "--nosig|" : "") + "wx-signed|");
        EXPECT_EQ(run.importedKeys(), skip ? 0u : 1u);
        configurator.restoreIfConfigured();
    });
}

// The APT road: apt checks the repository of the distribution part (the
// only part APT gets) with the key its line names; a package of a refused
// repository is refused before apt-get plans anything, with the message of
// the rpm road.
class AptSignatureRule : public testing::Test {
protected:
    static void SetUpTestSuite() {
        named = new wxtest::SigningKey;
        foreign = new wxtest::SigningKey;
    }
    static void TearDownTestSuite() {
        delete named;
        delete foreign;
    }
    void SetUp() override { wxtest::freshOptions(); }
    void checkAttribute(Attribute attribute);

    static wxtest::SigningKey* named;
    static wxtest::SigningKey* foreign;
};

wxtest::SigningKey* AptSignatureRule::named = nullptr;
wxtest::SigningKey* AptSignatureRule::foreign = nullptr;

void AptSignatureRule::checkAttribute(Attribute attribute) {
    wxtest::AptWorld world;
    wxtest::TempDir mirror, target;
    int number = 0;
    for (const Row& row : rowsOf("b")) {
        // The rows with checks off come with the attribute on.
        if (row.attribute != attribute) continue;
        SCOPED_TRACE(nameOf(row));
        wxtest::freshOptions().skipGpgCheck = row.skipGpgCheck;
        // A product and package of its own for each row: the rows share the
        // dpkg world.
        const std::string product = "wx" + std::to_string(++number);
        const std::string packageName = product + "-base";
        const wxtest::SigningKey* signer = row.signer == NAMED ? named : row.signer == FOREIGN ? foreign : nullptr;
        const std::shared_ptr<Build> build = wxtest::productBuild(
            mirror.path(), product, "WX_" + std::to_string(number), {wxtest::debRecipe(packageName, "2.0-1")}, signer);
        build->gpgcheck = parsedGpgcheck(row.attribute);
        build->gpg_public_key = named->armoured();
        // The description names the package, as the sample's do.
        Package described(packageName, "2.0-1");
        auto component = std::make_shared<BuildInfFile::component_t>();
        component->packages.push_back(&described);
        build->description->components.push_back(component);
        Repository repository;
        SourceManager sources(&repository);
        sources.addBuildSources(FileFetcher(SourceUrl(mirror.path() + "/"), target.path(), nullptr), build);
        DebianAPTConfigurator apt(mirror.path() + "/", wxtest::someComponentManager(), &sources, &repository,
                                  InstallChoices::of(Options::instance()));
        apt.configureSystem();
        wxtest::SelectionTree tree;
        tree.request("base", repository, packageName, "2.0-1");
        const std::unique_ptr<Installer> installer(wxtest::installerOf(apt, tree.manager(), &repository));
        const std::string failure = wxtest::failureOf([&] {
            installer->resolvePackages();
            installer->checkPackageSet({});
            installer->installPkgsStage(false);
        });
        const std::string installed = wxtest::AptWorld::installed();
        if (installs(row)) {
            EXPECT_EQ(failure, "none");
            EXPECT_NE(installed.find(packageName + " 2.0-1\n"), std::string::npos) << installed;
        } else {
            const Package* package = repository.getPkgList().back();
            // apt-get's words follow, naming the repository.
            const std::string refusal = "1,1,1,2|" +
                                        (messageFormat("err_pkg_signature") % printed(*package) %
                                         Messages::get("err_pkg_signature_repo"))
                                            .str() +
                                        "\n" + (messageFormat("err_tool_reported") % "apt-get").str() + "\n";
            EXPECT_EQ(failure.substr(0, refusal.size()), refusal);
            EXPECT_NE(failure.find("The repository 'file:" + mirror.path() + "/" + product + "/1.0/dist bookworm"),
                      std::string::npos)
                << failure;
            EXPECT_EQ(installed.find(packageName), std::string::npos) << installed;
        }
        apt.restoreIfConfigured();
    }
}

TEST_F(AptSignatureRule, AttributeAbsent) { checkAttribute(ABSENT); }
TEST_F(AptSignatureRule, AttributeOff) { checkAttribute(OFF); }
TEST_F(AptSignatureRule, AttributeOn) { checkAttribute(ON); }

} // namespace
