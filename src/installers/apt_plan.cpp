#include "installers/apt_plan.h"

#include <boost/regex.hpp>

std::optional<AptPlanStep> parseAptPlanLine(const std::string& line) {
    static const boost::regex planLine("(Inst|Conf|Remv|Purg) ([a-z0-9+.-]+) \\(([A-Za-z0-9.+:~-]+) .+\\)");
    // apt prints a removal with the installed version in brackets; without
    // reading it, planned removals would escape the hold list.
    static const boost::regex removalLine("(Remv|Purg) ([a-z0-9+.-]+)(:[a-z0-9-]+)? \\[([A-Za-z0-9.+:~-]+)\\]");
    boost::smatch match;
    if (boost::regex_search(line, match, planLine)) return AptPlanStep{match[1], match[2], match[3]};
    if (boost::regex_search(line, match, removalLine)) return AptPlanStep{match[1], match[2], match[4]};
    return std::nullopt;
}
