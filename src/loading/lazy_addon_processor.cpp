/*
 * Switches the repositories of lazy add-ons on or off to match the selected components. visit is
 * called for the components and notes, per lazy build, whether one of them is to be installed;
 * finish then compares this with the sources present and changes only what differs. finish works
 * once, so all visits must come before it.
 */
#include "loading/lazy_addon_processor.h"

#include <set>

#include "catalogue/build.h"
#include "common/checked_pointer.h"
#include "core/log.h"
#include "installers/system_configurator.h"
#include "sources/source_manager.h"
#include "sources/source_talvo.h"

LazyAddonProcessor::LazyAddonProcessor(Repository* repository_, FileFetcher* fetcher_, SourceManager* sourceManager_,
                                       SystemSpecificConfigurator* configurator_)
    : repository(repository_), fetcher(fetcher_), sourceManager(sourceManager_), configurator(configurator_) {
    LogRecord(3, LOG_LINE) << "DEBUG: Determining components that need to be obtained from additional repositories...";
}

LazyAddonProcessor::~LazyAddonProcessor() {
    if (!finished && !lazyBuilds.empty())
        LogRecord(3, LOG_LINE) << "DEBUG: LazyAddonProcessor: the walk was not finished, repositories left as they are.";
}

void LazyAddonProcessor::visit(WxComponent* component) {
    const std::shared_ptr<Build> build = component->lazy_build.lock();
    if (!build) return;
    // The lookup itself enters the build as not needed, so finish can also drop repositories
    // nobody asks for. One install request is enough, and later components do not reset it.
    bool& needed = lazyBuilds[build];
    if (component->getRequest() == REQ_INSTALL) needed = true;
}

void LazyAddonProcessor::finish() {
    if (finished) return;
    finished = true;
    checked_pointer<SourceManager> sources(sourceManager);
    // Builds that have a source now, gathered before the loop below alters the source list.
    std::set<std::shared_ptr<Build>> active;
    for (const std::shared_ptr<Source>& source : sources->sources)
        if (const auto* dist = dynamic_cast<const SourceDistTalvo*>(source.get()))
            if (std::shared_ptr<Build> build = dist->build.lock()) active.insert(build);

    bool changed = false;
    for (const auto& entry : lazyBuilds) {
        const std::shared_ptr<Build> build = entry.first.lock();
        // The map holds builds weakly; one that has expired is skipped.
        if (!build) continue;
        const bool isActive = active.count(build) != 0;
        if (!entry.second && isActive) {
            LogRecord(3, LOG_LINE) << "DEBUG: deactivating repositories from " << *build << ".";
            sources->dropBuildSources(build);
            changed = true;
        } else if (entry.second && !isActive) {
            LogRecord(3, LOG_LINE) << "DEBUG: activating repositories from " << *build << ".";
            sources->addBuildSources(*checked_pointer<FileFetcher>(fetcher), build);
            changed = true;
        }
    }
    lazyBuilds.clear();
    // Without a configurator the source list is still changed, but the system is not reconfigured.
    if (changed && configurator != nullptr) {
        LogRecord(2, LOG_LINE) << "Info: dynamic components selection was changed, reconfiguring sources.";
        configurator->configureSources();
    }
}
