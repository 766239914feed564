/*
 * Checks how the program finds and verifies its own host name, in private hosts with their own
 * name, hosts file and network interfaces. The code under test runs inside inPrivateHost, which
 * gives back one string; bodies therefore pack outcome and log into text, and the comparing is
 * done outside. A body that cannot prepare its sockets or name returns a short word such as
 * "setup", which matches no expected text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <vector>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/error.h"
#include "core/hostname.h"
#include "core/log.h"
#include "support/error_text.h"
#include "support/loopback.h"
#include "support/private_host.h"
#include "support/test_support.h"

namespace {

using Commands = std::vector<std::vector<std::string>>;

// eth0 of a veth pair with 10.0.0.2 and, without duplicate address
// detection (which would keep it unusable for a second), fd00::5.
const Commands kAddresses = {
    {"link", "add", "eth0", "type", "veth", "peer", "name", "eth1"},
    {"link", "set", "eth0", "up"},
    {"link", "set", "eth1", "up"},
    {"addr", "add", "10.0.0.2/8", "dev", "eth0"},
    {"addr", "add", "fd00::5/64", "dev", "eth0", "nodad"},
};

// Matches a stamp such as "[2001-02-03 04:05:06.123456] " with the space after it. regex_replace
// takes out each match, so logs of several lines are cleaned too.
const std::regex kLogStamp(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] )");

// Runs `body` with the log going to a file of the private host; gives the
// body's result, then "|", then the log file without time stamps.
std::string withLog(const std::function<std::string()>& body, int fileLevel) {
    Log::Scope logScope;
    wxtest::TempDir dir;
    Log::open(dir / "log", true);
    Log::fileLevel = fileLevel;
    const std::string result = body();
    // Read while the log is still in use, so the lines must have reached the file by the time the
    // body returns.
    const std::string log = std::regex_replace(wxtest::readFile(dir / "log"), kLogStamp, "");
    return result + "|" + log;
}

// Turns a thrown error into text, so withLog still gets to read the log of a check that failed.
// "none" is what failureOf gives when nothing was thrown.
std::string runCheck() {
    const std::string failure = wxtest::failureOf(checkHostname);
    return failure == "none" ? "passed" : failure;
}

// `expected` is the outcome, "|" and the log at level 3. A name that does not resolve logs
// nothing, so its text ends with the bar.
struct CheckCase {
    const char* name;
    const char* hostName;
    const char* hosts;
    std::string expected;
};

TEST(HostnameCheck, ProvesTheNameResolvesToThisMachine) {
    // The error bind gives for an address that no interface of the host has. Taking the text from
    // strerror keeps the test independent of the C library's wording.
    const std::string unavailable = std::strerror(EADDRNOTAVAIL);
    const CheckCase cases[] = {
        {"IPv4 address of the machine", "wxhost", "10.0.0.2 wxhost.example.test wxhost\n",
         "passed|Checking hostname: 'wxhost' is resolved to 10.0.0.2\nChecking hostname is sucessfull.\n"},
        {"IPv6 address of the machine", "wxhost", "fd00::5 wxhost\n",
         "passed|Checking hostname: 'wxhost' is resolved to fd00::5\nChecking hostname is sucessfull.\n"},
        {"loopback", "wxhost", "127.0.0.1 wxhost\n",
         "passed|Checking hostname: 'wxhost' is resolved to 127.0.0.1\nChecking hostname is sucessfull.\n"},
        {"address of another machine", "wxhost", "192.0.2.7 wxhost\n",
         "0,0,0,0|Can't bind to socket: " + unavailable + "\n(hostname='wxhost', ip=192.0.2.7)\n|"
         "Checking hostname: 'wxhost' is resolved to 192.0.2.7\n"},
        {"IPv6 address of another machine", "wxhost", "2001:db8::7 wxhost\n",
         "0,0,0,0|Can't bind to socket: " + unavailable + "\n(hostname='wxhost', ip=2001:db8::7)\n|"
         "Checking hostname: 'wxhost' is resolved to 2001:db8::7\n"},
        {"name that does not resolve", "wxhost", "10.0.0.2 otherhost\n",
         std::string("0,0,0,0|Can't detect host wxhost IPv4/IPv6 addresses: ") + gai_strerror(EAI_NONAME) + "\n|"},
    };
    for (const CheckCase& c : cases) {
        wxtest::PrivateHost host;
        host.hostName = c.hostName;
        host.hostsFile = c.hosts;
        host.ip = kAddresses;
        EXPECT_EQ(wxtest::inPrivateHost(host, [] { return withLog(runCheck, 3); }), c.expected) << c.name;
    }
}

// The first answer decides: a local IPv6 address listed before a foreign
// IPv4 one passes (the resolver also ranks the unreachable one last).
TEST(HostnameCheck, OnlyTheFirstAnswerIsTried) {
    wxtest::PrivateHost host;
    host.hostName = "wxhost";
    host.hostsFile = "fd00::5 wxhost\n192.0.2.7 wxhost\n";
    host.ip = kAddresses;
    EXPECT_EQ(wxtest::inPrivateHost(host, [] { return withLog(runCheck, 3); }),
              "passed|Checking hostname: 'wxhost' is resolved to fd00::5\nChecking hostname is sucessfull.\n");
}

TEST(HostnameCheck, PortInUseFailsAndNoSocketStaysOpen) {
    wxtest::PrivateHost host;
    host.hostName = "wxhost";
    host.hostsFile = "10.0.0.2 wxhost\n";
    host.ip = kAddresses;
    const std::string result = wxtest::inPrivateHost(host, [] {
        const int busy = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(kHostnameCheckPort);
        address.sin_addr.s_addr = htonl(0x0a000002);
        if (bind(busy, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return std::string("setup");
        // Counted in this process: a child's listing would count the pipes made for it.
        auto openFiles = [] {
            std::size_t count = 0;
            // The iterator holds a descriptor of its own while it lists. Both counts include it,
            // so it cancels out.
            for (auto it = std::filesystem::directory_iterator("/proc/self/fd"); it != std::filesystem::directory_iterator(); ++it) ++count;
            return count;
        };
        const std::size_t before = openFiles();
        std::string outcome = runCheck();
        const std::size_t after = openFiles();
        // Closed only after the second count: closing it earlier would lower that count by one and
        // hide a single leaked descriptor.
        close(busy);
        // Passes once the port is free again: the failed check left nothing bound.
        return outcome + (before == after ? "" : " (descriptor leaked)") + "|" + runCheck();
    });
    EXPECT_EQ(result, std::string("0,0,0,0|Can't bind to socket: ") + std::strerror(EADDRINUSE) +
                          "\n(hostname='wxhost', ip=10.0.0.2)\n|passed");
}

// Test servers choose their ports from the kernel's free ones; the check's
// port is never among those they take, so the program's own check passes
// beside them. Here the kernel has four ports and the even two are taken:
// it offers the check's port or the one after it, at random, and a test
// server must always get the one after it.
TEST(HostnameCheck, TestServersStayOffTheCheckPort) {
    wxtest::PrivateHost host;
    host.hostName = "wxhost";
    host.hostsFile = "127.0.0.1 wxhost\n";
    const std::string result = wxtest::inPrivateHost(host, [] {
        wxtest::writeFile("/proc/sys/net/ipv4/ip_local_port_range",
                          std::to_string(kHostnameCheckPort) + " " + std::to_string(kHostnameCheckPort + 3) + "\n");
        // The sockets stay open until the end of the body, since closing one would give its port
        // back to the kernel's choice.
        std::vector<int> taken;
        for (int port : {kHostnameCheckPort + 1, kHostnameCheckPort + 3}) {
            taken.push_back(socket(AF_INET, SOCK_STREAM, 0));
            sockaddr_in address = {};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(taken.back(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return std::string("setup");
        }
        std::string outcome;
        // One call could miss the check's port by luck. If each pick were an even chance between
        // two ports, 20 lucky ones in a row would come about once in a million runs. Nothing is
        // added to `outcome` when the port is right.
        for (int i = 0; i < 20; ++i) {
            const int chosen = wxtest::freePort();
            if (chosen != kHostnameCheckPort + 2) outcome += "freePort " + std::to_string(chosen) + "; ";
        }
        int listening = 0;
        const int listener = wxtest::listenOnLoopback("test", listening);
        // The check runs while the listener is still open; on the same loopback address, it would
        // fail if the listener held its port.
        outcome += "listening on " + std::to_string(listening) + ", check " + runCheck();
        close(listener);
        for (int fd : taken) close(fd);
        return outcome;
    });
    EXPECT_EQ(result, "listening on " + std::to_string(kHostnameCheckPort + 2) + ", check passed");
}

TEST(HostnameCheck, AddressToStringRefusesUnknownFamilies) {
    sockaddr_in6 six = {};
    six.sin6_family = AF_INET6;
    // The last of the 16 bytes set to 1 and the rest zero is the address ::1.
    six.sin6_addr.s6_addr[15] = 1;
    addrinfo info = {};
    info.ai_family = AF_INET6;
    info.ai_addr = reinterpret_cast<sockaddr*>(&six);
    EXPECT_EQ(addressToString(info), "::1");

    sockaddr_in four = {};
    four.sin_family = AF_INET;
    four.sin_addr.s_addr = htonl(0xc0a80105);
    info.ai_family = AF_INET;
    info.ai_addr = reinterpret_cast<sockaddr*>(&four);
    EXPECT_EQ(addressToString(info), "192.168.1.5");

    // AF_UNIX is 1 on Linux, hence the number in the message. ai_addr still points to a valid IPv4
    // address, so the refusal has to come from ai_family.
    info.ai_family = AF_UNIX;
    EXPECT_EQ(wxtest::failureOf([&] { addressToString(info); }), "0,0,0,0|Unknown protocol family 1\n");
}

// A null fqdnAndLog leaves getFqdn's result unchecked for that case.
struct NameCase {
    const char* name;
    const char* hostName;
    const char* hosts;
    Commands ip;
    const char* fqdnAndLog;      // getFqdn's result "|" its level-2 log lines
    const char* shownName;       // getHostNameOrAddress
};

const Commands kEth0 = {
    {"link", "add", "eth0", "type", "veth", "peer", "name", "eth1"},
    {"addr", "add", "10.0.0.2/8", "dev", "eth1"},
    {"addr", "add", "192.168.1.5/24", "dev", "eth0"},
};

TEST(HostName, FullyQualifiedNameOrPrimaryAddressOrShortName) {
    // The cases go down the order of choice: a canonical name with a dot, the address of eth0, the
    // short name, then "localhost". The placeholder domain is the exception: getFqdn returns
    // localhost.localdomain, but the shown name passes over it to the address.
    const NameCase cases[] = {
        {"canonical name with a dot", "wxhost", "10.0.0.2 wxhost.example.test wxhost\n", kEth0,
         "wxhost.example.test|", "wxhost.example.test"},
        {"canonical name without a dot", "wxhost", "10.0.0.2 wxhost\n", kEth0,
         "|Canonname is not correct fqdn\n", "192.168.1.5"},
        {"loopback name with the placeholder domain", "localhost.localdomain",
         "127.0.0.1 localhost.localdomain localhost\n", kEth0, "localhost.localdomain|", "192.168.1.5"},
        {"no fqdn, no interface: the short name", "wxhost", "10.0.0.2 wxhost\n", {},
         "|Canonname is not correct fqdn\n", "wxhost"},
        {"name not resolved, no interface: the short name", "wxhost", "", {},
         "|Unable to resolve fqdn: Name or service not known\n", "wxhost"},
        {"nothing at all: localhost", "", "", {}, nullptr, "localhost"},
    };
    for (const NameCase& c : cases) {
        wxtest::PrivateHost host;
        host.hostName = c.hostName;
        host.hostsFile = c.hosts;
        host.ip = c.ip;
        const std::string result = wxtest::inPrivateHost(host, [&c] {
            // The empty name is set here, inside the private host, with a length of 0.
            if (c.hostName[0] == '\0' && sethostname("", 0) != 0) return std::string("sethostname");
            return withLog(getFqdn, 2) + "#" + getHostNameOrAddress();
        });
        // The result reads "fqdn|log#shown name". Searching from the end keeps a '#' in the log
        // from splitting it too early.
        const std::size_t hash = result.rfind('#');
        // Without this stop a missing '#' would go unnoticed below: npos + 1 wraps to 0, and the
        // whole result would be taken for the shown name.
        ASSERT_NE(hash, std::string::npos) << c.name << ": " << result;
        if (c.fqdnAndLog != nullptr) {
            EXPECT_EQ(result.substr(0, hash), c.fqdnAndLog) << c.name;
        }
        EXPECT_EQ(result.substr(hash + 1), c.shownName) << c.name;
    }
}

// When the primary address cannot be had (here no socket can be made) the
// error must not escape: the short host name stands in.
TEST(HostName, PrimaryAddressFailureFallsBackToTheShortName) {
    wxtest::PrivateHost host;
    host.hostName = "wxhost";
    host.hostsFile = "10.0.0.2 wxhost\n";
    host.ip = kEth0;
    const std::string result = wxtest::inPrivateHost(host, [] {
        return withLog([] {
            wxtest::denySocketCreation();
            return getHostNameOrAddress();
        }, 2);
    });
    EXPECT_EQ(result, "wxhost|Canonname is not correct fqdn\nUnable to get the primary address: Can't create socket:" +
                          std::string(std::strerror(EACCES)) + "\n");
}

} // namespace
