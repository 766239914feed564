// Listeners, workers, connections and the poll loop.

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <new>
#include <optional>
#include <string>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include <openssl/err.h>

#include "web/server/defs.h"

namespace shttpd {

namespace {

enum { CTL_ADD_SOCKET = 0, CTL_RESUME = 1, CTL_STOP = 2 };

struct ctl_msg {
    int cmd;
    int sock;
    int tls;
    connection* conn;
};

bool set_non_blocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

int open_listening_port(int port) {
    int sock = socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_storage address{};
    socklen_t length = 0;
    if (sock >= 0) {
        const int off = 0;
        if (setsockopt(sock, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off) != 0)
            log_error(E_LOG, nullptr, "Unable to set socket option IPV6_V6ONLY to the listener, %s", std::strerror(errno));
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
        in6->sin6_family = AF_INET6;
        in6->sin6_addr = in6addr_any;
        in6->sin6_port = htons(static_cast<uint16_t>(port));
        length = sizeof(sockaddr_in6);
    } else {
        sock = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        auto* in = reinterpret_cast<sockaddr_in*>(&address);
        in->sin_family = AF_INET;
        in->sin_addr.s_addr = htonl(INADDR_ANY);
        in->sin_port = htons(static_cast<uint16_t>(port));
        length = sizeof(sockaddr_in);
    }
    const int on = 1;
    if (sock < 0 || setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(sock, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(sock, 128) != 0) {
        const int saved = errno;
        if (sock >= 0) close(sock);
        log_error(E_LOG, nullptr, "open_listening_port(%d): %s", port, std::strerror(saved));
        return -1;
    }
    return sock;
}

// The peer in dotted form; an IPv4 client that came in over the IPv6
// listener shows as its IPv4 address. `ip` gets the IPv4 address (host
// order) and is_v4 says whether there is one.
void peer_text(const sockaddr_storage& peer, char* out, std::size_t size, std::uint32_t* ip, bool* is_v4) {
    *is_v4 = false;
    if (peer.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&peer);
        *ip = ntohl(in->sin_addr.s_addr);
        *is_v4 = true;
    } else if (peer.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&peer);
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
            std::uint32_t raw;
            std::memcpy(&raw, in6->sin6_addr.s6_addr + 12, 4);
            *ip = ntohl(raw);
            *is_v4 = true;
        } else {
            inet_ntop(AF_INET6, &in6->sin6_addr, out, static_cast<socklen_t>(size));
            return;
        }
    }
    const std::uint32_t net = htonl(*ip);
    inet_ntop(AF_INET, &net, out, static_cast<socklen_t>(size));
}

// The ACL's verdict; the last matching entry wins. A peer without an IPv4
// address matches only the entries that cover every address.
bool allowed(const shttpd_ctx* ctx, std::uint32_t ip, bool is_v4) {
    bool allow = true;
    for (const acl_entry& e : ctx->acl)
        if ((is_v4 && (ip & e.mask) == e.ip) || e.mask == 0) allow = e.flag == '+';
    return allow;
}

void link_connection(shttpd_worker* w, connection* c) {
    c->next = w->conns;
    if (w->conns != nullptr) w->conns->prev = c;
    w->conns = c;
    __atomic_add_fetch(&w->num_conns, 1, __ATOMIC_RELAXED);
}

void unlink_connection(connection* c) {
    shttpd_worker* w = c->worker;
    if (c->prev != nullptr) c->prev->next = c->next;
    else w->conns = c->next;
    if (c->next != nullptr) c->next->prev = c->prev;
    __atomic_sub_fetch(&w->num_conns, 1, __ATOMIC_RELAXED);
}

void add_socket(shttpd_worker* w, int sock, bool tls) {
    shttpd_ctx* ctx = w->ctx;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (!set_non_blocking(sock) || getpeername(sock, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
        log_error(E_LOG, nullptr, "add_socket: %s", std::strerror(errno));
        close(sock);
        return;
    }
    SSL* ssl = nullptr;
    if (tls) {
        ssl = SSL_new(ctx->ssl_ctx);
        if (ssl == nullptr) {
            log_error(E_LOG, nullptr, "add_socket: SSL_new: %s", std::strerror(ERR_get_error() ? EIO : errno));
            close(sock);
            return;
        }
        if (SSL_set_fd(ssl, sock) != 1) {
            log_error(E_LOG, nullptr, "add_socket: SSL_set_fd: %s", std::strerror(EIO));
            SSL_free(ssl);
            close(sock);
            return;
        }
    }
    auto* c = new (std::nothrow) connection;
    if (c == nullptr) {
        log_error(E_LOG, nullptr, "add_socket: calloc: %s", std::strerror(ENOMEM));
        if (ssl != nullptr) SSL_free(ssl);
        close(sock);
        return;
    }
    c->worker = w;
    c->ctx = ctx;
    c->sock = sock;
    c->ssl = ssl;
    std::uint32_t ip = 0;
    bool is_v4 = false;
    peer_text(peer, c->addr, sizeof c->addr, &ip, &is_v4);
    c->remote_port = ntohs(peer.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&peer)->sin6_port
                                                     : reinterpret_cast<sockaddr_in*>(&peer)->sin_port);
    sockaddr_storage local{};
    length = sizeof local;
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&local), &length) == 0)
        c->local_port = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                                         : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    fcntl(sock, F_SETFD, FD_CLOEXEC);
    // A reply's last short segment goes out at once, not after the
    // client's delayed acknowledgement of the one before.
    const int on = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    c->birth_ms = c->waiting_since = now_ms();
    c->deadline = c->birth_ms + ctx->header_ms;
    link_connection(w, c);
    if (ssl != nullptr) tls_handshake(c);
}

void call_callback(connection* c, unsigned extra_flags) {
    callback_arg arg{};
    arg.connection = c;
    arg.state = c->cb_state;
    arg.user_data = c->cb->user_data;
    std::size_t in_len = io_data_len(&c->rem.buf);
    if (in_len > c->body_left) in_len = static_cast<std::size_t>(c->body_left);
    arg.in_buf = io_data(&c->rem.buf);
    arg.in_len = static_cast<int>(in_len);
    io_reserve(&c->out, kBufferLimit);
    arg.out_buf = io_space(&c->out);
    arg.out_len = static_cast<int>(io_space_len(&c->out));
    if (c->ch.has_content_length && c->body_left > in_len) arg.flags |= ARG_MORE_POST_DATA;
    if (io_full(&c->rem.buf)) arg.flags |= ARG_POST_BUFFER_FULL;
    arg.flags |= extra_flags;
    c->cb->callback(&arg);

    const std::size_t written = arg.out_written < 0 ? 0 : arg.out_written > arg.out_len ? arg.out_len : arg.out_written;
    const std::size_t consumed = arg.in_consumed < 0 ? 0 : arg.in_consumed > arg.in_len ? arg.in_len : arg.in_consumed;
    c->cb_state = arg.state;
    if ((extra_flags & ARG_CONNECTION_ERROR) != 0) return;
    io_inc_head(&c->out, written);
    io_inc_tail(&c->rem.buf, consumed);
    c->body_left -= consumed;
    if ((arg.flags & ARG_SUSPEND) != 0) c->suspended = true;
    if ((arg.flags & ARG_END_OF_OUTPUT) != 0) c->local_done = true;
    const bool progress = written > 0 || consumed > 0;
    if (progress) c->deadline = now_ms() + c->ctx->move_ms;
    // Called again only when something changed: new input, reply space
    // freed, a resume, or this call moved data and may move more.
    c->cb_due = progress && !c->local_done && io_space_len(&c->out) > 0;
}

void read_remote(connection* c) {
    if (c->rem.closed || c->eof) return;
    if (!io_reserve(&c->rem.buf, 16384)) return;
    const int n = remote_read(c, io_space(&c->rem.buf), io_space_len(&c->rem.buf));
    if (n > 0) {
        io_inc_head(&c->rem.buf, static_cast<std::size_t>(n));
        const std::int64_t now = now_ms();
        if (!c->parsed) {
            c->parse_due = true;
            if (c->idle) {
                c->idle = false;
                c->deadline = now + c->ctx->header_ms;
            }
        } else {
            if (c->body_left > 0) {
                c->deadline = now + c->ctx->move_ms;
                if (c->kind == LOCAL_CALLBACK && !c->local_done) c->cb_due = true;
            }
        }
    } else if (n == 0) {
        c->eof = true;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        remote_close(c);
    }
}

// How many of the reply bytes waiting in `out` may go to the client. All of
// them, but in a reply to HEAD only those up to the end of its head: a
// callback, a channel or an error reply makes the same reply for HEAD as for
// GET, and a body after the head would be read by the client as the start
// of the next reply.
std::size_t sendable_len(connection* c) {
    const std::size_t len = io_data_len(&c->out);
    if (c->method != METHOD_HEAD || !c->parsed) return len;
    static const char kHeadEnd[] = "\r\n\r\n";
    // Where the waiting bytes begin in the reply.
    const std::uint64_t start = c->out_sent + c->out_dropped;
    const char* data = io_data(&c->out);
    for (std::uint64_t at = std::max(c->head_scanned, start); c->head_end == 0 && at < start + len; ++at) {
        const char ch = data[at - start];
        c->head_match = ch == kHeadEnd[c->head_match] ? c->head_match + 1 : ch == '\r' ? 1 : 0;
        if (c->head_match == 4) c->head_end = at + 1;
        c->head_scanned = at + 1;
    }
    // A head that has not ended yet goes out as it comes.
    if (c->head_end == 0) return len;
    return c->head_end <= start ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(len, c->head_end - start));
}

void write_remote(connection* c) {
    // TLS writes a record at a time: go on while the socket takes more.
    while (!c->rem.closed && io_data_len(&c->out) > 0 && !c->suspended) {
        const std::size_t sendable = sendable_len(c);
        if (sendable == 0) {
            const std::size_t dropped = io_data_len(&c->out);
            io_inc_tail(&c->out, dropped);
            c->out_dropped += dropped;
            if (c->kind == LOCAL_CALLBACK && !c->local_done) c->cb_due = true;
            continue;
        }
        const int n = remote_write(c, io_data(&c->out), sendable);
        if (n > 0) {
            io_inc_tail(&c->out, static_cast<std::size_t>(n));
            c->out_sent += static_cast<std::size_t>(n);
            c->deadline = now_ms() + c->ctx->move_ms;
            if (c->kind == LOCAL_CALLBACK && !c->local_done) c->cb_due = true;
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            remote_close(c);
        } else {
            return;
        }
    }
}

// What the head of a callback's first reply data says of its framing, read
// in one walk over its lines.
struct reply_head {
    std::size_t len = 0;          // through the empty line; 0: no whole head
    std::uint64_t declared = 0;   // the head and the body its first "Content-Length" gives; 0: none
    bool transfer_encoding = false;
};

reply_head read_reply_head(const char* reply, std::size_t len) {
    reply_head head;
    const char* end = static_cast<const char*>(memmem(reply, len, "\r\n\r\n", 4));
    if (end == nullptr) return head;
    head.len = static_cast<std::size_t>(end - reply) + 4;
    bool length_seen = false;
    // Each line after the status line, to the last header's.
    for (const char* line = static_cast<const char*>(std::memchr(reply, '\n', head.len)); line != nullptr && line + 1 < end;
         line = static_cast<const char*>(std::memchr(line + 1, '\n', static_cast<std::size_t>(end - line - 1)))) {
        if (strncasecmp(line + 1, "Transfer-Encoding:", 18) == 0) head.transfer_encoding = true;
        if (length_seen || strncasecmp(line + 1, "Content-Length:", 15) != 0) continue;
        // The first length decides, one without digits too.
        length_seen = true;
        char* stop = nullptr;
        const unsigned long long body = std::strtoull(line + 16, &stop, 10);
        if (stop != line + 16) head.declared = head.len + body;
    }
    return head;
}

// A reply a callback made whole in one call, with no length of its own: the
// server knows the length and writes it into the head, so that the
// connection can carry the client's next request (a page without a length
// could only end with the connection). For HEAD too: callbacks make the
// reply they make for GET, whose body is dropped on the way out, and the
// head says the length GET would get. Not for a reply that frames itself
// some other way.
std::uint64_t frame_whole_reply(connection* c, const reply_head& parsed) {
    if (parsed.len == 0 || parsed.transfer_encoding) return 0;
    const std::size_t len = io_data_len(&c->out);
    const std::size_t head = parsed.len - 2;  // through the last header's line end
    char field[48];
    const int field_len = std::snprintf(field, sizeof field, "Content-Length: %zu\r\n", len - head - 2);
    if (field_len <= 0 || !io_reserve(&c->out, static_cast<std::size_t>(field_len)) ||
        io_space_len(&c->out) < static_cast<std::size_t>(field_len))
        return 0;
    // io_reserve may have moved the data.
    char* data = io_data(&c->out);
    std::memmove(data + head + field_len, data + head, len - head);
    std::memcpy(data + head, field, static_cast<std::size_t>(field_len));
    io_inc_head(&c->out, static_cast<std::size_t>(field_len));
    return len + static_cast<std::size_t>(field_len);
}

void write_access_log(connection* c) {
    std::FILE* log = c->ctx->access_log;
    if (log == nullptr || c->request_line.empty()) return;
    char when[64];
    const std::time_t birth = std::time(nullptr) - (now_ms() - c->birth_ms) / 1000;
    tm parts{};
    std::strftime(when, sizeof when, "%d/%b/%Y:%H:%M:%S", gmtime_r(&birth, &parts));
    const char* user = c->user[0] != '\0' ? c->user : "-";
    const char* referer = c->ch.referer;
    const char* agent = c->ch.user_agent;
    std::fprintf(log, "%s - %.*s [%s %+05d] \"%s\" %d %lu %s%.*s%s %s%.*s%s\n", c->addr, 64, user, when, 0,
                 c->request_line.c_str(), c->status, static_cast<unsigned long>(c->out_sent), referer ? "\"" : "",
                 referer ? 256 : 1, referer ? referer : "-", referer ? "\"" : "", agent ? "\"" : "", agent ? 256 : 1,
                 agent ? agent : "-", agent ? "\"" : "");
    std::fflush(log);
}

// Request body to the channel, then reply data from it while there is room.
void pump_channel(connection* c) {
    if (c->body_left > 0 && io_data_len(&c->rem.buf) > 0) c->chan->write(c);
    if (c->kind == LOCAL_CHANNEL && !c->local_done) c->chan->read(c);
}

bool keep_alive(const connection* c) {
    const char* how = c->ch.connection;
    if (how != nullptr && std::strlen(how) >= 5 && strncasecmp(how, "close", 5) == 0) return false;
    if (c->major == 0 || c->minor == 0 || c->eof || c->rem.closed) return false;
    if (c->reply_len == 0 || c->out_sent + c->out_dropped != c->reply_len) return false;
    // The next request starts after this one's body: all of it must be here.
    return c->body_left <= io_data_len(&c->rem.buf);
}

// The reply has been sent: recycle the connection for the next request, or
// end it. False when it ended.
bool finish_request(connection* c) {
    write_access_log(c);
    if (!keep_alive(c)) {
        c->parsed = false;  // logged already
        end_connection(c);
        return false;
    }
    io_inc_tail(&c->rem.buf, static_cast<std::size_t>(c->body_left));
    free_request(c);
    close_channel(c);
    io_clear(&c->out);
    c->out.total = 0;
    c->out_sent = c->reply_len = 0;
    c->out_dropped = c->head_end = c->head_scanned = 0;
    c->head_match = 0;
    c->kind = LOCAL_NONE;
    c->local_done = c->suspended = c->cb_due = false;
    c->cb = nullptr;
    c->cb_state = 0;
    c->rem.buf.total = io_data_len(&c->rem.buf);
    c->rem.content_len = 0;
    c->scanned = 0;
    const std::int64_t now = now_ms();
    c->birth_ms = c->waiting_since = now;
    c->idle = io_data_len(&c->rem.buf) == 0;
    c->parse_due = !c->idle;
    c->deadline = now + (c->idle ? c->ctx->idle_ms : c->ctx->header_ms);
    return true;
}

// One turn of a connection. False when it ended.
bool process_connection(connection* c, short revents) {
    for (int round = 0; round < 16; ++round) {
        if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0 || (c->ssl != nullptr && SSL_pending(c->ssl) > 0)) read_remote(c);
        // Nobody waits for what a script still makes: it ends with its
        // client (its process group is stopped with the channel).
        if (c->kind == LOCAL_CHANNEL && !c->local_done && c->chan->ends_with_client() &&
            (c->eof || c->rem.closed || (revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)) {
            log_error(E_LOG, c, "client left, its CGI script is stopped");
            end_connection(c);
            return false;
        }
        if ((revents & POLLOUT) != 0 && c->ssl != nullptr && !c->handshake_done && !c->rem.closed) tls_handshake(c);
        if (!c->parsed && c->parse_due && !c->rem.closed) {
            c->parse_due = false;
            parse_http_request(c);
            if (c->parsed && c->kind == LOCAL_CALLBACK) c->cb_due = true;
        }
        if (c->kind == LOCAL_CALLBACK && !c->local_done && c->cb_due && io_space_len(&c->out) + (c->out.size < kBufferLimit ? 1 : 0) > 0) {
            const bool first = c->out.total == 0;
            call_callback(c, 0);
            if (first && c->out.total > 0) {
                const reply_head head = read_reply_head(io_data(&c->out), io_data_len(&c->out));
                c->reply_len = head.declared;
                if (c->reply_len == 0 && c->local_done) c->reply_len = frame_whole_reply(c, head);
            }
        }
        if (c->kind == LOCAL_CHANNEL && !c->local_done) pump_channel(c);
        write_remote(c);
        if (c->rem.closed) {
            end_connection(c);
            return false;
        }
        if (c->parsed && c->local_done && io_data_len(&c->out) == 0) {
            if (!finish_request(c)) return false;
            if (!c->parse_due) return true;
            revents = 0;
            continue;  // the next request is already here
        }
        // The client has finished sending: nothing more can complete a
        // request or a body.
        // A callback that waits for nothing it could still get ends too.
        if (c->eof && (!c->parsed || (c->body_left > io_data_len(&c->rem.buf) && !c->local_done) ||
                       (c->kind == LOCAL_CALLBACK && !c->local_done && !c->cb_due && !c->suspended && io_data_len(&c->out) == 0))) {
            end_connection(c);
            return false;
        }
        // A suspended reply waits for its resume, which the callback owns.
        if (!c->suspended && now_ms() > c->deadline) {
            end_connection(c);
            return false;
        }
        return true;
    }
    return true;
}

// The connection to end for a new one when the table is full, or none. No
// client may crowd out the others: the victim is a connection of the
// address that holds the most, the one of them that has waited longest for
// a complete request, or when all of them have one, the one that began
// longest ago. The list runs from the newest connection to the oldest: of
// those that began waiting in the same millisecond, the last one met came
// first.
connection* eviction_victim(shttpd_worker* w) {
    std::map<std::string, int> held;
    std::string busiest;
    int most = 0;
    for (connection* c = w->conns; c != nullptr; c = c->next) {
        const int count = ++held[c->addr];
        if (count > most) {
            most = count;
            busiest = c->addr;
        }
    }
    connection* waiting = nullptr;
    connection* oldest = nullptr;
    for (connection* c = w->conns; c != nullptr; c = c->next) {
        if (busiest != c->addr) continue;
        if (!c->parsed && (waiting == nullptr || c->waiting_since <= waiting->waiting_since)) waiting = c;
        if (oldest == nullptr || c->birth_ms <= oldest->birth_ms) oldest = c;
    }
    return waiting != nullptr ? waiting : oldest;
}

// Descriptors kept free for what the server opens besides its clients (the
// listeners, its workers' channels, logs, files and scripts it serves) and
// for what the program around it holds.
constexpr rlim_t kReservedFiles = 64;

// How many connections the table may hold: its size, fewer when the
// process may not open that many files beside the reserve.
int connection_limit(const shttpd_ctx* ctx) {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return ctx->max_connections;
    const rlim_t room = files.rlim_cur > kReservedFiles + 1 ? files.rlim_cur - kReservedFiles : 1;
    return room < static_cast<rlim_t>(ctx->max_connections) ? static_cast<int>(room) : ctx->max_connections;
}

// Makes room for one more connection in a full table; false when there is
// none to end.
bool make_room(shttpd_worker* w) {
    connection* victim = eviction_victim(w);
    if (victim == nullptr) return false;
    end_connection(victim);
    return true;
}

void accept_clients(shttpd_ctx* ctx, const listener& l) {
    const int limit = connection_limit(ctx);
    for (;;) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int sock = accept4(l.sock(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (sock < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // Out of descriptors: a waiting client gives its own up, as in a
            // full table, rather than the listener staying ready for a
            // connection nobody can take.
            if ((errno == EMFILE || errno == ENFILE) && !ctx->workers[0]->threaded && make_room(ctx->workers[0].get()))
                continue;
            return;
        }
        if (!ctx->acl.empty()) {
            char text[64] = "";
            std::uint32_t ip = 0;
            bool is_v4 = false;
            peer_text(peer, text, sizeof text, &ip, &is_v4);
            if (!allowed(ctx, ip, is_v4)) {
                log_error(E_LOG, nullptr, "%s is not allowed to connect", text);
                close(sock);
                continue;
            }
        }
        shttpd_worker* w = ctx->workers[0].get();
        if (w->threaded) {
            for (const auto& other : ctx->workers)
                if (__atomic_load_n(&other->num_conns, __ATOMIC_RELAXED) < __atomic_load_n(&w->num_conns, __ATOMIC_RELAXED))
                    w = other.get();
            const ctl_msg msg{CTL_ADD_SOCKET, sock, l.tls() ? 1 : 0, nullptr};
            if (write(w->ctl[1], &msg, sizeof msg) != static_cast<ssize_t>(sizeof msg)) close(sock);
            continue;
        }
        if (w->num_conns >= limit && !make_room(w)) {
            log_error(E_LOG, nullptr, "ctx %p: discarding socket %d, too busy", static_cast<void*>(ctx), sock);
            close(sock);
            continue;
        }
        add_socket(w, sock, l.tls());
    }
}

void drain_control(shttpd_worker* w) {
    ctl_msg msg{};
    while (read(w->ctl[0], &msg, sizeof msg) == static_cast<ssize_t>(sizeof msg)) {
        switch (msg.cmd) {
        case CTL_ADD_SOCKET:
            if (w->num_conns >= connection_limit(w->ctx) && !make_room(w)) {
                close(msg.sock);
                break;
            }
            add_socket(w, msg.sock, msg.tls != 0);
            break;
        case CTL_RESUME:
            for (connection* c = w->conns; c != nullptr; c = c->next)
                if (c == msg.conn) {
                    c->suspended = false;
                    c->cb_due = c->kind == LOCAL_CALLBACK && !c->local_done;
                    c->deadline = now_ms() + c->ctx->move_ms;
                }
            break;
        case CTL_STOP: w->stop = true; break;
        default: log_error(E_FATAL, nullptr, "ctx %p: ctl cmd %d", static_cast<void*>(w->ctx), msg.cmd);
        }
    }
}

// One pass over a worker's connections, with the listeners when the worker
// is served by the polling thread.
int serve(shttpd_ctx* ctx, shttpd_worker* w, int timeout_ms, bool with_listeners) {
    std::vector<pollfd> fds;
    std::vector<connection*> owners;
    std::vector<pollfd> channel_fds;  // only wake the poll: each turn tries its channel
    fds.reserve(static_cast<std::size_t>(w->num_conns) + 8);
    if (with_listeners)
        for (const listener& l : ctx->listeners) fds.push_back({l.sock(), POLLIN, 0});
    const std::size_t first_conn_slot = fds.size() + 1;
    fds.push_back({w->ctl[0], POLLIN, 0});
    const std::int64_t now = now_ms();
    std::int64_t wake = now + timeout_ms;
    for (connection* c = w->conns; c != nullptr; c = c->next) {
        short events = 0;
        if (!c->rem.closed && !c->eof && !io_full(&c->rem.buf)) events |= POLLIN;
        if ((io_data_len(&c->out) > 0 && !c->suspended) || c->tls_wants_write) events |= POLLOUT;
        if (c->kind == LOCAL_CHANNEL && !c->local_done && c->chan->ends_with_client()) events |= POLLRDHUP;
        bool ready = (c->kind == LOCAL_CALLBACK && c->cb_due && !c->local_done) ||
                     (!c->parsed && c->parse_due) || c->rem.closed ||
                     (c->ssl != nullptr && SSL_pending(c->ssl) > 0 && !io_full(&c->rem.buf));
        if (c->kind == LOCAL_CHANNEL && !c->local_done) {
            short channel_events = 0;
            const int fd = c->chan->wait_fd(c, &channel_events);
            if (fd >= 0 && channel_events != 0) channel_fds.push_back({fd, channel_events, 0});
            else if (fd < 0 && io_data_len(&c->out) < kChannelRoom) ready = true;
            const std::int64_t due = c->chan->due();
            if (due > 0 && due < wake) wake = due;
        }
        if (ready) wake = now;
        if (!c->suspended && c->deadline < wake) wake = c->deadline;
        fds.push_back({c->sock, events, 0});
        owners.push_back(c);
    }
    const int wait = wake <= now ? 0 : static_cast<int>(wake - now + 1);
    fds.insert(fds.end(), channel_fds.begin(), channel_fds.end());
    const int n = poll(fds.data(), fds.size(), wait);
    if (n < 0 && errno != EINTR) return -1;
    // Each connection ends only in its own turn; evictions and new
    // clients come after all turns.
    for (std::size_t i = 0; i < owners.size(); ++i) process_connection(owners[i], fds[first_conn_slot + i].revents);
    if ((fds[first_conn_slot - 1].revents & POLLIN) != 0) drain_control(w);
    // The options page may have replaced the listeners during the turns:
    // only a slot that still holds its listener's socket is taken.
    for (std::size_t i = 0; i + 1 < first_conn_slot && i < ctx->listeners.size(); ++i)
        if ((fds[i].revents & POLLIN) != 0 && fds[i].fd == ctx->listeners[i].sock()) accept_clients(ctx, ctx->listeners[i]);
    return n < 0 ? 0 : n;
}

void* worker_thread(void* data) {
    auto* w = static_cast<shttpd_worker*>(data);
    while (!w->stop) serve(w->ctx, w, 10000, false);
    return nullptr;
}

} // namespace

void end_connection(connection* c) {
    if (c->kind == LOCAL_CALLBACK && !c->local_done && c->cb != nullptr) {
        c->local_done = true;
        call_callback(c, ARG_CONNECTION_ERROR);
    }
    close_channel(c);
    if (c->parsed && !c->rem.closed) write_access_log(c);
    free_request(c);
    remote_close(c);
    io_free(&c->rem.buf);
    io_free(&c->out);
    unlink_connection(c);
    delete c;
}

listener::~listener() {
    if (sock_ >= 0) close(sock_);
}

listener& listener::operator=(listener&& other) noexcept {
    if (this != &other) {
        if (sock_ >= 0) close(sock_);
        sock_ = other.sock_;
        tls_ = other.tls_;
        other.sock_ = -1;
    }
    return *this;
}

void close_listeners(shttpd_ctx* ctx) { ctx->listeners.clear(); }

namespace {

int listening_port(int sock) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

// Takes the listener on `port` out of `list`, when there is one.
std::optional<listener> take_listener(std::vector<listener>& list, int port) {
    for (auto at = list.begin(); at != list.end(); ++at) {
        if (listening_port(at->sock()) != port) continue;
        listener found = std::move(*at);
        list.erase(at);
        return found;
    }
    return std::nullopt;
}

} // namespace

// The new ports replace the old ones only when all of them open; a port
// listened on already keeps its socket.
void open_listeners(shttpd_ctx* ctx, const char* ports) {
    std::vector<listener> fresh;
    std::vector<bool> taken;  // whether fresh[i] came from the old set
    std::vector<bool> tls_flags;
    // The old set gets back what was taken from it; the new sockets close.
    const auto give_up = [&] {
        for (std::size_t i = 0; i < fresh.size(); ++i)
            if (taken[i]) ctx->listeners.push_back(std::move(fresh[i]));
    };
    const char* p = ports;
    for (;;) {
        p += std::strspn(p, ", \t");
        const std::size_t len = std::strcspn(p, ", \t");
        if (len == 0) break;
        const int port = std::atoi(p);
        const bool tls = p[len - 1] == 's';
        p += len;
        if (tls && ctx->ssl_ctx == nullptr) {
            give_up();
            return setter_error(ctx, "cannot add SSL socket, please specify certificate file");
        }
        tls_flags.push_back(tls);
        if (std::optional<listener> kept = take_listener(ctx->listeners, port)) {
            fresh.push_back(std::move(*kept));
            taken.push_back(true);
            continue;
        }
        const int sock = open_listening_port(port);
        if (sock < 0) {
            give_up();
            return setter_error(ctx, "cannot open port %d", port);
        }
        fresh.emplace_back(sock, tls);
        taken.push_back(false);
    }
    for (std::size_t i = 0; i < fresh.size(); ++i) fresh[i].set_tls(tls_flags[i]);
    ctx->listeners = std::move(fresh);
}

void start_workers(shttpd_ctx* ctx, int count) {
    while (static_cast<int>(ctx->workers.size()) < count) {
        auto w = std::make_unique<shttpd_worker>();
        w->ctx = ctx;
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, w->ctl) != 0 || !set_non_blocking(w->ctl[0]))
            log_error(E_FATAL, nullptr, "Cannot allocate worker");
        shttpd_worker* started = w.get();
        ctx->workers.push_back(std::move(w));
        if (count > 1) {
            started->threaded = true;
            if (pthread_create(&started->thread, nullptr, worker_thread, started) != 0)
                log_error(E_FATAL, nullptr, "Cannot start worker thread");
        }
    }
}

void stop_workers(shttpd_ctx* ctx) {
    for (const auto& w : ctx->workers) {
        if (w->threaded) {
            const ctl_msg msg{CTL_STOP, -1, 0, nullptr};
            if (write(w->ctl[1], &msg, sizeof msg) == static_cast<ssize_t>(sizeof msg)) pthread_join(w->thread, nullptr);
        }
        while (w->conns != nullptr) end_connection(w->conns);
        close(w->ctl[0]);
        close(w->ctl[1]);
    }
    ctx->workers.clear();
}

} // namespace shttpd

using namespace shttpd;

int shttpd_poll(shttpd_ctx* ctx, int milliseconds) {
    if (!ctx->workers.empty() && !ctx->workers[0]->threaded) return serve(ctx, ctx->workers[0].get(), milliseconds, true);
    std::vector<pollfd> fds;
    for (const listener& l : ctx->listeners) fds.push_back({l.sock(), POLLIN, 0});
    const int n = poll(fds.data(), fds.size(), milliseconds);
    if (n < 0) return errno == EINTR ? 0 : -1;
    for (std::size_t i = 0; i < ctx->listeners.size(); ++i)
        if ((fds[i].revents & POLLIN) != 0) accept_clients(ctx, ctx->listeners[i]);
    return n;
}

void shttpd_wakeup(const void* connection) {
    const auto* c = static_cast<const shttpd::connection*>(connection);
    const ctl_msg msg{CTL_RESUME, -1, 0, const_cast<shttpd::connection*>(c)};
    if (write(c->worker->ctl[1], &msg, sizeof msg) != static_cast<ssize_t>(sizeof msg)) {
        // The worker is gone or its queue is full: the connection's deadline ends it.
    }
}
