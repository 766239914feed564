/*
 * Runs a tinyproxy process for the lifetime of an object. The constructor writes the
 * configuration, starts the program and polls until the port accepts connections, the process ends
 * or 20 seconds pass. The destructor stops the process and waits for it.
 */
#include "support/tinyproxy.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/loopback.h"

namespace wxtest {

Tinyproxy::Tinyproxy(const std::string& user, const std::string& password) {
    listenPort = freePort();
    std::ostringstream conf;
    conf << "Port " << listenPort << "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 60\n"
         << "LogFile \"" << dir.path() << "/tinyproxy.log\"\nLogLevel Connect\n"
         << "MaxClients 20\n";
    if (!user.empty()) conf << "BasicAuth " << user << " " << password << "\n";
    writeFile(dir / "tinyproxy.conf", conf.str());
    // -d keeps tinyproxy in the foreground, so the child started here remains the process to watch
    // and stop.
    std::vector<std::string> argv{"tinyproxy", "-d", "-c", dir / "tinyproxy.conf"};
    const std::string output = dir / "output.log";
    child = startServerProcess(argv, output);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        int status = 0;
        // Looked at before the port, so that a proxy that ended early is reported at once with its
        // output, not after the deadline.
        if (::waitpid(child, &status, WNOHANG) == child) {
            child = -1;
            throw std::runtime_error("tinyproxy did not start: " + readFile(output) + log());
        }
        if (accepts(listenPort)) return;
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("tinyproxy does not listen");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

Tinyproxy::~Tinyproxy() {
    if (child <= 0) return;
    ::kill(child, SIGTERM);
    int status = 0;
    // Waits until the process is gone, since its directory is removed right after this; a wait
    // broken by a signal is repeated.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
}

std::string Tinyproxy::log() const { return exists(dir / "tinyproxy.log") ? readFile(dir / "tinyproxy.log") : ""; }

} // namespace wxtest
