// The CGI channel: the request body to the script, its header block turned
// into a status line, its output to the client, all within a time limit.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "web/server/cgi.h"
#include "web/server/defs.h"

namespace shttpd {

namespace {

// Bytes of a script's header block at most.
constexpr std::size_t kCgiHeadLimit = 65536;

struct cgi_channel : channel {
    int sock;
    pid_t pid;
    std::int64_t limit_ms;        // the script's run ends here
    std::string head;             // the script's output until its header block is complete
    bool headers_done = false;
    bool input_closed = false;
    bool has_length = false;
    std::uint64_t body_expected = 0;

    cgi_channel(int sock, pid_t pid, std::int64_t limit_ms) : sock(sock), pid(pid), limit_ms(limit_ms) {}
    ~cgi_channel() override {
        ::close(sock);
        stop_cgi(pid);
    }

    std::int64_t due() const override { return limit_ms; }
    bool ends_with_client() const override { return true; }

    int wait_fd(const connection* c, short* events) const override {
        *events = 0;
        if (io_data_len(&c->out) < kChannelRoom) *events |= POLLIN;
        if (!input_closed && c->body_left > 0 && io_data_len(&c->rem.buf) > 0) *events |= POLLOUT;
        return sock;
    }

    void write(connection* c) override {
        while (!input_closed && c->body_left > 0 && io_data_len(&c->rem.buf) > 0) {
            std::size_t len = io_data_len(&c->rem.buf);
            if (len > c->body_left) len = static_cast<std::size_t>(c->body_left);
            const ssize_t n = ::send(sock, io_data(&c->rem.buf), len, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n <= 0) {
                // The script takes no more input: the rest of the body is dropped.
                input_closed = true;
                break;
            }
            io_inc_tail(&c->rem.buf, static_cast<std::size_t>(n));
            c->body_left -= static_cast<std::uint64_t>(n);
        }
        if (c->body_left == 0 && !input_closed) {
            ::shutdown(sock, SHUT_WR);
            input_closed = true;
        }
    }

    void read(connection* c) override {
        if (now_ms() >= limit_ms) {
            log_error(E_LOG, c, "CGI script ran longer than %d ms", c->ctx->cgi_ms);
            return finish(c, false);
        }
        char buf[65536];
        while (!c->local_done && io_data_len(&c->out) < kChannelRoom) {
            std::size_t want = sizeof buf;
            if (headers_done && has_length && body_expected < want) want = static_cast<std::size_t>(body_expected);
            if (want == 0) return finish(c, true);
            const ssize_t n = ::recv(sock, buf, want, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n <= 0) return finish(c, !has_length || body_expected == 0);
            c->deadline = limit_ms + c->ctx->move_ms;
            if (headers_done) {
                append(c, buf, static_cast<std::size_t>(n));
                continue;
            }
            head.append(buf, static_cast<std::size_t>(n));
            if (!take_headers(c)) return;
        }
    }

private:
    void append(connection* c, const char* data, std::size_t len) {
        if (len == 0) return;
        if (!io_reserve(&c->out, len) || io_space_len(&c->out) < len) {
            c->reply_len = 0;
            c->local_done = true;
            return;
        }
        std::memcpy(io_space(&c->out), data, len);
        io_inc_head(&c->out, len);
        if (has_length) body_expected -= len < body_expected ? len : body_expected;
    }

    // Turns a complete header block into the reply's head. False while the
    // block is incomplete or when it was bad (then the error is the reply).
    bool take_headers(connection* c) {
        const int len = get_headers_len(head.data(), head.size());
        if (len == 0 && head.size() < kCgiHeadLimit) return false;
        parsed_headers parsed{};
        if (len > 0) parse_headers(head.data(), len, &parsed);
        const long status = parsed.status != 0 ? parsed.status : parsed.location != nullptr ? 302 : 200;
        // Two lengths, or one in another form than digits, frame the body
        // in no way the client would read as we do.
        if (len <= 0 || status < 100 || status > 999 || parsed.bad_content_length) {
            const int shown = len > 0 ? len : static_cast<int>(head.size() < 200 ? head.size() : 200);
            log_error(E_LOG, c, "CGI script sent invalid headers: [%.*s]", shown, head.data());
            send_server_error(c, 500, "Bad headers sent");
            return false;
        }
        char line[32];
        const int n = std::snprintf(line, sizeof line, "HTTP/1.1 %03ld OK\r\n", status);
        io_clear(&c->out);
        c->status = static_cast<int>(status);
        headers_done = true;
        append(c, line, static_cast<std::size_t>(n));
        append(c, head.data(), static_cast<std::size_t>(len));
        if (parsed.has_content_length) {
            has_length = true;
            body_expected = parsed.content_length;
            c->reply_len = static_cast<std::uint64_t>(n) + static_cast<std::uint64_t>(len) + body_expected;
        }
        std::size_t rest = head.size() - static_cast<std::size_t>(len);
        if (has_length && rest > body_expected) rest = static_cast<std::size_t>(body_expected);
        append(c, head.data() + len, rest);
        head.clear();
        if (has_length && body_expected == 0) {
            finish(c, true);
            return false;
        }
        return true;
    }

    // The script's output ended (`complete`: as it should) or was cut.
    void finish(connection* c, bool complete) {
        if (!headers_done) return send_server_error(c, 500, "Error running CGI");
        if (!complete) c->reply_len = 0;  // the client must see the reply end early
        c->local_done = true;
    }
};

} // namespace

void open_cgi_channel(connection* c, const char* rel, const char* path_info) {
    std::string base = c->path.substr(0, c->base_len);
    if (base.empty()) base = "/";
    // The script by its real name: the child runs it from its own
    // directory, which must lie below the base as the script does.
    char* real_base = ::realpath(base.c_str(), nullptr);
    char* real_script = ::realpath((base + "/" + rel).c_str(), nullptr);
    std::string dir, name;
    if (real_base != nullptr && real_script != nullptr) {
        const std::string b = real_base, s = real_script;
        if (s.size() > b.size() && s.compare(0, b.size(), b) == 0 && (b == "/" || s[b.size()] == '/')) {
            const std::size_t slash = s.rfind('/');
            dir = slash == 0 ? "/" : s.substr(0, slash);
            name = s.substr(slash + 1);
        }
    }
    std::free(real_base);
    std::free(real_script);
    if (name.empty()) return send_server_error(c, 500, "Cannot exec CGI");

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        log_error(E_LOG, c, "redirect: fork: %s", std::strerror(errno));
        return send_server_error(c, 500, "Cannot exec CGI");
    }
    const pid_t pid = start_cgi(c, dir, name, cgi_environment(c, rel, path_info), pair[1]);
    ::close(pair[1]);
    if (pid < 0) {
        ::close(pair[0]);
        return send_server_error(c, 500, "Cannot exec CGI");
    }
    const int flags = ::fcntl(pair[0], F_GETFL);
    ::fcntl(pair[0], F_SETFL, flags | O_NONBLOCK);
    const std::int64_t limit = now_ms() + c->ctx->cgi_ms;
    auto* ch = new cgi_channel(pair[0], pid, limit);
    attach_channel(c, ch);
    c->status = 200;
    c->deadline = limit + c->ctx->move_ms;
    if (c->body_left == 0) {
        ::shutdown(pair[0], SHUT_WR);
        ch->input_closed = true;
    }
}

} // namespace shttpd
