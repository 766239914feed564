#pragma once

#include <memory>
#include <string>
#include <vector>

#include "components/wx_comp_node.h"

class Build;
class Release;

// A group of nodes that a build description defines, for display and choice.
class WxGroup : public WxCompNode {
public:
    // A null build raises an internal error.
    WxGroup(const std::shared_ptr<Build>& build, const std::string& name, const std::string& description);

    std::string getDescription() const override;
    // The product id of the build's release.
    std::string getProductId() const override;
    // True when the group holds nothing.
    virtual bool isEmpty() const = 0;

    std::shared_ptr<Build> getBuild() const { return build; }
    std::shared_ptr<Release> getRelease() const;

    // The identifier that `requires` lists may name.
    std::string name;
    std::string description;

protected:
    std::shared_ptr<Build> build;
};

// A nested group, shown as one line with the count of its selected children.
class WxSubGroup : public WxGroup {
public:
    using WxGroup::WxGroup;

    // The children's common mark, '.' when they differ, ' ' without children.
    char getStatusChar() const override;
    // "<+> description // N of M components selected", counted one level deep.
    std::string getDescription() const override;
    bool isEmpty() const override { return children.empty(); }

    std::vector<std::shared_ptr<WxCompNode>> children;
};
