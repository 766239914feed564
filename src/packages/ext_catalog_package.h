#pragma once

#include "packages/package.h"

// A package of the extension catalogue, installed by the product's extension
// tool; it has no package file.
class ExtCatalogPackage : public Package {
public:
    ExtCatalogPackage(std::string_view name, std::string_view versionText);
    ~ExtCatalogPackage() override;
};
