/*
 * Fills in LOCALE references in configuration text: expandVariables builds a one-entry table from
 * the current locale, and expandBracketed asks it for each bracketed name.
 */
#include "config/variables.h"

#include <map>

#include "messages/messages.h"

std::string localeBase() {
    const std::string& locale = Messages::getLocale();
    return locale.substr(0, locale.find('.'));
}

namespace {

// Recomputed for every expansion, so that LOCALE follows the current locale.
std::map<std::string, std::string> variables() {
    std::string locale = localeBase();
    // "de_DE" becomes "de-DE"; "de" and "ast_ES" stay as they are.
    if (locale.size() > 3 && locale[2] == '_') locale[2] = '-';
    return {{"LOCALE", locale}};
}

} // namespace

void expandVariables(std::string& text) {
    const std::map<std::string, std::string> table = variables();
    expandBracketed(text, [&](const std::string& name, std::string& value) {
        auto it = table.find(name);
        if (it == table.end()) return false;
        value = it->second;
        return true;
    });
}
