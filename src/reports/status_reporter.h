#pragma once

#include "reports/reporter.h"

// The installation's progress from the status segment, written once: the
// answer of the lock-status query and of a service mode that finds another
// installer at work. Stops the status server once the installation finished.
class StatusReporter : public Reporter {
public:
    StatusReporter(int status, const std::string& message);
    std::ostream& put(std::ostream& out) const override;
};
