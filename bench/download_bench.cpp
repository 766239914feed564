// Download benchmark (run by hand, see README.md): FileFetcher against curl
// over a local nginx, HTTP and HTTPS, through a relay that adds latency.
// Runs everything in a private network and mount namespace.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "config/options.h"
#include "core/md5.h"
#include "core/run_records.h"
#include "transfer/curl_handle.h"
#include "transfer/downloader.h"
#include "transfer/file_fetcher.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/tcp_relay.h"
#include "support/test_ca.h"
#include "support/test_support.h"

namespace {

struct Set {
    const char* name;
    int files;
    size_t size;
};

// Processor time of this process (the relay's threads included) and of its
// waited-for children (a curl run), user and system.
double processorSeconds() {
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        for (const timeval& t : {usage.ru_utime, usage.ru_stime}) total += t.tv_sec + t.tv_usec / 1e6;
    }
    return total;
}

// Wall time of the action; its processor time goes to `cpu` when given.
double seconds(const std::function<void()>& action, double* cpu = nullptr) {
    const double cpuStart = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    action();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (cpu != nullptr) *cpu = processorSeconds() - cpuStart;
    return wall;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void runOrDie(const std::vector<std::string>& argv) {
    const wxtest::RunResult result = wxtest::run(argv);
    if (result.status != 0) {
        std::fprintf(stderr, "%s failed: %s\n", argv[0].c_str(), result.err.c_str());
        std::exit(1);
    }
}

std::string body(size_t size, int seed) {
    std::string text(size, '\0');
    unsigned state = 2654435761u * static_cast<unsigned>(seed + 1);
    for (char& c : text) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return text;
}

// Which cells run: every one unless options narrow them.
struct Choice {
    int runs = 5;
    std::vector<bool> tls{false, true};
    std::vector<int> delays{0, 20, 100};
    std::vector<size_t> sets{0, 1, 2};
    bool oursOnly = false;   // FileFetcher alone (for strace and perf)
    bool cut = true;         // the cut body at the end
    bool each = false;       // every run's times, not only the medians
};

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: download_bench [RUNS] [--scheme http|https] [--delay MS] [--set 0|1|2] [--ours-only]"
                         " [--no-cut] [--each]\n");
    std::exit(2);
}

Choice parse(int argc, char** argv) {
    Choice choice;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--scheme" && hasValue) {
            const std::string scheme = argv[++i];
            if (scheme != "http" && scheme != "https") usage();
            choice.tls = {scheme == "https"};
        } else if (arg == "--delay" && hasValue) {
            choice.delays = {std::atoi(argv[++i])};
        } else if (arg == "--set" && hasValue) {
            const int set = std::atoi(argv[++i]);
            if (set < 0 || set > 2) usage();
            choice.sets = {static_cast<size_t>(set)};
        } else if (arg == "--ours-only") {
            choice.oursOnly = true;
        } else if (arg == "--no-cut") {
            choice.cut = false;
        } else if (arg == "--each") {
            choice.each = true;
        } else if (!arg.empty() && arg[0] != '-' && std::atoi(arg.c_str()) > 0) {
            choice.runs = std::atoi(arg.c_str());
        } else {
            usage();
        }
    }
    return choice;
}

} // namespace

int main(int argc, char** argv) {
    // The downloads read the run's records (the proxy, the options).
    RunRecords run;
    const Choice choice = parse(argc, argv);
    const int runs = choice.runs;
    const std::vector<Set> sets = {{"1 x 1 GiB", 1, size_t(1) << 30},
                                   {"10 x 20 MiB", 10, 20 * 1024 * 1024},
                                   {"1000 x 10 KiB", 1000, 10 * 1024}};
    wxtest::TempDir served;
    std::vector<std::vector<std::string>> names(sets.size());
    std::vector<std::vector<std::string>> sums(sets.size());
    for (size_t s : choice.sets) {
        for (int i = 0; i < sets[s].files; ++i) {
            const std::string name = "set" + std::to_string(s) + "/f" + std::to_string(i) + ".rpm";
            runOrDie({"mkdir", "-p", served / ("set" + std::to_string(s))});
            wxtest::writeFile(served / name, body(sets[s].size, i));
            names[s].push_back(name);
            sums[s].push_back(md5OfFile(served / name));
        }
    }
    wxtest::TestCa ca;
    wxtest::PrivateHost host;
    host.hostsFile = "127.0.0.1 localhost\n";
    const std::string report = wxtest::inPrivateHost(host, [&] {
        ca.trustOnlyThis();
        Options::instance().retryCount = 3;
        std::string out = "| set | scheme | delay ms | FileFetcher + MD5 | one curl | FileFetcher / curl throughput |"
                          " curl --parallel |\n|---|---|---|---|---|---|---|\n";
        for (bool tls : choice.tls) {
            wxtest::NginxOptions options;
            options.root = served.path();
            if (tls) {
                options.listenExtra = "ssl";
                options.serverExtra = ca.nginxDirectives();
            }
            wxtest::Nginx nginx(options);
            for (int delay : choice.delays) {
                wxtest::TcpRelay relay(nginx.port(), wxtest::RelayRule{delay, 0, -1, -1});
                const std::string base =
                    std::string(tls ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(relay.port()) + "/";
                for (size_t s : choice.sets) {
                    std::vector<double> ours, oneCurl, parallel;
                    for (int r = 0; r < runs; ++r) {
                        wxtest::TempDir target;
                        wxtest::TempDir t2;
                        double oursCpu = 0, curlCpu = 0;
                        auto runOurs = [&] {
                            // Each run of one fetcher starts without a connection, as a run of the installer does.
                            CurlHandlePool::clear();
                            FileFetcher fetcher(SourceUrl(base + "products.inf3"), target.path(), nullptr);
                            fetcher.setQuietProgress(true);
                            // The pages an earlier action left dirty are written out untimed, so that
                            // neither program pays for the other's writeback.
                            ::sync();
                            ours.push_back(seconds([&] {
                                for (size_t i = 0; i < names[s].size(); ++i) fetcher.getFile(names[s][i], sums[s][i]);
                            }, &oursCpu));
                        };
                        std::vector<std::string> all{"curl", "-sSf", "--noproxy", "*"};
                        for (size_t i = 0; i < names[s].size(); ++i) {
                            all.push_back("-o");
                            all.push_back(t2 / ("all" + std::to_string(i)));
                            all.push_back(base + names[s][i]);
                        }
                        auto runCurl = [&] {
                            ::sync();
                            oneCurl.push_back(seconds([&] { runOrDie(all); }, &curlCpu));
                        };
                        if (choice.oursOnly) {
                            runOurs();
                            if (choice.each)
                                std::fprintf(stderr, "  run %d: ours %.3f s (processor %.3f s)\n", r + 1, ours.back(),
                                             oursCpu);
                            continue;
                        }
                        // Every other run curl goes first: neither program always follows the
                        // removal of the files of the run before.
                        if (r % 2 == 0) {
                            runOurs();
                            runCurl();
                        } else {
                            runCurl();
                            runOurs();
                        }
                        std::vector<std::string> parallelArgs = all;
                        parallelArgs.insert(parallelArgs.begin() + 1, "--parallel");
                        ::sync();
                        parallel.push_back(seconds([&] { runOrDie(parallelArgs); }));
                        if (choice.each)
                            std::fprintf(stderr, "  run %d: ours %.3f s, one curl %.3f s (%.2f); processor %.3f s, %.3f s\n",
                                         r + 1, ours.back(), oneCurl.back(), oneCurl.back() / ours.back(), oursCpu,
                                         curlCpu);
                    }
                    char line[512];
                    if (choice.oursOnly)
                        std::snprintf(line, sizeof line, "| %s | %s | %d | %.2f s | | | |\n", sets[s].name,
                                      tls ? "https" : "http", delay, median(ours));
                    else
                        std::snprintf(line, sizeof line, "| %s | %s | %d | %.2f s | %.2f s | %.2f | %.2f s |\n",
                                      sets[s].name, tls ? "https" : "http", delay, median(ours), median(oneCurl),
                                      median(oneCurl) / median(ours), median(parallel));
                    out += line;
                    std::fputs(line, stderr);
                }
            }
        }
        if (!choice.cut || names[1].empty()) return out;
        // One 20 MiB body cut at 90%: bytes that cross the relay until the file is whole.
        wxtest::NginxOptions options;
        options.root = served.path();
        wxtest::Nginx nginx(options);
        const std::string name = names[1][0];
        const std::int64_t size = static_cast<std::int64_t>(sets[1].size);
        auto cutFirst = [&](int connection) {
            wxtest::RelayRule rule;
            if (connection == 0) rule.cutAfter = size * 9 / 10;
            return rule;
        };
        std::int64_t oursBytes = 0, curlBytes = 0;
        {
            wxtest::TcpRelay relay(nginx.port(), cutFirst);
            wxtest::TempDir target;
            downloadTimings().sleep = [](unsigned) {};
            FileFetcher fetcher(SourceUrl("http://127.0.0.1:" + std::to_string(relay.port()) + "/products.inf3"),
                                target.path(), nullptr);
            fetcher.setQuietProgress(true);
            fetcher.getFile(name, sums[1][0]);
            oursBytes = relay.bytesToClient();
        }
        {
            wxtest::TcpRelay relay(nginx.port(), cutFirst);
            wxtest::TempDir target;
            const std::string url = "http://127.0.0.1:" + std::to_string(relay.port()) + "/" + name;
            wxtest::run({"curl", "-sS", "--noproxy", "*", "-o", target / "f", url});
            runOrDie({"curl", "-sSf", "--noproxy", "*", "-C", "-", "-o", target / "f", url});
            curlBytes = relay.bytesToClient();
        }
        char line[256];
        std::snprintf(line, sizeof line, "\nOne 20 MiB body cut at 90%%: FileFetcher received %.3f x the file, "
                      "curl -C - %.3f x.\n", static_cast<double>(oursBytes) / size, static_cast<double>(curlBytes) / size);
        return out + line;
    });
    std::printf("%s", report.c_str());
    return report.rfind("CHILD FAILED", 0) == 0 ? 1 : 0;
}
