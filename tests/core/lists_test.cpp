/*
 * Checks how comma separated and space separated text is split into lists, and how a set of
 * release tags is filled, queried and joined. Accepted list texts sit in tables, and the loop over
 * a table prints the text of a failing row. Refused texts are checked by the codes and message
 * that wxtest::failureOf returns for the error.
 */
#include <gtest/gtest.h>


#include "core/error.h"
#include "core/lists.h"
#include "core/message_format.h"
#include "messages/messages.h"
#include "support/error_text.h"

namespace {

using List = std::vector<std::string>;

struct SplitRow {
    std::string text;
    List expected;
};

// Inside quotes a backslash escapes only a quotation mark: in "a\b\\" the first two backslashes
// stay and the third turns the last mark into text, so the value runs to the end as a\b\". An
// empty piece gives a value only when quoted.
TEST(SplitCommaList, Values) {
    const SplitRow rows[] = {
        {"a, \"b c\" , d", {"a", "b c", "d"}},
        {"a,b,c", {"a", "b", "c"}},
        {"  a\t,\n b  ", {"a", "b"}},
        {"\"x\\\"y\",z", {"x\"y", "z"}},
        {"\"a\\b\\\\\"", {"a\\b\\\""}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"a\"junk here,b", {"a", "b"}},
        {"\"a\" tail", {"a"}},
        {"a,\"open", {"a", "open"}},
        {"\"", {""}},
        {"\"\"", {""}},
        {"\"\",a", {"", "a"}},
        {"", {}},
        {" \t\n", {}},
        {"a,", {"a"}},
        // A comma where a value should start holds no value.
        {",a", {"a"}},
        {"a,,b", {"a", "b"}},
        {"a , , b", {"a", "b"}},
        {"x=1", {"x=1"}},
    };
    for (const SplitRow& row : rows) EXPECT_EQ(splitCommaList(row.text), row.expected) << row.text;
}

// Blanks may surround an unquoted value but not split it; more text after the blank, even a quoted
// part as in a "b", refuses the whole list.
TEST(SplitCommaList, UnquotedValueWithBlankIsRefused) {
    for (const char* text : {"a b,c", "a,b c", "a \"b\"", "x y"}) {
        EXPECT_EQ(wxtest::failureOf([&] { splitCommaList(text); }),
                  "0,0,0,0|" + Messages::get("err_csv_no_quote") + "\n")
            << text;
    }
}

// Double quotes here let a backslash escape a backslash too, single quotes keep it, and a quote
// inside an unquoted word is plain text.
TEST(SplitSpaceList, Values) {
    const SplitRow rows[] = {
        {"'a b' \"c\" e", {"a b", "c", "e"}},
        {"  one\ttwo\nthree  ", {"one", "two", "three"}},
        {"a\"b c'd", {"a\"b", "c'd"}},
        {"\"a\\\"b\\\\c\"", {"a\"b\\c"}},
        {"'a\\b'", {"a\\b"}},
        {"\"abc", {"abc"}},
        {"'abc", {"abc"}},
        {"x \"", {"x", ""}},
        {"\"a\\", {"a"}},
        {"\"\" ''", {"", ""}},
        {"\"a\" 'b'", {"a", "b"}},
        {"", {}},
        {" \t ", {}},
        {"back\\slash", {"back\\slash"}},
    };
    for (const SplitRow& row : rows) EXPECT_EQ(splitSpaceList(row.text), row.expected) << row.text;
}

// splitCommaList drops text after a closing quote; here a blank or the end must follow. The
// message carries the whole text.
TEST(SplitSpaceList, TextDirectlyAfterAClosingQuoteIsRefused) {
    for (const char* text : {"'a b' \"c\"x e", "'x'y", "\"a\"\"b\""}) {
        EXPECT_EQ(wxtest::failureOf([&] { splitSpaceList(text); }),
                  "0,1,1,2|" + (messageFormat("err_spsepval") % text).str() + "\n")
            << text;
    }
}

TEST(ReleaseTags, Normalize) {
    const std::pair<const char*, const char*> rows[] = {{" Stable ", "stable"}, {"RELEASE", "release"}, {"\tA b\n", "a b"}, {"", ""}};
    for (const auto& row : rows) EXPECT_EQ(ReleaseTagSet::normalize(row.first), row.second) << row.first;
}

TEST(ReleaseTags, EmptySetStandsForStable) {
    const ReleaseTagSet tags;
    EXPECT_TRUE(tags.contains("stable"));
    EXPECT_TRUE(tags.contains(" STABLE "));
    EXPECT_FALSE(tags.contains("release"));
    EXPECT_FALSE(tags.contains(""));
    EXPECT_EQ(tags.join(), "stable");
    EXPECT_EQ(ReleaseTagSet::defaultTag, "stable");
}

// Empty pieces count as a tag here, unlike in splitCommaList, and duplicates merge: "a,,a" holds a
// and the empty tag, joined in sorted order as ",a". Assigning "" therefore doesn't restore the
// stable default.
TEST(ReleaseTags, AssignNormalisesAndReplaces) {
    struct Row {
        const char* text;
        std::vector<const char*> in;
        std::vector<const char*> out;
        const char* joined;
    };
    const Row rows[] = {
        {" Stable ,RELEASE", {"stable", "STABLE", " release"}, {"current", ""}, "release,stable"},
        {"", {""}, {"stable"}, ""},
        {"a,,a", {"a", ""}, {"stable"}, ",a"},
        {",beta,", {"beta", ""}, {"stable"}, ",beta"},
        {"current", {"Current"}, {"stable", ""}, "current"},
    };
    for (const Row& row : rows) {
        ReleaseTagSet tags;
        // Gives the next assign something to drop: if it added to the set instead, old and stable
        // would still be found.
        tags.assign("old,stable");
        tags.assign(row.text);
        for (const char* tag : row.in) EXPECT_TRUE(tags.contains(tag)) << row.text << " / " << tag;
        for (const char* tag : row.out) EXPECT_FALSE(tags.contains(tag)) << row.text << " / " << tag;
        EXPECT_FALSE(tags.contains("old")) << row.text;
        EXPECT_EQ(tags.join(), row.joined) << row.text;
    }
}

} // namespace
