/*
 * Exercises the rc file from search to setting: which of two places is used, which files are
 * refused, how each line changes Options, and what reaches the log, standard error or the error
 * text. A typical case writes a file into the test's home directory, calls build({}) and inspects
 * the record; buildFailure() gives the text of a build that must fail. Environment variables are
 * applied after the file and override it. The home directory, the environment and the settings
 * kept outside Options are shared, so loops clear the home or open a RunRecords where one case
 * could disturb the next. The last two tests check the value parsers alone.
 */
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "config/config_records.h"
#include "core/run_records.h"
#include "config/config_fixture.h"
#include "support/error_text.h"

namespace {

using wxconfig::ConfigTest;
using wxconfig::home;
using wxconfig::text;

class RcFileTest : public ConfigTest {};

// The first candidate follows XDG_CONFIG_HOME, with .config under the home directory as its
// default, and the home directory itself comes last. An absolute value is used as it is, a
// relative one is taken from the home directory.
TEST_F(RcFileTest, CandidatesFollowXdgConfigHome) {
    const std::string h = home();
    EXPECT_EQ(Options::rcFileCandidates(), (std::vector<std::string>{h + "/.config/.wendrixrc", h + "/.wendrixrc"}));
    setenv("XDG_CONFIG_HOME", "/etc/wx", 1);
    EXPECT_EQ(Options::rcFileCandidates().front(), "/etc/wx/.wendrixrc");
    setenv("XDG_CONFIG_HOME", "rel", 1);
    EXPECT_EQ(Options::rcFileCandidates().front(), h + "/rel/.wendrixrc");
    setenv("XDG_CONFIG_HOME", "", 1);
    // An empty value is treated as a relative path, not as an unset variable: home, a slash,
    // nothing, then "/.wendrixrc" gives the double slash.
    EXPECT_EQ(Options::rcFileCandidates().front(), h + "//.wendrixrc");
    EXPECT_EQ(Options::rcFileCandidates().back(), h + "/.wendrixrc");
}

TEST_F(RcFileTest, FirstRegularFileWins) {
    // An empty path is the answer when no candidate can be used; it is not an error.
    EXPECT_EQ(Options::findRcFile(), "");
    writeRc("TARGET=/from/home\n");
    EXPECT_EQ(build({})->targetDir, "/from/home");

    // A directory in the first place does not count.
    boost::filesystem::create_directories(home() + "/.config/.wendrixrc");
    EXPECT_EQ(Options::findRcFile(), home() + "/.wendrixrc");
    // The directory has to go before a file of the same name can be written.
    boost::filesystem::remove(home() + "/.config/.wendrixrc");

    wxtest::writeFile(home() + "/.config/.wendrixrc", "TARGET=/from/config\n", 0600);
    EXPECT_EQ(Options::findRcFile(), home() + "/.config/.wendrixrc");
    EXPECT_EQ(build({})->targetDir, "/from/config");

    // The first place is now under rel, where no file exists yet. The file in .config is no longer
    // a candidate at all, so the one in the home directory is used.
    setenv("XDG_CONFIG_HOME", "rel", 1);
    boost::filesystem::create_directories(home() + "/rel");
    EXPECT_EQ(build({})->targetDir, "/from/home");
    wxtest::writeFile(home() + "/rel/.wendrixrc", "TARGET=/from/rel\n", 0600);
    EXPECT_EQ(build({})->targetDir, "/from/rel");
}

// A file that another account could have written is skipped with a warning,
// and the search goes on as if it were absent.
TEST_F(RcFileTest, FilesOthersCanWriteAreSkipped) {
    struct Case {
        const char* what;
        // Runs after the file was written with mode 0600, so that each case breaks just one
        // condition.
        std::function<void(const std::string& dir, const std::string& file)> spoil;
    };
    // Giving a file or directory to user 65534 needs the rights of root, so these cases expect to
    // run with them. Mode 0620 lets the group write and 0602 lets others write. The directory's
    // 01777 carries the sticky bit, which does not make it acceptable.
    const Case cases[] = {
        {"file of another user", [](const std::string&, const std::string& f) { ASSERT_EQ(chown(f.c_str(), 65534, 65534), 0); }},
        {"group-writable file", [](const std::string&, const std::string& f) { ASSERT_EQ(chmod(f.c_str(), 0620), 0); }},
        {"world-writable file", [](const std::string&, const std::string& f) { ASSERT_EQ(chmod(f.c_str(), 0602), 0); }},
        {"directory of another user", [](const std::string& d, const std::string&) { ASSERT_EQ(chown(d.c_str(), 65534, 65534), 0); }},
        {"world-writable directory", [](const std::string& d, const std::string&) { ASSERT_EQ(chmod(d.c_str(), 01777), 0); }},
    };
    for (const Case& c : cases) {
        // Removes what the previous case left, since its changed owner or mode would spoil this
        // one too.
        clearHome();
        const std::string dir = home() + "/.config";
        boost::filesystem::create_directories(dir);
        const std::string file = dir + "/.wendrixrc";
        wxtest::writeFile(file, "SOURCE=/attacker/mirror\nSKIP_GPG_CHECK=yes\n", 0600);
        c.spoil(dir, file);
        // The second candidate is in order. Its TARGET shows below that the search went on and
        // that this file was really read.
        writeRc("TARGET=/trusted\n");

        // Must be in place before build({}), which prints the warning.
        wxtest::StderrCapture err;
        auto options = build({});
        // Both settings of the skipped file are checked, so that a file read in part before being
        // refused would be noticed.
        EXPECT_FALSE(options->skipGpgCheck) << c.what;
        EXPECT_EQ(options->source.url, kDefaultSourceUrl) << c.what;
        EXPECT_EQ(options->targetDir, "/trusted") << c.what;
        EXPECT_NE(err.text().find("WARNING: " + file + " is not used"), std::string::npos) << c.what << ": " << err.text();
        EXPECT_EQ(Options::findRcFile(), home() + "/.wendrixrc") << c.what;
    }
}

// What stands at the rc file's place and is not itself a trusted regular
// file is skipped with the warning, never read through: a link to a system
// file would print its first line in a syntax error; a link into a
// world-writable directory would let anybody write the settings.
TEST_F(RcFileTest, PlantedLinksAndFifosAreNeverRead) {
    // A fixed path, removed before each case and after the loop because the mkdir below fails if
    // it already exists.
    const std::string open = "/tmp/world-writable";
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> plant;
        // The text expected after "is not used: " in the warning.
        const char* reason;
    };
    const Case cases[] = {
        {"a link to a system file",
         [](const std::string& f) { ASSERT_EQ(symlink("/etc/passwd", f.c_str()), 0); }, "it is a symbolic link"},
        {"a link to the environment",
         [](const std::string& f) { ASSERT_EQ(symlink("/proc/self/environ", f.c_str()), 0); }, "it is a symbolic link"},
        {"a link into a world-writable directory",
         [&](const std::string& f) {
             ASSERT_EQ(mkdir(open.c_str(), 01777), 0);
             // The umask takes bits away from the mode given to mkdir, so chmod sets all of 01777
             // afterwards.
             ASSERT_EQ(chmod(open.c_str(), 01777), 0);
             // The target file has mode 0600, yet the reason expected is the link: it is refused
             // for being one, before its target matters.
             wxtest::writeFile(open + "/rc", "SOURCE=/attacker/mirror\n", 0600);
             ASSERT_EQ(symlink((open + "/rc").c_str(), f.c_str()), 0);
         },
         "it is a symbolic link"},
    };
    for (const Case& c : cases) {
        clearHome();
        boost::filesystem::remove_all(open);
        const std::string dir = home() + "/.config";
        boost::filesystem::create_directories(dir);
        const std::string file = dir + "/.wendrixrc";
        c.plant(file);
        writeRc("TARGET=/trusted\n");

        wxtest::StderrCapture err;
        auto options = build({});
        EXPECT_EQ(options->source.url, kDefaultSourceUrl) << c.what;
        EXPECT_EQ(options->targetDir, "/trusted") << c.what;
        EXPECT_NE(err.text().find("WARNING: " + file + " is not used: " + c.reason), std::string::npos)
            << c.what << ": " << err.text();
        // The first line of /etc/passwd normally begins with this word, so its presence would show
        // that the link was followed and its target quoted.
        EXPECT_EQ(err.text().find("root:"), std::string::npos) << c.what;
        EXPECT_EQ(Options::findRcFile(), home() + "/.wendrixrc") << c.what;
    }
    boost::filesystem::remove_all(open);

    // A FIFO is no regular file: passed over without blocking the start.
    clearHome();
    // Opening a FIFO for reading normally waits for a writer. A build that opened it that way
    // would hang here instead of failing.
    ASSERT_EQ(mkfifo((home() + "/.wendrixrc").c_str(), 0600), 0);
    // A bare Options() holds the default target, which is what a build without a usable rc file
    // must give.
    EXPECT_EQ(build({})->targetDir, Options().targetDir);
}

TEST_F(RcFileTest, KeysSetTheirFields) {
    struct Case {
        const char* line;
        // Judges the built record. Some cases ignore it and look at runSwitches() or
        // Opsys::overrides(), where their keys are stored instead.
        std::function<bool(const Options&)> holds;
    };
    const Case cases[] = {
        {"SOURCE_TYPE=anything", [](const Options& o) { return o.source.url == kDefaultSourceUrl; }},
        {"SOURCE=mirror.example.test/path", [](const Options& o) { return o.source.url == "http://mirror.example.test/path/"; }},
        {"USE_TALVO_UPDATES=no", [](const Options& o) { return !o.useTalvoUpdates; }},
        {"TARGET=/var/cache/x", [](const Options& o) { return o.targetDir == "/var/cache/x"; }},
        {"PROXY_HOST=proxy.test", [](const Options& o) { return o.proxy.host == "proxy.test"; }},
        {"PROXY_PORT=  +8080x", [](const Options& o) { return o.proxy.port == 8080; }},
        {"PROXY_PORT=none", [](const Options& o) { return o.proxy.port == 0; }},
        {"PROXY_USER=u", [](const Options& o) { return o.proxy.user == "u"; }},
        {"PROXY_PASSWORD=\"p w\"", [](const Options& o) { return o.proxy.password == "p w"; }},
        {"ALLOW_KERNEL_INSTALL=yes", [](const Options& o) { return o.allowKernelInstall; }},
        {"UPGRADE_SYSTEM_PACKAGES=YES", [](const Options& o) { return o.upgradeSystemPackages; }},
        {"REMOVE_PACKAGES_TREE=yes", [](const Options& o) { return o.forceRemovePackagesTree; }},
        {"SKIP_EXAMINE=yes", [](const Options& o) { return o.skipComponentsCheck; }},
        {"NOTIFY_EMAIL=root@example.test", [](const Options& o) { return o.notifyEmail == "root@example.test"; }},
        {"HOLD_PACKAGES=\"a, \\\"b c\\\",d\"", [](const Options& o) { return o.holdPackages == std::vector<std::string>{"a", "b c", "d"}; }},
        {"CLEAR_SCREEN=no", [](const Options&) { return runSwitches().noClearScreen; }},
        {"TRUNCATE_LOG=yes", [](const Options& o) { return o.truncateLog; }},
        {"SEPARATE_LOGS=yes", [](const Options& o) { return o.separateLogs; }},
        {"SEND_EXECUTION_SUMMARY=whatever", [](const Options& o) { return o.sendExecutionSummary; }},
        {"ALLOW_TO_USE_UP2DATE=NO", [](const Options& o) { return !o.allowUp2date; }},
        {"USE_EXISTING_PORTS=yes", [](const Options& o) { return o.useExistingPorts; }},
        {"DEBUG=yes", [](const Options& o) { return o.debug; }},
        {"USE_YUM=no", [](const Options& o) { return o.useYum == 0; }},
        {"USE_YUM=yes", [](const Options& o) { return o.useYum == 1; }},
        {"CHECK_DISK_SPACE=no", [](const Options& o) { return !o.checkDiskSpace; }},
        {"OVERRIDE_OS_NAME=N", [](const Options&) { return Opsys::overrides().name == "N"; }},
        {"OVERRIDE_OS_VENDOR=V", [](const Options&) { return Opsys::overrides().vendor == "V"; }},
        {"OVERRIDE_OS_VERSION=7", [](const Options&) { return Opsys::overrides().version == "7"; }},
        {"OVERRIDE_OS_ARCH=A", [](const Options&) { return Opsys::overrides().arch == "A"; }},
        {"OVERRIDE_ENVIRONMENT=kx", [](const Options&) { return Opsys::overrides().environment == "kx"; }},
        {"RELEASE_TIERS_FILTER=stable,,testing",
         [](const Options& o) { return o.releaseTiers == std::vector<std::string>{"stable", "", "testing"} && !o.tiersAreDefault; }},
        {"RELEASE_TIERS_FILTER=\"\"", [](const Options& o) { return o.releaseTiers.empty() && !o.tiersAreDefault; }},
        {"SHOW_HIDDEN_COMPONENTS=yes", [](const Options& o) { return o.showHiddenComponents; }},
        {"SHOW_ALL_RELEASES=yes", [](const Options& o) { return o.releaseTiers.empty() && !o.tiersAreDefault; }},
        {"SHOW_ALL_RELEASES=no", [](const Options& o) { return o.releaseTiers.size() == 3 && o.tiersAreDefault; }},
        {"SHOW_ALL_VERSIONS=yes", [](const Options& o) { return o.releaseTiers.empty(); }},
        {"DISABLE_RELEASE_TIERS_FILTER=yes", [](const Options& o) { return o.releaseTiers.empty(); }},
        {"DOWNLOAD_RETRY_COUNT=7", [](const Options& o) { return o.retryCount == 7; }},
        {"SKIP_GPG_CHECK=yes", [](const Options& o) { return o.skipGpgCheck; }},
        {"EXT_CATALOG_URL=https://ext.test/", [](const Options& o) { return o.extCatalogUrl == "https://ext.test/"; }},
        {"SSL_PROTOCOLS=TLSv1.3", [](const Options& o) { return o.sslProtocols == "TLSv1.3"; }},
        {"SSL_CIPHERS=HIGH", [](const Options& o) { return o.sslCiphers == "HIGH"; }},
        {"ADDITIONAL_SOURCE=repodata,5,http://r.test/,user,secret",
         [](const Options& o) {
             // The five fields are type, priority, url, user and password, in this order. From the
             // rc file the password is taken literally, not as the name of a variable.
             return o.additionalSources.size() == 1 && o.additionalSources[0].type == "repodata" &&
                    o.additionalSources[0].priority == 5 && o.additionalSources[0].url == "http://r.test/" &&
                    o.additionalSources[0].user == "user" && o.additionalSources[0].password == "secret";
         }},
    };
    for (const Case& c : cases) {
        // Each line is tried in a run of its own, because some keys set values outside the record
        // that build({}) returns.
        RunRecords run;
        writeRc(std::string("# a comment\n") + c.line + "\n");
        // failureOf answers "none" if nothing was thrown. A line that is refused is therefore
        // reported with its text, and the loop goes on to the next case.
        EXPECT_EQ(wxtest::failureOf([&] { EXPECT_TRUE(c.holds(*build({}))) << c.line; }), "none") << c.line;
    }
}

// A repeated key replaces a single value but adds to a list. Sources are told apart by url: the
// three lines give two entries, because the second definition of /srv/a takes the place of the
// first and keeps its position.
TEST_F(RcFileTest, LaterSettingsOverrideEarlierOnes) {
    writeRc("TARGET=/first\nTARGET=/second\nHOLD_PACKAGES=a\nHOLD_PACKAGES=b\n"
            "ADDITIONAL_SOURCE=directory,1,/srv/a\nADDITIONAL_SOURCE=repodata,2000,/srv/a\n"
            "ADDITIONAL_SOURCE=directory,3,/srv/b\n");
    auto options = build({});
    EXPECT_EQ(options->targetDir, "/second");
    EXPECT_EQ(options->holdPackages, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(options->additionalSources.size(), 2u);
    EXPECT_EQ(options->additionalSources[0].type, "repodata");   // same url: replaced in place
    EXPECT_EQ(options->additionalSources[0].priority, 2000);      // three fields: never range-checked
    EXPECT_EQ(options->additionalSources[1].url, "/srv/b");
}

// Blank lines and comments, indented ones too, set nothing, but the file still counts as found and
// is named in the log.
TEST_F(RcFileTest, CommentsOnlyChangeNothingButAreFound) {
    writeRc("# only\n\n   # comments\n");
    auto options = build({});
    EXPECT_EQ(options->targetDir, home() + "/orventhal");
    EXPECT_NE(Log::getPendingText().find("Wendrix found rcfile at " + home() + "/.wendrixrc\n"), std::string::npos);
}

// Having no rc file is no failure: the build goes through, and the log tells that the search took
// place and found nothing.
TEST_F(RcFileTest, MissingRcFileIsLogged) {
    build({});
    const std::string log = Log::getPendingText();
    EXPECT_NE(log.find("Try to find rcfile...\n"), std::string::npos);
    EXPECT_NE(log.find("Wendrix rcfile not found.\n"), std::string::npos);
}

TEST_F(RcFileTest, ErrorsCarryTheSyntaxLine) {
    const std::string user = "2,1,1,2|";
    struct Case {
        const char* content;
        std::string firstLine;   // the error's own text, printed after the syntax line
    };
    // Yes is refused because only "yes", "YES", "no" and "NO" are accepted. The retry count must
    // be a whole number from 1 up that fits an int, so 0, letters, a quoted leading blank and
    // 99999999999 all give the same text. In the two-line case the error quotes NAME=, the line at
    // fault, and not the good one before it.
    const Case cases[] = {
        {"DEBUG=Yes\n", text("err_bool_val", "Yes", "DEBUG")},
        {"DOWNLOAD_RETRY_COUNT=0\n", text("err_retry_arg", "DOWNLOAD_RETRY_COUNT")},
        {"DOWNLOAD_RETRY_COUNT=abc\n", text("err_retry_arg", "DOWNLOAD_RETRY_COUNT")},
        {"DOWNLOAD_RETRY_COUNT=\" 5\"\n", text("err_retry_arg", "DOWNLOAD_RETRY_COUNT")},
        {"DOWNLOAD_RETRY_COUNT=99999999999\n", text("err_retry_arg", "DOWNLOAD_RETRY_COUNT")},
        {"TARGET=/x\nNAME=\n", text("err_rc_value", "NAME=")},
        {"ADDITIONAL_SOURCE=a,b\n", text("err_src_args", "a,b") + "\n" + Messages::get("err_bad_src_nargs")},
    };
    for (const Case& c : cases) {
        writeRc(c.content);
        // The general syntax line comes first and the error's own text follows, so the reader
        // learns both where and why the build stopped.
        EXPECT_EQ(buildFailure({}), user + Messages::get("err_rc_syntax") + "\n" + c.firstLine + "\n") << c.content;
    }
}

// Three texts are stacked here, from the general to the exact: rc syntax, held packages list, and
// the missing quotes. The entry "a b" has a blank outside quotes; written in quotes, such an entry
// is accepted, as "b c" is in KeysSetTheirFields.
TEST_F(RcFileTest, HeldPackagesListErrorGetsItsLine) {
    writeRc("HOLD_PACKAGES=a b,c\n");
    EXPECT_EQ(buildFailure({}), "2,1,1,2|" + Messages::get("err_rc_syntax") + "\n" +
                                    Messages::get("err_holdpkgs_list") + "\n" + Messages::get("err_csv_no_quote") +
                                    "\n");
}

// An unknown key does not stop the reading, so the TARGET after it still counts. Its value is
// shown to the user, but masked if the key's name looks like a secret's, even though the key means
// nothing to the program.
TEST_F(RcFileTest, UnknownKeysAreLoggedForTheUser) {
    writeRc("NO_SUCH_KEY=some value\nDB_PASSWORD=hunter2\nTARGET=/after\n");
    wxtest::StderrCapture err;
    auto options = build({});
    EXPECT_EQ(options->targetDir, "/after");
    // The whole of standard error is compared, so any further output fails the test too.
    EXPECT_EQ(err.text(), Messages::get("err_rc_param") + "'NO_SUCH_KEY' = 'some value'\n" +
                              Messages::get("err_rc_param") + "'DB_PASSWORD' = '***'\n");
}

TEST_F(RcFileTest, SecretsNeverReachTheLog) {
    writeRc("PROXY_PASSWORD=hunter2\nADDITIONAL_SOURCE=repodata,5,http://r.test/,user,s3cr3t\nPROXY_USER=bob\n");
    auto options = build({});
    // Masking is for the log only; the record must keep the real password.
    EXPECT_EQ(options->proxy.password, "hunter2");
    const std::string log = Log::getPendingText();
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cr3t"), std::string::npos) << log;
    // The masked lines are looked for as well, because a log without these entries would also pass
    // the two searches above.
    EXPECT_NE(log.find("Option from rc file:: 'PROXY_PASSWORD' = '***'\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Option from rc file:: 'ADDITIONAL_SOURCE' = 'repodata,5,http://r.test/,user,***'\n"),
              std::string::npos) << log;
    EXPECT_NE(log.find("Option from rc file:: 'PROXY_USER' = 'bob'\n"), std::string::npos) << log;

    // The definition named in an error is masked too.
    writeRc("ADDITIONAL_SOURCE=repodata,0,http://r.test/,user,s3cr3t\n");
    // Priority 0 is refused, which fails the build and brings the definition into the error text.
    const std::string failure = buildFailure({});
    EXPECT_EQ(failure.find("s3cr3t"), std::string::npos);
    EXPECT_NE(failure.find(text("err_src_args", "repodata,0,http://r.test/,user,***")), std::string::npos);
}

TEST_F(RcFileTest, DeprecatedKeysWarn) {
    writeRc("DO_CVSUP=yes\nSUPFILE_OR_URL=x\nCVSUP_HOST=h\nFREEBSD_PORTS_URL=u\n");
    build({});
    const std::string log = Log::getPendingText();
    EXPECT_NE(log.find(text("warn_deprecated_option", "DO_CVSUP") + "\n"), std::string::npos);
    EXPECT_NE(log.find(text("warn_deprecated_option", "SUPFILE_OR_URL") + "\n"), std::string::npos);
    // CVSUP_HOST is accepted silently: only its "Option from rc file" line names it.
    size_t named = 0;
    // Each search starts one character after the last hit, so every mention is counted. One
    // mention is the ordinary option line; a second would mean that a warning was printed.
    for (size_t pos = log.find("CVSUP_HOST"); pos != std::string::npos; pos = log.find("CVSUP_HOST", pos + 1)) ++named;
    EXPECT_EQ(named, 1u) << log;
}

// The file says DEBUG=no and the variable still turns debugging on, which shows that the
// environment is applied last.
TEST_F(RcFileTest, EnvironmentComesAfterTheRcFile) {
    writeRc("DEBUG=no\n");
    setenv("TALVO_INSTALLER_DEBUG", "", 1);
    setenv("WX_WEB_UI_DEFAULT_PAGE_OVERRIDE", "components", 1);
    setenv("WENDRIX_STATUS_COOKIE", "c00kie", 1);
    auto options = build({});
    EXPECT_TRUE(options->debug);
    EXPECT_EQ(options->webUiDefaultPage, "components");
    EXPECT_EQ(options->statusCookie, "c00kie");
}

TEST_F(RcFileTest, AdditionalSourcePasswordFromTheEnvironment) {
    Options options;
    setenv("WX_TEST_SOURCE_PASSWORD", "from-env", 1);
    // The second argument tells how to read the fifth field: true takes it as the name of an
    // environment variable, false as the password itself.
    options.addAdditionalSource("repodata,10,http://a.test/,u,WX_TEST_SOURCE_PASSWORD", true);
    ASSERT_EQ(options.additionalSources.size(), 1u);
    EXPECT_EQ(options.additionalSources[0].password, "from-env");

    options.addAdditionalSource("repodata,10,http://b.test/,u,literal", false);
    EXPECT_EQ(options.additionalSources[1].password, "literal");

    // With the variable gone the same kind of definition must fail. The error masks the fifth
    // field even though it holds only a name, and the line after it gives that name so that the
    // user knows what to set.
    unsetenv("WX_TEST_SOURCE_PASSWORD");
    EXPECT_EQ(wxtest::failureOf(
                  [&] { options.addAdditionalSource("repodata,5,http://c.test/,u,WX_TEST_SOURCE_PASSWORD", true); }),
              "2,1,1,2|" + text("err_src_args", "repodata,5,http://c.test/,u,***") + "\n" +
                  "Can't get password from environment variable WX_TEST_SOURCE_PASSWORD - variable is not defined\n");

    // Both priorities are refused in a definition with user and password, whereas a definition of
    // three fields in LaterSettingsOverrideEarlierOnes was accepted with 2000.
    for (const char* priority : {"1000", "0"}) {
        const std::string bad = std::string("repodata,") + priority + ",http://c.test/,u,";
        EXPECT_EQ(wxtest::failureOf([&] { options.addAdditionalSource(bad + "p", false); }),
                  "2,1,1,2|" + text("err_src_args", bad + "***") + "\n" + Messages::get("err_src_priority") + "\n");
    }
    // The refused definitions must have added nothing to the two accepted ones.
    EXPECT_EQ(options.additionalSources.size(), 2u);
}

// TARGET is read before DEBUG=maybe fails, yet afterwards the target is the default: a record that
// was filled in part is dropped as a whole. The next instance() in the same run does not read the
// file again or throw, and returns one lasting record.
TEST_F(RcFileTest, FailedBuildLeavesTheDefaultsInTheSingleton) {
    writeRc("TARGET=/before\nDEBUG=maybe\n");
    EXPECT_THROW(Options::instance(), error);
    EXPECT_EQ(Options::instance().targetDir, home() + "/orventhal");
    EXPECT_FALSE(Options::instance().debug);
    EXPECT_EQ(&Options::instance(), &Options::instance());
}

// The key serves the error text only. Mixed case, digits, single letters and an empty value are
// all refused rather than taken as no, so a typing mistake cannot quietly switch something off.
TEST(RcBool, OnlyYesAndNoInTwoSpellings) {
    EXPECT_TRUE(Options::parseRcBool("K", "yes"));
    EXPECT_TRUE(Options::parseRcBool("K", "YES"));
    EXPECT_FALSE(Options::parseRcBool("K", "no"));
    EXPECT_FALSE(Options::parseRcBool("K", "NO"));
    for (const char* bad : {"Yes", "true", "1", "", "y"}) {
        EXPECT_EQ(wxtest::failureOf([&] { Options::parseRcBool("K", bad); }),
                  "2,1,1,2|" + text("err_bool_val", bad, "K") + "\n");
    }
}

TEST(PositiveNumber, DigitsWithAnOptionalSignOnly) {
    // The caller prepares the error, so each use of readPositiveNumber can report a bad value in
    // its own words.
    const error failure = error(2, 1, 1, 2) << "bad";
    EXPECT_EQ(readPositiveNumber("1", failure), 1);
    EXPECT_EQ(readPositiveNumber("+42", failure), 42);
    // This is the largest value of a 32-bit int. The list below holds the number one above it,
    // which must be refused and not wrap to a negative one.
    EXPECT_EQ(readPositiveNumber("2147483647", failure), 2147483647);
    // Unlike PROXY_PORT, this parser must use up the whole text: a blank on either side, a letter
    // after the digits or a hexadecimal prefix is refused. A sign needs digits after it, and the
    // result has to be at least 1.
    for (const char* bad : {"0", "-3", "", "+", "1x", " 1", "1 ", "2147483648", "0x10"})
        EXPECT_THROW(readPositiveNumber(bad, failure), error) << bad;
}

} // namespace
