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

// Where a secret lies in a text: from `begin` to `end`. An empty span
// still counts: "NAME=" of a secret setting shows as "NAME=***" as well.
struct Span {
    size_t begin;
    size_t end;
};
using Spans = std::vector<Span>;

// The text with each span (in order, none overlapping) written as "***".
std::string masked(const std::string& text, const Spans& spans) {
    std::string shown;
    size_t from = 0;
    for (const Span& span : spans) {
        shown += text.substr(from, span.begin - from) + kMaskedSecret;
        from = span.end;
    }
    return shown + text.substr(from);
}

// The password of the URL whose "://" stands at `scheme`: from after the
// user part's ':' to the authority's last '@' (a password may hold '@'
// itself); the authority ends at the first of `authorityEnds`.
Spans passwordOfUrlAt(const std::string& text, size_t scheme, const char* authorityEnds) {
    const size_t authority = scheme + 3;
    const size_t end = std::min(text.find_first_of(authorityEnds, authority), text.size());
    const size_t at = end == authority ? std::string::npos : text.rfind('@', end - 1);
    if (at == std::string::npos || at < authority) return {};
    const size_t colon = text.find(':', authority);
    if (colon == std::string::npos || colon > at) return {};
    return {{colon + 1, at}};
}

// The password of the user part of the text's first URL.
Spans urlSecret(const std::string& text) {
    const size_t scheme = text.find("://");
    if (scheme == std::string::npos) return {};
    return passwordOfUrlAt(text, scheme, "/?#");
}

// "NAME=value" where NAME looks like a setting name: the value is secret
// when NAME is a secret's name or one of the secret settings, or always
// with everySetting.
Spans assignmentSecret(const std::string& word, const std::set<std::string>& secretSettings, bool everySetting) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0) return {};
    const std::string name = word.substr(0, eq);
    if (!everySetting && !isSecretName(name) && secretSettings.count(trimmed(name)) == 0) return {};
    return {{eq + 1, word.size()}};
}

// A word that may be a setting's assignment, else a URL.
Spans assignmentOrUrlSecret(const std::string& word, const std::set<std::string>& secretSettings, bool everySetting) {
    Spans spans = assignmentSecret(word, secretSettings, everySetting);
    return spans.empty() ? urlSecret(word) : spans;
}

// type,priority,url[,user,password]: everything from the fifth field on,
// and a password in the URL.
Spans sourceDefinitionSecret(const std::string& definition) {
    // Count the separating commas the way the list parser sees them: a comma
    // inside double quotes separates nothing.
    bool quoted = false;
    int commas = 0;
    size_t fifth = std::string::npos;
    for (size_t i = 0; i < definition.size() && fifth == std::string::npos; ++i) {
        const char c = definition[i];
        if (c == '\\' && quoted) {
            ++i;
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted && ++commas == 4) fifth = i + 1;
    }
    Spans spans = urlSecret(definition.substr(0, fifth));
    if (fifth != std::string::npos) spans.push_back({fifth, definition.size()});
    return spans;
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

// The secrets of an option's value, given the option's name.
Spans optionValueSecret(const std::string& optionName, const std::string& value,
                        const std::set<std::string>& secretSettings, bool everySetting) {
    switch (valueKind(optionName)) {
    case ValueKind::SECRET: return {{0, value.size()}};
    case ValueKind::SOURCE_DEFINITION: return sourceDefinitionSecret(value);
    case ValueKind::ASSIGNMENT: return assignmentOrUrlSecret(value, secretSettings, everySetting);
    case ValueKind::PLAIN: break;
    }
    return urlSecret(value);
}

// Moves the spans of a value that starts at `offset` of its word.
Spans shifted(Spans spans, size_t offset) {
    for (Span& span : spans) span.begin += offset, span.end += offset;
    return spans;
}

// The secrets of each word of a command line, as maskedCommandLine shows
// them; words after `stop` (when given) are positional and hold none.
std::vector<Spans> commandLineSecrets(const std::vector<std::string>& arguments,
                                      const std::set<std::string>& secretSettings, bool everySetting,
                                      const char* stop = nullptr) {
    std::vector<Spans> secrets(arguments.size());
    std::string pendingOption;   // an option whose value is the next word
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (!pendingOption.empty()) {
            secrets[i] = optionValueSecret(pendingOption, word, secretSettings, everySetting);
            pendingOption.clear();
        } else if (stop != nullptr && word == stop) {
            break;
        } else if (word.compare(0, 2, "--") == 0 && word.size() > 2) {
            const size_t eq = word.find('=');
            const std::string name = word.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            if (eq != std::string::npos)
                secrets[i] = shifted(optionValueSecret(name, word.substr(eq + 1), secretSettings, everySetting), eq + 1);
            else if (valueKind(name) != ValueKind::PLAIN)
                pendingOption = name;
        } else {
            secrets[i] = assignmentOrUrlSecret(word, secretSettings, everySetting);
        }
    }
    return secrets;
}

} // namespace

bool isSecretName(const std::string& name) { return lowerCase(name).find("pass") != std::string::npos; }

std::string maskedValue(const std::string& name, const std::string& value) {
    return isSecretName(name) ? std::string(kMaskedSecret) : value;
}

std::string maskedSourceDefinition(const std::string& definition) {
    return masked(definition, sourceDefinitionSecret(definition));
}

std::string maskedCommandLine(const std::vector<std::string>& arguments, const std::set<std::string>& secretSettings,
                              bool everySetting) {
    const std::vector<Spans> secrets = commandLineSecrets(arguments, secretSettings, everySetting);
    std::string result;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) result += ' ';
        result += masked(arguments[i], secrets[i]);
    }
    return result;
}

std::string maskedUrl(const std::string& url) { return masked(url, urlSecret(url)); }

bool holdsUrlPassword(const std::string& text) {
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (!urlSecret(text.substr(start, end - start)).empty()) return true;
        start = end + 1;
    }
    return false;
}

std::string maskedUrlPasswords(const std::string& text) {
    Spans spans;
    for (size_t scheme = text.find("://"); scheme != std::string::npos; scheme = text.find("://", scheme + 3))
        for (const Span& span : passwordOfUrlAt(text, scheme, "/?#\"' \t\r\n")) spans.push_back(span);
    return masked(text, spans);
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

namespace {

// A secret value on a command line: the value of an option whose name is a
// secret's (as maskedCommandLine finds them), given as the next word or after
// "=" in the option's own word.
struct SecretOptionValue {
    std::size_t optionWord;    // the index of the option's word
    std::size_t valueWord;     // the index of the word that holds the value
    std::size_t valueOffset;   // where in that word the value begins
};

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

} // namespace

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
    const std::vector<Spans> secrets = commandLineSecrets(arguments, {}, true, "--");
    for (size_t i = 0; i < secrets.size(); ++i) {
        if (argv[i] == nullptr) continue;
        for (const Span& span : secrets[i])
            for (size_t at = span.begin; at < span.end; ++at) argv[i][at] = 'x';
    }
}
