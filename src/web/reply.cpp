/*
 * Builds HTTP replies as text in the output buffer of the current request's callback_arg. Two of
 * its fields steer the work: the ARG_END_OF_OUTPUT flag, set once a reply is complete, and
 * out_written, the bytes already used. The senders for one content type go through sendContent,
 * which writes the headers, hands the bytes to writeRaw and finishes. The helpers that send only
 * headers leave the body and the finishing to their caller.
 */
#include "web/reply.h"

#include <cstring>

#include "messages/messages.h"
#include "web/backend_request.h"
#include "web/server/shttpd.h"

namespace {

// Both header blocks end in CRLF, so one more CRLF after them closes the header part, and a
// further header line can follow directly.
const char kPageHeaders[] = "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nX-Frame-Options: DENY\r\n";
const char kFileHeaders[] = "X-Content-Type-Options: nosniff\r\n";

void finish(callback_arg* arg) { arg->flags |= ARG_END_OF_OUTPUT; }

// Whether a reply may begin: nothing finished it and nothing was written
// into it yet. A handler that redirected and goes on to render writes no
// second reply this way.
bool mayBegin(const callback_arg* arg) { return (arg->flags & ARG_END_OF_OUTPUT) == 0 && arg->out_written == 0; }

// A complete reply of one content type; `lengthHeader` adds "Content-length".
int sendContent(callback_arg* arg, const char* contentType, bool lengthHeader, const char* headers, const char* bytes,
                int length) {
    // A refused reply returns 0, as does an empty body or one that does not fit, so the result
    // alone does not tell these apart.
    if (!mayBegin(arg)) return 0;
    shttpd_printf(arg, "HTTP/1.1 200 OK\r\nContent-Type: %s\r\n", contentType);
    if (lengthHeader) shttpd_printf(arg, "Content-length: %d\r\n", length);
    shttpd_printf(arg, "%s\r\n", headers);
    const int written = writeRaw(arg, bytes, length);
    finish(arg);
    return written;
}

// The opening of the small built-in pages, up to their title.
void pageStart(callback_arg* arg, const char* statusLine, const std::string& title) {
    shttpd_printf(arg, "%s\r\nContent-Type: text/html\r\n%s\r\n\r\n", statusLine, kPageHeaders);
    shttpd_printf(arg, "<!DOCTYPE html><html>\r\n<head>\r\n  <meta charset=\"utf-8\">\r\n  <title>%s</title>\r\n",
                  title.c_str());
}

} // namespace

void sendForbidden(callback_arg* arg, const std::string& message) {
    if (!mayBegin(arg)) return;
    pageStart(arg, "HTTP/1.1 403", "403 Forbidden");
    shttpd_printf(arg, "</head>\r\n<body>\r\n<H1>Forbidden</H1>%s<br>\r\n<hr>\r\n</body></html>\r\n", message.c_str());
    finish(arg);
}

void sendInternalErrorPage(callback_arg* arg, const std::string& message) {
    if (!mayBegin(arg)) return;
    pageStart(arg, "HTTP/1.1 200 OK", Messages::get("web_caption"));
    shttpd_printf(arg, "</head>\r\n<body>\r\nInternal error occurred:<br>\r\n%s<br>\r\n<hr>\r\n</body></html>\r\n",
                  message.c_str());
    finish(arg);
}

void sendRefreshToSummary(callback_arg* arg) {
    // Checks the finished flag alone: the caller has already written its status line, so mayBegin
    // would refuse.
    if ((arg->flags & ARG_END_OF_OUTPUT) != 0) return;
    shttpd_printf(arg, "\r\n\r\n<!DOCTYPE html><html>\r\n<head>\r\n  <meta charset=\"utf-8\">\r\n");
    shttpd_printf(arg, "  <meta http-equiv=\"refresh\" content=\"0; url=%s\"/>", "/summary.html");
    shttpd_printf(arg, "</head><body>\r\n</body></html>\r\n");
    finish(arg);
}

void redirectToCurrentPage(callback_arg* arg, Backend& backend) {
    // Checked before getCurrentPageUrl, so the backend is not asked when no redirect can be sent.
    if (!mayBegin(arg)) return;
    const std::string page = getCurrentPageUrl(backend);
    shttpd_printf(arg, "HTTP/1.1 303 See Other\r\n%sLocation: %s\r\n\r\n", kPageHeaders, page.c_str());
    finish(arg);
}

void sendHtmlHeaders(callback_arg* arg) {
    if (!mayBegin(arg)) return;
    // The reply stays open, but out_written has moved on, so another helper that begins a reply in
    // the same call is refused.
    shttpd_printf(arg, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n%s\r\n", kPageHeaders);
}

void sendAttachmentHeaders(callback_arg* arg, const std::string& fileName, const std::string& contentType) {
    if (!mayBegin(arg)) return;
    shttpd_printf(arg, "HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Disposition: attachment; filename=%s\r\n%s\r\n",
                  contentType.c_str(), fileName.c_str(), kPageHeaders);
}

int writeRaw(callback_arg* arg, const char* bytes, int length) {
    // Compares with the room left rather than adding lengths, which could overflow: with out_len
    // 8192 and out_written 8000, 192 bytes fit and 200 do not.
    if (length < 0 || arg->out_len - arg->out_written < length) {
        finish(arg);
        return 0;
    }
    // With length 0 the copy is skipped, so bytes may then be null.
    if (length > 0) std::memcpy(arg->out_buf + arg->out_written, bytes, static_cast<std::size_t>(length));
    arg->out_written += length;
    return length;
}

int sendText(callback_arg* arg, const char* bytes, int length) {
    return sendContent(arg, "text/plain", false, kPageHeaders, bytes, length);
}
int sendHtml(callback_arg* arg, const char* bytes, int length) {
    return sendContent(arg, "text/html", false, kFileHeaders, bytes, length);
}
int sendJavaScript(callback_arg* arg, const char* bytes, int length) {
    return sendContent(arg, "text/javascript", true, kFileHeaders, bytes, length);
}
int sendCss(callback_arg* arg, const char* bytes, int length) {
    return sendContent(arg, "text/css", true, kFileHeaders, bytes, length);
}
int sendPng(callback_arg* arg, const char* bytes, int length) {
    return sendContent(arg, "image/png", true, kFileHeaders, bytes, length);
}
int sendGif(callback_arg* arg, const char* bytes, int length) {
    return sendContent(arg, "image/gif", true, kFileHeaders, bytes, length);
}
