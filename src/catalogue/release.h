#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/build_list.h"
#include "catalogue/product.h"
#include "core/lists.h"
#include "packages/version.h"

class Build;
class Opsys;
class Repository;

// One release of a product with its builds.
class Release {
public:
    Release(const std::shared_ptr<Product>& product, const std::string& id, const std::string& name,
            const std::string& codename, const std::string& version, const std::string& upgrade_allowed_from);

    void addBuild(const std::shared_ptr<Build>& build) { builds.add(build); }
    // The build for `os` from the build list, logged.
    std::shared_ptr<Build> getBestBuild(const Opsys& os) const;
    std::shared_ptr<Build> findBuildByConfigName(const std::string& name) const {
        return builds.findByConfigName(name);
    }
    // The name, or the id when the name is empty.
    const std::string& displayName() const { return name.empty() ? id : name; }

    // Installed state. A release starts unchecked (state 0); the check sets
    // it to 1 (not actual: older than the installed version, the installed
    // version is below upgrade_allowed_from, or no build for this system) or
    // 2 (actual), and an actual release gets its update mode.
    enum { STATE_NOT_CHECKED = 0, STATE_NOT_ACTUAL = 1, STATE_ACTUAL = 2 };
    enum { MODE_NOT_CALCULATED = 0, MODE_INSTALL = 1, MODE_UPDATE = 2, MODE_UP2DATE = 4 };

    // The installed version of the product ("epoch:version" without the
    // release part): the first key package, group by group and name by name,
    // that the repository holds as installed; empty when none.
    std::string calculate_current_release(Repository* repository) const;
    // Stores the installed version, then decides the state and, for an
    // actual release, the update mode.
    void checkAgainstInstalled(Repository* repository);

    int getInstallationState() const { return installation_state; }
    void setInstallationState(int state) { installation_state = state; }
    const std::string& getInstalledVersion() const { return installed_version; }
    void setInstalledVersion(const std::string& version) { installed_version = version; }
    // The update mode of an actual release; an internal error otherwise.
    int getUpdateMode() const;
    void setUpdateMode(int mode) { update_mode = mode; }
    // The product is installed at exactly this release's version (state 1 or 2).
    bool isCurrent() const;
    // The release is actual (state 2), whether or not its product is installed.
    bool isProductInstalled() const;
    // "install", "update" or "up2date" ("update" when an up2date release has
    // a component or micro-update).
    std::string getUpdateModeName() const;
    // "install", "upgrade", "up2date" or "update", as getUpdateModeName.
    std::string getActionName() const;
    // 2 with a component update, else 1 with a micro-update, else 0.
    int getUpdateKind() const;

    // Only on the current release in mode up2date; otherwise nothing.
    void markComponentUpdateAvailable();
    void markMicroUpdateAvailable();
    // Only on the current release; otherwise nothing.
    void addNotInstalledComponent(const std::string& componentName);
    const std::vector<std::string>& getNotInstalledComponents() const { return not_installed_components; }

    // Whether an interface (1 text wizard, 2 web, 4 listings) offers the release.
    bool isShown(int interfaceKind) const;
    // The caution text when the product is installed at another version;
    // empty for the current release and for a fresh installation.
    std::string getCaution() const;
    // "currently installed", else the label, else the tags joined with ",".
    std::string getTiersText() const;
    // The details URL with "[LOCALE]" and the other variables expanded.
    std::string getDetailsUrl() const;
    // The best build for `os` exists and is not deprecated.
    bool hasInstallableBuild(const Opsys& os) const;
    // The other release's product is in this product's incompatible list.
    bool isIncompatibleWith(const Release& other) const;

    std::multimap<std::string, std::string> best_with;   // product id -> version
    std::shared_ptr<Product> product;
    std::string id;
    std::string name;
    std::string codename;
    Version version;
    Version upgrade_allowed_from;
    std::string details_url;
    std::string zrv_api_version;
    std::string dispatcher_api_version;
    int installation_state = 0;   // 0 not determined, 1 not actual, 2 actual
    int update_mode = 0;          // 0 not calculated, 1 install, 2 update, 4 up2date
    std::string installed_version;
    std::string caution;
    BuildList builds;
    bool selected = false;
    ReleaseTagSet tags;
    std::string label;
    int hide_tags_mask = 0;
    std::vector<std::string> not_installed_components;
    bool component_update_available = false;
    bool micro_update_available = false;
};
