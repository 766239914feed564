#include <gtest/gtest.h>

#include "core/terminal_text.h"

namespace {

TEST(TerminalText, DisplayWidthCountsColumns) {
    const struct {
        const char* text;
        int width;
    } cases[] = {
        {"", 0},
        {"plain", 5},
        {"Größe", 5},                 // two letters of two bytes
        {"Установка", 9},             // Cyrillic: two bytes, one column
        {"安装源：", 8},              // ideographs and a full-width colon: two columns
        {"한국어 🌐", 9},             // Hangul and a symbol of four bytes
        {"\xC3\x28", 2},              // a broken sequence: each byte one column
    };
    for (const auto& c : cases) EXPECT_EQ(displayWidth(c.text), c.width) << c.text;
}

TEST(TerminalText, TabsBecomeBlanksToTheNextStop) {
    EXPECT_EQ(expandTabs("a\tb"), "a       b");
    EXPECT_EQ(expandTabs("\t--x\t\ty"), "        --x             y");
    EXPECT_EQ(expandTabs("語\tb"), "語      b");
    EXPECT_EQ(expandTabs("none"), "none");
}

TEST(TerminalText, HangingColumnOfHelpLines) {
    const struct {
        const char* line;
        int column;
    } cases[] = {
        {"    --target <dir>       Directory to store files", 25},
        {"    --proxy-password <password>", 4},
        {"                         Further description", 25},
        {"    list      Show available products", 14},
        {"  --preset arg                        Install a preset", 38},
        {"    --quelle <Pfad>  Beschreibung", 21},
        {"    --源 <路径>  安装源", 17},            // wide characters count two
        {"Done.  Then something else", 0},         // two blanks after a sentence
        {"                         One sentence.  Next one", 25},
        {"                         Example:  --x", 25},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(hangingColumn(c.line), c.column) << c.line;
}

// Each row: a line, the width, the hang, and the lines it becomes.
TEST(TerminalText, WrapLineBreaksByColumns) {
    const struct {
        const char* name;
        const char* line;
        int width;
        int hang;
        const char* wrapped;
    } cases[] = {
        {"fits", "    --x  short", 20, 9, "    --x  short"},
        {"fits to the last column", "12345 7890", 10, 0, "12345 7890"},
        {"trailing blanks do not count", "12345 7890   ", 10, 0, "12345 7890"},
        {"at the last blank that fits", "    --x  one two three four five six", 30, 9,
         "    --x  one two three four\n         five six"},
        {"several times", "aaa bbb ccc ddd eee fff ggg", 7, 0, "aaa bbb\nccc ddd\neee fff\nggg"},
        {"blanks at the break vanish", "aaaa    bbbb", 6, 0, "aaaa\nbbbb"},
        {"Cyrillic by columns, not bytes", "Установить заранее определенный набор", 20, 0,
         "Установить заранее\nопределенный набор"},
        {"between wide characters", "安装预定义的组件集使用带", 10, 0, "安装预定义\n的组件集使\n用带"},
        {"a wide character never split", "安装预定义的组件集", 9, 0, "安装预定\n义的组件\n集"},
        {"no full-width comma at a line's start", "一二三四，五六七", 8, 0, "一二三\n四，五六\n七"},
        {"blank before wide text", "Talvo 安装程序完成后发送", 12, 0, "Talvo 安装程\n序完成后发送"},
        {"a word wider than the width is cut", "abcdefghijkl", 5, 0, "abcde\nfghij\nkl"},
        {"a word too wide behind the hang moves left", "    --x  see https://updates.example/path", 30, 9,
         "    --x  see\n  https://updates.example/path"},
        {"an indented address moves left", "                          https://updates-win.talvo.example/", 50, 26,
         "                https://updates-win.talvo.example/"},
        {"a long word after a blank moves whole", "ab abcdefghij", 10, 0, "ab\nabcdefghij"},
        {"the hang leaves 20 columns", "  --x  aaaaaaaaaa bbbbbbbbbb cccccccccc", 25, 7,
         "  --x  aaaaaaaaaa\n     bbbbbbbbbb\n     cccccccccc"},
        {"a command that goes on keeps going on", "   --a one --b two --c three --d four \\", 30, 3,
         "   --a one --b two --c three \\\n   --d four \\"},
    };
    for (const auto& c : cases) EXPECT_EQ(wrapLine(c.line, c.width, c.hang), c.wrapped) << c.name;
}

// Lines far longer than a terminal is wide: each part is judged by the text
// near it alone, so a run of blanks or a word many times the width breaks
// as a short one does. (Compared whole: a difference is not printed.)
TEST(TerminalText, WrapLineOfAnyLength) {
    const std::string blanks(3000, ' ');
    EXPECT_EQ(wrapLine("aaa bbb" + blanks + "c d", 40, 0), "aaa bbb\nc d");
    EXPECT_EQ(wrapLine("aaa" + blanks + "bbb" + blanks + "ccc", 40, 2), "aaa\n  bbb\n  ccc");

    std::string word, cut;
    for (int i = 0; i < 3000; ++i) word += static_cast<char>('a' + i % 26);
    cut = word.substr(0, 40);
    for (size_t at = 40; at < word.size(); at += 36) cut += "\n    " + word.substr(at, 36);
    EXPECT_TRUE(wrapLine(word, 40, 4) == cut);

    std::string words, lines;
    for (int i = 0; i < 2000; ++i) words += i == 0 ? "abc 日本語" : " abc 日本語";
    for (int i = 0; i < 2000; i += 2) lines += std::string(i == 0 ? "" : "\n  ") + "abc 日本語 abc 日本語";
    EXPECT_TRUE(wrapLine(words, 24, 2) == lines);
}

// A help section as the catalogues write it: each line wrapped at its own
// hanging column, lines that fit left as they are, empty lines kept.
TEST(TerminalText, WrapHelpTextKeepsEachDescriptionsColumn) {
    const std::string section = " Download options:\n"
                                "    --source <URL>       The installation source: a mirror URL or a path.\n"
                                "\n"
                                "    --download-retry-count <number>\n"
                                "                         The number of retries of a download that failed.\n"
                                "    list\tShow\n";
    EXPECT_EQ(wrapHelpText(section, 50), " Download options:\n"
                                         "    --source <URL>       The installation source:\n"
                                         "                         a mirror URL or a path.\n"
                                         "\n"
                                         "    --download-retry-count <number>\n"
                                         "                         The number of retries of\n"
                                         "                         a download that failed.\n"
                                         "    list        Show\n");
    EXPECT_EQ(wrapHelpText(section, 200), " Download options:\n"
                                          "    --source <URL>       The installation source: a mirror URL or a path.\n"
                                          "\n"
                                          "    --download-retry-count <number>\n"
                                          "                         The number of retries of a download that failed.\n"
                                          "    list        Show\n");
    EXPECT_EQ(wrapHelpText("", 80), "");
}

} // namespace
