#include <gtest/gtest.h>

#include <sys/stat.h>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <boost/filesystem.hpp>

#include "core/fileops.h"
#include "support/error_text.h"
#include "support/test_support.h"
#include "web/self_signed_certificate.h"

namespace {

std::string pemPath() { return get_home_dir() + "/.wendrix/wendrix.pem"; }

size_t count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1)) ++n;
    return n;
}

class SelfSignedCertificateTest : public testing::Test {
protected:
    void TearDown() override {
        boost::system::error_code ec;
        boost::filesystem::remove_all(get_home_dir() + "/.wendrix", ec);
    }
};

TEST_F(SelfSignedCertificateTest, MakesAKeyAndACertificateSignedByIt) {
    const std::string path = SelfSignedCertificate().getPath();
    EXPECT_EQ(path, pemPath());

    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string pem = wxtest::readFile(path);
    EXPECT_EQ(pem.find("-----BEGIN PRIVATE KEY-----"), 0u);
    EXPECT_EQ(count(pem, "-----BEGIN "), 2u);
    EXPECT_EQ(count(pem, "-----BEGIN CERTIFICATE-----"), 1u);

    FILE* f = fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    EVP_PKEY* key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
    fclose(f);
    ASSERT_NE(key, nullptr);
    ASSERT_NE(cert, nullptr);
    EXPECT_EQ(EVP_PKEY_get_bits(key), 2048);
    EXPECT_EQ(X509_NAME_cmp(X509_get_subject_name(cert), X509_get_issuer_name(cert)), 0);
    EXPECT_EQ(X509_verify(cert, key), 1);
    int days = 0, seconds = 0;
    ASSERT_EQ(ASN1_TIME_diff(&days, &seconds, X509_get0_notBefore(cert), X509_get0_notAfter(cert)), 1);
    EXPECT_EQ(days, 365);
    EXPECT_EQ(seconds, 0);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TEST_F(SelfSignedCertificateTest, AnExistingFileIsUsedAsItStands) {
    boost::filesystem::create_directories(get_home_dir() + "/.wendrix");
    wxtest::writeFile(pemPath(), "not a certificate", 0600);
    EXPECT_EQ(SelfSignedCertificate().getPath(), pemPath());
    EXPECT_EQ(wxtest::readFile(pemPath()), "not a certificate");
}

TEST_F(SelfSignedCertificateTest, ADirectoryThatCannotBeMadeIsASystemError) {
    // A file stands in the directory's place.
    wxtest::writeFile(get_home_dir() + "/.wendrix", "", 0600);
    const std::string failure = wxtest::failureOf([] { SelfSignedCertificate().getPath(); });
    EXPECT_EQ(failure.rfind("4,", 0), 0u) << failure;
}

} // namespace
