/*
 * Checks a solver's answer independently of the solver: it rebuilds the system the answer would
 * leave, then looks in it for unmet requirements, conflicts, obsoleted packages that stay and
 * requests not fulfilled. The system and the index of what it provides are built first, and the
 * checks only read them and add to a shared list of faults. The list ends as one short text, empty
 * when nothing was found. Packages are handled as pointers into the repository, which must stay
 * unchanged meanwhile.
 */
#include "plan_judge.h"

#include <map>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace bench {

namespace {

// "2.10" -> {2, 10}; anything else than digits separates numbers.
std::vector<unsigned long> numbers(const std::string& text) {
    std::vector<unsigned long> result;
    unsigned long value = 0;
    bool inNumber = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + static_cast<unsigned long>(c - '0');
            inNumber = true;
        } else if (inNumber) {
            result.push_back(value);
            value = 0;
            inNumber = false;
        }
    }
    // The last number has no separator after it; without this line "2.10" would give only {2}.
    if (inNumber) result.push_back(value);
    return result;
}

// The first differing number decides, so 2.10 is above 2.9. If one list is the start of the other,
// the longer is greater: 2.3 is below 2.3.0.
int compareNumbers(const std::string& a, const std::string& b) {
    const std::vector<unsigned long> x = numbers(a);
    const std::vector<unsigned long> y = numbers(b);
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
}

// Whether a provided version meets "op wanted". A provide without a version
// meets only a requirement without one.
bool meets(const std::string& provided, const std::string& op, const std::string& wanted) {
    // This test comes first, so that a bare requirement is met by a provide with or without a
    // version.
    if (op.empty()) return true;
    if (provided.empty()) return false;
    const int c = compareSynthVersions(provided, wanted);
    if (op == "<") return c < 0;
    if (op == "<=") return c <= 0;
    if (op == "=") return c == 0;
    if (op == ">=") return c >= 0;
    if (op == ">") return c > 0;
    return false;
}

struct Provided {
    const SynthPackage* package;
    std::string version;  // "" when unversioned
};

// Holds references to its three inputs, and its state grows during run(), so an object serves for
// one run.
class Judge {
public:
    Judge(const SynthRepository& repo, const Scenario& scenario, const Outcome& outcome)
        : repo(repo), scenario(scenario), outcome(outcome) {}

    // The system is ordered by name, so the same answer gives its faults in the same order, those
    // from building the system first.
    std::string run() {
        buildSystem();
        for (const auto& [name, package] : system) {
            checkRequirements(*package);
            checkConflicts(*package);
            checkObsoletes(*package);
        }
        // Packages are compared by address, not by version, so the requested pointers must point
        // into this same repository.
        for (const SynthPackage* requested : scenario.requested) {
            const auto found = system.find(requested->name);
            if (found == system.end()) {
                fault("requested " + key(*requested) + " is not installed");
            } else if (found->second != requested) {
                fault("requested " + key(*requested) + " is installed as " + key(*found->second));
            }
        }
        std::ostringstream text;
        // Five faults give the first three and then "; and 2 more".
        for (size_t i = 0; i < faults.size() && i < 3; ++i) text << (i == 0 ? "" : "; ") << faults[i];
        if (faults.size() > 3) text << "; and " << faults.size() - 3 << " more";
        return text.str();
    }

private:
    static std::string key(const SynthPackage& p) { return p.name + " " + p.fullVersion(); }

    void fault(const std::string& text) { faults.push_back(text); }

    void buildSystem() {
        std::unordered_map<std::string, const SynthPackage*> installed;
        std::unordered_map<std::string, const SynthPackage*> available;
        // Both indexes use "name version-release" as key, the form in which an Outcome names its
        // packages.
        for (const SynthPackage& p : repo.installed) installed.emplace(key(p), &p);
        for (const SynthPackage& p : repo.available) available.emplace(key(p), &p);
        for (const SynthPackage& p : repo.installed) system.emplace(p.name, &p);
        // Removals go before installs because erasing is by name: with "lib 1.0-1" removed and
        // "lib 1.1-1" installed, the other order would erase the new version.
        for (const std::string& removed : outcome.removes) {
            const auto found = installed.find(removed);
            if (found == installed.end()) {
                fault("removes " + removed + ", which is not installed");
                continue;
            }
            system.erase(found->second->name);
        }
        std::map<std::string, std::string> installedNames;  // to tell two versions of one name
        for (const std::string& added : outcome.installs) {
            const auto found = available.find(added);
            if (found == available.end()) {
                fault("installs " + added + ", which is not available");
                continue;
            }
            const SynthPackage* p = found->second;
            // The installs are a set of distinct texts, so a name seen twice means two versions.
            // The later one in set order then stays in the system.
            if (!installedNames.emplace(p->name, added).second) fault("installs two versions of " + p->name);
            system[p->name] = p;  // an upgrade replaces the installed version
        }
        // Filled only when the system is final, so replaced and removed packages provide nothing.
        // Each package also provides its own name at its full version.
        for (const auto& [name, p] : system) {
            provides[p->name].push_back(Provided{p, p->fullVersion()});
            // Only a provide with "=" keeps its version; one with another operator counts as
            // unversioned and meets bare relations only.
            for (const Relation& r : p->provides) provides[r.name].push_back(Provided{p, r.op == "=" ? r.version : ""});
        }
    }

    // The packages of the system that provide the relation, other than `self`.
    bool provided(const Relation& relation, const SynthPackage* self, std::string* by) const {
        const auto found = provides.find(relation.name);
        if (found == provides.end()) return false;
        for (const Provided& p : found->second) {
            if (p.package == self || !meets(p.version, relation.op, relation.version)) continue;
            if (by != nullptr) *by = key(*p.package);
            return true;
        }
        return false;
    }

    // No package is left out here, so one may meet its own requirement.
    void checkRequirements(const SynthPackage& p) {
        for (const Relation& r : p.requires_) {
            if (!provided(r, nullptr, nullptr)) fault(key(p) + " needs " + r.text() + ", which nothing provides");
        }
    }

    // The package itself is left out, so it may provide a name and conflict with all others that
    // do. Each relation reports one provider at most.
    void checkConflicts(const SynthPackage& p) {
        for (const Relation& r : p.conflicts) {
            std::string by;
            if (provided(r, &p, &by)) fault(key(p) + " conflicts with " + r.text() + ": " + by);
        }
    }

    // Obsoletes name packages, not capabilities.
    void checkObsoletes(const SynthPackage& p) {
        for (const Relation& r : p.obsoletes) {
            const auto found = system.find(r.name);
            // Both sides point at the same repository element when a package obsoletes its own
            // name, which is no fault.
            if (found == system.end() || found->second == &p) continue;
            if (meets(found->second->fullVersion(), r.op, r.version)) fault(key(p) + " obsoletes " + key(*found->second) + ", which stays");
        }
    }

    const SynthRepository& repo;
    const Scenario& scenario;
    const Outcome& outcome;
    std::map<std::string, const SynthPackage*> system;  // one package per name
    std::unordered_map<std::string, std::vector<Provided>> provides;
    std::vector<std::string> faults;
};

} // namespace

// Splits at the first dash and compares the versions, then the releases: 2.3-1 is below 2.10-1. If
// either side has no release, releases are ignored, so 2.3-1 equals 2.3 and meets "= 2.3".
int compareSynthVersions(const std::string& a, const std::string& b) {
    const size_t dashA = a.find('-');
    const size_t dashB = b.find('-');
    const int c = compareNumbers(a.substr(0, dashA), b.substr(0, dashB));
    if (c != 0 || dashA == std::string::npos || dashB == std::string::npos) return c;
    return compareNumbers(a.substr(dashA + 1), b.substr(dashB + 1));
}

// An empty text means no fault was found. The solved flag is not read; the answer is judged by its
// installs and removes alone.
std::string judgeAnswer(const SynthRepository& repo, const Scenario& scenario, const Outcome& outcome) {
    return Judge(repo, scenario, outcome).run();
}

} // namespace bench
