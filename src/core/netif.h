#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The machine's IPv4 network interfaces (addresses outside 127.0.0.0/8) and
// the primary address taken from them, which stands in for the host name when
// the host has no usable name.

// One interface address as the kernel lists it. An alias such as "eth0:1"
// is an entry of its own.
struct InterfaceInfo {
    std::string name;
    std::uint32_t address = 0;      // network byte order
    std::string addressText;        // dotted decimal
    std::string netmaskText;        // dotted decimal; "255.255.255.255" when unknown
    std::string hwAddressText;      // "xx:xx:xx:xx:xx:xx"; empty for an alias
};

// One interface as getInterfaces hands it out.
struct InterfaceEntry {
    std::string name;               // at most 15 bytes
    std::uint32_t address = 0;      // network byte order
    std::uint32_t netmask = 0;      // network byte order
    std::string hwAddress;          // at most 31 bytes
};

// Most entries getInterfaces ever gives.
constexpr std::size_t MAX_INTERFACES = 16384;

// Lists the interfaces in the kernel's order. Raises `error` when the socket,
// the interface list or the hardware address of a non-alias interface cannot
// be had; a netmask that cannot be read is not an error.
std::vector<InterfaceInfo> enumerateInterfaces();

// The interfaces of enumerateInterfaces, at most MAX_INTERFACES of them.
std::vector<InterfaceEntry> getInterfaces();

// Orders by name (byte-wise), then address, then netmask (both as numbers in
// host byte order). Negative, zero or positive.
int compareInterfaces(const InterfaceEntry& a, const InterfaceEntry& b);

// The dotted address of the interface whose name sorts first, or nothing when
// the machine has no IPv4 interface outside 127.0.0.0/8. Raises as
// enumerateInterfaces does.
std::optional<std::string> getPrimaryAddress();
