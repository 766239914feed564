// The resolver's passes: the walk over the necessary list, deferred
// requirements, and appending packages with their checks.

#include "resolver/pkg_manager.h"

#include <algorithm>
#include <unordered_map>

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "messages/messages.h"
#include "packages/file_dependency.h"
#include "resolver/resolver_log.h"
#include "packages/interned.h"
#include "resolver/plan_check.h"

namespace resolver_state {

// Keeps the name twice, as text and as its interned pointer, so that a lookup can use either form.
// Both sets have to grow together.
void RunState::prefer(const std::string& name) {
    preferredNames.insert(name);
    preferred.insert(internString(name));
}

} // namespace resolver_state

namespace {

// Called from the initializer list, because the view is built from this pointer before the
// constructor body could test it.
Repository* checkedRepository(Repository* repository) {
    if (repository == nullptr) throw WX_INTERNAL_ERROR("PkgManager.cpp");
    return repository;
}

} // namespace

// --- Construction -------------------------------------------------------------

PkgManager::PkgManager(Repository* repository, cpkgs_t* list, const ResolverOptions& options)
    : view(checkedRepository(repository)), necessaryList(list), options(options), hardwired(std::make_shared<hardwired_t>()),
      relations(std::make_shared<relations_t>(0, true)),
      trialWork(std::make_shared<TrialWork>()) {
    // The initializer list only stored this pointer, so testing it here is early enough, but the
    // test has to stay ahead of the copy below. The copy keeps the list as it was handed in, while
    // the list itself grows during the walk.
    if (list == nullptr) throw WX_INTERNAL_ERROR("PkgManager.cpp");
    startPackages = *list;
    for (const Package* package : startPackages) requested.insert(package);
    pass.blackReads.findBySerial();
    pass.obsoleterReads.findBySerial();
}

// Builds a trial one level below its parent. The relation table, the hardwired set and the work
// counters are shared with the parent, so what a trial learns or spends counts for the whole
// resolution, while the list, the index and the pass record are its own. The list must not be
// null: it is read in the initializer list already.
PkgManager::PkgManager(PkgManager& parent, cpkgs_t* list, bool extendsParentList)
    : view(ResolverRepository::overlayOf(parent.view)),
      necessaryList(list),
      options(parent.options),
      startPackages(*list),
      osArch(parent.osArch),
      hardwired(parent.hardwired),
      relations(parent.relations),
      trialLimits(parent.trialLimits),
      trialDepth(parent.trialDepth + 1),
      trialWork(parent.trialWork),
      fallback(parent.fallback) {
    if (extendsParentList) {
        // The list is the parent's and one package more: so are the index
        // and the requested packages, which are the list.
        index = parent.listIndex();
        // The index copied from the parent does not hold the new last package yet; the next
        // listIndex() call adds it. The requested set has no such catching up, so that package is
        // inserted by hand.
        requested = index.packages();
        requested.insert(list->back());
    } else {
        for (const Package* package : startPackages) requested.insert(package);
    }
    parent.pass.noteTrial();
    outer = &parent;
}

PkgManager::~PkgManager() = default;

// --- The index of the necessary list -------------------------------------------

void PkgManager::ListIndex::clear() {
    indexed = 0;
    objects.clear();
    names.clear();
    nextSame.clear();
    previousSame.clear();
    removed.clear();
}

// The name that a planned removal takes away, read from its first obsolete entry, or null for a
// package of another type or a removal without such an entry. It is interned when the entry has no
// interned form, so that equal names give the same key.
const char* PkgManager::ListIndex::removedName(const Package* package) {
    if (package->getType() != 'd') return nullptr;
    const DependencyPtr obsolete = package->getObsolete(0);
    if (!obsolete) return nullptr;
    const char* name = obsolete->getInternedName();
    return name != nullptr ? name : internString(obsolete->getName());
}

// Catches up with the packages appended since the last call instead of indexing the whole list
// again. Only a list shorter than the index is noticed as changed, so entries already indexed must
// not be replaced in place. For a list A1, B, A2 with A1 and A2 of one name, the chain of that
// name is first 0, last 2, with nextSame[0] = 2 and previousSame[2] = 0.
void PkgManager::ListIndex::follow(const cpkgs_t& list) {
    if (list.size() < indexed) clear();
    for (; indexed < list.size(); ++indexed) {
        const Package* package = list[indexed];
        objects.insert(package);
        nextSame.push_back(npos);
        previousSame.push_back(npos);
        bool added = false;
        Chain& chain = names.insert(package->getName(), Chain{indexed, indexed}, added);
        if (!added) {
            // The old last entry is linked to the new one before chain.last is overwritten, as it
            // is found through chain.last.
            nextSame[chain.last] = indexed;
            previousSame[indexed] = chain.last;
            chain.last = indexed;
        }
        // Counted, not just marked, because several planned removals may name the same package and
        // truncate() takes them back one at a time.
        if (const char* name = removedName(package)) ++removed.insert(name, 0, added);
    }
}

// Undoes follow() from the end down to the given length. It reads the dropped packages from the
// list, so it has to run before the list itself is shortened. Cutting A1, B, A2 to length 2 takes
// out position 2: the chain's last goes back to previousSame[2] = 0 and nextSame[0] becomes npos.
void PkgManager::ListIndex::truncate(const cpkgs_t& list, size_t length) {
    for (; indexed > length; --indexed) {
        const size_t at = indexed - 1;
        const Package* package = list[at];
        // A package stands in the list once.
        objects.erase(package);
        Chain& chain = *names.find(package->getName());
        // Entries leave from the end, so a chain that starts at this position has no other member
        // left and the name goes with it.
        if (chain.first == at) {
            names.erase(package->getName());
        } else {
            chain.last = previousSame[at];
            nextSame[chain.last] = npos;
        }
        nextSame.pop_back();
        previousSame.pop_back();
        if (const char* name = removedName(package)) {
            uint32_t& count = *removed.find(name);
            if (--count == 0) removed.erase(name);
        }
    }
}

size_t PkgManager::ListIndex::firstOf(const char* name) const {
    const Chain* chain = names.find(name);
    return chain == nullptr ? npos : chain->first;
}

// Brings the index up to date with the list before handing it out. A package appended afterwards
// is unknown to the index until the next call.
const PkgManager::ListIndex& PkgManager::listIndex() {
    index.follow(*necessaryList);
    return index;
}

// What a requirement is about, without its version condition: directory and base name for a file,
// otherwise the interned name with a null second part. "cap" and "cap >= 4" therefore have one
// subject.
PkgManager::subject_t PkgManager::subjectOf(const Dependency& dependency) {
    if (dependency.isFile()) {
        const DependencyFile& file = static_cast<const DependencyFile&>(dependency);
        return subject_t(file.getDirectory(), file.getBaseName());
    }
    return subject_t(dependency.getInternedName(), nullptr);
}

// --- Passes ------------------------------------------------------------------------

void PkgManager::addPackages(const cpkgs_t& packages) {
    // Only marks the packages as requested; they are not put into the necessary list.
    for (const Package* package : packages) requested.insert(package);
}

void PkgManager::shareRequested(std::shared_ptr<const package_set_t> packages) {
    if (packages) sharedRequested.push_back(std::move(packages));
}

// Repeats passes over the list until one comes through. A pass that ends in unhappy is followed by
// restartPass(), which tells where the next one begins; any other exception leaves the function.
// With fromLast the first pass looks only at the last package and what follows from it, as a trial
// needs.
void PkgManager::findNecessaryPackages(bool fromLast) {
    // Its debug lines are many: written in blocks.
    Log::Batch batch;
    FunctionTrace trace("findNecessaryPackages");
    // Has to come before the passes: with an empty list, size() - 1 below would wrap around and
    // back() would have nothing to return.
    if (necessaryList->empty()) throw error(3, 0, 0, 2) << "start packages list for resolver is empty";
    logLine(2, "PkgManager: start resolving packages");
    // At least three passes, otherwise as many as the view has packages. With 2 packages the limit
    // is 3: passes 0, 1 and 2 may run, and if the last of them fails too, 2 + 1 >= 3 ends the
    // search.
    const size_t passLimit = std::max<size_t>(view.packageCount(), 3);
    const Package* trialPackage = nullptr;
    // Holds the pass record active for as long as this function runs. The destructor switches it
    // off on every way out, exceptions included, so that later changes to the list or the marks
    // are not recorded as steps of a pass.
    struct Walking {
        PassRecord& pass;
        explicit Walking(PassRecord& record) : pass(record) {
            pass.clear();
            pass.active = true;
        }
        ~Walking() { pass.active = false; }
    } walking(pass);

    PassStart start{0, false};
    for (size_t passNumber = 0;; ++passNumber) {
        checkCancel();
        logLine(2, "findNecessaryPackages(): start pass ", passNumber);
        // The first pass of a trial begins at its last package, the next
        // ones at the first: the steps of the first are no beginning of theirs.
        pass.resumable = options.resumePasses && !(fromLast && passNumber == 0);
        if (fromLast && passNumber == 0) {
            start.next = necessaryList->size() - 1;
            trialPackage = necessaryList->back();
        }
        try {
            // Needed once only, and only for the resolution itself: the packages in the start list
            // do not change between passes, and a trial starts from a list that its parent is
            // already working on.
            if (passNumber == 0 && trialDepth == 0) checkStartPackages();
            walkPass(start);
            logLine(2, "=== Package resolving sucessfuly ends ===");
            logPackageList(2, *necessaryList);
            // A trial's plan only serves a comparison; the plan of the
            // resolution itself is what gets installed.
            if (trialDepth == 0) checkPlan();
            return;
        } catch (const unhappy&) {
            logLine(1, "Unhappy caught; try to resolve again.");
        }
        start = restartPass(trialPackage);
        // A trial asks whether this one package can be had. Once it is blacklisted the answer is
        // known, and more passes would only spend work.
        if (trialPackage != nullptr && isBlack(trialPackage, false)) {
            logLine(2, "Can't find solution with predictionally for package ", *trialPackage, ": it was added to blacklist");
            throw error(5, 1, 1, 3) << Messages::get("err_deps_nochance");
        }
        if (passNumber + 1 >= passLimit) {
            logLine(1, "passCount is reached passLimit");
            throw error(5, 1, 1, 3) << Messages::get("err_bad_deps");
        }
    }
}

// Alternates between walking the list and settling one deferred requirement. If the list has 5
// packages and a deferred requirement appends a sixth, next becomes 5 and only the sixth is
// walked. The pass is over when the deferred step appended nothing and nothing is left deferred.
void PkgManager::walkPass(PassStart start) {
    size_t next = start.next;
    // A pass may begin at its deferred step; the walk is then skipped once, and runs again after
    // the flag is cleared.
    bool deferredFirst = start.deferred;
    for (;;) {
        // The list grows while it is walked.
        for (; !deferredFirst && next < necessaryList->size(); ++next) {
            beginStep(next, false);
            findRequiredFor((*necessaryList)[next]);
        }
        deferredFirst = false;
        const size_t length = necessaryList->size();
        beginStep(length, true);
        resolveDefferedDependencies();
        // Both conditions are needed: a deferred requirement can be settled without appending a
        // package while others still wait, and the last one can leave new packages whose
        // requirements have not been looked at.
        if (necessaryList->size() == length && deferredList.empty()) return;
        next = length;
    }
}

void PkgManager::checkPlan() {
    const std::vector<std::string> faults = findPlanFaults(view.base(), *necessaryList);
    if (faults.empty()) return;
    // Every fault is logged before the throw, since the exception itself does not name them.
    for (const std::string& fault : faults) logLine(1, "The resolver's plan is not sound: ", fault);
    throw WX_INTERNAL_ERROR("PkgManager.cpp");
}

// Settles or defers each requirement of the package, then checks what installing it does to the
// installed packages. An installed package needs neither.
void PkgManager::findRequiredFor(const Package* package) {
    FunctionTrace trace("findRequiredFor ", *package);
    if (package->getType() == 's') return;
    if (trialDepth > 0) {
        // The counters are shared by nested trials, so the limit bounds their work together. With
        // a limit of 100 the 101st step throws.
        ++trialWork->asks;
        if (++trialWork->steps > trialLimits.steps) throw trialsSpent();
    }
    logLine(3, "Find directly required packages for ", *package);

    // Nothing changes the package's requirements while they are resolved.
    for (const DependencyPtr& requirement : package->requireList()) {
        // Asked again for each requirement: settling an earlier one can reach
        // appendNecessaryPackage(), which may drop the solution mark of a package in the list.
        const bool asSolution = isSolutionPackage(package);
        try {
            if (selectBestResolvers(requirement, asSolution, level, false)) continue;
            // Below level 5 an unsettled requirement is only postponed, since packages appended
            // later may settle it. At level 5 no further try would follow.
            if (level > 4) blackListMasterAndThrowUnhappy(requirement);
            logLine(3, "Will try to resolve it later, put to deffered list");
            addDeferred(requirement, asSolution);
        } catch (const error&) {
            logLine(1, "Problem occured during searching directly resolved dependencies for '", *requirement, "' of package ", *package, " ");
            throw;
        }
    }

    // The consequences of installing the package, each with the line that
    // a failure of it adds to the log; the debug log shows every check,
    // also those that can find nothing.
    struct Consequence {
        // The relation bits that make the check worthwhile; one of them being set is enough.
        uint8_t needs;
        void (PkgManager::*check)(const Package*);
        const char* problem;
        const char* end;
    };
    static const Consequence consequences[] = {
        {OTHER_VERSION_INSTALLED, &PkgManager::findHardwiredDependencies, "Problem occured during searching indirect dependencies for package ", ""},
        {OBSOLETES_INSTALLED, &PkgManager::findObsoletesDependencies,
         "Problem occured during search indirect dependencies produced by obsolete tags for package ", ""},
        {CONFLICTS_INSTALLED, &PkgManager::findConflictsDependencies, "Problem occured during searching conflicts for package ", " "},
        {CONFLICTS_INSTALLED, &PkgManager::findBackConflicts, "Problem occured during searching reverse-conflicts for package ", ""},
        {OLDER_OTHER_ARCH, &PkgManager::findArchDependencies, "Problem occured during searching other arch for package ", ""},
    };
    // With only CONFLICTS_INSTALLED found, for example, the two conflict checks run and the other
    // three are left out. The value 0xff matches every mask.
    const uint8_t related = debugLinesEnabled() ? 0xff : relationsOf(package);
    for (const Consequence& consequence : consequences) {
        if (!(related & consequence.needs)) continue;
        try {
            (this->*consequence.check)(package);
        } catch (const error&) {
            logLine(1, consequence.problem, *package, consequence.end);
            throw;
        }
    }
}

// Summarises as bits how the package relates to others, so that callers can leave out costly
// queries to the view. The answer is kept in the table shared with trials. Planned removals are
// not kept there: they answer 0xff, which sends callers to the view each time.
uint8_t PkgManager::relationsOf(const Package* package) {
    if (package->getType() == 'd') return 0xff;
    // Zero means not worked out yet. Because KNOWN is part of each stored answer, a package
    // without any relations is not examined again.
    uint8_t& entry = relations->at(package);
    if (entry != 0) return entry;  // KNOWN is set in every answer
    uint8_t found = KNOWN;
    for (const Package* old : view.equalRangeByName(package->getName())) {
        if (old->getType() != 's' || old->getVersion() == package->getVersion()) continue;
        if (replaces(package, old)) found |= OTHER_VERSION_INSTALLED;
        // An installed 1.0 for i586 beside a new 2.0 for x86_64 sets this bit. An installed
        // package of the same version was skipped above, whatever its architecture.
        if (old->getVersion() < package->getVersion() && old->getArch() != package->getArch()) found |= OLDER_OTHER_ARCH;
    }
    // Two bits are kept for a relation: the plain one also covers packages that are not installed
    // and serves the comparisons within the list, the other serves the checks in
    // findRequiredFor().
    for (const Package* victim : view.findObsoletedBy(package)) {
        found |= OBSOLETES;
        if (victim->getType() == 's') found |= OBSOLETES_INSTALLED;
    }
    for (const Repository::RelationRange& others : {view.findConflictsOf(package), view.findConflictersOf(package)}) {
        for (const Package* other : others) {
            found |= CONFLICTS;
            if (other->getType() == 's') found |= CONFLICTS_INSTALLED;
        }
    }
    // Nothing was added to the tables since `entry` was taken.
    entry = found;
    return found;
}

// Settles at most one deferred requirement and returns, so that walkPass() can look at the
// packages it brought before the next is decided. The whole list is tried at one level before the
// next level begins: with two entries, the second settled at level 1 goes ahead of the first that
// needs level 2.
void PkgManager::resolveDefferedDependencies() {
    FunctionTrace trace("resolveDefferedDependencies");
    logLine(3, "Resolve deffered dependencies.");
    // The debug log shows every tournament.
    const bool remember = !debugLinesEnabled();
    for (int tryLevel = 1; tryLevel <= 5; ++tryLevel) {
        for (auto entry = deferredList.begin(); entry != deferredList.end(); ++entry) {
            const Dependency* requirement = entry->dependency.get();
            // An undecided one may still have been settled as an equal requirement.
            if (remember && tryLevel <= 3 && (undecided.levels(requirement) & (1u << tryLevel)) != 0 &&
                !resolvedDependencies.contains(entry->dependency))
                continue;
            if (!selectBestResolvers(entry->dependency, entry->asSolution, tryLevel, false)) {
                if (remember && tryLevel <= 3) {
                    // The keys are gathered only if the requirement is not being watched yet;
                    // otherwise just the level is added to its bits.
                    undecided.note(requirement, tryLevel,
                                   undecided.watched(requirement) ? std::vector<const void*>() : tournamentKeys(entry->dependency));
                }
            } else {
                const subject_t subject = subjectOf(*entry->dependency);
                // Erased at zero, because addDeferred() takes the mere presence of a subject to
                // mean that one of its requirements is deferred.
                if (--deferredSubjects[subject] <= 0) deferredSubjects.erase(subject);
                if (pass.active) {
                    // The position and a copy of the entry are taken before the erase below, while
                    // both can still be had. A position of -1 stands for an appended entry, see
                    // addDeferred().
                    const int at = static_cast<int>(std::distance(deferredList.begin(), entry));
                    pass.deferredOps.push_back(PassRecord::DeferredOp{at, *entry});
                }
                // The iterator is no longer valid after this, so the loop must not go on.
                deferredList.erase(entry);
                return;
            }
            if (tryLevel == 5) blackListMasterAndThrowUnhappy(entry->dependency);
        }
    }
}

// Bit n is set when the requirement stayed undecided at level n, so levels 1 and 3 give 2 + 8 =
// 10. Zero means that nothing is remembered.
uint8_t PkgManager::UndecidedRequirements::levels(const Dependency* requirement) const {
    const uint8_t* known_ = known.find(requirement);
    return known_ == nullptr ? 0 : *known_;
}

// The watches of a key form a chain of indexes within one vector, newest first. The first watch of
// a key, stored at index 0, has next = none; a second stored at index 1 gets next = 0, and the key
// then points to 1.
void PkgManager::UndecidedRequirements::note(const Dependency* requirement, int level, const std::vector<const void*>& watching) {
    bool added = false;
    known.insert(requirement, 0, added) |= static_cast<uint8_t>(1u << level);
    for (const void* key : watching) {
        bool fresh = false;
        uint32_t& first = firstWatch.insert(key, none, fresh);
        watches.push_back(Watch{requirement, first});
        first = static_cast<uint32_t>(watches.size() - 1);
    }
}

// Forgets the levels of the requirements that watch this key, so that they are tried again. The
// chain is detached from the key, but its entries stay in the vector until clear(), as other
// entries are addressed by index.
void PkgManager::UndecidedRequirements::changed(const void* key) {
    uint32_t* first = firstWatch.find(key);
    if (first == nullptr) return;
    for (uint32_t at = *first; at != none; at = watches[at].next) {
        if (uint8_t* levels_ = known.find(watches[at].requirement)) *levels_ = 0;
    }
    *first = none;
}

void PkgManager::UndecidedRequirements::clear() {
    known.clear();
    firstWatch.clear();
    watches.clear();
}

// The packages and names on which the choice between the candidates depends. They have to be the
// same pointers that appendToNecessaryList() passes to changed(), otherwise a remembered answer
// would outlive the change that overturns it.
std::vector<const void*> PkgManager::tournamentKeys(const DependencyPtr& requirement) {
    std::vector<const void*> keys;
    for (size_t i = 0; i < requirement->resolverCount(); ++i) {
        const Package* candidate = requirement->getResolverOwner(i);
        if (candidate == nullptr) continue;
        keys.push_back(candidate);
        keys.push_back(candidate->getName());
        if (relationsOf(candidate) & CONFLICTS) {
            for (const Package* other : view.findConflictsOf(candidate)) keys.push_back(other);
            for (const Package* other : view.findConflictersOf(candidate)) keys.push_back(other);
        }
        // What the second level counts among the candidate's requirements.
        for (const DependencyPtr& need : candidate->requireList()) {
            for (size_t k = 0; k < need->resolverCount(); ++k) {
                const Package* owner = need->getResolverOwner(k);
                // Installed owners are left out; the appended package that could change the count
                // is one that is not installed.
                if (owner != nullptr && owner->getType() != 's') keys.push_back(owner);
            }
        }
    }
    return keys;
}

void PkgManager::addDeferred(const DependencyPtr& dependency, bool asSolution) {
    const subject_t subject = subjectOf(*dependency);
    // The counter spares the search through the deferred list when no requirement of this subject
    // is there.
    if (deferredSubjects.count(subject) != 0) {
        // One entry per subject would lose "cap >= 4" behind a deferred
        // "cap" that a package of version 1 may settle: a requirement of the
        // same subject is left out only when a deferred one implies it.
        for (const DeferredDependency& entry : deferredList) {
            if (subjectOf(*entry.dependency) != subject || !implies(entry.dependency, dependency)) continue;
            logLine(3, " is already in deffered list, skip");
            return;
        }
        logLine(3, " is deferred too: no deferred requirement of its subject implies it");
    }
    deferredList.push_back(DeferredDependency{dependency, asSolution});
    ++deferredSubjects[subject];
    if (pass.active) pass.deferredOps.push_back(PassRecord::DeferredOp{-1, deferredList.back()});
}

// If "cap >= 4" is resolved by P4 alone and "cap" by P1 and P4, the first implies the second, but
// not the other way round, because P1 is missing among the resolvers of "cap >= 4". Empty
// resolvers of the kept one are passed over, and if it has none at all the answer is true.
bool PkgManager::implies(const DependencyPtr& kept, const DependencyPtr& other) {
    if (kept->equals(other)) return true;
    // Whatever settles the kept one is one of its resolvers: when each of
    // them resolves the other too, settling the kept one settles both.
    std::unordered_set<const Dependency*> resolvers;
    for (size_t i = 0; i < other->resolverCount(); ++i) resolvers.insert(other->getResolver(i).get());
    for (size_t i = 0; i < kept->resolverCount(); ++i) {
        const DependencyPtr resolver = kept->getResolver(i);
        if (resolver && resolvers.count(resolver.get()) == 0) return false;
    }
    return true;
}

// Puts the package into the list after settling it against the listed packages it cannot stand
// beside. Returns false if it, or one of the same name, version and architecture, is there
// already. Positions are gathered through the index and the relations, so the list is not walked
// in full.
bool PkgManager::appendNecessaryPackage(const Package* package, bool asSolution) {
    FunctionTrace trace("appendNecessaryPackage: ", *package, " ~", package->getType());
    const ListIndex& listed = listIndex();

    // The packages a walk over the list would stop at: those of the same
    // name, those in conflict with the package and those that it obsoletes
    // or that obsolete it, in list order.
    // Mostly a few: on the stack.
    boost::container::small_vector<size_t, 8> positions;
    boost::container::small_vector<size_t, 4> conflicting;
    for (size_t at = listed.firstOf(package->getName()); at != ListIndex::npos; at = listed.nextOf(at))
        positions.push_back(at);
    auto addListed = [&](const Package* other, boost::container::small_vector<size_t, 4>* kind) {
        // Packages of the same name are in the positions already, through their name chain.
        if (other->getName() == package->getName() || !listed.contains(other)) return;
        for (size_t at = listed.firstOf(other->getName()); at != ListIndex::npos; at = listed.nextOf(at)) {
            if ((*necessaryList)[at] != other) continue;
            positions.push_back(at);
            if (kind != nullptr) kind->push_back(at);
        }
    };
    const uint8_t related = relationsOf(package);
    if (related & CONFLICTS) {
        for (const Package* other : view.findConflictsOf(package)) addListed(other, &conflicting);
        for (const Package* other : view.findConflictersOf(package)) addListed(other, &conflicting);
    }
    // An installed package stays as it is: what it obsoletes is gone already.
    // A planned removal takes away every package it obsoletes, new ones too
    // (one of the removed name, or one that provides it).
    if (package->getType() != 's' && (related & OBSOLETES)) {
        for (const Package* victim : view.findObsoletedBy(package)) addListed(victim, nullptr);
    }
    // Not guarded by the relation bits: OBSOLETES tells only what this package obsoletes, not what
    // obsoletes it.
    for (const Package* obsoleter : obsoletersOf(package)) {
        if (obsoleter->getType() == 's') continue;
        addListed(obsoleter, nullptr);
    }
    // A package can turn up through several relations, yet must be settled once and in list order.
    // The conflicting positions are sorted for the binary search below, which duplicates do not
    // disturb.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    std::sort(conflicting.begin(), conflicting.end());

    for (size_t position : positions) {
        const Package* listedPackage = (*necessaryList)[position];
        try {
            if (listedPackage == package) {
                logLine(3, " is already in list, skip.");
                return false;
            }
            if (listedPackage->getName() == package->getName()) {
                if (listedPackage->getVersion() == package->getVersion()) {
                    // The same version for another architecture may stand beside it.
                    if (listedPackage->getArch() != package->getArch()) continue;
                    logLine(3, " skipped, same name-ver-arch is already in list.");
                    // The listed package was there only as a solution; now it is also wanted in
                    // its own right, so the mark must not stay.
                    if (!asSolution && isSolutionPackage(listedPackage)) dropSolutionMark(listedPackage);
                    return false;
                }
                const ReasonPtr reason(new ReasonClash(package, listedPackage));
                logLine(2, " - there is another package '", *listedPackage, "'", " with same name in necessaryList");
                // Of two versions the older goes: with 1.2 listed and 1.3 asked for, 1.2 is
                // blacklisted; with the two swapped, the new one is.
                const Package* older = package->getVersion() < listedPackage->getVersion() ? package : listedPackage;
                appendBlackPackage(older, reason);
                continue;
            }
            // A listed package that both conflicts and is tied by an obsolete is treated as a
            // conflict.
            if (!std::binary_search(conflicting.begin(), conflicting.end(), position)) {
                settleObsoletes(listedPackage, package);
                continue;
            }
            logLine(2, " - conflicts with ", *listedPackage, " which is already in necessaryList");
            const ReasonPtr reason(new ReasonClash(listedPackage, package));
            blackListClashing(listedPackage, package, reason, selectBlackPackage(listedPackage, package, reason));
        } catch (const error&) {
            logLine(1, "Unable to install both ", *listedPackage, " and ", *package, " because they conflict with each other.");
            throw;
        }
    }
    logLine(3, " added.");
    appendToNecessaryList(package, asSolution);
    return true;
}

// Takes the answer of selectBlackPackage(): 0 gives up the listed package, 1 the new one, and any
// other value both, since neither could be preferred.
void PkgManager::blackListClashing(const Package* listedPackage, const Package* package, const ReasonPtr& reason, int choice) {
    switch (choice) {
    case 0:
        logLine(2, "appendNecessaryPackage(): add to black list ", *listedPackage, " by selectBlackPackage().");
        appendBlackPackage(listedPackage, reason);
        break;
    case 1:
        logLine(2, "appendNecessaryPackage(): add to black list ", *package, " by selectBlackPackage().");
        appendBlackPackage(package, reason);
        break;
    default:
        logLine(1, "Can't select which of conflicting packages add to blacklist: ", *listedPackage, " or ", *package, ": adding them both.");
        appendBlackPackage(listedPackage, reason);
        appendBlackPackage(package, reason);
        break;
    }
}

// The start list enters the necessary list as it stands, so
// appendNecessaryPackage never compares its packages with each other: two
// requested packages in conflict, or one obsoleting the other, are settled
// here as that comparison would settle them (with both requested, the
// resolution fails naming them), not left for the plan check to find.
// A request may name thousands of packages: each is compared only with the
// earlier ones that its relations name, in the order of the list.
void PkgManager::checkStartPackages() {
    // A copy, so that the positions gathered below stay right whatever settling a pair does to the
    // list.
    const cpkgs_t start = *necessaryList;
    auto isNew = [](const Package* p) { return p->getType() != 's' && p->getType() != 'd'; };
    std::unordered_multimap<const Package*, size_t> positions;
    for (size_t at = 0; at < start.size(); ++at)
        if (isNew(start[at])) positions.emplace(start[at], at);
    std::vector<size_t> earlier;
    // Each pair is met once, at its later member: in A, B, C with C in conflict with A, i = 2
    // collects position 0. The relations are queried in both directions, so it does not matter
    // which of the two names the other.
    for (size_t i = 1; i < start.size(); ++i) {
        const Package* package = start[i];
        if (!isNew(package)) continue;
        earlier.clear();
        auto collect = [&](const Repository::RelationRange& related) {
            for (const Package* other : related) {
                const auto found = positions.equal_range(other);
                for (auto it = found.first; it != found.second; ++it)
                    if (it->second < i) earlier.push_back(it->second);
            }
        };
        const uint8_t related = relationsOf(package);
        if (related & CONFLICTS) {
            collect(view.findConflictsOf(package));
            collect(view.findConflictersOf(package));
        }
        if (related & OBSOLETES) collect(view.findObsoletedBy(package));
        collect(view.findObsoletersOf(package));
        std::sort(earlier.begin(), earlier.end());
        earlier.erase(std::unique(earlier.begin(), earlier.end()), earlier.end());
        for (size_t j : earlier) {
            const Package* listedPackage = start[j];
            if (listedPackage->getName() == package->getName()) continue;
            // relationsOf() looks at conflicts from both sides, so a conflicting pair has the bit
            // on both packages. An obsolete sets it on the obsoleter alone, so there one of the
            // two is enough.
            const uint8_t both = relationsOf(package) & relationsOf(listedPackage);
            const uint8_t either = relationsOf(package) | relationsOf(listedPackage);
            if (!(both & CONFLICTS) && !(either & OBSOLETES)) continue;
            if (view.conflicts(listedPackage, package) || view.conflicts(package, listedPackage)) {
                logLine(2, " - conflicts with ", *listedPackage, " which is already in necessaryList");
                const ReasonPtr reason(new ReasonClash(listedPackage, package));
                blackListClashing(listedPackage, package, reason, selectBlackPackage(listedPackage, package, reason));
            } else if (view.isObsoletedBy(package, listedPackage) || view.isObsoletedBy(listedPackage, package)) {
                settleObsoletes(listedPackage, package);
            }
        }
    }
}

// One of the two must obsolete the other: if the listed package is not the obsoleter, the new one
// is taken to be it. If each obsoletes the other, the listed one counts as the obsoleter.
void PkgManager::settleObsoletes(const Package* listedPackage, const Package* package) {
    // The package manager takes an obsoleted package away: a list that keeps
    // it beside its obsoleter promises what it cannot install.
    const bool listedObsoletes = view.isObsoletedBy(package, listedPackage);
    const Package* obsoleter = listedObsoletes ? listedPackage : package;
    const Package* victim = listedObsoletes ? package : listedPackage;
    logLine(2, " - ", *obsoleter, " obsoletes ", *victim, ", and both would be in necessaryList");
    const ReasonPtr reason(new ReasonClash(listedPackage, package));
    if (obsoleter->getType() == 'd') {
        // A removal is decided already: what it removes cannot stay.
        appendBlackPackage(victim, reason);
        return;
    }
    blackListClashing(listedPackage, package, reason, selectBlackPackage(listedPackage, package, reason, victim));
}

// Appends without settling anything, but still refuses a second package of the same name, version
// and architecture, and then sets no mark either.
void PkgManager::appendToNecessaryList(const Package* package, bool asSolution) {
    const ListIndex& listed = listIndex();
    for (size_t at = listed.firstOf(package->getName()); at != ListIndex::npos; at = listed.nextOf(at)) {
        const Package* other = (*necessaryList)[at];
        if (other->getVersion() == package->getVersion() && other->getArch() == package->getArch()) return;
    }
    necessaryList->push_back(package);
    if (asSolution) markSolution(package);
    // Wakes the undecided requirements that watch the package, its name or, for a planned removal,
    // the name it takes away. Without this they would be skipped as still undecided.
    undecided.changed(package);
    undecided.changed(package->getName());
    if (const char* removed = ListIndex::removedName(package)) undecided.changed(removed);
}

// Marks set and dropped during a pass are recorded in order, with true for set and false for
// dropped.
void PkgManager::dropSolutionMark(const Package* package) {
    solutionPackages.erase(package);
    if (pass.active) pass.solutionOps.push_back(PassRecord::SolutionOp{package, false});
}

void PkgManager::markSolution(const Package* package) {
    solutionPackages.insert(package);
    if (pass.active) pass.solutionOps.push_back(PassRecord::SolutionOp{package, true});
}

void PkgManager::noteResolved(const DependencyPtr& dependency) { resolvedDependencies.insert(dependency); }

// Plans the removal of a package as part of a solution. It fails unless whole trees may be removed
// or this name is among the planned removals, and it leaves a requested package alone.
void PkgManager::removeModeSolution(const Package* package) {
    if (!options.removePackagesTree && options.plannedRemovals->count(package->getName()) == 0)
        throw error(5, 1, 1, 2) << (messageFormat("err_deps_badpkg") % *package);
    if (isRequested(package)) return;
    addRemoverPackage(package->getName());
}

void PkgManager::addRemoverPackage(const std::string& name) {
    try {
        // Has to be asked before addRemoverFor(), after which the remover would be known in any
        // case.
        const bool known = view.knowsRemover(name);
        Package* remover = view.addRemoverFor(name);
        // A later pass that asks for the obsoleters of these finds the remover.
        if (!known && pass.active) {
            for (const Package* victim : view.findObsoletedBy(remover)) pass.newlyObsoleted.push_back(victim);
        }
        appendNecessaryPackage(remover, true);
    } catch (const error&) {
        logLine(1, "Could not create remover for ", name);
        throw;
    }
}

void PkgManager::logPackageList(int level, const cpkgs_t& packages) {
    // Leaves early so that a long list is not gone through for lines that would not be written.
    if (!logLineReached(level)) return;
    for (const Package* package : packages) logLine(level, " (", package->getType(), ") ", FileNameOf{package});
}
