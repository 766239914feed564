/*
 * Answers questions about obsoletes and makes remover packages, either directly on a shared
 * repository or in a private layer above it. An overlay begins with copies of its parent's three
 * maps, and addRemoverFor extends them together when it makes a remover. findObsoletersOf then
 * adds the layer's removers to the repository's answer, while findObsoletedBy answers for such a
 * remover from the layer alone.
 */
#include "resolver/resolver_repository.h"

#include <algorithm>

#include "core/log.h"
#include "resolver/resolver_log.h"

namespace {

// A range over a copy of the values: the overlay's own vectors may grow
// while a caller still walks an answer.
Repository::RelationRange snapshot(std::vector<const Package*> values) {
    if (values.empty()) return Repository::RelationRange();
    auto kept = std::make_shared<std::vector<const Package*>>(std::move(values));
    // The address of the elements is taken before kept is moved away. Moving the shared pointer
    // leaves the vector where it is, so first still points into it.
    const Package* const* first = kept->data();
    const size_t count = kept->size();
    return Repository::RelationRange(std::move(kept), first, count);
}

} // namespace

ResolverRepository::ResolverRepository(Repository* repository) : repository(repository), overlay(false) {}

// The maps are copied, so a remover made in the child stays out of the parent, and one the parent
// makes later does not reach the child. The Package objects are shared by pointer.
ResolverRepository ResolverRepository::overlayOf(const ResolverRepository& parent) {
    ResolverRepository view(parent.repository, true);
    view.removers = parent.removers;
    view.obsoletes = parent.obsoletes;
    view.obsoleters = parent.obsoleters;
    return view;
}

size_t ResolverRepository::packageCount() const { return repository->getPkgList().size() + removers.size(); }

Repository::RelationRange ResolverRepository::findObsoletersOf(const Package* package) {
    Repository::RelationRange found = repository->findObsoletersOf(package);
    // Most resolutions make no remover: no table to ask.
    if (obsoleters.empty()) return found;
    const auto mine = obsoleters.find(package);
    if (mine == obsoleters.end()) return found;
    std::vector<const Package*> all(found.begin(), found.end());
    all.insert(all.end(), mine->second.begin(), mine->second.end());
    return snapshot(std::move(all));
}

Repository::RelationRange ResolverRepository::findObsoletedBy(const Package* package) {
    if (obsoletes.empty()) return repository->findObsoletedBy(package);
    const auto mine = obsoletes.find(package);
    if (mine == obsoletes.end()) return repository->findObsoletedBy(package);
    // An overlay remover without victims also has an entry here, and gives an empty range.
    return snapshot(mine->second);
}

bool ResolverRepository::isObsoletedBy(const Package* victim, const Package* obsoleter) {
    for (const Package* package : findObsoletedBy(obsoleter)) {
        if (package == victim) return true;
    }
    return false;
}

bool ResolverRepository::knowsRemover(const std::string& name) const {
    return removers.count(name) != 0 || repository->findRemover(name) != nullptr;
}

Package* ResolverRepository::addRemoverFor(const std::string& name) {
    if (!overlay) return repository->addRemoverFor(name);
    const auto known = removers.find(name);
    // Looking here and then in the repository before making anything keeps one remover for a name
    // in this view.
    if (known != removers.end()) return known->second;
    if (Package* theirs = repository->findRemover(name)) return theirs;

    Package* remover = repository->makeRemover(name);
    // What the repository records for a remover it makes: the packages of
    // another name whose provides the remover's obsoletes match, each once.
    std::vector<const Package*>& victims = obsoletes[remover];
    for (const DependencyPtr& obsolete : remover->obsoleteList()) {
        for (const DependencyPtr& provide : repository->findProvides(obsolete)) {
            if (!obsolete->matches(provide)) continue;
            const Package* owner = provide->getOwner();
            if (owner->getName() == remover->getName()) continue;
            // One owner may have several matching provides. Skipping it here also keeps the
            // remover from being listed twice under that owner in obsoleters.
            if (std::find(victims.begin(), victims.end(), owner) != victims.end()) continue;
            victims.push_back(owner);
            obsoleters[owner].push_back(remover);
        }
    }
    logLine(3, "addRemoverFor: add package for obsolete ", name);
    removers[name] = remover;
    return remover;
}
