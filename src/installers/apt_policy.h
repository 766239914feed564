#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

class Opsys;

// Readings of "apt-cache policy" output.
namespace apt_policy {

// One candidate of a batch query: the name as the package header gives it
// ("name" or "name:arch") and its candidate version.
struct Candidate {
    std::string header;
    std::string version;
};

// The candidates of a batch query, from its output lines trimmed at both
// ends: a line "NAME:" opens a package, a line "Candidate: VERSION" gives its
// candidate; "(none)" and candidates outside a package give nothing.
std::vector<Candidate> batchCandidates(const std::vector<std::string>& lines);

// The candidate of a single query: the first candidate line's version; ""
// when there is none or it is "(none)".
std::string singleCandidate(const std::vector<std::string>& lines);

// The name before an architecture suffix ("name:arch" gives "name").
std::string bareName(const std::string& header);

// What the release check learns from the policy of the whole system.
struct ReleaseScan {
    bool releaseFound = false;          // a release line of the running system's version
    std::set<std::string> sections;     // the "c=" of every release line
    bool cdromSeen = false;             // a line names a "cdrom://" source
};

// Reads the output lines as they came (each with its line break) against the
// running system's description.
ReleaseScan scanReleases(const std::vector<std::string>& lines, const Opsys& running);

} // namespace apt_policy
