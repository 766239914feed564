#pragma once

#include <ostream>

#include "common/checked_pointer.h"
#include "reports/reporter.h"

class BuildManager;
class MicroUpdateManager;

// The products that have releases in the catalogue, each once, at the place
// of its first release: a text table or a "products" element. For the
// "upgrade" command the table is followed by an error that asks for a product.
class ProductsReporter : public Reporter {
public:
    explicit ProductsReporter(BuildManager* catalogue);
    std::ostream& put(std::ostream& out) const override;

private:
    checked_pointer<BuildManager> catalogue;
};

// The catalogue's releases: a text table, or a "releases" element. Mode 0
// lists every release, mode 1 (updates) only releases with something to do.
// For the "upgrade" command the answer ends in an error that asks for a
// release.
class ReleasesReporter : public Reporter {
public:
    enum { MODE_LIST = 0, MODE_UPDATES = 1 };

    // `microUpdates` may be null.
    ReleasesReporter(BuildManager* catalogue, MicroUpdateManager* microUpdates, int mode);
    std::ostream& put(std::ostream& out) const override;

private:
    checked_pointer<BuildManager> catalogue;
    MicroUpdateManager* microUpdates;
    int mode;
};
