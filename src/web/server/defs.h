#pragma once

// The server's own structures, shared by its source files.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <pthread.h>

#include <openssl/ssl.h>

#include "web/server/shttpd.h"

namespace shttpd {

constexpr std::size_t kBufferLimit = 1048576;  // bounds a request and the reply data in flight
constexpr int kMaxConnections = 512;
constexpr int kHeaderMs = 10000;  // handshake and header block, from accept or first byte
constexpr int kMoveMs = 10000;    // a body or a reply must move at least this often
constexpr int kIdleMs = 15000;    // a kept-alive connection waiting for its next request

// A byte buffer that grows on demand up to kBufferLimit: data lies between
// tail and head, free space between head and size.
struct io {
    char* buf = nullptr;
    std::size_t size = 0;
    std::size_t head = 0;
    std::size_t tail = 0;
    std::uint64_t total = 0;  // bytes moved into it
};

std::size_t io_data_len(const io* b);
std::size_t io_space_len(const io* b);
char* io_data(io* b);
char* io_space(io* b);
// Grows so that at least `want` bytes are free (capped by kBufferLimit);
// false when nothing more could be had.
bool io_reserve(io* b, std::size_t want);
void io_inc_head(io* b, std::size_t n);
void io_inc_tail(io* b, std::size_t n);
void io_clear(io* b);
void io_free(io* b);
bool io_full(const io* b);

enum option_index {
    OPT_ROOT, OPT_INDEX_FILES, OPT_SSL_CERT, OPT_SSL_PROTOCOLS, OPT_SSL_CIPHERS, OPT_PORTS, OPT_DIR_LIST,
    OPT_CFG_URI, OPT_PROTECT, OPT_CGI_EXT, OPT_CGI_INTERP, OPT_CGI_ENV, OPT_SSI_EXT, OPT_AUTH_REALM,
    OPT_AUTH_GPASS, OPT_AUTH_PUT, OPT_INETD, OPT_UID, OPT_ACCESS_LOG, OPT_ERROR_LOG, OPT_MIME_TYPES,
    OPT_ALIASES, OPT_ACL, OPT_THREADS, NUM_OPTIONS
};

enum method_index { METHOD_GET, METHOD_POST, METHOD_PUT, METHOD_DELETE, METHOD_HEAD };

// The known headers of a header block. Texts point into the block, which
// must outlive them.
struct parsed_headers {
    unsigned long content_length;
    bool has_content_length;
    // Given twice, or in another form than digits after "Content-Length: ":
    // where the body ends is not known.
    bool bad_content_length;
    const char* content_type;
    const char* user_agent;
    std::time_t if_modified_since;
    const char* authorization;
    const char* referer;
    const char* cookie;
    const char* location;
    long status;
    const char* range;
    const char* connection;
    const char* transfer_encoding;
    // A "Transfer-Encoding" header in any spelling, its value read or not.
    bool has_transfer_coding;
};

struct registered_uri {
    std::string uri;
    shttpd_callback_t callback;
    void* user_data;
};

struct error_handler {
    int status;
    registered_uri reply;  // the callback that produces the reply
};

struct acl_entry {
    char flag;
    std::uint32_t ip;
    std::uint32_t mask;
};

// A listening socket, closed with it.
class listener {
public:
    listener(int sock, bool tls) : sock_(sock), tls_(tls) {}
    ~listener();
    listener(listener&& other) noexcept : sock_(other.sock_), tls_(other.tls_) { other.sock_ = -1; }
    listener& operator=(listener&& other) noexcept;
    listener(const listener&) = delete;
    listener& operator=(const listener&) = delete;

    int sock() const { return sock_; }
    bool tls() const { return tls_; }
    void set_tls(bool tls) { tls_ = tls; }

private:
    int sock_;
    bool tls_;
};

struct connection;
struct shttpd_worker;

// The remote side: the client's socket, plain or TLS.
struct stream {
    io buf;
    std::uint64_t content_len = 0;  // 0: unknown
    bool closed = false;
};

enum local_kind { LOCAL_NONE, LOCAL_FIXED, LOCAL_CALLBACK, LOCAL_CHANNEL };

// What produces a reply from the document tree (a file, a directory
// listing, a CGI script, an SSI document). The connection owns it; deleting
// it closes what it holds.
struct channel {
    virtual ~channel() = default;
    // Adds reply bytes to the connection's `out` while there is room; sets
    // `local_done` at the end. May replace the reply by an error reply.
    virtual void read(connection* c) = 0;
    // Takes request-body bytes from the connection's remote buffer.
    virtual void write(connection*) {}
    // The descriptor to wait on and its events, or -1 when the channel is
    // always ready.
    virtual int wait_fd(const connection*, short*) const { return -1; }
    // When it must be read again whatever happens (a time limit), or 0.
    virtual std::int64_t due() const { return 0; }
    // Whether the channel's work is for this client only, so that it ends
    // when the client goes (a script), rather than running to its end.
    virtual bool ends_with_client() const { return false; }
};

// Reply data waiting in `out` below which a channel produces more.
constexpr std::size_t kChannelRoom = 262144;

struct ssi_function {
    std::string name;
    shttpd_callback_t callback;
    void* user_data;
};

struct digest_nonce {
    char value[33];
    std::int64_t expires_ms;
    unsigned long last_nc;
};

struct connection {
    connection* next = nullptr;
    connection* prev = nullptr;
    shttpd_worker* worker = nullptr;
    shttpd_ctx* ctx = nullptr;

    int sock = -1;
    SSL* ssl = nullptr;          // set on a TLS listener's connection
    bool handshake_done = false;
    bool tls_wants_write = false;
    bool eof = false;            // the client ended its sending direction
    char addr[64] = "";          // the peer, dotted
    int local_port = 0;
    int remote_port = 0;

    std::int64_t birth_ms = 0;
    std::int64_t waiting_since = 0;  // waiting for a complete request since (eviction order)
    std::int64_t deadline = 0;       // ends when the clock passes it

    // The request.
    bool parsed = false;
    int method = 0;
    // The header block, each line end turned into zeros: the request line,
    // then one header a line. `ch`'s texts point into it.
    std::string request;
    std::string request_line;        // empty until the request is read
    std::string uri;                 // decoded, without dot segments and query
    std::optional<std::string> query;  // as sent, after the first "?"
    std::string path;                // the root (or an alias's directory) and the URI
    unsigned long major = 0, minor = 0;
    parsed_headers ch{};
    int status = 0;
    std::uint64_t body_left = 0;     // announced body bytes not yet handed on

    stream rem;
    // The local side: what produces the reply.
    local_kind kind = LOCAL_NONE;
    io out;
    std::uint64_t out_sent = 0;      // reply bytes written to the client
    // A reply to HEAD goes out as far as its head: the body its maker wrote
    // as for GET is dropped unsent.
    std::uint64_t out_dropped = 0;   // reply bytes dropped so far
    std::uint64_t head_end = 0;      // where the head ends in the reply; 0 while not found
    std::uint64_t head_scanned = 0;  // reply bytes searched for the head's end
    int head_match = 0;              // of the head's closing "\r\n\r\n", the bytes just seen
    std::uint64_t reply_len = 0;     // a complete reply's length when known (keep-alive), a dropped body included
    bool local_done = false;         // nothing more will be added to `out`
    bool suspended = false;
    const registered_uri* cb = nullptr;
    channel* chan = nullptr;         // LOCAL_CHANNEL
    std::size_t base_len = 0;        // path[0, base_len) is the root (or an alias's directory)
    char user[128] = "";             // the user the digest check let in, or empty
    char digest_nonce[33] = "";      // the nonce and count this request was let in with:
    unsigned long digest_nc = 0;     // a second check of the same request may use them again
    int cb_state = 0;
    bool cb_due = false;             // call the callback at the next pass
    bool idle = false;               // kept alive, no byte of the next request yet
    bool parse_due = false;          // new request bytes since the last look
    std::size_t scanned = 0;         // request bytes already searched for the block's end
};

struct shttpd_worker {
    shttpd_ctx* ctx = nullptr;
    connection* conns = nullptr;
    int num_conns = 0;
    int ctl[2] = {-1, -1};   // [0] read by the worker, [1] written by the acceptor
    bool stop = false;
    bool threaded = false;
    pthread_t thread{};
};

} // namespace shttpd

struct shttpd_ctx {
    SSL_CTX* ssl_ctx = nullptr;
    // Lists: a connection being served points at its registration.
    std::list<shttpd::registered_uri> uris;
    std::list<shttpd::error_handler> error_handlers;  // the latest first
    std::vector<shttpd::acl_entry> acl;
    std::vector<shttpd::listener> listeners;
    std::vector<std::unique_ptr<shttpd::shttpd_worker>> workers;
    std::FILE* access_log = nullptr;
    std::FILE* error_log = nullptr;
    std::optional<std::string> options[shttpd::NUM_OPTIONS];
    bool inetd = false;
    int max_connections = shttpd::kMaxConnections;
    int header_ms = shttpd::kHeaderMs;
    int move_ms = shttpd::kMoveMs;
    int idle_ms = shttpd::kIdleMs;
    int cgi_ms = 60000;              // a CGI script's whole run, header to last byte
    std::vector<shttpd::ssi_function> ssi_functions;
    shttpd::digest_nonce nonces[256] = {};  // the challenges given out, a ring
    unsigned next_nonce = 0;
    pthread_mutex_t nonce_lock = PTHREAD_MUTEX_INITIALIZER;
    std::list<shttpd::registered_uri> retired_uris;  // replaced by a new cfg_uri, freed at the end
    int nonce_ms = 300000;           // how long a challenge's nonce is good for
    bool documents = true;           // URIs no callback takes are served from the root
    char options_token[33] = "";     // the options page's form token, random per server
    // Set while the options page runs a setter: its failures are written
    // here for the page instead of ending the server.
    std::string* setter_problem = nullptr;
};

namespace shttpd {

enum { E_FATAL = 1, E_LOG = 2 };

void log_error(int flags, const connection* c, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The option's value; null, or `fallback`, when it is unset.
const char* option(const shttpd_ctx* ctx, option_index index);
const char* option_or(const shttpd_ctx* ctx, option_index index, const char* fallback);
std::int64_t now_ms();
bool is_yes(const char* value);
// Markup-safe text of a name, URI or option value (fit for quoted
// attributes too); a null pointer gives "".
std::string html_text(const char* text);

// A context with every option at its default and nothing opened.
shttpd_ctx* new_context();
void free_context(shttpd_ctx* ctx);

// Request handling (parse.cpp).
// Looks for a complete header block in the connection's remote buffer and
// parses it; does nothing while the block is incomplete.
void parse_http_request(connection* c);
void send_server_error(connection* c, int status, const char* reason);
void parse_headers(const char* s, int len, parsed_headers* parsed);
// The header lines of the request in order, each without its line end
// (the request line is not one of them); `line` null for the first, then the
// line before. Null after the last.
const char* next_header_line(const connection* c, const char* line);
std::time_t date_to_epoch(const char* s);
// Length of the complete header block at the start of buf (0: not yet
// complete, -1: bad bytes).
int get_headers_len(const char* buf, std::size_t len);
bool match_uri(const char* pattern, const char* uri);
void url_decode(std::string& s);
void remove_double_dots(std::string& s);
void free_request(connection* c);
// Ends the local side: a reply buffer that holds exactly `text`.
void set_fixed_reply(connection* c, const char* text, std::size_t len);

// Connections (poll.cpp).
void end_connection(connection* c);

// The document tree (io_file.cpp, io_dir.cpp, io_cgi.cpp, io_ssi.cpp).
// Answers a request that no registered URI took: PUT, DELETE, or a file,
// directory, CGI script or SSI document.
void serve_document(connection* c);
// Opens `rel` below the directory `base` so that neither "..", nor an
// absolute name, nor a symbolic link leads out of it; -1 with errno.
int open_beneath(const char* base, const char* rel, int flags, unsigned mode = 0);
// Deletes the connection's channel, if any.
void close_channel(connection* c);
// The openers take the document's name below the base (no leading "/");
// each makes its channel or the error reply.
void open_dir_channel(connection* c, int dir_fd);
void open_cgi_channel(connection* c, const char* rel, const char* path_info);
void open_ssi_channel(connection* c, int fd, const char* rel);
// Makes `ch` the connection's reply channel.
void attach_channel(connection* c, channel* ch);
// "Mon, 14 Dec 2026 20:40:01 GMT".
void http_date(std::time_t when, char* out, std::size_t size);
// The request's method name.
const char* method_name(const connection* c);

// Authentication (auth.cpp).
// True when the request may go on; otherwise the 401 challenge is the reply.
bool check_authorization(connection* c);
// True when the request carries a digest that the file at `path` grants.
bool check_digest_file(connection* c, const char* path);
void send_authorization_request(connection* c);
void register_options_page(shttpd_ctx* ctx, const char* uri);

// Options (shttpd.cpp), for the options page: -1 for an unknown name.
int find_option_index(const char* name);
const char* option_name(int index);
const char* option_description(int index);
// Runs the option's setter with `value`, then stores it; an empty value
// unsets the option. A value the setter refuses changes nothing: false,
// and `problem` says why (the message that ends the server at start-up).
bool change_option(shttpd_ctx* ctx, int index, const char* value, std::string& problem);
// A setter's failure: fatal at start-up; while the options page runs the
// setter, the message goes to the page and the setter gives up.
void setter_error(shttpd_ctx* ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Remote channel (io_socket.cpp, io_ssl.cpp): a count, 0 at the end, or -1
// with errno EAGAIN while nothing can move.
int remote_read(connection* c, char* buf, std::size_t len);
int remote_write(connection* c, const char* buf, std::size_t len);
void remote_close(connection* c);
bool tls_handshake(connection* c);
SSL_CTX* tls_context(const char* cert, const char* protocols, const char* ciphers);

} // namespace shttpd
