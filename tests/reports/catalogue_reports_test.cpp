#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "config/config_records.h"
#include "core/run_records.h"
#include "catalogue/build_manager.h"
#include "config/options.h"
#include "packages/repository.h"
#include "reports/catalogue_reports.h"
#include "support/test_support.h"
#include "transfer/file_fetcher.h"
#include "support/error_text.h"
#include "support/sample_source.h"
#include "updates/micro_update_manager.h"
#include "updates/mu_installed_db.h"

namespace {

using wxtest::kDeclaration;
const std::string kUpgradeNeeds = "2,1,1,2|The 'upgrade' command requires the release to be explicitly specified. ";

// The sample catalogue, checked against an empty system.
class CatalogueReports : public ::testing::Test {
protected:
    CatalogueReports()
        : fetcher(SourceUrl(wxtest::sampleSourceDirectory() + "/"), target.path(), nullptr), catalogue(fetcher, "") {
        Repository nothing;
        catalogue.checkInstalledReleases(&nothing);
    }
    void TearDown() override { runSwitches().xmlOutput = false; }

    // What the report writes, then its failure ("none" without one).
    static std::string output(const Reporter& report) {
        std::ostringstream out;
        const std::string failure = wxtest::failureOf([&] { report.put(out); });
        return out.str() + "|" + failure;
    }

    wxtest::TempDir target;
    FileFetcher fetcher;
    BuildManager catalogue;
};

TEST_F(CatalogueReports, EmptyCatalogueAnswers) {
    catalogue.releases.clear();
    struct Case {
        bool xml;
        int mode;   // -1: the products report
        std::string out;
    };
    const Case cases[] = {
        {false, -1, "\nERROR: There are no suitable product versions.\n|none"},
        {false, ReleasesReporter::MODE_LIST, "\nERROR: There are no suitable product versions.\n|none"},
        {false, ReleasesReporter::MODE_UPDATES,
         "\nThere are no updates. You have up-to-date versions of installed components.\n|none"},
        {true, -1,
         kDeclaration + "<wendrix status=\"error\" error_message=\"There are no suitable product versions.\" />\n|none"},
        {true, ReleasesReporter::MODE_LIST,
         kDeclaration + "<wendrix status=\"error\" error_message=\"There are no suitable product versions.\" />\n|none"},
        {true, ReleasesReporter::MODE_UPDATES,
         kDeclaration +
             "<wendrix status=\"ok\" error_message=\"There are no updates. You have up-to-date versions of installed "
             "components.\" />\n|none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xml) + " " + std::to_string(c.mode));
        runSwitches().xmlOutput = c.xml;
        testing::internal::CaptureStderr();
        if (c.mode < 0)
            EXPECT_EQ(c.out, output(ProductsReporter(&catalogue)));
        else
            EXPECT_EQ(c.out, output(ReleasesReporter(&catalogue, nullptr, c.mode)));
        // A calling program reads the answer; a person still sees the failure.
        const bool failed = c.out.find("status=\"error\"") != std::string::npos;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  failed ? "ERROR: There are no suitable product versions.\n" : "");
    }
}

TEST_F(CatalogueReports, LongIdsPushTheColumnsRight) {
    catalogue.releases.resize(1);
    catalogue.releases[0]->product->id = "a-product-id-of-20";
    catalogue.releases[0]->id = "A_RELEASE_ID_LONGER_THAN_20";
    EXPECT_EQ("--- prod_id  (description) ---                       \n"
              "a-product-id-of-20 (Talvo)                                 \n|none",
              output(ProductsReporter(&catalogue)));
    EXPECT_EQ("--- prod_id  release_id           (description)                            (tiers) ---\n"
              "a-product-id-of-20 A_RELEASE_ID_LONGER_THAN_20 (Talvo 18.0.2)                           (stable)\n|none",
              output(ReleasesReporter(&catalogue, nullptr, ReleasesReporter::MODE_LIST)));
}

TEST_F(CatalogueReports, UpgradeWithoutAReleaseAsksForOne) {
    Options::instance().command = "upgrade";
    const std::string products = output(ProductsReporter(&catalogue));
    EXPECT_EQ(0u, products.find("--- prod_id")) << products;
    EXPECT_NE(std::string::npos,
              products.find("|" + kUpgradeNeeds +
                            "Start by adding to the command line the ID of the product you wish to upgrade to from the "
                            "table above or from the 'list' command output.\n"))
        << products;
    const std::string releases = output(ReleasesReporter(&catalogue, nullptr, ReleasesReporter::MODE_LIST));
    EXPECT_EQ(0u, releases.find("--- prod_id  release_id")) << releases;
    EXPECT_NE(std::string::npos, releases.find("|" + kUpgradeNeeds + "Make sure that")) << releases;

    // XML: the error only, nothing written.
    runSwitches().xmlOutput = true;
    EXPECT_EQ(0u, output(ProductsReporter(&catalogue)).find("|" + kUpgradeNeeds));
    EXPECT_EQ(0u, output(ReleasesReporter(&catalogue, nullptr, 0)).find("|" + kUpgradeNeeds));
}

TEST_F(CatalogueReports, ReleasesOfTheSelectedProductsWithTheirActions) {
    Options::instance().addSelector("ovq", ReleaseSelector::LATEST);
    EXPECT_EQ("--- prod_id  release_id           (description)                            (tiers) ---\n"
              "ovq          OVQ_4_2_1            (OVQ 4.2.1)                              (stable)\n|none",
              output(ReleasesReporter(&catalogue, nullptr, ReleasesReporter::MODE_LIST)));

    Options::useCommandLine(Options::argc, Options::argv);
    runSwitches().xmlOutput = true;
    catalogue.releases[0]->setInstallationState(Release::STATE_NOT_ACTUAL);
    catalogue.releases[1]->setInstalledVersion("17.8.11");
    catalogue.releases[1]->setUpdateMode(Release::MODE_UP2DATE);
    catalogue.releases[1]->markMicroUpdateAvailable();
    EXPECT_EQ(kDeclaration +
                  "<wendrix status=\"ok\"><releases>"
                  "<release id=\"TALVO_18_0_2\" action=\"none\"><description>Talvo 18.0.2</description>"
                  "<version>18.0.2</version></release>"
                  "<release id=\"TALVO_17_8_11\" action=\"update\" update_grade=\"minor\"><description>Talvo 17.8.11"
                  "</description><version>17.8.11</version></release>"
                  "<release id=\"OVQ_4_2_1\" action=\"install\"><description>OVQ 4.2.1</description>"
                  "<version>4.2.1</version></release></releases></wendrix>\n|none",
              output(ReleasesReporter(&catalogue, nullptr, ReleasesReporter::MODE_UPDATES)));
}

TEST_F(CatalogueReports, AManagerWithoutPatchesListsNoneForTheInstalledRelease) {
    RunRecords run;
    catalogue.releases[1]->setInstalledVersion("17.8.11");
    catalogue.releases[1]->setUpdateMode(Release::MODE_UP2DATE);
    MicroUpdateManager patches(&fetcher, nullptr);
    runSwitches().xmlOutput = true;
    const std::string answer = output(ReleasesReporter(&catalogue, &patches, ReleasesReporter::MODE_LIST));
    EXPECT_NE(answer.find("<release id=\"TALVO_17_8_11\" action=\"up2date\"><patches /><description>"),
              std::string::npos)
        << answer;
    EXPECT_EQ(answer.find("available_patch"), std::string::npos) << answer;
    // Only the installed release carries the list.
    EXPECT_EQ(answer.find("<patches />"), answer.rfind("<patches />")) << answer;
}

} // namespace
