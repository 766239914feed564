/*
 * Exercises what a start settles before the work begins: the proxy in the environment and the
 * downloader, the place and ownership of the log file, and two readings of the command line. The
 * proxy and log tests change state of the whole process, so their fixtures hold it in an optional
 * run or log scope, which a test resets or replaces to play the next start. The log tests work on
 * real files in a temporary directory, and some hand files to another user, which takes root. The
 * command-line tests are tables of argument lists passed as an argv.
 */
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/log.h"
#include "driver/run.h"
#include "driver/startup.h"
#include "transfer/downloader.h"
#include "support/error_text.h"
#include "support/test_support.h"

namespace {

// The proxy variables this process may set, cleared around each test.
class ProxyTest : public ::testing::Test {
protected:
    // The variables go before the run begins, so that a proxy in the tester's own environment
    // cannot count as the caller's and change what the test sees.
    void SetUp() override {
        clear();
        run.emplace();
    }
    // The run ends first, while the variables it set are still there for it to take back; clear()
    // then removes what the test itself put in as the caller.
    void TearDown() override {
        run.reset();
        clear();
    }

    static void clear() {
        for (const char* name : {"FTP_PROXY", "HTTP_PROXY", "HTTP_PROXY_AUTH"}) unsetenv(name);
    }
    // An unset variable reads "<unset>", which keeps it apart from one that is set but empty.
    static std::string env(const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr ? "<unset>" : value;
    }
    // Folds the downloader's proxy into one text, host:port user/password. A cleared proxy reads
    // ":0 /", while one that was never set reads ":3128 /", so the tests can tell the two apart.
    static std::string downloader() {
        const Downloader::Proxy p = Downloader::proxy();
        return p.host + ":" + std::to_string(p.port) + " " + p.user + "/" + p.password;
    }

    // Each case is a run of its own.
    std::optional<driver::Run> run;
};

// User and password reach the downloader but not the environment, which child processes inherit:
// both variables hold just host:port, and HTTP_PROXY_AUTH stays unset.
TEST_F(ProxyTest, SetsTheEnvironmentButNeverThePassword) {
    applyProxySettings("proxy.example.test", 8080, "someone", "pa55");
    EXPECT_EQ("proxy.example.test:8080", env("FTP_PROXY"));
    EXPECT_EQ("proxy.example.test:8080", env("HTTP_PROXY"));
    EXPECT_EQ("<unset>", env("HTTP_PROXY_AUTH"));
    EXPECT_EQ("proxy.example.test:8080 someone/pa55", downloader());
}

// One variable of the caller is enough to hold back the others: with FTP_PROXY set, HTTP_PROXY
// stays unset instead of naming a second proxy. The downloader takes the given settings all the
// same.
TEST_F(ProxyTest, TheCallersProxyEnvironmentWins) {
    setenv("FTP_PROXY", "caller.test:1", 1);
    applyProxySettings("proxy.example.test", 8080, "someone", "pa55");
    EXPECT_EQ("caller.test:1", env("FTP_PROXY"));
    EXPECT_EQ("<unset>", env("HTTP_PROXY"));
    EXPECT_EQ("<unset>", env("HTTP_PROXY_AUTH"));
    EXPECT_EQ("proxy.example.test:8080 someone/pa55", downloader());

    // Clearing touches only what this process set: nothing here.
    applyProxySettings("", 0, "", "");
    EXPECT_EQ("caller.test:1", env("FTP_PROXY"));
    EXPECT_EQ(":0 /", downloader());
}

TEST_F(ProxyTest, LaterCallsReplaceAndClearWhatThisProcessSet) {
    setenv("HTTP_PROXY_AUTH", "callers:own", 1);
    applyProxySettings("first.test", 3128, "someone", "pa55");
    applyProxySettings("second.test", 8080, "", "");
    EXPECT_EQ("second.test:8080", env("HTTP_PROXY"));
    EXPECT_EQ("second.test:8080 /", downloader());

    // An empty host clears: both variables set by this process go, and the downloader drops to
    // port 0, not back to its initial 3128.
    applyProxySettings("", 0, "", "");
    EXPECT_EQ("<unset>", env("FTP_PROXY"));
    EXPECT_EQ("<unset>", env("HTTP_PROXY"));
    EXPECT_EQ("callers:own", env("HTTP_PROXY_AUTH"));
    EXPECT_EQ(":0 /", downloader());
}

// The environment is checked between the two runs, so it is the end of the first that unsets the
// variables, not the start of the second. The downloader is back at its initial ":3128 /".
TEST_F(ProxyTest, ARunTakesItsProxyAlongWhenItEnds) {
    applyProxySettings("proxy.example.test", 8080, "someone", "pa55");
    run.reset();
    EXPECT_EQ("<unset>", env("FTP_PROXY"));
    EXPECT_EQ("<unset>", env("HTTP_PROXY"));
    run.emplace();
    EXPECT_EQ(":3128 /", downloader());
}

// With nothing set before, the empty call is no clearing: the port stays 3128, where the same call
// after a real proxy leaves 0.
TEST_F(ProxyTest, NoProxyEverChangesNothing) {
    applyProxySettings("", 0, "", "");
    EXPECT_EQ("<unset>", env("HTTP_PROXY"));
    EXPECT_EQ(":3128 /", downloader());
}

// setupLogFileIn against directories of the test.
class LogFileTest : public ::testing::Test {
protected:
    // Makes just the directory for the compatibility link. The log directory is left out, as
    // creating it, or refusing what stands in its place, is what the tests look at.
    void SetUp() override {
        logScope.emplace();
        mkdir(compatDir.c_str(), 0777);
    }

    // Told apart from the framework's SetUp by its case alone. Each test calls it itself, after
    // planting the files and directories that the setup is to find.
    void setUp(bool separate = false, bool truncate = false) {
        setupLogFileIn(when, logDir, compatDir, separate, truncate);
    }
    // lstat looks at the link itself, so a link whose target is missing still counts as one.
    static bool isLink(const std::string& path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    // readlink ends its result with no null byte, so the returned length bounds the string. A path
    // that is missing or no link gives "".
    static std::string linkTarget(const std::string& path) {
        char target[4096];
        const ssize_t n = readlink(path.c_str(), target, sizeof target);
        return n < 0 ? std::string() : std::string(target, static_cast<size_t>(n));
    }
    // The file is readable by others, so that a later mode of 0600 shows that the setup narrowed
    // it.
    void writeStray(const std::string& text) { wxtest::writeFile(strayPath, text, 0644); }

    // Declared first because the paths below are built from it in order of declaration. The log
    // scope comes last and is therefore destroyed before the directory object.
    wxtest::TempDir tmp;
    const std::string logDir = tmp / "var/log/talvo/install";
    const std::string logPath = logDir + "/wendrix3.log";
    const std::string compatDir = tmp / "tmp";
    const std::string strayPath = compatDir + "/wendrix3.log";
    // Names of separate logs and backups derive from this instant. The tests format it with
    // localtime_r too, so the expected names hold in any time zone.
    const std::time_t when = 1797152400;   // a fixed instant
    std::optional<Log::Scope> logScope;
};

// The link stands where the log used to be and points to the full path of the new one, so a reader
// of the old place still finds the log.
TEST_F(LogFileTest, CreatesAPrivateDirectoryAndLinksTheOldPlace) {
    setUp();
    EXPECT_EQ(0700, wxtest::modeOf(logDir));
    EXPECT_EQ(logPath, Log::getFileName());
    LogRecord(1, LOG_LINE) << "hello";
    EXPECT_EQ(0600, wxtest::modeOf(logPath));
    EXPECT_NE(std::string::npos, wxtest::readFile(logPath).find("hello"));
    EXPECT_TRUE(isLink(strayPath));
    EXPECT_EQ(logPath, linkTarget(strayPath));
}

TEST_F(LogFileTest, NarrowsTheModeOfAnExistingDirectory) {
    ASSERT_EQ(0, system(("mkdir -p " + logDir + " && chmod 0755 " + logDir).c_str()));
    setUp();
    EXPECT_EQ(0700, wxtest::modeOf(logDir));
}

// Finding the old text at position 0 shows that the stray file became the log and the new record
// was appended to it. Its mode goes from 0644 to 0600 on the way.
TEST_F(LogFileTest, MovesAStrayLogIntoTheDirectory) {
    writeStray("from an older installer\n");
    setUp();
    LogRecord(1, LOG_LINE) << "new run";
    const std::string log = wxtest::readFile(logPath);
    EXPECT_EQ(0u, log.find("from an older installer\n"));
    EXPECT_NE(std::string::npos, log.find("new run"));
    EXPECT_EQ(0600, wxtest::modeOf(logPath));
    EXPECT_EQ(logPath, linkTarget(strayPath));
}

// With a log already in place, the stray one can neither replace it nor be merged into it: it
// moves into the log directory under a backup name, and the link takes its old place.
TEST_F(LogFileTest, KeepsAStrayLogBesideAnExistingOne) {
    ASSERT_EQ(0, system(("mkdir -p " + logDir).c_str()));
    wxtest::writeFile(logPath, "the real log\n", 0600);
    writeStray("the stray one\n");
    setUp();
    EXPECT_EQ(0u, wxtest::readFile(logPath).find("the real log\n"));
    EXPECT_EQ(logPath, linkTarget(strayPath));

    char stamp[64];
    struct tm local;
    localtime_r(&when, &local);
    strftime(stamp, sizeof stamp, ".backup_%F_%H%M%S", &local);
    // The stamp starts with a dot, which is escaped to match literally. The whole name is then
    // wendrix3.log, .backup_ with date and time to the second, a dot and eight hexadecimal digits;
    // the digits differ by run, hence a pattern and not a fixed name.
    const std::regex backupName("wendrix3\\.log" + std::regex_replace(std::string(stamp), std::regex("\\."), "\\.") +
                                "\\.[0-9a-f]{8}");
    int backups = 0;
    const wxtest::RunResult listing = wxtest::run({"ls", logDir});
    std::istringstream names(listing.out);
    std::string name;
    while (std::getline(names, name)) {
        if (!std::regex_match(name, backupName)) continue;
        ++backups;
        EXPECT_EQ("the stray one\n", wxtest::readFile(logDir + "/" + name));
        EXPECT_EQ(0600, wxtest::modeOf(logDir + "/" + name));
    }
    // Exactly one match: the stray log was neither lost nor saved twice.
    EXPECT_EQ(1, backups) << listing.out;
}

// Each case puts something at the old place that the setup may not move, replace or read into the
// log. The log itself is still opened in its directory.
TEST_F(LogFileTest, LeavesAnythingButRootsOwnPlainFileAlone) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"another user's file", [](const std::string& p) {
             // An ASSERT inside these lambdas leaves just the lambda, not the test; the failure is
             // still recorded.
             wxtest::writeFile(p, "someone's\n", 0644);
             ASSERT_EQ(0, chown(p.c_str(), 65534, 65534));
         }},
        {"a file with a second link", [this](const std::string& p) {
             wxtest::writeFile(p, "linked\n", 0644);
             ASSERT_EQ(0, link(p.c_str(), (compatDir + "/other-name").c_str()));
         }},
        {"a symbolic link", [this](const std::string& p) {
             wxtest::writeFile(compatDir + "/target", "pointed at\n", 0644);
             ASSERT_EQ(0, symlink((compatDir + "/target").c_str(), p.c_str()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share one temporary directory, so the log tree and the contents of the link
        // directory go first; the link directory itself stays. A new log scope then keeps the
        // previous case's log from carrying over.
        ASSERT_EQ(0, system(("rm -rf " + tmp.path() + "/var " + compatDir + "/*").c_str()));
        logScope.emplace();
        c.make(strayPath);
        struct stat before;
        ASSERT_EQ(0, lstat(strayPath.c_str(), &before));
        setUp();
        struct stat after;
        ASSERT_EQ(0, lstat(strayPath.c_str(), &after));
        // The same inode and owner mean that the very same object is still there, not a copy or a
        // new link under its name.
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_uid, after.st_uid);
        EXPECT_EQ(std::string::npos, wxtest::readFile(logPath).find("someone's"));
        EXPECT_EQ(std::string::npos, wxtest::readFile(logPath).find("linked"));
        EXPECT_EQ(std::string::npos, wxtest::readFile(logPath).find("pointed at"));
        EXPECT_EQ(logPath, Log::getFileName());
    }
}

// The name carries the date, hour and minute but no seconds. The compatibility link takes this
// same name, not the plain wendrix3.log.
TEST_F(LogFileTest, SeparateLogsAreNamedByTheStartMinute) {
    setUp(true);
    char name[64];
    struct tm local;
    localtime_r(&when, &local);
    strftime(name, sizeof name, "wendrix3_%F_%H%M.log", &local);
    EXPECT_EQ(logDir + "/" + name, Log::getFileName());
    EXPECT_EQ(logDir + "/" + name, linkTarget(compatDir + "/" + name));
}

TEST_F(LogFileTest, TruncatesOnlyWhenAsked) {
    ASSERT_EQ(0, system(("mkdir -p " + logDir).c_str()));
    wxtest::writeFile(logPath, "earlier run\n", 0600);
    setUp();
    EXPECT_EQ(0u, wxtest::readFile(logPath).find("earlier run\n"));
    // The new scope stands for a second run, so the truncation meets the log that the first setup
    // had kept.
    logScope.emplace();
    setUp(false, true);
    EXPECT_EQ(std::string::npos, wxtest::readFile(logPath).find("earlier run"));
}

// A plain file where a directory is needed makes the creation fail even for root, whom permissions
// would not stop. The message names the whole log directory, not the part in the way.
TEST_F(LogFileTest, AnUncreatableDirectoryIsAUserError) {
    wxtest::writeFile(tmp / "var", "a file in the way\n");
    EXPECT_EQ(wxtest::failureOf([&] { setUp(); }), "2,1,1,3|Unable to create directory: " + logDir + "\n");
}

// A log directory, or any directory above it, that is a symbolic link or
// not root's own could take the log, and the mode change, somewhere else:
// the run goes on without a log file after the one-line warning.
TEST_F(LogFileTest, AnUntrustworthyDirectoryIsRefused) {
    const std::string elsewhere = tmp / "elsewhere";
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::string reason;
    } cases[] = {
        {"the log directory is a link",
         [&] {
             ASSERT_EQ(0, system(("mkdir -p " + tmp.path() + "/var/log/talvo").c_str()));
             ASSERT_EQ(0, symlink(elsewhere.c_str(), logDir.c_str()));
         },
         logDir + " is a symbolic link"},
        {"a directory above it is a link",
         [&] {
             ASSERT_EQ(0, system(("mkdir -p " + tmp.path() + "/var/log").c_str()));
             ASSERT_EQ(0, symlink(elsewhere.c_str(), (tmp / "var/log/talvo").c_str()));
         },
         tmp / "var/log/talvo" + " is a symbolic link"},
        {"the log directory belongs to another user",
         [&] {
             ASSERT_EQ(0, system(("mkdir -p " + logDir).c_str()));
             ASSERT_EQ(0, chown(logDir.c_str(), 65534, 65534));
         },
         logDir + " does not belong to root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0, system(("rm -rf " + tmp.path() + "/var " + elsewhere + " " + compatDir + "/*").c_str()));
        ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0755));
        logScope.emplace();
        c.plant();
        // The capture starts after the planting and also covers the log record, so the exact
        // comparison shows that a record written without a log file adds nothing to the warning.
        wxtest::StderrCapture err;
        setUp();
        LogRecord(1, LOG_LINE) << "the run goes on";
        EXPECT_EQ("Warning: unable to open the log file " + logPath + ": " + c.reason + "\n", err.text());
        EXPECT_FALSE(Log::isOpen());
        // The name is still set although no file is open, so it does not tell whether logging
        // works; Log::isOpen() does.
        EXPECT_EQ(logPath, Log::getFileName());
        // Still 0755 and empty of logs: neither the narrowing to 0700 nor the log file went
        // through the link. No compatibility link is made either, as there is no log to point to.
        EXPECT_EQ(0755, wxtest::modeOf(elsewhere));
        EXPECT_FALSE(wxtest::exists(elsewhere + "/wendrix3.log"));
        EXPECT_FALSE(wxtest::exists(strayPath));
    }
}

// Without the link the log is still opened, and the warning goes into that log. Its text says /tmp
// whatever directory was passed.
TEST_F(LogFileTest, AMissingLinkPlaceOnlyWarns) {
    setupLogFileIn(when, logDir, tmp / "no-such-dir", false, false);
    EXPECT_EQ(logPath, Log::getFileName());
    EXPECT_NE(std::string::npos,
              wxtest::readFile(logPath).find("Unable to create compatibility symlink in /tmp for : " + logPath));
}

// The switch as the parser of its syntax reads it: whole, or shortened to a
// beginning that names no other option (getopt_long for the options, the
// guessing of the option library for a known command).
TEST(XmlOutputRequested, ReadsTheSwitchAsItsParserWill) {
    // The word after the program's name picks the syntax. With "list" or "install", "--xml" and
    // its beginnings count, and "--xm" does; without a known command, "--enable-x" counts but
    // "--enable-" is too short to name one option. An unknown option such as "--bogus" does not
    // stop the search, but "--" does.
    struct Case {
        std::vector<std::string> args;
        bool xml;
    } cases[] = {
        {{"wendrix"}, false},
        {{"wendrix", "--enable-xml-output"}, true},
        {{"wendrix", "--show-releases", "--enable-xml-output"}, true},
        {{"wendrix", "--xml"}, false},
        {{"wendrix", "list", "--xml"}, true},
        {{"wendrix", "install", "--enable-xml-output"}, true},
        {{"wendrix", "--", "--enable-xml-output"}, false},
        {{"wendrix", "--enable-xml-outputs"}, false},
        {{"wendrix", "--bogus", "--enable-xml"}, true},
        {{"wendrix", "--enable-x"}, true},
        {{"wendrix", "--enable-"}, false},
        {{"wendrix", "--xm"}, false},
        {{"wendrix", "--", "--enable-xml"}, false},
        {{"wendrix", "list", "--bogus", "--xm"}, true},
        {{"wendrix", "install", "--x"}, true},
        {{"wendrix", "list", "--e"}, false},
        {{"wendrix", "list", "--enable-xml"}, false},
        {{"wendrix", "bogus", "--xm"}, false},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const std::string& arg : c.args) argv.push_back(const_cast<char*>(arg.c_str()));
        // The closing null pointer matches what main receives; the count passed along leaves it
        // out.
        argv.push_back(nullptr);
        EXPECT_EQ(c.xml, xmlOutputRequested(static_cast<int>(c.args.size()), argv.data())) << c.args.back();
    }
}

// The copy's parser must read the three as options: they follow the own
// arguments, before a "--" that ends the options.
TEST(WebInterfaceArguments, AddTheThreeOptionsToTheOwnCommandLine) {
    struct Case {
        std::vector<std::string> own, copy;
    };
    // Quotes, spaces and $(x) must come through as one unchanged word, since the result is a list
    // of arguments and not a shell line.
    const std::string odd = "a value with 'quotes' and $(x)";
    const std::vector<std::string> added = {"--web-interface", "--with-ssl", "--disable-browser"};
    // Builds the expected line: the own words, the three options, then what must stay behind them,
    // such as the closing "--".
    const auto with = [&added](std::vector<std::string> words, std::vector<std::string> after = {}) {
        words.insert(words.end(), added.begin(), added.end());
        words.insert(words.end(), after.begin(), after.end());
        return words;
    };
    // A "--" ends the options unless the option before it takes it as its value. In "--target --
    // --" the first is the value and the second the end, so the three go between them; in
    // "--target --" there is no end, and they go last. "--target=x" already has its value, so a
    // "--" after it is the end.
    const Case cases[] = {
        {{"/usr/sbin/wendrix", "--service-mode", odd}, with({"/usr/sbin/wendrix", "--service-mode", odd})},
        {{"/usr/sbin/wendrix", "--service-mode", "--"}, with({"/usr/sbin/wendrix", "--service-mode"}, {"--"})},
        {{"/usr/sbin/wendrix", "--service-mode", "--target", "x", "--"},
         with({"/usr/sbin/wendrix", "--service-mode", "--target", "x"}, {"--"})},
        {{"/usr/sbin/wendrix", "--service-mode", "--target=x", "--"},
         with({"/usr/sbin/wendrix", "--service-mode", "--target=x"}, {"--"})},
        {{"/usr/sbin/wendrix", "--service-mode", "--target", "--", "--"},
         with({"/usr/sbin/wendrix", "--service-mode", "--target", "--"}, {"--"})},
        // The value of the option before it, whole or shortened.
        {{"/usr/sbin/wendrix", "--service-mode", "--target", "--"},
         with({"/usr/sbin/wendrix", "--service-mode", "--target", "--"})},
        {{"/usr/sbin/wendrix", "--service-mode", "--targ", "--"},
         with({"/usr/sbin/wendrix", "--service-mode", "--targ", "--"})},
        {{"/usr/sbin/wendrix", "--"}, with({"/usr/sbin/wendrix"}, {"--"})},
    };
    for (const Case& c : cases) {
        // A copy, as argv needs writable characters. It must stay alive and unchanged in size
        // while argv points into its strings.
        std::vector<std::string> words = c.own;
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(&word[0]);
        argv.push_back(nullptr);
        EXPECT_EQ(c.copy, webInterfaceArguments(static_cast<int>(c.own.size()), argv.data())) << c.own.back();
    }
}

} // namespace
