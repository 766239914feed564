#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/component_manager.h"
#include "packages/repository.h"
#include "tree_fixture.h"

namespace comptest {

// Component managers filled from build descriptions as the loader fills them:
// each component in a slot of its own, a radio group in the slot of its first
// member, which the manager keeps. Several products may share one manager.
class ManagedTrees {
public:
    // Adds the description's tree of the product; returns its build.
    std::shared_ptr<Build> add(const std::string& xml, const std::string& productId = "talvo");
    // Adds a build description file read for the build.
    void addFile(const std::string& path, const std::shared_ptr<Build>& build);

    // The component of the name (the first product that has it, or of the product).
    WxComponent& operator()(const std::string& name, const std::string& productId = "");
    WxRadioGroup& group(const std::string& name);

    // Runs the status check over a repository of package-cache records in
    // which each listed component's key package "wx-<name>" is, by its mode:
    // 'i' offered only, 'u' installed older, '=' installed as offered, 'e'
    // neither. Unlisted components are checked against the same records.
    void check(const std::map<std::string, char>& modes);

    // The requests of the listed components, "name=REQ_..." joined by blanks.
    std::string requests(const std::vector<std::string>& names);

    ComponentManager manager;
    Repository repository;

private:
    void take(Tree& tree);

    std::vector<std::unique_ptr<Tree>> trees;
    std::vector<WxComponent*> all;
    std::vector<WxRadioGroup*> groups;
};

} // namespace comptest
