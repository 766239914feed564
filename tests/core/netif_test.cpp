/*
 * Runs the interface listing inside private hosts whose addresses are set up by lists of ip
 * arguments, so results do not depend on the real machine's network. Each callback turns what it
 * sees into one string, which the test compares outside. The last tests check the ordering
 * function directly on hand-made entries, and the error raised when no socket can be created.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include <arpa/inet.h>

#include "core/error.h"
#include "core/netif.h"
#include "support/error_text.h"
#include "support/private_host.h"

namespace {

using Commands = std::vector<std::vector<std::string>>;

// A veth pair eth0/eth1 with fixed hardware addresses, both up.
const Commands kPair = {
    {"link", "add", "eth0", "address", "02:00:00:00:00:0a", "type", "veth", "peer", "name", "eth1", "address",
     "02:00:00:00:00:0b"},
    {"link", "set", "eth0", "up"},
    {"link", "set", "eth1", "up"},
};

// Takes the first list by value, so appending leaves the shared kPair untouched. The pair's
// commands stay in front because addresses can only be added to devices that exist.
Commands with(Commands commands, const Commands& more) {
    commands.insert(commands.end(), more.begin(), more.end());
    return commands;
}

// Prints each address twice, once converted from the binary field and once from the text field, so
// a disagreement between the two shows up. Brackets keep an empty hardware address visible.
std::string describe(const std::vector<InterfaceInfo>& interfaces) {
    std::ostringstream out;
    for (const InterfaceInfo& i : interfaces) {
        in_addr address = {};
        address.s_addr = i.address;
        out << i.name << " " << inet_ntoa(address) << " " << i.addressText << " " << i.netmaskText << " ["
            << i.hwAddressText << "]\n";
    }
    return out.str();
}

// The placeholder keeps a missing address distinct from an empty one.
std::string primary() {
    const std::optional<std::string> address = getPrimaryAddress();
    return address ? *address : "<none>";
}

TEST(NetworkInterfaces, LoopbackAloneGivesNoInterfaceAndNoPrimaryAddress) {
    // With nothing listed, describe adds no text, so the result is just the count 0, a space and
    // the placeholder.
    const std::string result = wxtest::inPrivateHost({}, [] {
        return describe(enumerateInterfaces()) + std::to_string(getInterfaces().size()) + " " + primary();
    });
    EXPECT_EQ(result, "0 <none>");
}

TEST(NetworkInterfaces, ListsAddressesNetmasksAndHardwareAddresses) {
    wxtest::PrivateHost host;
    host.ip = with(kPair, {{"addr", "add", "10.0.0.2/8", "dev", "eth1"},
                           {"addr", "add", "192.168.1.5/24", "dev", "eth0"},
                           {"addr", "add", "192.168.1.6/24", "dev", "eth0", "label", "eth0:1"},
                           {"addr", "add", "127.0.0.9/8", "dev", "eth0"}});
    std::string listed = wxtest::inPrivateHost(host, [] { return describe(enumerateInterfaces()); });
    // The kernel lists by interface index: the veth made first has the lower one.
    std::istringstream lines(listed);
    std::vector<std::string> sorted;
    for (std::string line; std::getline(lines, line);) sorted.push_back(line);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{
                          "eth0 192.168.1.5 192.168.1.5 255.255.255.0 [02:00:00:00:00:0a]",
                          "eth0:1 192.168.1.6 192.168.1.6 255.255.255.0 []",
                          "eth1 10.0.0.2 10.0.0.2 255.0.0.0 [02:00:00:00:00:0b]",
                      }))
        << listed;
}

TEST(NetworkInterfaces, GetInterfacesConvertsTheNetmask) {
    wxtest::PrivateHost host;
    host.ip = with(kPair, {{"addr", "add", "10.1.2.3/20", "dev", "eth0"}});
    const std::string result = wxtest::inPrivateHost(host, [] {
        std::ostringstream out;
        for (const InterfaceEntry& e : getInterfaces())
            out << e.name << " " << std::hex << ntohl(e.address) << " " << ntohl(e.netmask) << " " << e.hwAddress;
        return out.str();
    });
    EXPECT_EQ(result, "eth0 a010203 fffff000 02:00:00:00:00:0a");
}

struct PrimaryCase {
    const char* name;
    Commands addresses;
    const char* expected;
};

TEST(NetworkInterfaces, PrimaryAddressIsThatOfTheInterfaceSortingFirst) {
    const PrimaryCase cases[] = {
        {"eth0 sorts before eth1",
         {{"addr", "add", "10.0.0.2/8", "dev", "eth1"}, {"addr", "add", "192.168.1.5/24", "dev", "eth0"}},
         "192.168.1.5"},
        {"an alias sorts after its interface",
         {{"addr", "add", "10.0.0.1/8", "dev", "eth0", "label", "eth0:1"},
          {"addr", "add", "192.168.1.5/24", "dev", "eth0"}},
         "192.168.1.5"},
        {"an alias alone still counts", {{"addr", "add", "10.0.0.1/8", "dev", "eth1", "label", "eth1:0"}},
         "10.0.0.1"},
        {"two addresses of one interface: the lower one",
         {{"addr", "add", "192.168.1.9/24", "dev", "eth0"}, {"addr", "add", "192.168.1.5/24", "dev", "eth0"}},
         "192.168.1.5"},
        {"loopback network left out",
         {{"addr", "add", "127.1.0.1/8", "dev", "eth0"}, {"addr", "add", "10.0.0.2/8", "dev", "eth1"}},
         "10.0.0.2"},
    };
    for (const PrimaryCase& c : cases) {
        wxtest::PrivateHost host;
        host.ip = with(kPair, c.addresses);
        EXPECT_EQ(wxtest::inPrivateHost(host, primary), c.expected) << c.name;
    }
}

TEST(NetworkInterfaces, CompareOrdersByNameThenAddressThenNetmask) {
    // inet_addr returns network order, the same form the entries hold.
    auto entry = [](const char* name, const char* address, const char* netmask) {
        InterfaceEntry e;
        e.name = name;
        e.address = inet_addr(address);
        e.netmask = inet_addr(netmask);
        return e;
    };
    struct Row {
        InterfaceEntry a, b;
        int sign;
    };
    // The first two rows give the smaller name the larger address, so comparing addresses first
    // would fail. The last needs bytes compared as unsigned: 0xc3 is 195, above 'z' at 122, but
    // would be negative as a signed char. Its literal is split because the hex escape would
    // otherwise swallow the following 'a'.
    const Row rows[] = {
        {entry("eth0", "9.9.9.9", "255.0.0.0"), entry("eth1", "1.1.1.1", "255.0.0.0"), -1},
        {entry("eth0", "9.9.9.9", "255.0.0.0"), entry("eth0:1", "1.1.1.1", "255.0.0.0"), -1},
        // Host byte order: 10.0.0.2 < 192.168.1.5 although their network-order words compare the other way.
        {entry("eth0", "10.0.0.2", "255.0.0.0"), entry("eth0", "192.168.1.5", "255.0.0.0"), -1},
        {entry("eth0", "10.0.0.1", "255.0.0.0"), entry("eth0", "10.0.0.1", "255.255.0.0"), -1},
        {entry("eth0", "10.0.0.1", "255.0.0.0"), entry("eth0", "10.0.0.1", "255.0.0.0"), 0},
        {entry("\xc3" "a", "10.0.0.1", "255.0.0.0"), entry("za", "10.0.0.1", "255.0.0.0"), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a.name + " / " + row.b.name);
        const int forward = compareInterfaces(row.a, row.b);
        const int backward = compareInterfaces(row.b, row.a);
        // Only the sign is compared, so any positive or negative result will do. Swapping the
        // arguments must flip it, and equal entries must give 0 both ways.
        EXPECT_EQ((forward > 0) - (forward < 0), row.sign);
        EXPECT_EQ((backward > 0) - (backward < 0), -row.sign);
    }
}

TEST(NetworkInterfaces, NoSocketRaisesTheSystemError) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        // Denied inside the callback, so the restriction applies before enumerateInterfaces asks
        // for its socket.
        wxtest::denySocketCreation();
        return wxtest::failureOf([] { enumerateInterfaces(); });
    });
    EXPECT_EQ(result, std::string("4,1,1,3|Can't create socket:") + std::strerror(EACCES) + "\n");
}

} // namespace
