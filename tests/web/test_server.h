#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include "support/test_support.h"

namespace webtest {

// The test server program (tests/web/server), started with `options` after
// the program name "wx" in a working directory of its own; stopped at scope
// end.
class Server {
public:
    // `testOptions` come before the program name (--deadlines, --answer-ms,
    // ...); `workingConfig`: the content of "shttpd.conf" in its working
    // directory, when not empty.
    Server(const std::vector<std::string>& options, int port, const std::vector<std::string>& testOptions = {},
           const std::string& workingConfig = "");
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool exited();
    pid_t pid() const { return child; }
    std::string output() const;
    int descriptors() const;
    // The bytes the server holds on its heap (its allocator's count).
    long heapBytes() const;
    // The test callbacks' counters ("name=value ...").
    std::string stats() const;

    const int port;

private:
    wxtest::TempDir dir;
    pid_t child = -1;
};

// curl with the arguments (silent, insecure, HTTP/1.1, 20 s at most).
wxtest::RunResult curl(const std::vector<std::string>& args);

std::string url(const Server& server, const std::string& path, bool tls = false);

} // namespace webtest
