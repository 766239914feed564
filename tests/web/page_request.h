#pragma once

#include <memory>
#include <string>

#include "reply_buffer.h"
#include "web/backend_request.h"
#include "web/server/defs.h"
#include "web/session_store.h"

namespace webtest {

// One request as the server hands it to a page callback: method, URI,
// query, posted body and a fresh reply area, in a session the access check
// let in (currentSession, with its id and CSRF token).
class PageRequest {
public:
    PageRequest(const std::string& uri, const std::string& query = "", const std::string& body = "",
                bool post = false)
        : uriText(uri), queryText(query), bodyText(body) {
        session.variables["sessionID"] = "ABCDEFGHIJKLMNOPQRSTUVWX";
        session.csrfToken = "0f0e0d0c-0b0a-4908-8706-050403020100";
        currentSession = &session;
        connection.ctx = &context;
        connection.method = post ? shttpd::METHOD_POST : shttpd::METHOD_GET;
        connection.uri = uriText;
        if (!queryText.empty()) connection.query = queryText;
        reply.arg.connection = &connection;
        if (!bodyText.empty()) {
            reply.arg.in_buf = &bodyText[0];
            reply.arg.in_len = static_cast<int>(bodyText.size());
        }
    }
    ~PageRequest() { currentSession = nullptr; }
    PageRequest(const PageRequest&) = delete;
    PageRequest& operator=(const PageRequest&) = delete;

    callback_arg* arg() { return &reply.arg; }
    std::string text() const { return reply.text(); }
    // The reply's body, after the headers.
    std::string body() const {
        const std::string all = text();
        const std::size_t end = all.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : all.substr(end + 4);
    }

    static bool grant(callback_arg*, Backend&) { return true; }
    static bool refuse(callback_arg*, Backend&) { return false; }

    ReplyBuffer reply;
    Backend backend;

private:
    std::string uriText;
    std::string queryText;
    std::string bodyText;
    Session session;
    shttpd_ctx context;
    shttpd::connection connection;
};

} // namespace webtest
