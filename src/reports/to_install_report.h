#pragma once

#include <ostream>

#include "common/checked_pointer.h"
#include "reports/reporter.h"

class BuildManager;
class ComponentManager;

// What an installation was set to do, as plain text for the error report:
// the selected and installed releases with their update modes, then one line
// per component with its request, status mark, mode and versions. There is
// no XML form.
class ToInstallReporter : public Reporter {
public:
    ToInstallReporter(BuildManager* catalogue, ComponentManager* components);

    // Leaves the stream left-adjusted.
    std::ostream& put(std::ostream& out) const override;

private:
    checked_pointer<BuildManager> catalogue;
    checked_pointer<ComponentManager> components;
};
