// Download benchmark (run by hand, see README.md): FileFetcher against curl
// over a local nginx, HTTP and HTTPS, through a relay that adds latency.
// Runs everything in a private network and mount namespace.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "config/options.h"
#include "core/md5.h"
#include "transfer/curl_handle.h"
#include "transfer/downloader.h"
#include "transfer/file_fetcher.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/tcp_relay.h"
#include "support/test_ca.h"
#include "support/test_support.h"

namespace {

// Fills one table row for each chosen scheme, delay and file set, then measures how many bytes a
// broken transfer costs. main writes the files and their MD5 sums first, then starts one nginx per
// scheme and one TcpRelay per delay; both programs are given the relay's port, so they meet the
// same latency. Each run is timed by measure, which keeps the relay's processor time apart from
// the program's, and the rows show medians of these costs. The command line, read by parse into a
// Choice, decides which cells run and what load competes with them.
struct Set {
    const char* name;
    int files;
    size_t size;
};

// Processor time (user and system) of this process, the relay's threads
// included, or of its waited-for children (a curl run).
double processorSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    double total = 0;
    // Each part is whole seconds plus microseconds: 1 s and 250000 us add 1.25.
    for (const timeval& t : {usage.ru_utime, usage.ru_stime}) total += t.tv_sec + t.tv_usec / 1e6;
    return total;
}

// What one timed action cost: its wall time and the processor time of the
// program measured, without the relay's.
struct Cost {
    double wall = 0;
    double processor = 0;
    double relay = 0;
};

// `who`: RUSAGE_SELF when the action downloads in this process (the relay's
// threads are then taken out), RUSAGE_CHILDREN when a child does.
Cost measure(const std::function<void()>& action, int who, const wxtest::TcpRelay& relay) {
    // The counters only grow, so the cost is the difference of two readings. For RUSAGE_CHILDREN
    // the action must have waited for its child, or the child's time does not show up in the
    // second reading.
    const double cpuStart = processorSeconds(who);
    const double relayStart = relay.processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    action();
    Cost cost;
    cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.relay = relay.processorSeconds() - relayStart;
    cost.processor = processorSeconds(who) - cpuStart;
    // The relay's threads run in this process and so are in its own total: 3.0 s for the process
    // with 1.2 s for the relay leaves 1.8 s. A child's time never contains them, so nothing is
    // taken off there.
    if (who == RUSAGE_SELF) cost.processor -= cost.relay;
    return cost;
}

// The one-minute average, or -1 when the system gives none; the table then shows -1.0.
double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Processes that keep cores busy for the whole benchmark, as other builds
// would: a competing load that is the same from run to run.
class BusyLoops {
public:
    // The loops are not waited for while they run, so their processor time stays out of
    // RUSAGE_CHILDREN and out of curl's figures. The destructor's waitpid adds it, so the object
    // must outlive the last measurement.
    explicit BusyLoops(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                // Ends with the benchmark, however it ends.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                // If the parent died before prctl took effect, no signal will come any more. The
                // child then finds itself adopted by process 1 and leaves.
                if (::getppid() == 1) ::_exit(0);
                // volatile makes each step of the counter an observable access, so the compiler
                // may not drop the loop.
                for (volatile unsigned long spin = 0;; ++spin) {}
            }
            // A failed fork is skipped and leaves fewer loops. Its -1 must never reach the list,
            // since kill(-1, ...) in the destructor would signal every process it may.
            if (child > 0) children.push_back(child);
        }
    }
    ~BusyLoops() {
        // All are killed before the first is waited for, so they stop together.
        for (pid_t child : children) ::kill(child, SIGKILL);
        for (pid_t child : children) ::waitpid(child, nullptr, 0);
    }
    // A copy would kill and wait for the same children a second time.
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::vector<pid_t> children;
};

// With an even number of values this is the upper of the middle two. There must be at least one
// value; main's mid checks for that, and parse accepts only run counts above 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// For commands whose failure would make the figures meaningless: it prints the command's error
// output and ends the process.
void runOrDie(const std::vector<std::string>& argv) {
    const wxtest::RunResult result = wxtest::run(argv);
    if (result.status != 0) {
        std::fprintf(stderr, "%s failed: %s\n", argv[0].c_str(), result.err.c_str());
        std::exit(1);
    }
}

// Pseudo-random bytes that depend only on size and seed, so each benchmark run serves the same
// contents, while files of one set differ by their index. The + 1 keeps seed 0 from starting at
// state 0.
std::string body(size_t size, int seed) {
    std::string text(size, '\0');
    unsigned state = 2654435761u * static_cast<unsigned>(seed + 1);
    for (char& c : text) {
        state = state * 1103515245u + 12345u;
        // The top byte is used because the low bits of such a generator repeat after very short
        // periods.
        c = static_cast<char>(state >> 24);
    }
    return text;
}

// Which cells run: every one unless options narrow them.
struct Choice {
    int runs = 5;
    std::vector<bool> tls{false, true};
    std::vector<int> delays{0, 20, 100};
    // Indexes into main's table of sets.
    std::vector<size_t> sets{0, 1, 2};
    bool oursOnly = false;   // FileFetcher alone (for strace and perf)
    bool cut = true;         // the cut body at the end
    bool each = false;       // every run's times, not only the medians
    int busy = 0;            // busy loops competing for the cores
    bool parallel = true;    // curl --parallel as a reference
    std::vector<std::string> curlWrap;  // a command that runs curl (valgrind, strace)
};

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: download_bench [RUNS] [--scheme http|https] [--delay MS] [--set 0|1|2] [--ours-only]"
                         " [--no-cut] [--each] [--busy N] [--no-parallel] [--curl-wrap 'CMD ARGS']\n");
    std::exit(2);
}

// An option that lacks its value matches no branch above the last and ends in usage, as does a run
// count of 0 or an unknown word. A repeated option replaces the earlier value, except --curl-wrap,
// which appends.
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
        } else if (arg == "--busy" && hasValue) {
            choice.busy = std::atoi(argv[++i]);
        } else if (arg == "--curl-wrap" && hasValue) {
            // Split at white space only; quotes inside the value have no effect.
            std::istringstream words(argv[++i]);
            for (std::string word; words >> word;) choice.curlWrap.push_back(word);
        } else if (arg == "--no-parallel") {
            choice.parallel = false;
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
    const Choice choice = parse(argc, argv);
    const int runs = choice.runs;
    const std::vector<Set> sets = {{"1 x 1 GiB", 1, size_t(1) << 30},
                                   {"10 x 20 MiB", 10, 20 * 1024 * 1024},
                                   {"1000 x 10 KiB", 1000, 10 * 1024}};
    wxtest::TempDir served;
    // Both lists keep a place for every set, but only the chosen ones are filled, so an empty
    // entry means that the files were not written.
    std::vector<std::vector<std::string>> names(sets.size());
    std::vector<std::vector<std::string>> sums(sets.size());
    for (size_t s : choice.sets) {
        for (int i = 0; i < sets[s].files; ++i) {
            const std::string name = "set" + std::to_string(s) + "/f" + std::to_string(i) + ".rpm";
            runOrDie({"mkdir", "-p", served / ("set" + std::to_string(s))});
            wxtest::writeFile(served / name, body(sets[s].size, i));
            names[s].push_back(name);
            // Taken from the file as written. The same sum is later handed to FileFetcher and to
            // md5sum.
            sums[s].push_back(md5OfFile(served / name));
        }
    }
    wxtest::TestCa ca;
    wxtest::PrivateHost host;
    // The https URLs name localhost, so it has to resolve inside the private host.
    host.hostsFile = "127.0.0.1 localhost\n";
    const std::string report = wxtest::inPrivateHost(host, [&] {
        ca.trustOnlyThis();
        Options::instance().retryCount = 3;
        std::string out =
            "| set | scheme | delay ms | load at start | FileFetcher + MD5 | one curl | time ratio (ours / curl) |"
            " processor, ours | processor, curl | processor ratio | processor, md5sum after curl |"
            " processor ratio (ours / curl + md5sum) | relay, ours | relay, curl | curl --parallel |\n"
            "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
        // Started before the first cell and alive until the report is complete, so all rows meet
        // the same competing load.
        BusyLoops busy(choice.busy);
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
                    // Read before this cell's runs. Being an average over a minute, it still holds
                    // work of the cell before, and the busy loops.
                    const double load = loadAverage();
                    std::vector<Cost> ours, oneCurl, md5sum;
                    std::vector<double> parallel;
                    for (int r = 0; r < runs; ++r) {
                        wxtest::TempDir target;
                        wxtest::TempDir t2;
                        auto runOurs = [&] {
                            // Each run of one fetcher starts without a connection, as a run of the installer does.
                            CurlHandlePool::clear();
                            FileFetcher fetcher(SourceUrl(base + "products.inf3"), target.path(), nullptr);
                            fetcher.setQuietProgress(true);
                            // The pages an earlier action left dirty are written out untimed, so that
                            // neither program pays for the other's writeback.
                            ::sync();
                            // The sum is passed along, so checking the file is part of our time
                            // and processor cost.
                            ours.push_back(measure([&] {
                                for (size_t i = 0; i < names[s].size(); ++i) fetcher.getFile(names[s][i], sums[s][i]);
                            }, RUSAGE_SELF, relay));
                        };
                        // The wrapper's words come first and curl becomes its argument. --noproxy
                        // keeps a proxy from the environment from leading curl past the relay.
                        std::vector<std::string> all = choice.curlWrap;
                        for (const char* word : {"curl", "-sSf", "--noproxy", "*"}) all.push_back(word);
                        // All files go to one curl process, which can reuse its connection just as
                        // one fetcher can.
                        for (size_t i = 0; i < names[s].size(); ++i) {
                            all.push_back("-o");
                            all.push_back(t2 / ("all" + std::to_string(i)));
                            all.push_back(base + names[s][i]);
                        }
                        // What checking curl's files afterwards costs: our side sums while
                        // the bytes arrive, curl does not sum at all.
                        std::vector<std::string> check{"md5sum", "--quiet", "-c", t2 / "sums"};
                        std::string sumsText;
                        // The format md5sum -c reads: the sum, two spaces, the path. A wrong file
                        // makes it fail, and runOrDie then ends the benchmark.
                        for (size_t i = 0; i < names[s].size(); ++i)
                            sumsText += sums[s][i] + "  " + (t2 / ("all" + std::to_string(i))) + "\n";
                        wxtest::writeFile(t2 / "sums", sumsText);
                        auto runCurl = [&] {
                            ::sync();
                            // Downloading and summing are measured apart, so the table can compare
                            // our processor time with curl alone and with both together.
                            oneCurl.push_back(measure([&] { runOrDie(all); }, RUSAGE_CHILDREN, relay));
                            md5sum.push_back(measure([&] { runOrDie(check); }, RUSAGE_CHILDREN, relay));
                        };
                        if (choice.oursOnly) {
                            runOurs();
                            if (choice.each)
                                std::fprintf(stderr, "  run %d: ours %.3f s (processor %.3f s, relay %.3f s)\n", r + 1,
                                             ours.back().wall, ours.back().processor, ours.back().relay);
                            // The curl lists stay empty, and the row shows 0 for their values and
                            // ratios.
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
                        if (choice.parallel) {
                            std::vector<std::string> parallelArgs = all;
                            // The option belongs right behind the word curl. With a wrapper of two
                            // words curl stands at index 2 and the option goes in at 3; without
                            // one it goes in at 1.
                            parallelArgs.insert(parallelArgs.begin() + choice.curlWrap.size() + 1, "--parallel");
                            ::sync();
                            // Always last in its run and written over the files curl left before,
                            // so it takes no part in the alternation. Only its wall time is kept.
                            parallel.push_back(measure([&] { runOrDie(parallelArgs); }, RUSAGE_CHILDREN, relay).wall);
                        }
                        if (choice.each)
                            std::fprintf(stderr,
                                         "  run %d: ours %.3f s, one curl %.3f s (%.2f); processor %.3f s, %.3f s;"
                                         " relay %.3f s, %.3f s\n",
                                         r + 1, ours.back().wall, oneCurl.back().wall,
                                         ours.back().wall / oneCurl.back().wall, ours.back().processor,
                                         oneCurl.back().processor, ours.back().relay, oneCurl.back().relay);
                    }
                    // Each field gets its own median, so the values in one row may come from
                    // different runs.
                    auto mid = [](const std::vector<Cost>& costs, double Cost::*field) {
                        std::vector<double> values;
                        for (const Cost& cost : costs) values.push_back(cost.*field);
                        return values.empty() ? 0.0 : median(values);
                    };
                    char line[512];
                    const double oursWall = mid(ours, &Cost::wall), curlWall = mid(oneCurl, &Cost::wall);
                    const double oursCpu = mid(ours, &Cost::processor), curlCpu = mid(oneCurl, &Cost::processor);
                    const double sumCpu = mid(md5sum, &Cost::processor);
                    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
                    // With 2.0 s of processor time for ours, 1.0 s for curl and 1.5 s for md5sum
                    // the two ratios are 2.00 and 0.80. The parallel time is cut to five
                    // characters, 1.234567 to 1.234, and stays blank if it was not measured.
                    std::snprintf(line, sizeof line,
                                  "| %s | %s | %d | %.1f | %.3f s | %.3f s | %.2f | %.3f s | %.3f s | %.2f | %.3f s |"
                                  " %.2f | %.3f s | %.3f s | %s |\n",
                                  sets[s].name, tls ? "https" : "http", delay, load, oursWall, curlWall,
                                  ratio(oursWall, curlWall), oursCpu, curlCpu, ratio(oursCpu, curlCpu), sumCpu,
                                  ratio(oursCpu, curlCpu + sumCpu), mid(ours, &Cost::relay), mid(oneCurl, &Cost::relay),
                                  parallel.empty() ? "" : (std::to_string(median(parallel)).substr(0, 5) + " s").c_str());
                    out += line;
                    std::fputs(line, stderr);
                }
            }
        }
        // The cut test borrows the first file of set 1, so a choice without that set ends here
        // too.
        if (!choice.cut || names[1].empty()) return out;
        // One 20 MiB body cut at 90%: bytes that cross the relay until the file is whole.
        wxtest::NginxOptions options;
        options.root = served.path();
        wxtest::Nginx nginx(options);
        const std::string name = names[1][0];
        const std::int64_t size = static_cast<std::int64_t>(sets[1].size);
        auto cutFirst = [&](int connection) {
            wxtest::RelayRule rule;
            // Only the first connection is cut, after 18874368 of 20971520 bytes; later ones get
            // the default rule. Multiplying before dividing keeps the integer result exact.
            if (connection == 0) rule.cutAfter = size * 9 / 10;
            return rule;
        };
        std::int64_t oursBytes = 0, curlBytes = 0;
        {
            wxtest::TcpRelay relay(nginx.port(), cutFirst);
            wxtest::TempDir target;
            // Only bytes count here, so the pauses between attempts are skipped.
            downloadTimings().sleep = [](unsigned) {};
            FileFetcher fetcher(SourceUrl("http://127.0.0.1:" + std::to_string(relay.port()) + "/products.inf3"),
                                target.path(), nullptr);
            fetcher.setQuietProgress(true);
            // One call has to get over the cut by itself. Resuming gives a figure near 1.0 times
            // the file, starting again about 1.9: the 0.9 already received and one whole file.
            fetcher.getFile(name, sums[1][0]);
            oursBytes = relay.bytesToClient();
        }
        {
            wxtest::TcpRelay relay(nginx.port(), cutFirst);
            wxtest::TempDir target;
            const std::string url = "http://127.0.0.1:" + std::to_string(relay.port()) + "/" + name;
            // Expected to fail at the cut, so its status is ignored. The next call resumes from
            // the length of the partial file and must succeed; one relay counts the bytes of both.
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
    // A complete report starts with the table's "| set" head, so this prefix marks a run that did
    // not finish.
    return report.rfind("CHILD FAILED", 0) == 0 ? 1 : 0;
}
