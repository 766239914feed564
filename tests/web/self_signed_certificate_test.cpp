#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <boost/filesystem.hpp>

#include "core/fileops.h"
#include "core/hostname.h"
#include "support/error_text.h"
#include "support/test_support.h"
#include "web/self_signed_certificate.h"

namespace {

using wxtest::contains;

std::string directory() { return get_home_dir() + "/.wendrix"; }
std::string pemPath() { return directory() + "/wendrix.pem"; }

// A key and a certificate in PEM form, the certificate valid from
// `fromSeconds` to `toSeconds` around now and signed by `signer` (the key
// itself when null): for files the certificate maker finds in its place.
std::string keyAndCertificate(long fromSeconds, long toSeconds, bool certificateOfAnotherKey = false) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    EVP_PKEY* other = certificateOfAnotherKey ? EVP_RSA_gen(2048) : nullptr;
    EVP_PKEY* certified = other != nullptr ? other : key;
    X509* x = X509_new();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 7);
    X509_gmtime_adj(X509_getm_notBefore(x), fromSeconds);
    X509_gmtime_adj(X509_getm_notAfter(x), toSeconds);
    X509_set_pubkey(x, certified);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("old"), -1, -1, 0);
    X509_set_issuer_name(x, X509_get_subject_name(x));
    X509_sign(x, certified, EVP_sha256());
    BIO* out = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    PEM_write_bio_X509(out, x);
    char* data = nullptr;
    const long length = BIO_get_mem_data(out, &data);
    std::string pem(data, static_cast<size_t>(length));
    BIO_free(out);
    X509_free(x);
    EVP_PKEY_free(other);
    EVP_PKEY_free(key);
    return pem;
}

std::string openssl(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"openssl"};
    argv.insert(argv.end(), args.begin(), args.end());
    const wxtest::RunResult r = wxtest::run(argv);
    return r.out + r.err;
}

class SelfSignedCertificateTest : public testing::Test {
protected:
    void TearDown() override {
        boost::system::error_code ec;
        boost::filesystem::remove_all(directory(), ec);
    }
    // The names in the directory besides the certificate file: none may stay.
    static std::vector<std::string> leftovers() {
        std::vector<std::string> names;
        for (const auto& entry : boost::filesystem::directory_iterator(directory()))
            if (entry.path().filename() != "wendrix.pem") names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(SelfSignedCertificateTest, MakesAKeyAndACertificateForTheAnnouncedHost) {
    const std::string path = SelfSignedCertificate().getPath();
    EXPECT_EQ(path, pemPath());
    EXPECT_EQ(0600, wxtest::modeOf(path));
    EXPECT_EQ(0700, wxtest::modeOf(directory()));
    EXPECT_TRUE(leftovers().empty());
    const std::string pem = wxtest::readFile(path);
    EXPECT_EQ(pem.find("-----BEGIN PRIVATE KEY-----"), 0u);
    EXPECT_EQ(wxtest::occurrences(pem, "-----BEGIN "), 2u);
    EXPECT_EQ(wxtest::occurrences(pem, "-----BEGIN CERTIFICATE-----"), 1u);

    FILE* f = fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    EVP_PKEY* key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
    fclose(f);
    ASSERT_NE(key, nullptr);
    ASSERT_NE(cert, nullptr);
    EXPECT_EQ(EVP_PKEY_get_bits(key), 3072);
    EXPECT_EQ(X509_verify(cert, key), 1);
    int days = 0, seconds = 0;
    ASSERT_EQ(ASN1_TIME_diff(&days, &seconds, X509_get0_notBefore(cert), X509_get0_notAfter(cert)), 1);
    EXPECT_EQ(days, 365);
    EXPECT_EQ(seconds, 0);
    // A serial of 16 random bytes.
    EXPECT_EQ(16, X509_get_serialNumber(cert)->length);
    X509_free(cert);
    EVP_PKEY_free(key);

    const std::string shown = openssl({"x509", "-in", path, "-noout", "-subject", "-issuer", "-dates", "-ext",
                                       "subjectAltName,basicConstraints"});
    EXPECT_TRUE(contains(shown, "subject=C = US, L = Springfield, O = Talvo, CN = Talvo Installer")) << shown;
    EXPECT_TRUE(contains(shown, "issuer=C = US, L = Springfield, O = Talvo, CN = Talvo Installer")) << shown;
    EXPECT_TRUE(contains(shown, "X509v3 Basic Constraints: critical\n    CA:FALSE")) << shown;
    const std::string host = getHostNameOrAddress();
    EXPECT_TRUE(contains(shown, "DNS:" + host) || contains(shown, "IP Address:" + host)) << shown;
    const std::string verified = openssl({"verify", "-x509_strict", "-CAfile", path, path});
    EXPECT_TRUE(contains(verified, path + ": OK")) << verified;

    // Made again, the serial differs.
    const std::string firstSerial = openssl({"x509", "-in", path, "-noout", "-serial"});
    ASSERT_EQ(0, ::unlink(path.c_str()));
    SelfSignedCertificate().getPath();
    EXPECT_NE(firstSerial, openssl({"x509", "-in", path, "-noout", "-serial"}));
}

TEST_F(SelfSignedCertificateTest, ASoundFileIsKeptAndAnyOtherIsReplaced) {
    struct Row {
        std::string name;
        std::string content;   // "link" for a link to a sound file elsewhere
        bool kept;
    };
    const std::string sound = keyAndCertificate(-60, 3600);
    const std::vector<Row> rows = {
        {"sound", sound, true},
        {"not a certificate", "not a certificate", false},
        {"key alone", sound.substr(0, sound.find("-----BEGIN CERTIFICATE")), false},
        {"expired", keyAndCertificate(-7200, -60), false},
        {"not valid yet (made while the clock ran years ahead)", keyAndCertificate(5 * 31536000L, 6 * 31536000L), false},
        {"certificate of another key", keyAndCertificate(-60, 3600, true), false},
        {"empty", "", false},
        {"link", "link", false},
    };
    wxtest::TempDir elsewhere;
    for (const Row& row : rows) {
        boost::filesystem::create_directories(directory());
        if (row.content == "link") {
            wxtest::writeFile(elsewhere / "target.pem", sound, 0600);
            ASSERT_EQ(0, ::symlink((elsewhere / "target.pem").c_str(), pemPath().c_str()));
        } else {
            wxtest::writeFile(pemPath(), row.content, 0600);
        }
        EXPECT_EQ(pemPath(), SelfSignedCertificate().getPath()) << row.name;
        const std::string now = wxtest::readFile(pemPath());
        if (row.kept) {
            EXPECT_EQ(row.content, now) << row.name;
        } else {
            EXPECT_EQ(0u, now.find("-----BEGIN PRIVATE KEY-----")) << row.name;
            EXPECT_TRUE(contains(openssl({"x509", "-in", pemPath(), "-noout", "-subject"}), "CN = Talvo Installer"))
                << row.name;
            EXPECT_EQ(0600, wxtest::modeOf(pemPath())) << row.name;
        }
        EXPECT_TRUE(leftovers().empty()) << row.name;
        if (row.content == "link") {
            EXPECT_EQ(sound, wxtest::readFile(elsewhere / "target.pem"));
        }
        TearDown();
    }
}

TEST_F(SelfSignedCertificateTest, TheDirectoryIsClosedToOthers) {
    ASSERT_EQ(0, ::mkdir(directory().c_str(), 0755));
    SelfSignedCertificate().getPath();
    EXPECT_EQ(0700, wxtest::modeOf(directory()));
}

// A directory stands in the file's place: nothing can be renamed over it,
// the generation fails, and its new file goes with it.
TEST_F(SelfSignedCertificateTest, AFailedGenerationLeavesNoFile) {
    boost::filesystem::create_directories(pemPath() + "/inside");
    const std::string failure = wxtest::failureOf([] { SelfSignedCertificate().getPath(); });
    EXPECT_EQ(failure.rfind("4,", 0), 0u) << failure;
    EXPECT_TRUE(leftovers().empty());
    EXPECT_TRUE(boost::filesystem::is_directory(pemPath() + "/inside"));
}

TEST_F(SelfSignedCertificateTest, ADirectoryThatCannotBeMadeIsASystemError) {
    // A file stands in the directory's place.
    wxtest::writeFile(directory(), "", 0600);
    const std::string failure = wxtest::failureOf([] { SelfSignedCertificate().getPath(); });
    EXPECT_EQ(failure.rfind("4,", 0), 0u) << failure;
}

} // namespace
