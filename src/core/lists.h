#pragma once

#include <set>
#include <string>
#include <vector>

// A comma-separated list: `a, "b c", d`. A value with blanks or commas goes
// in double quotes, where \" stands for a quote; text between a closing
// quote and the next comma is dropped. An unquoted value followed by
// anything but blanks and a comma raises the error of "err_csv_no_quote".
std::vector<std::string> splitCommaList(const std::string& text);

// A blank-separated list: `'a b' "c" e`. Inside double quotes a backslash
// takes the next character literally; inside single quotes every character
// stands for itself. A closing quote followed by anything but a blank raises
// the error of "err_spsepval" naming the whole text.
std::vector<std::string> splitSpaceList(const std::string& text);

// The tags of a product release (stable, release, current, ...), each kept
// trimmed and in lower case. A release without tags counts as "stable".
class ReleaseTagSet {
public:
    static const std::string defaultTag;

    // Without white space at either end, letters in lower case.
    static std::string normalize(const std::string& tag);

    // Replaces the contents with the pieces of a comma-separated text. Every
    // comma separates: an empty piece is the empty tag, a member like any other.
    void assign(const std::string& text);
    // Adds the pieces of a comma-separated text, normalised; adjacent commas
    // are one separator and empty pieces add nothing, so "" adds no tag.
    void add(const std::string& text);
    bool contains(const std::string& tag) const;
    bool empty() const { return tags.empty(); }
    const std::set<std::string>& members() const { return tags; }
    // The members joined with ","; "stable" for an empty set.
    std::string join() const;

private:
    std::set<std::string> tags;
};
