#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "support/test_support.h"

namespace wxtest {

// The installer program, run as a separate process with `args` after its path.
RunResult runWendrix(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                     const std::string& input = "");

// The same, run by the user nobody (from a forked child that drops root).
RunResult runWendrixAsNobody(const std::vector<std::string>& args);

// Polls the condition every 20 ms; false when it still fails after `seconds`.
bool waitUntil(const std::function<bool()>& condition, double seconds = 20);

// Reaps the child `pid` once it has ended and gives its exit status (128 +
// the signal's number when a signal ended it); -1 when it still runs after
// `seconds`.
int reapWithin(pid_t pid, double seconds);

// A TCP client of 127.0.0.1:port. The socket is closed at scope end.
class TcpClient {
public:
    // Connects, retrying while the port refuses, for at most `seconds`.
    explicit TcpClient(int port, double seconds = 10);
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    void send(const std::string& text);
    // Ends the sending direction: the request is complete.
    void halfClose();
    // Everything until the server closes (at most `seconds`).
    std::string receiveAll(double seconds = 20);
    // Closes with a reset instead of an orderly end.
    void abort();

private:
    int fd;
};

// One request: connect, send, half-close, read the whole answer.
std::string tcpExchange(int port, const std::string& request);

} // namespace wxtest
