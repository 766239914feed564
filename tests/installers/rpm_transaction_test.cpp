#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/error.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "installer_fixture.h"
#include "installers/rpm_transaction.h"
#include "messages/messages.h"
#include "rpm_root.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/processes.h"
#include "support/test_support.h"

namespace {

using wxtest::RpmRecipe;
using wxtest::RpmRootWorld;
typedef std::vector<std::string> Lines;

// Leaves the other recipe fields at their defaults; a test that needs dependencies sets requires_
// on the result.
RpmRecipe recipe(const std::string& name, const std::string& version, const std::map<std::string, std::string>& files) {
    RpmRecipe r;
    r.name = name;
    r.version = version;
    r.files = files;
    return r;
}

// Renders the expected error through describeError, so that it can be compared whole with what
// failureOf returns. The four numbers lead the text, as in "6,1,3,3|" followed by the message.
std::string errorText(int errorClass, int retry, int state, int support, const char* key) {
    error e(errorClass, retry, state, support);
    e << Messages::get(key);
    return wxtest::describeError(e);
}

// The back end with the transaction step open to the test and the summary
// kept as the pieces it was written in.
class TransactionInstaller : public wxtest::RecordingInstaller {
public:
    // The writer captures this, so it must not be called after the installer is gone. It feeds
    // both records: pieces keeps the boundaries of the writes, summary the joined text.
    explicit TransactionInstaller(RpmRootWorld& world) : RecordingInstaller(world) {
        setSummaryWriter([this](const std::string& text) {
            pieces.push_back(text);
            summary += text;
        });
    }
    using Installer::runRpmTransaction;
    std::vector<std::string> pieces;
};

class RpmTransactionTest : public testing::Test {
protected:
    void SetUp() override { wxtest::freshOptions(); }
    // The cancellation test raises a request through a free function, outside any fixture object;
    // without this reset it could reach the tests that run after it in the same process.
    void TearDown() override { resetCancellation(); }

    wxtest::LogCapture log;
};

// The parent's side of the protocol, against stand-in helpers.
TEST_F(RpmTransactionTest, ParentCopiesJudgesAndStopsTheHelper) {
    // Numbered lines make a lost, repeated or reordered block visible in the comparison. The loop
    // overshoots, and the resize cuts the text to exactly 10000 bytes.
    std::string big;
    for (int i = 0; big.size() < 10000; ++i) big += "line " + std::to_string(i) + " of the output\n";
    big.resize(10000);
    struct Case {
        const char* name;
        std::string script;
        std::string failure;
        std::string summary;  // what the summary must hold
    };
    // The three ways a helper can end: exit 0 is success, a nonzero exit gives the class 6 error,
    // and death by a signal gives class 4 with its own message. Output written before the end must
    // reach the summary in each case.
    const std::vector<Case> cases = {
        {"both streams, 10000 bytes", "printf out; printf err >&2; cat BIG; exit 0", "none", "outerr" + big},
        {"failed", "echo 'ERROR: it broke' >&2; exit 1", errorText(6, 1, 3, 3, "err_rpmtrans_failed"),
         "ERROR: it broke\n"},
        {"killed", "echo dying; kill -KILL $$", errorText(4, 1, 2, 2, "err_rpmtrans_sig"), "dying\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RpmRootWorld world;
        wxtest::writeFile(world.dir / "big", big);
        std::string script = c.script;
        // BIG is a placeholder for the path of the file written above, which is known only once
        // this case's world exists; 3 is the placeholder's length.
        if (script.find("BIG") != std::string::npos) script.replace(script.find("BIG"), 3, world.dir / "big");
        wxtest::writeFile(world.dir / "helper", "#!/bin/sh\n" + script + "\n", 0755);
        wxtest::TransactionHelperScript helper(world.dir / "helper");
        TransactionInstaller installer(world);
        EXPECT_EQ(wxtest::failureOf([&] { installer.runRpmTransaction(RpmTransactionPlan()); }), c.failure);
        EXPECT_EQ(installer.summary, c.summary);
        // The first case yields 6 + 10000 = 10006 bytes, so with at most 4096 in a piece it must
        // arrive in three or more writes.
        for (const std::string& piece : installer.pieces) EXPECT_LE(piece.size(), 4096u);
    }
}

// A helper that cannot be started (here: an argument longer than the system
// takes) fails the step with the reason, naming the program, in the summary.
TEST_F(RpmTransactionTest, AHelperThatCannotStartFailsTheStepWithTheReason) {
    RpmRootWorld world;
    TransactionInstaller installer(world);
    RpmTransactionPlan plan;
    // 256 * 1024 is 262144 characters, above Linux's usual limit of 128 KiB for a single argument,
    // so the exec itself fails with E2BIG before any helper code runs.
    plan.installs.push_back({"/" + std::string(256 * 1024, 'p') + ".rpm", false});
    EXPECT_EQ(wxtest::failureOf([&] { installer.runRpmTransaction(plan); }),
              errorText(6, 1, 3, 3, "err_rpmtrans_failed"));
    EXPECT_EQ(installer.summary.substr(0, 7), "ERROR: ");
    EXPECT_TRUE(wxtest::contains(installer.summary, "/proc/self/exe: " + std::string(std::strerror(E2BIG))))
        << installer.summary;
}

TEST_F(RpmTransactionTest, CancellationSendsOneTerm) {
    RpmRootWorld world;
    // Ignores SIGTERM but counts it; says when its trap is set, and ends by
    // itself a second after the first TERM (or after a minute without one),
    // so that a second TERM would be counted too.
    const std::string terms = world.dir / "terms";
    // The script creates this file only after its trap is set. A TERM sent earlier would kill the
    // shell instead of being counted.
    const std::string ready = world.dir / "ready";
    // A shell runs a trap only once its foreground command has finished, so the waits are made of
    // 0.1 second sleeps: 600 of them for the minute, 10 for the last second.
    wxtest::writeFile(world.dir / "helper",
                      "#!/bin/sh\ntrap 'echo TERM >> " + terms + "' TERM\necho started\n: > " + ready +
                          "\ni=0\nwhile [ ! -s " + terms + " ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
                          "i=0\nwhile [ $i -lt 10 ]; do sleep 0.1; i=$((i+1)); done\n",
                      0755);
    wxtest::TransactionHelperScript helper(world.dir / "helper");
    TransactionInstaller installer(world);
    // runRpmTransaction blocks until the helper ends, so the request has to come from a second
    // thread. It calls the handler function directly and sends this process no signal.
    std::thread cancel([&ready] {
        EXPECT_TRUE(wxtest::waitForFile(ready, 60)) << "the helper never started";
        onTerminationSignal(SIGTERM);
    });
    const std::string failure = wxtest::failureOf([&] { installer.runRpmTransaction(RpmTransactionPlan()); });
    cancel.join();
    // The script outlives the TERM and exits 0, and the step then counts as successful: the
    // helper's own end decides the result, not the request to cancel.
    EXPECT_EQ(failure, "none");
    EXPECT_EQ(installer.summary, "started\n");
    EXPECT_EQ(wxtest::readFile(terms), "TERM\n");
}

// The real helper on an rpm root: a remover with its replacement is one
// transaction that erases every installed version of the old name.
TEST_F(RpmTransactionTest, RemoverAndReplacementRunAsOneTransaction) {
    // Two versions of one name are installed side by side, each with its own file, so that the
    // erasure of both can be seen on disk.
    RpmRootWorld world({recipe("wx-old", "1.0", {{"/opt/wx/old1", "one"}}),
                        recipe("wx-old", "2.0", {{"/opt/wx/old2", "two"}}),
                        recipe("wx-keep", "1.0", {{"/opt/wx/keep", "keep"}})});
    TransactionInstaller installer(world);
    // Nothing named wx-gone is installed; a remover without a target must not make the group fail.
    cpkgs_t group = {world.repository.addRemoverFor("wx-old"), world.repository.addRemoverFor("wx-gone"),
                     world.available(recipe("wx-new", "1.0", {{"/opt/wx/new", "new"}}))};
    EXPECT_EQ(wxtest::failureOf([&] { installer.installPackageGroup(group); }), "none") << installer.summary;

    EXPECT_EQ(world.rpmList(), Lines({"wx-keep-1.0-1", "wx-new-1.0-1"}));
    EXPECT_FALSE(wxtest::exists(world.root + "/opt/wx/old1"));
    EXPECT_FALSE(wxtest::exists(world.root + "/opt/wx/old2"));
    EXPECT_EQ(wxtest::readFile(world.root + "/opt/wx/new"), "new");
    // Removers appear in the repository's installed list under names starting with "dummy_"; they
    // stand for no package in rpm's database and are left out.
    Lines recorded;
    for (const std::string& name : world.repositoryInstalled())
        if (name.rfind("dummy_", 0) != 0) recorded.push_back(name);
    EXPECT_EQ(recorded, Lines({"wx-keep-1.0-1", "wx-new-1.0-1"}));
    const std::string& summary = installer.summary;
    EXPECT_EQ(summary.find("package "), 0u) << summary;
    EXPECT_NE(summary.find("\nCommitting changes...\n"), std::string::npos) << summary;
    // The first and last occurrence differ only if the name appears at least twice.
    EXPECT_NE(summary.find("wx-new"), summary.rfind("wx-new")) << summary;  // rpm's label too
    EXPECT_TRUE(log.contains("Installation with rpm transaction OK"));
}

// A refused transaction leaves the root exactly as it was.
TEST_F(RpmTransactionTest, RefusedTransactionChangesNothing) {
    struct Case {
        const char* name;
        bool truncated;
        std::vector<std::string> requires_;
        std::string reported;
    };
    // The first case has readable packages but a requirement nothing provides; the second has a
    // package file that cannot be read in full.
    const std::vector<Case> cases = {
        {"dependency problem", false, {"wx-ghost"}, "ERROR: " + Messages::get("err_rpmtrans_check")},
        {"truncated package file", true, {}, "ERROR: Unable to install the package "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RpmRootWorld world({recipe("wx-old", "1.0", {{"/opt/wx/old", "old"}})});
        TransactionInstaller installer(world);
        RpmRecipe next = recipe("wx-new", "1.0", {{"/opt/wx/new", "new"}});
        next.requires_ = c.requires_;
        const Package* fresh = world.available(next);
        // Cut only after the package has been made available, so that the damage is met by the
        // installation and not while the test sets up its package.
        if (c.truncated) std::filesystem::resize_file(fresh->getFileName(), 2000);
        cpkgs_t group = {world.repository.addRemoverFor("wx-old"), fresh};
        // The failure names what the transaction was to do, what rpm's
        // database holds of it, and ends in the transaction's own line.
        const std::string failure = wxtest::failureOf([&] { installer.installPackageGroup(group); });
        // rfind with position 0 matches only at the start, so this fixes the beginning of the
        // message and leaves open the rpm output that follows "rpm reported:".
        EXPECT_EQ(failure.rfind("6,1,3,3|" + Messages::get("install_install_package") + "wx-new-1.0-1.noarch; " +
                                    Messages::get("install_remove") + "wx-old\n" +
                                    "What rpm's database holds of these packages now:\n"
                                    "wx-new-1.0-1.noarch: not installed\nwx-old: still installed\nrpm reported:\n",
                                0),
                  0u)
            << failure;
        const std::string last = Messages::get("err_rpmtrans_failed") + "\n";
        EXPECT_EQ(failure.substr(failure.size() - last.size()), last) << failure;
        EXPECT_NE(installer.summary.find(c.reported), std::string::npos) << installer.summary;
        if (c.truncated) {
            EXPECT_NE(installer.summary.find((messageFormat("err_pkgread_rpmts") % fresh->getFileName()).str()),
                      std::string::npos)
                << installer.summary;
        } else {
            EXPECT_NE(installer.summary.find("wx-ghost is needed by wx-new"), std::string::npos) << installer.summary;
        }
        // Both refusals must come before the commit begins, which is why the old package, whose
        // remover is in the same group, has to survive in rpm's list, on disk and in the
        // repository.
        EXPECT_EQ(installer.summary.find("Committing changes..."), std::string::npos) << installer.summary;
        EXPECT_EQ(world.rpmList(), Lines({"wx-old-1.0-1"}));
        EXPECT_EQ(wxtest::readFile(world.root + "/opt/wx/old"), "old");
        EXPECT_FALSE(wxtest::exists(world.root + "/opt/wx/new"));
        EXPECT_EQ(world.repositoryInstalled(), Lines({"wx-old-1.0-1"}));
    }
}

} // namespace
