// The operations that put requests on the components: by product, by name,
// for the base component, as required, for upgrade and for the needs of the
// chosen components.

#include <algorithm>

#include "catalogue/build.h"
#include "components/component_manager.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"

namespace {

// A group named as a component is: "product/name".
std::string groupFullName(const WxGroup& group) {
    const std::string product = group.getProductId();
    return product.empty() ? group.name : product + "/" + group.name;
}

} // namespace

void ComponentManager::setRequestByName(RequestMode request, const std::string& productId, bool visibleOnly) {
    setRequestIn(topNodes, request, productId, visibleOnly);
}

void ComponentManager::setRequestByName(const std::vector<std::shared_ptr<WxCompNode>>& nodes, RequestMode request,
                                        const std::string& productId, bool visibleOnly) {
    setRequestIn(nodes, request, productId, visibleOnly);
}

// Applies one request to a list of nodes and descends into sub-groups. Both setRequestByName
// overloads end here and differ only in the nodes they start from. An empty product id matches
// every node.
void ComponentManager::setRequestIn(const std::vector<std::shared_ptr<WxCompNode>>& slots, RequestMode request,
                                    const std::string& productId, bool visibleOnly) {
    for (const auto& slot : slots) {
        WxCompNode* node = slot.get();
        if (node == nullptr) throw internalError("ComponentManager", 1208);
        if (!productId.empty() && node->getProductId() != productId) continue;
        WxComponent* target = nullptr;
        if (auto* sub = dynamic_cast<WxSubGroup*>(node)) {
            // The sub-group matched as a whole: all of its children change.
            setRequestIn(sub->children, request, std::string(), visibleOnly);
            continue;
        } else if (auto* radio = dynamic_cast<WxRadioGroup*>(node)) {
            // A group of legacy members only offers nothing, as a legacy
            // component does.
            target = radio->getSelected();
            // A radio group passes the request to a single member: the selected one or, failing
            // that, the default one.
            if (target == nullptr) target = radio->findDefaultMember();
            if (target == nullptr) continue;
        } else if (auto* component = dynamic_cast<WxComponent*>(node)) {
            if (component->legacy) continue;
            target = component;
        } else {
            throw internalError("ComponentManager", 1208);
        }
        // With visibleOnly a hidden component is passed over, unless it is installed and marked
        // show_installed_hidden.
        if (visibleOnly && target->hidden && !(target->show_installed_hidden && target->isInstalled())) continue;
        if (target->getInstallMode() == WxComponent::MODE_ERROR) continue;
        // A required component cannot be put back to "leave" here. Other requests still reach it.
        if (request == REQ_LEAVE && target->isRequired()) continue;
        target->setRequest(request);
    }
}

ComponentManager::MarkSpecifiedNamesComponents::MarkSpecifiedNamesComponents(const std::string& productId_,
                                                                             const std::vector<std::string>& names,
                                                                             RequestMode request_)
    : productId(productId_), request(request_), wanted(names.begin(), names.end()) {}

// Names still in the wanted set were matched by no node. The warning appears when the marker is
// destroyed, so the marker has to outlive the walk, and ending its scope is what reports the
// result.
ComponentManager::MarkSpecifiedNamesComponents::~MarkSpecifiedNamesComponents() {
    if (wanted.empty()) return;
    LogRecord record(2, LOG_LINE);
    if (productId.empty())
        record << "Warning: following component(s) not found: ";
    else
        record << "Warning: following component(s) not found in product " << productId << ": ";
    for (const std::string& name : wanted) record << " '" << name << "'";
}

// Crosses a name off at its first match. With an empty product id, a second node of the same name
// in another product is therefore not taken. A node of the wrong product leaves the name in place
// for a later one.
bool ComponentManager::MarkSpecifiedNamesComponents::take(const std::string& name, const std::string& nodeProductId) {
    const auto it = wanted.find(name);
    if (it == wanted.end()) return false;
    if (!productId.empty() && nodeProductId != productId) return false;
    wanted.erase(it);
    return true;
}

void ComponentManager::MarkSpecifiedNamesComponents::visit(WxComponent* component) {
    // The name is taken before the mode is checked, so an unavailable component gets its own skip
    // line and does not turn up again as "not found".
    if (!take(component->name, component->getProductId())) return;
    const InstallMode mode = component->getInstallMode();
    if (mode == WxComponent::MODE_ERROR) {
        LogRecord(2, LOG_LINE) << " skip component " << component->name << ": not available";
        return;
    }
    switch (request) {
    case REQ_LEAVE:
        component->requestLeave();
        break;
    case REQ_INSTALL:
        // The direct selection is recorded even when the component is up to date and its request
        // becomes "leave".
        component->markDirectlySelected();
        if (mode == WxComponent::MODE_UP2DATE)
            component->requestLeave();
        else
            component->requestInstall();
        break;
    case REQ_REMOVE:
        // In MODE_INSTALL a removal request becomes "leave", which also replaces an earlier
        // install request.
        if (mode == WxComponent::MODE_INSTALL)
            component->requestLeave();
        else
            component->requestRemove();
        break;
    default:
        throw error(3, 1, 1, 3);
    }
}

// Handles a name that means a radio group rather than a component. A REQ_LEAVE request takes the
// name off the wanted list but changes no member.
void ComponentManager::MarkSpecifiedNamesComponents::enterRadioGroup(WxRadioGroup* group) {
    if (!take(group->name, group->getProductId())) return;
    if (request == REQ_INSTALL) {
        // An existing selection in the group is respected; the default member is requested only
        // when nothing is selected.
        if (group->hasSelected()) return;
        // A group named for installation whose members are all legacy has
        // nothing to install: the request is refused as for a component
        // that is not available.
        WxComponent* member = group->findDefaultMember();
        if (member == nullptr)
            throw error(1, 1, 1, 2) << (messageFormat("err_comp_notavail") % groupFullName(*group));
        if (member->getInstallMode() != WxComponent::MODE_ERROR) member->requestInstall();
    } else if (request == REQ_REMOVE) {
        if (!group->hasSelected()) return;
        WxComponent* member = group->getSelectedOrDefault();
        if (member->getInstallMode() != WxComponent::MODE_ERROR) member->requestRemove();
    }
}

void ComponentManager::selectBaseComponent() {
    WxComponent* base = getBaseComponent(std::string());
    // A base component whose build has uninstall_support is neither requested nor made required.
    if (base->build->uninstall_support) return;
    base->requestInstall();
    base->markRequired();
}

namespace {

class MarkAllAsRequired : public ComponentManager::Visitor {
public:
    explicit MarkAllAsRequired(const std::string& productId) : productId(productId) {}
    void visit(WxComponent* component) override {
        if (!productId.empty() && component->getProductId() != productId) return;
        component->requestInstall();
        component->markRequired();
    }

private:
    std::string productId;
};

} // namespace

void ComponentManager::markAllAsRequired(const std::string& productId) const {
    MarkAllAsRequired visitor(productId);
    visit(visitor);
}

// Collects the upgrades in a changeset and touches no component during the walk; apply() puts the
// requests into effect and has to follow the visit. An empty class list admits every class.
// Otherwise one common class is enough: with classes {a, b}, a component of {b, c} is taken.
void ComponentManager::MarkComponentsForUpgrade::visit(WxComponent* component) {
    if (component->legacy) return;
    if (component->getInstallMode() != WxComponent::MODE_UPGRADE) return;
    if (!classes.empty() && std::none_of(classes.begin(), classes.end(), [&](const std::string& name) {
            return component->classes.count(name) != 0;
        }))
        return;
    changes.requests[component] = REQ_INSTALL;
}

void ComponentManager::MarkComponentsForUpgrade::apply(ComponentManager* manager) { manager->applyChangeset(changes); }

namespace {

// Requests the needs of the component with its log line.
void markNeeds(ComponentManager* manager, const char* who, WxComponent* component) {
    // The needs are computed before the marker changes any request, because components already
    // requested for installation are left out of them. The marker then looks for the names within
    // the component's own product and warns about those it does not find there.
    const std::vector<std::string> needs = manager->getComponentsForCheckWith(component);
    {
        LogRecord record(3, LOG_LINE);
        record << who << ": for " << component->name << " " << component->description << " also need: ";
        for (const std::string& name : needs) record << " '" << name << "'";
    }
    ComponentManager::MarkSpecifiedNamesComponents marker(component->getProductId(), needs, REQ_INSTALL);
    manager->visit(marker);
}

} // namespace

void ComponentManager::MarkNeedForChecked::visit(WxComponent* component) {
    // Reads the request as it stands at this moment. The walk changes requests while it runs, so a
    // component that was requested for an earlier one is handled too if it is visited later.
    if (component->getRequest() != REQ_INSTALL) return;
    markNeeds(&*manager, "MarkNeedForChecked", component);
}

void ComponentManager::MarkNeedForRequired::visit(WxComponent* component) {
    if (!component->isRequired()) return;
    markNeeds(&*manager, "MarkNeedForRequired", component);
}

namespace {

// Prepares the search of getComponentsForCheckWith: direct needs go into the work list, the rest
// become candidates, where true means not yet reached. Components that are up to date are dropped,
// so their own needs are not followed either.
class ComponentsForCheckWith : public ComponentManager::Visitor {
public:
    explicit ComponentsForCheckWith(const WxComponent* asked) : asked(asked) {}
    void visit(WxComponent* component) override {
        if (component == asked || component->getInstallMode() == WxComponent::MODE_UP2DATE) return;
        if (asked->needs(component))
            work.push_back(component);
        else
            candidates[component] = true;
    }

    const WxComponent* asked;
    std::vector<WxComponent*> work;
    std::map<const WxComponent*, bool, NodeOrderLess> candidates;
};

} // namespace

// Finds direct and indirect needs. If A needs B and B needs C, the work list starts as [B];
// reading B appends C, and the result is B and C.
std::vector<std::string> ComponentManager::getComponentsForCheckWith(const WxComponent* component) const {
    ComponentsForCheckWith visitor(component);
    visit(visitor);
    std::vector<std::string> result;
    // The work list grows while it is read: index, never iterate.
    for (size_t i = 0; i < visitor.work.size(); ++i) {
        WxComponent* current = visitor.work[i];
        for (auto& candidate : visitor.candidates) {
            if (!candidate.second || !current->needs(candidate.first)) continue;
            visitor.work.push_back(const_cast<WxComponent*>(candidate.first));
            // Clearing the flag keeps a component from entering the work list twice, so the loop
            // ends even when components need each other in a circle.
            candidate.second = false;
        }
        // A component already requested for installation is not reported, but its needs were
        // followed above.
        if (current->getRequest() != REQ_INSTALL) result.push_back(current->name);
    }
    return result;
}
