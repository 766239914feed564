// The main of every test program. Before any test runs, the process moves into
// private mount, IPC, UTS and network namespaces (loopback up) and lays its own
// file systems over the places the installer reads and writes (kPlaces), so
// tests never touch the machine's real files, ports or shared memory, and
// never depend on them either: the package managers' state (dpkg's and rpm's
// databases, APT's configuration, lists and cache, yum's repositories) and
// the product's own directories start from the same fixed baseline on every
// machine, whatever was installed there. ctest starts the program once for
// each case, so every case gets its own sandbox and the cases can run in
// parallel; a program run by hand shares one sandbox among the cases it runs.
// Children started by a test inherit it.

#include "support/sandbox.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <net/if.h>
#include <pwd.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/run_records.h"
#include "support/processes.h"
#include "support/test_support.h"

namespace {

enum class Treatment {
    Empty,       // an empty tmpfs, then what the place's baseline puts there
    Overlay,     // the machine's tree as it is, every change kept in a tmpfs
    CgroupTree,  // the fake control-group tree of support/processes.h
};

struct Place {
    std::string path;
    Treatment treatment;
    const char* mode;               // of the new file system's root
    void (*baseline)() = nullptr;   // fills an empty place
};

// What the process had before the sandbox, for the tests of the sandbox
// itself: the root directory (see machinePath) and the namespaces (see
// returnToTheMachine), held above the descriptors tests use.
int machineRoot = -1;
const char* const kNamespaces[] = {"mnt", "net", "ipc", "uts"};
int machineNamespaces[4] = {-1, -1, -1, -1};

void fail(const std::string& what) {
    std::fprintf(stderr, "test sandbox: %s: %s (the tests need root and unshare)\n", what.c_str(), std::strerror(errno));
    std::exit(2);
}

int holdHigh(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) fail(path);
    const int high = fcntl(fd, F_DUPFD_CLOEXEC, 900);
    if (high < 0) fail("hold " + path);
    close(fd);
    return high;
}

bool isUnder(const std::string& path, const std::string& directory) {
    return path == directory || path.compare(0, directory.size() + 1, directory + "/") == 0;
}

void makeDirectory(const std::string& path, mode_t mode = 0755) {
    if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST) fail("create " + path);
    if (chmod(path.c_str(), mode) != 0) fail("chmod " + path);
}

void makeFile(const std::string& path, const std::string& content) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) fail(path);
    close(fd);
}

// APT's download directories belong to its unprivileged fetching user, as
// the apt package leaves them; left to root where the user is missing.
void makeAptPartialDirectory(const std::string& path) {
    makeDirectory(path, 0700);
    if (const struct passwd* apt = getpwnam("_apt"))
        if (chown(path.c_str(), apt->pw_uid, 0) != 0) fail("chown " + path);
}

// An empty database of dpkg's native architecture alone.
void dpkgBaseline() {
    for (const char* dir : {"info", "updates", "triggers", "alternatives"})
        makeDirectory(std::string("/var/lib/dpkg/") + dir);
    makeFile("/var/lib/dpkg/status", "");
    makeFile("/var/lib/dpkg/available", "");
    makeFile("/var/lib/dpkg/arch", WX_TEST_DPKG_ARCH "\n");
}

// APT's configuration directories, empty: no sources, no keys, no settings.
void aptConfigurationBaseline() {
    for (const char* dir : {"apt.conf.d", "sources.list.d", "preferences.d", "trusted.gpg.d", "keyrings", "auth.conf.d"})
        makeDirectory(std::string("/etc/apt/") + dir);
}

// No package lists.
void aptStateBaseline() {
    makeDirectory("/var/lib/apt/lists");
    makeAptPartialDirectory("/var/lib/apt/lists/partial");
}

// Nothing cached, but APT's archive cache ready.
void cacheBaseline() {
    makeDirectory("/var/cache/apt");
    makeDirectory("/var/cache/apt/archives");
    makeAptPartialDirectory("/var/cache/apt/archives/partial");
}

// An empty rpm database, as `rpmdb --initdb` makes it: the build makes one
// beside the tests, and each sandbox gets a copy.
void rpmBaseline() {
    const std::string from = WX_TEST_EMPTY_RPMDB "/rpmdb.sqlite";
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) fail(from + " (made by the build)");
    const int out = open("/var/lib/rpm/rpmdb.sqlite", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) fail("/var/lib/rpm/rpmdb.sqlite");
    char buffer[65536];
    for (ssize_t n; (n = read(in, buffer, sizeof buffer)) != 0;) {
        if (n < 0 || write(out, buffer, static_cast<size_t>(n)) != n) fail("copy " + from);
    }
    close(in);
    close(out);
}

// The sandbox, in the order it is made; "~" is root's home, left alone when it is "/".
const Place kPlaces[] = {
    // Missing on the machine: its mount point needs an overlay on /var, which
    // must come before the places below /var.
    {"/var/orventhal", Treatment::Empty, "0755"},
    {"/etc", Treatment::Overlay, "0755"},
    {"/etc/apt", Treatment::Empty, "0755", aptConfigurationBaseline},
    {"/etc/yum.repos.d", Treatment::Empty, "0755"},
    {"/var/lib/dpkg", Treatment::Empty, "0755", dpkgBaseline},
    {"/var/lib/apt", Treatment::Empty, "0755", aptStateBaseline},
    {"/var/lib/rpm", Treatment::Empty, "0755", rpmBaseline},
    {"/tmp", Treatment::Empty, "1777"},
    {"/var/log", Treatment::Empty, "0755"},
    {"~", Treatment::Empty, "0700"},
    {"/var/cache", Treatment::Empty, "0755", cacheBaseline},
    {"/usr/local/qvx", Treatment::Empty, "0755"},
    {"/opt", Treatment::Empty, "0755"},
    {"/sys/fs/cgroup", Treatment::CgroupTree, "0755"},
};

std::string home() {
    const struct passwd* pw = getpwuid(geteuid());
    return pw == nullptr || pw->pw_dir == nullptr ? "/" : pw->pw_dir;
}

// The trees the tests read from, each only once: a tree inside another
// comes along with it.
std::vector<std::string> treesToKeep() {
    std::vector<std::string> trees;
    for (const char* root : {WX_TEST_SOURCE_ROOT, WX_TEST_BUILD_ROOT}) {
        const std::string tree = root;
        bool inside = false;
        for (const std::string& other : trees) inside = inside || isUnder(tree, other);
        if (inside) continue;
        for (auto it = trees.begin(); it != trees.end();) it = isUnder(*it, tree) ? trees.erase(it) : it + 1;
        trees.push_back(tree);
    }
    return trees;
}

// The mount points of the process, as /proc/self/mountinfo lists them.
std::vector<std::string> mountPoints() {
    std::ifstream info("/proc/self/mountinfo");
    std::vector<std::string> points;
    for (std::string line; std::getline(info, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        std::string plain;  // blanks and the like come octal-escaped
        for (std::size_t i = 0; i < point.size(); ++i) {
            if (point[i] == '\\' && i + 3 < point.size()) {
                plain += static_cast<char>(std::stoi(point.substr(i + 1, 3), nullptr, 8));
                i += 3;
            } else {
                plain += point[i];
            }
        }
        points.push_back(plain);
    }
    return points;
}

// What must look the same after a new file system covers a place: the source
// and build trees (bound back as they are, so a checkout in /tmp or a home
// stays usable) and, below an overlay, what was mounted there: the
// sandbox's own places as they are, and what the machine mounted (files such
// as a container's /etc/hosts are copied into the overlay, so writes vanish
// as well; directories are bound back read-only). The overlay's lower layer
// shows only the directory itself, not what is mounted below it.
class Survivors {
public:
    Survivors(const Place& place, const std::vector<std::string>& keep, const std::vector<std::string>& made) {
        for (const std::string& tree : keep) {
            if (!isUnder(tree, place.path)) continue;
            if (tree == place.path) {
                errno = EINVAL;
                fail("the source or build tree is " + place.path + " itself");
            }
            hold(tree, false);
        }
        if (place.treatment != Treatment::Overlay) return;
        std::vector<std::string> below;
        for (const std::string& point : mountPoints()) {
            if (point == place.path || !isUnder(point, place.path)) continue;
            bool covered = false;  // comes along with a mount above it
            for (const std::string& other : below) covered = covered || isUnder(point, other);
            for (const Held& h : held) covered = covered || isUnder(point, h.path);
            if (covered) continue;
            below.push_back(point);
            struct stat st;
            bool ours = false;
            for (const std::string& other : made) ours = ours || isUnder(point, other);
            if (!ours && stat(point.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                copied.push_back(Copied{point, wxtest::readFile(point)});
            } else {
                hold(point, !ours);
            }
        }
    }

    void restore() {
        for (const Copied& c : copied) {
            const int fd = open(c.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0 || write(fd, c.content.data(), c.content.size()) != static_cast<ssize_t>(c.content.size()))
                fail("copy " + c.path + " into the overlay");
            close(fd);
        }
        for (const Held& h : held) {
            std::error_code ignored;
            std::filesystem::create_directories(h.path, ignored);
            const std::string source = "/proc/self/fd/" + std::to_string(h.fd);
            if (mount(source.c_str(), h.path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) fail(h.path);
            if (h.readOnly && mount(nullptr, h.path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                fail("make " + h.path + " read-only");
            close(h.fd);
        }
    }

private:
    struct Held {
        std::string path;
        int fd;
        bool readOnly;
    };
    struct Copied {
        std::string path;
        std::string content;
    };

    void hold(const std::string& path, bool readOnly) {
        const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
        if (fd < 0) fail(path);
        held.push_back(Held{path, fd, readOnly});
    }

    std::vector<Held> held;
    std::vector<Copied> copied;
};

void makePlace(const Place& place, const std::vector<std::string>& keep, std::vector<std::string>& made);

// A place the machine lacks (no /usr/local/qvx) is made inside an overlay of
// its nearest existing parent, so the machine's tree stays as it was.
void makeMountPoint(const std::string& path, const std::vector<std::string>& keep, std::vector<std::string>& made) {
    std::filesystem::path existing = path;
    while (!std::filesystem::exists(existing)) existing = existing.parent_path();
    bool writable = false;
    for (const std::string& place : made) writable = writable || isUnder(existing.string(), place);
    if (!writable) makePlace({existing.string(), Treatment::Overlay, nullptr}, keep, made);
    std::error_code failed;
    std::filesystem::create_directories(path, failed);
    if (failed) fail("create " + path);
}

std::string tmpfsOptions(const Place& place) {
    if (place.mode != nullptr) return std::string("mode=") + place.mode;
    // An overlay made only to hold a new mount point keeps its directory's mode.
    struct stat st;
    if (stat(place.path.c_str(), &st) != 0) fail(place.path);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
    return std::string("mode=") + mode;
}

// An empty tmpfs, or one below an overlay that keeps the overlay's changes.
void mountTmpfs(const Place& place) {
    const std::string options = tmpfsOptions(place);
    if (mount("tmpfs", place.path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) fail(place.path);
}

void mountOverlay(const Place& place) {
    try {
        wxtest::overlayDirectory(place.path, tmpfsOptions(place));
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

void makePlace(const Place& place, const std::vector<std::string>& keep, std::vector<std::string>& made) {
    if (!std::filesystem::exists(place.path)) makeMountPoint(place.path, keep, made);
    Survivors survivors(place, keep, made);
    switch (place.treatment) {
    case Treatment::Empty:
        mountTmpfs(place);
        break;
    case Treatment::Overlay:
        mountOverlay(place);
        break;
    case Treatment::CgroupTree:
        try {
            wxtest::mountFakeCgroupTree(wxtest::fullCgroupTree());
        } catch (const std::exception& e) {
            fail(e.what());
        }
        break;
    }
    survivors.restore();
    if (place.baseline != nullptr) place.baseline();
    made.push_back(place.path);
}

void loopbackUp() {
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) fail("socket");
    struct ifreq request = {};
    std::strcpy(request.ifr_name, "lo");
    if (ioctl(s, SIOCGIFFLAGS, &request) != 0) fail("flags of lo");
    request.ifr_flags |= IFF_UP;
    if (ioctl(s, SIOCSIFFLAGS, &request) != 0) fail("lo up");
    close(s);
}

void enterSandbox() {
    machineRoot = holdHigh("/", O_PATH | O_DIRECTORY);
    for (int i = 0; i < 4; ++i) machineNamespaces[i] = holdHigh(std::string("/proc/self/ns/") + kNamespaces[i], O_RDONLY);
    if (unshare(CLONE_NEWNS | CLONE_NEWIPC | CLONE_NEWUTS | CLONE_NEWNET) != 0) fail("unshare");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) fail("make / private");
    loopbackUp();
    const std::vector<std::string> keep = treesToKeep();
    std::vector<std::string> made;
    for (Place place : kPlaces) {
        if (place.path == "~") place.path = home();
        if (place.path != "/") makePlace(place, keep, made);
    }
    setenv("WX_TEST_SANDBOX", "1", 1);
}

} // namespace

namespace wxtest {

// The tree at the path as the lower layer; the changes go to a tmpfs mounted
// at the path first, which then lies hidden below the overlay.
void overlayDirectory(const std::string& path, const std::string& tmpfsOptions) {
    const int lower = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (lower < 0) throw std::runtime_error("open " + path + ": " + std::strerror(errno));
    const auto failed = [&](const std::string& what) {
        const std::string text = what + ": " + std::strerror(errno);
        close(lower);
        return std::runtime_error(text);
    };
    if (mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, tmpfsOptions.c_str()) != 0)
        throw failed("tmpfs on " + path);
    const std::string upper = path + "/upper", work = path + "/work";
    if (mkdir(upper.c_str(), 0755) != 0 || mkdir(work.c_str(), 0700) != 0) throw failed("overlay layers for " + path);
    const std::string layers =
        "lowerdir=/proc/self/fd/" + std::to_string(lower) + ",upperdir=" + upper + ",workdir=" + work;
    if (mount("overlay", path.c_str(), "overlay", 0, layers.c_str()) != 0) throw failed("overlay on " + path);
    close(lower);
}

std::string machinePath(const std::string& path) {
    return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(machineRoot) + path;
}

void returnToTheMachine() {
    for (int i = 0; i < 4; ++i)
        if (setns(machineNamespaces[i], 0) != 0)
            throw std::runtime_error(std::string("setns ") + kNamespaces[i] + ": " + std::strerror(errno));
}

std::vector<std::string> ownArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> words;
    for (std::string word; std::getline(in, word, '\0');) words.push_back(word);
    std::vector<std::string> kept;
    for (std::size_t i = 1; i < words.size(); ++i)
        if (words[i].rfind("--gtest_", 0) != 0) kept.push_back(words[i]);
    return kept;
}

std::string findingLines(const std::vector<AttackFinding>& findings) {
    std::string text;
    for (const AttackFinding& f : findings) text += "FINDING " + f.kind + "\n" + f.detail + "\n";
    return text;
}

std::vector<AttackFinding> findingsOfLines(const std::string& text) {
    std::vector<AttackFinding> found;
    std::string before;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("FINDING ", 0) == 0)
            found.push_back({line.substr(8), ""});
        else if (!found.empty())
            found.back().detail += line + "\n";
        else
            before += line + "\n";
    }
    if (before.find_first_not_of(" \n") != std::string::npos || (found.empty() && !text.empty()))
        found.insert(found.begin(), {"harness", before});
    return found;
}

std::string indentedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
}

AttackFindings::AttackFindings(const std::string& workdir)
    : findingsFile(machinePath(workdir + "/findings.txt")), summaryFile(machinePath(workdir + "/summary.txt")) {}

void AttackFindings::reportCase(const std::string& heading, const std::vector<AttackFinding>& findings,
                                const std::string& after) {
    if (findings.empty()) return;
    for (const AttackFinding& f : findings) count(f.kind);
    write(heading + "\n" + findingLines(findings) + after);
}

void AttackFindings::write(const std::string& text) const {
    std::ofstream(findingsFile, std::ios::app) << text;
    std::cout << text << std::flush;
}

std::string AttackFindings::kindLines() const {
    std::string text;
    for (const auto& [kind, n] : kinds) text += "  " + kind + ": " + std::to_string(n) + "\n";
    return text;
}

double AttackFindings::minutes() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;
}

void AttackFindings::writeSummary(const std::string& text) const {
    std::ofstream(summaryFile, std::ios::app) << text;
}

namespace {
volatile sig_atomic_t attackTermRequested = 0;
}

AttackStop::AttackStop(const std::string& workdir) : stopFile(machinePath(workdir + "/stop")) {
    struct sigaction stop = {};
    stop.sa_handler = [](int) { attackTermRequested = 1; };
    sigaction(SIGTERM, &stop, nullptr);
}

bool AttackStop::requested() const {
    return attackTermRequested != 0 || std::filesystem::exists(stopFile);
}

std::string takeSanitizerReports(const std::string& dir) {
    std::string reports;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        reports += text.str();
        std::filesystem::remove(entry.path(), ignored);
    }
    return reports;
}

std::vector<std::string> sanitizerReportEnvironment(const std::string& dir) {
    const std::string logs = "log_path=" + dir + "/report";
    return {"ASAN_OPTIONS=" + logs, "UBSAN_OPTIONS=print_stacktrace=1:" + logs,
            std::string("LSAN_OPTIONS=suppressions=") + WX_TEST_SOURCE_ROOT +
                "/tests/support/lsan.supp:print_suppressions=0"};
}

void sendSanitizerReportsTo(const std::string& dir) {
    std::filesystem::create_directories(dir);
    for (const std::string& entry : sanitizerReportEnvironment(dir)) {
        const std::size_t equals = entry.find('=');
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
}

} // namespace wxtest

namespace {

// gtest reports the cases of a suite whose SetUpTestSuite failed as skipped
// (and ctest takes its "[  SKIPPED ]" for a skip): each such case gets a
// failure of its own, so it fails.
class SuiteSetUpFaults : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override {
        const testing::TestSuite* suite = testing::UnitTest::GetInstance()->current_test_suite();
        if (suite != nullptr && suite->ad_hoc_test_result().Failed())
            ADD_FAILURE_AT(test.file(), test.line()) << "the set-up of " << test.test_suite_name() << " failed (above)";
    }
};

} // namespace

namespace {

// Every case, and the set-up and tear-down of every suite, runs inside a run
// of its own, made before the fixture and ended after it: what a case leaves
// in its run's records goes with it, and the code under test finds the
// records the installer's own run would give it. A case that makes its own
// run (a driver's, a job's) nests it in this one. The records' own tests make
// and end their runs themselves, and ask for a record outside every run.
class RunPerCase : public testing::EmptyTestEventListener {
    void OnTestSuiteStart(const testing::TestSuite& suite) override {
        if (ownRuns(suite.name())) return;
        suiteRun = std::make_unique<RunRecords>();
    }
    void OnTestStart(const testing::TestInfo& test) override {
        if (ownRuns(test.test_suite_name())) return;
        caseRun = std::make_unique<RunRecords>();
    }
    void OnTestEnd(const testing::TestInfo&) override { caseRun.reset(); }
    void OnTestSuiteEnd(const testing::TestSuite&) override { suiteRun.reset(); }

    static bool ownRuns(const std::string& suite) { return suite == "RunRecords"; }

    std::unique_ptr<RunRecords> suiteRun, caseRun;
};

} // namespace

namespace {

// A case leaves nothing running: what it started is gone when it ends (a
// server stopped, a daemon ended with its run). What still runs a while
// after the last case is named, killed, and fails the program.
int checkNothingLeftRunning() {
    std::vector<std::string> left = wxtest::processesOfTheCase();
    for (int i = 0; i < 100 && !left.empty(); ++i) {
        usleep(50 * 1000);
        left = wxtest::processesOfTheCase();
    }
    if (left.empty()) return 0;
    std::fprintf(stderr, "test sandbox: the case left processes running (now killed):\n");
    for (const std::string& process : left) {
        std::fprintf(stderr, "  %s\n", process.c_str());
        kill(static_cast<pid_t>(std::stol(process)), SIGKILL);
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Started as one of the installer's helpers by the code under test: the
    // helper runs inside the case's sandbox already.
    if (const wxtest::ProgramMode::Entry entry = wxtest::ProgramMode::of(argc, argv)) return entry(argc, argv);
    enterSandbox();
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new SuiteSetUpFaults);
    testing::UnitTest::GetInstance()->listeners().Append(new RunPerCase);
    const int result = RUN_ALL_TESTS();
    const int leftRunning = checkNothingLeftRunning();
    return result != 0 ? result : leftRunning;
}
