#pragma once

// Sanitizer reports of attacks on the rpm road, without the leaks made inside
// rpm's library alone: rpm 4.18 leaks sqlite's memory when its database stays
// locked, and memory of its macro engine on some of a host's macro files
// (every frame below the allocation is in libsqlite3, librpm or librpmio).

#include <sstream>
#include <string>

namespace wxtest {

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

} // namespace wxtest
