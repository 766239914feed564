/*
 * Answers what a selection will do to a component by looking it up in `requests` and weighing the
 * entry against the component's install mode or own request. Where no entry exists, the four
 * predictions pass the question to the component itself. The implied-change queries all rest on
 * getImpliedChange, which also reads `requestedDirectly`. Nothing is cached, so a change to the
 * public containers shows in the next answer.
 */
#include "components/components_changeset.h"

#include <algorithm>

#include "components/wx_component.h"

// The shared empty object is made on the first call without a changeset and lasts until the
// program ends. A reference to the caller's own changeset is good only as long as that object.
const ComponentsChangeset& ComponentsChangeset::orDefault(const ComponentsChangeset* changes) {
    if (changes != nullptr) return *changes;
    static const ComponentsChangeset empty;
    return empty;
}

RequestMode ComponentsChangeset::getRequest(const WxComponent* component) const {
    const auto it = requests.find(component);
    return it == requests.end() ? REQ_UNSPECIFIED : it->second;
}

// Each prediction asks the mode first, so an unchecked component raises
// whatever the entry says.

bool ComponentsChangeset::willBeInstalled(const WxComponent* component) const {
    const InstallMode mode = component->getInstallMode();
    const auto it = requests.find(component);
    if (it == requests.end()) return component->willBeInstalled();
    // REQ_LEAVE keeps what is there. For a component in MODE_UPGRADE it makes this and
    // willBeInstalledOlder true, and willBeInstalledNew false, because the old version stays.
    switch (it->second) {
    case REQ_LEAVE:
        return mode == WxComponent::MODE_UPGRADE || mode == WxComponent::MODE_UP2DATE;
    case REQ_INSTALL:
        return mode != WxComponent::MODE_ERROR;
    default:
        return false;
    }
}

bool ComponentsChangeset::willBeInstalledNew(const WxComponent* component) const {
    const InstallMode mode = component->getInstallMode();
    const auto it = requests.find(component);
    if (it == requests.end()) return component->willBeInstalledNew();
    switch (it->second) {
    case REQ_LEAVE:
        return mode == WxComponent::MODE_UP2DATE;
    case REQ_INSTALL:
        return mode != WxComponent::MODE_ERROR;
    default:
        return false;
    }
}

bool ComponentsChangeset::willBeInstalledOlder(const WxComponent* component) const {
    const InstallMode mode = component->getInstallMode();
    const auto it = requests.find(component);
    if (it == requests.end()) return component->willBeInstalledOlder();
    return it->second == REQ_LEAVE && mode == WxComponent::MODE_UPGRADE;
}

bool ComponentsChangeset::willBeNotInstalled(const WxComponent* component) const {
    const InstallMode mode = component->getInstallMode();
    const auto it = requests.find(component);
    if (it == requests.end()) return component->willBeNotInstalled();
    // Not the plain negation of willBeInstalled: REQ_INSTALL on a component in MODE_ERROR gives
    // false in both.
    switch (it->second) {
    case REQ_LEAVE:
        return mode != WxComponent::MODE_UPGRADE && mode != WxComponent::MODE_UP2DATE;
    case REQ_REMOVE:
        return true;
    default:
        return false;
    }
}

bool ComponentsChangeset::isRequestedDirectly(const WxComponent* component) const {
    return component != nullptr && requestedDirectly.count(component) != 0;
}

bool ComponentsChangeset::isConflicting(const WxComponent* component) const {
    return component != nullptr && conflicting.count(component) != 0;
}

std::vector<std::string> ComponentsChangeset::getConflicting() const {
    std::vector<std::string> names;
    for (const WxComponent* component : conflicting) names.push_back(component->name);
    // The set is ordered by NodeOrderLess, not by name, so the names need a sort of their own.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ComponentsChangeset::getNamesWithRequest(RequestMode request) const {
    std::vector<std::string> names;
    for (const auto& entry : requests)
        if (entry.second == request) names.push_back(entry.first->name);
    std::sort(names.begin(), names.end());
    return names;
}

ComponentsChangeset::ImpliedChange ComponentsChangeset::getImpliedChange(const WxComponent* component) const {
    const auto it = requests.find(component);
    if (it == requests.end() || isRequestedDirectly(component)) return IMPLIED_NONE;
    if (it->second == REQ_INSTALL) return IMPLIED_INSTALL;
    // Removing a component that is not installed falls through to the comparison below. If its own
    // request is REQ_INSTALL and the entry says REQ_REMOVE, the result is IMPLIED_DESELECT; if its
    // own request is REQ_LEAVE, it is IMPLIED_NONE.
    if (it->second == REQ_REMOVE && component->isInstalled()) return IMPLIED_REMOVE;
    const RequestMode chosen = component->getRequest();
    return chosen != REQ_LEAVE && chosen != it->second ? IMPLIED_DESELECT : IMPLIED_NONE;
}

bool ComponentsChangeset::hasImplicitChanges() const {
    return std::any_of(requests.begin(), requests.end(),
                       [this](const auto& entry) { return getImpliedChange(entry.first) != IMPLIED_NONE; });
}

bool ComponentsChangeset::hasImplicitRemovals() const {
    return std::any_of(requests.begin(), requests.end(),
                       [this](const auto& entry) { return getImpliedChange(entry.first) == IMPLIED_REMOVE; });
}

std::vector<const WxComponent*> ComponentsChangeset::getDenyImplicitRemoval() const {
    std::vector<const WxComponent*> denied;
    for (const auto& entry : requests) {
        const WxComponent* component = entry.first;
        // A removal that was requested directly passes, since getImpliedChange gives IMPLIED_NONE
        // for it.
        if (component->deny_implicit_removal && getImpliedChange(component) == IMPLIED_REMOVE)
            denied.push_back(component);
    }
    return denied;
}
