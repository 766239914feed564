/*
 * Checks AutoFile, a holder of a C stream: which modes count as writable, how a failed open or
 * close becomes an error with the path and the system's reason, and who closes the stream. The
 * destructor closes too and raises a failure, unless another exception is already on its way; then
 * it only logs. Expected texts are built from the same message keys, and /dev/full provides the
 * failing close.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "core/error.h"
#include "core/message_format.h"
#include "core/auto_file.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

// The text as it stands in the log; err is an errno value, put into words by strerror.
std::string line(const char* key, const std::string& path, int err) {
    return (messageFormat(key) % path % std::strerror(err)).str();
}

// An error's text, as failureOf gives it, ends with a newline that the log line lacks.
std::string message(const char* key, const std::string& path, int err) { return line(key, path, err) + "\n"; }

TEST(AutoFileTest, WritableOnlyWithTheLetterW) {
    wxtest::TempDir dir;
    const std::string path = dir / "file";
    // The modes "r" and "r+" need an existing file. That "wb" and "w" empty it doesn't matter, as
    // the content is not looked at.
    wxtest::writeFile(path, "x");
    // "a" and "r+" can write to the stream and still count as not writable; the flag decides
    // between the write and the read error texts.
    const std::pair<const char*, bool> rows[] = {{"r", false}, {"wb", true}, {"w", true}, {"a", false}, {"r+", false}, {"w+", true}};
    for (const auto& row : rows) {
        AutoFile file(path, row.first);
        EXPECT_EQ(file.writable, row.second) << row.first;
        EXPECT_EQ(file.path, path);
        EXPECT_NE(file.file, nullptr);
    }
}

TEST(AutoFileTest, OpenFailuresNameTheFileAndTheReason) {
    wxtest::TempDir dir;
    // The parent directory is missing too, so modes that would create the file also fail with
    // ENOENT.
    const std::string missing = dir / "no/such/file";
    struct Row {
        const char* mode;
        const char* key;
    };
    for (const Row& row : {Row{"wb", "err_filewrite1"}, Row{"r", "err_fileread1"}, Row{"a", "err_fileread1"}}) {
        EXPECT_EQ(wxtest::failureOf([&] { AutoFile file(missing, row.mode); }),
                  "4,1,1,2|" + message(row.key, missing, ENOENT))
            << row.mode;
    }
}

TEST(AutoFileTest, WritesReachTheFileOnClose) {
    wxtest::TempDir dir;
    const std::string path = dir / "file";
    {
        AutoFile file(path, "wb");
        std::fputs("hello\n", file.file);
        // Until here the text may still sit in the stream's buffer; closing flushes it.
        file.close();
        EXPECT_FALSE(file.isOpen());
        file.close();   // a second close does nothing
    }
    EXPECT_EQ(wxtest::readFile(path), "hello\n");
    {
        AutoFile file(path, "a");
        std::fputs("more\n", file.file);
    }   // the destructor closes
    EXPECT_EQ(wxtest::readFile(path), "hello\nmore\n");

    AutoFile reader(path, "r");
    // Hides the helper line() for the rest of this test.
    char line[16];
    ASSERT_NE(std::fgets(line, sizeof line, reader.file), nullptr);
    EXPECT_STREQ(line, "hello\n");
}

// /dev/full accepts the open and fails the flush when the stream closes.
TEST(AutoFileTest, CloseFailureIsRaised) {
    const std::string byClose = wxtest::failureOf([] {
        AutoFile file("/dev/full", "w");
        // Succeeds, as four bytes only go to the buffer; the error shows when close() flushes
        // them.
        std::fputs("data", file.file);
        file.close();
    });
    EXPECT_EQ(byClose, "4,1,1,2|" + message("err_filewrite2", "/dev/full", ENOSPC));

    const std::string byDestructor = wxtest::failureOf([] {
        // Nothing closes explicitly, so the error comes from the destructor. That needs a
        // destructor declared noexcept(false), since an exception leaving a default one ends the
        // program.
        AutoFile file("/dev/full", "w");
        std::fputs("data", file.file);
    });
    EXPECT_EQ(byDestructor, "4,1,1,2|" + message("err_filewrite2", "/dev/full", ENOSPC));

    const std::string readTexts = wxtest::failureOf([] {
        // Not writable for lack of a "w", so even this failed write is reported with the read
        // text.
        AutoFile file("/dev/full", "r+");
        std::fputs("data", file.file);
    });
    EXPECT_EQ(readTexts, "4,1,1,2|" + message("err_fileread2", "/dev/full", ENOSPC));
}

TEST(AutoFileTest, DestructorStaysQuietWhileAnotherErrorPropagates) {
    wxtest::LogCapture log(1);
    try {
        AutoFile file("/dev/full", "w");
        std::fputs("data", file.file);
        // The file is closed while this exception unwinds the stack. A second exception leaving
        // the destructor would call std::terminate, so the failure may only be logged.
        throw std::runtime_error("download failed");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "download failed");
    }
    EXPECT_TRUE(log.contains(line("err_filewrite2", "/dev/full", ENOSPC)));

    // An exception that was already caught does not silence the close.
    EXPECT_EQ(wxtest::failureOf([] {
                  try {
                      throw std::runtime_error("outer");
                  } catch (const std::runtime_error&) {
                      // In a handler the exception is still the current one but no longer
                      // uncaught; the destructor has to tell these apart.
                      AutoFile inner("/dev/full", "w");
                      std::fputs("data", inner.file);
                  }
              }),
              "4,1,1,2|" + message("err_filewrite2", "/dev/full", ENOSPC));
}

TEST(AutoFileTest, MovedHandleClosesOnce) {
    wxtest::TempDir dir;
    const std::string path = dir / "file";
    AutoFile first(path, "w");
    std::fputs("moved", first.file);
    // The move leaves the source with a null stream, so the destructor of first has nothing to
    // close. Closing one FILE twice is undefined behaviour.
    AutoFile second(std::move(first));
    EXPECT_EQ(first.file, nullptr);
    EXPECT_TRUE(second.writable);
    second.close();
    EXPECT_EQ(wxtest::readFile(path), "moved");
}

} // namespace
