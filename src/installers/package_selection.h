#pragma once

#include <string>

#include "packages/package.h"

class Repository;

// What a back end asks of the component selection: its packages and the
// release its base component was built for. The component tree answers it.
class PackageSelection {
public:
    virtual ~PackageSelection() = default;
    // Append to the list; removals as the repository's dummy removers.
    virtual void getBootstrapperPackagesToInstall(cpkgs_t& list, Repository* repository) = 0;
    virtual void getPackagesToInstall(cpkgs_t& list, Repository* repository) = 0;
    // The "os_release_name" of the base component's build.
    virtual std::string baseReleaseName() = 0;
};
