/*
 * Moves bytes between a connection and its client, over TLS when the connection has an SSL object
 * and over the bare socket otherwise. Both ways report alike: a count, 0 when the peer has ended,
 * or -1 with errno, where EAGAIN means try again later. The handshake is driven from the reading
 * side, and writing waits for it.
 */
#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

#include "web/server/defs.h"

namespace shttpd {

int remote_read(connection* c, char* buf, std::size_t len) {
    if (c->ssl != nullptr) {
        if (!c->handshake_done && !tls_handshake(c)) return -1;
        // Cleared before each try, so it reflects the latest SSL_read() alone.
        c->tls_wants_write = false;
        const int n = SSL_read(c->ssl, buf, static_cast<int>(len));
        if (n > 0) return n;
        switch (SSL_get_error(c->ssl, n)) {
        case SSL_ERROR_WANT_READ: errno = EAGAIN; return -1;
        case SSL_ERROR_WANT_WRITE: c->tls_wants_write = true; errno = EAGAIN; return -1;
        case SSL_ERROR_ZERO_RETURN: return 0;
        default: errno = EIO; return -1;
        }
    }
    for (;;) {
        const ssize_t n = ::recv(c->sock, buf, len, 0);
        if (n >= 0 || errno != EINTR) return static_cast<int>(n);
    }
}

int remote_write(connection* c, const char* buf, std::size_t len) {
    if (c->ssl != nullptr) {
        if (!c->handshake_done) { errno = EAGAIN; return -1; }
        const int n = SSL_write(c->ssl, buf, static_cast<int>(len));
        if (n > 0) return n;
        switch (SSL_get_error(c->ssl, n)) {
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE: errno = EAGAIN; return -1;
        default: errno = EIO; return -1;
        }
    }
    for (;;) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a signal that
        // would end the process.
        const ssize_t n = ::send(c->sock, buf, len, MSG_NOSIGNAL);
        if (n >= 0 || errno != EINTR) return static_cast<int>(n);
    }
}

// Both handles are reset, so a second call does no harm.
void remote_close(connection* c) {
    if (c->sock >= 0) ::close(c->sock);
    c->sock = -1;
    if (c->ssl != nullptr) SSL_free(c->ssl);
    c->ssl = nullptr;
    c->rem.closed = true;
}

} // namespace shttpd
