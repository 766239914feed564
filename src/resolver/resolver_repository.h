#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "packages/repository.h"

// The repository as one resolution sees it.
//
// The resolution of an installation works on the repository itself: the
// dummy remover packages it makes join the repository, where the installer
// finds them. A trial resolution works on an overlay instead: the removers
// the trial makes stay in the overlay, every other question goes to the
// repository, and nothing is copied. The repository's package list, name
// index and removers never learn of a trial. Overlays of overlays carry
// the removers of every trial around them.
class ResolverRepository {
public:
    // The repository itself.
    explicit ResolverRepository(Repository* repository);
    // An overlay over the parent's view.
    static ResolverRepository overlayOf(const ResolverRepository& parent);

    Repository& base() const { return *repository; }
    bool isOverlay() const { return overlay; }
    // The number of packages, the overlay's removers included.
    size_t packageCount() const;

    Repository::PackageRange equalRangeByName(const char* name) { return repository->equalRangeByName(name); }
    Package* findInstalled(const char* name) { return repository->findInstalled(name); }
    Repository::ProvideRange findProvides(const DependencyPtr& dependency) { return repository->findProvides(dependency); }
    Repository::RelationRange findRequirers(const Package* package) { return repository->findRequirers(package); }
    Repository::RelationRange findConflictsOf(const Package* package) { return repository->findConflictsOf(package); }
    Repository::RelationRange findConflictersOf(const Package* package) { return repository->findConflictersOf(package); }
    bool conflicts(const Package* p, const Package* q) { return repository->conflicts(p, q); }
    bool hasUnresolvedRequire(const Package* package) const { return repository->hasUnresolvedRequire(package); }

    // With the overlay's removers.
    Repository::RelationRange findObsoletersOf(const Package* package);
    Repository::RelationRange findObsoletedBy(const Package* package);
    bool isObsoletedBy(const Package* victim, const Package* obsoleter);

    // Whether the remover of the name is made already.
    bool knowsRemover(const std::string& name) const;
    // The remover of the name: the one known here or to the repository, else
    // a new one (in the repository itself, or in the overlay).
    Package* addRemoverFor(const std::string& name);

private:
    ResolverRepository(Repository* repository, bool overlay) : repository(repository), overlay(overlay) {}

    typedef std::unordered_map<const Package*, std::vector<const Package*>> relation_t;

    Repository* repository;
    bool overlay;
    std::map<std::string, Package*> removers;  // made in overlays
    relation_t obsoletes;                       // overlay remover -> packages it obsoletes
    relation_t obsoleters;                      // package -> overlay removers that obsolete it
};
