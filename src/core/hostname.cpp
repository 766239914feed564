/*
 * Finds a name or address to show for this machine, and checks that its host name leads back to
 * it. The display path moves through sources of falling quality: each step logs its own failure
 * and answers with nothing, so the next can be tried. The check does the opposite and raises at
 * the first step that fails. Both paths resolve through getaddrinfo and hand its list to
 * AddrinfoPtr before looking at the result code. Nothing is cached, so each call asks the system
 * again.
 */
#include "core/hostname.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/error.h"
#include "core/log.h"
#include "core/netif.h"
#include "core/unique_fd.h"

namespace {

// The port the host-name check binds for an instant.
const std::string CHECK_PORT = std::to_string(kHostnameCheckPort);

// Names an unconfigured system gives itself; they say nothing about the host.
const char* const LOOPBACK_NAMES[] = {"localhost", "localhost.localdomain"};

// Frees the resolver's whole linked list on every way out, exceptions included. A null list is
// never passed here, since unique_ptr skips the deleter for null.
struct AddrinfoFree {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddrinfoPtr = std::unique_ptr<addrinfo, AddrinfoFree>;

// The short host name; the empty text when it cannot be read.
std::string shortHostName() {
    // The last byte is never offered to gethostname, so the zero fill ends the text even when the
    // name is cut.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return std::string();
    return name;
}

// Turns a failed lookup into nullopt, so that the caller can go on to the short name.
std::optional<std::string> primaryAddressQuietly() {
    try {
        return getPrimaryAddress();
    } catch (const error& e) {
        std::string reason = e.getMessages();
        // A final line break in the error text would split the log record.
        if (!reason.empty() && reason.back() == '\n') reason.pop_back();
        LogRecord(2, LOG_LINE) << "Unable to get the primary address: " << reason;
    } catch (const std::exception& e) {
        LogRecord(2, LOG_LINE) << "Unable to get the primary address: " << e.what();
    }
    return std::nullopt;
}

bool isLoopbackName(const std::string& name) {
    for (const char* loopback : LOOPBACK_NAMES)
        if (name == loopback) return true;
    return false;
}

} // namespace

std::string getFqdn() {
    // A host name has at most 64 bytes; one more keeps the terminating zero.
    char name[65] = {};
    if (gethostname(name, sizeof name) != 0) {
        LogRecord(2, LOG_LINE) << "Unable to get hostname: " << std::strerror(errno);
        return std::string();
    }
    // POSIX leaves open whether a name cut to fit is terminated, so the zero is set by hand.
    name[sizeof name - 1] = '\0';

    addrinfo hints = {};
    // The canonical name is delivered in the first entry of the list alone, which is why only that
    // entry is read below.
    hints.ai_flags = AI_CANONNAME;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(name, nullptr, &hints, &found);
    AddrinfoPtr answers(found);
    if (rc != 0) {
        // getaddrinfo returns codes of its own, so strerror would give the wrong text here.
        LogRecord(2, LOG_LINE) << "Unable to resolve fqdn: " << gai_strerror(rc);
        return std::string();
    }
    if (!answers) {
        LogRecord(2, LOG_LINE) << "Unable to resolve fqdn";
        return std::string();
    }
    const char* canonical = answers->ai_canonname;
    // A name without a dot is refused: "node1" gives the empty text, "node1.lan" passes.
    if (canonical == nullptr || std::strchr(canonical, '.') == nullptr) {
        LogRecord(2, LOG_LINE) << "Canonname is not correct fqdn";
        return std::string();
    }
    return canonical;
}

std::string getHostNameOrAddress() {
    // This runs in the exit path, where the result goes into the report
    // mail: nothing may escape, and some text must come out.
    try {
        const std::string fqdn = getFqdn();
        // "localhost.localdomain" holds a dot and so gets through getFqdn; it has to be sorted out
        // here.
        if (!fqdn.empty() && !isLoopbackName(fqdn)) return fqdn;
        if (std::optional<std::string> address = primaryAddressQuietly()) return *address;
        const std::string name = shortHostName();
        return name.empty() ? std::string("localhost") : name;
    } catch (...) {
        return "localhost";
    }
}

std::string addressToString(const addrinfo& info) {
    if (info.ai_family == AF_INET) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(info.ai_addr);
        // An empty result leaves errno as inet_ntop set it, and checkHostname reports that reason.
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr) return std::string();
        return text;
    }
    if (info.ai_family == AF_INET6) {
        char text[INET6_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in6*>(info.ai_addr);
        if (inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text) == nullptr) return std::string();
        return text;
    }
    throw error(0, 0, 0, 0) << "Unknown protocol family " << info.ai_family;
}

void checkHostname() {
    std::vector<char> buffer(4096, '\0');
    if (gethostname(buffer.data(), buffer.size() - 1) != 0) throw error(0, 0, 0, 0) << "Can't get hostname";
    const std::string name(buffer.data());

    addrinfo hints = {};
    // The port is passed as digits, so no service name is looked up. getaddrinfo writes it into
    // ai_addr, which bind then uses unchanged.
    hints.ai_flags = AI_NUMERICSERV;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(name.c_str(), CHECK_PORT.c_str(), &hints, &found);
    AddrinfoPtr answers(found);
    if (rc != 0 || !answers)
        throw error(0, 0, 0, 0) << "Can't detect host " << name << " IPv4/IPv6 addresses: " << gai_strerror(rc);

    // Only the first answer counts: it is the address clients will use.
    const addrinfo& first = *answers;
    const std::string address = addressToString(first);
    if (address.empty()) throw error(0, 0, 0, 0) << "Can not extract IP address. Error: " << std::strerror(errno);
    LogRecord(3, LOG_LINE) << "Checking hostname: '" << name << "' is resolved to " << address;

    UniqueFd socket(::socket(first.ai_family, first.ai_socktype | SOCK_CLOEXEC, first.ai_protocol));
    if (socket.get() < 0) throw error(0, 0, 0, 0) << "Can't create socket: " << std::strerror(errno);
    // Only an address of this machine can be bound.
    if (bind(socket.get(), first.ai_addr, first.ai_addrlen) != 0) {
        // Saved first, because closing the socket may overwrite errno.
        const int reason = errno;
        socket.close();
        throw error(0, 0, 0, 0) << "Can't bind to socket: " << std::strerror(reason) << "\n(hostname='" << name
                                << "', ip=" << address << ")";
    }
    // Closed explicitly so that a failure is reported before success is logged.
    if (socket.close() != 0) throw error(0, 0, 0, 0) << "Can't close socket: " << std::strerror(errno);
    LogRecord(1, LOG_LINE) << "Checking hostname is sucessfull.";
}
