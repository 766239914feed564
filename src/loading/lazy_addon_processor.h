#pragma once

#include <map>
#include <memory>

#include "components/component_manager.h"

class Build;
class FileFetcher;
class Repository;
class SourceManager;
class SystemSpecificConfigurator;

// Makes the package sources of lazily loaded add-ons follow the selection:
// a lazy add-on build is needed as soon as one of its components is
// requested for installation. After the walk, `finish` adds the sources of
// the needed builds that are not active, drops those of the active builds
// that are not needed, and has the configurator make the product sources
// known to the system again when anything changed.
//
// Use once: construct, ComponentManager::visit, finish, destroy. The
// collaborators are not owned; the configurator may be null.
class LazyAddonProcessor : public ComponentManager::Visitor {
public:
    LazyAddonProcessor(Repository* repository, FileFetcher* fetcher, SourceManager* sourceManager,
                       SystemSpecificConfigurator* configurator);
    // Applies nothing: a walk that ended early leaves the sources as they
    // were. Never raises.
    ~LazyAddonProcessor() override;
    LazyAddonProcessor(const LazyAddonProcessor&) = delete;
    LazyAddonProcessor& operator=(const LazyAddonProcessor&) = delete;

    void visit(WxComponent* component) override;

    // Applies the result of the walk, once; a second call does nothing. The
    // errors of the source manager and the configurator pass on, and the
    // changes made before them stay.
    void finish();

private:
    // Taken as the drivers hand it over; the work does not need it.
    [[maybe_unused]] Repository* repository;
    FileFetcher* fetcher;
    SourceManager* sourceManager;
    SystemSpecificConfigurator* configurator;
    // Lazy add-on build -> needed; by the identity of the build.
    std::map<std::weak_ptr<Build>, bool, std::owner_less<std::weak_ptr<Build>>> lazyBuilds;
    bool finished = false;
};
