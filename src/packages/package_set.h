#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "packages/package.h"
#include "packages/pointer_table.h"

// A set of packages as one bit per serial number: a question costs one
// memory access to a table that a repository's packages keep small (a bit
// each), and a copy copies the bits. Packages without a serial go to a
// hash table beside it. A set must not outlive the packages it holds: a
// package made after one of them is deleted may take its serial.
class PackageSet {
public:
    bool contains(const Package* package) const {
        const uint32_t serial = package->getSerial();
        if (serial == Package::noSerial) return others.contains(package);
        const size_t word = serial / 64;
        return word < bits.size() && ((bits[word] >> (serial % 64)) & 1) != 0;
    }
    // True when the package was new.
    bool insert(const Package* package) {
        const uint32_t serial = package->getSerial();
        if (serial == Package::noSerial) return others.insert(package);
        const size_t word = serial / 64;
        if (word >= bits.size()) bits.resize(std::max(word + 1, std::min(2 * bits.size(), Package::serialsIssued() / 64 + 1)), 0);
        const uint64_t bit = uint64_t(1) << (serial % 64);
        if ((bits[word] & bit) != 0) return false;
        bits[word] |= bit;
        return true;
    }
    // Takes the package out, if it is in.
    void erase(const Package* package) {
        const uint32_t serial = package->getSerial();
        if (serial == Package::noSerial) {
            others.erase(package);
            return;
        }
        const size_t word = serial / 64;
        if (word < bits.size()) bits[word] &= ~(uint64_t(1) << (serial % 64));
    }
    // What the bits take: they grow to the highest serial inserted.
    size_t tableBytes() const { return bits.capacity() * sizeof(uint64_t); }
    void clear() {
        std::fill(bits.begin(), bits.end(), 0);
        others.clear();
    }

private:
    std::vector<uint64_t> bits;
    PointerSet others;
};

// Values by package: in a table by serial (one slot a package, which grows
// to the serials in use), and in a hash map for the packages without a
// serial, or for every package while the table is off (a map costs less
// where few packages are asked about). A slot the table never set, and the
// entry a map makes, hold `absent`.
template <class V>
class SerialMap {
public:
    SerialMap(V absent, bool bySerial) : absent(absent), bySerial(bySerial) {}
    void useSerials() { bySerial = true; }

    // The package's value, made `absent` where it had none.
    V& at(const Package* package) {
        const uint32_t serial = package->getSerial();
        if (!bySerial || serial == Package::noSerial) {
            bool added = false;
            return others.insert(package, absent, added);
        }
        if (serial >= table.size()) table.resize(tableSizeFor(serial, table.size()), absent);
        return table[serial];
    }
    // Null where the package has no slot yet.
    const V* find(const Package* package) const {
        const uint32_t serial = package->getSerial();
        if (!bySerial || serial == Package::noSerial) return others.find(package);
        return serial < table.size() ? &table[serial] : nullptr;
    }
    // Forgets the map's entries; the table keeps its values.
    void clearMap() { others.clear(); }

private:
    V absent;
    bool bySerial;
    std::vector<V> table;
    PointerMap<V> others;
};
