// The black list: packages that cannot be part of a consistent result, how
// black-listing spreads, which of two conflicting packages goes, and the
// statistics by which trial resolutions are compared.

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "resolver/resolver_log.h"
#include "resolver/pkg_manager.h"

// Walks outward from this resolver through the ones it is a trial of, since each keeps only its
// own entries. A trial nested two deep asks its own set, then its parent's, then the resolution's.
// The first hit ends the walk, so the order affects only the cost.
bool PkgManager::onBlackList(const Package* package) const {
    for (const PkgManager* resolver = this; resolver != nullptr; resolver = resolver->outer)
        if (resolver->blackSet.contains(package)) return true;
    return false;
}

// Searches the same chain as onBlackList, so the innermost resolver that holds the package gives
// the reason. The answer points into that resolver's own table and is not a copy. A package that
// counts as black only through its type 'z' has no entry, and the answer for it is null.
const ReasonPtr* PkgManager::blackReason(const Package* package) const {
    for (const PkgManager* resolver = this; resolver != nullptr; resolver = resolver->outer)
        if (const ReasonPtr* reason = resolver->blackList.find(package)) return reason;
    return nullptr;
}

bool PkgManager::blackFlag(const Package* package) {
    // Noted before the answer is known and also when the answer is no: a "not black" is just what
    // a later black-listing turns round, and the next pass has to walk the step that relied on it
    // again.
    noteBlackRead(package);
    return onBlackList(package) || package->getType() == 'z';
}

bool PkgManager::isBlack(const Package* package, bool quiet) {
    // Must stay the first step, as in blackFlag: a question missing from the record could let the
    // next pass take over a step that would now go another way.
    noteBlackRead(package);
    if (onBlackList(package)) {
        if (!quiet) logLine(3, " [black blacklisted] ", *package);
        return true;
    }
    // Type 'z' is black without ever being put on the list, so no reason is recorded for it and
    // nothing spreads to its requirers from here.
    if (package->getType() == 'z') {
        if (!quiet) logLine(3, " [black REMOVED] ", *package);
        return true;
    }
    // Only a log line. A package with an unresolved requirement that is not on the list is still
    // answered as not black.
    if (debugLinesEnabled() && view.hasUnresolvedRequire(package))
        logLine(3, " [error: non black but unresolved] ", *package);
    return false;
}

bool PkgManager::isRequested(const Package* package) const {
    // The own set is asked first, then each set shared by the caller. A package counts by object,
    // so a copy with the same name, version and arch is not requested through it.
    if (requested.contains(package)) return true;
    for (const std::shared_ptr<const package_set_t>& shared : sharedRequested)
        if (shared->count(package) != 0) return true;
    return false;
}

// Records a single package: copies and requirers are appendBlackPackage's work, and no unhappy is
// raised here. That lets it run outside a pass, as blackListUnresolved and the trials of
// selectBlackPackage do. For a requested package the entry is already made when the error is
// raised. The reason must not be null, as it is printed and explained.
void PkgManager::addBlackPackage(const Package* package, const ReasonPtr& reason) {
    FunctionTrace trace("addBlackPackage ", *package);
    if (isBlack(package, false)) {
        logLine(3, "already in blacklisted, skip");
        return;
    }
    // The table and the set have to hold the same packages: blackReason reads the first,
    // onBlackList the second.
    blackList.set(package, reason);
    blackSet.insert(package);
    // Tells the next pass which answers have changed. Outside a pass there are no steps to take
    // over, so nothing is noted.
    if (pass.active) pass.blackened.push_back(package);
    // The package's identity in its printed form: the log must read the
    // same in every run, which an object address would not.
    logLine(3, "addBlackPackage: ", FileNameOf{package}, " (", *package, " ~", package->getType(), ")");
    if (!isRequested(package)) return;

    logLine(1, "The requested package \"", package->getName(), "\" could not be installed: ", *reason);
    // Only a clash can excuse the loss of a requested package, and only by the package in
    // getWith(). A requested foo 1.0 that clashes with foo 1.2 is dropped quietly; against foo
    // 0.9, or a package of another name, the error follows.
    if (const ReasonClash* clash = dynamic_cast<const ReasonClash*>(reason.get())) {
        const Package* with = clash->getWith();
        if (with == package) throw WX_INTERNAL_ERROR("PkgManager.cpp");
        if (with->getName() == package->getName() && with->getVersion() > package->getVersion()) {
            logLine(1, "Allow to replace build package", *package, "\n  with newer package ", *with);
            return;
        }
    }
    logLine(2, "    ---- start dependency problems explanation -----");
    std::set<const Package*> explained;
    explainProblem(package, explained);
    logLine(2, "    ---- end dependency problems explanation -----");
    // Class 5 marks a failed resolution: tryWithout in selectBlackPackage takes it as a lost
    // trial, while errors of other classes pass through.
    throw error(5, 1, 1, 3) << (messageFormat("err_deps_resolve_build") % *package);
}

void PkgManager::appendBlackPackage(const Package* package, const ReasonPtr& reason) {
    FunctionTrace trace("appendBlackPackage ", *package);
    if (isBlack(package, true)) {
        logLine(3, " DEBUG: something wrong happened. ", *package, " is already in black list!");
        return;
    }
    // A work list: it starts with the package and its copies and gains requirers as they lose
    // their last resolver. Each round moves one entry to the black list, and requirers already
    // black are not added, so the loop comes to an end. A requested package among them ends it
    // early with the error of addBlackPackage.
    blacklist_t newBlacks;
    blackSamePackages(newBlacks, package, reason);
    newBlacks.forEach([package](const Package* copy, const ReasonPtr&) {
        if (copy != package) logLine(2, "Black list package ", *copy, " too (same name,ver,arch)");
    });

    while (!newBlacks.empty()) {
        // Taken as a copy, because the entry is erased from the table below while the package is
        // still needed.
        const std::pair<const Package*, ReasonPtr> entry = newBlacks.first();
        const Package* black = entry.first;
        logLine(2, "Migrating ", *black, " to blacklist ");
        // Has to come before the look at the requirers: the test of the other resolvers below
        // relies on this package being black already.
        addBlackPackage(black, entry.second);
        newBlacks.erase(black);

        // Requirers that the package leaves without any other resolver follow it.
        for (const Package* requirer : view.findRequirers(black)) {
            for (const DependencyPtr& requirement : requirer->requireList()) {
                // A requirer may have many requirements; those this package does not satisfy lose
                // nothing by its going.
                if (!requirement->isSatisfiedBy(black)) continue;
                bool solved = false;
                for (size_t i = 0; i < requirement->resolverCount() && !solved; ++i) {
                    const Package* owner = requirement->getResolverOwner(i);
                    if (owner == nullptr || isBlack(owner, true)) continue;
                    // Copies may still wait in newBlacks and so not be black yet; without this
                    // test a copy about to go would keep the requirer alive. Other waiting
                    // packages do count as resolvers here, and their requirers are looked at again
                    // when their own turn comes.
                    if (owner->getName() == black->getName() && owner->getVersion() == black->getVersion() &&
                        owner->getArch() == black->getArch())
                        continue;
                    solved = true;
                }
                if (solved || isBlack(requirer, true)) continue;
                const ReasonPtr unresolved(new ReasonUnresolved(requirement));
                logLine(2, "Add package ", *requirer, " to black list", " because its dependency '", *requirement, "' resolved only by black-listed package ", *black, ".");
                newBlacks.set(requirer, unresolved);
            }
        }
    }
    logLine(2, "appendBlackPackage: throw unhappy exception");
    logPackageList(3, *necessaryList);
    throw unhappy();
}

// Collects the entries without touching the black list. The package itself has no step of its own:
// it is found among the packages of its name like its copies. The kind of the reason decides what
// each copy gets, since a reason names particular objects.
void PkgManager::blackSamePackages(blacklist_t& newBlacks, const Package* package, const ReasonPtr& reason) {
    FunctionTrace trace("blackSamePackages for ", *package);
    logLine(3, "DEBUG: blackSamePackages ", *package, " because \"", *reason, "\"");
    for (const Package* copy : view.equalRangeByName(package->getName())) {
        // All three must agree: for foo 1.0 in one arch, neither foo 1.1 nor foo 1.0 in another
        // arch is taken.
        if (!(copy->getVersion() == package->getVersion()) || copy->getArch() != package->getArch()) continue;
        if (newBlacks.contains(copy)) {
            logLine(3, "it is already in newBlacks list, skipping.");
            continue;
        }
        if (isBlack(copy, false)) {
            logLine(3, "it is already in blackList, skipping.");
            continue;
        }
        // The reason must name the copy's own requirement, not the one of the package given. A
        // copy without an equal requirement does not share the trouble and is left out.
        if (const ReasonUnresolved* unresolved = dynamic_cast<const ReasonUnresolved*>(reason.get())) {
            const DependencyPtr& requirement = unresolved->getDependency();
            logLine(3, "Debug: PkgManager::blackSamePackages: find ", *requirement, " in ", *copy);
            bool found = false;
            for (const DependencyPtr& own : copy->requireList()) {
                if (!own->equals(requirement)) continue;
                newBlacks.set(copy, ReasonPtr(new ReasonUnresolved(own)));
                found = true;
                break;
            }
            if (!found) logLine(3, "Debug: package ", *copy, " not black listed!");
        } else if (const ReasonClash* clash = dynamic_cast<const ReasonClash*>(reason.get())) {
            // The package may stand on either side of the clash. The new reason puts the copy
            // first and the opponent second, the side from which addBlackPackage reads whether a
            // newer version takes over.
            const Package* other = clash->getPackage() == package ? clash->getWith() : clash->getPackage();
            newBlacks.set(copy, ReasonPtr(new ReasonClash(copy, other)));
        } else if (dynamic_cast<const ReasonReport*>(reason.get()) != nullptr) {
            newBlacks.set(copy, reason);
        } else {
            logLine(2, "DEBUG: reason is undefined type");
        }
    }
}

void PkgManager::blackListUnresolved() {
    logLine(2, "Add packages with unresolved deps to blacklist");
    // Goes straight to addBlackPackage, so it neither raises unhappy nor spreads to copies and
    // requirers. A requested package in this list raises the error at once, because an unresolved
    // requirement is never excused by a newer version.
    for (const auto& entry : view.base().getUnresolvedRequires())
        addBlackPackage(entry.first, ReasonPtr(new ReasonUnresolved(entry.second)));
}

// Normally leaves through appendBlackPackage, with unhappy or, for a requested package, with an
// error. The last throw serves the two other cases: the owner is a dummy remover, which is not
// black-listed, or it was black already and appendBlackPackage returned.
void PkgManager::blackListMasterAndThrowUnhappy(const DependencyPtr& dependency) {
    FunctionTrace trace("blackListMasterAndThrowUnhappy");
    const Package* owner = dependency->getOwner();
    logLine(2, "selectBestResolvers(): Can't find solution for '", *dependency, "' of ", *owner, ".");
    if (owner->getType() != 'd') {
        const ReasonPtr reason(new ReasonUnresolved(dependency));
        logLine(2, "Add ", *owner, " to black list");
        try {
            appendBlackPackage(owner, reason);
        } catch (const error&) {
            logLine(1, "Solution for dependency '", *dependency, "' is not available.");
            throw;
        }
    }
    throw error(5, 1, 1, 2) << "Can't find solution for '" << *dependency << "' of " << *owner << ".";
}

const Package* PkgManager::findNewerNonBlackPackage(const Package* package) {
    logLine(3, "findNewerNonBlackPackage: for ", *package);
    // Starting from the package itself means only a strictly newer version can win. For foo 1.0
    // with 1.1, 1.2 and a black 1.3 the answer is 1.2; with nothing newer it is null. Arch is not
    // compared.
    const Package* best = package;
    for (const Package* candidate : view.equalRangeByName(package->getName())) {
        if (!isBlack(candidate, false) && candidate->getVersion() > best->getVersion()) best = candidate;
    }
    return best == package ? nullptr : best;
}

int PkgManager::selectBlackPackage(const Package* a, const Package* b, const ReasonPtr& reason) {
    return selectBlackPackage(a, b, reason, nullptr);
}

// Decides in a fixed order: requests, trials, the number of removals, the number of new installs,
// the replacement, then package order. The number returned names the loser, so a win for a gives
// 1. `replaced` must be a, b or null.
int PkgManager::selectBlackPackage(const Package* a, const Package* b, const ReasonPtr& reason, const Package* replaced) {
    const bool aRequested = isRequested(a);
    const bool bRequested = isRequested(b);
    if (aRequested && bRequested) {
        logLine(1, "selectBlackPackage: both packages is requested to be installed");
        return 2;
    }
    if (aRequested) {
        logLine(3, "  selectBlackPackage: package ", *a, " is requested to install");
        return 1;
    }
    if (bRequested) {
        logLine(3, "  selectBlackPackage: package ", *b, " is requested to install");
        return 0;
    }
    logLine(3, "selectBlackPackage: ", *a, " or ", *b, ": select with pre-resolving");

    // A trial of the start list without one of the two.
    auto tryWithout = [&](const Package* excluded, const char* name, Statistics& statistics) {
        // The trial starts over from the start list, not from what this pass has gathered, and
        // grows its own copy, so the necessary list here stays as it is.
        cpkgs_t list(startPackages);
        PkgManager trial(*this, &list, false);
        TrialLogScope trialLog;
        try {
            // Not appendBlackPackage: that one ends by raising unhappy, which nothing here
            // catches.
            trial.addBlackPackage(excluded, reason);
            trial.findNecessaryPackages(false);
            trial.getStatistics(statistics);
            return true;
        } catch (const error& e) {
            // Only a failed resolution counts as an answer; any other error is not about the
            // choice and must get out.
            if (e.errorClass != 5) throw;
            logLine(3, "Resolving ", name, " ends with error: ", e.getMessages());
            return false;
        }
    };
    Statistics withA;
    Statistics withB;
    bool fake1 = true;
    bool fake2 = true;
    bool tried = false;
    try {
        if (trialsAllowed()) {
            // The names are crossed: withA is the outcome when b is left out. Both trials run even
            // if the first fails, as only then can "both fail" be told from "a fails". If the
            // budget runs out in the second, `tried` stays false and the first result is not used.
            fake1 = tryWithout(b, "fake1", withA);
            fake2 = tryWithout(a, "fake2", withB);
            tried = true;
        }
    } catch (const trialsSpent&) {
        // A nested trial passes the signal on until it reaches the resolution itself, which alone
        // may give trials up.
        if (trialDepth > 0) throw;
        giveUpTrials();
    }
    // An obsoleted package gives way to its obsoleter where nothing else
    // tells them apart, as an older version gives way to a newer one.
    auto byReplacement = [&]() { return replaced == a ? 0 : 1; };
    if (!tried) {
        if (replaced != nullptr) {
            logLine(3, "  selectBlackPackage: without trials, the obsoleted package.");
            return byReplacement();
        }
        // If both or neither can be replaced, this says nothing and package order decides.
        if (fallback == Fallback::UPGRADE_INSTALLED) {
            // An installed package in conflict goes before a new one when a
            // newer version of it may take its place.
            const bool aReplaceable = a->getType() == 's' && findNewerNonBlackPackage(a) != nullptr;
            const bool bReplaceable = b->getType() == 's' && findNewerNonBlackPackage(b) != nullptr;
            if (aReplaceable != bReplaceable) {
                logLine(3, "  selectBlackPackage: without trials, the installed package that a newer one replaces.");
                return aReplaceable ? 0 : 1;
            }
        }
        logLine(3, "  selectBlackPackage: without trials, compare by index.");
        // With a = bar and b = foo, a comes first and the answer is 0: bar goes, just as in a tie
        // after trials.
        return comparePackageOrder(a, b) > 0 ? 1 : 0;
    }

    if (!fake1 && !fake2) {
        logLine(2, "selectBlackPackage: both branch of resolving ends with error");
        return 2;
    }
    if (!fake1) {
        logLine(3, "  selectBlackPackage: resolving with ", *a, " ends with error.");
        return 0;
    }
    if (!fake2) {
        logLine(3, "  selectBlackPackage: resolving with ", *b, " ends with error.");
        return 1;
    }
    // Removals outweigh installs: 2 removals and 5 installs with a beat 3 removals and 1 install
    // with b, so b goes. Installs are compared only when removals are equal; upgrades and bytes
    // are not compared at all.
    if (withA.removals < withB.removals) {
        logLine(3, "  selectBlackPackage: with ", *a, " less packages to remove.");
        return 1;
    }
    if (withA.removals > withB.removals) {
        logLine(3, "  selectBlackPackage: with ", *b, " less packages to remove.");
        return 0;
    }
    // Here the larger number loses: the branch that brings in fewer new names is kept.
    if (withA.installs > withB.installs) {
        logLine(3, "  selectBlackPackage: with ", *a, " great packages to install.");
        return 0;
    }
    if (withA.installs < withB.installs) {
        logLine(3, "  selectBlackPackage: with ", *b, " great packages to install.");
        return 1;
    }
    if (replaced != nullptr) {
        logLine(3, "  selectBlackPackage: the obsoleted package.");
        return byReplacement();
    }
    // Of two equal candidates the one that comes first by name, version and
    // arch goes (the listed one when they are copies): the same packages
    // always give the same answer.
    logLine(3, "  selectBlackPackage: compare by index.");
    return comparePackageOrder(a, b) > 0 ? 1 : 0;
}

uint64_t PkgManager::getStatistics(Statistics& statistics) {
    // Cleared first, so a record can be used again without adding to old counts.
    statistics = Statistics();
    for (const Package* package : *necessaryList) {
        const Package::type_t type = package->getType();
        if (type == 's') continue;
        if (type == 'd') {
            if (package->getObsolete(0)) ++statistics.removals;
            continue;
        }
        if (type != 'b' && type != 'u') continue;
        // Asked by name alone, so another version or arch of an installed name counts as an
        // upgrade. With foo installed, a 'u' foo of size 10 and a 'b' bar of size 20 give one
        // repoUpgrades, one buildInstalls and 30 for totalBytes.
        const bool installed = view.findInstalled(package->getName()) != nullptr;
        // Cut to 32 unsigned bits before it is widened, so no package can lower the sum.
        const uint64_t size = static_cast<uint32_t>(package->getSize());
        if (type == 'b') {
            ++(installed ? statistics.buildUpgrades : statistics.buildInstalls);
            statistics.buildBytes += size;
        } else {
            ++(installed ? statistics.repoUpgrades : statistics.repoInstalls);
            statistics.repoBytes += size;
        }
    }
    statistics.installs = statistics.repoInstalls + statistics.buildInstalls;
    statistics.upgrades = statistics.repoUpgrades + statistics.buildUpgrades;
    statistics.totalBytes = statistics.repoBytes + statistics.buildBytes;
    return statistics.totalBytes;
}
