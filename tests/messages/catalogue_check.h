#pragma once

// The checker of the translated catalogues: what every locale text must keep
// of the English text of its key, judged rule by rule over the catalogues'
// data files, which the build turns into the program's tables.
// catalogue_check_test.cpp says how a locale is added.

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "messages/message_file.h"
#include "messages/messages.h"

namespace catalogue_check {

using FillFunction = void (*)(MessageMap&);

enum Group { General, Web, Errors, GroupCount };

enum class Rule {
    Coverage = 1,
    Placeholders,
    Edges,
    Tokens,
    Web,
    Encoding,
    Quoted,
    English,
    Help,
    Spacing,
    Script,
};

// "3 edges": the number and the word the failures and the deviation files use.
std::string ruleName(Rule rule);

// The script of a Chinese catalogue: no character of the other one.
enum class HanScript { Any, Simplified, Traditional };

// What a family of locales shares: the rules on which the families differ.
struct Frame {
    std::string name;
    // Numbered placeholders (%1%..%3%) each at least once, in any order;
    // otherwise in the order of the English text, like the others.
    bool numberedInAnyOrder = false;
    // Script strings may hold an apostrophe escaped as \'.
    bool escapedApostrophes = false;
    // A text has as many lines as its English text.
    bool keepsLineCount = false;
    // Beyond ASCII only U+00A0..U+00FF.
    bool latin1Only = false;
    // French spacing: a no-break space U+00A0 only before ":", ";", "?" and
    // "!" or inside guillemets, and one before every mark of a text that has
    // a space before one of its marks with it.
    bool frenchSpacing = false;
    // Simplified Chinese holds no character that has a simplified form of its
    // own, Traditional Chinese none that is such a simplified form; neither
    // doubles a Han character where its deviations do not name the pair.
    HanScript han = HanScript::Any;
    // Keys whose text is the English one in every locale of the frame.
    std::set<std::string> sameAsEnglish;
    // Tokens of an English text that the frame lets a locale translate: key, token.
    std::vector<std::pair<std::string, std::string>> translatableTokens;
};

const Frame& frameJaNlRuZh();
const Frame& frameTwPlBrKoDe();
const Frame& frameEsFrIt();
// The French locale's frame: that of es_ES, fr_FR and it_IT with French spacing.
const Frame& frameFr();
// The Chinese locales' frames: their families' with the script rule.
const Frame& frameZhCN();
const Frame& frameZhTW();

// The keys every locale holds, group by group: every key of the English
// catalogue, in the group of its English data file (en_US_general and
// en_US_usage are the general group; a key the errors file holds too is an
// error key, as the errors group is filled last).
using KeyLists = std::array<std::vector<std::string>, GroupCount>;
const KeyLists& catalogueKeys();

// The keys the program's sources look up: the quoted keys that stand as the
// first argument of Messages::get, messageFormat or textFormat, or of any
// function of src/ whose first parameter is a key (its name ends in "key" or
// "Key"), ternary choices included. Key -> "<file>:<line>" of its first use.
std::map<std::string, std::string> keysNamedBySources();
// The same over the given texts (path -> content), for the checker's own tests.
std::map<std::string, std::string> keysNamedIn(const std::map<std::string, std::string>& sources);

// One row of the checker: a locale name as the catalogue selects it, its
// frame and its three fill functions.
struct LocaleRow {
    const char* name;
    const Frame* frame;
    FillFunction fills[GroupCount];
};

// The twelve translated locales, by frame.
const std::vector<LocaleRow>& locales();

// The short code of the row ("ja_JP"), which names its data folder.
std::string codeOf(const LocaleRow& row);

// A row of the locale's list of accepted deviations: the rule, the key and,
// for some rules, what exactly may differ (a token, "leading" or "trailing").
struct Deviation {
    Rule rule;
    std::string key;
    std::string detail;
    int line = 0;
    bool used = false;
};

// A row the locale's style guide fixes word for word: the key, how the text
// must hold it ('=' whole, '^' at its start, '$' at its end, '~' anywhere)
// and the quoted bytes.
struct QuotedRow {
    std::string key;
    char how = '=';
    std::string text;
    int line = 0;
};

// The locale's data files under tests/data/messages/<code>/: deviations.txt
// and quoted_rows.txt (both optional). Lines that cannot be read land in
// `problems`.
struct LocaleData {
    std::vector<Deviation> deviations;
    std::vector<QuotedRow> quoted;
    std::vector<std::string> problems;
};

LocaleData readLocaleData(const std::string& folder);
// The same from texts (the checker's own tests).
LocaleData parseLocaleData(const std::string& deviations, const std::string& quoted);

struct Failure {
    std::string key;
    Rule rule;
    std::string detail;
    std::string place;   // "<data file>:<line>" of the key's entry, when it has one
};

// The locale's three groups.
struct Tables {
    MessageMap groups[GroupCount];
    std::map<std::string, std::string> places;   // key -> "<data file>:<line>"
    std::vector<std::string> problems;           // lines of the data files that cannot be read
    bool empty() const;
};

// The path of a catalogue's data file: "en_US_web" is src/messages/en_US_web.texts,
// "de_DE_web" src/messages/locales/de_DE_web.texts.
std::string dataFileOf(const std::string& catalogue);

// A catalogue's entries as its data file holds them, and the file's faults.
MessageFile readDataFile(const std::string& catalogue);

// The locale's three data files (<code>_general, _web and _errors) as they
// stand; a file that is missing or holds no text is a problem of the tables.
Tables readTables(const LocaleRow& row);
// The same through `read` (a catalogue's name -> its file), for the checker's own tests.
Tables readTables(const std::string& code, const std::function<MessageFile(const std::string&)>& read);

// The English catalogue as every catalogue starts, from its data files:
// general (with the command-line help), web, errors.
MessageMap englishCatalogue();

// Every failure of the tables against the frame, the English catalogue and
// the locale's data; deviations that excused a failure are marked used, and
// deviations that excused none are failures themselves.
std::vector<Failure> check(const Frame& frame, const Tables& tables, const MessageMap& english, LocaleData& data);

// "err_rc_param [3 edges]: ...", for a test's failure message.
std::string describe(const Failure& failure);

} // namespace catalogue_check
