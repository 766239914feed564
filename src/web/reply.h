#pragma once

#include <string>

class Backend;
struct callback_arg;

// The replies of the web interface's pages and embedded files, written into
// the reply of the current request. A request gets one reply: a helper that
// begins one (its status line) writes nothing when the handler already
// finished the reply or wrote into it during this call.
//
// Page replies carry "Cache-Control: no-store", "X-Content-Type-Options:
// nosniff" and "X-Frame-Options: DENY"; embedded files carry the nosniff line.

// "HTTP/1.1 403" and a page with the message (HTML as it is); finishes.
void sendForbidden(callback_arg* arg, const std::string& message);
// A 200 page "Internal error occurred:" with the message (HTML as it is); finishes.
void sendInternalErrorPage(callback_arg* arg, const std::string& message);
// After the caller's status line and headers: the blank line and a page
// that loads "/summary.html" at once; finishes.
void sendRefreshToSummary(callback_arg* arg);
// "303 See Other" to the page the installer shows now (getCurrentPageUrl); finishes.
void redirectToCurrentPage(callback_arg* arg, Backend& backend);
// Status and headers of an HTML page whose body follows.
void sendHtmlHeaders(callback_arg* arg);
// Status and headers of a download named `fileName`, whose body follows.
void sendAttachmentHeaders(callback_arg* arg, const std::string& fileName, const std::string& contentType);

// Copies the bytes after the reply's used part, all or nothing: when they do
// not fit, writes nothing, finishes the reply and returns 0; else returns
// the length.
int writeRaw(callback_arg* arg, const char* bytes, int length);

// Complete replies of one content type: status, headers (the length header
// is spelled "Content-length", except for text and HTML which send none),
// the bytes; they finish the reply whether the body fitted or not and
// return what writeRaw returned.
int sendText(callback_arg* arg, const char* bytes, int length);
int sendHtml(callback_arg* arg, const char* bytes, int length);
int sendJavaScript(callback_arg* arg, const char* bytes, int length);
int sendCss(callback_arg* arg, const char* bytes, int length);
int sendPng(callback_arg* arg, const char* bytes, int length);
int sendGif(callback_arg* arg, const char* bytes, int length);
