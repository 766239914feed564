// The web server's reading of a request, in process: a connection's input
// through parse_http_request, and what a callback then sees of it. The
// same requests over a socket are in http_server_test.cpp.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "web/server/defs.h"
#include "web/server/shttpd.h"

namespace {

void ignore(callback_arg*) {}

// A connection with `input` in its buffer, parsed by a server whose
// callbacks take "/" and "/echo*"; other URIs are not served.
class ParsedRequest {
public:
    explicit ParsedRequest(const std::string& input) : ctx(shttpd::new_context()) {
        ctx->options[shttpd::OPT_ROOT] = root.path();
        ctx->documents = false;
        shttpd_register_uri(ctx, "/", ignore, nullptr);
        shttpd_register_uri(ctx, "/echo*", ignore, nullptr);
        c.ctx = ctx;
        if (!shttpd::io_reserve(&c.rem.buf, input.size()) || shttpd::io_space_len(&c.rem.buf) < input.size())
            throw std::runtime_error("the request does not fit the input buffer");
        std::memcpy(shttpd::io_space(&c.rem.buf), input.data(), input.size());
        shttpd::io_inc_head(&c.rem.buf, input.size());
        shttpd::parse_http_request(&c);
        arg.connection = &c;
    }
    ~ParsedRequest() {
        shttpd::close_channel(&c);
        shttpd::free_request(&c);
        shttpd::io_free(&c.rem.buf);
        shttpd::io_free(&c.out);
        shttpd::free_context(ctx);
    }
    ParsedRequest(const ParsedRequest&) = delete;
    ParsedRequest& operator=(const ParsedRequest&) = delete;

    bool taken() const { return c.kind == shttpd::LOCAL_CALLBACK; }
    // The status line of the reply the server made itself.
    std::string statusLine() {
        const std::string reply(shttpd::io_data(&c.out), shttpd::io_data_len(&c.out));
        return reply.substr(0, reply.find("\r\n"));
    }
    std::string env(const char* name) {
        const char* value = shttpd_get_env(&arg, name);
        return value != nullptr ? value : "(none)";
    }
    std::string header(const char* name) {
        const char* value = shttpd_get_header(&arg, name);
        return value != nullptr ? value : "(none)";
    }
    std::string version() {
        unsigned long major = 0, minor = 0;
        shttpd_get_http_version(&arg, &major, &minor);
        return std::to_string(major) + "." + std::to_string(minor);
    }
    // Overwrites the input buffer, which the parsed request must not need.
    void wipeInput() { std::memset(c.rem.buf.buf, 'x', c.rem.buf.size); }

private:
    wxtest::TempDir root;
    shttpd_ctx* ctx;
    shttpd::connection c;
    callback_arg arg{};
};

// A header block of the request line and one header.
std::string head(const std::string& line) { return line + "\r\nHost: h\r\n\r\n"; }

TEST(HttpRequestLine, EachFormAndItsAnswer) {
    struct Row {
        std::string input;
        // What a callback sees: method, URI, query, version; or the status
        // line of the refusal.
        std::string method, uri, query, version;
        std::string refusal;
    };
    const std::vector<Row> rows = {
        {head("GET / HTTP/1.1"), "GET", "/", "(none)", "1.1", ""},
        {head("POST /echo?a=1&b=%41+c HTTP/1.0"), "POST", "/echo", "a=1&b=%41+c", "1.0", ""},
        {head("HEAD /echo? HTTP/1.1"), "HEAD", "/echo", "", "1.1", ""},
        {head("GET /echo?a?b HTTP/1.1"), "GET", "/echo", "a?b", "1.1", ""},
        // Decoded after the query is split off: an encoded "?" stays in the URI.
        {head("GET /echo%3Fa HTTP/1.1"), "GET", "/echo?a", "(none)", "1.1", ""},
        {head("GET /echo/a+b%2fc%zz HTTP/1.1"), "GET", "/echo/a b/c%zz", "(none)", "1.1", ""},
        {head("GET /echo/../x//y/./z HTTP/1.1"), "GET", "/echo/x/y/z", "(none)", "1.1", ""},
        {head("GET   /echo   HTTP/1.1"), "GET", "/echo", "(none)", "1.1", ""},
        {"GET /echo HTTP/1.1\n\n", "GET", "/echo", "(none)", "1.1", ""},
        {head("GET /echo HTTP/0.9"), "GET", "/echo", "(none)", "0.9", ""},
        // A method is known by its name's letters at the start.
        {head("GETX /echo HTTP/1.1"), "GET", "/echo", "(none)", "1.1", ""},
        {head("get / HTTP/1.1"), "", "", "", "", "HTTP/1.1 501 Method Not Implemented"},
        {head("FOO / HTTP/1.1"), "", "", "", "", "HTTP/1.1 501 Method Not Implemented"},
        {head("GET / HTTP/2.0"), "", "", "", "", "HTTP/1.1 505 HTTP version not supported"},
        {head("GET / HTTP/1.2"), "", "", "", "", "HTTP/1.1 505 HTTP version not supported"},
        {head("GET / HTTP/1.1x"), "", "", "", "", "HTTP/1.1 400 Bad HTTP version"},
        {head("GET / HTTP/1.1 x"), "", "", "", "", "HTTP/1.1 400 Bad HTTP version"},
        {head("GET / HTTP/1."), "", "", "", "", "HTTP/1.1 400 Bad HTTP version"},
        {head("GET / HTTP/.1"), "", "", "", "", "HTTP/1.1 400 Bad HTTP version"},
        {head("GET / HTTP/"), "", "", "", "", "HTTP/1.1 400 Bad HTTP version"},
        {head("GET / http/1.1"), "", "", "", "", "HTTP/1.1 400 Bad HTTP version"},
        {head("GET /echo"), "", "", "", "", "HTTP/1.1 400 Bad HTTP version"},
        {head("GET                "), "", "", "", "", "HTTP/1.1 400 Bad HTTP version"},
        {"GET /\n\n", "", "", "", "", "HTTP/1.1 400 Bad request"},
        {head("GET /echo/a%00b HTTP/1.1"), "", "", "", "", "HTTP/1.1 400 Bad request"},
        {head("GET /echo\x01 HTTP/1.1"), "", "", "", "", "HTTP/1.1 400 Bad request"},
        {head("GET\t/echo HTTP/1.1"), "", "", "", "", "HTTP/1.1 400 Bad request"},
        {head("GET /echo/" + std::string(16400, 'a') + " HTTP/1.1"), "", "", "", "", "HTTP/1.1 400 URI is too long"},
        // The body's length is read before the line: a request refused for
        // it is refused whatever its line says.
        {"GET / HTTP/2.0\r\nContent-Length: 1x\r\n\r\n", "", "", "", "", "HTTP/1.1 400 Bad request"},
        {head("GET /other HTTP/1.1"), "", "", "", "", "HTTP/1.1 404 Not Found"},
    };
    for (const Row& row : rows) {
        const std::string shown = row.input.substr(0, 60);
        ParsedRequest request(row.input);
        if (!row.refusal.empty()) {
            EXPECT_FALSE(request.taken()) << shown;
            EXPECT_EQ(row.refusal, request.statusLine()) << shown;
            continue;
        }
        ASSERT_TRUE(request.taken()) << shown << "\n" << request.statusLine();
        // What the callback sees is the request's own: nothing of it stays
        // in the input buffer.
        request.wipeInput();
        EXPECT_EQ(row.method, request.env("REQUEST_METHOD")) << shown;
        EXPECT_EQ(row.uri, request.env("REQUEST_URI")) << shown;
        EXPECT_EQ(row.query, request.env("QUERY_STRING")) << shown;
        EXPECT_EQ(row.version, request.version()) << shown;
        EXPECT_EQ(row.input.find("Host") != std::string::npos ? "h" : "(none)", request.header("Host")) << shown;
    }
}

// Where a header line ends, for a request's block (its line ends already
// turned into zeros) and a CGI script's (line feeds, with or without a
// carriage return, the last line maybe unended): at its line feed, or at a
// first zero, after which nothing up to the line feed is read.
TEST(HttpHeaderLines, EachLineEndsWhereItShould) {
    struct Row {
        const char* name;
        std::string block;
        unsigned long length;
        long status;
    };
    const std::string many = [] {
        std::string lines;
        for (int i = 0; i < 50000; ++i) lines += "X-Filler-" + std::to_string(i) + ": v" + std::string(2, '\0');
        return lines;
    }();
    const std::vector<Row> rows = {
        {"line feeds", "Content-Length: 12\r\nStatus: 201\n", 12, 201},
        {"the last line unended", "Content-Length: 12\nStatus: 201", 12, 201},
        {"cut lines", std::string("Content-Length: 12\0\0Status: 201\0\0", 33), 12, 201},
        {"a zero before the line feed", std::string("Status: 201\0Content-Length: 5\nContent-Length: 7\n", 48), 7, 201},
        {"zeros after the last line feed", std::string("Status: 2\nContent-Length: 7\0Status: 404", 39), 7, 404},
        {"many cut lines", many + std::string("Content-Length: 9\0\0Status: 202\0\0", 32), 9, 202},
        {"a huge cut line", "X-Long: " + std::string(400000, 'a') + std::string("\0\0Status: 203\0\0", 15), 0, 203},
    };
    for (const Row& row : rows) {
        shttpd::parsed_headers parsed{};
        shttpd::parse_headers(row.block.data(), static_cast<int>(row.block.size()), &parsed);
        EXPECT_FALSE(parsed.bad_content_length) << row.name;
        EXPECT_EQ(row.length, parsed.content_length) << row.name;
        EXPECT_EQ(row.status, parsed.status) << row.name;
    }
}

} // namespace
