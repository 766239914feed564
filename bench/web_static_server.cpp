// The web server with the callbacks of the web server benchmark
// (web_static_bench.sh): "/file" answers the given file, read once into
// memory, with its Content-Length, in one call; "/page" is the summary page
// as the web interface makes it (status, headers and the expanded template,
// no length of its own); "/" is the redirect of "/" to the current page.
//
//   web_static_server PORT PEM FILE

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "web/backend_request.h"
#include "web/page_template.h"
#include "web/reply.h"
#include "web/server/shttpd.h"

namespace {

std::string body;

void sendFile(callback_arg* arg) {
    const int head = shttpd_printf(arg, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: %zu\r\n\r\n",
                                   body.size());
    if (head > 0 && arg->out_len - arg->out_written >= static_cast<int>(body.size())) {
        body.copy(arg->out_buf + arg->out_written, body.size());
        arg->out_written += static_cast<int>(body.size());
    }
    arg->flags |= ARG_END_OF_OUTPUT;
}

// The fields a summary page of an installed product shows.
void sendPage(callback_arg* arg) {
    PageFields fields;
    setVersionField(fields);
    fields["products"] = "<tr><td>Talvo 18.0.2</td><td>installed</td></tr>";
    sendTemplatePage(arg, "templates/summary.html", fields);
}

// Without an installer to ask, the current page is the summary.
void redirectRoot(callback_arg* arg) { redirectToCurrentPage(arg, *static_cast<Backend*>(arg->user_data)); }

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PORT PEM FILE\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[3], std::ios::binary);
    body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::signal(SIGPIPE, SIG_IGN);
    const std::string ports = std::string(argv[1]) + "s";
    char* words[] = {const_cast<char*>("wendrix"), const_cast<char*>("-ports"), const_cast<char*>(ports.c_str()),
                     const_cast<char*>("-ssl_cert"), argv[2], nullptr};
    shttpd_ctx* ctx = shttpd_init_options(5, words);
    shttpd_register_uri(ctx, "/file", sendFile, nullptr);
    shttpd_register_uri(ctx, "/page", sendPage, nullptr);
    Backend installer;
    shttpd_register_uri(ctx, "/", redirectRoot, &installer);
    for (;;)
        if (shttpd_poll(ctx, 1000) < 0) break;
    shttpd_fini(ctx);
    return 0;
}
