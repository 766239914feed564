/*
 * Keeps a set of alternative components by plain pointer and works out which one is chosen. The
 * choice is not stored: getSelected finds it anew from the members' requests or a changeset, and
 * the group's mark and mode build on that. Members also point back to their group, so code that
 * adds or drops one must change both sides.
 */
#include "components/wx_radio_group.h"

#include <algorithm>

#include "components/components_changeset.h"
#include "core/error.h"
#include "core/log.h"

WxRadioGroup::~WxRadioGroup() {
    LogRecord(3, LOG_LINE) << "DEBUG: ~WxRadioGroup: " << name << " (" << nodeId(this) << ")";
}

char WxRadioGroup::getStatusChar() const { return hasSelected() ? '*' : ' '; }

void WxRadioGroup::addComponent(WxComponent* component) {
    component->radio_group = this;
    members.push_back(component);
}

void WxRadioGroup::addSwitchRule(const std::string& from, const std::string& to) { switch_rules.emplace_back(from, to); }

WxComponent* WxRadioGroup::getSelected(const ComponentsChangeset* changes) const {
    const ComponentsChangeset& effective = ComponentsChangeset::orDefault(changes);
    // Member order decides when several qualify. Legacy members are skipped, so a group whose only
    // installed member is legacy counts as having nothing selected.
    for (WxComponent* member : members)
        if (!member->legacy && effective.willBeInstalled(member)) return member;
    return nullptr;
}

WxComponent* WxRadioGroup::findDefaultMember() const {
    WxComponent* firstUsable = nullptr;
    for (WxComponent* member : members) {
        if (member->legacy) continue;
        // The named default wins even after an earlier usable member was noted: for members a and
        // b, default b gives b, while an unknown default gives a.
        if (member->name == default_name) return member;
        if (firstUsable == nullptr) firstUsable = member;
    }
    return firstUsable;
}

WxComponent* WxRadioGroup::getDefaultMember() const {
    WxComponent* found = findDefaultMember();
    if (found == nullptr) throw WX_INTERNAL_ERROR("wx_radio_group.cpp");
    return found;
}

WxComponent* WxRadioGroup::getSelectedOrDefault() const {
    if (WxComponent* selected = getSelected()) return selected;
    return getDefaultMember();
}

InstallMode WxRadioGroup::getInstallMode() const {
    if (const WxComponent* selected = getSelected()) return selected->getInstallMode();
    // Unlike findDefaultMember, this doesn't fall back to the first usable member; without a named
    // default the modes are folded below, legacy members included.
    for (const WxComponent* member : members)
        if (!member->legacy && member->name == default_name) return member->getInstallMode();
    if (members.empty()) throw WX_INTERNAL_ERROR("wx_radio_group.cpp");
    InstallMode mode = members.front()->getInstallMode();
    for (size_t i = 1; i < members.size(); ++i) {
        const InstallMode next = members[i]->getInstallMode();
        // A mode that is not installed gives way to whatever follows: INSTALL, UPGRADE, UP2DATE
        // ends as UP2DATE, and INSTALL, ERROR ends as ERROR.
        if (mode == WxComponent::MODE_INSTALL || mode == WxComponent::MODE_ERROR)
            mode = next;
        else if (mode == WxComponent::MODE_UPGRADE && next == WxComponent::MODE_UP2DATE)
            mode = next;
    }
    return mode;
}

void WxRadioGroup::drop_not_allowed_switches() {
    if (!has_switch_rules) return;
    const WxComponent* from = nullptr;
    for (const WxComponent* member : members) {
        // The first installed member is the starting point of a switch. isInstalled raises for an
        // unchecked member, so the status check must come first.
        if (member->isInstalled()) {
            from = member;
            break;
        }
    }
    const std::string fromName = from != nullptr ? from->name : std::string();
    LogRecord(3, LOG_LINE) << "DEBUG: drop_not_allowed_switches: from=" << fromName;
    if (from == nullptr) return;

    bool removed = true;
    while (removed) {
        removed = false;
        for (auto it = members.begin(); it != members.end(); ++it) {
            WxComponent* member = *it;
            // The installed member stays without needing a rule that leads to itself.
            if (member == from) continue;
            const std::string& toName = member->name;
            LogRecord(3, LOG_LINE) << "DEBUG: drop_not_allowed_switches: to=" << toName;
            // Only a direct rule counts: a to b and b to c do not allow a to c. With an empty rule
            // list, every member but the installed one is dropped.
            const bool allowed = std::any_of(switch_rules.begin(), switch_rules.end(), [&](const auto& rule) {
                return rule.first == fromName && rule.second == toName;
            });
            LogRecord(3, LOG_LINE) << "DEBUG: drop_not_allowed_switches: allowed=" << allowed;
            if (allowed) continue;
            LogRecord(3, LOG_LINE) << "DEBUG: drop_not_allowed_switches: erase component " << nodeId(member) << " "
                                   << member->name;
            // Unlinked before the erase, so the dropped component doesn't keep naming a group that
            // no longer lists it.
            member->radio_group = nullptr;
            members.erase(it);
            removed = true;
            // The erase invalidates the iterator, so the scan starts again from the front; the
            // outer loop ends after a pass that removes nothing.
            break;
        }
    }
}
