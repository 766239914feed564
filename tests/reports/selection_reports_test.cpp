// The listings of what a selection offers: the systems the selected releases
// are built for, and the installation types of the loaded builds.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "config/config_records.h"
#include "catalogue/build_manager.h"
#include "catalogue/inst_types.h"
#include "packages/repository.h"
#include "reports/installation_types_report.h"
#include "reports/os_list_report.h"
#include "support/test_support.h"
#include "transfer/file_fetcher.h"
#include "support/error_text.h"
#include "support/sample_source.h"

namespace {

using wxtest::kDeclaration;

// What the report writes, then its failure ("none" without one).
std::string output(const Reporter& report, bool xml) {
    // The stream lives outside the lambda, so text written before a failure is still returned.
    // failureOf turns the failure into a string, so the switch is reset on that path as well.
    runSwitches().xmlOutput = xml;
    std::ostringstream out;
    const std::string failure = wxtest::failureOf([&] { report.put(out); });
    runSwitches().xmlOutput = false;
    return out.str() + "|" + failure;
}

TEST(OSListReport, OneLinePerBuildOfTheSelectedReleases) {
    wxtest::TempDir target;
    FileFetcher fetcher(SourceUrl(wxtest::sampleSourceDirectory() + "/"), target.path(), nullptr);
    BuildManager catalogue(fetcher, "");
    // An empty repository stands for a system with nothing installed.
    Repository nothing;
    catalogue.checkInstalledReleases(&nothing);
    // The reporter is built once, before anything is selected. It holds a pointer to the
    // catalogue, so each later call shows the selection as it is then.
    const OSListReporter report(&catalogue);

    EXPECT_EQ("|none", output(report, false)) << "nothing selected, nothing listed";
    catalogue.checkProductAndReleaseIds("talvo", "TALVO_18_0_2");
    // The system name is vendor plus version, set flush right in 13 columns: Debian12 gets five
    // spaces in front, CentOS7 six.
    EXPECT_EQ("     Debian12: debian-12-x86_64.xml\n"
              "      CentOS7: centos-7-x86_64.xml\n|none",
              output(report, false));

    // A longer system name pushes the file name right; a path without "/" is
    // its own base name.
    auto build = *catalogue.findRelease("TALVO_18_0_2")->builds.begin();
    // CloudLinuxPro12 has 15 characters, more than the column holds, so the line starts without
    // padding and nothing is cut off.
    build->os_vendor = "CloudLinuxPro";
    build->config = "plain.xml";
    EXPECT_EQ(0u, output(report, false).find("CloudLinuxPro12: plain.xml\n"));

    // The XML form is refused before anything is written, hence the empty part in front of the
    // bar.
    EXPECT_EQ("|2,1,1,2|The options --enable-xml-output and --show-os-list cannot be used at once.\n",
              output(report, true));
}

// Only the name and description of a type are reported; its kind and its components appear in
// neither form. A product without types keeps its heading in text and gets an empty
// installation_types element in XML.
TEST(InstallationTypesReport, TextAndXmlForms) {
    InstTypesData talvo;
    talvo.productId = "talvo";
    talvo.productName = "Talvo";
    talvo.types = {{"Recommended", "Typical set", InstTypesData::LISTED, {"base"}},
                   {"Full", "Install all components.", InstTypesData::FULL, {}}};
    InstTypesData bare;
    bare.productId = "ovq";
    bare.productName = "OVQ";
    const InstTypesData::list_t types = {talvo, bare};
    const InstallationTypesReporter report(&types);

    EXPECT_EQ("Installation types for Talvo:\n"
              "    Recommended - Typical set\n"
              "    Full - Install all components.\n"
              "Installation types for OVQ:\n|none",
              output(report, false));
    EXPECT_EQ(kDeclaration +
                  "<wendrix status=\"ok\"><products><product id=\"talvo\" name=\"Talvo\"><installation_types>"
                  "<type name=\"Recommended\" description=\"Typical set\" />"
                  "<type name=\"Full\" description=\"Install all components.\" /></installation_types></product>"
                  "<product id=\"ovq\" name=\"OVQ\"><installation_types /></product></products></wendrix>\n|none",
              output(report, true));

    // An empty list is an error in both forms, unlike a listed product that has no types.
    const InstTypesData::list_t none;
    for (bool xml : {false, true})
        EXPECT_EQ("|2,1,1,1|Installation types may be shown only for not yet installed products.\n\n",
                  output(InstallationTypesReporter(&none), xml));
}

} // namespace
