#pragma once

#include "packages/package.h"

// A package of an RPM-based system; its version follows rpm's rules.
class RPMPackage : public Package {
public:
    RPMPackage(std::string_view name, std::string_view versionText);
    ~RPMPackage() override;
};
