// The sandbox every test case runs in (support/sandbox.cpp): what a case sees,
// and that nothing it does reaches the machine or the next case.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/installer_runs.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/test_support.h"
#include "tools/package_builders.h"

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
// of its own, started from the machine's namespaces, after `prepare` has run
// there (in a child of its own). Gives its exit status and output.
std::string runProbe(const std::string& name, const std::function<void()>& prepare = {}) {
    return wxtest::inChild([&] {
        wxtest::returnToTheMachine();
        if (prepare) prepare();
        const wxtest::RunResult result =
            wxtest::run({"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=SandboxProbe.DISABLED_" + name});
        return std::to_string(result.status) + "\n" + result.out + result.err;
    });
}

// The entries of a place, less those the source and build trees need there
// (the checkout stays usable where it lies below a place of the sandbox).
std::set<std::string> ownEntries(const std::string& place) {
    std::set<std::string> names = entries(place);
    for (const std::string tree : {WX_TEST_SOURCE_ROOT, WX_TEST_BUILD_ROOT}) {
        if (tree.compare(0, place.size() + 1, place + "/") != 0) continue;
        const std::string rest = tree.substr(place.size() + 1);
        names.erase(rest.substr(0, rest.find('/')));
    }
    return names;
}

std::string joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += " " + name;
    return text;
}

// What a case finds of the package managers' and the product's state.
std::string packageManagerState() {
    const wxtest::RunResult packages = wxtest::run({"dpkg-query", "-W"});
    std::string state = "dpkg packages: " + std::to_string(packages.status) + " [" + packages.out + "]\n";
    state += "dpkg architectures: " + wxtest::run({"dpkg", "--print-architecture"}).out + "dpkg foreign: [" +
             wxtest::run({"dpkg", "--print-foreign-architectures"}).out + "]\n";
    state += "dpkg arch file: " + wxtest::readFile("/var/lib/dpkg/arch");
    for (const std::string dir : {"/var/lib/dpkg", "/var/lib/dpkg/info"}) state += dir + ":" + joined(entries(dir)) + "\n";
    // APT's trees, as their files and empty directories.
    std::set<std::string> apt;
    for (const std::string dir : {"/etc/apt", "/var/lib/apt", "/var/cache/apt"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
            if (!entry.is_directory() || std::filesystem::is_empty(entry.path()))
                apt.insert(entry.path().string() + (entry.is_directory() ? "/" : ""));
    for (const std::string& path : apt) state += path + "\n";
    const wxtest::RunResult rpms = wxtest::run({"rpm", "--dbpath", "/var/lib/rpm", "-qa"});
    state += "rpm packages: " + std::to_string(rpms.status) + " [" + rpms.out + rpms.err + "]\n";
    for (const std::string dir : {"/etc/yum.repos.d", "/usr/local/qvx", "/opt", "/var/orventhal"})
        state += dir + ":" + joined(ownEntries(dir)) + "\n";
    return state;
}

std::string baseline() {
    return "dpkg packages: 0 []\n"
           "dpkg architectures: " + wxtest::runChecked({"dpkg", "--print-architecture"}).out +
           "dpkg foreign: []\n"
           "dpkg arch file: " + wxtest::runChecked({"dpkg", "--print-architecture"}).out +
           "/var/lib/dpkg: alternatives arch available info status triggers updates\n"
           "/var/lib/dpkg/info:\n"
           "/etc/apt/apt.conf.d/\n/etc/apt/auth.conf.d/\n/etc/apt/keyrings/\n/etc/apt/preferences.d/\n"
           "/etc/apt/sources.list.d/\n/etc/apt/trusted.gpg.d/\n"
           "/var/cache/apt/archives/partial/\n"
           "/var/lib/apt/lists/partial/\n"
           "rpm packages: 0 []\n"
           "/etc/yum.repos.d:\n/usr/local/qvx:\n/opt:\n/var/orventhal:\n";
}

TEST(Sandbox, OverlayShowsTheMachinesTreeAndKeepsEveryChange) {
    // Never write unless the machine's tree is out of reach.
    ASSERT_EQ(fileSystemType("/etc"), OVERLAYFS_SUPER_MAGIC);
    const std::set<std::string> machine = entries(wxtest::machinePath("/etc"));
    std::set<std::string> seen = machine;
    seen.insert({"apt", "yum.repos.d"});  // the sandbox's own, made where the machine lacks them
    EXPECT_EQ(entries("/etc"), seen);

    const std::string victim = "debian_version", content = wxtest::readFile("/etc/debian_version");
    ASSERT_EQ(machine.count(victim), 1u);
    std::filesystem::remove("/etc/" + victim);
    wxtest::writeFile("/etc/wxtest-probe", "written in the sandbox\n");
    seen.erase(victim);
    seen.insert("wxtest-probe");
    EXPECT_EQ(entries("/etc"), seen);
    EXPECT_EQ(entries(wxtest::machinePath("/etc")), machine);
    // As it was, for the cases after it when the program runs them all.
    wxtest::writeFile("/etc/" + victim, content);
    std::filesystem::remove("/etc/wxtest-probe");
}

TEST(Sandbox, WritableAreasStartEmpty) {
    for (const std::string place : {"/tmp", "/var/log", "/usr/local/qvx", "/opt", "/var/orventhal"}) {
        SCOPED_TRACE(place);
        EXPECT_EQ(fileSystemType(place), TMPFS_MAGIC);
        EXPECT_EQ(ownEntries(place), std::set<std::string>{});
    }
    const std::string home = getpwuid(0)->pw_dir;
    EXPECT_EQ(fileSystemType(home), TMPFS_MAGIC);
    EXPECT_EQ(ownEntries(home), std::set<std::string>{});
    EXPECT_TRUE(wxtest::exists(wxtest::dataPath(".")));
    EXPECT_TRUE(wxtest::exists(wxtest::binaryPath()));
}

TEST(Sandbox, PackageManagersStartFromTheBaseline) {
    EXPECT_EQ(packageManagerState(), baseline());
    for (const std::string dir : {"/etc/apt", "/etc/yum.repos.d", "/var/lib/dpkg", "/var/lib/apt", "/var/lib/rpm", "/var/cache"})
        EXPECT_EQ(fileSystemType(dir), TMPFS_MAGIC) << dir;
    // Usable as they are.
    const wxtest::RunResult update = wxtest::run({"apt-get", "-q", "update"});
    EXPECT_EQ(update.status, 0) << update.out << update.err;
    EXPECT_EQ(wxtest::run({"apt-cache", "pkgnames"}).out, "");
}

// The directory as it is now, under /proc/<pid>/fd/ while this child lives.
int heldOpen(const std::string& dir) {
    const int fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("open " + dir);
    return fd;
}

// A tmpfs over the directory holding a copy of its tree.
void copyOver(const std::string& dir) {
    const std::string machine = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(heldOpen(dir));
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "mode=0755") != 0) throw std::runtime_error("tmpfs on " + dir);
    wxtest::runChecked({"cp", "-a", machine + "/.", dir});
}

// A tmpfs over the directory with its entries: the directories bound back as
// they are, the rest copied; only new entries are private.
void shadow(const std::string& dir) {
    const std::string machine = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(heldOpen(dir));
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "mode=0755") != 0) throw std::runtime_error("tmpfs on " + dir);
    for (const auto& entry : std::filesystem::directory_iterator(machine)) {
        const std::string name = entry.path().filename(), target = dir + "/" + name;
        if (entry.is_directory() && !entry.is_symlink()) {
            std::filesystem::create_directory(target);
            if (mount(entry.path().c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
                throw std::runtime_error("bind " + target);
        } else {
            wxtest::runChecked({"cp", "-a", entry.path().string(), target});
        }
    }
}

// The machine as the README's first command leaves it (the sample's base
// installed with its payload below /opt, a foreign architecture registered,
// the product's directory made), with APT's sources, lists and keys and a
// yum repository of its own: a case sees none of it. The machine is made so
// in a private mount namespace over its own state, which stays as it is.
TEST(Sandbox, MachinesPackagesAndProductStayOutOfReach) {
    wxtest::TempDir packages;
    wxtest::DebRecipe base;
    base.name = "talvo-base";
    base.version = "18.0.2-1";
    base.files = {{"/opt/sample-payload/talvo-base/VERSION", "18.0.2\n"}};
    const std::string deb = wxtest::readFile(wxtest::buildDeb(packages.path(), base));

    const std::string probe = runProbe("SeesOnlyTheBaseline", [&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            throw std::runtime_error("no private mount namespace");
        // The sandbox lays overlays of its own over /etc and /usr/local, and
        // overlays stack only two deep: those two get no overlay here, in
        // case the machine's own are overlays already (a container's).
        copyOver("/etc");
        shadow("/usr/local");
        for (const std::string dir : {"/usr/local/qvx", "/opt"}) {
            std::filesystem::create_directories(dir);
            if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "mode=0755") != 0) throw std::runtime_error("tmpfs on " + dir);
        }
        for (const std::string dir : {"/var/lib/dpkg", "/var/lib/apt", "/var/lib/rpm"}) wxtest::overlayDirectory(dir);
        wxtest::writeFile("/opt/talvo-base.deb", deb);
        wxtest::runChecked({"dpkg", "-i", "/opt/talvo-base.deb"}, "", {"DEBIAN_FRONTEND=noninteractive"});
        wxtest::runChecked({"dpkg", "--add-architecture", "i386"});
        for (const std::string dir : {"/usr/local/qvx/etc", "/etc/yum.repos.d", "/var/lib/apt/lists"})
            std::filesystem::create_directories(dir);
        wxtest::writeFile("/usr/local/qvx/etc/machine", "on the machine\n");
        wxtest::writeFile("/etc/apt/sources.list.d/machine.list", "deb http://deb.example.test/ bookworm main\n");
        wxtest::writeFile("/etc/apt/trusted.gpg.d/machine.asc", "a key\n");
        wxtest::writeFile("/var/lib/apt/lists/deb.example.test_Packages", "Package: machine\n");
        wxtest::writeFile("/etc/yum.repos.d/machine.repo", "[machine]\n");
        wxtest::writeFile("/var/lib/rpm/machine", "on the machine\n");
    });
    ASSERT_EQ(probe.substr(0, 2), "0\n") << probe;
    const auto from = probe.find("probe: "), to = probe.find("[       OK ]");
    ASSERT_NE(to, std::string::npos) << probe;
    EXPECT_EQ(probe.substr(from, to - from), "probe: the machine has talvo-base, i386 and /usr/local/qvx\n" + baseline());
}

// The machine's real database, past the sandbox: dpkg itself is always in
// it, and while `.ci/run` runs the tests, a marker package of CI's own.
TEST(Sandbox, MachinesInstalledPackagesStayOutOfReach) {
    const std::string machine = wxtest::readFile(wxtest::machinePath("/var/lib/dpkg/status"));
    ASSERT_TRUE(wxtest::contains(machine, "Package: dpkg\n"));
    std::vector<std::string> names = {"dpkg"};
    if (wxtest::contains(machine, "Package: wx-sandbox-marker\n"))
        names.push_back("wx-sandbox-marker");
    else
        std::printf("the machine has no wx-sandbox-marker (.ci/run installs it while the tests run)\n");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const wxtest::RunResult query = wxtest::run({"dpkg-query", "-W", name});
        EXPECT_NE(query.status, 0);
        EXPECT_EQ(query.out, "");
    }
}

// Run only by the case above, as a program of its own.
TEST(SandboxProbe, DISABLED_SeesOnlyTheBaseline) {
    const std::string status = wxtest::readFile(wxtest::machinePath("/var/lib/dpkg/status"));
    const std::string arch = wxtest::readFile(wxtest::machinePath("/var/lib/dpkg/arch"));
    if (wxtest::contains(status, "Package: talvo-base\n") && wxtest::contains(arch, "i386\n") &&
        wxtest::exists(wxtest::machinePath("/usr/local/qvx/etc/machine")))
        std::printf("probe: the machine has talvo-base, i386 and /usr/local/qvx\n");
    std::printf("%s", packageManagerState().c_str());
}

TEST(Sandbox, MissingPlacesAreMadeWithoutTouchingTheMachine) {
    // Where the machine lacks a place, its parent is an overlay that has it.
    for (const std::string place : {"/usr/local/qvx", "/etc/yum.repos.d", "/var/orventhal"}) {
        SCOPED_TRACE(place);
        const std::filesystem::path path(place);
        const std::string parent = path.parent_path().string(), name = path.filename().string();
        const std::set<std::string> machine = entries(wxtest::machinePath(parent));
        std::set<std::string> expected = machine;
        expected.insert(name);
        EXPECT_EQ(entries(parent), expected);
        if (machine.count(name) == 0) {
            EXPECT_EQ(fileSystemType(parent), OVERLAYFS_SUPER_MAGIC);
        }
    }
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

// A case that leaves a process running fails, whichever way the process
// left the test program's tree, and the process does not outlive the case.
TEST(Sandbox, ACaseThatLeavesAProcessRunningFails) {
    const std::string probe = runProbe("LeavesADaemonRunning");
    EXPECT_EQ(probe.substr(0, 2), "1\n") << probe;
    EXPECT_NE(probe.find("probe: daemon started"), std::string::npos) << probe;
    EXPECT_NE(probe.find("the case left processes running"), std::string::npos) << probe;
    const std::string::size_type at = probe.find("daemon pid ");
    ASSERT_NE(at, std::string::npos) << probe;
    const pid_t daemon = static_cast<pid_t>(std::stol(probe.substr(at + 11)));
    EXPECT_NE(probe.find(std::to_string(daemon) + " sleep 600"), std::string::npos) << probe;
    // Gone, or ended and waiting for init to reap it.
    const auto ended = [daemon] {
        std::ifstream stat("/proc/" + std::to_string(daemon) + "/stat");
        std::string text;
        if (!std::getline(stat, text)) return true;
        const std::string::size_type close = text.rfind(')');
        return close != std::string::npos && text.compare(close, 4, ") Z ") == 0;
    };
    EXPECT_TRUE(wxtest::waitUntil(ended, 10)) << "the daemon still runs";
}

// Run only by the case above, as a program of its own: a daemon of the
// usual kind, in a session of its own and adopted by init.
TEST(SandboxProbe, DISABLED_LeavesADaemonRunning) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setsid();
        const pid_t daemon = fork();
        if (daemon == 0) {
            execl("/bin/sleep", "sleep", "600", static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string pid = std::to_string(daemon);
        (void)!write(ends[1], pid.data(), pid.size());
        _exit(0);
    }
    close(ends[1]);
    char pid[32] = {};
    ASSERT_GT(read(ends[0], pid, sizeof pid - 1), 0);
    close(ends[0]);
    waitpid(child, nullptr, 0);
    std::printf("probe: daemon started, daemon pid %s\n", pid);
}

} // namespace

// An attack's case hands its findings back from its child process as text
// (findingLines); read back, none is lost, and words that came before any
// finding (a case that failed before it could judge) are a finding too.
TEST(AttackFindingLines, ReadBackWithoutLosingAny) {
    using wxtest::AttackFinding;
    const std::vector<AttackFinding> two = {{"hang", "no end\nafter 60 s\n"}, {"exit status", "3\n"}};
    const struct {
        const char* name;
        std::string text;
        std::vector<std::pair<std::string, std::string>> found;   // kind, detail
    } rows[] = {
        {"as written", wxtest::findingLines(two), {{"hang", "no end\nafter 60 s\n\n"}, {"exit status", "3\n\n"}}},
        {"words before a finding", "child failed: 9\nFINDING hang\nx\n", {{"harness", "child failed: 9\n"}, {"hang", "x\n"}}},
        {"no finding line", "setting up failed\n", {{"harness", "setting up failed\n"}}},
        {"nothing", "", {}},
    };
    for (const auto& row : rows) {
        std::vector<std::pair<std::string, std::string>> found;
        for (const AttackFinding& f : wxtest::findingsOfLines(row.text)) found.emplace_back(f.kind, f.detail);
        EXPECT_EQ(row.found, found) << row.name;
    }
}
