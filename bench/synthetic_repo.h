#pragma once

// A seeded synthetic package universe for the resolver benchmark, written in
// three forms that describe the same packages: package-cache records for our
// resolver, a testsolv test case, and a flat Debian repository with a dpkg
// status file for apt-get.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// splitmix64: tiny, and unlike the standard distributions it gives the same
// numbers with every compiler and library, so a seed names one universe.
class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed) {}

    uint64_t next() {
        uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // The modulo bias is far below anything a benchmark could notice.
    size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }

    template <typename T>
    void shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[below(i)]);
    }

private:
    uint64_t state;
};

// One dependency: a name, optionally with a relation ("<", "<=", "=", ">=",
// ">") and a version made of digits and dots.
struct Relation {
    std::string name;
    std::string op;
    std::string version;

    // "name", or "name op version" (the record and testsolv form).
    std::string text() const;
    // "name", or "name (op version)" with Debian's "<<" and ">>".
    std::string debianText() const;
};

struct SynthPackage {
    std::string name;
    std::string version;  // digits and dots
    std::string release;  // digits
    std::vector<Relation> requires_;
    std::vector<Relation> provides;  // besides the package's own name
    std::vector<Relation> conflicts;
    std::vector<Relation> obsoletes;

    std::string fullVersion() const { return version + "-" + release; }
};

// A resolution to measure: the packages asked for (each the newest available
// package of its name). Without choices every solver must reach the same set.
struct Scenario {
    std::string name;
    bool hasChoices = false;
    std::string about;
    std::vector<const SynthPackage*> requested;
};

struct SynthRepository {
    uint64_t seed = 0;
    std::vector<SynthPackage> available;
    std::vector<SynthPackage> installed;
    // Point into `available`; the repository must not be copied.
    std::vector<Scenario> scenarios;

    SynthRepository() = default;
    SynthRepository(const SynthRepository&) = delete;
    SynthRepository& operator=(const SynthRepository&) = delete;
};

// Builds a universe of `availableCount` available packages (at least 200),
// about a tenth of them installed at older versions. The same count and seed
// give the same universe on every machine.
void generate(SynthRepository& repo, size_t availableCount, uint64_t seed);

// Adds the shapes met on repositories the benchmark had not seen, each with
// scenarios of its own (their names begin with "shape-"), drawn from a
// random stream of their own: the universe above stays as it is, apart
// from the packages added after it.
//   - Renamed packages: a new name obsoletes the old one ("old < 2.0"),
//     half of them providing the old name; installed packages require the
//     old name, some in a form only the old package meets, and have newer
//     versions that need the new name. "shape-renames" asks for the new
//     packages, "shape-renames-users" also for new packages that need the
//     old name.
//   - Applications in conflict with the installed version of a library
//     ("lib < newest"), k = 1 to 20 of them behind one bundle, after an
//     application that needs the library plainly and so meets the installed
//     version first: "shape-lib-conflict-k" asks for that application and
//     the bundle.
//   - Renamed packages met only through a choice between two providers of a
//     capability, after a package that the installed old package satisfies:
//     "shape-rename-choice".
void addUnseenShapes(SynthRepository& repo, uint64_t seed);

// The files below `dir` (created as needed):
//   cache/installed.cache, cache/available.cache   package-cache records
//   testsolv/system.repo, testsolv/available.repo  testsolv repositories
//   testsolv/<scenario>.t                          one test case per scenario
//   debian/repo/{Packages,Release}, debian/status  apt repository and dpkg status
//   scenarios/index                                "<name> choices|no-choices" lines
//   scenarios/<scenario>.txt                       "name version-release" per request
//   manifest                                       seed and counts
void writeForms(const SynthRepository& repo, const std::string& dir);

// The layout above, for the programs that read it.
namespace paths {
inline std::string installedCache(const std::string& dir) { return dir + "/cache/installed.cache"; }
inline std::string availableCache(const std::string& dir) { return dir + "/cache/available.cache"; }
inline std::string testsolvCase(const std::string& dir, const std::string& scenario) {
    return dir + "/testsolv/" + scenario + ".t";
}
inline std::string debianDir(const std::string& dir) { return dir + "/debian"; }
inline std::string scenarioIndex(const std::string& dir) { return dir + "/scenarios/index"; }
inline std::string scenarioRequests(const std::string& dir, const std::string& scenario) {
    return dir + "/scenarios/" + scenario + ".txt";
}
} // namespace paths

} // namespace bench
