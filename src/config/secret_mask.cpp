#include "config/secret_mask.h"

#include <cctype>

const char* const kMaskedSecret = "***";

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "NAME=value" where NAME looks like a setting name: masked when NAME is a
// secret's name.
std::string maskedAssignment(const std::string& word) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0) return word;
    if (!isSecretName(word.substr(0, eq))) return word;
    return word.substr(0, eq + 1) + kMaskedSecret;
}

bool namesAddSource(const std::string& optionName) {
    // getopt_long takes any unambiguous prefix; "--add" is already one.
    static const std::string full = "add-source";
    return optionName.size() >= 3 && full.compare(0, optionName.size(), optionName) == 0;
}

bool namesSetOption(const std::string& optionName) {
    static const std::string full = "set-option";
    return optionName.size() >= 5 && full.compare(0, optionName.size(), optionName) == 0;
}

// The masked form of an option's value, given the option's name.
std::string maskedOptionValue(const std::string& optionName, const std::string& value) {
    if (isSecretName(optionName)) return kMaskedSecret;
    if (namesAddSource(optionName)) return maskedSourceDefinition(value);
    if (namesSetOption(optionName)) return maskedAssignment(value);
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

std::string maskedCommandLine(const std::vector<std::string>& arguments) {
    std::string result;
    std::string pendingOption;   // an option whose value is the next word
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        std::string shown = word;
        if (!pendingOption.empty()) {
            shown = maskedOptionValue(pendingOption, word);
            pendingOption.clear();
        } else if (word.compare(0, 2, "--") == 0 && word.size() > 2) {
            const size_t eq = word.find('=');
            const std::string name = word.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            if (eq != std::string::npos)
                shown = word.substr(0, eq + 1) + maskedOptionValue(name, word.substr(eq + 1));
            else if (isSecretName(name) || namesAddSource(name) || namesSetOption(name))
                pendingOption = name;
        } else if (i > 0) {
            shown = maskedAssignment(word);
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

std::string maskedCommandLine(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] == nullptr ? "" : argv[i]);
    return maskedCommandLine(arguments);
}
