/*
 * Turns the text of apt-cache's policy query into values the installer can test. The two candidate
 * readers share one pattern and expect trimmed lines, while the release scan takes them untrimmed
 * and compares versions with the running system. Only the compiled patterns outlive a call.
 */
#include "installers/apt_policy.h"

#include <boost/regex.hpp>

#include "core/log.h"
#include "core/opsys.h"

namespace apt_policy {

namespace {

// Has to cover the whole line: "Version table:" with its blank is no header, and "name:arch:"
// yields "name:arch", as the greedy group runs to the last colon.
const boost::regex& headerPattern() {
    static const boost::regex pattern("^(\\S+):");
    return pattern;
}

const boost::regex& candidatePattern() {
    static const boost::regex pattern("Candidate: (.+)");
    return pattern;
}

} // namespace

std::vector<Candidate> batchCandidates(const std::vector<std::string>& lines) {
    std::vector<Candidate> found;
    std::string current;
    boost::smatch match;
    for (const std::string& line : lines) {
        if (boost::regex_match(line, match, headerPattern())) {
            current = match[1];
        } else if (boost::regex_match(line, match, candidatePattern())) {
            const std::string version = match[1];
            // Closes the package, so nothing more is recorded until the next header.
            if (version == "(none)") current.clear();
            else if (!current.empty()) found.push_back({current, version});
        }
    }
    return found;
}

std::string singleCandidate(const std::vector<std::string>& lines) {
    boost::smatch match;
    for (const std::string& line : lines) {
        if (!boost::regex_match(line, match, candidatePattern())) continue;
        const std::string version = match[1];
        return version == "(none)" ? std::string() : version;
    }
    return std::string();
}

std::string bareName(const std::string& header) { return header.substr(0, header.find(':')); }

ReleaseScan scanReleases(const std::vector<std::string>& lines, const Opsys& running) {
    // Matched against the whole line, its line break included ("." takes it).
    static const boost::regex releaseLine("\\s*release.+v=(.+?),(.*)");
    ReleaseScan scan;
    boost::smatch match;
    for (const std::string& line : lines) {
        if (!scan.cdromSeen && line.find("cdrom://") != std::string::npos) scan.cdromSeen = true;
        if (!boost::regex_match(line, match, releaseLine)) continue;
        const std::string version = match[1];
        const std::string rest = match[2];
        LogRecord(3, LOG_LINE) << "DEBUG: checkSourceForCurrentRelease: " << version;
        // The section below is collected even when this version does not match.
        if (running.matches(Opsys("", "", version, "", ""), true)) scan.releaseFound = true;
        const std::size_t c = rest.find("c=");
        if (c == std::string::npos) continue;
        // From "release v=12.4,o=Debian,c=main,b=amd64" the rest is "o=Debian,c=main,b=amd64" and
        // the section "main"; a line break ends a section that stands last.
        const std::size_t end = rest.find_first_of(",\n", c + 2);
        const std::string section = rest.substr(c + 2, end == std::string::npos ? std::string::npos : end - c - 2);
        LogRecord(3, LOG_LINE) << "DEBUG: checkSourceForCurrentRelease: add found section '" << section << "'";
        scan.sections.insert(section);
    }
    return scan;
}

} // namespace apt_policy
