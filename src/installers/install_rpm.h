#pragma once

#include <set>
#include <string>
#include <vector>

#include "installers/installer.h"

// What the component tree says about the selection: the packages it asks
// for, the bootstrapper packages of the selected components, and each
// component's packages with whether it is requested for installation.
struct SelectionPackages {
    struct Component {
        bool requested = false;
        cpkgs_t packages;
    };
    cpkgs_t packagesToInstall;
    cpkgs_t bootstrapperPackages;
    std::vector<Component> components;
};

// The back end that installs through rpm itself: the selection is resolved
// into the install list with the package resolver over the repository, and
// the base class installs that list group by group with rpm commands.
class InstallRPM : public Installer {
public:
    // `rpmRoot`: the file-system root to install into ("" for "/").
    InstallRPM(Repository* repository, ComponentManager* componentManager, SystemSpecificConfigurator* configurator,
               const std::string& rpmRoot = std::string());

    // The selection's packages, their bootstrapper packages and their
    // dependencies, removals included; once per installation.
    cpkgs_t& resolvePackages() override;

    // The selection as the component tree gives it.
    void setSelection(SelectionPackages value) { selection = std::move(value); }

    // Marks the build's packages of components that are not requested for
    // installation as updates only ('b' becomes 't'), so the resolver takes
    // them only to update what is installed. Works in its destructor.
    class NotCheckedToUpdates {
    public:
        explicit NotCheckedToUpdates(Repository* repository) : repository(repository) {}
        ~NotCheckedToUpdates();
        NotCheckedToUpdates(const NotCheckedToUpdates&) = delete;
        NotCheckedToUpdates& operator=(const NotCheckedToUpdates&) = delete;

        void visit(const SelectionPackages::Component& component);

    private:
        Repository* repository;
        std::set<const Package*> requested;
        std::set<const Package*> all;
    };

private:
    SelectionPackages selection;
};
