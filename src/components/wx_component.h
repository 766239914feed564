#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/component.h"
#include "components/request_mode.h"
#include "components/wx_comp_node.h"

class Build;
class ComponentsChangeset;
class Release;
class Repository;
class WxRadioGroup;

// The install mode of a component, as its status check finds it.
typedef int32_t InstallMode;

// One selectable component of the tree: its description, the state the status
// check finds for it, the request the selection puts on it, and its links to
// its build and its radio group.
class WxComponent : public Component, public WxCompNode {
public:
    enum : InstallMode {
        NOT_CHECKED = 0,
        MODE_INSTALL = 1,   // not installed, and the build can install it
        MODE_UPGRADE = 2,   // installed older (or a micro-update is pending)
        MODE_UP2DATE = 3,   // installed at the build's version
        MODE_ERROR = 4,     // not installed, and nothing to install it from
    };
    typedef std::map<std::string, std::map<std::string, std::string>> port_options_t;

    // A null build raises an internal error.
    WxComponent(const std::shared_ptr<Build>& build, const std::string& name, const std::string& description,
                const std::string& environment, const std::vector<ComponentPackageSet>& keypackages);
    WxComponent(const std::shared_ptr<Build>& build, const std::string& name);

    // --- The node ---------------------------------------------------------------
    char getStatusChar() const override;
    std::string getDescription() const override;
    // The product id of the build's release; "" without one.
    std::string getProductId() const override;

    const std::string& getName() const { return name; }
    // "product/name", or the bare name when the product id is empty.
    std::string getFullName() const;
    // Whether the component suits the running system's hosting environment.
    bool isEnvironmentCompatible() const;

    // --- State --------------------------------------------------------------------
    // Raises an internal error before the status check ran; up to date with a
    // pending micro-update counts as upgrade.
    InstallMode getInstallMode() const;
    // Whether the status check gave the component its mode.
    bool isChecked() const { return installMode != NOT_CHECKED; }
    void setInstallMode(InstallMode mode) { installMode = mode; }
    // "install", "upgrade", "up2date" or "error"; err_unkn_comp_status else.
    std::string getInstallModeName() const;

    RequestMode getRequest() const { return request; }
    // Stores the request without any test (see the request operations).
    void setRequest(RequestMode mode) { request = mode; }

    bool isInstalled() const;
    bool isToBeInstalled() const;
    bool isToBeRemoved() const;
    bool willBeInstalled() const;
    bool willBeInstalledNew() const;
    bool willBeInstalledOlder() const;
    bool willBeNotInstalled() const;

    // Required: must stay installed; also requests installation.
    void markRequired();
    bool isRequired() const { return required; }
    void markDirectlySelected();
    bool isDirectlySelected() const { return directlySelected; }

    // What the request operations change, to be put back as it was.
    struct RequestState {
        RequestMode request;
        bool directlySelected;
    };
    RequestState requestState() const { return {request, directlySelected}; }
    void restoreRequestState(const RequestState& state) {
        request = state.request;
        directlySelected = state.directlySelected;
    }
    // Also tells the component's release.
    void setMicroUpdateAvailable();
    bool isMicroUpdateAvailable() const { return microUpdateAvailable; }

    int32_t getInstalledBuildTime() const { return installedBuildTime; }
    int32_t getAvailableBuildTime() const { return availableBuildTime; }
    // Raises an internal error before the status check ran.
    const std::string& getInstalledVersion() const;
    const std::string& getAvailableVersion() const { return availableVersion; }

    // The parameters file that the component's build names ("" for none).
    const std::string& getParametersFile() const;
    // The component's release (the build's), or null.
    std::shared_ptr<Release> getRelease() const;

    // --- Relations with another component of the same product ---------------------
    // Both cannot be installed together (either side's conflicts list).
    bool conflictsWith(const WxComponent* other, const ComponentsChangeset* changes = nullptr) const;
    // Other is hardwired with this one and would stay older.
    bool needsHardwired(const WxComponent* other, const ComponentsChangeset* changes = nullptr) const;
    // This one needs a change of other that the changeset does not make.
    bool needs(const WxComponent* other, const ComponentsChangeset* changes = nullptr) const;

    // --- Requests (refused ones leave the component unchanged) -------------------
    void requestInstall();
    void requestLeave();
    void requestRemove();

    // --- Packages -------------------------------------------------------------------
    // The newest package of the name among the ordinary sources and this
    // component's own lazily loaded add-on, or null.
    const Package* findLatestLazy(Repository& repository, const std::string& name) const;
    // The best offer for a key package (a directory part is passed only to the
    // system's package manager): build package, repository, what the system's
    // package manager offers (the repository's system source, when it has
    // one); the greatest version, the earlier on equal ones.
    const Package* findAvailable(const std::string& name, Repository& repository, bool lazy) const;
    // Whether the system matches the key-package section.
    bool isSectionInstalled(Repository& repository, const ComponentPackageSet& section) const;
    // Appends the negative and positive key packages of every section.
    void appendPackages(std::vector<std::string>& names) const;

    // Decides the install mode from the repository: the system's packages
    // and what is offered.
    void checkInstalled(Repository* repository);

    port_options_t port_options;
    // The build of the lazily loaded add-on the component came from.
    std::weak_ptr<Build> lazy_build;
    // Never null.
    std::shared_ptr<Build> build;
    WxRadioGroup* radio_group = nullptr;   // not owned
    bool deny_implicit_removal = false;

private:
    friend class ComponentStatusChecker;

    const std::string& productIdForRelation() const;
    bool sameProduct(const WxComponent* other) const;

    InstallMode installMode = NOT_CHECKED;
    RequestMode request = REQ_LEAVE;
    bool directlySelected = false;
    bool required = false;
    bool microUpdateAvailable = false;
    int32_t installedBuildTime = 0;
    int32_t availableBuildTime = 0;
    std::string installedVersion;
    std::string availableVersion;
};
