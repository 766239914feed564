/*
 * Compiles a POSIX regular expression and runs it as a search, for a yes or no or to keep the
 * matched pieces. The constructor fills the shared Pattern or throws, so the match methods need no
 * check that it compiled. matchSub keeps its pieces in the object itself, not in the shared
 * Pattern, and getMatch reads them from there.
 */
#include "core/regexp.h"

#include <new>

#include <boost/cregex.hpp>

#include "core/error.h"
#include "core/message_format.h"
#include "messages/messages.h"

// The compiled form, freed when the last Regexp that shares it goes.
struct Regexp::Pattern {
    Pattern() = default;
    ~Pattern() {
        // The flag is set only after regcompA succeeds, so a pattern that failed to compile is not
        // freed here.
        if (compiled) boost::regfreeA(&regex);
    }
    // A copied struct would free the same regex a second time.
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    boost::regex_tA regex{};
    bool compiled = false;
    bool submatches = false;
};

Regexp::Regexp(const char* text, bool submatches) : pattern(std::make_shared<Pattern>()) {
    if (text == nullptr) text = "";
    pattern->submatches = submatches;
    int flags = boost::REG_EXTENDED | boost::REG_NEWLINE;
    if (!submatches) flags |= boost::REG_NOSUB;
    const int rc = boost::regcompA(&pattern->regex, text, flags);
    if (rc != 0) {
        char reason[4096];
        boost::regerrorA(rc, &pattern->regex, reason, sizeof reason);
        throw error(0, 1, 1, 2) << (messageFormat("err_bad_regexp") % text % reason);
    }
    pattern->compiled = true;
}

bool Regexp::match(const char* text) const {
    if (text == nullptr) throw error(3, 1, 1, 3) << Messages::get("err_bad_match_arg");
    const int rc = boost::regexecA(&pattern->regex, text, 0, nullptr, 0);
    // Running out of memory is raised, so that it is not taken for a text that does not match;
    // other nonzero results count as no match.
    if (rc == boost::REG_ESPACE) throw error(0, 1, 1, 2) << Messages::get("err_regexp_nomem");
    return rc == 0;
}

unsigned int Regexp::getNumSubexpr() const {
    if (!pattern->submatches) throw error(3, 1, 1, 3) << Messages::get("err_bad_subexpr");
    return static_cast<unsigned int>(pattern->regex.re_nsub) + 1;
}

bool Regexp::matchSub(const char* text) {
    if (!pattern->submatches) throw error(3, 1, 1, 3) << Messages::get("err_bad_subexpr2");
    // Cleared before anything can fail, so getMatch cannot return pieces of an earlier text.
    matches.clear();
    if (text == nullptr) throw error(3, 1, 1, 3) << Messages::get("err_bad_match_arg");
    std::vector<boost::regmatch_t> slots(getNumSubexpr());
    const int rc = boost::regexecA(&pattern->regex, text, slots.size(), slots.data(), 0);
    if (rc == boost::REG_ESPACE) throw error(0, 1, 1, 3) << Messages::get("err_regexp_nomem2");
    if (rc != 0) return false;
    // A group that took no part has offset -1 and still gets an entry, so the index stays the
    // group number: "(a)|(b)" on "b" keeps "b", "", "b".
    for (const boost::regmatch_t& slot : slots) {
        if (slot.rm_so < 0) matches.emplace_back();
        else matches.emplace_back(text + slot.rm_so, text + slot.rm_eo);
    }
    return true;
}

std::string Regexp::getMatch(unsigned int index) const {
    if (!pattern->submatches) throw error(3, 1, 1, 3) << Messages::get("err_bad_submatch");
    // A successful matchSub keeps at least the whole match, so an empty list means none has
    // succeeded since the last clear.
    if (matches.empty()) throw error(3, 1, 1, 3) << Messages::get("err_badmatch");
    return matches.at(index);
}

namespace {

template <typename List>
bool anyMatches(const List& expressions, const std::string& text) {
    for (const Regexp& expression : expressions)
        if (expression.match(text)) return true;
    return false;
}

} // namespace

bool matchesAny(const std::vector<Regexp>& expressions, const std::string& text) { return anyMatches(expressions, text); }

bool matchesAny(const std::list<Regexp>& expressions, const std::string& text) { return anyMatches(expressions, text); }
