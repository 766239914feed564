// The sandbox every test case runs in (support/sandbox.cpp): what a case sees,
// and that nothing it does reaches the machine or the next case.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <linux/magic.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "support/processes.h"
#include "support/sandbox.h"
#include "support/test_support.h"

namespace {

const int kPort = 10108;

std::set<std::string> entries(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

long fileSystemType(const std::string& path) {
    struct statfs fs;
    return statfs(path.c_str(), &fs) == 0 ? static_cast<long>(fs.f_type) : -1;
}

// A listening socket on 127.0.0.1 at the port, and a connection to it; "" or
// what failed.
std::string listenAndConnect(int port) {
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return std::string("bind: ") + std::strerror(errno);
    if (listen(server, 1) != 0) return std::string("listen: ") + std::strerror(errno);
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const std::string failure = connected ? "" : std::string("connect: ") + std::strerror(errno);
    close(client);
    // The listening socket stays open: the port stays taken for the whole case.
    return failure;
}

// Runs a case of this program the way ctest runs the next case: as a program
// of its own, started from the machine's namespaces. Gives its exit status
// and output.
std::string runProbe(const std::string& name) {
    return wxtest::inChild([&] {
        wxtest::returnToTheMachine();
        const wxtest::RunResult result =
            wxtest::run({"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=SandboxProbe.DISABLED_" + name});
        return std::to_string(result.status) + "\n" + result.out + result.err;
    });
}

TEST(Sandbox, OverlaysShowTheMachinesTreeAndKeepEveryChange) {
    for (const std::string dir : {"/etc", "/var/lib/dpkg", "/var/lib/rpm"}) {
        SCOPED_TRACE(dir);
        // Never write unless the machine's tree is out of reach.
        ASSERT_EQ(fileSystemType(dir), OVERLAYFS_SUPER_MAGIC);
        const std::set<std::string> machine = entries(wxtest::machinePath(dir));
        EXPECT_EQ(entries(dir), machine);

        std::set<std::string> changed = machine;
        if (!machine.empty()) {
            const std::string victim = *machine.begin();
            std::filesystem::remove_all(dir + "/" + victim);
            changed.erase(victim);
        }
        wxtest::writeFile(dir + "/wxtest-probe", "written in the sandbox\n");
        changed.insert("wxtest-probe");
        EXPECT_EQ(entries(dir), changed);
        EXPECT_EQ(entries(wxtest::machinePath(dir)), machine);
    }
    EXPECT_EQ(wxtest::readFile("/var/lib/dpkg/status"), wxtest::readFile(wxtest::machinePath("/var/lib/dpkg/status")));
}

TEST(Sandbox, WritableAreasStartEmpty) {
    // The checkout stays usable where it lies below one of them.
    std::vector<std::string> places = {"/tmp", "/var/log", "/var/cache", "/usr/local/qvx", getpwuid(0)->pw_dir};
    for (const std::string& place : places) {
        SCOPED_TRACE(place);
        EXPECT_EQ(fileSystemType(place), TMPFS_MAGIC);
        std::set<std::string> leftOver;
        for (const std::string tree : {WX_TEST_SOURCE_ROOT, WX_TEST_BUILD_ROOT}) {
            if (tree.compare(0, place.size() + 1, place + "/") != 0) continue;
            const std::string rest = tree.substr(place.size() + 1);
            leftOver.insert(rest.substr(0, rest.find('/')));
        }
        EXPECT_EQ(entries(place), leftOver);
    }
    EXPECT_TRUE(wxtest::exists(wxtest::dataPath(".")));
    EXPECT_TRUE(wxtest::exists(wxtest::binaryPath()));
}

TEST(Sandbox, MissingPlaceIsMadeWithoutTouchingTheMachine) {
    std::set<std::string> expected = entries(wxtest::machinePath("/usr/local"));
    expected.insert("qvx");
    EXPECT_EQ(entries("/usr/local"), expected);
    EXPECT_EQ(fileSystemType("/usr/local"), OVERLAYFS_SUPER_MAGIC);
}

TEST(Sandbox, ControlGroupsAreAFakeTree) {
    EXPECT_EQ(fileSystemType("/sys/fs/cgroup"), TMPFS_MAGIC);
    for (const std::string& dir : wxtest::fullCgroupTree())
        EXPECT_EQ(wxtest::readFile("/sys/fs/cgroup/" + dir + "/tasks"), "") << dir;
    {
        wxtest::FakeCgroupTree own({"cpu"});
        EXPECT_EQ(entries("/sys/fs/cgroup"), std::set<std::string>{"cpu"});
    }
    EXPECT_EQ(entries("/sys/fs/cgroup"), (std::set<std::string>{"cpu", "cpuacct", "systemd"}));
}

TEST(Sandbox, NextCaseFindsThePortsFreeAndNoneOfTheWrites) {
    ASSERT_EQ(listenAndConnect(kPort), "");
    wxtest::writeFile("/etc/wxtest-probe", "this case\n");

    const std::string next = runProbe("TakesThePortAndWrites");
    EXPECT_EQ(next.substr(0, 2), "0\n") << next;
    EXPECT_NE(next.find("probe: port taken, /etc/wxtest-probe absent"), std::string::npos) << next;

    EXPECT_EQ(wxtest::readFile("/etc/wxtest-probe"), "this case\n");
    EXPECT_FALSE(wxtest::exists(wxtest::machinePath("/etc/wxtest-probe")));
    EXPECT_FALSE(wxtest::exists("/var/log/wxtest-probe"));
    EXPECT_EQ(listenAndConnect(kPort), "bind: Address already in use") << "the port is this case's own";
}

// Run only by the case above, as a program of its own.
TEST(SandboxProbe, DISABLED_TakesThePortAndWrites) {
    ASSERT_FALSE(wxtest::exists("/etc/wxtest-probe"));
    ASSERT_EQ(listenAndConnect(kPort), "");
    wxtest::writeFile("/etc/wxtest-probe", "the probe\n");
    wxtest::writeFile("/var/log/wxtest-probe", "the probe\n");
    std::printf("probe: port taken, /etc/wxtest-probe absent\n");
}

} // namespace
