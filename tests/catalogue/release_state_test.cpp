/*
 * Checks how a Release compares itself with the installed packages, and which state, update mode,
 * action, warning texts and visibility follow from that. Most tests install small Debian packages
 * into a database of their own, build a release with a chosen version and upgrade bound, and hand
 * the filled repository to checkAgainstInstalled. The getters are asked only afterwards, because
 * the state has to be set first, by that check or by setInstallationState, or they raise. Other
 * tests set the state directly, or ask a Product for its installed version through a lookup
 * object.
 */
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/release.h"
#include "config/options.h"
#include "core/opsys.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "packages/system/source_sys_deb.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/sample_source.h"
#include "tools/package_builders.h"

namespace {

using PackageList = std::vector<std::pair<std::string, std::string>>;

// The failure text expected from a query made before the state is set. It contains the release
// title, so it fits only a release from makeRelease("10"), whose title is "Product 10".
const std::string kUnchecked = "3,1,1,3|release Product 10 installation state not checked yet\n";

// Packages installed by dpkg into a database of their own, read back through
// the installed-package source into a repository.
class Installed {
public:
    // `packages`: name and Debian version of each installed package.
    explicit Installed(const PackageList& packages = {}) {
        // The package files are built first and then installed together. With an empty list the
        // database is still created, so "nothing installed" is tested against a real but empty
        // source.
        std::vector<std::string> files;
        for (const auto& package : packages) {
            wxtest::DebRecipe recipe;
            recipe.name = package.first;
            recipe.version = package.second;
            files.push_back(wxtest::buildDeb(debs.path(), recipe));
        }
        installed = std::make_unique<wxtest::InstalledSamplePackages>(files);
        system = std::make_unique<SourceSysDeb>(&repository, installed->adminDirectory());
        // The source fills the repository here, so a test that calls get() finds the installed
        // packages already in it.
        system->loadBrief();
    }
    Repository* get() { return &repository; }
    SourceSysDeb& source() { return *system; }

private:
    // Members are destroyed in reverse order: the source goes before the repository it was given a
    // pointer to, and the directory with the package files goes last. Keep this order when adding
    // members.
    wxtest::TempDir debs;
    std::unique_ptr<wxtest::InstalledSamplePackages> installed;
    Repository repository;
    std::unique_ptr<SourceSysDeb> system;
};

// A release of product "p" (key packages "p-core", then "p-alt"), with one
// build for the running system unless told otherwise.
std::shared_ptr<Release> makeRelease(const std::string& version, const std::string& allowedFrom = "1.0",
                                     bool buildForThisSystem = true) {
    auto product = std::make_shared<Product>("p", "Product", false);
    // Two groups of one name each. Their order matters: "p-core" is looked up before "p-alt".
    product->_keypackages = {{"p-core"}, {"p-alt"}};
    auto release = std::make_shared<Release>(product, "P_" + version, "Product " + version, "", version, allowedFrom);
    const Opsys running;
    // Name, version and architecture are those of the running system in both cases, so with
    // buildForThisSystem false it is the vendor alone that makes the build unfit.
    const std::string vendor = buildForThisSystem ? running.getVendor() : "Elsewhere";
    release->addBuild(std::make_shared<Build>(nullptr, running.getName(), vendor, running.getVersion(),
                                              running.getArch(), "", "", "b.xml", ""));
    return release;
}

class ReleaseState : public ::testing::Test {};

// State 2 says that the release is fit for this system, not that it is installed. With no key
// package found the update mode is 1 and the installed version is empty.
TEST_F(ReleaseState, NotInstalledIsAFreshInstallation) {
    Installed none;
    auto release = makeRelease("10");
    release->caution = "Read the notes before the upgrade.";
    release->checkAgainstInstalled(none.get());
    // Nothing is upgraded: the caution is not for a fresh installation.
    EXPECT_EQ("", release->getCaution());
    EXPECT_EQ(2, release->getInstallationState());
    EXPECT_EQ(1, release->getUpdateMode());
    EXPECT_EQ("", release->getInstalledVersion());
    EXPECT_FALSE(release->isCurrent());
    EXPECT_EQ("install", release->getActionName());
    EXPECT_EQ("install", release->getUpdateModeName());
    // In a fresh installation every component is still missing, so the call is accepted but
    // records nothing. Compare the next test, where the same call fills the list.
    release->addNotInstalledComponent("web");
    EXPECT_TRUE(release->getNotInstalledComponents().empty());
}

TEST_F(ReleaseState, InstalledVersionIsUp2dateUntilAnUpdateIsMarked) {
    // The Debian revision is cut before the comparison: "10-3" is read as "10", which equals the
    // release version and gives update mode 4.
    Installed installed(PackageList{{"p-core", "10-3"}});
    auto release = makeRelease("10");
    release->caution = "Read the notes first.";
    release->label = "release";
    release->checkAgainstInstalled(installed.get());
    EXPECT_EQ(2, release->getInstallationState());
    EXPECT_EQ(4, release->getUpdateMode());
    EXPECT_EQ("10", release->getInstalledVersion());
    EXPECT_TRUE(release->isCurrent());
    // The caution is held back here too, as there is no upgrade to warn about. Only the older
    // installed version in the next test lets it through.
    EXPECT_EQ("", release->getCaution());
    // Being installed takes precedence over the label "release" set above.
    EXPECT_EQ("currently installed", release->getTiersText());
    EXPECT_EQ("up2date", release->getUpdateModeName());
    EXPECT_EQ("up2date", release->getActionName());
    EXPECT_EQ(0, release->getUpdateKind());

    // The update mode itself stays 4; the marks turn its name and the action from "up2date" to
    // "update". Kind 1 comes from a micro update, and a component update raises it to 2.
    release->markMicroUpdateAvailable();
    EXPECT_EQ("update", release->getUpdateModeName());
    EXPECT_EQ("update", release->getActionName());
    EXPECT_EQ(1, release->getUpdateKind());
    release->markComponentUpdateAvailable();
    EXPECT_EQ(2, release->getUpdateKind());

    release->addNotInstalledComponent("web");
    release->addNotInstalledComponent("mail");
    EXPECT_EQ((std::vector<std::string>{"web", "mail"}), release->getNotInstalledComponents());

    // A later check leaves the flags and the list alone.
    release->checkAgainstInstalled(installed.get());
    EXPECT_EQ(2, release->getUpdateKind());
    EXPECT_EQ(2u, release->getNotInstalledComponents().size());
}

TEST_F(ReleaseState, OlderInstalledVersionIsAnUpdateThatTakesNoFlags) {
    // 9.5 lies between the upgrade bound 9.0 and the release version 10, so the release is an
    // upgrade, with update mode 2. The mode is named "update" but the action "upgrade"; the two
    // names agree in the other modes tested here.
    Installed installed(PackageList{{"p-core", "9.5-1"}});
    auto release = makeRelease("10", "9.0");
    release->caution = "Read the notes first.";
    release->checkAgainstInstalled(installed.get());
    EXPECT_EQ(2, release->getUpdateMode());
    EXPECT_FALSE(release->isCurrent());
    EXPECT_EQ("update", release->getUpdateModeName());
    EXPECT_EQ("upgrade", release->getActionName());
    EXPECT_EQ("Read the notes first.", release->getCaution());
    // Both marks are ignored without an error, since the whole release is about to be replaced:
    // the kind stays 0.
    release->markComponentUpdateAvailable();
    release->markMicroUpdateAvailable();
    EXPECT_EQ(0, release->getUpdateKind());
}

// Goes through the reasons for state 1, each with the line it leaves in the log. One row with
// state 2 marks the edge: the upgrade bound is inclusive, so 10.0 may go to 12.0 when the bound is
// 10.0, while 9.5 may not.
TEST_F(ReleaseState, NotActualReleases) {
    struct Case {
        const char* what;
        std::string installedVersion;
        std::string releaseVersion;
        std::string allowedFrom;
        bool buildForThisSystem;
        int state;
        bool current;
        std::string logLine;
    };
    // Being current depends on the versions alone: in the fourth row the installed 10.0 equals the
    // release, so isCurrent is true although the missing build gives state 1.
    const Case cases[] = {
        {"newer installed", "11.0-1", "10.0", "1.0", true, 1, false, "Release P_10.0 too old: 11.0 is installed."},
        {"below the upgrade bound", "9.5-1", "12.0", "10.0", true, 1, false,
         "Release P_12.0 not fit because too new: upgrade are allowed only begins from 10.0 version"},
        {"at the upgrade bound", "10.0-1", "12.0", "10.0", true, 2, false, "Release P_12.0 is actual"},
        {"current without a build here", "10.0-1", "10.0", "1.0", false, 1, true,
         "Release P_10.0 contains no any build for this OS"},
        {"nothing installed, no build here", "", "10.0", "1.0", false, 1, false,
         "Release P_10.0 contains no any build for this OS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty version stands for no package at all, not for a package with an empty version.
        Installed installed(c.installedVersion.empty() ? PackageList{} : PackageList{{"p-core", c.installedVersion}});
        auto release = makeRelease(c.releaseVersion, c.allowedFrom, c.buildForThisSystem);
        // Has to exist before the check runs, or the log line would be missed.
        wxtest::LogCapture log;
        release->checkAgainstInstalled(installed.get());
        EXPECT_EQ(c.state, release->getInstallationState());
        EXPECT_EQ(c.current, release->isCurrent());
        EXPECT_TRUE(log.contains(c.logLine)) << c.logLine;
        if (c.state == 1) {
            // The field is read directly because the getter raises in state 1. Only fixed pieces
            // of the failure text are compared, as the revision and the line number in it change
            // with the code.
            EXPECT_EQ(0, release->update_mode);
            const std::string failure = wxtest::failureOf([&] { release->getUpdateMode(); });
            EXPECT_EQ(0u, failure.find("3,1,1,3|An internal error occured in wendrix, rev.")) << failure;
            EXPECT_NE(std::string::npos, failure.find(" Release, line ")) << failure;
        }
    }
}

TEST_F(ReleaseState, FirstInstalledKeyPackageDecides) {
    // The epoch is part of the version and stays, while the revision goes: "3:7.1-2" becomes
    // "3:7.1".
    Installed installed(PackageList{{"p-alt", "3:7.1-2"}});
    auto release = makeRelease("10");
    EXPECT_EQ("3:7.1", release->calculate_current_release(installed.get()));

    // The order of the key packages decides, not the higher version: "p-core" at 6.0 wins over
    // "p-alt" at 7.1.
    Installed both(PackageList{{"p-core", "6.0-1"}, {"p-alt", "7.1-2"}});
    EXPECT_EQ("6.0", release->calculate_current_release(both.get()));
}

// Only installed packages tell the installed version: a newer key package
// that a build ('b') or an updates source ('u') offers is not installed.
TEST_F(ReleaseState, OfferedPackagesAreNotInstalled) {
    auto offer = [](Repository* repository) {
        for (const Package::type_t type : {'b', 'u'}) {
            // Each type needs a stream of its own, since the first reading uses the records up.
            std::istringstream records("F:p-core_18.0.2-1_all.deb\nN:p-core\nV:18.0.2-1\nA:all\nX:\n");
            repository->addFromCache(records, type, Repository::DUPS_KEEP_ALL, nullptr);
        }
    };
    // This repository ends up with "p-core" three times: 17.8.11 as installed, and 18.0.2 once
    // from each kind of offer. The first two rows below share it and differ only in the release
    // version.
    Installed older(PackageList{{"p-core", "17.8.11-1"}});
    offer(older.get());
    Installed none;
    offer(none.get());
    const struct {
        const char* name;
        Repository* repository;
        const char* release;
        const char* installedVersion;
        int mode;
        bool current;
        const char* action;
    } rows[] = {
        {"the newer release upgrades", older.get(), "18.0.2", "17.8.11", 2, false, "upgrade"},
        {"the installed release is current", older.get(), "17.8.11", "17.8.11", 4, true, "up2date"},
        {"offered alone is not installed", none.get(), "18.0.2", "", 1, false, "install"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The bound 17.0 is below the installed 17.8.11, so it never turns a row into state 1.
        auto release = makeRelease(row.release, "17.0");
        release->checkAgainstInstalled(row.repository);
        EXPECT_EQ(row.installedVersion, release->getInstalledVersion());
        EXPECT_EQ(2, release->getInstallationState());
        EXPECT_EQ(row.mode, release->getUpdateMode());
        EXPECT_EQ(row.current, release->isCurrent());
        EXPECT_EQ(row.action, release->getActionName());
    }
}

TEST_F(ReleaseState, UncheckedAndUncalculatedStatesRaise) {
    auto release = makeRelease("10");
    // The queries only refer to the release and run later, one at a time, inside failureOf. They
    // can share one release because a query that raises leaves the state unset for the next.
    const std::vector<std::pair<const char*, std::function<void()>>> queries = {
        {"isCurrent", [&] { release->isCurrent(); }},
        {"isProductInstalled", [&] { release->isProductInstalled(); }},
        {"getUpdateMode", [&] { release->getUpdateMode(); }},
        {"getCaution", [&] { release->getCaution(); }},
        {"getTiersText", [&] { release->getTiersText(); }},
        {"isShown", [&] { release->isShown(1); }},
        {"markComponentUpdateAvailable", [&] { release->markComponentUpdateAvailable(); }},
        {"markMicroUpdateAvailable", [&] { release->markMicroUpdateAvailable(); }},
        {"addNotInstalledComponent", [&] { release->addNotInstalledComponent("x"); }},
    };
    for (const auto& query : queries) {
        EXPECT_EQ(kUnchecked, wxtest::failureOf(query.second)) << query.first;
    }

    // Setting the state by hand does not calculate the update mode, so the complaint now is about
    // the mode. The setter takes the value 3 without protest; it is the getter that rejects it.
    release->setInstallationState(2);
    EXPECT_EQ("3,1,1,3|release Product 10: update mode is not calculated.\n",
              wxtest::failureOf([&] { release->getUpdateModeName(); }));
    release->setUpdateMode(3);
    EXPECT_EQ("3,1,1,3|release Product 10: update mode have invalid value: 3\n",
              wxtest::failureOf([&] { release->getActionName(); }));
}

// A mask hides a release only if it shares a bit with the interface kind and its filter condition
// holds. For 0x102, kind 2 shares a bit and the release is hidden while the filter is on; kind 1
// shares none and it is shown. Mask 0x4 matches kind 4 but carries no condition, so it hides
// nothing. A current release is shown even under 0x70f.
TEST_F(ReleaseState, DisplayFollowsTheHidePolicyAndTheTierFilter) {
    // The filter can be off in two ways, by an empty tier list or by the list-all action, and the
    // table tries both.
    enum Filter { ON, OFF_NO_TIERS, OFF_LIST_ALL };
    struct Case {
        const char* what;
        int mask;
        bool tagged;
        bool current;
        int interfaceKind;
        Filter filter;
        bool shown;
    };
    const Case cases[] = {
        {"web+filtered, web, filter on", 0x102, true, false, 2, ON, false},
        {"web+filtered, web, no tiers", 0x102, true, false, 2, OFF_NO_TIERS, true},
        {"web+filtered, web, list-all", 0x102, true, false, 2, OFF_LIST_ALL, true},
        {"web+filtered, text wizard", 0x102, true, false, 1, ON, true},
        {"web+nonfiltered, web, list-all", 0x202, true, false, 2, OFF_LIST_ALL, false},
        {"web+nonfiltered, web, filter on", 0x202, true, false, 2, ON, true},
        {"none", 0, false, false, 7, ON, true},
        {"inanycase+query, listing, filter on", 0x704, true, false, 4, ON, false},
        {"inanycase+query, listing, list-all", 0x704, true, false, 4, OFF_LIST_ALL, false},
        {"autoassigned+all, tagged", 0x40f, true, false, 1, ON, true},
        {"autoassigned+all, untagged", 0x40f, false, false, 1, ON, false},
        {"current under inanycase+all", 0x70f, true, true, 2, ON, true},
        {"interface bits alone", 0x4, true, false, 4, ON, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The options are shared by the whole process, so they are parsed again for each case;
        // otherwise a tier list or action set by one row would reach the next. Rows with the
        // filter on change nothing, so the last row leaves the options as parsed.
        Options::useCommandLine(Options::argc, Options::argv);
        Options& options = Options::instance();
        if (c.filter == OFF_NO_TIERS) options.setTierList({});
        if (c.filter == OFF_LIST_ALL) options.action = ACTION_LIST_ALL_RELEASES;
        auto release = makeRelease("10");
        release->hide_tags_mask = c.mask;
        if (c.tagged) release->tags.add("beta");
        // isShown needs the state and the installed version but no update mode, so setting these
        // two replaces a real check. The version "10" equals that of the release and makes it
        // current.
        release->setInstallationState(2);
        release->setInstalledVersion(c.current ? "10" : "");
        EXPECT_EQ(c.shown, release->isShown(c.interfaceKind));
    }
}

TEST_F(ReleaseState, TextsAndBuilds) {
    auto release = makeRelease("10");
    release->details_url = "https://docs.example/[LOCALE]/notes/[OTHER]/";
    const std::string before = Messages::getLocale();
    // The locale is global and is put back below. The encoding is cut and the underscore becomes a
    // hyphen, "pt_BR.UTF-8" giving "pt-BR"; a placeholder that is not known stays in the address.
    Messages::setLocale("pt_BR.UTF-8");
    EXPECT_EQ("https://docs.example/pt-BR/notes/[OTHER]/", release->getDetailsUrl());
    Messages::setLocale(before);

    // For a release that is not current the text is chosen in this order: the label, then the
    // tags, then "stable" when there is neither.
    release->setInstallationState(1);
    EXPECT_EQ("stable", release->getTiersText());
    release->tags.add("beta,release");
    EXPECT_EQ("beta,release", release->getTiersText());
    release->label = "release";
    EXPECT_EQ("release", release->getTiersText());

    const Opsys running;
    EXPECT_TRUE(release->hasInstallableBuild(running));
    auto deprecated = makeRelease("11");
    // Drops the fitting build that makeRelease added. The new one matches the system as well, so
    // its last argument, "true" instead of empty, is what makes it not installable.
    deprecated->builds = BuildList();
    deprecated->addBuild(std::make_shared<Build>(nullptr, running.getName(), running.getVendor(), running.getVersion(),
                                                 running.getArch(), "", "", "d.xml", "true"));
    EXPECT_FALSE(deprecated->hasInstallableBuild(running));
    EXPECT_FALSE(makeRelease("12", "1.0", false)->hasInstallableBuild(running));

    // Each product lists its own incompatibilities.
    auto other = std::make_shared<Release>(std::make_shared<Product>("q", "Q", false), "Q1", "Q 1", "", "1", "0");
    // The list belongs to product "p" only, so the relation holds in one direction. A caller that
    // needs both has to ask both releases.
    release->product->incompatible_products = {"Q", "q"};
    EXPECT_TRUE(release->isIncompatibleWith(*other));
    EXPECT_FALSE(other->isIncompatibleWith(*release));
}

// Answers from a table, recording the names asked.
class TableAnswers : public Product::GetSystemPackage {
public:
    explicit TableAnswers(std::map<std::string, std::string> table) : table(std::move(table)) {}
    std::string operator()(const std::string& name) override {
        // Recorded before the lookup, so names without an answer are listed too. An unknown name
        // gives an empty string, which the search takes as "not installed" and goes on.
        asked.push_back(name);
        auto it = table.find(name);
        return it == table.end() ? std::string() : it->second;
    }
    std::map<std::string, std::string> table;
    std::vector<std::string> asked;
};

TEST_F(ReleaseState, DetectInstalledVersionTakesTheFirstAnswer) {
    Product product("p", "P", false);
    product._keypackages = {{"a", "b"}, {"c"}};
    // "a" has no answer and "b" gives 2.0, which ends the search: "c" is never asked although it
    // would give 3.0. Without any answer all three names are asked, in order, across both groups.
    TableAnswers answers({{"b", "2.0"}, {"c", "3.0"}});
    EXPECT_EQ("2.0", product.detectInstalledVersion(answers));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), answers.asked);
    TableAnswers none({});
    EXPECT_EQ("", product.detectInstalledVersion(none));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), none.asked);

    // The system's own database, past the repository's lists.
    Installed installed(PackageList{{"p-alt", "1:4.2-7"}});
    // "p-core" is not installed, so the answer comes from the second group, with the epoch kept
    // and the revision cut as in the repository lookup.
    product._keypackages = {{"p-core"}, {"p-alt"}};
    Product::GetPkgVerDirectlyFromSystem direct(installed.get());
    EXPECT_EQ("1:4.2", product.detectInstalledVersion(direct));
}

} // namespace
