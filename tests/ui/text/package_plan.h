#pragma once

#include <string>

#include "packages/repository.h"

namespace wxtest {

// A planned installation for the packages page: a repository made from
// package-cache records and the install list over it.
class PackagePlan {
public:
    // A package of the system ('s'), or one the list brings.
    void installed(const std::string& name, const std::string& version, const std::string& extra = "");
    void add(char type, const std::string& name, const std::string& version, const std::string& extra = "");
    // The dummy remover of the name.
    void remove(const std::string& name);

    Repository repository;
    cpkgs_t list;

private:
    Package* record(char type, const std::string& name, const std::string& version, const std::string& extra);
};

// The plan the page's sessions show: "talvo-panel" new, "libx" and the
// kernel upgraded, "oldmail" removed.
void fillSamplePlan(PackagePlan& plan);

} // namespace wxtest
