/*
 * Gives packages from build descriptions a source of their own; the brief pass does nothing, and
 * the full pass takes them out again.
 */
#include "sources/source_config.h"

#include <utility>

#include "packages/ext_catalog_package.h"

SourceConfig::SourceConfig(Repository* repository_, SourceOrigin origin)
    : Source(repository_, std::move(origin)) {}

SourceConfig::~SourceConfig() = default;

void SourceConfig::doGetBrief() {}

// The predicate handed to dropPackages() picks the packages that stay, not the ones to drop.
void SourceConfig::doGetFull() {
    // The extension catalogue's offers stay: no other source describes them.
    dropPackages([](const Package* package) { return dynamic_cast<const ExtCatalogPackage*>(package) != nullptr; });
}

SourceConfigLazyAddon::SourceConfigLazyAddon(Repository* repository_, const std::weak_ptr<Build>& build_)
    : SourceConfig(repository_, SourceOrigin{SourceOrigin::LAZY_ADDON, build_}), build(build_) {}

SourceConfigLazyAddon::~SourceConfigLazyAddon() = default;
