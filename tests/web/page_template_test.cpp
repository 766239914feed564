// The page template engine and the escaping of what pages show, in process.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/version.h"
#include "messages/messages.h"
#include "reply_buffer.h"
#include "support/log_capture.h"
#include "web/page_template.h"

namespace {

// The rows complete these prefixes with the tag's name and a closing quote, except for
// kStackWarning, which is the whole line.
const std::string kTagWarning =
    "Warning: send_html_chunk() skipped what looks like a tag, but does not conform to constraints: '";
const std::string kBracketWarning = "Warning: send_html_chunk() encountered invalid bracket sequence: expecting '";
const std::string kStackWarning = "Warning: send_html_chunk() has conditions stack in invalid state upon completion";
const std::string kNotice = "Notice: send_html_chunk() encountered unresolved tag reference: '";

TEST(PageTemplate, ExpandsEachKindOfTag) {
    struct Row {
        std::string templateText;
        PageFields fields;
        std::string output;
        std::vector<std::string> log;   // the debug lines, in order
    };
    // One character more than the 128 that the warning quotes, so the row shows that the name is
    // cut in the log while the page text keeps all of it.
    const std::string longName(129, 'n');
    // A condition is false for an empty value, "0", "false" and "no". In "{#a}A{/b}B" the wrong
    // closing tag does not close a: B still appears because a is true, and a is left on the stack,
    // which gives the second warning. "{/a}T" finds the stack empty, so the expected name in its
    // warning is empty. Text that only resembles a tag, such as the braces of a script, goes out
    // unchanged, and a value ends at its first NUL.
    const std::vector<Row> rows = {
        {"{#a}X{/a}", {{"a", "1"}}, "X", {}},
        {"{#a}X{/a}", {{"a", "yes"}}, "X", {}},
        {"{#a}X{/a}", {{"a", "0"}}, "", {}},
        {"{#a}X{/a}", {{"a", "false"}}, "", {}},
        {"{#a}X{/a}", {{"a", "no"}}, "", {}},
        {"{#a}X{/a}", {{"a", ""}}, "", {}},
        {"{^a}X{/a}", {{"a", "no"}}, "X", {}},
        {"{^a}X{/a}", {{"a", "1"}}, "", {}},
        {"{#a}{@b}{/a}", {{"a", "1"}, {"b", "value"}}, "value", {}},
        {"{#a}{#b}X{/b}Y{/a}", {{"a", "1"}, {"b", "0"}}, "Y", {}},
        {"{#a}{#b}X{/b}Y{/a}", {{"a", "0"}, {"b", "1"}}, "", {}},
        {"{#a}{^b}X{/b}{/a}Z", {{"a", "0"}, {"b", "0"}}, "Z", {}},
        {"{#a}A{/b}B", {{"a", "1"}, {"b", "1"}}, "AB", {kBracketWarning + "a', got 'b'", kStackWarning}},
        {"{/a}T", {{"a", "1"}}, "T", {kBracketWarning + "', got 'a'"}},
        {"f() { return 1; }\n{\n}", {}, "f() { return 1; }\n{\n}", {}},
        {"{}{#}{@}", {}, "{}{#}{@}", {}},
        {"{#a b}", {{"a", "1"}}, "{#a b}", {kTagWarning + "a'"}},
        {"{@" + longName + "}", {}, "{@" + longName + "}", {kTagWarning + std::string(128, 'n') + "'"}},
        {"{@a", {{"a", "1"}}, "{@a", {kTagWarning + "a'"}},
        {"{ {@a}}", {{"a", "1"}}, "{ 1}", {}},
        {"[{@missing}]", {}, "[]", {kNotice + "@missing'"}},
        {"{#gone}X{/gone}", {}, "", {kNotice + "#gone'"}},
        {"A{!note {@a} {#b}!}B{!open", {{"a", "1"}}, "AB", {}},
        {"{@v}", {{"v", std::string("ab\0cd", 5)}}, "ab", {}},
        // The engine writes values as they are: escaping is the page's.
        {"{@v}", {{"v", "<&\"</script>\xe2\x80\xa8\xff"}}, "<&\"</script>\xe2\x80\xa8\xff", {}},
        {"{web_caption}|{#a}{web_caption}{/a}", {{"a", "0"}}, Messages::get("web_caption") + "|", {}},
    };
    for (const Row& row : rows) {
        // A new capture for each row, so that the exact comparison below sees this row's lines
        // alone.
        wxtest::LogCapture log;
        webtest::ReplyBuffer reply;
        // A copy, because the rows are const and send_html_chunk() adds the fields it had to look
        // up to the map it is given.
        PageFields fields = row.fields;
        const int written =
            send_html_chunk(&reply.arg, row.templateText.data(), static_cast<int>(row.templateText.size()), fields);
        EXPECT_EQ(row.output, reply.text()) << row.templateText;
        // The return value counts the bytes of output, not of template: "{@v}" with "ab", NUL,
        // "cd" returns 2.
        EXPECT_EQ(static_cast<int>(row.output.size()), written) << row.templateText;
        EXPECT_EQ(row.log, log.lines()) << row.templateText;
        // A chunk leaves the reply open, so a page can be sent as several chunks.
        EXPECT_FALSE(reply.finished()) << row.templateText;
    }
}

TEST(PageTemplate, LooksUpMissingFieldsOnceAndKeepsThem) {
    wxtest::LogCapture log;
    webtest::ReplyBuffer reply;
    PageFields fields;
    const std::string text = "{@x}{@x}";
    send_html_chunk(&reply.arg, text.data(), static_cast<int>(text.size()), fields);
    // The first {@x} logs the notice and stores the field; the second finds it in the map and logs
    // nothing. Without the stored entry the notice would appear twice.
    EXPECT_EQ(1u, fields.count("x"));
    EXPECT_EQ(1, log.count(kNotice));
}

TEST(PageTemplate, StopsAtTheEndOfTheReplyArea) {
    PageFields fields = {{"v", std::string(40, 'v')}};
    // Of the 30 bytes 5 are taken, which leaves 25. The first text is cut within plain text; the
    // second within a value, after "ab" and 23 of the 40 v's, so both ways of writing must respect
    // the limit.
    for (const std::string& text : {std::string(100, 't'), std::string("ab{@v}cd")}) {
        webtest::ReplyBuffer reply(30);
        reply.arg.out_written = 5;   // headers already there
        const int written = send_html_chunk(&reply.arg, text.data(), static_cast<int>(text.size()), fields);
        EXPECT_EQ(25, written);
        EXPECT_EQ(30, reply.arg.out_written);
        EXPECT_TRUE(reply.guardIntact());
    }
}

TEST(PageTemplate, WritesNothingIntoAFinishedReply) {
    webtest::ReplyBuffer reply;
    // The flag alone stops the output: the area still has room, yet nothing is written and 0 is
    // returned.
    reply.arg.flags |= ARG_END_OF_OUTPUT;
    PageFields fields;
    EXPECT_EQ(0, send_html_chunk(&reply.arg, "text", 4, fields));
    EXPECT_EQ("", reply.text());
}

TEST(PageTemplate, VersionField) {
    PageFields fields;
    setVersionField(fields);
    EXPECT_EQ(kWendrixVersion, fields["wx_version"]);
}

TEST(PageEscaping, TextForPages) {
    // A line feed followed by a carriage return makes one break, the opposite order makes two, and
    // a lone carriage return counts as a line end. Other control characters become hexadecimal
    // references, such as &#x09; for a tab. A complete hexadecimal reference already in the text
    // is kept, whereas "&#xZZ;" has no hexadecimal digits and gets its ampersand escaped. Bytes
    // that are not valid UTF-8 pass through.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"<a href='x'>\"&\"", "&lt;a href=&apos;x&apos;&gt;&quot;&amp;&quot;"},
        {"</script>", "&lt;/script&gt;"},
        {"a\nb", "a<br/>\nb"},
        {"a\n\rb", "a<br/>\nb"},
        {"a\r\nb", "a<br/>\n<br/>\nb"},
        {"a\rb", "a<br/>\nb"},
        {"tab\there\x01", "tab&#x09;here&#x01;"},
        {"&#x41; &#x3c;", "&#x41; &#x3c;"},
        // Only a whole reference is kept: no markup rides along.
        {"&#x<script>;", "&amp;#x&lt;script&gt;;"},
        {"&#xZZ;", "&amp;#xZZ;"},
        {"\xe2\x80\xa8 \xff", "\xe2\x80\xa8 \xff"},
        {"", ""},
    };
    for (const auto& [text, escaped] : rows) EXPECT_EQ(escaped, escapeForPage(text)) << text;
}

// An attribute value a script finds again by its text: the browser decodes
// it back to exactly the text.
TEST(PageEscaping, AttributeValues) {
    // Two differences from escapeForPage(): line ends become character references, since a <br/>
    // would be literal text within an attribute, and the ampersand is escaped even in "&#x41;",
    // since a kept reference would decode to "A" instead of the original text.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"<a href='x'>\"&\"", "&lt;a href=&apos;x&apos;&gt;&quot;&amp;&quot;"},
        {"a\nb\r\tc", "a&#x0A;b&#x0D;&#x09;c"},
        {"&#x41;", "&amp;#x41;"},
        {"\xe2\x80\xa8", "\xe2\x80\xa8"},
        {"", ""},
    };
    for (const auto& [text, escaped] : rows) EXPECT_EQ(escaped, escapeAttribute(text)) << text;
}

TEST(PageEscaping, LinksAreFoundBeforeEscaping) {
    // Takes the address already escaped, because the same text goes into the href and between the
    // tags.
    const auto link = [](const std::string& url) {
        return "<a href=\"" + url + "\" target=\"_blank\" rel=\"noopener noreferrer\">" + url + "</a>";
    };
    // An address ends before a comma, a closing parenthesis, a quote, an angle bracket or a line
    // end, and the rest is escaped as ordinary text. Escaping first would turn the quote into
    // "&quot;", whose characters could then be taken for part of the address. Schemes other than
    // http and https stay plain text.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"see https://a.example/p?x=1&y=2, then", "see " + link("https://a.example/p?x=1&amp;y=2") + ", then"},
        {"http://x.example/<script>", link("http://x.example/") + "&lt;script&gt;"},
        {"(http://x.example/a)\nhttps://y.example", "(" + link("http://x.example/a") + ")<br/>\n" + link("https://y.example")},
        {"http://x.example/\"onmouseover=\"a", link("http://x.example/") + "&quot;onmouseover=&quot;a"},
        {"javascript:alert(1) ftp://x.example", "javascript:alert(1) ftp://x.example"},
        {"no address", "no address"},
    };
    for (const auto& [text, html] : rows) EXPECT_EQ(html, linkifyUrls(text)) << text;
}

TEST(PageEscaping, ScriptStringsAndLinkAddresses) {
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"</script><!--", "\"\\u003c/script\\u003e\\u003c!--\""},
        {"x\xe2\x80\xa8y\xe2\x80\xa9", "\"x\\u2028y\\u2029\""},
        {"bad \xff\xc3 end", "\"bad \\ufffd\\ufffd end\""},
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},   // a surrogate is no character
        {"caf\xc3\xa9 \xf0\x9f\x99\x82", "\"caf\xc3\xa9 \xf0\x9f\x99\x82\""},
        {"a\nb\t\x01&", "\"a\\nb\\t\\u0001\\u0026\""},
        {"", "\"\""},
    };
    for (const auto& [text, literal] : strings) EXPECT_EQ(literal, scriptString(text)) << text;

    const std::vector<std::pair<std::string, std::string>> addresses = {
        {"https://x.example/?a=1&b=\"2\"", "https://x.example/?a=1&amp;b=&quot;2&quot;"},
        {"HTTP://X.EXAMPLE/", "HTTP://X.EXAMPLE/"},
        {"javascript:alert(1)", "#"},
        {"data:text/html,<b>", "#"},
        {"/relative", "#"},
        {"http", "#"},
    };
    for (const auto& [url, href] : addresses) EXPECT_EQ(href, linkAddress(url)) << url;
}

// Catalogue texts written for a single-quoted script string, shown as text.
TEST(PageEscaping, ScriptStringTextsAsPlainText) {
    // Escapes are read from left to right, each backslash pairing with the character after it, so
    // in the second row the pair of backslashes is used up before the "n" and no line break
    // results. The backslash and "t" of "C:\temp" stay two characters: that pair is not turned
    // into a tab.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"Annuler l\\'installation ?\\nToutes les modifications", "Annuler l'installation ?\nToutes les modifications"},
        {"a \\\\n b", "a \\n b"},          // an escaped backslash, then a plain "n"
        {"C:\\temp \\", "C:\\temp \\"},     // a backslash that escapes nothing stays
        {"", ""},
    };
    for (const auto& [text, plain] : texts) EXPECT_EQ(plain, scriptStringText(text)) << text;
}

TEST(PageMessageBoxes, AnErrorHidesTheWarnings) {
    PageFields fields;
    // With an error text given, neither warning gets a box.
    fillMessageBoxes(fields, {"first", "second"}, "bad <value>\nnext");
    EXPECT_EQ("\t<div class=\"msg-error\">bad &lt;value&gt;<br/>\nnext\t</div>\n", fields["error_message"]);
}

TEST(PageMessageBoxes, WarningsAreEscapedWithTheirLinksAndNotesFollowAsHtml) {
    // Starts with text in the field, to show that boxes are appended to it rather than replacing
    // it.
    PageFields fields = {{"error_message", "before\n"}};
    // The empty warning gets no box. The note is inserted without escaping, so whoever passes one
    // must supply finished HTML and escape any outside text in it first.
    fillMessageBoxes(fields, {"<b>from the installer</b>", "", "read\nhttps://x.example/a?b=1&c=2"},
                     std::string(), {"<p>note</p>"});
    EXPECT_EQ("before\n"
              "\t<div class=\"msg-warning\">&lt;b&gt;from the installer&lt;/b&gt;\t</div>\n"
              "\t<div class=\"msg-warning\">read<br/>\n<a href=\"https://x.example/a?b=1&amp;c=2\" "
              "target=\"_blank\" rel=\"noopener noreferrer\">https://x.example/a?b=1&amp;c=2</a>\t</div>\n"
              "\t<div class=\"msg-warning\"><p>note</p>\t</div>\n",
              fields["error_message"]);
}

TEST(PageMessageBoxes, SelfUpgradeNote) {
    // The note is added behind the existing text, and only the middle one of its three messages
    // becomes the link.
    std::string text = "x";
    appendSelfUpgradeRefreshNote(text);
    EXPECT_EQ("x<p style=\"text-align: center;\">" + Messages::get("web_selfupgrade_autorefresh1") +
                  "<a href=\"/\">" + Messages::get("web_selfupgrade_autorefresh2") + "</a>" +
                  Messages::get("web_selfupgrade_autorefresh3") + "</p>\n",
              text);
}

} // namespace
