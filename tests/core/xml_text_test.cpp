// Outside texts made fit for an XML 1.0 document: what XML forbids, and
// bytes that are no UTF-8, become visible escapes; every other character,
// in any script, stays as it is.

#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/xml_text.h"
#include "support/test_support.h"

namespace {

TEST(XmlText, ForbiddenCharactersAndStrayBytesBecomeEscapes) {
    const struct {
        const char* name;
        std::string text;
        std::string kept;
    } rows[] = {
        {"plain text", "Talvo 18.0.2 <&'\">", "Talvo 18.0.2 <&'\">"},
        {"the scripts of the messages",
         "Entitäten ningún 日本語 한국어 Ошибка 简体 繁體 żółć não",
         "Entitäten ningún 日本語 한국어 Ошибка 简体 繁體 żółć não"},
        {"tab, line feed and carriage return", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"terminal commands", "\x1b]0;pwned\x07\x01\b", "\\x1b]0;pwned\\x07\\x01\\x08"},
        {"a NUL", std::string("a\0b", 3), "a\\x00b"},
        {"the two non-characters", "\xef\xbf\xbe \xef\xbf\xbf \xef\xbf\xbd", "\\xef\\xbf\\xbe \\xef\\xbf\\xbf \xef\xbf\xbd"},
        {"stray and cut bytes", "\xff\xfe a\xc3", "\\xff\\xfe a\\xc3"},
        {"an overlong form and a surrogate", "\xc0\xaf \xed\xa0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"},
        {"a C1 control and DEL, which XML allows", "\xc2\x9b\x7f", "\xc2\x9b\x7f"},
    };
    for (const auto& row : rows) EXPECT_EQ(xmlCharacters(row.text), row.kept) << row.name;
}

// A document built from such texts, attribute and text alike, at any depth:
// an XML reader takes it after keepXmlCharacters, and the names stay.
TEST(XmlText, DocumentWithHostileTextsReadsAsWellFormed) {
    const std::string hostile = "x\x1b[2J\x01\xff]]>\"'<&";
    TiXmlElement root("wendrix");
    root.SetAttribute("error_message", hostile);
    TiXmlElement child("release");
    child.SetAttribute("id", hostile);
    TiXmlElement description("description");
    description.InsertEndChild(TiXmlText(hostile));
    child.InsertEndChild(description);
    root.InsertEndChild(child);
    keepXmlCharacters(root);
    std::ostringstream printed;
    printed << root;
    const wxtest::RunResult check = wxtest::run({"xmllint", "--noout", "-"}, printed.str());
    EXPECT_EQ(check.status, 0) << printed.str() << "\n" << check.err;
    EXPECT_TRUE(wxtest::contains(printed.str(), "<wendrix error_message=")) << printed.str();
    EXPECT_TRUE(wxtest::contains(printed.str(), "<description>x\\x1b[2J\\x01\\xff]]&gt;")) << printed.str();
}

} // namespace
