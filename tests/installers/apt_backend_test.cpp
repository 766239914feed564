/*
 * Tests how a request becomes apt-get runs and how their results come back. Some cases feed text
 * and package lists straight to the parsers and the hold-list check; others put InstallDeb over
 * recorded commands on the path and compare the command lines; the rest let apt-get and dpkg work
 * on packages built for the test. Failures are caught as text by wxtest::failureOf, "none" meaning
 * that nothing was thrown, and are compared in whole or by their start. With real products the
 * order is fixed: configureSystem, then resolvePackages to complete the list, then installPackages
 * on that list, and restoreIfConfigured last. What a back end reports goes to a summary writer,
 * which collects it in a string.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/options.h"
#include "core/error.h"
#include "core/fileops.h"
#include "installers/apt_plan.h"
#include "installers/apt_policy.h"
#include "installers/apt_products.h"
#include "installers/apt_world.h"
#include "installers/debian_apt_configurator.h"
#include "installers/hold_list.h"
#include "installers/install_deb.h"
#include "installers/install_rpm.h"
#include "installers/install_up2date.h"
#include "installers/install_yum.h"
#include "installers/up2date_configurator.h"
#include "installers/yum_configurator.h"
#include "installers/installer_fixture.h"
#include "packages/deb_package.h"
#include "packages/ext_catalog_package.h"
#include "packages/interned.h"
#include "packages/repository.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

// The space goes in front of a word once the text has something in it, so no list starts or ends
// with one and an empty list gives "". Since the words are only strung together, {"a b"} and {"a",
// "b"} give the same text: a comparison through this function does not prove where one argument
// ends.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// apt 2.6's "--just-print" lines, as captured, and what each plans.
TEST(AptPlanTest, PlanLinesAsApt26PrintsThem) {
    struct Case {
        const char* line;
        const char* expected;   // "action name version", or "" for no step
    };
    // A step takes its version from the round or square brackets right after the name, and an
    // architecture behind the name is dropped: "Purg legacy-tool:amd64 [1.0-2]" gives the name
    // "legacy-tool" and the version "1.0-2". Names with capitals or underscores yield no step at
    // all, rather than a shortened name.
    const std::vector<Case> cases = {
        {"Inst wx-lib (2.0-1 Product wx:bookworm [all])", "Inst wx-lib 2.0-1"},
        {"Conf wx-lib (2.0-1 Product wx:bookworm [all])", "Conf wx-lib 2.0-1"},
        {"Inst talvo-base (1:18.0.2-1 Talvo sample:bookworm [amd64])", "Inst talvo-base 1:18.0.2-1"},
        {"Remv legacy-tool [1.0]", "Remv legacy-tool 1.0"},
        {"Purg legacy-tool:amd64 [1.0-2]", "Purg legacy-tool 1.0-2"},
        {"Remv legacy-tool (1.0 Product wx:bookworm [all])", "Remv legacy-tool 1.0"},
        // Text before the action word does not stop the search.
        {"NOTE: Inst wx-app (1.0 x [all])", "Inst wx-app 1.0"},
        // An upgrade names the old version in brackets first: not read.
        {"Inst talvo-base [17.8.11-1] (18.0.2-1 Talvo sample:bookworm [amd64])", ""},
        {"Inst Upper_Case (1.0 x [all])", ""},
        {"Inst wx_under (1.0 x [all])", ""},
        {"The following NEW packages will be installed:", ""},
        {"0 upgraded, 2 newly installed, 1 to remove and 0 not upgraded.", ""},
    };
    for (const Case& c : cases) {
        // A line without a step becomes the empty string. A step that was found can't be mistaken
        // for that, because its text has at least the two spaces between action, name and version.
        const std::optional<AptPlanStep> step = parseAptPlanLine(c.line);
        EXPECT_EQ(step ? step->action + " " + step->name + " " + step->version : std::string(), c.expected) << c.line;
    }
}

// Installed packages from package-cache records.
class HoldList : public testing::Test {
protected:
    HoldList() {
        // The version and release stand on lines of their own: "V:1.0" with "L:1" is the 1.0-1
        // that the refusal to replace keep-me prints below. These three packages are what the
        // tests of this fixture find installed; the versions they ask for are higher, lower or
        // equal to these.
        std::istringstream records("N:legacy-tool\nV:1.0\nL:1\nA:x86_64\nX:\n"
                                   "N:keep-me\nV:1.0\nL:1\nA:x86_64\nX:\n"
                                   "N:plain\nV:2.0\nL:1\nA:x86_64\nX:\n");
        repository.addFromCache(records, 's', Repository::DUPS_KEEP_ALL, nullptr);
    }
    // The fixture keeps the package and hands out a plain pointer, which stays good when `made`
    // grows, since only the unique_ptrs move. The architecture is that of the installed records.
    const Package* make(const char* name, const char* version, char type = 'u') {
        made.push_back(std::make_unique<Package>(name, version));
        made.back()->setType(type);
        made.back()->setArch("x86_64");
        return made.back().get();
    }

    Repository repository;
    // Owns what make() returns; the lists in the cases hold bare pointers into it, so nothing may
    // be taken out before a test ends.
    std::vector<std::unique_ptr<Package>> made;
};

// Each row calls checkHoldList directly, so that the APT flag can be set without a back end. The
// next test repeats the main rows through the back ends themselves.
TEST_F(HoldList, RefusesRemovalsAndReplacementsOfHeldPackages) {
    const std::string rmhold = "5,1,1,1|Unable to remove the package legacy-tool because you told the system not to do so.\n";
    const std::string replace =
        "5,1,1,1|Unable to replace the package keep-me-1.0-1.x86_64 because you told the system not to do so.\n";
    // The cast is allowed because make() creates the object non-const and only returns it as
    // const; addObsolete has to change it. "gone-tool" comes first on purpose: with the pattern
    // "^legacy-tool$" the check must go on past it to the second name, and with "gone" it must
    // refuse although no such package is installed.
    Package* obsoleter = const_cast<Package*>(make("new-tool", "2.0-1"));
    obsoleter->addObsolete("gone-tool");
    obsoleter->addObsolete("legacy-tool");
    const Package* remover = repository.addRemoverFor("legacy-tool");
    // This is the repository's own record, not a new package of the same name and version. It
    // shows that an installed package in the list is passed over even when a hold pattern matches
    // it.
    const Package* installedItself = repository.findInstalled(StringPool::global().intern("keep-me"));
    ASSERT_NE(installedItself, nullptr);
    struct Case {
        const char* what;
        cpkgs_t list;
        std::vector<std::string> hold;
        bool apt;
        std::string expected;   // a prefix of the failure
    };
    // Patterns are searched for within the name, so "tool" holds legacy-tool while "^tool$" does
    // not. A hold refuses a replacement in both directions: against the installed 1.0-1, both
    // 2.0-1 and 0.5-1 fail, and only an equal version passes. With no hold, the APT flag decides
    // alone: plain 1.0-1 over the installed 2.0-1 passes with it and fails without. When two
    // packages offend, the first in list order is reported. The bad pattern fails with an empty
    // package list, so patterns are compiled whether or not there is a package to match.
    const std::vector<Case> cases = {
        {"held remover", {remover}, {"^legacy-tool$"}, true, rmhold},
        {"obsoleter of a held name", {obsoleter}, {"^legacy-tool$"}, true, rmhold},
        {"obsoleter of a name nobody has", {obsoleter}, {"gone"}, true, "5,1,1,1|Unable to remove the package gone-tool"},
        {"plain pattern matches inside", {remover}, {"tool"}, true, rmhold},
        {"anchored pattern matches the name only", {remover}, {"^tool$"}, true, "none"},
        {"replacement higher", {make("keep-me", "2.0-1")}, {"keep"}, true, replace},
        {"replacement lower", {make("keep-me", "0.5-1")}, {"keep"}, true, replace},
        {"same version passes", {make("keep-me", "1.0-1")}, {"keep-me"}, true, "none"},
        {"installed packages are not checked", {installedItself}, {"keep-me"}, false, "none"},
        {"downgrade allowed with APT", {make("plain", "1.0-1")}, {}, true, "none"},
        {"downgrade refused on rpm", {make("plain", "1.0-1")}, {}, false,
         "5,1,1,2|You have a newer version of the plain package installed on your system.\nThe installation will "
         "not continue."},
        {"empty hold list", {remover, make("keep-me", "2.0-1")}, {}, false, "none"},
        {"first offender stops the check", {make("keep-me", "3.0-1"), remover}, {"keep", "legacy"}, true, replace},
        {"bad pattern", {}, {"("}, true, "0,1,1,2|Unable to compile the regular expression '('"},
    };
    for (const Case& c : cases) {
        const std::string failure = wxtest::failureOf([&] { checkHoldList(c.list, &repository, c.hold, c.apt); });
        // Only as much of the failure is compared as the row gives, so a row may leave out the
        // rest of a message. An expected "none" still catches a wrong refusal, as the failures
        // here start with their numeric code.
        EXPECT_EQ(failure.substr(0, c.expected.size()), c.expected) << c.what << ": " << failure;
    }
}

// A back end of the given kind whose install list the test sets.
template <typename Kind>
class WithList : public Kind {
public:
    // The request is empty, so the install list holds nothing until a test assigns it; the using
    // declaration makes that member reachable from outside the class.
    WithList(Repository* repository, SystemSpecificConfigurator* configurator)
        : Kind(repository, InstallRequest(), configurator) {}
    using Kind::installList;
};

// One back end with its kind hidden, so that all four fit in one vector. The list has to be set
// through a function, because after the conversion to Installer the member that WithList opens can
// no longer be named.
struct BackEnd {
    std::string name;
    std::unique_ptr<Installer> installer;
    std::function<void(const cpkgs_t&)> setList;
};

// The plain pointer is taken before the ownership moves into the result, since `made` is empty
// afterwards. The object itself stays where it is on the heap, so the function in setList works as
// long as the BackEnd keeps its installer, and not beyond that.
template <typename Kind>
BackEnd backEnd(const char* name, Repository* repository, SystemSpecificConfigurator* configurator) {
    auto made = std::make_unique<WithList<Kind>>(repository, configurator);
    WithList<Kind>* open = made.get();
    return {name, std::move(made), [open](const cpkgs_t& list) { open->installList = list; }};
}

// Every back end checks the plan the same way: held packages are neither
// removed nor replaced, and only APT and yum, which choose versions
// themselves, may install an older version than the installed one.
TEST_F(HoldList, EveryBackEndChecksThePlan) {
    wxtest::freshOptions();
    DebianAPTConfigurator apt("/srv/", wxtest::someComponentManager(), nullptr, &repository, InstallChoices());
    YumConfigurator yum("/srv/", nullptr, &repository, InstallChoices());
    Up2dateConfigurator up2date("/srv/", nullptr, &repository, InstallChoices());
    // Declared after the repository and the three configurators it points to, so it is destroyed
    // before them. The rpm back end goes without a configurator: the check of the plan needs none
    // there.
    std::vector<BackEnd> backEnds;
    backEnds.push_back(backEnd<InstallRPM>("rpm", &repository, nullptr));
    backEnds.push_back(backEnd<InstallDeb>("apt", &repository, &apt));
    backEnds.push_back(backEnd<InstallYum>("yum", &repository, &yum));
    backEnds.push_back(backEnd<InstallUp2date>("up2date", &repository, &up2date));
    const std::string rmhold = "5,1,1,1|Unable to remove the package legacy-tool because you told the system not to do so.\n";
    const std::string replace =
        "5,1,1,1|Unable to replace the package keep-me-1.0-1.x86_64 because you told the system not to do so.\n";
    const std::string downgrade = "5,1,1,2|You have a newer version of the plain package installed on your system.";
    struct Case {
        const char* what;
        cpkgs_t list;
        std::vector<std::string> hold;
        std::map<std::string, std::string> expected;   // by back end: a prefix of the failure
    };
    // The "older version" row is where the back ends part: plain is installed as 2.0-1 and 1.0-1
    // is asked for, which rpm and up2date refuse and apt and yum let through. The hold rows expect
    // one and the same text from the four of them.
    const std::vector<Case> cases = {
        {"held package removed", {repository.addRemoverFor("legacy-tool")}, {"^legacy-tool$"},
         {{"rpm", rmhold}, {"apt", rmhold}, {"yum", rmhold}, {"up2date", rmhold}}},
        {"held package replaced", {make("keep-me", "2.0-1")}, {"^keep-me$"},
         {{"rpm", replace}, {"apt", replace}, {"yum", replace}, {"up2date", replace}}},
        {"older version", {make("plain", "1.0-1")}, {},
         {{"rpm", downgrade}, {"apt", "none"}, {"yum", "none"}, {"up2date", downgrade}}},
    };
    for (const Case& c : cases) {
        for (const BackEnd& each : backEnds) {
            SCOPED_TRACE(std::string(c.what) + " on " + each.name);
            // The installers are shared by all rows, so the list of the row before must be
            // replaced before the check runs.
            each.setList(c.list);
            const std::string failure = wxtest::failureOf([&] { each.installer->checkPackageSet(c.hold); });
            // at() throws when a row has no entry for a back end, so a back end added to the
            // vector without an expectation fails the test instead of going unchecked.
            const std::string& expected = c.expected.at(each.name);
            EXPECT_EQ(failure.substr(0, expected.size()), expected);
        }
    }
}

// A request of nothing but its target release.
InstallRequest targetRequest(const std::string& release) {
    InstallRequest request;
    request.targetRelease = release;
    return request;
}

// An APT back end over a configurator that touches nothing.
class AptBackEnd : public testing::Test {
protected:
    // The members are made in the order of their declaration, whatever the order written here: the
    // options first, then the repository, then the configurator that takes its address, then the
    // installer that takes both. Moving a declaration below would hand out a pointer to a member
    // that is not made yet.
    AptBackEnd()
        : options(wxtest::freshOptions()),
          configurator("/srv/", wxtest::someComponentManager(), nullptr, &repository, InstallChoices()),
          installer(&repository, targetRequest("bookworm"), &configurator) {
        installer.setSummaryWriter([this](const std::string& text) { summary += text; });
    }
    // The type letter matters to the arguments: a 'b' package is asked for with its version,
    // "talvo-base=1:18.0.2-1", while a 'u' package goes by its bare name and leaves the version to
    // apt.
    const Package* deb(const char* name, const char* version, char type) {
        made.push_back(std::make_unique<DebPackage>(name, new DebVersion(version)));
        made.back()->setType(type);
        return made.back().get();
    }

    Options& options;
    Repository repository;
    DebianAPTConfigurator configurator;
    InstallDeb installer;
    std::string summary;
    std::vector<std::unique_ptr<Package>> made;
};

TEST_F(AptBackEnd, CommandAndPackageArguments) {
    ExtCatalogPackage extension("ext-tool", "1.0");
    extension.setType('e');
    // The repository lists the package but does not own it.
    made.push_back(std::make_unique<ExtCatalogPackage>("ext-installed", "1.0"));
    made.back()->setType('s');
    ASSERT_TRUE(repository.addPackage(made.back().get(), nullptr));
    // Both removers are made the same way. Only the name in the request's installedExtensions
    // tells them apart, so the first yields no argument and the second yields "old-tool-".
    const Package* extensionRemover = repository.addRemoverFor("ext-installed");
    const Package* plainRemover = repository.addRemoverFor("old-tool");
    const Package* built = deb("talvo-base", "1:18.0.2-1", 'b');
    const Package* update = deb("libfoo", "2.0-1", 'u');
    // The request tells what belongs to the extension catalogue.
    InstallRequest request = targetRequest("bookworm");
    request.extensionPackages = {&extension};
    request.installedExtensions = {"ext-installed"};
    const InstallDeb backEnd(&repository, request, &configurator);
    struct Case {
        cpkgs_t list;
        bool skip;
        const char* expected;
    };
    // A trailing minus makes apt-get remove a package within an install run, and "name=version"
    // pins one. The skip flag leaves out the pinned build packages: {built, update} shrinks from
    // two arguments to "libfoo". In the last row the extension vanishes and the other three keep
    // their order.
    const std::vector<Case> cases = {
        {{&extension}, false, ""},
        {{extensionRemover}, false, ""},
        {{plainRemover}, false, "old-tool-"},
        {{built, update}, false, "talvo-base=1:18.0.2-1 libfoo"},
        {{built, update}, true, "libfoo"},
        {{&extension, plainRemover, built, update}, false, "old-tool- talvo-base=1:18.0.2-1 libfoo"},
    };
    for (const Case& c : cases) EXPECT_EQ(joined(backEnd.packageArguments(c.list, c.skip)), c.expected);

    // apt-get would read such a name as an option rather than a package, so the whole call fails
    // instead of dropping that one argument.
    const Package* unsafe = deb("-o", "1.0", 'u');
    EXPECT_EQ(wxtest::failureOf([&] { installer.packageArguments({unsafe}, false); }),
              "6,1,1,3|The package name '-o' can not be handed to apt-get.\n");

    // Retry count 0 means no limit, which apt knows only as a large count.
    for (const auto& [count, retries] : std::vector<std::pair<int, std::string>>{{0, "1000"}, {1, "1"}, {3, "3"}}) {
        // The count is set before the back end is made, because the request is handed over in the
        // constructor; hence a new back end for each count.
        request.choices.retryCount = count;
        const InstallDeb counted(&repository, request, &configurator);
        // The installer's own package lists and cache, never the system's.
        EXPECT_EQ(joined(counted.aptGetCommand().argv()),
                  "apt-get -o Dir::State::Lists=/var/cache/wendrix/apt/lists -o Dir::Cache=/var/cache/wendrix/apt/cache "
                  "-o Dir::Cache::pkgcache=pkgcache.bin -o Dir::Cache::srcpkgcache=srcpkgcache.bin "
                  "--assume-yes --show-upgraded --purge --no-reinstall -o APT::Get::List-Cleanup=true -o "
                  "Dpkg::options::=--force-confdef -o Dpkg::options::=--force-confold -o "
                  "APT::Get::AllowUnauthenticated=false -o Acquire::Retries=" +
                      retries + " -t bookworm*");
    }
    // The release ends up behind "-t" with a star added, as in "bookworm*". A name with other
    // characters, here a semicolon, is refused while the command is put together, so there is no
    // command to run.
    InstallDeb unsafeRelease(&repository, targetRequest("bookworm;reboot"), &configurator);
    EXPECT_EQ(wxtest::failureOf([&] { unsafeRelease.aptGetCommand(); }),
              "6,1,1,3|The release name 'bookworm;reboot' can not be handed to apt-get.\n");
}

// The request alone decides the resolution's apt-get run: its bootstrapper
// packages first, the build's packages pinned to their versions, removals
// as "name-", nothing for the extension catalogue, and its target release.
TEST_F(AptBackEnd, RequestsBecomeTheResolutionRun) {
    ExtCatalogPackage extension("ext-tool", "1.0");
    extension.setType('e');
    const Package* remover = repository.addRemoverFor("old-tool");
    const Package* built = deb("talvo-base", "1:18.0.2-1", 'b');
    const Package* boot = deb("talvo-boot", "1.0-1", 'b');
    const Package* update = deb("libfoo", "2.0-1", 'u');
    // Ends in a space so that a row's text can follow directly. The requests below set no retry
    // count, so the 3 at the end is the request's default.
    const std::string common =
        "-o Dir::State::Lists=/var/cache/wendrix/apt/lists -o Dir::Cache=/var/cache/wendrix/apt/cache "
        "-o Dir::Cache::pkgcache=pkgcache.bin -o Dir::Cache::srcpkgcache=srcpkgcache.bin --assume-yes "
        "--show-upgraded --purge --no-reinstall -o APT::Get::List-Cleanup=true -o Dpkg::options::=--force-confdef -o "
        "Dpkg::options::=--force-confold -o APT::Get::AllowUnauthenticated=false -o Acquire::Retries=3 ";
    struct Case {
        const char* name;
        cpkgs_t bootstrapper;
        cpkgs_t packages;
        std::string release;
        std::string run;   // after the options
    };
    // In the second row the packages are given as {update, built} and keep that order; only the
    // bootstrapper's package is put in front of them. In the third the extension leaves no trace,
    // and the remover, though a package like the others, becomes "old-tool-".
    const std::vector<Case> cases = {
        {"build package", {}, {built}, "bookworm", "-t bookworm* --just-print install talvo-base=1:18.0.2-1"},
        {"bootstrapper first", {boot}, {update, built}, "bookworm",
         "-t bookworm* --just-print install talvo-boot=1.0-1 libfoo talvo-base=1:18.0.2-1"},
        {"removal and extension", {}, {&extension, remover, update}, "jammy",
         "-t jammy* --just-print install old-tool- libfoo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // apt-get and the failure's "dpkg -l" record their runs and fail.
        wxtest::RecordingPath path({"apt-get", "dpkg"}, 100);
        InstallRequest request;
        request.bootstrapperPackages = c.bootstrapper;
        request.packages = c.packages;
        request.targetRelease = c.release;
        request.extensionPackages = {&extension};
        InstallDeb backEnd(&repository, request, &configurator);
        // The first eight characters are the numeric code with its bar. The failure is wanted
        // here: the recorded apt-get exits with 100, so the resolution stops after its one run,
        // and that run is all there is to compare.
        EXPECT_EQ(wxtest::failureOf([&] { backEnd.resolvePackages(); }).substr(0, 8), "5,1,1,3|");
        EXPECT_EQ(path.runs("apt-get"), std::vector<std::string>{common + c.run});
        // Resolving puts the bootstrapper's packages into the run without adding them to, or
        // taking them from, the list the back end returns for them.
        EXPECT_EQ(backEnd.getBootstrapperPackages(), c.bootstrapper);
    }
}

// A request that cannot become apt-get's command line ends with the reason,
// before apt-get runs: the build of the base component may name no release
// (an add-on's build, when a catalogue leaves its product no component of
// its own at the top of the tree).
TEST_F(AptBackEnd, ARequestThatIsNoCommandLineIsRefusedWithItsReason) {
    wxtest::RecordingPath path({"apt-get", "dpkg"}, 100);
    const Package* built = deb("talvo-base", "1:18.0.2-1", 'b');
    const struct {
        const char* release;
        cpkgs_t packages;
        const char* expected;
    } rows[] = {
        {"", {built}, "6,1,1,3|The release name '' can not be handed to apt-get.\n"},
        {"bookworm", {deb("--purge", "1.0-1", 'u')}, "6,1,1,3|The package name '--purge' can not be handed to apt-get.\n"},
    };
    // Both rows share one recording, so the check after the loop covers them together. Each row
    // breaks just one thing: the first has a proper package but an empty release, the second a
    // proper release but a name that apt-get would take for its option.
    for (const auto& row : rows) {
        InstallRequest request = targetRequest(row.release);
        request.packages = row.packages;
        InstallDeb backEnd(&repository, request, &configurator);
        EXPECT_EQ(wxtest::failureOf([&] { backEnd.resolvePackages(); }), row.expected);
    }
    EXPECT_TRUE(path.runs("apt-get").empty());
}

// The extension bears the name of a package that gets debconf answers when APT installs it (see
// the Java test below). Here it belongs to the extension catalogue, so neither the answers nor
// apt-get may run, and the summary stays empty.
TEST_F(AptBackEnd, OnlyExtensionPackagesRunNothing) {
    wxtest::RecordingPath path({"apt-get", "debconf-set-selections"});
    ExtCatalogPackage extension("sun-java6-jre", "1.0");
    extension.setType('e');
    InstallRequest request = targetRequest("bookworm");
    request.extensionPackages = {&extension};
    InstallDeb backEnd(&repository, request, &configurator);
    backEnd.setSummaryWriter([this](const std::string& text) { summary += text; });
    cpkgs_t list = {&extension};
    backEnd.installPackages(list, false);
    EXPECT_TRUE(path.runs("apt-get").empty());
    EXPECT_TRUE(path.runs("debconf-set-selections").empty());
    EXPECT_EQ(summary, "");
}

TEST_F(AptBackEnd, FailingInstallReportsItsStatusAndOutput) {
    wxtest::AptWorld world;
    wxtest::LogCapture log(0);
    // Set by hand, in place of a scan of the sources, to bring the CD/DVD warning into the log.
    configurator.cdromSourceSeen = true;
    cpkgs_t list = {deb("wx-nowhere", "1.0", 'u')};
    // apt-get's own reason (its lists are empty here) comes with the failure.
    const std::string reason =
        "apt-get reported:\nE: The value 'bookworm*' is invalid for APT::Default-Release as such a release is not "
        "available in the sources";
    EXPECT_EQ(wxtest::failureOf([&] { installer.installPackages(list, false); }),
              "6,1,3,3|An error occurred on attempt to install packages.\n" + reason + "\n");
    EXPECT_TRUE(log.contains("Warning: The CD/DVD sources were detected in APT sources list."));
    // rfind with position 0 looks at the very start only, so a result of 0 means "begins with" and
    // anything else is a mismatch. The options between "apt-get" and "install" are left out of the
    // comparison; the next check picks the command line up again at its end.
    EXPECT_EQ(summary.rfind("Apt failed to install packages:\nError: An error occurred on attempt to install "
                            "packages.\n" + reason + "\n\nCommand line: DEBIAN_FRONTEND=noninteractive LANG=C LC_ALL=C apt-get ",
                            0),
              0u)
        << summary;
    EXPECT_NE(summary.find(" install wx-nowhere\nReturn code: 100\nOutput:\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\nError output:\nE: The value 'bookworm*'"), std::string::npos) << summary;
}

TEST_F(AptBackEnd, JavaPackagesGetTheirDebconfAnswersBeforeAptGet) {
    wxtest::AptWorld world;
    // A link planted where the answers once went is left alone.
    wxtest::writeFile("/tmp/planted-target", "mine\n");
    ASSERT_EQ(::symlink("/tmp/planted-target", "/tmp/wendrix3_debconf_answ"), 0);
    cpkgs_t list = {deb("wx-other", "1.0", 'u'), deb("sun-java6-jre", "6.26-0", 'u')};
    // The installation fails, as these packages are in no list apt-get has. That the answers are
    // in debconf's database all the same shows that they were given before apt-get started.
    EXPECT_EQ(wxtest::failureOf([&] { installer.installPackages(list, false); }).rfind(
                  "6,1,3,3|An error occurred on attempt to install packages.\napt-get reported:\nE: ", 0),
              0u);
    const std::string answers = wxtest::readFile("/var/cache/debconf/config.dat");
    EXPECT_NE(answers.find("Name: shared/accepted-sun-dlj-v1-1\nTemplate: shared/accepted-sun-dlj-v1-1\nValue: true"),
              std::string::npos)
        << answers;
    EXPECT_EQ(wxtest::readFile("/tmp/planted-target"), "mine\n");
    // The failed run must not leave its own answers file behind either.
    EXPECT_EQ(wxtest::AptWorld::filesBelow("/tmp").find("wendrix-debconf"), std::string::npos);
}

TEST_F(AptProducts, PlanCompletesTheListOnceAndAFailedPlanReportsTheDetails) {
    const wxtest::DebRecipe lib = wxtest::debRecipe("wx-lib", "2.0-1");
    const wxtest::DebRecipe app = wxtest::debRecipe("wx-app", "1.0-1", "Depends: wx-lib\n");
    const wxtest::DebRecipe broken = wxtest::debRecipe("wx-broken", "1.0-1", "Depends: wx-missing\n");
    add(wxtest::productBuild(mirror.path(), "wx", "WX_1", {lib, app, broken}));
    Options::instance().skipGpgCheck = true;
    auto apt = configurator();
    std::string summary;
    apt->configureSystem();
    wxtest::SelectionTree tree;
    // Only wx-app is asked for. wx-lib has to come from apt's plan, through the dependency.
    tree.request("app", repository, "wx-app", "1.0-1");
    std::unique_ptr<Installer> made(wxtest::installerOf(*apt, tree.manager(), &repository));
    // A cast to a reference throws when the configurator made another kind of installer, so the
    // test stops here rather than going on with a null pointer.
    InstallDeb& installer = dynamic_cast<InstallDeb&>(*made);
    installer.setSummaryWriter([&](const std::string& text) { summary += text; });
    std::string listed;
    for (const Package* p : installer.resolvePackages()) listed += std::string(p->getName()) + " ";
    // The planned dependency is added behind what was asked for, although apt installs it first.
    // The plan names wx-app too, which must not put it into the list a second time.
    EXPECT_EQ(listed, "wx-app wx-lib ");
    EXPECT_EQ(summary, "");

    // Gives the package listing in the failure's details a row whose name and version are known
    // beforehand: the "ii  wx-present" line looked for below.
    wxtest::AptWorld::dpkgInstall({wxtest::buildDeb(target.path(), wxtest::debRecipe("wx-present", "3.1-4"))});
    // One installer at a time: each owns the run's products progress.
    made.reset();
    wxtest::SelectionTree brokenTree;
    brokenTree.request("broken", repository, "wx-broken", "1.0-1");
    const std::unique_ptr<Installer> second(wxtest::installerOf(*apt, brokenTree.manager(), &repository));
    InstallDeb& failing = dynamic_cast<InstallDeb&>(*second);
    failing.setSummaryWriter([&](const std::string& text) { summary += text; });
    wxtest::LogCapture log(0);
    const std::string failure = wxtest::failureOf([&] { failing.resolvePackages(); });
    EXPECT_EQ(failure.rfind("5,1,1,3|Installation will not continue\n\nThe apg-get failed with the following message:\n",
                            0),
              0u)
        << failure;
    EXPECT_NE(failure.find("wx-broken : Depends: wx-missing but it is not installable"), std::string::npos);
    EXPECT_TRUE(log.contains("---X--- `apt-get` output ---------------------"));
    EXPECT_TRUE(log.contains("---------------------- `apt-get` output ---X---"));
    // The parts are looked for one by one, so their order in the summary is not tested. Both
    // installers write to the same string, but it was still empty after the first, so what is
    // found here comes from the failed resolution.
    for (const std::string& part :
         {std::string("Apt failed to resolve packages:\nError: Command (apt-get) exited with non-zero status (100).\n"),
          std::string("Collecting error details into the log file...\n"),
          std::string("Sources list:\n/etc/apt/sources.list.d/50nivolt_wendrix.list:\n## This is temporary"),
          std::string("/etc/apt/sources.list.d/debian.sources:\nTypes: deb\n"),
          std::string("Installed in system packages:\nDesired=Unknown/Install/Remove/Purge/Hold\n"),
          std::string("\nii  wx-present     3.1-4        all          ")})
        EXPECT_NE(summary.find(part), std::string::npos) << part << "\n---\n" << summary;
    apt->restoreIfConfigured();
}

// What stopped dpkg (a file another package of the host owns, a maintainer
// script that failed) comes with the failure in dpkg's words: apt-get's own
// error output only says that dpkg failed.
TEST_F(AptProducts, DpkgsOwnWordsComeWithAFailedInstallation) {
    wxtest::DebRecipe clash = wxtest::debRecipe("wx-clash", "1.0-1");
    clash.files = {{"/opt/sample-payload/wx/shared", "the product's\n"}};
    wxtest::DebRecipe failing = wxtest::debRecipe("wx-failing", "1.0-1");
    failing.scripts["postinst"] = "#!/bin/sh\nexit 1\n";
    add(wxtest::productBuild(mirror.path(), "wx", "WX_1", {clash, failing}));
    wxtest::DebRecipe admin = wxtest::debRecipe("wx-admin", "1.0-1");
    admin.files = {{"/opt/sample-payload/wx/shared", "the administrator's\n"}};
    // Must be installed before the product: dpkg refuses wx-clash only because the path already
    // belongs to another package.
    wxtest::AptWorld::dpkgInstall({wxtest::buildDeb(target.path(), admin)});
    Options::instance().skipGpgCheck = true;
    auto apt = configurator();
    apt->configureSystem();
    // The archive's path is the mirror's: file: sources are read in place.
    const struct {
        const char* package;
        std::string said;
    } rows[] = {
        {"wx-clash", "wx-clash_1.0-1_all.deb (--unpack):\n trying to overwrite '/opt/sample-payload/wx/shared', which is "
                     "also in package wx-admin 1.0-1\n"},
        {"wx-failing", "dpkg: error processing package wx-failing (--configure):\n installed wx-failing package "
                       "post-installation script subprocess returned error exit status 1\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.package);
        wxtest::SelectionTree tree;
        tree.request(row.package, repository, row.package, "1.0-1");
        const std::unique_ptr<Installer> installer(wxtest::installerOf(*apt, tree.manager(), &repository));
        // Resolving succeeds for both packages, since a simulated run neither unpacks files nor
        // runs maintainer scripts; the trouble shows only in installPackages. The list is a
        // reference handed out by the installer, which therefore has to live as long as it is
        // used.
        cpkgs_t& list = installer->resolvePackages();
        const std::string failure = wxtest::failureOf([&] { installer->installPackages(list, false); });
        EXPECT_EQ(failure.rfind("6,1,3,3|An error occurred on attempt to install packages.\napt-get reported:\n", 0), 0u)
            << failure;
        EXPECT_NE(failure.find("\ndpkg reported:\ndpkg: error processing "), std::string::npos) << failure;
        EXPECT_NE(failure.find(row.said), std::string::npos) << failure;
    }
    apt->restoreIfConfigured();
}

TEST_F(AptProducts, AvailabilityComesFromOneBatchAndSingleQueriesOutsideIt) {
    const wxtest::DebRecipe foo = wxtest::debRecipe("foo", "1.2-3");
    add(wxtest::productBuild(mirror.path(), "wx", "WX_1", {foo}));
    Options::instance().skipGpgCheck = true;
    const char* const variables[] = {"LC_ALL", "LANG", "http_proxy"};
    // Writes "(unset)" for a missing variable so that it differs from one set to nothing. The text
    // is taken before the configurator is made and again after the queries, to show that locale
    // and proxy are as they were.
    auto environment = [&] {
        std::string text;
        for (const char* name : variables) text += std::string(name) + "=" + (std::getenv(name) ? std::getenv(name) : "(unset)") + ";";
        return text;
    };
    const std::string before = environment();
    auto apt = configurator();
    apt->configureSystem();
    wxtest::LogCapture log(3);
    {
        wxtest::RecordingPath path({"apt-cache"});
        const std::vector<std::string> names = {"foo", "ghost"};
        apt->prepareAvailablePackagesList(names.begin(), names.end());
        const Package* found = apt->getAvailablePackage("foo");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getVersion().toString() + " " + found->getType() + " " + found->getFileName(),
                  "1.2-3 u package_from_apt_cache");
        // "ghost" was part of the batch and had no candidate, which is an answer in itself: the
        // check of the runs below finds the batch alone, with no second query for it.
        EXPECT_EQ(apt->getAvailablePackage("ghost"), nullptr);
        // Asked of the installer's own lists (and, on x86_64, with i386 beside
        // the system's architectures, which dpkg is not told of).
        EXPECT_EQ(path.runs("apt-cache"), std::vector<std::string>{joined(apt->stateOptions()) + " policy foo ghost"});
        EXPECT_EQ(joined(apt->stateOptions()).rfind(
                      "-o Dir::State::Lists=/var/cache/wendrix/apt/lists -o Dir::Cache=/var/cache/wendrix/apt/cache", 0),
                  0u);
        const Package* outside = apt->getAvailablePackage("wx-system-main");
        ASSERT_NE(outside, nullptr);
        EXPECT_EQ(outside->getVersion().toString(), "1.0-1");
        EXPECT_NE(apt->getAvailablePackage("wx-system-main"), nullptr);
        EXPECT_EQ(apt->getAvailablePackage("nothing-here"), nullptr);
        // One run for the batch, two for wx-system-main, which is asked for anew each time, and
        // one for nothing-here make four. Answers to single queries are thus not kept, not even
        // positive ones.
        EXPECT_EQ(path.runs("apt-cache").size(), 4u);
    }
    EXPECT_EQ(environment(), before);
    {
        wxtest::RecordingPath failing({"apt-cache"}, 1);
        const std::vector<std::string> names = {"foo"};
        apt->prepareAvailablePackagesList(names.begin(), names.end());
        // foo was found by the batch before, so a null here shows that a new batch discards the
        // old answers even when it fails. The failure is only logged, and foo still counts as
        // asked; a name outside the batch goes to a single query, whose failure is thrown.
        EXPECT_EQ(apt->getAvailablePackage("foo"), nullptr);
        EXPECT_EQ(log.count("prepareAvailablePackagesList failed: "), 1);
        EXPECT_EQ(wxtest::failureOf([&] { apt->getAvailablePackage("elsewhere"); }),
                  "4,1,1,2|Failed to retrieve the information about the elsewhere package from the apt repository.\n");
    }
    apt->restoreIfConfigured();
}

TEST(AptAvailabilityTest, BatchOutputAsAptCachePrintsIt) {
    // The lines come without apt-cache's indentation. The last one is a second candidate under
    // "gone:", which must not be taken after the first said "(none)".
    const std::vector<std::string> lines = {"foo:",
                                            "Installed: 1.0-1",
                                            "Candidate: 1.2-3",
                                            "Version table:",
                                            "*** 1.2-3 500",
                                            "500 http://m.example bookworm/main amd64 Packages",
                                            "libbar:i386:",
                                            "Installed: (none)",
                                            "Candidate: 2:0.9",
                                            "gone:",
                                            "Installed: (none)",
                                            "Candidate: (none)",
                                            "Candidate: 9.9"};
    std::string text;
    for (const apt_policy::Candidate& c : apt_policy::batchCandidates(lines))
        text += c.header + "=" + c.version + " (" + apt_policy::bareName(c.header) + ");";
    // Only the last colon of "libbar:i386:" is cut off, so the header keeps its architecture and
    // bareName removes it. The colon within the version 2:0.9 is kept, as it sets off the epoch.
    EXPECT_EQ(text, "foo=1.2-3 (foo);libbar:i386=2:0.9 (libbar);");
    // Headers don't matter to a single query: the first "Candidate:" line decides. That is 1.2-3
    // here, and in the next check it is "(none)", which gives "" although a version follows.
    EXPECT_EQ(apt_policy::singleCandidate(lines), "1.2-3");
    EXPECT_EQ(apt_policy::singleCandidate({"gone:", "Candidate: (none)", "Candidate: 1"}), "");
    EXPECT_EQ(apt_policy::singleCandidate({}), "");
}

} // namespace
