/*
 * Speaks the client side of a small protocol over a Unix stream socket: the payload's size in
 * decimal, a line feed, then the payload. The constructor connects, sendFrame cuts a frame into
 * pieces for send, and receiveAnswer checks the bytes that receiveAll collected. They share one
 * descriptor, which is -1 while nothing is open. An answer ends with the other side's close, not
 * with its stated length, so one connection serves one answer.
 */
#include "support/unix_frame_client.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/installer_runs.h"

namespace wxtest {

UnixFrameClient::UnixFrameClient(const std::string& path, double seconds) {
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The comparison keeps one byte for the terminating zero, which the zeroed address supplies
    // behind the copied path.
    if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + path);
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool connected = waitUntil(
        [&] {
            fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) throw std::runtime_error(std::string("socket: ") + strerror(errno));
            // On success the descriptor stays in the member. After a failure each retry takes a
            // new socket, since POSIX leaves the state of one whose connect failed unspecified.
            if (connect(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) == 0) return true;
            ::close(fd);
            fd = -1;
            return false;
        },
        seconds);
    if (!connected) throw std::runtime_error("nobody listens on " + path);
}

UnixFrameClient::~UnixFrameClient() { close(); }

void UnixFrameClient::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // With MSG_NOSIGNAL a closed peer gives EPIPE, and so an exception, where SIGPIPE would
        // end the whole test process. A short send is continued from `done`.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error(std::string("send: ") + strerror(errno));
        done += static_cast<std::size_t>(n);
    }
}

void UnixFrameClient::sendFrame(const std::string& payload, const std::vector<std::size_t>& pieces) {
    const std::string bytes = std::to_string(payload.size()) + "\n" + payload;
    std::size_t at = 0;
    // Payload "hello" with pieces {1, 3} goes out as "5", "\nhe" and "llo". A size past the end is
    // clipped by substr, and nothing is left for the last piece.
    for (const std::size_t size : pieces) {
        if (at >= bytes.size()) break;
        send(bytes.substr(at, size));
        at += size;
    }
    if (at < bytes.size()) send(bytes.substr(at));
}

void UnixFrameClient::close() {
    if (fd >= 0) ::close(fd);
    // The -1 lets the destructor run after an explicit close without closing a number that may
    // since belong to another file.
    fd = -1;
}

std::string UnixFrameClient::receiveAll(double seconds) {
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw std::runtime_error("no end of the answer in time; got: " + answer);
        struct pollfd ready = {fd, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left.count()));
        // A timeout or an interrupted poll goes back to the deadline check, which alone decides
        // when to give up.
        if (polled <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return answer;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string UnixFrameClient::receiveAnswer(double seconds) {
    const std::string bytes = receiveAll(seconds);
    const auto separator = bytes.find('\n');
    if (separator == std::string::npos || separator == 0 ||
        bytes.find_first_not_of("0123456789") != separator)
        throw std::runtime_error("no answer frame: '" + bytes + "'");
    const std::string payload = bytes.substr(separator + 1);
    // Comparing as text needs no number parsing, so a huge length cannot overflow, and a leading
    // zero is refused: "05" is not "5".
    if (std::to_string(payload.size()) != bytes.substr(0, separator))
        throw std::runtime_error("answer frame of the wrong length: '" + bytes + "'");
    return payload;
}

std::string webUiRequest(const std::string& command) {
    return "<request><command value=\"" + command + "\"/></request>";
}

std::string unixExchange(const std::string& payload, const std::string& path) {
    UnixFrameClient client(path);
    client.sendFrame(payload);
    return client.receiveAnswer();
}

int openDescriptors() {
    int count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd"); it != std::filesystem::directory_iterator();
         ++it)
        ++count;
    // Without the directory's own descriptor.
    return count - 1;
}

} // namespace wxtest
