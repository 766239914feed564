// The document tree below the root: finding the document of a request,
// plain file replies with ranges, uploads (PUT) and deletion.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "web/server/defs.h"

namespace shttpd {

namespace {

struct mime_entry {
    const char* ext;
    const char* type;
};

// Searched from the top, and the first match wins. "tar.gz" must therefore stand before "gz", or
// "x.tar.gz" would be typed as a plain gzip file.
const mime_entry kMimeTypes[] = {
    {"html", "text/html"}, {"htm", "text/html"}, {"txt", "text/plain"}, {"css", "text/css"},
    {"ico", "image/x-icon"}, {"gif", "image/gif"}, {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},
    {"png", "image/png"}, {"svg", "image/svg+xml"}, {"torrent", "application/x-bittorrent"},
    {"wav", "audio/x-wav"}, {"mp3", "audio/x-mp3"}, {"mid", "audio/mid"}, {"m3u", "audio/x-mpegurl"},
    {"ram", "audio/x-pn-realaudio"}, {"ra", "audio/x-pn-realaudio"}, {"doc", "application/msword"},
    {"exe", "application/octet-stream"}, {"zip", "application/x-zip-compressed"}, {"xls", "application/excel"},
    {"tgz", "application/x-tar-gz"}, {"tar.gz", "application/x-tar-gz"}, {"tar", "application/x-tar"},
    {"gz", "application/x-gunzip"}, {"arj", "application/x-arj-compressed"}, {"rar", "application/x-arj-compressed"},
    {"rtf", "application/rtf"}, {"pdf", "application/pdf"}, {"swf", "application/x-shockwave-flash"},
    {"mpg", "video/mpeg"}, {"mpeg", "video/mpeg"}, {"asf", "video/x-ms-asf"}, {"avi", "video/x-msvideo"},
    {"bmp", "image/bmp"},
};

// True when `name` ends in "." and `ext` (`ext_len` bytes), ignoring case.
bool has_extension(const std::string& name, const char* ext, std::size_t ext_len) {
    // The name must be longer than the extension, or name[at - 1] would reach before its first
    // byte. For "a.gz" and "gz", at is 2 and name[1] is the dot.
    if (ext_len == 0 || name.size() <= ext_len) return false;
    const std::size_t at = name.size() - ext_len;
    return name[at - 1] == '.' && strncasecmp(name.c_str() + at, ext, ext_len) == 0;
}

// True when `name` ends in one of the extensions of the list option `list`.
bool has_listed_extension(const std::string& name, const char* list) {
    if (list == nullptr) return false;
    // Items are separated by commas, spaces or tabs, in any number; a length of 0 means the end of
    // the list.
    for (const char* p = list;;) {
        p += std::strspn(p, ", \t");
        const std::size_t len = std::strcspn(p, ", \t");
        if (len == 0) return false;
        if (has_extension(name, p, len)) return true;
        p += len;
    }
}

// The configured list holds items of the form ext=type and is asked before the built-in table, so
// it can override a built-in type. An unknown extension gives "text/plain".
std::string content_type(const shttpd_ctx* ctx, const std::string& name) {
    if (const char* list = option(ctx, OPT_MIME_TYPES)) {
        for (const char* p = list;;) {
            p += std::strspn(p, ", \t");
            const std::size_t len = std::strcspn(p, ", \t");
            if (len == 0) break;
            const char* eq = static_cast<const char*>(std::memchr(p, '=', len));
            // An item without "=" is passed over. The part before "=" is matched as an extension,
            // the part after it is the type.
            if (eq != nullptr && has_extension(name, p, static_cast<std::size_t>(eq - p)))
                return std::string(eq + 1, p + len);
            p += len;
        }
    }
    for (const mime_entry& m : kMimeTypes)
        if (has_extension(name, m.ext, std::strlen(m.ext))) return m.type;
    return "text/plain";
}

// A plain file's bytes, `left` of them from the current offset.
struct file_channel : channel {
    // Owned by the channel; its offset must already stand at the first byte to send, which
    // send_file() sees to for a range.
    int fd;
    std::uint64_t left;
    file_channel(int fd, std::uint64_t left) : fd(fd), left(left) {}
    ~file_channel() override { ::close(fd); }

    // Fills the reply buffer up to about kChannelRoom and returns; the next pass goes on where the
    // file offset stands.
    void read(connection* c) override {
        while (left > 0 && io_data_len(&c->out) < kChannelRoom) {
            if (!io_reserve(&c->out, 65536)) return;
            std::size_t want = io_space_len(&c->out);
            // Never read past the promised length: a range ends before the end of the file, and a
            // file may have grown since its size was taken.
            if (want > left) want = static_cast<std::size_t>(left);
            const ssize_t n = ::read(fd, io_space(&c->out), want);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // The file shrank or failed under us: the client cannot get
                // the length it was promised, so the connection ends.
                c->reply_len = 0;
                break;
            }
            io_inc_head(&c->out, static_cast<std::size_t>(n));
            left -= static_cast<std::uint64_t>(n);
        }
        // Two ways to be finished: the last byte was read, or the branch above set reply_len to 0.
        if (left == 0 || c->reply_len == 0) c->local_done = true;
    }
};

// An upload: the request body goes into the file, then the short reply.
struct put_channel : channel {
    int fd;
    // The status for a successful upload, 200 or 201, fixed before the file was opened.
    int status;
    // Once set, write() takes no more of the body and read() answers at once.
    bool failed = false;
    put_channel(int fd, int status) : fd(fd), status(status) {}
    ~put_channel() override { ::close(fd); }

    // Moves body bytes from the request buffer to the file until the buffer is empty or the body
    // complete. Both counters go down by what was really written, so a short write just takes
    // another turn.
    void write(connection* c) override {
        while (!failed && c->body_left > 0 && io_data_len(&c->rem.buf) > 0) {
            std::size_t len = io_data_len(&c->rem.buf);
            // The buffer may hold bytes beyond this body; they must not end up in the file.
            if (len > c->body_left) len = static_cast<std::size_t>(c->body_left);
            const ssize_t n = ::write(fd, io_data(&c->rem.buf), len);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed = true;
                break;
            }
            io_inc_tail(&c->rem.buf, static_cast<std::size_t>(n));
            c->body_left -= static_cast<std::uint64_t>(n);
            // Each piece that arrives renews the deadline, so a long upload lives on as long as it
            // moves.
            c->deadline = now_ms() + c->ctx->move_ms;
        }
    }
    void read(connection* c) override {
        // No answer before the whole body is in the file, unless writing failed: then the rest is
        // not waited for.
        if (!failed && c->body_left > 0) return;
        struct stat st {};
        if (::fstat(fd, &st) != 0) st.st_size = 0;
        // The reply carries no body: its length is 0 whatever the file's
        // size, or the client would wait for bytes that never come.
        char text[128];
        const int n = std::snprintf(text, sizeof text, "HTTP/1.1 %d OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                                    failed ? 500 : status);
        c->status = failed ? 500 : status;
        if (io_reserve(&c->out, static_cast<std::size_t>(n))) {
            std::memcpy(io_space(&c->out), text, static_cast<std::size_t>(n));
            io_inc_head(&c->out, static_cast<std::size_t>(n));
        }
        // Set even when no room could be had for the reply, so that the connection does not hang
        // on a finished upload.
        c->local_done = true;
    }
    int wait_fd(const connection*, short* events) const override {
        *events = 0;  // waits for the client's bytes, not for the file
        return fd;
    }
};

// The first base_len bytes of the path are the root that the request is confined to. An empty one
// would not open, so it stands for "/".
std::string base_of(const connection* c) {
    std::string base = c->path.substr(0, c->base_len);
    return base.empty() ? std::string("/") : base;
}

// What lies at `rel` below the base: 0, or errno.
int stat_beneath(const std::string& base, const std::string& rel, struct stat* st) {
    // O_PATH needs no read permission on the file itself and does not open its contents, so a mere
    // look at a file has no effect on it. Symbolic links are followed as long as they stay below
    // the base.
    const int fd = open_beneath(base.c_str(), rel.c_str(), O_PATH);
    if (fd < 0) return errno;
    // The error is picked up before close(), which could overwrite errno.
    const int rc = ::fstat(fd, st) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

// The Location of a redirect to the directory: the URI and "/", with
// control bytes encoded so that no header line can be added.
std::string directory_location(const char* uri) {
    std::string out;
    // Room for "%", two digits and the final zero: a line feed becomes "%0A".
    char hex[4];
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(uri); *p != '\0'; ++p) {
        if (*p < 0x20 || *p == 0x7f) {
            std::snprintf(hex, sizeof hex, "%%%02X", *p);
            out += hex;
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out + "/";
}

// Creates every missing directory on the way to `rel` (its last part is
// the file's name, or empty after a final "/").
bool make_parents(const std::string& base, const std::string& rel) {
    for (std::size_t slash = rel.find('/'); slash != std::string::npos; slash = rel.find('/', slash + 1)) {
        const std::string dir = rel.substr(0, slash);
        if (dir.empty()) continue;
        const std::size_t cut = dir.rfind('/');
        const std::string parent = cut == std::string::npos ? std::string() : dir.substr(0, cut);
        const int parent_fd = open_beneath(base.c_str(), parent.c_str(), O_PATH | O_DIRECTORY);
        if (parent_fd < 0) return false;
        const int rc = ::mkdirat(parent_fd, dir.c_str() + (cut == std::string::npos ? 0 : cut + 1), 0755);
        const int saved = errno;
        ::close(parent_fd);
        // A directory that is there already is fine. If the name is a plain file instead, the next
        // open through it fails.
        if (rc != 0 && saved != EEXIST) return false;
    }
    return true;
}

// Decides whether a PUT or DELETE may go on. On false the reply has been sent already, so the
// caller must only return.
bool may_write(connection* c) {
    const char* file = option(c->ctx, OPT_AUTH_PUT);
    if (file != nullptr && check_digest_file(c, file)) return true;
    // Without a writers' file no answer could help: no challenge then.
    if (file == nullptr) send_server_error(c, 401, "Unauthorized");
    else send_authorization_request(c);
    return false;
}

// The order matters: opening with O_TRUNC empties an existing file, so the checks that can refuse
// the request come first.
void serve_put(connection* c, const std::string& base, const std::string& rel) {
    struct stat st {};
    // Asked before anything is created, since afterwards the file would exist in any case: 200 for
    // a replaced file, 201 for a new one.
    const int status = stat_beneath(base, rel, &st) == 0 ? 200 : 201;
    c->status = status;
    if (c->ch.range != nullptr) return send_server_error(c, 501, "PUT Range Not Implemented");
    if (!make_parents(base, rel)) return send_server_error(c, 500, "PUT Directory Error");
    // A name that ends in "/" asks for a directory, and make_parents() has just created it, the
    // last part included.
    if (rel.empty() || rel.back() == '/') return send_server_error(c, 200, "OK");
    // The length is the only sign by which put_channel knows that the body is complete.
    if (!c->ch.has_content_length) return send_server_error(c, 411, "Length Required");
    // O_NOFOLLOW refuses a symbolic link as the last part of the name, so an upload does not write
    // through one.
    const int fd = open_beneath(base.c_str(), rel.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    if (fd < 0) return send_server_error(c, 500, "PUT Error");
    attach_channel(c, new put_channel(fd, status));
}

// Opens the parent and removes the last part by name in it: "a/b.txt" is "b.txt" in "a". A link is
// thus removed itself, not its target.
void serve_delete(connection* c, const std::string& base, const std::string& rel) {
    const std::size_t cut = rel.rfind('/');
    const std::string parent = cut == std::string::npos ? std::string() : rel.substr(0, cut);
    const std::string name = cut == std::string::npos ? rel : rel.substr(cut + 1);
    const int parent_fd = open_beneath(base.c_str(), parent.c_str(), O_PATH | O_DIRECTORY);
    // With flags 0 unlinkat() does not remove directories. A name ending in "/" leaves an empty
    // last part and is refused here too.
    const bool removed = parent_fd >= 0 && !name.empty() && ::unlinkat(parent_fd, name.c_str(), 0) == 0;
    if (parent_fd >= 0) ::close(parent_fd);
    if (removed) send_server_error(c, 200, "OK");
    else send_server_error(c, 500, "DELETE Error");
}

// The first byte and the last one of "bytes=FIRST-[LAST]"; false when the
// header has another form (the whole file is sent).
bool parse_range(const char* header, std::uint64_t* first, std::uint64_t* last, bool* has_last) {
    if (std::strncmp(header, "bytes=", 6) != 0) return false;
    const char* p = header + 6;
    // Reads digits and moves p behind them. A number too large for 64 bits sticks at UINT64_MAX
    // instead of wrapping to a small one, so it still counts as past the end of the file.
    auto number = [&p](std::uint64_t* out) {
        if (*p < '0' || *p > '9') return false;
        std::uint64_t value = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            value = value > (UINT64_MAX - 9) / 10 ? UINT64_MAX : value * 10 + static_cast<std::uint64_t>(*p - '0');
        *out = value;
        return true;
    };
    if (!number(first)) return false;
    *has_last = *p == '-' && (++p, number(last));
    return true;
}

// Takes over fd: the channel closes it in the end, and each early return closes it here. st must
// describe this very fd, because the promised length comes from it.
void send_file(connection* c, int fd, const struct stat& st, const std::string& name) {
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t first = 0, last = 0, length = size;
    bool has_last = false;
    char range_line[128] = "";
    int status = 200;
    const char* reason = "OK";
    if (c->ch.range != nullptr && parse_range(c->ch.range, &first, &last, &has_last)) {
        // A range that starts past the end or ends before it starts can
        // give no byte.
        if (first >= size || (has_last && last < first)) {
            ::close(fd);
            char message[128];
            // The Content-Range header travels inside the message, behind the reason and a line
            // end, and tells the client the real size.
            std::snprintf(message, sizeof message, "Requested Range Not Satisfiable\r\nContent-Range: bytes */%llu",
                          static_cast<unsigned long long>(size));
            return send_server_error(c, 416, message);
        }
        // For a file of 1000 bytes, "bytes=900-5000" gets last = 999 and length = 999 - 900 + 1 =
        // 100. The check above has ruled out a size of 0, so size - 1 cannot wrap.
        if (!has_last || last >= size) last = size - 1;
        length = last - first + 1;
        if (::lseek(fd, static_cast<off_t>(first), SEEK_SET) < 0) {
            ::close(fd);
            return send_server_error(c, 500, "Internal Error");
        }
        status = 206;
        reason = "Partial Content";
        // Carries its own line end; without a range the string stays empty and adds no line to the
        // head.
        std::snprintf(range_line, sizeof range_line, "Content-Range: bytes %llu-%llu/%llu\r\n",
                      static_cast<unsigned long long>(first), static_cast<unsigned long long>(last),
                      static_cast<unsigned long long>(size));
    }
    char now[64], modified[64];
    http_date(std::time(nullptr), now, sizeof now);
    http_date(st.st_mtime, modified, sizeof modified);
    const std::string type = content_type(c->ctx, name);
    char head[1024];
    // The type may come from the configuration and have any length; it is cut at 256 bytes so that
    // the head stays within its 1024. The tag is made of time and size, so it changes when either
    // does.
    const int n = std::snprintf(head, sizeof head,
                                "HTTP/1.1 %d %s\r\nDate: %s\r\nLast-Modified: %s\r\nEtag: \"%lx.%lx\"\r\nContent-Type: "
                                "%.*s\r\nContent-Length: %llu\r\nAccept-Ranges: bytes\r\n%s\r\n",
                                status, reason, now, modified, static_cast<unsigned long>(st.st_mtime),
                                static_cast<unsigned long>(size), 256, type.c_str(),
                                static_cast<unsigned long long>(length), range_line);
    io_clear(&c->out);
    if (n <= 0 || !io_reserve(&c->out, static_cast<std::size_t>(n)) ||
        io_space_len(&c->out) < static_cast<std::size_t>(n)) {
        ::close(fd);
        return send_server_error(c, 500, "Internal Error");
    }
    std::memcpy(io_space(&c->out), head, static_cast<std::size_t>(n));
    io_inc_head(&c->out, static_cast<std::size_t>(n));
    c->status = status;
    const bool head_only = c->method == METHOD_HEAD;
    // Counts the whole reply, head and body. A HEAD request is told the full Content-Length but
    // gets no body, so only the head counts here.
    c->reply_len = static_cast<std::uint64_t>(n) + (head_only ? 0 : length);
    attach_channel(c, new file_channel(fd, head_only ? 0 : length));
    // Must follow attach_channel(), which resets local_done.
    if (head_only) c->local_done = true;
}

// Finds the document of a path that does not exist: the longest existing
// prefix that is not a directory; the rest is the path info.
bool find_with_path_info(const std::string& base, std::string& rel, std::string& path_info, struct stat* st) {
    // The test slash > 0 comes before the step, so slash - 1 cannot wrap.
    for (std::size_t slash = rel.rfind('/'); slash != std::string::npos && slash > 0;
         slash = rel.rfind('/', slash - 1)) {
        const std::string prefix = rel.substr(0, slash);
        if (stat_beneath(base, prefix, st) != 0) continue;
        // The longest part that exists is a directory, so the next name is simply missing in it:
        // not found.
        if (S_ISDIR(st->st_mode)) return false;
        path_info = rel.substr(slash + 1);
        rel = prefix;
        return true;
    }
    return false;
}

// Settles on one document step by step: the name itself or a prefix with path info, then for a
// directory its index file or a listing. What is left is answered as CGI, SSI or a plain file, by
// extension.
void serve_read(connection* c, const std::string& base, std::string rel) {
    struct stat st {};
    std::string path_info;
    bool has_path_info = false;
    if (stat_beneath(base, rel, &st) != 0) {
        if (!find_with_path_info(base, rel, path_info, &st)) return send_server_error(c, 404, "Not Found");
        has_path_info = true;
    }
    if (S_ISDIR(st.st_mode)) {
        // Without the final "/" a browser would resolve the relative links of the page against the
        // parent directory. At the root of the tree rel is empty and says nothing, so the URI is
        // looked at.
        if (rel.empty() ? c->uri.back() != '/' : rel.back() != '/') {
            const std::string message = "Moved Permanently\r\nLocation: " + directory_location(c->uri.c_str());
            return send_server_error(c, 301, message.c_str());
        }
        bool found = false;
        if (const char* list = option(c->ctx, OPT_INDEX_FILES)) {
            for (const char* p = list; !found;) {
                p += std::strspn(p, ", \t");
                const std::size_t len = std::strcspn(p, ", \t");
                if (len == 0) break;
                // rel is empty or ends in "/" here, as the redirect above has taken the other
                // cases, so the two can simply be joined.
                const std::string candidate = rel + std::string(p, len);
                struct stat index {};
                if (stat_beneath(base, candidate, &index) == 0 && !S_ISDIR(index.st_mode)) {
                    // From here on the index file takes the directory's place, name and status
                    // alike, and goes through the same choices as a file asked for by name.
                    rel = candidate;
                    st = index;
                    found = true;
                }
                p += len;
            }
        }
        if (!found) {
            if (!is_yes(option(c->ctx, OPT_DIR_LIST))) return send_server_error(c, 403, "Directory Listing Denied");
            const int dir_fd = open_beneath(base.c_str(), rel.c_str(), O_RDONLY | O_DIRECTORY);
            if (dir_fd < 0) return send_server_error(c, 500, "Cannot open directory");
            return open_dir_channel(c, dir_fd);
        }
    }
    // CGI and SSI are tested before If-Modified-Since: their output can change while the file's
    // own time stays the same.
    if (has_listed_extension(rel, option(c->ctx, OPT_CGI_EXT))) {
        if (c->method == METHOD_HEAD) return send_server_error(c, 501, "Bad method ");
        return open_cgi_channel(c, rel.c_str(), has_path_info ? path_info.c_str() : nullptr);
    }
    if (has_listed_extension(rel, option(c->ctx, OPT_SSI_EXT))) {
        const int fd = open_beneath(base.c_str(), rel.c_str(), O_RDONLY);
        if (fd < 0) return send_server_error(c, 500, "SSI open error");
        return open_ssi_channel(c, fd, rel.c_str());
    }
    // 0 stands for a request without the header.
    if (c->ch.if_modified_since != 0 && c->ch.if_modified_since >= st.st_mtime) {
        // A 304 has no body, whatever its length says.
        static const char kNotModified[] = "HTTP/1.1 304 Not Modified\r\nContent-Length: 0\r\n\r\n";
        c->status = 304;
        return set_fixed_reply(c, kNotModified, sizeof kNotModified - 1);
    }
    const int fd = open_beneath(base.c_str(), rel.c_str(), O_RDONLY);
    // The opened file is examined again, since the name may have come to mean another file after
    // the first look. Size and time in the reply then belong to the bytes that are sent.
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        if (fd >= 0) ::close(fd);
        return send_server_error(c, 500, "Internal Error");
    }
    send_file(c, fd, opened, rel);
}

} // namespace

// Opens rel so that the kernel itself keeps the lookup below base: "..", or a link, that leads out
// makes the call fail. Leading slashes are dropped, as an absolute path would count as leaving; an
// empty rel opens the base. Returns a descriptor the caller must close, or -1 with errno set.
int open_beneath(const char* base, const char* rel, int flags, unsigned mode) {
    const int base_fd = ::open(base, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (base_fd < 0) return -1;
    while (*rel == '/') ++rel;
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    // openat2() rejects a mode other than 0 when no file can be created.
    how.mode = (flags & O_CREAT) != 0 ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd;
    do fd = ::syscall(SYS_openat2, base_fd, *rel != '\0' ? rel : ".", &how, sizeof how);
    while (fd < 0 && errno == EINTR);
    // close() may change errno, and callers such as stat_beneath() report it.
    const int saved = errno;
    ::close(base_fd);
    errno = saved;
    return static_cast<int>(fd);
}

// HTTP dates are in GMT, hence gmtime_r(). Time 0 gives "Thu, 01 Jan 1970 00:00:00 GMT", 29
// characters and a zero.
void http_date(std::time_t when, char* out, std::size_t size) {
    tm parts{};
    std::strftime(out, size, "%a, %d %b %Y %H:%M:%S GMT", gmtime_r(&when, &parts));
}

// The channel's destructor releases its file or directory. May be called without a channel, as
// deleting a null pointer does nothing; a kind other than LOCAL_CHANNEL is kept.
void close_channel(connection* c) {
    delete c->chan;
    c->chan = nullptr;
    if (c->kind == LOCAL_CHANNEL) c->kind = LOCAL_NONE;
}

// The connection takes over ch, and a former channel is destroyed first. Callers that want a reply
// without a body set local_done after this call.
void attach_channel(connection* c, channel* ch) {
    close_channel(c);
    c->chan = ch;
    c->kind = LOCAL_CHANNEL;
    c->local_done = false;
    c->deadline = now_ms() + c->ctx->move_ms;
}

// Splits the path at base_len: "/srv/www/a/b.txt" with 8 gives the base "/srv/www" and, without
// its slash, "a/b.txt". PUT and DELETE must pass may_write() first; the other methods are served
// as reads.
void serve_document(connection* c) {
    const std::string base = base_of(c);
    const std::string rel = c->path.substr(c->base_len);
    switch (c->method) {
    case METHOD_PUT:
        // rel may be empty; rel[0] is then the terminating zero, so the test holds for that too.
        if (may_write(c)) serve_put(c, base, rel[0] == '/' ? rel.substr(1) : rel);
        return;
    case METHOD_DELETE:
        if (may_write(c)) serve_delete(c, base, rel[0] == '/' ? rel.substr(1) : rel);
        return;
    default: serve_read(c, base, rel.empty() || rel[0] != '/' ? rel : rel.substr(1));
    }
}

} // namespace shttpd
