/*
 * Runs the rpm back end against scratch roots, mostly to check how a failure is reported and what
 * it leaves behind. A test builds an RpmRootWorld, hands packages to a RecordingInstaller and
 * takes the failure as text. It then compares that text with the summary the installer wrote, the
 * rpm commands in the log and rpm's own list of the root. Some tests go through installPackages,
 * which works group by group, while others call installPackageGroup directly to reach the handling
 * of one group. Cancellation and PATH are shared by the whole process, so they are put back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "installer_fixture.h"
#include "installers/rpm_group.h"
#include "packages/system/system_query.h"
#include "messages/messages.h"
#include "packages/rpm_package.h"
#include "rpm_root.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace {

using wxtest::RpmRecipe;
using wxtest::RpmRootWorld;
typedef std::vector<std::string> Lines;

// Version, release and architecture stay at the defaults of RpmRecipe, which is why the expected
// names below end in 1.0-1 or 1.0-1.noarch.
RpmRecipe recipe(const std::string& name, const std::map<std::string, std::string>& files) {
    RpmRecipe r;
    r.name = name;
    r.files = files;
    return r;
}

// Builds an expected error to compare through describeError. Its numbers stand before the bar in
// the failure text, as in "4,1,2,3|", so a test pins them together with the message.
error errorOf(int errorClass, int retry, int state, int support, const char* key) {
    error e(errorClass, retry, state, support);
    e << Messages::get(key);
    return e;
}

class RpmRunTest : public testing::Test {
protected:
    void SetUp() override {
        wxtest::freshOptions();
        Messages::get("installling_pkgs");
    }
    // onTerminationSignal leaves the cancellation set for the whole process; without the reset the
    // next test would start out cancelled.
    void TearDown() override { resetCancellation(); }

    // Made anew for each test but not for each case of a loop, so the later cases still see the
    // lines of the earlier ones.
    wxtest::LogCapture log;
};

// A set that rpm refuses stops at rpm's test of the whole set, before the
// first group: the report has rpm's own words, the root and the repository
// are as they were.
TEST_F(RpmRunTest, RefusedSetStopsBeforeTheFirstGroup) {
    struct Case {
        const char* name;
        RpmRecipe bad;
        bool bare;  // the resolver doesn't know its files
        const char* rpmSays;
    };
    RpmRecipe needy = recipe("wx-needy", {{"/opt/wx/needy", "needy"}});
    needy.requires_ = {"wx-ghost"};
    // The clash is added bare, since the repository would otherwise know both owners of
    // /opt/wx/shared. The other package is read in full, so its requirement is known and has to be
    // met by the phantom below.
    const std::vector<Case> cases = {
        {"file clash", recipe("wx-intruder", {{"/opt/wx/shared", "intruder"}}), true,
         "conflicts with file from package wx-owner"},
        {"requirement rpm can't meet", needy, false, "wx-ghost is needed by wx-needy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RpmRootWorld world({recipe("wx-owner", {{"/opt/wx/shared", "owner"}})});
        // The repository believes the requirement met; rpm knows better.
        std::istringstream phantom("F:wx-phantom-1.0-1.noarch.rpm\nN:wx-phantom\nV:1.0\nL:1\nA:noarch\nP:wx-ghost\nX:\n");
        // Loaded with type 's', so wx-phantom counts as installed and offers wx-ghost, though the
        // root has never held it.
        world.repository.addFromCache(phantom, 's', Repository::DUPS_KEEP_ALL, nullptr);
        wxtest::RecordingInstaller installer(world);
        const Package* first = world.available(recipe("wx-first", {{"/opt/wx/first", "first"}}));
        // The type is given because availableBare defaults to 'b', while the checks at the end
        // expect both packages to be still 'u'.
        const Package* bad = c.bare ? world.availableBare(c.bad, 'u') : world.available(c.bad);
        installer.installList = {first, bad};

        // The failure ends with rpm's own reason, the last lines of its
        // error output.
        const std::string failure =
            wxtest::failureOf([&] { installer.installPackages(installer.installList, false); });
        const std::string stopped = wxtest::describeError(errorOf(5, 1, 1, 3, "err_installation_stopped"));
        // describeError ends its text with a newline, which is cut off so that rpm's part can
        // follow the message. A result of 0 from rfind with position 0 means that the failure
        // starts with this text.
        EXPECT_EQ(failure.rfind(stopped.substr(0, stopped.size() - 1) + "\nrpm reported:\n", 0), 0u) << failure;
        EXPECT_NE(failure.find(c.rpmSays), std::string::npos) << failure;
        // A group is recorded on entry, before rpm is asked to install it, so an empty list means
        // that no group was even started.
        EXPECT_TRUE(installer.groups.empty());
        EXPECT_TRUE(wxtest::commandsRun(log).empty());
        const std::string head = "Rpm refused the packages to install, tested as one transaction:\nError: ";
        EXPECT_EQ(installer.summary.substr(0, head.size()), head);
        EXPECT_NE(installer.summary.find(c.rpmSays), std::string::npos) << installer.summary;

        EXPECT_EQ(world.rpmList(), Lines({"wx-owner-1.0-1"}));
        EXPECT_EQ(wxtest::readFile(world.root + "/opt/wx/shared"), "owner");
        EXPECT_FALSE(wxtest::exists(world.root + "/opt/wx/first"));
        // A package recorded as installed would have the type 's' by now.
        EXPECT_EQ(first->getType(), 'u');
        EXPECT_EQ(bad->getType(), 'u');
        EXPECT_TRUE(installer.getPackagesLeftInstalled().empty());
    }
}

// What stops the groups after some went in, which rpm's test of the whole
// set can not foresee (a payload directory that is a file in the root, an
// interruption): the failure names what the groups before left installed.
TEST_F(RpmRunTest, AStopAfterSomeGroupsNamesWhatTheyLeft) {
    class InterruptedAfterFirst : public wxtest::RecordingInstaller {
    public:
        using RecordingInstaller::RecordingInstaller;
        void installPackageGroup(cpkgs_t& group) override {
            RecordingInstaller::installPackageGroup(group);
            // Calls the handler directly, with no real signal sent. It comes after the base call
            // has returned, so the first group is fully installed and the stop falls before the
            // second.
            if (interrupt) onTerminationSignal(SIGINT);
        }
        bool interrupt = false;
    };
    struct Case {
        const char* name;
        bool interrupt;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"a later group fails", false, Messages::get("err_inst_rpms_cmd")},
        {"interrupted", true, Messages::get("user_canceled")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown runs only after the whole loop, so each case clears what an earlier one may
        // have left.
        resetCancellation();
        RpmRootWorld world;
        // wx-app needs /srv as a directory and so fails in its real run, while wx-base goes below
        // /opt and isn't affected.
        wxtest::writeFile(world.root + "/srv", "not a directory");
        InterruptedAfterFirst installer(world);
        installer.interrupt = c.interrupt;
        const Package* base = world.available(recipe("wx-base", {{"/opt/wx/base", "base"}}));
        RpmRecipe app = recipe("wx-app", {{"/srv/wx/app", "app"}});
        app.requires_ = {"wx-base"};
        // The list names wx-app first on purpose: its requirement has to bring wx-base into the
        // earlier group.
        installer.installList = {world.available(app), base};
        const std::string failure = wxtest::failureOf([&] { installer.installPackages(installer.installList, false); });
        const std::string left = (messageFormat("err_packages_left_installed") % "wx-base-1.0-1.noarch").str();
        EXPECT_NE(failure.find("|" + c.reason), std::string::npos) << failure;
        // Compares the end of the failure: the last left.size() + 1 characters are the message and
        // its closing newline.
        EXPECT_EQ(failure.substr(failure.size() - left.size() - 1), left + "\n");
        EXPECT_EQ(installer.getPackagesLeftInstalled(), cpkgs_t{base});
        EXPECT_EQ(world.rpmList(), Lines({"wx-base-1.0-1"}));
    }
}

// rpm's test run can't see everything: a payload directory that is a file
// fails only the real run.
TEST_F(RpmRunTest, FailedRealRunIsReported) {
    RpmRootWorld world;
    wxtest::writeFile(world.root + "/opt", "not a directory");
    wxtest::RecordingInstaller installer(world);
    const Package* package = world.available(recipe("wx-blocked", {{"/opt/wx/blocked", "x"}}));
    installer.installList = {package};
    const std::string failed = wxtest::describeError(errorOf(4, 1, 3, 3, "err_inst_rpms_cmd"));
    EXPECT_EQ(wxtest::failureOf([&] { installer.installPackages(installer.installList, false); })
                  .rfind(failed.substr(0, failed.size() - 1) + "\nrpm reported:\n", 0),
              0u);
    // Puts the command together from the same helpers, rpmProgram and shellCommand, so that the
    // quoting and options match the line in the summary.
    std::vector<std::string> argv = rpmProgram(world.root, "/var/lib/rpm");
    argv.insert(argv.end(), {"-U", package->getFileName()});
    const std::string real = shellCommand(argv);
    EXPECT_EQ(wxtest::commandsRun(log).size(), 2u);
    EXPECT_NE(installer.summary.find("Command line: " + real + "\nReturn code: "), std::string::npos)
        << installer.summary;
    EXPECT_EQ(world.rpmList(), Lines());
}

TEST_F(RpmRunTest, UnknownFirstMemberIsRefusedBeforeRpmRuns) {
    RpmRootWorld world;
    wxtest::RecordingInstaller installer(world);
    Package extension("ext-wx", "1.0");
    extension.setType('e');
    // The group is handed over directly, without installPackages and its test of the whole set.
    cpkgs_t group = {&extension};
    const error expected = errorOf(3, 1, 1, 3, "err_unkn_pkgtype");
    EXPECT_EQ(wxtest::failureOf([&] { installer.installPackageGroup(group); }), wxtest::describeError(expected));
    // No command was put together, so the report has an empty command line, and -1 stands in for a
    // return code.
    EXPECT_EQ(installer.summary, "Rpm failed to install packages:\n"
                                 "Error: Internal error in Installer, line 251: unknown package type.\n\n"
                                 "Command line: \nReturn code: -1\nOutput:\n\nError output:\n\n");
    EXPECT_TRUE(wxtest::commandsRun(log).empty());
}

// A file name full of shell syntax reaches rpm as one word.
TEST_F(RpmRunTest, FileNameRunsNothingElse) {
    RpmRootWorld world;
    const std::string built = wxtest::buildRpm(world.dir.path(), recipe("wx-odd", {{"/opt/wx/odd", "odd"}}));
    // Holds both kinds of quotes, a command substitution, a semicolon and backticks; each touch
    // would leave a file behind if a shell acted on it.
    const std::string odd = world.dir / "it's \"$(touch wx-pwned)\" ; touch wx-pwned2 `touch wx-pwned3`.rpm";
    wxtest::runChecked({"cp", built, odd});
    wxtest::RecordingInstaller installer(world);
    installer.installList = {world.availableFile(odd)};
    installer.installPackages(installer.installList, false);
    EXPECT_EQ(world.rpmList(), Lines({"wx-odd-1.0-1"}));
    // The touch commands name no directory, so their files would land in the working directory;
    // the world's directory is looked at as well.
    for (const char* name : {"wx-pwned", "wx-pwned2", "wx-pwned3"}) {
        EXPECT_FALSE(wxtest::exists(name)) << name;
        EXPECT_FALSE(wxtest::exists(world.dir / name)) << name;
    }
}

TEST_F(RpmRunTest, RemovalOfAnUnsafeNameIsRefused) {
    RpmRootWorld world({recipe("wx-old", {{"/opt/wx/old", "old"}})});
    wxtest::RecordingInstaller installer(world);
    cpkgs_t unsafe = {world.repository.addRemoverFor("wx-old $(reboot)")};
    // Compares only the numbers and the bar, eight characters, and leaves the wording of the
    // message open.
    EXPECT_EQ(wxtest::failureOf([&] { installer.installPackageGroup(unsafe); }).substr(0, 8), "6,1,1,3|");
    EXPECT_TRUE(wxtest::commandsRun(log).empty());
    EXPECT_EQ(world.rpmList(), Lines({"wx-old-1.0-1"}));
}

TEST_F(RpmRunTest, RunnerFailuresGetTheirOwnLine) {
    RpmRootWorld world;
    // An rpm that cannot be run at all (the shell's 255).
    const std::string bin = world.dir / "bin";
    wxtest::runChecked({"mkdir", bin});
    // Stands in for rpm once its directory is first in PATH. The world is built before that, as
    // its setup needs the real rpm.
    wxtest::writeFile(bin + "/rpm", "#!/bin/sh\nexit 255\n", 0755);
    // Copied into a string, because the pointer from getenv may no longer hold the old value after
    // setenv.
    const std::string path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    wxtest::RecordingInstaller installer(world);
    cpkgs_t group = {world.available(recipe("wx-a", {{"/opt/wx/a", "a"}}))};
    const std::string failure = wxtest::failureOf([&] { installer.installPackageGroup(group); });
    // failureOf hands the exception back as text, so this line is reached and the real rpm is
    // found again.
    setenv("PATH", path.c_str(), 1);
    // What rpm was to install stands under the line.
    EXPECT_EQ(failure, "4,1,2,3|Failed to execute a package installation command.\n" +
                           Messages::get("install_install_package") + "wx-a-1.0-1.noarch\n" +
                           Messages::get("err_exec_execfail") + "\n");
    // The script's exit code 255 appears in the report as -1, the value for a command that did not
    // run.
    EXPECT_NE(installer.summary.find("Return code: -1\n"), std::string::npos) << installer.summary;
}

TEST_F(RpmRunTest, CancelledRunWritesNoReport) {
    RpmRootWorld world;
    wxtest::RecordingInstaller installer(world);
    cpkgs_t group = {world.available(recipe("wx-a", {{"/opt/wx/a", "a"}}))};
    // The cancellation is already pending when the group starts, so the failure has to be reported
    // as a cancel and not as a failed rpm command.
    onTerminationSignal(SIGTERM);
    const std::string failure = wxtest::failureOf([&] { installer.installPackageGroup(group); });
    EXPECT_TRUE(cancelReported()) << failure;
    EXPECT_EQ(failure.find("Failed to execute"), std::string::npos) << failure;
    EXPECT_EQ(installer.summary, "");
}

} // namespace
