#pragma once

#include <ostream>
#include <string>

#include "common/checked_pointer.h"
#include "settings/param_manager.h"
#include "reports/reporter.h"

class BuildManager;
class ComponentManager;
class Repository;
class TiXmlElement;
class WxComponent;

// The attributes of a component's state that the components report and the
// web interface's answers both write, in this order: "action", the server's
// and the local build time and version, and "kernelupdate".
void putComponentState(TiXmlElement& element, const WxComponent& component);

// The components of the chosen build: one text line per component (with the
// show-options flag also its installation settings), or the XML element
// "releases" with the components of each selected release, their state,
// versions, build times and dependencies.
class ComponentsReporter : public Reporter {
public:
    // The repository is not read: the components carry their states.
    ComponentsReporter(Repository* repository, BuildManager* catalogue, ComponentManager* components,
                       ParamManager* settings);

    std::ostream& put(std::ostream& out) const override;

    // Writes the settings of one component under its line, `indent` blanks
    // deep, sub-settings two blanks deeper per branch.
    class OptionsPrinter : public ParamManager::Visitor {
    public:
        OptionsPrinter(const WxComponent* component, std::ostream& out) : component(component), out(out) {}
        void visit(const ParamPtr& param) override;
        void enterBranch(const ParamPtr& param, const std::string& value) override;
        void leaveBranch(const ParamPtr& param, const std::string& value) override;

        // The settings written.
        int count() const { return printed; }

    private:
        void printValue(const ParamPtr& param);
        std::string blanks() const { return std::string(static_cast<size_t>(indent), ' '); }

        const WxComponent* component;
        std::ostream& out;
        int indent = 4;
        // Whether the setting visited last is the component's: branches of
        // other components' settings are passed over.
        bool own = false;
        int printed = 0;
    };

private:
    std::ostream& putText(std::ostream& out) const;
    std::ostream& putXmlReleases(std::ostream& out) const;

    checked_pointer<BuildManager> catalogue;
    checked_pointer<ComponentManager> components;
    checked_pointer<ParamManager> settings;
};
