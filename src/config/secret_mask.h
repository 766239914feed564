#pragma once

#include <set>
#include <string>
#include <vector>

// Copies of configuration values meant for the log: secrets appear as "***".
// The values themselves are never changed, only what is written about them.

extern const char* const kMaskedSecret;   // "***"

// True when the name of a key, setting or option contains "pass" in any case.
bool isSecretName(const std::string& name);

// The value, or "***" when the name is a secret's name.
std::string maskedValue(const std::string& name, const std::string& value);

// An additional-source definition (type,priority,url[,user,password]) with
// everything from the fifth field on, and the password of its URL, written
// as "***".
std::string maskedSourceDefinition(const std::string& definition);

// A URL with the password of its user part written as "***":
// "http://user:***@host/path". Other URLs are returned unchanged.
std::string maskedUrl(const std::string& url);

// True when a line of the text holds a URL with a password in its user part.
bool holdsUrlPassword(const std::string& text);

// Free text (a tool's output, a copy of a sources file) with the password of
// every URL's user part written as "***", whatever its length. A URL's
// authority ends at the first '/', '?', '#', blank, line end or quote after
// "://".
std::string maskedUrlPasswords(const std::string& text);

// The command line as a log shows it: values of options whose name is a
// secret's name, values of "--add-source" past the user field, NAME=value
// words whose NAME is a secret's name or one of `secretSettings` (the
// installation settings declared secret) and the passwords of URLs are
// masked, whatever their length.
// With `everySetting` every NAME=value word is masked: before the catalogue
// declares the settings' types, any of them may be a password.
// Words are joined by blanks.
std::string maskedCommandLine(const std::vector<std::string>& arguments,
                              const std::set<std::string>& secretSettings = {}, bool everySetting = false);
std::string maskedCommandLine(int argc, char** argv, const std::set<std::string>& secretSettings = {},
                              bool everySetting = false);

// Secrets shorter than this are not looked for in free text: masking a
// one-letter value everywhere would mask that letter in every word.
constexpr std::size_t kShortestMaskedSecret = 4;

// The text with every whole occurrence of each secret of at least
// kShortestMaskedSecret characters written as "***", the longest secrets
// first. An occurrence is whole unless it continues a word: a letter, digit
// or '_' right before it when the secret begins with one, or right after it
// when the secret ends with one.
std::string maskedSecrets(std::string text, const std::set<std::string>& secrets);

// The command line without the options whose values are secrets (each with
// its value); `lastValue` is the value of the last of them ("" when none).
std::vector<std::string> withoutSecretOptions(const std::vector<std::string>& arguments, std::string& lastValue);

// Overwrites, in the process's own argument memory, what the start banner
// masks (maskedCommandLine with every setting's value, up to a "--"), as
// database clients do: the process list (/proc/<pid>/cmdline, which every
// local user reads) shows a password given on the command line only until
// then, be it an option's, an installation setting's (whose type the
// catalogue declares only later) or a URL's. Each value keeps its length,
// written as "x"s. The caller keeps a copy of the arguments first.
void wipeSecretOptionValues(int argc, char** argv);
