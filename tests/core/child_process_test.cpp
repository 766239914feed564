/*
 * Runs real shell commands through the program's ways of starting a child and checks what comes
 * back: output, exit codes and the errors made from them, environment, signals, cancellation, time
 * limits and control groups. ChildProcess is created first, then given its limits, and does its
 * work in wait(); executeCommand and getCommandOutput return once the command is over,
 * executeDetached while it still runs. Log, environment, signal actions and the cancellation are
 * shared by the whole process, so the fixture resets the cancellation around each test, and
 * riskier changes are made inside wxtest::inChild. Commands signal their progress by creating
 * files, which the tests wait for.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/child_process.h"
#include "core/error.h"
#include "core/message_format.h"
#include "core/log.h"
#include "core/progress.h"
#include "messages/messages.h"
#include "support/processes.h"
#include "support/error_text.h"
#include "support/test_support.h"

namespace {

using wxtest::failureOf;

// Builds the form in which failureOf reports an error: its codes, a bar, and the text with a
// closing newline.
std::string codes(const char* codes, const std::string& text) { return std::string(codes) + "|" + text + "\n"; }

// Matches the time stamp of a log record, so that "[2030-01-02 03:04:05.000678] Impl: cat" is
// compared as "Impl: cat".
const std::regex kStamp(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] )");

class ChildProcessTest : public testing::Test {
protected:
    void SetUp() override {
        Log::open(dir / "wendrix3.log", true);
        Log::fileLevel = 3;
        // The cancellation belongs to the process, not to a test; one left over would reach the
        // commands of the next test.
        resetCancellation();
    }
    void TearDown() override {
        resetCancellation();
    }
    std::string logText() { return std::regex_replace(wxtest::readFile(dir / "wendrix3.log"), kStamp, ""); }

    wxtest::TempDir dir;
    // Declared after dir and so destroyed before it: the log's scope ends while its directory
    // still exists.
    Log::Scope logScope;
};

// Runs a command through ChildProcess with the given input; output and errors apart.
struct Ran {
    // The raw wait status, not the exit code; read it with WEXITSTATUS or WIFSIGNALED.
    int status;
    std::string out;
    std::string err;
};

// The streams are read only after wait() has returned, since it is wait() that feeds the input and
// collects the output. An empty directory stands for the current one.
Ran runChild(const std::string& command, const std::string& input, bool echo = false,
             const std::string& directory = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    auto child = ChildProcess::create(command, in, out, err, directory);
    int status = child->wait(echo);
    return {status, out.str(), err.str()};
}

TEST_F(ChildProcessTest, InputIsFedAndOutputCaptured) {
    std::string big;
    // Makes 428890 bytes. cat writes them back while more are still being fed, so wait() has to
    // read and write in turn; feeding everything first would block both sides once both pipes were
    // full.
    for (int i = 0; i < 40000; ++i) big += "line " + std::to_string(i) + "\n";     // far more than a pipe holds
    Ran ran = runChild("cat; echo done >&2", big);
    EXPECT_EQ(WEXITSTATUS(ran.status), 0);
    EXPECT_EQ(ran.out.size(), big.size());
    // EXPECT_TRUE rather than EXPECT_EQ, so that a failure doesn't print both texts in full.
    EXPECT_TRUE(ran.out == big);
    EXPECT_EQ(ran.err, "done\n");
}

TEST_F(ChildProcessTest, LastOutputBeforeTheEndIsNeverLost) {
    // The child has written everything and ended before the loop first looks:
    // all of it is still in the pipes, more than one pass reads.
    std::istringstream in;
    std::ostringstream out, err;
    // Both amounts stay below the 65536 bytes a Linux pipe holds by default, so the child can end
    // without a reader. With more it would block, and waitid below would never return.
    auto child = ChildProcess::createInCurrentDir("head -c 60000 /dev/zero | tr '\\0' o; head -c 30000 /dev/zero | "
                                                  "tr '\\0' e >&2",
                                                  in, out, err);
    // Until the child has ended, left for wait() to collect.
    siginfo_t ended{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child->getPid()), &ended, WEXITED | WNOWAIT), 0) << strerror(errno);
    EXPECT_EQ(WEXITSTATUS(child->wait(false)), 0);
    EXPECT_EQ(out.str(), std::string(60000, 'o')) << out.str().size() << " bytes";
    EXPECT_EQ(err.str(), std::string(30000, 'e')) << err.str().size() << " bytes";
}

TEST_F(ChildProcessTest, BackgroundDescendantDoesNotDelayTheReturn) {
    const std::string pidFile = dir / "background.pid";
    const auto start = std::chrono::steady_clock::now();
    // The sleep inherits the output pipes and keeps them open for a minute, so wait() has to go by
    // the end of the child and not by end of file.
    Ran ran = runChild("sleep 60 & echo $! > '" + pidFile + "'; echo started", "");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(ran.out, "started\n");
    // Half the length of the sleep: wide enough for a slow machine, yet out of reach for a wait
    // that lasts until the pipes close.
    EXPECT_LT(waited, std::chrono::seconds(30)) << "waited for the background process";
    // Nothing else ends the sleep, which would outlive the test.
    kill(std::stoi(wxtest::readFile(pidFile)), SIGKILL);
}

TEST_F(ChildProcessTest, WorkingDirectoryAndCLocale) {
    // The two locales needn't be installed, as only the text of the variables is printed. Both
    // must arrive as "C", whatever the installer's own values are.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(runChild("pwd; echo \"$LC_ALL/$LANG\"", "", false, dir.path()).out, dir.path() + "\nC/C\n");
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(runChild("pwd", "", false, dir / "missing").out, std::string(here) + "\n")
        << "a directory that can't be entered is ignored";
    unsetenv("LC_ALL");
    unsetenv("LANG");
}

TEST_F(ChildProcessTest, EchoCopiesInputToStandardErrorAndOutputToTheLog) {
    wxtest::StderrCapture console;
    Ran ran = runChild("cat; echo problem >&2", "fed text\n", true);
    EXPECT_EQ(ran.out, "fed text\n");
    const std::string shown = console.text();
    EXPECT_NE(shown.find("fed text\n"), std::string::npos) << shown;
    // The parts are searched for one by one, because output and errors come through separate pipes
    // and their order in the log isn't fixed.
    const std::string log = logText();
    EXPECT_NE(log.find("Impl: cat; echo problem >&2\n"), std::string::npos) << log;
    EXPECT_NE(log.find("fed text\n"), std::string::npos) << log;
    EXPECT_NE(log.find("problem\n"), std::string::npos) << log;
}

struct ExecuteRow {
    const char* command;
    // With true a non-zero exit code becomes an error. Some endings are raised even with false,
    // see the rows.
    bool check;
    int result;             // returned exit code when nothing is raised
    std::string raised;     // "none" or codes and text
};

TEST_F(ChildProcessTest, ExecuteCommandResultsAndErrors) {
    const std::string notFound =
        codes("4,1,0,3", (messageFormat("err_exec_cmd_not_found") % "no-such-program-wx").str());
    // 127 is the shell's code for an unknown command: returned as it is without check, raised as
    // an error of its own with it. 255 and death by a signal are raised even without check, while
    // 254 is an ordinary code. The general error names only the first word, so "exit 3" gives
    // "(exit)".
    const ExecuteRow rows[] = {
        {"exit 0", true, 0, "none"},
        {"exit 3", false, 3, "none"},
        {"exit 3", true, 0, codes("0,0,0,0", "Command (exit) exited with non-zero status (3).")},
        {"no-such-program-wx --flag", false, 127, "none"},
        {"no-such-program-wx --flag", true, 0, notFound},
        {"exit 255", false, 0, codes("4,1,0,3", Messages::get("err_exec_execfail"))},
        {"kill -TERM $$", false, 0, codes("4,2,0,2", messageFormat("err_exec_signal").str())},
        {"exit 254", false, 254, "none"},
    };
    for (const ExecuteRow& row : rows) {
        SCOPED_TRACE(std::string(row.command) + (row.check ? " (check)" : ""));
        // No row expects -1, so a result that was never assigned can't pass for a returned 0.
        int result = -1;
        EXPECT_EQ(failureOf([&] { result = executeCommand(row.command, false, row.check); }), row.raised);
        if (row.raised == "none") {
            EXPECT_EQ(result, row.result);
        }
    }
    // The raised text has no signal number; only the log tells it, here 15 for SIGTERM.
    EXPECT_NE(logText().find(Messages::get("err_exec_signal") + " (15)\n"), std::string::npos);
}

// A command and a program run to their end never see the installer's
// secrets, whatever the installer's own environment holds.
TEST_F(ChildProcessTest, SecretsStayOutOfCommands) {
    // Goes through the list itself, so a name added there is covered without a change here.
    for (const std::string& name : kHiddenFromScripts) setenv(name.c_str(), "secret-value", 1);
    // The counterpart: an ordinary variable must get through, or an emptied environment would pass
    // the test too.
    setenv("WX_VISIBLE_TO_SCRIPTS", "kept", 1);
    std::ostringstream shell, program;
    executeCommand("env", false, true, &shell);
    executeProgram({"env"}, false, true, &program);
    for (const std::string& seen : {shell.str(), program.str()}) {
        EXPECT_EQ(std::string::npos, seen.find("secret-value")) << seen;
        EXPECT_NE(std::string::npos, seen.find("WX_VISIBLE_TO_SCRIPTS=kept")) << seen;
    }
    // The names are withheld from the child only; the installer still needs its own values.
    for (const std::string& name : kHiddenFromScripts) EXPECT_STREQ("secret-value", getenv(name.c_str()));
}

TEST_F(ChildProcessTest, ExecuteCommandFillsTheGivenStreams) {
    std::ostringstream out, err, both;
    EXPECT_EQ(executeCommand("echo out; echo err >&2", false, true, &out, &err), 0);
    EXPECT_EQ(out.str(), "out\n");
    EXPECT_EQ(err.str(), "err\n");
    // Two pipes carry no order between them. The pause lets the first line be read before the
    // second is written, so that the shared stream gets them in this order.
    EXPECT_EQ(executeCommand("echo out; sleep 0.1; echo err >&2", false, true, &both, &both), 0);
    EXPECT_EQ(both.str(), "out\nerr\n");
    EXPECT_EQ(executeCommand("cat", false, true, &out), 0) << "the input is empty and closed";
}

TEST_F(ChildProcessTest, ExecuteCommandWithEchoLogsBothStreamsAsRawRecords) {
    std::ostringstream out, err;
    // The output has no closing newline and must still reach the log, so records can't be held
    // back until a line is complete.
    executeCommand("printf 'partial '; printf 'warning\\n' >&2", true, true, &out, &err);
    EXPECT_EQ(out.str(), "partial ");
    EXPECT_EQ(err.str(), "warning\n");
    const std::string log = logText();
    EXPECT_NE(log.find("partial "), std::string::npos) << log;
    EXPECT_NE(log.find("warning\n"), std::string::npos) << log;
}

// Has the type sigaction asks for and hands the signal to the installer's own routine, so the
// test's SIGINT takes effect as a cancellation.
void recordTermination(int signalNumber) { onTerminationSignal(signalNumber); }

// Installs the termination handler and sends SIGINT to the process once the
// file appears (the command is then known to be running).
class Interrupter {
public:
    explicit Interrupter(const std::string& startedFile) {
        struct sigaction handler = {};
        handler.sa_handler = recordTermination;
        sigemptyset(&handler.sa_mask);
        // Installed before the thread starts, because SIGINT with its default action would end the
        // test program.
        sigaction(SIGINT, &handler, &old);
        // The path is captured by value, since the thread may outlive the constructor's argument.
        thread = std::thread([startedFile] {
            if (wxtest::waitForFile(startedFile)) kill(getpid(), SIGINT);
        });
    }
    // Joins first: were the old action back while the thread still ran, its SIGINT could end the
    // test program.
    ~Interrupter() {
        thread.join();
        sigaction(SIGINT, &old, nullptr);
    }

private:
    struct sigaction old = {};
    std::thread thread;
};

TEST_F(ChildProcessTest, CancellationSendsOneSigtermToTheChildOnly) {
    const std::string started = dir / "started", terms = dir / "terms", sibling = dir / "sibling.pid";
    // The background sleep shares the command's process group and would die if the SIGTERM went to
    // the group. The trap appends a line for each SIGTERM it handles. A shell runs a trap only
    // after its foreground command has ended, hence the loop of short sleeps instead of one long
    // one.
    const std::string command = "sleep 60 & echo $! > '" + sibling + "'; trap 'echo term >> \"" + terms +
                                "\"; exit 0' TERM; touch '" + started + "'; while :; do sleep 0.05; done";
    std::string raised;
    {
        // The inner block ends the Interrupter before the checks, with its thread joined and the
        // old signal action back.
        Interrupter interrupter(started);
        raised = failureOf([&] { executeCommand(command, false, false); });
    }
    EXPECT_EQ(raised, codes("2,2,2,1", Messages::get("user_canceled")))
        << "the cancellation error, although the command exited with 0";
    EXPECT_EQ(wxtest::readFile(terms), "term\n");
    const pid_t siblingPid = std::stoi(wxtest::readFile(sibling));
    // Signal 0 sends nothing and only asks whether the process exists.
    EXPECT_EQ(kill(siblingPid, 0), 0) << "the child's process group was hit";
    kill(siblingPid, SIGKILL);
    const std::string log = logText();
    EXPECT_NE(log.find("DEBUG: send SIGTERM to child process because Orventhal Installer was canceled by user.\n"),
              std::string::npos)
        << log;
    // Number 2 is the SIGINT that the installer received, not the SIGTERM it passed to the child.
    EXPECT_NE(log.find(" process has received termination signal and stopped working (signal number 2).\n"),
              std::string::npos)
        << log;
}

TEST_F(ChildProcessTest, ChildIgnoringSigtermIsWaitedFor) {
    const std::string started = dir / "started";
    std::ostringstream out;
    std::string raised;
    {
        Interrupter interrupter(started);
        raised = failureOf([&] {
            // An ignored signal stays ignored in programs the shell starts, so the sleep survives
            // as well. The word printed after it shows that the command ran to its end and that
            // its output was still collected after the cancellation.
            executeCommand("trap '' TERM; touch '" + started + "'; sleep 0.5; echo finished", false, false, &out);
        });
    }
    EXPECT_EQ(raised, codes("2,2,2,1", Messages::get("user_canceled")));
    EXPECT_EQ(out.str(), "finished\n");
}

TEST_F(ChildProcessTest, NamedVariablesAreKeptFromTheChildOnly) {
    setenv("WX_TEST_SECRET", "s3cret", 1);
    setenv("WX_TEST_KEPT", "kept", 1);
    std::istringstream in;
    std::ostringstream out, err;
    // "${NAME-unset}" prints "unset" only for a variable that doesn't exist, not for an empty one,
    // so the name has to be removed and not just blanked. WX_TEST_ABSENT shows that a name not in
    // the environment does no harm.
    auto child = ChildProcess::createInCurrentDir("echo \"${WX_TEST_SECRET-unset}/${WX_TEST_KEPT-unset}\"", in, out, err,
                                                  {"WX_TEST_SECRET", "WX_TEST_ABSENT"});
    EXPECT_EQ(WEXITSTATUS(child->wait(false)), 0);
    EXPECT_EQ(out.str(), "unset/kept\n");
    EXPECT_STREQ(getenv("WX_TEST_SECRET"), "s3cret") << "the installer's own environment changed";
    unsetenv("WX_TEST_SECRET");
    unsetenv("WX_TEST_KEPT");
}

TEST_F(ChildProcessTest, TimeLimitKillsOnlyAChildThatRunsPastIt) {
    // In the first case exec puts sleep in the shell's place, and it goes on ignoring SIGTERM, so
    // only SIGKILL ends it early. The second needs about 50 ms of its 20 seconds.
    const struct {
        const char* command;
        bool stopped;
        const char* output;
    } cases[] = {
        {"echo begun; trap '' TERM; exec sleep 30", true, "begun\n"},
        {"sleep 0.05; echo finished", false, "finished\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        std::istringstream in;
        std::ostringstream out, err;
        const auto start = std::chrono::steady_clock::now();
        auto child = ChildProcess::createInCurrentDir(c.command, in, out, err);
        // Set between creation and wait(), which is what enforces the limit.
        child->timeLimit = std::chrono::milliseconds(c.stopped ? 300 : 20000);
        const int status = child->wait(false);
        // Less than the 30 seconds of the sleep and the 20 of the longer limit, so neither sitting
        // out the sleep nor waiting for an unused limit passes.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
        EXPECT_EQ(child->timedOut(), c.stopped);
        // WTERMSIG means something only for a child that was ended by a signal, so WIFSIGNALED is
        // asked first.
        EXPECT_EQ(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, c.stopped) << status;
        EXPECT_EQ(out.str(), c.output) << "output before the stop is lost";
    }
}

// The processes of the case whose command line holds the text.
std::vector<std::string> runningWith(const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& process : wxtest::processesOfTheCase())
        if (process.find(text) != std::string::npos) found.push_back(process);
    return found;
}

// A script of its own process group is stopped with everything it started:
// the group gets SIGTERM, and SIGKILL when anything of it still lives once
// the grace is over; wait() returns when nothing of the group lives.
TEST_F(ChildProcessTest, AStopEndsTheScriptsWholeProcessGroup) {
    const std::string started = dir / "started";
    // The file appears after the background job was started, and the shell's wait then keeps the
    // script alive, so the stop meets a running group.
    const std::string touch = "touch '" + started + "'; wait";
    // In the third case the sleep inherits the ignored SIGTERM, so the whole group is deaf. In the
    // fourth only the background job is: the script itself ends at once, but the group still lives
    // and needs the SIGKILL.
    const struct {
        const char* name;
        std::string script;
        bool cancel;   // else the time limit stops it
        bool killed;   // something of the group outlived the grace
    } cases[] = {
        {"time limit", "sleep 1000 & " + touch, false, false},
        {"cancellation", "sleep 1000 & " + touch, true, false},
        {"the script is deaf to SIGTERM", "trap '' TERM; sleep 1000 & " + touch, false, true},
        {"the script ends, its child is deaf", "(trap '' TERM; exec sleep 1000) & " + touch, true, true},
    };
    // The log text checked below says 3000 ms, so the two have to be changed together.
    const auto grace = std::chrono::seconds(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file left by the case before would make the Interrupter send its signal before the
        // script is running.
        std::remove(started.c_str());
        // All cases write to one log; each looks only at what was added from here on.
        const auto logFrom = logText().size();
        std::istringstream in;
        std::ostringstream out, err;
        const auto start = std::chrono::steady_clock::now();
        {
            // A pointer, because constructing an Interrupter already changes the signal action and
            // the time limit cases must do without. Declared before the child, it goes after it.
            std::unique_ptr<Interrupter> interrupter;
            if (c.cancel) interrupter = std::make_unique<Interrupter>(started);
            // The last argument gives the script a process group of its own, so that a stop
            // reaches its descendants and not the test program.
            auto child = ChildProcess::createInCurrentDir(c.script, in, out, err, {}, true);
            child->killOnCancel = true;
            child->stopGrace = grace;
            if (!c.cancel) child->timeLimit = std::chrono::milliseconds(500);
            child->wait(false);
            EXPECT_EQ(child->timedOut(), !c.cancel);
        }
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(runningWith("sleep 1000"), std::vector<std::string>()) << "left running";
        // Checked both ways. A group that obeys is gone soon after the stop, about 500 ms into the
        // time limit case; a deaf one takes the full grace on top, at least 3500 ms there.
        EXPECT_EQ(took >= grace, c.killed) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
        const std::string log = logText().substr(logFrom);
        EXPECT_EQ(log.find("did not end within 3000 ms of the stop and is killed") != std::string::npos, c.killed) << log;
        // Otherwise the next case would start already cancelled.
        resetCancellation();
    }
}

TEST_F(ChildProcessTest, CommandOutputLines) {
    // Blanks around a line are removed, an empty line in the middle is kept, and a last line
    // without a newline counts: " a ", "" and "b" give three entries.
    EXPECT_EQ(getCommandOutput("printf", "' a \\n\\nb'"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(getCommandOutput("echo one two", ""), (std::vector<std::string>{"one two"}));
    // A line longer than the buffer arrives in pieces.
    const std::vector<std::string> pieces = getCommandOutput("head -c 5000 /dev/zero | tr '\\0' x", "");
    // The 5000 characters come as 4095 and 905, which fits a buffer of 4096 bytes with one kept
    // for the closing null.
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], std::string(4095, 'x'));
    EXPECT_EQ(pieces[1], std::string(905, 'x'));
    EXPECT_NE(logText().find("Get output from command 'printf ' a \\n\\nb''\n"), std::string::npos);
}

TEST_F(ChildProcessTest, CommandOutputFailures) {
    // The error names "false": the assignment before the command and the argument after it are
    // left out.
    EXPECT_EQ(failureOf([] { getCommandOutput("LANG=C false", "--any"); }),
              codes("4,2,2,2", "Error in execution of 'false'"));
    // 256 is the raw wait status, exit code 1 shifted left by eight bits.
    EXPECT_NE(logText().find("Execution of 'false' via popen() failed - pclose() returned 256\n"), std::string::npos);
    // The command succeeds but prints nothing, which is an error only for a caller that needs a
    // first line.
    EXPECT_EQ(failureOf([] { getCommandFirstLine("true", "--quiet option"); }),
              codes("0,0,0,0", (messageFormat("err_empty_output") % "true").str()));
    EXPECT_EQ(getCommandFirstLine("printf", "'  first  \\nsecond\\n'"), "first");
}

// Starters of child processes, each running `command` to its end.
struct Starter {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*run)(const std::string& command);
};

const Starter kStarters[] = {
    {"executeCommand", [](const std::string& command) { executeCommand(command, false, true); }},
    {"ChildProcess",
     [](const std::string& command) {
         std::istringstream in;
         std::ostringstream out;
         ChildProcess::createInCurrentDir(command, in, out, out)->wait(false);
     }},
    {"getCommandOutput", [](const std::string& command) { getCommandOutput(command, ""); }},
    {"executeDetached", [](const std::string& command) { executeDetached(command); }},
};

TEST_F(ChildProcessTest, EveryChildStartsWithSigpipeAtItsDefaultAction) {
    struct sigaction ignore = {}, old = {};
    // Unlike a handler, an ignored signal stays ignored across fork and exec, so each starter has
    // to set the default action again itself.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    for (const Starter& starter : kStarters) {
        SCOPED_TRACE(starter.name);
        const std::string status = dir / (std::string(starter.name) + ".status");
        // cat reports its own signal state, taken over from the shell. Writing to another name and
        // renaming makes the file appear complete, which matters for executeDetached, as that
        // returns before its command has ended.
        starter.run("cat /proc/self/status > '" + status + ".tmp'; mv '" + status + ".tmp' '" + status + "'");
        ASSERT_TRUE(wxtest::waitForFile(status));
        EXPECT_FALSE(wxtest::ignoresSigpipe(wxtest::readFile(status)));
    }
    sigaction(SIGPIPE, &old, nullptr);
}

TEST_F(ChildProcessTest, InputRefusedByTheChildNeverEndsTheInstaller) {
    const std::string answer = wxtest::inChild([] {
        // 4194304 bytes, far more than a pipe holds, so there is still input to feed when the
        // child has closed its end.
        const std::string big(4 << 20, 'x');
        // With the default action, writing to a pipe without a reader ends the process. It is set
        // again before the second starter, since the first may have changed it.
        signal(SIGPIPE, SIG_DFL);
        std::istringstream in(big);
        std::ostringstream out;
        ChildProcess::createInCurrentDir("exec 0<&-; sleep 0.2", in, out, out)->wait(false);
        signal(SIGPIPE, SIG_DFL);
        executeDetached("exec 0<&-; sleep 0.2", big);
        return std::string("survived");
    });
    EXPECT_EQ(answer, "survived");
}

// The detached command leaves the control groups of the sandbox's fake tree.
class DetachedTest : public ChildProcessTest {};

TEST_F(DetachedTest, CommandOutlivesItsCallerAndGetsItsInput) {
    // The command can't finish before the test creates go, so a missing done file proves that the
    // call returned early, and a later one that the command outlived its caller.
    const std::string go = dir / "go", done = dir / "done";
    const std::string answer = wxtest::inChild([&] {
        executeDetached("cat > '" + done + ".tmp'; while [ ! -e '" + go + "' ]; do sleep 0.02; done; mv '" + done +
                            ".tmp' '" + done + "'",
                        std::string("the input text"));
        return std::string("returned");
    });
    EXPECT_EQ(answer, "returned");
    EXPECT_FALSE(wxtest::exists(done)) << "returned only after the command had finished";
    wxtest::writeFile(go, "");
    ASSERT_TRUE(wxtest::waitForFile(done)) << "the command ended with its caller";
    EXPECT_EQ(wxtest::readFile(done), "the input text");
    EXPECT_NE(logText().find("Execute command cat > "), std::string::npos);
}

TEST_F(DetachedTest, WithoutInputTheInstallersStandardInputIsInherited) {
    const std::string source = dir / "source", done = dir / "done";
    wxtest::writeFile(source, "from the installer's input\n");
    wxtest::inChild([&] {
        int fd = open(source.c_str(), O_RDONLY);
        // Replaces standard input inside inChild, so the test program keeps its own.
        dup2(fd, 0);
        close(fd);
        executeDetached("cat > '" + done + ".tmp'; mv '" + done + ".tmp' '" + done + "'");
        return std::string();
    });
    ASSERT_TRUE(wxtest::waitForFile(done));
    EXPECT_EQ(wxtest::readFile(done), "from the installer's input\n");
}

TEST_F(DetachedTest, OutputGoesNowhere) {
    const std::string done = dir / "done";
    wxtest::StderrCapture console;
    // The first echo has to fail, which creates the .tmp file. If standard output were merely a
    // sink such as /dev/null, the echo would succeed, nothing could be renamed and the wait below
    // would fail. Only the shell's complaint about the failed echo is sent to /dev/null.
    executeDetached("{ echo visible || echo 'output failed' > '" + done + ".tmp'; } 2>/dev/null; echo hidden >&2; mv '" +
                    done + ".tmp' '" + done + "'");
    ASSERT_TRUE(wxtest::waitForFile(done));
    EXPECT_EQ(wxtest::readFile(done), "output failed\n");
    EXPECT_EQ(console.text().find("hidden"), std::string::npos);
}

TEST_F(DetachedTest, FailedSecondForkIsReported) {
    // An ordinary user allowed two processes: the caller and the intermediate
    // child; the intermediate child's fork of the command is refused.
    const std::string answer = wxtest::inChild([] {
        const uid_t user = 54329;
        // The group is changed first, because after setuid the process has lost the right to do
        // so. The change of user is needed since the process limit doesn't bind root, and it
        // counts all processes of that user.
        if (setgid(user) != 0 || setuid(user) != 0) return std::string("setuid failed");
        struct rlimit limit = {2, 2};
        if (setrlimit(RLIMIT_NPROC, &limit) != 0) return std::string("setrlimit failed");
        return failureOf([] { executeDetached("true"); });
    });
    // The fork fails in the intermediate child, yet the error has to surface in the caller.
    EXPECT_EQ(answer, codes("4,1,0,2", messageFormat("err_exec_forkfail").str()));
}

struct CgroupRow {
    const char* name;
    // Directories made below the fake root; a task file can only be written where its directory
    // exists.
    std::vector<std::string> dirs;
    std::vector<std::string> missing;     // task files that can't be written
};

TEST_F(ChildProcessTest, DetachFromCgroupsWritesEveryTaskFile) {
    const std::vector<std::string> taskFiles = {"systemd/user/root/tasks", "systemd/system.slice/tasks", "cpu/tasks",
                                                "cpuacct/tasks"};
    const CgroupRow rows[] = {
        {"full tree", wxtest::fullCgroupTree(), {}},
        {"no user slice", {"systemd/system.slice", "cpu", "cpuacct"}, {"systemd/user/root/tasks"}},
        {"systemd only", {"systemd/user/root", "systemd/system.slice"}, {"cpu/tasks", "cpuacct/tasks"}},
    };
    const std::string debugLine = "DEBUG: detaching from current cgroups (systemd, cpu, cpuacct)\n";
    for (const CgroupRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A log of its own for each row, so that its whole text can be compared.
        Log::open(dir / (std::string(row.name) + ".log"), true);
        {
            wxtest::FakeCgroupTree cgroups(row.dirs);
            detachFromCgroups();
            for (const std::string& file : taskFiles) {
                const std::string path = wxtest::FakeCgroupTree::root() + "/" + file;
                const bool missing = std::find(row.missing.begin(), row.missing.end(), file) != row.missing.end();
                // Where the directory is missing, the file must be missing too: detaching doesn't
                // build the tree.
                EXPECT_EQ(wxtest::exists(path), !missing) << "never created: " << file;
                if (!missing) {
                    // Written to a tasks file, 0 stands for the writing process itself.
                    EXPECT_EQ(wxtest::readFile(path), "0\n") << file;
                }
            }
        }
        // The debug line comes first, then one warning for each missing file. A row must list them
        // in the order in which they are tried.
        std::string expected = debugLine;
        for (const std::string& file : row.missing)
            expected += "Warning: Failed to attach to cgroup /sys/fs/cgroup/" + file +
                        ", installer might be unexpectedly killed later by the system\n";
        EXPECT_EQ(std::regex_replace(wxtest::readFile(dir / (std::string(row.name) + ".log")), kStamp, ""), expected);
    }
}

TEST_F(ChildProcessTest, DetachFromCgroupsWithoutTheSystemdTreeDoesNothing) {
    // Without the systemd part even the existing cpu and cpuacct files stay untouched, and neither
    // the debug line nor a warning is logged.
    wxtest::FakeCgroupTree cgroups({"cpu", "cpuacct"});
    detachFromCgroups();
    EXPECT_EQ(wxtest::readFile("/sys/fs/cgroup/cpu/tasks"), "");
    EXPECT_EQ(wxtest::readFile("/sys/fs/cgroup/cpuacct/tasks"), "");
    EXPECT_EQ(logText(), "");
}

} // namespace
