/*
 * Checks the catalogue's model classes on objects built in memory, without reading a source. It
 * covers how a build matches the running system, how a build list and a release pick one build,
 * how an add-on's version ranges admit a release, and how release tags are normalised. Small
 * factories make the releases and builds, filling in the fields a test does not care about. Many
 * tests also read the captured log, because its lines show which candidates or ranges were looked
 * at and in what order.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/addon.h"
#include "catalogue/build.h"
#include "catalogue/build_list.h"
#include "catalogue/release.h"
#include "core/lists.h"
#include "core/opsys.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace {

// The product's id doubles as its name, and the release may start at 1.0 for upgrades. The name is
// empty by default, in which case log lines show the id instead.
std::shared_ptr<Release> release(const std::string& product, const std::string& version, const std::string& id = "R",
                                 const std::string& name = "") {
    return std::make_shared<Release>(std::make_shared<Product>(product, product, false), id, name, "", version,
                                     "1.0");
}

// A build without parent (an add-on's build): no ownership cycle in the test.
std::shared_ptr<Build> modelBuild(const std::string& vendor, const std::string& version, const std::string& arch,
                             const std::string& environment = "", const std::string& config = "",
                             const std::string& name = "Linux") {
    // The last argument is the text of the deprecated flag; left empty, it gives a build that is
    // not deprecated.
    return std::make_shared<Build>(nullptr, name, vendor, version, arch, "", environment, config, "");
}

std::string text(const Build& b) {
    std::ostringstream out;
    out << b;
    return out.str();
}

// The environment and the config are each left out of the text when empty, together with their
// "under" or brackets. The deprecated flag is set only by the exact lower-case "true".
TEST(BuildTest, TextFormAndDeprecatedFlag) {
    EXPECT_EQ("build for Linux Debian 12 x86_64", text(*modelBuild("Debian", "12", "x86_64")));
    EXPECT_EQ("build for Linux Debian 12 x86_64 under kx (p/b.xml)", text(*modelBuild("Debian", "12", "x86_64", "kx", "p/b.xml")));
    EXPECT_EQ("build for Linux Debian 12 x86_64 (b.xml)", text(*modelBuild("Debian", "12", "x86_64", "", "b.xml")));

    const std::vector<std::pair<std::string, bool>> rows = {
        {"true", true}, {"TRUE", false}, {"True", false}, {"1", false}, {"yes", false}, {"", false}};
    for (const auto& row : rows) {
        Build b(nullptr, "Linux", "Debian", "12", "x86_64", "", "", "", row.first);
        EXPECT_EQ(row.second, b.deprecated) << row.first;
    }
}

TEST(BuildTest, CompatibilityIsTheStrictSystemMatch) {
    struct Row {
        const char* build[4];     // name, vendor, version, arch
        const char* running[4];
        bool compatible;
    };
    // An x86 build runs on an equal or newer x86 processor, so i386 fits i686 but i686 does not
    // fit i586, and 32-bit and 64-bit never mix in these rows. For CentOS and Debian the part
    // before the first dot decides: 5.3 fits 5.8 but not 6.3.
    const Row rows[] = {
        {{"Linux", "Debian", "12", "i386"}, {"Linux", "Debian", "12", "i686"}, true},
        {{"Linux", "Debian", "12", "i486"}, {"Linux", "Debian", "12", "i586"}, true},
        {{"Linux", "Debian", "12", "i686"}, {"Linux", "Debian", "12", "i586"}, false},
        {{"Linux", "Debian", "12", "x86_64"}, {"Linux", "Debian", "12", "x86_64"}, true},
        {{"Linux", "Debian", "12", "x86_64"}, {"Linux", "Debian", "12", "i686"}, false},
        {{"Linux", "Debian", "12", "i686"}, {"Linux", "Debian", "12", "x86_64"}, false},
        {{"Linux", "CentOS", "5.3", "x86_64"}, {"Linux", "CentOS", "5.8", "x86_64"}, true},
        {{"Linux", "CentOS", "5.3", "x86_64"}, {"Linux", "CentOS", "6.3", "x86_64"}, false},
        {{"Linux", "Debian", "12", "x86_64"}, {"Linux", "Debian", "12.4", "x86_64"}, true},
        // Vendors outside the list: the texts must be equal.
        {{"Linux", "Acme", "4.0-1", "x86_64"}, {"Linux", "Acme", "4.0-7", "x86_64"}, false},
        {{"Linux", "Acme", "4.0", "x86_64"}, {"Linux", "Acme", "4.0", "x86_64"}, true},
        // "Microsoft": equal text before the first '-'.
        {{"Windows", "Microsoft", "6.1-1", "x86_64"}, {"Windows", "Microsoft", "6.1-2", "x86_64"}, true},
        {{"Windows", "Microsoft", "6.1", "x86_64"}, {"Windows", "Microsoft", "6.2", "x86_64"}, false},
        // Names and vendors compare exactly.
        {{"Linux", "debian", "12", "x86_64"}, {"Linux", "Debian", "12", "x86_64"}, false},
        {{"linux", "Debian", "12", "x86_64"}, {"Linux", "Debian", "12", "x86_64"}, false},
        // An empty field is no wildcard here.
        {{"Linux", "Debian", "", "x86_64"}, {"Linux", "Debian", "12", "x86_64"}, false},
    };
    for (const Row& row : rows) {
        const Build b(nullptr, row.build[0], row.build[1], row.build[2], row.build[3], "", "", "", "");
        // The builds have no environment while the system has one, so the rows expected to match
        // also show that the environment plays no part in compatibility.
        const Opsys running(row.running[0], row.running[1], row.running[2], row.running[3], "other-env");
        EXPECT_EQ(row.compatible, b.isCompatible(running)) << text(b) << " on " << running;
    }
}

// The first call finds no parent and logs nothing; the second replaces one and logs both. The line
// names the old parent by its name, "Talvo 18", and the new one by its id, "T181", because that
// release has an empty name.
TEST(BuildTest, SetParentLogsOnlyWhenReplacingAParent) {
    auto b = modelBuild("Debian", "12", "x86_64", "", "a/b.xml");
    auto first = release("talvo", "18.0", "T18", "Talvo 18");
    auto second = release("talvo", "18.1", "T181", "");
    wxtest::LogCapture log;
    b->setParent(first);
    EXPECT_EQ(0, log.count("DEBUG: Build (addon?)"));
    b->setParent(second);
    EXPECT_EQ(second, b->parent);
    EXPECT_TRUE(log.contains("DEBUG: Build (addon?) build for Linux Debian 12 x86_64 (a/b.xml) change parent from "
                             "Talvo 18 to T181"));
    EXPECT_EQ(1, log.count("DEBUG: Build (addon?)"));
    // Releases the build's hold on its parent before the test ends.
    b->parent.reset();
}

TEST(BuildTest, SetBootstrapperAppendsPackagesAndReplacesActions) {
    auto b = modelBuild("Debian", "12", "x86_64");
    // Made-up addresses with no object behind them: they may be stored and compared but never
    // dereferenced.
    Package* p1 = reinterpret_cast<Package*>(0x10);
    Package* p2 = reinterpret_cast<Package*>(0x20);
    // The build only holds its actions: shared pointers that own nothing stand in for them.
    std::shared_ptr<Bootstrapper::Action> a1(reinterpret_cast<Bootstrapper::Action*>(0x30), [](Bootstrapper::Action*) {});
    std::shared_ptr<Bootstrapper::Action> a2(reinterpret_cast<Bootstrapper::Action*>(0x40), [](Bootstrapper::Action*) {});
    // The two arguments are treated differently on a repeated call: p2 is added after p1, while a2
    // takes the place of a1.
    b->setBootstrapper({p1}, {a1});
    b->setBootstrapper({p2}, {a2});
    EXPECT_EQ((std::vector<Package*>{p1, p2}), b->bootstrapper_packages);
    EXPECT_EQ((std::vector<std::shared_ptr<Bootstrapper::Action>>{a2}), b->bootstrapper_actions);
}

// A build list over `builds`, each "vendor version arch env".
struct BestBuildCase {
    const char* name;
    std::vector<std::vector<std::string>> builds;   // vendor, version, environment
    int chosen;                                     // index, -1 for none
    // Counts the log lines for builds passed over as incompatible, one for each such build.
    int notCompatibleLines;
};

TEST(BestBuildTest, FirstCompatibleWinsUnlessALaterOneMatchesExactly) {
    // The running system: Linux CentOS 7.9 x86_64 under "kx".
    const Opsys running("Linux", "CentOS", "7.9", "x86_64", "kx");
    // A build matches exactly when both its version text and its environment equal the system's;
    // one of the two is not enough, as the last two cases show. In "second exact", version 7 is
    // compatible and taken first, then 7.9 under kx replaces it. In "exact first stays", the later
    // build is only compatible and changes nothing.
    const BestBuildCase cases[] = {
        {"second exact", {{"CentOS", "7", ""}, {"CentOS", "7.9", "kx"}}, 1, 0},
        {"both exact, last wins", {{"CentOS", "7.9", "kx"}, {"CentOS", "7.9", "kx"}}, 1, 0},
        {"incompatible middle", {{"CentOS", "7", ""}, {"Debian", "12", ""}, {"CentOS", "7.1", ""}}, 0, 1},
        {"exact first stays", {{"CentOS", "7.9", "kx"}, {"CentOS", "7", ""}}, 0, 0},
        {"none compatible", {{"Debian", "12", ""}, {"CentOS", "8", "kx"}}, -1, 2},
        {"empty list", {}, -1, 0},
        {"version equal, environment differs", {{"CentOS", "7", "kx"}, {"CentOS", "7.9", ""}}, 0, 0},
        {"environment equal, version differs", {{"CentOS", "7", "kx"}, {"CentOS", "7.1", "kx"}}, 0, 0},
    };
    for (const BestBuildCase& c : cases) {
        BuildList list;
        std::vector<std::shared_ptr<Build>> made;
        for (const auto& spec : c.builds) {
            // The running number gives each build its own config. The result is compared by
            // pointer, so two builds with equal systems can still be told apart.
            made.push_back(modelBuild(spec[0], spec[1], "x86_64", spec[2], "d/" + std::to_string(made.size()) + ".xml"));
            list.add(made.back());
        }
        wxtest::LogCapture log;
        const std::shared_ptr<Build> best = list.getBestBuild(running);
        EXPECT_EQ(c.chosen < 0 ? nullptr : made[c.chosen], best) << c.name;
        EXPECT_EQ(c.notCompatibleLines, log.count("DEBUG: build for ")) << c.name;
        // The vendor comes before the system name in this line, the reverse of the constructor's
        // order. It is logged for an empty list too.
        EXPECT_TRUE(log.contains("DEBUG: BuildList::getBestBuild for 'CentOS' 'Linux' '7.9' 'x86_64' under kx"))
            << c.name;
    }
}

TEST(BestBuildTest, ReleaseLogsItsChoice) {
    const Opsys running("Linux", "Debian", "12", "x86_64", "");
    auto r = release("talvo", "18.0", "TALVO_18");
    // Added first so that the search has to pass over an incompatible build before it reaches the
    // right one.
    r->addBuild(modelBuild("CentOS", "7", "x86_64", "", "talvo/c7.xml"));
    r->addBuild(modelBuild("Debian", "12", "x86_64", "", "talvo/d12.xml"));
    {
        wxtest::LogCapture log;
        EXPECT_EQ("talvo/d12.xml", r->getBestBuild(running)->config);
        EXPECT_TRUE(log.contains("Select best build of TALVO_18 for current OS"));
        EXPECT_TRUE(log.contains("DEBUG: build for Linux CentOS 7 x86_64 (talvo/c7.xml) is not compatible"));
        EXPECT_TRUE(log.contains("The SelectBestBuild function has selected the build talvo/d12.xml for installation."));
    }
    {
        wxtest::LogCapture log;
        // With no build for Debian 11 the result is null. The line that opens the search is still
        // logged, but the one announcing a choice is not.
        EXPECT_EQ(nullptr, r->getBestBuild(Opsys("Linux", "Debian", "11", "x86_64", "")));
        EXPECT_EQ(0, log.count("The SelectBestBuild function"));
        EXPECT_EQ(1, log.count("Select best build of TALVO_18"));
    }
}

// Only the stored config is cut down to the part after its last slash; the name searched for is
// taken as it is, so "18/debian.xml" finds nothing. When two builds share a file name, the one
// added first is returned. Case matters, and an empty name finds nothing.
TEST(BestBuildTest, FindByConfigNameComparesTheFileNameOnly) {
    BuildList list;
    auto a = modelBuild("Debian", "12", "x86_64", "", "talvo/18/debian.xml");
    auto b = modelBuild("Debian", "12", "x86_64", "", "ovq/debian.xml");
    auto c = modelBuild("Debian", "12", "x86_64", "", "plain.xml");
    list.add(a);
    list.add(b);
    list.add(c);
    EXPECT_EQ(a, list.findByConfigName("debian.xml"));
    EXPECT_EQ(c, list.findByConfigName("plain.xml"));
    EXPECT_EQ(nullptr, list.findByConfigName("18/debian.xml"));
    EXPECT_EQ(nullptr, list.findByConfigName("Debian.xml"));
    EXPECT_EQ(nullptr, list.findByConfigName(""));
}

// Both bounds belong to a range, and a version between two ranges, such as 9.7, is refused. The
// suffix counts as well: 10.5-1 lies above 10.5 and falls outside.
TEST(AddonTest, RangesAreInclusiveAndTheFirstAdmittingOneDecides) {
    Addon addon("guard", "Guard", "1.0", false);
    addon.addCompatible("P", "9.0", "9.5");
    addon.addCompatible("P", "10.0", "10.5");
    addon.addCompatible("Q", "1", "99");
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"10.0", "merge"}, {"10.2", "merge"}, {"10.5", "merge"}, {"9.0", "merge"}, {"9.5", "merge"},
        {"9.7", "none"},   {"8.9", "none"},   {"10.6", "none"},  {"10.5-1", "none"}};
    for (const auto& row : rows) {
        wxtest::LogCapture log;
        const bool applicable = addon.applicableTo(*release("P", row.first, "P_" + row.first, "P " + row.first));
        EXPECT_EQ(row.second == "merge", applicable) << row.first;
        EXPECT_EQ(applicable ? 1 : 0,
                  log.count("DEBUG: Addon::applicableTo: merge addon guard because it fit for release P " + row.first))
            << row.first;
    }
    wxtest::LogCapture log;
    EXPECT_TRUE(addon.applicableTo(*release("P", "10.1")));
    // For 10.1 the first range is tried and found too low, then the second admits it and the
    // search ends. The range for product Q leaves no line, since ranges of other products are
    // passed over silently.
    EXPECT_EQ((std::vector<std::string>{"Addon::applicableTo: release 10.1, addon applicable from 9.0 to 9.5",
                                        "DEBUG: Addon::applicableTo: version too high for guard",
                                        "Addon::applicableTo: release 10.1, addon applicable from 10.0 to 10.5",
                                        "DEBUG: Addon::applicableTo: merge addon guard because it fit for release R"}),
              log.lines());
}

TEST(AddonTest, OtherProductsAndReversedRangesAdmitNothing) {
    Addon other("guard", "", "", false);
    other.addCompatible("Q", "1.0", "2.0");
    {
        wxtest::LogCapture log;
        EXPECT_FALSE(other.applicableTo(*release("P", "1.5")));
        EXPECT_TRUE(log.lines().empty());
    }
    Addon reversed("rev", "", "", true);
    // No version can be at least 2.0 and at most 1.0. The lower bound is checked first, so 0.5 and
    // 1.5 are both "too low", although 1.5 also exceeds the upper bound; only 2.5 gets as far as
    // "too high". That gives the counts 2 and 1.
    reversed.addCompatible("P", "2.0", "1.0");
    wxtest::LogCapture log;
    EXPECT_FALSE(reversed.applicableTo(*release("P", "0.5")));
    EXPECT_FALSE(reversed.applicableTo(*release("P", "1.5")));
    EXPECT_FALSE(reversed.applicableTo(*release("P", "2.5")));
    EXPECT_EQ(2, log.count("DEBUG: Addon::applicableTo: version too low for rev"));
    EXPECT_EQ(1, log.count("DEBUG: Addon::applicableTo: version too high for rev"));
}

TEST(AddonTest, AWrongBoundRaisesTheVersionErrorAndKeepsEarlierRanges) {
    Addon addon("guard", "", "", false);
    addon.addCompatible("talvo", "17.0", "17.9");
    std::string versionError = wxtest::failureOf([] { Version(""); });
    // Stops the test if Version accepted the empty text. Without a bar in the string, find would
    // return npos, npos + 1 would wrap to 0, and the expectation below would be put together
    // wrongly.
    ASSERT_NE("none", versionError);
    const std::string failure = wxtest::failureOf([&] { addon.addCompatible("talvo", "", "18.9.99"); });
    // The new message goes in front of the version's own, behind the unchanged number prefix, so
    // the expected text is cut at the bar and joined again around it. The two spaces after "from"
    // surround the empty bound.
    EXPECT_EQ(versionError.substr(0, versionError.find('|') + 1) +
                  "Wrong addon's compat info: talvo  from  to 18.9.99\n" +
                  versionError.substr(versionError.find('|') + 1),
              failure);
    // Both bounds have to be valid before a range is stored: the failed call leaves just the first
    // range, and so does the one below with an empty upper bound.
    EXPECT_EQ(1u, addon.compatibility.size());
    EXPECT_NE("none", wxtest::failureOf([&] { addon.addCompatible("talvo", "1.0", ""); }));
    EXPECT_EQ(1u, addon.compatibility.size());
}

// An add-on with no ranges at all raises an error, whereas one whose ranges concern other products
// simply does not apply. Only the start of the message and the " Addon, line " part are compared,
// which leaves the revision and the line number free to change.
TEST(AddonTest, ApplicabilityWithoutRangesIsAnInternalError) {
    const Addon addon("guard", "", "", false);
    const std::string failure = wxtest::failureOf([&] { addon.applicableTo(*release("P", "1.0")); });
    EXPECT_EQ(0u, failure.find("3,1,1,3|An internal error occured in wendrix, rev.")) << failure;
    EXPECT_NE(std::string::npos, failure.find(" Addon, line ")) << failure;
}

TEST(ReleaseTagSetTest, AddTrimsNormalisesAndSkipsEmptyPieces) {
    // In " Beta , RC,,testing, " the pieces are trimmed and put in lower case, and the two empty
    // ones are dropped, leaving "beta,rc,testing". If nothing is left, as with "" or ",", the set
    // reads "stable".
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"", "stable"},
        {",", "stable"},
        {"Beta", "beta"},
        {" Beta , RC,,testing, ", "beta,rc,testing"},
        {",early,", "early"},
    };
    for (const auto& row : rows) {
        ReleaseTagSet tags;
        tags.add(row.first);
        EXPECT_EQ(row.second, tags.join()) << row.first;
    }
    // Separate calls add up, and "stable" no longer appears once a tag has been given. An empty
    // text is never a member.
    ReleaseTagSet tags;
    tags.add("beta");
    tags.add("rc");
    EXPECT_EQ("beta,rc", tags.join());
    EXPECT_FALSE(tags.contains(""));
}

} // namespace
