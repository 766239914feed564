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
