#include "config/config_fixture.h"
#include "support/error_text.h"

namespace {

using wxconfig::ConfigTest;
using wxconfig::home;

// Stands for the web front end's certificate maker (tests/web covers the
// real one): counts its calls and gives a fixed path, or fails when asked to.
int madeCertificates = 0;
bool certificateFails = false;

std::string makeCertificate() {
    ++madeCertificates;
    if (certificateFails) throw error(4, 2, 1, 2) << "no key";
    return "/made/wendrix.pem";
}

class ConsistencyChecksTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        madeCertificates = 0;
        certificateFails = false;
        Options::makeWebCertificate = &makeCertificate;
    }
    void TearDown() override {
        Options::makeWebCertificate = nullptr;
        ConfigTest::TearDown();
    }
};

TEST_F(ConsistencyChecksTest, WebInterfaceCertificateChoices) {
    const std::string mine = home() + "/mine.pem";
    wxtest::writeFile(mine, "x", 0600);
    struct Case {
        std::vector<std::string> args;
        std::string certificate;
        int made;
    } cases[] = {
        {{"--web-interface"}, "/made/wendrix.pem", 1},
        {{"--web-interface", "--without-ssl"}, "", 0},
        {{"--web-interface", "--ssl-cert", mine}, mine, 0},
        // Outside the web interface the certificate is not looked at.
        {{"--ssl-cert", "/no/such.pem"}, "/no/such.pem", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        madeCertificates = 0;
        EXPECT_EQ(build(c.args)->sslCertificate, c.certificate);
        EXPECT_EQ(madeCertificates, c.made);
    }
}

TEST_F(ConsistencyChecksTest, CertificateFailureAdvisesOwnCertificate) {
    certificateFails = true;
    // The cause's codes stay; the advice comes first.
    EXPECT_EQ(wxtest::failureOf([&] { build({"--web-interface"}); }),
              "4,2,1,2|" + Messages::get("err_ssl_strong_recomended") + "\nno key\n");
}

TEST_F(ConsistencyChecksTest, WebInterfaceWithoutACertificateMakerIsAnInternalError) {
    Options::makeWebCertificate = nullptr;
    const std::string failure = wxtest::failureOf([&] { build({"--web-interface"}); });
    EXPECT_EQ(failure.rfind("3,", 0), 0u) << failure;
    EXPECT_NE(failure.find("consistency_checks.cpp"), std::string::npos) << failure;
}

} // namespace
