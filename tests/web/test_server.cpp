/*
 * Starts the server program as a child process and lets a test watch it from outside. Once the
 * constructor has seen the port accept connections, counters come over HTTP from /stats, open
 * descriptors from /proc, and printed text from a file in the server's own directory. The child's
 * process id is the shared state: exited() reaps an ended process and sets it to -1, which leaves
 * the destructor nothing to kill.
 */
#include "test_server.h"

#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "support/installer_runs.h"
#include "support/loopback.h"

namespace webtest {

Server::Server(const std::vector<std::string>& options, int port, const std::vector<std::string>& testOptions,
               const std::string& workingConfig)
    : port(port) {
    if (!workingConfig.empty()) wxtest::writeFile(dir / "shttpd.conf", workingConfig);
    std::vector<std::string> argv{WX_WEB_TEST_SERVER};
    argv.insert(argv.end(), testOptions.begin(), testOptions.end());
    argv.push_back("wx");
    argv.insert(argv.end(), options.begin(), options.end());
    // The child inherits the working directory, so this process moves there for the launch only
    // and then returns.
    const std::string cwd = std::filesystem::current_path();
    if (::chdir(dir.path().c_str()) != 0) throw std::runtime_error("chdir");
    child = wxtest::startServerProcess(argv, dir / "output");
    if (::chdir(cwd.c_str()) != 0) throw std::runtime_error("chdir back");
    // An early exit ends the wait at once; the second exited() then tells that case from a server
    // that is ready.
    if (!wxtest::waitUntil([&] { return exited() || wxtest::accepts(port); }, 20) || exited())
        throw std::runtime_error("the server did not start: " + output());
}

Server::~Server() {
    if (child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
}

bool Server::exited() {
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) child = -1;
    return child < 0;
}

std::string Server::output() const { return wxtest::readFile(dir / "output"); }

int Server::descriptors() const {
    int count = 0;
    DIR* d = ::opendir(("/proc/" + std::to_string(child) + "/fd").c_str());
    if (d == nullptr) return -1;
    while (const dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') ++count;
    ::closedir(d);
    return count;
}

long Server::heapBytes() const {
    const std::string text = stats();
    const size_t at = text.find("heap=");
    // Skips the five characters of "heap=" and reads digits up to the first other character:
    // "heap=4096 x" gives 4096.
    return at == std::string::npos ? -1 : std::stol(text.substr(at + 5));
}

std::string Server::stats() const {
    return wxtest::tcpExchange(port, "GET /stats HTTP/1.1\r\nConnection: close\r\n\r\n");
}

wxtest::RunResult curl(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"curl", "-sS", "-k", "--http1.1", "--max-time", "20"};
    argv.insert(argv.end(), args.begin(), args.end());
    return wxtest::run(argv);
}

std::string url(const Server& server, const std::string& path, bool tls) {
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(server.port) + path;
}

} // namespace webtest
