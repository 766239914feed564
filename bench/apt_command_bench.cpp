// The whole APT command against plain apt-get (run by hand, see README.md):
// `wendrix install talvo --components base,panel` from the sample source,
// signed and served by nginx on loopback, against `apt-get update && apt-get
// install` of the same three packages from the same source with the same
// key, both beside a system release of SYSTEM synthetic packages (a Debian
// release's size: every APT run of either side reads its lists), with APT's
// binary cache on and off. Each run has a fresh world in the tests' private
// namespaces. With "--account" it runs the command once per cache setting
// with the package tools wrapped, and lists each apt-get, apt-cache,
// apt-mark, dpkg and dpkg-query run the program started with its own time.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/mount.h>

#include "core/log.h"
#include "driver/program_world.h"
#include "support/private_host.h"
#include "support/test_support.h"

namespace {

const char* const kProductLine = "talvo/18.0.2/dist-debian-12-x86_64";
const std::vector<std::string> kPackages = {"talvo-bootstrap", "talvo-base", "talvo-panel"};
const char* const kTools[] = {"apt-get", "apt-cache", "apt-mark", "dpkg", "dpkg-query"};

double seconds(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

// A system release of `count` packages beside the world's own small one,
// with stanzas of a Debian list's usual size and fields.
void systemPackages(const std::string& root, int count) {
    const std::string suite = root + "/dists/bookworm";
    const std::string binary = suite + "/main/binary-amd64";
    wxtest::runChecked({"mkdir", "-p", binary});
    std::string packages;
    packages.reserve(static_cast<std::size_t>(count) * 700);
    char stanza[1024];
    for (int i = 0; i < count; ++i) {
        std::snprintf(stanza, sizeof stanza,
                      "Package: sys-%d\nVersion: 1.%d-1\nInstalled-Size: %d\nMaintainer: Bench <bench@example.test>\n"
                      "Architecture: amd64\nDepends: sys-%d (>= 1.0), sys-%d | sys-%d\nProvides: sys-virtual-%d\n"
                      "Description: synthetic system package %d\n a package of the benchmark's system release, as"
                      " long as a\n usual Debian description with its extended part.\nDescription-md5: "
                      "0123456789abcdef0123456789abcdef\nSection: misc\nPriority: optional\nFilename: "
                      "pool/main/s/sys-%d_1.%d-1_amd64.deb\nSize: %d\nMD5sum: 0123456789abcdef0123456789abcdef\n"
                      "SHA256: 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n\n",
                      i, i % 7, 100 + i % 900, (i + 1) % count, (i + 2) % count, (i + 3) % count, i % 500, i, i, i % 7,
                      1000 + i);
        packages += stanza;
    }
    wxtest::writeFile(binary + "/Packages", packages);
    wxtest::writeRelease(suite, "Debian");
    wxtest::writeFile("/etc/apt/sources.list.d/system-bench.sources",
                      "Types: deb\nURIs: file:" + root + "\nSuites: bookworm\nComponents: main\nTrusted: yes\n");
}

void setAptCache(bool on) {
    if (!on)
        wxtest::writeFile("/etc/apt/apt.conf.d/00bench-cache",
                          "Dir::Cache::pkgcache \"\";\nDir::Cache::srcpkgcache \"\";\n");
}

// The world of one run: the program's, the big system release, the cache
// setting, and the installer's own APT state empty.
struct BenchWorld {
    BenchWorld(int systemCount, bool cache) {
        if (::mount("tmpfs", "/var/cache", "tmpfs", 0, "mode=0755") != 0) fail("cannot mount /var/cache");
        world = std::make_unique<wxtest::ProgramWorld>();
        systemPackages(system.path(), systemCount);
        setAptCache(cache);
    }
    ~BenchWorld() {
        world.reset();
        ::umount2("/var/cache", MNT_DETACH);
    }
    wxtest::TempDir system;
    std::unique_ptr<wxtest::ProgramWorld> world;
};

void checkInstalled() {
    const std::string installed = wxtest::ProgramWorld::dpkgList();
    for (const std::string& name : kPackages)
        if (installed.find(name + " 18.0.2-1\n") == std::string::npos) fail("not installed: " + name + "\n" + installed);
}

std::vector<std::string> installArguments(const wxtest::ProgramWorld& world) {
    return {"install", "talvo", "--components", "base,panel", "--source", world.url()};
}

double throughProgram(int systemCount, bool cache) {
    BenchWorld bench(systemCount, cache);
    wxtest::RunResult result;
    const double took = seconds([&] { result = bench.world->run(installArguments(*bench.world)); });
    if (result.status != 0) fail("the program failed:\n" + result.out + result.err);
    checkInstalled();
    return took;
}

// With `account`, each of the two apt-get runs with its own time.
double plainApt(int systemCount, bool cache, std::string* account = nullptr) {
    BenchWorld bench(systemCount, cache);
    wxtest::writeFile("/etc/apt/keyrings/bench.asc", bench.world->key().armoured());
    wxtest::writeFile("/etc/apt/sources.list.d/talvo.list", "deb [signed-by=/etc/apt/keyrings/bench.asc] " +
                                                                 bench.world->url() + kProductLine + " bookworm main\n");
    std::vector<std::string> install = {"apt-get", "install", "-y", "-q"};
    install.insert(install.end(), kPackages.begin(), kPackages.end());
    double update = 0, installed = 0;
    const double took = seconds([&] {
        update = seconds([] {
            if (wxtest::run({"apt-get", "update", "-q"}).status != 0) fail("apt-get update failed");
        });
        installed = seconds([&] {
            const wxtest::RunResult done = wxtest::run(install, "", {"DEBIAN_FRONTEND=noninteractive"});
            if (done.status != 0) fail("apt-get install failed:\n" + done.out + done.err);
        });
    });
    checkInstalled();
    if (account != nullptr) {
        char lines[256];
        std::snprintf(lines, sizeof lines, "plain apt-get: the whole run %.2f s\n%.0f ms apt-get update\n%.0f ms apt-get install\n",
                      took, update * 1000, installed * 1000);
        *account += lines;
    }
    return took;
}

// The log's lines that come 30 ms or more after the line before them, each
// with that pause ("[2026-12-16 02:52:20.918853] text").
std::string logGaps(const std::string& log) {
    std::string gaps;
    double before = -1;
    std::string previous;
    std::size_t at = 0;
    while (at < log.size()) {
        std::size_t end = log.find('\n', at);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(at, end - at);
        at = end + 1;
        if (line.size() < 28 || line[0] != '[' || line[27] != ']') continue;
        const double clock = std::atof(line.substr(18, 9).c_str()) + 60 * std::atof(line.substr(15, 2).c_str());
        if (before >= 0 && clock - before >= 0.03) {
            char pause[64];
            std::snprintf(pause, sizeof pause, "%4.0f ms before: ", (clock - before) * 1000);
            gaps += pause + line.substr(29, 150) + "\n    after: " + previous.substr(29, 150) + "\n";
        }
        before = clock;
        previous = line;
    }
    return gaps;
}

// Each package tool the program starts, with its arguments and its own time.
std::string accounting(int systemCount, bool cache) {
    BenchWorld bench(systemCount, cache);
    wxtest::TempDir wrappers;
    const std::string record = wrappers / "runs";
    for (const char* tool : kTools)
        wxtest::writeFile(wrappers / tool,
                          std::string("#!/bin/sh\nstart=$(date +%s%N)\n/usr/bin/") + tool +
                              " \"$@\"\ncode=$?\nend=$(date +%s%N)\necho \"$(( (end - start) / 1000000 )) ms " + tool +
                              " $*\" >> " + record + "\nexit $code\n",
                          0755);
    const std::string path = "PATH=" + wrappers.path() + ":" + std::getenv("PATH");
    wxtest::RunResult result;
    const std::string::size_type logStart = wxtest::ProgramWorld::logSize();
    const double took = seconds([&] { result = bench.world->run(installArguments(*bench.world), {path}); });
    if (result.status != 0) fail("the program failed:\n" + result.out + result.err);
    checkInstalled();
    char head[128];
    std::snprintf(head, sizeof head, "\nAPT cache %s: the whole run %.2f s\n", cache ? "on" : "off", took);
    return head + wxtest::readFile(record) + "\nWhere the program's log stood still for 30 ms or more:\n" +
           logGaps(wxtest::ProgramWorld::logSince(logStart));
}

} // namespace

int main(int argc, char** argv) {
    bool account = false;
    std::vector<std::string> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--account") == 0) account = true;
        else numbers.push_back(argv[i]);
    }
    const int runs = numbers.size() > 0 ? std::atoi(numbers[0].c_str()) : 5;
    const int systemCount = numbers.size() > 1 ? std::atoi(numbers[1].c_str()) : 60000;
    Log::consoleLevel = -1;
    const std::string result = wxtest::inPrivateHost({}, [&] {
        std::string text;
        if (account) {
            for (bool cache : {true, false}) {
                text += accounting(systemCount, cache);
                plainApt(systemCount, cache, &text);
            }
            return text;
        }
        text = "| system packages | APT cache | wendrix install: wall s | apt-get update && install: wall s | ratio |\n"
               "|---|---|---|---|---|\n";
        for (bool cache : {true, false}) {
            std::vector<double> program, plain;
            for (int run = 0; run < runs; ++run) {
                program.push_back(throughProgram(systemCount, cache));
                plain.push_back(plainApt(systemCount, cache));
            }
            char line[256];
            std::snprintf(line, sizeof line, "| %d | %s | %.2f | %.2f | %.2f |\n", systemCount, cache ? "on" : "off",
                          median(program), median(plain), median(program) / median(plain));
            text += line;
            std::fputs(line, stderr);
        }
        return text;
    });
    std::fputs(result.c_str(), stdout);
    return 0;
}
