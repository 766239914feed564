#pragma once

#include <ostream>

#include "common/checked_pointer.h"
#include "packages/package.h"
#include "reports/reporter.h"

class Repository;

// What a planned installation does to the system's packages: a numbered
// list of installs, upgrades and removals ([I], [U], [R]), or the XML
// element "packages" with the system, kernel and build packages and their
// counts. Removals stand in the install list as dummy remover packages.
class PackagesReporter : public Reporter {
public:
    PackagesReporter(const cpkgs_t& packages, Repository* repository, bool xml);

    std::ostream& put(std::ostream& out) const override;

private:
    const cpkgs_t& packages;
    checked_pointer<Repository> repository;
    bool xml;
};
