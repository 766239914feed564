#pragma once

#include <ostream>

#include "catalogue/inst_types.h"
#include "common/checked_pointer.h"
#include "reports/reporter.h"

// The installation types the loaded builds offer, per product not yet
// installed: "Installation types for <name>:" and one indented line per
// type, or a "products" element. An empty list is a user error: types are
// only offered for products that are not installed.
class InstallationTypesReporter : public Reporter {
public:
    explicit InstallationTypesReporter(const InstTypesData::list_t* types);
    std::ostream& put(std::ostream& out) const override;

private:
    checked_pointer<const InstTypesData::list_t> types;
};
