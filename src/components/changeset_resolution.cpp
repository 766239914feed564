// Completes a changeset with what the relations between components and the
// radio groups imply, checks it for conflicts and applies it.

#include <algorithm>
#include <deque>

#include "components/component_manager.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"

namespace {

// Turns the requests already pending on the components into changeset entries. A component that is
// neither to be installed nor to be removed gets no entry, and each one recorded counts as
// directly requested.
class CurrentChanges : public ComponentManager::Visitor {
public:
    explicit CurrentChanges(ComponentsChangeset* changes) : changes(changes) {}
    void visit(WxComponent* component) override {
        if (component->getInstallMode() == WxComponent::MODE_ERROR) return;
        if (component->isToBeInstalled())
            changes->requests[component] = REQ_INSTALL;
        else if (component->isToBeRemoved())
            changes->requests[component] = REQ_REMOVE;
        else
            return;
        changes->requestedDirectly.insert(component);
    }

private:
    checked_pointer<ComponentsChangeset> changes;
};

// Works through a queue of decided components. The tree visit first collects the open ones, then
// resolve() lets each queued component decide some of them, and each new decision is queued in
// turn so that its own consequences follow. The visit must therefore come before resolve().
class Resolver : public ComponentManager::Visitor {
public:
    explicit Resolver(ComponentsChangeset* changes) : changes(changes) {}

    // Collects the free components: available ones without an entry.
    void visit(WxComponent* component) override {
        if (component->getInstallMode() == WxComponent::MODE_ERROR) return;
        // Components with an entry are fixed for the dependency rules; only a radio group can
        // still override their request.
        if (changes->requests.count(component) != 0) return;
        undecided[component] = true;
    }

    bool resolve();

private:
    void pushOutRadioMembers(const WxComponent* k);
    void applyRules(const WxComponent* k);
    bool decide(const WxComponent* k, const WxComponent* d, RequestMode* request) const;
    void checkConflicts();
    void reportConflict(const WxComponent* a, const WxComponent* b);

    checked_pointer<ComponentsChangeset> changes;
    bool conflictFound = false;
    std::deque<const WxComponent*> queue;
    std::map<const WxComponent*, bool, NodeOrderLess> undecided;
    std::set<const WxComponent*, NodeOrderLess> seeds;
};

// Suppose A needs B, B needs C, none is installed and A is requested. Taking A from the queue
// gives B an install request, and by the time B has been taken C has one too. The loop ends
// because the rules decide each open component at most once.
bool Resolver::resolve() {
    for (const auto& entry : changes->requests) {
        queue.push_back(entry.first);
        // Seeds keep the original requests apart from derived ones, which later join the same map.
        seeds.insert(entry.first);
        changes->requestedDirectly.insert(entry.first);
    }
    while (!queue.empty()) {
        const WxComponent* k = queue.front();
        // Radio members go first: they are closed for the rules before applyRules runs, so no rule
        // can give them a different request.
        pushOutRadioMembers(k);
        applyRules(k);
        queue.pop_front();
    }
    if (!changes->requests.empty()) checkConflicts();
    return !conflictFound;
}

// Installing one member of a radio group removes all the others. This overwrites any request a
// member already had, even one the caller made, so of two requested members the one taken from the
// queue first prevails.
void Resolver::pushOutRadioMembers(const WxComponent* k) {
    const WxRadioGroup* group = k->radio_group;
    if (group == nullptr || !changes->willBeInstalled(k)) return;
    const bool kIsSeed = seeds.count(k) != 0;
    for (const WxComponent* member : group->members) {
        if (member == k) continue;
        changes->requests[member] = REQ_REMOVE;
        queue.push_back(member);
        // An installed member that a seed pushes out counts as asked for.
        if (!member->willBeInstalled() || kIsSeed) changes->requestedDirectly.insert(member);
        // A member that was in the changeset from the start, or is in error mode, has no entry
        // here.
        const auto free = undecided.find(member);
        if (free != undecided.end()) free->second = false;
    }
}

// Each decision is written to the changeset at once, so it is already visible when the next open
// component is examined in the same pass.
void Resolver::applyRules(const WxComponent* k) {
    for (auto& entry : undecided) {
        if (!entry.second) continue;
        RequestMode request = REQ_UNSPECIFIED;
        if (!decide(k, entry.first, &request)) continue;
        changes->requests[entry.first] = request;
        queue.push_back(entry.first);
        entry.second = false;
    }
}

// Decides what the settled component k means for the open component d. The state of k is read
// through the changeset, while d has no entry there and is judged by its own present state. The
// first rule that fits wins; false leaves d open for a later k.
bool Resolver::decide(const WxComponent* k, const WxComponent* d, RequestMode* request) const {
    const ComponentsChangeset* s = changes.get();
    // An installed k pushes out a component it conflicts with.
    if (s->willBeInstalled(k) && k->conflictsWith(d, s) && d->willBeInstalled()) {
        *request = REQ_REMOVE;
        return true;
    }
    // Here k stays at its older version, so d cannot go to the new one that is hardwired to it. A
    // pending upgrade of d is left undone; in other modes d is removed.
    if (s->willBeInstalledOlder(k) && d->needsHardwired(k, s) && d->willBeInstalledNew()) {
        *request = d->getInstallMode() == WxComponent::MODE_UPGRADE ? REQ_LEAVE : REQ_REMOVE;
        return true;
    }
    // The reverse case: a new k pulls its hardwired partner d up from the older version.
    if (s->willBeInstalledNew(k) && k->needsHardwired(d, s) && d->willBeInstalledOlder()) {
        *request = REQ_INSTALL;
        return true;
    }
    // A plain need: k brings in a missing d.
    if (s->willBeInstalled(k) && k->needs(d, s) && d->willBeNotInstalled()) {
        *request = REQ_INSTALL;
        return true;
    }
    // When k goes, whatever needs it goes as well.
    if (s->willBeNotInstalled(k) && d->needs(k, s) && d->willBeInstalled()) {
        *request = REQ_REMOVE;
        return true;
    }
    return false;
}

// The rules never change a caller's own requests, so these can still contradict each other, for
// example installing A, which needs B, while removing B. Only pairs with entries in the changeset
// are compared, and the first conflict found ends the search.
void Resolver::checkConflicts() {
    const ComponentsChangeset* s = changes.get();
    for (const auto& first : s->requests) {
        for (const auto& second : s->requests) {
            const WxComponent* a = first.first;
            const WxComponent* b = second.first;
            if (a == b) continue;
            const bool aIn = s->willBeInstalled(a);
            const bool bIn = s->willBeInstalled(b);
            const bool conflict = (a->needs(b, s) && aIn && s->willBeNotInstalled(b)) ||
                                  (b->needs(a, s) && bIn && s->willBeNotInstalled(a)) ||
                                  (a->conflictsWith(b, s) && aIn && bIn) ||
                                  (a->radio_group != nullptr && a->radio_group == b->radio_group && aIn && bIn);
            if (!conflict) continue;
            reportConflict(a, b);
            return;
        }
    }
}

void Resolver::reportConflict(const WxComponent* a, const WxComponent* b) {
    const ComponentsChangeset* s = changes.get();
    changes->conflicting.insert(a);
    changes->conflicting.insert(b);
    conflictFound = true;
    // There is at least one seed, because checkConflicts runs only when the changeset has entries
    // and all of them stem from seeds. The seed named is the first in node order, not necessarily
    // the cause; with three seeds the text ends in "and 2 more change(s)".
    const WxComponent* seed = *seeds.begin();
    LogRecord record(2, LOG_LINE);
    record << "Warning: found inter-component dependencies conflict between " << "'" << a->name
           << "' (will be installed: " << (s->willBeInstalled(a) ? 1 : 0)
           << ", request = " << requestModeName(s->getRequest(a)) << ") and " << "'" << b->name
           << "' (will be installed: " << (s->willBeInstalled(b) ? 1 : 0)
           << ", request = " << requestModeName(s->getRequest(b)) << ") " << "while trying to resolve "
           << requestModeName(s->getRequest(seed)) << " of component '" << seed->name << "'";
    if (seeds.size() > 1) record << " and " << seeds.size() - 1 << " more change(s)";
}

} // namespace

// Adds to the changeset without clearing it; an entry for the same component is overwritten.
void ComponentManager::getCurrentChanges(ComponentsChangeset* changes) const {
    // A null changeset fails even over an empty tree.
    (void)*checked_pointer<ComponentsChangeset>(changes);
    CurrentChanges visitor(changes);
    visit(visitor);
}

// The changeset is extended in place. On false it keeps the derived requests and the conflicting
// pair, so the caller must check the result before applying it.
bool ComponentManager::resolveComponents(ComponentsChangeset* changes) const {
    Resolver resolver(changes);
    visit(resolver);
    return resolver.resolve();
}

namespace {

// Each product's entries applied within that product, in the order the
// products first appear in the changeset. A refusal stops it half-way.
void applyEachRequest(ComponentManager& manager, const ComponentsChangeset& changes) {
    std::vector<std::string> products;
    for (const auto& entry : changes.requests) {
        const std::string product = entry.first->getProductId();
        if (std::find(products.begin(), products.end(), product) == products.end()) products.push_back(product);
    }
    for (const std::string& product : products) {
        // Components are marked by product and name, so names are gathered for one product at a
        // time. Entries with a request other than remove, install or leave are not applied.
        auto namesOf = [&](RequestMode request) {
            std::vector<std::string> names;
            for (const auto& entry : changes.requests)
                if (entry.second == request && entry.first->getProductId() == product)
                    names.push_back(entry.first->name);
            return names;
        };
        // Destroyed in reverse order: each logs the names it did not find.
        ComponentManager::MarkSpecifiedNamesComponents remove(product, namesOf(REQ_REMOVE), REQ_REMOVE);
        manager.visit(remove);
        ComponentManager::MarkSpecifiedNamesComponents install(product, namesOf(REQ_INSTALL), REQ_INSTALL);
        manager.visit(install);
        ComponentManager::MarkSpecifiedNamesComponents leave(product, namesOf(REQ_LEAVE), REQ_LEAVE);
        manager.visit(leave);
    }
}

// Every component's request as it stands, to be put back.
class RequestStates : public ComponentManager::Visitor {
public:
    // Holds plain pointers, so the components must outlive this object.
    void visit(WxComponent* component) override { saved.emplace_back(component, component->requestState()); }
    void restore() const {
        for (const auto& entry : saved) entry.first->restoreRequestState(entry.second);
    }

private:
    std::vector<std::pair<WxComponent*, WxComponent::RequestState>> saved;
};

// Applies the changeset's requests. The components get their requests back
// when one of them refuses its request (the refusal passes on) and, without
// `keep`, when none does.
void applyRequestsTo(ComponentManager& manager, const ComponentsChangeset& changes, bool keep) {
    if (changes.requests.empty()) return;
    RequestStates before;
    // The whole tree is saved before the first mark, because a refusal may come after other
    // components or products have already been changed.
    manager.visit(before);
    try {
        applyEachRequest(manager, changes);
    } catch (...) {
        before.restore();
        throw;
    }
    if (!keep) before.restore();
}

} // namespace

void ComponentManager::applyRequests(const ComponentsChangeset& changes) { applyRequestsTo(*this, changes, true); }

// A trial run: a refusal surfaces exactly as in applyRequests, but the components end with the
// requests they had before.
void ComponentManager::checkRequests(const ComponentsChangeset& changes) { applyRequestsTo(*this, changes, false); }

// Looks at the members' own selection, not at their changeset entries. If A and B share a group,
// the changeset installs A and B is already directly selected, the error names A and then B.
void ComponentManager::checkRadioGroups(const ComponentsChangeset& changes) const {
    for (const auto& entry : changes.requests) {
        const WxComponent* k = entry.first;
        if (k->radio_group == nullptr || !changes.willBeInstalled(k)) continue;
        for (const WxComponent* member : k->radio_group->members) {
            if (member == k || !member->isDirectlySelected()) continue;
            throw error(5, 1, 1, 2) << (messageFormat("err_radiogroup_multiselect") % k->name % member->name);
        }
    }
}

// The component is the only seed, so all other requests are derived from it. A conflict raises the
// error before anything is applied, leaving the components as they were.
void ComponentManager::setState(WxComponent* component, RequestMode request) {
    ComponentsChangeset changes;
    changes.requests[component] = request;
    if (!resolveComponents(&changes))
        throw error(5, 1, 1, 2) << "Unable to change state for " + component->getFullName() +
                                       " due to inter-component dependencies. Check '" + Log::getFileName() +
                                       "' for more details.";
    applyRequests(changes);
}

// The caller's changeset is completed in place, so after the error it still shows the derived
// requests and the conflicting components.
void ComponentManager::applyChangeset(ComponentsChangeset& changes) {
    if (!resolveComponents(&changes))
        throw error(5, 1, 1, 2)
            << "Unable to resolve components request mode changeset due to inter-component dependencies. "
               "You possibly need to remove some of the conflicting components. Check '" +
                   Log::getFileName() + "' for more details.";
    applyRequests(changes);
}
