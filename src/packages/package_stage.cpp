#include "packages/package_stage.h"

#include <atomic>

namespace {

// The web interface's request thread and its installation thread both reach it.
std::atomic<PackageStageListener* (*)()> theFinder{nullptr};

} // namespace

PackageStageListener* PackageStageListener::current() {
    PackageStageListener* (*finder)() = theFinder.load();
    return finder == nullptr ? nullptr : finder();
}

void PackageStageListener::setFinder(PackageStageListener* (*finder)()) { theFinder.store(finder); }
