// The catalogues' data files: how a file reads, what stops it, that the
// generator stops the build on a faulty one, and that the tables the build
// made from them hold exactly what the files say.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "catalogue_check.h"
#include "messages/message_file.h"
#include "support/test_support.h"

void fillMessages_test_awkward(MessageMap& m);

namespace {

using catalogue_check::readDataFile;

struct Entry {
    std::string key;
    std::string text;
    int line;
};

std::vector<Entry> entriesOf(const MessageFile& file) {
    std::vector<Entry> entries;
    for (const MessageFileEntry& entry : file.entries) entries.push_back({entry.key, entry.text, entry.line});
    return entries;
}

bool operator==(const Entry& a, const Entry& b) { return a.key == b.key && a.text == b.text && a.line == b.line; }

void PrintTo(const Entry& entry, std::ostream* out) {
    *out << entry.key << " (line " << entry.line << "): " << testing::PrintToString(entry.text);
}

MessageMap mapOf(const MessageFile& file) {
    MessageMap m;
    for (const MessageFileEntry& entry : file.entries) m[entry.key] = entry.text;
    return m;
}

TEST(MessageFile, ReadsEntriesPiecesAndEscapes) {
    const struct {
        const char* name;
        std::string content;
        std::vector<Entry> entries;
    } cases[] = {
        {"one entry a line", "a\t\"A\"\nb\t\"B\"\n", {{"a", "A", 1}, {"b", "B", 2}}},
        {"no final line feed", "a\t\"A\"", {{"a", "A", 1}}},
        {"blanks instead of the tab, blanks after the text", "Wendrix   \"Talvo Installer\"  \t\n",
         {{"Wendrix", "Talvo Installer", 1}}},
        {"blanks inside the quotes stand", "mu\t\"  Executing     \"\n", {{"mu", "  Executing     ", 1}}},
        {"the empty text", "none\t\"\"\n", {{"none", "", 1}}},
        {"pieces continue the entry above", "help\t\" Title:\\n\"\n\t\"    --x  Y\\n\"\n    \"\\n\"\nnext\t\"N\"\n",
         {{"help", " Title:\n    --x  Y\n\n", 1}, {"next", "N", 4}}},
        {"escapes", "e\t\"\\\"q\\\" \\\\n \\t \\u00A0 \\u3042\"\n", {{"e", "\"q\" \\n \t \xC2\xA0 \xE3\x81\x82", 1}}},
        {"UTF-8 and placeholders stand as they are", "z\t\"已安装 %s：%1% 🌐\"\n", {{"z", "已安装 %s：%1% 🌐", 1}}},
        {"comments and empty lines", "# head\n\n#\ta\t\"not an entry\"\nk\t\"# no comment\"\n\n",
         {{"k", "# no comment", 4}}},
    };
    for (const auto& c : cases) {
        const MessageFile file = parseMessageFile(c.content, "t.texts");
        EXPECT_EQ(file.problems, std::vector<std::string>{}) << c.name;
        EXPECT_EQ(entriesOf(file), c.entries) << c.name;
    }
}

// Each fault is named with its line, and the entry it spoils is left out;
// the entries around it are kept.
TEST(MessageFile, NamesEachFaultWithItsLine) {
    const struct {
        const char* name;
        std::string content;
        std::string problem;
    } cases[] = {
        {"no quotes", "k\tText\n", "t.texts:2: a text must stand in double quotes"},
        {"no text", "k\n", "t.texts:2: not a key (letters, digits and _), a tab and a text in double quotes"},
        {"a blank in the key", "my key\t\"x\"\n", "t.texts:2: a text must stand in double quotes"},
        {"a key of other characters", "k-ey\t\"x\"\n",
         "t.texts:2: not a key (letters, digits and _), a tab and a text in double quotes"},
        {"unclosed", "k\t\"open\n", "t.texts:2: the closing quote is missing"},
        {"unclosed by a final backslash", "k\t\"open\\\n", "t.texts:2: the closing quote is missing"},
        {"a quote inside", "k\t\"say \"hi\"\"\n", "t.texts:2: more after the closing quote"},
        {"an unknown escape", "k\t\"C:\\dir\"\n", "t.texts:2: the unknown escape \\d"},
        {"a short \\u", "k\t\"\\u00A\"\n", "t.texts:2: \\u without four hex digits of a character"},
        {"\\u of a surrogate", "k\t\"\\uD800\"\n", "t.texts:2: \\u without four hex digits of a character"},
        {"\\u of NUL", "k\t\"\\u0000\"\n", "t.texts:2: \\u without four hex digits of a character"},
        {"a raw tab", "k\t\"a\tb\"\n", "t.texts:2: a tab in a text, which is written \\t"},
        {"a control character", "k\t\"a\x01\"\n", "t.texts:2: a control character in a text"},
        {"a carriage return", "k\t\"a\"\r\n", "t.texts:2: a carriage return; lines end with a line feed alone"},
        {"not UTF-8", "k\t\"\xC3\x28\"\n", "t.texts:2: not UTF-8"},
        {"a piece after a comment", "# c\n\t\"orphan\"\n", "t.texts:3: a continued text with no entry right above it"},
        {"a piece that is no text", "k\t\"a\"\n\tmore\n", "t.texts:3: a text must stand in double quotes"},
        {"a key twice", "first\t\"1\"\n", "t.texts:2: the key first stands twice (first on line 1)"},
    };
    for (const auto& c : cases) {
        const MessageFile file = parseMessageFile("first\t\"1\"\n" + c.content + "last\t\"L\"\n", "t.texts");
        EXPECT_EQ(file.problems, std::vector<std::string>{c.problem}) << c.name;
        ASSERT_GE(file.entries.size(), 2u) << c.name;
        EXPECT_EQ(file.entries.front().key, "first") << c.name;
        EXPECT_EQ(file.entries.back().key, "last") << c.name;
        for (const MessageFileEntry& entry : file.entries)
            EXPECT_TRUE(entry.key == "first" || entry.key == "last" || entry.key == "k") << c.name << ": " << entry.key;
    }
    // The pieces of a faulty entry are not faults of their own.
    EXPECT_EQ(parseMessageFile("k\t\"a\\q\"\n\t\"b\"\n\t\"c\"\n", "t.texts").problems,
              std::vector<std::string>{"t.texts:1: the unknown escape \\q"});
    EXPECT_EQ(parseMessageFile("\xEF\xBB\xBFk\t\"a\"\n", "t.texts").problems,
              std::vector<std::string>{"t.texts:1: a byte-order mark; the file is UTF-8 without one"});
}

// The generator's table of a file of awkward texts, compiled into this test
// as the catalogues are into the program, holds every text byte for byte.
TEST(MessageFile, TheBuiltTableKeepsEveryByte) {
    MessageMap built;
    fillMessages_test_awkward(built);
    const MessageFile file = parseMessageFile(wxtest::readFile(wxtest::dataPath("messages/awkward.texts")), "awkward.texts");
    EXPECT_EQ(file.problems, std::vector<std::string>{});
    EXPECT_EQ(built, mapOf(file));
    const std::map<std::string, std::string> expected = {
        {"empty", ""},
        {"blanks_at_both_ends", "  Executing     "},
        {"only_a_line_feed", "\n"},
        {"lines", " Title:\n    --option <value>     Description\n\n"},
        {"placeholders", "%s of %s, %.2f Mb, %1% and %3%"},
        {"tab", "a\tb\t"},
        {"quotes_and_backslashes", "\"C:\\dir\\\" and \\n"},
        {"script_line_break", "Cancel anyway?\\nReally?"},
        {"question_marks", "Who?\?= what?\?/ why?\?'"},
        {"no_break_space", "Nom\xC2\xA0:"},
        {"wide_and_four_bytes", "已安装：日本語、한국어 \xF0\x9F\x8C\x90"},
        {"hash_inside", "# is no comment here"},
        {"continued_after_blank_key", "kepttogether"},
    };
    EXPECT_EQ(built, MessageMap(expected.begin(), expected.end()));
}

// Every fill function of the program stores exactly the entries of its data
// files: what a translator edits is what the program says.
TEST(MessageFile, TheProgramsTablesHoldTheirDataFiles) {
    using FillFunction = void (*)(MessageMap&);
    std::vector<std::pair<std::string, FillFunction>> fills = {
        {"en_US_usage", fillMessages_en_US_usage},
        {"en_US_web", fillMessages_en_US_web},
        {"en_US_errors", fillMessages_en_US_errors},
    };
    for (const catalogue_check::LocaleRow& row : catalogue_check::locales()) {
        const char* const groups[] = {"_general", "_web", "_errors"};
        for (int g = 0; g < catalogue_check::GroupCount; ++g)
            fills.push_back({catalogue_check::codeOf(row) + groups[g], row.fills[g]});
    }
    for (const auto& fill : fills) {
        const MessageFile file = readDataFile(fill.first);
        EXPECT_EQ(file.problems, std::vector<std::string>{}) << fill.first;
        MessageMap built;
        fill.second(built);
        EXPECT_EQ(built, mapOf(file)) << fill.first;
    }
    // The general texts hold the command-line help as well.
    MessageMap general = mapOf(readDataFile("en_US_general"));
    const MessageMap usage = mapOf(readDataFile("en_US_usage"));
    for (const auto& entry : usage) EXPECT_TRUE(general.emplace(entry).second) << entry.first << " stands in both files";
    MessageMap built;
    fillMessages_en_US_general(built);
    EXPECT_EQ(built, general);
}

// A faulty file stops the build: the generator names every fault with its
// file and line and writes no table; a key in two files of one table is a
// fault too. A table whose files did not change is not written again, so
// the build does not compile it again.
TEST(MessageFile, TheGeneratorStopsOnAFaultyFile) {
    wxtest::TempDir dir;
    const std::string good = dir / "good.texts", other = dir / "other.texts", bad = dir / "bad.texts";
    const std::string table = dir / "table.cpp";
    wxtest::writeFile(good, "# good\nk\t\"K\"\nshared\t\"S\"\n");
    wxtest::writeFile(other, "shared\t\"again\"\n");
    wxtest::writeFile(bad, "k\t\"K\"\nbroken\t\"no end\nalso bad\n");

    const wxtest::RunResult faulty = wxtest::run({WX_MESSAGE_TABLES, table, "fillMessages_x", bad});
    EXPECT_EQ(faulty.status, 1);
    EXPECT_EQ(faulty.err, bad + ":2: the closing quote is missing\n" + bad + ":3: a text must stand in double quotes\n");
    EXPECT_FALSE(wxtest::exists(table));

    const wxtest::RunResult twice = wxtest::run({WX_MESSAGE_TABLES, table, "fillMessages_x", good, other});
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(twice.err, other + ":1: the key shared stands in " + good + ":3 too\n");
    EXPECT_FALSE(wxtest::exists(table));

    const wxtest::RunResult made = wxtest::run({WX_MESSAGE_TABLES, table, "fillMessages_x", good});
    EXPECT_EQ(made.status, 0) << made.err;
    const std::string written = wxtest::readFile(table);
    EXPECT_TRUE(wxtest::contains(written, "void fillMessages_x(MessageMap& m) {")) << written;
    EXPECT_TRUE(wxtest::contains(written, "{\"shared\", \"S\"},")) << written;
    struct stat before = {}, after = {};
    ASSERT_EQ(stat(table.c_str(), &before), 0);
    wxtest::writeFile(table, written);   // a newer time stamp that a rewrite would change
    ASSERT_EQ(stat(table.c_str(), &before), 0);
    ASSERT_EQ(wxtest::run({WX_MESSAGE_TABLES, table, "fillMessages_x", good}).status, 0);
    ASSERT_EQ(stat(table.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

} // namespace
