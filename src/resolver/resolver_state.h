#pragma once

#include <set>
#include <string>
#include <unordered_set>

#include "packages/dependency.h"

// What every resolver of one run shares: the preferred package names of the
// build descriptions, and the problems already logged, so that a problem met
// in every pass, every trial and every resolution of the run is logged once.
namespace resolver_state {

struct DependencyHash {
    size_t operator()(const DependencyPtr& dependency) const { return dependency->hash(); }
};
struct DependencyEqual {
    bool operator()(const DependencyPtr& a, const DependencyPtr& b) const { return a->equals(b); }
};
typedef std::unordered_set<DependencyPtr, DependencyHash, DependencyEqual> dependency_set_t;

struct RunState {
    // The name becomes preferred over its alternatives.
    void prefer(const std::string& name);
    bool isPreferred(const char* internedName) const { return preferred.count(internedName) != 0; }

    std::set<std::string> preferredNames;
    std::unordered_set<const char*> preferred;  // the same names, interned
    std::set<std::string> reportedConflictNames;
    dependency_set_t reportedObsoletes;
    dependency_set_t reportedHardwired;
};

} // namespace resolver_state
