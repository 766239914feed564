// The black list: packages that cannot be part of a consistent result, how
// black-listing spreads, which of two conflicting packages goes, and the
// statistics by which trial resolutions are compared.

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "packages/function_trace.h"
#include "packages/pkg_manager.h"

// A package of type 'z' counts as black without an entry in the list. This is the same answer as
// isBlack gives, but with no log lines and no look at unresolved requirements, so it suits callers
// that only need the flag.
bool PkgManager::blackFlag(const Package* package) const {
    return blackList.contains(package) || package->getType() == 'z';
}

// `quiet` silences the two lines that say why a package is black; the loops that test many owners
// and requirers pass true for that.
bool PkgManager::isBlack(const Package* package, bool quiet) {
    if (blackList.contains(package)) {
        if (!quiet) DEBUG_LINE << " [black blacklisted] " << *package;
        return true;
    }
    if (package->getType() == 'z') {
        if (!quiet) DEBUG_LINE << " [black REMOVED] " << *package;
        return true;
    }
    // This only reports and leaves the answer false. The lookup of unresolved requirements is made
    // only while debug lines are on, and `quiet` does not silence it.
    if (debugLinesEnabled() && view.hasUnresolvedRequire(package))
        LogRecord(3, LOG_LINE) << " [error: non black but unresolved] " << *package;
    return false;
}

bool PkgManager::isRequested(const Package* package) const { return requested.count(package) != 0; }

// Lists this one package and does not touch its copies or requirers; appendBlackPackage does the
// spreading. For a package that was not requested it simply returns. For a requested one it raises
// an error, save in the case of a newer replacement below, and the package is already in the list
// by then. The reason must not be null, since it is printed.
void PkgManager::addBlackPackage(const Package* package, const ReasonPtr& reason) {
    FunctionTrace trace("addBlackPackage ", *package);
    if (isBlack(package, false)) {
        DEBUG_LINE << "already in blacklisted, skip";
        return;
    }
    blackList.set(package, reason);
    // The package's identity in its printed form: the log must read the
    // same in every run, which an object address would not.
    DEBUG_LINE << "addBlackPackage: " << package->getFileName() << " (" << *package << " ~" << package->getType() << ")";
    if (!isRequested(package)) return;

    LogRecord(1, LOG_LINE) << "The requested package \"" << package->getName() << "\" could not be installed: " << *reason;
    if (const ReasonClash* clash = dynamic_cast<const ReasonClash*>(reason.get())) {
        const Package* with = clash->getWith();
        // A clash must name the other package as its `with` side. blackSamePackages builds its
        // reasons that way round for the copies it lists.
        if (with == package) throw internalError("PkgManager.cpp", __LINE__);
        // If foo 1.0 was requested and clashes with foo 1.2, then 1.0 stays black but no error is
        // raised, so the newer build may take its place. With an equal or older version the
        // request has failed and the error below follows.
        if (with->getName() == package->getName() && with->getVersion() > package->getVersion()) {
            LogRecord(1, LOG_LINE) << "Allow to replace build package" << *package << "\n  with newer package " << *with;
            return;
        }
    }
    LogRecord(2, LOG_LINE) << "    ---- start dependency problems explanation -----";
    std::set<const Package*> explained;
    explainProblem(package, explained);
    LogRecord(2, LOG_LINE) << "    ---- end dependency problems explanation -----";
    throw error(5, 1, 1, 3) << (messageFormat("err_deps_resolve_build") % *package);
}

// Returns only when the package was black already. Otherwise it ends in an exception: an error
// when a requested package is hit, else unhappy once the spreading is done. Code after a call must
// therefore expect to run only in the first case.
void PkgManager::appendBlackPackage(const Package* package, const ReasonPtr& reason) {
    FunctionTrace trace("appendBlackPackage ", *package);
    if (isBlack(package, true)) {
        DEBUG_LINE << " DEBUG: something wrong happened. " << *package << " is already in black list!";
        return;
    }
    blacklist_t newBlacks;
    blackSamePackages(newBlacks, package, reason);
    newBlacks.forEach([package](const Package* copy, const ReasonPtr&) {
        if (copy != package) LogRecord(2, LOG_LINE) << "Black list package " << *copy << " too (same name,ver,arch)";
    });

    // A work list: the loop adds requirers to it while it runs. It comes to an end because a
    // requirer enters only while it is not black, and each turn makes the entry it takes black.
    // Taking the first in package order keeps the log and the result the same from run to run.
    while (!newBlacks.empty()) {
        const std::pair<const Package*, ReasonPtr> entry = newBlacks.first();
        const Package* black = entry.first;
        LogRecord(2, LOG_LINE) << "Migrating " << *black << " to blacklist ";
        addBlackPackage(black, entry.second);
        newBlacks.erase(black);

        // Requirers that the package leaves without any other resolver follow it.
        for (const Package* requirer : view.findRequirers(black)) {
            for (const DependencyPtr& requirement : requirer->requireList()) {
                // Requirements that the black package never satisfied lose nothing by its going.
                if (!requirement->isSatisfiedBy(black)) continue;
                bool solved = false;
                for (size_t i = 0; i < requirement->resolverCount() && !solved; ++i) {
                    const DependencyPtr provide = requirement->getResolver(i);
                    if (!provide) continue;
                    const Package* owner = provide->getOwner();
                    if (isBlack(owner, true)) continue;
                    // A copy with the same name, version and arch is no way out, even if it is not
                    // black itself. If foo 1.0 of one arch is in two repositories and one of them
                    // goes black, a requirer that only these two satisfy follows it.
                    if (owner->getName() == black->getName() && owner->getVersion() == black->getVersion() &&
                        owner->getArch() == black->getArch())
                        continue;
                    solved = true;
                }
                if (solved || isBlack(requirer, true)) continue;
                const ReasonPtr unresolved(new ReasonUnresolved(requirement));
                LogRecord(2, LOG_LINE) << "Add package " << *requirer << " to black list"
                                       << " because its dependency '" << *requirement
                                       << "' resolved only by black-listed package " << *black << ".";
                // A requirer that waits here already keeps its place but gets the new reason, so
                // of several broken requirements the last one found is the one recorded.
                newBlacks.set(requirer, unresolved);
            }
        }
    }
    LogRecord(2, LOG_LINE) << "appendBlackPackage: throw unhappy exception";
    logPackageList(3, *necessaryList);
    // This is the normal end of the spreading too: the list has changed, so the caller must not go
    // on with what it selected before.
    throw unhappy();
}

// Collects the packages to list in `newBlacks` and leaves the black list alone. The package itself
// is found among its copies by name, and each copy gets a reason that speaks of that copy.
void PkgManager::blackSamePackages(blacklist_t& newBlacks, const Package* package, const ReasonPtr& reason) {
    FunctionTrace trace("blackSamePackages for ", *package);
    DEBUG_LINE << "DEBUG: blackSamePackages " << *package << " because \"" << *reason << "\"";
    for (const Package* copy : view.equalRangeByName(package->getName())) {
        if (!(copy->getVersion() == package->getVersion()) || copy->getArch() != package->getArch()) continue;
        if (newBlacks.contains(copy)) {
            DEBUG_LINE << "it is already in newBlacks list, skipping.";
            continue;
        }
        if (isBlack(copy, false)) {
            DEBUG_LINE << "it is already in blackList, skipping.";
            continue;
        }
        if (const ReasonUnresolved* unresolved = dynamic_cast<const ReasonUnresolved*>(reason.get())) {
            const DependencyPtr& requirement = unresolved->getDependency();
            DEBUG_LINE << "Debug: PkgManager::blackSamePackages: find " << *requirement << " in " << *copy;
            bool found = false;
            // The reason has to hold the copy's own dependency, not that of the package it was
            // made for. A copy of the same version that has no equal requirement does not share
            // the problem and is left out.
            for (const DependencyPtr& own : copy->requireList()) {
                if (!own->equals(requirement)) continue;
                newBlacks.set(copy, ReasonPtr(new ReasonUnresolved(own)));
                found = true;
                break;
            }
            if (!found) DEBUG_LINE << "Debug: package " << *copy << " not black listed!";
        } else if (const ReasonClash* clash = dynamic_cast<const ReasonClash*>(reason.get())) {
            // The package may stand on either side of the clash. Taking the opposite side and
            // putting the copy first makes getWith() give the other package, which addBlackPackage
            // relies on.
            const Package* other = clash->getPackage() == package ? clash->getWith() : clash->getPackage();
            newBlacks.set(copy, ReasonPtr(new ReasonClash(copy, other)));
        } else if (dynamic_cast<const ReasonReport*>(reason.get()) != nullptr) {
            newBlacks.set(copy, reason);
        } else {
            LogRecord(2, LOG_LINE) << "DEBUG: reason is undefined type";
        }
    }
}

// Goes through addBlackPackage directly, so nothing spreads to requirers and unhappy is not thrown
// here. A package that appears again with another requirement keeps its first reason, and a
// requested one ends the walk with an error.
void PkgManager::blackListUnresolved() {
    LogRecord(2, LOG_LINE) << "Add packages with unresolved deps to blacklist";
    for (const auto& entry : view.base().getUnresolvedRequires())
        addBlackPackage(entry.first, ReasonPtr(new ReasonUnresolved(entry.second)));
}

// Never returns. An owner of type 'd' is not black-listed but leads straight to the error at the
// end; so does an owner that was black before, as appendBlackPackage then returns.
void PkgManager::blackListMasterAndThrowUnhappy(const DependencyPtr& dependency) {
    FunctionTrace trace("blackListMasterAndThrowUnhappy");
    const Package* owner = dependency->getOwner();
    LogRecord(2, LOG_LINE) << "selectBestResolvers(): Can't find solution for '" << *dependency << "' of " << *owner << ".";
    if (owner->getType() != 'd') {
        const ReasonPtr reason(new ReasonUnresolved(dependency));
        LogRecord(2, LOG_LINE) << "Add " << *owner << " to black list";
        try {
            appendBlackPackage(owner, reason);
        } catch (const error&) {
            LogRecord(1, LOG_LINE) << "Solution for dependency '" << *dependency << "' is not available.";
            throw;
        }
    }
    throw error(5, 1, 1, 2) << "Can't find solution for '" << *dependency << "' of " << *owner << ".";
}

// Only a strictly higher version counts, so copies of the same version give null. For 1.0 with
// 1.1, 1.2 and a black 1.3 beside it, the answer is 1.2.
const Package* PkgManager::findNewerNonBlackPackage(const Package* package) {
    DEBUG_LINE << "findNewerNonBlackPackage: for " << *package;
    const Package* best = package;
    for (const Package* candidate : view.equalRangeByName(package->getName())) {
        if (!isBlack(candidate, false) && candidate->getVersion() > best->getVersion()) best = candidate;
    }
    return best == package ? nullptr : best;
}

// Returns which of the two is to go: 0 for `a`, 1 for `b`, 2 when neither choice works. A
// requested package wins without a trial; otherwise each is tried without the other and the
// outcomes are compared.
int PkgManager::selectBlackPackage(const Package* a, const Package* b, const ReasonPtr& reason) {
    const bool aRequested = isRequested(a);
    const bool bRequested = isRequested(b);
    if (aRequested && bRequested) {
        LogRecord(1, LOG_LINE) << "selectBlackPackage: both packages is requested to be installed";
        return 2;
    }
    if (aRequested) {
        DEBUG_LINE << "  selectBlackPackage: package " << *a << " is requested to install";
        return 1;
    }
    if (bRequested) {
        DEBUG_LINE << "  selectBlackPackage: package " << *b << " is requested to install";
        return 0;
    }
    DEBUG_LINE << "selectBlackPackage: " << *a << " or " << *b << ": select with pre-resolving";

    // A trial of the start list without one of the two.
    auto tryWithout = [&](const Package* excluded, const char* name, Statistics& statistics) {
        cpkgs_t list(startPackages);
        PkgManager trial(*this, &list);
        Log::Nest nest;
        try {
            // addBlackPackage is used because appendBlackPackage would end the trial with unhappy
            // before anything was resolved.
            trial.addBlackPackage(excluded, reason);
            trial.findNecessaryPackages(false);
            trial.getStatistics(statistics);
            return true;
        } catch (const error& e) {
            // Only class 5, which dependency failures here carry, means that the trial failed.
            // Other errors are no answer to the question and leave selectBlackPackage.
            if (e.errorClass != 5) throw;
            DEBUG_LINE << "Resolving " << name << " ends with error: " << e.getMessages();
            return false;
        }
    };
    Statistics withA;
    Statistics withB;
    const bool fake1 = tryWithout(b, "fake1", withA);
    const bool fake2 = tryWithout(a, "fake2", withB);

    // Failures are sorted out before any counts are compared, because a trial that raised an error
    // did not get its statistics filled in.
    if (!fake1 && !fake2) {
        LogRecord(2, LOG_LINE) << "selectBlackPackage: both branch of resolving ends with error";
        return 2;
    }
    if (!fake1) {
        DEBUG_LINE << "  selectBlackPackage: resolving with " << *a << " ends with error.";
        return 0;
    }
    if (!fake2) {
        DEBUG_LINE << "  selectBlackPackage: resolving with " << *b << " ends with error.";
        return 1;
    }
    // Removals weigh before installs: 1 removal and 9 installs with `a` beat 2 removals and no
    // installs with `b`, so `b` goes. Upgrades and sizes are not compared.
    if (withA.removals < withB.removals) {
        DEBUG_LINE << "  selectBlackPackage: with " << *a << " less packages to remove.";
        return 1;
    }
    if (withA.removals > withB.removals) {
        DEBUG_LINE << "  selectBlackPackage: with " << *b << " less packages to remove.";
        return 0;
    }
    // At equal removals the trial that brings in fewer new packages wins, and the package kept in
    // the other trial goes.
    if (withA.installs > withB.installs) {
        DEBUG_LINE << "  selectBlackPackage: with " << *a << " great packages to install.";
        return 0;
    }
    if (withA.installs < withB.installs) {
        DEBUG_LINE << "  selectBlackPackage: with " << *b << " great packages to install.";
        return 1;
    }
    // Of two equal candidates the one that comes first by name, version and
    // arch goes (the listed one when they are copies): the same packages
    // always give the same answer.
    DEBUG_LINE << "  selectBlackPackage: compare by index.";
    return comparePackageOrder(a, b) > 0 ? 1 : 0;
}

// Starts from zero on each call, so a Statistics object may be used again. Types other than 'd',
// 'b' and 'u' count for nothing.
uint64_t PkgManager::getStatistics(Statistics& statistics) {
    statistics = Statistics();
    for (const Package* package : *necessaryList) {
        const Package::type_t type = package->getType();
        if (type == 's') continue;
        if (type == 'd') {
            // Of the 'd' packages only those with a first obsolete stand for a removal.
            if (package->getObsolete(0)) ++statistics.removals;
            continue;
        }
        if (type != 'b' && type != 'u') continue;
        // Any installed package of the same name makes this an upgrade; versions are not compared.
        const bool installed = view.findInstalled(package->getName()) != nullptr;
        // A size that a signed 32-bit number holds as negative is read back as positive:
        // -1294967296 becomes 3000000000. Widened to 64 bits directly, it would spoil the sums.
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
