#include "installers/group_cutter.h"

#include <algorithm>
#include <utility>

#include "core/log.h"
#include "packages/dependency.h"
#include "packages/repository.h"

namespace {

void addName(std::unordered_set<std::string>& names, const DependencyPtr& dependency) {
    if (dependency) names.insert(dependency->getName());
}

} // namespace

GroupCutter::GroupCutter(const cpkgs_t& list, Repository& plan, Resolve resolve)
    : list(list), plan(plan), resolve(std::move(resolve)) {
    for (const Package* package : plan.getPkgList()) {
        for (const DependencyPtr& conflict : package->conflictList()) addName(aimedAt, conflict);
        for (const DependencyPtr& obsolete : package->obsoleteList()) addName(aimedAt, obsolete);
    }
}

// Nothing but its own installation changes what the package means to a
// resolution: no other version or architecture of it, nothing it conflicts
// with or replaces, nothing that conflicts with it or replaces it.
bool GroupCutter::alone(const Package* package) {
    const auto known = aloneKnown.find(package);
    if (known != aloneKnown.end()) return known->second;
    bool result = package->getType() != 'd' && !package->getConflict(0) && !package->getObsolete(0);
    if (result) {
        const Repository::PackageRange sameName = plan.equalRangeByName(package->getName());
        const DependencyPtr& self = package->getSelfProvide();
        result = sameName.size() == 1 && aimedAt.count(package->getName()) == 0 &&
                 (!self || aimedAt.count(self->getName()) == 0);
    }
    for (std::size_t i = 0; result; ++i) {
        const DependencyPtr provide = package->getProvide(i);
        if (!provide) break;
        result = aimedAt.count(provide->getName()) == 0;
    }
    aloneKnown.emplace(package, result);
    return result;
}

bool GroupCutter::isPlain(const Package* package, cpkgs_t& needs) {
    if (!alone(package)) return false;
    for (std::size_t i = 0;; ++i) {
        const DependencyPtr requirement = package->getRequire(i);
        if (!requirement) break;
        const Package* owner = nullptr;
        for (std::size_t r = 0; r < requirement->resolverCount(); ++r) {
            const DependencyPtr provide = requirement->getResolver(r);
            if (!provide) continue;
            if (owner != nullptr && provide->getOwner() != owner) return false;
            owner = provide->getOwner();
        }
        if (owner == nullptr) {
            if (requirement->isIgnored()) continue;
            return false;
        }
        if (owner == package) continue;
        if (!alone(owner)) return false;
        if (std::find(needs.begin(), needs.end(), owner) == needs.end()) needs.push_back(owner);
    }
    // The resolver itself must see it so: the same packages, in its order.
    cpkgs_t resolved;
    try {
        resolved = resolve(package);
    } catch (...) {
        return false;
    }
    cpkgs_t seen, expected;
    for (const Package* need : resolved) {
        if (need == package || need->getType() == 's') continue;
        if (need->getType() == 'd') return false;
        seen.push_back(need);
    }
    for (const Package* need : needs)
        if (need->getType() != 's') expected.push_back(need);
    return seen == expected;
}

const GroupCutter::Node& GroupCutter::nodeOf(const Package* package) {
    const auto known = nodes.find(package);
    if (known != nodes.end()) return known->second;
    Node node;
    node.plain = isPlain(package, node.needs);
    if (!node.plain) node.needs.clear();
    return nodes.emplace(package, std::move(node)).first->second;
}

void GroupCutter::walk(const Package* from) {
    start = from;
    walked = true;
    order.assign(1, from);
    place.clear();
    place.emplace(from, 0);
    waiting.clear();
    requirers.clear();
    ready = decltype(ready)();
    notPlain.clear();
    // Breadth first, as the walk grows its group: each member's needs join
    // in their order unless they are members already. A member that is not
    // plain is not followed: what it would add comes after it.
    for (std::size_t at = 0; at < order.size(); ++at) {
        const Package* member = order[at];
        const Node& node = nodeOf(member);
        if (!node.plain) {
            notPlain.insert(at);
            continue;
        }
        std::size_t count = 0;
        for (const Package* need : node.needs) {
            if (need->getType() == 's') continue;
            ++count;
            requirers[need].push_back(member);
            if (place.emplace(need, order.size()).second) order.push_back(need);
        }
        waiting[member] = count;
        if (count == 0) ready.push(at);
    }
}

bool GroupCutter::next(cpkgs_t& group) {
    while (first < list.size() && list[first]->getType() == 's') ++first;
    if (first == list.size()) return false;
    if (!walked || list[first] != start) walk(list[first]);
    while (!ready.empty() && order[ready.top()]->getType() == 's') ready.pop();
    if (ready.empty()) return false;
    // The walk takes the first member that waits for nothing, unless it
    // meets a member that is not plain before it.
    const std::size_t at = ready.top();
    if (!notPlain.empty() && *notPlain.begin() < at) return false;
    group.assign(1, order[at]);
    LogRecord(3, LOG_LINE) << "DEBUG: prepareInstallStep: " << *order[at]
                           << " needs nothing that is not installed: a group of its own";
    return true;
}

void GroupCutter::installed(const cpkgs_t& group, bool counted) {
    if (!counted) {
        walked = false;
        return;
    }
    for (const Package* package : group) {
        const auto waiters = requirers.find(package);
        if (waiters == requirers.end()) continue;
        for (const Package* requirer : waiters->second)
            if (--waiting[requirer] == 0) ready.push(place[requirer]);
    }
}
