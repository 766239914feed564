#pragma once

#include <memory>
#include <string>

class Build;
class BuildManager;
class ComponentManager;
class Installer;
class Repository;

// The micro-updates (patches) of the loaded builds. Patch lists are not read
// yet: a build's lists are taken and ignored, so no patch is ever needed,
// unsafe or installed, and nothing is written.
class MicroUpdateManager {
public:
    void addBuildPatchLists(const std::weak_ptr<Build>& build) { (void)build; }

    // Marks the components and releases that have patches to install.
    void markComponentsWithMicroUpdates(ComponentManager* components) { (void)components; }
    // Whether the products need a patch, and whether an installed patch is
    // newer than the available one ("" for every product).
    bool needsPatch(const std::string& productId) const { return (void)productId, false; }
    bool isPatchUnsafe(const std::string& productId) const { return (void)productId, false; }
    void setForceReinstall(bool force) { forceReinstall = force; }
    // Installs the patches that apply; true when one was installed.
    bool installPatches(Installer* installer, Repository* repository) { return (void)installer, (void)repository, false; }
    // Drops the records of products no longer installed at their version.
    void cleanInstalledMUDB(BuildManager* catalogue) { (void)catalogue; }

private:
    bool forceReinstall = false;
};
