#pragma once

#include <string>

#include "packages/package.h"

// The description part of a selectable component: its name, its description
// and its packages (owned by the repository).
class Component {
public:
    // "name description..." split at the first space; raises err_bad_component
    // for an empty name.
    explicit Component(const char* descriptionLine);

    // Whether the first package is a Debian (resp. rpm) package; raises
    // err_empty_comp for a component without packages.
    bool firstPackageIsDeb() const;
    bool firstPackageIsRpm() const;

    cpkgs_t packages;
    std::string name;
    std::string description;

private:
    const Package* firstPackage() const;
};
