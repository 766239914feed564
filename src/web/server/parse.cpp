// Requests: the header block, the request line and headers, dispatch to a
// registered callback, error replies, and the functions callbacks use.

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <vector>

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

// The body's length as "Content-Length: " gives it: digits only, and few
// enough that no client means a number we would read otherwise. Blanks
// after the digits are allowed.
bool read_length(const char* value, std::size_t len, unsigned long* length) {
    constexpr std::size_t kMaxDigits = 18;  // far below what an unsigned long holds
    while (len > 0 && (value[len - 1] == ' ' || value[len - 1] == '\t')) --len;
    if (len == 0 || len > kMaxDigits) return false;
    unsigned long n = 0;
    for (std::size_t i = 0; i < len; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(value[i]))) return false;
        n = n * 10 + static_cast<unsigned long>(value[i] - '0');
    }
    *length = n;
    return true;
}

struct known_header {
    const char* name;
    enum { LENGTH, TEXT, DATE, STATUS } kind;
    std::size_t offset;
};

#define HEADER_FIELD(field) offsetof(parsed_headers, field)
const known_header kHeaders[] = {
    {"Content-Length: ", known_header::LENGTH, HEADER_FIELD(content_length)},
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

// Where the colon after the name stands when the line names the header
// `name` (ignoring case, blanks allowed before the colon), else 0.
std::size_t colon_after(const char* line, std::size_t len, const char* name) {
    const std::size_t name_len = std::strlen(name);
    if (len <= name_len || strncasecmp(line, name, name_len) != 0) return 0;
    std::size_t at = name_len;
    while (at < len && (line[at] == ' ' || line[at] == '\t')) ++at;
    return at < len && line[at] == ':' ? at : 0;
}

// A line that names Content-Length without a value in the form the table
// reads ("Content-Length:3", "Content-Length :3", "Content-Length:" or
// "Content-Length: " alone): the client, or a proxy in front, may read
// another length there.
bool is_odd_length_line(const char* line, std::size_t len) {
    static const char kName[] = "Content-Length";
    const std::size_t colon = colon_after(line, len, kName);
    if (colon == 0) return false;
    return colon != sizeof kName - 1 || len <= colon + 2 || line[colon + 1] != ' ';
}

void read_header(const char* line, std::size_t len, parsed_headers* parsed) {
    if (is_odd_length_line(line, len)) {
        parsed->bad_content_length = true;
        return;
    }
    // Whatever its spelling: a client that names a transfer coding frames
    // its body by it, not by a length.
    if (colon_after(line, len, "Transfer-Encoding") != 0) parsed->has_transfer_coding = true;
    for (const known_header& h : kHeaders) {
        const std::size_t name_len = std::strlen(h.name);
        if (len <= name_len || strncasecmp(line, h.name, name_len) != 0) continue;
        char* field = reinterpret_cast<char*>(parsed) + h.offset;
        const char* value = line + name_len;
        switch (h.kind) {
        case known_header::LENGTH:
            // Read once, here: a second one is as bad as a malformed one.
            if (parsed->has_content_length || !read_length(value, len - name_len, &parsed->content_length))
                parsed->bad_content_length = true;
            parsed->has_content_length = true;
            break;
        case known_header::STATUS: *reinterpret_cast<long*>(field) = std::strtol(value, nullptr, 10); break;
        case known_header::TEXT: *reinterpret_cast<const char**>(field) = value; break;
        case known_header::DATE: *reinterpret_cast<std::time_t*>(field) = date_to_epoch(value); break;
        }
        return;
    }
}

// The request line: the method word, blanks, the target, blanks,
// "HTTP/major.minor" ending the line.
struct request_line_parts {
    std::string target;
    unsigned long major = 0, minor = 0;
};

bool split_request_line(const std::string& line, request_line_parts* parts) {
    const char* p = line.c_str() + std::strcspn(line.c_str(), " \t");
    p += std::strspn(p, " \t");
    const std::size_t target_len = std::strcspn(p, " \t");
    parts->target.assign(p, target_len);
    p += target_len;
    p += std::strspn(p, " \t");
    if (std::strncmp(p, "HTTP/", 5) != 0) return false;
    p += 5;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    char* end = nullptr;
    parts->major = std::strtoul(p, &end, 10);
    if (*end != '.' || !std::isdigit(static_cast<unsigned char>(end[1]))) return false;
    parts->minor = std::strtoul(end + 1, &end, 10);
    return *end == '\0';
}

// The first alias (a URI prefix, "=" and a directory) whose prefix begins
// the URI makes the path: the directory and the rest of the URI.
void run_alias(connection* c) {
    const char* aliases = option(c->ctx, OPT_ALIASES);
    if (aliases == nullptr) return;
    for (const char* p = aliases;;) {
        p += std::strspn(p, ", \t");
        const std::size_t len = std::strcspn(p, ", \t");
        if (len == 0) return;
        const char* eq = static_cast<const char*>(std::memchr(p, '=', len));
        if (eq != nullptr) {
            const std::size_t prefix = static_cast<std::size_t>(eq - p);
            if (c->uri.compare(0, prefix, p, prefix) == 0) {
                const std::size_t dir = len - prefix - 1;
                c->path.assign(eq + 1, dir).append(c->uri, prefix, std::string::npos);
                c->base_len = dir;
                return;
            }
        }
        p += len;
    }
}

// The header block: found in the remote buffer, its method known, copied
// into the request with its lines cut and taken out of the buffer. False
// while the block is incomplete, and when it is refused (the error is the
// reply).
bool take_head(connection* c) {
    io* rem = &c->rem.buf;
    const char* data = io_data(rem);
    const std::size_t len = io_data_len(rem);
    // A TLS record (a client that speaks TLS to a plain port): no HTTP reply
    // would mean anything to it.
    if (len > 0 && data[0] == '\x16' && c->ssl == nullptr) {
        remote_close(c);
        return false;
    }
    const int block = scan_headers(data, len, c->scanned > 3 ? c->scanned - 3 : 0);
    c->scanned = len;
    if (block == 0) {
        if (io_full(rem)) {
            io_clear(rem);
            send_server_error(c, 400, "Request is too big");
        }
        return false;
    }
    if (block < 16) {
        send_server_error(c, 400, "Bad request");
        return false;
    }
    int method = -1;
    for (int i = 0; i < 5 && method < 0; ++i)
        if (std::strncmp(data, kMethods[i], std::strlen(kMethods[i])) == 0) method = i;
    if (method < 0) {
        send_server_error(c, 501, "Method Not Implemented");
        return false;
    }
    c->method = method;
    c->request.assign(data, static_cast<std::size_t>(block));
    io_inc_tail(rem, static_cast<std::size_t>(block));
    rem->total -= static_cast<std::uint64_t>(block) <= rem->total ? static_cast<std::uint64_t>(block) : rem->total;
    c->parsed = true;
    for (char& ch : c->request)
        if (ch == '\n' || ch == '\r') ch = '\0';
    c->request_line = c->request.c_str();
    return true;
}

// The request line's target and version. False when it is refused.
bool read_request_line(connection* c, std::string* target) {
    request_line_parts parts;
    if (!split_request_line(c->request_line, &parts)) {
        send_server_error(c, 400, "Bad HTTP version");
        return false;
    }
    c->major = parts.major;
    c->minor = parts.minor;
    if (c->major > 1 || (c->major == 1 && c->minor > 1)) {
        send_server_error(c, 505, "HTTP version not supported");
        return false;
    }
    if (parts.target.empty()) {
        send_server_error(c, 400, "Bad URI");
        return false;
    }
    *target = std::move(parts.target);
    return true;
}

// The headers, and from them the body's length. False when the length is
// refused: where this body ends and a next request would begin is unknown,
// and as no version has been read yet the reply ends the connection.
bool read_body_length(connection* c) {
    const std::size_t first_line = c->request_line.size() + 1;
    parse_headers(c->request.c_str() + first_line, static_cast<int>(c->request.size() - first_line), &c->ch);
    // No transfer coding is decoded here (not even chunked), and a length
    // sent beside one does not count: the client is asked for a length.
    if (c->ch.has_transfer_coding) {
        send_server_error(c, 411, "Length Required");
        return false;
    }
    if (c->ch.bad_content_length) {
        send_server_error(c, 400, "Bad request");
        return false;
    }
    c->rem.content_len = c->ch.content_length;
    c->body_left = c->ch.content_length;
    return true;
}

// The URI (the target without its query, decoded, dot segments removed)
// and the path below the root or an alias. False when they are refused.
bool make_path(connection* c, std::string target) {
    const std::size_t question = target.find('?');
    if (question != std::string::npos) {
        c->query = target.substr(question + 1);
        target.resize(question);
    }
    // Only a path is served: a target without its leading slash (a bare
    // query, "*", a full URL) would name no place below the root.
    if (target.empty() || target[0] != '/') {
        send_server_error(c, 400, "Bad URI");
        return false;
    }
    // A decoded zero would cut the path short of what the client asked for.
    if (target.find("%00") != std::string::npos) {
        send_server_error(c, 400, "Bad request");
        return false;
    }
    url_decode(target);
    remove_double_dots(target);
    c->uri = std::move(target);
    const char* root = option_or(c->ctx, OPT_ROOT, ".");
    if (std::strlen(root) + c->uri.size() > 16383) {
        send_server_error(c, 400, "URI is too long");
        return false;
    }
    c->path = root + c->uri;
    c->base_len = std::strlen(root);
    run_alias(c);
    return true;
}

// What answers the request: the 401 challenge, a registered callback, or the
// document tree.
void route(connection* c) {
    if (!check_authorization(c)) {
        send_authorization_request(c);
        return;
    }
    for (const registered_uri& r : c->ctx->uris) {
        if (!match_uri(r.uri.c_str(), c->uri.c_str())) continue;
        c->kind = LOCAL_CALLBACK;
        c->cb = &r;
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
    if (c->path.find(".htpasswd") != std::string::npos) {
        send_server_error(c, 403, "Forbidden");
        return;
    }
    serve_document(c);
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

void url_decode(std::string& s) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
            s[out++] = static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
            i += 2;
        } else {
            s[out++] = s[i] == '+' ? ' ' : s[i];
        }
    }
    s.resize(out);
}

void remove_double_dots(std::string& s) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < s.size();) {
        const char ch = s[out++] = s[i++];
        if (ch == '/' || ch == '\\')
            while (i < s.size() && (s[i] == '.' || s[i] == '/' || s[i] == '\\')) ++i;
    }
    s.resize(out);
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

namespace {

// The first `ch` at or after `from` in the block, `end` when there is none.
// `cached` keeps the last answer: it holds until the walk passes it, so that
// the walk over a block looks at each byte once for each character.
const char* next_of(char ch, const char* from, const char* end, const char*& cached) {
    if (cached == nullptr || cached < from) {
        const void* found = std::memchr(from, ch, static_cast<std::size_t>(end - from));
        cached = found != nullptr ? static_cast<const char*>(found) : end;
    }
    return cached;
}

} // namespace

void parse_headers(const char* s, int len, parsed_headers* parsed) {
    const char* end = s + len;
    const char* cached_eol = nullptr;
    const char* cached_zero = nullptr;
    while (s < end) {
        const char* eol = next_of('\n', s, end, cached_eol);
        const char* zero = next_of('\0', s, end, cached_zero);
        if (zero < eol) {
            // A request's lines are cut already: each ends at its first zero.
            // What follows it up to the line feed is not read.
            read_header(s, static_cast<std::size_t>(zero - s), parsed);
            s = eol < end ? eol + 1 : zero + 1;
            continue;
        }
        std::size_t line_len = static_cast<std::size_t>(eol - s);
        if (line_len > 0 && s[line_len - 1] == '\r') --line_len;
        read_header(s, line_len, parsed);
        s = eol < end ? eol + 1 : end;
    }
}

const char* next_header_line(const connection* c, const char* line) {
    const char* end = c->request.data() + c->request.size();
    // The first line is the request line.
    line = line == nullptr ? c->request.c_str() : line;
    line += std::strlen(line);
    while (line < end && *line == '\0') ++line;
    return line < end ? line : nullptr;
}

void free_request(connection* c) {
    c->request.clear();
    c->request_line.clear();
    c->uri.clear();
    c->query.reset();
    c->path.clear();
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
    for (const error_handler& h : c->ctx->error_handlers) {
        if (h.status != status) continue;
        close_channel(c);
        io_clear(&c->out);
        c->kind = LOCAL_CALLBACK;
        c->cb = &h.reply;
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

// A request is read in steps, each of which may refuse it (its error is
// then the reply): the header block; the body's length, first, so that
// whatever becomes of the request its body is never read as the next one;
// the request line; the path; and what answers it.
void parse_http_request(connection* c) {
    if (!take_head(c)) return;
    if (!read_body_length(c)) return;
    std::string target;
    if (!read_request_line(c, &target)) return;
    if (!make_path(c, std::move(target))) return;
    route(c);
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
    if (std::strcmp(name, "REQUEST_URI") == 0) return c->uri.c_str();
    if (std::strcmp(name, "QUERY_STRING") == 0) return c->query ? c->query->c_str() : nullptr;
    if (std::strcmp(name, "REMOTE_USER") == 0) return c->user[0] != '\0' ? c->user : nullptr;
    if (std::strcmp(name, "REMOTE_ADDR") == 0) return c->addr;
    if (std::strcmp(name, "HTTPS") == 0) return c->ctx->ssl_ctx != nullptr ? "1" : nullptr;
    return nullptr;
}

bool shttpd_is_post(callback_arg* arg) {
    return static_cast<const connection*>(arg->connection)->method == METHOD_POST;
}

const char* shttpd_get_header(callback_arg* arg, const char* name) {
    const auto* c = static_cast<const connection*>(arg->connection);
    const std::size_t name_len = std::strlen(name);
    for (const char* line = next_header_line(c, nullptr); line != nullptr; line = next_header_line(c, line)) {
        const std::size_t len = std::strlen(line);
        // A header is its name, a colon and a blank: a longer name that
        // starts with the same letters is another header.
        if (len >= name_len + 1 && line[name_len] == ':' && strncasecmp(line, name, name_len) == 0)
            return len >= name_len + 2 ? line + name_len + 2 : line + len;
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
    std::vector<char> whole(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(whole.data(), whole.size(), format, ap);
    at[space - 1] = whole[static_cast<std::size_t>(space) - 1];
    va_end(ap);
    arg->out_written = arg->out_len;
    return space;
}

void shttpd_get_http_version(callback_arg* arg, unsigned long* major, unsigned long* minor) {
    const auto* c = static_cast<const connection*>(arg->connection);
    *major = c->major;
    *minor = c->minor;
}
