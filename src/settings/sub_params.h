#pragma once

#include <map>
#include <string>
#include <vector>

#include "settings/param.h"

// A setting whose value selects further settings (boolean, enum, group): for
// each value, the settings of that value's branch. Only the branch of the
// current value is walked and counted.
class SubParams : public Param {
public:
    SubParams(checked_pointer<WxComponent> owner, const std::string& id);
    ~SubParams() override;

    // Unset: false. A value without a branch: true. Otherwise true only when
    // every setting of the value's branch has a value.
    bool hasValue() const override;

    void addBranchParam(const std::string& branchValue, const ParamPtr& param);
    // The branch values in ascending byte order.
    std::vector<std::string> getBranchValues() const;
    // A copy of the branch's settings; a value without a branch is an internal error.
    std::vector<ParamPtr> getBranch(const std::string& branchValue) const;
    // Every branch, by value.
    const std::map<std::string, std::vector<ParamPtr>>& getBranches() const { return branches; }

private:
    std::map<std::string, std::vector<ParamPtr>> branches;
};
