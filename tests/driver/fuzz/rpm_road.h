#pragma once

// What the attacks on the rpm road of the CentOS 7 build share
// (rpm_failure_attack, rpm_host_attack, and yum_host_attack on the yum road
// of that build): the build's paths, the sample packages as the served build
// has them, the attacked run watched for a hang, the run once more after the
// mend, and the sanitizer reports without rpm's own leaks.

#include <signal.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/fuzz/attack_cases.h"
#include "driver/program_world.h"
#include "support/background_run.h"
#include "support/sandbox.h"
#include "support/test_support.h"
#include "tools/package_builders.h"

namespace wxtest {

inline const std::string kCentOsDist = "talvo/18.0.2/dist-centos-7-x86_64";
inline const std::string kCentOsDescription = "talvo/18.0.2/centos-7-x86_64.xml";
// The words that make the program take the running system for CentOS 7.
inline const std::vector<std::string> kCentOsWords = {"--override-os-vendor", "CentOS", "--override-os-version", "7",
                                                      "--override-os-arch", "x86_64"};

// A command an rpm road attack runs, with the state it starts from and what
// a success leaves.
struct RpmCommand {
    std::vector<std::string> before;  // run first, before the attack's fault or obstacles; empty: none
    std::vector<std::string> words;
    std::vector<std::string> wanted;  // talvo packages rpm holds after a success
    std::vector<std::string> again;   // the run after the mend when the product is found installed
};

// The text's non-empty lines (a listing of rpm's, one package a line).
inline std::set<std::string> lineSet(const std::string& text) {
    std::set<std::string> set;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) set.insert(line);
    return set;
}

// The world's CentOS build served without yum metadata: rpm itself installs it.
inline void serveForRpm(const ProgramWorld& world) {
    world.replaceInServed(kCentOsDescription, " repodata=\"yes\"", "");
}

// The words followed by the world's source and kCentOsWords.
inline std::vector<std::string> onRpmRoad(const ProgramWorld& world, std::vector<std::string> words) {
    words.insert(words.end(), {"--source", world.url()});
    words.insert(words.end(), kCentOsWords.begin(), kCentOsWords.end());
    return words;
}

// The sample package of the name as the served build has it (at another
// version when given).
inline RpmRecipe centOsSample(const std::string& name, const std::string& version = "18.0.2") {
    RpmRecipe recipe;
    recipe.name = name;
    recipe.version = version;
    recipe.arch = name == "talvo-base" ? "x86_64" : "noarch";
    if (name != "talvo-base") recipe.requires_ = {"talvo-base >= 18.0.2"};
    if (name == "talvo-sitebuilder") recipe.requires_.insert(recipe.requires_.end(), {"talvo-panel", "talvo-websrv"});
    if (name == "talvo-websrv-classic" || name == "talvo-websrv-light") {
        recipe.provides = {"talvo-websrv"};
        recipe.conflicts = {name == "talvo-websrv-light" ? "talvo-websrv-classic" : "talvo-websrv-light"};
    }
    recipe.files = {{"/opt/sample-payload/" + name + "/VERSION", name + " " + version + "-1\n"}};
    return recipe;
}

// The served file of the sample package (a path relative to the source).
inline std::string centOsServedFile(const std::string& name) {
    return kCentOsDist + "/" + name + "-18.0.2-1." + (name == "talvo-base" ? "x86_64" : "noarch") + ".rpm";
}

// The built program run with the words, its output into the file; its exit
// status, or -1 when it outlived 300 seconds (then killed, and the finding
// with what ran below it added to `findings`).
inline int runWatched(const std::vector<std::string>& words, const std::string& outputPath, std::string& findings) {
    BackgroundRun attacked(words, outputPath);
    return attacked.waitOrKill(300, findings);
}

// The command once more after the fault was mended, or, when that finds the
// product installed, `again`: "" when it succeeds and `wrongOf` (what else is
// wrong after it: the state, sanitizer reports) gives ""; else the finding,
// followed by the attacked run's output `said` unless `findings` holds it.
inline std::string mendedRunFindings(const ProgramWorld& world, const std::vector<std::string>& words,
                                     const std::vector<std::string>& again,
                                     const std::function<std::string(const RunResult&)>& wrongOf,
                                     const std::string& findings, const std::string& said) {
    RunResult next = world.run(words);
    std::string nextWords = "the same command";
    if (next.status == 1 && contains(next.out + next.err, "is already installed")) {
        next = world.run(again);
        nextWords = "the addition of the components";
    }
    if (std::getenv("WX_ATTACK_VERBOSE") != nullptr)
        std::cerr << "  next: status " << next.status << "\n" << next.out << next.err << std::endl;
    std::string wrong;
    if (next.status != 0) wrong += "status " + std::to_string(next.status) + "; ";
    if (contains(next.out + next.err, "nternal error")) wrong += "internal error; ";
    wrong += wrongOf(next);
    if (wrong.empty()) return "";
    std::string text = "after the mend, " + nextWords + ": " + wrong + "\noutput:\n" + next.out + next.err + "\n";
    if (findings.find("output:\n" + said) == std::string::npos) text += "the attacked run's output:\n" + said + "\n";
    return text;
}

// Sanitizer reports of attacks on the rpm road, without the leaks made inside
// rpm's library alone: rpm 4.18 leaks sqlite's memory when its database stays
// locked (every frame below the allocation is in libsqlite3 or librpm).

// The reports (the text takeSanitizerReports gives) less the leaks whose
// every frame is in rpm's libraries, which are counted in `known`; "" when
// none is left.
inline std::string withoutRpmLibraryLeaks(const std::string& reports, unsigned long& known) {
    const std::string separator = "=================================================================";
    std::string kept;
    std::string::size_type at = 0;
    while (at < reports.size()) {
        std::string::size_type next = reports.find(separator, at + 1);
        if (next == std::string::npos) next = reports.size();
        const std::string report = reports.substr(at, next - at);
        at = next;
        bool library = report.find("LeakSanitizer") != std::string::npos;
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);) {
            const std::string::size_type hash = line.find('#');
            if (hash == std::string::npos || line.compare(hash, 3, "#0 ") == 0) continue;
            if (line.find_first_not_of(' ') != hash) continue;
            if (line.find("libsqlite3.so") == std::string::npos && line.find("librpm") == std::string::npos)
                library = false;
        }
        if (library)
            ++known;
        else
            kept += report;
    }
    return kept.find_first_not_of(" \n=") == std::string::npos ? std::string() : kept;
}

// The shell of such an attack for runTableOrSeedsAttack: each case played
// in a private host (playCaseInPrivateHost) by the attack's own `attack`,
// named by its `describe`, and counted; rpm's own leaks are counted apart.
template <class Case>
class RpmRoadAttack {
public:
    RpmRoadAttack(const std::string& workdir, std::string sanitizerLogs)
        : record(workdir), sanitizerLogs(std::move(sanitizerLogs)) {}
    virtual ~RpmRoadAttack() = default;
    RpmRoadAttack(const RpmRoadAttack&) = delete;
    RpmRoadAttack& operator=(const RpmRoadAttack&) = delete;

    std::string run(const std::string& name, const Case& c) {
        return playCaseInPrivateHost(record, name + ": " + describe(c), [&] { return attack(c); }, cases, found);
    }

    std::string summary() const {
        return std::to_string(cases) + " cases, " + std::to_string(found) + " with findings, " +
               std::to_string(knownLeaks) + " leaks inside rpm's library\n";
    }

    unsigned long found = 0;
    AttackFindings record;

protected:
    virtual std::string attack(const Case& c) = 0;
    virtual std::string describe(const Case& c) const = 0;

    // Sends the sanitizer reports of the runs to come to the attack's
    // directory, whose earlier reports are dropped.
    void collectSanitizerReports() const {
        sendSanitizerReportsTo(sanitizerLogs);
        takeSanitizerReports(sanitizerLogs);
    }
    // The reports since, without rpm's own leaks; "" for none.
    std::string sanitizerReports() { return withoutRpmLibraryLeaks(takeSanitizerReports(sanitizerLogs), knownLeaks); }

private:
    const std::string sanitizerLogs;
    unsigned long cases = 0;
    unsigned long knownLeaks = 0;
};

} // namespace wxtest
