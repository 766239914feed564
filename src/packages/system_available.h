#pragma once

#include <string>

#include "packages/source.h"

class Package;

// The packages the system's own package manager offers, as one more source
// of the repository (as apt's cache holds them beside dpkg's database). The
// package manager's configurator makes it; the components ask the repository
// for it (Repository::systemAvailable) when they decide what is available.
// Its packages never join the package list, so the resolver never plans
// with them: they are looked up by name, and the configurator asks the
// package manager for a name it has not been told about yet.
class SystemAvailableSource : public Source {
public:
    explicit SystemAvailableSource(Repository* repository);

    // The package of the name (directory part included) that the system's
    // repositories offer, or null. Raises what the package manager's
    // configurator raises. The package lives as long as the source.
    virtual const Package* findAvailable(const std::string& name) = 0;

protected:
    void doGetBrief() override {}
    void doGetFull() override {}
};
