// Every request parser fed with broken requests: each gives its error or the
// "bad_values" mark, never a crash, a hang or a half-read value.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/component_messages.h"
#include "backend/examine_messages.h"
#include "backend/preferences_messages.h"
#include "backend/protocol_log.h"
#include "backend/releases_messages.h"
#include "backend/settings_messages.h"
#include "golden.h"

namespace {

using backendtest::outcomeOf;

// Feeds broken requests to the request parsers and compares what comes out with tables of Row.
// Each test builds its rows with request() or a small lambda, has withBrokenFrames() add the rows
// common to all commands, and hands them to check() with a lambda that runs one parser and turns
// its result into a short text. check() reads the text with readRequest first, so a failure of the
// reader and a failure of the parser arrive in the same form. A success is told from a failure by
// a leading "=".
struct Row {
    const char* name;
    std::string request;   // the whole request text
    // The failure, how it begins; or "=" and the parser's result, exactly
    // unless the row ends in "*".
    std::string outcome;
};

// A request of the command with the given children of the root.
std::string request(const std::string& command, const std::string& children) {
    // Everything stays on one line and the children follow the command directly; the columns
    // calculated in badUtf8Refusal() and withBrokenFrames() rely on that. The texts are not
    // escaped.
    return "<request><command value=\"" + command + "\"/>" + children + "</request>";
}

// 1048576 characters, the length that the rows with a size in their outcome expect.
const std::string kMiB(1 << 20, 'x');
// Not valid UTF-8. The last hex escape ends before the parenthesis, which is no hex digit and so
// is a character of its own.
const std::string kBadUtf8 = "\xff\xfe\xc3(";
// The outcome of a row whose request holds kBadUtf8: the reader refuses the
// text at its first byte, whose character would take the '('.
const std::string kBadUtf8Refused = "refused at the invalid UTF-8";

// The column depends on where the row puts the bytes, so it is worked out from the request itself.
// In the get_log row 41 characters come before them, find gives 41, and the error names column 42.
// This holds only while the text before them is a single line of ASCII.
std::string badUtf8Refusal(const std::string& request) {
    return "tinybind: line 1, column " + std::to_string(request.find(kBadUtf8) + 1) +
           ": Error parsing: a UTF-8 character is cut short.";
}

// Opens all levels before closing any: a depth of 2 gives <a><a></a></a>.
std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

// Reads the request as the driver does and runs the parser on it; the
// parser's result, or its failure.
void check(const std::vector<Row>& rows, const std::function<std::string(BackendRequest&, BackendProtocol&)>& parser) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new answer for each row, so an error marked by one row cannot show up in the next.
        BackendProtocol answer;
        answer.startAnswer();
        // Filled inside the lambda but kept outside it. When the reader or the parser throws it
        // stays empty, and the failure text is used instead.
        std::string result;
        std::string outcome = outcomeOf([&] {
            BackendRequest parsed;
            readRequest(row.request, parsed);
            result = parser(parsed, answer);
        });
        // "none" means that nothing was thrown. The "=" put in front keeps a result that reads
        // like an error from matching a row that expects a failure.
        if (outcome == "none") outcome = "=" + result;
        // The placeholder is swapped for the full message here, since only now is the request of
        // the row at hand.
        const std::string expected = row.outcome == kBadUtf8Refused ? badUtf8Refusal(row.request) : row.outcome;
        // The outcome of a row must not be empty, because back() needs at least one character. A
        // text with a leading "=" and no closing "*" has to match in full; any other is compared
        // as a beginning, without the "*" if it has one, so "=ab*" accepts every result that
        // starts with ab.
        const bool exact = expected[0] == '=' && expected.back() != '*';
        // The cut at 400 characters keeps the 1 MiB rows from flooding the test output. For that
        // reason the expected text of an exact row must itself fit into 400 characters.
        if (exact)
            EXPECT_EQ(expected, outcome.substr(0, 400));
        else
            EXPECT_EQ(0u, outcome.find(expected.substr(0, expected.size() - (expected.back() == '*'))))
                << outcome.substr(0, 400);
        // The answer stays printable whatever went in.
        EXPECT_FALSE(printCompact(answer.getAnswer()).empty());
    }
}

// Rows every parser meets: text that is no request at all.
std::vector<Row> withBrokenFrames(const std::string& command, std::vector<Row> rows) {
    // The 512th "a" is the 513th level, the root counting as the first.
    const size_t column = request(command, "").size() - std::string("</request>").size() + 511 * 3 + 1;
    // 600 levels are well past the limit of 512. For get_log the text before the children has 35
    // characters and the 511 earlier tags take 1533, so the refused tag starts at column 35 + 1533
    // + 1 = 1569.
    rows.push_back({"nesting past the limit", request(command, nested(600)),
                    "tinybind: line 1, column " + std::to_string(column) +
                        ": Error parsing Element: nested deeper than 512 levels."});
    // Plain text without any element: it is refused for having no root, with an error of another
    // kind than the parse errors around it.
    rows.push_back({"no XML", "request", "3,1,1,3|no XML root node in request package"});
    // The length is given because a string built from the bare literal would end at the NUL. It
    // counts 29 characters before the NUL, the NUL itself and 10 after it; a change to the literal
    // needs a new count.
    rows.push_back({"a NUL byte", std::string("<request><command value=\"x\"/>\0</request>", 40), "tinybind: "});
    // The closing tag of the root is left out; the command itself is complete.
    rows.push_back({"unclosed", "<request><command value=\"" + command + "\"/>", "tinybind: "});
    return rows;
}

TEST(BadRequest, Preferences) {
    // Written with &apos; because the rows compare printed XML, in which the apostrophes of the
    // message are escaped.
    const std::string kBadPort = "The value of &apos;port&apos; must be a whole number from 0 to 65535.";
    const std::string p = "set_preferences";
    // Wrong values do not throw here: the block is echoed with error elements inside, and one
    // block can collect several, as the unknown type without a target shows. Only a missing
    // preferences element ends in an exception. Among the ports, 65536 is the first value out of
    // range, and 4294967296 would turn into 0 if it were cut to 32 bits. In the "two text nodes"
    // row the XML comment splits the text in two, which the reader of that element does not
    // accept.
    check(withBrokenFrames(p, {
              {"no preferences", request(p, ""), "tinybind: There is no child element 'preferences' in tag 'request'"},
              {"empty preferences", request(p, "<preferences/>"), "=1"},
              {"source without type", request(p, R"(<preferences><source><target path="/t"/></source></preferences>)"),
               "=0 <source><target path=\"/t\" /><error>Attribute &apos;type&apos; is empty</error></source>"},
              {"unknown type", request(p, R"(<preferences><source type="ftp"/></preferences>)"),
               "=0 <source type=\"ftp\"><error>Invalid source type: ftp</error><error>XML error: There is no child element &apos;target&apos; in tag &apos;source&apos;</error></source>"},
              {"two sources, the first is read", request(p, R"(<preferences><source type="talvo"><target path="/a"/></source><source type="bad"/></preferences>)"),
               "=1"},
              {"proxy without host", request(p, R"(<preferences><proxy use="true"/></preferences>)"), "=1"},
              {"empty port", request(p, R"(<preferences><proxy use="true" host="h" port=""/></preferences>)"), "=1"},
              {"port past 32 bits", request(p, R"(<preferences><proxy use="true" host="h" port="4294967296"/></preferences>)"),
               "=0 <proxy use=\"true\" host=\"h\" port=\"4294967296\"><error>" + kBadPort + "</error></proxy>"},
              {"port past 16 bits", request(p, R"(<preferences><proxy use="true" host="h" port="65536"/></preferences>)"),
               "=0 <proxy use=\"true\" host=\"h\" port=\"65536\"><error>" + kBadPort + "</error></proxy>"},
              {"negative port", request(p, R"(<preferences><proxy use="true" host="h" port="-1"/></preferences>)"),
               "=0 <proxy use=\"true\" host=\"h\" port=\"-1\"><error>" + kBadPort + "</error></proxy>"},
              {"port with a letter", request(p, R"(<preferences><proxy use="true" host="h" port="80a"/></preferences>)"),
               "=0 <proxy use=\"true\" host=\"h\" port=\"80a\"><error>" + kBadPort + "</error></proxy>"},
              {"two text nodes", request(p, R"(<preferences><ports use="x"><cvsup/><master_site_override>a<!--c-->b</master_site_override><target path="/p"/></ports></preferences>)"),
               "=0 <ports use=\"x\"><cvsup /><master_site_override>a<!--c-->b</master_site_override><target path=\"/p\" /><error>XML error: There is not only text node in element &apos;master_site_override&apos; (row:1 col:80)</error></ports>"},
              {"1 MiB source", request(p, "<preferences><source type=\"mirror\"><mirror src=\"" + kMiB + "\"/><target path=\"/t\"/></source></preferences>"),
               "=1"},
              {"invalid UTF-8", request(p, "<preferences><source type=\"" + kBadUtf8 + "\"><target path=\"/t\"/></source></preferences>"),
               kBadUtf8Refused},
          }),
          [](BackendRequest& r, BackendProtocol& answer) {
              // The result is "1" when all values are accepted, otherwise "0 " and the blocks that
              // carry an error.
              Preferences preferences;
              const tinybind::Element element = tinybind::getChild(r.root, "preferences");
              if (parsePreferences(answer, preferences, element)) return std::string("1");
              // After a refusal the parser has left an echo of the request in the answer, and the
              // errors are looked up there.
              const TiXmlElement* echoed = answer.getAnswerRoot()->FirstChildElement("preferences");
              std::string marked;
              // Looks only at direct error children of each block and leaves out blocks without
              // one, so a row has to spell out just the refused part.
              for (const TiXmlElement* block = echoed->FirstChildElement(); block != nullptr; block = block->NextSiblingElement())
                  if (block->FirstChildElement("error") != nullptr) marked += printCompact(*block);
              return "0 " + marked;
          });
}

TEST(BadRequest, Locale) {
    const std::string l = "set_locale";
    // A missing element and a missing name are different errors: the first gives 3,1,1,3 and the
    // second 2,1,1,1 with an empty name. Of two locale elements the second is not even checked, so
    // its odd name does no harm. The line end in a name must not cut the value or slip through:
    // the whole value is refused, and the message shows the line end as a backslash and an n.
    check(withBrokenFrames(l, {
              {"no locale", request(l, ""), "3,1,1,3|Invalid 'set_locale' request: not found child element locale in element request"},
              {"no name", request(l, "<locale/>"), "2,1,1,1|Invalid 'set_locale' request: unknown locale ''"},
              {"two locales, the first counts", request(l, R"(<locale name="fr_FR"/><locale name="../x"/>)"), "=fr_FR"},
              {"1 MiB name", request(l, "<locale name=\"" + kMiB + "\"/>"), "2,1,1,1|Invalid 'set_locale' request: unknown locale 'xxx"},
              {"invalid UTF-8", request(l, "<locale name=\"de_DE" + kBadUtf8 + "\"/>"), kBadUtf8Refused},
              {"a new line", request(l, "<locale name=\"de_DE&#x0A;LANG=C\"/>"), "2,1,1,1|Invalid 'set_locale' request: unknown locale 'de_DE\\nLANG=C'"},
              {"text instead of the attribute", request(l, "<locale>de_DE</locale>"), "2,1,1,1|"},
          }),
          [](BackendRequest& r, BackendProtocol&) { return parseSetLocale(r.root); });
}

// Cuts the product id to 8 characters, so the row with the 1 MiB id can still be compared exactly,
// as xxxxxxxx///0;.
std::string selections(const std::vector<ReleaseSelection>& list) {
    std::string text;
    for (const ReleaseSelection& s : list)
        text += s.productId.substr(0, 8) + "/" + s.releaseId + "/" + s.installationType + "/" + (s.customize ? "1" : "0") + ";";
    return text;
}

TEST(BadRequest, ProductSelection) {
    const std::string c = "product_selection";
    // Empty and missing attributes give the same entry, and an id is not required. An empty first
    // products element counts as the whole selection, so the second is ignored and the result is
    // just "=". The boolean is matched by case: "True" is refused, and that row leaves the column
    // open by stopping at "col:".
    check(withBrokenFrames(c, {
              {"no products", request(c, ""), "tinybind: There is no child element 'products' in tag 'request'"},
              {"empty attributes", request(c, R"(<products><product id="" release_id="" installation_type=""/></products>)"), "=///0;"},
              {"missing attributes", request(c, "<products><product/></products>"), "=///0;"},
              {"two products elements, the first is read", request(c, R"(<products/><products><product id="a"/></products>)"), "="},
              {"unknown customize", request(c, R"(<products><product id="a" customize="True"/></products>)"),
               "tinybind: There is incorrect boolean attribute 'customize' in element product (row:1 col:"},
              {"1 MiB id", request(c, "<products><product id=\"" + kMiB + "\"/></products>"), "=xxxxxxxx///0;"},
              {"invalid UTF-8", request(c, "<products><product id=\"a\" release_id=\"" + kBadUtf8 + "\"/></products>"), kBadUtf8Refused},
          }),
          [](BackendRequest& r, BackendProtocol&) {
              // If the parser throws, the list is dropped with the lambda; what remains of it
              // after an error is not looked at here.
              std::vector<ReleaseSelection> list;
              parseProductSelection(list, r.root);
              return selections(list);
          });
}

TEST(BadRequest, ComponentSelection) {
    const std::string c = "component_selection";
    // An unknown or empty state is no error: the component lands in neither list, while its
    // product is still reported, hence "p::;". A product without a components element does fail,
    // whereas an empty components element is accepted.
    check(withBrokenFrames(c, {
              {"no products", request(c, ""), "tinybind: There is no child element 'products' in tag 'request'"},
              {"product without components", request(c, "<products><product id=\"p\"/></products>"),
               "tinybind: There is no child element 'components' in tag 'product'"},
              {"two components elements, the first is read",
               request(c, R"(<products><product id="p"><components/><components><component id="a" state="install"/></components></product></products>)"),
               "=p::;"},
              {"unknown and empty states", request(c, R"(<products><product id="p"><components><component id="a" state="purge"/><component id="" state=""/></components></product></products>)"),
               "=p::;"},
              {"1 MiB id", request(c, "<products><product id=\"p\"><components><component id=\"" + kMiB + "\" state=\"remove\"/></components></product></products>"),
               "=p::xxxxxxxx,;"},
              {"invalid UTF-8 state", request(c, "<products><product id=\"p\"><components><component id=\"a\" state=\"" + kBadUtf8 + "\"/></components></product></products>"),
               kBadUtf8Refused},
          }),
          [](BackendRequest& r, BackendProtocol&) {
              // One entry per product, with the ids to install and the ids to remove after a colon
              // each. In the 1 MiB row nothing is installed and one id is removed, which gives
              // p::xxxxxxxx,; once the id is cut to 8 characters.
              std::string text;
              for (const component_selection_t& s : parseComponentSelection(r.root)) {
                  text += s.product_id + ":";
                  for (const std::string& id : s.install) text += id.substr(0, 8) + ",";
                  text += ":";
                  for (const std::string& id : s.remove) text += id.substr(0, 8) + ",";
                  text += ";";
              }
              return text;
          });
}

TEST(BadRequest, Settings) {
    const std::string c = "set_component_params";
    // Missing attributes are read as empty strings, so a bare setting gives an entry with an empty
    // product, id and value. A product needs its settings element, though an empty one is enough;
    // a setting placed directly under the product is passed over without an error.
    check(withBrokenFrames(c, {
              {"no products", request(c, ""), "3,1,1,3|"},
              {"product without settings", request(c, "<products><product id=\"p\"/></products>"), "3,1,1,3|"},
              {"missing attributes", request(c, "<products><product><settings><setting/></settings></product></products>"), "=/=;"},
              {"setting outside settings is not read", request(c, R"(<products><product id="p"><setting id="a" value="1"/><settings/></product></products>)"), "="},
              {"1 MiB value", request(c, "<products><product id=\"p\"><settings><setting id=\"a\" value=\"" + kMiB + "\"/></settings></product></products>"),
               "=p/a=1048576;"},
              {"invalid UTF-8 value", request(c, "<products><product id=\"p\"><settings><setting id=\"a\" value=\"" + kBadUtf8 + "\"/></settings></product></products>"),
               kBadUtf8Refused},
          }),
          [](BackendRequest& r, BackendProtocol&) {
              // Prints the length of each value in place of the value, and nothing at all for an
              // empty one. That is why the bare setting reads "/=;" and the 1 MiB value 1048576. A
              // product without settings leaves no trace in the text.
              std::string text;
              for (const auto& product : parseComponentParams(r.root))
                  for (const auto& setting : product.second)
                      text += product.first + "/" + setting.first + "=" +
                              (setting.second.empty() ? std::string() : std::to_string(setting.second.size())) + ";";
              return text;
          });
}

TEST(BadRequest, ExaminationAnswer) {
    const std::string c = "set_pre_examine";
    // The attribute has no default: missing and empty are both errors, with different messages.
    // With two examine elements the first decides, so "yes" wins over the later "no" and the
    // result is 1.
    check(withBrokenFrames(c, {
              {"no examine", request(c, ""), "3,1,1,3|"},
              {"no ignore", request(c, "<examine/>"), "tinybind: There is no attribute 'ignore' in element examine"},
              {"empty ignore", request(c, R"(<examine ignore=""/>)"), "tinybind: There is incorrect boolean attribute 'ignore'"},
              {"two examine, the first counts", request(c, R"(<examine ignore="yes"/><examine ignore="no"/>)"), "=1"},
              {"1 MiB ignore", request(c, "<examine ignore=\"" + kMiB + "\"/>"), "tinybind: There is incorrect boolean attribute 'ignore'"},
              {"invalid UTF-8", request(c, "<examine ignore=\"" + kBadUtf8 + "\"/>"), kBadUtf8Refused},
          }),
          [](BackendRequest& r, BackendProtocol& answer) {
              return std::string(parseExamineIgnore(answer, r.root, {}) ? "1" : "0");
          });
}

TEST(BadRequest, Icon) {
    // Here the values are attributes of the command element itself, not children of the root, so
    // request() cannot build these rows.
    const auto icon = [](const std::string& attributes) {
        return "<request><command value=\"get_product_icon\" " + attributes + "/></request>";
    };
    // XML allows an attribute name only once in an element, so the duplicate is already refused
    // when the text is read, and neither of the two values is taken.
    check(withBrokenFrames("get_product_icon", {
              {"no command", "<request/>", "tinybind: There is no child element 'command' in tag 'request'"},
              {"no enabled", icon("prod_id=\"a\""), "tinybind: There is no attribute 'enabled' in element command"},
              {"duplicate attribute", icon("enabled=\"yes\" enabled=\"no\""), "tinybind: "},
              {"1 MiB id", icon("prod_id=\"" + kMiB + "\" enabled=\"no\""), "=1048576/0"},
              {"invalid UTF-8", icon("prod_id=\"" + kBadUtf8 + "\" enabled=\"yes\""), kBadUtf8Refused},
          }),
          [](BackendRequest& r, BackendProtocol&) {
              // The id is reported by its length alone: the 1 MiB row expects 1048576 and, for
              // enabled="no", a 0 after the slash.
              const ProductIconRequest request = parseGetProductIcon(r.root);
              return std::to_string(request.productId.size()) + "/" + (request.enabled ? "1" : "0");
          });
}

TEST(BadRequest, LogSize) {
    // One message covers negative numbers, text and numbers that are too large. The upper bound is
    // the largest signed 32-bit value.
    const std::string kBadSize = "2,1,1,1|The value of 'size' must be a whole number from 0 to 2147483647.";
    const auto log = [](const std::string& attributes) {
        return "<request><command value=\"get_log\" " + attributes + "/></request>";
    };
    // A missing size and an empty one count as the same error, distinct from a size with a wrong
    // value. The million nines must end in the range message rather than in a wrapped number. In
    // the last row a valid digit stands before the broken bytes, yet the request is refused as a
    // whole and the 1 is never used.
    check(withBrokenFrames("get_log", {
              {"no size", log(""), "3,1,1,3|"},
              {"empty size", log("size=\"\""), "3,1,1,3|"},
              {"negative", log("size=\"-5\""), kBadSize},
              {"not a number", log("size=\"ten\""), kBadSize},
              {"1 MiB of digits", log("size=\"" + std::string(1 << 20, '9') + "\""), kBadSize},
              {"invalid UTF-8", log("size=\"1" + kBadUtf8 + "\""), kBadUtf8Refused},
          }),
          [](BackendRequest& r, BackendProtocol&) { return std::to_string(parseGetLog(r.root)); });
}

} // namespace
