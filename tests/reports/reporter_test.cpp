/*
 * Checks the envelope Reporter puts around a result, as plain text or as a one-line XML document.
 * The status number selects the word, 0 for ok, 1 for error and 2 for busy, and the run switches
 * select the form and a prefix for that word. put follows the switches, while putXml writes XML
 * whatever they say and can place a report element inside the root.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "config/config_records.h"
#include "core/run_records.h"
#include "reports/reporter.h"
#include "support/test_support.h"

namespace {

using wxtest::kDeclaration;

class ReporterTest : public ::testing::Test {
protected:
    RunRecords runScope;
};

// out is what the given stream receives, err what goes to stderr during the same call.
struct EnvelopeCase {
    const char* name;
    bool xml;
    const char* prefix;
    int status;
    const char* message;
    const char* errorClass;
    std::string out;
    std::string err;
};

TEST_F(ReporterTest, WritesTheEnvelopeAsTextOrXml) {
    // In text form an error goes to the stream alone; in XML form it is repeated on stderr, even
    // with an empty message, while busy is not. The error class is written only along with a
    // message. The prefix matters only in XML, and a status without a word of its own, such as 7,
    // leaves just the prefix. TinyXML puts an attribute in single quotes when its value holds
    // double quotes, and a newline becomes a character reference, which keeps the document on one
    // line.
    const EnvelopeCase cases[] = {
        {"text ok, no message", false, "", 0, "", "", "\n\n", ""},
        {"text ok with message", false, "", 0, "All done", "", "\nAll done\n", ""},
        {"text error", false, "", 1, "It broke", "system", "\nERROR: It broke\n", ""},
        {"text busy", false, "", 2, "Someone else", "", "\nBUSY: Someone else\n", ""},
        {"text ignores the prefix", false, "install_", 1, "x", "", "\nERROR: x\n", ""},
        {"xml ok, nothing else", true, "", 0, "", "", kDeclaration + "<wendrix status=\"ok\" />\n", ""},
        {"xml error with class", true, "", 1, "It broke", "system",
         kDeclaration + "<wendrix status=\"error\" error_message=\"It broke\" error_class=\"system\" />\n",
         "ERROR: It broke\n"},
        {"xml class without message", true, "", 1, "", "user", kDeclaration + "<wendrix status=\"error\" />\n",
         "ERROR: \n"},
        {"xml ok may carry a message", true, "", 0, "Installation started", "",
         kDeclaration + "<wendrix status=\"ok\" error_message=\"Installation started\" />\n", ""},
        {"xml busy", true, "", 2, "Locked", "", kDeclaration + "<wendrix status=\"busy\" error_message=\"Locked\" />\n",
         ""},
        {"install_ prefix, ok", true, "install_", 0, "", "", kDeclaration + "<wendrix status=\"install_ok\" />\n", ""},
        {"install_ prefix, error", true, "install_", 1, "e", "", kDeclaration + "<wendrix status=\"install_error\" error_message=\"e\" />\n",
         "ERROR: e\n"},
        {"install_ prefix, busy", true, "install_", 2, "", "", kDeclaration + "<wendrix status=\"install_busy\" />\n", ""},
        {"query_ prefix", true, "query_", 2, "", "", kDeclaration + "<wendrix status=\"query_busy\" />\n", ""},
        {"unknown status: the prefix alone", true, "query_", 7, "", "", kDeclaration + "<wendrix status=\"query_\" />\n", ""},
        {"markup in the message is escaped", true, "", 0, "a \"b\" <c> & d", "",
         kDeclaration + "<wendrix status=\"ok\" error_message='a &quot;b&quot; &lt;c&gt; &amp; d' />\n", ""},
        {"newlines stay inside the one line", true, "", 1, "two\nlines", "", kDeclaration + "<wendrix status=\"error\" error_message=\"two&#x0A;lines\" />\n",
         "ERROR: two\nlines\n"},
    };
    for (const EnvelopeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The switches are shared by the whole run, so each case sets both of them before the
        // reporter is built.
        runSwitches().xmlOutput = c.xml;
        runSwitches().xmlStatusPrefix = c.prefix;
        std::ostringstream out;
        wxtest::StderrCapture err;
        Reporter(c.status, c.message, c.errorClass).put(out);
        EXPECT_EQ(c.out, out.str());
        EXPECT_EQ(c.err, err.text());
    }
}

// Every call must return the same record: a value set through one call is read back through the
// next.
TEST_F(ReporterTest, TheStaticSwitchesAreTheOptionParsersFlags) {
    runSwitches().xmlOutput = true;
    runSwitches().xmlStatusPrefix = "query_";
    EXPECT_TRUE(runSwitches().xmlOutput);
    EXPECT_EQ("query_", runSwitches().xmlStatusPrefix);
    runSwitches().xmlOutput = false;
    EXPECT_FALSE(runSwitches().xmlOutput);
}

TEST_F(ReporterTest, PutsAReportElementInsideTheRootOnOneLine) {
    TiXmlElement list("sources");
    TiXmlElement source("source");
    source.SetAttribute("type", "repomd");
    source.SetAttribute("priority", 5);
    // TinyXML stores a clone here, so changes to source after this point would not reach the list.
    list.InsertEndChild(source);
    TiXmlElement note("note");
    note.InsertEndChild(TiXmlText("text inside"));
    list.InsertEndChild(note);

    std::ostringstream out;
    Reporter(0, "").putXml(out, &list);
    EXPECT_EQ(kDeclaration +
                  "<wendrix status=\"ok\"><sources><source type=\"repomd\" priority=\"5\" /><note>text inside</note>"
                  "</sources></wendrix>\n",
              out.str());
    // A copy went into the document: the caller's element is untouched.
    EXPECT_EQ(nullptr, list.Parent());
}

TEST_F(ReporterTest, WithoutElementPutXmlIsThePlainEnvelopeAlsoInTextMode) {
    std::ostringstream out;
    // The XML switch is not turned on, yet the output is XML, and a null element leaves the root
    // without children.
    Reporter(1, "m", "user").putXml(out, nullptr);
    EXPECT_EQ(kDeclaration + "<wendrix status=\"error\" error_message=\"m\" error_class=\"user\" />\n", out.str());
}

} // namespace
