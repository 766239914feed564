/*
 * Runs real shell lines through SystemCmd and checks what its owner sees: the stream, the exit
 * status, the log and the error raised at the end. Much of the behaviour lies in the destructor,
 * so many tests put the command in a block or in the lambda given to failureOf and look at the
 * log, a file or the error afterwards. The fixture gives each of its tests a log of its own in a
 * temporary folder. Pipe and commandName are tested apart from it at the end.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <regex>

#include <sys/stat.h>
#include <unistd.h>

#include "core/error.h"
#include "core/log.h"
#include "core/system_cmd.h"
#include "messages/messages.h"
#include "support/processes.h"
#include "support/error_text.h"
#include "support/test_support.h"

namespace {

// Reads until the end of the stream, so it returns once no process holds the writing end any more.
// Text is appended as a C string, and a NUL would cut the piece it stands in.
std::string readStream(FILE* file) {
    std::string text;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, file) != nullptr) text += buffer;
    return text;
}

using wxtest::failureOf;

const std::regex kStamp(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] )");

class SystemCmdTest : public testing::Test {
protected:
    void SetUp() override { Log::open(dir / "wendrix3.log", true); }
    // The log without time stamps.
    std::string logText() { return std::regex_replace(wxtest::readFile(dir / "wendrix3.log"), kStamp, ""); }

    // Declared before logScope and so destroyed after it: the folder still exists while the log's
    // scope ends.
    wxtest::TempDir dir;
    Log::Scope logScope;
};

TEST_F(SystemCmdTest, ReadsStandardOutputAsAStream) {
    SystemCmd cmd("printf 'first\\nsecond\\n'; printf 'third'", SystemCmd::OPEN_READ, true);
    EXPECT_EQ(readStream(cmd.file()), "first\nsecond\nthird");
    EXPECT_EQ(cmd.exitStatus(), 0);
    EXPECT_EQ(cmd.exitStatus(), 0) << "asking twice gives the same answer";
}

TEST_F(SystemCmdTest, StandardErrorGoesToTheLogOnly) {
    {
        SystemCmd cmd("echo 'to the log' >&2; echo 'second block' >&2", SystemCmd::OPEN_READ, true);
        EXPECT_EQ(readStream(cmd.file()), "");
    }
    const std::string log = logText();
    EXPECT_NE(log.find("wendrix: read output of echo 'to the log' >&2; echo 'second block' >&2\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("to the log\n"), std::string::npos) << log;
    EXPECT_NE(log.find("second block\n"), std::string::npos) << log;
}

struct ExitRow {
    const char* command;
    bool check;
    int status;          // exitStatus
    const char* raised;  // codes and text of the destructor's error, or "none"
};

// A failure is raised only with check on. A command ended by a signal has the status 127, the same
// as a program that isn't found.
const ExitRow kExits[] = {
    {"true", true, 0, "none"},
    {"false", false, 1, "none"},
    {"false", true, 1, "4,2,2,2|wendrix: Error in execution of false\n"},
    {"LANG=C env sh -c 'exit 3'", true, 3, "4,2,2,2|wendrix: Error in execution of -c\n"},
    {"kill -TERM $$", false, 127, "none"},
    {"kill -KILL $$", true, 127, "4,2,2,2|wendrix: Error in execution of kill\n"},
    {"no-such-program-wx", false, 127, "none"},
};

TEST_F(SystemCmdTest, ExitStatusAndCheck) {
    for (const ExitRow& row : kExits) {
        SCOPED_TRACE(row.command);
        int status = -1;
        std::string raised = failureOf([&] {
            SystemCmd cmd(row.command, SystemCmd::OPEN_READ, row.check);
            readStream(cmd.file());
            // Read before the lambda ends: the destructor raises the error there, and the status
            // would be lost.
            status = cmd.exitStatus();
        });
        EXPECT_EQ(status, row.status);
        EXPECT_EQ(raised, row.raised);
    }
}

TEST_F(SystemCmdTest, ErrorInFlightIsNotReplacedByTheCommandsFailure) {
    std::string raised = failureOf([] {
        SystemCmd cmd("false", SystemCmd::OPEN_READ, true);
        readStream(cmd.file());
        // Unwinding destroys cmd while this error is in flight. A second exception leaving the
        // destructor would end the process, so the failure of "false" has to stay silent although
        // check is on.
        throw error(5, 1, 1, 1) << "owner's own failure";
    });
    EXPECT_EQ(raised, "5,1,1,1|owner's own failure\n");
}

TEST_F(SystemCmdTest, ChildRunsInTheCLocale) {
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    setenv("LANG", "fr_FR.UTF-8", 1);
    SystemCmd cmd("echo \"$LC_ALL/$LANG\"", SystemCmd::OPEN_READ, true);
    EXPECT_EQ(readStream(cmd.file()), "C/C\n");
    unsetenv("LC_ALL");
    unsetenv("LANG");
}

TEST_F(SystemCmdTest, WriteModeFeedsTheCommandsInput) {
    const std::string target = dir / "written";
    {
        SystemCmd cmd("cat > '" + target + "'", SystemCmd::OPEN_WRITE, true);
        fputs("line one\nline two\n", cmd.file());
    }
    // Read after the block: the destructor has to flush the stream, close it and wait for cat
    // before the file is complete.
    EXPECT_EQ(wxtest::readFile(target), "line one\nline two\n");
}

TEST_F(SystemCmdTest, BrokenPipeIsAFailedWriteNotTheEndOfTheProcess) {
    const std::string answer = wxtest::inChild([] {
        // With the default action a write to a broken pipe ends the process, hence the child: the
        // test's own process stays out of it.
        signal(SIGPIPE, SIG_DFL);
        SystemCmd cmd("exec 0<&-; sleep 0.2", SystemCmd::OPEN_WRITE, false);
        std::string block(65536, 'x');
        bool failed = false;
        // The shell closes its input but lives on for 0.2 seconds. 64 blocks of 64 KiB are 4 MiB,
        // far more than a pipe holds by default, so some write meets the missing reader even if
        // the first ones come too early.
        for (int i = 0; i < 64 && !failed; ++i)
            failed = fwrite(block.data(), 1, block.size(), cmd.file()) != block.size() || fflush(cmd.file()) != 0;
        return std::string(failed && errno == EPIPE ? "write failed with EPIPE" : "no failure");
    });
    EXPECT_EQ(answer, "write failed with EPIPE");
}

TEST_F(SystemCmdTest, OwnerThatStopsReadingEarlyDoesNotHang) {
    std::string raised = failureOf([] {
        SystemCmd cmd("yes", SystemCmd::OPEN_READ, true);
        char line[16];
        ASSERT_NE(fgets(line, sizeof line, cmd.file()), nullptr);
        EXPECT_STREQ(line, "y\n");
    });
    EXPECT_EQ(raised, "4,2,2,2|wendrix: Error in execution of yes\n");
}

TEST_F(SystemCmdTest, ChildStartsWithSigpipeAtItsDefaultAction) {
    // An ignored signal stays ignored across exec, unlike a handler, so the child has to reset it
    // itself.
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    std::string status;
    {
        SystemCmd cmd("cat /proc/self/status", SystemCmd::OPEN_READ, true);
        status = readStream(cmd.file());
    }
    sigaction(SIGPIPE, &old, nullptr);
    EXPECT_FALSE(wxtest::ignoresSigpipe(status));
}

// Also when the owner has waited for the command itself (exitStatus), which
// spares the destructor its pause: the copier still ends first.
TEST_F(SystemCmdTest, BackgroundProcessHoldingStandardErrorDelaysTheEnd) {
    for (const bool ownerWaits : {false, true}) {
        const std::string words = ownerWaits ? "late words after the wait" : "late words";
        {
            SystemCmd cmd("(sleep 0.3; echo '" + words + "' >&2) &", SystemCmd::OPEN_READ, true);
            readStream(cmd.file());
            if (ownerWaits) {
                EXPECT_EQ(cmd.exitStatus(), 0);
            }
        }
        // The line feed matters: the log also holds the command line, where a quote follows the
        // words. The words differ between the rounds because both write to the same log.
        EXPECT_NE(logText().find(words + "\n"), std::string::npos)
            << "the destructor returned before the copier ended (owner waits: " << ownerWaits << ")";
    }
}

TEST_F(SystemCmdTest, ConcurrentChildrenDontInheritEachOthersPipes) {
    const std::string target = dir / "written";
    SystemCmd writer("cat > '" + target + "'", SystemCmd::OPEN_WRITE, true);
    char link[64] = {};
    // The link reads like "pipe:[123]" and is the same for both ends of a pipe, so either end
    // would be noticed in the lister.
    const std::string own = "/proc/self/fd/" + std::to_string(fileno(writer.file()));
    ASSERT_GT(readlink(own.c_str(), link, sizeof link - 1), 0);
    std::string descriptors;
    {
        // The final "true" keeps the status 0 when a readlink fails, as check is on.
        SystemCmd lister("for f in /proc/$$/fd/*; do readlink $f; done; true", SystemCmd::OPEN_READ, true);
        descriptors = readStream(lister.file());
    }
    EXPECT_NE(descriptors.find("pipe:"), std::string::npos) << descriptors;
    EXPECT_EQ(descriptors.find(link), std::string::npos) << link << " in\n" << descriptors;
}

TEST(PipeTest, ClosedEndIsReportedAndClosedOnce) {
    Pipe pipe;
    EXPECT_GE(pipe.in(), 0);
    EXPECT_GE(pipe.out(), 0);
    pipe.closeIn();
    pipe.closeIn();
    EXPECT_EQ(failureOf([&] { pipe.in(); }), "3,2,1,3|Pipe: in() end is already closed\n");
    pipe.closeOut();
    EXPECT_EQ(failureOf([&] { pipe.out(); }), "3,2,1,3|Pipe: out() end is already closed\n");
}

TEST(CommandNameTest, NamesTheProgramALineRuns) {
    const std::pair<const char*, const char*> rows[] = {
        {"LANG=C rpm -qa", "rpm"},
        {"env sh", "env sh"},
        {"sh -c ls", "-c"},
        {"", ""},
        {"  dpkg-query -W", "dpkg-query"},
        {"env A=1 B=2 apt-get update", "apt-get"},
        {"  env  ", "  env  "},
        {"a\tb c", "a\tb"},
    };
    for (const auto& row : rows) EXPECT_EQ(commandName(row.first), row.second) << '"' << row.first << '"';
}

} // namespace
