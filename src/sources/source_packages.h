#pragma once

#include <memory>

#include "packages/package_pool.h"

class Package;

// The packages a source makes itself and adds to its repository. Derive from
// it before Source: base classes end in reverse order, so the packages
// outlive Source's destructor, which takes them out of the repository.
class SourcePackages {
protected:
    SourcePackages() = default;
    ~SourcePackages() = default;

    // Takes the package; returns it.
    Package* keepPackage(std::unique_ptr<Package> package) { return kept.keep(std::move(package)); }
    // Where the packages read from records make their dependencies (PackageRecords).
    PackagePool::Generation& packageGeneration() { return kept; }

private:
    PackagePool::Generation kept;
};
