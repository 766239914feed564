/*
 * Checks how answers are built and printed, how requests are read, and what of both reaches the
 * protocol log. The answer tests start an answer, fill it through the send methods or by linking
 * children by hand, and compare the printed XML; fetching the document for printing is also when
 * queued warnings move into an answer that can carry them. The request tests feed text to
 * readRequest and check the command name, or the type and text of the exception. In the log tests
 * one answer has to be logged before the request that refers to it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/backend_protocol.h"
#include "backend/protocol_log.h"
#include "core/error.h"
#include "core/tinybind.h"
#include "support/test_support.h"

namespace {

using wxtest::kDeclaration;

// Call it once the answer is complete: getAnswer decides at that point whether the queued warnings
// go in, and empties the queue when they do.
std::string printed(BackendProtocol& protocol) { return printCompact(protocol.getAnswer()); }

// Links a bare element past the send methods, so that a test can choose the children and their
// order. The answer's tree takes ownership of the new element.
void appendChild(BackendProtocol& protocol, const char* name) {
    protocol.getAnswerRoot()->LinkEndChild(new TiXmlElement(name));
}

TEST(BackendProtocol, AnswerIsDeclarationAndRootWithStatus) {
    BackendProtocol protocol;
    protocol.startAnswer();
    EXPECT_EQ(kDeclaration + "<wendrix status=\"ok\" />", printed(protocol));

    // A new answer forgets the old one; an error keeps status first.
    protocol.startAnswer();
    // The newline in the message has to come out as &#x0A;, because a raw one in an attribute
    // value would be read back as a space.
    protocol.sendError("it failed\n", "system");
    EXPECT_EQ(kDeclaration + "<wendrix status=\"error\" error_message=\"it failed&#x0A;\" error_class=\"system\" />",
              printed(protocol));

    // Without this restart the error's attributes would still be on the root next to the bad_page
    // status.
    protocol.startAnswer();
    protocol.sendBadPage("summary");
    EXPECT_EQ(kDeclaration + "<wendrix status=\"bad_page\"><page id=\"summary\" /></wendrix>", printed(protocol));
}

// No startAnswer here on purpose. addWarningChecked needs a started answer, unlike addWarning,
// which the next test calls before there is one.
TEST(BackendProtocol, WithoutAnAnswerItIsAnInternalError) {
    BackendProtocol protocol;
    EXPECT_THROW(protocol.getAnswer(), error);
    EXPECT_THROW(protocol.getAnswerRoot(), error);
    EXPECT_THROW(protocol.addWarningChecked("w"), error);
}

// Queued warnings ride on the first answer that carries real content.
TEST(BackendProtocol, WarningsWaitForAnAnswerThatCanCarryThem) {
    // The children are linked in the listed order, and the error, if set, is sent after them.
    struct Case {
        const char* name;
        std::vector<const char*> children;
        bool error;
        bool carries;
    };
    // The first child decides: "page" ahead of "products" holds the warnings back, while
    // "preferences" ahead of "page" lets them through. An error holds them back even with
    // products.
    const std::vector<Case> cases = {
        {"acknowledgement only", {}, false, false},
        {"page only", {"page"}, false, false},
        {"icon data", {"data"}, false, false},
        {"log", {"log"}, false, false},
        {"page before products", {"page", "products"}, false, false},
        {"products", {"products"}, false, true},
        {"preferences then page", {"preferences", "page"}, false, true},
        {"error with products", {"products"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackendProtocol protocol;
        // Queued before startAnswer, so the case also shows that starting an answer does not clear
        // the queue.
        protocol.addWarning("first");
        protocol.startAnswer();
        protocol.addWarningChecked("second");
        for (const char* child : c.children) appendChild(protocol, child);
        if (c.error) protocol.sendError("broken", "internal");
        const std::string answer = printed(protocol);
        // Warnings that were not carried must still be queued, both of them, or they would be lost
        // to the next answer.
        if (!c.carries) {
            EXPECT_EQ(std::string::npos, answer.find("<warning>")) << answer;
            EXPECT_EQ(2u, protocol.warnings().size());
            continue;
        }
        EXPECT_NE(std::string::npos, answer.find("status=\"warning\"")) << answer;
        // The closing root tag in the searched text pins the position: the warnings come after the
        // other children, in the order they were queued.
        EXPECT_NE(std::string::npos, answer.find("<warning>first</warning><warning>second</warning></wendrix>")) << answer;
        EXPECT_TRUE(protocol.warnings().empty());
    }
}

// The page-only answer keeps status "ok" and leaves the warning queued; the second startAnswer
// drops the page but not the warning, which then follows the products.
TEST(BackendProtocol, WarningsKeptByOneAnswerGoWithTheNext) {
    BackendProtocol protocol;
    protocol.startAnswer();
    protocol.addWarning("later");
    protocol.sendPage("summary");
    EXPECT_EQ(kDeclaration + "<wendrix status=\"ok\"><page id=\"summary\" /></wendrix>", printed(protocol));
    protocol.startAnswer();
    appendChild(protocol, "products");
    EXPECT_EQ(kDeclaration + "<wendrix status=\"warning\"><products /><warning>later</warning></wendrix>",
              printed(protocol));
}

TEST(BackendProtocol, ReadingRequests) {
    struct Case {
        const char* text;
        std::string name;    // of the command, when read
        std::string failure; // else the message
        std::string kind;    // "error" or "xml"
    };
    // A command without a value is still read, with an empty name. Text that is empty or blank
    // fails as a missing root, and a wrong root name is reported before its children matter.
    const std::vector<Case> cases = {
        {"<request><command value=\"ping\"/></request>", "ping", "", ""},
        {"<?xml version=\"1.0\"?>\n<request><command/><locale/></request>", "", "", ""},
        {"", "", "no XML root node in request package\n", "error"},
        {"  \n", "", "no XML root node in request package\n", "error"},
        {"<req><command value=\"ping\"/></req>", "", "XML root node in request must have named 'request'.\n", "error"},
        {"<command value=\"ping\"/>", "", "XML root node in request must have named 'request'.\n", "error"},
        {"<request><other/></request>", "", "There is no child element 'command' in tag 'request'", "xml"},
        {"<request><command value=\"ping\"/>", "", "Error reading Element value.", "xml"},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        SCOPED_TRACE(text);
        BackendRequest request;
        try {
            readRequest(text, request);
            // Reached when nothing was thrown, so a case that expects a failure but is read
            // without one fails here.
            EXPECT_EQ("", c.kind);
            EXPECT_EQ(c.name, request.name);
        } catch (const error& failure) {
            EXPECT_EQ("error", c.kind);
            EXPECT_EQ(c.failure, failure.getMessages());
            EXPECT_EQ("internal", failure.className());
        } catch (const tinybind::err& failure) {
            EXPECT_EQ("xml", c.kind);
            // For XML errors the case gives just a part of the message, whereas the protocol's own
            // errors above are compared whole.
            EXPECT_NE(std::string::npos, failure.text.find(c.failure)) << failure.text;
        }
    }
}

TEST(BackendProtocol, NulInsideTheRequestIsRefused) {
    // The explicit length keeps the NUL in the string; without it the text would end at the NUL
    // and be a valid request. The request takes 42 bytes, offsets 0 to 41, then come the NUL and
    // the 4 bytes of the second element, 47 in all.
    const std::string text("<request><command value=\"ping\"/></request>\0<x/>", 47);
    BackendRequest request;
    try {
        readRequest(text, request);
        FAIL() << "read a request with a NUL byte";
    } catch (const tinybind::err& failure) {
        EXPECT_EQ("NUL byte at offset 42 of the XML text.", failure.text);
    }
}

TEST(BackendProtocol, LookupsAndBooleanAttributes) {
    BackendRequest request;
    // The line break and the two spaces put the flags element at row 2, column 3, which the
    // messages below quote.
    readRequest("<request><command value=\"x\"/>\n  <flags a=\"yes\" b=\"no\" c=\"true\" d=\"false\" e=\"True\" f=\"1\"/>"
                "</request>",
                request);
    // A copy, because findChild changes the handle it is given: it moves to the child, or records
    // the lookup error when there is none.
    tinybind::Element locale = request.root;
    EXPECT_FALSE(tinybind::findChild(locale, "locale"));
    EXPECT_EQ("not found child element locale in element request", locale.error);

    tinybind::Element flags = request.root;
    ASSERT_TRUE(tinybind::findChild(flags, "flags"));
    EXPECT_TRUE(BackendProtocol::parseBoolAttribute(flags, "a"));
    EXPECT_FALSE(BackendProtocol::parseBoolAttribute(flags, "b"));
    EXPECT_TRUE(BackendProtocol::parseBoolAttribute(flags, "c"));
    EXPECT_FALSE(BackendProtocol::parseBoolAttribute(flags, "d"));
    // The words are matched exactly: neither a capital letter nor a number counts as a boolean.
    for (const char* bad : {"e", "f"}) {
        try {
            BackendProtocol::parseBoolAttribute(flags, bad);
            ADD_FAILURE() << bad;
        } catch (const tinybind::err& failure) {
            EXPECT_EQ(std::string("There is incorrect boolean attribute '") + bad +
                          "' in element flags (row:2 col:3). Must be 'true' or 'false'.",
                      failure.text);
        }
    }
    EXPECT_THROW(BackendProtocol::parseBoolAttribute(flags, "missing"), tinybind::err);
}

TEST(BackendProtocol, ElementErrorMarksTheElement) {
    BackendRequest request;
    readRequest("<request><command value=\"set_preferences\"/><preferences><proxy use=\"maybe\"/></preferences></request>",
                request);
    // The nested lookups move this copy from the root to preferences and on to proxy, and the note
    // then lands inside that element.
    tinybind::Element proxy = request.root;
    tinybind::findChild(tinybind::findChild(proxy, "preferences"), "proxy");
    { BackendProtocol::ElementError(proxy) << "bad use: " << 3; }
    tinybind::Element missing = request.root;
    tinybind::findChild(missing, "absent");
    {
        BackendProtocol::ElementError note(missing);
        note << "nowhere";
        // With a failed lookup there is no element to mark, so the note offers the lookup's
        // message instead; the printed request below shows that "nowhere" was not added.
        EXPECT_EQ("not found child element absent in element request", note.lookupError());
    }
    EXPECT_EQ("<request><command value=\"set_preferences\" /><preferences><proxy use=\"maybe\"><error>bad use: 3</error>"
              "</proxy></preferences></request>",
              printCompact(*request.root.element));
}

// Passwords never reach the log, in requests or answers, in XML or not.
TEST(ProtocolLog, PasswordsAreMasked) {
    struct Case {
        const char* name;
        std::string text;
        std::string logged;
    };
    // Text with nothing to mask keeps its exact spacing, while masked XML is printed anew, hence
    // the added space before "/>". In text that is not XML the values are replaced in place, and
    // an unquoted one runs up to ">", so the slash after x goes with it.
    const std::vector<Case> cases = {
        {"nothing secret, left as written", "<request>\n <command value=\"ping\"/></request>",
         "<request>\n <command value=\"ping\"/></request>"},
        {"proxy password", "<request><command value=\"set_preferences\"/><preferences><proxy use=\"true\"><auth use=\"true\" "
                           "user=\"u\" password=\"hunter22\"/></proxy></preferences></request>",
         "<request><command value=\"set_preferences\" /><preferences><proxy use=\"true\"><auth use=\"true\" user=\"u\" "
         "password=\"***\" /></proxy></preferences></request>"},
        {"setting with a secret's name", "<request><products><product id=\"p\"><settings><setting id=\"db_password\" "
                                         "value=\"s3cret\"/></settings></product></products></request>",
         "<request><products><product id=\"p\"><settings><setting id=\"db_password\" value=\"***\" /></settings>"
         "</product></products></request>"},
        {"no XML", "7\n<x password='abc' Passwd = \"q w\" userpass=x/>", "7\n<x password=\"***\" Passwd = \"***\" userpass=\"***\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.logged, requestForLog(c.text));
    }
}

TEST(ProtocolLog, SettingsAnAnswerDeclaredPasswordsStayMasked) {
    TiXmlDocument document;
    document.Parse("<wendrix status=\"ok\"><products><product id=\"p\"><settings><setting id=\"admin_key\" "
                   "type=\"password\" value=\"old-value\"><name>Key</name></setting><setting id=\"port\" type=\"integer\" "
                   "value=\"80\"/></settings></product></products></wendrix>");
    // Logging the answer comes first: it is the answer that declares admin_key a password, and the
    // request further down carries no type for it.
    const std::string logged = printedForLog(document);
    EXPECT_EQ(std::string::npos, logged.find("old-value")) << logged;
    EXPECT_NE(std::string::npos, logged.find("value=\"80\"")) << logged;
    // The original document is untouched: it goes on the wire as it is.
    EXPECT_NE(std::string::npos, printCompact(document).find("old-value"));

    // The value the settings page sends back for that id is masked as well.
    const std::string request = requestForLog(
        "<request><command value=\"set_component_params\"/><products><product id=\"p\"><settings><setting "
        "id=\"admin_key\" value=\"new-value\"/><setting id=\"port\" value=\"81\"/></settings></product></products></request>");
    EXPECT_EQ(std::string::npos, request.find("new-value")) << request;
    // The port's value shows that masking picks out single settings and does not blank the whole
    // request.
    EXPECT_NE(std::string::npos, request.find("value=\"81\"")) << request;
}

} // namespace
