#pragma once

#include <set>
#include <string>

#include "components/component_manager.h"
#include "installers/installer.h"

// The back end that installs through rpm itself: the selection is resolved
// into the install list with the package resolver over the repository, and
// the base class installs that list group by group with rpm commands.
class InstallRPM : public Installer {
public:
    // `rpmRoot`: the file-system root to install into ("" for "/").
    InstallRPM(Repository* repository, ComponentManager* componentManager, SystemSpecificConfigurator* configurator,
               const std::string& rpmRoot = std::string());

    // The component tree's selection, its bootstrapper packages and their
    // dependencies, removals included; once per installation.
    cpkgs_t& resolvePackages() override;

    // Marks the build's packages of components that are not requested for
    // installation as updates only ('b' becomes 't'), so the resolver takes
    // them only to update what is installed. Works in its destructor.
    class NotCheckedToUpdates : public ComponentManager::Visitor {
    public:
        explicit NotCheckedToUpdates(Repository* repository) : repository(repository) {}
        ~NotCheckedToUpdates() override;
        NotCheckedToUpdates(const NotCheckedToUpdates&) = delete;
        NotCheckedToUpdates& operator=(const NotCheckedToUpdates&) = delete;

        void visit(WxComponent* component) override;

    private:
        Repository* repository;
        std::set<const Package*> requested;
        std::set<const Package*> all;
    };
};
