#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/build_inf_file.h"

class Build;

// The installation types of one product: named presets of components that an
// administrator picks instead of choosing components one by one.
class InstTypesData {
public:
    enum Kind : int32_t {
        LISTED = 0,   // declared by a build description: selects its listed components
        FULL = 1,     // "Full": selects every component of the tree
        CUSTOM = 2,   // "Custom": starts from the first type's components
    };

    struct InstType {
        std::string name;
        std::string description;
        int32_t kind = LISTED;
        std::vector<std::string> components;   // empty for "Full" and "Custom"
    };

    // One record per product, in the order the products' first types came.
    typedef std::vector<InstTypesData> list_t;

    // Appends the type to the record of the build's product (its release's),
    // making the record first when there is none.
    static void addType(list_t& list, const Build& build, const InstType& type);
    // Appends a build's types as a loaded build offers them: the declared
    // ones, "Full" unless one of them is named exactly so, then "Custom".
    static void addBuildTypes(list_t& list, const Build& build,
                              const std::vector<BuildInfFile::insttype_t>& declared);
    // The record whose product id equals the id exactly, or the end.
    static list_t::iterator findProduct(list_t& list, const std::string& productId);
    static list_t::const_iterator findProduct(const list_t& list, const std::string& productId);
    // The record of the product; an internal-class error when there is none.
    static InstTypesData& getProduct(list_t& list, const std::string& productId);
    static const InstTypesData& getProduct(const list_t& list, const std::string& productId);

    // The first type whose name equals the given one without regard to the
    // case of ASCII letters; an internal-class error for an empty name or
    // when none matches.
    const InstType& getType(const std::string& typeName) const;

    std::string productId;
    std::string productName;
    std::vector<InstType> types;
};
