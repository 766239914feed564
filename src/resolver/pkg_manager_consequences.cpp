// What installing a package does to the installed ones, and how each
// problem is solved: upgrade, another architecture, another resolver, an
// obsoleting package, or, last, removal.

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/log.h"
#include "resolver/resolver_log.h"
#include "resolver/pkg_manager.h"


namespace {

// Works out what a planned package would break among the installed ones and finds a remedy for
// each. The find methods detect requirements lost to a replacement or an obsoletion, conflicts
// declared by either side, and architectures left at an older version. Most remedies gather
// acceptable candidates as resolvers of a made-up dependency and hand it to settleSolution; a
// false result sends the caller on to the next remedy, and removal comes last. The index of listed
// packages, the black list and the run state's sets of reported problems are shared by them.
bool installed(const Package* package) { return package->getType() == 's'; }

} // namespace

// True means that the problem is taken care of, not that a package was picked: a solution that
// selectBestResolvers cannot settle is deferred, and the caller still stops looking for other
// remedies.
bool PkgManager::settleSolution(const DependencyPtr& solution) {
    if (!selectBestResolvers(solution, true, level, true)) addDeferred(solution, true);
    return true;
}

// The target gives only a name and a version. Each package with both that is not black-listed
// becomes a candidate, so for foo 2.0 the i586 and x86_64 builds are both offered and
// selectBestResolvers chooses. False means that none was left.
bool PkgManager::upgradeModeSolution(const Package* target) {
    const DependencyPtr solution(new DependencyLogical(
        std::string(target->getName()) + " >= " + target->getVersion().toString() + " for upgrade_mode_solution", nullptr));
    const Repository::PackageRange sameName = view.equalRangeByName(target->getName());
    if (!sameName.empty()) logLine(3, "Upgrade mode solution: select from packages:");
    for (const Package* candidate : sameName) {
        if (isBlack(candidate, false)) continue;
        logLine(3, " ", *candidate);
        // Resolvers are provides, not packages, so a package is offered through its self provide.
        if (candidate->getVersion() == target->getVersion()) solution->addResolver(candidate->getSelfProvide());
    }
    if (solution->resolverCount() == 0) return false;
    return settleSolution(solution);
}

// Searches the requirement's own resolvers for a build of the same name and version as the new
// package but of another architecture. If foo 2 for x86_64 does not meet a requirement and foo 2
// for i586 does, the i586 build is the candidate.
bool PkgManager::archModeSolution(const DependencyPtr& dependency, const Package* package) {
    std::ostringstream text;
    text << *dependency << " of " << *package << " for arch_mode_solution";
    const DependencyPtr solution(new DependencyLogical(text.str(), nullptr));
    for (size_t i = 0; i < dependency->resolverCount(); ++i) {
        const DependencyPtr provide = dependency->getResolver(i);
        if (!provide) continue;
        const Package* candidate = provide->getOwner();
        if (isBlack(candidate, false)) continue;
        if (candidate->getName() != package->getName() || !(candidate->getVersion() == package->getVersion())) continue;
        if (candidate->getArch() == package->getArch()) continue;
        solution->addResolver(provide);
    }
    if (solution->resolverCount() == 0) return false;
    return settleSolution(solution);
}

// Looks for something else to meet the requirement once the old package is gone. Resolvers with
// another name are taken as they are; those that share the old package's name must pass the
// version and architecture tests below.
bool PkgManager::replaceModeSolution(const DependencyPtr& dependency, const Package* oldPackage, const Package* newPackage) {
    const DependencyPtr solution = dependency->clone();
    logLine(3, "   try search replace mode solution. select from:");
    for (size_t i = 0; i < dependency->resolverCount(); ++i) {
        const DependencyPtr provide = dependency->getResolver(i);
        if (!provide) continue;
        const Package* candidate = provide->getOwner();
        if (isBlack(candidate, false)) continue;
        bool take = true;
        if (candidate->getName() == oldPackage->getName()) {
            // Another version of the name may stand in for the old one only
            // beside an upgrade: a lower version being installed takes the
            // name, and a newer one would clash with it.
            const bool upgrade = newPackage->getVersion() > oldPackage->getVersion();
            // With old 1.0 and new 2.0, a 2.0 of another architecture passes here, and a 3.0
            // passes as newer if it can replace the old one. The old 1.0 itself passes neither
            // test. With new 0.9 there is no upgrade, so only another architecture of 0.9 is left.
            const bool otherArch = candidate->getVersion() == newPackage->getVersion() && candidate->getArch() != newPackage->getArch();
            const bool newer = upgrade && candidate->getVersion() > oldPackage->getVersion() && replaces(candidate, oldPackage);
            take = otherArch || newer;
        }
        if (!take) continue;
        solution->addResolver(provide);
        logLine(3, *provide);
    }
    if (solution->resolverCount() == 0) {
        logLine(3, "<nothing>, return false");
        return false;
    }
    return settleSolution(solution);
}

// Offers packages that obsolete the given one, so that it leaves by being obsoleted and not by a
// plain removal. The lookup goes through obsoletersOf, which notes the question in the pass
// record; asking the view directly would let a later pass take over a step whose answer has
// changed.
bool PkgManager::obsoleteModeSolution(const Package* package) {
    logLine(3, "   try obsoleteModeSolution, select from:");
    const Repository::RelationRange obsoleters = obsoletersOf(package);
    if (obsoleters.empty()) {
        logLine(3, "<nothing>, return false");
        return false;
    }
    const DependencyPtr solution(new DependencyLogical("obsolete_mode_solution for " + std::string(package->getName()), nullptr));
    int candidates = 0;
    for (const Package* obsoleter : obsoleters) {
        if (isBlack(obsoleter, false)) continue;
        // An installed obsoleter is no new package to bring in, so it is not counted as a
        // candidate.
        if (installed(obsoleter)) {
            logLine(3, " [skip_system]", *obsoleter);
            continue;
        }
        logLine(3, "  ", *obsoleter);
        ++candidates;
        // The matching obsoletes entry itself serves as the resolver. One entry is enough: the
        // break keeps an obsoleter with several matching entries from being offered more than
        // once.
        for (const DependencyPtr& obsolete : obsoleter->obsoleteList()) {
            if (!obsolete->isSatisfiedBy(package)) continue;
            solution->addResolver(obsolete);
            break;
        }
    }
    if (candidates == 0) {
        logLine(3, "   obsoleteModeSolution- none obsoleters found, false.");
        return false;
    }
    logLine(3, " with selectBestResolvers.");
    return settleSolution(solution);
}

// Cached by the pair of new and old package. The reference returned points into the cache and is
// good only as long as that entry is. anyRequirer is kept apart from the list, because a requirer
// with nothing broken is not stored but still has to be known about.
const PkgManager::HardwiredCheck& PkgManager::hardwiredCheck(const Package* package, const Package* old) {
    const auto known = hardwired->find(std::make_pair(package, old));
    if (known != hardwired->end()) return known->second;
    HardwiredCheck check;
    for (const Package* requirer : view.findRequirers(old)) {
        if (!installed(requirer)) continue;
        check.anyRequirer = true;
        std::vector<DependencyPtr> broken = brokenRequirements(package, old, requirer);
        if (!broken.empty()) check.requirers.push_back(HardwiredRequirer{requirer, std::move(broken)});
    }
    return hardwired->emplace(std::make_pair(package, old), std::move(check)).first->second;
}

// Picks the requirements that the old package meets and the new one does not. If old provides
// libfoo.so.1 and new provides only libfoo.so.2, a need for libfoo.so.1 is broken. A need that old
// never met is left out, since replacing old changes nothing for it.
std::vector<DependencyPtr> PkgManager::brokenRequirements(const Package* package, const Package* old, const Package* requirer) {
    std::vector<DependencyPtr> broken;
    for (const DependencyPtr& requirement : requirer->requireList()) {
        if (old->checkProvides(requirement) && !package->checkProvides(requirement)) broken.push_back(requirement);
    }
    return broken;
}

void PkgManager::findHardwiredDependencies(const Package* package) {
    logLine(3, "  find indirect hardwired dependencies for ", *package);
    // A lower version replaces a newer installed one as an upgrade replaces an
    // older one, and breaks the installed packages that need the newer one
    // the same way: both are checked.
    for (const Package* old : view.equalRangeByName(package->getName())) {
        if (!installed(old)) continue;
        // An equal version is passed over, and so is an installed build that the new one would sit
        // beside: foo 1 for i586 stays when foo 2 for x86_64 arrives, and goes on meeting its
        // requirers.
        if (old->getVersion() == package->getVersion() || !replaces(package, old)) continue;
        // Which installed requirers the upgrade breaks follows from the
        // packages alone: found once per resolution, not in every pass.
        const HardwiredCheck& check = hardwiredCheck(package, old);
        for (const HardwiredRequirer& requirer : check.requirers) {
            try {
                solveHardwired(package, old, requirer.requirer, requirer.broken);
            } catch (const error&) {
                logLine(1, "Failed to check whether it is necessary to upgrade ", *requirer.requirer, " along with upgrade of ", *old, " by ", *package);
                throw;
            }
        }
        // Logged only when no installed package requires the old one. Requirers whose needs are
        // all still met also leave the list empty, but without this message.
        if (!check.anyRequirer) logLine(2, "  No packages that requires older version, skipped");
    }
}

// Handles a single requirer and works out its broken requirements afresh, without reading or
// filling the cache. With nothing broken it does nothing.
void PkgManager::checkHardwiredRequirer(const Package* package, const Package* old, const Package* requirer) {
    solveHardwired(package, old, requirer, brokenRequirements(package, old, requirer));
}

// Goes through the broken requirements of one requirer, from the mildest remedy to the harshest. A
// continue means that this requirement alone is settled; a return means that the requirer itself
// is being upgraded or obsoleted, so its remaining requirements no longer matter. An error from a
// remedy passes through to the caller, some of them after a log line that says what was being
// attempted.
void PkgManager::solveHardwired(const Package* package, const Package* old, const Package* requirer,
                                const std::vector<DependencyPtr>& broken) {
    for (const DependencyPtr& requirement : broken) {
        logLine(3, "Hardwired package detected: dependency '", *requirement, "' of package ", *requirer, " is resolved by old ", *old, " but not resolved by necessary ", *package);
        // Another package meets it and stays: the requirer needs nothing.
        if (metWithout(requirement, old)) {
            logLine(3, "  it stays met by another package, skipped");
            continue;
        }
        // Another arch of the new package, or another provider, meets this
        // requirement alone: the requirer's other broken requirements still
        // need theirs. A newer requirer, or one that replaces it, meets them all.
        try {
            if (archModeSolution(requirement, package)) continue;
        } catch (const error&) {
            logLine(1, "Upgrade of ", *package, " is necessary, but ", *requirement, " is resolved ", " only by ", *old, " package");
            throw;
        }

        if (const Package* newer = findNewerNonBlackPackage(requirer)) {
            logLine(3, "  newer non-blacklisted found: ", *newer);
            // Unusable when one of its requirements can only be met by
            // something named like the new package that is not the new package.
            bool usable = true;
            // Say the new package is foo 2 and the newer requirer needs foo = 1, with the foo
            // provide of foo 1 as its only resolver: the name is the same but the owner is not the
            // new package, so elsewhere stays false and the newer requirer is dropped. One
            // resolver under another name, or from the new package itself, is enough to pass.
            for (const DependencyPtr& need : newer->requireList()) {
                bool anyResolver = false;
                bool elsewhere = false;
                for (size_t i = 0; i < need->resolverCount(); ++i) {
                    const DependencyPtr provide = need->getResolver(i);
                    if (!provide || isBlack(provide->getOwner(), true)) continue;
                    anyResolver = true;
                    if (provide->getInternedName() != package->getName() || provide->getOwner() == package) elsewhere = true;
                }
                // A need whose resolvers are all black-listed, or that has none, rules the newer
                // version out as well.
                if (!anyResolver || !elsewhere) {
                    usable = false;
                    break;
                }
            }
            if (usable && upgradeModeSolution(newer)) return;
        }
        if (replaceModeSolution(requirement, old, package)) continue;
        if (obsoleteModeSolution(requirer)) return;
        // insert reports true only the first time, so the message appears once for each
        // requirement, while the removal below is attempted every time.
        if (options.runState->reportedHardwired.insert(requirement).second) {
            logLine(2, "Unresolved dependency: necessary package ", *package, " has older version ", *old, ". After upgrade we will have unresolved dependency '", *requirement, "' of package ", *requirer, ", add to removable list ", requirer->getName());
        }
        try {
            removeModeSolution(requirer);
        } catch (const error&) {
            logLine(1, "A dependency problem is found: an older version of required package ", *package, " is installed (", *old, ") ", ". After upgrade procedure the dependency '", *requirement, "' of package ", *requirer, " will be unresolved. Try to add to removable list ", requirer->getName());
            throw;
        }
    }
}

// For each installed package that the new one obsoletes, checks the installed packages that
// require it and looks for a remedy for each requirement that would be lost. A package that is
// already installed is passed over at once, before any lookup.
void PkgManager::findObsoletesDependencies(const Package* package) {
    if (installed(package)) return;
    logLine(3, "  find indirect obsoletes dependency for ", *package);
    const Repository::RelationRange obsoleted = view.findObsoletedBy(package);
    if (obsoleted.empty()) logLine(3, "    this package have no obsoletes");
    for (const Package* victim : obsoleted) {
        if (!installed(victim)) {
            logLine(3, "    skip not system ", *victim);
            continue;
        }
        logLine(3, "    fix all requires for ", *victim);
        for (const Package* requirer : view.findRequirers(victim)) {
            if (!installed(requirer)) continue;
            for (const DependencyPtr& requirement : requirer->requireList()) {
                // Only requirements that the victim satisfies are at stake; the requirer's others
                // do not depend on it.
                if (!requirement->isSatisfiedBy(victim)) continue;
                if (metWithout(requirement, victim)) continue;
                // The requirer is itself being obsoleted by a package on the list, so its needs go
                // with it.
                if (hasListedObsoleter(requirer)) {
                    logLine(3, "      so no need to fix ", *requirer);
                    continue;
                }
                logLine(3, "      fix obsoleted requires '", *requirement, "' from ", *requirer);
                const Package* newer = findNewerNonBlackPackage(requirer);
                // A newer requirer whose needs resolve to nothing but the victim would lose them
                // in the same way, so it is no remedy.
                if (newer != nullptr && !dependsOnlyOn(newer, victim)) {
                    logLine(2, "We also need to install ", *newer, " because ", *package, " obsoletes ", *victim, " which is needed for ", *requirer);
                    if (upgradeModeSolution(newer)) continue;
                }
                // An obsoleter of the requirer is tried before a replacement for the victim, the
                // reverse of the order in solveHardwired. Success with either moves on to the
                // requirer's next requirement and does not leave the requirer.
                if (obsoleteModeSolution(requirer)) continue;
                if (replaceModeSolution(requirement, victim, package)) continue;
                if (options.runState->reportedObsoletes.insert(requirement).second) {
                    logLine(2, "Unresolved obsoletes: necessary package ", *package, " obsoletes package ", *victim, ". After installation of necessary package we will have the dependency '", *requirement, "' of package ", *requirer, " unresolved, add to removable ", requirer->getName());
                }
                try {
                    removeModeSolution(requirer);
                } catch (const error&) {
                    logLine(1, "A dependency problem is found: the required package ", *package, " obsoletes ", *victim, " package.", ". After installation the dependency '", *requirement, "' of package ", *requirer, " will be unresolved. Try to add to removable ", requirer->getName());
                    throw;
                }
            }
        }
    }
}

// Tells whether some resolver other than the old package will still be there after the
// transaction. A resolver on the list counts at once. An installed one counts only if it is
// expected to stay: not black-listed, not removed, not displaced by a listed package of its name,
// and not obsoleted by a listed one.
bool PkgManager::metWithout(const DependencyPtr& requirement, const Package* old) {
    const ListIndex& listed = listIndex();
    for (size_t i = 0; i < requirement->resolverCount(); ++i) {
        const Package* owner = requirement->getResolverOwner(i);
        if (owner == nullptr || owner == old) continue;
        if (listed.contains(owner)) return true;
        if (!installed(owner) || blackFlag(owner) || listed.isRemoved(owner->getName())) continue;
        // A listed package with the owner's name is taken to displace the installed owner, unless
        // nameListedBeside holds for that owner.
        if (listed.hasName(owner->getName()) && !nameListedBeside(owner)) continue;
        // This goes through obsoletersOf and so can add to the pass record, where each noted
        // question may limit how many steps the next pass takes over. Asked last, it is skipped
        // for owners that the tests above have already ruled out.
        if (!hasListedObsoleter(owner, true)) return true;
    }
    return false;
}

// Only an obsoleter that is on the list and not yet installed counts. The quiet flag silences the
// log and has no effect on the answer.
bool PkgManager::hasListedObsoleter(const Package* requirer, bool quiet) {
    const ListIndex& listed = listIndex();
    for (const Package* obsoleter : obsoletersOf(requirer)) {
        if (!listed.contains(obsoleter)) continue;
        if (installed(obsoleter)) {
            if (!quiet) logLine(3, " [skip-system]", *obsoleter);
            continue;
        }
        if (!quiet) logLine(3, "      There is obsoleter ", *obsoleter, " for ", *requirer, " in necessaryList");
        return true;
    }
    return false;
}

// Tries to upgrade the other package out of the conflict, then to have it obsoleted, then to
// remove it. The backward flag says which side declared the conflict and changes only the wording
// of the messages.
void PkgManager::solveConflict(const Package* package, const Package* other, bool backward) {
    logLine(3, "Found conflict with ", *other);
    // If the new package conflicts with bar < 2 and bar 1 is installed, bar 2 passes the conflict
    // test below and ends the matter. A newer bar that still conflicts is not tried.
    const Package* newer = findNewerNonBlackPackage(other);
    // Only a version that replaces the installed one takes its conflict
    // away: one of another architecture would be installed beside it.
    if (newer != nullptr && replaces(newer, other) && !view.conflicts(package, newer) && upgradeModeSolution(newer))
        return;
    if (obsoleteModeSolution(other)) return;
    // Reported once for each package name, however many conflicts it is part of; the removal below
    // does not depend on this.
    if (options.runState->reportedConflictNames.insert(other->getName()).second) {
        if (backward) {
            logLine(2, "Unresolved conflict: the other package ", *other, " conflicts with necessary package ", *package, ". There is no upgrade or obsoleter solution,", " add to removable list ", other->getName());
        } else {
            logLine(2, "Unresolved conflict: necessary package ", *package, " conflicts with ", *other, ". There is no upgrade solution or obsoleter for ", other->getName(), ", adding to removable list ", other->getName());
        }
    }
    try {
        removeModeSolution(other);
    } catch (const error&) {
        if (backward) {
            logLine(1, "A dependency problem was found: the package ", *other, " conflicts with required package ", *package, ". No upgrade or obsolete solution was found.", " Try to add ", other->getName(), " to removable list");
        } else {
            logLine(1, "A dependency problem is found: required package ", *package, " conflicts with ", *other, ". No upgrade or obsolete solution was found for ", other->getName(), ". Try to add ", other->getName(), " to removable list.");
        }
        throw;
    }
}

// Decides by name and architecture alone, so callers that care about versions compare them on
// their own. An i686 build replaces an i586 one and noarch replaces or is replaced by any
// architecture, but x86_64 and i586 builds stay side by side.
bool PkgManager::replaces(const Package* newer, const Package* installedPackage) {
    if (newer->getName() != installedPackage->getName()) return false;
    const char* a = newer->getArch();
    const char* b = installedPackage->getArch();
    return archEquivalent(a, b) || std::strcmp(a, "noarch") == 0 || std::strcmp(b, "noarch") == 0;
}

// The installed package that the new one replaces goes in the same
// transaction: a conflict between the two, such as a package's conflict with
// its own name, asks for nothing more. Removing it instead would take the
// name away with the new package planned.
void PkgManager::findConflictsDependencies(const Package* package) {
    // An installed package brings in no new conflict of its own.
    if (installed(package)) return;
    logLine(3, "  find indirect conflicts dependency for ", *package);
    for (const Package* other : view.findConflictsOf(package)) {
        if (installed(other) && !replaces(package, other)) solveConflict(package, other, false);
    }
}

// Covers conflicts declared by installed packages against this one; findConflictsDependencies
// covers those that the package declares itself. Both leave out an installed package that this one
// replaces, since it goes anyway.
void PkgManager::findBackConflicts(const Package* package) {
    logLine(3, "  find indirect back conflicts for ", *package);
    for (const Package* other : view.findConflictersOf(package)) {
        if (installed(other) && !replaces(package, other)) solveConflict(package, other, true);
    }
}

// Keeps the architectures of one name at the same version. With foo 1 installed for i586 and
// x86_64 and foo 2 for x86_64 planned, arches holds i586, and foo 2 for i586 is added to the plan
// too. If no such build is available, nothing is added.
void PkgManager::findArchDependencies(const Package* package) {
    logLine(3, "  find indirect arch deps for ", *package);
    std::vector<const char*> arches;
    const Repository::PackageRange sameName = view.equalRangeByName(package->getName());
    for (const Package* old : sameName) {
        if (installed(old) && old->getVersion() < package->getVersion() && old->getArch() != package->getArch())
            arches.push_back(old->getArch());
    }
    if (arches.empty()) return;
    for (const Package* candidate : sameName) {
        if (isBlack(candidate, false)) continue;
        if (!(candidate->getVersion() == package->getVersion())) continue;
        // The vector holds character pointers, so find compares addresses, not text. Equal
        // architectures match only because they share one string; a copied string would not be
        // found.
        if (std::find(arches.begin(), arches.end(), candidate->getArch()) == arches.end()) continue;
        appendNecessaryPackage(candidate, true);
    }
}

bool PkgManager::archEquivalent(const char* x, const char* y) {
    if (std::strcmp(x, y) == 0) return true;
    // Matches i386, i486, i586 and i686: four characters, with the second left open. x86_64 fails
    // on its length.
    auto i86 = [](const char* arch) { return std::strlen(arch) == 4 && arch[0] == 'i' && arch[2] == '8' && arch[3] == '6'; };
    return i86(x) && i86(y);
}

// True when the first package requires the second and no resolver of its requirements differs from
// the second in name, version or architecture. Comparing these and not the pointers makes another
// copy of the same build count as the same package. Requirements without resolvers are passed
// over.
bool PkgManager::dependsOnlyOn(const Package* n, const Package* o) {
    // Without this test a package with no resolved requirements would fall through the loops and
    // come out as true.
    if (!n->requiresPackage(o)) return false;
    for (const DependencyPtr& requirement : n->requireList()) {
        for (size_t i = 0; i < requirement->resolverCount(); ++i) {
            const Package* owner = requirement->getResolverOwner(i);
            if (owner == nullptr) continue;
            if (owner->getName() != o->getName() || !(owner->getVersion() == o->getVersion()) || owner->getArch() != o->getArch())
                return false;
        }
    }
    return true;
}
