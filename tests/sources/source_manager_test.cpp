/*
 * Drives a source manager, which collects package sources from product builds, the extension
 * catalogue and additional entries, and registers them with one repository. Tests add sources in a
 * set order and compare the list as a short text made by kinds. Others check which of several
 * competing values the manager keeps, such as the ports tarball, the yum source and the permission
 * for native package managers. The run's options are global state shared by all of this, so the
 * fixture resets them around each test. A yum repository made by createrepo_c backs the tests that
 * need real metadata, and the last test covers the registry of port options.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "config/options.h"
#include "packages/interned.h"
#include "packages/package.h"
#include "packages/repository.h"
#include "packages/system/source_sys_rpm.h"
#include "sources/source_config.h"
#include "sources/source_directory.h"
#include "sources/source_manager.h"
#include "sources/source_repodata.h"
#include "sources/source_sys_talvo_ext.h"
#include "sources/source_talvo.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/test_support.h"
#include "tools/package_builders.h"

namespace {

// Expected exactly once when entries were given but are not used, and not at all when there were
// none to ignore.
const char* const kIgnored =
    "WARNING: additional sources from '--add-source' CLI option and ADD_SOURCE from rc file will be ignored.";

// What kind of source each list element is, in list order.
std::string kinds(const SourceManager& manager) {
    std::string text;
    for (const std::shared_ptr<Source>& source : manager.sources) {
        // Sources of a build print a name of their own, which tells part and release apart. The
        // others are told by class alone, so "repodata" and "repomd" entries look the same here.
        if (dynamic_cast<const SourceTalvo*>(source.get()) != nullptr) {
            std::ostringstream name;
            source->printName(name);
            text += name.str();
        } else if (dynamic_cast<const SourceRepodata*>(source.get()) != nullptr) {
            text += "repodata";
        } else if (dynamic_cast<const SourceDirectory*>(source.get()) != nullptr) {
            text += "directory";
        } else if (dynamic_cast<const SourceSysTalvoExt*>(source.get()) != nullptr) {
            text += "extensions";
        } else {
            text += "other";
        }
        text += ";";
    }
    return text;
}

// The priority is fixed at 1 because the tests below compare only kind and order.
AdditionalSource entry(const std::string& type, const std::string& url) {
    AdditionalSource result;
    result.type = type;
    result.priority = 1;
    result.url = url;
    return result;
}

// A manager over a repository, with the options as the defaults make them,
// and product builds whose description names the parts asked for.
class Manager : public testing::Test {
protected:
    // Reset before and after, because tests write straight into the shared Options instance and a
    // leftover useYum would change which sources a later test gets.
    void SetUp() override { resetOptions(); }
    void TearDown() override { resetOptions(); }
    // The run's options from an empty command line, built on next use.
    void resetOptions() {
        Options::argc = 0;
        Options::argv = nullptr;
        Options::useCommandLine(0, nullptr);
    }

    // The release name goes into the key, the apt fields and the description, so a value can be
    // traced back to its build when two are in use. A part that is not asked for simply has its
    // directory left empty.
    std::shared_ptr<Build> build(const std::string& release, bool updates = true, bool thirdparty = true) {
        auto made = std::make_shared<Build>(nullptr, "Debian", "Debian", "12", "x86_64", "bookworm", "",
                                            "talvo/" + release + "/debian-12-x86_64.xml", "");
        made->base_dir = "talvo";
        made->gpgcheck = true;
        made->gpg_public_key = "key-" + release;
        // Each build gets a description object of its own, so a test can change one build, as the
        // apt record test does, without affecting another.
        made->description = std::make_shared<BuildInfFile>();
        BuildInfFile& d = *made->description;
        d.release_id = release;
        d.build_dir = "dist";
        d.headers_file = "headers.gz";
        if (updates) d.updates_dir = "updates";
        if (thirdparty) d.thirdparty_dir = "thirdparty";
        d.build.apt_repository = "apt-" + release;
        d.build.apt_source = "deb " + release;
        d.build.os_release_name = "bookworm-" + release;
        return made;
    }

    // The mirror is a local directory, given with a trailing slash, and the tests that use this
    // fetcher leave it empty: adding a build's sources needs no file from it.
    FileFetcher fetcher() const { return FileFetcher(SourceUrl(mirror.path() + "/"), target.path(), nullptr); }

    wxtest::TempDir mirror;
    wxtest::TempDir target;
    // The managers are locals of the test bodies and refer to this repository, so they are gone
    // before it is destroyed.
    Repository repository;
};

// In the expected names the letter after "TalvoSource_" is the part (b distribution, u updates, t
// thirdparty) and the rest is the release. Updates need both a directory in the description and
// the option; the distribution itself is present in every case.
TEST_F(Manager, ABuildAddsDistributionUpdatesAndThirdpartyInThisOrderWithItsKey) {
    struct Case {
        const char* name;
        bool updates;
        bool thirdparty;
        bool useTalvoUpdates;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"all three", true, true, true, "TalvoSource_b_r1;TalvoSource_u_r1;TalvoSource_t_r1;"},
        {"updates switched off", true, true, false, "TalvoSource_b_r1;TalvoSource_t_r1;"},
        {"no updates directory", false, true, true, "TalvoSource_b_r1;TalvoSource_t_r1;"},
        {"distribution only", false, false, true, "TalvoSource_b_r1;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options::instance().useTalvoUpdates = c.useTalvoUpdates;
        // A new manager for each case, since sources from the previous one would otherwise stand
        // in front of the list.
        SourceManager manager(&repository);
        manager.addBuildSources(fetcher(), build("r1", c.updates, c.thirdparty));
        EXPECT_EQ(kinds(manager), c.expected);
        EXPECT_NE(dynamic_cast<const SourceDistTalvo*>(manager.sources.front().get()), nullptr);
        // Every part names the build's signing key.
        for (const std::shared_ptr<Source>& source : manager.sources) {
            // A cast to a reference throws on a mismatch, so a source of another class would fail
            // the test here instead of being skipped.
            const auto& part = dynamic_cast<const SourceTalvo&>(*source);
            EXPECT_TRUE(part.gpgCheck) << part.kind;
            EXPECT_EQ(part.gpgKey, "key-r1") << part.kind;
        }
    }
}

// Eight sources are added: three of r1, the extensions, three of r2 and one directory. Dropping r1
// must leave the other five in the order in which they were added.
TEST_F(Manager, DroppingABuildsSourcesKeepsTheOthersInOrder) {
    SourceManager manager(&repository);
    const std::shared_ptr<Build> first = build("r1");
    const std::shared_ptr<Build> second = build("r2");
    manager.addBuildSources(fetcher(), first);
    manager.addExtensionSource(nullptr);
    manager.addBuildSources(fetcher(), second);
    // Without this the additional entry might be ignored, as the choice depends on useYum.
    Options::instance().useYum = 0;
    manager.addAdditionalSources({entry("directory", mirror.path())}, target.path(), nullptr);

    // Capturing starts only now, so the exact comparison below sees the lines of the drop and none
    // from adding the sources.
    wxtest::LogCapture log;
    manager.dropBuildSources(first);
    EXPECT_EQ(kinds(manager), "extensions;TalvoSource_b_r2;TalvoSource_u_r2;TalvoSource_t_r2;directory;");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"DEBUG: drop TalvoSource_b_r1", "DEBUG: drop TalvoSource_u_r1",
                                                     "DEBUG: drop TalvoSource_t_r1"}));
    // A second drop of the same build finds nothing and leaves the list alone.
    manager.dropBuildSources(first);
    EXPECT_EQ(kinds(manager), "extensions;TalvoSource_b_r2;TalvoSource_u_r2;TalvoSource_t_r2;directory;");
    // The dropped sources have left the repository too.
    EXPECT_EQ(repository.getSources().size(), 5u);
}

// Entries are used when yum is switched off, whatever the builds allow. They are ignored when yum
// is switched on. When the option is not set, the builds decide: native managers allowed means
// ignored, not allowed means used.
TEST_F(Manager, AdditionalSourcesFollowTheUseOfYumAndTheBuilds) {
    struct Case {
        int useYum;   // 2 not set, 1 yes, 0 no
        bool nativeAllowed;
        bool used;
    };
    const std::vector<Case> cases = {
        {2, false, true}, {2, true, false}, {1, false, false}, {1, true, false}, {0, false, true}, {0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("useYum " + std::to_string(c.useYum) + " native " + std::to_string(c.nativeAllowed));
        Options::instance().useYum = c.useYum;
        // The run without entries shows that the warning depends on something being ignored and
        // not on the options alone.
        for (bool withEntries : {true, false}) {
            SourceManager manager(&repository);
            // The permission has to be set before the entries are added, because
            // addAdditionalSources reads it to make its choice.
            manager.setReleaseRepodata(c.nativeAllowed);
            std::vector<AdditionalSource> entries;
            if (withEntries) entries = {entry("directory", mirror.path()), entry("directory", target.path())};
            wxtest::LogCapture log;
            manager.addAdditionalSources(entries, target.path(), nullptr);
            EXPECT_EQ(kinds(manager), c.used && withEntries ? "directory;directory;" : "");
            EXPECT_EQ(log.count(kIgnored), !c.used && withEntries ? 1 : 0);
            // Counting all lines as well makes sure that nothing besides the warning is logged,
            // and nothing at all when the entries are used.
            EXPECT_EQ(log.lines().size(), !c.used && withEntries ? 1u : 0u) << testing::PrintToString(log.lines());
        }
    }
}

// The type must match exactly: "Directory" with a capital letter is refused like an unknown or
// empty one. The bad entry stands between two good ones, so the result shows that the first stays
// and the third is never reached.
TEST_F(Manager, AnUnknownTypeIsRefusedAndEarlierSourcesStay) {
    Options::instance().useYum = 0;
    for (const char* type : {"Directory", "rpm", ""}) {
        SCOPED_TRACE(type);
        SourceManager manager(&repository);
        wxtest::LogCapture log;
        EXPECT_EQ(wxtest::failureOf([&] {
                      manager.addAdditionalSources({entry("directory", mirror.path()), entry(type, mirror.path()),
                                                    entry("directory", target.path())},
                                                   target.path(), nullptr);
                  }),
                  "2,1,1,2|You specified an additional source incorrectly.\n");
        EXPECT_EQ(kinds(manager), "directory;");
        // The error text does not say which type was wrong; only the log line does.
        EXPECT_EQ(log.count("Incorrect additional source type: " + std::string(type)), 1)
            << testing::PrintToString(log.lines());
    }
}

TEST(AdditionalSourceDirectory, KeepsLettersDigitsDashAndUnderscore) {
    const struct {
        std::string location;
        std::string name;
    } cases[] = {
        {"/srv/repo 1", "_srv_repo_1"},
        {"Repo-2_x", "Repo-2_x"},
        {"http://u:p@host:8080/a?b=c", "http___u_p_host_8080_a_b_c"},
        {"/srv/r\xc3\xa9po", "_srv_r__po"},
        {"", ""},
    };
    // The location is printed on failure, since the loop sets no trace for its cases.
    for (const auto& c : cases) EXPECT_EQ(additionalSourceDirectory(c.location), c.name) << c.location;
}

// A yum repository of one real package, made by createrepo_c.
class YumRepository : public Manager {
protected:
    // The package must lie in Packages before createrepo_c runs, because the metadata describes
    // only what is there at that moment. The repository is shared by the suite and is only read by
    // the tests.
    static void SetUpTestSuite() {
        wxtest::shieldSystemRpmDatabase();
        repo = new wxtest::TempDir;
        wxtest::RpmRecipe recipe;
        recipe.name = "wx-extra";
        wxtest::runChecked({"mkdir", "-p", repo->path() + "/Packages"});
        wxtest::buildRpm(repo->path() + "/Packages", recipe);
        wxtest::runChecked({"createrepo_c", "--quiet", "--no-database", repo->path()});
    }
    static void TearDownTestSuite() { delete repo; }

    static wxtest::TempDir* repo;
};

wxtest::TempDir* YumRepository::repo = nullptr;

// Both entries point at the same local directory, so its single package is listed twice, once for
// each source. That gives the expected count of 2.
TEST_F(YumRepository, RepodataAndRepomdEntriesReadTheRepository) {
    Options::instance().useYum = 0;
    SourceManager manager(&repository);
    manager.addAdditionalSources({entry("repodata", repo->path()), entry("repomd", repo->path())}, target.path(),
                                 nullptr);
    EXPECT_EQ(kinds(manager), "repodata;repodata;");
    repository.getBriefInfo();
    EXPECT_EQ(repository.equalRangeByName(internString("wx-extra")).size(), 2u);
}

// The third entry is a valid repository and would have been added if the manager had gone on after
// the failure. The text of the failure is left open; only the fact that there was one counts.
TEST_F(YumRepository, ASourceThatCantBeMadeStopsTheEntries) {
    Options::instance().useYum = 0;
    SourceManager manager(&repository);
    const std::string failure = wxtest::failureOf([&] {
        manager.addAdditionalSources({entry("directory", mirror.path()), entry("repodata", mirror / "absent"),
                                      entry("repodata", repo->path())},
                                     target.path(), nullptr);
    });
    EXPECT_NE(failure, "none");
    EXPECT_EQ(kinds(manager), "directory;");
}

// Covers a repository read over HTTP, where a package has to be downloaded into a directory named
// after the URL, so that several repositories can share one target.
TEST_F(YumRepository, PackagesOfAServedRepositoryGoBelowTheTargetInTheirOwnDirectory) {
    Options::instance().useYum = 0;
    // The body asserts nothing itself but returns its verdict as text, which is checked after the
    // private host has finished.
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::Nginx nginx(repo->path());
        const std::string url = nginx.url() + "/";
        SourceManager manager(&repository);
        manager.addAdditionalSources({entry("repomd", url)}, target.path(), nullptr);
        // The list must be loaded first, because downloadPackage needs a package that the source
        // has put into the repository.
        repository.getBriefInfo();
        const Repository::PackageRange found = repository.equalRangeByName(internString("wx-extra"));
        if (found.size() != 1) return std::string("packages: ") + std::to_string(found.size());
        manager.sources.front()->downloadPackage(found[0]);
        // The closing slash makes the prefix test below match the whole directory name and not
        // just a name that begins the same way.
        const std::string expected = target / additionalSourceDirectory(url) + "/";
        return found[0]->getFileName().rfind(expected, 0) == 0 && wxtest::exists(found[0]->getFileName())
                   ? std::string("below ") + additionalSourceDirectory(url)
                   : "elsewhere: " + found[0]->getFileName();
    });
    EXPECT_EQ(result.rfind("below http___127_0_0_1_", 0), 0u) << result;
}

// Asking for apt records without any distribution source is an internal error, both with an empty
// manager and with additional sources only.
TEST_F(Manager, DistributionSourcesGiveTheAptRecords) {
    Options::instance().useYum = 0;
    SourceManager manager(&repository);
    EXPECT_NE(wxtest::failureOf([&] { manager.getDistAptSources(); }).find("source_manager.cpp, line 214."),
              std::string::npos);
    manager.addAdditionalSources({entry("directory", mirror.path())}, target.path(), nullptr);
    const std::string onlyAdditional = wxtest::failureOf([&] { manager.getDistAptSources(); });
    // The revision in the middle of the message changes between builds, so its beginning and its
    // end are checked separately.
    EXPECT_EQ(onlyAdditional.rfind("3,1,1,3|An internal error occured in wendrix, rev.", 0), 0u) << onlyAdditional;
    EXPECT_NE(onlyAdditional.find(" source_manager.cpp, line 214.\n"), std::string::npos) << onlyAdditional;

    const std::shared_ptr<Build> first = build("r1");
    const std::shared_ptr<Build> second = build("r2", false, false);
    second->base_dir = "";
    second->description->build.apt_repository.clear();
    // The first build also brings updates and thirdparty sources, yet gives one record: only
    // distribution sources count. The second has no apt repository and no base directory and still
    // gets its record, with those fields empty.
    manager.addBuildSources(fetcher(), first);
    manager.addBuildSources(fetcher(), second);
    std::vector<std::string> records;
    for (const AptSourceRecord& r : manager.getDistAptSources())
        records.push_back(r.aptRepository + "|" + r.aptSource + "|" + r.osReleaseName + "|" + r.productDir);
    EXPECT_EQ(records, (std::vector<std::string>{"apt-r1|deb r1|bookworm-r1|talvo", "|deb r2|bookworm-r2|"}));
}

// Versions are compared as text, byte by byte, and a call replaces the kept pair unless its
// version is smaller. So "2" stays against "10", because '2' is greater than '1', and of two equal
// versions the later URL wins.
TEST_F(Manager, PortsTarballKeepsTheGreaterVersionTextTheLaterOfEqualOnes) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> calls;   // (url, version)
        std::string url;
        std::string version;
    };
    // The byte case tells signed from unsigned comparison: \xc3 is 195 and beats 'z' at 122, but
    // as a signed char it would be negative and lose. An empty version is accepted as long as
    // nothing greater is kept.
    const std::vector<Case> cases = {
        {"2 then 10", {{"u1", "2"}, {"u2", "10"}}, "u1", "2"},
        {"10 then 2", {{"u1", "10"}, {"u2", "2"}}, "u2", "2"},
        {"empty twice", {{"u1", ""}, {"u2", ""}}, "u2", ""},
        {"equal", {{"u1", "1.0"}, {"u2", "1.0"}}, "u2", "1.0"},
        {"prefix is smaller", {{"u1", "1.0"}, {"u2", "1"}}, "u1", "1.0"},
        {"bytes unsigned", {{"u1", "\xc3"}, {"u2", "z"}}, "u1", "\xc3"},
        {"nothing after something", {{"u1", "3"}, {"u2", ""}}, "u1", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceManager manager(&repository);
        for (const auto& call : c.calls) manager.setPortsTarball(call.first, call.second);
        EXPECT_EQ(manager.portsTarballUrl, c.url);
        EXPECT_EQ(manager.portsTarballVersion, c.version);
    }
}

TEST_F(Manager, YumOfTheHighestMinimalVersionWinsTheFirstOfEqualOnes) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> calls;   // (source, minimal version)
        std::string source;
        std::string version;
        std::string failure;
    };
    // A call with an empty source is passed over, even with version 9.9. "0.0.0" does not rise
    // above the starting state, so s1 is not taken. An empty version beside a named source throws,
    // and the pair kept before it must survive.
    const std::vector<Case> cases = {
        {"segments as numbers", {{"s1", "3.2.22"}, {"s2", "3.2.9"}}, "s1", "3.2.22", "none"},
        {"greater later", {{"s1", "3.2.9"}, {"s2", "3.2.22"}}, "s2", "3.2.22", "none"},
        {"equal", {{"s1", "3.0"}, {"s2", "3.0"}}, "s1", "3.0", "none"},
        {"no source", {{"", "9.9"}}, "", "", "none"},
        {"not above nothing", {{"s1", "0.0.0"}}, "", "", "none"},
        {"empty beside a source", {{"s1", "3.0"}, {"s2", ""}}, "s1", "3.0",
         "1,1,1,3|Version is not specified. Error in Version, line 91.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceManager manager(&repository);
        // The failing call is the last one in its case, so the state checked below is the one the
        // exception left behind.
        EXPECT_EQ(wxtest::failureOf([&] {
                      for (const auto& call : c.calls) manager.setYumSource(call.first, call.second);
                  }),
                  c.failure);
        EXPECT_EQ(manager.yumSource, c.source);
        EXPECT_EQ(manager.yumMinimalVersion, c.version);
    }
}

// The permission only ever goes from false to true: one release that allows native managers is
// enough, and a later one that does not cannot take it back.
TEST_F(Manager, TheFirstReleaseThatAllowsNativeManagersDecides) {
    SourceManager manager(&repository);
    manager.setReleaseRepodata(false);
    EXPECT_FALSE(manager.nativePkgManagersAllowed);
    manager.setReleaseRepodata(true);
    manager.setReleaseRepodata(false);
    EXPECT_TRUE(manager.nativePkgManagersAllowed);
}

// The rpm reader is attached to the repository directly and never to the manager, so the reload
// has to find it through the repository.
TEST_F(Manager, ReloadsTheRepositorysRpmReaderNotTheManagedSources) {
    wxtest::shieldSystemRpmDatabase();
    wxtest::TempDir packages;
    wxtest::TempDir root;
    // The test installs into an rpm root of its own, which must be set up before the first package
    // goes in.
    wxtest::initRpmRoot(root.path());
    wxtest::RpmRecipe first;
    first.name = "wx-first";
    wxtest::RpmRecipe second;
    second.name = "wx-second";
    wxtest::installRpm(root.path(), {wxtest::buildRpm(packages.path(), first)});

    SourceManager manager(&repository);
    manager.reloadSystemRpmSource();   // no reader yet: nothing happens
    // Declared after the manager and within the test, so it is destroyed before the fixture's
    // repository it is attached to.
    SourceSysRPM installed(&repository, root.path());
    repository.getBriefInfo();
    EXPECT_NE(repository.findInstalled(internString("wx-first")), nullptr);
    EXPECT_EQ(repository.findInstalled(internString("wx-second")), nullptr);

    // The second package is installed after the list was read, so only a reload can bring it in.
    wxtest::installRpm(root.path(), {wxtest::buildRpm(packages.path(), second)});
    manager.reloadSystemRpmSource();
    EXPECT_NE(repository.findInstalled(internString("wx-first")), nullptr);
    EXPECT_NE(repository.findInstalled(internString("wx-second")), nullptr);
    // Exactly two packages means that the reload replaced the old entries; adding to them would
    // have listed wx-first twice.
    EXPECT_EQ(repository.getPkgList().size(), 2u);
    EXPECT_TRUE(manager.sources.empty());
}

// The registry keeps the first value in both cases but reacts differently to a conflict: another
// template name throws, while other port options only log a warning.
TEST(PortOptionsRegistry, TheFirstTemplateNameAndPortOptionsStay) {
    PortOptionsRegistry registry;
    registry.setOsTemplateName("centos-7");
    // Repeating the same name is no conflict and must not throw.
    registry.setOsTemplateName("centos-7");
    EXPECT_EQ(wxtest::failureOf([&] { registry.setOsTemplateName("debian-12"); }),
              "1,1,1,2|OS template name is already defined as centos-7 (try set name debian-12)\n");
    EXPECT_EQ(registry.osTemplateName, "centos-7");

    wxtest::LogCapture log;
    registry.setPortOptions("p", {{"b", "2"}, {"a", "1"}});
    // The same pairs in another order count as equal, since options are held sorted by key, which
    // is also why the warning prints a=1 before b=2.
    registry.setPortOptions("p", {{"a", "1"}, {"b", "2"}});
    // An empty set is a value like any other. Once it is stored for q, the later x=y differs from
    // it, is warned about and not taken over.
    registry.setPortOptions("q", {});
    registry.setPortOptions("q", {});
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    registry.setPortOptions("p", {{"a", "1"}});
    registry.setPortOptions("q", {{"x", "y"}});
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "Warning: Options for port is differ: \"p:(a=1,b=2) from previous config and \"p:(a=1) try set now.",
                  "Warning: Options for port is differ: \"q:(empty) from previous config and \"q:(x=y) try set now."}));
    EXPECT_EQ(registry.portOptions["p"], (PortOptionsRegistry::options_t{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(registry.portOptions["q"], PortOptionsRegistry::options_t{});

    // A repeated name is dropped and the first position stays, so five names in give three out, in
    // order of first appearance.
    for (const char* name : {"wx-a", "wx-b", "wx-a", "wx-c", "wx-b"}) appendUnique(registry.forceRemovePackages, name);
    EXPECT_EQ(registry.forceRemovePackages, (std::vector<std::string>{"wx-a", "wx-b", "wx-c"}));
}

} // namespace
