#include "support/loopback.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/hostname.h"

namespace wxtest {

namespace {

// A socket (close-on-exec) bound to the kernel's choice of a free port of
// the address (in host order), and that port; -1 with errno set when none
// can be made. The port the program under test binds itself (the host name
// check) is left out: a test's server there would fail that check. A
// left-out port stays bound until the choice is made, so the kernel chooses
// another.
int boundToFreePort(int& port, std::uint32_t host) {
    std::vector<int> held;
    auto release = [&held] {
        const int saved = errno;
        for (int fd : held) ::close(fd);
        errno = saved;
    };
    for (;;) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            release();
            return -1;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(host);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            held.push_back(fd);
            release();
            return -1;
        }
        port = ntohs(address.sin_port);
        if (port != kHostnameCheckPort) {
            release();
            return fd;
        }
        held.push_back(fd);
    }
}

} // namespace

int listenOnLoopback(const std::string& who, int& port) {
    const int listener = boundToFreePort(port, INADDR_LOOPBACK);
    if (listener < 0 || ::listen(listener, 16) != 0) {
        const int saved = errno;
        if (listener >= 0) ::close(listener);
        throw std::runtime_error(who + " listen: " + std::strerror(saved));
    }
    return listener;
}

int freePort() {
    int port = 0;
    // Free on every address: a server that listens on all of them must not
    // meet a client's socket that holds the port on another loopback
    // address (127.0.0.2 and on).
    const int fd = boundToFreePort(port, INADDR_ANY);
    if (fd < 0) throw std::runtime_error(std::string("no free port: ") + std::strerror(errno));
    ::close(fd);
    return port;
}

std::string readRequestHead(int client, const std::atomic<bool>& stopping, std::size_t limit) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < limit && !stopping) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    return head;
}

bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

pid_t startServerProcess(const std::vector<std::string>& argv, const std::string& outputFile) {
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (auto& word : words) args.push_back(word.data());
    args.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        const int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int null = ::open("/dev/null", O_RDONLY);
        if (fd >= 0) { ::dup2(fd, 1); ::dup2(fd, 2); }
        if (null >= 0) ::dup2(null, 0);
        ::signal(SIGPIPE, SIG_DFL);
        ::execvp(args[0], args.data());
        dprintf(2, "exec %s: %s\n", args[0], std::strerror(errno));
        ::_exit(127);
    }
    return child;
}

} // namespace wxtest
