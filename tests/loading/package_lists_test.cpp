// The package lists of a selection over the sample source: the newer "talvo"
// release loaded by the build loader from an edited copy, the build headers
// read as the rpm back end reads them, the system's packages from
// package-cache records.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/release.h"
#include "components/component_manager.h"
#include "core/error.h"
#include "load_run.h"
#include "packages/repository.h"
#include "reports/products_progress.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/sample_source.h"

namespace {

using loadtest::replaceIn;
// Pairs of old and new text, applied in order to the first occurrence. A later edit sees the
// result of the earlier ones, so a replacement repeats the text it was anchored on when another
// edit still has to find it.
typedef std::vector<std::pair<std::string, std::string>> Edits;

// Paths inside a copy of the sample source. The description edited must be the one for the system
// named to runOn, or the edit has no effect on what is loaded.
const std::string kDebian = "talvo/18.0.2/debian-12-x86_64.xml";
const std::string kCentos = "talvo/18.0.2/centos-7-x86_64.xml";
// Compressed, so replaceIn can't edit it: a test unpacks it, changes the text and packs it again.
const std::string kCentosHeaders = "talvo/18.0.2/dist-centos-7-x86_64/headers.gz";

// Package-cache records of the words "name version-release arch [provide...]";
// Debian package files unless the arch says rpm.
std::string records(const std::vector<std::string>& words) {
    // "talvo-base 17.8.11-1 amd64" becomes the lines F:talvo-base_17.8.11-1_amd64.deb,
    // N:talvo-base, V:17.8.11, L:1, A:amd64 and X:, with one P: line before the X: for each
    // further word.
    std::string text;
    for (const std::string& word : words) {
        std::istringstream in(word);
        std::string name, version, arch, provide;
        in >> name >> version >> arch;
        // The first dash parts version from release, so each entry needs one and the version
        // itself can't hold a dash.
        const size_t dash = version.find('-');
        // The arch alone decides the file name's form: "all" and "amd64" give a Debian name,
        // "noarch" and "x86_64" an rpm one.
        const bool rpm = arch == "i386" || arch == "i686" || arch == "x86_64" || arch == "noarch";
        text += "F:" + name + (rpm ? "-" + version + "." + arch + ".rpm" : "_" + version + "_" + arch + ".deb") + "\n";
        text += "N:" + name + "\nV:" + version.substr(0, dash) + "\nL:" + version.substr(dash + 1) + "\nA:" + arch + "\n";
        while (in >> provide) text += "P:" + provide + "\n";
        // Ends the record, so it has to come after the provides, whose number varies.
        text += "X:\n";
    }
    return text;
}

// Both kinds of packages go through the same cache reader; the type letter tells them apart, 's'
// for the installed ones and 'u' for the offered ones.
void addRecords(Repository& repository, const std::vector<std::string>& words, char type) {
    std::istringstream in(records(words));
    repository.addFromCache(in, type, Repository::DUPS_KEEP_ALL, nullptr);
}

// Keeps the list's order, so comparing this text checks the order of the packages as well as their
// names. An empty list gives an empty text.
std::string namesOf(const cpkgs_t& list) {
    std::string text;
    for (const Package* package : list) {
        std::ostringstream out;
        out << *package;
        text += (text.empty() ? "" : " ") + out.str();
    }
    return text;
}

// The edited copy of the sample source with the newer "talvo" release
// loaded, its headers read, the system's and the repositories' packages
// added, the status checked and the requests set.
struct Selection {
    // The system must be set with runOn before this, since the run reads the catalogue while it is
    // being built. An error thrown by the run's own constructor comes before the try block and
    // isn't described here.
    Selection(const wxtest::SampleSourceCopy& copy, const std::vector<std::string>& installed,
              const std::vector<std::string>& offered, const std::map<std::string, RequestMode>& requests)
        : run(copy.path() + "/") {
        // The framework names no error of ours: say which one stopped the set-up.
        try {
            prepare(installed, offered, requests);
        } catch (const error& e) {
            // Records the error's text, then throws again so that the constructor fails and no
            // test goes on with a half-prepared selection.
            ADD_FAILURE() << wxtest::describeError(e);
            throw;
        }
    }
    void prepare(const std::vector<std::string>& installed, const std::vector<std::string>& offered,
                 const std::map<std::string, RequestMode>& requests) {
        // The selection must stand before the load, which walks the catalogue with these flags
        // set.
        run.select({"TALVO_18_0_2"});
        run.load();
        // The build headers replace the description's own packages.
        run.repository.getFullInfo();
        // Added after the headers are read, so the release's own packages are already in the
        // repository beside them.
        addRecords(run.repository, installed, 's');
        addRecords(run.repository, offered, 'u');
        // The check looks into the repository, so it has to follow the installed records;
        // otherwise each component would be judged against a system without them.
        ComponentManager::CheckInstalled check(&run.repository);
        run.components.visit(check);
        // Set last, on top of whatever the check left: components missing from the map keep the
        // request they have by then.
        loadtest::setRequests(run.components, requests);
    }

    // The install list, then "|" and the failure's codes and text when one
    // stopped it.
    std::string packages() {
        // Filled by reference, so what was gathered before a failure is still there to print. With
        // a bad panel package the result is "talvo-base-18.0.2-1.amd64|" followed by the codes and
        // the message.
        cpkgs_t list;
        const std::string failure =
            wxtest::failureOf([&] { run.components.getPackagesToInstall(list, &run.repository); });
        return namesOf(list) + (failure == "none" ? "" : "|" + failure);
    }
    std::string bootstrapperPackages() {
        // Errors aren't caught here; one would leave through the calling test and fail it.
        cpkgs_t list;
        run.components.getBootstrapperPackagesToInstall(list, &run.repository);
        return namesOf(list);
    }

    loadtest::LoadRun run;
};

class PackageListsTest : public testing::Test {
protected:
    // Runs after a failed assertion too, so a described system doesn't leak into the tests that
    // follow.
    void TearDown() override { loadtest::runOnThisSystem(); }
};

// A second package of the panel: the templates' package, as the headers
// hold it.
const std::pair<std::string, std::string> kPanelWithTemplates = {
    "<package name=\"talvo-panel\"",
    "<package name=\"talvo-sitebuilder-templates\" file=\"talvo-sitebuilder-templates_18.0.2-1_all.deb\" "
    "version=\"18.0.2\" release=\"1\" arch=\"all\" md5=\"\" buildtime=\"1767225600\" size=\"800\"/><package name=\"talvo-panel\""};
// The mail server's second key-package section is met by an installed
// mail transport agent.
const std::pair<std::string, std::string> kMailProvide = {
    "<keypackage name=\"talvo-mailserver\"/>",
    "<keypackage name=\"talvo-mailserver\"/></keypackages><keypackages><keypackage name=\"talvo-mailserver\"/>"
    "<keyprovide name=\"mail-transport-agent\"/>"};

TEST_F(PackageListsTest, InstallListOfTheSampleRelease) {
    loadtest::runOn("Debian", "12");
    const RequestMode I = REQ_INSTALL, R = REQ_REMOVE;
    // Each row is a full run on a copy of its own. Neighbouring rows often differ in one input, to
    // show which condition turns the result: the templates' package is skipped when installed in
    // the same version, but taken when the panel lists it as a port.
    const struct {
        const char* name;
        // Applied to the Debian description before it is loaded. With none, the row works on the
        // sample release as it is.
        Edits edits;
        // What the system has, in the words that records() reads. The fourth word is a provide:
        // "mail-transport-agent" on wx-mta is what satisfies the second key-package section.
        std::vector<std::string> installed;
        // What the repositories offer besides the release. An offer alone doesn't meet a key
        // provide: wx-mta 2.0-1 enters the list when 1.0-1 is installed, and stays out when no
        // wx-mta is.
        std::vector<std::string> offered;
        // The pairing matters for radio groups: removing websrv-classic while installing
        // websrv-light schedules no remover, as the dependencies take the old packages away. With
        // the whole group legacy and no other member requested, the remover is scheduled.
        std::map<std::string, RequestMode> requests;
        // Packages in list order. A removal shows up as an install of dummy_obsoleter_NAME-0.0:
        // the packages of a removed component get one whether installed or not, those under
        // rmpackages only when installed.
        const char* expected;
        // Texts the log must hold; they show why a package was taken or skipped, which the list
        // alone can't tell.
        std::vector<std::string> logged;
        // Fragments that no log line may contain, so a short piece such as "wx-mta" rules out
        // every message about that package.
        std::vector<std::string> notLogged;
    } cases[] = {
        {"nothing selected", {}, {}, {}, {}, "", {"Following packages will be installed: (empty)"}, {}},
        {"older core upgraded, panel added",
         {},
         {"talvo-base 17.8.11-1 amd64"},
         {},
         {{"base", I}, {"panel", I}},
         "talvo-base-18.0.2-1.amd64 talvo-panel-18.0.2-1.all",
         {"Getting packages to installation list:",
          "Following packages will be installed: talvo-base-18.0.2-1.amd64 talvo-panel-18.0.2-1.all ",
          " ----------------", "Get packages for installation from selected component panel",
          "  Scheduling the following package for installation: talvo-panel_18.0.2-1_all.deb"},
         {}},
        {"a package installed in the same version is skipped",
         {kPanelWithTemplates},
         {"talvo-sitebuilder-templates 18.0.2-1 all"},
         {},
         {{"panel", I}},
         "talvo-panel-18.0.2-1.all",
         {"  skip package 'talvo-sitebuilder-templates-18.0.2-1' from component panel - there is same or newer "
          "version of this package is installed (in system talvo-sitebuilder-templates-18.0.2-1)"},
         {}},
        {"a port is taken although installed",
         {{"<requires>base</requires>\n    <package name=\"talvo-panel\"",
           "<comp_ports_options><port name=\"talvo-sitebuilder-templates_18.0.2-1_all.deb\"><option name=\"with\" "
           "value=\"yes\"/></port></comp_ports_options><requires>base</requires>\n    <package name=\"talvo-panel\""},
          kPanelWithTemplates},
         {"talvo-sitebuilder-templates 18.0.2-1 all"},
         {},
         {{"panel", I}},
         "talvo-sitebuilder-templates-18.0.2-1.all talvo-panel-18.0.2-1.all",
         {},
         {"  skip package"}},
        {"a package of two components once, for the first",
         {kPanelWithTemplates},
         {},
         {},
         {{"panel", I}, {"sitebuilder-templates", I}},
         "talvo-sitebuilder-templates-18.0.2-1.all talvo-panel-18.0.2-1.all",
         {},
         {}},
        {"rmpackages remove only what is installed",
         {{"<requires>base</requires>\n    <package name=\"talvo-panel\"",
           "<rmpackages><rmpackage name=\"talvo-legacy-tools\"/><rmpackage name=\"talvo-never-there\"/></rmpackages>"
           "<requires>base</requires>\n    <package name=\"talvo-panel\""}},
         {"talvo-legacy-tools 1.0-1 all"},
         {},
         {{"panel", I}},
         "talvo-panel-18.0.2-1.all dummy_obsoleter_talvo-legacy-tools-0.0",
         {"Get packages for removal from selected component panel (via <rmpackages>)",
          "  Scheduling the following package for remove: talvo-legacy-tools"},
         {"talvo-never-there"}},
        {"a radio member going for the chosen one leaves its packages to the dependencies",
         {},
         {"talvo-base 18.0.2-1 amd64", "talvo-websrv-classic 17.8.11-1 all"},
         {},
         {{"websrv-classic", R}, {"websrv-light", I}},
         "talvo-websrv-light-18.0.2-1.all",
         {"Get packages for removal from selected component websrv-classic",
          "  Skip packages of component websrv-classic as it is part of radio group and packages should be removed "
          "via package dependencies (of packages from component websrv-light)"},
         {"Scheduling the following package for remove"}},
        // A catalogue may make every member of a group legacy: the group
        // has no member to take the removal over.
        {"a member of a group of legacy members goes with its packages",
         {{"<component name=\"websrv-classic\"", "<component legacy=\"true\" name=\"websrv-classic\""},
          {"<component name=\"websrv-light\"", "<component legacy=\"true\" name=\"websrv-light\""}},
         {"talvo-base 18.0.2-1 amd64", "talvo-websrv-classic 18.0.2-1 all"},
         {},
         {{"websrv-classic", R}},
         "dummy_obsoleter_talvo-websrv-classic-0.0",
         {"  Scheduling the following package for remove: talvo-websrv-classic"},
         {"Skip packages of component"}},
        {"a removed component's packages go, installed or not",
         {{"<package name=\"talvo-websrv-classic\"",
           "<package name=\"talvo-mailserver\" file=\"talvo-mailserver_18.0.2-1_all.deb\" version=\"18.0.2\" "
           "release=\"1\" arch=\"all\" md5=\"\" buildtime=\"1767225600\" size=\"800\"/><package name=\"talvo-websrv-classic\""}},
         {"talvo-websrv-classic 17.8.11-1 all"},
         {},
         {{"websrv-classic", R}},
         "dummy_obsoleter_talvo-mailserver-0.0 dummy_obsoleter_talvo-websrv-classic-0.0",
         {"  Scheduling the following package for remove: talvo-mailserver"},
         {}},
        // The provider is installed and a newer one only offered: the
        // installed one is brought up to the newest.
        {"a met key provide brings its installed provider up to date",
         {kMailProvide},
         {"talvo-mailserver 17.8.11-1 all", "wx-mta 1.0-1 all mail-transport-agent"},
         {"wx-mta 2.0-1 all mail-transport-agent"},
         {{"mailserver", I}},
         "talvo-mailserver-18.0.2-1.all wx-mta-2.0-1.all",
         {"  add package from keypackage to install list: wx-mta_2.0-1_all.deb"},
         {}},
        {"an unmet key provide leaves the first section's key packages",
         {kMailProvide},
         {"talvo-mailserver 17.8.11-1 all"},
         {"wx-mta 2.0-1 all mail-transport-agent"},
         {{"mailserver", I}},
         "talvo-mailserver-18.0.2-1.all",
         {},
         {"wx-mta"}},
        {"key packages: one installed as offered, one newer offered",
         {{"<keypackage name=\"talvo-mailserver\"/>",
           "<keypackage name=\"talvo-mailserver\"/>"
           "<keypackage name=\"wx-mail-tools\"/><keypackage name=\"tools/wx-mail-filter\"/>"}},
         {"wx-mail-tools 1.0-1 all", "wx-mail-filter 1.0-1 all"},
         {"wx-mail-filter 1.5-1 all"},
         {{"mailserver", I}},
         "talvo-mailserver-18.0.2-1.all wx-mail-filter-1.5-1.all",
         {"  skip  keypackage 'wx-mail-tools-1.0-1.all' from component mailserver - same or newer version of this "
          "package is already installed (in system wx-mail-tools-1.0-1.all)"},
         {}},
        {"a package missing from the headers stops the list",
         {{"file=\"talvo-panel_18.0.2-1_all.deb\" version=\"18.0.2\" release=\"1\"",
           "file=\"talvo-panel_18.0.2-1_all.deb\" version=\"18.0.2\" release=\"9\""}},
         {},
         {},
         {{"base", I}, {"panel", I}, {"mailserver", I}},
         "talvo-base-18.0.2-1.amd64|1,1,1,3|The Talvo Installer's configuration files .inf3 and .hdr.gz contain lists "
         "of packages that do not match.\n",
         {"Package talvo-panel-18.0.2-9 from inf3 file not found in build headers (hdr.gz) file."},
         {"Following packages will be installed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row, so the edits of one row can't reach the next.
        wxtest::SampleSourceCopy copy;
        // Has to come before the Selection, whose constructor already reads the files.
        for (const auto& edit : c.edits) replaceIn(copy / kDebian, edit.first, edit.second);
        Selection selection(copy, c.installed, c.offered, c.requests);
        // Started after the set-up, so the messages of loading don't count, just those of building
        // the list.
        wxtest::LogCapture log(3);
        // Must run before the log checks below, as this call writes the messages they look for.
        EXPECT_EQ(c.expected, selection.packages());
        for (const std::string& line : c.logged) EXPECT_TRUE(log.contains(line)) << line;
        for (const std::string& text : c.notLogged)
            for (const std::string& line : log.lines()) EXPECT_EQ(std::string::npos, line.find(text)) << line;
    }
}

// The packages that the command line asks to remove go only when installed.
TEST_F(PackageListsTest, RemovePackageNamesOnlyWhenInstalled) {
    loadtest::runOn("Debian", "12");
    wxtest::SampleSourceCopy copy;
    // With no requests, no component adds anything, so what the list holds comes from
    // packagesToRemove.
    Selection selection(copy, {"talvo-legacy-tools 1.0-1 all"}, {}, {});
    Repository& repository = selection.run.repository;
    // Both names get a remover in the repository. The expected list has one of them, because
    // "wx-not-installed" isn't on the system.
    selection.run.components.packagesToRemove = {repository.addRemoverFor("wx-not-installed"),
                                                 repository.addRemoverFor("talvo-legacy-tools")};
    EXPECT_EQ("dummy_obsoleter_talvo-legacy-tools-0.0", selection.packages());
}

// rpm packages that change from one 32-bit arch to another are named in a
// warning, and taken all the same.
TEST_F(PackageListsTest, ArchitectureChangeOfAnUpgradeIsWarnedAbout) {
    loadtest::runOn("CentOS", "7");
    // The release's package is turned into i686 for both rows. Coming from i386 is a change
    // between 32-bit arches and warned about; coming from x86_64 is not.
    const struct {
        const char* installed;
        bool warned;
    } cases[] = {{"talvo-base 17.8.11-1 i386", true}, {"talvo-base 17.8.11-1 x86_64", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installed);
        wxtest::SampleSourceCopy copy;
        // The arch stands in the description and in the build headers, so both are changed to keep
        // them in agreement.
        replaceIn(copy / kCentos, "release=\"1\" arch=\"x86_64\"", "release=\"1\" arch=\"i686\"");
        std::string headers = wxtest::runChecked({"gzip", "-dc", copy / kCentosHeaders}).out;
        // 8 is the length of "A:x86_64". Just the first match is changed; if there were none,
        // replace would throw out_of_range and fail the test.
        headers.replace(headers.find("A:x86_64"), 8, "A:i686");
        // The changed text is fed to gzip as its input, and the packed output overwrites the
        // headers in the copy.
        wxtest::writeFile(copy / kCentosHeaders, wxtest::runChecked({"gzip", "-c"}, headers).out);
        Selection selection(copy, {c.installed}, {}, {{"base", REQ_INSTALL}});
        wxtest::LogCapture log(1);
        EXPECT_EQ("talvo-base-18.0.2-1.i686", selection.packages());
        // Compares with the flag rather than expecting true, so the x86_64 row also proves that
        // the warning is absent.
        EXPECT_EQ(c.warned, log.contains("Warning: The package architecture will be changed during upgrade: Trying to "
                                         "upgrade talvo-base-17.8.11-1 to talvo-base-18.0.2-1"));
    }
}

TEST_F(PackageListsTest, BootstrapperPackagesOfTheBuildOncePerProduct) {
    loadtest::runOn("Debian", "12");
    const struct {
        const char* name;
        std::map<std::string, RequestMode> requests;
        const char* expected;
        // How often the product's line is logged: once for two components of the same product, and
        // not at all when nothing is requested.
        int productLines;
    } cases[] = {
        {"nothing to install", {}, "", 0},
        {"two components of one product", {{"base", REQ_INSTALL}, {"panel", REQ_INSTALL}},
         "talvo-bootstrap-18.0.2-1.all talvo-sitebuilder-18.0.2-1.all", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::SampleSourceCopy copy;
        // The panel's own bootstrapper package.
        replaceIn(copy / kDebian, "<requires>base</requires>\n    <package name=\"talvo-panel\"",
                  "<bootstrapper><package name=\"talvo-sitebuilder\" file=\"talvo-sitebuilder_18.0.2-1_all.deb\" "
                  "version=\"18.0.2\" release=\"1\" arch=\"all\" md5=\"\" buildtime=\"1767225600\" size=\"800\"/></bootstrapper>"
                  "<requires>base</requires>\n    <package name=\"talvo-panel\"");
        // Nothing is installed or offered, so the bootstrapper packages come from the edited
        // description alone: the build's own first, then the panel's.
        Selection selection(copy, {}, {}, c.requests);
        wxtest::LogCapture log(3);
        EXPECT_EQ(c.expected, selection.bootstrapperPackages());
        EXPECT_EQ(c.productLines, log.count("Get bootstrapper packages to installation from selected product with id talvo"));
        // The log puts a space after each name, the last one included, and writes "(empty)" in
        // place of an empty list.
        EXPECT_TRUE(log.contains(std::string("Following bootstrapper packages will be installed: ") +
                                 (*c.expected ? std::string(c.expected) + " " : std::string("(empty)"))));
        // The separator is logged in both rows, even when no package follows from the request.
        EXPECT_TRUE(log.contains(" ---------------- "));
    }
}

// Each package of the lists counts for the progress of the release it is
// installed for; key packages too.
TEST_F(PackageListsTest, ScheduledPackagesJoinTheirReleasesProgress) {
    loadtest::runOn("Debian", "12");
    wxtest::SampleSourceCopy copy;
    replaceIn(copy / kDebian, kMailProvide.first, kMailProvide.second);
    // wx-mta 1.0-1 meets the key provide, which brings 2.0-1 into the list as a key package; that
    // is how the test gets a package from outside the release.
    Selection selection(copy, {"talvo-mailserver 17.8.11-1 all", "wx-mta 1.0-1 all mail-transport-agent"},
                        {"wx-mta 2.0-1 all mail-transport-agent"}, {{"panel", REQ_INSTALL}, {"mailserver", REQ_INSTALL}});
    ProductsProgress progress;
    cpkgs_t list;
    // Both calls fill the same list, and the second adds to it: the bootstrapper package stays in
    // front of the three others.
    selection.run.components.getBootstrapperPackagesToInstall(list, &selection.run.repository);
    selection.run.components.getPackagesToInstall(list, &selection.run.repository);
    // An assert, since the percentages below hold for exactly these four packages.
    ASSERT_EQ("talvo-bootstrap-18.0.2-1.all talvo-panel-18.0.2-1.all talvo-mailserver-18.0.2-1.all wx-mta-2.0-1.all",
              namesOf(list));

    std::vector<ProductsProgress::Record> records;
    // Asks for the records anew at each call. With anything but one record it returns their
    // number, so a package counted for another release, or for none, shows up in the comparison.
    const auto percentage = [&] {
        progress.get_progress(records);
        return records.size() == 1 ? records.front().release->id + " " + std::to_string(records.front().percentage)
                                   : std::to_string(records.size()) + " records";
    };
    EXPECT_EQ("TALVO_18_0_2 0", percentage());
    // Four packages of weight 3: each download counts 1, each install 3.
    for (const Package* package : list) progress.set_progress(1, package->getName());
    // 4 packages at 1 of 3 make 4 of 12, which is 33 percent with the fraction dropped.
    EXPECT_EQ("TALVO_18_0_2 33", percentage());
    // A new value replaces the old one for that package: two at 3 and two still at 1 make 8 of 12,
    // shown as 66. Adding them up would give 10 of 12, or 83.
    progress.set_progress(3, "talvo-panel");
    progress.set_progress(3, "wx-mta");
    EXPECT_EQ("TALVO_18_0_2 66", percentage());
}

} // namespace
