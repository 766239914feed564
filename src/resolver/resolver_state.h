#pragma once

#include <set>
#include <string>
#include <unordered_set>

#include "packages/dependency.h"

// What every resolver of the process shares: the preferred package names of
// the build description, and the problems already logged, so that a problem
// met in every pass and every trial is logged once.
namespace resolver_state {

struct DependencyHash {
    size_t operator()(const DependencyPtr& dependency) const { return dependency->hash(); }
};
struct DependencyEqual {
    bool operator()(const DependencyPtr& a, const DependencyPtr& b) const { return a->equals(b); }
};
typedef std::unordered_set<DependencyPtr, DependencyHash, DependencyEqual> dependency_set_t;

struct ProcessState {
    std::set<std::string> preferredNames;
    std::unordered_set<const char*> preferred;  // the same names, interned
    std::set<std::string> reportedConflictNames;
    dependency_set_t reportedObsoletes;
    dependency_set_t reportedHardwired;
};

// Lives until the process ends.
ProcessState& processState();

} // namespace resolver_state
