/*
 * Asks the kernel for the host's IPv4 interface addresses and turns them into full records,
 * shorter entries or one address text. enumerateInterfaces does the ioctl work over one socket,
 * getInterfaces trims its result, and getPrimaryAddress picks the lowest of those entries. Numeric
 * addresses and masks stay in network byte order; only compareInterfaces converts them. A failed
 * socket, list or hardware address query raises an error, whereas a failed netmask query has a
 * fallback.
 */
#include "core/netif.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/error.h"
#include "core/unique_fd.h"

namespace {

std::string dottedText(const in_addr& address) {
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address, text, sizeof text) == nullptr) return std::string();
    return text;
}

const sockaddr_in& asInet(const sockaddr& address) {
    return reinterpret_cast<const sockaddr_in&>(address);
}

// The kernel's list of interface addresses. It fills at most the buffer it is
// given and tells how much it used; a full buffer may have been too small, so
// the buffer doubles until the answer leaves room.
std::vector<ifreq> queryInterfaceList(int fd) {
    std::vector<ifreq> requests(2);
    for (;;) {
        ifconf conf = {};
        conf.ifc_len = static_cast<int>(requests.size() * sizeof(ifreq));
        conf.ifc_req = requests.data();
        if (ioctl(fd, SIOCGIFCONF, &conf) < 0)
            throw error(0, 0, 0, 0) << "unable to query SIOCGIFCONF: " << std::strerror(errno);
        // Exactly two addresses fill the first buffer, so they are asked for again with room for
        // four; the loop ends once at least one slot stays unused.
        if (static_cast<std::size_t>(conf.ifc_len) < requests.size() * sizeof(ifreq)) {
            requests.resize(static_cast<std::size_t>(conf.ifc_len) / sizeof(ifreq));
            return requests;
        }
        requests.assign(requests.size() * 2, ifreq{});
    }
}

std::string hardwareAddressText(int fd, const ifreq& request) {
    // The reply overwrites the union that holds the address, so the query runs on a copy and the
    // caller's entry stays usable for the next one.
    ifreq query = request;
    if (ioctl(fd, SIOCGIFHWADDR, &query) < 0) throw error(4, 1, 1, 3) << "Can't get Mac-addr with SIOCGIFHWADDR";
    // Unsigned bytes, as a signed 0x80 would be widened and print as ffffff80.
    const auto* bytes = reinterpret_cast<const unsigned char*>(query.ifr_hwaddr.sa_data);
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", bytes[0], bytes[1], bytes[2], bytes[3],
                  bytes[4], bytes[5]);
    return text;
}

std::string netmaskText(int fd, const ifreq& request) {
    ifreq query = request;
    // Without an answer the address counts as a single host.
    if (ioctl(fd, SIOCGIFNETMASK, &query) < 0) return "255.255.255.255";
    return dottedText(asInet(query.ifr_netmask).sin_addr);
}

bool isLoopback(const in_addr& address) {
    // s_addr is in network order, so its first byte in memory is the first octet on any machine:
    // 127 for 127.0.0.1.
    return reinterpret_cast<const unsigned char*>(&address.s_addr)[0] == 127;
}

} // namespace

std::vector<InterfaceInfo> enumerateInterfaces() {
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) throw error(4, 1, 1, 3) << "Can't create socket:" << std::strerror(errno);

    const std::vector<ifreq> requests = queryInterfaceList(socket.get());
    std::vector<InterfaceInfo> interfaces;
    try {
        interfaces.reserve(requests.size());
    } catch (const std::bad_alloc&) {
        throw error(4, 1, 1, 3) << "Can't allocate ifaceinfo buffer from " << static_cast<int>(requests.size() + 1)
                                << " elements";
    }
    for (const ifreq& request : requests) {
        const in_addr address = asInet(request.ifr_addr).sin_addr;
        if (isLoopback(address)) continue;
        InterfaceInfo info;
        // The name field may be full without a closing zero, so the length is bounded by the
        // field.
        info.name.assign(request.ifr_name, strnlen(request.ifr_name, sizeof request.ifr_name));
        info.address = address.s_addr;
        info.addressText = dottedText(address);
        // An alias shares its hardware with the interface it belongs to.
        if (info.name.find(':') == std::string::npos) info.hwAddressText = hardwareAddressText(socket.get(), request);
        info.netmaskText = netmaskText(socket.get(), request);
        interfaces.push_back(std::move(info));
    }
    return interfaces;
}

std::vector<InterfaceEntry> getInterfaces() {
    std::vector<InterfaceInfo> interfaces = enumerateInterfaces();
    // The cut keeps the kernel's order and comes before any comparison, so getPrimaryAddress never
    // sees an address beyond the limit.
    if (interfaces.size() > MAX_INTERFACES) interfaces.resize(MAX_INTERFACES);
    std::vector<InterfaceEntry> entries;
    entries.reserve(interfaces.size());
    for (const InterfaceInfo& info : interfaces) {
        InterfaceEntry entry;
        entry.name = info.name.substr(0, 15);
        entry.address = info.address;
        in_addr netmask = {};
        // An empty netmask text fails here and the entry keeps its initial netmask.
        if (inet_aton(info.netmaskText.c_str(), &netmask) != 0) entry.netmask = netmask.s_addr;
        entry.hwAddress = info.hwAddressText.substr(0, 31);
        entries.push_back(std::move(entry));
    }
    return entries;
}

int compareInterfaces(const InterfaceEntry& a, const InterfaceEntry& b) {
    // Names compare byte by byte, so eth10 comes before eth2.
    const int byName = a.name.compare(b.name);
    if (byName != 0) return byName < 0 ? -1 : 1;
    const std::uint32_t addressA = ntohl(a.address), addressB = ntohl(b.address);
    if (addressA != addressB) return addressA < addressB ? -1 : 1;
    const std::uint32_t maskA = ntohl(a.netmask), maskB = ntohl(b.netmask);
    if (maskA != maskB) return maskA < maskB ? -1 : 1;
    return 0;
}

std::optional<std::string> getPrimaryAddress() {
    const std::vector<InterfaceEntry> entries = getInterfaces();
    if (entries.empty()) return std::nullopt;
    // The entry that sorts first; 127.0.0.0/8 is already left out, and an
    // alias such as eth0:1 sorts after eth0.
    const auto first = std::min_element(entries.begin(), entries.end(),
        [](const InterfaceEntry& a, const InterfaceEntry& b) { return compareInterfaces(a, b) < 0; });
    in_addr address = {};
    address.s_addr = first->address;
    return dottedText(address);
}
