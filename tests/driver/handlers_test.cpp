/*
 * Checks how an exception that leaves a piece of work is turned into an exit status, a printed
 * report, log lines and shared status data. The handler tests throw from a small body inside a
 * region function, catch the resulting driver::SystemExit and compare its code and the captured
 * streams with the expected text. Expected reports mostly come from failureReport itself, so those
 * tests pin the framing around a report, while a separate table pins its closing lines. The tests
 * work on process-wide state such as xmlOutput, the Options arguments and the stream buffer of
 * std::cout, which must be set before the region runs.
 */
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/program_options/errors.hpp>
#include <gtest/gtest.h>

#include "backend/webui_transport.h"
#include "catalogue/required_installer.h"
#include "core/tinybind.h"
#include "config/options.h"
#include "core/process_flags.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "core/run_scope.h"
#include "driver/exit.h"
#include "driver/handlers.h"
#include "driver/run.h"
#include "messages/messages.h"
#include "reports/status_server.h"
#include "transfer/http_error.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

// What a region made of one escaping exception.
struct Outcome {
    // Stays false, with code at -1, when the body returned normally, so a missing exit cannot be
    // mistaken for status 0 or 1.
    bool exited = false;
    int code = -1;
    std::string out;
    std::string err;
};

// Redirects std::cout for the lifetime of the object. The buffer has to be declared before the
// saved pointer, because members are initialised in declaration order and the pointer's
// initialiser already uses the buffer. The destructor must put the old buffer back, or std::cout
// would keep writing into a destroyed one.
class CoutCapture {
public:
    CoutCapture() : saved(std::cout.rdbuf(buffer.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(saved); }
    std::string text() const { return buffer.str(); }

private:
    std::ostringstream buffer;
    std::streambuf* saved;
};

// Runs the body in the region and turns a SystemExit into an Outcome. Any other exception passes
// through to the test, which is why a region that rethrows the original failure is called directly
// under EXPECT_THROW instead.
Outcome runRegion(void (*region)(const std::function<void()>&), const std::function<void()>& body) {
    Outcome outcome;
    CoutCapture out;
    wxtest::StderrCapture err;
    try {
        region(body);
    } catch (const driver::SystemExit& exit) {
        outcome.exited = true;
        outcome.code = exit.code;
    }
    // Both texts are copied while the captures are still in place; leaving the function ends the
    // redirection.
    outcome.out = out.text();
    outcome.err = err.text();
    return outcome;
}

// Makes a body that throws a copy of the given value. The thrown type is the static type E, so a
// derived exception passed through a base reference would be sliced and reach the wrong handler.
template <typename E>
std::function<void()> raising(E exception) {
    return [exception] { throw exception; };
}

class HandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The count leaves out the closing null pointer, so the command seen by the handlers is
        // "list".
        Options::argc = 2;
        Options::argv = arguments;
    }
    void TearDown() override {
        // The argument arrays are members of the fixture and die with it, so the global pointer
        // must not outlive them.
        Options::argc = 0;
        Options::argv = nullptr;
    }

    RunScope runScope;
    wxtest::LogCapture log{3};
    // Writable arrays, because argv holds char* and not const char*. Each is exactly as long as
    // its text plus the terminator: 7 + 1 and 4 + 1.
    char program[8] = "wendrix";
    char first[5] = "list";
    char* arguments[3] = {program, first, nullptr};
};

// Builds a new, equal error on each call, so one can be thrown while another serves to compute the
// expected report.
error diskError() { return error(4, 1, 1, 2) << "the disk is gone"; }

TEST_F(HandlersTest, MainRegionReportsEachKindOfFailure) {
    error quiet = diskError();
    quiet.addFlag(ERROR_FLAG_NO_LOG_REPORT);
    // The name St13runtime_error is the mangled type name of the Itanium C++ ABI, as used by GCC
    // and Clang; an ABI that names types differently would need other expected text.
    struct Case {
        const char* name;
        std::function<void()> body;
        std::string out;
        const char* logLine;   // "" when no such line is expected
    } cases[] = {
        {"error", raising(diskError()), "\nERROR: " + failureReport(diskError()) + "\n",
         "Error: the disk is gone"},
        {"error with flag 0", raising(quiet), "\nERROR: " + failureReport(quiet) + "\n", ""},
        {"XML binding", raising(tinybind::err(1, "There is no attribute 'id'")),
         "\nERROR: There is no attribute 'id'\n", "An error occurred while parsing XML data: There is no attribute 'id'"},
        {"self-upgrade request", raising(SelfUpgrade::NeedSelfUpgrade()),
         "\nERROR: Unexpected 'NeedSelfUpgrade' exception caught\n", ""},
        {"standard exception", raising(std::runtime_error("boom")),
         "\nERROR: Unexpected 'St13runtime_error' caught: boom\n", "Unexpected 'St13runtime_error' caught: boom"},
        {"anything else", raising(42), "\nERROR: Unexpected exception caught\n", "Unexpected exception caught"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = runRegion(withMainHandlers, c.body);
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(1, outcome.code);
        EXPECT_EQ(c.out, outcome.out);
        // An empty logLine only skips the search and does not prove that nothing was logged. The
        // absences are asserted after the loop, over the log gathered from all rows: the disk
        // error is thrown twice but may appear once.
        if (*c.logLine != '\0') {
            EXPECT_TRUE(log.contains(c.logLine)) << c.logLine;
        }
    }
    // Flag 0 kept the one error out of the log.
    EXPECT_EQ(1, log.count("Error: "));
    EXPECT_FALSE(log.contains("Unexpected 'NeedSelfUpgrade' exception caught"));
}

// In XML mode the failure travels in the status attribute and the process status stays 0. The
// plain report goes to stderr instead, without the leading newline it has on stdout.
TEST_F(HandlersTest, InXmlModeAFailureExitsWithZero) {
    xmlOutput = true;
    const Outcome outcome = runRegion(withMainHandlers, raising(diskError()));
    EXPECT_EQ(0, outcome.code);
    EXPECT_NE(std::string::npos, outcome.out.find("<wendrix status=\"error\" error_message=\"the disk is gone"));
    EXPECT_NE(std::string::npos, outcome.out.find("error_class=\"system\""));
    EXPECT_EQ("ERROR: " + failureReport(diskError()) + "\n", outcome.err);
}

// Stack unwinding destroys the body's locals before a handler outside the body runs. Finding the
// text at position 0 proves that order: a report written first would push "released" further back.
TEST_F(HandlersTest, TheBodysLocalsAreGoneBeforeTheReport) {
    struct Held {
        ~Held() { std::cout << "released"; }
    };
    const Outcome outcome = runRegion(withMainHandlers, [] {
        Held lock;
        throw diskError();
    });
    EXPECT_EQ(0u, outcome.out.find("released\nERROR: "));
}

// The code 5 differs from both 0 and 1, so a region that replaced a planned status with its own
// would be noticed.
TEST_F(HandlersTest, APlannedExitPassesEveryRegion) {
    for (auto region : {withOptionsHandlers, withLockTestHandlers, withMainHandlers, withCommandLineHandler}) {
        const Outcome outcome = runRegion(region, raising(driver::SystemExit(5)));
        EXPECT_EQ(5, outcome.code);
        EXPECT_EQ("", outcome.out);
    }
}

TEST_F(HandlersTest, ABodyThatReturnsLeavesTheRegion) {
    for (auto region : {withOptionsHandlers, withLockTestHandlers, withMainHandlers, withCommandLineHandler}) {
        const Outcome outcome = runRegion(region, [] {});
        EXPECT_FALSE(outcome.exited);
        EXPECT_EQ("", outcome.out);
    }
}

TEST_F(HandlersTest, IdleWebInterfaceEndsQuietlyWithZero) {
    xmlOutput = false;
    // Starts from a value other than the expected 0, so the later check proves that the handler
    // itself changed the level.
    Log::consoleLevel = -1;
    const Outcome outcome = runRegion(withMainHandlers, raising(WebUiTransport::timeout()));
    EXPECT_EQ(0, outcome.code);
    EXPECT_EQ("", outcome.out);
    EXPECT_EQ(0, Log::consoleLevel);
    EXPECT_NE(std::string::npos, outcome.err.find(Messages::get("webinterface_exit_by_timeout")));
}

TEST_F(HandlersTest, OptionsRegionReportsParseErrorsWithTheCommand) {
    const boost::program_options::unknown_option bad("--bogus");
    const Outcome outcome = runRegion(withOptionsHandlers, raising(bad));
    EXPECT_EQ(1, outcome.code);
    // The second line is filled with "list", the command taken from the fixture's arguments.
    EXPECT_EQ("\nERROR: " + std::string(bad.what()) + "\n" + (messageFormat("err_opt_parse_add") % "list").str() + "\n",
              outcome.out);
    EXPECT_TRUE(log.contains(std::string("Options parsing error: ") + bad.what()));

    xmlOutput = true;
    const Outcome quietClass = runRegion(withOptionsHandlers, raising(error(2, 1, 1, 2) << "bad option"));
    EXPECT_EQ(0, quietClass.code);
    // The attribute closes right after the encoded newline, which also shows that a user error
    // gets no closing advice.
    EXPECT_NE(std::string::npos, quietClass.out.find("error_message=\"bad option&#x0A;\" error_class=\"user\""));
}

TEST_F(HandlersTest, LockTestFailureNamesTheCheckFirstAndNoClass) {
    xmlOutput = true;
    const Outcome outcome = runRegion(withLockTestHandlers, raising(error(0, 0, 0, 0) << "fcntl failed"));
    EXPECT_EQ(0, outcome.code);
    error expected = error(0, 0, 0, 0) << "fcntl failed";
    // Repeats what the region is expected to add. The added line comes out in front of the
    // original text, as the next check confirms before the report is used for comparison.
    expected.addLine(4, 1, 1, 2) << Messages::get("err_chk_exclusive");
    EXPECT_EQ(0u, failureReport(expected).find(Messages::get("err_chk_exclusive") + "\nfcntl failed\n"));
    // Builds the attribute by hand, encoding newlines only, so the comparison holds as long as the
    // messages contain no other character that the output escapes. The closing mark directly after
    // the message leaves no room for an error_class.
    std::ostringstream xml;
    xml << "error_message=\"";
    for (char c : failureReport(expected)) {
        if (c == '\n')
            xml << "&#x0A;";
        else
            xml << c;
    }
    xml << "\" />";
    EXPECT_NE(std::string::npos, outcome.out.find(xml.str())) << outcome.out;
    EXPECT_EQ(std::string::npos, outcome.out.find("error_class"));
}

// This region records the failure and then lets the original exception continue, so callers still
// see an error or an int. An int carries no message, hence the fixed text. The segment is copied
// again after each call because a copy taken earlier would show the previous failure.
TEST_F(HandlersTest, CommandLineFailuresReachTheStatusSegment) {
    EXPECT_THROW(withCommandLineHandler(raising(diskError())), error);
    auto block = StatusSharedMemory::copy();
    EXPECT_EQ(1, block->finished);
    EXPECT_EQ(1, block->failed);
    EXPECT_EQ(failureReport(diskError()), statusText(block->error));

    EXPECT_THROW(withCommandLineHandler(raising(7)), int);
    block = StatusSharedMemory::copy();
    EXPECT_EQ("An unknown internal error has occurred.", statusText(block->error));

    // Earlier cases recorded failures; after a new stage and a planned exit, failed has to read 0.
    Progress().stage(1, 1);
    EXPECT_THROW(withCommandLineHandler(raising(driver::SystemExit(0))), driver::SystemExit);
    EXPECT_EQ(0, StatusSharedMemory::copy()->failed);
}

// The lines that close a failure report follow the command and how far its
// run got: "Not all packages were installed." only of a failure within the
// package step; a command that only looks gets no advice that speaks of
// installing; a user's error gets none at all.
TEST(FailureReport, TheClosingLinesFollowTheCommandAndHowFarItGot) {
    using driver::Reached;
    const auto m = [](const char* key) { return Messages::get(key); };
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::vector<Reached> reached;
        error failure;
        std::string closing;
    };
    const std::vector<std::string> list = {"list"};
    const std::vector<std::string> install = {"install", "talvo", "--components", "base"};
    // In these rows the second number 2 goes with error_rep_again, and the third picks the
    // system's state after a bare package step: 1 stable, 2 unsure, 3 broken. So error(4, 2, 2, 2)
    // in the package step gives unsure, try again, maybe support. Reaching buildCheck yields its
    // own sentence only where patches was reached too; otherwise the wording falls back to the
    // state left by the package step, or to nothing changed.
    const Row rows[] = {
        {"a listing refused by the lock", list, {}, error(4, 2, 1, 2),
         m("error_rep_again_look") + "\n" + m("error_supp_maybe_look")},
        {"a listing's user error", list, {}, error(2, 1, 1, 2), ""},
        {"a listing's bad catalogue", list, {}, error(1, 1, 1, 1), m("error_supp_none_look")},
        {"an installation that failed before its packages", install, {}, error(4, 1, 1, 2),
         m("error_sys_nothing_changed") + "\n" + m("error_supp_maybe")},
        {"a failed package step", install, {Reached::packageStep}, error(6, 1, 3, 3),
         m("error_sys_broken") + "\n" + m("error_supp_need")},
        {"a package step that may have left the system unsure", install, {Reached::packageStep}, error(4, 2, 2, 2),
         m("error_sys_unsure") + "\n" + m("error_rep_again") + "\n" + m("error_supp_maybe")},
        {"failed patches", install, {Reached::packageStep, Reached::patches}, error(4, 1, 1, 2),
         m("error_sys_patches_failed") + "\n" + m("error_supp_maybe")},
        {"a failed check of the build descriptions",
         install, {Reached::packageStep, Reached::patches, Reached::buildCheck}, error(4, 2, 1, 2),
         m("error_sys_build_check_failed") + "\n" + m("error_rep_again") + "\n" + m("error_supp_maybe")},
        {"unsaved settings", install, {Reached::packageStep, Reached::patches, Reached::settings}, error(4, 1, 1, 2),
         m("error_sys_settings_unsaved") + "\n" + m("error_supp_maybe")},
        // A check at the end of a run that changed nothing.
        {"a failed check after no package step", install, {Reached::buildCheck}, error(4, 2, 1, 2),
         m("error_sys_nothing_changed") + "\n" + m("error_rep_again") + "\n" + m("error_supp_maybe")},
        {"a failed check after a failed package step", install, {Reached::packageStep, Reached::buildCheck},
         error(4, 2, 1, 2), m("error_sys_stable") + "\n" + m("error_rep_again") + "\n" + m("error_supp_maybe")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The vector must be complete before pointers into its strings are taken, since growing it
        // could move them.
        std::vector<std::string> words = {"wendrix"};
        words.insert(words.end(), row.args.begin(), row.args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(&word[0]);
        argv.push_back(nullptr);
        // One Run per row keeps reached parts from carrying over. It must still be alive when the
        // report is made, because failureReport receives only the error and not the command or the
        // progress.
        driver::Run run(static_cast<int>(words.size()), argv.data());
        for (const Reached part : row.reached) run.reach(part);
        // The rows are const, so the text is added to a copy.
        error failure = row.failure;
        failure << "what failed";
        EXPECT_EQ("what failed\n" + row.closing, failureReport(failure));
    }
}

// Support rises from 2 to 3 only when both conditions hold, a 404 and an address on the default
// source; the other two rows each break one of them.
TEST_F(HandlersTest, MissingFileOnTheMakersMirrorNeedsSupport) {
    const std::string own = std::string(kDefaultSourceUrl) + "products.inf3";
    struct Case {
        const char* name;
        std::string url;
        int code;
        int support;
    } cases[] = {
        {"404 on the default mirror", own, 404, 3},
        {"404 elsewhere", "http://mirror.example.test/products.inf3", 404, 2},
        {"500 on the default mirror", own, 500, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        http_error failure = http_error(1, 2, 1, 2, c.url, c.code) << "Failed to download";
        raiseSupportForMissingMirrorFile(failure);
        EXPECT_EQ(c.support, failure.support);
    }
    // A plain error has no address or code to judge by, so it must come back unchanged.
    error plain(1, 2, 1, 2);
    raiseSupportForMissingMirrorFile(plain);
    EXPECT_EQ(2, plain.support);
}

// The throw uses the static type of the whole << chain. If streaming returned the base type, the
// exception would be sliced to error and the cast below would give null, losing the address and
// the code.
TEST(HttpError, OneThrowExpressionKeepsUrlAndCode) {
    try {
        throw http_error(1, 2, 1, 2, "http://host.test/file", 404) << "Failed to download " << 3 << " files";
    } catch (const error& e) {
        const http_error* download = dynamic_cast<const http_error*>(&e);
        ASSERT_NE(nullptr, download);
        EXPECT_EQ("http://host.test/file", download->url);
        EXPECT_EQ(404, download->code);
        EXPECT_EQ("Failed to download 3 files\n", e.getMessages());
        EXPECT_EQ("repository", e.className());
    }
}

class ExitTest : public ::testing::Test {
protected:
    RunScope runScope;

    // Gives -1 when the routine returns instead of throwing, a value none of the tests expects.
    static int codeOf(void (*exitRoutine)()) {
        try {
            exitRoutine();
        } catch (const driver::SystemExit& exit) {
            return exit.code;
        }
        return -1;
    }
};

TEST_F(ExitTest, StatusDependsOnSuccessAndOutputMode) {
    EXPECT_EQ(1, codeOf(exitWithError));
    EXPECT_EQ(0, codeOf(exitWithSuccess));
    xmlOutput = true;
    EXPECT_EQ(0, codeOf(exitWithError));
    EXPECT_EQ(0, codeOf(exitWithSuccess));
}

// Even an error with its own message is reported here by the generic text, since its proper report
// belongs to the regions further in. Three calls give only two messages: the planned exit keeps
// its code 4 and prints nothing.
TEST_F(ExitTest, MainTurnsStrayExceptionsIntoOne) {
    wxtest::LogCapture log(1);
    CoutCapture out;
    EXPECT_EQ(1, runGuarded([] { throw 3; }));
    EXPECT_EQ(1, runGuarded([] { throw diskError(); }));
    EXPECT_EQ(4, runGuarded([] { throw driver::SystemExit(4); }));
    EXPECT_EQ("\nERROR: Internal error: unexpected exception caught\n"
              "\nERROR: Internal error: unexpected exception caught\n",
              out.text());
    EXPECT_EQ(2, log.count("Internal error: unexpected exception caught"));
}

// Unlike exitWithError, which gives 0 in XML mode, the outermost guard returns 1 in both modes.
TEST_F(ExitTest, MainReportsInXmlButStillGivesOne) {
    xmlOutput = true;
    CoutCapture out;
    wxtest::StderrCapture err;
    EXPECT_EQ(1, runGuarded([] { throw std::runtime_error("x"); }));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"
              "<wendrix status=\"error\" error_message=\"Internal error: unexpected exception caught\" />\n",
              out.text());
}

} // namespace
