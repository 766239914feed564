#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/error.h"
#include "core/log.h"
#include "core/unique_fd.h"
#include "messages/messages.h"
#include "support/sized_mount.h"
#include "support/test_support.h"

namespace {

class LogTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("LC_ALL", "C", 1);
        Messages::getLocale();   // build the catalogue before the capture starts
        logScope.emplace();
    }

    std::string logFile() { return dir / "wendrix3.log"; }

    wxtest::TempDir dir;
    Messages::Scope messagesScope;
    std::optional<Log::Scope> logScope;
};

const std::regex kStamp(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] )");

// The log file with every time stamp replaced by "<T>".
std::string stripped(const std::string& text) { return std::regex_replace(text, kStamp, "<T>"); }

// The same for the time stamps that begin lines only: a forged one inside a
// line stays as it is.
std::string lineStamps(const std::string& text) {
    static const std::regex atLineStart(R"((^|\n)\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] )");
    return std::regex_replace(text, atLineStart, "$1<T>");
}

TEST_F(LogTest, LineRecordReachesEverySink) {
    Log::open(logFile(), true);
    wxtest::StderrCapture err;
    Log::ConsoleMessages capture;
    LogRecord(0, LOG_LINE) << "hello " << 42 << ' ' << true;
    EXPECT_EQ(err.text(), "hello 42 true\n");
    const std::string file = wxtest::readFile(logFile());
    EXPECT_EQ(file.size(), 29u + 14u);
    EXPECT_TRUE(std::regex_match(file.substr(0, 29), kStamp)) << file;
    EXPECT_EQ(file.substr(29), "hello 42 true\n");
    EXPECT_EQ(Log::getReportBuffer(), "hello 42 true\n");
    EXPECT_EQ(capture.get_buffer(), "hello 42 true\n");
}

TEST_F(LogTest, LevelsSelectSinks) {
    Log::open(logFile(), true);
    wxtest::StderrCapture err;
    LogRecord(1, LOG_LINE) << "summary";
    LogRecord(2, LOG_LINE) << "detail";
    LogRecord(3, LOG_LINE) << "DEBUG: hidden";
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(Log::getReportBuffer(), "summary\n");
    EXPECT_EQ(stripped(wxtest::readFile(logFile())), "<T>summary\n<T>detail\n");
    Log::fileLevel = 3;
    LogRecord(3, LOG_LINE) << "DEBUG: shown";
    EXPECT_EQ(stripped(wxtest::readFile(logFile())), "<T>summary\n<T>detail\n<T>DEBUG: shown\n");
}

TEST_F(LogTest, EmptyTextAndNullPointerBecomeEmptyMarker) {
    Log::open(logFile(), true);
    LogRecord(2, LOG_LINE) << std::string() << static_cast<const char*>(nullptr);
    EXPECT_EQ(stripped(wxtest::readFile(logFile())), "<T>~empty~empty\n");
}

TEST_F(LogTest, AnAddressIsWrittenAsAStreamWritesIt) {
    Log::open(logFile(), true);
    int object = 0;
    std::ostringstream expected;
    expected << static_cast<const void*>(&object);
    LogRecord(2, LOG_LINE) << "at " << static_cast<const void*>(&object) << ' ' << static_cast<const void*>(nullptr);
    EXPECT_EQ(stripped(wxtest::readFile(logFile())), "<T>at " + expected.str() + " 0\n");
}

TEST_F(LogTest, ListsAreQuotedElementByElement) {
    Log::open(logFile(), true);
    LogRecord(2, LOG_LINE) << "list:" << std::vector<std::string>{"a", "b c"} << std::vector<std::string>{};
    EXPECT_EQ(stripped(wxtest::readFile(logFile())), "<T>list: 'a' 'b c'\n");
}

TEST_F(LogTest, RawRecordsShareOneTimeStamp) {
    Log::open(logFile(), true);
    LogRecord(2, LOG_RAW) << "one ";
    LogRecord(2, LOG_RAW) << "two ";
    LogRecord(2, LOG_LINE) << "three";
    LogRecord(2, LOG_LINE) << "four";
    EXPECT_EQ(stripped(wxtest::readFile(logFile())), "<T>one two three\n<T>four\n");
}

TEST_F(LogTest, NestingMarksEvenForRecordsBelowTheThreshold) {
    Log::open(logFile(), true);
    {
        Log::Nest nest;
        LogRecord(2, LOG_LINE) << "inner";
        {
            Log::Nest deeper;
            LogRecord(3, LOG_LINE) << "DEBUG: below threshold";
        }
        LogRecord(2, LOG_LINE) << "again";
    }
    LogRecord(2, LOG_LINE) << "outer";
    EXPECT_EQ(stripped(wxtest::readFile(logFile())), "<T>#inner\n##<T>#again\n<T>outer\n");
}

TEST_F(LogTest, TextBeforeOpenIsHeldAndWritten) {
    LogRecord(2, LOG_LINE) << "early";
    EXPECT_EQ(stripped(Log::getPendingText()), "<T>early\n");
    Log::open(logFile(), false);
    EXPECT_EQ(Log::getPendingText(), "");
    EXPECT_EQ(stripped(wxtest::readFile(logFile())), "<T>early\n");
    EXPECT_EQ(Log::getFileName(), logFile());
}

TEST_F(LogTest, FileIsCreatedUnderUmask077AndAppends) {
    mode_t old = umask(022);
    Log::open(logFile(), true);
    LogRecord(2, LOG_LINE) << "first";
    Log::open(logFile(), false);
    LogRecord(2, LOG_LINE) << "second";
    EXPECT_EQ(umask(old), 022u);
    struct stat st;
    ASSERT_EQ(stat(logFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(stripped(wxtest::readFile(logFile())), "<T>first\n<T>second\n");
    Log::open(logFile(), true);
    EXPECT_EQ(wxtest::readFile(logFile()), "");
}

// A log file that cannot be opened loses what was held for it and all
// later file output: a long run without its log file keeps none of it in
// memory. A later open that succeeds gets the records from then on.
TEST_F(LogTest, UnopenableFileWarnsOnceAndKeepsNothing) {
    LogRecord(2, LOG_LINE) << "held before";
    EXPECT_NE(Log::getPendingText(), "");
    const std::string bad = dir / "missing/dir/wendrix3.log";
    {
        wxtest::StderrCapture err;
        Log::open(bad, false);
        LogRecord(2, LOG_LINE) << "lost";
        LogRecord(1, LOG_LINE) << "summary";
        EXPECT_EQ(err.text(), "Warning: unable to open the log file " + bad + ": No such file or directory\n");
    }
    EXPECT_EQ(Log::getPendingText(), "");
    EXPECT_EQ(Log::getReportBuffer(), "summary\n");
    Log::refuse(logFile(), "refused for the test");
    LogRecord(2, LOG_LINE) << "lost too";
    EXPECT_EQ(Log::getPendingText(), "");
    Log::open(logFile(), false);
    LogRecord(2, LOG_LINE) << "written";
    EXPECT_EQ(stripped(wxtest::readFile(logFile())), "<T>written\n");
}

// Values of a record that reaches no sink are never formatted.
struct CountedValue {
    int* formatted;
};
std::ostream& operator<<(std::ostream& out, const CountedValue& value) {
    ++*value.formatted;
    return out << "value";
}

TEST_F(LogTest, RecordsThatReachNoSinkAreNotFormatted) {
    Log::open(logFile(), true);
    int formatted = 0;
    LogRecord(3, LOG_LINE) << "DEBUG: " << CountedValue{&formatted};
    EXPECT_EQ(formatted, 0);
    EXPECT_FALSE(LogRecord::reaches(3));
    LogRecord(2, LOG_LINE) << CountedValue{&formatted};
    EXPECT_EQ(formatted, 1);
    Log::fileLevel = 3;
    EXPECT_TRUE(LogRecord::reaches(3));
    LogRecord(3, LOG_LINE) << CountedValue{&formatted};
    EXPECT_EQ(formatted, 2);
    EXPECT_EQ(stripped(wxtest::readFile(logFile())), "<T>value\n<T>value\n");
    // Without a log file a level 2 record waits for one; once the file is
    // refused it reaches nothing.
    logScope.emplace();
    EXPECT_TRUE(LogRecord::reaches(2));
    {
        wxtest::StderrCapture err;
        Log::refuse(logFile(), "refused for the test");
    }
    EXPECT_FALSE(LogRecord::reaches(2));
    EXPECT_TRUE(LogRecord::reaches(1));
    LogRecord(2, LOG_LINE) << CountedValue{&formatted};
    EXPECT_EQ(formatted, 2);
}

TEST_F(LogTest, InPlaceRecordsPadAndBackspaceInCharacters) {
    Log::inPlaceEnabled = true;
    wxtest::StderrCapture err;
    LogRecord(0, LOG_INPLACE) << "abc";
    LogRecord(0, LOG_INPLACE) << "xy";
    LogRecord(0, LOG_INPLACE) << "\xc3\xa9\xc3\xa9\xc3\xa9";   // three characters, six bytes
    EXPECT_EQ(err.text(), "abc\b\b\bxy \b\b\b\xc3\xa9\xc3\xa9\xc3\xa9\b\b\b");
    EXPECT_EQ(Log::getReportBuffer(), "");
}

TEST_F(LogTest, InPlaceLineGoesAsLineToOtherSinks) {
    Log::open(logFile(), true);
    Log::inPlaceEnabled = true;
    wxtest::StderrCapture err;
    LogRecord(0, LOG_INPLACE_LINE) << "50%";
    EXPECT_EQ(err.text(), "50%\b\b\b");
    EXPECT_EQ(stripped(wxtest::readFile(logFile())), "<T>50%\n");
    EXPECT_EQ(Log::getReportBuffer(), "50%\n");
}

TEST_F(LogTest, WithoutInPlaceOutputKindsTwoAndThreeDegrade) {
    Log::open(logFile(), true);
    wxtest::StderrCapture err;
    LogRecord(0, LOG_INPLACE) << "invisible";
    LogRecord(0, LOG_INPLACE_LINE) << "a line";
    EXPECT_EQ(err.text(), "a line\n");
    EXPECT_EQ(stripped(wxtest::readFile(logFile())), "<T>a line\n");
}

TEST_F(LogTest, InPlaceOnlyForKnownLocales) {
    Log::inPlaceEnabled = true;
    Messages::setLocale("ja_JP");
    EXPECT_FALSE(Log::inPlaceOutputAllowed());
    Messages::setLocale("de_DE");
    EXPECT_TRUE(Log::inPlaceOutputAllowed());
    Log::inPlaceEnabled = false;
    EXPECT_FALSE(Log::inPlaceOutputAllowed());
}

TEST_F(LogTest, RawBytesAreFilteredForAllButTheConsole) {
    Log::open(logFile(), true);
    wxtest::StderrCapture err;
    const char bytes[] = "a\tb\r\n\xc3\xa9z\n";
    {
        LogRecord record(0, LOG_RAW);
        record.writeRaw(bytes, sizeof bytes - 1);
    }
    EXPECT_EQ(err.text(), std::string(bytes));
    // Each copied line has a time stamp of its own: none is the command's.
    EXPECT_EQ(stripped(wxtest::readFile(logFile())), "<T>ab\n<T>z\n");
    EXPECT_EQ(Log::getReportBuffer(), "ab\nz\n");
}

// A command's output on the console in pieces of any size: a carriage
// return that ends no line is followed by one, so the text after it shows
// on a line of its own instead of over what the line said, and the other
// control characters are escapes; the terminal's "\r\n" and UTF-8 stay.
TEST_F(LogTest, RawBytesOnTheConsoleNeitherOverwriteNorCommandTheTerminal) {
    struct Row {
        const char* name;
        std::vector<std::string> pieces;
        std::string shown;
    };
    const Row rows[] = {
        {"a line overwritten", {"safe line\rOWNED\n"}, "safe line\r\nOWNED\n"},
        {"a redraw split after its return", {"(Reading database ... \r", "(Reading database ... 5%\r", "\ndone\n"},
         "(Reading database ... \r\n(Reading database ... 5%\r\ndone\n"},
        {"line ends split between pieces", {"one\r", "\ntwo\r\n"}, "one\r\ntwo\r\n"},
        {"a title, the clipboard and a bell", {"\x1b]0;pwned\x07\x1b]52;c;eA==\x07\n"},
         "\\x1b]0;pwned\\x07\\x1b]52;c;eA==\\x07\n"},
        {"backspaces and a screen clear", {"ok\b\b\x1b[2J\x7f\n"}, "ok\\x08\\x08\\x1b[2J\\x7f\n"},
        {"tabs and UTF-8", {"a\tb \xe6\x97\xa5\xe6\x9c\xac\n"}, "a\tb \xe6\x97\xa5\xe6\x9c\xac\n"},
        {"a control of the second set", {"x\xc2\x9b" "2J\n"}, "x\\xc2\\x9b2J\n"},
        {"one split between pieces", {"x\xc2", "\x9b" "2J\n"}, "x\\xc2\\x9b2J\n"},
        {"a quotation mark split between pieces", {"\xc2", "\xab" "mot\xc2", "\xbb\n"}, "\xc2\xab" "mot\xc2\xbb\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        logScope.reset();
        logScope.emplace();
        Log::open(logFile(), true);
        wxtest::StderrCapture err;
        for (const std::string& piece : row.pieces) {
            LogRecord record(0, LOG_RAW);
            record.writeRaw(piece.data(), piece.size());
        }
        EXPECT_EQ(err.text(), row.shown);
    }
}

TEST_F(LogTest, RawBytesAboveTheFileLevelGoNowhere) {
    Log::open(logFile(), true);
    Log::consoleLevel = 3;
    wxtest::StderrCapture err;
    {
        LogRecord record(3, LOG_RAW);
        record.writeRaw("x\n", 2);
    }
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(stripped(wxtest::readFile(logFile())), "");
}

TEST_F(LogTest, ConsoleMessagesHandsOutWholeLines) {
    Log::open(logFile(), true);
    Log::consoleLevel = -1;
    Log::ConsoleMessages capture;
    LogRecord(0, LOG_LINE) << "line one";
    LogRecord(0, LOG_RAW) << "line t";
    EXPECT_EQ(capture.get_new_lines(), "line one\n");
    EXPECT_EQ(capture.get_new_lines(), "");
    LogRecord(0, LOG_LINE) << "wo";
    EXPECT_EQ(capture.get_new_lines(), "line two\n");
}

TEST_F(LogTest, ConsoleMessagesBufferIsCapped) {
    Log::open(logFile(), true);
    Log::consoleLevel = -1;
    Log::fileLevel = -1;
    Log::ConsoleMessages capture;
    LogRecord(0, LOG_RAW) << std::string(300000, 'x');
    const std::string buffer = capture.get_buffer();
    EXPECT_EQ(buffer.size(), 262144u);
    EXPECT_EQ(capture.get_new_lines(), "");
}

TEST_F(LogTest, ConsoleMessagesLogTail) {
    Log::open(logFile(), true);
    LogRecord(2, LOG_LINE) << "before the capture";
    Log::ConsoleMessages capture;
    for (int i = 0; i < 100; ++i) LogRecord(2, LOG_RAW) << std::string(49, 'a' + i % 26) << "\n";
    const std::string tail = capture.get_log(1000);
    EXPECT_LE(tail.size(), 1000u);
    EXPECT_GT(tail.size(), 700u);
    EXPECT_EQ(tail.find("before"), std::string::npos);
    EXPECT_EQ(tail.back(), '\n');
    // Each line of the copied output with its time stamp: 29 + 49 + 1 bytes.
    EXPECT_EQ(tail.size() % 79, 0u) << "the tail must start at a line start";
    const std::string all = capture.get_log(1 << 20);
    EXPECT_EQ(all.find("before"), std::string::npos);
    EXPECT_EQ(stripped(all).size(), 100u * (3u + 50u));
}

TEST_F(LogTest, StatementsFromSeveralThreadsNeverInterleave) {
    Log::open(logFile(), true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) LogRecord(2, LOG_LINE) << "thread " << t << " part" << ' ' << "two " << i;
        });
    }
    for (auto& th : threads) th.join();
    std::istringstream lines(stripped(wxtest::readFile(logFile())));
    std::string line;
    int count = 0;
    const std::regex whole(R"(<T>thread \d part two \d+)");
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
        ++count;
    }
    EXPECT_EQ(count, 1600);
}

// Whatever stands at the log's place that is not a plain file of ours with
// one name is refused with the one-line warning, and left as it was: a run
// never writes its log into another file through it.
TEST_F(LogTest, PlantedFilesAtTheLogsPlaceAreRefused) {
    const std::string other = dir / "other-file";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> plant;
        const char* reason;
    } cases[] = {
        {"a symbolic link to another file",
         [&](const std::string& p) { ASSERT_EQ(0, symlink(other.c_str(), p.c_str())); },
         "Too many levels of symbolic links"},
        {"a dangling symbolic link",
         [&](const std::string& p) { ASSERT_EQ(0, symlink((dir / "nowhere").c_str(), p.c_str())); },
         "Too many levels of symbolic links"},
        {"a hard link to another file",
         [&](const std::string& p) { ASSERT_EQ(0, link(other.c_str(), p.c_str())); },
         "it is not a plain file of this user with one link"},
        {"another user's file",
         [&](const std::string& p) {
             wxtest::writeFile(p, "", 0600);
             ASSERT_EQ(0, chown(p.c_str(), 65534, 65534));
         },
         "it is not a plain file of this user with one link"},
        {"a FIFO nobody reads", [&](const std::string& p) { ASSERT_EQ(0, mkfifo(p.c_str(), 0600)); },
         "No such device or address"},
        {"a directory", [&](const std::string& p) { ASSERT_EQ(0, mkdir(p.c_str(), 0700)); }, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logScope.emplace();
        ASSERT_EQ(0, system(("rm -rf " + logFile() + " " + other + " " + dir / "nowhere").c_str()));
        wxtest::writeFile(other, "someone else's\n", 0600);
        c.plant(logFile());
        wxtest::StderrCapture err;
        Log::open(logFile(), true);
        LogRecord(2, LOG_LINE) << "secret run details";
        EXPECT_EQ(err.text(), "Warning: unable to open the log file " + logFile() + ": " + c.reason + "\n");
        EXPECT_FALSE(Log::isOpen());
        EXPECT_EQ(wxtest::readFile(other), "someone else's\n");
        EXPECT_FALSE(wxtest::exists(dir / "nowhere"));
    }
}

// A FIFO with a reader opens at once, and is refused all the same.
TEST_F(LogTest, AFifoWithAReaderIsRefusedWithoutBlocking) {
    ASSERT_EQ(0, mkfifo(logFile().c_str(), 0600));
    UniqueFd reader(open(logFile().c_str(), O_RDONLY | O_NONBLOCK));
    ASSERT_TRUE(reader.valid());
    wxtest::StderrCapture err;
    Log::open(logFile(), false);
    LogRecord(2, LOG_LINE) << "not for the pipe";
    EXPECT_EQ(err.text(), "Warning: unable to open the log file " + logFile() +
                              ": it is not a plain file of this user with one link\n");
    char byte;
    EXPECT_EQ(read(reader.get(), &byte, 1), 0);
}

// A full disk loses records; the first failed write says so once on
// standard error, and records that fit later still arrive.
TEST_F(LogTest, AFullDiskIsReportedOnce) {
    const std::string mountPoint = dir / "small";
    wxtest::SizedMount disk(mountPoint, 64);
    const std::string path = mountPoint + "/wendrix3.log";
    Log::open(path, true);
    const std::string line(1000, 'x');
    wxtest::StderrCapture err;
    for (int i = 0; i < 200; ++i) LogRecord(2, LOG_LINE) << line;
    EXPECT_EQ(err.text(), "Warning: the log file " + path +
                              " is incomplete: unable to write to it: No space left on device\n");
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_GT(st.st_size, 0);
    EXPECT_LT(st.st_size, 200 * 1000);
    ASSERT_EQ(0, truncate(path.c_str(), 0));
    LogRecord(2, LOG_LINE) << "after space was freed";
    EXPECT_EQ(err.text(), "Warning: the log file " + path +
                              " is incomplete: unable to write to it: No space left on device\n");
    EXPECT_NE(wxtest::readFile(path).find("after space was freed"), std::string::npos);
}

// A value anywhere in a record, whatever its type: in the log file its
// control characters are escaped and it stays on the record's line, so it
// can never start a line that looks like a record; the console shows it as
// it is.
struct Shown {
    std::string text;
};
std::ostream& operator<<(std::ostream& out, const Shown& value) { return out << value.text; }

TEST_F(LogTest, ValuesNeverStartALineOfTheLogFile) {
    const std::string forged = "talvo\r\n[2026-12-13 13:00:00.000000] FORGED";
    const std::string escaped = "talvo\\r\\n[2026-12-13 13:00:00.000000] FORGED";
    // The console keeps a value's line feed, as no time stamp starts its lines.
    const std::string shown = "talvo\\r\n[2026-12-13 13:00:00.000000] FORGED";
    std::string held = forged;
    char buffer[64] = {};
    forged.copy(buffer, sizeof buffer - 1);
    struct Row {
        const char* name;
        std::function<void(LogRecord&)> insert;
        std::string shown;
        std::string inFile;
    };
    const Row rows[] = {
        {"a string", [&](LogRecord& r) { r << "selector " << held; }, "selector " + shown, "selector " + escaped},
        {"a view", [&](LogRecord& r) { r << std::string_view(held); }, shown, escaped},
        {"a pointer to characters", [&](LogRecord& r) { r << held.c_str(); }, shown, escaped},
        {"a buffer", [&](LogRecord& r) { r << buffer; }, shown, escaped},
        {"a value of a format", [&](LogRecord& r) { r << boost::format("the source %s is gone") % held; },
         "the source " + shown + " is gone", "the source " + escaped + " is gone"},
        {"a value with a stream form", [&](LogRecord& r) { r << Shown{held}; }, shown, escaped},
        {"an element of a list", [&](LogRecord& r) { r << std::vector<std::string>{held}; }, " '" + shown + "'",
         " '" + escaped + "'"},
        {"a tab and an escape sequence", [&](LogRecord& r) { r << std::string("a\tb\x1b[2Jc"); }, "a\tb\\x1b[2Jc",
         "a\\tb\\x1b[2Jc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        logScope.reset();
        logScope.emplace();
        ::unlink(logFile().c_str());
        Log::open(logFile(), true);
        wxtest::StderrCapture err;
        {
            LogRecord record(0, LOG_LINE);
            row.insert(record);
        }
        EXPECT_EQ(err.text(), row.shown + "\n");
        EXPECT_EQ(lineStamps(wxtest::readFile(logFile())), "<T>" + row.inFile + "\n");
    }
}

// Text the program writes over several lines on purpose keeps its lines in
// the log file, each with a time stamp of its own; a value inside such a
// text (a line of an error) keeps to its line.
TEST_F(LogTest, EveryLineOfTheProgramsOwnTextHasItsTimeStamp) {
    Log::open(logFile(), true);
    LogRecord(2, LOG_LINE) << "first\nsecond" << std::endl << "third";
    LogRecord(2, LOG_LINE) << "catalogue: " << LogLines("one\n\ntwo\r");
    LogRecord(2, LOG_LINE) << "error: " << LogLines().addValue("value\n[x] y").add("\n").addValue("next");
    error failure(4, 1, 1, 2);
    failure << "cause\nwith a line feed";
    failure.addLine(0, 0, 0, 0) << "context";
    LogRecord(2, LOG_LINE) << "Error: " << errorMessages(failure);
    EXPECT_EQ(stripped(wxtest::readFile(logFile())),
              "<T>first\n<T>second\n<T>third\n"
              "<T>catalogue: one\n\n<T>two\\r\n"
              "<T>error: value\\n[x] y\n<T>next\n"
              "<T>Error: context\n<T>cause\\nwith a line feed\n\n");
    EXPECT_EQ(errorMessages(failure).shown(), failure.getMessages());
}

// A command's output copied into the log can't pass a line of its own off
// as a record: each copied line gets a time stamp of its own, also when the
// output comes in pieces that split lines.
TEST_F(LogTest, EachCopiedLineOfOutputHasItsTimeStamp) {
    Log::open(logFile(), true);
    const std::string output = "ok\n[2026-12-13 13:00:00.000000] FORGED\npart";
    LogRecord(0, LOG_RAW).writeRaw(output.data(), output.size());
    LogRecord(0, LOG_RAW).writeRaw("ial\nlast\n", 10);
    LogRecord(2, LOG_LINE) << "after";
    EXPECT_EQ(lineStamps(wxtest::readFile(logFile())),
              "<T>ok\n<T>[2026-12-13 13:00:00.000000] FORGED\n<T>partial\n<T>last\n<T>after\n");
}

// A writer that appends its parts to the file's text itself escapes what it
// appended.
TEST_F(LogTest, AppendedValuesAreEscapedInPlace) {
    std::string text = "kept\n";
    escapeControlsFrom(text, text.size());
    EXPECT_EQ(text, "kept\n");
    text += "name\n[x] forged";
    escapeControlsFrom(text, 5);
    EXPECT_EQ(text, "kept\nname\\n[x] forged");
}

TEST(EscapeControls, OneRecordStaysOneLine) {
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"plain text", "--source=/tmp/a b", "--source=/tmp/a b"},
        {"a forged record", "x\n[2026-01-01 00:00:00.000000] root logged in", "x\\n[2026-01-01 00:00:00.000000] root logged in"},
        {"carriage return and tab", "a\rb\tc", "a\\rb\\tc"},
        {"other control bytes", std::string("\x01\x1b[2J\x7f\0z", 8), "\\x01\\x1b[2J\\x7f\\x00z"},
        {"UTF-8 stays", "gr\xc3\xbc\xc3\x9f" "e", "gr\xc3\xbc\xc3\x9f" "e"},
        {"a control of the second set", "a\xc2\x9b" "2J\xc2\x85z", "a\\xc2\\x9b2J\\xc2\\x85z"},
        {"its first byte at the end", "name\xc2", "name\\xc2"},
        {"printable characters of the same lead", "\xc2\xa0\xc2\xab" "x\xc2\xbb", "\xc2\xa0\xc2\xab" "x\xc2\xbb"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapeControls(c.text), c.expected) << c.name;
    for (const auto& c : cases) {
        if (c.text.find_first_of("\n\t") != std::string::npos) continue;
        EXPECT_EQ(escapeControlsForTerminal(c.text), c.expected) << c.name << " on a terminal";
    }
}

} // namespace

namespace {

// Debug records held by a batch: a record of a lower level writes them out
// before itself, the end of the batch writes the rest, and a child forked
// while they are held neither writes them a second time nor loses its own.
TEST_F(LogTest, BatchedDebugRecordsKeepTheirOrderAndAreWrittenOnce) {
    Log::open(logFile(), true);
    Log::fileLevel = 3;
    {
        Log::Batch batch;
        LogRecord(3, LOG_LINE) << "DEBUG: one";
        LogRecord(2, LOG_LINE) << "detail";
        EXPECT_EQ(stripped(wxtest::readFile(logFile())), "<T>DEBUG: one\n<T>detail\n");
        LogRecord(3, LOG_LINE) << "DEBUG: two";
        const pid_t child = fork();
        if (child == 0) {
            LogRecord(2, LOG_LINE) << "from the child";
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        {
            Log::Batch inner;
            LogRecord(3, LOG_LINE) << "DEBUG: three";
        }
    }
    EXPECT_EQ(stripped(wxtest::readFile(logFile())),
              "<T>DEBUG: one\n<T>detail\n<T>from the child\n<T>DEBUG: two\n<T>DEBUG: three\n");
}

} // namespace
