// The examination, best-with, patch question, icon and log messages.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/examine_messages.h"
#include "backend/protocol_log.h"
#include "golden.h"
#include "support/log_capture.h"

namespace {

using backendtest::canonicalAnswer;
using backendtest::canonicalXml;
using backendtest::outcomeOf;
using backendtest::ParsedRequest;

// The first result carries a newline and characters that need escaping, the second an empty output
// that must still get its element.
const ComponentsExamine::results_t kWarnings = {
    {"Panel prerequisites", "checking ports\n", "port 8443 <busy> & taken"},
    {"Server readiness", "", "low memory"},
};

const std::string kWarningsXml =
    R"(<examine><warnings><warning name="Panel prerequisites"><output>checking ports&#x0A;</output>)"
    R"(<error>port 8443 &lt;busy&gt; &amp; taken</error></warning>)"
    R"(<warning name="Server readiness"><output></output><error>low memory</error></warning></warnings></examine>)";

TEST(ExamineMessages, WarningsAndTheDecisionToIgnoreThem) {
    BackendProtocol protocol;
    protocol.startAnswer();
    sendExamineWarnings(protocol, kWarnings);
    EXPECT_EQ(canonicalXml(R"(<wendrix status="ok">)" + kWarningsXml + "</wendrix>"), canonicalAnswer(protocol));

    // startAnswer begins a new answer, so the warnings sent above must not appear again.
    protocol.startAnswer();
    sendExamineWarnings(protocol, {});
    EXPECT_EQ(canonicalXml(R"(<wendrix status="ok"><examine><warnings/></examine></wendrix>)"), canonicalAnswer(protocol));

    struct Case {
        std::string request;
        std::string outcome;
        bool ignored;
        std::string answer;
    };
    // A plain no sets the status to warning and sends the warnings once more; an unreadable
    // decision raises an error and leaves the answer untouched. Column 44 follows from the
    // wrapping below: the request tag takes 9 characters and the command element 34.
    const std::vector<Case> cases = {
        {R"(<examine ignore="yes"/>)", "none", true, R"(<wendrix status="ok"/>)"},
        {R"(<examine ignore="true"/>)", "none", true, R"(<wendrix status="ok"/>)"},
        {R"(<examine ignore="no"/>)", "none", false, R"(<wendrix status="warning">)" + kWarningsXml + "</wendrix>"},
        {R"(<examine ignore="1"/>)",
         "tinybind: There is incorrect boolean attribute 'ignore' in element examine (row:1 col:44). Must be 'true' or 'false'.",
         false, R"(<wendrix status="ok"/>)"},
        {R"(<examine/>)", "tinybind: There is no attribute 'ignore' in element examine (row:1 col:44)", false,
         R"(<wendrix status="ok"/>)"},
        {R"(<other ignore="yes"/>)", "3,1,1,3|", false, R"(<wendrix status="ok"/>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        ParsedRequest parsed(R"(<request><command value="set_pre_examine"/>)" + c.request + "</request>");
        protocol.startAnswer();
        // A parser that throws never reaches the assignment, so false is what the failing cases
        // must keep.
        bool ignored = false;
        const std::string outcome = outcomeOf([&] { ignored = parseExamineIgnore(protocol, parsed.request.root, kWarnings); });
        // Just the beginning must match: for the last case the numbers up to the bar suffice and
        // the message text is left open.
        EXPECT_EQ(0u, outcome.find(c.outcome)) << outcome;
        EXPECT_EQ(c.ignored, ignored);
        EXPECT_EQ(canonicalXml(c.answer), canonicalAnswer(protocol));
    }
}

TEST(ExamineMessages, BestWithReport) {
    BackendProtocol protocol;
    protocol.startAnswer();
    sendBestWithInfo(protocol, {{"talvo", "Talvo", "18.0.2", {{"ovq", "OVQ", "4.5.0", "4.2.1"}, {"x", "X & Y", "2", "1"}}},
                                {"ovq", "OVQ", "4.2.1", {}}});
    EXPECT_EQ(canonicalXml(R"(<wendrix status="warning"><bestwith_info><product id="talvo" description="Talvo" version="18.0.2">)"
                           R"(<bestwith id="ovq" description="OVQ" version="4.5.0" instead_of="4.2.1"/>)"
                           R"(<bestwith id="x" description="X &amp; Y" version="2" instead_of="1"/></product>)"
                           R"(<product id="ovq" description="OVQ" version="4.2.1"/></bestwith_info></wendrix>)"),
              canonicalAnswer(protocol));
    protocol.startAnswer();
    // The status is warning even when there is nothing to report, unlike the empty examine
    // warnings, which leave it at ok.
    sendBestWithInfo(protocol, {});
    EXPECT_EQ(canonicalXml(R"(<wendrix status="warning"><bestwith_info/></wendrix>)"), canonicalAnswer(protocol));
}

TEST(ExamineMessages, OldPatchQuestion) {
    struct Case {
        std::string request;
        bool answered;
        bool confirm;
    };
    // The return value tells whether the element was there, confirm what it said. An unknown word
    // such as sure and a missing attribute both count as answered with no.
    const std::vector<Case> cases = {
        {R"(<reinstall_old_patch confirm="on"/>)", true, true},
        {R"(<reinstall_old_patch confirm="1"/>)", true, true},
        {R"(<reinstall_old_patch confirm="no"/>)", true, false},
        {R"(<reinstall_old_patch confirm="sure"/>)", true, false},
        {R"(<reinstall_old_patch/>)", true, false},
        {"", false, true},   // confirm left as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        ParsedRequest parsed(R"(<request><command value="component_selection"/>)" + c.request + "</request>");
        // Starting from true makes both outcomes visible: a refusal must overwrite it with false,
        // and the case without the element must leave it alone.
        bool confirm = true;
        EXPECT_EQ(c.answered, parseConfirmReinstallOldPatch(parsed.request.root, confirm));
        EXPECT_EQ(c.confirm, confirm);
    }
    BackendProtocol protocol;
    protocol.startAnswer();
    sendConfirmReinstallOldPatch(protocol, true);
    sendConfirmReinstallOldPatch(protocol, false);
    EXPECT_EQ(canonicalXml(R"(<wendrix status="ok"><reinstall_old_patch needs_confirm="true"/>)"
                           R"(<reinstall_old_patch needs_confirm="false"/></wendrix>)"),
              canonicalAnswer(protocol));
}

TEST(ExamineMessages, IconInBase64Lines) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // A full line carries 57 bytes, since 57 / 3 * 4 gives 76 characters. The bytes are 0 to 56,
    // so the line starts with AAEC for 0, 1, 2 and ends with Njc4 for 54, 55, 56.
    const std::string line76 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4";
    std::string bytes57;
    for (int i = 0; i < 57; ++i) bytes57 += static_cast<char>(i);
    // A line of 76 characters is closed by CR LF even when nothing follows it; a shorter last line
    // gets no line end. The case with a zero byte passes its length, because the byte would
    // otherwise end the string. Its six-bit groups are 0, 15, 63 and 62, which covers the last two
    // characters of the alphabet.
    const std::vector<Case> cases = {
        {"M", "TQ=="},
        {"Ma", "TWE="},
        {"Man", "TWFu"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
        {bytes57, line76 + "\r\n"},
        {bytes57 + "9", line76 + "\r\nOQ=="},
        {bytes57 + bytes57, line76 + "\r\n" + line76 + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, base64Lines(c.bytes));
    }

    // The bytes as they stand in the answer on the wire.
    BackendProtocol protocol;
    // The answer expected below has status ok and no trace of this warning, so the icon's data
    // element does not release it.
    protocol.addWarning("waits for a real content element");
    protocol.startAnswer();
    sendProductIcon(protocol, bytes57 + "9");
    // Compared without canonicalXml, because the exact text matters here: the line break inside
    // the base64 must leave as two character references.
    EXPECT_EQ(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?><wendrix status="ok"><data encoding="base64">)" +
                  line76 + "&#x0D;&#x0A;OQ==</data></wendrix>",
              printCompact(protocol.getAnswer()));
    EXPECT_EQ(0u, outcomeOf([&] { sendProductIcon(protocol, ""); }).find("3,1,1,3|"));
}

TEST(ExamineMessages, IconRequest) {
    struct Case {
        std::string command;
        std::string outcome;
        std::string parsed;
    };
    // The product id may be missing and then reads as empty, but enabled must be there and hold a
    // boolean. Both binding errors point at column 10, where the command element starts after the
    // 9 characters of the request tag.
    const std::vector<Case> cases = {
        {R"(prod_id="talvo" enabled="yes")", "none", "talvo/1"},
        {R"(prod_id="talvo" enabled="false")", "none", "talvo/0"},
        {R"(enabled="no")", "none", "/0"},
        {R"(prod_id="talvo")", "tinybind: There is no attribute 'enabled' in element command (row:1 col:10)", ""},
        {R"(prod_id="talvo" enabled="")",
         "tinybind: There is incorrect boolean attribute 'enabled' in element command (row:1 col:10). Must be 'true' or 'false'.",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ParsedRequest parsed(R"(<request><command value="get_product_icon" )" + c.command + "/></request>");
        ProductIconRequest request;
        EXPECT_EQ(c.outcome, outcomeOf([&] { request = parseGetProductIcon(parsed.request.root); }));
        if (c.outcome == "none") {
            EXPECT_EQ(c.parsed, request.productId + "/" + (request.enabled ? "1" : "0"));
        }
    }
}

TEST(ExamineMessages, LogRequestAndAnswer) {
    struct Case {
        std::string command;
        std::string outcome;
        int size;
    };
    // An empty size fails like a missing one, while text that is no number and numbers out of
    // range get the other error. The bound 2147483647 is the largest 32-bit int, which 99999999999
    // exceeds.
    const std::vector<Case> cases = {
        {R"(size="4096")", "none", 4096},
        {R"(size="+12")", "none", 12},
        {R"(size="")", "3,1,1,3|", 0},
        {"", "3,1,1,3|", 0},
        {R"(size="12k")", "2,1,1,1|The value of 'size' must be a whole number from 0 to 2147483647.\n", 0},
        {R"(size="99999999999")", "2,1,1,1|The value of 'size'", 0},
        {R"(size="-5")", "2,1,1,1|The value of 'size'", 0},
        {R"(size="0")", "none", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ParsedRequest parsed(R"(<request><command value="get_log" )" + c.command + "/></request>");
        // Failed cases expect this initial 0 back, which a valid size of 0 gives as well; the
        // outcome column tells the two apart.
        int size = 0;
        const std::string outcome = outcomeOf([&] { size = parseGetLog(parsed.request.root); });
        EXPECT_EQ(0u, outcome.find(c.outcome)) << outcome;
        EXPECT_EQ(c.size, size);
    }
    BackendProtocol protocol;
    protocol.startAnswer();
    sendLog(protocol, "line <1>\nline & 2\n");
    const std::string printed = printCompact(protocol.getAnswer());
    // Searched for in the printed text, since the newlines must appear there as character
    // references and the markup escaped.
    EXPECT_NE(std::string::npos, printed.find("<log>line &lt;1&gt;&#x0A;line &amp; 2&#x0A;</log>")) << printed;
}

} // namespace
