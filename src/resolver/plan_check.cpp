/*
 * Tests a plan in two stages: collect records which packages the plan brings and which it takes
 * away, then the checks ask whether a package belongs to the resulting system. staysOrComes
 * answers that from newPackages and takenAway, so no check may run before collect has finished.
 * The checks append to one shared list, so its texts are grouped by check and, within a check,
 * follow the plan or the order of taking away.
 */
#include "resolver/plan_check.h"

#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "resolver/pkg_manager.h"
#include "packages/repository.h"

namespace {

bool isNew(const Package* package) {
    const Package::type_t type = package->getType();
    return type != 's' && type != 'd' && type != 'z';
}

class PlanCheck {
public:
    PlanCheck(Repository& repository, const cpkgs_t& plan) : repository(repository), plan(plan) {}

    // One object serves one run: the sets and the fault list are not cleared, so a second call
    // would add faults again.
    std::vector<std::string> run() {
        collect();
        for (const Package* package : plan) {
            if (package->getType() != 's') checkRequirements(package);
        }
        for (const Package* package : plan) {
            if (isNew(package)) checkConflicts(package);
        }
        checkListedButTakenAway();
        checkInstalledRequirers();
        return faults;
    }

private:
    // Two passes are needed because takeAway drops a victim that is neither installed nor in
    // newPackages: in a plan A, B where A obsoletes B, a single pass would reach A before B was
    // known as new.
    void collect() {
        for (const Package* package : plan) {
            if (isNew(package)) newPackages.insert(package);
        }
        for (const Package* package : plan) {
            if (package->getType() == 'd') {
                for (const Package* victim : repository.findObsoletedBy(package)) takeAway(victim, "removed by", package);
            } else if (isNew(package)) {
                for (const Package* victim : repository.findObsoletedBy(package)) takeAway(victim, "obsoleted by", package);
                for (const Package* old : repository.equalRangeByName(package->getName())) {
                    if (old->getType() == 's' && PkgManager::replaces(package, old)) takeAway(old, "replaced by", package);
                }
            }
        }
    }

    void takeAway(const Package* victim, const char* how, const Package* by) {
        if (victim->getType() != 's' && newPackages.count(victim) == 0) return;
        // The first taker stands, so an installed package both obsoleted and replaced by one new
        // package reads "obsoleted by", and takenOrder holds no duplicates.
        if (takenAway.count(victim) != 0) return;
        std::ostringstream why;
        why << how << " " << *by;
        takenAway.emplace(victim, why.str());
        takenOrder.push_back(victim);
    }

    bool staysOrComes(const Package* package) const {
        if (package->getType() == 's') return takenAway.count(package) == 0;
        // A repository package outside the plan does not count, and neither does a remover, since
        // newPackages never holds type 'd' or 'z'.
        return newPackages.count(package) != 0 && takenAway.count(package) == 0;
    }

    bool met(const DependencyPtr& requirement) {
        for (const DependencyPtr& provide : repository.findProvides(requirement)) {
            if (requirement->matches(provide) && staysOrComes(provide->getOwner())) return true;
        }
        return false;
    }

    void checkRequirements(const Package* package) {
        for (const DependencyPtr& requirement : package->requireList()) {
            if (requirement->isIgnored() || met(requirement)) continue;
            std::ostringstream fault;
            fault << "the requirement '" << *requirement << "' of " << *package << " is met by no package of the resulting system";
            faults.push_back(fault.str());
        }
    }

    void checkConflicts(const Package* package) {
        auto check = [&](const Package* other, const Package* declaring) {
            if (other == package || !staysOrComes(other)) return;
            // The pair is ordered by address, so both directions give one key: when new packages A
            // and B conflict, the pass for A reports it and the insert fails in the pass for B.
            const std::pair<const Package*, const Package*> pair =
                package < other ? std::make_pair(package, other) : std::make_pair(other, package);
            if (!reportedConflicts.insert(pair).second) return;
            std::ostringstream fault;
            fault << *package << " and " << *other << " would both be installed, but " << *declaring << " conflicts with "
                  << *(declaring == package ? other : package);
            faults.push_back(fault.str());
        };
        for (const Package* other : repository.findConflictsOf(package)) check(other, package);
        for (const Package* other : repository.findConflictersOf(package)) check(other, other);
    }

    void checkListedButTakenAway() {
        for (const Package* package : plan) {
            const auto taken = takenAway.find(package);
            if (taken == takenAway.end()) continue;
            // A new package that replaces an installed one takes nothing
            // from itself; only obsoletes and removers take a listed package.
            std::ostringstream fault;
            fault << *package << " is in the plan, but the plan takes it away: " << taken->second;
            faults.push_back(fault.str());
        }
    }

    void checkInstalledRequirers() {
        // takenOrder is walked rather than the unordered map, so the faults come in the order of
        // taking away.
        for (const Package* victim : takenOrder) {
            if (victim->getType() != 's') continue;
            for (const Package* requirer : repository.findRequirers(victim)) {
                if (requirer->getType() != 's' || !staysOrComes(requirer)) continue;
                for (const DependencyPtr& requirement : requirer->requireList()) {
                    // A requirement this victim did not satisfy is not blamed on its removal, and
                    // one that a remaining or new package meets is no fault.
                    if (!requirement->isSatisfiedBy(victim) || met(requirement)) continue;
                    // A requirement satisfied by two victims is reported once, against the one
                    // taken first.
                    if (!reportedRequirements.insert(requirement.get()).second) continue;
                    std::ostringstream fault;
                    fault << "the requirement '" << *requirement << "' of the installed " << *requirer << ", met by "
                          << *victim << " (" << takenAway.at(victim) << "), is met by no package of the resulting system";
                    faults.push_back(fault.str());
                }
            }
        }
    }

    // Both references must outlive the object; findPlanFaults uses it up within one expression.
    Repository& repository;
    const cpkgs_t& plan;
    std::unordered_set<const Package*> newPackages;
    std::unordered_map<const Package*, std::string> takenAway;  // how and by what
    std::vector<const Package*> takenOrder;
    std::set<std::pair<const Package*, const Package*>> reportedConflicts;
    std::unordered_set<const Dependency*> reportedRequirements;
    std::vector<std::string> faults;
};

} // namespace

std::vector<std::string> findPlanFaults(Repository& repository, const cpkgs_t& plan) { return PlanCheck(repository, plan).run(); }
