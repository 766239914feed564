#pragma once

#include <chrono>
#include <csignal>
#include <string>

#include <sys/types.h>

class Options;

namespace driver {

// The web server's child process of the web-interface mode: started and
// announced by the constructor, stopped by the destructor. The child ends by
// itself when the installer dies.
class WebServerProcess {
public:
    static constexpr int kPort = 8447;

    // Starts the child and announces its URL (see showUrl). Raises `error`
    // when the child cannot be started; a failure to announce stops it first.
    explicit WebServerProcess(const Options& options);
    ~WebServerProcess();
    WebServerProcess(const WebServerProcess&) = delete;
    WebServerProcess& operator=(const WebServerProcess&) = delete;

    // Forks the child, which runs the web server on kPort, and waits until
    // it listens. Raises `error` (0, 0, 0, 0) "can't fork", or (4, 2, 1, 2)
    // "Can't start build-in web-server" when the child ends first.
    void start();
    // Ends the child by `signal`, waiting for it as long as it takes, and
    // reaps it; nothing when there is none.
    void stop(int signal = SIGTERM);
    // Asks the child to end (SIGTERM) and waits at most `wait` for it;
    // whether it has ended and was reaped (true when there is none).
    bool stop(std::chrono::milliseconds wait);
    // The URL, the browser when asked for and possible (DISPLAY set), and
    // from then on a quiet console.
    void showUrl();
    // Whether the child still runs; a child that has ended is reaped and
    // logged.
    bool running();

    pid_t pid() const { return child; }

private:
    const Options& options;
    pid_t child = -1;
};

// The URL of the web interface on this host.
std::string webInterfaceUrl(bool tls);

} // namespace driver
