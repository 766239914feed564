/*
 * Exercises Options as the command line fills it: defaults, setters that refuse conflicting
 * choices, the command line rebuilt for the service mode, usage texts, and the masking of secrets
 * for the log. The cases either build a whole record through the fixture's build(), or call
 * setters on a bare Options and compare the failure, turned into text by failureOf. Options::argc,
 * Options::argv and the record behind Options::instance() are shared by the process, so a test
 * that depends on the saved arguments sets them before instance() first builds from them. A
 * RunRecords object opens a new run with a record of its own until it goes out of scope.
 */
#include <algorithm>
#include <sstream>

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include "config/config_records.h"
#include "config/config_fixture.h"
#include "core/run_records.h"
#include "config/secret_mask.h"
#include "support/error_text.h"
#include "support/text_width.h"

namespace {

using wxconfig::ConfigTest;
using wxconfig::home;
using wxconfig::text;

using Strings = std::vector<std::string>;

class OptionsTest : public ConfigTest {};

// build({}) reads an rc file too, if there is one, so these values are the plain defaults only
// while the home directory holds none.
TEST_F(OptionsTest, DefaultsWithoutArguments) {
    auto o = build({});
    EXPECT_TRUE(o->componentSettings.empty());
    EXPECT_EQ(o->mode, MODE_TEXT_WIZARD);
    EXPECT_EQ(o->action, ACTION_NONE);
    EXPECT_EQ(o->commandKind, COMMAND_NONE);
    EXPECT_TRUE(o->releaseSelectors.empty());
    EXPECT_TRUE(o->productRequests.empty());
    EXPECT_EQ(o->source.url, kDefaultSourceUrl);
    EXPECT_EQ(o->source.url.back(), '/');
    EXPECT_TRUE(o->useTalvoUpdates);
    EXPECT_TRUE(o->additionalSources.empty());
    EXPECT_EQ(o->targetDir, home() + "/orventhal");
    EXPECT_EQ(o->releaseTiers, (Strings{"stable", "release", "current"}));
    EXPECT_TRUE(o->tiersAreDefault);
    EXPECT_TRUE(o->releaseIds.empty());
    // The joined string is empty only if each of its parts is, so one comparison covers three
    // fields.
    EXPECT_EQ(o->proxy.host + o->proxy.user + o->proxy.password, "");
    EXPECT_EQ(o->proxy.port, 3128);
    // These switches start as false. A failure here tells that some switch is on, but not which
    // one.
    EXPECT_FALSE(o->truncateLog || o->separateLogs || o->sendExecutionSummary || o->debug || o->noDaemon ||
                 o->skipCleanup || o->disableSelfUpgrade || o->showHiddenComponents || o->skipComponentsCheck ||
                 o->allowKernelInstall || o->disableMajorUpdates || o->installSystemOnly || o->useExistingPorts ||
                 o->upgradeSystemPackages || o->forceRemovePackagesTree || o->showOptions || o->removeEverything ||
                 o->interactiveUninstall || o->withoutSsl || o->reinstallPatch || o->skipPatch ||
                 o->interactionModeGiven || o->skipGpgCheck);
    EXPECT_TRUE(o->checkDiskSpace && o->allowUp2date && o->openBrowser);
    EXPECT_EQ(o->notifyEmail + o->webUiDefaultPage + o->extCatalogUrl + o->sslCertificate + o->sslProtocols +
                  o->sslCiphers + o->feedbackProduct + o->feedbackGroupId + o->statusCookie + o->command,
              "");
    EXPECT_EQ(o->verbose, 0u);
    // The rc file stores 0 for USE_YUM=no and 1 for USE_YUM=yes, so 2 lets a setting nobody made
    // be told from both.
    EXPECT_EQ(o->useYum, 2);
    EXPECT_EQ(o->retryCount, 3);
    EXPECT_TRUE(o->holdPackages.empty() && o->mirrorTargets.empty() && o->removePackages.empty() && o->selectors.empty());
    // On a real terminal the width may be another, so 80 is expected only when descriptor 1 is not
    // one.
    if (!isatty(1)) {
        EXPECT_EQ(o->terminalWidth, 80);
    }
    // These switches live outside the Options record and need a check of their own.
    EXPECT_FALSE(runSwitches().xmlOutput);
    EXPECT_EQ(runSwitches().xmlStatusPrefix, "");
}

// Takes one record through a chain of actions. Repeating the install is accepted, showing packages
// replaces it, and a later install neither fails nor takes the action back. Listing components
// conflicts and is refused.
TEST_F(OptionsTest, ActionSetterRules) {
    Options o;
    o.setAction("a", ACTION_INSTALL);
    // Choosing an action also leaves the wizard for the command-line mode, without a call to
    // setMode.
    EXPECT_EQ(o.mode, MODE_COMMAND_LINE);
    o.setAction("a2", ACTION_INSTALL);   // the same action again
    o.setAction("dry", ACTION_SHOW_PACKAGES);
    EXPECT_EQ(o.action, ACTION_SHOW_PACKAGES);
    o.setAction("again", ACTION_INSTALL);
    EXPECT_EQ(o.action, ACTION_SHOW_PACKAGES);
    // The text before the bar holds the error's four numbers. The earlier option is named as a2:
    // the repeated install replaced the remembered name a, while dry and again did not touch it.
    EXPECT_EQ(wxtest::failureOf([&] { o.setAction("list", ACTION_LIST_COMPONENTS); }),
              "2,1,1,2|" + text("err_cmd_override", "list", "a2") + "\n");
}

// Once a mode other than 0 is chosen, the same one may be given again but a different one throws.
TEST_F(OptionsTest, ModeSetterRules) {
    Options o;
    o.setMode("mirror-os", MODE_LOCAL_MIRROR);
    o.setMode("mirror-os", MODE_LOCAL_MIRROR);
    EXPECT_EQ(o.mode, MODE_LOCAL_MIRROR);
    EXPECT_THROW(o.setMode("version", MODE_SHOW_VERSION), error);

    Options p;
    p.setMode("console-interface", MODE_TEXT_WIZARD);   // mode 0 counts as unset
    p.setMode("web-interface", MODE_WEB_INTERFACE);
    EXPECT_EQ(p.mode, MODE_WEB_INTERFACE);
}

TEST_F(OptionsTest, ProductOperationRules) {
    Options o;
    o.setProductOperation("p", "install-component", ProductRequest::CHANGE_COMPONENTS);
    o.setProductOperation("p", "remove-component", ProductRequest::CHANGE_COMPONENTS);
    o.setProductOperation("q", "upgrade", ProductRequest::UPGRADE);   // another product is free
    // The operation is kept for each product, but the earlier option named in the text is that of
    // the last accepted call, here upgrade for q.
    EXPECT_EQ(wxtest::failureOf([&] { o.setProductOperation("p", "installation-type", ProductRequest::INSTALL_TYPE); }),
              "2,1,1,2|" + text("err_cmd_override", "installation-type", "upgrade") + "\n");
    // The refused call must not have changed what p already holds.
    EXPECT_EQ(o.productRequests.at("p").operation, ProductRequest::CHANGE_COMPONENTS);
}

TEST_F(OptionsTest, SelectorRecords) {
    Options o;
    o.addSelector("", ReleaseSelector::LATEST);
    o.addSelector("p", ReleaseSelector::BY_ID, "R1");
    ASSERT_EQ(o.releaseSelectors.size(), 2u);
    EXPECT_EQ(o.releaseSelectors[0].productId, kDefaultProductId);
    EXPECT_EQ(o.releaseSelectors[1].releaseId, "R1");
    EXPECT_TRUE(o.isProdIDSelected("p"));
    // True through the first selector: its empty product id was stored as kDefaultProductId. Ids
    // are compared with case, so P below is not p.
    EXPECT_TRUE(o.isProdIDSelected("talvo"));
    EXPECT_FALSE(o.isProdIDSelected("P"));

    struct Case {
        std::function<void()> make;
        int line;
    };
    // The numbers are source lines in Options.h, so an edit above those checks moves them and this
    // table has to follow. Leaving out the release id fails at 114 in the constructor; an empty id
    // fails at 118, and so does addSelector without an id, which shows that it passes an empty one
    // on.
    const Case cases[] = {
        {[] { ReleaseSelector("p", ReleaseSelector::BY_ID); }, 114},
        {[] { ReleaseSelector("p", ReleaseSelector::BY_ID, ""); }, 118},
        {[&o] { o.addSelector("p", ReleaseSelector::BY_ID); }, 118},
    };
    for (const Case& c : cases) {
        // Only the fixed start and the end with the line number are matched; what follows "rev."
        // in between is left open.
        EXPECT_THAT(wxtest::failureOf(c.make),
                    testing::AllOf(testing::StartsWith("3,1,1,3|An internal error occured in wendrix, rev."),
                                   testing::HasSubstr(" Options.h, line " + std::to_string(c.line) + ".\n")));
    }
}

TEST_F(OptionsTest, Tiers) {
    Options o;
    // Splitting keeps empty parts: three commas give four entries, the last one empty because
    // nothing follows the final comma.
    o.setTiers("a,,b,");
    EXPECT_EQ(o.releaseTiers, (Strings{"a", "", "b", ""}));
    EXPECT_FALSE(o.tiersAreDefault);
    o.setTierList({"x"});
    EXPECT_EQ(o.releaseTiers, (Strings{"x"}));

    // With this variable set, the default tiers lose current. An explicit --tier still decides
    // alone, even when it asks for current.
    setenv("WEB_SECRET", "secretsecretsecretse", 1);
    EXPECT_EQ(build({})->releaseTiers, (Strings{"stable", "release"}));
    EXPECT_EQ(build({"--tier", "current"})->releaseTiers, (Strings{"current"}));
    setenv("WEB_SECRET", "", 1);
    EXPECT_EQ(build({})->releaseTiers, (Strings{"stable", "release", "current"}));
}

// A background install needs an install action, XML output and no --no-daemon, all together. In
// the last case --show-packages has taken the action, and the install after it does not win it
// back.
TEST_F(OptionsTest, BackgroundInstall) {
    EXPECT_FALSE(build({"--install-component", "x"})->isBackgroundInstall());
    EXPECT_TRUE(build({"--install-component", "x", "--enable-xml-output"})->isBackgroundInstall());
    EXPECT_FALSE(build({"--install-component", "x", "--enable-xml-output", "--no-daemon"})->isBackgroundInstall());
    EXPECT_FALSE(build({"--show-packages", "--install-component", "x", "--enable-xml-output"})->isBackgroundInstall());
}

// A call stores at most one NAME=value pair under its product, and an empty product id means
// talvo. A later value for the same name replaces the earlier one, text without a setting is
// accepted and stores nothing, and a name without an equals sign throws.
TEST_F(OptionsTest, SetOptionStoresOneSetting) {
    Options o;
    o.parseSetOption("", "A=1");
    o.parseSetOption("", "A=2");
    // The parser receives the escape \x41 inside double quotes and decodes it: hexadecimal 41 is
    // 65, the letter A.
    o.parseSetOption("p", "B=\"\\x41\"");
    o.parseSetOption("p", "");
    o.parseSetOption("p", "  # comment only");
    EXPECT_EQ(o.componentSettings, (ComponentSettings{{"talvo", {{"A", "2"}}}, {"p", {{"B", "A"}}}}));
    EXPECT_THROW(o.parseSetOption("p", "B"), error);
}

// The service mode hands this line to /bin/sh; every word must arrive unchanged.
TEST_F(OptionsTest, WebInterfaceCommandLineSurvivesTheShell) {
    // Between them the words hold a dollar sign, backquotes, both kinds of quotes, a backslash, a
    // blank and bytes outside ASCII, each of which careless quoting could change.
    std::vector<std::string> args = {"/usr/sbin/wendrix", "--proxy-password", "p$HOME`id`'\"\\x", "--source",
                                     "/srv/\xc3\xa9t\xc3\xa9 dir"};
    // The pointers lead into the strings of args, whose buffers end in a zero byte as argv entries
    // must. args may not change while they are in use.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    Options::argc = static_cast<int>(args.size());
    Options::argv = argv.data();

    const std::string line = Options::getWebInterfaceCommandLine();
    // It starts with two blanks because getCommandLine() already ends in one and the service
    // options are joined on with another.
    const std::string suffix = "  --web-interface --with-ssl --disable-browser";
    // If the line were shorter than the suffix, the unsigned subtraction below would wrap and
    // substr would throw, so the test stops here instead.
    ASSERT_GT(line.size(), suffix.size());
    EXPECT_EQ(line.substr(line.size() - suffix.size()), suffix);
    EXPECT_EQ(Options::getCommandLine() + " --web-interface --with-ssl --disable-browser", line);

    // printf repeats its format for each argument, which gives one output line per word. A word
    // that the shell split or expanded would show up as a different line.
    const wxtest::RunResult r = wxtest::run({"/bin/sh", "-c", "printf '%s\\n' " + Options::getCommandLine()});
    EXPECT_EQ(r.status, 0);
    std::string expected;
    for (const std::string& a : args) expected += a + "\n";
    EXPECT_EQ(r.out, expected);
}

TEST_F(OptionsTest, EachRunBuildsFromTheSavedCommandLine) {
    std::vector<std::string> args = {"wendrix", "--debug"};
    std::vector<char*> argv = {&args[0][0], &args[1][0]};
    Options::argc = 2;
    Options::argv = argv.data();
    EXPECT_TRUE(Options::instance().debug);
    EXPECT_EQ(&Options::instance(), &Options::instance());

    // The new run has no record yet, so the next instance() reads the saved arguments again
    // instead of returning the debug record.
    RunRecords next;
    std::vector<std::string> bad = {"wendrix", "--web-interface", "--web-interface"};
    std::vector<char*> badArgv = {&bad[0][0], &bad[1][0], &bad[2][0]};
    Options::argc = 3;
    Options::argv = badArgv.data();
    EXPECT_THROW(Options::instance(), error);
    // The build is tried once per run: after the failure the same run gets a record with defaults
    // rather than a second exception.
    EXPECT_EQ(Options::instance().mode, MODE_TEXT_WIZARD);
}

// Runs nest like a stack. instance() answers for the innermost living RunRecords, and leaving a
// block brings back the outer record with its changes. The retry count shows the path: 7 outside,
// the default 3 and then 9 in the inner run, 5 in the innermost, then 9 and 7 again on the way
// out.
TEST_F(OptionsTest, RunsInOneProcessKeepTheirOwnOptions) {
    std::vector<std::string> args = {"wendrix", "--debug"};
    std::vector<char*> argv = {&args[0][0], &args[1][0]};
    Options::instance().retryCount = 7;
    Options& outer = Options::instance();
    {
        RunRecords inner;
        Options::useCommandLine(2, argv.data());
        EXPECT_NE(&Options::instance(), &outer);
        EXPECT_TRUE(Options::instance().debug);
        EXPECT_EQ(Options::instance().retryCount, 3);
        Options::instance().retryCount = 9;
        {
            Options built;
            built.retryCount = 5;
            RunRecords given;
            // use() makes a finished record the current run's own, in place of one built from a
            // command line.
            Options::use(std::move(built));
            EXPECT_EQ(Options::instance().retryCount, 5);
        }
        EXPECT_EQ(Options::instance().retryCount, 9);
    }
    // The address is compared as well, to prove that the outer record was kept and not built anew
    // with equal values.
    EXPECT_EQ(&Options::instance(), &outer);
    EXPECT_EQ(Options::instance().retryCount, 7);
    EXPECT_FALSE(Options::instance().debug);
}

// On a wide terminal the texts stand as the catalogue has them; on a narrow
// one each line wraps at its description's column and only line breaks and
// the blanks before a wrapped line's rest change.
TEST_F(OptionsTest, UsageTexts) {
    std::ostringstream commands;
    Options::printCommandsUsage(commands, 200);
    EXPECT_EQ(commands.str(), Messages::get("usage_commands"));

    std::ostringstream legacy;
    Options::printLegacyUsage(legacy, 200);
    std::string expected;
    // The keys stand in printing order, so a section added to the legacy usage must be added here
    // at the same place.
    for (const char* key : {"usage_header", "usage_install", "usage_remove", "usage_upgrade", "usage_selectors",
                            "usage_list", "usage_feedback", "usage_download", "usage_proxy", "usage_override",
                            "usage_no_warn", "usage_automation", "usage_web", "usage_console", "usage_obsolete",
                            "usage_logging", "usage_help", "usage_end"})
        expected += Messages::get(key);
    EXPECT_EQ(legacy.str(), expected);

    std::ostringstream narrow;
    Options::printLegacyUsage(narrow, 50);
    // A wrapped example command ends each of its lines with the shell's " \\".
    auto words = [](const std::string& text) {
        Strings all = wxtest::wordsOf(text);
        all.erase(std::remove(all.begin(), all.end(), "\\"), all.end());
        return all;
    };
    EXPECT_EQ(words(narrow.str()), words(expected));
    for (const std::string& line : wxtest::linesOf(narrow.str())) EXPECT_LE(wxtest::displayWidth(line), 50) << line;
    // --proxy-host's description goes on under its own first line.
    const std::string proxy = "    --proxy-host <host>  HTTP(S) proxy server\n"
                              "                         domain name or IP\n"
                              "                         address.\n";
    // The description starts after 25 columns. "HTTP(S) proxy server" reaches column 45, and "
    // domain" would make it 52, past the limit of 50. The second line stops at 42, since "
    // address." would bring it to 51.
    EXPECT_NE(narrow.str().find(proxy), std::string::npos) << narrow.str();

    std::ostringstream commandsNarrow;
    Options::printCommandsUsage(commandsNarrow, 40);
    EXPECT_EQ(wxtest::wordsOf(commandsNarrow.str()), wxtest::wordsOf(Messages::get("usage_commands")));
    // Here the description starts after 14 columns. The first two lines both reach 38, and the
    // next word would pass 40.
    EXPECT_NE(commandsNarrow.str().find("    list      Show available products,\n"
                                        "              releases, components, or\n"
                                        "              presets\n"),
              std::string::npos)
        << commandsNarrow.str();
}

TEST(SecretMask, CommandLineForTheLog) {
    struct Case {
        Strings args;
        std::string shown;
    };
    // Only the secret part gives way to the stars: a password option's value, the value of a
    // setting whose name looks secret, or the fifth field of a source definition. It may follow as
    // its own word or after an equals sign. --options takes several words, so Password=2 is masked
    // although another setting stands between it and the option.
    const Case cases[] = {
        {{"wendrix", "--proxy-password", "hunter2", "--proxy-user", "bob"},
         "wendrix --proxy-password *** --proxy-user bob"},
        {{"wendrix", "--proxy-password=hunter2"}, "wendrix --proxy-password=***"},
        {{"wendrix", "--proxy-pass", "hunter2"}, "wendrix --proxy-pass ***"},
        {{"wendrix", "--set-option", "admin_password=x", "--set-option", "email=a@b"},
         "wendrix --set-option admin_password=*** --set-option email=a@b"},
        {{"wendrix", "--set-option=DB_PASS=x"}, "wendrix --set-option=DB_PASS=***"},
        {{"wendrix", "--add-source", "repodata,5,http://r/,u,VAR"}, "wendrix --add-source repodata,5,http://r/,u,***"},
        {{"wendrix", "--add-source=directory,1,/srv"}, "wendrix --add-source=directory,1,/srv"},
        {{"wendrix", "install", "--options", "a=1", "Password=2", "--proxy-password", "x"},
         "wendrix install --options a=1 Password=*** --proxy-password ***"},
        {{"wendrix", "--debug", "--target", "/t"}, "wendrix --debug --target /t"},
        // The parsers take any unambiguous abbreviation: masked as the option it names.
        {{"wendrix", "--proxy-pa", "hunter2", "--proxy-pas=hunter3"}, "wendrix --proxy-pa *** --proxy-pas=***"},
        {{"wendrix", "install", "--proxy-passw", "x", "--proxy-port", "8080"},
         "wendrix install --proxy-passw *** --proxy-port 8080"},
        {{"wendrix", "--ad", "t,1,u,user,pw", "--set-o=secret_pass=x"}, "wendrix --ad t,1,u,user,*** --set-o=secret_pass=***"},
        // Ambiguous ones are refused by the parsers; masking them loses nothing.
        {{"wendrix", "--proxy-p", "x"}, "wendrix --proxy-p ***"},
    };
    for (const Case& c : cases) EXPECT_EQ(maskedCommandLine(c.args), c.shown);
    // Commas inside the quotes do not separate fields, so the fifth field is pw. Everything from
    // there on, the surplus field included, becomes one mask.
    EXPECT_EQ(maskedSourceDefinition("t,1,\"u,with,commas\",user,pw,extra"), "t,1,\"u,with,commas\",user,***");
    // The name is recognised in upper or lower case and as part of a longer word.
    EXPECT_TRUE(isSecretName("PROXY_PASSWORD"));
    EXPECT_TRUE(isSecretName("passphrase"));
    EXPECT_FALSE(isSecretName("user"));
}

} // namespace
