#pragma once

#include <ostream>

#include "common/checked_pointer.h"
#include "reports/reporter.h"

class BuildManager;

// The operating systems the selected releases have builds for, one line per
// build: "<vendor><version>: " right-aligned in 15 characters, then the base
// name of the build's description file. Text only: XML output is refused.
class OSListReporter : public Reporter {
public:
    explicit OSListReporter(BuildManager* catalogue);
    std::ostream& put(std::ostream& out) const override;

private:
    checked_pointer<BuildManager> catalogue;
};
