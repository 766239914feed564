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

template <std::size_t N>
constexpr bool listedIn(const char* key, const MessageEntry (&table)[N], std::size_t from) {
    for (std::size_t i = from; i < N; ++i)
        if (sameKey(key, table[i].key)) return true;
    return false;
}

// True when no key stands twice in the tables together.
template <std::size_t N, typename... Rest>
constexpr bool keysAreUnique(const MessageEntry (&first)[N], const Rest&... rest) {
    for (std::size_t i = 0; i < N; ++i) {
        if (listedIn(first[i].key, first, i + 1)) return false;
        if ((listedIn(first[i].key, rest, 0) || ...)) return false;
    }
    if constexpr (sizeof...(Rest) == 0) {
        return true;
    } else {
        return keysAreUnique(rest...);
    }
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
