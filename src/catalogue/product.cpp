/*
 * Finds a product's installed version through its key packages, either by asking a replaceable
 * strategy for version strings or by looking up installed packages in the repository.
 */
#include "catalogue/product.h"

#include "core/error.h"
#include "packages/interned.h"
#include "packages/repository.h"

std::string Product::GetPkgVerDirectlyFromSystem::operator()(const std::string& packageName) {
    return repository->getPkgVersionFromSystemDirectly(packageName);
}

std::string Product::detectInstalledVersion(GetSystemPackage& strategy) const {
    // Only the first group must be non-empty; later empty ones are passed over. With groups {a, b}
    // and {c}, if a answers "" and b "2.1", the result is "2.1" and c is not asked.
    if (_keypackages.empty() || _keypackages.front().empty()) throw WX_INTERNAL_ERROR("Product");
    for (const auto& group : _keypackages) {
        for (const std::string& packageName : group) {
            const std::string version = strategy(packageName);
            if (!version.empty()) return version;
        }
    }
    return std::string();
}

Package* Product::installedKeyPackage(Repository& repository) const {
    for (const auto& group : _keypackages)
        for (const std::string& packageName : group)
            if (Package* package = repository.findInstalled(internString(packageName))) return package;
    return nullptr;
}
