#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "core/log.h"
#include "core/mail.h"
#include "messages/messages.h"
#include "support/test_support.h"

namespace {

// A stand-in for the mail command, first on PATH: it records its arguments
// (one per line) and its input, and exits with the status in its
// "status" file. With "noread" present it exits without reading.
const char* const kMailScript =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\")\n"
    "printf '%s\\n' \"$@\" > \"$dir/args\"\n"
    "[ -e \"$dir/noread\" ] || cat > \"$dir/body\"\n"
    "exit $(cat \"$dir/status\")\n";

class SendMail : public testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";
        wxtest::writeFile(dir / "mail", kMailScript, 0755);
        wxtest::writeFile(dir / "status", "0");
        setenv("PATH", (dir.path() + ":" + savedPath).c_str(), 1);
        // The catalogue first, so that its own notices stay out of the checks.
        setenv("LC_ALL", "C", 1);
        Messages::get("err_send_mail");
        logScope.emplace();
    }
    void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

    std::string args() { return wxtest::exists(dir / "args") ? wxtest::readFile(dir / "args") : "<not run>"; }
    std::string body() { return wxtest::readFile(dir / "body"); }
    std::string warning() { return Messages::get("err_send_mail") + "\n"; }

    wxtest::TempDir dir;
    Messages::Scope messagesScope;
    std::optional<Log::Scope> logScope;
    std::string savedPath;
};

TEST_F(SendMail, PassesSubjectAndRecipientAsArgumentsAndTheBodyUnchanged) {
    struct Case {
        const char* subject;
        const char* recipient;
    };
    const Case cases[] = {
        {"Installation report", "admin@example.test"},
        {"it's done; $(touch x) `id` \"q\"", "root"},
        {"-s --", "a.b+c@example.test"},
        {"", "admin@example.test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        const std::string text = std::string("line one\nsubject was: ") + c.subject;  // no final line feed
        wxtest::StderrCapture err;
        sendMail(c.recipient, c.subject, text);
        EXPECT_EQ(args(), std::string("-s\n") + c.subject + "\n--\n" + c.recipient + "\n");
        EXPECT_EQ(body(), text);
        EXPECT_EQ(err.text(), "");
        EXPECT_EQ(Log::getReportBuffer(), "");
        EXPECT_FALSE(wxtest::exists(dir / "x"));
    }
}

TEST_F(SendMail, FailedMailCommandLogsTheWarning) {
    wxtest::writeFile(dir / "status", "3");
    sendMail("admin@example.test", "Report", "body");
    EXPECT_EQ(body(), "body");
    EXPECT_EQ(Log::getReportBuffer(), warning());
}

// The command quits without reading a large body: no SIGPIPE may end the
// installer, and the unsent report is a failure even with status 0.
TEST_F(SendMail, CommandThatStopsReadingIsAFailureNotASignal) {
    wxtest::writeFile(dir / "noread", "");
    sendMail("admin@example.test", "Report", std::string(4 << 20, 'x'));
    EXPECT_EQ(args(), "-s\nReport\n--\nadmin@example.test\n");
    EXPECT_EQ(Log::getReportBuffer(), warning());
}

TEST_F(SendMail, UnsafeRecipientIsNotMailed) {
    for (const char* recipient : {"", "-oQ/tmp/x", "--help", "a b@example.test", "a\tb", "a\nb", "a@b\r", "a\x7f"}) {
        SCOPED_TRACE(recipient);
        logScope.emplace();
        sendMail(recipient, "Report", "body");
        EXPECT_EQ(args(), "<not run>");
        EXPECT_EQ(Log::getReportBuffer(), warning());
    }
}

TEST_F(SendMail, MissingMailCommandShowsTheWholeBodyOnStandardError) {
    setenv("PATH", (dir / "nothing-here").c_str(), 1);
    wxtest::StderrCapture err;
    sendMail("admin@example.test", "Report 'x'", "first\nsecond");
    EXPECT_EQ(err.text(),
              "Can't run mail command, mail not sent.\n"
              "Mail cmd failed: mail -s 'Report 'x'' -- admin@example.test\n"
              "The body of mail:\n"
              "first\nsecond\n");
    EXPECT_EQ(Log::getReportBuffer(), "");
}

} // namespace
