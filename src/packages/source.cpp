#include "packages/source.h"

#include <utility>

#include "packages/package.h"
#include "packages/repository.h"

Source::Source(Repository* repository_, SourceOrigin origin_) : repository(repository_), origin(std::move(origin_)) {
    repository->registerSource(this);
}

Source::~Source() {
    // A source may outlive its repository (a run keeps its readers of
    // installed packages): the repository let go of it when it ended.
    if (repository == nullptr) return;
    repository->unregisterSource(this);
    dropPackages();
}

void Source::repositoryEnded() { repository = nullptr; }

void Source::downloadPackage(Package*) {}

bool Source::needsDownload() const { return false; }

void Source::printName(std::ostream& out) const { out << "Package_source_" << static_cast<const void*>(this); }

void Source::loadBrief() {
    if (briefLoaded) return;
    doGetBrief();
    briefLoaded = true;
}

void Source::loadFull() {
    if (!briefLoaded) loadBrief();
    if (fullLoaded) return;
    doGetFull();
    fullLoaded = true;
}

void Source::reloadBrief() {
    dropPackages();
    // Nothing of the source is listed now: a failed read must leave it
    // unloaded, so that the next request reads it again.
    briefLoaded = false;
    fullLoaded = false;
    doGetBrief();
    briefLoaded = true;
}

void Source::dropPackages(bool (*kept)(const Package*)) noexcept {
    for (Package* package : repository->getPkgList()) {
        if (package->getSource() == this && (kept == nullptr || !kept(package))) package->setType('z');
    }
    repository->removeMarkedPackages();
}

bool Source::addPackage(Package* package) { return repository->addPackage(package, this); }
