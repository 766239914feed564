#pragma once

// The web interface's embedded HTTP/HTTPS server: plain structures and
// functions, no exceptions. Start-up errors end the process with a message on
// standard error and status 1; request errors become HTTP error replies.

#include <cstddef>

struct shttpd_ctx;

// What a URI callback receives at every call.
struct callback_arg {
    void* connection;      // the connection; give it back to shttpd_get_env and shttpd_get_header
    int state;             // 0 at the first call; whatever the callback stored at its previous call
    void* user_data;       // as registered
    char* in_buf;          // request-body bytes received and not yet consumed
    int in_len;
    int in_consumed;       // set by the callback: bytes to drop from the front of in_buf
    char* out_buf;         // the free space at the end of the reply buffer
    int out_len;
    int out_written;       // set by the callback: reply bytes put into out_buf
    unsigned flags;        // ARG_* below
};

enum : unsigned {
    ARG_END_OF_OUTPUT = 1,     // callback: the reply is complete
    ARG_CONNECTION_ERROR = 2,  // server: last call, the connection ends before the reply was complete
    ARG_MORE_POST_DATA = 4,    // server: the announced body has not fully arrived
    ARG_POST_BUFFER_FULL = 8,  // server: the input fills the whole request buffer
    ARG_CONDITION_TRUE = 16,   // SSI function: its condition holds
    ARG_SUSPEND = 32,          // callback: hold the reply back until the connection is resumed
};

typedef void (*shttpd_callback_t)(callback_arg* arg);

// The server's version text.
extern const char* const shttpd_version;

// Creates the server from an argument vector: the program name, then pairs of
// "-option value", optionally a last word naming the configuration file.
// `argc` counts the words; `argv` ends with a null entry.
shttpd_ctx* shttpd_init(int argc, char* argv[]);
// The same from the vector alone: no configuration file is looked for, so
// nothing in the working directory (which another user may write) changes
// what the server does; a last word naming a file is a usage error.
shttpd_ctx* shttpd_init_options(int argc, char* argv[]);
void shttpd_fini(shttpd_ctx* ctx);

// One pass of the server loop, waiting at most `milliseconds` for events.
// Negative when poll() failed.
int shttpd_poll(shttpd_ctx* ctx, int milliseconds);

void shttpd_register_uri(shttpd_ctx* ctx, const char* uri, shttpd_callback_t callback, void* user_data);
// Off: a URI that no callback takes is answered 404 instead of being looked
// up below the root (no files, listings, CGI or SSI).
void shttpd_serve_documents(shttpd_ctx* ctx, bool on);
// The callback then produces the error reply of that status.
void shttpd_handle_error(shttpd_ctx* ctx, int status, shttpd_callback_t callback, void* user_data);

// An SSI document's "call", "if" and "elif" run the function registered
// under the directive's first word; the rest of it comes as `in_buf`. A
// condition holds when the function sets ARG_CONDITION_TRUE.
void shttpd_register_ssi_func(shttpd_ctx* ctx, const char* name, shttpd_callback_t callback, void* user_data);

// Finds `name` in a form-encoded buffer and URL-decodes its value into `dst`
// (at most dst_len - 1 bytes and a zero). The decoded length, or -1.
int shttpd_get_var(const char* name, const char* buf, int buf_len, char* dst, int dst_len);
const char* shttpd_get_env(callback_arg* arg, const char* name);
// Whether the request is a POST.
bool shttpd_is_post(callback_arg* arg);
const char* shttpd_get_header(callback_arg* arg, const char* name);
// Formats into the free reply space; the bytes stored, 0 when nothing fits.
int shttpd_printf(callback_arg* arg, const char* format, ...) __attribute__((format(printf, 2, 3)));
void shttpd_get_http_version(callback_arg* arg, unsigned long* major, unsigned long* minor);
// Lets a suspended connection send its reply again.
void shttpd_wakeup(const void* connection);
