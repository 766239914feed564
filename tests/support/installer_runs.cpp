/*
 * Runs the program that binaryPath() names as a separate process, directly or as nobody, and gives
 * tests a small TCP client for loopback servers. The run as nobody takes place in a child that
 * hands back a single string, so status and output are packed into text there and unpacked by the
 * caller. waitUntil is the polling loop under both reapWithin and the client's connection retries.
 * tcpExchange shows the order of calls on a client: connect, send, half-close, receive.
 */
#include "support/installer_runs.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/processes.h"

namespace wxtest {

RunResult runWendrix(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     const std::string& input) {
    std::vector<std::string> argv = {binaryPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, input, env);
}

RunResult runWendrixAsNobody(const std::vector<std::string>& args) {
    // The build tree may lie where nobody cannot reach (root's home): nobody
    // runs a copy of the program from a directory open to everyone.
    TempDir place;
    if (chmod(place.path().c_str(), 0755) != 0) throw std::runtime_error("chmod " + place.path());
    const std::string copy = place / "wendrix";
    std::filesystem::copy_file(binaryPath(), copy);
    std::filesystem::permissions(copy, std::filesystem::perms(0755));
    std::vector<std::string> argv = {copy};
    argv.insert(argv.end(), args.begin(), args.end());
    // The first line carries the status and both lengths, so the streams may hold any bytes:
    // status 0, output "abc" and errors "xy" travel as "0 3 2", a newline and "abcxy".
    const std::string packed = inChild([&argv] {
        if (!becomeNobody()) return std::string("cannot become nobody");
        const RunResult result = run(argv, "", {});
        std::ostringstream out;
        out << result.status << " " << result.out.size() << " " << result.err.size() << "\n" << result.out << result.err;
        return out.str();
    });
    std::istringstream in(packed);
    RunResult result;
    size_t outSize = 0, errSize = 0;
    // A text without that header, such as "cannot become nobody", fails to parse and becomes the
    // exception's message. The get() also consumes the newline, which leaves the read position on
    // the first byte of the output.
    if (!(in >> result.status >> outSize >> errSize) || in.get() != '\n')
        throw std::runtime_error("run as nobody: " + packed);
    const size_t body = static_cast<size_t>(in.tellg());
    result.out = packed.substr(body, outSize);
    result.err = packed.substr(body + outSize, errSize);
    return result;
}

bool waitUntil(const std::function<bool()>& condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Tested before the clock, so the condition runs at least once even when `seconds` is 0.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int reapWithin(pid_t pid, double seconds) {
    int status = 0;
    // An error from waitpid also counts as "not yet": a pid that is no child of this process uses
    // up the whole time and gives -1.
    if (!waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, seconds)) return -1;
    // A child ended by SIGTERM (15) gives 143, as a shell reports it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TcpClient::TcpClient(int port, double seconds) : fd(-1) {
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = waitUntil(
        [&] {
            // Each attempt takes a new socket, since one whose connect failed cannot be relied on
            // for another try. The failed one is closed here because the destructor does not run
            // when the constructor throws.
            fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) throw std::runtime_error(std::string("socket: ") + strerror(errno));
            if (connect(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) == 0) return true;
            close(fd);
            fd = -1;
            return false;
        },
        seconds);
    if (!connected) throw std::runtime_error("no server on port " + std::to_string(port));
}

TcpClient::~TcpClient() {
    if (fd >= 0) close(fd);
}

void TcpClient::send(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error, where SIGPIPE
        // would end the test process.
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error(std::string("send: ") + strerror(errno));
        done += static_cast<size_t>(n);
    }
}

void TcpClient::halfClose() { shutdown(fd, SHUT_WR); }

std::string TcpClient::receiveAll(double seconds) {
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw std::runtime_error("no end of the answer in time; got: " + answer);
        struct pollfd ready = {fd, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        // A poll that timed out goes back to the deadline check, which raises the exception.
        if (polled <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return answer;
        answer.append(buffer, static_cast<size_t>(n));
    }
}

void TcpClient::abort() {
    // Lingering switched on with a time of 0 makes close() drop unsent data and send a reset.
    struct linger reset = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(fd);
    fd = -1;
}

std::string tcpExchange(int port, const std::string& request) {
    TcpClient client(port);
    client.send(request);
    client.halfClose();
    return client.receiveAll();
}

} // namespace wxtest
