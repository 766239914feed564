#pragma once

#include "messages/messages.h"

// One catalogue entry: a message key and its text.
struct MessageEntry {
    const char* key;
    const char* text;
};

// Stores the entries in table order, replacing texts already stored.
template <size_t N>
void fillFromTable(MessageMap& m, const MessageEntry (&table)[N]) {
    for (const MessageEntry& entry : table) m[entry.key] = entry.text;
}
