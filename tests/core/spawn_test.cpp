#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <boost/format.hpp>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/child_process.h"
#include "core/log.h"
#include "core/spawn.h"
#include "core/system_cmd.h"
#include "core/unique_fd.h"
#include "messages/messages.h"
#include "support/error_text.h"
#include "support/processes.h"
#include "support/pseudo_terminal.h"
#include "support/test_support.h"

namespace {

using wxtest::failureOf;

// Everything the child writes on descriptors 1 and 2, and its exit code.
struct Output {
    std::string text;
    int code;
};

Output outputOf(spawn::Command command) {
    std::istringstream none;
    std::ostringstream out, err;
    spawn::Process child(command.pipeFromChild(1).pipeFromChild(2));
    const int status = child.communicate(none, out, err, false, false);
    return {out.str() + err.str(), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string execFailure(const std::string& program, int reason) {
    return "4,1,0,3|" + Messages::get("err_exec_execfail") + " (" + program + ": " + strerror(reason) + ").\n";
}

class SpawnTest : public testing::Test {
protected:
    wxtest::TempDir dir;
    Log::Scope logScope;
};

TEST_F(SpawnTest, ProgramThatCantBeExecutedIsAnErrorNamingIt) {
    wxtest::FakeCgroupTree cgroups(wxtest::fullCgroupTree());
    const std::string script = dir / "not-executable";
    wxtest::writeFile(script, "#!/bin/sh\nexit 0\n", 0644);
    struct Row {
        const char* name;
        spawn::Command command;
        std::string raised;
    };
    const Row rows[] = {
        {"missing path", spawn::Command({"/no/such/program", "--flag"}), execFailure("/no/such/program", ENOENT)},
        {"missing on PATH", spawn::Command({"no-such-program-wx"}), execFailure("no-such-program-wx", ENOENT)},
        {"not executable", spawn::Command({script}), execFailure(script, EACCES)},
        {"directory that can't be entered", spawn::Command({"/bin/true"}).directory(dir / "missing"),
         execFailure("/bin/true", ENOENT)},
    };
    using Start = std::function<void(const spawn::Command&)>;
    const std::pair<const char*, Start> starters[] = {
        {"Process", [](const spawn::Command& command) { spawn::Process{command}.wait(); }},
        {"startDetached", [](const spawn::Command& command) { spawn::startDetached(command); }},
        {"run", [](const spawn::Command& command) { spawn::run(command); }},
    };
    for (const auto& starter : starters) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(starter.first) + ": " + row.name);
            EXPECT_EQ(failureOf([&] { starter.second(row.command); }), row.raised);
        }
    }
}

TEST_F(SpawnTest, ShellCommandsStillGiveTheShellsStatus) {
    // The shell starts; what it can't find is its exit status 127, as before.
    EXPECT_EQ(outputOf(spawn::Command::shell("no-such-program-wx 2>/dev/null")).code, 127);
    EXPECT_EQ(outputOf(spawn::Command::shell("exit 255")).code, 255);
}

TEST_F(SpawnTest, ChildEnvironmentChangesLeaveTheInstallersAlone) {
    setenv("WX_KEPT", "installer", 1);
    setenv("WX_CHANGED", "installer", 1);
    setenv("WX_DROPPED", "installer", 1);
    unsetenv("WX_ADDED");
    const char* const show = "echo \"${WX_KEPT-unset} ${WX_CHANGED-unset} ${WX_DROPPED-unset} ${WX_ADDED-unset}\"";
    const std::pair<spawn::Command, std::string> rows[] = {
        {spawn::Command::shell(show), "installer installer installer unset\n"},
        {spawn::Command::shell(show)
             .setEnv("WX_CHANGED", "child")
             .unsetEnv("WX_DROPPED")
             .setEnv("WX_ADDED", "first")
             .setEnv("WX_ADDED", "child"),
         "installer child unset child\n"},
        {spawn::Command::shell(show).setEnv("WX_DROPPED", "child").unsetEnv("WX_DROPPED"),
         "installer installer unset unset\n"},
    };
    for (const auto& row : rows) EXPECT_EQ(outputOf(row.first).text, row.second);
    EXPECT_STREQ(getenv("WX_CHANGED"), "installer");
    EXPECT_STREQ(getenv("WX_DROPPED"), "installer");
    EXPECT_EQ(getenv("WX_ADDED"), nullptr);
    unsetenv("WX_KEPT");
    unsetenv("WX_CHANGED");
    unsetenv("WX_DROPPED");
}

// The descriptors the shell running the line has, one number a line: tested
// one by one, as listing the folder would open one more, and printed at the
// end, as the shell keeps a copy of a redirected descriptor while it lasts.
const char* const kListDescriptors =
    "n=0; l=; while [ $n -lt 64 ]; do [ -e /proc/$$/fd/$n ] && l=\"$l$n \"; n=$((n+1)); done; echo $l";

TEST_F(SpawnTest, OnlyPlannedDescriptorsReachTheChild) {
    // Descriptors the installer leaked without close-on-exec: none may reach a child.
    UniqueFd leakedFile(open("/dev/null", O_RDONLY));
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    UniqueFd leakedRead(ends[0]), leakedWrite(ends[1]);
    ASSERT_LT(leakedWrite.get(), 64);

    EXPECT_EQ(outputOf(spawn::Command::shell(kListDescriptors)).text, "0 1 2\n");
    // A planned descriptor above the standard three, and the ones below it closed.
    UniqueFd planned(open("/dev/null", O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(outputOf(spawn::Command::shell(kListDescriptors).redirect(9, planned.get())).text, "0 1 2 9\n");
    EXPECT_EQ(outputOf(spawn::Command::shell(kListDescriptors).close(0).openFile(5, "/dev/null", O_RDONLY)).text,
              "1 2 5\n");

    // The same through every way of running a shell line.
    const std::string list = std::string(kListDescriptors) + " > '" + (dir / "fds.tmp") + "'; mv '" +
                             (dir / "fds.tmp") + "' '" + (dir / "fds") + "'";
    wxtest::FakeCgroupTree cgroups(wxtest::fullCgroupTree());
    using Run = std::function<void()>;
    const std::pair<const char*, Run> starters[] = {
        {"SystemCmd", [&] { SystemCmd(list, SystemCmd::OPEN_READ, true); }},
        {"executeCommand", [&] { executeCommand(list, false, true); }},
        {"getCommandOutput", [&] { getCommandOutput(list, ""); }},
        {"executeDetached", [&] { executeDetached(list, std::string("input")); }},
    };
    for (const auto& starter : starters) {
        SCOPED_TRACE(starter.first);
        unlink((dir / "fds").c_str());
        starter.second();
        ASSERT_TRUE(wxtest::waitForFile(dir / "fds"));
        EXPECT_EQ(wxtest::readFile(dir / "fds"), "0 1 2\n");
    }
}

TEST_F(SpawnTest, EachDescriptorLandsWhereThePlanPutsIt) {
    // With the installer's standard input closed the first pipe lands on 0.
    EXPECT_EQ(wxtest::inChild([] {
        close(0);
        return outputOf(spawn::Command::shell("echo on-one; echo on-two >&2; cat").pipeToChild(0)).text;
    }),
              "on-one\non-two\n");
    // The child's 1 is the installer's 2 while its own 2 becomes a pipe: the
    // installer's 2 must be taken before the pipe replaces it.
    const std::string file = dir / "installer-stderr";
    EXPECT_EQ(wxtest::inChild([&file] {
        UniqueFd target(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        dup2(target.get(), 2);
        std::istringstream none;
        std::ostringstream out, err;
        spawn::Process child(spawn::Command::shell("echo to-one; echo to-two >&2").pipeFromChild(2).redirect(1, 2));
        child.communicate(none, out, err, false, false);
        return err.str();
    }),
              "to-two\n");
    EXPECT_EQ(wxtest::readFile(file), "to-one\n");
}

TEST_F(SpawnTest, CommunicateFeedsAndDrainsAProgramRunWithoutShell) {
    std::string big;
    for (int i = 0; i < 40000; ++i) big += "line " + std::to_string(i) + "\n";
    std::istringstream in(big);
    std::ostringstream out, err;
    spawn::Process child(
        spawn::Command({"cat", "-", "missing-file"}).directory(dir.path()).pipeToChild(0).pipeFromChild(1).pipeFromChild(2));
    const int status = child.communicate(in, out, err, false, true);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(out.str() == big) << out.str().size() << " of " << big.size() << " bytes";
    EXPECT_EQ(err.str(), "cat: missing-file: No such file or directory\n");
    EXPECT_EQ(child.wait(), status) << "waited once, the same answer after";
}

// Each argument as hexadecimal bytes on a line of its own, so that blanks,
// quotes and line feeds in it show and survive the line-based faces.
const std::vector<std::string> kShowArguments = {
    "sh", "-c", "for a; do printf %s \"$a\" | od -An -tx1 | tr -d ' \\n'; echo; done", "sh"};

std::string hexLines(const std::vector<std::string>& arguments) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::string& argument : arguments) {
        for (unsigned char c : argument) {
            text += digits[c >> 4];
            text += digits[c & 15];
        }
        text += '\n';
    }
    return text;
}

std::string readAll(FILE* file) {
    std::string text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    return text;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST_F(SpawnTest, ArgumentsReachTheChildUnchangedThroughEachFace) {
    const std::vector<std::vector<std::string>> rows = {
        {"plain", "two words", "  leading and trailing  "},
        {"'single'", "\"double\"", "it's", "back\\slash"},
        {"$(touch " + dir / "ran" + ")", "`id`", "$HOME", "${IFS}", "a;b", "a|b", "a && b", "> out", "*"},
        {"line\nfeed", "\n", "tab\there", ""},
        {"-n", "--", "#comment", "~", "=", "100%"},
    };
    using Face = std::function<std::string(const std::vector<std::string>&)>;
    const std::pair<const char*, Face> faces[] = {
        {"spawn::run", [](const std::vector<std::string>& argv) { return spawn::run(spawn::Command(argv)).output; }},
        {"executeProgram",
         [](const std::vector<std::string>& argv) {
             std::ostringstream out;
             executeProgram(argv, false, true, &out);
             return out.str();
         }},
        {"getProgramOutput", [](const std::vector<std::string>& argv) { return joined(getProgramOutput(argv)); }},
        {"SystemCmd",
         [](const std::vector<std::string>& argv) {
             SystemCmd command(argv, SystemCmd::OPEN_READ, true);
             return readAll(command.file());
         }},
        // The shell-line faces, given the vector as one quoted line.
        {"executeCommand",
         [](const std::vector<std::string>& argv) {
             std::ostringstream out;
             executeCommand(spawn::commandLine(argv), false, true, &out);
             return out.str();
         }},
        {"ChildProcess",
         [](const std::vector<std::string>& argv) {
             std::istringstream none;
             std::ostringstream out, err;
             ChildProcess::createInCurrentDir(spawn::commandLine(argv), none, out, err)->wait(false);
             return out.str();
         }},
    };
    for (const auto& face : faces) {
        for (const std::vector<std::string>& arguments : rows) {
            SCOPED_TRACE(std::string(face.first) + ": " + arguments.front());
            std::vector<std::string> argv = kShowArguments;
            argv.insert(argv.end(), arguments.begin(), arguments.end());
            EXPECT_EQ(face.second(argv), hexLines(arguments));
        }
    }
    EXPECT_FALSE(wxtest::exists(dir / "ran")) << "a command substitution ran";
}

TEST_F(SpawnTest, MissingProgramThroughTheVectorFaces) {
    // Checked, it is the error that names it; unchecked, exit code 127 as
    // the shell gave.
    EXPECT_EQ(failureOf([] { executeProgram({"no-such-program-wx", "x"}, false, true); }),
              "4,1,0,3|" + (boost::format(Messages::get("err_exec_cmd_not_found")) % "no-such-program-wx").str() + "\n");
    EXPECT_EQ(executeProgram({"no-such-program-wx"}, false, false), 127);
    EXPECT_EQ(failureOf([] { getProgramOutput({"no-such-program-wx"}); }), "4,2,2,2|Can't execute 'no-such-program-wx'\n");
    EXPECT_EQ(failureOf([] { SystemCmd(std::vector<std::string>{"no-such-program-wx"}, SystemCmd::OPEN_READ, true); }),
              "4,2,1,1|" + Messages::get("err_exec_execfail") + " (no-such-program-wx: " + strerror(ENOENT) + ").\n");
}

// A detached command outlives the end of the terminal session it was
// started from: when the session's leader ends, the kernel hangs the
// terminal up, and its SIGHUP reaches the terminal's processes only. The
// command waits for the test's word, given once the session is over.
TEST_F(SpawnTest, ADetachedCommandOutlivesTheHangupOfItsTerminal) {
    const std::string go = dir / "go", done = dir / "done";
    int status = -1;
    wxtest::onPseudoTerminal(
        80,
        [&] {
            spawn::Command command("/bin/sh", {"/bin/sh", "-c",
                                               "while [ ! -e '" + go + "' ]; do sleep 0.02; done; touch '" + done + "'"});
            // Off the terminal, which is read to its end before the word comes.
            for (int target : {0, 1, 2}) command.openFile(target, "/dev/null", O_RDWR);
            spawn::startDetached(command);
        },
        &status);
    EXPECT_EQ(status, 0);
    wxtest::writeFile(go, "");
    EXPECT_TRUE(wxtest::waitForFile(done, 10)) << "the command ended with the terminal's session";
}

} // namespace
