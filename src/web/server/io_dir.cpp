// Directory listings: an HTML table of the entries, written a few rows at a
// time as the reply buffer empties.

#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "web/server/defs.h"

namespace shttpd {

// Fits text for element content and for attribute values in either kind of quotes; a null pointer
// gives an empty string. The bytes are judged in the source and not in the output, so the "&" of
// an escape is not escaped again: a&b becomes a&amp;b.
std::string html_text(const char* text) {
    std::string out;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += *p;
        }
    }
    return out;
}

namespace {

// A name as one path segment of a link: everything but unreserved bytes
// percent-encoded, so that "?", "#", "%" and quotes stay part of the name.
std::string listing_href(const char* name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are read as unsigned, because a signed one above 127 would give a negative index
    // into kHex.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != '\0'; ++p) {
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
            std::strchr("-._~", *p) != nullptr) {
            out += static_cast<char>(*p);
        } else {
            out += '%';
            // High half first: a space is 0x20, 0x20 >> 4 is 2 and 0x20 & 15 is 0, which gives
            // "%20".
            out += kHex[*p >> 4];
            out += kHex[*p & 15];
        }
    }
    return out;
}

// The result is HTML already, so the caller puts it into the row without html_text().
std::string listing_size(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "&lt;DIR&gt;";
    const unsigned long long size = static_cast<unsigned long long>(st.st_size);
    char text[64];
    // Below 1024 the size is shown in bytes. 1536 takes the last branch, 1536 / 1024 + 1 = 2, and
    // shows "2k"; 1572864 shows "1.5M".
    if (size < 1024) std::snprintf(text, sizeof text, "%llu", size);
    else if (size > 1048575) std::snprintf(text, sizeof text, "%.1fM", static_cast<double>(size) / 1048576.0);
    else std::snprintf(text, sizeof text, "%lluk", size / 1024 + 1);
    return text;
}

// Owns the DIR. The position in the directory stream is all that lasts between two passes, so the
// next read() goes on at the entry after the last one taken.
struct dir_channel : channel {
    DIR* dir;
    explicit dir_channel(DIR* dir) : dir(dir) {}
    ~dir_channel() override { ::closedir(dir); }

    void read(connection* c) override {
        const std::string uri = html_text(c->uri.c_str());
        // The room is checked before a row and not within it, so the last row of a pass may go
        // past kChannelRoom.
        while (io_data_len(&c->out) < kChannelRoom) {
            const dirent* entry = ::readdir(dir);
            if (entry == nullptr) {
                c->local_done = true;
                return;
            }
            // ".." is not skipped, so the table has a link to the parent directory.
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, ".htpasswd") == 0) continue;
            // An entry that was deleted after readdir() returned it fails the lookup below and
            // gets no row.
            struct stat st {};
            // Links are described as what they are, not as what they name.
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            char when[64];
            tm parts{};
            std::strftime(when, sizeof when, "%d-%b-%Y %H:%M", localtime_r(&st.st_mtime, &parts));
            // The row is built whole before it is copied, so a lack of memory cannot leave half a
            // row in the reply. The "/" after a directory's name saves the client the redirect
            // that serve_read() would send.
            const std::string row = "<tr><td><a href=\"" + uri + listing_href(entry->d_name) +
                                    (S_ISDIR(st.st_mode) ? "/" : "") + "\">" + html_text(entry->d_name) +
                                    (S_ISDIR(st.st_mode) ? "/" : "") + "</a></td><td>&nbsp;" + when +
                                    "</td><td>&nbsp;&nbsp;" + listing_size(st) + "</td></tr>\n";
            // The status line is long gone by now, so the listing can only end early here.
            if (!io_reserve(&c->out, row.size()) || io_space_len(&c->out) < row.size()) {
                c->local_done = true;
                return;
            }
            std::memcpy(io_space(&c->out), row.data(), row.size());
            io_inc_head(&c->out, row.size());
        }
    }
};

} // namespace

// Takes over dir_fd: after fdopendir() the DIR owns it, and from attach_channel() on the channel
// owns the DIR. The failing paths before that close it themselves.
void open_dir_channel(connection* c, int dir_fd) {
    DIR* dir = ::fdopendir(dir_fd);
    if (dir == nullptr) {
        ::close(dir_fd);
        return send_server_error(c, 500, "Cannot open directory");
    }
    // A body sent with the request means nothing to a listing.
    std::size_t body = io_data_len(&c->rem.buf);
    // Only this request's own bytes are dropped: with 500 bytes buffered and 200 of body left, 200
    // go and 300 stay.
    if (body > c->body_left) body = static_cast<std::size_t>(c->body_left);
    io_inc_tail(&c->rem.buf, body);
    c->body_left -= body;
    const std::string uri = html_text(c->uri.c_str());
    // The length is not known before the directory has been read, so no Content-Length is sent and
    // the closing connection marks the end.
    const std::string head =
        "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<html><head><title>Index of " +
        uri + "</title><style>th {text-align: left;}</style></head><body><h1>Index of " + uri +
        "</h1><pre><table cellpadding=\"0\"><tr><th>Name</th><th>Modified</th><th>Size</th></tr><tr><td "
        "colspan=\"3\"><hr></td></tr>";
    io_clear(&c->out);
    if (!io_reserve(&c->out, head.size()) || io_space_len(&c->out) < head.size()) {
        ::closedir(dir);
        return send_server_error(c, 500, "Cannot open directory");
    }
    std::memcpy(io_space(&c->out), head.data(), head.size());
    io_inc_head(&c->out, head.size());
    c->status = 200;
    attach_channel(c, new dir_channel(dir));
}

} // namespace shttpd
