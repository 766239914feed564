// The package lists of a selection: what the installer back ends hand to the
// dependency resolution.

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "packages/ext_catalog_package.h"
#include "packages/interned.h"
#include "packages/package_stage.h"
#include "packages/repository.h"
#include "packages/rpm_package.h"

namespace {

// "name-version", the form of the skip lines.
std::string nameVersion(const Package& package) {
    std::string text = package.getName();
    if (package.hasVersion()) text += "-" + package.getVersion().toString();
    return text;
}

// "name-version.arch " for each package, or "(empty)".
std::string listText(const cpkgs_t& list) {
    if (list.empty()) return "(empty)";
    std::ostringstream out;
    for (const Package* package : list) out << *package << " ";
    return out.str();
}

// Compares the name pointers, not the characters. The name must therefore be interned: the callers
// pass another package's getName() or the result of internString(). A plain c_str() with the same
// text would not match, and the package would be scheduled twice.
bool listed(const cpkgs_t& list, const char* name) {
    for (const Package* package : list)
        if (package->getName() == name) return true;
    return false;
}

// Key package entries may carry a path: "a/b/foo" gives "foo", and "foo" stays as it is.
std::string baseName(const std::string& entry) {
    const size_t slash = entry.rfind('/');
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

// Does not check that the package is installed. The <rmpackages> branch of
// InstallListWalk::install checks that before the call, while InstallListWalk::remove schedules
// the build packages without asking.
void appendRemover(cpkgs_t& list, Repository& repository, const std::string& name) {
    list.push_back(repository.addRemoverFor(name));
    LogRecord(3, LOG_LINE) << "  Scheduling the following package for remove: " << name;
}

// A package of the component goes into the progress of its release.
void registerWithProgress(const WxComponent* component, const Package& package) {
    PackageStageListener* progress = PackageStageListener::current();
    // Without a current listener there is no progress to feed, and a component without a release
    // passes unnoticed. With a listener, the missing release is an internal error.
    if (progress == nullptr) return;
    const std::shared_ptr<Release> release = component->getRelease();
    if (!release) throw WX_INTERNAL_ERROR("ComponentManager");
    progress->add_product_package(release, package.getName());
}

class InstallListWalk : public ComponentManager::Visitor {
public:
    InstallListWalk(const ComponentManager& manager, ComponentManager::PackagesToInstall& walk)
        : manager(manager), walk(walk) {}

    void visit(WxComponent* component) override {
        // Installation is tested first. A component that is neither to be installed nor to be
        // removed adds nothing to the list.
        if (component->isToBeInstalled()) {
            install(component);
        } else if (component->isToBeRemoved()) {
            remove(component);
        }
    }

private:
    void install(WxComponent* component) {
        LogRecord(3, LOG_LINE) << "Get packages for installation from selected component " << component->name;
        // The build packages go in before the key packages because addKeyPackages skips names that
        // are already listed. In this way the component's own build package wins over a key
        // package entry of the same name.
        manager.addComponentPackages(component, component->packages, walk.repository, walk.list);
        if (!component->rmpackages.empty()) {
            LogRecord(3, LOG_LINE) << "Get packages for removal from selected component " << component->name
                                   << " (via <rmpackages>)";
            for (const std::string& name : component->rmpackages)
                if (walk.repository.findInstalled(internString(name)) != nullptr)
                    appendRemover(walk.list, walk.repository, name);
        }
        if (component->keypackages.empty()) return;
        for (const ComponentPackageSet& section : component->keypackages) {
            // The first section that has key provides and is installed is the one to update, and
            // it ends the search. With section 0 lacking provides, section 1 not installed and
            // section 2 installed, section 2 is used.
            if (section.keyprovides.empty() || !component->isSectionInstalled(walk.repository, section)) continue;
            manager.addKeyPackages(walk, component, section.keypackages);
            manager.addKeyProvides(walk, component, section.keyprovides);
            return;
        }
        // No section with key provides is installed, so the first section serves as the default.
        // Its key packages are added, but its key provides are not: addKeyProvides throws when no
        // installed package provides them.
        manager.addKeyPackages(walk, component, component->keypackages.front().keypackages);
    }

    void remove(WxComponent* component) {
        LogRecord(3, LOG_LINE) << "Get packages for removal from selected component " << component->name;
        if (component->radio_group != nullptr) {
            // Only a member that will be installed takes the removal over;
            // a group of legacy members has no default to ask.
            const WxComponent* chosen = component->radio_group->getSelected();
            if (chosen != nullptr && chosen->isToBeInstalled()) {
                LogRecord(3, LOG_LINE) << "  Skip packages of component " << component->name
                                       << " as it is part of radio group "
                                       << "and packages should be removed via package dependencies "
                                       << "(of packages from component " << chosen->name << ")";
                return;
            }
        }
        // Covers the component's build packages; its key packages are not scheduled for removal
        // here.
        for (const Package* package : component->packages) appendRemover(walk.list, walk.repository, package->getName());
    }

    const ComponentManager& manager;
    ComponentManager::PackagesToInstall& walk;
};

// Collects the bootstrapper packages of the components to be installed and, once per product,
// those of the product's build. With components A and B of one product, A brings its own packages
// and the product's, while B brings just its own.
class BootstrapperWalk : public ComponentManager::Visitor {
public:
    BootstrapperWalk(const ComponentManager& manager, cpkgs_t& list, Repository& repository)
        : manager(manager), list(list), repository(repository) {}

    void visit(WxComponent* component) override {
        if (!component->isToBeInstalled()) return;
        LogRecord(3, LOG_LINE) << "Get bootstrapper packages to installation from selected component "
                               << component->name;
        manager.addComponentPackages(component, component->bootstrapper_packages, repository, list);
        const std::string productId = component->getProductId();
        // insert() reports false for a product id met before, which ends the visit before the
        // product's packages are handled again.
        if (!products.insert(productId).second) return;
        LogRecord(3, LOG_LINE) << "Get bootstrapper packages to installation from selected product with id "
                               << productId;
        const cpkgs_t buildPackages(component->build->bootstrapper_packages.begin(),
                                    component->build->bootstrapper_packages.end());
        // The product's packages belong to no single component, so the base component stands in
        // for one: its port options apply, its name appears in the skip lines and its release
        // receives the progress.
        manager.addComponentPackages(manager.getBaseComponent(productId), buildPackages, repository, list);
    }

private:
    const ComponentManager& manager;
    cpkgs_t& list;
    Repository& repository;
    std::set<std::string> products;
};

// The names of the build packages of the components to be removed, and of
// those that stay or are to be installed.
class RemovedPackagesWalk : public ComponentManager::Visitor {
public:
    void visit(WxComponent* component) override {
        // Components that are neither leaving nor staying have no say in the difference that
        // getPackagesRemovedBySelection takes.
        if (!component->isToBeRemoved() && !component->willBeInstalled()) return;
        std::set<std::string>& names = component->isToBeRemoved() ? removed : kept;
        for (const Package* package : component->packages) names.insert(package->getName());
    }

    std::set<std::string> removed, kept;
};

// The build packages of the components that are not requested for
// installation.
class NotRequestedWalk : public ComponentManager::Visitor {
public:
    void visit(WxComponent* component) override {
        all.insert(component->packages.begin(), component->packages.end());
        if (component->getRequest() == REQ_INSTALL)
            requested.insert(component->packages.begin(), component->packages.end());
    }

    // Compares package pointers, not names. A package shared by a requested and an unrequested
    // component drops out of the result, since it is in both sets.
    std::set<const Package*> notRequested() const {
        std::set<const Package*> packages;
        std::set_difference(all.begin(), all.end(), requested.begin(), requested.end(),
                            std::inserter(packages, packages.end()));
        return packages;
    }

private:
    std::set<const Package*> requested;
    std::set<const Package*> all;
};

} // namespace

namespace {

bool isExtensionPackage(const Package* package) {
    return dynamic_cast<const ExtCatalogPackage*>(package) != nullptr;
}

} // namespace

// A package goes only if no component that stays still has it. With removed {a, b} and kept {b, c}
// the result is {a}. Both sets hold strings in the same sort order, as set_difference requires.
std::set<std::string> ComponentManager::getPackagesRemovedBySelection() const {
    RemovedPackagesWalk walk;
    visit(walk);
    std::set<std::string> names;
    std::set_difference(walk.removed.begin(), walk.removed.end(), walk.kept.begin(), walk.kept.end(),
                        std::inserter(names, names.end()));
    return names;
}

InstallRequest ComponentManager::getInstallRequest(Repository* repository, InstallChoices choices) const {
    InstallRequest request;
    request.choices = std::move(choices);
    // The two lists are filled independently. The check for names already listed looks at one list
    // at a time, so a package can appear in both.
    getBootstrapperPackagesToInstall(request.bootstrapperPackages, repository);
    getPackagesToInstall(request.packages, repository);
    for (const cpkgs_t* list : {&request.bootstrapperPackages, &request.packages})
        for (const Package* package : *list)
            if (isExtensionPackage(package)) request.extensionPackages.insert(package);
    // A removal's package is the newest installed one of its name.
    for (const Package* package : repository->getPkgList())
        if (package->getType() == 's' && isExtensionPackage(package) &&
            isExtensionPackage(repository->findInstalled(package->getName())))
            request.installedExtensions.insert(package->getName());
    NotRequestedWalk notRequested;
    visit(notRequested);
    request.updatesOnly = notRequested.notRequested();
    request.removedComponentPackages = getPackagesRemovedBySelection();
    // Looks at the top level alone, not inside groups. Without a component there the base
    // component is not asked for, and targetRelease keeps its initial value.
    const bool hasComponent = std::any_of(topNodes.begin(), topNodes.end(), [](const std::shared_ptr<WxCompNode>& node) {
        return dynamic_cast<const WxComponent*>(node.get()) != nullptr;
    });
    if (hasComponent) {
        const WxComponent* base = getBaseComponent(std::string());
        if (base->build) request.targetRelease = base->build->os_release_name;
    }
    return request;
}

// Appends to the list without clearing it; names already in it count as scheduled when the
// components' packages are added. The removals held in packagesToRemove follow after the component
// walk, and they are handled even when there are no nodes to walk.
void ComponentManager::getPackagesToInstall(cpkgs_t& list, Repository* repository_) const {
    checked_pointer<Repository> repository(repository_);
    LogRecord(2, LOG_LINE) << "Getting packages to installation list:";
    if (!topNodes.empty()) {
        PackagesToInstall walk{list, *repository};
        InstallListWalk visitor(*this, walk);
        visit(visitor);
    }
    for (const Package* remover : packagesToRemove) {
        if (remover->getType() != 'd') continue;
        // The first obsolete entry of a remover names the package it removes. A remover without
        // one, or whose package is not installed, is left out.
        const DependencyPtr removed = remover->getObsolete(0);
        if (!removed) continue;
        if (repository->findInstalled(internString(removed->getName())) != nullptr) list.push_back(remover);
    }
    LogRecord(2, LOG_LINE) << "Following packages will be installed: " << listText(list);
    LogRecord(2, LOG_LINE) << " ----------------";
}

void ComponentManager::getBootstrapperPackagesToInstall(cpkgs_t& list, Repository* repository_) const {
    checked_pointer<Repository> repository(repository_);
    LogRecord(2, LOG_LINE) << "\nGetting bootstrapper packages to installation list:";
    if (!topNodes.empty()) {
        BootstrapperWalk visitor(*this, list, *repository);
        visit(visitor);
    }
    LogRecord(2, LOG_LINE) << "Following bootstrapper packages will be installed: " << listText(list);
    LogRecord(2, LOG_LINE) << " ---------------- ";
}

// Replaces the wanted packages by the repository's own objects of the same name, version and
// architecture, and schedules those that bring something new. A package that the repository lacks
// makes the whole call fail, unlike a missing key package, which addKeyPackages merely logs.
// Packages appended before the throw stay in the list.
void ComponentManager::addComponentPackages(const WxComponent* component, const cpkgs_t& packages,
                                            Repository& repository, cpkgs_t& list) const {
    for (const Package* wanted : packages) {
        // Without a version there is nothing to match exactly, so such a package takes the same
        // error path as one that was not found.
        Package* found = wanted->hasVersion()
                             ? repository.findExact(wanted->getName(), wanted->getVersion(), wanted->getArch())
                             : nullptr;
        if (found == nullptr) {
            LogRecord(1, LOG_LINE) << "Package " << nameVersion(*wanted)
                                   << " from inf3 file not found in build headers (hdr.gz) file.";
            throw error(1, 1, 1, 3) << messageFormat("err_misheaders") % ".inf3" % ".hdr.gz";
        }
        // The first package of a name wins, whatever the versions: with 1.0 already listed, a
        // later 2.0 is skipped.
        if (listed(list, found->getName())) continue;
        const Package* installed = repository.findInstalled(found->getName());
        const bool port = component->port_options.count(found->getFileName()) != 0;
        // Written with operator< alone, so an equal version counts as installed. With 2.0
        // installed, 2.0 is skipped and 2.1 is scheduled. A package whose file name is in
        // port_options is scheduled regardless of the installed version.
        if (!port && installed != nullptr && !(installed->getVersion() < found->getVersion())) {
            LogRecord(1, LOG_LINE) << "  skip package '" << nameVersion(*found) << "'"
                                   << " from component " << component->name
                                   << " - there is same or newer version of this package is installed (in system "
                                   << nameVersion(*installed) << ")";
            continue;
        }
        if (installed != nullptr && dynamic_cast<const RPMPackage*>(found) != nullptr) {
            const std::string from = installed->getArch();
            const std::string to = found->getArch();
            // Warns about a change between two architectures that both begin with 'i', such as
            // i386 to i686. A change from x86_64 to i686 gives no warning. The package is
            // scheduled either way.
            if (!from.empty() && !to.empty() && from != to && from[0] == 'i' && to[0] == 'i')
                LogRecord(1, LOG_LINE) << "Warning: The package architecture will be changed during upgrade: "
                                       << "Trying to upgrade " << nameVersion(*installed) << " to "
                                       << nameVersion(*found);
        }
        list.push_back(found);
        LogRecord(3, LOG_LINE) << "  Scheduling the following package for installation: " << found->getFileName();
        // Comes after the skips above, so the progress counts only packages that were really
        // scheduled.
        registerWithProgress(component, *found);
    }
}

// Schedules the best available package for each key package entry. An entry that is listed
// already, unavailable, or installed in the same or a newer version is passed over, and the loop
// goes on with the next one.
void ComponentManager::addKeyPackages(PackagesToInstall& walk, const WxComponent* component,
                                      const std::vector<std::string>& names) const {
    for (const std::string& entry : names) {
        // The list knows bare names, so the path is cut off first; listed() compares pointers,
        // hence the interning.
        if (listed(walk.list, internString(baseName(entry)))) continue;
        const Package* candidate = component->findAvailable(entry, walk.repository, false);
        if (candidate == nullptr) {
            LogRecord(1, LOG_LINE) << "Warning: key package " << entry << " is not available";
            continue;
        }
        // Prefers the repository's own object for the same name, version and architecture. If it
        // has none, the candidate that findAvailable returned is kept.
        if (candidate->hasVersion())
            if (const Package* own =
                    walk.repository.findExact(candidate->getName(), candidate->getVersion(), candidate->getArch()))
                candidate = own;
        const Package* installed = walk.repository.findInstalled(candidate->getName());
        // The same version test as in addComponentPackages, but port_options has no influence
        // here.
        if (installed != nullptr && !(installed->getVersion() < candidate->getVersion())) {
            std::ostringstream line;
            line << "  skip  keypackage '" << *candidate << "'"
                 << " from component " << component->name
                 << " - same or newer version of this package is already installed"
                 << " (in system " << *installed << ")";
            LogRecord(2, LOG_LINE) << line.str();
            continue;
        }
        walk.list.push_back(candidate);
        LogRecord(3, LOG_LINE) << "  add package from keypackage to install list: " << candidate->getFileName();
        registerWithProgress(component, *candidate);
    }
}

// Turns each provide into the name of its newest installed provider and leaves the choice of the
// version to addKeyPackages. If foo 1.0 is installed and provides the entry, "foo" is looked up,
// and an available foo 1.1 is scheduled.
void ComponentManager::addKeyProvides(PackagesToInstall& walk, const WxComponent* component,
                                      const std::vector<std::string>& provides) const {
    std::vector<std::string> names;
    for (const std::string& provide : provides) {
        // Only an installed provider is brought up to date; a newer one that
        // is merely offered does not stand for the installed one.
        const Package* provider = walk.repository.findNewestInstalledProvider(provide);
        // The names are gathered before anything is scheduled, so a provide without an installed
        // provider throws before this call has changed the list.
        if (provider == nullptr)
            throw error(1, 1, 1, 3) << "Failed to add package to install list by key provide: no packages that provide '"
                                    << provide << "' are installed.";
        names.push_back(provider->getName());
    }
    addKeyPackages(walk, component, names);
}
