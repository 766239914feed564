#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "components/request_mode.h"
#include "components/wx_comp_node.h"

class WxComponent;

// What a selection makes of the components: a request per component, the
// components whose requests came from outside the resolution, and those
// found in conflicts. Answers what each component will be once it is
// applied. Does not own the components; it must not outlive the tree.
class ComponentsChangeset {
public:
    // Keyed by the component object, in creation order.
    typedef std::map<const WxComponent*, RequestMode, NodeOrderLess> requests_t;
    // Components, not names: two products may have components of one name.
    typedef std::set<const WxComponent*, NodeOrderLess> components_t;

    // The changeset given, or the one shared empty changeset for none.
    static const ComponentsChangeset& orDefault(const ComponentsChangeset* changes);

    // The entry's request, REQ_UNSPECIFIED without one.
    RequestMode getRequest(const WxComponent* component) const;

    // Without an entry: the component's own answer.
    bool willBeInstalled(const WxComponent* component) const;
    bool willBeInstalledNew(const WxComponent* component) const;
    bool willBeInstalledOlder(const WxComponent* component) const;
    bool willBeNotInstalled(const WxComponent* component) const;

    // False for null.
    bool isRequestedDirectly(const WxComponent* component) const;
    bool isConflicting(const WxComponent* component) const;
    // The names of the conflicting components, sorted.
    std::vector<std::string> getConflicting() const;

    // The names with the request, sorted; equal names of different
    // components all appear.
    std::vector<std::string> getNamesWithRequest(RequestMode request) const;
    std::vector<std::string> getToRemove() const { return getNamesWithRequest(REQ_REMOVE); }
    std::vector<std::string> getToInstall() const { return getNamesWithRequest(REQ_INSTALL); }
    std::vector<std::string> getToUnmark() const { return getNamesWithRequest(REQ_LEAVE); }

    // What the entry of a component that was not requested directly really
    // changes, as every interface names it: an installation or upgrade, the
    // removal of an installed component, or taking back the component's own
    // request (a component that is not installed and gets REQ_REMOVE is only
    // deselected: nothing is removed). NONE without an entry, for a direct
    // request, and for an entry that leaves the component as it is selected.
    enum ImpliedChange { IMPLIED_NONE, IMPLIED_INSTALL, IMPLIED_REMOVE, IMPLIED_DESELECT };
    ImpliedChange getImpliedChange(const WxComponent* component) const;
    // Whether an entry implies a change (getImpliedChange), and whether one
    // removes an installed component.
    bool hasImplicitChanges() const;
    bool hasImplicitRemovals() const;
    // The implied removals (IMPLIED_REMOVE) of components that deny implicit
    // removal, in the order of `requests`.
    std::vector<const WxComponent*> getDenyImplicitRemoval() const;

    requests_t requests;
    components_t requestedDirectly;
    components_t conflicting;
};
