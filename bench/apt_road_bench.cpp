// APT road benchmark (run by hand, see README.md): tiny .deb packages, flat
// and as one dependency chain, installed through the installer's APT road
// (configure, batch availability, apt-get's plan, one apt-get install)
// against a plain "apt-get update && apt-get install", each with APT's binary
// cache (pkgcache.bin, kept between APT's runs) on and off; and one batch
// "apt-cache policy" of many names against one call per name. Everything
// runs in private mount, network and PID namespaces over empty APT and dpkg
// state, as the tests do; the PID namespace makes the number of processes
// each variant starts visible.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "catalogue/build.h"
#include "config/options.h"
#include "core/log.h"
#include "core/run_records.h"
#include "installers/apt_world.h"
#include "installers/debian_apt_configurator.h"
#include "installers/install_deb.h"
#include "installers/installer_fixture.h"
#include "packages/deb_package.h"
#include "packages/repository.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "config/source_url.h"
#include "support/private_host.h"
#include "support/test_support.h"

namespace {

// Builds a table of medians from repeated timed runs. main forks a child into a new PID namespace.
// For each size and shape the child makes one mirror, and for each cache setting it lets
// throughRoad and plainApt take turns over it. Both set up their own empty APT world first and
// hand only the work to be compared to measure, which reads the clock and counts processes with
// pidProbe. The text goes back to the parent through a pipe, and a child that ends badly turns
// into a result starting with "failed" and exit status 1.
struct Measure {
    double seconds = 0;
    long processes = 0;
};

// The PID the next child would get, less one: in a PID namespace of our own
// the difference of two probes is the number of processes started between.
long pidProbe() {
    const pid_t child = fork();
    // _exit leaves at once, without flushing the stdio buffers copied from the parent or running
    // its exit handlers.
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// The clock runs strictly between the two probes, so neither fork is part of the time. Only work
// inside this PID namespace may run meanwhile, since whatever starts there takes a number and is
// counted.
Measure measure(const std::function<void()>& action) {
    const long before = pidProbe();
    const auto start = std::chrono::steady_clock::now();
    action();
    Measure m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The second probe takes a PID itself, hence the extra one. If the first probe got 10 and the
    // action started 11, 12 and 13, the second gets 14, and 14 - 10 - 1 = 3.
    m.processes = pidProbe() - before - 1;
    return m;
}

// Takes a copy because it sorts. The order goes by time alone, so the process count returned
// belongs to the run with the median time and is no median of its own. With four runs index 2 is
// taken, the slower of the middle two; there must be at least one run.
Measure median(std::vector<Measure> values) {
    std::sort(values.begin(), values.end(), [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
    return values[values.size() / 2];
}

// In a chain each package depends on the next and the last on none: with a count of 3, wx-bench-0
// needs 1 and 1 needs 2, so asking for 0 brings in the whole set. A flat set has no dependencies.
std::vector<wxtest::DebRecipe> recipes(int count, bool chain) {
    std::vector<wxtest::DebRecipe> list;
    for (int i = 0; i < count; ++i) {
        const std::string next = "wx-bench-" + std::to_string(i + 1);
        list.push_back(wxtest::debRecipe("wx-bench-" + std::to_string(i), "1.0-1",
                                         chain && i + 1 < count ? "Depends: " + next + "\n" : ""));
    }
    return list;
}

// The names the selection asks for: all of a flat set, the head of a chain.
std::vector<std::string> requested(int count, bool chain) {
    std::vector<std::string> names;
    for (int i = 0; i < (chain ? 1 : count); ++i) names.push_back("wx-bench-" + std::to_string(i));
    return names;
}

void mountEmpty(const char* place) {
    if (::mount("tmpfs", place, "tmpfs", 0, "mode=1777") != 0) {
        std::perror(place);
        std::exit(1);
    }
}

// Members are destroyed in reverse order, so the configurator goes before the sources and the
// repository it was given pointers to. Keep it declared last.
struct Road {
    explicit Road(const std::string& mirror, const std::shared_ptr<Build>& build) : sources(&repository) {
        sources.addBuildSources(FileFetcher(SourceUrl(mirror + "/"), target.path(), nullptr), build);
        configurator = std::make_unique<DebianAPTConfigurator>(mirror + "/", nullptr, &sources, &repository,
                                                               InstallChoices::of(Options::instance()));
    }
    wxtest::TempDir target;
    Repository repository;
    SourceManager sources;
    std::unique_ptr<DebianAPTConfigurator> configurator;
};

// With the binary cache off every APT run parses the package lists again.
void setAptCache(bool on) {
    // Nothing is written for "on", because APT keeps its binary cache by default. An empty file
    // name in these two settings is what turns it off.
    if (!on)
        wxtest::writeFile("/etc/apt/apt.conf.d/00bench-cache", "Dir::Cache::pkgcache \"\";\nDir::Cache::srcpkgcache \"\";\n");
}

// The world, the cache setting and the reading of the build's sources come before the clock
// starts. Configuring APT and restoring it afterwards are inside, as part of what the road costs.
Measure throughRoad(const std::string& mirror, const std::shared_ptr<Build>& build, int count, bool chain,
                    bool cache) {
    wxtest::AptWorld world;
    setAptCache(cache);
    Road road(mirror, build);
    return measure([&] {
        road.configurator->configureSystem();
        std::vector<std::string> all;
        // The batch names the whole set even for a chain, though only the head is requested below.
        for (int i = 0; i < count; ++i) all.push_back("wx-bench-" + std::to_string(i));
        road.configurator->prepareAvailablePackagesList(all.begin(), all.end());
        wxtest::SelectionTree selection;
        for (const std::string& name : requested(count, chain))
            selection.request(name, road.repository, name, "1.0-1");
        std::unique_ptr<Installer> made(wxtest::installerOf(*road.configurator, selection.manager(), &road.repository));
        InstallDeb& installer = dynamic_cast<InstallDeb&>(*made);
        cpkgs_t& list = installer.resolvePackages();
        installer.installPackages(list, false);
        road.configurator->restoreIfConfigured();
    });
}

// Only the two apt-get runs are timed; the source list is written beforehand. A failure exits the
// forked child with status 1, which main's parent side reports as a failed benchmark.
Measure plainApt(const std::string& mirror, int count, bool chain, bool cache) {
    wxtest::AptWorld world;
    setAptCache(cache);
    wxtest::writeFile("/etc/apt/sources.list.d/bench.list",
                      "deb [trusted=yes] file://" + mirror + "/wx/1.0/dist bookworm main\n");
    return measure([&] {
        if (wxtest::run({"apt-get", "update", "-qq"}).status != 0) std::exit(1);
        std::vector<std::string> argv = {"apt-get", "install", "-y", "-qq"};
        for (const std::string& name : requested(count, chain)) argv.push_back(name);
        if (wxtest::run(argv, "", {"DEBIAN_FRONTEND=noninteractive"}).status != 0) std::exit(1);
    });
}

} // namespace

int main(int argc, char** argv) {
    // The measured work reads the run's records (options, running system).
    RunRecords run;
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    std::vector<int> sizes = {50, 200};
    // A second argument of 80 measures that size alone. 0, or text that is no number, leaves no
    // sizes, so only the comparison of name lookups remains; a third argument of 0 drops that one
    // instead.
    if (argc > 2) sizes = std::atoi(argv[2]) > 0 ? std::vector<int>{std::atoi(argv[2])} : std::vector<int>{};
    const int names = argc > 3 ? std::atoi(argv[3]) : 500;
    Log::consoleLevel = -1;
    const std::string result = wxtest::inPrivateHost({}, [&] {
        for (const char* place : {"/tmp", "/var/log", "/var/cache"}) mountEmpty(place);
        // unshare does not move the caller itself: only children forked afterwards live in the new
        // PID namespace. That is why the measuring happens in a fork.
        if (::unshare(CLONE_NEWPID) != 0) {
            std::perror("unshare");
            std::exit(1);
        }
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) std::exit(1);
        const pid_t inside = fork();
        if (inside == 0) {
            ::close(pipeFds[0]);
            // Set after the fork, so it changes the options of the child only.
            Options::instance().skipGpgCheck = true;
            std::string text = "| packages | shape | APT cache | APT road: wall s | processes | plain apt-get: wall s | "
                               "processes | road / plain |\n|---|---|---|---|---|---|---|---|\n";
            for (int count : sizes) {
                for (bool chain : {false, true}) {
                    wxtest::TempDir mirror;
                    // One build serves all runs of this size and shape, so making the packages is
                    // never timed.
                    const auto build = wxtest::productBuild(mirror.path(), "wx", "WX_1", recipes(count, chain));
                    for (bool cache : {true, false}) {
                        std::vector<Measure> road, plain;
                        // The two sides alternate, so that a slow change in the machine's load
                        // touches both alike.
                        for (int run = 0; run < runs; ++run) {
                            road.push_back(throughRoad(mirror.path(), build, count, chain, cache));
                            plain.push_back(plainApt(mirror.path(), count, chain, cache));
                        }
                        // The last column divides the two median times: 3.00 s against 2.00 s
                        // gives 1.50, and above 1 the road is the slower one.
                        const Measure r = median(road), p = median(plain);
                        char line[256];
                        std::snprintf(line, sizeof line, "| %d | %s | %s | %.2f | %ld | %.2f | %ld | %.2f |\n", count,
                                      chain ? "chain" : "flat", cache ? "on" : "off", r.seconds, r.processes,
                                      p.seconds, p.processes, r.seconds / p.seconds);
                        text += line;
                        std::fputs(line, stderr);
                    }
                }
            }
            if (names > 0) {
                wxtest::TempDir mirror;
                const auto build = wxtest::productBuild(mirror.path(), "wx", "WX_1", recipes(names, false));
                wxtest::AptWorld world;
                Road road(mirror.path(), build);
                // Configured once for all the batch runs below, whose fresh configurators do not
                // configure the system themselves.
                road.configurator->configureSystem();
                std::vector<std::string> all;
                for (int i = 0; i < names; ++i) all.push_back("wx-bench-" + std::to_string(i));
                std::vector<Measure> batch, single;
                for (int run = 0; run < runs; ++run) {
                    batch.push_back(measure([&] {
                        // A new object for each run, so that no run can be answered from what an
                        // earlier one has kept.
                        DebianAPTConfigurator fresh(mirror.path() + "/", nullptr, &road.sources, &road.repository,
                                                    InstallChoices::of(Options::instance()));
                        fresh.prepareAvailablePackagesList(all.begin(), all.end());
                    }));
                    // A configurator that was never handed a batch asks APT for each name.
                    DebianAPTConfigurator asker(mirror.path() + "/", nullptr, &road.sources, &road.repository,
                                                InstallChoices::of(Options::instance()));
                    asker.configureSystem();
                    single.push_back(measure([&] {
                        for (const std::string& name : all) asker.getAvailablePackage(name);
                    }));
                }
                // Only after the last run, since the lookups above work on the configured APT
                // state.
                road.configurator->restoreIfConfigured();
                const Measure b = median(batch), s = median(single);
                char line[256];
                std::snprintf(line, sizeof line,
                              "\n| %d names | wall s | processes |\n|---|---|---|\n| one batch apt-cache policy | %.2f | "
                              "%ld |\n| one call per name | %.2f | %ld |\n",
                              names, b.seconds, b.processes, s.seconds, s.processes);
                text += line;
                std::fputs(line, stderr);
            }
            // The parent is already reading, so a text larger than the pipe holds does not block
            // for good.
            if (::write(pipeFds[1], text.data(), text.size()) < 0) _exit(1);
            _exit(0);
        }
        ::close(pipeFds[1]);
        std::string text;
        char buffer[4096];
        // read reports the end only when every write end is closed, which is why the parent closed
        // its own first. Waiting for the child before draining the pipe could leave both stuck.
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
        int status = 0;
        waitpid(inside, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "failed\n" + text;
    });
    std::fputs(result.c_str(), stdout);
    // A finished result starts with the table's "| packages" head, so the prefix cannot be
    // mistaken for one.
    return result.rfind("failed", 0) == 0 ? 1 : 0;
}
