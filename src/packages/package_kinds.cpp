/*
 * Hands name and version to the Package base, which stores them.
 */
#include "packages/deb_package.h"
#include "packages/ext_catalog_package.h"
#include "packages/rpm_package.h"

RPMPackage::RPMPackage(std::string_view name, std::string_view versionText) : Package(name, versionText) {}
RPMPackage::~RPMPackage() = default;

// The base takes ownership of the version object, which may be null; the other two share theirs by
// text.
DebPackage::DebPackage(std::string_view name, DebVersion* version) : Package(name, version) {}
DebPackage::~DebPackage() = default;

ExtCatalogPackage::ExtCatalogPackage(std::string_view name, std::string_view versionText) : Package(name, versionText) {}
ExtCatalogPackage::~ExtCatalogPackage() = default;
