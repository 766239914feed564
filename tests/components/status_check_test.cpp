/*
 * Runs WxComponent::checkInstalled over small hand-made repositories and compares the mode,
 * versions, build times, package list and log lines that come out. A test fills a Repository with
 * installed ('s') and offered ('u') records, lets make() build a component on the fixture's build,
 * runs the check and mostly reads the result through state(). The repository must be filled before
 * the check that is to see the records. Components point to build packages that the fixture owns,
 * and what the check reports to the release is read back through talvo->parent. The last test only
 * constructs the tree walk and looks at the progress step it announces.
 */
#include <gtest/gtest.h>

#include <regex>

#include "catalogue/build.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "components/wx_component.h"
#include "core/progress.h"
#include "packages/repository.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "tree_fixture.h"

namespace {

using comptest::addRecords;

using namespace comptest::modes;

// Makes one key-package section. The defaults let a case name only the lists it is about:
// keys({"a"}, {"b"}) needs a present and b absent, and keys({}) is a section with no entry at all,
// which the check treats as an internal error once it reaches it.
ComponentPackageSet keys(std::vector<std::string> key, std::vector<std::string> negative = {},
                         std::vector<std::string> provides = {}) {
    // The braces fill the members by position, so the argument order here has to follow the order
    // of the members in ComponentPackageSet.
    return ComponentPackageSet{std::move(key), std::move(negative), std::move(provides)};
}

// Installed packages (type 's') and offered ones (type 'u') as package-cache
// records, both read by the one repository reader, so that all versions
// follow one rule.
class StatusCheckTest : public testing::Test {
protected:
    // Makes the component "web" with the given sections and build packages. The words are plain
    // "name-version": the "@buildtime" and "+provide" parts that addRecords understands are not
    // parsed here, so these packages have no build time.
    std::unique_ptr<WxComponent> make(const std::vector<ComponentPackageSet>& sections,
                                      const std::vector<std::string>& buildPackages = {},
                                      const std::shared_ptr<Build>& build = nullptr) {
        // Components made without a build of their own share talvo and therefore its release, so
        // what several checks report to it within one test adds up there.
        auto c = std::make_unique<WxComponent>(build ? build : talvo, "web", "Web server", "", sections);
        for (const std::string& word : buildPackages) {
            // Splitting at the last dash keeps dashes in the name: "legacy-mail-1.0" gives the
            // name "legacy-mail" and the version "1.0".
            const size_t dash = word.rfind('-');
            // The fixture keeps the package alive because the component's list holds only a plain
            // pointer. Growing the vector moves the unique_ptr, not the Package, so pointers
            // handed out earlier stay valid.
            owned.push_back(std::make_unique<Package>(word.substr(0, dash), word.substr(dash + 1)));
            // Type 'b' marks a package of the build, as opposed to the installed 's' and offered
            // 'u' ones. names() prints it, so a test can tell where a list entry came from.
            owned.back()->setType('b');
            c->packages.push_back(owned.back().get());
        }
        return c;
    }
    // "mode installed-version available-version installed-time available-time"
    static std::string state(const WxComponent& c) {
        // Empty versions leave their separators behind, so the number of spaces matters in
        // expected strings: "error   0 0" has neither version, "install  2.0 0 20" lacks the
        // installed one and "up2date 1.0  7 0" lacks the available one.
        return c.getInstallModeName() + " " + c.getInstalledVersion() + " " + c.getAvailableVersion() + " " +
               std::to_string(c.getInstalledBuildTime()) + " " + std::to_string(c.getAvailableBuildTime());
    }
    // Gives "name:type " for each package in list order, with a space after the last one too, so a
    // comparison checks order and origin as well as content.
    static std::string names(const cpkgs_t& packages) {
        std::string text;
        for (const Package* p : packages) text += std::string(p->getName()) + ":" + p->getType() + " ";
        return text;
    }

    // GoogleTest constructs a new fixture for each test, so the release behind this build starts
    // without news from other tests.
    std::shared_ptr<Build> talvo = comptest::makeBuild("talvo");
    // Has to outlive the components that point into it. Components are locals of a test body, so
    // they are gone before this member is destroyed.
    std::vector<std::unique_ptr<Package>> owned;
};

TEST_F(StatusCheckTest, DecisionTable) {
    const struct {
        const char* name;
        std::vector<ComponentPackageSet> sections;
        std::vector<std::string> buildPackages;
        std::vector<std::string> installed;
        std::vector<std::string> offered;
        std::string expected;   // as state()
    } rows[] = {
        {"nothing at all", {}, {}, {}, {}, "error   0 0"},
        {"installed, nothing newer", {keys({"a"})}, {}, {"a-1.0@10"}, {}, "up2date 1.0 1.0 10 10"},
        {"installed, newer offered", {keys({"a"})}, {}, {"a-1.0@10"}, {"a-2.0@20"}, "upgrade 1.0 2.0 10 20"},
        {"offered only", {keys({"a"})}, {}, {}, {"a-2.0@20"}, "install  2.0 0 20"},
        {"neither", {keys({"a"})}, {}, {}, {"b-2.0"}, "error   0 0"},
        {"key package with a directory part", {keys({"dir/a"})}, {}, {"a-1.0"}, {"a-2.0"}, "upgrade 1.0 2.0 0 0"},
        {"negative key package installed", {keys({"a"}, {"b"})}, {}, {"a-1.0", "b-1.0"}, {}, "install  1.0 0 0"},
        {"negative key package absent", {keys({"a"}, {"b"})}, {}, {"a-1.0"}, {"b-1.0"}, "up2date 1.0 1.0 0 0"},
        // The first section does not match; the second does at the latest
        // version; the third (empty, an internal error) is never reached.
        {"second section matches", {keys({"x"}), keys({"a"}), keys({})}, {}, {"a-1.0"}, {}, "up2date 1.0 1.0 0 0"},
        {"negative first section, matching second", {keys({"a"}, {"b"}), keys({"a"})}, {}, {"a-1.0", "b-1.0"}, {},
         "up2date 1.0 1.0 0 0"},
        {"key provide installed", {keys({}, {}, {"cap"})}, {}, {"p-1.0+cap"}, {}, "up2date 1.0 1.0 0 0"},
        {"key provide, provider newer offered", {keys({}, {}, {"cap"})}, {}, {"p-1.0+cap"}, {"p-2.0"},
         "upgrade 1.0 2.0 0 0"},
        // Only an offered (and newer) package provides it: not installed, not
        // available, and no internal error.
        {"key provide offered only", {keys({}, {}, {"cap"})}, {}, {"q-1.0+cap"}, {"p-2.0+cap"}, "up2date 1.0 1.0 0 0"},
        {"key provide nobody installed", {keys({}, {}, {"cap"})}, {}, {}, {"p-2.0+cap"}, "error   0 0"},
        {"build packages only, installed", {}, {"a-1.0"}, {"a-1.0"}, {}, "up2date 1.0 1.0 0 0"},
        {"build packages only, older installed", {}, {"a-1.0"}, {"a-0.9@5"}, {}, "upgrade 0.9 1.0 5 0"},
        {"build packages only, one missing", {}, {"a-1.0", "b-1.0"}, {"a-1.0"}, {}, "upgrade 1.0 1.0 0 0"},
        {"build packages only, none installed", {}, {"a-1.0"}, {}, {}, "install  1.0 0 0"},
        {"key package latest, another build package missing", {keys({"a"})}, {"a-1.0", "c-1.0"}, {"a-1.0"}, {},
         "upgrade 1.0 1.0 0 0"},
        // Not installed at the latest: only the build packages' time counts.
        {"key package older, build packages ignored", {keys({"a"})}, {"a-2.0", "c-3.0"}, {"a-1.0@10"}, {"c-4.0"},
         "upgrade 1.0 2.0 10 0"},
    };
    // Every row gets its own repository, so packages of earlier rows cannot influence it. The
    // build is shared by all rows, which is harmless here because state() reads only the
    // component.
    for (const auto& row : rows) {
        Repository repository;
        addRecords(repository, row.installed, 's');
        addRecords(repository, row.offered, 'u');
        auto c = make(row.sections, row.buildPackages);
        // "none" means that nothing was thrown. This matters for the row with an empty third
        // section, which would raise an internal error if the check went past the matching second
        // one.
        EXPECT_EQ(wxtest::failureOf([&] { c->checkInstalled(&repository); }), "none") << row.name;
        EXPECT_EQ(state(*c), row.expected) << row.name;
    }
}

// The case in the table's middle row: installed, but neither available nor
// latest. A provider whose only package belongs to another add-on's source
// cannot be offered to this component.
TEST_F(StatusCheckTest, InstalledButNotAvailableIsUpgrade) {
    // The repository comes first because the tagged source is constructed with a pointer to it.
    // Only p is read with that source; a has none, so its newer version can still be offered.
    Repository repository;
    const std::shared_ptr<Build> otherAddon = comptest::makeBuild("spamshield");
    comptest::TaggedSource foreign(&repository, SourceOrigin{SourceOrigin::LAZY_ADDON, otherAddon});
    addRecords(repository, {"a-1.0"}, 's');
    addRecords(repository, {"p-1.0+cap"}, 's', &foreign);
    addRecords(repository, {"a-2.0"}, 'u');
    // One section asks for both the key package a and the provide cap. That a-2.0 is available
    // does not help: the provider p has no new version for this component, and that alone clears
    // the section's available flag.
    auto c = make({keys({"a"}, {}, {"cap"})});
    wxtest::LogCapture log;
    c->checkInstalled(&repository);
    EXPECT_TRUE(log.contains("  New version of package p-1.0.x86_64 that provides cap is not available"));
    EXPECT_TRUE(log.contains(
        " finally check installed: is_comp_installed_latest=false, is_comp_available=false, is_comp_installed=true"));
    // The mode is decided by the flags, the versions are collected separately, so 2.0 from a is
    // still shown as available.
    EXPECT_EQ(state(*c), "upgrade 1.0 2.0 0 0");

    // An installed key package that nothing offers leaves the section's
    // available and latest flags alone.
    addRecords(repository, {"k-1.0@7"}, 's', &foreign);
    // The same repository is checked again after k was added to it. k has no counterpart on offer,
    // so the available version stays empty and its time 0, while the installed side shows 1.0 and
    // time 7.
    auto keyOnly = make({keys({"k"})});
    keyOnly->checkInstalled(&repository);
    EXPECT_TRUE(log.contains("  New version of package k is not available."));
    EXPECT_EQ(state(*keyOnly), "up2date 1.0  7 0");
}

// The first two rows differ only in the vendor: on FreeBSD a missing plain key package still
// leaves the component installable, on Debian the same situation is an error. The list of names
// asked for shows whether the system's package source was consulted at all.
TEST_F(StatusCheckTest, FreeBsdTestsPlainKeyPackagesForPresenceOnly) {
    const struct {
        const char* vendor;
        bool withSystemSource;
        std::vector<std::string> installed;
        const char* key;
        std::string expected;
        std::vector<std::string> asked;
    } rows[] = {
        // Not installed: availability is not looked up, the available flag
        // stays, so the component can be installed.
        {"FreeBSD", true, {}, "pkga", "install   0 0", {}},
        {"Debian", true, {}, "pkga", "error   0 0", {"pkga"}},
        {"FreeBSD", false, {}, "pkga", "error   0 0", {}},
        // Installed: not a deciding package, not a missed one.
        {"FreeBSD", true, {"pkga-1.0"}, "pkga", "up2date   0 0", {}},
        // With a directory part it is looked up as anywhere.
        {"FreeBSD", true, {}, "ports/pkga", "error   0 0", {"ports/pkga"}},
    };
    for (const auto& row : rows) {
        Repository repository;
        addRecords(repository, row.installed, 's');
        std::unique_ptr<comptest::RecordingOffers> offers;
        // offer() is never called, so this source answers every lookup with null. It serves to
        // record the names and to be present; without it the FreeBSD row ends in "error".
        if (row.withSystemSource) offers = std::make_unique<comptest::RecordingOffers>(&repository);
        auto c = make({keys({row.key})}, {}, comptest::makeBuild("talvo", row.vendor));
        c->checkInstalled(&repository);
        const std::string label = std::string(row.vendor) + " " + row.key + " " + std::to_string(row.installed.size());
        EXPECT_EQ(state(*c), row.expected) << label;
        // Without a source there is nothing to read the names from, so an empty list stands in and
        // the row expects one.
        EXPECT_EQ(offers ? offers->asked : std::vector<std::string>(), row.asked) << label;
        EXPECT_TRUE(c->packages.empty()) << label;
    }
}

// Installed key packages that the component does not list yet are added to its packages, behind
// the build's own. The expected order follows the sections: c from the first, then a from the
// second, where c is met again and not repeated. x is not installed and so is not added.
TEST_F(StatusCheckTest, MissedKeyPackagesAreAppendedOnce) {
    Repository repository;
    addRecords(repository, {"a-1.0", "b-1.0", "c-1.0"}, 's');
    // a and c are missed, b is a build package, c is named by two sections.
    auto c = make({keys({"c", "x"}), keys({"a", "b", "c"})}, {"b-1.0"});
    wxtest::LogCapture log;
    c->checkInstalled(&repository);
    EXPECT_EQ(names(c->packages), "b:b c:s a:s ");
    EXPECT_TRUE(log.contains("adding missed base package a-1.0.x86_64 to component web Web server"));
    EXPECT_TRUE(log.contains("adding missed base package c-1.0.x86_64 to component web Web server"));
    // A second check over the same repository finds a and c already listed. The log capture spans
    // both runs, so the count of 2 below shows that this run added nothing.
    c->checkInstalled(&repository);
    EXPECT_EQ(names(c->packages), "b:b c:s a:s ");
    EXPECT_EQ(log.count("adding missed base package"), 2);
}

TEST_F(StatusCheckTest, ErrorModeIsFinal) {
    Repository repository;
    addRecords(repository, {"a-1.0"}, 's');
    auto c = make({keys({"a"})});
    // Without this preset the installed a-1.0 would make the component up to date, so a mode that
    // is still "error" afterwards shows that the check did not decide anew.
    c->setInstallMode(kError);
    wxtest::LogCapture log;
    c->checkInstalled(&repository);
    EXPECT_EQ(c->getInstallMode(), kError);
    // Only the heading is logged: the check returns before it tests any key packages.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Check installation state for component talvo/web:"});
}

TEST_F(StatusCheckTest, EmptySectionIsAnInternalErrorAndKeepsTheMode) {
    Repository repository;
    addRecords(repository, {"a-1.0"}, 's');
    // The empty section stands first so that it is reached. In the decision table an earlier
    // matching section hides it.
    auto c = make({keys({}), keys({"a"})});
    // A preset mode makes it visible that the failure leaves the mode alone; the second section by
    // itself would have given "up2date".
    c->setInstallMode(kInstall);
    const std::string failure = wxtest::failureOf([&] { c->checkInstalled(&repository); });
    // The revision and the line number are left open in the pattern, so editing the checked source
    // does not break the test. The error codes, the text and the file name are fixed.
    EXPECT_TRUE(std::regex_match(failure, std::regex("3,1,1,3\\|An internal error occured in wendrix, rev\\.\\S+ "
                                                     "component_status_check\\.cpp, line [0-9]+\\.\n")))
        << failure;
    EXPECT_EQ(c->getInstallMode(), kInstall);
}

TEST_F(StatusCheckTest, InstallModeKeepsTheInstalledStateOfEarlierChecks) {
    Repository installed;
    addRecords(installed, {"a-1.0@10"}, 's');
    auto c = make({keys({"a"})});
    c->checkInstalled(&installed);
    ASSERT_EQ(state(*c), "up2date 1.0 1.0 10 10");
    // Stands for the system after a was removed: it is offered as 2.0 but no longer installed.
    Repository removed;
    addRecords(removed, {"a-2.0@20"}, 'u');
    c->checkInstalled(&removed);
    // The mode and the available side are new, but 1.0 and time 10 are left from the first check.
    // To learn whether a component is installed now, look at the mode, not at the installed
    // version.
    EXPECT_EQ(state(*c), "install 1.0 2.0 10 20");
}

TEST_F(StatusCheckTest, ReleaseLearnsOfUpgradesAndMissingComponents) {
    Repository repository;
    addRecords(repository, {"a-1.0"}, 's');
    addRecords(repository, {"a-2.0", "b-1.0"}, 'u');
    auto upgradable = make({keys({"a"})});
    upgradable->checkInstalled(&repository);
    // The check passes its result on to the release, reached through the build, so one upgradable
    // component is enough to set this flag.
    EXPECT_TRUE(talvo->parent->component_update_available);
    auto missing = make({keys({"b"})});
    // Renamed before the check because the release lists missing components by name. "web",
    // checked before on the same release, was installed and so does not appear in the list.
    missing->name = "mail";
    missing->checkInstalled(&repository);
    EXPECT_EQ(talvo->parent->getNotInstalledComponents(), std::vector<std::string>{"mail"});
}

TEST_F(StatusCheckTest, LogOfOneCheck) {
    Repository repository;
    addRecords(repository, {"a-1.0@10", "n-1.0"}, 's');
    addRecords(repository, {"a-2.0@20", "n-2.0@30"}, 'u');
    // The build's own a-2.0 (no build time) wins over the equal offer.
    auto c = make({keys({"a"}, {"gone"}), keys({"n"})}, {"a-2.0"});
    {
        // At level 1 only the closing summary is captured. The block ends this capture before the
        // complete one below begins.
        wxtest::LogCapture log(1);
        c->checkInstalled(&repository);
        EXPECT_EQ(log.lines(), std::vector<std::string>{
                                   "Component talvo/web: mode upgrade,  installed_buildtime=10,  available_buildtime=30"});
    }
    wxtest::LogCapture log;
    c->checkInstalled(&repository);
    // Each section is logged as negative, positive, then provides. The available time 30 comes
    // from n: the build's a-2.0 hides the offer with time 20 and has no time itself. The installed
    // time 10 comes from a, since n-1.0 was recorded without one.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Check installation state for component talvo/web:",
                               " test negative keypackages set:  'gone'",
                               "  Package gone is not installed",
                               " test positive keypackages set:  'a'",
                               "  In system installed a-1.0.x86_64",
                               "  Following package is available: a-2.0",
                               " test key provides set: ~empty",
                               " test negative keypackages set: ~empty",
                               " test positive keypackages set:  'n'",
                               "  In system installed n-1.0.x86_64",
                               "  Following package is available: n-2.0.x86_64",
                               " test key provides set: ~empty",
                               " by keypackages: is_comp_available=true, is_comp_installed_latest=false, "
                               "is_comp_installed=true, avbl_time=30, inst_ver=1.0, avail_ver=2.0",
                               " WxComponent: after build packages: inst_time=10, avbl_time=30, inst_ver=1.0, "
                               "avail_ver=2.0",
                               " finally check installed: is_comp_installed_latest=false, is_comp_available=true, "
                               "is_comp_installed=true",
                               "Component talvo/web: mode=2",
                               "Component talvo/web: mode upgrade,  installed_buildtime=10,  available_buildtime=30",
                           }));
}

// Without key-package sections the build packages decide, each compared
// with its installed package in one record.
TEST_F(StatusCheckTest, LogOfTheBuildPackageStep) {
    Repository repository;
    addRecords(repository, {"a-1.0"}, 's');
    auto c = make({}, {"a-1.0", "b-1.0"});
    repository.findLatest("a");   // builds the name index, which logs
    wxtest::LogCapture log;
    c->checkInstalled(&repository);
    const std::vector<std::string> lines = log.lines();
    // Takes five lines after the first two. The offsets hold only because the name index was built
    // before the capture began; its log lines would otherwise shift them.
    const std::vector<std::string> step(lines.begin() + 2, lines.begin() + 7);
    EXPECT_EQ(step, (std::vector<std::string>{
                        " Iterate for build packages...",
                        "  Compare system a-1.0.x86_64",
                        "      with build a-1.0",
                        "   currently is_comp_installed_latest=true",
                        "  Package b is not installed",
                    }));
    // a is at the build's version but b is missing, and one missing build package is enough for an
    // upgrade.
    EXPECT_EQ(c->getInstallModeName(), "upgrade");
}

// The walk over the tree shows as a progress step from the moment it is made,
// and the administrator sees its title.
TEST_F(StatusCheckTest, TheWalkIsAProgressStep) {
    Repository repository;
    wxtest::LogCapture log(0);
    // Constructing the object is what announces the step; no tree is walked here. It stays a named
    // local so that it still exists when the status block is copied.
    const ComponentManager::CheckInstalled check(&repository);
    const std::unique_ptr<StatusBlock> block = StatusSharedMemory::copy();
    EXPECT_STREQ(block->step_id, "checking_comps_status");
    EXPECT_STREQ(block->step_title, "Detecting installed product components.");
    // Captured at level 0, where just the title comes through.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Detecting installed product components."});
}

} // namespace
