#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue/build_inf_file.h"
#include "packages/package.h"

namespace Bootstrapper {
struct Action;
}

// The description part of a selectable component, as the build description
// gives it. The loader fills it; the component tree, the status check and the
// package lists read it.
class Component {
public:
    // "name description..." split at the first space; raises err_bad_component
    // for an empty name.
    explicit Component(const char* descriptionLine);
    Component(const std::string& name, const std::string& description, const std::string& environment,
              const std::vector<ComponentPackageSet>& keypackages);

    // Whether the first package is a Debian (resp. rpm) package; raises
    // err_empty_comp for a component without packages.
    bool firstPackageIsDeb() const;
    bool firstPackageIsRpm() const;

    bool is_component_1 = false;
    // Never the selected or default member of a radio group; not listed by
    // the text wizard.
    bool legacy = false;
    // The build packages (owned by the repository); the status check appends
    // the installed key packages missing here.
    cpkgs_t packages;
    std::vector<const Package*> bootstrapper_packages;   // not owned
    std::vector<std::shared_ptr<Bootstrapper::Action>> bootstrapper_actions;   // run while the component is requested for installation
    std::vector<std::string> hardwired_with;
    std::vector<std::string> requires_;   // components or radio groups
    std::vector<std::string> conflicts;
    std::vector<std::string> expackages;
    std::vector<std::string> rmpackages;
    std::vector<ExamineEntry> examine;
    std::string name;
    std::string description;
    std::string environment;
    std::vector<ComponentPackageSet> keypackages;
    std::vector<std::string> lumo_templates;
    std::set<std::string> classes;
    bool uninstall_support = false;
    bool hidden = false;
    bool show_installed_hidden = false;

private:
    const Package* firstPackage() const;
};
