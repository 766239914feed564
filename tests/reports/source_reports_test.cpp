/*
 * Checks two listings about package sources: the types that can be added on the current system,
 * and the sources already configured. Both are written as a table with padded columns or, when the
 * XML switch is on, as a sources element inside the usual envelope. The tests compare the whole
 * output, so column widths and the order of the rows count as well.
 */
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/config_records.h"
#include "core/run_records.h"
#include "config/options.h"
#include "core/error.h"
#include "core/opsys.h"
#include "reports/source_reports.h"
#include "support/error_text.h"
#include "support/test_support.h"

namespace {

using wxtest::kDeclaration;

class SourceReportsTest : public ::testing::Test {
protected:
    // The vendor is overridden after the system description is renewed and before the reporter is
    // built, because the list of types depends on it. Each call repeats these steps, so one vendor
    // does not affect the next.
    std::string sourceTypes(const std::string& vendor, bool xml) {
        wxtest::describeSystemAfresh();
        Opsys::overrides().vendor = vendor;
        runSwitches().xmlOutput = xml;
        std::ostringstream out;
        AddSourceTypesReporter().put(out);
        return out.str();
    }

};

TEST_F(SourceReportsTest, SourceTypesDependOnTheSystemFamily) {
    const std::string header = "Typename        Type of URL     Authentification    \n";
    const std::string rpmLines = "repomd          network         possible            \n"
                                 "directory       local           impossible          \n";
    const std::string emptyXml = kDeclaration + "<wendrix status=\"ok\"><sources /></wendrix>\n";
    const std::string rpmXml = kDeclaration +
                               "<wendrix status=\"ok\"><sources>"
                               "<source type=\"repomd\" url_type=\"network\" auth=\"possible\" />"
                               "<source type=\"directory\" url_type=\"local\" auth=\"impossible\" />"
                               "</sources></wendrix>\n";
    // Debian and Ubuntu offer no types, which still gives the header or an empty sources element;
    // the two RPM systems offer both. The first two columns are 16 characters wide and the last
    // 20, padding included.
    struct Case {
        const char* vendor;
        std::string text;
        std::string xml;
    } cases[] = {
        {"Debian", header, emptyXml},
        {"Ubuntu", header, emptyXml},
        {"CentOS", header + rpmLines, rpmXml},
        {"CloudLinux", header + rpmLines, rpmXml},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vendor);
        EXPECT_EQ(c.text, sourceTypes(c.vendor, false));
        EXPECT_EQ(c.xml, sourceTypes(c.vendor, true));
    }
}

TEST_F(SourceReportsTest, ListsTheConfiguredSourcesWithoutCredentials) {
    std::vector<AdditionalSource> sources(2);
    sources[0].type = "repomd";
    sources[0].priority = 5;
    sources[0].url = "http://mirror.example.test/a/long/path/";
    // User and password are filled in so that the exact comparisons below would fail if either
    // form printed them.
    sources[0].user = "someone";
    sources[0].password = "s3cret-value";
    sources[1].type = "directory";
    sources[1].priority = 10;
    sources[1].url = "/srv/pkgs";

    std::ostringstream text;
    AddSourcesReporter(&sources).put(text);
    // The short path is padded to 16 characters, while a longer URL is written in full and simply
    // runs past the column. Rows keep the order of the vector and are not sorted by priority.
    EXPECT_EQ("Type            Priority        URL             \n"
              "repomd          5               http://mirror.example.test/a/long/path/\n"
              "directory       10              /srv/pkgs       \n",
              text.str());

    runSwitches().xmlOutput = true;
    std::ostringstream xml;
    AddSourcesReporter(&sources).put(xml);
    EXPECT_EQ(kDeclaration +
                  "<wendrix status=\"ok\"><sources>"
                  "<source type=\"repomd\" priority=\"5\" url=\"http://mirror.example.test/a/long/path/\" />"
                  "<source type=\"directory\" priority=\"10\" url=\"/srv/pkgs\" />"
                  "</sources></wendrix>\n",
              xml.str());
}

TEST_F(SourceReportsTest, NoSourcesGiveTheHeaderOrAnEmptyList) {
    // An empty list is a valid answer, unlike the null pointer in the last test.
    const std::vector<AdditionalSource> none;
    std::ostringstream text;
    AddSourcesReporter(&none).put(text);
    EXPECT_EQ("Type            Priority        URL             \n", text.str());

    runSwitches().xmlOutput = true;
    std::ostringstream xml;
    AddSourcesReporter(&none).put(xml);
    EXPECT_EQ(kDeclaration + "<wendrix status=\"ok\"><sources /></wendrix>\n", xml.str());
}

TEST_F(SourceReportsTest, ANullListIsAnInternalError) {
    std::ostringstream out;
    // Construction and output both happen inside the lambda, so the check holds whichever of them
    // notices the null pointer.
    EXPECT_EQ(wxtest::failureOf([&] { AddSourcesReporter(nullptr).put(out); }),
              "3,1,0,3|Try of use NULL pointer: ../common/checked_pointer.h:20\n");
}

} // namespace
