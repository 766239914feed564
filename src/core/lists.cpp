/*
 * Splits option-like texts into values and keeps a normalised set of release tags. Both splitters
 * make one pass with a single index, skipping blanks before each value, and accept a missing
 * closing quote, but raise on text they can't separate. The tag set passes stored and queried tags
 * through the same normalisation, so comparisons ignore case and outer white space.
 */
#include "core/lists.h"

#include "core/error.h"
#include "core/message_format.h"
#include "core/util.h"
#include "messages/messages.h"

namespace {

// A fixed ASCII set, independent of the locale: the range runs from tab through line feed,
// vertical tab and form feed to carriage return.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The result may equal the text's size, so callers compare it with the end before reading a
// character.
size_t skipBlanks(const std::string& text, size_t i) {
    while (i < text.size() && isBlank(text[i])) ++i;
    return i;
}

} // namespace

std::vector<std::string> splitCommaList(const std::string& text) {
    std::vector<std::string> values;
    const size_t n = text.size();
    size_t i = 0;
    for (;;) {
        i = skipBlanks(text, i);
        if (i >= n) break;
        // A comma where a value should start holds no value: skip it.
        if (text[i] == ',') {
            // "a,,b" therefore gives two values; an empty value has to be written as "" in quotes.
            ++i;
            continue;
        }
        if (text[i] == '"') {
            std::string value;
            for (++i; i < n && text[i] != '"'; ++i) {
                // Only a backslash before a quote is dropped; before any other character it stays
                // in the value.
                if (text[i] == '\\' && i + 1 < n && text[i + 1] == '"') ++i;
                value += text[i];
            }
            values.push_back(value);
            if (i >= n) break;   // no closing quote: the value is what was collected
            // The search starts after the closing quote, so `"a" x, b` gives a and b.
            const size_t comma = text.find(',', i + 1);
            if (comma == std::string::npos) break;
            i = comma + 1;
            continue;
        }
        const size_t start = i;
        while (i < n && !isBlank(text[i]) && text[i] != ',') ++i;
        values.push_back(text.substr(start, i - start));
        i = skipBlanks(text, i);
        if (i >= n) break;
        // Reached when blanks are followed by more text, as in "a b".
        if (text[i] != ',') throw error(0, 0, 0, 0) << Messages::get("err_csv_no_quote");
        ++i;
    }
    return values;
}

std::vector<std::string> splitSpaceList(const std::string& text) {
    std::vector<std::string> values;
    const size_t n = text.size();
    size_t i = 0;
    for (;;) {
        i = skipBlanks(text, i);
        if (i >= n) break;
        const char quote = text[i];
        if (quote != '"' && quote != '\'') {
            const size_t start = i;
            while (i < n && !isBlank(text[i])) ++i;
            // Quotes count only at the start of a value: a'b c' gives a'b and c'.
            values.push_back(text.substr(start, i - start));
            continue;
        }
        std::string value;
        for (++i; i < n && text[i] != quote; ++i) {
            if (quote == '"' && text[i] == '\\') {
                if (++i >= n) break;   // a trailing backslash ends the value
            }
            value += text[i];
        }
        values.push_back(value);
        if (i >= n) break;   // no closing quote: the value is what was collected
        ++i;
        // Adjacent quoted pieces are not joined: 'a''b' raises.
        if (i < n && !isBlank(text[i])) throw error(0, 1, 1, 2) << (messageFormat("err_spsepval") % text);
    }
    return values;
}

const std::string ReleaseTagSet::defaultTag = "stable";

std::string ReleaseTagSet::normalize(const std::string& tag) {
    std::string result = trim(tag);
    toLowerInPlace(result);
    return result;
}

// An empty text stores one empty tag. The set is then not empty, and contains("stable") answers
// false.
void ReleaseTagSet::assign(const std::string& text) {
    tags.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        tags.insert(normalize(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

// Keeps the tags already present; the set absorbs duplicates such as "Beta, beta".
void ReleaseTagSet::add(const std::string& text) {
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string tag =
            normalize(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!tag.empty()) tags.insert(tag);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

bool ReleaseTagSet::contains(const std::string& tag) const {
    const std::string wanted = normalize(tag);
    // The default holds only while there are no tags: once "beta" is added, "stable" is no longer
    // contained.
    if (tags.empty()) return wanted == defaultTag;
    return tags.count(wanted) != 0;
}

std::string ReleaseTagSet::join() const {
    if (tags.empty()) return defaultTag;
    std::string result;
    bool first = true;
    // The set iterates in sorted order, so "stable,beta" comes back as "beta,stable".
    for (const std::string& tag : tags) {
        if (!first) result += ',';
        result += tag;
        first = false;
    }
    return result;
}
