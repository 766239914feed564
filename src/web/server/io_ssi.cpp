// Server-side includes: a document is copied to the client with its
// "<!--#...-->" directives carried out (include, if/elif/else/endif, call).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "web/server/defs.h"

namespace shttpd {

namespace {

constexpr std::size_t kSsiLevels = 6;     // the document and five nested includes
constexpr std::size_t kSsiTagLimit = 510;
const char kSsiOpen[] = "<!--#";

// One open document of the include chain, with its own read buffer, unfinished tag and condition.
// When an include ends, the document above goes on exactly behind the directive.
struct ssi_level {
    int fd;
    std::string dir;           // its directory below the base, "" or ending in "/"
    char buf[4096];
    std::size_t pos = 0, len = 0;
    // True from a "<" until the bytes prove to be a directive or plain text; `tag` collects them
    // meanwhile, also across two buffers.
    bool in_tag = false;
    std::string tag;
    // Each document has its own flag, so a condition in an included file does not touch the one
    // that includes it.
    bool skip = false;         // inside a false condition
    ssi_level(int fd, std::string dir) : fd(fd), dir(std::move(dir)) {}
    ~ssi_level() { ::close(fd); }
};

// "docs/a.shtml" gives "docs/", and a name without a slash gives "", so a relative include can be
// appended directly.
std::string ssi_dir_of(const std::string& rel) {
    const std::size_t slash = rel.rfind('/');
    return slash == std::string::npos ? std::string() : rel.substr(0, slash + 1);
}

struct ssi_channel : channel {
    std::string base;
    // The document being read is the last one. Levels are held by pointer, so a reference to one
    // stays good when an include makes the vector grow.
    std::vector<std::unique_ptr<ssi_level>> levels;
    std::string text;  // output of this pass

    ssi_channel(std::string base, int fd, const std::string& rel) : base(std::move(base)) {
        levels.emplace_back(new ssi_level(fd, ssi_dir_of(rel)));
    }

    // Reads the innermost document byte by byte through scan(), which adds to `text`; flush() then
    // moves the result to the reply in one piece. Ends the pass when the room is used up and the
    // reply when no level is left.
    void read(connection* c) override {
        text.clear();
        while (!levels.empty() && io_data_len(&c->out) + text.size() < kChannelRoom) {
            // Fetched anew for each byte, because the last one may have completed an include and
            // pushed another level.
            ssi_level& level = *levels.back();
            if (level.pos == level.len) {
                ssize_t n;
                do n = ::read(level.fd, level.buf, sizeof level.buf);
                while (n < 0 && errno == EINTR);
                if (n <= 0) {
                    // The document ended inside a tag, so what was collected is ordinary text.
                    if (level.in_tag) emit(level, level.tag);
                    levels.pop_back();
                    // `level` is gone after pop_back() and must not be touched again.
                    continue;
                }
                level.pos = 0;
                level.len = static_cast<std::size_t>(n);
            }
            scan(c, level.buf[level.pos++]);
        }
        flush(c);
        if (levels.empty()) c->local_done = true;
    }

private:
    void emit(const ssi_level& level, const std::string& s) {
        if (!level.skip) text += s;
    }

    void flush(connection* c) {
        if (text.empty()) return;
        if (!io_reserve(&c->out, text.size()) || io_space_len(&c->out) < text.size()) {
            // Without memory the page cannot go on; read() sees the empty list and ends the reply.
            levels.clear();
            return;
        }
        std::memcpy(io_space(&c->out), text.data(), text.size());
        io_inc_head(&c->out, text.size());
        text.clear();
    }

    // Takes one byte. Outside a tag it is copied, unless it is "<"; inside one it is collected
    // until the tag is refuted, complete or too long.
    void scan(connection* c, char ch) {
        ssi_level& level = *levels.back();
        if (!level.in_tag) {
            if (ch == '<') {
                level.in_tag = true;
                level.tag.assign(1, ch);
            } else if (!level.skip) {
                text += ch;
            }
            return;
        }
        level.tag += ch;
        const std::size_t n = level.tag.size();
        // While the tag is no longer than "<!--#", each new byte must match the same place there.
        // "<b" fails at its second byte.
        if (n <= sizeof kSsiOpen - 1) {
            if (level.tag.compare(0, n, kSsiOpen, n) == 0) return;
            // Not a directive: the bytes before this one are text, and this
            // one may open the next tag.
            level.in_tag = false;
            emit(level, level.tag.substr(0, n - 1));
            // Needed for input such as "<<!--#": the first "<" goes out as text and the second
            // starts the directive. in_tag is false now, so this goes only one call deep.
            return scan(c, ch);
        }
        if (n >= 3 && level.tag.compare(n - 3, 3, "-->") == 0) {
            level.in_tag = false;
            const std::string tag = std::move(level.tag);
            return directive(c, level, tag);
        }
        // A tag that does not close in time goes out as text, which also bounds the memory that a
        // stray "<!--#" can take.
        if (n >= kSsiTagLimit) {
            level.in_tag = false;
            emit(level, level.tag);
        }
    }

    static bool starts(const std::string& body, const char* word) {
        return body.compare(0, std::strlen(word), word) == 0;
    }

    void directive(connection* c, ssi_level& level, const std::string& tag) {
        // Cuts off "<!--#" in front and "-->" behind, 5 + 3 = 8 bytes. The shortest tag that
        // scan() passes on is "<!--#-->", so the length cannot go below 0.
        const std::string body = tag.substr(5, tag.size() - 8);
        if (starts(body, "include ")) {
            if (!level.skip) include(c, body.substr(8));
        } else if (starts(body, "if ")) {
            // Only the returned condition counts; whatever the function writes is discarded.
            level.skip = !call(c, body.substr(3), false);
        } else if (starts(body, "elif ")) {
            level.skip = !call(c, body.substr(5), false);
        } else if (starts(body, "else")) {
            level.skip = !level.skip;
        } else if (starts(body, "endif")) {
            level.skip = false;
        } else if (starts(body, "call ")) {
            if (!level.skip) call(c, body.substr(5), true);
        } else if (starts(body, "exec ")) {
            // Documents run no commands here.
            if (!level.skip) log_error(E_LOG, c, "ssi: #exec is not allowed: [%s]", body.c_str());
        } else {
            // An unknown directive is shown as it stands, comment marks included, so a browser
            // hides it.
            emit(level, tag);
        }
    }

    // Runs the function named by the first word with the rest as its input;
    // its output goes into the page when `insert`. True when it says its
    // condition holds.
    bool call(connection* c, const std::string& words, bool insert) {
        std::size_t start = words.find_first_not_of(" \t");
        if (start == std::string::npos) return false;
        const std::size_t end = words.find_first_of(" \t", start);
        const std::string name = words.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string argument = end == std::string::npos ? std::string() : words.substr(end);
        const std::size_t first = argument.find_first_not_of(" \t");
        // Trims both ends: "ask  how are you " calls "ask" with "how are you".
        argument = first == std::string::npos ? std::string()
                                              : argument.substr(first, argument.find_last_not_of(" \t") + 1 - first);
        // The first function registered under the name is called. An unknown name falls through to
        // false, so an "if" on it hides its block.
        for (const ssi_function& f : c->ctx->ssi_functions) {
            if (name != f.name) continue;
            char out[8192];
            callback_arg arg{};
            arg.connection = c;
            arg.user_data = f.user_data;
            // A private copy that the callback may change; it ends with this call, as does the
            // output buffer.
            arg.in_buf = &argument[0];
            arg.in_len = static_cast<int>(argument.size());
            arg.out_buf = out;
            arg.out_len = sizeof out;
            f.callback(&arg);
            // The callback may report more than it had room for, so the count is capped at
            // out_len.
            if (insert && arg.out_written > 0)
                text.append(out, static_cast<std::size_t>(arg.out_written < arg.out_len ? arg.out_written : arg.out_len));
            return (arg.flags & ARG_CONDITION_TRUE) != 0;
        }
        return false;
    }

    // Opens the named file and pushes it as a new level, so that read() goes on with its bytes.
    // When the name is bad, too deep or cannot be opened, the directive is logged and yields
    // nothing, and the page continues.
    void include(connection* c, const std::string& arguments) {
        // With nothing but blanks the search gives npos, and min() turns it into the size: spec is
        // then empty and is refused below.
        std::string spec = arguments.substr(std::min(arguments.size(), arguments.find_first_not_of(" \t")));
        bool from_root = false;
        if (spec.compare(0, 5, "file=") == 0) {
            spec.erase(0, 5);
        } else if (spec.compare(0, 8, "virtual=") == 0) {
            spec.erase(0, 8);
            from_root = true;
        }
        // The name must stand in double quotes, and what follows the closing one is ignored.
        const std::size_t close = spec.size() > 1 && spec[0] == '"' ? spec.find('"', 1) : std::string::npos;
        if (close == std::string::npos) {
            log_error(E_LOG, c, "ssi: bad #include: [%.*s]", static_cast<int>(arguments.size()), arguments.c_str());
            return;
        }
        std::string name = spec.substr(1, close - 1);
        url_decode(name);
        name.resize(std::strlen(name.c_str()));  // a decoded zero ends it
        if (name.empty()) {
            log_error(E_LOG, c, "ssi: bad #include: [%.*s]", static_cast<int>(arguments.size()), arguments.c_str());
            return;
        }
        // This also ends a document that includes itself: the sixth level gets no further one.
        if (levels.size() >= kSsiLevels) {
            log_error(E_LOG, c, "ssi: #include: maximum nested level reached");
            return;
        }
        // A name is cleaned as a URI is: no way up out of the tree.
        std::string rel = "/" + (from_root || name[0] == '/' ? name : levels.back()->dir + name);
        // Done after decoding, so that dots written as "%2e" are seen too.
        remove_double_dots(rel);
        const int fd = open_beneath(base.c_str(), rel.c_str(), O_RDONLY);
        if (fd < 0) {
            log_error(E_LOG, c, "ssi: fopen(%s): %s", rel.c_str(), std::strerror(errno));
            return;
        }
        // The leading slash is dropped to keep the form of `dir`: "/docs/menu.html" gives "docs/",
        // and relative names in that file are looked up there.
        levels.emplace_back(new ssi_level(fd, ssi_dir_of(rel.substr(1))));
    }
};

} // namespace

// Takes over fd, which the first level will close. The length depends on what the directives
// yield, so the head names none and the end of the connection ends the page.
void open_ssi_channel(connection* c, int fd, const char* rel) {
    char now[64];
    http_date(std::time(nullptr), now, sizeof now);
    char head[256];
    const int n = std::snprintf(head, sizeof head,
                                "HTTP/1.1 200 OK\r\nDate: %s\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n", now);
    io_clear(&c->out);
    if (!io_reserve(&c->out, static_cast<std::size_t>(n)) || io_space_len(&c->out) < static_cast<std::size_t>(n)) {
        ::close(fd);
        return send_server_error(c, 500, "Cannot allocate SSI descriptor");
    }
    std::memcpy(io_space(&c->out), head, static_cast<std::size_t>(n));
    io_inc_head(&c->out, static_cast<std::size_t>(n));
    c->status = 200;
    std::string base = c->path.substr(0, c->base_len);
    if (base.empty()) base = "/";
    attach_channel(c, new ssi_channel(base, fd, rel));
    // After attach_channel(), which clears local_done: a HEAD request gets the head alone, and the
    // document is not read.
    if (c->method == METHOD_HEAD) c->local_done = true;
}

} // namespace shttpd
