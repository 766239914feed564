/*
 * Walks the tree of component nodes, answers questions about requests and install modes, and edits
 * the tree. visitNode tells the node kinds apart and calls the visitor; the simple queries wrap a
 * lambda in such a visitor and gather their result in a local variable. The slots in topNodes and
 * in the sub-groups own their nodes, while a radio group holds plain pointers to its members,
 * which the manager's own list keeps alive. The walk iterates directly over the slot vectors, so
 * slots must not be added or erased until it has ended.
 */
#include "components/component_manager.h"

#include <algorithm>
#include <limits>

#include "catalogue/build.h"
#include "core/error.h"
#include "core/log.h"
#include "core/progress.h"
#include "messages/messages.h"

ComponentManager::CheckInstalled::CheckInstalled(Repository* repository_) : repository(repository_) {
    const std::string title = Messages::get("checking_comps_status");
    Progress().step("checking_comps_status", title);
    LogRecord(0, LOG_LINE) << title;
}

void ComponentManager::CheckInstalled::visit(WxComponent* component) {
    component->checkInstalled(repository);
}

void ComponentManager::visit(Visitor& visitor) const {
    for (const auto& slot : topNodes) visitNode(visitor, slot);
}

void ComponentManager::visitNode(Visitor& visitor, const std::shared_ptr<WxCompNode>& slot) const {
    // Hold the node: a visitor must not lose it under its feet.
    const std::shared_ptr<WxCompNode> node = slot;
    // An empty slot is an error in the walk, whereas getBaseComponent and find_and_edit step over
    // one.
    if (!node) throw internalError("ComponentManager", 1086);
    if (auto* component = dynamic_cast<WxComponent*>(node.get())) {
        visitor.visit(component);
    } else if (auto* radio = dynamic_cast<WxRadioGroup*>(node.get())) {
        // The enter call comes before the member list is read, so a visitor may shrink the list
        // here and the loop then sees what is left. ShriveledRadioGroupsRemover depends on this
        // order.
        visitor.enterRadioGroup(radio);
        for (WxComponent* member : radio->members) visitor.visit(member);
        visitor.leaveRadioGroup(radio);
    } else if (auto* sub = dynamic_cast<WxSubGroup*>(node.get())) {
        visitor.enterSubGroup(sub);
        for (const auto& child : sub->children) visitNode(visitor, child);
        visitor.leaveSubGroup(sub);
    } else {
        throw internalError("ComponentManager", 1086);
    }
}

void ComponentManager::adoptMember(std::shared_ptr<WxComponent> member) { members.push_back(std::move(member)); }

namespace {

// Calls the function for every component of the walk.
template <typename F>
class EachComponent : public ComponentManager::Visitor {
public:
    explicit EachComponent(F f) : f(std::move(f)) {}
    void visit(WxComponent* component) override { f(component); }

private:
    F f;
};

// The functor is moved into the visitor, so results must leave through reference captures, as the
// lambdas below do. The walk has no early exit: f runs for every component even when the answer is
// already known.
template <typename F>
void forEachComponent(const ComponentManager& manager, F f) {
    EachComponent<F> visitor(std::move(f));
    manager.visit(visitor);
}

} // namespace

bool ComponentManager::isAnySelected() const {
    bool any = false;
    forEachComponent(*this, [&](WxComponent* c) {
        if (c->getRequest() == REQ_INSTALL || c->getRequest() == REQ_REMOVE) any = true;
    });
    return any;
}

bool ComponentManager::isAllInstalled() const {
    // Starts true and can only be cleared, so an empty tree counts as all installed.
    bool all = true;
    forEachComponent(*this, [&](WxComponent* c) {
        if (c->getInstallMode() != WxComponent::MODE_UP2DATE) all = false;
    });
    return all;
}

bool ComponentManager::isSelectedFromRelease(const Release* release) const {
    bool found = false;
    forEachComponent(*this, [&](WxComponent* c) {
        // Releases are compared by address, not by content.
        if (c->getRequest() == REQ_INSTALL && c->getRelease().get() == release) found = true;
    });
    return found;
}

std::vector<std::string> ComponentManager::getSelection() const {
    std::vector<std::string> selection;
    forEachComponent(*this, [&](WxComponent* c) {
        if (c->getRequest() == REQ_INSTALL) selection.push_back(c->getFullName());
    });
    return selection;
}

std::vector<std::string> ComponentManager::getLumoTemplListToInstall() const {
    // The set does both the sorting and the removal of names that several components share.
    std::set<std::string> names;
    forEachComponent(*this, [&](WxComponent* c) {
        if (c->getRequest() == REQ_INSTALL) names.insert(c->lumo_templates.begin(), c->lumo_templates.end());
    });
    return std::vector<std::string>(names.begin(), names.end());
}

void ComponentManager::SelectedCounter::visit(WxComponent* component) {
    // Members of a radio group are skipped because enterRadioGroup has already counted the group
    // as one choice. Two plain components of the product and a group of three members give 3
    // choices, not 5.
    if (insideRadioGroup || component->getProductId() != productId) return;
    ++choices;
    if (component->getRequest() == REQ_INSTALL) ++selected;
}

void ComponentManager::SelectedCounter::enterRadioGroup(WxRadioGroup* group) {
    ++choices;
    insideRadioGroup = true;
    if (group->hasSelected()) ++selected;
}

WxComponent* ComponentManager::getBaseComponent(const std::string& productId) const {
    // An empty tree is reported as a user-facing error, but a tree without a matching top-level
    // component is an internal one. Components inside sub-groups or radio groups are not
    // considered.
    if (topNodes.empty()) throw error(3, 1, 1, 3) << Messages::get("err_binf3_nocomps2");
    std::vector<WxComponent*> candidates;
    for (const auto& slot : topNodes) {
        auto* component = dynamic_cast<WxComponent*>(slot.get());
        if (component == nullptr) continue;
        if (!productId.empty() && component->getProductId() != productId) continue;
        candidates.push_back(component);
    }
    for (WxComponent* component : candidates)
        if (component->name == "base") return component;
    if (!candidates.empty()) return candidates.front();
    throw internalError("ComponentManager", 84);
}

void ComponentManager::getDiskSpaceRequirements(disk_space_t& into) const {
    // insert keeps an entry that the caller's map already has for the directory; amounts are not
    // added up here. Directories with a zero amount are left out.
    for (const auto& entry : diskSpace)
        if (entry.second != 0) into.insert(entry);
}

void ComponentManager::addDiskSpace(const std::pair<std::string, uint32_t>& entry) {
    uint32_t& amount = diskSpace[entry.first];
    // Comparing with the room left avoids the unsigned wrap-around that adding first would cause.
    // With 4294967290 stored and 10 to add, the room is 5, so the entry stops at 4294967295.
    const uint32_t room = std::numeric_limits<uint32_t>::max() - amount;
    amount = entry.second > room ? std::numeric_limits<uint32_t>::max() : amount + entry.second;
}

// --- Tree edits ------------------------------------------------------------------------

void ComponentManager::find_and_edit(std::vector<std::shared_ptr<WxCompNode>>& slots, WxGroup* group,
                                     WxComponent* component) {
    // Searches one level in slot order and descends into sub-groups; a null component asks for
    // removal instead of replacement. The done exception leaves all levels of the recursion at
    // once, and it also keeps the loop from using the iterator that erase has invalidated.
    for (auto it = slots.begin(); it != slots.end(); ++it) {
        if (!*it) continue;
        if (it->get() == group) {
            if (component == nullptr) {
                LogRecord(3, LOG_LINE) << "DEBUG: find_and_edit: erase " << nodeId(group);
                slots.erase(it);
                throw done();
            }
            LogRecord(3, LOG_LINE) << "DEBUG: find_and_edit: replace " << group->name << " (" << nodeId(group)
                                   << ") with " << component->name << " (" << nodeId(component) << ")";
            // The slot becomes the member's owner: take it from the members
            // kept for the groups, or own it from here on.
            std::shared_ptr<WxCompNode> owner;
            const auto kept = std::find_if(members.begin(), members.end(),
                                           [&](const auto& member) { return member.get() == component; });
            if (kept != members.end()) {
                owner = *kept;
                members.erase(kept);
            } else {
                // From here the shared pointer deletes the component, so a component that is not
                // in the members list must not have another owner.
                owner.reset(component);
            }
            *it = owner;
            // The slot has just given up its share in the group, so the member's pointer back to
            // it could dangle.
            component->radio_group = nullptr;
            const auto firstGroup = std::find_if(slots.begin(), slots.end(), [](const auto& slot) {
                return dynamic_cast<WxGroup*>(slot.get()) != nullptr;
            });
            if (firstGroup != slots.end()) std::swap(*firstGroup, *it);
            throw done();
        }
        if (auto* sub = dynamic_cast<WxSubGroup*>(it->get())) find_and_edit(sub->children, group, component);
    }
}

void ComponentManager::edit_components_tree_replace(WxGroup* group, WxComponent* component) {
    try {
        // A normal return means that the group was found at no level; success arrives as the
        // exception.
        find_and_edit(topNodes, group, component);
    } catch (const done&) {
        return;
    }
    LogRecord(3, LOG_LINE) << "DEBUG: edit_components_tree_replace: " << nodeId(group) << " not found!";
}

void ComponentManager::edit_components_tree_remove(WxGroup* group) {
    try {
        find_and_edit(topNodes, group, nullptr);
    } catch (const done&) {
        return;
    }
    LogRecord(3, LOG_LINE) << "DEBUG: edit_components_tree_remove: " << nodeId(group) << " not found!";
}

void ComponentManager::ShriveledRadioGroupsRemover::enterRadioGroup(WxRadioGroup* group) {
    // Must come before the size tests, since dropping switches is what can shrink a group to one
    // member or none.
    group->drop_not_allowed_switches();
    if (group->members.size() >= 2) return;
    if (group->members.size() == 1) {
        // The walk visits the group's only member next, and visit pairs it with this group and
        // clears the pointer. Later components are therefore ignored until another group sets it.
        pending = group;
        return;
    }
    if (!group->isEmpty()) throw internalError("ComponentManager", 1338);
    toRemove.push_back(group);
}

void ComponentManager::ShriveledRadioGroupsRemover::visit(WxComponent* component) {
    if (pending == nullptr) return;
    toReplace.emplace_back(pending, component);
    pending = nullptr;
}

ComponentManager::ShriveledRadioGroupsRemover::~ShriveledRadioGroupsRemover() {
    // Runs after the walk, when no loop over the slots is active any more. The recorded group
    // pointers stay usable until then because the slots still own the groups.
    for (WxRadioGroup* group : toRemove) manager->edit_components_tree_remove(group);
    for (const auto& pair : toReplace) {
        // The group goes when its slot is replaced: keep what is needed of it.
        const std::string groupName = pair.first->name;
        WxComponent* member = pair.second;
        manager->edit_components_tree_replace(pair.first, member);
        const std::string formerName = member->name;
        member->name = groupName;
        LogRecord(3, LOG_LINE) << "rename component " << formerName << "(" << nodeId(member) << ") to " << groupName;
    }
}
