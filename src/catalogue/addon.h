#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/build_list.h"
#include "packages/version.h"

class Release;

// A package set published beside the products' releases, joining the
// releases whose product version lies in one of its ranges.
class Addon {
public:
    struct Compatibility {
        std::string product_id;
        Version from;
        Version to;
    };

    Addon(const std::string& id, const std::string& name, const std::string& version, bool lazy)
        : id(id), name(name), version(version), lazy(lazy) {}

    // Appends a range; a version text that does not parse raises the
    // version error with a line naming the range.
    void addCompatible(const std::string& product_id, const std::string& from, const std::string& to);
    bool hasCompatibility() const { return !compatibility.empty(); }
    // Whether a range admits the release (both bounds inclusive; the first
    // admitting range decides).
    bool applicableTo(const Release& release) const;

    std::string id;
    std::string name;
    std::string version;
    bool lazy;
    BuildList builds;   // their parent is empty until attached
    std::vector<Compatibility> compatibility;
};

inline std::ostream& operator<<(std::ostream& out, const Addon& addon) { return out << addon.id; }
