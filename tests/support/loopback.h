#pragma once

namespace wxtest {

// A port of 127.0.0.1 nobody listens on: the kernel's choice for a socket
// bound to port 0. In a private network namespace nothing else can take it
// before the test's server does.
int freePort();

// True when something accepts TCP connections on 127.0.0.1:port.
bool accepts(int port);

} // namespace wxtest
