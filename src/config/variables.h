#pragma once

#include <string>

// The message locale up to its first ".".
std::string localeBase();

// Replaces "[NAME]" references to variables (only LOCALE: the message
// locale up to its first ".", with a "_" in third place made a "-") in place.
void expandVariables(std::string& text);

// Scans the text for "[name]" references and replaces those that `lookup`
// (name, value&) -> bool resolves. The scan resumes right after an inserted
// value (so "[x][y]" with an empty x still reaches y, and a value is never
// expanded twice), and after the "]" of a name it leaves.
template <typename Lookup>
void expandBracketed(std::string& text, Lookup lookup) {
    size_t pos = 0;
    for (;;) {
        const size_t open = text.find('[', pos);
        if (open == std::string::npos) return;
        const size_t close = text.find(']', open);
        if (close == std::string::npos) return;
        std::string value;
        if (!lookup(text.substr(open + 1, close - open - 1), value)) {
            pos = close;
            continue;
        }
        text.replace(open, close - open + 1, value);
        pos = open + value.size();
    }
}
