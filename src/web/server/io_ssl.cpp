#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <openssl/err.h>

#include "web/server/defs.h"

namespace shttpd {

namespace {

struct protocol_word {
    const char* name;
    long option;
};

// The words the protocols option knows, each the option that disables it.
const protocol_word kProtocols[] = {
    {"SSLv2", 0},  // SSLv2 is gone from the library: its option bit is 0
    {"SSLv3", SSL_OP_NO_SSLv3},
    {"TLSv1", SSL_OP_NO_TLSv1},
};

bool only_blanks(const char* s) {
    for (; *s != '\0'; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') return false;
    return true;
}

long protocol_options(const char* protocols) {
    if (protocols == nullptr || only_blanks(protocols)) return SSL_OP_NO_SSLv2 | SSL_OP_NO_SSLv3;
    long options = SSL_OP_NO_SSLv2 | SSL_OP_NO_SSLv3 | SSL_OP_NO_TLSv1;
    std::string copy = protocols;
    bool enabled = false;
    char* save = nullptr;
    for (char* word = strtok_r(&copy[0], " \t", &save); word != nullptr; word = strtok_r(nullptr, " \t", &save)) {
        bool known = false;
        for (const auto& p : kProtocols) {
            if (std::strcmp(word, p.name) != 0) continue;
            known = enabled = true;
            options &= ~p.option;
        }
        if (!known) log_error(E_LOG, nullptr, "Unknown protocol %s", word);
    }
    if (!enabled) log_error(E_FATAL, nullptr, "None of the requested SSL protocols (%s) are supported.", protocols);
    return options;
}

} // namespace

SSL_CTX* tls_context(const char* cert, const char* protocols, const char* ciphers) {
    OPENSSL_init_ssl(0, nullptr);
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (ctx == nullptr) log_error(E_FATAL, nullptr, "SSL_CTX_new error");
    if (SSL_CTX_use_certificate_chain_file(ctx, cert) != 1) log_error(E_FATAL, nullptr, "cannot open %s", cert);
    if (SSL_CTX_use_PrivateKey_file(ctx, cert, SSL_FILETYPE_PEM) != 1) log_error(E_FATAL, nullptr, "cannot open %s", cert);
    // The cipher list governs TLS 1.2; TLS 1.3 keeps the library's suites.
    if (SSL_CTX_set_cipher_list(ctx, ciphers != nullptr ? ciphers : "") != 1)
        log_error(E_FATAL, nullptr, "SSL_CTX_set_cipher_list error");
    SSL_CTX_set_options(ctx, static_cast<std::uint64_t>(protocol_options(protocols)));
    // Whatever the protocols option enables, nothing older than TLS 1.2 is
    // spoken, and the library's default security level stays.
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // Replies go out of a buffer that may move between two tries.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    return ctx;
}

bool tls_handshake(connection* c) {
    ERR_clear_error();
    c->tls_wants_write = false;
    const int rc = SSL_accept(c->ssl);
    if (rc == 1) {
        c->handshake_done = true;
        return true;
    }
    switch (SSL_get_error(c->ssl, rc)) {
    case SSL_ERROR_WANT_READ: errno = EAGAIN; break;
    case SSL_ERROR_WANT_WRITE: c->tls_wants_write = true; errno = EAGAIN; break;
    default:
        // A client that does not speak TLS, or not a version we accept:
        // dropped without a reply.
        ERR_clear_error();
        remote_close(c);
        errno = EIO;
        break;
    }
    return false;
}

} // namespace shttpd
