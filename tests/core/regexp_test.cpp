/*
 * Checks Regexp and matchesAny through their visible results: which texts match, what is captured,
 * and which error a misuse raises. Expected errors are built as a run of numbers, a bar and the
 * catalogue message, then compared with what failureOf returns for the action. For patterns that
 * do not compile, the reason inside that message comes from regexpCompilerReason, so the test does
 * not hard-code the library's wording.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <stdexcept>

#include "core/error.h"
#include "core/message_format.h"
#include "core/regexp.h"
#include "messages/messages.h"
#include "support/error_text.h"

// Declared by hand because no header carries it; a change of signature in regexp_reason.cpp has to
// be repeated here.
std::string regexpCompilerReason(const char* pattern);

namespace {

TEST(RegexpTest, PatternsThatDoNotCompile) {
    for (const char* pattern : {"a(b", "[z-a]", "x{2,1}", "(*)"}) {
        const std::string reason = regexpCompilerReason(pattern);
        // An empty reason means that the pattern compiled, so the row would no longer exercise a
        // refusal.
        EXPECT_FALSE(reason.empty()) << pattern;
        EXPECT_EQ(wxtest::failureOf([&] { Regexp r(pattern); }),
                  "0,1,1,2|" + (messageFormat("err_bad_regexp") % pattern % reason).str() + "\n")
            << pattern;
    }
}

TEST(RegexpTest, MatchIsASearchWithExtendedSyntax) {
    struct Row {
        const char* pattern;
        const char* text;
        bool expected;
    };
    // Newlines matter in two rows: ^a$ finds the middle line of "x\na\ny", while the dot in a.c
    // does not cross the newline in "a\nc".
    const Row rows[] = {
        {"b", "abc", true},          {"^b", "abc", false},      {"c$", "abc", true},
        {"^a$", "x\na\ny", true},    {"a.c", "a\nc", false},    {"a.c", "abc", true},
        {"x*", "", true},            {"x+", "", false},         {"a{2}", "caab", true},
        {"(ab|cd)+$", "xcdab", true}, {"[[:digit:]]+", "v12", true}, {"^[a-z]+$", "abc1", false},
        {"a|b", "", false},          {"\\.rpm$", "x.rpm", true}, {"\\.rpm$", "xrpm", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Regexp(row.pattern).match(row.text), row.expected) << row.pattern << " ~ " << row.text;
        // Asking for captures must not change the answer, nor must passing a std::string.
        EXPECT_EQ(Regexp(row.pattern, true).match(std::string(row.text)), row.expected) << row.pattern;
    }
}

TEST(RegexpTest, AbsentTextIsAnInternalError) {
    const Regexp r("a");
    EXPECT_EQ(wxtest::failureOf([&] { r.match(static_cast<const char*>(nullptr)); }),
              "3,1,1,3|" + Messages::get("err_bad_match_arg") + "\n");
}

TEST(RegexpTest, CapturesWholeMatchAndGroups) {
    Regexp r("(a)(b)?", true);
    // The whole match counts as well: two groups give 3, so 0 to 2 are valid and 3 throws.
    EXPECT_EQ(r.getNumSubexpr(), 3u);
    ASSERT_TRUE(r.matchSub("xa"));
    EXPECT_EQ(r.getMatch(0), "a");
    EXPECT_EQ(r.getMatch(1), "a");
    // The optional group took no part in matching "xa", and reads as empty instead of raising an
    // error.
    EXPECT_EQ(r.getMatch(2), "");
    EXPECT_THROW(r.getMatch(3), std::out_of_range);

    ASSERT_TRUE(r.matchSub(std::string("zab")));
    EXPECT_EQ(r.getMatch(0), "ab");
    EXPECT_EQ(r.getMatch(2), "b");

    Regexp version("^([0-9]+)\\.([0-9]+)", true);
    ASSERT_TRUE(version.matchSub("12.04 LTS"));
    EXPECT_EQ(version.getMatch(1), "12");
    EXPECT_EQ(version.getMatch(2), "04");
}

TEST(RegexpTest, CaptureErrors) {
    struct Row {
        const char* name;
        std::function<void()> action;
        const char* key;
    };
    Regexp plain("a");
    Regexp capturing("(a)", true);
    // The rows share the capturing object and run in order, so the case before matchSub must
    // precede the one that searches.
    const Row rows[] = {
        {"getNumSubexpr without capture", [&] { plain.getNumSubexpr(); }, "err_bad_subexpr"},
        {"matchSub without capture", [&] { plain.matchSub("a"); }, "err_bad_subexpr2"},
        {"getMatch without capture", [&] { plain.getMatch(0); }, "err_bad_submatch"},
        {"getMatch before matchSub", [&] { capturing.getMatch(0); }, "err_badmatch"},
        {"getMatch after a failed matchSub",
         [&] {
             capturing.matchSub("a");
             // The failed search must discard the "a" captured just before.
             capturing.matchSub("b");
             capturing.getMatch(0);
         },
         "err_badmatch"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(wxtest::failureOf(row.action), "3,1,1,3|" + Messages::get(row.key) + "\n") << row.name;
    }
}

TEST(RegexpTest, CopiesShareThePatternAndKeepTheirMatches) {
    std::vector<Regexp> list;
    {
        Regexp original("^(x+)$", true);
        ASSERT_TRUE(original.matchSub("xxx"));
        Regexp copy = original;
        list.push_back(copy);
        Regexp assigned("y");
        assigned = original;
        EXPECT_TRUE(assigned.match("xx"));
    }
    // The original and the other copies are destroyed by now; the stored copy still needs its
    // pattern and captures.
    EXPECT_EQ(list[0].getMatch(1), "xxx");
    EXPECT_TRUE(list[0].match("x"));
    EXPECT_FALSE(list[0].match("xy"));
}

TEST(RegexpTest, MatchesAny) {
    const std::vector<Regexp> none;
    EXPECT_FALSE(matchesAny(none, "anything"));
    const std::vector<Regexp> holds = {Regexp("^kernel"), Regexp("-devel$")};
    EXPECT_TRUE(matchesAny(holds, "kernel-2.6"));
    EXPECT_TRUE(matchesAny(holds, "php-devel"));
    EXPECT_FALSE(matchesAny(holds, "php-devel-x"));
    const std::list<Regexp> asList(holds.begin(), holds.end());
    EXPECT_TRUE(matchesAny(asList, "kernel"));
    EXPECT_FALSE(matchesAny(std::list<Regexp>(), "kernel"));
}

} // namespace
