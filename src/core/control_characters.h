#pragma once

#include <string>

// Whether the text holds a byte below 0x20, or DEL: a character that would
// break a line of a file (escapeControls, core/log.h, escapes these and
// more). Outside text that must stay on one line of a file, a message or
// the log is checked with it.
inline bool hasControlCharacter(const std::string& text) {
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}
