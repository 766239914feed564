/*
 * Builds Options from command lines that begin with a command word and checks the mode, action,
 * selectors and fields that result, or the refusal. The arguments go through ConfigTest::build,
 * which puts the program name in front and runs the Options constructor. Some results land outside
 * the object, in runSwitches() and Opsys::overrides(), so the big table opens a new RunRecords for
 * each row before it builds. Refusals come in two kinds that must not be mixed: buildFailure shows
 * the installer's own error with its codes, parserError the text of the option parser's exception.
 */
#include <functional>

#include <boost/program_options/errors.hpp>

#include "config/config_records.h"
#include "core/run_records.h"
#include "config/command_values.h"
#include "config/config_fixture.h"
#include "support/error_text.h"

namespace {

using wxconfig::ConfigTest;
using wxconfig::home;
using wxconfig::text;

using Strings = std::vector<std::string>;

class CommandInterfaceTest : public ConfigTest {};

struct ParseCase {
    Strings args;
    // Runs while the row's RunRecords is alive, since several checks also read runSwitches(). The
    // reference is to a temporary Options and must not be kept after the call.
    std::function<void(const Options&)> check;
};

TEST_F(CommandInterfaceTest, HandlersSetModeActionAndKind) {
    const ParseCase cases[] = {
        {{"version"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, MODE_SHOW_VERSION);
             EXPECT_EQ(o.command, "version");
             EXPECT_EQ(o.action, ACTION_NONE);
         }},
        {{"version", "--debug", "-v"},
         [](const Options& o) {
             // After a command word, -v raises the verbosity; as the first argument, in the older
             // form, it asks for the version.
             EXPECT_TRUE(o.debug);
             EXPECT_EQ(o.verbose, 1u);
         }},
        {{"help"}, [](const Options& o) { EXPECT_EQ(o.mode, MODE_COMMANDS_USAGE); }},
        {{"help", "a", "b"}, [](const Options& o) { EXPECT_EQ(o.mode, MODE_COMMANDS_USAGE); }},
        {{"help", "--completion"}, [](const Options& o) { EXPECT_EQ(o.mode, MODE_COMMANDS_USAGE); }},
        {{"help", "install"},
         [](const Options& o) {
             // Exactly one word after help asks for that command's page. With no word, or with two
             // as in "help a b", the mode is the list of commands.
             EXPECT_EQ(o.mode, MODE_COMMAND_HELP);
             EXPECT_EQ(o.selectors, (Strings{"install"}));
         }},
        {{"list-all"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, MODE_COMMAND_LINE);
             EXPECT_EQ(o.action, ACTION_LIST_ALL_RELEASES);
         }},
        {{"list", "talvo", "--options"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, MODE_COMMAND_LINE);
             EXPECT_EQ(o.action, ACTION_NONE);   // chosen once the selectors are known
             EXPECT_TRUE(o.showOptions);
             EXPECT_EQ(o.selectors, (Strings{"talvo"}));
         }},
        {{"install"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, MODE_COMMAND_LINE);
             EXPECT_EQ(o.action, ACTION_INSTALL);
             // The kind tells commands apart that share an action: install, update and add all end
             // in ACTION_INSTALL.
             EXPECT_EQ(o.commandKind, COMMAND_INSTALL);
             EXPECT_EQ(runSwitches().xmlStatusPrefix, "install_");
         }},
        {{"install", "--dry-run"},
         [](const Options& o) {
             // --dry-run replaces the installing action and leaves the XML prefix empty; the
             // abbreviation --dry in the next row does the same.
             EXPECT_EQ(o.action, ACTION_SHOW_PACKAGES);
             EXPECT_EQ(runSwitches().xmlStatusPrefix, "");
         }},
        {{"install", "--dry"}, [](const Options& o) { EXPECT_EQ(o.action, ACTION_SHOW_PACKAGES); }},
        {{"upgrade", "talvo", "7.4.12"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, MODE_COMMAND_LINE);
             // Like list, upgrade leaves the action open when the line has been parsed; the kind
             // already records which command it was.
             EXPECT_EQ(o.action, ACTION_NONE);
             EXPECT_EQ(o.commandKind, COMMAND_UPGRADE);
             EXPECT_EQ(o.selectors, (Strings{"talvo", "7.4.12"}));
         }},
        {{"update"},
         [](const Options& o) {
             EXPECT_EQ(o.action, ACTION_INSTALL);
             EXPECT_EQ(o.commandKind, COMMAND_UPDATE);
             // update shares the action of install but not its "install_" prefix.
             EXPECT_EQ(runSwitches().xmlStatusPrefix, "");
         }},
        {{"update", "--dry-run", "--panel-only"},
         [](const Options& o) {
             EXPECT_EQ(o.action, ACTION_SHOW_PACKAGES);
             EXPECT_TRUE(o.commandValues->isSet("panel-only"));
         }},
        {{"add", "--components", "a,b", "--components", "c"},
         [](const Options& o) {
             EXPECT_EQ(o.action, ACTION_INSTALL);
             EXPECT_EQ(o.commandKind, COMMAND_ADD_REMOVE);
             EXPECT_EQ(runSwitches().xmlStatusPrefix, "install_");
             // Repeating the option appends to the list, and a comma does not split a value at
             // this stage: "a,b" and "c" give two entries, not three.
             EXPECT_EQ(o.commandValues->values("components"), (Strings{"a,b", "c"}));
         }},
        {{"remove", "p", "--components", "x", "--dry-run"},
         [](const Options& o) {
             EXPECT_EQ(o.action, ACTION_SHOW_PACKAGES);
             EXPECT_EQ(o.command, "remove");
             EXPECT_EQ(o.selectors, (Strings{"p"}));
             EXPECT_EQ(runSwitches().xmlStatusPrefix, "");
         }},
        // A list option takes every word up to the next option.
        {{"install", "--components", "a", "talvo"},
         [](const Options& o) {
             EXPECT_EQ(o.commandValues->values("components"), (Strings{"a", "talvo"}));
             EXPECT_TRUE(o.selectors.empty());
         }},
        {{"install", "talvo", "stable", "--preset", "Full", "--with", "a", "b", "--without", "c", "--options", "x=1",
          "y=\"2 3\""},
         [](const Options& o) {
             // Words before the first option become selectors. From there on each list option
             // collects words until the next option, so --with gets a and b, and --without gets c.
             EXPECT_EQ(o.selectors, (Strings{"talvo", "stable"}));
             EXPECT_EQ(o.commandValues->text("preset"), "Full");
             EXPECT_EQ(o.commandValues->values("with"), (Strings{"a", "b"}));
             EXPECT_EQ(o.commandValues->values("without"), (Strings{"c"}));
             // The quotes are still part of the value here: y="2 3" is stored with both of them.
             EXPECT_EQ(o.commandValues->values("options"), (Strings{"x=1", "y=\"2 3\""}));
         }},
        // Help: only the verbosity reaches its field, and no handler runs.
        {{"install", "--help", "--debug", "--target", "/t"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, MODE_COMMAND_HELP);
             EXPECT_FALSE(o.debug);
             // The default target, although the line says --target /t: on a help request the
             // option is accepted but not stored.
             EXPECT_EQ(o.targetDir, home() + "/orventhal");
             EXPECT_EQ(o.action, ACTION_NONE);
             EXPECT_EQ(o.commandKind, COMMAND_NONE);
             EXPECT_EQ(o.verbose, 0u);
         }},
        {{"install", "--help", "-v2"}, [](const Options& o) { EXPECT_EQ(o.verbose, 2u); }},
        {{"install", "--help", "--verbose"}, [](const Options& o) { EXPECT_EQ(o.verbose, 1u); }},
        {{"add", "--help"}, [](const Options& o) { EXPECT_EQ(o.mode, MODE_COMMAND_HELP); }},   // required option unchecked
        {{"help", "install", "--help"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, MODE_COMMAND_HELP);
             // With --help on the line the word "install" is not stored, whereas "help install"
             // without it puts the word into the selectors.
             EXPECT_TRUE(o.selectors.empty());
         }},
        // The final checks wait for the catalogue.
        {{"install", "--repatch", "--skip-patch"},
         [](const Options& o) {
             // The older form refuses the matching pair, --reinstall-patch with --skip-patch,
             // while it builds; here both flags get through.
             EXPECT_TRUE(o.reinstallPatch);
             EXPECT_TRUE(o.skipPatch);
         }},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Must come before the build and outlive the check, or the switches one row sets, such as
        // the XML prefix, would show up in the next.
        RunRecords run;
        // Build and check share one failureOf, so an exception in either becomes a mismatch with
        // "none" and the remaining rows still run.
        EXPECT_EQ(wxtest::failureOf([&] { c.check(*build(c.args)); }), "none");
    }
}

TEST_F(CommandInterfaceTest, OptionsWriteTheirFields) {
    // Each option with a value gets a different one, so that a value written to the wrong field
    // shows up.
    auto o = build({"install", "--source", "/no/such/dir", "--target", "/t", "--tries", "5", "--ext-catalog-url", "u",
                    "--proxy-host", "h", "--proxy-port", "81", "--proxy-user", "pu", "--proxy-password", "pp",
                    "--override-os-name", "N", "--override-os-vendor", "V", "--override-os-version", "9",
                    "--override-os-arch", "A", "--override-environment", "kx", "--repatch", "--skip-components-check",
                    "--skip-gpg-check", "--skip-cleanup", "--disable-self-upgrade", "--xml", "--debug",
                    "--truncate-log", "--separate-logs", "--email", "e@x.test"});
    // The path is stored although no such directory exists; building the options does not require
    // it.
    EXPECT_EQ(o->source.url, "/no/such/dir");
    EXPECT_EQ(o->targetDir, "/t");
    EXPECT_EQ(o->retryCount, 5);
    EXPECT_EQ(o->extCatalogUrl, "u");
    EXPECT_EQ(o->proxy.host + ":" + std::to_string(o->proxy.port) + ":" + o->proxy.user + ":" + o->proxy.password,
              "h:81:pu:pp");
    // The five overrides are joined in a fixed order, N, V, 9, A and kx, so a swap of two of them
    // changes the string.
    EXPECT_EQ(Opsys::overrides().name + Opsys::overrides().vendor + Opsys::overrides().version + Opsys::overrides().arch +
                  Opsys::overrides().environment,
              "NV9Akx");
    // --repatch fills reinstallPatch, the field that --reinstall-patch fills in the older form.
    EXPECT_TRUE(o->reinstallPatch && o->skipComponentsCheck && o->skipGpgCheck && o->skipCleanup &&
                o->disableSelfUpgrade && o->debug && o->truncateLog && o->separateLogs);
    EXPECT_TRUE(runSwitches().xmlOutput);
    EXPECT_EQ(o->notifyEmail, "e@x.test");
}

TEST_F(CommandInterfaceTest, AbsentOptionsKeepWhatTheFilesSet) {
    // The rc file has to exist before build, because the constructor reads it.
    writeRc("SKIP_GPG_CHECK=yes\nDOWNLOAD_RETRY_COUNT=7\nTARGET=/rc\nOVERRIDE_OS_VENDOR=Debian\n");
    auto o = build({"install"});
    EXPECT_TRUE(o->skipGpgCheck);
    EXPECT_EQ(o->retryCount, 7);
    EXPECT_EQ(o->targetDir, "/rc");
    EXPECT_EQ(Opsys::overrides().vendor, "Debian");
    // has is true for tries even though the line does not name it, so it cannot tell whether the
    // user typed the option. given can, and it is false here while the file's 7 stays in force.
    EXPECT_TRUE(o->commandValues->has("tries"));
    EXPECT_FALSE(o->commandValues->given("tries"));
    EXPECT_FALSE(o->commandValues->given("skip-gpg-check"));
}

TEST_F(CommandInterfaceTest, UserErrors) {
    struct Case {
        Strings args;
        std::string message;
    };
    // Command words are case-sensitive, so "Install" is unknown. Both --tries values are valid
    // numbers and get past the parser; the range check then refuses 0 and -3 with the installer's
    // own message.
    const Case cases[] = {
        {{"bogus"}, text("err_opt_unknown_command", "bogus")},
        {{"Install"}, text("err_opt_unknown_command", "Install")},
        {{"install", "--tries", "0"}, text("err_retry_arg", "--tries")},
        {{"list", "--tries=-3"}, text("err_retry_arg", "--tries")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(buildFailure(c.args), "2,1,1,2|" + c.message + "\n");
    }
}

TEST_F(CommandInterfaceTest, ParserErrors) {
    // Lines that the option parser turns down: options of another command, words where the command
    // takes none, values that are not numbers, a single-value option given twice, a missing value
    // or required option, and a value for a plain switch.
    const std::vector<Strings> refused = {
        {"version", "--xml"},
        {"version", "extra"},
        {"list-all", "talvo"},
        {"list", "--repatch"},
        {"install", "--comp", "x"},         // components or completion
        {"install", "--tries", "many"},
        {"install", "--proxy-port", "x"},
        {"install", "--target", "a", "--target", "b"},
        {"install", "--no-such-option"},
        {"install", "--preset"},
        {"add"},
        {"update", "--dry-run=yes"},
    };
    // Only the presence of a text is checked. parserError also returns "" after an installer
    // error, having already reported that as a test failure, so such a row cannot pass.
    for (const Strings& args : refused) EXPECT_NE(parserError(args), "") << testing::PrintToString(args);

    EXPECT_EQ(parserError({"install", "--preset", "Full", "--components", "a"}),
              text("err_opt_conflict", "preset", "components"));
    // The message names the dependent option first and then the one it needs.
    EXPECT_EQ(parserError({"install", "--with", "a"}), text("err_opt_requires", "with", "preset"));
    EXPECT_EQ(parserError({"install", "--without", "a"}), text("err_opt_requires", "without", "preset"));
    EXPECT_EQ(parserError({"list", "--presets", "--components"}), text("err_opt_conflict", "presets", "components"));
    EXPECT_EQ(parserError({"list", "--presets", "--options"}), text("err_opt_conflict", "presets", "options"));
    // Conflicts carry the installer's message text but travel as the library's exception type, so
    // a handler for boost's error class receives them too.
    EXPECT_THROW(build({"list", "--presets", "--options"}), boost::program_options::error);
}

// An option of the command right after one that takes a value is no value:
// the value is missing, as it would be at the end of the line, whether the
// option is spelt out, abbreviated or given with a value of its own. After
// an equal sign, and where the word is no option, the value is the word.
TEST_F(CommandInterfaceTest, AnOptionAfterAnOptionThatTakesAValueIsNoValue) {
    const struct {
        Strings args;
        // The option the message must name. In the last row --components and --preset both lack a
        // value, and the first is reported.
        const char* option;
    } missing[] = {
        {{"install", "--target", "--dry-run"}, "--target"},
        {{"install", "--target", "--dry"}, "--target"},
        {{"install", "--source", "--xml", "--dry-run"}, "--source"},
        {{"list", "--proxy-password", "--tries=3"}, "--proxy-password"},
        {{"install", "--components", "--preset"}, "--components"},
    };
    for (const auto& row : missing)
        EXPECT_EQ(parserError(row.args), std::string("the required argument for option '") + row.option + "' is missing")
            << testing::PrintToString(row.args);

    // The same word plays both parts here: after the equal sign --dry-run is the target directory,
    // at the end of the line it is the switch that selects ACTION_SHOW_PACKAGES. "-secret" matches
    // no option and is therefore taken as the password.
    auto dashes = build({"install", "--target=--dry-run", "--proxy-password", "-secret", "--dry-run"});
    EXPECT_EQ(dashes->targetDir, "--dry-run");
    EXPECT_EQ(dashes->proxy.password, "-secret");
    EXPECT_EQ(dashes->action, ACTION_SHOW_PACKAGES);
}

TEST_F(CommandInterfaceTest, CommandWordOnlyWhenTheFirstArgumentIsNoOption) {
    EXPECT_EQ(build({"--debug"})->command, "");
    EXPECT_EQ(build({"version"})->command, "version");
    Options o;
    // A count of two with no vector behind it must end in an error, not in a read through the null
    // pointer.
    EXPECT_THROW(o.parseCommand(2, nullptr), error);
}

TEST_F(CommandInterfaceTest, CompletionRequest) {
    EXPECT_TRUE(build({"install", "--help", "--completion"})->isHelpCompletionRequested());
    EXPECT_TRUE(build({"install", "--help", "-c"})->isHelpCompletionRequested());
    EXPECT_FALSE(build({"install", "--help"})->isHelpCompletionRequested());
    EXPECT_FALSE(build({"help", "--completion"})->isHelpCompletionRequested());   // the list of commands
    // A command named after help counts as a help page, so completion can be requested for it.
    EXPECT_TRUE(build({"help", "list", "--completion"})->isHelpCompletionRequested());
    // Written last, because it affects every later build in this test. With DEBUG=yes the very
    // line that counted as a completion request above no longer does.
    writeRc("DEBUG=yes\n");
    EXPECT_FALSE(build({"install", "--help", "--completion"})->isHelpCompletionRequested());
}

TEST_F(CommandInterfaceTest, WebSecretTiersWaitForTheSelectors) {
    // Set before the build so that the constructor can see it; SetUp removes the variable again
    // before the next test of this fixture.
    setenv("WEB_SECRET", "secretsecretsecretse", 1);
    auto o = build({"install"});
    // The secret alone changes nothing yet: the three default tiers are still there and still
    // marked as defaults.
    EXPECT_TRUE(o->tiersAreDefault);
    EXPECT_EQ(o->releaseTiers.size(), 3u);
}

} // namespace
