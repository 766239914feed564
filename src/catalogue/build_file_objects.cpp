/*
 * Holds packages and XML elements in two vectors of unique_ptr. A reader adopts each new object,
 * absorb moves a finished store into another, and take lets one package leave together with its
 * ownership.
 */
#include "catalogue/build_file_objects.h"

#include <algorithm>

#include <tinyxml.h>

#include "packages/package.h"

// Defined here, where Package and TiXmlElement are complete types, because destroying their
// unique_ptr needs the full definition.
BuildFileObjects::BuildFileObjects() = default;
BuildFileObjects::~BuildFileObjects() = default;
BuildFileObjects::BuildFileObjects(BuildFileObjects&&) noexcept = default;
BuildFileObjects& BuildFileObjects::operator=(BuildFileObjects&&) noexcept = default;

Package* BuildFileObjects::adopt(Package* package) {
    // Wrapped first, so a failing push_back still frees the package.
    std::unique_ptr<Package> owned(package);
    packages.push_back(std::move(owned));
    return package;
}

TiXmlElement* BuildFileObjects::adopt(std::unique_ptr<TiXmlElement> element) {
    elements.push_back(std::move(element));
    return elements.back().get();
}

void BuildFileObjects::absorb(BuildFileObjects&& other) {
    for (auto& p : other.packages) packages.push_back(std::move(p));
    for (auto& e : other.elements) elements.push_back(std::move(e));
    // The moved-from entries are null but would still be counted.
    other.packages.clear();
    other.elements.clear();
}

std::unique_ptr<Package> BuildFileObjects::take(const Package* package) {
    auto it = std::find_if(packages.begin(), packages.end(),
                           [&](const std::unique_ptr<Package>& held) { return held.get() == package; });
    if (it == packages.end()) return nullptr;
    std::unique_ptr<Package> result = std::move(*it);
    packages.erase(it);
    return result;
}
