#pragma once

#include <cstddef>

#include "messages/messages.h"

// One catalogue entry: a message key and its text.
struct MessageEntry {
    const char* key;
    const char* text;
};

namespace message_table_detail {

constexpr bool sameKey(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// FNV-1a over the key's bytes.
constexpr unsigned long long keyHash(const char* key) {
    unsigned long long hash = 14695981039346656037ull;
    for (; *key != '\0'; ++key) {
        hash ^= static_cast<unsigned char>(*key);
        hash *= 1099511628211ull;
    }
    return hash;
}

struct HashedKey {
    unsigned long long hash = 0;
    const char* key = "";
};

// Heap sort by hash: constant evaluation has no std::sort in C++17.
constexpr void siftDown(HashedKey* keys, std::size_t root, std::size_t count) {
    for (;;) {
        std::size_t child = 2 * root + 1;
        if (child >= count) return;
        if (child + 1 < count && keys[child].hash < keys[child + 1].hash) ++child;
        if (!(keys[root].hash < keys[child].hash)) return;
        const HashedKey held = keys[root];
        keys[root] = keys[child];
        keys[child] = held;
        root = child;
    }
}

constexpr void sortByHash(HashedKey* keys, std::size_t count) {
    for (std::size_t i = count / 2; i > 0; --i) siftDown(keys, i - 1, count);
    for (std::size_t end = count; end > 1; --end) {
        const HashedKey held = keys[0];
        keys[0] = keys[end - 1];
        keys[end - 1] = held;
        siftDown(keys, 0, end - 1);
    }
}

// True when no key stands twice in the tables together. The keys are sorted
// by their hashes, so only keys of equal hash are compared by text: a check
// of every pair made each catalogue file take seconds to compile.
template <std::size_t... N>
constexpr bool keysAreUnique(const MessageEntry (&... tables)[N]) {
    constexpr std::size_t total = (N + ... + 0);
    HashedKey keys[total + 1] = {};
    std::size_t count = 0;
    auto add = [&keys, &count](const auto& table) {
        for (const MessageEntry& entry : table) keys[count++] = HashedKey{keyHash(entry.key), entry.key};
    };
    (add(tables), ...);
    sortByHash(keys, count);
    for (std::size_t first = 0; first < count; ++first)
        for (std::size_t other = first + 1; other < count && keys[other].hash == keys[first].hash; ++other)
            if (sameKey(keys[first].key, keys[other].key)) return false;
    return true;
}

} // namespace message_table_detail

// Stores the entries of the tables in order, replacing texts already stored.
// The tables of one fill function are compile-time constants, checked here to
// hold every key once: a key listed twice would silently lose one text.
template <const auto&... tables>
void fillFromTables(MessageMap& m) {
    static_assert(message_table_detail::keysAreUnique(tables...), "a message key is listed twice");
    auto store = [&m](const auto& table) {
        for (const MessageEntry& entry : table) m[entry.key] = entry.text;
    };
    (store(tables), ...);
}
