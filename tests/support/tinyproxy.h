#pragma once

#include <string>

#include <sys/types.h>

#include "support/test_support.h"

namespace wxtest {

// Debian's tinyproxy on a free port of 127.0.0.1, with a configuration and
// a log of its own; with BasicAuth when a user is given. Run it inside a
// private network namespace (inPrivateHost). Returns once it accepts
// connections; stopped by its pid at scope end.
class Tinyproxy {
public:
    explicit Tinyproxy(const std::string& user = "", const std::string& password = "");
    ~Tinyproxy();
    Tinyproxy(const Tinyproxy&) = delete;
    Tinyproxy& operator=(const Tinyproxy&) = delete;

    int port() const { return listenPort; }
    // Its log so far (level Connect: one line per request it forwards).
    std::string log() const;

private:
    TempDir dir;
    int listenPort = 0;
    pid_t child = -1;
};

} // namespace wxtest
