/*
 * Runs a real nginx as a child process for tests, from a configuration generated in a scratch
 * directory. Construction picks a port, writes the configuration, starts the server and waits
 * until it serves; reconfigure and restart repeat the later steps on the same port. The child's
 * pid ties the steps together: start sets it, and it is -1 whenever no server is left to signal or
 * reap. Tests learn what the server saw from its access log, whose tab-separated format is set in
 * writeConfiguration and must match what parseLine expects.
 */
#include "support/nginx.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/installer_runs.h"
#include "support/loopback.h"

namespace wxtest {

namespace {

// The fields of a log line are separated by tabs; nginx escapes control
// characters, quotes and backslashes in the values, so a tab is always a
// separator. "-" stands for an empty header.
NginxRequest parseLine(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    // Splits at each tab and keeps empty fields; the text after the last tab is the final field.
    // "206", "5", "GET /a HTTP/1.1", "bytes=0-4" and "-" joined by tabs give status 206, 5 bytes,
    // that request and range, and an empty via.
    for (;;) {
        const auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    if (fields.size() != 5) throw std::runtime_error("unexpected access log line: " + line);
    auto header = [](const std::string& value) { return value == "-" ? std::string() : value; };
    NginxRequest request;
    request.status = std::stoi(fields[0]);
    request.bodyBytes = std::stoul(fields[1]);
    request.request = fields[2];
    request.range = header(fields[3]);
    request.via = header(fields[4]);
    return request;
}

} // namespace

Nginx::Nginx(const std::string& root) : Nginx(NginxOptions{root, "", "", "", true}) {}

Nginx::Nginx(const NginxOptions& options) : current(options) {
    // Chosen once and kept for the object's life, so a URL handed to a client stays valid across
    // reconfigure and restart.
    listenPort = freePort();
    writeConfiguration(current);
    start();
}

Nginx::~Nginx() { stop(); }

std::string Nginx::url() const {
    // The added spaces make "ssl" match only as a whole word, also at the start or end of the
    // parameters.
    const bool tls = (" " + current.listenExtra + " ").find(" ssl ") != std::string::npos;
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(listenPort);
}

void Nginx::writeConfiguration(const NginxOptions& options) const {
    const std::string& d = dir.path();
    std::ostringstream conf;
    // The master runs the workers as root: they read the test's files, which
    // lie in directories only root may enter.
    conf << "daemon off;\nuser root;\nworker_processes 1;\n"
         << "pid " << d << "/nginx.pid;\n"
         << "error_log " << d << "/error.log info;\n"
         << "events { worker_connections 64; }\n"
         << "http {\n"
         << "  include /etc/nginx/mime.types;\n"
         << "  types { text/plain inf3; }\n"
         << "  default_type application/octet-stream;\n"
         << "  log_format wxtest escape=default '$status\\t$body_bytes_sent\\t$request\\t$http_range\\t$http_via';\n"
         << "  access_log " << d << "/access.log wxtest;\n";
    // Each temporary path is set explicitly, else nginx would use the directories built into it,
    // outside the scratch directory.
    for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        conf << "  " << temp << "_temp_path " << d << "/tmp-" << temp << ";\n";
    conf << options.httpExtra << "\n"
         << "  server {\n"
         << "    listen 127.0.0.1:" << listenPort << (options.listenExtra.empty() ? "" : " ") << options.listenExtra
         << ";\n"
         << "    server_name localhost;\n"
         << "    root " << options.root << ";\n"
         << "    autoindex " << (options.autoindex ? "on" : "off") << ";\n"
         << options.serverExtra << "\n"
         << "  }\n"
         << "}\n";
    writeFile(d + "/nginx.conf", conf.str());
}

void Nginx::start() {
    const std::string& d = dir.path();
    // -e: the error log before the configuration is read, else nginx tries
    // the system's /var/log/nginx.
    std::vector<std::string> argv{"nginx", "-c", d + "/nginx.conf", "-p", d + "/", "-e", d + "/error.log"};
    const std::string output = d + "/output.log";
    child = startServerProcess(argv, output);
    waitUntilServing(20);
}

void Nginx::waitUntilServing(double seconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        // An nginx that exits early, for instance over a bad directive in the extra texts, is
        // noticed here at once and not after the full wait. This call has reaped it, so the pid is
        // cleared: the system may give the number to another process, which stop() must not
        // signal.
        if (::waitpid(child, &status, WNOHANG) == child) {
            const_cast<Nginx*>(this)->child = -1;
            throw std::runtime_error("nginx did not start (status " + std::to_string(status) + "): " +
                                     readFile(dir / "output.log") + errorLog());
        }
        // The master listens before it forks its worker: a case that notes
        // the processes it starts with would take the worker for its own.
        if (accepts(listenPort) && hasWorker()) return;
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("nginx does not accept connections: " + errorLog());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool Nginx::hasWorker() const {
    // The kernel lists the pids of the master's children in this file; it is empty until the
    // worker is forked, and then reading one word succeeds.
    const std::string children = "/proc/" + std::to_string(child) + "/task/" + std::to_string(child) + "/children";
    std::ifstream list(children);
    std::string first;
    return static_cast<bool>(list >> first);
}

void Nginx::stop() noexcept {
    // Makes a second stop harmless and keeps -1 away from kill(), which would take it as every
    // process it may signal.
    if (child <= 0) return;
    // SIGTERM: the master stops its workers at once and removes its pid file.
    ::kill(child, SIGTERM);
    int status = 0;
    // Waits until the master is gone, so that its listening socket is closed before start() binds
    // the same port again.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    child = -1;
}

void Nginx::reconfigure(const NginxOptions& options) {
    stop();
    current = options;
    writeConfiguration(current);
    start();
}

void Nginx::restart(double downSeconds) {
    stop();
    std::this_thread::sleep_for(std::chrono::duration<double>(downSeconds));
    start();
}

std::string Nginx::accessLog() const { return exists(dir / "access.log") ? readFile(dir / "access.log") : ""; }

std::string Nginx::errorLog() const { return exists(dir / "error.log") ? readFile(dir / "error.log") : ""; }

std::vector<NginxRequest> Nginx::requests(std::size_t atLeast) const {
    std::vector<NginxRequest> result;
    // The result is not checked: when fewer than `atLeast` lines exist after 5 seconds, the caller
    // gets those there are. With 0 the first reading is enough.
    waitUntil(
        [&] {
            // Every round reads the log from its beginning, so lines of the round before would
            // otherwise appear twice.
            result.clear();
            std::istringstream lines(accessLog());
            for (std::string line; std::getline(lines, line);)
                if (!line.empty()) result.push_back(parseLine(line));
            return result.size() >= atLeast;
        },
        5);
    return result;
}

} // namespace wxtest
