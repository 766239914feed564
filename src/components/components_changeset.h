#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "components/request_mode.h"
#include "components/wx_comp_node.h"

class WxComponent;

// What a selection makes of the components: a request per component, the
// names whose requests came from outside the resolution, and the names found
// in conflicts. Answers what each component will be once it is applied.
// Does not own the components; it must not outlive the tree.
class ComponentsChangeset {
public:
    // Keyed by the component object, in creation order.
    typedef std::map<const WxComponent*, RequestMode, NodeOrderLess> requests_t;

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
    std::vector<std::string> getConflicting() const;

    // The names with the request, sorted; equal names of different
    // components all appear.
    std::vector<std::string> getNamesWithRequest(RequestMode request) const;
    std::vector<std::string> getToRemove() const { return getNamesWithRequest(REQ_REMOVE); }
    std::vector<std::string> getToInstall() const { return getNamesWithRequest(REQ_INSTALL); }
    std::vector<std::string> getToUnmark() const { return getNamesWithRequest(REQ_LEAVE); }
    // The same without the directly requested names (each cancels one).
    std::vector<std::string> getAlsoRemove() const { return notRequestedDirectly(getToRemove()); }
    std::vector<std::string> getAlsoInstall() const { return notRequestedDirectly(getToInstall()); }
    std::vector<std::string> getAlsoUnmark() const { return notRequestedDirectly(getToUnmark()); }
    bool hasImplicitChanges() const;
    // Removals of components that deny implicit removal and were not
    // requested directly, in the order of `requests`.
    std::vector<const WxComponent*> getDenyImplicitRemoval() const;

    requests_t requests;
    std::set<std::string> requestedDirectly;
    std::set<std::string> conflicting;

private:
    std::vector<std::string> notRequestedDirectly(const std::vector<std::string>& sorted) const;
};
