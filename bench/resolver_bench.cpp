// resolver_bench: measures our resolver against testsolv and apt-get -s on
// synthetic repositories, judges every answer with a checker of its own, and
// checks that the install and removal sets agree where the request leaves no
// choice.
//
//   resolver_bench [--sizes 1000,10000,50000] [--runs 5] [--seed 12] [--work DIR]
//                  [--scenarios NAME,...] [--timeout SECONDS] [--check] [--require-resolver]
//                  [--log file|off|refused] [--plans DIR [--store-plans]] [--shapes]
//
// For every size it generates the repository in its three forms below
// DIR/size-N, reads the Debian form into a private apt state, then runs every
// scenario with each solver: one untimed warm-up run and --runs timed ones,
// reporting the median wall time and peak resident memory; a run past the
// timeout (600 s) is killed and counts as unsolved. --check runs each
// solver once and reports soundness and agreement only. Exit status 1 when
// an answer is not sound, a scenario without choices is unsolved by a peer
// or the sets disagree, or (--require-resolver) a peer solves a scenario
// that the resolver does not.
//
// --log sets what the resolver's log does: "file" (the default) writes it at
// the program's default level 2 into a file of the size's directory, "off"
// writes no log file, "refused" names a log file that cannot be opened.
//
// --plans DIR runs only our resolver, once per scenario, and compares its
// answer byte for byte with DIR/size-N/<scenario>.plan (an unsolved request
// reads "unsolved"); any difference fails. With --store-plans the answers
// are written there instead. The stored plans of the repository are in
// bench/plans: every change of the resolver that is meant to keep its
// decisions must keep them.
//
// --shapes adds the shapes of unseen repositories to the universe
// (synthetic_repo.h, addUnseenShapes) and runs their scenarios only, below
// DIR/size-N-shapes (their plans: bench/plans/size-N-shapes).

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/error.h"
#include "peer_runs.h"
#include "plan_judge.h"
#include "synthetic_repo.h"

namespace {

struct Options {
    std::vector<size_t> sizes{1000, 10000, 50000};
    int runs = 5;
    uint64_t seed = 12;
    std::string work = "/tmp/wx-resolver-bench";
    std::vector<std::string> scenarios;  // empty: all
    unsigned timeout = 600;
    bool check = false;
    bool requireResolver = false;
    std::string log = "file";
    std::string plans;  // empty: no plan comparison
    bool storePlans = false;
    bool shapes = false;
};

const char kUsage[] =
    "usage: resolver_bench [--sizes N,...] [--runs N] [--seed N] [--work DIR] [--scenarios NAME,...]\n"
    "                      [--timeout SECONDS] [--check] [--require-resolver]\n"
    "                      [--log file|off|refused] [--plans DIR [--store-plans]] [--shapes]\n";

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

Options parseOptions(int argc, char** argv) {
    Options o;
    auto value = [&](int& i) -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument(std::string(argv[i]) + " needs a value");
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sizes") {
            o.sizes.clear();
            for (const std::string& s : splitCommas(value(i))) o.sizes.push_back(std::stoul(s));
        } else if (arg == "--runs") {
            o.runs = std::max(1, std::stoi(value(i)));
        } else if (arg == "--seed") {
            o.seed = std::stoull(value(i));
        } else if (arg == "--work") {
            o.work = value(i);
        } else if (arg == "--scenarios") {
            o.scenarios = splitCommas(value(i));
        } else if (arg == "--timeout") {
            o.timeout = static_cast<unsigned>(std::stoul(value(i)));
        } else if (arg == "--check") {
            o.check = true;
        } else if (arg == "--require-resolver") {
            o.requireResolver = true;
        } else if (arg == "--log") {
            o.log = value(i);
            if (o.log != "file" && o.log != "off" && o.log != "refused") throw std::invalid_argument("--log: file, off or refused");
        } else if (arg == "--plans") {
            o.plans = value(i);
        } else if (arg == "--store-plans") {
            o.storePlans = true;
        } else if (arg == "--shapes") {
            o.shapes = true;
        } else {
            throw std::invalid_argument("unknown argument " + arg);
        }
    }
    if (o.sizes.empty()) throw std::invalid_argument("no size given");
    if (o.work.empty() || o.work[0] != '/') throw std::invalid_argument("--work needs an absolute path");
    if (o.storePlans && o.plans.empty()) throw std::invalid_argument("--store-plans needs --plans DIR");
    return o;
}

void makeDir(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    }
}

std::string ownDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) throw std::runtime_error("cannot find the program's own directory");
    std::string path(buffer, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

enum Solver { TESTSOLV, APT, RESOLVER, SOLVER_COUNT };
const char* const kSolverNames[SOLVER_COUNT] = {"testsolv", "apt-get", "resolver"};

struct Result {
    bench::Outcome outcome;
    double wall = 0;     // median seconds
    double peakMiB = 0;  // median
    std::string unsound;  // the judge's faults of a solved answer
    std::string verdict;

    bool sound() const { return outcome.solved && unsound.empty(); }
};

struct ScenarioResults {
    size_t size = 0;
    std::string scenario;
    bool hasChoices = false;
    Result solver[SOLVER_COUNT];
};

std::string verdictAgainst(const bench::Outcome& reference, const bench::Outcome& other, bool hasChoices) {
    if (!other.solved) return "unsolved: " + other.problem;
    if (!reference.solved) return "testsolv unsolved";
    const bool same = other.installs == reference.installs && other.removes == reference.removes;
    if (hasChoices) return same ? "same sets (choices)" : "other sets (choices)";
    return same ? "agrees" : "DIFFERS";
}

// Lists the first differences, for the log of a failed agreement.
void describeDifference(const bench::Outcome& reference, const bench::Outcome& other, const std::string& name) {
    size_t shown = 0;
    auto onlyIn = [&shown](const std::set<std::string>& a, const std::set<std::string>& b, const std::string& what) {
        for (const std::string& p : a) {
            if (b.count(p) == 0 && shown++ < 20) std::cout << "    only " << what << ": " << p << '\n';
        }
    };
    onlyIn(reference.installs, other.installs, "testsolv installs");
    onlyIn(other.installs, reference.installs, name + " installs");
    onlyIn(reference.removes, other.removes, "testsolv removes");
    onlyIn(other.removes, reference.removes, name + " removes");
}

class Bench {
public:
    explicit Bench(const Options& options_) : options(options_), binDir(ownDirectory()) {}

    int run() {
        makeDir(options.work);
        for (size_t size : options.sizes) runSize(size);
        if (!options.plans.empty()) return failures == 0 ? 0 : 1;
        if (!options.check) printSummary();
        writeTable();
        return failures == 0 ? 0 : 1;
    }

private:
    void runSize(size_t size) {
        const std::string dir = options.work + "/" + sizeDir(size);
        makeDir(dir);
        bench::SynthRepository repo;
        bench::generate(repo, size, options.seed);
        if (options.shapes) bench::addUnseenShapes(repo, options.seed);
        bench::writeForms(repo, dir);
        std::cout << "== " << repo.available.size() << " available, " << repo.installed.size()
                  << " installed packages (seed " << options.seed << ") in " << dir << '\n';

        const bench::Runner runner(binDir + "/bench_measure", dir, options.timeout);
        if (!options.plans.empty()) {
            comparePlans(repo, runner, dir, size);
            return;
        }
        const std::string aptEnv = bench::prepareApt(bench::paths::debianDir(dir), runner);
        std::printf("%-22s %-9s %9s %9s %8s %7s %6s  %s\n", "scenario", "solver", "wall s", "peak MiB", "install", "remove",
                    "sound", "against testsolv");
        for (const bench::Scenario& scenario : repo.scenarios) {
            if (!wanted(scenario.name)) continue;
            ScenarioResults r;
            r.size = size;
            r.scenario = scenario.name;
            r.hasChoices = scenario.hasChoices;
            std::vector<std::string> aptArgs{"apt-get", "-s", "-q", "install"};
            for (const bench::SynthPackage* p : scenario.requested) aptArgs.push_back(p->name);
            r.solver[TESTSOLV] = measure(runner, {"testsolv", "-r", bench::paths::testsolvCase(dir, scenario.name)}, {},
                                         bench::readTestsolv);
            r.solver[APT] = measure(runner, aptArgs, {aptEnv}, bench::readAptSimulation);
            r.solver[RESOLVER] = measure(runner, resolverArgs(dir, scenario.name), {}, bench::readResolveCache);
            for (Result& result : r.solver) {
                if (result.outcome.solved) result.unsound = bench::judgeAnswer(repo, scenario, result.outcome);
            }
            judge(r);
            printScenario(r);
            results.push_back(r);
        }
    }

    std::vector<std::string> resolverArgs(const std::string& dir, const std::string& scenario) const {
        std::vector<std::string> args{binDir + "/resolve_cache", "--installed", bench::paths::installedCache(dir),
                                      "--available", bench::paths::availableCache(dir), "--request",
                                      bench::paths::scenarioRequests(dir, scenario)};
        if (options.log == "file") {
            args.insert(args.end(), {"--log", dir + "/resolver.log", "--log-level", "2"});
        } else if (options.log == "off") {
            args.insert(args.end(), {"--log", dir + "/resolver.log", "--log-level", "-1"});
        } else {
            // A directory is no file the log may write to.
            args.insert(args.end(), {"--log", dir, "--log-level", "2"});
        }
        return args;
    }

    // One resolver run per scenario, its answer against the stored plan.
    void comparePlans(const bench::SynthRepository& repo, const bench::Runner& runner, const std::string& dir, size_t size) {
        const std::string planDir = options.plans + "/" + sizeDir(size);
        if (options.storePlans) makeDir(planDir);
        for (const bench::Scenario& scenario : repo.scenarios) {
            if (!wanted(scenario.name)) continue;
            const bench::Measured m = runner.run(resolverArgs(dir, scenario.name));
            const std::string plan = m.status == 0 ? m.out : std::string("unsolved\n");
            const std::string path = planDir + "/" + scenario.name + ".plan";
            std::printf("%-22s %9.3f s %9.1f MiB  ", scenario.name.c_str(), m.wallSeconds, static_cast<double>(m.peakKiB) / 1024.0);
            if (options.storePlans) {
                std::ofstream out(path, std::ios::trunc | std::ios::binary);
                out << plan;
                if (!out.flush()) throw std::runtime_error("cannot write " + path);
                std::printf("stored %s\n", m.status == 0 ? "" : "(unsolved)");
                continue;
            }
            std::string stored;
            try {
                stored = bench::readWholeFile(path);
            } catch (const std::runtime_error&) {
                stored = "(no stored plan)\n";
            }
            if (stored == plan) {
                std::printf("same plan\n");
                continue;
            }
            ++failures;
            std::printf("PLAN CHANGED\n");
            printPlanDifference(stored, plan);
            if (m.status != 0) std::printf("    %s\n", bench::readResolveCache(m).problem.c_str());
        }
        std::fflush(stdout);
    }

    static void printPlanDifference(const std::string& stored, const std::string& now) {
        auto lines = [](const std::string& text) {
            std::set<std::string> result;
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);) result.insert(line);
            return result;
        };
        const std::set<std::string> before = lines(stored);
        const std::set<std::string> after = lines(now);
        size_t shown = 0;
        for (const std::string& line : before) {
            if (after.count(line) == 0 && shown++ < 20) std::printf("    - %s\n", line.c_str());
        }
        for (const std::string& line : after) {
            if (before.count(line) == 0 && shown++ < 20) std::printf("    + %s\n", line.c_str());
        }
    }

    std::string sizeDir(size_t size) const {
        return "size-" + std::to_string(size) + (options.shapes ? "-shapes" : "");
    }

    bool wanted(const std::string& scenario) const {
        if (options.scenarios.empty()) return !options.shapes || scenario.compare(0, 6, "shape-") == 0;
        return std::find(options.scenarios.begin(), options.scenarios.end(), scenario) != options.scenarios.end();
    }

    Result measure(const bench::Runner& runner, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   bench::Outcome (*read)(const bench::Measured&)) const {
        Result result;
        std::vector<double> walls;
        std::vector<double> peaks;
        const int timed = options.check ? 1 : options.runs;
        for (int i = options.check ? 0 : -1; i < timed; ++i) {  // run -1 warms the caches up
            const bench::Measured m = runner.run(argv, env);
            if (i == -1) continue;
            if (walls.empty()) result.outcome = read(m);
            walls.push_back(m.wallSeconds);
            peaks.push_back(static_cast<double>(m.peakKiB) / 1024.0);
        }
        result.wall = median(walls);
        result.peakMiB = median(peaks);
        return result;
    }

    // Every answer is judged on its own (plan_judge.h); an answer that is
    // not sound fails, a peer's as well as ours. Where the request leaves
    // no choice the answers must also be the same sets; where a peer has a
    // sound answer, --require-resolver asks one of us too.
    void judge(ScenarioResults& r) {
        const bench::Outcome& reference = r.solver[TESTSOLV].outcome;
        r.solver[TESTSOLV].verdict = reference.solved ? "-" : "unsolved: " + reference.problem;
        r.solver[APT].verdict = verdictAgainst(reference, r.solver[APT].outcome, r.hasChoices);
        r.solver[RESOLVER].verdict = verdictAgainst(reference, r.solver[RESOLVER].outcome, r.hasChoices);
        for (int s = 0; s < SOLVER_COUNT; ++s) {
            if (r.solver[s].unsound.empty()) continue;
            ++failures;
            std::cout << "!! " << r.scenario << " at " << r.size << ": the answer of " << kSolverNames[s]
                      << " is not sound: " << r.solver[s].unsound << '\n';
        }
        const Result& ours = r.solver[RESOLVER];
        const bool peerSolved = r.solver[TESTSOLV].sound() || r.solver[APT].sound();
        if (options.requireResolver && peerSolved && !ours.outcome.solved) {
            ++failures;
            std::cout << "!! " << r.scenario << " at " << r.size << ": a peer solves it, the resolver has no answer: "
                      << ours.outcome.problem << '\n';
        }
        if (r.hasChoices) return;
        const bool failed = !reference.solved || r.solver[APT].verdict != "agrees" ||
                            r.solver[RESOLVER].verdict != "agrees";
        if (!failed) return;
        ++failures;
        std::cout << "!! " << r.scenario << " at " << r.size << ": the solvers do not agree\n";
        describeDifference(reference, r.solver[APT].outcome, "apt-get");
        describeDifference(reference, ours.outcome, "resolver");
    }

    void printScenario(const ScenarioResults& r) const {
        for (int s = 0; s < SOLVER_COUNT; ++s) {
            const Result& x = r.solver[s];
            const bool answered = x.outcome.solved;
            std::printf("%-22s %-9s %9.3f %9.1f %8s %7s %6s  %s\n", r.scenario.c_str(), kSolverNames[s], x.wall, x.peakMiB,
                        answered ? std::to_string(x.outcome.installs.size()).c_str() : "-",
                        answered ? std::to_string(x.outcome.removes.size()).c_str() : "-",
                        answered ? (x.sound() ? "yes" : "NO") : "-", x.verdict.c_str());
        }
        std::fflush(stdout);
    }

    static std::string ratio(double a, double b) {
        if (b <= 0) return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", a / b);
        return text;
    }

    void printSummary() const {
        std::printf("\nratios of medians (wall time / peak memory)\n");
        std::printf("%-7s %-15s %13s %13s %13s\n", "size", "scenario", "apt/testsolv", "ours/testsolv", "ours/apt");
        for (const ScenarioResults& r : results) {
            const Result& ts = r.solver[TESTSOLV];
            const Result& apt = r.solver[APT];
            const Result& ours = r.solver[RESOLVER];
            const bool answered = ours.outcome.solved;
            auto pair = [](const std::string& a, const std::string& b) { return a + " / " + b; };
            std::printf("%-7zu %-15s %13s %13s %13s\n", r.size, r.scenario.c_str(),
                        pair(ratio(apt.wall, ts.wall), ratio(apt.peakMiB, ts.peakMiB)).c_str(),
                        answered ? pair(ratio(ours.wall, ts.wall), ratio(ours.peakMiB, ts.peakMiB)).c_str() : "-",
                        answered ? pair(ratio(ours.wall, apt.wall), ratio(ours.peakMiB, apt.peakMiB)).c_str() : "-");
        }
        printGrowth();
    }

    // Wall time at the largest size over the smallest, per solver and
    // scenario: linear cost grows like the package count.
    void printGrowth() const {
        const size_t low = *std::min_element(options.sizes.begin(), options.sizes.end());
        const size_t high = *std::max_element(options.sizes.begin(), options.sizes.end());
        if (low == high) return;
        std::map<std::string, const ScenarioResults*> atLow;
        std::map<std::string, const ScenarioResults*> atHigh;
        for (const ScenarioResults& r : results) {
            if (r.size == low) atLow[r.scenario] = &r;
            if (r.size == high) atHigh[r.scenario] = &r;
        }
        std::printf("\ngrowth of wall time from %zu to %zu packages (x%.0f packages)\n", low, high,
                    static_cast<double>(high) / static_cast<double>(low));
        std::printf("%-15s %10s %10s %10s\n", "scenario", "testsolv", "apt-get", "resolver");
        for (const auto& [scenario, lowResult] : atLow) {
            const auto found = atHigh.find(scenario);
            if (found == atHigh.end()) continue;
            std::printf("%-15s", scenario.c_str());
            for (int s = 0; s < SOLVER_COUNT; ++s) {
                const bool answered = lowResult->solver[s].outcome.solved && found->second->solver[s].outcome.solved;
                std::printf(" %10s", answered ? ("x" + ratio(found->second->solver[s].wall, lowResult->solver[s].wall)).c_str() : "-");
            }
            std::printf("\n");
        }
    }

    // Tab-separated, for the notes: one line per size, scenario and solver.
    void writeTable() const {
        const std::string path = options.work + "/results.tsv";
        std::ofstream out(path, std::ios::trunc);
        out << "size\tscenario\tsolver\twall_s\tpeak_mib\tinstalls\tremoves\tsound\tagainst_testsolv\n";
        for (const ScenarioResults& r : results) {
            for (int s = 0; s < SOLVER_COUNT; ++s) {
                const Result& x = r.solver[s];
                out << r.size << '\t' << r.scenario << '\t' << kSolverNames[s] << '\t' << x.wall << '\t' << x.peakMiB << '\t'
                    << x.outcome.installs.size() << '\t' << x.outcome.removes.size() << '\t'
                    << (x.outcome.solved ? (x.sound() ? "yes" : "no") : "-") << '\t' << x.verdict << '\n';
            }
        }
        std::cout << "\nresults: " << path << '\n';
    }

    const Options& options;
    const std::string binDir;
    std::vector<ScenarioResults> results;
    int failures = 0;
};

} // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parseOptions(argc, argv);
        return Bench(options).run();
    } catch (const std::invalid_argument& e) {
        std::cerr << "resolver_bench: " << e.what() << '\n' << kUsage;
    } catch (const std::exception& e) {
        std::cerr << "resolver_bench: " << e.what() << '\n';
    } catch (const error& e) {
        std::cerr << "resolver_bench: " << e.getMessages();
    }
    return 2;
}
