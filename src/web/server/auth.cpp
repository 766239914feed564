// Digest authentication (qop "auth", MD5) against password files, and the
// options page.

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/random.h>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "config/trusted_file.h"
#include "web/server/defs.h"

namespace shttpd {

namespace {

// Longest value of a digest parameter that is looked at.
constexpr std::size_t kDigestValueLimit = 255;

// MD5 of the non-empty parts joined by ":", in lower-case hexadecimal.
std::string md5_hex(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!joined.empty()) joined += ':';
        joined += part;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(joined.data(), joined.size(), digest, &len, EVP_md5(), nullptr) != 1) return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

struct digest_params {
    std::string user, cnonce, response, uri, qop, nc, nonce;
};

// The parameters after "Digest "; false when the header is malformed (a
// pair without "=", an open quote, a value that is too long).
bool parse_digest(const char* s, digest_params* p) {
    struct field {
        const char* name;
        std::string* value;
    };
    const field fields[] = {{"username", &p->user}, {"cnonce", &p->cnonce}, {"response", &p->response},
                            {"uri", &p->uri},       {"qop", &p->qop},       {"nc", &p->nc},
                            {"nonce", &p->nonce}};
    for (;;) {
        s += std::strspn(s, ", \t");
        if (*s == '\0') return true;
        const char* eq = std::strchr(s, '=');
        if (eq == nullptr) return false;
        const std::string name(s, static_cast<std::size_t>(eq - s));
        const char* value = eq + 1;
        std::size_t len;
        if (*value == '"') {
            ++value;
            const char* end = std::strchr(value, '"');
            if (end == nullptr) return false;
            len = static_cast<std::size_t>(end - value);
            s = end + 1;
        } else {
            len = std::strcspn(value, ", \t");
            s = value + len;
        }
        if (len > kDigestValueLimit) return false;
        for (const field& f : fields)
            if (name == f.name) f.value->assign(value, len);
    }
}

// The request target as the client wrote it in the request line.
std::string raw_target(const connection* c) {
    const char* line = c->request_line.c_str();
    const char* p = line + std::strcspn(line, " \t");
    p += std::strspn(p, " \t");
    return std::string(p, std::strcspn(p, " \t"));
}

bool is_nc(const std::string& nc) {
    return nc.size() == 8 && nc.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Whether the nonce is one of ours, still good and not used with this
// count or a later one by another request; `take` records the count.
bool nonce_fresh(connection* c, const std::string& nonce, unsigned long nc, bool take) {
    shttpd_ctx* ctx = c->ctx;
    const bool this_request = nonce == c->digest_nonce && nc == c->digest_nc;
    bool fresh = false;
    pthread_mutex_lock(&ctx->nonce_lock);
    for (digest_nonce& n : ctx->nonces) {
        if (nonce != n.value) continue;
        fresh = n.expires_ms > now_ms() && (nc > n.last_nc || this_request);
        if (fresh && take) n.last_nc = nc;
        break;
    }
    pthread_mutex_unlock(&ctx->nonce_lock);
    if (fresh && take) {
        std::snprintf(c->digest_nonce, sizeof c->digest_nonce, "%s", nonce.c_str());
        c->digest_nc = nc;
    }
    return fresh;
}

// The digest check against an open password file.
bool digest_against(connection* c, std::FILE* file) {
    const char* header = c->ch.authorization;
    if (header == nullptr || std::strlen(header) <= 20 || strncasecmp(header, "Digest ", 7) != 0) return false;
    digest_params p;
    if (!parse_digest(header + 7, &p)) return false;
    if (p.user.empty() || p.nonce.size() != 32 || p.response.size() != 32 || p.qop != "auth" || !is_nc(p.nc) ||
        p.cnonce.empty())
        return false;
    // The digest covers the target it names, which must be this request's.
    if (p.uri != raw_target(c)) return false;
    const unsigned long nc = std::strtoul(p.nc.c_str(), nullptr, 16);
    if (!nonce_fresh(c, p.nonce, nc, false)) return false;
    const char* realm = option_or(c->ctx, OPT_AUTH_REALM, "");
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        char* user_end = std::strchr(line, ':');
        if (user_end == nullptr) continue;
        char* domain = user_end + 1;
        char* domain_end = std::strchr(domain, ':');
        if (domain_end == nullptr) continue;
        char* hash = domain_end + 1;
        hash[std::strcspn(hash, " \t\r\n")] = '\0';
        const std::size_t user_len = static_cast<std::size_t>(user_end - line);
        const std::size_t domain_len = static_cast<std::size_t>(domain_end - domain);
        if (user_len == 0 || domain_len == 0 || *hash == '\0') continue;
        if (p.user.compare(0, std::string::npos, line, user_len) != 0 || std::strncmp(realm, domain, domain_len) != 0)
            continue;
        const std::string expected =
            md5_hex({hash, p.nonce, p.nc, p.cnonce, p.qop, md5_hex({method_name(c), p.uri})});
        if (expected.size() != 32 || CRYPTO_memcmp(expected.data(), p.response.data(), 32) != 0) return false;
        if (!nonce_fresh(c, p.nonce, nc, true)) return false;
        std::snprintf(c->user, sizeof c->user, "%s", p.user.c_str());
        return true;
    }
    return false;
}

// 16 random bytes as 32 hexadecimal digits; "" when the system has none.
std::string random_hex() {
    unsigned char random[16];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : random) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

// A new nonce for a challenge, and the challenge's header value.
std::string digest_challenge(shttpd_ctx* ctx) {
    const std::string nonce = random_hex();
    if (!nonce.empty()) {
        pthread_mutex_lock(&ctx->nonce_lock);
        digest_nonce& slot = ctx->nonces[ctx->next_nonce++ % (sizeof ctx->nonces / sizeof ctx->nonces[0])];
        std::snprintf(slot.value, sizeof slot.value, "%s", nonce.c_str());
        slot.expires_ms = now_ms() + ctx->nonce_ms;
        slot.last_nc = 0;
        pthread_mutex_unlock(&ctx->nonce_lock);
    }
    // Without a nonce of ours nobody can answer: the challenge still goes out.
    const char* realm = option_or(ctx, OPT_AUTH_REALM, "");
    return std::string("Digest qop=\"auth\", realm=\"") + realm + "\", nonce=\"" + nonce + "\"";
}

bool file_missing(int error) { return error == ENOENT || error == ENOTDIR; }

void options_page(callback_arg* arg) {
    if ((arg->flags & ARG_CONNECTION_ERROR) != 0) return;
    auto* ctx = static_cast<shttpd_ctx*>(arg->user_data);
    // The page changes how the server runs: only for a user a password
    // file let in.
    if (shttpd_get_env(arg, "REMOTE_USER") == nullptr) {
        shttpd_printf(arg, "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: %s\r\nContent-Type: text/plain\r\n"
                           "Content-Length: 12\r\n\r\nError: 401\r\n",
                      digest_challenge(ctx).c_str());
        arg->flags |= ARG_END_OF_OUTPUT;
        return;
    }
    std::string saved, failed;
    if (shttpd_is_post(arg)) {
        if ((arg->flags & ARG_MORE_POST_DATA) != 0) return;
        // A page elsewhere must not make the logged-in browser change
        // options: the form carries the server's token.
        char token[sizeof ctx->options_token] = "";
        shttpd_get_var("t", arg->in_buf, arg->in_len, token, sizeof token);
        arg->in_consumed = arg->in_len;
        if (ctx->options_token[0] == '\0' || std::strlen(token) != std::strlen(ctx->options_token) ||
            CRYPTO_memcmp(token, ctx->options_token, std::strlen(token)) != 0) {
            shttpd_printf(arg, "HTTP/1.1 403 Forbidden\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n\r\n"
                               "Error: 403\r\n");
            arg->flags |= ARG_END_OF_OUTPUT;
            return;
        }
        char name[20], value[8192];
        const bool has_name = shttpd_get_var("o", arg->in_buf, arg->in_len, name, sizeof name) >= 0;
        const bool has_value = shttpd_get_var("v", arg->in_buf, arg->in_len, value, sizeof value) >= 0;
        if (has_name && has_value) {
            const int index = find_option_index(name);
            std::string problem;
            if (index < 0)
                failed = "no such option: [" + html_text(name) + "]";
            else if (!change_option(ctx, index, value, problem))
                failed = html_text(problem.c_str());
            else
                saved = html_text(name) + "=" + html_text(value);
        }
    }
    shttpd_printf(arg, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body><h1>SHTTPD v. %s</h1>",
                  shttpd_version);
    shttpd_printf(arg, "<table border=1<tr><th>Option</th><th>Description</th><th colspan=2>Value</th></tr>");
    if (!saved.empty()) shttpd_printf(arg, "<p style='color: green'>Saved: %s</p>", saved.c_str());
    if (!failed.empty()) shttpd_printf(arg, "<p style='color: red'>%s</p>", failed.c_str());
    for (int i = 0; i < NUM_OPTIONS; ++i) {
        const std::string value = html_text(option(ctx, static_cast<option_index>(i)));
        shttpd_printf(arg,
                      "<form method=post><tr><td>%s</td><td>%s</td><input type=hidden name=o value='%s'><input "
                      "type=hidden name=t value='%s'><td><input type=text name=v value='%s'></td><td><input "
                      "type=submit value=save></td></form></tr>",
                      option_name(i), option_description(i), option_name(i), ctx->options_token, value.c_str());
    }
    shttpd_printf(arg, "</table></body></html>");
    arg->flags |= ARG_END_OF_OUTPUT;
}

} // namespace

bool check_digest_file(connection* c, const char* path) {
    std::FILE* file = std::fopen(path, "re");
    if (file == nullptr) return false;
    const bool granted = digest_against(c, file);
    std::fclose(file);
    return granted;
}

bool check_authorization(connection* c) {
    shttpd_ctx* ctx = c->ctx;
    if (const char* list = option(ctx, OPT_PROTECT)) {
        for (const char* p = list;;) {
            p += std::strspn(p, ", \t");
            const std::size_t len = std::strcspn(p, ", \t");
            if (len == 0) break;
            const char* eq = static_cast<const char*>(std::memchr(p, '=', len));
            if (eq != nullptr && c->uri.compare(0, static_cast<std::size_t>(eq - p), p, static_cast<std::size_t>(eq - p)) == 0) {
                std::string file(eq + 1, p + len);
                if (file.size() > 4095) file.resize(4095);
                std::FILE* f = std::fopen(file.c_str(), "re");
                if (f == nullptr) {
                    // A protection that cannot be checked lets nobody in.
                    log_error(E_LOG, c, "check_auth: cannot open %s: %s", file.c_str(), std::strerror(errno));
                    return false;
                }
                const bool granted = digest_against(c, f);
                std::fclose(f);
                return granted;
            }
            p += len;
        }
    }
    if (const char* global = option(ctx, OPT_AUTH_GPASS)) return check_digest_file(c, global);
    std::string local(c->path);
    const std::size_t slash = local.rfind('/');
    local = (slash == std::string::npos ? std::string() : local.substr(0, slash)) + "/.htpasswd";
    // The document tree is the working directory, which may be one that
    // anybody can write (/tmp): a password file there is taken only when it
    // and its directory are the server's own and no one else may write them,
    // else another account could lock every page behind passwords of its own.
    const TrustedFile file = readTrustedFile(local);
    if (file.status == TrustedFile::OPEN_FAILED) return file_missing(file.errorNumber);
    if (!file.guarded) {
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
            log_error(E_LOG, c, "check_auth: %s is not taken: %s", local.c_str(), file.reason.c_str());
        return true;
    }
    // The server's own, but no file to read (a directory): nobody gets in.
    if (file.status != TrustedFile::READ || file.content.empty()) return false;
    std::FILE* f = fmemopen(const_cast<char*>(file.content.data()), file.content.size(), "r");
    if (f == nullptr) return false;
    const bool granted = digest_against(c, f);
    std::fclose(f);
    return granted;
}

void send_authorization_request(connection* c) {
    std::string message = "Unauthorized\r\nWWW-Authenticate: " + digest_challenge(c->ctx);
    if (message.size() > 511) message.resize(511);
    send_server_error(c, 401, message.c_str());
}

void register_options_page(shttpd_ctx* ctx, const char* uri) {
    // The old registrations are retired, not freed: a connection being
    // served may still point at one.
    ctx->retired_uris.splice(ctx->retired_uris.end(), ctx->uris);
    if (ctx->options_token[0] == '\0')
        std::snprintf(ctx->options_token, sizeof ctx->options_token, "%s", random_hex().c_str());
    shttpd_register_uri(ctx, uri, options_page, ctx);
}

} // namespace shttpd
