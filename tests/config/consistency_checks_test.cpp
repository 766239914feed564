#include <sys/stat.h>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include "config/config_fixture.h"

namespace {

using wxconfig::ConfigTest;
using wxconfig::home;
using wxconfig::text;

class ConsistencyChecksTest : public ConfigTest {};

size_t count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1)) ++n;
    return n;
}

TEST_F(ConsistencyChecksTest, WebInterfaceGetsASelfSignedCertificate) {
    auto options = build({"--web-interface"});
    const std::string path = home() + "/.wendrix/wendrix.pem";
    EXPECT_EQ(options->sslCertificate, path);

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

    // An existing file is used as it stands.
    wxtest::writeFile(path, "not a certificate", 0600);
    EXPECT_EQ(build({"--web-interface"})->sslCertificate, path);
    EXPECT_EQ(wxtest::readFile(path), "not a certificate");
}

TEST_F(ConsistencyChecksTest, CertificateChoices) {
    EXPECT_EQ(build({"--web-interface", "--without-ssl"})->sslCertificate, "");
    EXPECT_FALSE(wxtest::exists(home() + "/.wendrix/wendrix.pem"));

    const std::string mine = home() + "/mine.pem";
    wxtest::writeFile(mine, "x", 0600);
    EXPECT_EQ(build({"--web-interface", "--ssl-cert", mine})->sslCertificate, mine);
    EXPECT_FALSE(wxtest::exists(home() + "/.wendrix/wendrix.pem"));
    boost::filesystem::remove(mine);

    // Outside the web interface the certificate is not looked at.
    EXPECT_EQ(build({"--ssl-cert", "/no/such.pem"})->sslCertificate, "/no/such.pem");
}

TEST_F(ConsistencyChecksTest, CertificateFailureAdvisesOwnCertificate) {
    // The directory cannot be made: a file stands in its place.
    wxtest::writeFile(home() + "/.wendrix", "", 0600);
    // The cause's codes stay.
    EXPECT_EQ(buildFailure({"--web-interface"}), "4,2,1,2|" + Messages::get("err_ssl_strong_recomended") +
                                                     "\nUnable to create the file " + home() +
                                                     "/.wendrix/wendrix.pem\n");
}

} // namespace
