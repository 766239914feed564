#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <sys/types.h>

#include "support/test_support.h"

namespace wxtest {

// What the test server serves and how. The extra texts are pasted into the
// configuration as they are: whole directives, each ending in ";" or "}".
struct NginxOptions {
    std::string root;           // the directory served at "/"
    std::string httpExtra;      // added to the http block (a second server, an upstream, ...)
    std::string serverExtra;    // added to the server block ("limit_rate 1k;", "location /x { return 503; }", ...)
    std::string listenExtra;    // parameters of the listen directive after the address ("ssl")
    bool autoindex = true;      // directory listings
};

// One line of the access log.
struct NginxRequest {
    int status = 0;
    std::size_t bodyBytes = 0;  // bytes of the body sent (not the headers)
    std::string request;        // "GET /path HTTP/1.1"
    std::string range;          // the Range header, "" when absent
    std::string via;            // the Via header, "" when absent
};

// Debian's nginx serving a directory on a free port of 127.0.0.1, with a
// configuration, pid file, temporary paths and logs of its own in a scratch
// directory. Run it inside a private network namespace (inPrivateHost):
// the port is free there and nobody else can reach it. The constructor
// returns once the server accepts connections and raises
// std::runtime_error (with the error log) when it does not start. Stopped by
// its pid at scope end.
class Nginx {
public:
    explicit Nginx(const std::string& root);
    explicit Nginx(const NginxOptions& options);
    ~Nginx();
    Nginx(const Nginx&) = delete;
    Nginx& operator=(const Nginx&) = delete;

    int port() const { return listenPort; }
    // "http://127.0.0.1:PORT" ("https://..." when listening with ssl), no slash at the end.
    std::string url() const;
    // The scratch directory: nginx.conf, nginx.pid, error.log, access.log.
    const std::string& directory() const { return dir.path(); }
    pid_t pid() const { return child; }

    // The access log as nginx wrote it so far.
    std::string accessLog() const;
    std::string errorLog() const;
    // The access log read line by line. nginx logs a request after it has
    // sent the answer, so a client can finish before its line is there:
    // this waits (up to a few seconds) until at least `atLeast` lines exist.
    std::vector<NginxRequest> requests(std::size_t atLeast = 0) const;

    // Writes a new configuration with these options (same port) and makes
    // the server load it; returns once the new configuration serves.
    void reconfigure(const NginxOptions& options);
    // Stops the server as an administrator's restart does (open connections
    // are closed, new ones refused), waits `downSeconds` and starts it again
    // with the same configuration; returns once it serves.
    void restart(double downSeconds);

private:
    void writeConfiguration(const NginxOptions& options) const;
    void start();
    void waitUntilServing(double seconds) const;
    // Whether the master has forked its worker.
    bool hasWorker() const;
    void stop() noexcept;

    TempDir dir;
    NginxOptions current;
    int listenPort = 0;
    pid_t child = -1;
};

} // namespace wxtest
