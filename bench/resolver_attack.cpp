// resolver_attack: runs our resolver and testsolv on many small random
// repositories that mix the hard features (versioned requirements and
// provides, virtual names with several providers, conflicts, obsoletes and
// renames, installed packages that must go or move up, several versions of
// one name, cycles, self-conflicts) and flags what breaks: a crash, a
// sanitizer report, an internal error, a run past its time limit, a plan the
// judge finds unsound, or a request testsolv solves and we refuse. Each
// finding is shrunk (packages, then relations, dropped one at a time while it
// still shows) and written below the work directory in all the forms.
//
//   resolver_attack [--seeds FIRST:COUNT] [--work DIR] [--timeout S]
//                   [--resolve-cache PATH] [--requests N] [--no-shrink]

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "peer_runs.h"
#include "plan_judge.h"
#include "synthetic_repo.h"

namespace {

struct Options {
    uint64_t firstSeed = 1;
    uint64_t seedCount = 200;
    std::string work = "/tmp/wx-resolver-attack";
    unsigned timeout = 20;
    std::string resolveCache;  // default: beside this program
    int requestsPerSeed = 3;
    bool shrink = true;
};

using bench::Rng;

// A seed of the driver names one repository on every machine.
Rng rngFor(uint64_t seed) { return Rng(seed * 0x2545f4914f6cdd1dULL + 7); }

bool chance(Rng& rng, unsigned percent) { return rng.below(100) < percent; }

// A repository the shrinker can cut: packages by value, the request by name
// and version, so that dropping a package never leaves a dangling pointer.
struct Case {
    std::vector<bench::SynthPackage> installed;
    std::vector<bench::SynthPackage> available;
    std::vector<std::pair<std::string, std::string>> request;  // name, version-release
    bool removeTree = false;  // resolve_cache --remove-packages-tree
};

const char* const kVersions[] = {"1.0", "2.0", "3.0"};

std::string randomVersion(Rng& rng) { return kVersions[rng.below(3)]; }

bench::Relation randomRelation(Rng& rng, const std::string& name) {
    static const char* const ops[] = {"", "", "", ">=", ">=", "<", "=", ">", "<="};
    const std::string op = ops[rng.below(sizeof ops / sizeof ops[0])];
    return bench::Relation{name, op, op.empty() ? "" : randomVersion(rng)};
}

// Installed packages must form a consistent system (else both solvers are
// judged on faults no request caused): relations of installed packages that
// the installed set breaks are dropped, in every copy of that package.
void makeInstalledConsistent(Case& c) {
    std::map<std::string, std::vector<std::pair<const bench::SynthPackage*, std::string>>> provided;
    for (const bench::SynthPackage& p : c.installed) {
        provided[p.name].push_back({&p, p.fullVersion()});
        for (const bench::Relation& r : p.provides) provided[r.name].push_back({&p, r.version});
    }
    auto meets = [](const std::string& have, const bench::Relation& r) {
        if (r.op.empty()) return true;
        if (have.empty()) return false;
        const int cmp = bench::compareSynthVersions(have, r.version);
        return (r.op == "<" && cmp < 0) || (r.op == "<=" && cmp <= 0) || (r.op == "=" && cmp == 0) ||
               (r.op == ">=" && cmp >= 0) || (r.op == ">" && cmp > 0);
    };
    auto byOthers = [&](const bench::SynthPackage& self, const bench::Relation& r, bool namesOnly) {
        const auto found = provided.find(r.name);
        if (found == provided.end()) return false;
        for (const auto& [p, version] : found->second) {
            if (p == &self || (namesOnly && p->name != r.name)) continue;
            if (meets(namesOnly ? p->fullVersion() : version, r)) return true;
        }
        return false;
    };
    std::map<std::string, bench::SynthPackage> fixed;  // by "name version"
    for (const bench::SynthPackage& p : c.installed) {
        bench::SynthPackage q = p;
        q.requires_.clear();
        q.conflicts.clear();
        q.obsoletes.clear();
        for (const bench::Relation& r : p.requires_) {
            if (byOthers(p, r, false) || (r.name == p.name && meets(p.fullVersion(), r))) q.requires_.push_back(r);
        }
        for (const bench::Relation& r : p.conflicts) {
            if (!byOthers(p, r, false)) q.conflicts.push_back(r);
        }
        for (const bench::Relation& r : p.obsoletes) {
            if (!byOthers(p, r, true)) q.obsoletes.push_back(r);
        }
        fixed[p.name + " " + p.fullVersion()] = q;
    }
    for (std::vector<bench::SynthPackage>* list : {&c.installed, &c.available}) {
        for (bench::SynthPackage& p : *list) {
            const auto found = fixed.find(p.name + " " + p.fullVersion());
            if (found != fixed.end()) p = found->second;
        }
    }
}

// One repository of 10 to about 200 packages: names with one to three
// versions, virtual names with several (versioned) providers, requirements
// that may run in cycles, conflicts (some on the package's own name or a
// name it provides), renames that obsolete and provide an older name.
Case generateCase(uint64_t seed) {
    Rng rng = rngFor(seed);
    Case c;
    const size_t names = 5 + rng.below(chance(rng, 70) ? 25 : 60);
    const size_t virtuals = 1 + rng.below(names / 4 + 1);
    std::vector<std::string> nameOf;
    for (size_t i = 0; i < names; ++i) nameOf.push_back("p" + std::to_string(i));
    auto target = [&]() {
        return chance(rng, 25) ? "v" + std::to_string(rng.below(virtuals)) : nameOf[rng.below(names)];
    };
    for (size_t i = 0; i < names; ++i) {
        const size_t versions = 1 + rng.below(3);
        const size_t first = rng.below(4 - versions);
        std::vector<bench::SynthPackage> made;
        for (size_t v = first; v < first + versions; ++v) {
            bench::SynthPackage p;
            p.name = nameOf[i];
            p.version = kVersions[v];
            p.release = "1";
            for (size_t k = rng.below(4); k > 0; --k) p.requires_.push_back(randomRelation(rng, target()));
            if (chance(rng, 30)) {
                p.provides.push_back(bench::Relation{"v" + std::to_string(rng.below(virtuals)), "=", randomVersion(rng)});
            }
            if (chance(rng, 20)) p.conflicts.push_back(randomRelation(rng, target()));
            if (chance(rng, 4)) p.conflicts.push_back(bench::Relation{p.name, "", ""});
            if (chance(rng, 8)) {
                // A rename: the old name goes, and is still offered where the package provides it.
                const std::string old = nameOf[rng.below(names)];
                if (old != p.name) {
                    const std::string at = randomVersion(rng);
                    p.obsoletes.push_back(chance(rng, 50) ? bench::Relation{old, "<", at} : bench::Relation{old, "", ""});
                    if (chance(rng, 60)) p.provides.push_back(bench::Relation{old, "=", at});
                }
            }
            made.push_back(p);
        }
        for (const bench::SynthPackage& p : made) c.available.push_back(p);
        if (!chance(rng, 35)) continue;
        // Installed: one of the offered versions, or an older one no longer offered.
        if (chance(rng, 20)) {
            bench::SynthPackage old = made.front();
            old.version = "0.5";
            c.installed.push_back(old);
        } else {
            c.installed.push_back(made[rng.below(made.size())]);
        }
    }
    makeInstalledConsistent(c);
    return c;
}

// The newest available package of a few random names.
std::vector<std::pair<std::string, std::string>> pickRequest(const Case& c, Rng& rng) {
    std::map<std::string, const bench::SynthPackage*> newest;
    for (const bench::SynthPackage& p : c.available) {
        const auto found = newest.find(p.name);
        if (found == newest.end() || bench::compareSynthVersions(found->second->fullVersion(), p.fullVersion()) < 0)
            newest[p.name] = &p;
    }
    std::vector<const bench::SynthPackage*> all;
    for (const auto& entry : newest) all.push_back(entry.second);
    std::set<std::string> taken;
    std::vector<std::pair<std::string, std::string>> request;
    for (size_t k = 1 + rng.below(3); k > 0; --k) {
        const bench::SynthPackage* p = all[rng.below(all.size())];
        if (taken.insert(p->name).second) request.push_back({p->name, p->fullVersion()});
    }
    return request;
}

// The generator's model of a case, for writing its forms and judging answers.
struct Model {
    bench::SynthRepository repo;
    bool complete = true;  // every requested package is in the repository
};

void fill(Model& m, const Case& c) {
    m.repo.installed = c.installed;
    m.repo.available = c.available;
    bench::Scenario s;
    s.name = "attack";
    s.hasChoices = true;
    for (const auto& [name, version] : c.request) {
        const bench::SynthPackage* found = nullptr;
        for (const bench::SynthPackage& p : m.repo.available) {
            if (p.name == name && p.fullVersion() == version) found = &p;
        }
        if (found == nullptr) {
            m.complete = false;
            continue;
        }
        s.requested.push_back(found);
    }
    m.repo.scenarios.push_back(s);
}

struct Verdict {
    std::string kind;  // "" when nothing is wrong; else crash, sanitizer, internal, timeout, unsound, refused
    std::string detail;
    std::string note;  // a plan much larger than testsolv's
};

bool contains(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

class Attack {
public:
    explicit Attack(const Options& options_)
        : options(options_),
          runner(binDir() + "/bench_measure", options_.work, options_.timeout),
          resolveCache(options_.resolveCache.empty() ? binDir() + "/resolve_cache" : options_.resolveCache) {}

    int run() {
        for (uint64_t seed = options.firstSeed; seed < options.firstSeed + options.seedCount; ++seed) {
            Case base = generateCase(seed);
            Rng rng = rngFor(seed ^ 0xa77ac4ULL);
            for (int r = 0; r < options.requestsPerSeed; ++r) {
                Case c = base;
                c.request = pickRequest(c, rng);
                // Every third request may remove installed packages to make room.
                c.removeTree = r % 3 == 2;
                ++requests;
                packages += c.available.size() + c.installed.size();
                const Verdict v = judge(c, options.work + "/current");
                count(v);
                if (!v.note.empty()) std::cout << "seed " << seed << " request " << r << ": note: " << v.note << '\n';
                if (v.kind.empty()) continue;
                std::cout << "seed " << seed << " request " << r << ": " << v.kind << ": " << v.detail << '\n';
                if (v.kind == "installed-obsoletes") continue;
                report(options.shrink ? shrink(c, v.kind) : c, seed, r);
            }
        }
        std::cout << requests << " requests on " << options.seedCount << " seeds (" << packages / (requests ? requests : 1)
                  << " packages each on average): ";
        for (const auto& [kind, n] : tally) std::cout << kind << ' ' << n << "; ";
        std::cout << '\n';
        return findings == 0 ? 0 : 1;
    }

private:
    static std::string binDir() {
        char path[4096];
        const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
        if (n <= 0) throw std::runtime_error("cannot find this program's directory");
        std::string self(path, static_cast<size_t>(n));
        return self.substr(0, self.rfind('/'));
    }

    void count(const Verdict& v) {
        ++tally[v.kind.empty() ? "held" : v.kind];
        if (!v.note.empty()) ++tally["larger-plan-note"];
        if (!v.kind.empty() && v.kind != "installed-obsoletes") ++findings;
    }

    Verdict judge(const Case& c, const std::string& dir) const {
        Model m;
        fill(m, c);
        Verdict v;
        if (!m.complete || m.repo.scenarios[0].requested.empty()) return v;
        // A cut that breaks the installed system makes the case meaningless.
        bench::Scenario nothing;
        if (!bench::judgeAnswer(m.repo, nothing, bench::Outcome{true, {}, {}, ""}).empty()) {
            v.kind = "installed-inconsistent";
            return v;
        }
        ::mkdir(dir.c_str(), 0755);
        bench::writeForms(m.repo, dir);
        const bench::Scenario& s = m.repo.scenarios[0];
        const bench::Measured peer = runner.run({"testsolv", "-r", bench::paths::testsolvCase(dir, s.name)});
        std::vector<std::string> args{resolveCache, "--installed", bench::paths::installedCache(dir), "--available",
                                      bench::paths::availableCache(dir), "--request", bench::paths::scenarioRequests(dir, s.name),
                                      "--log", dir + "/resolver.log", "--log-level", "2"};
        if (c.removeTree) args.push_back("--remove-packages-tree");
        const bench::Measured ours = runner.run(args);
        const bench::Outcome peerOutcome = bench::readTestsolv(peer);
        const std::string peerFaults = peerOutcome.solved ? bench::judgeAnswer(m.repo, s, peerOutcome) : "";
        const bool peerSound = peerOutcome.solved && peerFaults.empty();
        if (ours.timedOut) return Verdict{"timeout", "past " + std::to_string(options.timeout) + " s", ""};
        if (contains(ours.err, "Sanitizer") || contains(ours.err, "runtime error"))
            return Verdict{"sanitizer", firstLine(ours.err, "Sanitizer", "runtime error"), ""};
        if (ours.status > 1) return Verdict{"crash", "exit status " + std::to_string(ours.status), ""};
        if (contains(ours.err, "internal error")) return Verdict{"internal", firstLine(ours.err, "internal error", "internal"), ""};
        const bench::Outcome ourOutcome = bench::readResolveCache(ours);
        if (ourOutcome.solved) {
            const std::string faults = bench::judgeAnswer(m.repo, s, ourOutcome);
            if (!faults.empty()) {
                return Verdict{keptByInstalledObsoleter(c, ourOutcome, faults) ? "installed-obsoletes" : "unsound", faults, ""};
            }
            if (peerSound) {
                const size_t mine = ourOutcome.installs.size() + ourOutcome.removes.size();
                const size_t theirs = peerOutcome.installs.size() + peerOutcome.removes.size();
                if (mine >= 2 * theirs && mine >= theirs + 3)
                    v.note = std::to_string(mine) + " changes against testsolv's " + std::to_string(theirs);
            }
            return v;
        }
        if (peerSound) return Verdict{"refused", oneLine(ours.err), ""};
        return v;
    }

    // rpm applies a package's obsoletes when that package is installed, not
    // later: an installed package that obsoletes a newly installed one is no
    // fault of the rpm transaction, though testsolv and the judge count it.
    // Such answers are told apart from the other unsound ones.
    static bool keptByInstalledObsoleter(const Case& c, const bench::Outcome& outcome, const std::string& faults) {
        std::set<std::string> staying;
        for (const bench::SynthPackage& p : c.installed) {
            const std::string key = p.name + " " + p.fullVersion();
            if (outcome.removes.count(key) == 0) staying.insert(key);
        }
        for (size_t start = 0; start < faults.size();) {
            size_t end = faults.find("; ", start);
            if (end == std::string::npos) end = faults.size();
            const std::string fault = faults.substr(start, end - start);
            const size_t verb = fault.find(" obsoletes ");
            if (verb == std::string::npos || !contains(fault, ", which stays") || staying.count(fault.substr(0, verb)) == 0)
                return false;
            start = end + 2;
        }
        return true;
    }

    static std::string firstLine(const std::string& text, const char* a, const char* b) {
        size_t at = text.find(a);
        if (at == std::string::npos) at = text.find(b);
        if (at == std::string::npos) return oneLine(text);
        const size_t start = text.rfind('\n', at);
        return oneLine(text.substr(start == std::string::npos ? 0 : start + 1));
    }

    static std::string oneLine(const std::string& text) {
        std::string line;
        for (char ch : text) line += ch == '\n' ? ' ' : ch;
        return line.size() > 400 ? line.substr(0, 400) + "..." : line;
    }

    bool stillShows(const Case& c, const std::string& kind) const {
        return judge(c, options.work + "/shrinking").kind == kind;
    }

    // Drops whole packages first, then single relations, while the finding
    // keeps its kind; repeats until nothing more can go.
    Case shrink(Case c, const std::string& kind) const {
        for (bool smaller = true; smaller;) {
            smaller = false;
            for (std::vector<bench::SynthPackage>* list : {&c.available, &c.installed}) {
                for (size_t i = 0; i < list->size();) {
                    Case trial = c;
                    std::vector<bench::SynthPackage>& cut = list == &c.available ? trial.available : trial.installed;
                    cut.erase(cut.begin() + static_cast<std::ptrdiff_t>(i));
                    if (stillShows(trial, kind)) {
                        c = trial;
                        smaller = true;
                    } else {
                        ++i;
                    }
                }
            }
            for (size_t r = 0; r < c.request.size() && c.request.size() > 1;) {
                Case trial = c;
                trial.request.erase(trial.request.begin() + static_cast<std::ptrdiff_t>(r));
                if (stillShows(trial, kind)) {
                    c = trial;
                    smaller = true;
                } else {
                    ++r;
                }
            }
            smaller = dropRelations(c, kind) || smaller;
        }
        return c;
    }

    // One relation at a time, in every copy of the package (installed and available).
    bool dropRelations(Case& c, const std::string& kind) const {
        bool dropped = false;
        typedef std::vector<bench::Relation> bench::SynthPackage::*Field;
        const Field fields[] = {&bench::SynthPackage::requires_, &bench::SynthPackage::provides,
                                &bench::SynthPackage::conflicts, &bench::SynthPackage::obsoletes};
        for (size_t i = 0; i < c.installed.size() + c.available.size(); ++i) {
            const bool inst = i < c.installed.size();
            const bench::SynthPackage key = inst ? c.installed[i] : c.available[i - c.installed.size()];
            for (Field f : fields) {
                for (size_t k = 0; k < (key.*f).size();) {
                    Case trial = c;
                    for (std::vector<bench::SynthPackage>* list : {&trial.installed, &trial.available}) {
                        for (bench::SynthPackage& p : *list) {
                            if (p.name == key.name && p.fullVersion() == key.fullVersion() && (p.*f).size() > k)
                                (p.*f).erase((p.*f).begin() + static_cast<std::ptrdiff_t>(k));
                        }
                    }
                    if (stillShows(trial, kind)) {
                        c = trial;
                        dropped = true;
                        break;  // the package changed under `key`: take the next package
                    }
                    ++k;
                }
            }
        }
        return dropped;
    }

    void report(const Case& c, uint64_t seed, int r) const {
        const std::string dir = options.work + "/finding-" + std::to_string(seed) + "-" + std::to_string(r);
        const Verdict v = judge(c, dir);
        std::cout << "  shrunk to " << c.installed.size() << " installed, " << c.available.size()
                  << " available packages in " << dir << ": " << v.kind << ": " << v.detail << '\n';
        for (const auto& [label, list] : {std::pair<const char*, const std::vector<bench::SynthPackage>*>{"installed", &c.installed},
                                          {"available", &c.available}}) {
            for (const bench::SynthPackage& p : *list) {
                std::cout << "    " << label << ' ' << p.name << ' ' << p.fullVersion();
                for (const bench::Relation& x : p.requires_) std::cout << " | requires " << x.text();
                for (const bench::Relation& x : p.provides) std::cout << " | provides " << x.text();
                for (const bench::Relation& x : p.conflicts) std::cout << " | conflicts " << x.text();
                for (const bench::Relation& x : p.obsoletes) std::cout << " | obsoletes " << x.text();
                std::cout << '\n';
            }
        }
        for (const auto& [name, version] : c.request) std::cout << "    request " << name << ' ' << version << '\n';
        if (c.removeTree) std::cout << "    with --remove-packages-tree\n";
    }

    Options options;
    bench::Runner runner;
    std::string resolveCache;
    size_t requests = 0;
    size_t packages = 0;
    size_t findings = 0;
    std::map<std::string, size_t> tally;
};

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--seeds") {
            const std::string v = value();
            const size_t colon = v.find(':');
            o.firstSeed = std::stoull(v.substr(0, colon));
            if (colon != std::string::npos) o.seedCount = std::stoull(v.substr(colon + 1));
        } else if (arg == "--work") {
            o.work = value();
        } else if (arg == "--timeout") {
            o.timeout = static_cast<unsigned>(std::stoul(value()));
        } else if (arg == "--resolve-cache") {
            o.resolveCache = value();
        } else if (arg == "--requests") {
            o.requestsPerSeed = std::stoi(value());
        } else if (arg == "--no-shrink") {
            o.shrink = false;
        } else {
            throw std::invalid_argument("unknown option " + arg);
        }
    }
    return o;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parseOptions(argc, argv);
        ::mkdir(options.work.c_str(), 0755);
        return Attack(options).run();
    } catch (const std::exception& e) {
        std::cerr << "resolver_attack: " << e.what() << '\n'
                  << "usage: resolver_attack [--seeds FIRST:COUNT] [--work DIR] [--timeout S] [--resolve-cache PATH]\n"
                     "                       [--requests N] [--no-shrink]\n";
        return 2;
    }
}
