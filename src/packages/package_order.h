#pragma once

#include <cstdint>
#include <cstring>

#include "packages/package.h"

// The order in which the resolver and the repository walk packages whenever
// they would otherwise walk them by object address: by name, then version,
// then architecture. Objects that tie (copies of one package) keep the order
// in which their container received them, so the same input always gives the
// same walk, wherever the allocator put the objects.
//
// Answers a number whose sign is the result; 0 for copies.
int comparePackageOrder(const Package* a, const Package* b);

// A strict order over (package, insertion number) pairs for ordered containers.
struct PackageOrderKey {
    const Package* package;
    uint64_t insertion;
};

struct PackageOrderLess {
    bool operator()(const PackageOrderKey& a, const PackageOrderKey& b) const {
        if (a.package != b.package) {
            const int c = comparePackageOrder(a.package, b.package);
            if (c != 0) return c < 0;
        }
        return a.insertion < b.insertion;
    }
};
