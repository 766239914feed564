#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "yum_world.h"

namespace {

typedef std::vector<std::string> Lines;
using wxtest::YumWorld;

// The system's repository "base" is on, the product repository "R-dist" is
// written switched off. "a" needs "dep" and conflicts with the installed
// "b"; "c" conflicts with "a".
const std::string kFixture = R"({
  "repos": {"base": true, "R-dist": false},
  "installed": [{"name": "b", "version": "0.9"}, {"name": "python2"}],
  "available": [
    {"name": "a", "repo": "R-dist", "requires": ["dep"], "conflicts": ["b"]},
    {"name": "dep", "repo": "base"},
    {"name": "c", "repo": "R-dist", "conflicts": ["a"]},
    {"name": "plain", "repo": "R-dist"},
    {"name": "python2.7", "repo": "base"},
    {"name": "java-1.8.0-openjdk", "repo": "base"},
    {"name": "plain", "repo": "base", "arch": "x86_64"}
  ]%s
})";

// Puts further top-level members after the "available" array. The text must bring its own leading
// comma, as in `, "mark_failures": 2`; an empty string gives the plain fixture. The "%s" is found
// by a text search, so other characters in the JSON need no escaping.
std::string fixtureWith(const std::string& more) {
    std::string text = kFixture;
    const std::size_t at = text.find("%s");
    return text.replace(at, 2, more);
}

// Compares whole lines: "install plain" doesn't match a recorded "install plain arch=x86_64".
bool contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::size_t countOf(const Lines& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// The carried helper, run by its first line against the stand-in yum.
class YumHelperTest : public testing::Test {
protected:
    void SetUp() override {
        world.fixture(fixtureWith(""));
        helper = world.carriedHelper();
    }
    // The helper's path comes first as the program to start; each argument stays an entry of its
    // own.
    wxtest::RunResult run(const Lines& arguments) {
        Lines argv = {helper};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return wxtest::run(argv);
    }
    // A log that no run has written reads as empty text, just like an empty file.
    std::string logText() const { return wxtest::exists(logFile) ? wxtest::readFile(logFile) : ""; }
    bool logHas(const std::string& text) const { return logText().find(text) != std::string::npos; }

    YumWorld world;
    wxtest::TempDir scratch;
    std::string helper;
    // Its initializer uses scratch, so it must stay declared after it. The file itself appears
    // only once a run is given "-l".
    std::string logFile = scratch / "helper.log";
};

TEST_F(YumHelperTest, OptionsAsTheInstallerPassesThem) {
    const wxtest::RunResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* text : {"Install/remove several packages in one transaction", "--install=", "--remove=",
                             "--enablerepo=", "--solve", "resolve dependencies", "--perform",
                             "perform install/deinstall operation (default)", "--tries=",
                             "set number of retries for download operations", "--output=", "--logfile=", "--verbose"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text << "\n" << help.out;
    // A command the helper can't read must not pass for a success.
    const wxtest::RunResult wrong = run({"-s", "--tries=many"});
    EXPECT_EQ(wrong.status, 1) << wrong.err;
    EXPECT_TRUE(world.calls().empty());
}

TEST_F(YumHelperTest, CheckModeOnlyLooksForAnEnabledRepository) {
    const wxtest::RunResult fine = run({"-l", logFile});
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(fine.out, "");
    EXPECT_EQ(fine.err, "");
    // "resolveDeps 0" is what a resolution with nothing marked records (see ResolveResult), so its
    // absence shows that without "-s" or "-p" none was started.
    EXPECT_FALSE(contains(world.calls(), "resolveDeps 0"));

    // Product repositories are written switched off: they don't count, even
    // when "-e" names them.
    world.fixture(R"({"repos": {"R-dist": false}})");
    const wxtest::RunResult none = run({"-e", "R-dist", "-l", logFile});
    const std::string message = "There are no enabled Yum repositories, installation is not possible.\n";
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, message);
    // Both runs share this log file, so the exact comparison also shows that the successful check
    // left no text in it.
    EXPECT_EQ(logText(), message);
    EXPECT_FALSE(contains(world.calls(), "enableRepo R-dist"));
}

TEST_F(YumHelperTest, UnknownRepositoryFails) {
    const wxtest::RunResult result = run({"-e", "R-dist", "-e", "nowhere", "-s", "-i", "plain"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("RepoError: Error getting repository data for nowhere"), std::string::npos) << result.err;
    // The failing repository name ends the run before any package is marked, although "plain"
    // could be found.
    EXPECT_FALSE(contains(world.calls(), "install plain"));
}

// The resolve result: "+ " and "- " lines, one empty line for an empty part.
TEST_F(YumHelperTest, ResolveResult) {
    struct Case {
        const char* name;
        Lines arguments;
        int status;
        // Compared only when status is 0; for a failing case the status and the calls decide.
        std::string out;
        Lines calls;  // among the stand-in's calls
    };
    // The output has an install part and then a removal part. Installing "plain" and "dep" gives
    // "+ plain\n+ dep\n" and an empty line for the missing removals; removing "b" gives the empty
    // line first. With neither, two empty lines remain. In these tests the number after
    // "resolveDeps" follows the outcome: 0 for nothing marked, 2 for a resolved request, 1 for an
    // unsettled conflict.
    const std::vector<Case> cases = {
        {"nothing to resolve", {"-s"}, 0, "\n\n", {"resolveDeps 0"}},
        {"a dependency", {"-e", "R-dist", "-s", "-i", "plain", "dep"}, 0, "+ plain\n+ dep\n\n", {"enableRepo R-dist"}},
        {"the product repository stays off without -e", {"-s", "-i", "c"}, 1, "", {"install c"}},
        {"a removal", {"-s", "-r", "b"}, 0, "\n- b\n", {"remove b"}},
        {"last mode wins: resolve", {"-p", "-s", "-i", "dep"}, 0, "+ dep\n\n", {"resolveDeps 2"}},
        {"last mode wins: perform", {"-s", "-p", "-i", "dep"}, 0, "Installing: dep-1.0-1.noarch [1/1]\n",
         {"transaction +dep"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.fixture(fixtureWith(""));
        // Without this a call recorded by an earlier case could satisfy the check of this one.
        std::filesystem::remove(std::string(YumWorld::kYumCli) + "/calls.log");
        const wxtest::RunResult result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << result.err;
        if (c.status == 0) {
            EXPECT_EQ(result.out, c.out);
        }
        for (const std::string& call : c.calls) EXPECT_TRUE(contains(world.calls(), call)) << call;
    }
}

TEST_F(YumHelperTest, ResolveResultIntoAFile) {
    const std::string output = scratch / "result";
    // The old text has 24 characters and the result 5, so a helper that overwrote the file without
    // emptying it would leave a tail behind and fail the comparison.
    wxtest::writeFile(output, "old text that is longer\n");
    const wxtest::RunResult result = run({"-s", "-o", output, "-r", "b"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(wxtest::readFile(output), "\n- b\n");
}

// An installed package in the way is removed; two packages to install that
// conflict are refused.
TEST_F(YumHelperTest, Conflicts) {
    // Only "a" is asked for: "dep" comes in through its "requires", and "b" goes because it is
    // installed and "a" conflicts with it.
    const wxtest::RunResult settled = run({"-e", "R-dist", "-s", "-i", "a", "-l", logFile});
    EXPECT_EQ(settled.status, 0) << settled.err;
    EXPECT_EQ(settled.out, "+ a\n+ dep\n- b\n");
    EXPECT_TRUE(logHas("Attempt to remove 'b' to resolve conflict has succeeded\n")) << logText();

    // The count of "resolveDeps 1" below must cover the second run alone.
    std::filesystem::remove(std::string(YumWorld::kYumCli) + "/calls.log");
    const wxtest::RunResult refused = run({"-e", "R-dist", "-s", "-i", "c", "-i", "a", "-l", logFile});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("Failed to solve dependencies:\nc-1.0-1.noarch conflicts with a-1.0-1.noarch\n"),
              std::string::npos)
        << refused.err;
    // The log still holds the first run's text, but "c" was not part of that request, so this line
    // can only come from the second run.
    EXPECT_TRUE(logHas("Attempt to remove 'c' to resolve conflict has failed\n")) << logText();
    // The first resolution and five more rounds.
    EXPECT_EQ(countOf(world.calls(), "resolveDeps 1"), 6u);
    // The trace goes to the log file only.
    EXPECT_TRUE(logHas("Traceback")) << logText();
    EXPECT_EQ(refused.err.find("Traceback"), std::string::npos) << refused.err;
}

// A name with a dot is split only at a known architecture, for "-i" and "-r".
TEST_F(YumHelperTest, ArchitectureOnlyWhenItIsOne) {
    struct Case {
        const char* argument;
        std::string call;
    };
    // The text after the last dot decides: "7" and "0-openjdk" are no architectures, so the whole
    // name is passed on, while "x86_64" and "noarch" become a separate condition. The status must
    // be 0 too, so the fixture has to offer each of these packages in "base", the only repository
    // switched on here.
    const std::vector<Case> cases = {
        {"python2.7", "install python2.7"},
        {"java-1.8.0-openjdk", "install java-1.8.0-openjdk"},
        {"plain.x86_64", "install plain arch=x86_64"},
        {"dep.noarch", "install dep arch=noarch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        std::filesystem::remove(std::string(YumWorld::kYumCli) + "/calls.log");
        const wxtest::RunResult result = run({"-s", "-i", c.argument});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(contains(world.calls(), c.call)) << testing::PrintToString(world.calls());
    }
    // Neither package is installed in the fixture, so only the names handed to yum are checked,
    // not the outcome.
    run({"-s", "-r", "python2.7", "-r", "java-1.8.0-openjdk"});
    EXPECT_TRUE(contains(world.calls(), "remove python2.7"));
    EXPECT_TRUE(contains(world.calls(), "remove java-1.8.0-openjdk"));
}

// Metadata that can't be fetched is tried again up to "--tries" times.
TEST_F(YumHelperTest, MarkingIsRetried) {
    struct Case {
        const char* tries;
        int failures;
        int status;
        std::size_t retries;
    };
    // A retry is logged only when another attempt follows. With 3 tries and 2 failures, the first
    // two attempts log one each and the third succeeds. With 2 tries, the first failure logs a
    // retry and the second gives up, which leaves 1. Zero tries still means one attempt, so a
    // single failure ends the run with no retry logged.
    const std::vector<Case> cases = {
        {"--tries=3", 2, 0, 2},
        {"--tries=2", 2, 1, 1},
        // No attempt at all would resolve nothing and still succeed.
        {"--tries=0", 1, 1, 0},
        {"--tries=0", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tries) + ", failures " + std::to_string(c.failures));
        world.fixture(fixtureWith(", \"mark_failures\": " + std::to_string(c.failures)));
        std::filesystem::remove(logFile);
        const wxtest::RunResult result = run({"-s", "-i", "dep", c.tries, "-l", logFile});
        EXPECT_EQ(result.status, c.status) << result.err;
        const std::string log = logText();
        std::size_t retries = 0;
        // Counts the message by searching on from one character past the last match; the log was
        // deleted before the run, so only this case's retries are found.
        for (std::size_t at = log.find("Error while downloading packages metainfo: "); at != std::string::npos;
             at = log.find("Error while downloading packages metainfo: ", at + 1))
            ++retries;
        EXPECT_EQ(retries, c.retries) << log;
        if (c.status == 0) {
            EXPECT_EQ(result.out, "+ dep\n\n");
        } else {
            EXPECT_NE(log.find("Number of retries is exceeded.\n"), std::string::npos) << log;
        }
    }
}

// A failure while packages are still being downloaded starts the next
// attempt; a later one, or a failing scriptlet, ends the run.
TEST_F(YumHelperTest, PerformAttempts) {
    struct Case {
        const char* name;
        std::string attempts;
        const char* tries;
        int status;
        std::size_t transactions;  // processTransaction calls
        bool installed;
        std::string logged;
    };
    // Each entry of "attempts" scripts one attempt. With `[{"fail_at": 11}, {}]` the first fails
    // in state 11 and the second goes through, which makes two transactions. A single failing
    // entry with two tries also gives two, both failing. States 10 and 11 lead to another attempt,
    // while 20 and 40 end the run even though tries are left. A failing scriptlet gives status 1
    // although the packages did change.
    const std::vector<Case> cases = {
        {"download fails once", R"([{"fail_at": 11}, {}])", "--tries=3", 0, 2, true,
         "Error while preparing to install packages: failure in state 11. Trying again.\n"},
        {"download fails every time", R"([{"fail_at": 10}])", "--tries=2", 1, 2, false,
         "Number of retries is exceeded.\n"},
        {"signature check fails", R"([{"fail_at": 20}, {}])", "--tries=3", 1, 1, false,
         "Fatal error during packages installation: failure in state 20\n"},
        {"transaction fails", R"([{"fail_at": 40}, {}])", "--tries=3", 1, 1, false,
         "Fatal error during packages installation: failure in state 40\n"},
        {"scriptlet fails", R"([{"return_code": 1}, {}])", "--tries=3", 1, 1, true, ""},
        {"no retries configured", R"([{}])", "--tries=0", 0, 1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.fixture(fixtureWith(", \"attempts\": " + c.attempts));
        std::filesystem::remove(logFile);
        std::filesystem::remove(std::string(YumWorld::kYumCli) + "/calls.log");
        const wxtest::RunResult result = run({"-e", "R-dist", "-p", "-i", "plain", "-r", "b", c.tries, "-l", logFile, "-v"});
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(countOf(world.calls(), "processTransaction"), c.transactions);
        // This line stands for a completed change, so it must be missing whenever the transaction
        // failed, and present for the scriptlet case.
        EXPECT_EQ(contains(world.calls(), "transaction +plain -b"), c.installed)
            << testing::PrintToString(world.calls());
        if (!c.logged.empty()) {
            EXPECT_NE(logText().find(c.logged), std::string::npos) << logText();
        }
        if (std::string(c.name) == "scriptlet fails") {
            EXPECT_NE(result.err.find("Scriptlet or other non-fatal errors occurred during transaction."),
                      std::string::npos)
                << result.err;
        }
    }
    // Each state is logged as a debug line.
    EXPECT_NE(logText().find("processTransaction event: 10 (Downloading Packages)\n"), std::string::npos) << logText();
    // The log is deleted at the start of each case, so these lines come from the last one. State
    // 10 has a name in the helper's output; state 11 has none and is still logged.
    EXPECT_NE(logText().find("processTransaction event: 11 (unknown)\n"), std::string::npos) << logText();
}

// "missing" is not installed, so the removal is asked for but marks nothing, and the helper ends
// with status 0 before any transaction starts.
TEST_F(YumHelperTest, NothingMarkedIsASuccessThatChangesNothing) {
    const wxtest::RunResult result = run({"-p", "-r", "missing"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(world.calls(), "remove missing"));
    EXPECT_FALSE(contains(world.calls(), "processTransaction"));
}

} // namespace
