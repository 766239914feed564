#pragma once

#include <optional>
#include <string>

// One step of the plan that "apt-get --just-print" prints.
struct AptPlanStep {
    std::string action;    // "Inst", "Conf", "Remv" or "Purg"
    std::string name;      // without an architecture suffix for removals
    std::string version;   // empty for a removal printed with its version in brackets
};

// The step a trimmed output line announces, searched anywhere in the line:
// "Inst|Conf|Remv|Purg name (version ...)", and apt's removal form
// "Remv|Purg name[:arch] [version]".
std::optional<AptPlanStep> parseAptPlanLine(const std::string& line);
