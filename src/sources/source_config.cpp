#include "sources/source_config.h"

SourceConfig::SourceConfig(Repository* repository_) : Source(repository_) {}

SourceConfig::~SourceConfig() = default;

void SourceConfig::doGetBrief() {}

void SourceConfig::doGetFull() { dropPackages(); }

SourceConfigLazyAddon::SourceConfigLazyAddon(Repository* repository_, const std::weak_ptr<Build>& build_)
    : SourceConfig(repository_), build(build_) {}

SourceConfigLazyAddon::~SourceConfigLazyAddon() = default;
