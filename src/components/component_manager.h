#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/inst_types.h"
#include "common/checked_pointer.h"
#include "components/components_changeset.h"
#include "components/wx_comp_node.h"
#include "components/wx_component.h"
#include "components/wx_group.h"
#include "components/wx_radio_group.h"
#include "packages/install_request.h"
#include "packages/package.h"

class Release;
class Repository;

// Owns the component tree of the loaded builds and walks it with visitors:
// queries, requests, the resolution of changesets and the components that
// package dependencies add or remove.
class ComponentManager {
public:
    typedef std::map<std::string, uint32_t> disk_space_t;   // directory -> KiB

    // One walk over the tree. A radio group's members are visited between
    // enterRadioGroup and leaveRadioGroup; sub-groups around their children.
    class Visitor {
    public:
        virtual void visit(WxComponent* component) = 0;
        // Never called by the walk.
        virtual void visitGroup(WxGroup*) {}
        virtual void enterRadioGroup(WxRadioGroup*) {}
        virtual void enterSubGroup(WxSubGroup*) {}
        virtual void leaveSubGroup(WxSubGroup*) {}
        virtual void leaveRadioGroup(WxRadioGroup*) {}
        virtual ~Visitor() = default;
    };

    // Thrown by find_and_edit once it has made its edit.
    class done {};

    // Runs each component's status check. Making one reports the progress
    // step "checking_comps_status" and logs its title.
    class CheckInstalled : public Visitor {
    public:
        explicit CheckInstalled(Repository* repository);
        void visit(WxComponent* component) override;

    private:
        Repository* repository;
    };

    // Collects the key and negative key packages of every component.
    class PreparePackagesList : public Visitor {
    public:
        void visit(WxComponent* component) override { component->appendPackages(names); }
        std::vector<std::string> names;
    };

    // The choices of one product that the text wizard offers (a radio group
    // counts once) and how many of them are selected.
    class SelectedCounter : public Visitor {
    public:
        explicit SelectedCounter(const std::string& productId) : productId(productId) {}
        void visit(WxComponent* component) override;
        void enterRadioGroup(WxRadioGroup* group) override;
        void leaveRadioGroup(WxRadioGroup*) override { insideRadioGroup = false; }

        std::string productId;
        int32_t choices = 0;
        int32_t selected = 0;
        bool insideRadioGroup = false;
    };

    // Replaces each radio group that its switch rules shrink to one member by
    // that member (which takes the group's name) and drops the groups left
    // empty. The tree is edited when the visitor is destroyed, after the walk.
    class ShriveledRadioGroupsRemover : public Visitor {
    public:
        explicit ShriveledRadioGroupsRemover(ComponentManager* manager) : manager(manager) {}
        ~ShriveledRadioGroupsRemover() override;
        void visit(WxComponent* component) override;
        void enterRadioGroup(WxRadioGroup* group) override;

    private:
        ComponentManager* manager;
        WxRadioGroup* pending = nullptr;
        std::vector<WxRadioGroup*> toRemove;
        std::vector<std::pair<WxRadioGroup*, WxComponent*>> toReplace;
    };

    // Puts a request on the components (and radio groups) of the given names;
    // the first component of a name in the walk is taken. Logs the names that
    // matched nothing when destroyed.
    class MarkSpecifiedNamesComponents : public Visitor {
    public:
        MarkSpecifiedNamesComponents(const std::string& productId, const std::vector<std::string>& names,
                                     RequestMode request);
        ~MarkSpecifiedNamesComponents() override;
        void visit(WxComponent* component) override;
        void enterRadioGroup(WxRadioGroup* group) override;

    private:
        bool take(const std::string& name, const std::string& nodeProductId);

        std::string productId;
        RequestMode request;
        std::set<std::string> wanted;
    };

    // Collects the installed components that can be upgraded (of the given
    // classes; all when none are given) and applies them as one changeset.
    class MarkComponentsForUpgrade : public Visitor {
    public:
        explicit MarkComponentsForUpgrade(const std::vector<std::string>& classes) : classes(classes) {}
        void visit(WxComponent* component) override;
        virtual void apply(ComponentManager* manager);

        std::vector<std::string> classes;
        ComponentsChangeset changes;
    };

    // Requests what each component to be installed needs.
    class MarkNeedForChecked : public Visitor {
    public:
        explicit MarkNeedForChecked(ComponentManager* manager) : manager(manager) {}
        void visit(WxComponent* component) override;

    private:
        checked_pointer<ComponentManager> manager;
    };

    // Requests what each required component needs.
    class MarkNeedForRequired : public Visitor {
    public:
        explicit MarkNeedForRequired(ComponentManager* manager) : manager(manager) {}
        void visit(WxComponent* component) override;

    private:
        checked_pointer<ComponentManager> manager;
    };

    ComponentManager() = default;
    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;

    // --- The tree ---------------------------------------------------------------
    void visit(Visitor& visitor) const;
    // Takes over a radio group's member: the groups do not own their members,
    // so the manager keeps them until a clean-up moves one into a slot.
    void adoptMember(std::shared_ptr<WxComponent> member);

    bool isAnySelected() const;
    // True only when every component is up to date.
    bool isAllInstalled() const;
    bool isSelectedFromRelease(const Release* release) const;
    // "product/name" of each component to be installed, in walk order.
    std::vector<std::string> getSelection() const;
    // The container template names of the components requested for
    // installation, ascending, each once.
    std::vector<std::string> getLumoTemplListToInstall() const;
    // "base" among the top-level components of the product (any product for
    // ""), else its first top-level component.
    WxComponent* getBaseComponent(const std::string& productId) const;

    void getDiskSpaceRequirements(disk_space_t& into) const;
    // Adds the amount to the directory's entry, stopping at the largest value.
    void addDiskSpace(const std::pair<std::string, uint32_t>& entry);

    void edit_components_tree_replace(WxGroup* group, WxComponent* component);
    void edit_components_tree_remove(WxGroup* group);
    void find_and_edit(std::vector<std::shared_ptr<WxCompNode>>& slots, WxGroup* group, WxComponent* component);

    // --- Requests ------------------------------------------------------------------
    // Writes the request straight into every matching component (a radio
    // group's selected or default member), skipping legacy, unavailable and,
    // when asked, hidden ones; a product id "" matches every product.
    void setRequestByName(RequestMode request, const std::string& productId, bool visibleOnly = false);
    // The same over the given nodes only (one level of the tree and what
    // lies below it).
    void setRequestByName(const std::vector<std::shared_ptr<WxCompNode>>& nodes, RequestMode request,
                          const std::string& productId, bool visibleOnly);
    void selectBaseComponent();
    void markAllAsRequired(const std::string& productId) const;
    // The names of the components that the component needs, directly or
    // through others, and that are not to be installed yet.
    std::vector<std::string> getComponentsForCheckWith(const WxComponent* component) const;

    // --- Resolution ------------------------------------------------------------------
    void getCurrentChanges(ComponentsChangeset* changes) const;
    // Completes the changeset with what relations and radio groups imply;
    // false when it found a conflict. Changes no component.
    bool resolveComponents(ComponentsChangeset* changes) const;
    // Copies the changeset's requests into the components: all of them or,
    // when a component refuses its request, none; the refusal passes on.
    void applyRequests(const ComponentsChangeset& changes);
    // Raises the refusal that applyRequests would meet; changes nothing.
    void checkRequests(const ComponentsChangeset& changes);
    void checkRadioGroups(const ComponentsChangeset& changes) const;
    void setState(WxComponent* component, RequestMode request);
    void applyChangeset(ComponentsChangeset& changes);

    // --- Package lists ------------------------------------------------------------------
    // The state of one package-list walk: the list it appends to and the
    // repository it looks packages up in and makes removers in.
    struct PackagesToInstall {
        cpkgs_t& list;
        Repository& repository;
    };

    // Appends what the selection installs: the packages of each component to
    // be installed that are not installed at the same or a newer version,
    // its key packages, removers of its rmpackages, removers of the packages
    // of each component to be removed, then the removers of packagesToRemove
    // whose package is installed. Key packages are looked up as in
    // WxComponent::findAvailable.
    void getPackagesToInstall(cpkgs_t& list, Repository* repository) const;
    // Appends the bootstrapper packages of the components to be installed,
    // and those of their builds once per product.
    void getBootstrapperPackagesToInstall(cpkgs_t& list, Repository* repository) const;
    // The finished request of the selection for the installer back ends: its
    // bootstrapper packages, then its packages (the two lists above, logged
    // as they are), the build packages of components not requested for
    // installation, the release name of the base component's build, which
    // packages the extension catalogue's tool takes care of, and the run's
    // choices.
    InstallRequest getInstallRequest(Repository* repository, InstallChoices choices) const;
    // The names of the build packages that the selection's removals take
    // away: those of the components to be removed, less those that a
    // component that stays or is to be installed lists too.
    std::set<std::string> getPackagesRemovedBySelection() const;
    // Appends the repository's package for each of the packages, credited to
    // the component (its port options, its release's progress). A package
    // the repository does not hold raises err_misheaders.
    void addComponentPackages(const WxComponent* component, const cpkgs_t& packages, Repository& repository,
                              cpkgs_t& list) const;
    // Appends the best available package for each key-package name.
    void addKeyPackages(PackagesToInstall& walk, const WxComponent* component,
                        const std::vector<std::string>& names) const;
    // Appends the newest available package of each key provide's installed
    // provider; a provide without one raises an error.
    void addKeyProvides(PackagesToInstall& walk, const WxComponent* component,
                        const std::vector<std::string>& provides) const;

    // --- Package dependencies ----------------------------------------------------------
    // Components not selected whose packages the resolution installs, in
    // ascending order of their names, each name once.
    std::vector<const WxComponent*> needAlsoInstallComponents(const cpkgs_t& resolved) const;
    // Their names.
    std::vector<std::string> needAlsoInstall(const cpkgs_t& resolved) const;
    // Installed components whose key packages the resolution removes; with
    // `deny`, only those that forbid implicit removal when there are any.
    std::vector<WxComponent*> needAlsoRemove(const cpkgs_t& resolved, Repository& repository, bool* deny) const;

    InstTypesData::list_t installationTypes;
    std::vector<std::shared_ptr<WxCompNode>> topNodes;
    std::vector<const Package*> packagesToRemove;   // dummy removers, not owned
    disk_space_t diskSpace;

private:
    void visitNode(Visitor& visitor, const std::shared_ptr<WxCompNode>& node) const;
    void setRequestIn(const std::vector<std::shared_ptr<WxCompNode>>& slots, RequestMode request,
                      const std::string& productId, bool visibleOnly);

    std::vector<std::shared_ptr<WxComponent>> members;
};
