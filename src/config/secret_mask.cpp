#include "config/secret_mask.h"

#include <algorithm>
#include <cctype>

const char* const kMaskedSecret = "***";

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// "NAME=value" where NAME looks like a setting name: masked when NAME is a
// secret's name or one of the secret settings, or always with everySetting.
std::string maskedAssignment(const std::string& word, const std::set<std::string>& secretSettings,
                             bool everySetting) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0) return word;
    const std::string name = word.substr(0, eq);
    if (!everySetting && !isSecretName(name) && secretSettings.count(trimmed(name)) == 0) return word;
    return word.substr(0, eq + 1) + kMaskedSecret;
}

// What an option's value holds, for the options whose values need masking.
enum class ValueKind { PLAIN, SECRET, SOURCE_DEFINITION, ASSIGNMENT };

const struct {
    const char* name;
    ValueKind kind;
} kMaskedOptions[] = {
    {"proxy-password", ValueKind::SECRET},
    {"add-source", ValueKind::SOURCE_DEFINITION},
    {"set-option", ValueKind::ASSIGNMENT},
};

// The kind of value of the option the parsers make of a typed name. Both
// take an unambiguous abbreviation of a long name ("--proxy-pa"), so the
// typed name counts for every option it abbreviates; an ambiguous one is
// refused by the parser, and masking its value as well loses nothing. No
// other option's full name abbreviates one of these.
ValueKind valueKind(const std::string& optionName) {
    if (optionName.empty()) return ValueKind::PLAIN;
    for (const auto& option : kMaskedOptions) {
        const std::string full = option.name;
        if (optionName.size() <= full.size() && full.compare(0, optionName.size(), optionName) == 0) return option.kind;
    }
    return isSecretName(optionName) ? ValueKind::SECRET : ValueKind::PLAIN;
}

// The masked form of an option's value, given the option's name.
std::string maskedOptionValue(const std::string& optionName, const std::string& value,
                              const std::set<std::string>& secretSettings, bool everySetting) {
    switch (valueKind(optionName)) {
    case ValueKind::SECRET: return kMaskedSecret;
    case ValueKind::SOURCE_DEFINITION: return maskedSourceDefinition(value);
    case ValueKind::ASSIGNMENT: return maskedAssignment(value, secretSettings, everySetting);
    case ValueKind::PLAIN: break;
    }
    return value;
}

} // namespace

bool isSecretName(const std::string& name) { return lowerCase(name).find("pass") != std::string::npos; }

std::string maskedValue(const std::string& name, const std::string& value) {
    return isSecretName(name) ? std::string(kMaskedSecret) : value;
}

std::string maskedSourceDefinition(const std::string& definition) {
    // Count the separating commas the way the list parser sees them: a comma
    // inside double quotes separates nothing.
    bool quoted = false;
    int commas = 0;
    for (size_t i = 0; i < definition.size(); ++i) {
        const char c = definition[i];
        if (c == '\\' && quoted) {
            ++i;
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted && ++commas == 4) return definition.substr(0, i + 1) + kMaskedSecret;
    }
    return definition;
}

std::string maskedCommandLine(const std::vector<std::string>& arguments, const std::set<std::string>& secretSettings,
                              bool everySetting) {
    std::string result;
    std::string pendingOption;   // an option whose value is the next word
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        std::string shown = word;
        if (!pendingOption.empty()) {
            shown = maskedOptionValue(pendingOption, word, secretSettings, everySetting);
            pendingOption.clear();
        } else if (word.compare(0, 2, "--") == 0 && word.size() > 2) {
            const size_t eq = word.find('=');
            const std::string name = word.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            if (eq != std::string::npos)
                shown = word.substr(0, eq + 1) +
                        maskedOptionValue(name, word.substr(eq + 1), secretSettings, everySetting);
            else if (valueKind(name) != ValueKind::PLAIN)
                pendingOption = name;
        } else if (i > 0) {
            shown = maskedAssignment(word, secretSettings, everySetting);
        }
        if (i > 0) result += ' ';
        result += shown;
    }
    return result;
}

std::string maskedUrl(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const size_t authority = scheme + 3;
    // The user part ends at the last '@' before the path: a password may hold '@' itself.
    const size_t pathStart = url.find_first_of("/?#", authority);
    const size_t at = url.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart - 1);
    if (at == std::string::npos || at < authority) return url;
    const size_t colon = url.find(':', authority);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon + 1) + kMaskedSecret + url.substr(at);
}

std::string maskedCommandLine(int argc, char** argv, const std::set<std::string>& secretSettings,
                              bool everySetting) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] == nullptr ? "" : argv[i]);
    return maskedCommandLine(arguments, secretSettings, everySetting);
}

std::string maskedSecrets(std::string text, const std::set<std::string>& secrets) {
    std::vector<std::string> ordered;
    for (const std::string& secret : secrets)
        if (secret.size() >= kShortestMaskedSecret) ordered.push_back(secret);
    // A secret that holds another one goes first, whole.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    const std::string mask = kMaskedSecret;
    for (const std::string& secret : ordered) {
        const bool wordStart = isWordCharacter(secret.front());
        const bool wordEnd = isWordCharacter(secret.back());
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
            const size_t end = at + secret.size();
            const bool continuesBefore = wordStart && at > 0 && isWordCharacter(text[at - 1]);
            const bool continuesAfter = wordEnd && end < text.size() && isWordCharacter(text[end]);
            if (continuesBefore || continuesAfter) {
                ++at;
                continue;
            }
            text.replace(at, secret.size(), mask);
            at += mask.size();
        }
    }
    return text;
}

std::vector<SecretOptionValue> secretOptionValues(const std::vector<std::string>& arguments) {
    std::vector<SecretOptionValue> found;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word == "--") break;
        if (word.compare(0, 2, "--") != 0 || word.size() <= 2) continue;
        const std::size_t eq = word.find('=');
        const std::string name = word.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        if (valueKind(name) != ValueKind::SECRET) continue;
        if (eq != std::string::npos) {
            found.push_back({i, i, eq + 1});
        } else if (i + 1 < arguments.size()) {
            found.push_back({i, i + 1, 0});
            ++i;
        }
    }
    return found;
}

std::vector<std::string> withoutSecretOptions(const std::vector<std::string>& arguments, std::string& lastValue) {
    lastValue.clear();
    std::vector<bool> dropped(arguments.size(), false);
    for (const SecretOptionValue& secret : secretOptionValues(arguments)) {
        dropped[secret.optionWord] = dropped[secret.valueWord] = true;
        lastValue = arguments[secret.valueWord].substr(secret.valueOffset);
    }
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (!dropped[i]) kept.push_back(arguments[i]);
    return kept;
}

void wipeSecretOptionValues(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] == nullptr ? "" : argv[i]);
    for (const SecretOptionValue& secret : secretOptionValues(arguments)) {
        char* word = argv[secret.valueWord];
        if (word == nullptr) continue;
        for (char* at = word + secret.valueOffset; *at != '\0'; ++at) *at = 'x';
    }
}
