#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

// A compiled POSIX extended regular expression (newline-sensitive). Matching
// is a search: the pattern may occur anywhere unless it is anchored. Copies
// share the compiled pattern. Capture of subexpressions works only for a
// pattern compiled with `submatches`.
//
// A Regexp and its copies belong to one thread at a time.
class Regexp {
public:
    // Raises the error of "err_bad_regexp" (pattern, reason) when the
    // pattern does not compile.
    explicit Regexp(const char* pattern, bool submatches = false);
    explicit Regexp(const std::string& pattern, bool submatches = false) : Regexp(pattern.c_str(), submatches) {}

    bool match(const char* text) const;
    bool match(const std::string& text) const { return match(text.c_str()); }

    // The number of parenthesised groups plus one for the whole match.
    unsigned int getNumSubexpr() const;
    // Matches and keeps the whole match and every group (empty for a group
    // that took no part); on no match the kept list is empty.
    bool matchSub(const char* text);
    bool matchSub(const std::string& text) { return matchSub(text.c_str()); }
    // An entry of the list kept by the last matchSub; an index beyond it
    // raises std::out_of_range.
    std::string getMatch(unsigned int index) const;

    struct Pattern;

private:
    std::shared_ptr<Pattern> pattern;
    std::vector<std::string> matches;
};

// True when one of the expressions matches the text; false for an empty list.
bool matchesAny(const std::vector<Regexp>& expressions, const std::string& text);
bool matchesAny(const std::list<Regexp>& expressions, const std::string& text);
