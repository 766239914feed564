#pragma once

#include <string>
#include <utility>
#include <vector>

#include "components/wx_component.h"
#include "components/wx_group.h"

class ComponentsChangeset;

// Alternatives of which at most one is installed, with the rules that say to
// which member an installed one may be switched.
class WxRadioGroup : public WxGroup {
public:
    using WxGroup::WxGroup;
    ~WxRadioGroup() override;

    // '*' when a member is selected (own requests), else ' '.
    char getStatusChar() const override;
    bool isEmpty() const override { return members.empty(); }

    // Links the component to this group and appends it.
    void addComponent(WxComponent* component);
    void addSwitchRule(const std::string& from, const std::string& to);

    // The first non-legacy member that the changeset (none: the components'
    // own requests) says will be installed; null when there is none.
    WxComponent* getSelected(const ComponentsChangeset* changes = nullptr) const;
    bool hasSelected(const ComponentsChangeset* changes = nullptr) const { return getSelected(changes) != nullptr; }
    // The first non-legacy member named as default, else the first non-legacy
    // member; an internal error when there is none.
    WxComponent* getDefaultMember() const;
    // The same, null for a group whose members are all legacy (a catalogue
    // may say so): the selections ask this one and choose nothing.
    WxComponent* findDefaultMember() const;
    WxComponent* getSelectedOrDefault() const;
    // The selected member's mode, else the default's, else the members'
    // modes folded in order (any installed one wins, up to date over upgrade).
    InstallMode getInstallMode() const;
    // Removes every member that the switch rules do not allow the installed
    // member to be replaced by (only for a group that has switch rules).
    void drop_not_allowed_switches();

    std::vector<WxComponent*> members;   // not owned
    std::string default_name;
    std::vector<std::pair<std::string, std::string>> switch_rules;   // (from, to)
    bool has_switch_rules = false;
};
