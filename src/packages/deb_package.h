#pragma once

#include "packages/package.h"

// A package of a Debian-based system; its version is a DebVersion.
class DebPackage : public Package {
public:
    DebPackage(std::string_view name, DebVersion* version);
    ~DebPackage() override;

    // Name, version and arch from the control fields of the ".deb" file;
    // the dependency lists stay as they are.
    void readInfo() override;
};
