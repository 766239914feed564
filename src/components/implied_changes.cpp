// The components that the package dependency resolution installs or removes
// besides the chosen ones.

#include "components/component_manager.h"
#include "core/log.h"
#include "packages/repository.h"

namespace {

// Every build package and key package name of the component.
template <typename F>
void forEachPackageName(const WxComponent* component, F f) {
    for (const Package* package : component->packages)
        if (package != nullptr) f(std::string(package->getName()));
    for (const ComponentPackageSet& section : component->keypackages)
        for (const std::string& name : section.keypackages) f(name);
}

// Sorts the package names of the visited components by request, so that needAlsoInstallComponents
// can tell a chosen name from an implied one. If several components without an install request
// share a name, the last one visited owns it, because the map entry is overwritten.
class NeedAlso : public ComponentManager::Visitor {
public:
    explicit NeedAlso(const cpkgs_t* resolved) : resolved(resolved) {}
    void visit(WxComponent* component) override {
        if (component->getRequest() == REQ_INSTALL)
            forEachPackageName(component, [&](const std::string& name) { selectedNames.insert(name); });
        else
            forEachPackageName(component, [&](const std::string& name) { owners[name] = component; });
    }

    const cpkgs_t* resolved;
    std::set<std::string> selectedNames;
    std::map<std::string, const WxComponent*> owners;
};

// Maps key package names to the installed components that are not yet requested for removal.
// Unlike NeedAlso it leaves the build packages out, so a lost package that is no key package does
// not imply its component's removal.
class NeedAlsoRemove : public ComponentManager::Visitor {
public:
    void visit(WxComponent* component) override {
        if (!component->isInstalled() || component->getRequest() == REQ_REMOVE) return;
        for (const ComponentPackageSet& section : component->keypackages)
            for (const std::string& name : section.keypackages) owners[name] = component;
    }

    std::map<std::string, WxComponent*> owners;
};

} // namespace

std::vector<const WxComponent*> ComponentManager::needAlsoInstallComponents(const cpkgs_t& resolved) const {
    NeedAlso visitor(&resolved);
    visit(visitor);
    std::vector<std::string> implied;
    // By name: of two components of one name, the first met stands for both.
    std::map<std::string, const WxComponent*> result;
    for (const Package* package : resolved) {
        if (package->getType() != 'b') continue;
        const std::string name = package->getName();
        // A name that a requested component carries is not implied, even if an unselected
        // component lists it too.
        if (visitor.selectedNames.count(name) != 0) continue;
        const auto owner = visitor.owners.find(name);
        if (owner == visitor.owners.end()) continue;
        implied.push_back(name);
        // Two packages of one component give two names in the log line but one component in the
        // result, which comes out sorted by component name.
        result.emplace(owner->second->name, owner->second);
    }
    {
        LogRecord record(2, LOG_LINE);
        record << "The following packages from not selected components will be installed because they are "
                  "required by other components' packages you selected for installation: ";
        for (const std::string& name : implied) record << " '" << name << "'";
    }
    std::vector<const WxComponent*> components;
    for (const auto& entry : result) components.push_back(entry.second);
    return components;
}

std::vector<std::string> ComponentManager::needAlsoInstall(const cpkgs_t& resolved) const {
    std::vector<std::string> names;
    for (const WxComponent* component : needAlsoInstallComponents(resolved)) names.push_back(component->name);
    return names;
}

// The result depends on whether the caller passes deny. Say the lost packages belong to A, B and
// C, and B has deny_implicit_removal. With deny given, the result is B alone and *deny is true;
// with a null deny it is A, B and C.
std::vector<WxComponent*> ComponentManager::needAlsoRemove(const cpkgs_t& resolved, Repository& repository,
                                                           bool* deny) const {
    NeedAlsoRemove visitor;
    visit(visitor);
    // A component can lose several packages, and the set lists it once. NodeOrderLess makes the
    // order of the result independent of pointer addresses.
    std::set<WxComponent*, NodeOrderLess> all;
    std::set<WxComponent*, NodeOrderLess> denying;
    for (const Package* package : resolved) {
        if (package->getType() != 'd') continue;
        for (const Package* gone : repository.findObsoletedBy(package)) {
            const auto owner = visitor.owners.find(gone->getName());
            if (owner == visitor.owners.end()) continue;
            all.insert(owner->second);
            if (owner->second->deny_implicit_removal) denying.insert(owner->second);
        }
    }
    const bool denied = deny != nullptr && !denying.empty();
    const auto& chosen = denied ? denying : all;
    std::vector<WxComponent*> result(chosen.begin(), chosen.end());
    {
        LogRecord record(2, LOG_LINE);
        record << "The following components should be removed due to packages dependencies: ";
        for (size_t i = 0; i < result.size(); ++i) {
            if (i > 0) record << ", ";
            record << result[i]->description << " (" << result[i]->name << ")";
        }
    }
    // Written on both outcomes, so the caller need not initialise the flag.
    if (deny != nullptr) *deny = denied;
    return result;
}
