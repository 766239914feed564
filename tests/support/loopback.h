#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include <sys/types.h>

namespace wxtest {

// A port nobody holds on any address (127.0.0.1, 127.0.0.2 and on, 0.0.0.0):
// the kernel's choice for a socket bound to port 0 of every address, never
// the host name check's port (the program binds that one itself). In a
// private network namespace nothing else can take it before the test's
// server does.
int freePort();

// A socket listening on a free port of 127.0.0.1 (close-on-exec), and that
// port; raises std::runtime_error naming `who` when it cannot be made.
int listenOnLoopback(const std::string& who, int& port);

// The head of an HTTP request read from a connected socket: up to its empty
// line, or what came before the client closed, `stopping` became true or
// `limit` bytes arrived.
std::string readRequestHead(int client, const std::atomic<bool>& stopping, std::size_t limit);

// True when something accepts TCP connections on 127.0.0.1:port.
bool accepts(int port);

// Starts a test server program (looked up on PATH, no shell) with standard
// input on /dev/null and both output streams appended to `outputFile`;
// returns its pid. A failed exec leaves a line in that file and exit 127.
pid_t startServerProcess(const std::vector<std::string>& argv, const std::string& outputFile);

} // namespace wxtest
