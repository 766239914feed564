// Which package-manager configurator the system gets, from the running
// system (the rc file's overrides), the rc keys USE_YUM and
// ALLOW_TO_USE_UP2DATE, what the loaded builds say about yum and what the
// base component is made of. Yum cannot run here: the table's yum rows make
// the real yum configurator but only record the check that yum is usable.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "config/options.h"
#include "core/fileops.h"
#include "driver/blocks_fixture.h"
#include "driver/configurator_choice.h"
#include "driver/run.h"
#include "driver/installer_factory.h"
#include "installers/debian_apt_configurator.h"
#include "installers/install_rpm.h"
#include "installers/up2date_configurator.h"
#include "installers/yum_configurator.h"
#include "messages/messages.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace {

using wxtest::BaseKind;

// Marks the system as registered for up2date. Only rows with `registered` set write it, and it has
// to be there before the configurator is chosen.
const char* const kRegistration = "/etc/sysconfig/rhn/systemid";

// The run's yum road with recording stand-ins, put back at scope end: the real
// YumConfigurator (`real`) or configurators named "yum 1", "yum 2"... that
// record what is done to them; ensureUsable is recorded in either case and
// fails its first `failures` calls.
class RecordingYumRoad {
public:
    // `saved` copies the run's road before the body replaces `make`, so the real factory stays
    // reachable and can be put back. The new `make` and `ensureUsable` both capture `this`, so
    // this object has to outlive every use of the road, including copies of it in another Run.
    RecordingYumRoad(driver::Run& run, bool real, int failures = 0)
        : run(run), saved(run.yumRoad), failuresLeft(failures) {
        run.yumRoad.make = [this, real](const std::string& source, SourceManager* manager, Repository* repository,
                                        const Options& options) {
            // Recorded before the name is built, so numbering starts at 1: the first call finds
            // one source and becomes "yum 1", the second "yum 2". The count runs on for the life
            // of this object, whichever Run asks.
            sources.push_back(source);
            const std::string name = "yum " + std::to_string(sources.size());
            driver::YumRoad::Made made;
            // Only the configurator is taken from the real road. Its own `ensureUsable` is dropped
            // and replaced below, which keeps yum from being run.
            if (real) made.configurator = saved.make(source, manager, repository, options).configurator;
            else made.configurator = std::make_unique<wxtest::RecordingConfigurator>(name, log);
            // The call is logged before it may fail, so failed tries show in `log` too. With
            // `failures` 1 the first call logs and throws, and the second logs and returns.
            made.ensureUsable = [this, name] {
                log.push_back(name + " ensure usable");
                if (failuresLeft > 0) {
                    --failuresLeft;
                    throw error(4, 1, 1, 2) << "yum is broken";
                }
            };
            return made;
        };
    }
    // Puts the real road back, so the run does not keep lambdas that point into a destroyed
    // object.
    ~RecordingYumRoad() { run.yumRoad = saved; }

    std::vector<std::string> sources;
    std::vector<std::string> log;

private:
    driver::Run& run;
    driver::YumRoad saved;
    // Counts down over all configurators made here, not for each one separately.
    int failuresLeft;
};

std::string kindOf(const SystemSpecificConfigurator* configurator) {
    if (configurator == nullptr) return "none";
    if (dynamic_cast<const DebianAPTConfigurator*>(configurator) != nullptr) return "apt";
    if (dynamic_cast<const Up2dateConfigurator*>(configurator) != nullptr) return "up2date";
    if (dynamic_cast<const YumConfigurator*>(configurator) != nullptr) return "yum";
    if (dynamic_cast<const wxtest::RecordingConfigurator*>(configurator) != nullptr) return "yum stand-in";
    return "other";
}

struct System {
    std::string vendor;
    std::string version;
};

// The overrides make the run see the given vendor and version whatever machine the test runs on;
// the row's own keys follow them.
std::vector<std::string> rcLines(const System& system, const std::vector<std::string>& keys) {
    std::vector<std::string> lines{"OVERRIDE_OS_NAME=Linux", "OVERRIDE_OS_VENDOR=" + system.vendor,
                                   "OVERRIDE_OS_VERSION=" + system.version, "OVERRIDE_OS_ARCH=x86_64"};
    lines.insert(lines.end(), keys.begin(), keys.end());
    return lines;
}

// The CentOS 5 rows show how the inputs weigh against each other. With a yum source, USE_YUM
// decides (yes gives yum without repodata, no gives none despite it), and unset follows repodata.
// Without a yum source repodata decides alone, so USE_YUM=no still gives yum. On el4, a registered
// up2date wins over repodata unless ALLOW_TO_USE_UP2DATE=no, and then repodata leads to yum.
TEST(ConfiguratorChoice, FollowsTheSystemTheRcKeysAndTheBuilds) {
    const System centos5{"CentOS", "5"}, centos4{"CentOS", "4"}, centos7{"CentOS", "7"}, cloud7{"CloudLinux", "7"},
        el4{"RedHat", "el4"}, el5{"RedHat", "el5"}, debian{"Debian", "12"}, ubuntu{"Ubuntu", "22.04"};
    const std::string yumSource = "http://127.0.0.1/yum/";
    const struct {
        const char* name;
        System system;
        std::vector<std::string> rcKeys;
        bool repodata;          // a build declares repodata="yes"
        std::string yumSource;  // the builds' yum element
        bool registered;        // up2date is configured
        BaseKind base;
        // One of the words kindOf returns; "yum" here means the real YumConfigurator.
        const char* expected;
    } rows[] = {
        {"CentOS 5, USE_YUM unset, repodata", centos5, {}, true, yumSource, false, BaseKind::Rpm, "yum"},
        {"CentOS 5, USE_YUM unset, no repodata", centos5, {}, false, yumSource, false, BaseKind::Rpm, "none"},
        {"CentOS 5, USE_YUM yes, no repodata", centos5, {"USE_YUM=yes"}, false, yumSource, false, BaseKind::Rpm, "yum"},
        {"CentOS 5, USE_YUM no, repodata", centos5, {"USE_YUM=no"}, true, yumSource, false, BaseKind::Rpm, "none"},
        {"CentOS 5, USE_YUM no, Debian base", centos5, {"USE_YUM=no"}, true, yumSource, false, BaseKind::Deb, "apt"},
        {"CentOS 5 without a yum source, repodata", centos5, {"USE_YUM=no"}, true, "", false, BaseKind::Rpm, "yum"},
        {"CentOS 5 without a yum source, no repodata", centos5, {"USE_YUM=yes"}, false, "", false, BaseKind::Rpm, "none"},
        {"CentOS 4 never yum", centos4, {"USE_YUM=yes"}, true, yumSource, false, BaseKind::Rpm, "none"},
        {"CentOS 7, repodata", centos7, {}, true, "", false, BaseKind::Rpm, "yum"},
        {"CentOS 7 with a yum source, repodata", centos7, {}, true, yumSource, false, BaseKind::Rpm, "yum"},
        {"CentOS 7, no repodata", centos7, {"USE_YUM=yes"}, false, yumSource, false, BaseKind::Rpm, "none"},
        {"CentOS 7, USE_YUM unset, no repodata", centos7, {}, false, yumSource, false, BaseKind::Rpm, "none"},
        {"CloudLinux 7, repodata", cloud7, {}, true, "", false, BaseKind::Rpm, "yum"},
        {"RedHat el4 with up2date", el4, {}, false, "", true, BaseKind::Rpm, "up2date"},
        {"RedHat el4 with up2date, repodata", el4, {}, true, "", true, BaseKind::Rpm, "up2date"},
        {"RedHat el4, up2date not allowed", el4, {"ALLOW_TO_USE_UP2DATE=no"}, false, "", true, BaseKind::Rpm, "none"},
        {"RedHat el4, up2date not allowed, repodata", el4, {"ALLOW_TO_USE_UP2DATE=no"}, true, "", true,
         BaseKind::Rpm, "yum"},
        {"RedHat el4 not registered", el4, {}, false, "", false, BaseKind::Rpm, "none"},
        {"RedHat el5 registered is no old Red Hat", el5, {}, true, "", true, BaseKind::Rpm, "yum"},
        {"Debian, Debian base", debian, {}, false, "", false, BaseKind::Deb, "apt"},
        {"Debian, Debian base, repodata", debian, {"USE_YUM=yes"}, true, yumSource, false, BaseKind::Deb, "apt"},
        {"Debian, rpm base", debian, {}, false, "", false, BaseKind::Rpm, "none"},
        {"Ubuntu, Debian base", ubuntu, {}, false, "", false, BaseKind::Deb, "apt"},
    };
    for (const auto& row : rows) {
        // Built anew for each row, so that one row's overrides and rc keys do not reach the next.
        wxtest::RcWorld world(rcLines(row.system, row.rcKeys));
        driver::Run& run = world.run();
        if (row.registered) {
            std::filesystem::create_directories("/etc/sysconfig/rhn");
            wxtest::writeFile(kRegistration, "registered\n");
        }
        wxtest::BaseTree tree(row.base);
        tree.sources.nativePkgManagersAllowed = row.repodata;
        tree.sources.yumSource = row.yumSource;
        // The real configurator is asked for so that kindOf can recognise it by its type.
        RecordingYumRoad yum(world.run(), true);
        std::unique_ptr<SystemSpecificConfigurator> chosen;
        // failureOf gives "none" when nothing was thrown, so a row that expects no configurator
        // still has to get there without an error.
        EXPECT_EQ(wxtest::failureOf([&] {
                      chosen = driver::configuratorFor(run, &tree.repository, "http://127.0.0.1/products.inf3",
                                                       &tree.components, &tree.sources);
                  }),
                  "none")
            << row.name;
        EXPECT_EQ(kindOf(chosen.get()), row.expected) << row.name;
        // A yum row must make one configurator and check it once. The source is the products
        // catalogue even in rows where the builds name a yum source of their own.
        if (kindOf(chosen.get()) == "yum") {
            EXPECT_EQ(yum.sources, std::vector<std::string>{"http://127.0.0.1/products.inf3"}) << row.name;
            EXPECT_EQ(yum.log, std::vector<std::string>{"yum 1 ensure usable"}) << row.name;
        }
        chosen.reset();
        // The file lies outside the row's world and would last into later rows: "RedHat el4 not
        // registered" would then find it and get up2date instead of none. It is called in rows
        // that wrote no file as well.
        fileops::remove(kRegistration);
    }
}

// On a Debian system a base made of rpm packages gets no configurator, and
// the installer is then the rpm back end.
TEST(ConfiguratorChoice, DebianSystemWithAnRpmBaseInstallsThroughRpm) {
    wxtest::RcWorld world(rcLines({"Debian", "12"}, {}));
    driver::Run& run = world.run();
    wxtest::BaseTree tree(BaseKind::Rpm);
    auto chosen = driver::configuratorFor(run, &tree.repository, "/srv/products.inf3", &tree.components,
                                          &tree.sources);
    // Ends the test on failure, because the installer below is made with a null configurator and
    // would no longer match the choice made here.
    ASSERT_EQ(chosen, nullptr);
    auto installer = driver::makeInstaller(&tree.repository, &tree.components, nullptr, &tree.sources);
    // Also fails when no installer was made at all, since the cast of a null pointer is null.
    EXPECT_NE(dynamic_cast<InstallRPM*>(installer.get()), nullptr);
}

TEST(ConfiguratorChoice, WithoutYumInTheBuildsTheNativeManagersAreLoggedAsDisabled) {
    for (bool repodata : {false, true}) {
        wxtest::RcWorld world(rcLines({"Debian", "12"}, {}));
        driver::Run& run = world.run();
        wxtest::BaseTree tree(BaseKind::Deb);
        // The flag alone decides about the log line. The Debian base gets apt with either value,
        // as the table above shows, so the line does not depend on the configurator chosen.
        tree.sources.nativePkgManagersAllowed = repodata;
        wxtest::LogCapture log(2);
        driver::configuratorFor(run, &tree.repository, "/srv/products.inf3", &tree.components, &tree.sources);
        EXPECT_EQ(log.count("The use of native package managers (such as yum and zypper) is not supported"),
                  repodata ? 0 : 1)
            << repodata;
    }
}

// The first failure is logged and the same configurator is checked again; a second failure goes to
// the caller. With two failures the text is therefore logged once and thrown once, and the
// configurator is deleted on the way out.
TEST(ConfiguratorChoice, YumThatCannotBeUsedGetsOneMoreTry) {
    const struct {
        int failures;
        const char* failure;
        std::vector<std::string> calls;
        int logged;
    } rows[] = {
        {0, "none", {"yum 1 ensure usable"}, 0},
        {1, "none", {"yum 1 ensure usable", "yum 1 ensure usable"}, 1},
        {2, "4,1,1,2|yum is broken\n", {"yum 1 ensure usable", "yum 1 ensure usable", "yum 1 deleted"}, 1},
    };
    for (const auto& row : rows) {
        wxtest::RcWorld world(rcLines({"CentOS", "7"}, {}));
        driver::Run& run = world.run();
        wxtest::BaseTree tree(BaseKind::Rpm);
        tree.sources.nativePkgManagersAllowed = true;
        RecordingYumRoad yum(world.run(), false, row.failures);
        wxtest::LogCapture log(2);
        std::unique_ptr<SystemSpecificConfigurator> chosen;
        EXPECT_EQ(wxtest::failureOf([&] {
                      chosen = driver::configuratorFor(run, &tree.repository, "/srv/products.inf3",
                                                       &tree.components, &tree.sources);
                  }),
                  row.failure)
            << row.failures;
        // `chosen` still holds the configurator at this point, so a "deleted" line can only come
        // from one that was dropped inside configuratorFor.
        EXPECT_EQ(yum.log, row.calls) << row.failures;
        EXPECT_EQ(log.count("yum is broken"), row.logged) << row.failures;
    }
}

// The yum road as the program takes it. yum itself is never run: the builds'
// minimal yum version is met by the installed one; with no minimal version
// the system's yum is looked for, and there is none here; an older yum sends
// the configurator to the builds' yum catalogue, which fails to load here.
TEST(ConfiguratorChoice, TheYumRowMakesTheYumConfiguratorUsableOrFails) {
    // The rows count on there being no yum: with one installed, the second row would not fail as
    // expected and the real program could be run.
    ASSERT_FALSE(fileops::exists("/usr/bin/yum"));
    const struct {
        const char* name;
        std::string minimalYum;    // the builds' yum element
        std::string installedYum;  // the yum the system has
        std::string failure;       // its start
        // How often a line with the text in `tried` is expected. The row that succeeds leaves the
        // loop before this is looked at, so its 0 and "" are placeholders.
        int tries;                 // the lines the yum check logged
        const char* tried;
    } rows[] = {
        {"yum new enough", "3.4.3", "3.4.4", "none", 0, ""},
        {"no minimal version asked, no yum on the system", "", "3.4.4",
         "4,1,1,2|The Yum utility is not installed in your system.\n", 1, "The Yum utility is not installed"},
        {"yum older than asked", "3.4.3", "3.2.29", "1,1,1,2|Failed to read product information", 2,
         "Trying to update the Yum utility..."},
    };
    for (const auto& row : rows) {
        wxtest::RcWorld world(rcLines({"CentOS", "7"}, {}));
        driver::Run& run = world.run();
        wxtest::BaseTree tree(BaseKind::Rpm);
        tree.sources.nativePkgManagersAllowed = true;
        // Without a minimal version the yum source stays unset. Otherwise it names a file that
        // does not exist, so the row with the older yum fails when it loads that catalogue.
        if (!row.minimalYum.empty()) tree.sources.setYumSource("file:///srv/missing/yum.inf3", row.minimalYum);
        // One package record, whose V field carries the row's installed version: 3.4.4 meets the
        // asked 3.4.3, 3.2.29 does not. The row without a minimal version lists 3.4.4 too and
        // still fails, so the record alone does not make yum usable.
        std::istringstream installed("F:yum.rpm\nN:yum\nV:" + row.installedYum + "\nL:1\nA:noarch\nX:\n");
        tree.repository.addFromCache(installed, 's', Repository::DUPS_KEEP_ALL, nullptr);
        wxtest::LogCapture log;
        std::unique_ptr<SystemSpecificConfigurator> chosen;
        const std::string failure = wxtest::failureOf([&] {
            chosen = driver::configuratorFor(run, &tree.repository, "/srv/products.inf3", &tree.components,
                                             &tree.sources);
        });
        if (row.failure == "none") {
            EXPECT_EQ(failure, "none") << row.name;
            EXPECT_EQ(kindOf(chosen.get()), "yum") << row.name;
            EXPECT_EQ(log.count("Notice: seems yum is ready to use."), 1) << row.name;
            continue;
        }
        // Compares only the beginning, as the rest of the message is left open. A failure shorter
        // than the expected start does not match either.
        EXPECT_EQ(failure.compare(0, row.failure.size(), row.failure), 0) << row.name << ": " << failure;
        // The catalogue's own error, not the internal one of a yum
        // configurator that has no way to install yum.
        EXPECT_EQ(failure.find("internal error"), std::string::npos) << row.name << ": " << failure;
        // Both tries of the older yum log their attempt to update, hence 2. The missing yum is
        // logged for the first try only, as the second error is the one thrown, hence 1.
        EXPECT_EQ(log.count(row.tried), row.tries) << row.name << ": " << testing::PrintToString(log.lines());
    }
}

// Without packages there is nothing to tell an rpm base from a Debian one, so the choice ends in
// an error rather than in no configurator.
TEST(ConfiguratorChoice, ABaseWithoutPackagesIsNamed) {
    wxtest::RcWorld world(rcLines({"Debian", "12"}, {}));
    driver::Run& run = world.run();
    wxtest::BaseTree tree(BaseKind::NoPackages);
    EXPECT_EQ(wxtest::failureOf([&] {
                  driver::configuratorFor(run, &tree.repository, "/srv/products.inf3", &tree.components,
                                          &tree.sources);
              }),
              "1,1,1,3|There are no packages in the base component.\n");
}

// The notice's check runs once per set of inputs in the process, whichever
// configurator object asks; a change of USE_YUM alone (the same kind of
// configurator again) makes it run anew.
TEST(ConfiguratorChoice, TheNoticeIsComputedOncePerSetOfInputs) {
    wxtest::RcWorld world(rcLines({"CentOS", "7"}, {}));
    driver::Run& run = world.run();
    wxtest::BaseTree tree(BaseKind::Rpm);
    tree.sources.nativePkgManagersAllowed = true;
    RecordingYumRoad yum(world.run(), false);
    // The parameter hides the outer `run`, so the same steps can serve a second Run below.
    // configureSystem has to come before the notice is asked for, which fails on a configurator
    // that was not configured.
    auto choose = [&](driver::Run& run) {
        auto chosen = driver::configuratorFor(run, &tree.repository, "/srv/products.inf3", &tree.components,
                                              &tree.sources);
        chosen->configureSystem();
        return chosen;
    };
    auto first = choose(run);
    // A second object, "yum 2", with the same inputs. It is answered with the notice of "yum 1"
    // and is not checked itself.
    auto second = choose(run);
    EXPECT_EQ(driver::configuratorWarning(run, first.get()), "notice of yum 1");
    EXPECT_EQ(driver::configuratorWarning(run, second.get()), "notice of yum 1");
    EXPECT_EQ(driver::configuratorWarning(run, first.get()), "notice of yum 1");

    // Changes the shared options directly, with the run and the base left as they are. The next
    // configurator is the third one made, so a fresh check shows as "notice of yum 3", while a
    // kept notice would still name "yum 1".
    Options::instance().useYum = 1;
    auto third = choose(run);
    EXPECT_EQ(kindOf(third.get()), "yum stand-in");
    EXPECT_EQ(driver::configuratorWarning(run, third.get()), "notice of yum 3");
    Options::instance().useYum = 2;
    auto fourth = choose(run);
    EXPECT_EQ(driver::configuratorWarning(run, fourth.get()), "notice of yum 4");

    // Another run with the same inputs checks again; this run keeps its own.
    {
        driver::Run next;
        // Gives the new run the recording road as well, so the numbering goes on at 5 and its
        // check lands in the same log. The block ends the copy before `yum` is destroyed.
        next.yumRoad = run.yumRoad;
        auto fifth = choose(next);
        EXPECT_EQ(driver::configuratorWarning(next, fifth.get()), "notice of yum 5");
    }
    // The check made for the other run must not have replaced the notice this run keeps.
    EXPECT_EQ(driver::configuratorWarning(run, fourth.get()), "notice of yum 4");

    // The log also holds the usability checks and other calls, so only the notice checks are
    // picked out. "yum 2" is missing from them because its notice came from the one already kept.
    std::vector<std::string> checks;
    for (const std::string& line : yum.log)
        if (line.find("checked") != std::string::npos) checks.push_back(line);
    EXPECT_EQ(checks, (std::vector<std::string>{"yum 1 checked", "yum 3 checked", "yum 4 checked", "yum 5 checked"}));
}

TEST(ConfiguratorChoice, TheNoticeNeedsAConfiguredSystem) {
    wxtest::RcWorld world;
    driver::Run& run = world.run();
    std::vector<std::string> log;
    // Made directly and never configured, unlike those from `choose` in the test above.
    wxtest::RecordingConfigurator configurator("fresh", log);
    const std::string failure = wxtest::failureOf([&] { driver::configuratorWarning(run, &configurator); });
    // The first eight characters are the four error codes and the bar after them; the text that
    // follows is not compared.
    EXPECT_EQ(failure.substr(0, 8), "3,1,1,3|") << failure;
    // The error has to come before the configurator is asked for anything, so not even a check may
    // be recorded.
    EXPECT_TRUE(log.empty());
}

} // namespace
