// The web interface's HTTP server with test callbacks, for the tests of
// tests/web. Usage:
//   web_test_server [--deadlines HEADER_MS,MOVE_MS,IDLE_MS] [--max-connections N] PROGRAM-NAME [options...]
// The words from PROGRAM-NAME on go to shttpd_init as they are.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps the count (its header is not installed with GCC).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "web/server/defs.h"
#include "web/server/shttpd.h"

namespace {

volatile std::sig_atomic_t stopping = 0;

struct counters {
    long forever_calls = 0;
    long forever_errors = 0;
    long pieces_errors = 0;
    long trickle_calls = 0;
    long echo_errors = 0;
} counts;

void head(callback_arg* arg, const char* extra = "") {
    shttpd_printf(arg, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n%s\r\n", extra);
}

const char* or_none(const char* s) { return s != nullptr ? s : "(null)"; }

// Echoes what the request functions give; a POST waits for its whole body.
void echo(callback_arg* arg) {
    if ((arg->flags & ARG_CONNECTION_ERROR) != 0) {
        ++counts.echo_errors;
        return;
    }
    if ((arg->flags & ARG_MORE_POST_DATA) != 0) return;
    const char* query = shttpd_get_env(arg, "QUERY_STRING");
    char value[256];
    head(arg);
    shttpd_printf(arg, "method=%s\nuri=%s\nquery=%s\n", or_none(shttpd_get_env(arg, "REQUEST_METHOD")),
                  or_none(shttpd_get_env(arg, "REQUEST_URI")), or_none(query));
    if (query != nullptr && shttpd_get_var("o", query, static_cast<int>(std::strlen(query)), value, sizeof value) >= 0)
        shttpd_printf(arg, "var o=%s\n", value);
    if (arg->in_len > 0 && shttpd_get_var("o", arg->in_buf, arg->in_len, value, sizeof value) >= 0)
        shttpd_printf(arg, "body o=%s\n", value);
    unsigned long major = 0, minor = 0;
    shttpd_get_http_version(arg, &major, &minor);
    shttpd_printf(arg, "body=%d\nx-test=%s\nhttps=%s\naddr=%s\nuser=%s\nversion=%lu.%lu\n", arg->in_len,
                  or_none(shttpd_get_header(arg, "X-Test")), or_none(shttpd_get_env(arg, "HTTPS")),
                  or_none(shttpd_get_env(arg, "REMOTE_ADDR")), or_none(shttpd_get_env(arg, "REMOTE_USER")), major,
                  minor);
    arg->in_consumed = arg->in_len;
    arg->flags |= ARG_END_OF_OUTPUT;
}

// A long reply written 1000 bytes a call: "?n=COUNT" pieces (default 3000).
void pieces(callback_arg* arg) {
    if ((arg->flags & ARG_CONNECTION_ERROR) != 0) {
        ++counts.pieces_errors;
        return;
    }
    const char* query = shttpd_get_env(arg, "QUERY_STRING");
    char value[32];
    int n = 3000;
    if (query != nullptr && shttpd_get_var("n", query, static_cast<int>(std::strlen(query)), value, sizeof value) > 0)
        n = std::atoi(value);
    if (arg->state == 0) head(arg);
    if (arg->out_len - arg->out_written < 1000) return;
    std::memset(arg->out_buf + arg->out_written, 'a' + arg->state % 26, 999);
    arg->out_buf[arg->out_written + 999] = '\n';
    arg->out_written += 1000;
    if (++arg->state >= n) arg->flags |= ARG_END_OF_OUTPUT;
}

// Never finishes and writes nothing.
void forever(callback_arg* arg) {
    if ((arg->flags & ARG_CONNECTION_ERROR) != 0) ++counts.forever_errors;
    else ++counts.forever_calls;
}

// Takes a body as it comes and answers its length once all is there.
void trickle(callback_arg* arg) {
    if ((arg->flags & ARG_CONNECTION_ERROR) != 0) return;
    ++counts.trickle_calls;
    arg->state += arg->in_len;
    arg->in_consumed = arg->in_len;
    if ((arg->flags & ARG_MORE_POST_DATA) != 0) return;
    head(arg);
    shttpd_printf(arg, "got %d\n", arg->state);
    arg->flags |= ARG_END_OF_OUTPUT;
}

// A reply that declares its length.
void sized(callback_arg* arg) {
    shttpd_printf(arg, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 6\r\n\r\nsized\n");
    arg->flags |= ARG_END_OF_OUTPUT;
}

// The bytes the process holds on its heap now.
long heap_bytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
#endif
}

void stats(callback_arg* arg) {
    char body[256];
    const int n = std::snprintf(body, sizeof body,
                                "forever_calls=%ld forever_errors=%ld pieces_errors=%ld trickle_calls=%ld echo_errors=%ld heap=%ld\n",
                                counts.forever_calls, counts.forever_errors, counts.pieces_errors, counts.trickle_calls,
                                counts.echo_errors, heap_bytes());
    shttpd_printf(arg, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n\r\n%s", n, body);
    arg->flags |= ARG_END_OF_OUTPUT;
}

void style(callback_arg* arg) {
    head(arg);
    shttpd_printf(arg, "registered style sheet\n");
    arg->flags |= ARG_END_OF_OUTPUT;
}

// Ends at once without a byte.
void nothing(callback_arg* arg) { arg->flags |= ARG_END_OF_OUTPUT; }

void on_term(int) { stopping = 1; }

} // namespace

int main(int argc, char* argv[]) {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, on_term);
    int first = 1;
    int header_ms = -1, move_ms = -1, idle_ms = -1, max_connections = -1;
    while (first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0) {
        if (std::strcmp(argv[first], "--deadlines") == 0)
            std::sscanf(argv[first + 1], "%d,%d,%d", &header_ms, &move_ms, &idle_ms);
        else if (std::strcmp(argv[first], "--max-connections") == 0)
            max_connections = std::atoi(argv[first + 1]);
        first += 2;
    }
    shttpd_ctx* ctx = shttpd_init(argc - first, argv + first);
    if (header_ms > 0) ctx->header_ms = header_ms;
    if (move_ms > 0) ctx->move_ms = move_ms;
    if (idle_ms > 0) ctx->idle_ms = idle_ms;
    if (max_connections > 0) ctx->max_connections = max_connections;
    shttpd_register_uri(ctx, "/", echo, nullptr);
    shttpd_register_uri(ctx, "/echo*", echo, nullptr);
    shttpd_register_uri(ctx, "/pieces", pieces, nullptr);
    shttpd_register_uri(ctx, "/forever", forever, nullptr);
    shttpd_register_uri(ctx, "/trickle", trickle, nullptr);
    shttpd_register_uri(ctx, "/sized", sized, nullptr);
    shttpd_register_uri(ctx, "/stats", stats, nullptr);
    shttpd_register_uri(ctx, "/css/style.css", style, nullptr);
    shttpd_register_uri(ctx, "/nothing", nothing, nullptr);
    std::fprintf(stderr, "serving\n");
    while (stopping == 0)
        if (shttpd_poll(ctx, 1000) < 0) break;
    shttpd_fini(ctx);
    return 0;
}
