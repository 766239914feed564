#pragma once

#include "packages/package.h"

// A package of a Debian-based system; its version is a DebVersion.
class DebPackage : public Package {
public:
    DebPackage(std::string_view name, DebVersion* version);
    ~DebPackage() override;
};
