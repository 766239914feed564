// The web interface's HTTP server with test callbacks and the page
// framework's pieces (embedded resources, a page that asks the installer,
// the reply helpers), for the tests of tests/web. Usage:
//   web_test_server [--deadlines HEADER_MS,MOVE_MS,IDLE_MS] [--max-connections N] [--answer-ms MS]
//                   [--cgi-ms MS] [--nonce-ms MS] PROGRAM-NAME [options...]
// The words from PROGRAM-NAME on go to shttpd_init as they are. --answer-ms
// bounds every exchange with the installer.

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

#include <tinyxml.h>

#include "backend/webui_transport.h"
#include "core/error.h"
#include "messages/messages.h"
#include "web/backend_request.h"
#include "web/page_template.h"
#include "web/reply.h"
#include "web/server/defs.h"
#include "web/server/shttpd.h"
#include "web/static_resources.h"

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

// Ends at once without a byte.
void nothing(callback_arg* arg) { arg->flags |= ARG_END_OF_OUTPUT; }

// A variable of the query (`query`) or of the form body, "" when absent.
std::string variable(callback_arg* arg, const char* name, bool body) {
    const char* text = body ? arg->in_buf : shttpd_get_env(arg, "QUERY_STRING");
    const int length = body ? arg->in_len : (text != nullptr ? static_cast<int>(std::strlen(text)) : 0);
    char value[4096];
    if (text == nullptr || shttpd_get_var(name, text, length, value, sizeof value) < 0) return std::string();
    return value;
}

std::string requestOf(const std::string& command) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request><command value=\"" + command +
           "\" /></request>";
}

// The form reader: the posted "command" goes to the installer.
void postCommand(callback_arg* arg, Backend& backend, std::string& answer) {
    answer = backend.roundTrip(requestOf(variable(arg, "command", true)));
}

const char kPageTemplate[] =
    "<html><head><link rel=\"stylesheet\" href=\"css/style.css?{@wx_version}\"></head><body>\n"
    "<h1>{web_caption}</h1>\n"
    "<div id=\"boxes\">{@error_message}</div>\n"
    "<p id=\"status\">{@status}</p>\n"
    "{#first}<p id=\"first\">{@first}</p>\n{/first}"
    "{^first}<p id=\"nothing\">no element</p>\n{/first}"
    "<script>var note = {@note_js};</script>\n"
    "</body></html>\n";

// A page as the real ones are made: its request ("?command=NAME", or the
// form's "command" when posted), the answer's status, first element and
// message boxes. It goes on to render after a redirect, as a careless page
// would: the reply helpers keep the reply single.
void page(callback_arg* arg) {
    if ((arg->flags & (ARG_CONNECTION_ERROR | ARG_MORE_POST_DATA)) != 0) return;
    Backend& installer = *static_cast<Backend*>(arg->user_data);
    const BackendAnswer answer = askBackend(arg, installer, requestOf(variable(arg, "command", false)), postCommand);
    PageFields fields;
    if (answer.first != nullptr) fields["first"] = escapeForPage(answer.first->ValueStr());
    fields["status"] = escapeForPage(answer.status);
    fields["note_js"] = scriptString(variable(arg, "note", false));
    setVersionField(fields);
    fillMessageBoxes(fields, answer.warnings, answer.errorText);
    sendHtmlHeaders(arg);
    send_html_chunk(arg, kPageTemplate, static_cast<int>(sizeof kPageTemplate - 1), fields);
    arg->in_consumed = arg->in_len;
    arg->flags |= ARG_END_OF_OUTPUT;
}

void currentPage(callback_arg* arg) {
    const std::string page = getCurrentPageUrl(*static_cast<Backend*>(arg->user_data));
    sendText(arg, page.data(), static_cast<int>(page.size()));
}

// "?name=LOCALE": switches the language, then shows the caption in it.
void locale(callback_arg* arg) {
    setWebLocale(*static_cast<Backend*>(arg->user_data), variable(arg, "name", false));
    const std::string caption = Messages::get("web_caption");
    sendText(arg, caption.data(), static_cast<int>(caption.size()));
}

void forbidden(callback_arg* arg) { sendForbidden(arg, "Too many sessions."); }
void internalError(callback_arg* arg) { sendInternalErrorPage(arg, "Too many sessions."); }

// SSI functions: "yes" holds its condition, "no" does not, "hello" writes
// a greeting to its argument.
void ssi_yes(callback_arg* arg) { arg->flags |= ARG_CONDITION_TRUE; }
void ssi_no(callback_arg*) {}
void ssi_hello(callback_arg* arg) {
    shttpd_printf(arg, "hello %.*s", arg->in_len, arg->in_buf);
}

void on_term(int) { stopping = 1; }

} // namespace

int main(int argc, char* argv[]) {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, on_term);
    int first = 1;
    int header_ms = -1, move_ms = -1, idle_ms = -1, max_connections = -1, answer_ms = -1, cgi_ms = -1, nonce_ms = -1;
    while (first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0) {
        if (std::strcmp(argv[first], "--deadlines") == 0)
            std::sscanf(argv[first + 1], "%d,%d,%d", &header_ms, &move_ms, &idle_ms);
        else if (std::strcmp(argv[first], "--max-connections") == 0)
            max_connections = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "--answer-ms") == 0)
            answer_ms = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "--cgi-ms") == 0)
            cgi_ms = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "--nonce-ms") == 0)
            nonce_ms = std::atoi(argv[first + 1]);
        first += 2;
    }
    shttpd_ctx* ctx = shttpd_init(argc - first, argv + first);
    if (header_ms > 0) ctx->header_ms = header_ms;
    if (move_ms > 0) ctx->move_ms = move_ms;
    if (idle_ms > 0) ctx->idle_ms = idle_ms;
    if (max_connections > 0) ctx->max_connections = max_connections;
    if (cgi_ms > 0) ctx->cgi_ms = cgi_ms;
    if (nonce_ms > 0) ctx->nonce_ms = nonce_ms;
    shttpd_register_ssi_func(ctx, "yes", ssi_yes, nullptr);
    shttpd_register_ssi_func(ctx, "no", ssi_no, nullptr);
    shttpd_register_ssi_func(ctx, "hello", ssi_hello, nullptr);
    shttpd_register_uri(ctx, "/", echo, nullptr);
    shttpd_register_uri(ctx, "/echo*", echo, nullptr);
    shttpd_register_uri(ctx, "/pieces", pieces, nullptr);
    shttpd_register_uri(ctx, "/forever", forever, nullptr);
    shttpd_register_uri(ctx, "/trickle", trickle, nullptr);
    shttpd_register_uri(ctx, "/sized", sized, nullptr);
    shttpd_register_uri(ctx, "/stats", stats, nullptr);
    shttpd_register_uri(ctx, "/nothing", nothing, nullptr);
    // The pages that ask the installer share one connection, as the web
    // server's do.
    Backend installer;
    shttpd_register_uri(ctx, "/page", page, &installer);
    shttpd_register_uri(ctx, "/current", currentPage, &installer);
    shttpd_register_uri(ctx, "/locale", locale, &installer);
    shttpd_register_uri(ctx, "/forbidden", forbidden, nullptr);
    shttpd_register_uri(ctx, "/internal", internalError, nullptr);
    registerStaticResources(ctx);
    // The process's transport, made first: every page's handle shares it
    // and its bound.
    WebUiTransportLimits limits;
    if (answer_ms > 0) limits.answer = std::chrono::milliseconds(answer_ms);
    WebUiTransport transport(WebUiTransport::FRONT_END, limits);
    std::fprintf(stderr, "serving\n");
    while (stopping == 0)
        if (shttpd_poll(ctx, 1000) < 0) break;
    shttpd_fini(ctx);
    return 0;
}
