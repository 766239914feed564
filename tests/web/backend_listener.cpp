/*
 * Plays the installer's end of the web-interface socket with answers fixed in advance. The
 * constructor binds the socket and starts a thread, which takes one connection at a time, reads
 * its framed request, records it under the lock, picks a reply and sends it. The test's thread
 * reads the record through a locked copy, while the stalled descriptors belong to the serving
 * thread until the destructor has joined it. Listeners must not overlap, since each unlinks the
 * one shared path when it starts and when it ends.
 */
#include "backend_listener.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "backend/webui_transport.h"

namespace webtest {

const char* const BackendListener::kStall = "<stall>";

BackendListener::BackendListener(const std::map<std::string, std::string>& answers_) : answers(answers_) {
    ::unlink(WebUiTransport::kSocketPath);
    listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, WebUiTransport::kSocketPath, sizeof address.sun_path - 1);
    if (listening < 0 || ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening, 8) != 0 || ::pipe2(wake, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("backend listener: ") + std::strerror(errno));
    thread = std::thread([this] { serve(); });
}

BackendListener::~BackendListener() {
    const char stop = 's';
    // A byte in the pipe ends the endless poll in serve(). The join then waits for a connection
    // still being answered, after which held can be read without the lock.
    if (::write(wake[1], &stop, 1) != 1) std::abort();
    thread.join();
    for (int fd : held) ::close(fd);
    ::close(listening);
    ::close(wake[0]);
    ::close(wake[1]);
    ::unlink(WebUiTransport::kSocketPath);
}

std::vector<std::string> BackendListener::requests() const {
    std::lock_guard<std::mutex> guard(lock);
    return received;
}

void BackendListener::serve() {
    for (;;) {
        pollfd fds[2] = {{listening, POLLIN, 0}, {wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents != 0) return;
        const int client = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) answer(client);
    }
}

void BackendListener::answer(int fd) {
    // The frame: a length, a line feed and that many bytes.
    std::string bytes;
    char buffer[4096];
    // Reading stops once the announced length has arrived, without waiting for the client to
    // close: in "5\nhello" the line feed is at 1, and 7 - 1 - 1 = 5 bytes follow it.
    for (;;) {
        const std::size_t newline = bytes.find('\n');
        if (newline != std::string::npos &&
            bytes.size() - newline - 1 >= std::strtoul(bytes.substr(0, newline).c_str(), nullptr, 10))
            break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20000) != 1) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t newline = bytes.find('\n');
    const std::string request = newline == std::string::npos ? bytes : bytes.substr(newline + 1);
    const std::string command = commandOf(request);
    int turn = 0;
    {
        // Recorded before the reply goes out, so a client that has its answer finds its request in
        // requests().
        std::lock_guard<std::mutex> guard(lock);
        received.push_back(request);
        turn = ++turns[command];
    }
    // With the entries "ping#2" and "ping", the first ping misses "ping#1" and gets "ping", while
    // the second gets "ping#2".
    auto found = answers.find(command + "#" + std::to_string(turn));
    if (found == answers.end()) found = answers.find(command);
    if (found == answers.end()) found = answers.find("*");
    const std::string reply = found != answers.end() ? found->second : std::string();
    if (reply == kStall) {
        held.push_back(fd);
        return;
    }
    const std::string frame = WebUiTransport::frame(reply);
    for (std::size_t done = 0; done < frame.size();) {
        const ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::string commandOf(const std::string& request) {
    const std::string mark = "<command value=\"";
    const std::size_t at = request.find(mark);
    if (at == std::string::npos) return std::string();
    // Without a closing quote the count runs past the end, and substr returns the rest of the
    // request.
    const std::size_t end = request.find('"', at + mark.size());
    return request.substr(at + mark.size(), end - at - mark.size());
}

} // namespace webtest
