// The built program's answers when the texts it shows come from a hostile
// catalogue or hostile arguments: terminal commands hidden in names (a title,
// a clipboard write, a carriage return or backspaces that overwrite the
// line), characters that XML 1.0 forbids, and bytes that are no UTF-8. The
// text answers show such characters as visible escapes; the XML answers stay
// well-formed for an XML reader, failures included.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/message_format.h"
#include "messages/messages.h"
#include "program_world.h"
#include "wizard_session.h"
#include "support/installer_runs.h"
#include "support/private_host.h"
#include "support/test_support.h"
#include "tools/package_builders.h"

namespace {

using wxtest::contains;
using wxtest::Findings;
using wxtest::ProgramWorld;

// The names of the hostile copy as the catalogue files write them: markup
// characters and a C1 control (the catalogue reader refuses C0 control
// characters, written or referenced, and bytes that are no UTF-8).
const char* const kProductName = "Talvo ]]&gt; &quot;'&lt;&amp;";
const char* const kReleaseName = "Talvo 18.0.2 \xc2\x9b" "2J";
// The served copy with those texts for the product and its newest release.
void makeHostileTexts(const ProgramWorld& world) {
    world.replaceInServed("products.inf3", "name=\"Talvo\"", std::string("name=\"") + kProductName + "\"");
    world.replaceInServed("talvo/versions.inf3", "name=\"Talvo 18.0.2\"",
                          std::string("name=\"") + kReleaseName + "\"");
    const char* const build = "talvo/18.0.2/debian-12-x86_64.xml";
    world.replaceInServed(build, "name=\"Talvo 18.0.2\"", std::string("name=\"") + kReleaseName + "\"");
}

// The bytes that make a terminal act instead of show (the control
// characters but line feed, tab, and a carriage return before a line feed;
// those of the second set as UTF-8 writes them, "C1-" and the code), by
// their values.
std::string terminalCommands(const std::string& text) {
    std::string found;
    for (size_t at = 0; at < text.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) found += std::to_string(c) + " ";
        const unsigned char next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) found += "C1-" + std::to_string(next) + " ";
    }
    return found;
}

// What an XML reader says about the answer; "" when it is well-formed.
std::string xmlReaderComplaint(const std::string& answer) {
    const wxtest::RunResult check = wxtest::run({"xmllint", "--noout", "-"}, answer);
    return check.status == 0 ? "" : check.out + check.err;
}

struct HostileListing {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string shown;   // in the text answer, as a visible escape
};

// Each listing and a refusal that quotes an argument, as text and as XML:
// the text answer holds no byte a terminal acts on and shows the hostile
// name escaped; the XML answer is read by xmllint without complaint and
// keeps the name's ordinary characters.
TEST(HostileText, CatalogueNamesAndArgumentsStayTextAndKeepXmlWellFormed) {
    const std::vector<HostileListing> rows = {
        {"products", {"list"}, 0, "Talvo ]]> \"'<&"},
        {"releases", {"list", "talvo"}, 0, "Talvo 18.0.2 \\xc2\\x9b2J"},
        {"a product the catalogue lacks",
         {"install", "talvo\x1b]0;pwned\x07\x01", "--dry-run"},
         1,
         "talvo\\x1b]0;pwned\\x07\\x01"},
        {"a source that cannot be read",
         {"list", "--source", "/nonexistent/\x1b]0;pwned\x07\r\b\xff\x7f/"},
         1,
         "/nonexistent/\\x1b]0;pwned\\x07\\r\\x08"},
    };
    const std::string result = wxtest::inPrivateHost({}, [&rows] {
        Findings findings;
        wxtest::ProgramWorldOptions unsignedSource;
        unsignedSource.signedSource = false;
        ProgramWorld world(unsignedSource);
        makeHostileTexts(world);
        for (const HostileListing& row : rows) {
            std::vector<std::string> args = row.args;
            if (std::find(args.begin(), args.end(), "--source") == args.end())
                args.insert(args.end(), {"--source", world.url()});
            const wxtest::RunResult text = world.run(args);
            findings.expect(text.status == row.status, std::string(row.name) + ": text status", &text);
            findings.expect(terminalCommands(text.out + text.err).empty(),
                            std::string(row.name) + ": the text answer sends the terminal " +
                                terminalCommands(text.out + text.err),
                            &text);
            findings.expect(contains(text.out, row.shown), std::string(row.name) + ": not shown escaped", &text);

            args.push_back("--xml");
            const wxtest::RunResult xml = world.run(args);
            // The XML answer alone says whether the run failed.
            findings.expect(xml.status == 0, std::string(row.name) + ": XML status", &xml);
            findings.expect(contains(xml.out, row.status == 0 ? "status=\"ok\"" : "status=\"error\""),
                            std::string(row.name) + ": XML answer's status", &xml);
            const std::string complaint = xmlReaderComplaint(xml.out);
            findings.expect(complaint.empty(), std::string(row.name) + ": not well-formed: " + complaint, &xml);
            findings.expect(terminalCommands(xml.err).empty(),
                            std::string(row.name) + ": standard error sends the terminal " + terminalCommands(xml.err),
                            &xml);
        }
        return findings.result();
    });
    EXPECT_EQ(result, "");
}

// A package's maintainer script that writes terminal commands on both its
// streams and fails: the run's progress and its failure show them as
// escapes, and each carriage return that is no line end goes on to a new
// line (dpkg's count of its database too).
TEST(HostileText, PackageScriptOutputReachesNoTerminalAsCommands) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        wxtest::DebRecipe base = wxtest::debRecipe("talvo-base", "18.0.2-1", "");
        base.architecture = "amd64";
        base.scripts["postinst"] =
            "#!/bin/sh\nprintf 'out\\033]0;pwned\\007\\rOwned\\n'\n"
            "printf 'setup failed\\033]52;c;cHduZWQ=\\007\\033[2J\\010\\302\\2332J\\n' >&2\nexit 1\n";
        world.replaceServedPackage(base);
        const wxtest::RunResult run =
            world.run({"install", "talvo", "--components", "base", "--source", world.url()});
        const std::string shown = run.out + run.err;
        findings.expect(run.status == 1, "exit status", &run);
        findings.expect(terminalCommands(shown).empty(), "the run sends the terminal " + terminalCommands(shown), &run);
        findings.expect(contains(shown, "out\\x1b]0;pwned\\x07\r\nOwned\r\n") &&
                            contains(shown, "setup failed\\x1b]52;c;cHduZWQ=\\x07\\x1b[2J\\x08\\xc2\\x9b2J\r\n") &&
                            contains(shown, "(Reading database ... \r\n(Reading database ... 100%\r\n"),
                        "the script's output is not shown escaped", &run);
        return findings.result();
    });
    EXPECT_EQ(result, "");
}

// The value of an attribute of the XML answer's root, as an XML reader
// gives it.
std::string rootAttribute(const std::string& answer, const std::string& name) {
    return wxtest::run({"xmllint", "--xpath", "string(/wendrix/@" + name + ")", "-"}, answer).out;
}

// A selector with terminal commands, markup and quotes refused in each
// language of the messages: the XML answer is well-formed and its message is
// the text answer's, letter for letter (the escapes of the selector's
// control characters included), in every script.
TEST(HostileText, RefusalsInEveryLanguageAreTheSameTextInBothAnswers) {
    const char* const locales[] = {"en_US.UTF-8", "de_DE.UTF-8", "es_ES.UTF-8", "fr_FR.UTF-8", "it_IT.UTF-8",
                                   "ja_JP.UTF-8", "ko_KR.UTF-8", "nl_NL.UTF-8", "pl_PL.UTF-8", "pt_BR.UTF-8",
                                   "ru_RU.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8"};
    const std::string result = wxtest::inPrivateHost({}, [&locales] {
        Findings findings;
        wxtest::ProgramWorldOptions unsignedSource;
        unsignedSource.signedSource = false;
        ProgramWorld world(unsignedSource);
        for (const std::string locale : locales) {
            const std::vector<std::string> env = {"LC_ALL=" + locale, "LANG=" + locale,
                                                  std::string("LOCPATH=") + WX_TEST_LOCALE_DIR};
            const std::vector<std::string> args = {"list", "talvo\x1b]0;pwned\x07<&'\"\x01", "--source",
                                                   world.source().path() + "/"};
            const wxtest::RunResult text = world.run(args, env);
            std::vector<std::string> xmlArgs = args;
            xmlArgs.push_back("--xml");
            const wxtest::RunResult xml = world.run(xmlArgs, env);
            const std::string complaint = xmlReaderComplaint(xml.out);
            findings.expect(complaint.empty(), locale + ": not well-formed: " + complaint, &xml);
            std::string message = rootAttribute(xml.out, "error_message");
            message.erase(message.find_last_not_of('\n') + 1);
            findings.expect(contains(message, "'talvo\\x1b]0;pwned\\x07<&'\"\\x01'"),
                            locale + ": the selector is not in the message: " + message, &xml);
            findings.expect(text.status == 1 && contains(text.out, "\nERROR: " + message + "\n"),
                            locale + ": the text answer says otherwise than the XML message " + message, &text);
        }
        return findings.result();
    });
    EXPECT_EQ(result, "");
}

// An option that takes a value, given without one before another option:
// the option after it is no value. "--target --dry-run" asked for a dry run,
// and must not install into a directory named "--dry-run"; the value that
// truly begins with dashes goes after an equal sign.
TEST(HostileArguments, AnOptionIsNeverTakenForTheValueOfTheOneBefore) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        // A relative target lands in the working directory.
        const std::string previous = std::filesystem::current_path();
        wxtest::TempDir here;
        std::filesystem::current_path(here.path());
        const std::string before = ProgramWorld::dpkgStatus();
        const auto commandError = [](const std::string& option, const std::string& command) {
            return "\nERROR: the required argument for option '" + option + "' is missing\n" +
                   (messageFormat("err_opt_parse_add") % command).str();
        };
        const std::string legacyError = "\nERROR: " + Messages::get("err_unkn_option");
        const struct {
            std::vector<std::string> args;
            std::string said;
        } refused[] = {
            {{"install", "talvo", "--components", "base", "--source", world.url(), "--target", "--dry-run"},
             commandError("--target", "install")},
            {{"install", "talvo", "--components", "base", "--source", world.url(), "--target", "--dry"},
             commandError("--target", "install")},
            {{"list", "--source", "--debug"}, commandError("--source", "list")},
            // The option interface: the listing of the packages is its dry run.
            {{"--select-product-id", "talvo", "--select-release-latest", "--install-component", "base", "--source",
              world.url(), "--target", "--show-packages"},
             legacyError},
        };
        for (const auto& row : refused) {
            const wxtest::RunResult run = world.run(row.args);
            findings.expect(run.status == 1 && contains(run.out, row.said), row.args.back() + ": not refused", &run);
            if (row.said == legacyError)
                findings.expect(contains(run.err, ": option '--target' requires an argument\n"),
                                row.args.back() + ": the missing value is not named", &run);
            findings.expect(ProgramWorld::dpkgStatus() == before, row.args.back() + ": the packages changed");
        }
        // After an equal sign the value is the option's, dashes and all.
        const wxtest::RunResult dashes =
            world.run({"install", "talvo", "--components", "base", "--source", world.url(), "--target=--dry-run",
                       "--dry-run"});
        findings.expect(dashes.status == 0 && !contains(dashes.out, "is missing"),
                        "--target=--dry-run --dry-run", &dashes);
        findings.expect(ProgramWorld::dpkgStatus() == before, "the dry run changed the packages");
        std::filesystem::current_path(previous);
        return findings.result();
    });
    EXPECT_EQ(result, "");
}

// A release named with a megabyte of words: the wizard's releases page
// shows the whole name wrapped to the terminal, its end included, and is
// left as usual. (Wrapping took time that grew with the square of a line's
// length: such a page never came.) Two rows turn the paging off.
TEST(HostileText, AReleaseNameOfAMegabyteIsWrappedAndThePageLeft) {
    const std::string result = wxtest::inPrivateHost(wxtest::resolvingHost(), [] {
        Findings findings;
        ProgramWorld world;
        std::string name = "Talvo 18.0.2";
        while (name.size() < (1u << 20)) name += " lorem ipsum dolor";
        name += " END-OF-NAME";
        world.replaceInServed("talvo/versions.inf3", "name=\"Talvo 18.0.2\"", "name=\"" + name + "\"");
        wxtest::WizardSession wizard({"--source", world.url()}, 132, 2);
        const std::string stopped = wizard.play({{wxtest::kHelloPrompt, "F"},
                                                 {wxtest::kReleasesHeader, "", false},
                                                 {"lorem ipsum dolor END-OF-NAME", "", false},
                                                 {wxtest::kNumberPrompt, "q"}});
        if (!stopped.empty()) return stopped.substr(0, 2000);
        const int status = wizard.exitStatus();
        findings.expect(status == 0, "exit status " + std::to_string(status));
        return findings.result();
    });
    EXPECT_EQ(result, "");
}

} // namespace
