#include <gtest/gtest.h>

#include <sstream>

#include "config/setting_line.h"
#include "config/config_fixture.h"
#include "core/util.h"
#include "support/error_text.h"

namespace {

using wxconfig::text;

struct SettingCase {
    const char* line;
    const char* name;
    std::string value;
};

TEST(SettingLine, ReadsNamesAndValues) {
    const SettingCase cases[] = {
        {"NAME=value", "NAME", "value"},
        {"  NAME  =  word   # a comment", "NAME", "word"},
        {"\tName_2\t=\tx", "Name_2", "x"},
        {"NAME=\"a b\"  c", "NAME", "a b  c"},
        {"NAME=\"a b\"# comment", "NAME", "a b"},
        {"NAME=one two   three  ", "NAME", "one two   three"},
        {"NAME=a\\b", "NAME", "a\\b"},               // escapes work only inside quotes
        {"NAME=\"a\\\"b\"", "NAME", "a\"b"},
        {"NAME=\"a\\\\b\"", "NAME", "a\\b"},
        {"NAME=a\"b", "NAME", "a\"b"},               // a quote inside an unquoted word is ordinary
        {"NAME=\"\"", "NAME", ""},
        {"NAME=\"a\"\"b\"", "NAME", "ab"},
        {"NAME=x\r", "NAME", "x"},                   // a carriage return is a trailing blank
        {"NAME=\"q\"\r", "NAME", "q"},
        {"NAME=\"\\x41\\x0a\\xc3\\xA9\"", "NAME", "A\n\xc3\xa9"},
        {"NAME=\"\\xZ1\"", "NAME", "xZ1"},           // no hex digits: the x stands for itself
        {"NAME=\"\\x4\"", "NAME", "x4"},
        {"NAME=\\x41", "NAME", "\\x41"},
        {"NAME=a#b", "NAME", "a"},
        {"NAME=\"a#b\"", "NAME", "a#b"},
    };
    for (const SettingCase& c : cases) {
        std::string name = "stale", value = "stale";
        EXPECT_TRUE(parseSettingText(c.line, name, value)) << c.line;
        EXPECT_EQ(name, c.name) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST(SettingLine, BlankAndCommentLinesHoldNoSetting) {
    for (const char* line : {"", "   ", "\t\r", "# NAME=x", "   # x", "#"}) {
        std::string name = "stale", value = "stale";
        EXPECT_FALSE(parseSettingText(line, name, value)) << line;
        EXPECT_EQ(name, "");
        EXPECT_EQ(value, "");
    }
}

struct ErrorCase {
    const char* line;
    std::string message;
    std::string codes;
};

TEST(SettingLine, SyntaxErrors) {
    const std::string user = "2,1,1,2";
    const ErrorCase cases[] = {
        {"NAME=", text("err_rc_value", "NAME="), user},
        {"NAME= # x", text("err_rc_value", "NAME= # x"), user},
        {"NAME word", text("err_rc_eqsign", "NAME word"), user},
        {"NAME:x", text("err_rc_eqsign", "NAME:x"), user},
        {"NAME", text("err_rc_line", "NAME"), user},
        {" NAME  # x", text("err_rc_line", " NAME  # x"), user},
        {"1NAME=x", Messages::get("err_rc_param"), user},
        {"_NAME=x", Messages::get("err_rc_param"), user},
        {"[talvo]", Messages::get("err_rc_param"), user},
        {"NAME=\"abc", Messages::get("err_noquote_closed"), "0,1,1,0"},
        {"NAME=\"abc\\", Messages::get("err_noquote_closed"), "0,1,1,0"},
        {"NAME=\"abc\\\"", Messages::get("err_noquote_closed"), "0,1,1,0"},
    };
    for (const ErrorCase& c : cases) {
        std::string name, value;
        EXPECT_EQ(wxtest::failureOf([&] { parseSettingText(c.line, name, value); }), c.codes + "|" + c.message + "\n")
            << c.line;
    }
}

TEST(SettingLine, SettingIdsMayHoldDashesAndBeginWithAnyIdCharacter) {
    const SettingCase cases[] = {
        {"db-name=x", "db-name", "x"},
        {"2nd = \"y\"", "2nd", "y"},
        {"_x=1", "_x", "1"},
        {"-=z", "-", "z"},
        {"  Name_2-b=v # c", "Name_2-b", "v"},
    };
    for (const SettingCase& c : cases) {
        std::string name, value;
        EXPECT_TRUE(parseSettingText(c.line, name, value, SettingNames::SETTING_ID)) << c.line;
        EXPECT_EQ(name, c.name) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
        // Keys of the rc file and the command line stay as they were.
        EXPECT_THROW(parseSettingText(c.line, name, value), error) << c.line;
    }
    for (const char* line : {".a=1", "=x", "[talvo]", "a.b=1"}) {
        std::string name, value;
        EXPECT_THROW(parseSettingText(line, name, value, SettingNames::SETTING_ID), error) << line;
    }
}

TEST(SettingLine, EveryByteReadsBackFromItsQuotedForm) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string values[] = {"", "plain", "with \"quotes\" and \\backslashes\\", "tab\there\nnew line",
                                  "\xd0\x9f\xd1\x80\xd0\xb8", "\\x41 literally", "# not a comment", all};
    for (const std::string& original : values) {
        std::string name, value;
        ASSERT_TRUE(parseSettingText("KEY=" + quoteArgument(original), name, value)) << original;
        EXPECT_EQ(value, original);
    }
}

TEST(SettingLine, StreamReaderSkipsToTheNextSetting) {
    std::istringstream in("# heading\n\n   \nFIRST=1\n# between\nSECOND = \"two words\"\n\n# the end\n");
    std::string name, value;
    ASSERT_TRUE(parseSettingLine(in, name, value));
    EXPECT_EQ(name + "=" + value, "FIRST=1");
    ASSERT_TRUE(parseSettingLine(in, name, value));
    EXPECT_EQ(name + "=" + value, "SECOND=two words");
    EXPECT_FALSE(parseSettingLine(in, name, value));
    EXPECT_EQ(name, "");
    EXPECT_EQ(value, "");

    std::istringstream noNewline("LAST=x");
    ASSERT_TRUE(parseSettingLine(noNewline, name, value));
    EXPECT_EQ(value, "x");
}

} // namespace
