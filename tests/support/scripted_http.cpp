/*
 * Plays a scripted HTTP server on loopback, with helpers that build answers and take request heads
 * apart. One thread accepts connections and starts a worker for each; the worker reads one request
 * head, records it, asks the script for an answer, sends its pieces and closes the connection. The
 * mutex guards the recorded heads and the worker list, while the atomic stop flag ends the loops,
 * which wait in short polls so that they notice it soon.
 */
#include "support/scripted_http.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <strings.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/installer_runs.h"
#include "support/loopback.h"

namespace wxtest {

ScriptedAnswer ScriptedAnswer::of(std::string bytes) {
    ScriptedAnswer answer;
    answer.pieces.push_back({0, std::move(bytes)});
    return answer;
}

ScriptedAnswer& ScriptedAnswer::then(std::string bytes, int pauseMs) {
    pieces.push_back({pauseMs, std::move(bytes)});
    return *this;
}

ScriptedHttpServer::ScriptedHttpServer(Script script_) : script(std::move(script_)) {
    // The listener must be open and the port known before the thread starts, since the accept loop
    // polls that descriptor at once.
    listener = listenOnLoopback("scripted server", port);
    acceptor = std::thread([this] { acceptLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    stopping = true;
    // The acceptor goes first: it alone adds workers, so after this join the list can be walked
    // without the lock.
    acceptor.join();
    for (std::thread& worker : workers) worker.join();
    ::close(listener);
}

std::string ScriptedHttpServer::url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

std::vector<std::string> ScriptedHttpServer::heads() const {
    std::lock_guard<std::mutex> guard(mutex);
    return received;
}

void ScriptedHttpServer::acceptLoop() {
    while (!stopping) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::lock_guard<std::mutex> guard(mutex);
        workers.emplace_back([this, client] { answer(client); });
    }
}

bool ScriptedHttpServer::sendAll(int client, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size() && !stopping) {
        pollfd p{client, POLLOUT, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        if (p.revents & (POLLERR | POLLHUP)) return false;
        // A send may take only part of the bytes, so the loop goes on from `sent`. MSG_NOSIGNAL
        // turns a vanished client into an error return instead of a SIGPIPE that would end the
        // test process.
        const ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN) return false;
        if (n > 0) sent += static_cast<std::size_t>(n);
    }
    return !stopping;
}

// Waits, noticing a client that closes its end meanwhile.
bool ScriptedHttpServer::pause(int client, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!stopping && std::chrono::steady_clock::now() < end) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char byte;
        // Peeking leaves any bytes in the socket; a result of 0 means the client closed its end.
        if (::recv(client, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) return false;
        if (p.revents & (POLLERR | POLLHUP)) return false;
    }
    return !stopping;
}

void ScriptedHttpServer::answer(int client) {
    const std::string head = readRequestHead(client, stopping, 65536);
    int request;
    {
        std::lock_guard<std::mutex> guard(mutex);
        // Number and head are taken under one lock, so request N is always heads()[N], even with
        // connections in parallel.
        request = static_cast<int>(received.size());
        received.push_back(head);
    }
    // Called without the lock, so a script may call heads(); scripts for parallel connections can
    // run at the same time.
    const ScriptedAnswer answer = script(request, head);
    bool open = true;
    for (const ScriptedAnswer::Piece& piece : answer.pieces) {
        if (!open) break;
        if (piece.pauseMs > 0) open = pause(client, piece.pauseMs);
        if (open) open = sendAll(client, piece.bytes);
    }
    while (open && answer.holdOpen) open = pause(client, 100);
    if (answer.reset) {
        // A zero linger time makes the close send RST, unsent bytes dropped.
        const linger abort{1, 0};
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    ::close(client);
}

std::string httpHead(const std::string& status, const std::string& headerLines) {
    return "HTTP/1.1 " + status + "\r\n" + headerLines + "Connection: close\r\n\r\n";
}

std::string passedOn(int port, const std::string& head) {
    std::istringstream lines(head.substr(0, head.find("\r\n\r\n")));
    std::string request;
    for (std::string line; std::getline(lines, line);) {
        // The request line is normally kept: without a colon, the whole line counts as the name.
        std::string name = line.substr(0, line.find(':'));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name != "connection" && name != "keep-alive") request += line + "\n";
    }
    return tcpExchange(port, request + "Connection: close\r\n\r\n");
}

std::string chunkedBody(const std::string& body, std::size_t chunkSize) {
    std::string coded;
    for (std::size_t at = 0; at < body.size(); at += chunkSize) {
        const std::string piece = body.substr(at, chunkSize);
        char size[24];
        // Chunk sizes are hexadecimal: 65536 bytes give "10000". An empty body skips the loop and
        // yields just the closing chunk.
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        coded += size + piece + "\r\n";
    }
    return coded + "0\r\n\r\n";
}

std::string requestHeader(const std::string& head, const std::string& name) {
    // Starting the match at the line break keeps it from hitting text inside a value. In "GET /
    // HTTP/1.1\r\nRange: bytes=5-\r\n", the match is at 14 and the value starts at 23, after the
    // blank.
    const std::string wanted = "\r\n" + name + ":";
    std::size_t at = 0;
    for (;;) {
        at = head.find("\r\n", at);
        if (at == std::string::npos) return "";
        if (strncasecmp(head.c_str() + at, wanted.c_str(), wanted.size()) == 0) break;
        at += 2;
    }
    std::size_t begin = at + wanted.size();
    while (begin < head.size() && head[begin] == ' ') ++begin;
    const std::size_t end = head.find("\r\n", begin);
    return head.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

} // namespace wxtest
