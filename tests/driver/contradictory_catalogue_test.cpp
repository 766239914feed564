// The built program against build descriptions that read well but ask for
// what cannot be given: a radio group whose members are all legacy, a
// component whose key package nothing offers, names that the radio-group
// clean-up after the status check takes away. Each request ends with the
// program's own message naming what is wrong, or does what it said it did;
// never an internal error, never a success for a component passed over.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/message_format.h"
#include "program_world.h"
#include "support/private_host.h"
#include "support/test_support.h"

namespace {

using wxtest::contains;
using wxtest::Findings;

const char kContradictedBuild[] = "talvo/18.0.2/debian-12-x86_64.xml";

std::string componentNotAvailable(const std::string& fullName) {
    return "\nERROR: " + (messageFormat("err_comp_notavail") % fullName).str() + "\n";
}

struct ContradictionRow {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;   // of the build description
    std::vector<std::string> args;
    int status;
    std::vector<std::string> said;   // on standard output
};

// Requests on a fresh system, each in a world of its own edits; none
// changes the packages.
TEST(ContradictoryCatalogue, RequestsTheCatalogueCannotMeetAreRefusedByName) {
    const std::pair<std::string, std::string> classicLegacy = {"<component name=\"websrv-classic\"",
                                                               "<component legacy=\"true\" name=\"websrv-classic\""};
    const std::pair<std::string, std::string> lightLegacy = {"<component name=\"websrv-light\"",
                                                             "<component legacy=\"true\" name=\"websrv-light\""};
    const std::pair<std::string, std::string> legacyMailLegacy = {"<component name=\"legacy-mail\"",
                                                                  "<component legacy=\"true\" name=\"legacy-mail\""};
    const std::vector<ContradictionRow> rows = {
        {"the group of legacy members named",
         {classicLegacy, lightLegacy},
         {"install", "talvo", "--components", "base,webserver", "--dry-run"},
         1,
         {componentNotAvailable("talvo/webserver")}},
        // Every component: the group gives none, as a legacy component
        // gives none; the site builder's package brings a web server along.
        {"every component beside a group of legacy members",
         {classicLegacy, lightLegacy, legacyMailLegacy},
         {"install", "talvo", "--preset", "Full", "--dry-run"},
         0,
         {}},
        {"a component whose key package nothing offers",
         {{"<keypackage name=\"talvo-panel\"/>", "<keypackage name=\"talvo-panel\"/><keypackage name=\"talvo-nosuch\"/>"}},
         {"install", "talvo", "--components", "panel,mailserver"},
         1,
         {componentNotAvailable("talvo/panel")}},
        // A group of one member is that member, under the group's name.
        {"the only member of a radio group named by its own name",
         {{"</component_groups>",
           "<group name=\"lonely\" description=\"Lonely\" type=\"radio\"><component name=\"panel\" default=\"true\"/>"
           "</group></component_groups>"}},
         {"install", "talvo", "--components", "panel,mailserver"},
         1,
         {"\nERROR: " + (messageFormat("err_unknown_components") % "Talvo 18.0.2" % "'panel'" %
                         "base, sitebuilder, sitebuilder-templates, mailserver, mailguard, lonely, webserver, "
                         "websrv-classic, websrv-light")
                            .str()}},
    };
    const std::string result = wxtest::inPrivateHost({}, [&] {
        Findings findings;
        for (const ContradictionRow& row : rows) {
            wxtest::ProgramWorld world;
            for (const auto& edit : row.edits) world.replaceInServed(kContradictedBuild, edit.first, edit.second);
            const std::string before = wxtest::ProgramWorld::dpkgList();
            std::vector<std::string> args = row.args;
            args.insert(args.end(), {"--source", world.url()});
            const wxtest::RunResult run = world.run(args);
            const std::string output = run.out + run.err;
            findings.expect(run.status == row.status, std::string(row.what) + ": status", &run);
            findings.expect(!contains(output, "internal error"), std::string(row.what) + ": an internal error", &run);
            for (const std::string& text : row.said)
                findings.expect(contains(run.out, text), std::string(row.what) + ": not said: " + text, &run);
            findings.expect(wxtest::ProgramWorld::dpkgList() == before, std::string(row.what) + ": packages changed",
                            &run);
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The light web server installed: the clean-up drops the classic one (no
// rule lets the light one be switched to it) and gives the light one the
// group's name. Its old name and the dropped member are refused by name;
// the group's name removes it.
TEST(ContradictoryCatalogue, NamesTheRadioGroupCleanUpTookAwayAreRefused) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const wxtest::RunResult first =
            world.run({"install", "talvo", "--components", "base,websrv-light", "--source", world.url()});
        if (first.status != 0) return "the installation failed:\n" + first.out + first.err;
        const std::string installed = wxtest::ProgramWorld::dpkgList();
        if (!contains(installed, "talvo-websrv-light")) return "not installed:\n" + installed;
        const std::string offered = "base, panel, sitebuilder, sitebuilder-templates, mailserver, mailguard, webserver";
        const struct {
            std::vector<std::string> args;
            std::string refusal;
        } refused[] = {
            {{"remove", "talvo", "--components", "websrv-light"}, "'websrv-light'"},
            {{"add", "talvo", "--components", "websrv-classic"}, "'websrv-classic'"},
        };
        for (const auto& row : refused) {
            std::vector<std::string> args = row.args;
            args.insert(args.end(), {"--source", world.url()});
            const wxtest::RunResult run = world.run(args);
            const std::string text =
                (messageFormat("err_unknown_components") % "Talvo 18.0.2" % row.refusal % offered).str();
            findings.expect(run.status == 1 && contains(run.out, "\nERROR: " + text), "not refused: " + row.refusal,
                            &run);
            findings.expect(wxtest::ProgramWorld::dpkgList() == installed, "packages changed: " + row.refusal, &run);
        }
        const wxtest::RunResult removed =
            world.run({"remove", "talvo", "--components", "webserver", "--source", world.url()});
        findings.expect(removed.status == 0 && !contains(wxtest::ProgramWorld::dpkgList(), "talvo-websrv-light"),
                        "the group's name did not remove the light web server", &removed);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

} // namespace
