/*
 * Pins down how tinybind loads XML documents through TinyXML and how its accessors read them. The
 * loader tests write a file into a temporary folder, construct a Document from its path and
 * compare either what was read or the code, text and position of the error raised. The accessor
 * tests parse a short text with Parsed and work on handles into it, while catchOf turns an
 * expected exception into plain values. Many inputs are built to lead TinyXML's own parser astray,
 * by deep nesting, cut characters or misleading quotes, and must be refused before it runs into
 * them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "core/guarded_arrays.h"
#include "core/tinybind.h"
#include "support/processes.h"
#include "support/test_support.h"

namespace {

// A document parsed from text, for the accessor tests.
class Parsed {
public:
    // A text that doesn't parse makes the test fail without stopping it: gtest's fatal assertions
    // return from the function and can't be used in a constructor.
    explicit Parsed(const std::string& text) {
        doc.Parse(text.c_str());
        EXPECT_FALSE(doc.Error()) << doc.ErrorDesc();
    }
    // The handle points into doc, which owns the elements, so the Parsed object has to outlive it.
    tinybind::Element root() { return tinybind::Element(doc.RootElement()); }
    // The first element with the tag anywhere below the root (depth first).
    tinybind::Element find(const std::string& tag) { return tinybind::Element(findIn(doc.RootElement(), tag)); }

private:
    // The element itself is compared before its children, so find("t") on "<t/>" gives the root.
    // Without a match the result is null, and find wraps that in a handle without an element.
    static TiXmlElement* findIn(TiXmlElement* e, const std::string& tag) {
        if (e == nullptr || e->ValueStr() == tag) return e;
        for (TiXmlElement* c = e->FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
            if (TiXmlElement* f = findIn(c, tag)) return f;
        return nullptr;
    }
    tinybind::Document doc;
};

// Runs the action and gives the tinybind exception it raised.
struct Caught {
    // Stays false when the action ends normally, so a test has to check it or a text that can't be
    // empty; code 0 with an empty text also occurs as a real error.
    bool raised = false;
    int code = 0;
    std::string text;
};

// Catching by reference takes derived exceptions too: with tinybind::err it also takes parse_err
// and notfound. The row and column of a parse_err are not kept, which is why tests of positions
// have their own try block. An exception of another type passes through and fails the test.
template <typename Exception>
Caught catchOf(const std::function<void()>& action) {
    Caught c;
    try {
        action();
    } catch (const Exception& e) {
        c.raised = true;
        c.code = e.code;
        c.text = e.text;
    }
    return c;
}

class DocumentLoad : public testing::Test {
protected:
    // Gives the full path for the Document constructor. Tests with a table use one name for all
    // their rows, each row replacing the file of the row before.
    std::string write(const std::string& name, const std::string& content) {
        std::string path = dir / name;
        wxtest::writeFile(path, content);
        return path;
    }
    wxtest::TempDir dir;
};

TEST_F(DocumentLoad, ReadsAFileAndNamesTheDocumentAfterIt) {
    const std::string path = write("c.xml", "<?xml version=\"1.0\"?>\n<catalogue><product id=\"p\"/></catalogue>\n");
    tinybind::Document doc(path);
    EXPECT_EQ(doc.ValueStr(), path);
    TiXmlElement* root = doc.rootElement("catalogue");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tinybind::attributeOrEmpty(tinybind::getChild(root, "product"), "id"), "p");
}

// TinyXML condenses white space in text; elements named at load keep theirs,
// each one in its own place, and the rest of the document is read as before.
TEST_F(DocumentLoad, NamedElementsKeepTheirTextAsWritten) {
    const std::string key = "\n-----BEGIN BLOCK-----\n\n  abc  def\n\tghi &amp; &lt;\n-----END BLOCK-----\n  ";
    // The same text with its references decoded: keeping white space must not switch off the
    // decoding of "&amp;" and "&lt;".
    const std::string keyText = "\n-----BEGIN BLOCK-----\n\n  abc  def\n\tghi & <\n-----END BLOCK-----\n  ";
    const std::string path = write("b.xml", "<build>\n  <name>  two   words\n  </name>\n  <key>" + key +
                                                "</key>\n  <inner><key>  a\n b  </key></inner>\n"
                                                "  <other>  x\n  y  </other>\n  <key><![CDATA[ c\n d ]]></key>\n</build>\n");
    // With no names given, "  two   words\n  " is expected as "two words", while the CDATA section
    // keeps its blanks and line feed in every row. A name counts at any depth: the key inside
    // "inner" is kept as well as the ones directly below the root.
    struct Row {
        std::set<std::string> kept;
        std::vector<std::string> texts;  // of every element with text, in document order
    } rows[] = {
        {{}, {"two words", "-----BEGIN BLOCK----- abc def ghi & < -----END BLOCK-----", "a b", "x y", " c\n d "}},
        {{"key"}, {"two words", keyText, "  a\n b  ", "x y", " c\n d "}},
        {{"key", "name"}, {"  two   words\n  ", keyText, "  a\n b  ", "x y", " c\n d "}},
    };
    for (const Row& row : rows) {
        tinybind::Document doc(path, row.kept);
        std::vector<std::string> texts;
        // Goes through the siblings in the loop and through the children by recursion, which gives
        // document order. GetText is null where an element's first child is no text, so "build"
        // and "inner" add nothing. The type is spelled out because a lambda can't name itself.
        std::function<void(TiXmlElement*)> walk = [&](TiXmlElement* e) {
            for (; e != nullptr; e = e->NextSiblingElement()) {
                if (e->GetText() != nullptr) texts.push_back(e->GetText());
                walk(e->FirstChildElement());
            }
        };
        walk(doc.RootElement());
        EXPECT_EQ(texts, row.texts) << row.kept.size();
        // The choice is TinyXML's global one: it is back to the default.
        EXPECT_TRUE(TiXmlBase::IsWhiteSpaceCondensed());
    }
}

// TinyXML's own white-space switch is one for the whole process: a document
// that keeps its keys' text as written, read on one thread, must not change
// how a document read on another thread at the same time gets its text.
TEST_F(DocumentLoad, TwoThreadsEachGetTheirOwnTexts) {
    // Long documents, so that the two threads' parses overlap.
    std::string keys = "<build>\r\n", names = "<build>\n";
    // The keys are written with CR LF and the names with LF. A key's text is expected as "  a\n\tb
    // ", so the line ending is still made one line feed where white space is kept.
    for (int i = 0; i < 2000; ++i) {
        keys += "  <key>  a\r\n\tb  </key>\r\n";
        names += "  <name>  two   words\n  </name>\n";
    }
    const std::string keysPath = write("keys.xml", keys + "</build>\r\n");
    const std::string namesPath = write("names.xml", names + "</build>\n");

    // A common start signal: both threads wait on it before their first round, so that neither has
    // finished before the other begins. The future is shared because two threads wait for the same
    // one.
    std::promise<void> start;
    const std::shared_future<void> started = start.get_future().share();
    // The first text that differs from the expected one, "" when none does.
    auto readRounds = [&](const std::string& path, const std::set<std::string>& kept, const std::string& expected) {
        started.wait();
        for (int round = 0; round < 25; ++round) {
            tinybind::Document doc(path, kept);
            for (TiXmlElement* e = doc.RootElement()->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
                if (e->GetText() == nullptr || e->GetText() != expected)
                    return "round " + std::to_string(round) + ": '" + (e->GetText() ? e->GetText() : "") + "'";
        }
        // Both returns have to give std::string, as the lambda's return type is deduced from them;
        // a plain "" here would not compile.
        return std::string();
    };
    auto keyed = std::async(std::launch::async, readRounds, keysPath, std::set<std::string>{"key"}, "  a\n\tb  ");
    auto condensed = std::async(std::launch::async, readRounds, namesPath, std::set<std::string>{}, "two words");
    // Has to come before the calls of get below: the threads wait for it, and get waits for the
    // threads. get also passes on an exception raised in a thread, so a failed load shows up as a
    // failure here.
    start.set_value();
    EXPECT_EQ("", keyed.get());
    EXPECT_EQ("", condensed.get());
    EXPECT_TRUE(TiXmlBase::IsWhiteSpaceCondensed());
}

TEST_F(DocumentLoad, FailuresToFindTheFile) {
    const std::string missing = dir / "missing.xml";
    // A URL is expected to be treated as the path of a file that isn't there, and its text stands
    // unchanged in the message. The empty path leaves two blanks in "File  not exists".
    struct Row {
        std::string path;
        std::string text;
    } rows[] = {
        {missing, "File " + missing + " not exists"},
        {"http://127.0.0.1:1/c.xml", "File http://127.0.0.1:1/c.xml not exists"},
        {"ftp://127.0.0.1:1/c.xml", "File ftp://127.0.0.1:1/c.xml not exists"},
        {dir.path(), dir.path() + " is directory, xml file expected."},
        {"", "File  not exists"},
    };
    for (const Row& row : rows) {
        Caught c = catchOf<tinybind::err>([&] { tinybind::Document doc(row.path); });
        EXPECT_TRUE(c.raised) << row.path;
        EXPECT_EQ(c.code, -1) << row.path;
        EXPECT_EQ(c.text, row.text);
    }
}

TEST_F(DocumentLoad, AFifoIsRefusedWithoutWaitingForAWriter) {
    const std::string path = dir / "fifo.xml";
    // Opening a fifo for reading blocks until someone opens it for writing, and nobody does here.
    // The loader has to find out what the path is before an open that blocks, or this test would
    // hang.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    Caught c = catchOf<tinybind::err>([&] { tinybind::Document doc(path); });
    EXPECT_TRUE(c.raised);
    EXPECT_EQ(c.code, -1);
    EXPECT_EQ(c.text, path + " is not a regular file, xml file expected.");
}

// Row and column count from one; 0 and 0 stand for an error without a position.
struct ParseRow {
    const char* name;
    std::string content;
    int code;
    std::string text;
    int row;
    int col;
};

TEST_F(DocumentLoad, ParseErrorsCarryTinyXmlsErrorAndPosition) {
    // The column is where the faulty markup begins. In "<a><b></a>" six characters stand before
    // the wrong end tag, hence column 7; in "  <b></c>" two blanks and three characters stand
    // before it, hence column 6 of the second line.
    const ParseRow rows[] = {
        {"empty", "", TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, "Error document empty.", 0, 0},
        {"blank", "  \n  ", TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, "Error document empty.", 0, 0},
        {"wrong end tag", "<a><b></a>", TiXmlBase::TIXML_ERROR_READING_END_TAG, "Error reading end tag.", 1, 7},
        {"second line", "<a>\n  <b></c></a>", TiXmlBase::TIXML_ERROR_READING_END_TAG, "Error reading end tag.", 2, 6},
        {"bad attribute", "<a>\n  <b <</b></a>", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES,
         "Error reading Attributes.", 2, 6},
        {"unclosed", "<a><b>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE, "Error reading Element value.", 0, 0},
        {"garbage", "\x01\x02 not xml", TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, "Error document empty.", 0, 0},
    };
    for (const ParseRow& r : rows) {
        const std::string path = write("bad.xml", r.content);
        // Without this flag a document that loads would skip the handler and its checks, and the
        // row would pass.
        bool raised = false;
        try {
            tinybind::Document doc(path);
        } catch (const tinybind::parse_err& e) {
            raised = true;
            EXPECT_EQ(e.code, r.code) << r.name;
            EXPECT_EQ(e.text, r.text) << r.name;
            EXPECT_EQ(e.row, r.row) << r.name;
            EXPECT_EQ(e.col, r.col) << r.name;
        }
        EXPECT_TRUE(raised) << r.name;
    }
}

// XML admits no C0 control character but tab, line feed and carriage
// return, whether written or referenced; attribute values lose their line
// breaks and tabs as XML normalizes them.
TEST_F(DocumentLoad, ControlCharactersAreRefusedAndAttributesStayOnOneLine) {
    // In the first row "x\ny\r\nz\tw" has to become "x y z w": four white-space characters give
    // three blanks, as CR LF counts as one line break. In the row with "&amp;#10;" the reference
    // is the ampersand alone, so the value is the five characters "&#10;" and no line feed.
    struct Row {
        const char* name;
        std::string content;
        int code;          // 0: loads
        std::string text;  // the error, or the value of a's attribute v and then a's text
    } rows[] = {
        {"line breaks (a file's CR LF is one) and tab in an attribute", "<a v=\"x\ny\r\nz\tw\">t</a>", 0, "x y z w|t"},
        {"line breaks in text stay for the caller", "<a v=\"\">&#10;t&#13;</a>", 0, "|\nt\r"},
        {"DEL is a character of XML", "<a v=\"\x7f\">\x7f</a>", 0, "\x7f|\x7f"},
        {"escape in an attribute", "<a>\n <b v=\"x\x1b[31m\"/></a>", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES,
         "Error reading Attributes: control character 0x1B in the value of 'v'."},
        {"referenced line feed in an attribute", "<a>\n  <b v=\"x&#10;y\"/></a>", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES,
         "Error reading Attributes: control character 0x0A in an attribute value."},
        {"referenced tab in an attribute", "<a v='&#x09;'/>", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES,
         "Error reading Attributes: control character 0x09 in an attribute value."},
        {"a reference elsewhere is no attribute's", "<a v=\"&amp;#10;\"><!-- v=\"&#10;\" --></a>", 0,
         "&#10;|"},
        {"bell in text", "<a>\x07</a>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE,
         "Error reading Element value: control character 0x07."},
        {"referenced escape in text", "<a>x&#27;y</a>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE,
         "Error reading Element value: control character 0x1B."},
        {"escape in CDATA", "<a><![CDATA[\x1b]]></a>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE,
         "Error reading Element value: control character 0x1B."},
    };
    for (const Row& r : rows) {
        const std::string path = write("c.xml", r.content);
        try {
            // A row that should be refused but loads is caught by the comparison of its code with
            // 0; a row that should load but raises fails in the handler, where 0 doesn't match the
            // error's code.
            tinybind::Document doc(path);
            TiXmlElement* root = doc.rootElement("a");
            EXPECT_EQ(r.code, 0) << r.name;
            EXPECT_EQ(tinybind::attributeOrEmpty(root, "v") + "|" + tinybind::getText(root, true), r.text) << r.name;
        } catch (const tinybind::parse_err& e) {
            EXPECT_EQ(e.code, r.code) << r.name;
            EXPECT_EQ(e.text, r.text) << r.name;
            // Here the error just has to have a position; which one it is differs by the kind of
            // error and is not pinned.
            EXPECT_GT(e.row, 0) << r.name;
        }
    }
}

// A protocol text keeps the line breaks and tabs of its attribute values,
// referenced or written; other control characters are refused as in a file.
TEST(DocumentParse, AttributeValuesKeepTheirLineBreaksButNoOtherControls) {
    tinybind::Document doc;
    // The same "&#10;" in an attribute is refused when the text comes from a file, as the rows
    // above show. parse takes it because a protocol text may carry several lines in one value.
    doc.parse("<a v=\"x&#10;y\tz\"/>");
    EXPECT_EQ(tinybind::attributeOrEmpty(doc.rootElement("a"), "v"), "x\ny\tz");
    tinybind::Document other;
    try {
        other.parse("<a v=\"x&#27;\"/>");
        ADD_FAILURE() << "parsed";
    } catch (const tinybind::parse_err& e) {
        EXPECT_EQ(e.text, "Error reading Attributes: control character 0x1B in the value of 'v'.");
    }
}

// A document TinyXML reads as UTF-8 (declared so, or not declared at all
// with a byte-order mark) that ends inside a character made it read past
// its buffer: such a text is refused with the character's place, whatever
// the encoding; complete characters and a declared Latin-1 text read as
// before. Each row is read in a child whose arrays end at a page without
// access, so that a read past TinyXML's buffer ends the child.
TEST_F(DocumentLoad, ACharacterCutAtTheEndIsRefusedBeforeTinyXmlReadsPastIt) {
    // This declaration is 38 bytes long. In the first row "<a>" takes columns 39 to 41 and "x"
    // column 42, so the cut character is reported at 43. Columns count bytes, a byte-order mark
    // included: behind the mark and "<a>" the place is column 7.
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string cutByEnd = "|Error parsing: a UTF-8 character is cut short by the end of the text.";
    const struct {
        const char* name;
        std::string content;
        std::string read;  // "loaded" and a's attribute v and text, or the failure
    } rows[] = {
        {"a lead byte at the end", utf8 + "<a>x\xF4", "3|1,43" + cutByEnd},
        {"in an attribute value", utf8 + "\n<a v=\"\xF4", "3|2,7" + cutByEnd},
        {"three bytes of four", utf8 + "<a>\xF0\x9F\x98", "3|1,42" + cutByEnd},
        {"two bytes of three before a NUL", utf8 + "<a>\xE2\x82" + std::string(1, '\0') + "</a>",
         "3|1,42|Error parsing: a UTF-8 character is cut short by a NUL byte."},
        {"a byte-order mark and no declaration", "\xEF\xBB\xBF<a>\xC3", "3|1,7" + cutByEnd},
        {"no declaration", "<a v=\"\xC3", "3|1,7" + cutByEnd},
        {"complete characters", utf8 + "<a v=\"\xC3\xA9\">\xF0\x9F\x98\x80</a>\n", "loaded|\xC3\xA9|\xF0\x9F\x98\x80"},
        {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xF4\">\xE9\xF4</a>",
         "loaded|\xF4|\xE9\xF4"},
    };
    int guarded = 0;
    for (const auto& row : rows) {
        const std::string path = write("cut.xml", row.content);
        // If a read runs into the guard page only the child ends. The answer then lacks the
        // expected text, the row fails, and the loop goes on with the next one.
        const std::string read = wxtest::inChild([&] {
            std::string out;
            {
                // The guard covers just this block, in which the document is built, read and
                // destroyed; the answer is put together after it.
                wxtest::GuardedArrays guard;
                try {
                    tinybind::Document doc(path);
                    TiXmlElement* root = doc.rootElement("a");
                    out = "loaded|" + tinybind::attributeOrEmpty(root, "v") + "|" + tinybind::getText(root, true);
                } catch (const tinybind::parse_err& e) {
                    out = std::to_string(e.code) + "|" + std::to_string(e.row) + "," + std::to_string(e.col) + "|" +
                          e.text;
                }
            }
            // The count travels as the last line of the answer, because a variable changed in the
            // child keeps its old value in the parent.
            return out + "\n" + std::to_string(wxtest::GuardedArrays::placed());
        });
        // An answer without a line feed, as from a child that ended early, gives npos. substr then
        // takes the whole answer and the count is skipped, so the row fails with a readable
        // difference.
        const size_t end = read.rfind('\n');
        EXPECT_EQ(read.substr(0, end), row.read) << row.name;
        if (end != std::string::npos) guarded += std::atoi(read.c_str() + end + 1);
    }
    // TinyXML's buffers were placed before the guard page: the rows that
    // load show it, so the guard watches what it should.
    EXPECT_GT(guarded, 0);
}

TEST_F(DocumentLoad, ParseErrorIsCaughtAsTheBaseError) {
    const std::string path = write("bad.xml", "<a><b></a>");
    Caught c = catchOf<tinybind::err>([&] { tinybind::Document doc(path); });
    EXPECT_TRUE(c.raised);
    EXPECT_EQ(c.text, "Error reading end tag.");
}

// Opens all elements first and then closes them: nested(2) is "<a><a></a></a>", and the innermost
// element is at the given depth.
std::string nested(int depth, const std::string& name = "a") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<" + name + ">";
    for (int i = 0; i < depth; ++i) text += "</" + name + ">";
    return text;
}

// How the loader answers the file: "code|row,col|text" of its parse error,
// or "read".
std::string refusalOf(const std::string& path) {
    // Just parse errors become a text. Another failure, such as a file that can't be found, leaves
    // the function as an exception and fails the test.
    try {
        tinybind::Document doc(path);
    } catch (const tinybind::parse_err& e) {
        return std::to_string(e.code) + "|" + std::to_string(e.row) + "," + std::to_string(e.col) + "|" + e.text;
    }
    return "read";
}

TEST_F(DocumentLoad, NestingIsLimitedBeforeTinyXmlRecursesIntoIt) {
    {
        // The limit itself is still allowed: exactly kMaxNestingDepth levels have to load.
        tinybind::Document doc(write("ok.xml", nested(tinybind::kMaxNestingDepth)));
        EXPECT_NE(doc.rootElement("a"), nullptr);
    }
    // Far beyond what the parser's recursion survives: a clear error, no crash,
    // whatever byte names the elements that TinyXML takes for a letter (DEL
    // and every byte above it among them, in a text it reads byte by byte).
    for (const std::string name : {"a", "_", "\x7f", "\x80", "\xff"}) {
        // The encoding is declared so that bytes such as 0x80 and 0xFF are names of one character
        // and not broken UTF-8, which would be refused for another reason.
        const std::string path =
            write("deep.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\n  " + nested(200000, name) + "</r>");
        bool raised = false;
        try {
            tinybind::Document doc(path);
        } catch (const tinybind::parse_err& e) {
            raised = true;
            EXPECT_EQ(e.code, TiXmlBase::TIXML_ERROR_PARSING_ELEMENT) << int(static_cast<unsigned char>(name[0]));
            EXPECT_EQ(e.text, "Error parsing Element: nested deeper than 512 levels.");
            EXPECT_EQ(e.row, 2);
            // "r" on the first line is level 1, so the first tag that is too deep is the 512th one
            // on the second line. Two blanks put the first tag at column 3 and each tag is three
            // bytes wide: 3 + 3 * 511 = 1536.
            EXPECT_EQ(e.col, 3 + 3 * (tinybind::kMaxNestingDepth - 1));
        }
        EXPECT_TRUE(raised) << int(static_cast<unsigned char>(name[0]));
    }
}

// The nesting count takes an XML declaration to end at its first '>'.
// TinyXML reads a quoted value on past a '>', and a reference or a character
// of several bytes on past a quote; a declaration where that could happen
// is refused, or tags behind it would be counted that TinyXML does not see,
// or the other way round, and nesting would reach TinyXML's recursion
// uncounted. Plain declarations, in any case and with either quote, are read.
TEST_F(DocumentLoad, OnlyAPlainXmlDeclarationIsRead) {
    const std::string deep = nested(200000);
    // 400 levels below "r" make 401, under the limit of 512, so the count gets as far as the
    // declaration and the refusal is the declaration's own.
    std::string inner, closing;
    for (int i = 0; i < 400; ++i) inner += "<a>", closing += "</a>";
    const std::string refused = "Error parsing Declaration: not plain ASCII with its values quoted apart from '>'.";
    // In the first row a declaration ended at its quoted '>' would leave "<x a=" with the value "
    // encoding=", and the quote after UTF-8 would then open a value that swallows the deep tags
    // uncounted.
    const struct {
        const char* what;
        std::string text;
        int row;
        int col;
    } cases[] = {
        {"a quoted '>' puts the next tag's quote off", "<?xml version=\">\n<x a=\" encoding=\"UTF-8\"?>\n<r>" + deep + "</r>",
         1, 1},
        {"any case, single quotes", "<?XML Version='>'\n<x a=' ?>\n<r>" + deep + "</r>", 1, 1},
        {"end tags in a quoted value", "<r>" + inner + "<?xml version=\"" + closing + "\"?>" + inner + inner + "</r>", 1,
         4 + 3 * 400},
        {"a mark before an attribute",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><?xml \xef\xbb\xbfversion=\">\"?>" + deep + "</r>", 2, 4},
        {"a reference across the quote", "<?xml version=\"&#\" standalone=#;\">" + nested(600) + "</r>", 1, 1},
        {"a hexadecimal reference across the quote", "<?xml version=\"&#x\" encoding='x;\">" + nested(600) + "'?>", 1, 1},
        {"a character of two bytes takes the quote",
         "\xef\xbb\xbf<?xml version=\"\xc3\" standalone=\">" + nested(600) + "\"?>", 1, 4},
        {"a value never closed", "<r><?xml version=\"1.0>" + deep + "</r>", 1, 4},
        {"no end", "<r><?xml version=\"1.0\"", 1, 4},
    };
    // The place is the start of the declaration, not the byte that spoils it: behind "<r>" and 400
    // tags of three bytes that is 4 + 1200 = 1204, and behind a byte-order mark it is column 4.
    for (const auto& c : cases) {
        EXPECT_EQ(refusalOf(write("decl.xml", c.text)),
                  std::to_string(TiXmlBase::TIXML_ERROR_PARSING_DECLARATION) + "|" + std::to_string(c.row) + "," +
                      std::to_string(c.col) + "|" + refused)
            << c.what;
    }
    for (const std::string declaration :
         {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>", "<?XML Version='1.0' Encoding='utf-8'?>",
          "<?xml version = \"1.0\"\n\tencoding=\"ISO-8859-1\"?>", "<?xml?>"}) {
        SCOPED_TRACE(declaration);
        {
            // "r" and 511 levels below it make exactly 512, so this loads. The second document,
            // behind the same declaration, is refused for its nesting, which shows that the tags
            // after the declaration are counted.
            tinybind::Document doc(write("ok.xml", declaration + "\n<r>" + nested(tinybind::kMaxNestingDepth - 1) + "</r>"));
            EXPECT_NE(doc.rootElement("r"), nullptr);
        }
        Caught caught = catchOf<tinybind::parse_err>(
            [&] { tinybind::Document doc(write("deep.xml", declaration + "\n<r>" + deep + "</r>")); });
        EXPECT_TRUE(caught.raised);
        EXPECT_EQ(caught.text, "Error parsing Element: nested deeper than 512 levels.");
    }
}

// TinyXML reads a character reference on to the first ';' after it, and a
// character of a text it reads as UTF-8 by the length its first byte
// announces: either may step over a quote, a '<' or a '>', and the nesting
// behind it would reach TinyXML's recursion uncounted. Such references and
// characters are refused with their place; whole ones, and any byte of a
// text declared in another encoding, are read.
TEST_F(DocumentLoad, NothingStepsOverMarkupUnseen) {
    const std::string deep = nested(200000, "d");
    std::string over;
    // A reference read on to the ';' takes "</d>" with it. TinyXML would see 1000 elements nested
    // in one another where a count of the tags finds each closed again at once.
    for (int i = 0; i < 1000; ++i) over += "<d>&#x</d>x41;";
    std::string lead;
    // 0xC3 announces a character of two bytes and would take the '<' of "</d>" as its second one,
    // so that the end tag is lost and the elements nest in the same way.
    for (int i = 0; i < 1000; ++i) lead += "<d>\xC3</d>";
    // 21 bytes long and without an encoding, so the text behind it is read as UTF-8. "<r><d>" then
    // fills columns 22 to 27, and the lead byte is reported at 28.
    const std::string utf8 = "<?xml version=\"1.0\"?>";
    const std::string reference = "Error parsing: a character reference is not digits closed by ';'.";
    const std::string cut = "Error parsing: a UTF-8 character is cut short.";
    const struct {
        const char* what;
        std::string text;
        std::string failure;
        int col;
    } cases[] = {
        {"a reference over end tags", "<r>" + over + "</r>", reference, 7},
        {"a reference over a quote", "<r a=\"&#x\" x41;\">" + deep + "\">", reference, 7},
        {"a reference over a comment's start", "<r>&#x<!--x41;" + deep + "-->", reference, 4},
        {"a reference over a CDATA section's start", "<r>&#x<![CDATA[x41;" + deep + "]]>", reference, 4},
        {"a decimal reference over a quote", "<r a=\"&#\"59;\">" + deep + "\">", reference, 7},
        {"a reference without digits", "<r>&#x;</r>", reference, 4},
        {"a lead byte over end tags", utf8 + "<r>" + lead + "</r>", cut, 28},
        {"a lead byte over end tags, byte-order mark", "\xEF\xBB\xBF<r>" + lead + "</r>", cut, 10},
        {"a lead byte over a quote", utf8 + "<r a=\"\xC3\"\">" + deep + "\">", cut, 28},
        {"a lead byte over a comment's start", utf8 + "<r>\xE0<!--" + deep + "-->", cut, 25},
        {"a byte that begins no character", utf8 + "<r>\xFF</r>", cut, 25},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusalOf(write("over.xml", c.text)),
                  std::to_string(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT) + "|1," + std::to_string(c.col) + "|" + c.failure)
            << c.what;
    }
    // The counterparts that have to load. "&#x41;" and "&#66;" are 65 and 66, "A" and "B". The
    // byte 0xC3 before a quote, refused above in a UTF-8 text, is a whole character once Latin-1
    // is declared.
    const struct {
        const char* what;
        std::string text;
        std::string value;
        std::string content;
    } read[] = {
        {"references of digits", "<r v=\"&#x41;&#66;&amp;\">&#x43;&#68; &amp; &lt;&gt;</r>", "AB&", "CD & <>"},
        {"whole characters", utf8 + "<r v=\"\xC3\xA9\">\xE2\x82\xAC\xF0\x9F\x98\x80</r>", "\xC3\xA9",
         "\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r v=\"\xC3\">\xF4\xE9</r>", "\xC3",
         "\xF4\xE9"},
    };
    for (const auto& r : read) {
        SCOPED_TRACE(r.what);
        tinybind::Document doc(write("ok.xml", r.text));
        TiXmlElement* root = doc.rootElement("r");
        EXPECT_EQ(tinybind::attributeOrEmpty(root, "v"), r.value);
        EXPECT_EQ(tinybind::getText(root, true), r.content);
    }
}

TEST_F(DocumentLoad, NestingCountIgnoresWhatIsNoOpenElement) {
    // Empty elements, comments, CDATA, declarations and quoted ">" never deepen.
    std::string text = "<?xml version=\"1.0\"?><!DOCTYPE r><r>";
    // If the "<c>", "<d>" or "<f>" in these pieces counted as an open element, 2000 of them would
    // go far beyond the limit of 512.
    for (int i = 0; i < 2000; ++i)
        text += "<e a=\"x>y\" b='/>'/><!-- <c> --><![CDATA[<d>]]><?pi <f>?>\n";
    // With "r" this reaches exactly 512 levels, so even a single level left over from the pieces
    // before would make the document fail.
    text += nested(tinybind::kMaxNestingDepth - 1) + "</r>";
    tinybind::Document doc(write("wide.xml", text));
    EXPECT_NE(doc.rootElement("r"), nullptr);
}

TEST_F(DocumentLoad, MalformedFilesGiveErrorsNotCrashes) {
    // Holds a declaration, a comment, attributes, nested elements, references and a CDATA section,
    // so that the random damage below can hit each of these kinds of markup.
    const std::string valid =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<build version=\"1\"><!-- c --><component name=\"base\">"
        "<settings><setting id=\"a\" type=\"enum\"><choice id=\"x\"><name lang=\"de_DE\">&amp;&#233;</name>"
        "</choice></setting></settings><![CDATA[raw]]></component></build>\n";
    // Texts broken in a chosen way: a NUL inside an element (the length 8 keeps what follows it),
    // constructs left open, references beyond any character, and long runs of '<' and '&'.
    std::vector<std::string> inputs = {
        std::string("<a>\0</a>", 8), "<a", "<a x='1>", "<!-- open", "<![CDATA[ open", "<?xml", "</a>",
        "<a>&#xFFFFFFFF;</a>", "<a>&#99999999999;</a>", "\xef\xbb\xbf", "\xef\xbb\xbf<a/>", "<\xff\xfe/>",
        "<a b=\"\xc3\"/>", std::string(100000, '<'), "<a>" + std::string(100000, '&') + "</a>",
    };
    // Plus many damaged copies of a valid description.
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < 3000; ++i) {
        std::string damaged = valid;
        for (int k = 0; k < 3; ++k) {
            // Taken anew in each step, as the steps before may have changed the length; the
            // remainder keeps the place inside the text.
            const size_t at = next() % damaged.size();
            switch (next() % 3) {
            case 0: damaged[at] = static_cast<char>(next() & 0xFF); break;
            // Removes one to eight characters; near the end erase takes just what is left.
            case 1: damaged.erase(at, 1 + next() % 8); break;
            // The literal has eleven characters, so index 11 is its closing NUL: that byte is
            // inserted too at times.
            default: damaged.insert(at, 1, "<>/\"'&;!?-["[next() % 12]); break;
            }
            // An empty text would make the next remainder a division by zero.
            if (damaged.empty()) damaged = "x";
        }
        inputs.push_back(damaged);
    }
    const std::string path = dir / "fuzz.xml";
    int loaded = 0, refused = 0;
    for (const std::string& input : inputs) {
        wxtest::writeFile(path, input);
        try {
            tinybind::Document doc(path);
            TiXmlElement* root = doc.rootElement("");
            // Reading the children's texts is part of the trial: getText raises an error where an
            // element has several text nodes, and such an input counts as refused even though the
            // document itself loaded.
            for (tinybind::ChildIterator it(root, ""); it; ++it) tinybind::getText(*it, true);
            ++loaded;
        } catch (const tinybind::err&) {
            ++refused;
        }
    }
    // Both outcomes have to occur; otherwise the inputs would be all broken or all harmless and
    // the loop would show little.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

TEST(DocumentRoot, RootElementChecksTheName) {
    tinybind::Document doc;
    // The comment before the root is passed over. An empty name accepts any root, while a given
    // name has to match in upper and lower case, as the refusal of "Vendors" shows.
    doc.Parse("<!-- c --><vendors/>");
    EXPECT_EQ(doc.rootElement("")->ValueStr(), "vendors");
    EXPECT_EQ(doc.rootElement("vendors")->ValueStr(), "vendors");
    Caught c = catchOf<tinybind::err>([&] { doc.rootElement("Vendors"); });
    EXPECT_TRUE(c.raised);
    EXPECT_EQ(c.code, 1);
    EXPECT_EQ(c.text, "Root element name not match");
}

TEST(DocumentRoot, DocumentWithoutRootGivesItsOwnErrorState) {
    tinybind::Document empty;
    // Nothing was parsed, so the error state handed on is that of no error: code 0 and an empty
    // text. A caller can't take code 0 to mean success here.
    Caught c = catchOf<tinybind::err>([&] { empty.rootElement(""); });
    EXPECT_TRUE(c.raised);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.text, "");
}

TEST(Attributes, ReadersTellMissingFromEmpty) {
    // attributeOrEmpty gives "" for an empty attribute and for a missing one alike;
    // getRequiredAttribute accepts the empty one and raises for the missing one. The second line
    // has four blanks, so "b" is at row 2, column 5.
    Parsed xml("<a x=\"1\" empty=\"\">\n    <b/></a>");
    EXPECT_EQ(tinybind::attributeOrEmpty(xml.root(), "x"), "1");
    EXPECT_EQ(tinybind::attributeOrEmpty(xml.root(), "empty"), "");
    EXPECT_EQ(tinybind::attributeOrEmpty(xml.root(), "none"), "");
    EXPECT_EQ(tinybind::getRequiredAttribute(xml.root(), "x"), "1");
    EXPECT_EQ(tinybind::getRequiredAttribute(xml.root(), "empty"), "");

    Caught top = catchOf<tinybind::err>([&] { tinybind::getRequiredAttribute(xml.root(), "none"); });
    EXPECT_EQ(top.code, 1);
    EXPECT_EQ(top.text, "There is no attribute 'none' in element a (row:1 col:1)");
    Caught inner = catchOf<tinybind::err>([&] { tinybind::getRequiredAttribute(xml.find("b"), "X"); });
    EXPECT_EQ(inner.text, "There is no attribute 'X' in element b (row:2 col:5)");
}

TEST(Attributes, HandleWithoutElementIsCodeZero) {
    // A default-constructed handle has no element. Both readers have to raise an error with code 0
    // for it, where a missing attribute has code 1.
    const tinybind::Element none;
    for (auto action : std::vector<std::function<void()>>{
             [&] { tinybind::attributeOrEmpty(none, "x"); },
             [&] { tinybind::getRequiredAttribute(none, "x"); },
         }) {
        Caught c = catchOf<tinybind::err>(action);
        EXPECT_TRUE(c.raised);
        EXPECT_EQ(c.code, 0);
        EXPECT_EQ(c.text, "no element pointer");
    }
}

TEST(Text, OnlyTextNodesCount) {
    // An element without text of its own gives "" when the text is optional. Text inside a child
    // belongs to the child and is not taken, while a child or a comment beside a single text node
    // does no harm.
    struct Row {
        const char* xml;
        bool optional;
        bool raises;
        std::string result;
    } rows[] = {
        {"<t>plain text</t>", false, false, "plain text"},
        {"<t><![CDATA[<raw> & ]]></t>", false, false, "<raw> & "},
        {"<t>text<child/></t>", false, false, "text"},
        {"<t><!-- note -->text</t>", false, false, "text"},
        {"<t>a &amp; b</t>", false, false, "a & b"},
        {"<t/>", true, false, ""},
        {"<t><child>inner</child></t>", true, false, ""},
    };
    for (const Row& r : rows) {
        Parsed xml(r.xml);
        EXPECT_EQ(tinybind::getText(xml.root(), r.optional), r.result) << r.xml;
    }
}

TEST(Text, MissingOrSeveralTextNodesAreErrors) {
    // Optional excuses a missing text but not several: "a<c/>b" is an error even with it. A
    // comment also parts the text around it into two nodes.
    struct Row {
        const char* xml;
        bool optional;
        std::string text;
    } rows[] = {
        {"<t/>", false, "Text node not found in element 't' (row:1 col:1)"},
        {"<r>\n <t><c/></t></r>", false, "Text node not found in element 't' (row:2 col:2)"},
        {"<t>a<c/>b</t>", true, "There is not only text node in element 't' (row:1 col:1)"},
        {"<t>a<!-- c -->b</t>", false, "There is not only text node in element 't' (row:1 col:1)"},
    };
    for (const Row& r : rows) {
        Parsed xml(r.xml);
        Caught c = catchOf<tinybind::err>([&] { tinybind::getText(xml.find("t"), r.optional); });
        EXPECT_TRUE(c.raised) << r.xml;
        EXPECT_EQ(c.code, 1) << r.xml;
        EXPECT_EQ(c.text, r.text) << r.xml;
    }
}

TEST(Children, GetChildFindsTheFirstOrRaisesNotFound) {
    Parsed xml("<build><component n=\"1\"/><component n=\"2\"/></build>");
    EXPECT_EQ(tinybind::attributeOrEmpty(tinybind::getChild(xml.root(), "component"), "n"), "1");
    bool raised = false;
    // Caught as notfound first and as err below: callers may tell a missing child from other
    // errors or treat them alike, so the one type has to derive from the other.
    try {
        tinybind::getChild(xml.root(), "settings");
    } catch (const tinybind::notfound& e) {
        raised = true;
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.text, "There is no child element 'settings' in tag 'build'");
    }
    EXPECT_TRUE(raised);
    Caught asBase = catchOf<tinybind::err>([&] { tinybind::getChild(xml.root(), "settings"); });
    EXPECT_EQ(asBase.text, "There is no child element 'settings' in tag 'build'");
}

TEST(Children, FindChildByAttributeMovesTheHandle) {
    Parsed xml("<os><build name=\"a\"/><build/><build name=\"b\" v=\"2\"/><other name=\"b\"/></os>");
    // An empty attribute name sets no condition, so the first "build" is taken. With a condition,
    // a "build" without the attribute is passed over, "other" with the right value doesn't count,
    // and "B" doesn't match "b".
    struct Row {
        std::string name, attribute, value;
        bool found;
        std::string foundValue;   // the "v" attribute of the element found
        std::string error;
    } rows[] = {
        {"build", "", "", true, "", ""},
        {"build", "name", "b", true, "2", ""},
        {"build", "name", "B", false, "", "not found child element build in element os with attribute name=\"B\""},
        {"missing", "", "", false, "", "not found child element missing in element os"},
        {"", "", "", false, "", "not specified child element name"},
    };
    for (const Row& r : rows) {
        // A fresh handle for each row: the lookup changes it in place, to the child found or to no
        // element with the reason in error. A caller that still needs the parent has to keep a
        // copy.
        tinybind::Element handle = xml.root();
        tinybind::Element& same = tinybind::findChildByAttribute(handle, r.name, r.attribute, r.value);
        EXPECT_EQ(&same, &handle);
        EXPECT_EQ(handle.element != nullptr, r.found) << r.name << r.attribute << r.value;
        if (r.found) {
            EXPECT_EQ(tinybind::attributeOrEmpty(handle, "v"), r.foundValue);
        }
        EXPECT_EQ(handle.error, r.error);
    }
}

TEST(Children, FailedLookupKeepsTheFirstReason) {
    Parsed xml("<os><build/></os>");
    tinybind::Element handle = xml.root();
    tinybind::findChildByAttribute(handle, "nothing");
    // "build" exists, but the handle lost its element in the lookup before. This one has to leave
    // it alone and keep the first reason, so that a chain of lookups can be checked once at its
    // end.
    tinybind::findChildByAttribute(handle, "build", "name", "x");
    EXPECT_EQ(handle.element, nullptr);
    EXPECT_EQ(handle.error, "not found child element nothing in element os");
}

TEST(Children, IteratorWalksElementsOnly) {
    Parsed xml("<s>text<a i=\"1\"/><!-- c --><b i=\"2\"/><a i=\"3\"/>tail</s>");
    // Joins tag and attribute "i" of the elements visited, so that order and choice show in one
    // string. Text and comments between them are skipped, and "c", which occurs just as the text
    // of a comment, finds nothing.
    auto walk = [&](const std::string& name) {
        std::string seen;
        for (tinybind::ChildIterator it(xml.root(), name); it; ++it)
            seen += it->ValueStr() + tinybind::attributeOrEmpty(*it, "i") + " ";
        return seen;
    };
    EXPECT_EQ(walk(""), "a1 b2 a3 ");
    EXPECT_EQ(walk("a"), "a1 a3 ");
    EXPECT_EQ(walk("c"), "");
    // A handle without an element gives an iterator that is at its end from the start, so a loop
    // over it does nothing and needs no check before it.
    EXPECT_FALSE(tinybind::ChildIterator(tinybind::Element(), ""));
}

TEST(Position, TextCountsFromOne) {
    Parsed xml("<r>\n\n  <e/></r>");
    EXPECT_EQ(tinybind::positionText(xml.root()), " (line 1 column 1)");
    EXPECT_EQ(tinybind::positionText(xml.find("e")), " (line 3 column 3)");
}

} // namespace
