/*
 * Builds Options from command lines made of options alone, the older form without a command word,
 * and checks the fields, the refusals and the warnings. Order matters in this form:
 * --select-product-id applies to the options after it, which file their requests, settings and
 * selectors under that product. Without it, requests go under the empty key, while settings and
 * selectors use "talvo". Results are also left in runSwitches(), Opsys::overrides(), the pending
 * log and the environment, so the two big tables open a RunRecords per row and the service test
 * resets variables between builds.
 */
#include <functional>

#include <gmock/gmock.h>

#include "config/config_records.h"
#include "core/run_records.h"
#include "config/config_fixture.h"
#include "core/util.h"
#include "support/error_text.h"

namespace {

using wxconfig::ConfigTest;
using wxconfig::home;
using wxconfig::text;

class LegacyOptionsTest : public ConfigTest {};

using Strings = std::vector<std::string>;

struct LegacyParseCase {
    Strings args;
    // Some checks ignore the argument and read just runSwitches() or Opsys::overrides(), so they
    // depend on the row's RunRecords being in place.
    std::function<void(const Options&)> check;
};

TEST_F(LegacyOptionsTest, OptionsSetTheirFields) {
    const LegacyParseCase cases[] = {
        {{"--install-component", "a", "--install-component", "b"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, MODE_COMMAND_LINE);
             EXPECT_EQ(o.action, ACTION_INSTALL);
             // No product was selected, so the request is filed under the empty key. The assertion
             // comes first because at("") throws when the key is missing; when it fails it leaves
             // this lambda, not the whole test.
             ASSERT_EQ(o.productRequests.count(""), 1u);
             EXPECT_EQ(o.productRequests.at("").operation, ProductRequest::CHANGE_COMPONENTS);
             EXPECT_EQ(o.productRequests.at("").install, (Strings{"a", "b"}));
             // Component requests alone add no release selector, unlike --check-updates below,
             // which adds one for the default product.
             EXPECT_TRUE(o.releaseSelectors.empty());
             EXPECT_EQ(runSwitches().xmlStatusPrefix, "install_");
         }},
        {{"--select-product-id", "talvo", "--remove-component", "horde"},
         [](const Options& o) {
             ASSERT_EQ(o.releaseSelectors.size(), 1u);
             EXPECT_EQ(o.releaseSelectors[0].productId, "talvo");
             // Selecting a product without naming a release means its current one.
             EXPECT_EQ(o.releaseSelectors[0].kind, ReleaseSelector::CURRENT);
             EXPECT_EQ(o.productRequests.at("talvo").operation, ProductRequest::CHANGE_COMPONENTS);
             EXPECT_EQ(o.productRequests.at("talvo").remove, (Strings{"horde"}));
             // Removing a component uses the same "install_" prefix as installing one.
             EXPECT_EQ(runSwitches().xmlStatusPrefix, "install_");
         }},
        {{"--select-release-id", "TALVO_7_4_12", "--mirror-os", "os1", "--mirror-os", "os2"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, MODE_LOCAL_MIRROR);
             // Each --mirror-os is paired with the release selected before it, so two of them give
             // two pairs with one release id. With no release before it the option is refused, see
             // RefusedCommandLines.
             EXPECT_EQ(o.mirrorTargets, (std::vector<std::pair<std::string, std::string>>{
                                            {"TALVO_7_4_12", "os1"}, {"TALVO_7_4_12", "os2"}}));
             EXPECT_EQ(o.releaseIds, (Strings{"TALVO_7_4_12"}));
             ASSERT_EQ(o.releaseSelectors.size(), 1u);
             EXPECT_EQ(o.releaseSelectors[0].productId, "talvo");   // no product given: the default
             // Naming the release turns the selector from CURRENT into BY_ID.
             EXPECT_EQ(o.releaseSelectors[0].kind, ReleaseSelector::BY_ID);
             EXPECT_EQ(o.releaseSelectors[0].releaseId, "TALVO_7_4_12");
         }},
        {{"--show-packages", "--install-component", "x"}, [](const Options& o) { EXPECT_EQ(o.action, ACTION_SHOW_PACKAGES); }},
        {{"--install-component", "x", "--show-packages"}, [](const Options& o) { EXPECT_EQ(o.action, ACTION_SHOW_PACKAGES); }},
        {{"--web-interface", "--install-component", "x"}, [](const Options& o) { EXPECT_EQ(o.mode, MODE_COMMAND_LINE); }},
        {{"--console-interface", "--web-interface", "--without-ssl"},
         [](const Options& o) {
             // A later --web-interface replaces the console mode, while the opposite order is
             // refused. --without-ssl is needed in this row because this fixture installs no
             // certificate maker, which the web interface otherwise calls for.
             EXPECT_EQ(o.mode, MODE_WEB_INTERFACE);
             EXPECT_EQ(o.sslCertificate, "");   // no certificate without TLS
         }},
        {{"-h"}, [](const Options& o) { EXPECT_EQ(o.mode, MODE_LEGACY_USAGE); }},
        {{"--usage"}, [](const Options& o) { EXPECT_EQ(o.mode, MODE_LEGACY_USAGE); }},
        {{"--help-options"}, [](const Options& o) { EXPECT_EQ(o.mode, MODE_LEGACY_USAGE); }},
        {{"-v"}, [](const Options& o) { EXPECT_EQ(o.mode, MODE_SHOW_VERSION); }},
        {{"--print-version-of-this-binary"}, [](const Options& o) { EXPECT_EQ(o.mode, MODE_PRINT_BINARY_VERSION); }},
        {{"--show-additional-source-types"}, [](const Options& o) { EXPECT_EQ(o.mode, MODE_SOURCE_TYPES); }},
        {{"--show-additional-sources"}, [](const Options& o) { EXPECT_EQ(o.mode, MODE_SHOW_SOURCES); }},
        {{"--query-status"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, MODE_QUERY_STATUS);
             // A query has a prefix of its own, separate from the "install_" of the changing
             // actions.
             EXPECT_EQ(runSwitches().xmlStatusPrefix, "query_");
         }},
        {{"--select-prod", "p1", "--show-rel"},   // unambiguous prefixes
         [](const Options& o) {
             EXPECT_EQ(o.action, ACTION_LIST_RELEASES);
             ASSERT_EQ(o.releaseSelectors.size(), 1u);
             EXPECT_EQ(o.releaseSelectors[0].productId, "p1");
         }},
        {{"--check-updates"},
         [](const Options& o) {
             EXPECT_EQ(o.action, ACTION_CHECK_UPDATES);
             // The line selects nothing, so the action itself adds a selector for the default
             // product.
             ASSERT_EQ(o.releaseSelectors.size(), 1u);
             EXPECT_EQ(o.releaseSelectors[0].productId, "talvo");
         }},
        {{"--show-all-releases"}, [](const Options& o) { EXPECT_EQ(o.action, ACTION_LIST_ALL_RELEASES); }},
        {{"--show-os-list"}, [](const Options& o) { EXPECT_EQ(o.action, ACTION_LIST_OS); }},
        {{"--show-installation-types"}, [](const Options& o) { EXPECT_EQ(o.action, ACTION_LIST_INSTALLATION_TYPES); }},
        {{"--show-components", "--show-options"},
         [](const Options& o) {
             EXPECT_EQ(o.action, ACTION_LIST_COMPONENTS);
             // --show-options is accepted here because the component list accompanies it; alone it
             // is refused.
             EXPECT_TRUE(o.showOptions);
         }},
        {{"--select-product-id", "p", "--installation-type", "Full"},
         [](const Options& o) {
             EXPECT_EQ(o.productRequests.at("p").operation, ProductRequest::INSTALL_TYPE);
             EXPECT_EQ(o.productRequests.at("p").installationType, "Full");
             // Choosing an installation type leaves the prefix empty, whereas --install-everything
             // in the next row sets "install_".
             EXPECT_EQ(runSwitches().xmlStatusPrefix, "");
         }},
        {{"--install-everything"},
         [](const Options& o) {
             EXPECT_EQ(o.productRequests.at("").operation, ProductRequest::INSTALL_EVERYTHING);
             EXPECT_EQ(runSwitches().xmlStatusPrefix, "install_");
         }},
        {{"--include-components-from-class", "aspect=panel", "--upgrade-installed-components"},
         [](const Options& o) {
             EXPECT_EQ(o.productRequests.at("").operation, ProductRequest::UPGRADE);
             // The class is given before the operation. Both end in the same request, so setting
             // the upgrade must not discard what was already collected there.
             EXPECT_EQ(o.productRequests.at("").classes, (Strings{"aspect=panel"}));
             EXPECT_EQ(runSwitches().xmlStatusPrefix, "");
         }},
        {{"--remove-package", "pkg1", "--remove-package", "pkg2", "--force-remove-packages-tree"},
         [](const Options& o) {
             EXPECT_EQ(o.removePackages, (Strings{"pkg1", "pkg2"}));
             EXPECT_TRUE(o.forceRemovePackagesTree);
             // Two selectors exist afterwards although the line names neither a product nor a
             // release.
             EXPECT_EQ(o.releaseSelectors.size(), 2u);
         }},
        {{"--remove-everything", "--interactive-uninstall"},
         [](const Options& o) {
             // The request is recorded twice, as this flag and as the operation under the empty
             // key. --interactive-uninstall is valid only together with it.
             EXPECT_TRUE(o.removeEverything);
             EXPECT_TRUE(o.interactiveUninstall);
             EXPECT_EQ(o.productRequests.at("").operation, ProductRequest::REMOVE_EVERYTHING);
         }},
        {{"--select-release-latest", "--select-product-id", "p", "--select-release-current"},
         [](const Options& o) {
             // The first option finds no product and selects the latest "talvo". The product p and
             // the --select-release-current after it then make one selector together, so the total
             // is two, not three.
             ASSERT_EQ(o.releaseSelectors.size(), 2u);
             EXPECT_EQ(o.releaseSelectors[0].productId, "talvo");
             EXPECT_EQ(o.releaseSelectors[0].kind, ReleaseSelector::LATEST);
             EXPECT_EQ(o.releaseSelectors[1].productId, "p");
             EXPECT_EQ(o.releaseSelectors[1].kind, ReleaseSelector::CURRENT);
         }},
        {{"--set-option", "A=1", "--select-product-id", "p", "--set-option", "B = \"x y\"", "--set-option", "# none"},
         [](const Options& o) {
             // Each setting belongs to the product in force where it appears: A to "talvo", B to
             // p. The blanks around the equal sign and the quotes are dropped, leaving x y, and
             // the argument that starts with # adds nothing.
             EXPECT_EQ(o.componentSettings, (ComponentSettings{{"talvo", {{"A", "1"}}}, {"p", {{"B", "x y"}}}}));
         }},
        {{"--source", "/nonexistent/dir", "--target", "/t", "--source-type", "x", "--disable-talvo-sys-updates"},
         [](const Options& o) {
             EXPECT_EQ(o.source.url, "/nonexistent/dir");
             EXPECT_EQ(o.targetDir, "/t");
             EXPECT_FALSE(o.useTalvoUpdates);
         }},
        {{"--proxy-host", "h", "--proxy-port", " 12abc", "--proxy-user", "u", "--proxy-password", "p"},
         [](const Options& o) {
             EXPECT_EQ(o.proxy.host, "h");
             // The number is read leniently: leading blanks are skipped and reading stops at the
             // first character that is no digit, so " 12abc" gives 12 and the "x" of the next row
             // gives 0. The command form refuses "x".
             EXPECT_EQ(o.proxy.port, 12);
             EXPECT_EQ(o.proxy.user, "u");
             EXPECT_EQ(o.proxy.password, "p");
         }},
        {{"--proxy-port", "x"}, [](const Options& o) { EXPECT_EQ(o.proxy.port, 0); }},
        {{"--add-source", "directory,5000,/srv/repo"},
         [](const Options& o) {
             ASSERT_EQ(o.additionalSources.size(), 1u);
             // The priority is the second of the comma-separated parts.
             EXPECT_EQ(o.additionalSources[0].priority, 5000);
         }},
        {{"--enable-xml-output", "--no-clear"},
         [](const Options&) {
             EXPECT_TRUE(runSwitches().xmlOutput);
             EXPECT_TRUE(runSwitches().noClearScreen);
         }},
        {{"--override-os-name", "N", "--override-os-vendor", "V", "--override-os-version", "7", "--override-os-arch", "A",
          "--override-environment", "kx"},
         [](const Options&) {
             // As the five values differ, joining them in a fixed order exposes a value that went
             // to the wrong field.
             EXPECT_EQ(Opsys::overrides().name + Opsys::overrides().vendor + Opsys::overrides().version + Opsys::overrides().arch +
                           Opsys::overrides().environment,
                       "NV7Akx");
         }},
        {{"--install-system-only", "--allow-kernel-install", "--disable-major-updates", "--upgrade-system-packages",
          "--use-existing-ports", "--skip-gpg-check", "--truncate-log", "--separate-logs", "--no-daemon",
          "--skip-components-check", "--skip-cleanup", "--disable-self-upgrade", "--debug", "--no-space-check",
          "--show-hidden-components", "--reinstall-patch", "--disable-browser"},
         [](const Options& o) {
             EXPECT_TRUE(o.installSystemOnly && o.allowKernelInstall && o.disableMajorUpdates && o.upgradeSystemPackages &&
                         o.useExistingPorts && o.skipGpgCheck && o.truncateLog && o.separateLogs && o.noDaemon &&
                         o.skipComponentsCheck && o.skipCleanup && o.disableSelfUpgrade && o.debug &&
                         o.showHiddenComponents && o.reinstallPatch);
             // --no-space-check and --disable-browser switch something off, so these two fields
             // are tested for false, apart from the flags above.
             EXPECT_FALSE(o.checkDiskSpace);
             EXPECT_FALSE(o.openBrowser);
         }},
        {{"--without-ssl", "--with-ssl", "--ssl-cert", "/c.pem"},
         [](const Options& o) {
             // --with-ssl cancels the --without-ssl before it. The certificate path is stored
             // unchecked, because the mode is not the web interface.
             EXPECT_FALSE(o.withoutSsl);
             EXPECT_EQ(o.sslCertificate, "/c.pem");
         }},
        {{"--skip-patch"}, [](const Options& o) { EXPECT_TRUE(o.skipPatch); }},
        {{"--download-retry-count", "+9"}, [](const Options& o) { EXPECT_EQ(o.retryCount, 9); }},
        {{"--notify-email", "a@b.test", "--ext-catalog-url", "https://e.test/"},
         [](const Options& o) {
             EXPECT_EQ(o.notifyEmail, "a@b.test");
             EXPECT_EQ(o.extCatalogUrl, "https://e.test/");
         }},
        {{"--tier", "stable,testing"},
         [](const Options& o) {
             // The list is split at the comma, and naming tiers ends their default status. The
             // rows below show that --all-versions and --skip-branch-filter leave an empty list
             // instead.
             EXPECT_EQ(o.releaseTiers, (Strings{"stable", "testing"}));
             EXPECT_FALSE(o.tiersAreDefault);
         }},
        {{"--branch", "release"}, [](const Options& o) { EXPECT_EQ(o.releaseTiers, (Strings{"release"})); }},
        {{"--all-versions"}, [](const Options& o) { EXPECT_TRUE(o.releaseTiers.empty()); }},
        {{"--skip-branch-filter"}, [](const Options& o) { EXPECT_TRUE(o.releaseTiers.empty()); }},
        {{"--enable-feedback"}, [](const Options& o) { EXPECT_EQ(o.action, ACTION_ENABLE_FEEDBACK); }},
        {{"--disable-feedback"}, [](const Options& o) { EXPECT_EQ(o.action, ACTION_DISABLE_FEEDBACK); }},
        {{"--set-feedback-product", "fp"},
         [](const Options& o) {
             // One option sets both the action and its value, so no separate option is needed to
             // start it.
             EXPECT_EQ(o.action, ACTION_SET_FEEDBACK_PRODUCT);
             EXPECT_EQ(o.feedbackProduct, "fp");
         }},
        {{"--set-feedback-group-id", "g"},
         [](const Options& o) {
             EXPECT_EQ(o.action, ACTION_SET_FEEDBACK_GROUP);
             EXPECT_EQ(o.feedbackGroupId, "g");
         }},
        {{"--set-user-interaction-mode", "webUI", "--without-ssl"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, MODE_WEB_INTERFACE);
             // Recorded for both webUI and textUI, apart from the mode itself. Another word such
             // as "gui" is refused.
             EXPECT_TRUE(o.interactionModeGiven);
         }},
        {{"--set-user-interaction-mode", "textUI"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, MODE_TEXT_WIZARD);
             EXPECT_TRUE(o.interactionModeGiven);
         }},
        {{"--no-cvsup", "--supfile-or-url", "u", "--cvsup-host", "h"}, [](const Options& o) { EXPECT_EQ(o.mode, 0); }},
    };
    for (const LegacyParseCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Opened before the build, so that every row starts without the switches and overrides of
        // the one before.
        RunRecords run;
        EXPECT_EQ(wxtest::failureOf([&] { c.check(*build(c.args)); }), "none");
    }
}

struct FailCase {
    Strings args;
    // Without the final newline, which the loop adds. Messages that list stray words already end
    // in one, so for those the expected text ends in two.
    std::string message;
    // The four numbers that failureOf prints before the bar.
    std::string codes;
};

TEST_F(LegacyOptionsTest, RefusedCommandLines) {
    const std::string user = "2,1,1,2";
    // In an override message the option that came too late is named first, then the one that had
    // already fixed the mode or action: --web-interface followed by --console-interface reports
    // console-interface, then web-interface. A stray word in first place counts as an unknown
    // command, while words after an option are collected and listed one per line with zero codes.
    // Source arguments are repeated in their message with the password shown as ***, even where it
    // was the name of an environment variable.
    const FailCase cases[] = {
        {{"--mirror-os", "os1"}, Messages::get("err_mirror_order"), user},
        {{"--install-component", "x", "--upgrade-installed-components"},
         text("err_cmd_override", "upgrade-installed-components", "install-component"), user},
        {{"--web-interface", "--console-interface"}, text("err_cmd_override", "console-interface", "web-interface"), user},
        {{"--web-interface", "--web-interface"}, text("err_cmd_override", "web-interface", "web-interface"), user},
        {{"--show-releases", "--check-updates"}, text("err_cmd_override", "check-updates", "show-releases"), user},
        // The option that forced the command-line mode is named.
        {{"--install-component", "x", "--web-interface"}, text("err_cmd_override", "web-interface", "install-component"), user},
        {{"--show-releases", "-v"}, text("err_cmd_override", "v", "show-releases"), user},
        // A question asked first stays a question: no action turns it into an installation.
        {{"--query-status", "--install-everything"}, text("err_cmd_override", "install-everything", "query-status"), user},
        {{"--help", "--install-component", "x"}, text("err_cmd_override", "install-component", "help"), user},
        {{"-v", "--show-releases"}, text("err_cmd_override", "show-releases", "v"), user},
        {{"--download-retry-count", "0"}, text("err_retry_arg", "--download-retry-count"), user},
        {{"--download-retry-count", "many"}, text("err_retry_arg", "--download-retry-count"), user},
        {{"--add-source", "repodata,1000,http://a.test/,u,V"},
         text("err_src_args", "repodata,1000,http://a.test/,u,***") + "\n" + Messages::get("err_src_priority"), user},
        {{"--add-source", "repodata,5,http://a.test/,u,WX_TEST_SOURCE_PASSWORD"},
         text("err_src_args", "repodata,5,http://a.test/,u,***") +
             "\nCan't get password from environment variable WX_TEST_SOURCE_PASSWORD - variable is not defined",
         user},
        {{"--set-user-interaction-mode", "gui"}, "Invalid argument for option --set-user-interaction-mode=gui", "3,1,1,2"},
        {{"--debug", "word"}, Messages::get("err_unkn_arg") + "word\n", "0,0,0,0"},
        {{"one", "--debug"}, text("err_opt_unknown_command", "one"), user},
        {{"--debug", "a", "b"}, Messages::get("err_unkn_arg") + "a\nb\n", "0,0,0,0"},
        {{"--show-options"}, Messages::get("err_opt_show_options_wo_components"), user},
        {{"--show-options", "--web-interface", "--without-ssl"}, Messages::get("err_opt_show_options_wo_components"), user},
        {{"--reinstall-patch", "--skip-patch"}, Messages::get("err_opt_repatch_skip_patch_conflict"), user},
        {{"--interactive-uninstall"}, Messages::get("err_opt_int_uninst_wo_rm_everything"), user},
        {{"--web-interface", "--ssl-cert", "/no/such/cert.pem"}, text("err_misfile", "/no/such/cert.pem"), "2,2,1,2"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        RunRecords run;
        // The whole text is compared, codes included, so a change of either the wording or the
        // codes is noticed.
        EXPECT_EQ(buildFailure(c.args), c.codes + "|" + c.message + "\n");
    }
}

TEST_F(LegacyOptionsTest, UnknownOptionsAndMissingArguments) {
    // An unknown long option, a missing argument, an unknown letter, an ambiguous prefix and a
    // value for a plain switch all end in the same message.
    for (const Strings& args : {Strings{"--no-such-option"}, Strings{"--target"}, Strings{"-x"}, Strings{"--show"},
                                Strings{"--debug=1"}}) {
        // Has to exist before the build, since the details go to standard error alone. A new
        // capture for each line keeps their texts apart.
        wxtest::StderrCapture err;
        EXPECT_EQ(buildFailure(args), "2,1,1,2|" + Messages::get("err_unkn_option") + "\n") << args[0];
        EXPECT_NE(err.text(), "") << "getopt's own diagnostic";
    }
}

// An option right after one that takes a value is no value: the value is
// missing, as at the end of the line. After '=' the value is the option's.
TEST_F(LegacyOptionsTest, AnOptionAfterAnOptionThatTakesAValueIsNoValue) {
    // The word that follows is recognised as an option when written in full, when shortened to a
    // prefix and when it carries a value of its own.
    for (const Strings& args : {Strings{"--target", "--show-packages"}, Strings{"--source", "--show-rel"},
                                Strings{"--proxy-password", "--query-status=x"}}) {
        wxtest::StderrCapture err;
        EXPECT_EQ(buildFailure(args), "2,1,1,2|" + Messages::get("err_unkn_option") + "\n") << args[1];
        // The diagnostic must blame the option that lacks its value, not the one that follows it.
        EXPECT_NE(err.text().find("option '" + args[0] + "' requires an argument"), std::string::npos) << err.text();
    }
    // "-secret" starts with a dash but is no option of the program, so it still serves as a value.
    auto dashes = build({"--target=--show-packages", "--proxy-password", "-secret"});
    EXPECT_EQ(dashes->targetDir, "--show-packages");
    EXPECT_EQ(dashes->proxy.password, "-secret");
}

TEST_F(LegacyOptionsTest, ServiceMode) {
    auto plain = build({"--service-mode"});
    EXPECT_EQ(plain->mode, MODE_SERVICE);
    // Empty because no page was given and SetUp has removed the variable that could supply one.
    EXPECT_EQ(plain->webUiDefaultPage, "");

    auto components = build({"--service-mode=components"});
    EXPECT_EQ(components->mode, MODE_SERVICE);
    EXPECT_EQ(components->webUiDefaultPage, "components");
    // The chosen page is also exported, which lets a process started later inherit it and, as the
    // next build shows, affects further builds in this one.
    EXPECT_EQ(getEnv("WX_WEB_UI_DEFAULT_PAGE_OVERRIDE"), "components");

    auto other = build({"--service-mode=other"});
    EXPECT_EQ(other->webUiDefaultPage, "components");   // from the environment the last build set

    // The copy that the service mode started.
    unsetenv("WX_WEB_UI_DEFAULT_PAGE_OVERRIDE");
    // With this variable set the option no longer selects the service mode, so the run counts as
    // the started copy.
    setenv("WEB_SECRET", "abcdefghijklmnopqrst", 1);
    // Starts a new log scope, so the search below sees what this build logs and nothing from the
    // three before it.
    logScope.emplace();
    auto copy = build({"--service-mode=update"});
    EXPECT_EQ(copy->mode, MODE_TEXT_WIZARD);
    // The page still takes effect although the log says the option is ignored; what is dropped is
    // the service mode. The word "update" becomes "update_components", while "components" above
    // stayed as it was.
    EXPECT_EQ(copy->webUiDefaultPage, "update_components");
    EXPECT_EQ(getEnv("WX_WEB_UI_DEFAULT_PAGE_OVERRIDE"), "update_components");
    EXPECT_NE(Log::getPendingText().find(
                  "DEBUG: ignore option --service-mode because environment variable WEB_SECRET is already set.\n"),
              std::string::npos);
    unsetenv("WX_WEB_UI_DEFAULT_PAGE_OVERRIDE");
}

TEST_F(LegacyOptionsTest, DeprecatedOptionsWarn) {
    // The options are still accepted and the result is not needed; the warnings wait in the log
    // scope that SetUp opened. They name the options without dashes.
    build({"--no-cvsup", "--supfile-or-url", "x"});
    const std::string log = Log::getPendingText();
    EXPECT_NE(log.find(text("warn_deprecated_option", "no-cvsup") + "\n"), std::string::npos);
    EXPECT_NE(log.find(text("warn_deprecated_option", "supfile-or-url") + "\n"), std::string::npos);
}

// No release has an empty id: said as for an id the source lacks, of the
// product selected before or the default one.
TEST_F(LegacyOptionsTest, EmptyReleaseIdIsNoReleaseOfTheProduct) {
    const std::string advice = "\n" + text("err_no_prod_rel_id_advice") + "\n";
    // An empty argument and nothing after the equal sign, as in the next case, are treated alike.
    // That case also shows that the message names the product selected earlier instead of the
    // default.
    EXPECT_EQ(buildFailure({"--select-release-id", ""}), "2,1,1,2|" + text("err_no_release_id", "", "talvo") + advice);
    EXPECT_EQ(buildFailure({"--select-product-id", "sitebuilder", "--select-release-id=", "--install-component", "base"}),
              "2,1,1,2|" + text("err_no_release_id", "", "sitebuilder") + advice);
}

TEST_F(LegacyOptionsTest, CommandLineOverridesTheFiles) {
    // Both files must be written before the build. The line repeats the target but not the retry
    // count, so the count of 5 comes through from the rc file.
    writeRc("TARGET=/rc\nDOWNLOAD_RETRY_COUNT=5\n");
    writeSettings("[talvo]\nA=\"file\"\nB=\"kept\"\n");
    auto options = build({"--target", "/cli", "--set-option", "A=cli"});
    EXPECT_EQ(options->targetDir, "/cli");
    EXPECT_EQ(options->retryCount, 5);
    // Settings are merged one by one, not product by product: A from the line replaces the file's
    // value, and B survives beside it.
    EXPECT_EQ(options->componentSettings, (ComponentSettings{{"talvo", {{"A", "cli"}, {"B", "kept"}}}}));
}

TEST_F(LegacyOptionsTest, ParsingLeavesTheArgumentVectorAlone) {
    // getopt may move words that are no options to the end of the vector it is given, so the order
    // is worth checking even after a failure. The stray word makes this build fail, and the result
    // is ignored on purpose.
    wxtest::failureOf([&] { build({"--debug", "stray", "--truncate-log"}); });
    // Index 0 holds the program name that build adds. The vector belongs to the fixture and so
    // outlives the failed build.
    EXPECT_STREQ(pointers[1], "--debug");
    EXPECT_STREQ(pointers[2], "stray");
    EXPECT_STREQ(pointers[3], "--truncate-log");
}

} // namespace
