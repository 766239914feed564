#pragma once

// Running the three solvers on the synthetic repository: one measured child
// process per run, and the readers of each solver's answer.

#include <set>
#include <string>
#include <vector>

namespace bench {

// One run of a program: how it ended, its wall time and peak resident size,
// and what it printed.
struct Measured {
    int status = -1;  // exit status, or 128 + signal
    double wallSeconds = 0;
    long peakKiB = 0;
    bool timedOut = false;  // killed for running past the runner's limit
    std::string out;
    std::string err;
};

// Runs programs through the small bench_measure program. Linux charges the
// memory of the process that starts a child to the child's peak, so a big
// benchmark driver that started the solvers itself would inflate their
// figures; bench_measure is small and reports the solver's own.
class Runner {
public:
    // `scratchDir` holds the output files of the current run; a run longer
    // than `timeoutSeconds` (0: no limit) is killed.
    Runner(std::string measureProgram, std::string scratchDir, unsigned timeoutSeconds = 0);

    // Runs argv (no shell); `env` entries "NAME=value" are added to the
    // environment. Raises std::runtime_error when it cannot be run.
    Measured run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) const;

private:
    std::string measureProgram;
    std::string scratchDir;
    unsigned timeoutSeconds;
};

// A solver's answer, each package as "name version-release".
struct Outcome {
    bool solved = false;
    std::set<std::string> installs;
    std::set<std::string> removes;
    std::string problem;  // why it is not solved
};

// testsolv -r: "install P", "upgrade OLD NEW", "erase OLD [BY]", "problem ..."
// with P as "name-version-release.arch@repo".
Outcome readTestsolv(const Measured& run);
// apt-get -s: "Inst name [old] (version ...)" and "Remv name [version] ...".
Outcome readAptSimulation(const Measured& run);
// resolve_cache: "install name version-release" and "remove name version-release".
Outcome readResolveCache(const Measured& run);

// Writes a private apt configuration below `debianDir` (the generated
// debian/ folder: repo/Packages and status) and reads the repository with
// "apt-get update". Returns the environment entry that points apt-get at
// that configuration; raises std::runtime_error when apt fails.
std::string prepareApt(const std::string& debianDir, const Runner& runner);

// The requested packages of a scenario file: "name version-release" lines,
// "#" comments ignored.
struct Request {
    std::string name;
    std::string version;
};
std::vector<Request> readRequests(const std::string& path);

std::string readWholeFile(const std::string& path);

} // namespace bench
