// libFuzzer target for the web server's request reading: the header block
// and request parser, the header reader and the form-variable decoder.
// The first byte chooses the part; the rest is its input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "web/server/defs.h"
#include "web/server/shttpd.h"

namespace {

void callback(callback_arg* arg) { arg->flags |= ARG_END_OF_OUTPUT; }

shttpd_ctx* context() {
    static shttpd_ctx* ctx = [] {
        shttpd_ctx* c = shttpd::new_context();
        // Unregistered URIs go to the document tree: an empty one.
        static char root[] = "/tmp/wx-fuzz-root-XXXXXX";
        if (mkdtemp(root) != nullptr) {
            c->options[shttpd::OPT_ROOT] = root;
            std::atexit([] { rmdir(root); });
        }
        shttpd_register_uri(c, "/", callback, nullptr);
        shttpd_register_uri(c, "/echo*", callback, nullptr);
        shttpd_register_uri(c, "/a/*/b*c", callback, nullptr);
        return c;
    }();
    return ctx;
}

void parse(const char* data, std::size_t size) {
    shttpd::connection c;
    c.ctx = context();
    if (!shttpd::io_reserve(&c.rem.buf, size) || shttpd::io_space_len(&c.rem.buf) < size) return;
    if (size != 0) std::memcpy(shttpd::io_space(&c.rem.buf), data, size);
    shttpd::io_inc_head(&c.rem.buf, size);
    c.parse_due = true;
    shttpd::parse_http_request(&c);
    if (c.kind == shttpd::LOCAL_CALLBACK) {
        callback_arg arg{};
        arg.connection = &c;
        for (const char* name : {"Host", "Content-Length", "X", ""}) shttpd_get_header(&arg, name);
        for (const char* name : {"REQUEST_METHOD", "REQUEST_URI", "QUERY_STRING", "REMOTE_ADDR", "HTTPS"})
            shttpd_get_env(&arg, name);
    }
    shttpd::close_channel(&c);
    shttpd::free_request(&c);
    shttpd::io_free(&c.rem.buf);
    shttpd::io_free(&c.out);
}

void get_var(const char* data, std::size_t size) {
    // The name runs to the first zero byte; the buffer is the rest.
    const char* zero = static_cast<const char*>(std::memchr(data, '\0', size));
    if (zero == nullptr) return;
    const std::string name(data, zero);
    const std::string buffer(zero + 1, data + size);
    char value[64];
    for (int size : {1, 2, static_cast<int>(sizeof value)})
        shttpd_get_var(name.c_str(), buffer.data(), static_cast<int>(buffer.size()), value, size);
}

void headers(const char* data, std::size_t size) {
    std::string text(data, size);
    shttpd::parsed_headers parsed{};
    shttpd::parse_headers(text.c_str(), static_cast<int>(text.size()), &parsed);
    shttpd::get_headers_len(text.data(), text.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    switch (data[0] % 3) {
    case 0: parse(rest, size - 1); break;
    case 1: get_var(rest, size - 1); break;
    default: headers(rest, size - 1); break;
    }
    return 0;
}
