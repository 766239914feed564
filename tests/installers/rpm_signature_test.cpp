#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "config/options.h"
#include "core/message_format.h"
#include "installer_fixture.h"
#include "installers/gpg_key_manager.h"
#include "installers/rpm_transaction.h"
#include "messages/messages.h"
#include "rpm_keys.h"
#include "rpm_root.h"
#include "sources/source_talvo.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "support/error_text.h"
#include "support/test_support.h"

namespace {

using wxtest::RpmRecipe;
using wxtest::RpmRootWorld;
typedef std::vector<std::string> Lines;

enum Signer { UNSIGNED, MAKER, FOREIGN, MAKER_TAMPERED };
enum SourceKey { NO_KEY, MAKER_KEY, FOREIGN_KEY };

// A product source of the release that asks for signatures or not, with the
// signing key its build description carries ("" for none).
struct ProductSource {
    ProductSource(Repository& repository, bool gpgCheck, const std::string& key) {
        build = std::make_shared<Build>(nullptr, "Linux", "CentOS", "7", "x86_64", "", "",
                                        "talvo/18.0.2/centos-7-x86_64.xml", "");
        build->description = std::make_shared<BuildInfFile>();
        build->description->release_id = "TALVO_18_0_2";
        build->description->build_dir = "dist-centos-7-x86_64";
        source.reset(new SourceDistTalvo(&repository, FileFetcher(SourceUrl("http://127.0.0.1/"), downloads.path(), nullptr),
                                         build));
        source->setGpgCheck(gpgCheck, key);
    }
    wxtest::TempDir downloads;
    std::shared_ptr<Build> build;
    std::unique_ptr<SourceDistTalvo> source;
};

// One package file in four forms (unsigned, signed by one of the maker's
// keys, signed by a foreign key, and signed by the maker with its payload
// changed afterwards), and the keys, made once: key generation and package
// builds take a while.
class RpmSignatureTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        files = new wxtest::TempDir;
        maker = new wxtest::RpmSigningKey(makerKeyOwners().at(0));
        foreign = new wxtest::RpmSigningKey("Somebody Else <else@elsewhere.test>");
        RpmRecipe recipe;
        recipe.name = "wx-signed";
        recipe.files = {{"/opt/wx/signed", "signed"}};
        const std::string built = wxtest::buildRpm(files->path(), recipe);
        RpmRecipe old;
        old.name = "wx-old";
        old.files = {{"/opt/wx/old", "old"}};
        oldFile = new std::string(wxtest::buildRpm(files->path(), old));
        for (const char* form : {"unsigned", "maker", "foreign", "tampered"}) {
            wxtest::runChecked({"mkdir", *files / form});
            std::filesystem::copy_file(built, fileOf(form));
        }
        maker->sign({fileOf("maker"), fileOf("tampered")});
        foreign->sign({fileOf("foreign")});
        // One byte of the compressed payload, at the file's end.
        std::fstream tampered(fileOf("tampered"), std::ios::in | std::ios::out | std::ios::binary);
        tampered.seekg(-20, std::ios::end);
        const char byte = static_cast<char>(tampered.get());
        tampered.seekp(-20, std::ios::end);
        tampered.put(static_cast<char>(byte ^ 0x55));
    }
    static void TearDownTestSuite() {
        delete maker;
        delete foreign;
        delete files;
        delete oldFile;
    }
    void SetUp() override { wxtest::freshOptions(); }

    void checkRoad(bool transaction);

    static std::string fileOf(const std::string& form) { return *files / form + "/wx-signed-1.0-1.noarch.rpm"; }
    static std::string fileOf(Signer signer) {
        static const char* const forms[] = {"unsigned", "maker", "foreign", "tampered"};
        return fileOf(forms[signer]);
    }
    static std::string keyOf(SourceKey key) {
        if (key == MAKER_KEY) return maker->armoured();
        if (key == FOREIGN_KEY) return foreign->armoured();
        return std::string();
    }

    static wxtest::TempDir* files;
    static std::string* oldFile;  // an installed package the transaction erases
    static wxtest::RpmSigningKey* maker;
    static wxtest::RpmSigningKey* foreign;
};

wxtest::TempDir* RpmSignatureTest::files = nullptr;
std::string* RpmSignatureTest::oldFile = nullptr;
wxtest::RpmSigningKey* RpmSignatureTest::maker = nullptr;
wxtest::RpmSigningKey* RpmSignatureTest::foreign = nullptr;

// The same rules on the rpm command road (a group of the package alone) and
// on the transaction road (the package with a remover of an installed one):
// a product source's key is imported by the back end; a file that needs a
// signature passes only when it verifies against rpm's keys; a refused group
// changes nothing.
void RpmSignatureTest::checkRoad(bool transaction) {
    struct Case {
        const char* name;
        Signer signer;
        SourceKey key;
        bool gpgCheck;
        bool skipGpgCheck;
        bool pinOtherKey;     // the trusted list holds only the foreign key
        const char* refusal;  // "" when the package installs
    };
    const std::vector<Case> cases = {
        {"unsigned, check on", UNSIGNED, MAKER_KEY, true, false, false, "The package is not signed."},
        {"unsigned, check off", UNSIGNED, MAKER_KEY, false, false, false, ""},
        {"unsigned, check skipped", UNSIGNED, MAKER_KEY, true, true, false, ""},
        {"signed, key imported", MAKER, MAKER_KEY, true, false, false, ""},
        {"signed, source without key", MAKER, NO_KEY, true, false, false,
         "The key that signed the package is not installed ("},
        {"signed, source without key, check off", MAKER, NO_KEY, false, false, false, ""},
        {"foreign key", FOREIGN, MAKER_KEY, true, false, false, "The key that signed the package is not installed ("},
        {"foreign key, check off", FOREIGN, MAKER_KEY, false, false, false, ""},
        {"key outside the trusted list", MAKER, MAKER_KEY, true, false, true, "is not one of the trusted keys"},
        {"payload changed after signing", MAKER_TAMPERED, MAKER_KEY, true, false, false, "*"},
        {"payload changed after signing, check off", MAKER_TAMPERED, MAKER_KEY, false, false, false, "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(transaction ? "transaction: " : "rpm commands: ") + c.name);
        wxtest::freshOptions().skipGpgCheck = c.skipGpgCheck;
        if (c.pinOtherKey) Options::instance().gpgKeyFingerprints = {foreign->fingerprint()};
        RpmRootWorld world({}, {*oldFile});
        ProductSource product(world.repository, c.gpgCheck, keyOf(c.key));
        wxtest::RecordingInstaller installer(world);
        const Package* package = world.availableFile(fileOf(c.signer), 'b', product.source.get());
        cpkgs_t group = {package};
        if (transaction) group.insert(group.begin(), world.repository.addRemoverFor("wx-old"));

        const std::string failure = wxtest::failureOf([&] { installer.installPackageGroup(group); });
        const std::string said = failure + installer.summary;
        const Lines keys = wxtest::installedRpmKeys(world.root);
        Lines packages;
        for (const std::string& name : world.rpmList())
            if (name.rfind("gpg-pubkey-", 0) != 0) packages.push_back(name);
        if (std::string(c.refusal).empty()) {
            EXPECT_EQ(failure, "none") << installer.summary;
            EXPECT_EQ(packages, transaction ? Lines{"wx-signed-1.0-1"} : Lines({"wx-old-1.0-1", "wx-signed-1.0-1"}));
            EXPECT_EQ(wxtest::readFile(world.root + "/opt/wx/signed"), "signed");
        } else {
            // The helper's refusals come back as a failed transaction.
            if (transaction && !c.pinOtherKey) {
                EXPECT_EQ(failure.substr(0, 8), "6,1,3,3|") << failure;
            } else {
                EXPECT_NE(failure, "none");
            }
            if (std::string(c.refusal) != "*") {
                EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
                if (!c.pinOtherKey) {
                    EXPECT_NE(said.find((messageFormat("err_pkgread_rpmts") % fileOf(c.signer)).str()),
                              std::string::npos)
                        << said;
                }
            }
            EXPECT_EQ(packages, Lines({"wx-old-1.0-1"}));
            EXPECT_EQ(wxtest::readFile(world.root + "/opt/wx/old"), "old");
            EXPECT_FALSE(wxtest::exists(world.root + "/opt/wx/signed"));
        }
        // The source's key reaches rpm unless the trusted list refuses it.
        const bool keyImported = c.key != NO_KEY && !c.pinOtherKey;
        EXPECT_EQ(keys.size(), keyImported ? 1u : 0u) << testing::PrintToString(keys);
        if (keyImported && c.key == MAKER_KEY) {
            EXPECT_NE(keys.front().find(makerKeyOwners().at(0)), std::string::npos) << keys.front();
        }
    }
}

TEST_F(RpmSignatureTest, RpmCommandsInstallOnlyWhatVerifies) { checkRoad(false); }

TEST_F(RpmSignatureTest, TransactionInstallsOnlyWhatVerifies) { checkRoad(true); }

} // namespace
