#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "packages/dependency.h"

// Objects lie close together: mix the bits, or the low ones repeat. The
// upper half of the product depends on every bit below it, and takes two
// instructions where a full mix takes six: the resolver asks these tables
// millions of times.
inline size_t pointerSlot(const void* key, size_t mask) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(key) * 0x9e3779b97f4a7c15ULL) >> 32) & mask;
}

// Empties slot `gap` of a linear-probing table and moves later entries of
// its run back, so that every entry stays reachable from its home slot.
template <class Slot, class KeyOf>
void closeGap(std::vector<Slot>& slots, size_t gap, size_t mask, KeyOf keyOf) {
    for (size_t j = (gap + 1) & mask;; j = (j + 1) & mask) {
        const void* key = keyOf(slots[j]);
        if (key == nullptr) break;
        const size_t home = pointerSlot(key, mask);
        // The entry stays when its home lies cyclically in (gap, j].
        const bool stays = gap <= j ? (gap < home && home <= j) : (gap < home || home <= j);
        if (stays) continue;
        slots[gap] = slots[j];
        gap = j;
    }
    slots[gap] = Slot();
}

// A hash table from pointers (never null) to small values, for the
// resolver's tables that it empties and fills again in every pass: one
// array, linear probing, no allocation per entry, and clear() keeps the
// array.
template <class V>
class PointerMap {
public:
    PointerMap() : slots(16), mask(15) {}

    // The value of the key, or null.
    const V* find(const void* key) const {
        for (size_t i = slotOf(key);; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (slot.key == key) return &slot.value;
            if (slot.key == nullptr) return nullptr;
        }
    }
    V* find(const void* key) { return const_cast<V*>(static_cast<const PointerMap&>(*this).find(key)); }
    bool contains(const void* key) const { return find(key) != nullptr; }

    // The value of the key, added as `fresh` when missing; `added` tells which.
    V& insert(const void* key, const V& fresh, bool& added) {
        if (2 * (count + 1) > slots.size()) grow();
        for (size_t i = slotOf(key);; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (slot.key == key) {
                added = false;
                return slot.value;
            }
            if (slot.key == nullptr) {
                slot.key = key;
                slot.value = fresh;
                ++count;
                added = true;
                return slot.value;
            }
        }
    }
    // True when the key was new.
    bool insert(const void* key, const V& fresh = V()) {
        bool added = false;
        insert(key, fresh, added);
        return added;
    }

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    void clear() {
        if (count == 0) return;
        for (Slot& slot : slots) slot.key = nullptr;
        count = 0;
    }
    // Takes the key out, if it is in.
    void erase(const void* key) {
        for (size_t i = slotOf(key);; i = (i + 1) & mask) {
            if (slots[i].key == nullptr) return;
            if (slots[i].key != key) continue;
            closeGap(slots, i, mask, [](const Slot& slot) { return slot.key; });
            --count;
            return;
        }
    }

private:
    struct Slot {
        const void* key = nullptr;
        V value{};
    };

    size_t slotOf(const void* key) const { return pointerSlot(key, mask); }

    void grow() {
        std::vector<Slot> old(slots.size() * 2);
        old.swap(slots);
        mask = slots.size() - 1;
        count = 0;
        for (const Slot& slot : old) {
            if (slot.key != nullptr) insert(slot.key, slot.value);
        }
    }

    std::vector<Slot> slots;
    size_t mask;
    size_t count = 0;
};

// The keys alone, one pointer per slot.
class PointerSet {
public:
    PointerSet() : slots(16, nullptr), mask(15) {}
    template <class Iterator>
    PointerSet(Iterator first, Iterator last) : PointerSet() {
        for (; first != last; ++first) insert(*first);
    }

    bool contains(const void* key) const {
        for (size_t i = pointerSlot(key, mask);; i = (i + 1) & mask) {
            if (slots[i] == key) return true;
            if (slots[i] == nullptr) return false;
        }
    }
    // True when the key was new.
    bool insert(const void* key) {
        if (2 * (count + 1) > slots.size()) grow();
        for (size_t i = pointerSlot(key, mask);; i = (i + 1) & mask) {
            if (slots[i] == key) return false;
            if (slots[i] == nullptr) {
                slots[i] = key;
                ++count;
                return true;
            }
        }
    }
    size_t size() const { return count; }
    void clear() {
        if (count == 0) return;
        for (const void*& slot : slots) slot = nullptr;
        count = 0;
    }
    // Takes the key out, if it is in.
    void erase(const void* key) {
        for (size_t i = pointerSlot(key, mask);; i = (i + 1) & mask) {
            if (slots[i] == nullptr) return;
            if (slots[i] != key) continue;
            closeGap(slots, i, mask, [](const void* slot) { return slot; });
            --count;
            return;
        }
    }

private:
    void grow() {
        std::vector<const void*> old(slots.size() * 2, nullptr);
        old.swap(slots);
        mask = slots.size() - 1;
        count = 0;
        for (const void* key : old)
            if (key != nullptr) insert(key);
    }

    std::vector<const void*> slots;
    size_t mask;
    size_t count = 0;
};

// Requirements told apart as an unordered set of them would (Dependency::hash
// and Dependency::equals), each kept alive while it is in the set.
class DependencySet {
public:
    DependencySet() : slots(64), mask(63) {}

    bool contains(const DependencyPtr& dependency) const {
        const Dependency* wanted = dependency.get();
        return find(wanted, keyOf(wanted), hashOf(wanted));
    }
    // Nothing when an equal one is in the set.
    void insert(const DependencyPtr& dependency) {
        const Dependency* wanted = dependency.get();
        const Slot slot{keyOf(wanted), wanted, hashOf(wanted)};
        if (find(wanted, slot.key, slot.hash)) return;
        if (2 * (kept.size() + 1) > slots.size()) grow();
        placed.push_back(place(slot));
        kept.push_back(dependency);
    }
    void clear() {
        if (kept.empty()) return;
        for (Slot& slot : slots) slot.dependency = nullptr;
        kept.clear();
        placed.clear();
    }
    size_t size() const { return kept.size(); }
    // Takes out the requirements inserted after the first `count`, the last
    // first. No requirement that stays was placed after one that goes (the
    // slot was free when it was placed, and grow() places them in the same
    // order), so no probe of one that stays runs through a slot freed here.
    void truncate(size_t count) {
        while (kept.size() > count) {
            slots[placed.back()].dependency = nullptr;
            placed.pop_back();
            kept.pop_back();
        }
    }

private:
    // The key spares most lookups a call through the kept requirement,
    // which lies far from the table: requirements of one text share their
    // terms, and equal keys are equal requirements.
    struct Slot {
        const void* key = nullptr;
        const Dependency* dependency = nullptr;
        uint32_t hash = 0;
    };
    static const void* keyOf(const Dependency* dependency) {
        if (!dependency->isLogical()) return dependency;
        return static_cast<const DependencyLogical*>(dependency)->textKey();
    }
    // Requirements of one name that differ in the relation ("lib", "lib >=
    // 2.0") get different hashes: fewer of them are compared in full.
    static uint32_t hashOf(const Dependency* dependency) {
        if (!dependency->isLogical()) return dependency->hash();
        return static_cast<const DependencyLogical*>(dependency)->hashWithRelation();
    }

    bool find(const Dependency* wanted, const void* key, uint32_t hash) const {
        for (size_t i = slotOf(hash);; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (slot.dependency == nullptr) return false;
            if (slot.key == key) return true;
            if (slot.hash == hash && slot.dependency->doEquals(wanted)) return true;
        }
    }

    // The hashes of logical dependencies are their interned names' bits
    // turned and mixed with the relation: spread them over the slots.
    size_t slotOf(uint32_t hash) const { return static_cast<size_t>((hash * 0x9e3779b97f4a7c15ULL) >> 32) & mask; }

    uint32_t place(const Slot& slot) {
        size_t i = slotOf(slot.hash);
        while (slots[i].dependency != nullptr) i = (i + 1) & mask;
        slots[i] = slot;
        return static_cast<uint32_t>(i);
    }
    // The slots keep what placing needs: growing reads none of the
    // requirements, which lie far from the table.
    void grow() {
        std::vector<Slot> old(slots.size() * 2);
        old.swap(slots);
        mask = slots.size() - 1;
        for (uint32_t& at : placed) at = place(old[at]);
    }

    std::vector<Slot> slots;
    size_t mask;
    std::vector<DependencyPtr> kept;
    std::vector<uint32_t> placed;  // the slot of each kept requirement, in the same order
};
