/*
 * Holds a locale's message texts against the English catalogue and reports where they break one of
 * the rules. The texts are read per group into Tables, and the locale's deviations and quoted rows
 * into LocaleData. check() then hands both to a Checker, which runs its rules over the texts and
 * gathers Failures. A failure that a deviation matches is dropped and the deviation marked as
 * used, so unused deviations can be reported only once the rules have run. Apart from that,
 * keysNamedIn() scans C++ sources for the message keys that their lookups name.
 */
#include "catalogue_check.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include <boost/format.hpp>
#include <boost/regex.hpp>

#include "core/terminal_text.h"
#include "english_catalogue_expected.h"
#include "support/test_support.h"
#include "support/text_width.h"

namespace catalogue_check {

namespace {

// Indexed by Group, so the order must be that of the enum. The words are also part of the
// catalogue names: readTables() joins the code "de_DE" and "web" to "de_DE_web".
const char* const kGroupNames[GroupCount] = {"general", "web", "errors"};

// Ties a rule to the word that deviations.txt uses for it. parseLocaleData() looks rows up by the
// word, ruleName() by the rule; a rule without a row would be shown as "?" and could not be named
// in a deviation.
struct RuleWord {
    Rule rule;
    const char* word;
    bool deviable;  // a locale's list may excuse a failure of the rule
};

// Where the last column is false, parseLocaleData() turns a deviation into a problem and does not
// store it, so such a failure is reported whatever the locale's list says.
const RuleWord kRuleWords[] = {
    {Rule::Coverage, "coverage", false}, {Rule::Placeholders, "placeholders", false}, {Rule::Edges, "edges", true},
    {Rule::Tokens, "tokens", true},      {Rule::Web, "web", true},                    {Rule::Encoding, "encoding", true},
    {Rule::Quoted, "quoted", false},     {Rule::English, "english", true},            {Rule::Help, "help", true},
    {Rule::Spacing, "spacing", true},   {Rule::Script, "script", true},
};

// The texts that pages put into single-quoted script strings; the first four
// are the confirmations of the cancel links.
const char* const kConfirmations[] = {"web_install_cancel_confirm", "web_iup_cancel_confirm", "web_ac_cancel_confirm",
                                      "web_uc_cancel_confirm"};
// web() reaches scriptString() through this list alone, so a confirmation has to stand here as
// well as in kConfirmations; there it only gets the further tests for markup and line breaks.
const char* const kScriptTexts[] = {
    "web_install_cancel_confirm",          "web_iup_cancel_confirm",
    "web_ac_cancel_confirm",               "web_uc_cancel_confirm",
    "web_show_only_installed",             "web_components_to_be_installed",
    "web_components_to_be_removed",        "web_components_dropdown_to_install",
    "web_components_dropdown_delete",      "web_components_dropdown_leave_installed",
    "web_components_dropdown_do_not_install", "web_components_uninstall_not_supported",
    "web_components_group_hint_selected",
};
// General texts that pages insert unescaped, as they do the web texts.
const char* const kPageTexts[] = {"examine_presetup", "examine_skip_yesno", "warning_old_patch_is_not_reinstalled",
                                  "releases_reporter_list_empty"};

// The sections of the legacy help: a title, options at four blanks, their
// descriptions from the 26th column.
const char* const kHelpSections[] = {
    "usage_download", "usage_proxy",      "usage_selectors", "usage_install", "usage_remove",  "usage_upgrade",
    "usage_no_warn",  "usage_list",       "usage_automation", "usage_web",    "usage_override", "usage_console",
    "usage_feedback", "usage_logging",    "usage_help",      "usage_obsolete",
};
// Further help texts that a terminal shows as they stand.
const char* const kHelpTexts[] = {
    "usage_header", "usage_end", "usage_commands", "usage_cmd_list_tail", "usage_cmd_install_tail",
    "usage_cmd_upgrade_tail", "usage_cmd_update_tail", "usage_selector", "usage_components", "usage_product",
    "usage_cmd_add_remove_tail",
};
// The program wraps the help to the terminal, 80 columns where it is none;
// only a word wider than that is cut.
const int kTerminalWidth = 80;
// The number of columns in front of a description, not its one-based column: 25 columns before it
// put its first character into the 26th.
const int kDescriptionColumn = 25;

// The parts of each command's help description, joined and formatted as one text.
const std::vector<std::vector<const char*>> kCommandDescriptions = {
    {"usage_cmd_add", "usage_components", "usage_product", "usage_cmd_add_remove_tail"},
    {"usage_cmd_remove", "usage_components", "usage_product", "usage_cmd_add_remove_tail"},
    {"usage_cmd_update", "usage_product", "usage_cmd_update_tail"},
    {"usage_cmd_upgrade", "usage_selector", "usage_cmd_upgrade_tail"},
    {"usage_cmd_install", "usage_components", "usage_selector", "usage_cmd_install_tail"},
    {"usage_cmd_list", "usage_selector", "usage_cmd_list_tail"},
};

// Upper-case identifiers without an underscore that the English texts use:
// configuration keys, the words of the command synopsis, action names.
const char* const kBareIdentifiers[] = {"SOURCE",    "TARGET",     "COMMAND", "OPTIONS", "PRODUCT",
                                        "SELECTOR", "COMPONENTS", "PREP",    "POST",    "NULL"};
// Unlike the bare identifiers above, these may begin a hyphenated compound in a translation;
// Checker::tokens() asks for that by looking the token up in this list.
const char* const kProductWords[] = {"Talvo", "Orventhal", "Tamsorine", "KX", "Lumo"};

// The key is a std::string, so the comparison with the array's pointers is one of contents and not
// of addresses.
bool contains(const char* const* begin, const char* const* end, const std::string& key) {
    return std::find(begin, end, key) != end;
}
// Takes the length from the array type, so a list can grow without a count to keep in step. It
// needs a real array; a pointer does not match.
template <size_t N>
bool contains(const char* const (&list)[N], const std::string& key) {
    return contains(list, list + N, key);
}

// Makes line feeds, tabs and carriage returns visible, so that a failure stays on one line and a
// difference in blanks can be seen. Backslashes and quotes of the text pass unchanged: the result
// is for reading, not for parsing back.
std::string shown(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return "\"" + out + "\"";
}

// Splits at line feeds and keeps empty lines. A text that ends with a line feed gives an empty
// last line, "a\n" becoming "a" and "", and an empty text gives one empty line; help() skips such
// rows in its layout test.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// ---- Placeholders ------------------------------------------------------

struct Placeholders {
    std::vector<std::string> all;       // in order
    std::vector<std::string> stray;     // what follows a "%" that opens no placeholder
};

// Looks at up to four characters from each "%". "%1% of %s" gives the placeholders "%1%" and "%s",
// while "100% sure" gives the stray "% su". Numbers beyond 3 are stray too, and so is a doubled
// "%%".
Placeholders placeholdersOf(const std::string& text) {
    Placeholders p;
    for (std::string::size_type at = text.find('%'); at != std::string::npos; at = text.find('%', at)) {
        const std::string rest = text.substr(at, 4);
        if (rest.compare(0, 2, "%s") == 0) {
            p.all.push_back("%s");
            at += 2;
        } else if (rest == "%.2f") {
            p.all.push_back("%.2f");
            at += 4;
        } else if (rest.size() >= 3 && rest[1] >= '1' && rest[1] <= '3' && rest[2] == '%') {
            p.all.push_back(rest.substr(0, 3));
            at += 3;
        } else {
            p.stray.push_back(rest);
            // Moves on by the "%" alone, so that another "%" right behind it is still examined as
            // a possible placeholder.
            at += 1;
        }
    }
    return p;
}

// Tells the three forms of placeholdersOf() apart by shape: "%1%" has three characters and ends in
// "%", "%s" has two and "%.2f" four. It is not meant for other strings.
bool isNumbered(const std::string& placeholder) { return placeholder.size() == 3 && placeholder.back() == '%'; }

// Keeps the numbered placeholders, or with `wanted` false the others, in their order in the text.
// placeholders() needs the two kinds apart because only the numbered ones may change places.
std::vector<std::string> numbered(const std::vector<std::string>& all, bool wanted) {
    std::vector<std::string> out;
    for (const std::string& p : all)
        if (isNumbered(p) == wanted) out.push_back(p);
    return out;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : " ") + item;
    return "[" + out + "]";
}

// Formats like the callers do: `count` values, surplus values allowed or not.
// Empty when the format library accepts the text, else its complaint.
std::string formatProblem(const std::string& text, int count, bool surplusAllowed) {
    // The library reports by exception: a malformed text when the format is built, a surplus value
    // when it is fed in, a missing one when the result is asked for. All three must therefore
    // happen inside the try block.
    try {
        boost::format format(text);
        // The bit is set in all_error_bits, so the exclusive or clears it: surplus values are
        // ignored, while the other errors still throw.
        if (surplusAllowed) format.exceptions(boost::io::all_error_bits ^ boost::io::too_many_args_bit);
        // The library writes any streamable value for either kind of placeholder, so one number
        // serves "%s", "%1%" and "%.2f" alike.
        for (int i = 0; i < count; ++i) format % 1.5;
        // The string is not used; asking for it is what makes the library complain about a
        // placeholder that got no value.
        format.str();
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}

// ---- Edges --------------------------------------------------------------

std::string leadingBlanks(const std::string& text) { return text.substr(0, std::min(text.size(), text.find_first_not_of(" \n"))); }

// The text with no blank left directly before a line feed: what a text that
// ends its lines with " \n" has in common with one that ends them with "\n".
std::string withoutBlanksBeforeBreaks(std::string text) {
    // Searches from the start again after each erased blank, so a run of blanks goes one by one:
    // "a  \n" becomes "a \n" and then "a\n".
    for (std::string::size_type at; (at = text.find(" \n")) != std::string::npos;) text.erase(at, 1);
    return text;
}

// Blanks and line feeds count, tabs do not: "Done. \n" gives " \n". A text of nothing but blanks
// is returned whole, so it is its own leading and its own trailing part.
std::string trailingBlanks(const std::string& text) {
    const std::string::size_type last = text.find_last_not_of(" \n");
    return last == std::string::npos ? text : text.substr(last + 1);
}

// ---- Tokens -------------------------------------------------------------

struct Token {
    // The kind decides how Checker::tokens() looks for the token: a legend has to begin the
    // translation, the tags have to be the same sequence, an address may gain a language segment,
    // and a word has to stand by itself.
    enum Kind { Word, Legend, Tags, Url } kind;
    std::string text;
    // The order that std::set needs. The kind comes first, so equal texts of different kinds stay
    // two tokens and each gets its own test.
    bool operator<(const Token& other) const {
        return kind != other.kind ? kind < other.kind : text < other.text;
    }
};

// The look-behind keeps a double hyphen inside a word or a longer row of hyphens from opening an
// option. The name ends before a "=", so a value shown behind it may be translated.
const boost::regex kOption(R"((?<![A-Za-z0-9_-])--[a-z][a-z0-9]*(?:-[a-z0-9]+)*)");
const boost::regex kLegend(R"(^\([A-Z]\) )");
const boost::regex kPageField(R"(#\{[a-z]+\})");
const boost::regex kMarker(R"(\[[IUR]\])");
// The word boundary after the name keeps "<b" from matching the beginning of "<body>". The
// attributes belong to the match, so a changed attribute counts as a changed tag.
const boost::regex kTag(R"(</?(?:a|b|br|i|p|span|div|strong|em|ul|li)\b[^<>]*>)");
// The allowed characters include full stop, comma, semicolon and colon, which may also be the
// punctuation of the sentence around the address; stripUrlEnd() takes those off the end.
const boost::regex kUrl(R"((?:https?|ftp)://[A-Za-z0-9._~:/?#@!$&*+,;=%-]+)");
// The look-behind keeps the slash of "and/or" or of a relative path from opening an absolute one.
// The full stop is an allowed character, so a match may take in the end of its sentence, which
// tokensOf() cuts off.
const boost::regex kAbsolutePath(R"((?<![A-Za-z0-9_.%/-])/[A-Za-z0-9_.+-]+(?:/[A-Za-z0-9_.+-]+)*/?)");
const boost::regex kWindowsPath(R"([A-Z]:\\[A-Za-z0-9_.\\-]+)");
// Names with one of the listed extensions, with further dots allowed before it, as in
// "talvo.tar.gz". A name behind a slash is left to the path patterns, and the look-ahead rejects
// an extension that is only the start of a longer one.
const boost::regex kFileName(
    R"((?<![A-Za-z0-9_./-])[A-Za-z0-9_-]+(?:\.[A-Za-z0-9_-]+)*\.(?:inf3|conf|mk|pem|gz|xml|ini|log)(?![A-Za-z0-9]))");
const boost::regex kDotFile(R"((?<![A-Za-z0-9_./-])\.[a-z][a-z0-9]+(?![A-Za-z0-9]))");
// Needs at least one underscore, as in "HTTP_PROXY". Without that condition each capitalised
// abbreviation would become a token, so the plain words are listed in kBareIdentifiers.
const boost::regex kIdentifier(R"((?<![A-Za-z0-9_])[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+(?![A-Za-z0-9_]))");
// The group leaves the quotation marks out and collect() is asked for that group, so a translation
// may use the marks of its own language around the unchanged words.
const boost::regex kQuotedWord(R"('([A-Za-z0-9_.=-]+(?: [A-Za-z0-9_.=%-]+)*)')");

// The word stands in the text as a word of its own: no letter, digit or
// joining character right before or after it. A name may begin a compound
// that a hyphen joins to it ("Talvo-Version"), as languages join their words
// to product names without changing them.
bool holdsWord(const std::string& text, const std::string& word, bool beginsCompounds = false) {
    // A byte of a non-ASCII letter is not alphanumeric in the C locale and so does not join. A
    // word directly followed by Japanese text, which has no blanks between words, is thereby still
    // found.
    auto joins = [](char c, const char* also) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || std::strchr(also, c) != nullptr;
    };
    // What may stand behind is looser than what may stand before. A full stop or slash after the
    // word is accepted, so "/opt/talvo." holds "/opt/talvo". A hyphen after it is accepted only
    // for names that begin compounds: "Talvo-Version" holds "Talvo", but "Pre-Talvo" does not.
    const char* joinedAfter = beginsCompounds ? "" : "-";
    // A rejected place does not end the search. It goes on one character further, so a later
    // occurrence that stands by itself still counts.
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const auto after = at + word.size();
        if ((at == 0 || !joins(text[at - 1], "./-")) && (after == text.size() || !joins(text[after], joinedAfter)))
            return true;
    }
    return false;
}

// Group 0 is the whole match. The set drops repeats, so a word that the English text has twice
// needs to stand in the translation only once.
void collect(const std::string& text, const boost::regex& pattern, int group, std::set<Token>& into) {
    for (boost::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        into.insert({Token::Word, (*it)[group].str()});
}

std::string stripUrlEnd(std::string url) {
    while (!url.empty() && std::string(".,;:").find(url.back()) != std::string::npos) url.pop_back();
    return url;
}

// Both the English text and the translation pass through here, so an address at the end of a
// sentence in one and in the middle of it in the other compares as equal.
std::vector<std::string> urlsOf(const std::string& text) {
    std::vector<std::string> out;
    for (boost::sregex_iterator it(text.begin(), text.end(), kUrl), end; it != end; ++it)
        out.push_back(stripUrlEnd(it->str()));
    return out;
}

// Joins the tags in their order into one string. Comparing two such strings tests number, order
// and attributes at once, while the text between the tags may differ.
std::string tagsOf(const std::string& text) {
    std::string out;
    for (boost::sregex_iterator it(text.begin(), text.end(), kTag), end; it != end; ++it) out += it->str();
    return out;
}

// What of the English text must stand in every translation of it.
std::set<Token> tokensOf(const std::string& english) {
    std::set<Token> tokens;
    boost::smatch legend;
    if (boost::regex_search(english, legend, kLegend)) tokens.insert({Token::Legend, legend.str()});
    // The tags are one token for the whole text, so one wrong tag gives one failure. English
    // without tags gives no token here; added markup in a page text is found by web().
    if (!tagsOf(english).empty()) tokens.insert({Token::Tags, tagsOf(english)});
    for (const std::string& url : urlsOf(english)) tokens.insert({Token::Url, url});
    // Paths and file names are looked for outside the addresses.
    const std::string outside = boost::regex_replace(english, kUrl, " ");
    collect(outside, kOption, 0, tokens);
    collect(outside, kPageField, 0, tokens);
    collect(outside, kMarker, 0, tokens);
    // A full stop behind a path ends the sentence.
    std::set<Token> paths;
    collect(outside, kAbsolutePath, 0, paths);
    // Takes a copy because the elements of a set are const. The shortened path goes into the
    // result set, where it may fall together with one already there.
    for (Token path : paths) {
        if (path.text.size() > 1 && path.text.back() == '.') path.text.pop_back();
        tokens.insert(path);
    }
    collect(outside, kWindowsPath, 0, tokens);
    collect(outside, kFileName, 0, tokens);
    collect(outside, kDotFile, 0, tokens);
    collect(outside, kIdentifier, 0, tokens);
    collect(outside, kQuotedWord, 1, tokens);
    // Generic because the two lists are arrays of different lengths. A listed word becomes a token
    // only if this English text holds it as a word of its own.
    auto words = [&](const auto& list) {
        for (const char* word : list)
            if (holdsWord(outside, word)) tokens.insert({Token::Word, word});
    };
    words(kBareIdentifiers);
    words(kProductWords);
    return tokens;
}

// An address of the English text stands in the translation with the same
// host and path, or with a language segment ("/jp") in front of the path or
// in the place of its "/en".
bool holdsUrl(const std::string& text, const std::string& english) {
    // Looks for the slash behind the host, past the two of "://". For an address without a path
    // this is npos: the origin is then the whole address and the path is empty.
    const std::string::size_type hostEnd = english.find('/', english.find("://") + 3);
    const std::string origin = english.substr(0, hostEnd);
    const std::string path = hostEnd == std::string::npos ? "" : english.substr(hostEnd);
    for (const std::string& url : urlsOf(text)) {
        // A longer host with the same beginning also passes this test, but what remains of it does
        // not begin with a slash and so matches neither the path nor the segment pattern below.
        if (url.compare(0, origin.size(), origin) != 0) continue;
        const std::string theirs = url.substr(origin.size());
        if (theirs == path) return true;
        // Two lower-case letters as the first segment, with the group keeping the rest and its
        // slash. An English path "/docs" is thus found in "/de/docs", where the group is "/docs".
        static const boost::regex segment(R"(/[a-z]{2}(/.*))");
        boost::smatch m;
        if (!boost::regex_match(theirs, m, segment)) continue;
        if (m[1] == path) return true;
        // Dropping three characters removes "/en" and leaves the slash: the English "/en/docs"
        // becomes "/docs", which is what the group holds for "/jp/docs".
        if (path.compare(0, 4, "/en/") == 0 && m[1] == path.substr(3)) return true;
    }
    return false;
}

// ---- Encoding -----------------------------------------------------------

bool isPunctuation(char32_t c) {
    // Within ASCII, whatever is neither a blank nor a letter or digit counts, control characters
    // included. isalnum() is asked only here, where the value is in its range.
    if (c < 0x80) return c != ' ' && !std::isalnum(static_cast<int>(c));
    // The ranges take in Latin-1 signs, general and CJK punctuation and the fullwidth forms. The
    // gaps in the last lines leave out the fullwidth digits and letters, which a name may hold.
    return (c >= 0xA1 && c <= 0xBF) || (c >= 0x2010 && c <= 0x205E) || (c >= 0x3001 && c <= 0x303F) ||
           c == 0x30FB || (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
           (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
}

std::string codePoint(char32_t c) {
    std::ostringstream out;
    out << "U+" << std::uppercase << std::hex;
    // The width applies to the next output only, so it must be set after "U+" is written. 0xA0
    // gives "U+00A0", and a value of more than four digits is not cut.
    out.width(4);
    out.fill('0');
    out << static_cast<unsigned>(c);
    return out.str();
}

// Text of wide characters breaks between any two of them.
bool holdsWideCharacter(const std::string& text) {
    std::vector<char32_t> points;
    wxtest::decodeUtf8(text, points);
    return std::any_of(points.begin(), points.end(), wxtest::isWide);
}

// ---- The checker ----------------------------------------------------------

bool isHan(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF); }

std::string utf8(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

// The Han characters that belong to one script only, from the variants that
// the Unicode Han database gives (tests/data/messages/chinese_script.txt).
struct HanCharacters {
    std::u32string simplifiedOnly;   // a simplified form that differs from its traditional one
    std::u32string traditionalOnly;  // a traditional form that has a different simplified one
};

// Reads the file at the first call and keeps the result for the whole run, so locales that do not
// ask for a script never need the file.
const HanCharacters& hanCharacters() {
    static const HanCharacters characters = [] {
        HanCharacters out;
        std::istringstream in(wxtest::readFile(wxtest::dataPath("messages/chinese_script.txt")));
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            const std::string::size_type blank = line.find(' ');
            // A line is a word, a blank and the characters. Lines without a blank or with
            // undecodable text are passed over, and several lines with the same word add up.
            if (blank == std::string::npos) continue;
            std::vector<char32_t> points;
            if (!wxtest::decodeUtf8(line.substr(blank + 1), points)) continue;
            const std::string word = line.substr(0, blank);
            // A line with some third word also gets the traditional list here; the test before the
            // append is what keeps its characters out.
            std::u32string& into = word == "simplified" ? out.simplifiedOnly : out.traditionalOnly;
            if (word == "simplified" || word == "traditional") into.append(points.begin(), points.end());
        }
        return out;
    }();
    return characters;
}

// Keeps references to its arguments, which must outlive it; check() uses it as a temporary within
// one expression. One object is for one run, since failures are only ever added to. `data` is not
// const because fail() marks its deviations as used.
class Checker {
public:
    Checker(const Frame& frame, const Tables& tables, const MessageMap& english, LocaleData& data)
        : frame(frame), tables(tables), english(english), data(data) {
        // Takes a text only from the group its key belongs to. A web key that stands in the
        // general table is not checked as a text; coverage() reports it twice, as missing from one
        // group and as unknown in the other.
        for (int g = 0; g < GroupCount; ++g)
            for (const std::string& key : catalogueKeys()[g])
                if (tables.groups[g].count(key)) texts[key] = tables.groups[g].at(key);
    }

    std::vector<Failure> run() {
        // Problems met while reading belong to no key, so they go under names in angle brackets
        // and past fail(), which could otherwise let a deviation for "*" hide them.
        for (const std::string& problem : data.problems) failures.push_back({"<data>", Rule::Coverage, problem, ""});
        for (const std::string& problem : tables.problems) failures.push_back({"<texts>", Rule::Coverage, problem, ""});
        coverage();
        for (const auto& entry : texts) {
            const std::string& key = entry.first;
            const std::string& text = entry.second;
            auto it = english.find(key);
            // The other rules need the English text for comparison, so the key is reported once
            // and left out of them.
            if (it == english.end()) {
                fail(key, Rule::Coverage, "", "the English catalogue has no text for it");
                continue;
            }
            const std::string& reference = it->second;
            placeholders(key, text, reference);
            edges(key, text, reference);
            tokens(key, text, reference);
            web(key, text, reference);
            encoding(key, text);
            leftInEnglish(key, text, reference);
            help(key, text);
            if (frame.frenchSpacing) spacing(key, text);
            if (frame.han != HanScript::Any) script(key, text);
        }
        // Looks at several texts together, so it stands outside the loop. It also has to come
        // before the search for unused deviations, as quoted() and the rules above do.
        commandHelp();
        quoted();
        for (Deviation& d : data.deviations)
            if (!d.used)
                failures.push_back({d.key, d.rule,
                                    "the deviation of deviations.txt line " + std::to_string(d.line) + " excuses nothing", ""});
        return failures;
    }

private:
    // Records a failure unless a deviation of the locale excuses it;
    // `subject` is what a deviation may name (a token, "leading", ...), and
    // `narrower` a narrower name of the same failure, when it has one.
    void fail(const std::string& key, Rule rule, const std::string& subject, const std::string& detail,
              const std::string& narrower = "") {
        // An empty detail excuses the rule for the key altogether, and the key "*" stands for any
        // key. For an edges failure with subject "trailing" and narrower name "trailing blank",
        // the detail "trailing" excuses both forms, "trailing blank" only the narrower one.
        for (Deviation& d : data.deviations) {
            if (d.rule != rule || (d.key != key && d.key != "*")) continue;
            if (!d.detail.empty() && d.detail != subject && (narrower.empty() || d.detail != narrower)) continue;
            // The first match takes the failure. A second deviation that would fit the same one
            // stays unused and is reported by run() unless it excuses something else.
            d.used = true;
            return;
        }
        failures.push_back({key, rule, detail, placeOf(key)});
    }

    // Gives the file and line where the text stands, or an empty string for a key that the
    // locale's tables do not hold.
    std::string placeOf(const std::string& key) const {
        const auto it = tables.places.find(key);
        return it == tables.places.end() ? "" : it->second;
    }

    // Compares in both directions: keys that the group should have and lacks, and keys in the
    // table that are not of that group. It writes to the failures directly, as coverage admits no
    // deviation.
    void coverage() {
        for (int g = 0; g < GroupCount; ++g) {
            const std::set<std::string> wanted(catalogueKeys()[g].begin(), catalogueKeys()[g].end());
            for (const std::string& key : wanted)
                if (!tables.groups[g].count(key))
                    failures.push_back(
                        {key, Rule::Coverage, std::string("missing from the ") + kGroupNames[g] + " table", ""});
            for (const auto& entry : tables.groups[g])
                if (!wanted.count(entry.first))
                    failures.push_back({entry.first, Rule::Coverage,
                                        std::string("not a key of the ") + kGroupNames[g] + " group", placeOf(entry.first)});
        }
    }

    void placeholders(const std::string& key, const std::string& text, const std::string& reference) {
        const Placeholders ours = placeholdersOf(text);
        const Placeholders theirs = placeholdersOf(reference);
        if (!ours.stray.empty()) fail(key, Rule::Placeholders, "", "a % that opens no placeholder: " + shown(ours.stray[0]));
        bool same;
        // Numbered placeholders name their value, so they are compared as sets: "%2% of %1%"
        // agrees with "%1% of %2%", and one may be repeated. The others take values by position,
        // so their sequence has to stay as in English.
        if (frame.numberedInAnyOrder) {
            const std::vector<std::string> a = numbered(ours.all, true), b = numbered(theirs.all, true);
            same = numbered(ours.all, false) == numbered(theirs.all, false) &&
                   std::set<std::string>(a.begin(), a.end()) == std::set<std::string>(b.begin(), b.end());
        } else {
            same = ours.all == theirs.all;
        }
        if (!same)
            fail(key, Rule::Placeholders, "", "placeholders " + joined(ours.all) + ", English " + joined(theirs.all));
        // A part of a command's description is not formatted by itself but within the joined text.
        // It may therefore use fewer than the three values, and surplus ones are allowed for it.
        const bool commandHelpPart = contains(english_catalogue::kCommandHelpKeys, key);
        // A key without a row counts as taking no values, so any placeholder in its text is
        // reported as a format that lacks a value.
        int count = 0;
        for (const auto& row : english_catalogue::kArgCounts)
            if (key == row.key) count = row.count;
        const std::string problem = formatProblem(text, commandHelpPart ? 3 : count, commandHelpPart);
        if (!problem.empty())
            fail(key, Rule::Placeholders, "", "formatting with " + std::to_string(commandHelpPart ? 3 : count) +
                                                  " values fails: " + problem);
    }

    // Each command's description is formatted as one text in the catalogue
    // that the locale makes of the English one.
    void commandHelp() {
        // Parts that format one by one can fail when joined: the library refuses to mix "%s" with
        // "%1%" in one text, and the "%s" of several parts can add up to more than three.
        for (const auto& parts : kCommandDescriptions) {
            std::string text;
            for (size_t i = 0; i < parts.size(); ++i) {
                auto ours = texts.find(parts[i]);
                // A part that the locale lacks is filled from English, as in the catalogue the
                // program uses. The English map has to hold it then, since at() throws for an
                // unknown key.
                text += ours != texts.end() ? ours->second : english.at(parts[i]);
                text += i == 0 ? "\n\n" : "\n";
            }
            const std::string problem = formatProblem(text, 3, true);
            if (!problem.empty())
                fail(parts[0], Rule::Placeholders, "", "the joined command help does not format: " + problem);
        }
    }

    void edges(const std::string& key, const std::string& text, const std::string& reference) {
        if (leadingBlanks(text) != leadingBlanks(reference))
            fail(key, Rule::Edges, "leading",
                 "begins with " + shown(leadingBlanks(text)) + ", English with " + shown(leadingBlanks(reference)));
        // When ours ends with " \n" and English with "\n", both become "\n" without the blanks
        // before breaks, and the failure gets the narrower name "trailing blank". If a line feed
        // is missing, the two still differ and only "trailing" names it.
        const std::string ours = trailingBlanks(text), theirs = trailingBlanks(reference);
        if (ours != theirs)
            fail(key, Rule::Edges, "trailing", "ends with " + shown(ours) + ", English with " + shown(theirs),
                 withoutBlanksBeforeBreaks(ours) == withoutBlanksBeforeBreaks(theirs) ? "trailing blank" : "");
        // Only locales whose frame asks for it must break their lines as often as English does;
        // the others may wrap a longer text as they need.
        if (!frame.keepsLineCount) return;
        const auto ourLines = std::count(text.begin(), text.end(), '\n');
        const auto theirLines = std::count(reference.begin(), reference.end(), '\n');
        if (ourLines != theirLines)
            fail(key, Rule::Edges, "lines",
                 std::to_string(ourLines) + " line breaks, English " + std::to_string(theirLines));
    }

    void tokens(const std::string& key, const std::string& text, const std::string& reference) {
        for (const Token& token : tokensOf(reference)) {
            bool kept = false;
            switch (token.kind) {
                case Token::Legend: kept = text.compare(0, token.text.size(), token.text) == 0; break;
                case Token::Tags: kept = tagsOf(text) == token.text; break;
                case Token::Url: kept = holdsUrl(text, token.text); break;
                // A page field is filled by name wherever it stands, also right after a slash.
                case Token::Word:
                    // A page field skips the word test, for which a slash or letter beside it
                    // would count as joining. Other words go through holdsWord(), and only product
                    // names may begin a compound there.
                    kept = token.text.compare(0, 2, "#{") == 0
                               ? text.find(token.text) != std::string::npos
                               : holdsWord(text, token.text, contains(kProductWords, token.text));
                    break;
            }
            if (kept) continue;
            // The frame can let a locale translate a certain token of a certain key. Such a pair
            // ends the matter before fail(), so it needs no deviation and is not reported when it
            // goes unused.
            const std::pair<std::string, std::string> pair(key, token.text);
            if (std::find(frame.translatableTokens.begin(), frame.translatableTokens.end(), pair) !=
                frame.translatableTokens.end())
                continue;
            switch (token.kind) {
                case Token::Legend: fail(key, Rule::Tokens, token.text, "does not begin with " + shown(token.text)); break;
                case Token::Tags:
                    // The subject is the fixed word "tags", so a deviation names that word and not
                    // the sequence of tags itself.
                    fail(key, Rule::Tokens, "tags", "tags " + shown(tagsOf(text)) + ", English " + shown(token.text));
                    break;
                default: fail(key, Rule::Tokens, token.text, "lost " + shown(token.text)); break;
            }
        }
    }

    void web(const std::string& key, const std::string& text, const std::string& reference) {
        // A script text follows the rules of a quoted string and not those of page markup, so the
        // test below is not made for it; only the confirmations are tested for markup, in
        // scriptString().
        if (contains(kScriptTexts, key)) {
            scriptString(key, text, reference);
            return;
        }
        const bool page = key.compare(0, 4, "web_") == 0 || contains(kPageTexts, key);
        // If the English text has markup itself, the translation may have it too, and the tokens
        // rule compares the tags. Only where English has none is a "<" or "&" an error.
        const bool markup = reference.find_first_of("<&") != std::string::npos;
        if (page && !markup && text.find_first_of("<&") != std::string::npos)
            fail(key, Rule::Web, "markup", "holds \"<\" or \"&\", which the page takes as markup");
    }

    void scriptString(const std::string& key, const std::string& text, const std::string& reference) {
        if (text.find('"') != std::string::npos) fail(key, Rule::Web, "\"", "a double quote in a script string");
        if (text.find('\n') != std::string::npos) fail(key, Rule::Web, "\\n", "a line feed in a script string");
        for (std::string::size_type at = 0; at < text.size(); ++at) {
            // The text holds the escape as two characters, a backslash and a letter. "\n" is
            // accepted in any locale, "\'" only where the frame escapes apostrophes; a backslash
            // at the very end finds a null character as its successor and is reported.
            if (text[at] == '\\') {
                const char next = at + 1 < text.size() ? text[at + 1] : '\0';
                if (next == 'n' || (next == '\'' && frame.escapedApostrophes)) {
                    // Steps over the escaped character. Otherwise the apostrophe of an accepted
                    // "\'" would be met in the next round and reported as one without its
                    // backslash.
                    ++at;
                    continue;
                }
                fail(key, Rule::Web, "\\", "a backslash that is no escape of the script string");
            } else if (text[at] == '\'') {
                fail(key, Rule::Web, "'", frame.escapedApostrophes ? "an apostrophe without its backslash"
                                                                   : "an apostrophe in a script string");
            }
        }
        if (!contains(kConfirmations, key)) return;
        if (text.find_first_of("<&") != std::string::npos) fail(key, Rule::Web, "markup", "\"<\" or \"&\" in a confirmation");
        // Counts the written escapes and not real line feeds, which are already reported above. A
        // confirmation has to break its lines as often as the English one.
        auto escapes = [](const std::string& s) {
            size_t n = 0;
            for (auto at = s.find("\\n"); at != std::string::npos; at = s.find("\\n", at + 2)) ++n;
            return n;
        };
        if (escapes(text) != escapes(reference))
            fail(key, Rule::Web, "escapes",
                 std::to_string(escapes(text)) + " line breaks (\\n), English " + std::to_string(escapes(reference)));
    }

    void encoding(const std::string& key, const std::string& text) {
        std::vector<char32_t> points;
        // The tests below work on code points, so they are left out when there are none to rely
        // on. The first 40 bytes are shown to help find the text.
        if (!wxtest::decodeUtf8(text, points)) {
            fail(key, Rule::Encoding, "", "not strict UTF-8 after " + shown(text.substr(0, 40)));
            return;
        }
        std::set<std::string> seen;
        // Reports each subject once per text, however often the character occurs. The subject,
        // such as "tab" or "U+2019", is also what a deviation has to name.
        auto once = [&](const std::string& subject, const std::string& detail) {
            if (seen.insert(subject).second) fail(key, Rule::Encoding, subject, detail);
        };
        for (char32_t c : points) {
            if (c == '\t')
                once("tab", "holds a tab");
            else if (c == '\r')
                once("CR", "holds a carriage return");
            else if (c == 0xFEFF)
                once("BOM", "holds a byte-order mark");
            else if ((c < 0x20 && c != '\n') || (c >= 0x7F && c < 0xA0))
                once(codePoint(c), "holds the control character " + codePoint(c));
            else if (frame.latin1Only && c > 0xFF)
                once(codePoint(c), "holds " + codePoint(c) + ", beyond U+00FF");
        }
        // The text of this one key is a display name, for which punctuation and line feeds are
        // ruled out besides. All such characters share one subject, so only the first is reported.
        if (key != "Wendrix") return;
        for (char32_t c : points)
            if (c == '\n' || isPunctuation(c)) once("name", "the display name holds " + codePoint(c));
    }

    // Compares the whole text, so a partly translated one passes here. Names and other texts that
    // are rightly the same in both languages are listed by key in the frame.
    void leftInEnglish(const std::string& key, const std::string& text, const std::string& reference) {
        if (text == reference && !frame.sameAsEnglish.count(key)) fail(key, Rule::English, "", "the English text");
    }

    void help(const std::string& key, const std::string& text) {
        // The width test below is for both lists of help texts; the layout of titles, options and
        // descriptions is tested for the sections only.
        const bool section = contains(kHelpSections, key);
        if (!section && !contains(kHelpTexts, key)) return;
        const std::vector<std::string> rows = lines(text);
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string& row = rows[i];
            const std::string where = "line " + std::to_string(i + 1) + " " + shown(row) + ": ";
            for (const std::string& word : wxtest::wordsOf(row)) {
                const int width = wxtest::displayWidth(word);
                // A word that holds wide characters can be broken between them and so needs no
                // width limit.
                if (width > kTerminalWidth && !holdsWideCharacter(word))
                    fail(key, Rule::Help, "width",
                         where + "the word " + shown(word.substr(0, 20)) + "... of " + std::to_string(width) +
                             " columns, wider than a terminal");
            }
            if (!section || row.empty()) continue;
            if (i == 0) {
                // A title has exactly one blank in front: the first character is a blank and the
                // second is not. The length is tested first so that the second character exists.
                if (row.size() < 2 || row[0] != ' ' || row[1] == ' ') fail(key, Rule::Help, "layout", where + "not a title");
                continue;
            }
            const std::string::size_type indent = row.find_first_not_of(' ');
            if (indent == 4 && row[4] == '-') {
                // An option, with its description behind it or on the next line.
                const std::string::size_type gap = row.find("  ", 4);
                // Without two blanks in a row there is no gap to a description, which is then
                // taken to stand on the next line and is tested there as a line of its own.
                if (gap == std::string::npos) continue;
                const std::string::size_type description = row.find_first_not_of(' ', gap);
                if (description == std::string::npos) continue;
                // Measures columns and not bytes, since a translated placeholder name may have
                // characters of several bytes or of double width. "    --lang <code>" has 17
                // columns, so 8 blanks must follow to make 25.
                if (wxtest::displayWidth(row.substr(0, description)) != kDescriptionColumn)
                    fail(key, Rule::Help, "layout", where + "the description does not start in column 26");
            } else if (indent < static_cast<std::string::size_type>(kDescriptionColumn)) {
                // A description may be indented further than the column, for a list within it for
                // example. A row of blanks only also passes, as its indent is npos and thus above
                // the limit.
                fail(key, Rule::Help, "layout", where + "left of the description column");
            }
        }
    }

    // "number": a no-break space elsewhere than before a high punctuation mark
    // or inside guillemets; "mixed": a plain space before a mark of a text
    // whose other marks have a no-break space.
    void spacing(const std::string& key, const std::string& text) {
        // The UTF-8 bytes of the no-break space and the two guillemets, two bytes each. Searching
        // for the whole sequence keeps a single byte of another character from matching.
        static const std::string noBreak = "\xC2\xA0", opening = "\xC2\xAB", closing = "\xC2\xBB";
        static const std::string marks = ":;?!";
        bool beforeMark = false, elsewhere = false, plainBeforeMark = false;
        for (auto at = text.find(noBreak); at != std::string::npos; at = text.find(noBreak, at + 2)) {
            // At most the length of the text, which compare() accepts as a start. The test of `at`
            // against the opening mark's size below keeps the subtraction from wrapping at the
            // beginning of the text.
            const auto next = at + noBreak.size();
            if ((next < text.size() && marks.find(text[next]) != std::string::npos) ||
                text.compare(next, closing.size(), closing) == 0 ||
                (at >= opening.size() && text.compare(at - opening.size(), opening.size(), opening) == 0))
                beforeMark = true;
            else
                elsewhere = true;
        }
        // Starts at 1 because it looks at the character before. A plain space is not reported by
        // itself: a text that uses plain spaces throughout passes.
        for (std::string::size_type at = 1; at < text.size(); ++at)
            if (text[at - 1] == ' ' && marks.find(text[at]) != std::string::npos) plainBeforeMark = true;
        if (elsewhere)
            fail(key, Rule::Spacing, "number", "a no-break space before no high punctuation mark");
        if (beforeMark && plainBeforeMark)
            fail(key, Rule::Spacing, "mixed", "a plain space before a high punctuation mark, a no-break space before another");
    }

    // A character of the other script is named by itself; a doubled Han
    // character (a word copied twice, "版本本") by the pair, which a
    // deviation names where the doubling is meant ("剛剛", "文字字串").
    void script(const std::string& key, const std::string& text) {
        std::vector<char32_t> points;
        if (!wxtest::decodeUtf8(text, points)) return;  // the encoding rule names it
        // The foreign characters are those of the script that the locale does not use. The choice
        // has only two ways, so run() must not call this where the frame's script is Any.
        const std::u32string& foreign =
            frame.han == HanScript::Traditional ? hanCharacters().simplifiedOnly : hanCharacters().traditionalOnly;
        // A foreign character is reported once per text, while a doubled one is reported at each
        // place where it occurs.
        std::set<char32_t> seen;
        for (size_t i = 0; i < points.size(); ++i) {
            const char32_t c = points[i];
            if (foreign.find(c) != std::u32string::npos && seen.insert(c).second)
                fail(key, Rule::Script, utf8(c),
                     utf8(c) + " (" + codePoint(c) + ") is " +
                         (frame.han == HanScript::Traditional ? "a Simplified character" : "a Traditional character"));
            // Limited to Han characters, since doubled kana, letters and punctuation are ordinary
            // in many texts.
            if (i > 0 && points[i - 1] == c && isHan(c))
                fail(key, Rule::Script, utf8(c) + utf8(c), "the character " + utf8(c) + " doubled");
        }
    }

    // Tests texts that the locale's list quotes. Failures are added directly, as the rule admits
    // no deviation. A key that is missing from the checked texts is a failure too, so a quoted row
    // cannot pass by losing its text.
    void quoted() {
        for (const QuotedRow& row : data.quoted) {
            auto it = texts.find(row.key);
            if (it == texts.end()) {
                failures.push_back({row.key, Rule::Quoted, "quoted, but not in the locale's tables", ""});
                continue;
            }
            const std::string& text = it->second;
            bool holds = false;
            const char* how = "";
            switch (row.how) {
                // The comma sets the result and the verb for the message in one statement.
                // parseLocaleData() lets only four marks through, so the default branch stands for
                // "~".
                case '=': holds = text == row.text, how = "is"; break;
                case '^': holds = text.compare(0, row.text.size(), row.text) == 0, how = "begins with"; break;
                case '$':
                    // The length is compared first, because the subtraction would wrap for a text
                    // shorter than the quoted end.
                    holds = text.size() >= row.text.size() &&
                            text.compare(text.size() - row.text.size(), row.text.size(), row.text) == 0;
                    how = "ends with";
                    break;
                default: holds = text.find(row.text) != std::string::npos, how = "holds"; break;
            }
            if (!holds)
                failures.push_back({row.key, Rule::Quoted,
                                    std::string("the quoted row (line ") + std::to_string(row.line) + ") " + how + " " +
                                        shown(row.text) + ", the text is " + shown(text),
                                    placeOf(row.key)});
        }
    }

    const Frame& frame;
    const Tables& tables;
    const MessageMap& english;
    LocaleData& data;
    MessageMap texts;  // the locale's texts of the frame's keys
    std::vector<Failure> failures;
};

// ---- The data files -------------------------------------------------------

std::string trim(const std::string& text) {
    const std::string::size_type first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Hands on the trimmed content and the line's number in the file. Blank lines and lines that begin
// with "#" are not handed on but still counted, so the numbers in messages match the file.
template <typename Handle>
void eachLine(const std::string& text, Handle handle) {
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string content = trim(line);
        if (content.empty() || content[0] == '#') continue;
        handle(content, number);
    }
}

} // namespace

// The number in front is the value of the enum, so reordering Rule changes what reports show.
std::string ruleName(Rule rule) {
    for (const RuleWord& row : kRuleWords)
        if (row.rule == rule) return std::to_string(static_cast<int>(rule)) + " " + row.word;
    return "?";
}

// Takes what stands before the first dot, "de_DE" from "de_DE.UTF-8". A name without a dot comes
// back whole, since npos then serves as the length.
std::string codeOf(const LocaleRow& row) { return std::string(row.name).substr(0, std::string(row.name).find('.')); }

// Errors in either list become entries in `problems` and the reading goes on, so one run shows
// them all. Checker::run() turns them into failures, which keeps a mistyped line from being
// ignored.
LocaleData parseLocaleData(const std::string& deviations, const std::string& quoted) {
    LocaleData data;
    eachLine(deviations, [&](const std::string& line, int number) {
        std::istringstream fields(line);
        std::string word, key;
        fields >> word >> key;
        std::string detail;
        // The detail is the rest of the line and may hold blanks: "edges usage_end trailing blank"
        // has the detail "trailing blank". It is empty when nothing follows the key.
        std::getline(fields, detail);
        const RuleWord* rule = nullptr;
        for (const RuleWord& row : kRuleWords)
            if (word == row.word) rule = &row;
        const std::string where = "deviations.txt line " + std::to_string(number) + ": ";
        if (rule == nullptr || key.empty())
            data.problems.push_back(where + "not \"<rule> <key> [<detail>]\"");
        else if (!rule->deviable)
            data.problems.push_back(where + "the rule " + ruleName(rule->rule) + " admits no deviation");
        else
            data.deviations.push_back({rule->rule, key, trim(detail), number, false});
    });
    eachLine(quoted, [&](const std::string& line, int number) {
        std::istringstream fields(line);
        std::string key, how;
        fields >> key >> how;
        std::string rest;
        std::getline(fields, rest);
        // A line without a mark gets "?", which is none of the four accepted ones. The text is
        // filled in below by readQuotedText(), whose empty return value is taken as success.
        QuotedRow row{key, how.empty() ? '?' : how[0], "", number};
        const std::string quotedText = trim(rest);
        // The order matters: the quoted text is read only once the mark is known to be a single
        // accepted character.
        if (how.size() != 1 || std::string("=^$~").find(row.how) == std::string::npos ||
            !readQuotedText(quotedText, 0, row.text).empty())
            data.problems.push_back("quoted_rows.txt line " + std::to_string(number) +
                                    ": not \"<key> <=|^|$|~> \\\"<text>\\\"\"");
        else
            data.quoted.push_back(row);
    });
    return data;
}

// Both lists are optional. A missing one reads as an empty text and thus as a locale without
// deviations or quoted rows.
LocaleData readLocaleData(const std::string& folder) {
    auto optional = [](const std::string& path) { return wxtest::exists(path) ? wxtest::readFile(path) : ""; };
    return parseLocaleData(optional(folder + "/deviations.txt"), optional(folder + "/quoted_rows.txt"));
}

// Looks at the texts only, so tables that have nothing but problems still count as empty.
bool Tables::empty() const {
    for (const MessageMap& group : groups)
        if (!group.empty()) return false;
    return true;
}

// The English files lie beside the folder of the locales: "en_US_web" is found in src/messages,
// "de_DE_web" in src/messages/locales.
std::string dataFileOf(const std::string& catalogue) {
    const std::string folder = catalogue.compare(0, 6, "en_US_") == 0 ? "/src/messages/" : "/src/messages/locales/";
    return WX_TEST_SOURCE_ROOT + folder + catalogue + ".texts";
}

// A missing file is returned as a problem and does not throw, so the locale's other groups are
// still read and checked.
MessageFile readDataFile(const std::string& catalogue) {
    const std::string path = dataFileOf(catalogue);
    if (!wxtest::exists(path)) return MessageFile{{}, {path + ": missing"}};
    return parseMessageFile(wxtest::readFile(path), catalogue + ".texts");
}

Tables readTables(const LocaleRow& row) { return readTables(codeOf(row), readDataFile); }

// Takes the reader as a parameter, so tables can be built from something other than the data
// files; the overload above passes readDataFile.
Tables readTables(const std::string& code, const std::function<MessageFile(const std::string&)>& read) {
    Tables tables;
    for (int g = 0; g < GroupCount; ++g) {
        const std::string catalogue = code + "_" + kGroupNames[g];
        const MessageFile file = read(catalogue);
        tables.problems.insert(tables.problems.end(), file.problems.begin(), file.problems.end());
        // A file that parses but has no entry would otherwise show only as a long row of missing
        // keys. If it already has problems of its own, this one is not added.
        if (file.entries.empty() && file.problems.empty()) tables.problems.push_back(catalogue + ".texts: holds no text");
        for (const MessageFileEntry& entry : file.entries) {
            // A later entry with the same key replaces the earlier one. The places are shared by
            // the groups, so a key found in two of them keeps the place of the group read last.
            tables.groups[g][entry.key] = entry.text;
            tables.places[entry.key] = catalogue + ".texts:" + std::to_string(entry.line);
        }
    }
    return tables;
}

// Joins the four English files into one map without groups; for a key in more than one of them the
// last wins. Problems of the files are not passed on.
MessageMap englishCatalogue() {
    MessageMap m;
    for (const char* catalogue : {"en_US_general", "en_US_usage", "en_US_web", "en_US_errors"})
        for (const MessageFileEntry& entry : readDataFile(catalogue).entries) m[entry.key] = entry.text;
    return m;
}

// Built at the first call and kept. The keys of the usage file count as General, so a locale,
// which has no usage file of its own here, must hold them in its general one. The map gives each
// key one group and the lists a sorted order.
const KeyLists& catalogueKeys() {
    static const KeyLists lists = [] {
        std::map<std::string, Group> groupOf;
        const std::pair<const char*, Group> files[] = {
            {"en_US_general", General}, {"en_US_usage", General}, {"en_US_web", Web}, {"en_US_errors", Errors}};
        for (const auto& file : files)
            for (const MessageFileEntry& entry : readDataFile(file.first).entries) groupOf[entry.key] = file.second;
        KeyLists out;
        for (const auto& entry : groupOf) out[entry.second].push_back(entry.first);
        return out;
    }();
    return lists;
}

namespace {

// The source with its comments and the contents of its character literals
// blanked out and its string literals kept, so that positions and line
// numbers stay those of the file.
std::string withoutComments(const std::string& source) {
    // Works on a copy of the same length and only overwrites characters with blanks. keysNamedIn()
    // relies on that when it derives line numbers from positions.
    std::string out = source;
    for (std::string::size_type at = 0; at < out.size();) {
        if (out.compare(at, 2, "//") == 0) {
            const std::string::size_type end = out.find('\n', at);
            for (auto i = at; i < (end == std::string::npos ? out.size() : end); ++i) out[i] = ' ';
            at = end == std::string::npos ? out.size() : end;
        } else if (out.compare(at, 2, "/*") == 0) {
            const std::string::size_type end = out.find("*/", at + 2);
            const std::string::size_type stop = end == std::string::npos ? out.size() : end + 2;
            // Keeps the line feeds within a block comment, so the lines behind it do not change
            // their numbers.
            for (auto i = at; i < stop; ++i)
                if (out[i] != '\n') out[i] = ' ';
            at = stop;
        } else if (out[at] == 'R' && at + 1 < out.size() && out[at + 1] == '"') {
            // A raw string: up to its closing delimiter, kept as it is.
            const std::string::size_type open = out.find('(', at);
            if (open == std::string::npos) break;
            // Rebuilds the end of the raw string from its delimiter: for R"re( it is )re". Quotes
            // and comment signs before that end are part of the string and must not be read as
            // code.
            const std::string close = ")" + out.substr(at + 2, open - at - 2) + "\"";
            const std::string::size_type end = out.find(close, open);
            at = end == std::string::npos ? out.size() : end + close.size();
        } else if (out[at] == '"' || out[at] == '\'') {
            // Skips the literal, taking a backslash together with the character behind it. The
            // scan also stops at a line feed, so a single quote mark that opens no literal affects
            // no more than its own line.
            const char quote = out[at];
            std::string::size_type i = at + 1;
            while (i < out.size() && out[i] != quote && out[i] != '\n') i += out[i] == '\\' ? 2 : 1;
            // Blanks what character literals hold, because a quote or bracket in one would mislead
            // enclosed(), which knows only string literals. The bound on the length is needed as
            // an escape can carry `i` past the end.
            if (quote == '\'')
                for (auto j = at + 1; j < i && j < out.size(); ++j) out[j] = ' ';
            at = i + 1;
        } else {
            ++at;
        }
    }
    return out;
}

// What the bracket at `open` encloses, outside string literals; with
// `firstOnly`, only up to the first "," at its own level (a call's first argument).
std::string enclosed(const std::string& code, std::string::size_type open, bool firstOnly) {
    // Counts the brackets opened since `open`, without telling the three kinds apart. For "f(a(1,
    // 2), b)" with `firstOnly`, the first comma is met at depth 1 and passed over, the second at
    // depth 0, which gives "a(1, 2)".
    int depth = 0;
    for (std::string::size_type at = open + 1; at < code.size(); ++at) {
        const char c = code[at];
        if (c == '"') {
            while (++at < code.size() && code[at] != '"')
                if (code[at] == '\\') ++at;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            // The comparison uses the depth before it is lowered: at 0 this is the partner of the
            // opening bracket, otherwise it closes an inner one.
            if (depth-- == 0) return code.substr(open + 1, at - open - 1);
        } else if (c == ',' && depth == 0 && firstOnly) {
            return code.substr(open + 1, at - open - 1);
        }
    }
    // The bracket is never closed. Callers treat the empty result as code without a key or a
    // lookup.
    return "";
}

// Where the choices of a conditional expression begin: after its "?" outside
// string literals, or 0.
std::string::size_type choiceStart(const std::string& expression) {
    // For `n == 1 ? "one_file" : "many_files"` the result is the position behind the "?", so the
    // condition can be cut off and both choices remain. With 0 the caller's erase() removes
    // nothing.
    for (std::string::size_type at = 0; at < expression.size(); ++at) {
        if (expression[at] == '"') {
            while (++at < expression.size() && expression[at] != '"')
                if (expression[at] == '\\') ++at;
        } else if (expression[at] == '?') {
            return at + 1;
        }
    }
    return 0;
}

} // namespace

// Maps each key to the file and line of its first use. It works on text patterns: first it finds
// which functions are lookups, then it reads the keys from the first argument of their calls. Keys
// put together at run time are not seen.
std::map<std::string, std::string> keysNamedIn(const std::map<std::string, std::string>& sources) {
    std::map<std::string, std::string> code;
    for (const auto& source : sources) code[source.first] = withoutComments(source.second);
    // The functions that look up a key, and those that take one first and
    // pass it on to a lookup (found until no more are).
    std::set<std::string> lookups = {"Messages::get", "messageFormat", "textFormat"};
    struct Helper {
        std::string name, parameter, body;
    };
    std::vector<Helper> helpers;
    // A function whose first parameter is a C string or a string reference with a name ending in
    // "key" or "Key". Group 1 is the function's name, group 2 the parameter's, which the body is
    // then searched for.
    const boost::regex keyParameter(
        R"(\b([A-Za-z_]\w*)\s*\(\s*(?:const\s+)?(?:char\s*\*|std::string\s*&)\s*(?:const\s+)?(\w*(?:key|Key))\s*[,)=])");
    for (const auto& source : code) {
        const std::string& text = source.second;
        for (boost::sregex_iterator it(text.begin(), text.end(), keyParameter), end; it != end; ++it) {
            // Whichever comes first decides: a brace opens a body, a semicolon ends a mere
            // declaration, which has nothing to search.
            const std::string::size_type brace = text.find_first_of("{;", static_cast<std::string::size_type>((*it)[0].second - text.begin()));
            if (brace == std::string::npos || text[brace] != '{') continue;
            const std::string body = enclosed(text, brace, false);
            helpers.push_back({(*it)[1].str(), (*it)[2].str(), body});
        }
    }
    // Repeats until a pass adds nothing, as helpers may call each other in any order. If `a`
    // passes its key to `b` and `b` to Messages::get, a first pass may add only `b`, and the next
    // then finds `a`. Known names are skipped, so the loop ends.
    for (bool grown = true; grown;) {
        grown = false;
        for (const Helper& helper : helpers) {
            if (lookups.count(helper.name)) continue;
            for (const std::string& lookup : lookups) {
                if (helper.body.find(lookup + "(" + helper.parameter) == std::string::npos) continue;
                lookups.insert(helper.name);
                grown = true;
                break;
            }
        }
    }
    // The look-behind rejects calls on an object or pointer and names qualified by some other
    // scope, as these could be unrelated functions of the same name. The "Messages::" prefix
    // belongs to the name, as it does in `lookups`.
    const boost::regex call(R"((?<![\w:.>])((?:Messages::)?[A-Za-z_]\w*)\s*\()");
    // A key has at least one underscore and only lower-case letters and digits; "Wendrix" is the
    // one exception. Other strings in the argument are passed over.
    const boost::regex quotedKey(R"re("([a-z][a-z0-9]*(?:_[a-z0-9]+)+|Wendrix)")re");
    std::map<std::string, std::string> named;
    for (const auto& source : code) {
        const std::string& text = source.second;
        for (boost::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
            if (!lookups.count((*it)[1].str())) continue;
            // The match ends right behind the opening bracket, so one step back is the bracket
            // itself, where enclosed() has to start.
            const std::string::size_type open = static_cast<std::string::size_type>((*it)[0].second - text.begin()) - 1;
            std::string argument = enclosed(text, open, true);
            // A choice between keys: the condition before "?" names none.
            argument.erase(0, choiceStart(argument));
            for (boost::sregex_iterator k(argument.begin(), argument.end(), quotedKey), none; k != none; ++k) {
                const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(open), '\n') + 1;
                // Does not overwrite, so the first use stays: the first file in the order of the
                // paths and the first call within it.
                named.emplace((*k)[1].str(), source.first + ":" + std::to_string(line));
            }
        }
    }
    return named;
}

// Runs the scan over the .cpp and .h files below src. The names are made relative to the source
// root so that the reported places do not depend on where the tree lies; the map sorts them,
// whatever order the directory gives.
std::map<std::string, std::string> keysNamedBySources() {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(WX_TEST_SOURCE_ROOT) / "src";
    std::map<std::string, std::string> sources;
    for (fs::recursive_directory_iterator it(root), end; it != end; ++it) {
        const std::string extension = it->path().extension().string();
        if (it->is_regular_file() && (extension == ".cpp" || extension == ".h"))
            sources[fs::relative(it->path(), WX_TEST_SOURCE_ROOT).string()] = wxtest::readFile(it->path().string());
    }
    return keysNamedIn(sources);
}

// Changes `data`: the deviations that excused something stay marked. A second check with the same
// object would therefore not report them as unused, so each check needs freshly read data.
std::vector<Failure> check(const Frame& frame, const Tables& tables, const MessageMap& english, LocaleData& data) {
    return Checker(frame, tables, english, data).run();
}

// Leaves out the failure's place, which a caller has to add from the Failure itself if it wants to
// show it.
std::string describe(const Failure& failure) {
    return failure.key + " [" + ruleName(failure.rule) + "]: " + failure.detail;
}

} // namespace catalogue_check
