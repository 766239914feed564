// The reply helpers, byte for byte, in the reply area a callback gets.

#include <string>

#include <gtest/gtest.h>

#include "messages/messages.h"
#include "reply_buffer.h"
#include "web/reply.h"

namespace {

const std::string kPageHeaders =
    "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nX-Frame-Options: DENY\r\n";

TEST(Replies, BuiltInPagesByteForByte) {
    webtest::ReplyBuffer forbidden;
    sendForbidden(&forbidden.arg, "No access.");
    EXPECT_EQ("HTTP/1.1 403\r\nContent-Type: text/html\r\n" + kPageHeaders +
                  "\r\n\r\n<!DOCTYPE html><html>\r\n<head>\r\n  <meta charset=\"utf-8\">\r\n"
                  "  <title>403 Forbidden</title>\r\n</head>\r\n<body>\r\n<H1>Forbidden</H1>No access.<br>\r\n"
                  "<hr>\r\n</body></html>\r\n",
              forbidden.text());
    EXPECT_TRUE(forbidden.finished());

    webtest::ReplyBuffer internal;
    sendInternalErrorPage(&internal.arg, "Too many sessions.");
    EXPECT_EQ("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n" + kPageHeaders +
                  "\r\n\r\n<!DOCTYPE html><html>\r\n<head>\r\n  <meta charset=\"utf-8\">\r\n  <title>" +
                  Messages::get("web_caption") +
                  "</title>\r\n</head>\r\n<body>\r\nInternal error occurred:<br>\r\nToo many sessions.<br>\r\n"
                  "<hr>\r\n</body></html>\r\n",
              internal.text());
    EXPECT_TRUE(internal.finished());

    webtest::ReplyBuffer refresh;
    sendRefreshToSummary(&refresh.arg);
    EXPECT_EQ("\r\n\r\n<!DOCTYPE html><html>\r\n<head>\r\n  <meta charset=\"utf-8\">\r\n"
              "  <meta http-equiv=\"refresh\" content=\"0; url=/summary.html\"/></head><body>\r\n</body></html>\r\n",
              refresh.text());
    EXPECT_TRUE(refresh.finished());
}

TEST(Replies, HeadersForBodiesThatFollow) {
    webtest::ReplyBuffer html;
    sendHtmlHeaders(&html.arg);
    EXPECT_EQ("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n" + kPageHeaders + "\r\n", html.text());
    EXPECT_FALSE(html.finished());

    webtest::ReplyBuffer attachment;
    sendAttachmentHeaders(&attachment.arg, "wendrix.log", "text/plain");
    EXPECT_EQ("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; filename=wendrix.log\r\n" +
                  kPageHeaders + "\r\n",
              attachment.text());
    EXPECT_FALSE(attachment.finished());
}

TEST(Replies, ContentSenders) {
    struct Row {
        int (*send)(callback_arg*, const char*, int);
        std::string head;
    };
    const std::string body(25570, 'c');
    const std::string length = "Content-length: 25570\r\n";
    const std::string nosniff = "X-Content-Type-Options: nosniff\r\n";
    const std::vector<Row> rows = {
        {sendCss, "Content-Type: text/css\r\n" + length + nosniff},
        {sendJavaScript, "Content-Type: text/javascript\r\n" + length + nosniff},
        {sendPng, "Content-Type: image/png\r\n" + length + nosniff},
        {sendGif, "Content-Type: image/gif\r\n" + length + nosniff},
        {sendHtml, "Content-Type: text/html\r\n" + nosniff},
        {sendText, "Content-Type: text/plain\r\n" + kPageHeaders},
    };
    for (const Row& row : rows) {
        const std::string head = "HTTP/1.1 200 OK\r\n" + row.head + "\r\n";
        webtest::ReplyBuffer fits;
        EXPECT_EQ(25570, row.send(&fits.arg, body.data(), static_cast<int>(body.size()))) << row.head;
        EXPECT_EQ(head + body, fits.text());
        EXPECT_TRUE(fits.finished());

        // A body that does not fit: the headers alone, and the reply ends.
        webtest::ReplyBuffer small(static_cast<int>(head.size()) + 100);
        EXPECT_EQ(0, row.send(&small.arg, body.data(), static_cast<int>(body.size()))) << row.head;
        EXPECT_EQ(head, small.text());
        EXPECT_TRUE(small.finished());
        EXPECT_TRUE(small.guardIntact());
    }
}

TEST(Replies, RawBytesGoAllOrNothing) {
    webtest::ReplyBuffer reply(10);
    EXPECT_EQ(6, writeRaw(&reply.arg, "abcdef", 6));
    EXPECT_FALSE(reply.finished());
    EXPECT_EQ(0, writeRaw(&reply.arg, "ghijk", 5));
    EXPECT_EQ("abcdef", reply.text());
    EXPECT_TRUE(reply.finished());
    EXPECT_EQ(4, writeRaw(&reply.arg, "ghij", 4));
    EXPECT_EQ("abcdefghij", reply.text());
    EXPECT_TRUE(reply.guardIntact());
}

// A request gets one reply: a helper that would begin a second one, after a
// finished reply or after headers written in the same call, writes nothing.
TEST(Replies, OneReplyPerRequest) {
    webtest::ReplyBuffer afterForbidden;
    sendForbidden(&afterForbidden.arg, "x");
    const std::string first = afterForbidden.text();
    sendHtmlHeaders(&afterForbidden.arg);
    sendInternalErrorPage(&afterForbidden.arg, "y");
    sendRefreshToSummary(&afterForbidden.arg);
    EXPECT_EQ(0, sendCss(&afterForbidden.arg, "z", 1));
    EXPECT_EQ(first, afterForbidden.text());

    webtest::ReplyBuffer afterHeaders;
    sendHtmlHeaders(&afterHeaders.arg);
    const std::string headers = afterHeaders.text();
    sendForbidden(&afterHeaders.arg, "x");
    sendAttachmentHeaders(&afterHeaders.arg, "a", "text/plain");
    EXPECT_EQ(headers, afterHeaders.text());
}

} // namespace
