/*
 * An accept thread takes connections and gives each its own worker, which reads the request head,
 * sends a 200 status and then repeats `piece` until the client goes or `stopping` is set. The
 * polls end after 50 ms so that both loops look at `stopping` again.
 */
#include "support/endless_http.h"

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback.h"

namespace wxtest {

EndlessHttpServer::EndlessHttpServer(std::string piece_) : piece(std::move(piece_)) {
    listener = listenOnLoopback("endless server", port);
    acceptor = std::thread([this] { acceptLoop(); });
}

EndlessHttpServer::~EndlessHttpServer() {
    stopping = true;
    // Once the acceptor has ended nothing adds to `workers`, so the joins below can hold the
    // mutex.
    acceptor.join();
    std::lock_guard<std::mutex> guard(workersMutex);
    for (std::thread& worker : workers) worker.join();
    ::close(listener);
}

std::string EndlessHttpServer::url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

void EndlessHttpServer::acceptLoop() {
    while (!stopping) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        ++accepted;
        std::lock_guard<std::mutex> guard(workersMutex);
        workers.emplace_back([this, client] { answer(client); });
    }
}

void EndlessHttpServer::answer(int client) {
    // The request's head, as far as it comes within a few kilobytes.
    readRequestHead(client, stopping, 16384);
    const std::string status = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    bool open = ::send(client, status.data(), status.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(status.size());
    while (open && !stopping) {
        pollfd p{client, POLLOUT, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        if (p.revents & (POLLERR | POLLHUP)) break;
        // A full send buffer (EAGAIN) leads back to the poll. MSG_NOSIGNAL keeps a departed client
        // from raising SIGPIPE in the test process.
        open = ::send(client, piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT) > 0 || errno == EAGAIN;
    }
    ::close(client);
}

} // namespace wxtest
