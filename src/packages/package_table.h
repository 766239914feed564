#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>

#include "packages/package_order.h"

// Values kept per package object: found by the object at hash speed, and
// walked in package order (name, version, arch, then the order the
// packages were put in), never in the order of their addresses.
template <class V>
class PackageTable {
public:
    bool empty() const { return values.empty(); }
    size_t size() const { return values.size(); }
    bool contains(const Package* package) const { return values.count(package) != 0; }

    // Null when the package has no entry.
    const V* find(const Package* package) const {
        const auto found = values.find(package);
        return found == values.end() ? nullptr : &found->second.value;
    }

    // Adds an entry, or replaces the value of one and keeps its place.
    void set(const Package* package, const V& value) {
        const auto found = values.find(package);
        if (found != values.end()) {
            found->second.value = value;
            return;
        }
        const uint64_t insertion = next++;
        values.emplace(package, Entry{value, insertion});
        order.insert(PackageOrderKey{package, insertion});
    }

    void erase(const Package* package) {
        const auto found = values.find(package);
        if (found == values.end()) return;
        order.erase(PackageOrderKey{package, found->second.insertion});
        values.erase(found);
    }

    // The first entry in package order; the table must not be empty.
    std::pair<const Package*, V> first() const {
        const Package* package = order.begin()->package;
        return std::make_pair(package, values.find(package)->second.value);
    }

    // Calls f(package, value) for every entry, in package order.
    template <class F>
    void forEach(F f) const {
        for (const PackageOrderKey& key : order) f(key.package, values.find(key.package)->second.value);
    }

private:
    struct Entry {
        V value;
        uint64_t insertion;
    };
    std::unordered_map<const Package*, Entry> values;
    std::set<PackageOrderKey, PackageOrderLess> order;
    uint64_t next = 0;
};
