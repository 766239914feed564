/*
 * Checks the core helpers for booleans, numbers, text, quoting, environment variables, timing,
 * pauses and the terminal, mostly by running tables of inputs against exact expected results. Some
 * checks go through the real consumer of a result: shell-quoted values pass through /bin/sh, and
 * an escaped pattern goes through Regexp. Log lines and raised errors are compared as text, so a
 * change of wording fails here too. The terminal tests replace descriptor 1 of the whole process
 * through a scoped guard, which must be gone before later output is expected in its usual place.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <boost/thread/thread.hpp>

#include "core/error.h"
#include "core/regexp.h"
#include "core/util.h"
#include "messages/messages.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

const char kBoolLog[] = "Converting to boolean: '";

TEST(ToBool, WordsListAndLogLineForOthers) {
    struct Row {
        const char* text;
        bool expected;
        // Set for text outside both word lists: it still converts to false, but leaves a log line
        // quoting the text.
        bool logged;
    };
    // Matching is exact in case and spacing, so "on" is true while "ON" and " 1" are false and
    // logged. Empty text counts as a known false word and stays silent.
    const Row rows[] = {
        {"true", true, false}, {"1", true, false},   {"yes", true, false},  {"on", true, false},
        {"", false, false},    {"false", false, false}, {"0", false, false}, {"no", false, false},
        {"off", false, false}, {"ON", false, true},  {"TRUE", false, true}, {"Yes", false, true},
        {" 1", false, true},   {"enabled", false, true},
    };
    for (const Row& row : rows) {
        // A fresh capture for each row keeps one row's log line from satisfying or spoiling the
        // check of the next.
        wxtest::LogCapture log(2);
        EXPECT_EQ(toBool(row.text), row.expected) << row.text;
        if (row.logged) {
            EXPECT_TRUE(log.contains(std::string(kBoolLog) + row.text + "' has been converted to 'false'")) << row.text;
        } else {
            EXPECT_EQ(log.count(kBoolLog), 0) << row.text;
        }
    }
}

TEST(ToBool, AbsentTextIsFalseWithoutLogLine) {
    wxtest::LogCapture log(2);
    EXPECT_FALSE(cstrToBool(nullptr));
    EXPECT_TRUE(cstrToBool("yes"));
    EXPECT_FALSE(cstrToBool("Off"));
    // The single line comes from "Off", whose capital letter keeps it out of the word list; null
    // and "yes" add none.
    EXPECT_EQ(log.count(kBoolLog), 1);
}

TEST(ParseNumber, DigitsAndSigns) {
    // A sign after the first digit ends the number without an error, so "12-3" gives 12, and a
    // lone sign gives 0. The lowest int is written as a subtraction because 2147483648 does not
    // fit an int literal.
    const std::pair<const char*, int> rows[] = {
        {"42", 42}, {"-7", -7}, {"+5", 5}, {"", 0}, {"-", 0}, {"+", 0}, {"1+1", 1}, {"12-3", 12}, {"007", 7},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    };
    for (const auto& row : rows) EXPECT_EQ(parseNumber(row.first), row.second) << row.first;
}

TEST(ParseNumber, OtherBytesAndOutOfRangeRaiseTheNumberError) {
    // Leading blanks are refused, unlike a leading sign. The values one past either end of the int
    // range raise the same error as a stray letter instead of wrapping round.
    const char* rows[] = {"4x", " 1", "1.5", "0x10", "2147483648", "-2147483649", "99999999999999999999"};
    for (const char* text : rows) {
        EXPECT_EQ(wxtest::failureOf([&] { parseNumber(text); }), "0,0,0,0|" + Messages::get("err_non_digit") + "\n")
            << text;
    }
}

TEST(Texts, EndsWith) {
    struct Row {
        const char* text;
        const char* suffix;
        bool expected;
    };
    // A suffix longer than the text never matches, an empty one always does, and case counts.
    const Row rows[] = {
        {"abc", "bc", true}, {"abc", "abc", true}, {"abc", "", true}, {"", "", true},
        {"rpm", ".rpm", false}, {"", "x", false}, {"abc", "ab", false}, {"a.RPM", ".rpm", false},
    };
    for (const Row& row : rows) EXPECT_EQ(endsWith(row.text, row.suffix), row.expected) << row.text << " " << row.suffix;
}

TEST(Texts, BeforeFirstDot) {
    const std::pair<const char*, const char*> rows[] = {{"5.5.1", "5"}, {"10", "10"}, {".x", ""}, {"", ""}, {"el5.3", "el5"}};
    for (const auto& row : rows) EXPECT_EQ(beforeFirstDot(row.first), row.second) << row.first;
}

TEST(Texts, Trim) {
    const std::pair<const char*, const char*> rows[] = {
        {" \t \t", ""}, {"", ""}, {"  a b  ", "a b"}, {"\f\n\r\t\va\v", "a"}, {"x", "x"},
    };
    for (const auto& row : rows) EXPECT_EQ(trim(row.first), row.second) << row.first;
}

TEST(Texts, TrimInPlace) {
    const std::pair<const char*, const char*> rows[] = {
        {" ", ""}, {"", ""}, {"  abc \n", "abc"}, {"a", "a"}, {"\ta b\r\n", "a b"}, {"x  ", "x"},
    };
    for (const auto& row : rows) {
        // The function edits its argument, so each literal is copied into a writable buffer; the
        // extra 1 brings the terminating zero along.
        std::vector<char> buffer(row.first, row.first + std::strlen(row.first) + 1);
        trimInPlace(buffer.data());
        EXPECT_STREQ(buffer.data(), row.second) << "'" << row.first << "'";
    }
    // Null must be accepted; returning without a crash is the whole check.
    trimInPlace(nullptr);
}

TEST(Texts, ChompAndLower) {
    // Only one trailing newline goes per call, and a carriage return is left alone.
    char twoLines[] = "a\n\n";
    chompNewline(twoLines);
    EXPECT_STREQ(twoLines, "a\n");
    char carriage[] = "a\r";
    chompNewline(carriage);
    EXPECT_STREQ(carriage, "a\r");

    // The last two bytes are a UTF-8 capital letter; they must survive because only ASCII letters
    // are lowered.
    std::string text = "AbC-Z\xc3\x89";
    toLowerInPlace(text);
    EXPECT_EQ(text, "abc-z\xc3\x89");
}

TEST(Quoting, QuoteArgumentEscapes) {
    // Quotes and backslashes get a backslash, while bytes outside printable ASCII become two
    // lowercase hex digits, so a tab turns into \x09. Dollar signs and backticks pass unchanged.
    // The explicit length 3 keeps the embedded zero byte in the input.
    const std::pair<std::string, std::string> rows[] = {
        {"", "\"\""},
        {"a\"b", "\"a\\\"b\""},
        {"a\\b", "\"a\\\\b\""},
        {"\t", "\"\\x09\""},
        {"line\n", "\"line\\x0a\""},
        {"\xc3\xa9", "\"\\xc3\\xa9\""},
        {"\x7f\x1f ~", "\"\\x7f\\x1f ~\""},
        {std::string("a\0b", 3), "\"a\\x00b\""},
        {"$HOME `id` 'q'", "\"$HOME `id` 'q'\""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(quoteArgument(row.first), row.second) << row.first;
        EXPECT_EQ(quoteArgumentCopy(row.first), row.second) << row.first;
    }
}

TEST(Quoting, ShellQuoteKeepsEveryValueLiteralForTheShell) {
    wxtest::TempDir dir;
    // This file appears only if the shell executes one of the values below instead of printing it.
    const std::string marker = dir / "ran";
    const std::string values[] = {
        "plain", "", "a b\tc\nd", "it's", "'", "''", "$(touch " + marker + ")", "`touch " + marker + "`",
        "$HOME", "a\\b", "\"q\"", "; touch " + marker, "*", "\xc3\xa9", "-n",
    };
    for (const std::string& value : values) {
        // printf with '%s' adds no newline, so the output can be compared byte for byte, and "-n"
        // arrives as data after the format.
        const wxtest::RunResult r = wxtest::run({"/bin/sh", "-c", "printf '%s' " + shellQuote(value)});
        EXPECT_EQ(r.status, 0) << value;
        EXPECT_EQ(r.out, value) << shellQuote(value);
    }
    EXPECT_FALSE(wxtest::exists(marker));
    // A single quote cannot stand inside single quotes, so the quoting closes, adds an escaped
    // quote and reopens.
    EXPECT_EQ(shellQuote("it's"), "'it'\\''s'");
}

TEST(Quoting, JsStringLiteral) {
    // Markup characters become entities and the slash gets a backslash. A newline yields both <br>
    // and \n, while carriage returns and other control bytes such as 0x01 vanish. The split
    // literal stops the compiler from reading the b as a further hex digit.
    const std::pair<std::string, std::string> rows[] = {
        {"a</script>", "\"a&lt;\\/script&gt;\""},
        {"\r\n", "\"<br>\\n\""},
        {"\t\f", "\"\\t\\f\""},
        {"\"&'", "\"&quot;&amp;&apos;\""},
        {"\\", "\"\\\\\""},
        {"a\x01\x1f" "b", "\"ab\""},
        {"\xc3\xa9\x7f", "\"\xc3\xa9\x7f\""},
        {"", "\"\""},
    };
    for (const auto& row : rows) EXPECT_EQ(jsStringLiteral(row.first), row.second) << row.first;
}

TEST(Quoting, Nl2br) {
    EXPECT_EQ(nl2br("\r\n"), "<br />\n");
    EXPECT_EQ(nl2br("a\nb\rc"), "a<br />\nbc");
    EXPECT_EQ(nl2br("<b>"), "<b>");
}

TEST(Quoting, RegexEscapeMakesTextsLiteral) {
    const std::pair<const char*, const char*> rows[] = {
        {"a.b*c", "a\\.b\\*c"},
        {"\\", "\\\\"},
        {".^$|()[]{}*+?\\", "\\.\\^\\$\\|\\(\\)\\[\\]\\{\\}\\*\\+\\?\\\\"},
        {"plain-text_1", "plain-text_1"},
    };
    for (const auto& row : rows) EXPECT_EQ(regexEscape(row.first), row.second) << row.first;

    // The escaped text, used as a pattern, finds exactly the text.
    const std::string literal = "1.0+(x)[y]{2}*?^$|\\";
    // The anchors force the whole text to match; an unescaped dot would also accept the x in the
    // second check.
    const Regexp exact("^" + regexEscape(literal) + "$");
    EXPECT_TRUE(exact.match(literal));
    EXPECT_FALSE(exact.match("1x0+(x)[y]{2}*?^$|\\"));
}

TEST(Environment, SetGetUnset) {
    setEnv("WX_UTIL_TEST", "value one");
    EXPECT_EQ(getEnv("WX_UTIL_TEST"), "value one");
    // An empty value and an unset variable look the same through getEnv, so std::getenv is asked
    // to tell them apart.
    setEnv("WX_UTIL_TEST", "");
    EXPECT_EQ(getEnv("WX_UTIL_TEST"), "");
    EXPECT_NE(std::getenv("WX_UTIL_TEST"), nullptr);
    unsetEnv("WX_UTIL_TEST");
    EXPECT_EQ(getEnv("WX_UTIL_TEST"), "");
    EXPECT_EQ(std::getenv("WX_UTIL_TEST"), nullptr);
}

TEST(TimerTest, ElapsedRightAfterStart) {
    Timer timer;
    EXPECT_EQ(timer.elapsed(), -1.0);
    timer.start();
    const double elapsed = timer.elapsed();
    // The clock may move to the next second between the two calls, so 1 is accepted as well as 0.
    EXPECT_TRUE(elapsed == 0.0 || elapsed == 1.0) << elapsed;
}

// Runs `pause` in a Boost thread that has been asked to stop before it gets there.
bool interruptedBeforePause(const std::function<void()>& pause) {
    std::promise<void> go;
    std::shared_future<void> started = go.get_future().share();
    bool interrupted = false;
    boost::thread worker([&] {
        started.wait();
        try {
            pause();
        } catch (const boost::thread_interrupted&) {
            interrupted = true;
        }
    });
    worker.interrupt();
    go.set_value();
    worker.join();
    return interrupted;
}

TEST(Sleep, PendingInterruptionStopsThePause) {
    // Both pauses last ten minutes, so one that ignored the interruption would stall the run.
    EXPECT_TRUE(interruptedBeforePause([] { sleepMilliseconds(600000); }));
    EXPECT_TRUE(interruptedBeforePause([] { sleepSeconds(600); }));
    sleepMilliseconds(1);
    sleepSeconds(0);
}

// Points standard output at `fd` for its lifetime.
class StdoutTo {
public:
    // The old target is duplicated before the body replaces it. Flushing first sends text already
    // buffered to that old target; the caller still owns the descriptor passed in.
    explicit StdoutTo(int fd) : saved(dup(1)) {
        std::fflush(stdout);
        dup2(fd, 1);
    }
    ~StdoutTo() {
        // Text buffered during the redirection must leave before descriptor 1 is restored, or it
        // would land in the original output.
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }

private:
    int saved;
};

TEST(Terminal, ZeroWithoutOne) {
    const int null = open("/dev/null", O_WRONLY);
    ASSERT_GE(null, 0);
    {
        StdoutTo notTerminal(null);
        EXPECT_EQ(getTerminalWidth(), 0u);
        EXPECT_EQ(getTerminalHeight(), 0u);
    }
    close(null);
}

TEST(Terminal, SizeOfATerminal) {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process. The other end can be opened only after the grant and unlock calls.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) GTEST_SKIP() << "no pseudo-terminals here: " << strerror(errno);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    struct winsize size = {};
    // Two different numbers make a mix-up of width and height show.
    size.ws_col = 123;
    size.ws_row = 45;
    ASSERT_EQ(ioctl(slave, TIOCSWINSZ, &size), 0);
    {
        StdoutTo terminal(slave);
        EXPECT_EQ(getTerminalWidth(), 123u);
        EXPECT_EQ(getTerminalHeight(), 45u);
    }
    close(slave);
    close(master);
}

TEST(Terminal, PutCharFlushWritesAtOnce) {
    wxtest::TempDir dir;
    const std::string path = dir / "out";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    {
        StdoutTo file(fd);
        putCharFlush('x');
        // The file is read while the redirection still holds, because the guard's destructor
        // flushes and would hide a missing flush.
        EXPECT_EQ(wxtest::readFile(path), "x");
    }
    close(fd);
}

} // namespace
