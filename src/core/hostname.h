#pragma once

#include <string>

struct addrinfo;

// The host-name check run before an installation, and the name or address
// under which the machine is shown to the user.

// The canonical name of the host when it is a fully qualified one (holds a
// "."); the empty text otherwise. Failures are logged, never raised.
std::string getFqdn();

// The canonical name of the host; when it is missing or a loopback name, the
// primary IPv4 address; when there is none either, the short host name, and
// "localhost" when even that is empty. Never raises.
std::string getHostNameOrAddress();

// The numeric text of the entry's address (IPv4 or IPv6); the empty text when
// it cannot be converted. Raises `error` for any other address family.
std::string addressToString(const addrinfo& info);

// The port checkHostname binds.
constexpr int kHostnameCheckPort = 33333;

// Proves that the host name resolves to an address of this machine by binding
// a socket to the first address it resolves to, port kHostnameCheckPort.
// Raises `error` (codes 0, 0, 0, 0) when any step fails.
void checkHostname();
