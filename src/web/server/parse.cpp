// Requests: the header block, the request line and headers, dispatch to a
// registered callback, error replies, and the functions callbacks use.

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "web/server/defs.h"

namespace shttpd {

namespace {

const char* const kMethods[] = {"GET", "POST", "PUT", "DELETE", "HEAD"};

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Where the header block ends when scanning from `from` (0: not yet, -1: a
// byte no request may hold).
int scan_headers(const char* buf, std::size_t len, std::size_t from) {
    for (std::size_t i = from; i < len; ++i) {
        const unsigned char ch = static_cast<unsigned char>(buf[i]);
        if (ch < 128 && !std::isprint(ch) && ch != '\r' && ch != '\n') return -1;
        if (ch != '\n') continue;
        if (i + 1 < len && buf[i + 1] == '\n') return static_cast<int>(i + 2);
        if (i + 2 < len && buf[i + 1] == '\r' && buf[i + 2] == '\n') return static_cast<int>(i + 3);
    }
    return 0;
}

struct known_header {
    const char* name;
    enum { NUMBER, TEXT, DATE, STATUS } kind;
    std::size_t offset;
};

#define HEADER_FIELD(field) offsetof(parsed_headers, field)
const known_header kHeaders[] = {
    {"Content-Length: ", known_header::NUMBER, HEADER_FIELD(content_length)},
    {"Content-Type: ", known_header::TEXT, HEADER_FIELD(content_type)},
    {"User-Agent: ", known_header::TEXT, HEADER_FIELD(user_agent)},
    {"If-Modified-Since: ", known_header::DATE, HEADER_FIELD(if_modified_since)},
    {"Authorization: ", known_header::TEXT, HEADER_FIELD(authorization)},
    {"Referer: ", known_header::TEXT, HEADER_FIELD(referer)},
    {"Cookie: ", known_header::TEXT, HEADER_FIELD(cookie)},
    {"Location: ", known_header::TEXT, HEADER_FIELD(location)},
    {"Status: ", known_header::STATUS, HEADER_FIELD(status)},
    {"Range: ", known_header::TEXT, HEADER_FIELD(range)},
    {"Connection: ", known_header::TEXT, HEADER_FIELD(connection)},
    {"Transfer-Encoding: ", known_header::TEXT, HEADER_FIELD(transfer_encoding)},
};
#undef HEADER_FIELD

// Whether the header lines from `p` to `end` give the body one length the
// server reads as the client meant it: at most one Content-Length line, in
// the form the header parser reads ("Content-Length: " and digits only),
// within the range of the number it keeps. Anything else would let the body
// and the next request be told apart differently by the client (or a proxy
// in front) and by us.
bool sound_content_length(const char* p, const char* end) {
    static const char kName[] = "Content-Length:";
    constexpr std::size_t kNameLen = sizeof kName - 1;
    constexpr std::size_t kMaxDigits = 18;  // far below what an unsigned long holds
    int seen = 0;
    for (; p < end; p += std::strcspn(p, "\n") + 1) {
        if (strncasecmp(p, kName, kNameLen) != 0) continue;
        if (++seen > 1 || p[kNameLen] != ' ') return false;
        const char* value = p + kNameLen + 1;
        std::size_t len = std::strcspn(value, "\r\n");
        while (len > 0 && (value[len - 1] == ' ' || value[len - 1] == '\t')) --len;
        if (len == 0 || len > kMaxDigits) return false;
        for (std::size_t i = 0; i < len; ++i)
            if (!std::isdigit(static_cast<unsigned char>(value[i]))) return false;
    }
    return true;
}

// The request line: method, blanks, URI, blanks, "HTTP/major.minor" ending
// the line. The URI's bounds go to uri/uri_len.
bool parse_request_line(const char* line, const char** uri, std::size_t* uri_len, unsigned long* major,
                        unsigned long* minor) {
    const char* p = line + std::strcspn(line, " \t");
    p += std::strspn(p, " \t");
    *uri = p;
    *uri_len = std::strcspn(p, " \t");
    p += *uri_len;
    p += std::strspn(p, " \t");
    if (std::strncmp(p, "HTTP/", 5) != 0) return false;
    p += 5;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    char* end = nullptr;
    *major = std::strtoul(p, &end, 10);
    if (*end != '.' || !std::isdigit(static_cast<unsigned char>(end[1]))) return false;
    *minor = std::strtoul(end + 1, &end, 10);
    return *end == '\0';
}

// Cuts the block into lines (each line's end becomes zeros).
void cut_lines(char* block, std::size_t len) {
    for (std::size_t i = 0; i < len; ++i)
        if (block[i] == '\n' || block[i] == '\r') block[i] = '\0';
}

void run_alias(connection* c) {
    const char* aliases = c->ctx->options[OPT_ALIASES];
    if (aliases == nullptr) return;
    for (const char* p = aliases;;) {
        p += std::strspn(p, ", \t");
        const std::size_t len = std::strcspn(p, ", \t");
        if (len == 0) return;
        const char* eq = static_cast<const char*>(std::memchr(p, '=', len));
        if (eq != nullptr) {
            const std::size_t prefix = static_cast<std::size_t>(eq - p);
            if (std::strncmp(c->uri, p, prefix) == 0) {
                const std::size_t dir = len - prefix - 1;
                char* path = static_cast<char*>(std::malloc(dir + std::strlen(c->uri + prefix) + 1));
                if (path == nullptr) return;
                std::memcpy(path, eq + 1, dir);
                std::strcpy(path + dir, c->uri + prefix);
                std::free(c->path);
                c->path = path;
                c->base_len = dir;
                return;
            }
        }
        p += len;
    }
}

} // namespace

int get_headers_len(const char* buf, std::size_t len) { return scan_headers(buf, len, 0); }

bool match_uri(const char* pattern, const char* uri) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*uri != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = uri;
        } else if (*pattern == *uri) {
            ++pattern;
            ++uri;
        } else if (star != nullptr) {
            pattern = star + 1;
            uri = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

void url_decode(char* s) {
    char* out = s;
    for (const char* p = s; *p != '\0'; ++p) {
        if (*p == '%' && hex_value(p[1]) >= 0 && hex_value(p[2]) >= 0) {
            *out++ = static_cast<char>(hex_value(p[1]) * 16 + hex_value(p[2]));
            p += 2;
        } else {
            *out++ = *p == '+' ? ' ' : *p;
        }
    }
    *out = '\0';
}

void remove_double_dots(char* s) {
    char* out = s;
    for (const char* p = s; *p != '\0';) {
        const char ch = *out++ = *p++;
        if (ch == '/' || ch == '\\')
            while (*p == '.' || *p == '/' || *p == '\\') ++p;
    }
    *out = '\0';
}

std::time_t date_to_epoch(const char* s) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char month[4] = "";
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    const bool read = std::sscanf(s, "%d/%3s/%d %d:%d:%d", &day, month, &year, &hour, &minute, &second) == 6 ||
                      std::sscanf(s, "%d %3s %d %d:%d:%d", &day, month, &year, &hour, &minute, &second) == 6 ||
                      std::sscanf(s, "%*3s, %d %3s %d %d:%d:%d", &day, month, &year, &hour, &minute, &second) == 6 ||
                      std::sscanf(s, "%d-%3s-%d %d:%d:%d", &day, month, &year, &hour, &minute, &second) == 6;
    int mon = -1;
    for (int i = 0; read && i < 12; ++i)
        if (std::strcmp(month, kMonths[i]) == 0) mon = i;
    tm parts{};
    if (mon < 0) {
        parts.tm_year = 100;  // day 0 of January 2000
    } else {
        parts.tm_year = year > 1900 ? year - 1900 : year <= 69 ? year + 100 : year;
        parts.tm_mon = mon;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        parts.tm_sec = second;
    }
    return timegm(&parts);
}

void parse_headers(const char* s, int len, parsed_headers* parsed) {
    const char* end = s + len;
    while (s < end) {
        const char* eol = static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(end - s)));
        const char* line_end = eol != nullptr ? eol : end;
        std::size_t line_len = static_cast<std::size_t>(line_end - s);
        if (line_len > 0 && s[line_len - 1] == '\r') --line_len;
        for (const known_header& h : kHeaders) {
            const std::size_t name_len = std::strlen(h.name);
            if (line_len <= name_len || strncasecmp(s, h.name, name_len) != 0) continue;
            char* field = reinterpret_cast<char*>(parsed) + h.offset;
            const char* value = s + name_len;
            switch (h.kind) {
            case known_header::NUMBER:
                *reinterpret_cast<unsigned long*>(field) = std::strtoul(value, nullptr, 10);
                parsed->has_content_length = true;
                break;
            case known_header::STATUS: *reinterpret_cast<long*>(field) = std::strtol(value, nullptr, 10); break;
            case known_header::TEXT: *reinterpret_cast<const char**>(field) = value; break;
            case known_header::DATE: *reinterpret_cast<std::time_t*>(field) = date_to_epoch(value); break;
            }
            break;
        }
        s = eol != nullptr ? eol + 1 : end;
    }
}

void free_request(connection* c) {
    std::free(c->request);
    std::free(c->uri);
    std::free(c->path);
    c->request = c->uri = c->query = c->path = nullptr;
    c->request_line = nullptr;
    c->request_len = 0;
    c->parsed = false;
    c->method = 0;
    c->major = c->minor = 0;
    c->ch = parsed_headers{};
    c->status = 0;
    c->body_left = 0;
    c->user[0] = '\0';
    c->digest_nonce[0] = '\0';
    c->digest_nc = 0;
    c->base_len = 0;
}

void set_fixed_reply(connection* c, const char* text, std::size_t len) {
    close_channel(c);
    io_clear(&c->out);
    c->kind = LOCAL_FIXED;
    c->cb = nullptr;
    if (io_reserve(&c->out, len) && io_space_len(&c->out) >= len) {
        std::memcpy(io_space(&c->out), text, len);
        io_inc_head(&c->out, len);
    }
    c->reply_len = io_data_len(&c->out);
    c->local_done = true;
}

void send_server_error(connection* c, int status, const char* reason) {
    c->status = status;
    c->parsed = true;  // this request is answered: nothing more is parsed from it
    for (error_handler* h = c->ctx->error_handlers; h != nullptr; h = h->next) {
        if (h->status != status) continue;
        close_channel(c);
        io_clear(&c->out);
        c->kind = LOCAL_CALLBACK;
        c->cb = &h->reply;
        c->cb_state = 0;
        c->cb_due = true;
        c->local_done = false;
        return;
    }
    char text[512];
    const int n = std::snprintf(text, sizeof text,
                                "HTTP/1.1 %d %s\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n\r\nError: %03d\r\n",
                                status, reason, status);
    set_fixed_reply(c, text, n < 0 ? 0 : static_cast<std::size_t>(n) >= sizeof text ? sizeof text - 1 : n);
}

void parse_http_request(connection* c) {
    io* rem = &c->rem.buf;
    const char* data = io_data(rem);
    const std::size_t len = io_data_len(rem);
    // A TLS record (a client that speaks TLS to a plain port): no HTTP reply
    // would mean anything to it.
    if (len > 0 && data[0] == '\x16' && c->ssl == nullptr) {
        remote_close(c);
        return;
    }
    const int block = scan_headers(data, len, c->scanned > 3 ? c->scanned - 3 : 0);
    c->scanned = len;
    if (block == 0) {
        if (io_full(rem)) {
            io_clear(rem);
            send_server_error(c, 400, "Request is too big");
        }
        return;
    }
    if (block < 16) {
        send_server_error(c, 400, "Bad request");
        return;
    }
    int method = -1;
    for (int i = 0; i < 5 && method < 0; ++i)
        if (std::strncmp(data, kMethods[i], std::strlen(kMethods[i])) == 0) method = i;
    if (method < 0) {
        send_server_error(c, 501, "Method Not Implemented");
        return;
    }
    c->method = method;
    c->request = static_cast<char*>(std::malloc(static_cast<std::size_t>(block) + 1));
    if (c->request == nullptr) {
        send_server_error(c, 500, "Cannot allocate request");
        return;
    }
    std::memcpy(c->request, data, static_cast<std::size_t>(block));
    c->request[block] = '\0';
    c->request_len = static_cast<std::size_t>(block);
    io_inc_tail(rem, static_cast<std::size_t>(block));
    c->parsed = true;

    const std::size_t first_line = std::strcspn(c->request, "\n");
    parse_headers(c->request + first_line + 1, block - static_cast<int>(first_line) - 1, &c->ch);
    if (!sound_content_length(c->request + first_line + 1, c->request + block)) {
        cut_lines(c->request, c->request_len);
        c->request_line = c->request;
        send_server_error(c, 400, "Bad request");
        return;
    }
    cut_lines(c->request, c->request_len);
    c->request_line = c->request;

    const char* uri = nullptr;
    std::size_t uri_len = 0;
    if (!parse_request_line(c->request, &uri, &uri_len, &c->major, &c->minor)) {
        c->major = c->minor = 0;
        send_server_error(c, 400, "Bad HTTP version");
        return;
    }
    if (c->major > 1 || (c->major == 1 && c->minor > 1)) {
        send_server_error(c, 505, "HTTP version not supported");
        return;
    }
    if (uri_len == 0) {
        send_server_error(c, 400, "Bad URI");
        return;
    }
    rem->total -= static_cast<std::uint64_t>(block) <= rem->total ? static_cast<std::uint64_t>(block) : rem->total;
    c->rem.content_len = c->ch.content_length;
    c->body_left = c->ch.content_length;

    c->uri = strndup(uri, uri_len);
    if (c->uri == nullptr) {
        send_server_error(c, 500, "Cannot allocate URI");
        return;
    }
    char* question = std::strchr(c->uri, '?');
    if (question != nullptr) {
        *question = '\0';
        c->query = question + 1;
    }
    // A decoded zero would cut the path short of what the client asked for.
    for (const char* p = c->uri; (p = std::strstr(p, "%00")) != nullptr; ++p) {
        send_server_error(c, 400, "Bad request");
        return;
    }
    url_decode(c->uri);
    remove_double_dots(c->uri);

    const char* root = c->ctx->options[OPT_ROOT] != nullptr ? c->ctx->options[OPT_ROOT] : ".";
    if (std::strlen(root) + std::strlen(c->uri) > 16383) {
        send_server_error(c, 400, "URI is too long");
        return;
    }
    c->path = static_cast<char*>(std::malloc(std::strlen(root) + std::strlen(c->uri) + 1));
    if (c->path == nullptr) {
        send_server_error(c, 500, "Cannot allocate URI");
        return;
    }
    std::strcpy(c->path, root);
    std::strcat(c->path, c->uri);
    c->base_len = std::strlen(root);
    run_alias(c);
    if (!check_authorization(c)) {
        send_authorization_request(c);
        return;
    }

    for (registered_uri* r = c->ctx->uris; r != nullptr; r = r->next) {
        if (!match_uri(r->uri, c->uri)) continue;
        c->kind = LOCAL_CALLBACK;
        c->cb = r;
        c->cb_state = 0;
        c->cb_due = true;
        c->status = 200;
        c->deadline = now_ms() + c->ctx->move_ms;
        return;
    }
    if (!c->ctx->documents) {
        send_server_error(c, 404, "Not Found");
        return;
    }
    if (std::strstr(c->path, ".htpasswd") != nullptr) {
        send_server_error(c, 403, "Forbidden");
        return;
    }
    serve_document(c);
}

const char* method_name(const connection* c) { return kMethods[c->method]; }

} // namespace shttpd

using namespace shttpd;

namespace {

// One decoded byte of a form-encoded name or value at `v`, which moves past
// what it read: "%" and two hexadecimal digits give that byte, "+" a blank,
// anything else itself.
char next_form_byte(const char*& v, const char* stop) {
    if (*v == '%' && stop - v > 2 && hex_value(v[1]) >= 0 && hex_value(v[2]) >= 0) {
        const char byte = static_cast<char>(hex_value(v[1]) * 16 + hex_value(v[2]));
        v += 3;
        return byte;
    }
    const char byte = *v == '+' ? ' ' : *v;
    ++v;
    return byte;
}

// Whether the encoded name at `p` decodes to `name` (ignoring case) and is
// followed by "="; then `value` points after the "=".
bool form_name_matches(const char* p, const char* end, const char* name, const char*& value) {
    const char* stop = p;
    while (stop < end && *stop != '=' && *stop != '&') ++stop;
    if (stop == end || *stop != '=') return false;
    const char* wanted = name;
    for (const char* v = p; v < stop;) {
        if (*wanted == '\0') return false;
        const char byte = next_form_byte(v, stop);
        if (std::tolower(static_cast<unsigned char>(byte)) != std::tolower(static_cast<unsigned char>(*wanted)))
            return false;
        ++wanted;
    }
    if (*wanted != '\0') return false;
    value = stop + 1;
    return true;
}

} // namespace

int shttpd_get_var(const char* name, const char* buf, int buf_len, char* dst, int dst_len) {
    if (name == nullptr || buf == nullptr || dst == nullptr || dst_len <= 0 || buf_len <= 0) return -1;
    const char* end = buf + buf_len;
    for (const char* p = buf; p < end; ++p) {
        if (p != buf && p[-1] != '&') continue;
        // Names are encoded like values: a browser sends "a+b" or "a%2Bb".
        const char* value = nullptr;
        if (!form_name_matches(p, end, name, value)) continue;
        const char* stop = static_cast<const char*>(std::memchr(value, '&', static_cast<std::size_t>(end - value)));
        if (stop == nullptr) stop = end;
        int n = 0;
        for (const char* v = value; v < stop && n < dst_len - 1;) dst[n++] = next_form_byte(v, stop);
        dst[n] = '\0';
        return n;
    }
    return -1;
}

const char* shttpd_get_env(callback_arg* arg, const char* name) {
    const auto* c = static_cast<const connection*>(arg->connection);
    if (std::strcmp(name, "REQUEST_METHOD") == 0) return kMethods[c->method];
    if (std::strcmp(name, "REQUEST_URI") == 0) return c->uri;
    if (std::strcmp(name, "QUERY_STRING") == 0) return c->query;
    if (std::strcmp(name, "REMOTE_USER") == 0) return c->user[0] != '\0' ? c->user : nullptr;
    if (std::strcmp(name, "REMOTE_ADDR") == 0) return c->addr;
    if (std::strcmp(name, "HTTPS") == 0) return c->ctx->ssl_ctx != nullptr ? "1" : nullptr;
    return nullptr;
}

const char* shttpd_get_header(callback_arg* arg, const char* name) {
    const auto* c = static_cast<const connection*>(arg->connection);
    if (c->request == nullptr) return nullptr;
    const std::size_t name_len = std::strlen(name);
    const char* end = c->request + c->request_len;
    // Lines were cut at parse time; the first is the request line.
    const char* line = c->request + std::strlen(c->request);
    while (line < end) {
        while (line < end && *line == '\0') ++line;
        if (line >= end) break;
        const std::size_t len = std::strlen(line);
        // A header is its name, a colon and a blank: a longer name that
        // starts with the same letters is another header.
        if (len >= name_len + 1 && line[name_len] == ':' && strncasecmp(line, name, name_len) == 0)
            return len >= name_len + 2 ? line + name_len + 2 : line + len;
        line += len;
    }
    return nullptr;
}

int shttpd_printf(callback_arg* arg, const char* format, ...) {
    const int space = arg->out_len - arg->out_written;
    if (space <= 0) return 0;
    char* at = arg->out_buf + arg->out_written;
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(at, static_cast<std::size_t>(space), format, ap);
    va_end(ap);
    if (n < 0) return 0;
    if (n < space) {
        arg->out_written += n;
        return n;
    }
    // Too long: what fits is kept and the reply buffer is full. vsnprintf
    // put a zero into the last byte; write the text's own byte there.
    va_start(ap, format);
    char* whole = static_cast<char*>(std::malloc(static_cast<std::size_t>(n) + 1));
    if (whole != nullptr) {
        std::vsnprintf(whole, static_cast<std::size_t>(n) + 1, format, ap);
        at[space - 1] = whole[space - 1];
        std::free(whole);
    }
    va_end(ap);
    arg->out_written = arg->out_len;
    return space;
}

void shttpd_get_http_version(callback_arg* arg, unsigned long* major, unsigned long* minor) {
    const auto* c = static_cast<const connection*>(arg->connection);
    *major = c->major;
    *minor = c->minor;
}
