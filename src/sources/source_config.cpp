#include "sources/source_config.h"

#include <utility>

SourceConfig::SourceConfig(Repository* repository_, SourceOrigin origin)
    : Source(repository_, std::move(origin)) {}

SourceConfig::~SourceConfig() = default;

void SourceConfig::doGetBrief() {}

void SourceConfig::doGetFull() { dropPackages(); }

SourceConfigLazyAddon::SourceConfigLazyAddon(Repository* repository_, const std::weak_ptr<Build>& build_)
    : SourceConfig(repository_, SourceOrigin{SourceOrigin::LAZY_ADDON, build_}), build(build_) {}

SourceConfigLazyAddon::~SourceConfigLazyAddon() = default;
