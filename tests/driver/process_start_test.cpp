// The built program started as a careless or hostile caller starts it: with
// standard streams closed, or with signals ignored or blocked. It runs as it
// would otherwise, or fails with its own message; what it writes never
// lands where it would not write otherwise.

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/message_format.h"
#include "messages/messages.h"
#include "hostile_start.h"
#include "listings/loaded_tree.h"
#include "program_world.h"
#include "wizard_session.h"
#include "support/private_host.h"
#include "support/test_support.h"

namespace {

using wxtest::contains;
using wxtest::Findings;
using wxtest::HostileStart;
using wxtest::ProgramWorld;
using wxtest::StartStream;

const char kLockFile[] = "/tmp/qvx-installer.lock";

std::string readIfThere(const std::string& path) { return wxtest::exists(path) ? wxtest::readFile(path) : ""; }

std::vector<std::string> withSource(std::vector<std::string> words, const ProgramWorld& world) {
    words.insert(words.end(), {"--source", world.url()});
    return words;
}

struct ClosedStreamsRow {
    const char* name;
    std::vector<std::string> before;   // a sane run first, when given
    std::vector<std::string> args;
    StartStream in, out, err;
    int status;
    // Texts of the answer, which only standard output carries.
    std::vector<std::string> answer;
    // The packages then: talvo 18.0.2 with base and panel and its patches.
    bool installed;
};

// A descriptor the caller closed is not taken by the program's log or lock
// file: the answer goes nowhere, as the caller chose, which is no success
// (the program says so in its log), and the run does its work all the same.
TEST(ProcessStart, ClosedStandardStreamsTakeNoneOfTheProgramsFiles) {
    const std::string failedAnswer = (messageFormat("err_filewrite2") % "/dev/stdout" % strerror(EBADF)).str();
    const std::vector<ClosedStreamsRow> rows = {
        {"list, standard output closed", {}, {"list"}, StartStream::Null, StartStream::Closed, StartStream::Capture, 1,
         {"--- prod_id"}, false},
        {"XML list, standard output closed",
         {},
         {"list", "talvo", "--xml"},
         StartStream::Null,
         StartStream::Closed,
         StartStream::Capture,
         1,
         {"<?xml", "<wendrix"},
         false},
        {"update, all three closed",
         {"install", "talvo", "--components", "base,panel", "--skip-patch"},
         {"update", "talvo"},
         StartStream::Closed,
         StartStream::Closed,
         StartStream::Closed,
         1,
         {},
         true},
        {"XML install in the background, all three closed",
         {},
         {"--select-product-id", "talvo", "--select-release-latest", "--install-component", "base",
          "--install-component", "panel", "--enable-xml-output"},
         StartStream::Closed,
         StartStream::Closed,
         StartStream::Closed,
         1,
         {"<?xml", "Installation started"},
         true},
    };
    for (const ClosedStreamsRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string result = wxtest::inPrivateHost({}, [&] {
            Findings findings;
            ProgramWorld world;
            if (!row.before.empty()) {
                const wxtest::RunResult before = world.run(withSource(row.before, world));
                findings.expect(before.status == 0, "the run before", &before);
            }
            wxtest::stopStatusServerAndWait();
            if (wxtest::exists(kLockFile) && truncate(kLockFile, 0) != 0) return std::string("truncate");
            const std::set<std::string> processes = wxtest::caseProcessIds();
            HostileStart start;
            start.in = row.in;
            start.out = row.out;
            start.err = row.err;
            const wxtest::HostileOutcome run = wxtest::runHostile(withSource(row.args, world), start);
            // A run gone to the background ends later.
            findings.expect(wxtest::whatRunsLeft(processes, 120).empty(), "what the run left");
            const std::string log = ProgramWorld::logSince(0);
            findings.expect(run.status == row.status, "status " + std::to_string(run.status) + ":\n" + run.err);
            findings.expect(readIfThere(kLockFile).empty(), "the lock file holds:\n" + readIfThere(kLockFile));
            for (const std::string& text : row.answer)
                findings.expect(!contains(log, text), "the log holds the answer's " + text);
            findings.expect(contains(log, "ERROR: " + failedAnswer), "the log does not say: " + failedAnswer);
            if (row.installed) {
                const std::string mismatch = wxtest::talvoStateMismatch(true, true);
                findings.expect(mismatch.empty(), mismatch);
            }
            return findings.result();
        });
        EXPECT_EQ("", result);
    }
}

struct SignalsRow {
    const char* name;
    std::vector<std::string> args;
    std::vector<int> ignored, blocked;
    bool serves;   // the web interface, stopped with SIGTERM once it serves
};

// Children whose end the system would discard (SIGCHLD ignored by the
// caller) and a blocked mask are not the program's: an installation still
// learns how each package tool ended and succeeds, and the web interface
// still ends on SIGTERM.
TEST(ProcessStart, InheritedSignalDispositionsAndMaskDoNotStopTheRun) {
    const std::vector<std::string> install = {"install", "talvo", "--components", "base,panel"};
    const std::vector<SignalsRow> rows = {
        {"install, SIGCHLD ignored", install, {SIGCHLD}, {}, false},
        {"XML install in the background, SIGCHLD ignored",
         {"--select-product-id", "talvo", "--select-release-latest", "--install-component", "base",
          "--install-component", "panel", "--enable-xml-output"},
         {SIGCHLD},
         {},
         false},
        {"install, signals blocked", install, {}, {SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGALRM, SIGPIPE}, false},
        {"web interface, signals blocked", {"--web-interface", "--disable-browser"}, {}, {SIGINT, SIGTERM, SIGHUP}, true},
    };
    for (const SignalsRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string result = wxtest::inPrivateHost({}, [&] {
            Findings findings;
            ProgramWorld world;
            const std::set<std::string> processes = wxtest::caseProcessIds();
            HostileStart start;
            start.ignored = row.ignored;
            start.blocked = row.blocked;
            const wxtest::HostileOutcome run = wxtest::runHostile(withSource(row.args, world), start, row.serves, 120);
            findings.expect(!run.timedOut, "the run did not end within 120 s");
            // The web interface ends as a cancelled run, by its handler (or by the signal).
            const bool ended = row.serves ? run.status == 0 || run.status == 1 || run.status == 128 + SIGTERM
                                          : run.status == 0;
            findings.expect(ended,
                            "status " + std::to_string(run.status) + ":\n" + run.out + run.err);
            findings.expect(wxtest::whatRunsLeft(processes, 120).empty(), "what the run left");
            if (!row.serves) {
                const std::string mismatch = wxtest::talvoStateMismatch(true, true);
                findings.expect(mismatch.empty(), mismatch + "\n" + ProgramWorld::logSince(0));
            }
            return findings.result();
        });
        EXPECT_EQ("", result);
    }
}

struct PathRow {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> path;   // none: unset
    int status;
    std::string says;   // in the output
};

// A PATH with an empty or relative entry reaches into the working directory,
// where anybody who may write there could lay a "dpkg" or an "apt-get" for
// root to run: the program takes its tools from PATH's absolute directories
// only, and without any (PATH unset or empty) from the default ones.
TEST(ProcessStart, ToolsAreNeverTakenFromTheWorkingDirectory) {
    const std::vector<PathRow> rows = {
        {"install, PATH empty", {"install", "talvo", "--components", "base,panel"}, std::string(""), 0, ""},
        {"install, PATH with an empty entry last", {"install", "talvo", "--components", "base,panel"},
         std::string("/usr/sbin:/usr/bin:/sbin:/bin:"), 0, ""},
        {"list, the working directory first on PATH", {"list"}, std::string(".:/usr/sbin:/usr/bin:/sbin:/bin"), 0,
         "--- prod_id"},
        {"list, a relative directory on PATH", {"list"}, std::string("bin:/usr/sbin:/usr/bin:/sbin:/bin"), 0,
         "--- prod_id"},
        {"install, PATH unset", {"install", "talvo", "--components", "base,panel"}, std::nullopt, 0, ""},
    };
    for (const PathRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string result = wxtest::inPrivateHost({}, [&] {
            Findings findings;
            ProgramWorld world;
            // The recording tools in the working directory and in "bin" below it.
            std::filesystem::remove(wxtest::kRecordingToolsRan);
            wxtest::layRecordingTools();
            const wxtest::TempDir here;
            std::filesystem::copy(wxtest::kRecordingTools, here.path());
            std::filesystem::copy(wxtest::kRecordingTools, here / "bin");
            if (chdir(here.path().c_str()) != 0) return std::string("chdir");
            HostileStart start;
            start.env.emplace_back("PATH", row.path);
            const wxtest::HostileOutcome run = wxtest::runHostile(withSource(row.args, world), start);
            const std::string said = run.out + run.err;
            findings.expect(run.status == row.status && contains(said, row.says),
                            "status " + std::to_string(run.status) + ":\n" + said);
            findings.expect(readIfThere(wxtest::kRecordingToolsRan).empty(),
                            "tools of the working directory ran:\n" + readIfThere(wxtest::kRecordingToolsRan));
            if (row.status == 0 && row.args[0] == "install") {
                const std::string mismatch = wxtest::talvoStateMismatch(true, true);
                findings.expect(mismatch.empty(), mismatch);
            }
            wxtest::stopStatusServerAndWait();
            return findings.result();
        });
        EXPECT_EQ("", result);
    }
}

// The wizard's packages page shows the list in a pager, which a shell
// starts: the shell, too, searches only PATH's absolute directories, and no
// "less" or "more" of the working directory runs as root.
TEST(ProcessStart, TheWizardsPagerIsNeverTakenFromTheWorkingDirectory) {
    const std::string result = wxtest::inPrivateHost(wxtest::resolvingHost(), [] {
        Findings findings;
        ProgramWorld world;
        listingstest::editBuild(world.source(), true);
        std::filesystem::remove(wxtest::kRecordingToolsRan);
        wxtest::layRecordingTools();
        const wxtest::TempDir here;
        std::filesystem::copy(wxtest::kRecordingTools, here.path());
        // The terminal's shell, and so the program, start in the directory
        // the test is in.
        const std::string before = std::filesystem::current_path();
        if (chdir(here.path().c_str()) != 0) return std::string("chdir");
        wxtest::WizardSession wizard({"--source", world.url()}, 132, 50,
                                     {"PATH=.:/usr/sbin:/usr/bin:/sbin:/bin"});
        if (chdir(before.c_str()) != 0) return std::string("chdir back");
        using Steps = std::vector<wxtest::WizardStep>;
        const std::string stopped = wizard.play(
            Steps{{wxtest::kHelloPrompt, "F"},
                  {wxtest::kReleasesHeader, "", false},
                  {wxtest::kNumberPrompt, "F"},
                  {"[Y/n]:", "n"},
                  {wxtest::kTypesHeader, "", false},
                  {wxtest::kNumberPrompt, "F"},
                  {wxtest::text("diskspace_page_hdr"), "", false},
                  {"[F/b/q]:", "F"}} +
            wxtest::panelSettingsSteps("pw-1234") +
            Steps{{wxtest::text("packages_page_hdr"), "", false},
                  {"[F/b/q/s]:", "S"},
                  {"talvo-panel", "q", false},
                  {"[F/b/q/s]:", "q"}});
        findings.expect(stopped.empty(), stopped);
        wizard.exitStatus();
        findings.expect(readIfThere(wxtest::kRecordingToolsRan).empty(),
                        "tools of the working directory ran:\n" + readIfThere(wxtest::kRecordingToolsRan));
        wxtest::stopStatusServerAndWait();
        return findings.result();
    });
    EXPECT_EQ("", result);
}

} // namespace
