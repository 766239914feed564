/*
 * Tests how ComponentsExamine gathers checking scripts from a loaded selection, runs them through
 * the shell, and turns exit codes and failures into results and text. The collection tests edit a
 * copy of the sample source, load it, choose components and compare the examiner's lists with
 * expected text, which the describe overloads produce. The running tests skip loading: they add
 * entries by hand and run scripts from a directory whose name is hostile to the shell.
 * Cancellation, the environment and the current directory belong to the whole process, so fixtures
 * and tests put them back for whatever runs next. The last tests join both halves, over a
 * directory and over HTTP, and check the layout of the result text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "components/components_examine.h"
#include "core/progress.h"
#include "core/util.h"
#include "load_run.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sample_source.h"

namespace {

using wxtest::failureOf;

// Creates each parent in turn, then the full path: "/a/b/c" makes "/a", "/a/b" and "/a/b/c". The
// search starts at index 1 so that a leading slash does not yield an empty path. The results of
// mkdir are ignored, because directories that already exist are the normal case.
void makeDirectories(const std::string& path) {
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        ::mkdir(path.substr(0, at).c_str(), 0755);
    ::mkdir(path.c_str(), 0755);
}

// Written without the execute bits: running it is the examiner's business.
void writeScript(const std::string& path, const std::string& body) {
    // Cuts the file name off at the last slash, so the path must contain one; without it the
    // script's own name would be made a directory.
    makeDirectories(path.substr(0, path.rfind('/')));
    wxtest::writeFile(path, "#!/bin/sh\n" + body + "\n", 0644);
}

// Inserts ahead of the first occurrence of the anchor only. The ASSERT leaves just this helper
// when the anchor is missing: the test is marked as failed, the file stays unchanged and the
// caller carries on.
void insertBefore(const std::string& path, const std::string& anchor, const std::string& text) {
    std::string content = wxtest::readFile(path);
    const auto at = content.find(anchor);
    ASSERT_NE(std::string::npos, at) << anchor;
    content.insert(at, text);
    std::ofstream(path) << content;
}

// One line per examination in list order, so a comparison checks order as well as content. An
// absent launcher shows as two adjacent bars.
std::string describe(const ComponentsExamine::examinations_t& list) {
    std::string out;
    for (const auto& e : list)
        out += e.name + "|" + e.owner + "|" + e.getScriptPath() + "|" + e.getLauncherPath() + "|" + e.options + "\n";
    return out;
}

// Output and error keep their own line ends, so a check that printed "disk almost full" and "see
// df" reads "Disk|disk almost full\n|see df\n|warning\n".
std::string describe(const ComponentsExamine::results_t& results) {
    std::string out;
    for (const auto& r : results)
        out += r.name + "|" + r.output + "|" + r.error + "|" + (r.critical ? "critical" : "warning") + "\n";
    return out;
}

// ---------------------------------------------------------------------------
// The sample's newer release with checks of its own: build-level ones in the
// release's build and in its add-on's build (one relative name in both), one
// examination that two components declare, one for fresh installations only
// and one after the installation through a launcher.
const char* const kTalvoBuild = "talvo/18.0.2/debian-12-x86_64.xml";
const char* const kAddonBuild = "mailguard/1.3.0/debian-12-x86_64.xml";

// Has to run before the source is loaded, and once per copy: a second call would insert the same
// elements again.
void addChecks(const std::string& source) {
    insertBefore(source + "/" + kTalvoBuild, "</build>",
                 "  <examine scope=\"pre_any\" name=\"Build check\" script=\"checks/ok.sh\"/>\n");
    insertBefore(source + "/" + kAddonBuild, "</build>",
                 "  <examine scope=\"pre_any\" name=\"Build check\" script=\"checks/ok.sh\"/>\n");
    // Placed before the package, the elements land in the component that holds it; the
    // expectations below name that component base.
    insertBefore(source + "/" + kTalvoBuild, "<package name=\"talvo-base\"",
                 "<examine scope=\"pre_any\" name=\"Shared\" script=\"checks/shared.sh\"/>\n"
                 "    <examine scope=\"post_install\" name=\"After\" script=\"checks/after.sh\" launcher=\"checks/run.sh\" "
                 "options=\"-v\"/>\n    ");
    // The same "Shared" element again, in a second component. With base selected it is collected
    // for base; without base it must still turn up, then owned by sitebuilder.
    insertBefore(source + "/" + kTalvoBuild, "<package name=\"talvo-sitebuilder\"",
                 "<examine scope=\"pre_any\" name=\"Shared\" script=\"checks/shared.sh\"/>\n"
                 "    <examine scope=\"pre_install\" name=\"Fresh only\" script=\"checks/fresh.sh\"/>\n    ");
    writeScript(source + "/talvo/18.0.2/checks/ok.sh", "echo talvo build fine");
    // Exit code 1 with text on the error stream makes this the one warning that the loaded
    // selection reports when the panel check passes.
    writeScript(source + "/mailguard/1.3.0/checks/ok.sh", "echo 'mail queue is long' >&2; exit 1");
    writeScript(source + "/talvo/18.0.2/checks/shared.sh", "exit 0");
    writeScript(source + "/talvo/18.0.2/checks/fresh.sh", "exit 0");
    writeScript(source + "/talvo/18.0.2/checks/after.sh", "exit 0");
    // A launcher gets the script as its first argument and the options after it, so handing "$@"
    // to sh runs the script without needing its execute bit.
    writeScript(source + "/talvo/18.0.2/checks/run.sh", "exec /bin/sh \"$@\"");
}

// The sample's newer release loaded, with the status of its components
// checked against an empty system.
struct LoadedSelection : wxtest::LoadRun {
    explicit LoadedSelection(const std::string& source) : LoadRun(source) {
        select({"TALVO_18_0_2"});
        load();
        ComponentManager::CheckInstalled check(&repository);
        components.visit(check);
    }
    // Searches the top nodes only and skips those that are not a WxComponent. Callers use the
    // pointer as it comes, so the name must be one that the loaded release has at the top.
    WxComponent* component(const std::string& name) {
        for (const auto& node : components.topNodes)
            if (auto* c = dynamic_cast<WxComponent*>(node.get()))
                if (c->getName() == name) return c;
        ADD_FAILURE() << "no component " << name;
        return nullptr;
    }
    // The components chosen for installation, in the given install mode.
    void choose(const std::vector<std::string>& names, InstallMode mode) {
        // An empty list changes nothing, so a test can call this once for fresh components and
        // once for upgraded ones.
        for (const std::string& name : names) {
            WxComponent* c = component(name);
            c->setInstallMode(mode);
            c->setRequest(REQ_INSTALL);
        }
    }
    // Reaches the release through base, whether or not base itself was chosen for installation.
    Release& release() { return *component("base")->getRelease(); }
};

class ComponentsExamineTest : public wxtest::OsOverrideTest {
protected:
    // Debian 12 matches the debian-12-x86_64 builds that addChecks edits; on another platform the
    // added checks would not be the ones loaded.
    void SetUp() override {
        runOn("Debian", "12");
        resetCancellation();
    }
    // The cancellation state is reached through free functions and outlives the fixture, so it is
    // cleared after a test too; otherwise a cancelled run would carry over into the next test.
    void TearDown() override {
        OsOverrideTest::TearDown();
        resetCancellation();
    }
};

// Build-level checks come first, then those of each component in component order. In the upgrade
// case base is not chosen, so "Shared" moves to sitebuilder and follows the panel's check, while
// "Fresh only" drops out because its scope is pre_install and sitebuilder is being upgraded.
TEST_F(ComponentsExamineTest, SelectionDecidesWhatIsCollected) {
    const struct {
        const char* name;
        std::vector<std::string> installed;   // components to be installed fresh
        std::vector<std::string> upgraded;    // components to be upgraded
        int releaseMode;
        const char* pre;
        const char* post;
    } cases[] = {
        {"fresh installation", {"base", "panel", "sitebuilder", "mailguard"}, {}, 1,
         // The build's own once, with its first component; "Shared" once, for
         // base; the add-on's "checks/ok.sh" is a script of its own.
         "Server readiness|Talvo 18.0.2|talvo/18.0.2/examine/always-pass.sh||\n"
         "Build check|Talvo 18.0.2|talvo/18.0.2/checks/ok.sh||\n"
         "Shared|base|talvo/18.0.2/checks/shared.sh||\n"
         "Panel prerequisites|panel|talvo/18.0.2/examine/exit-as-asked.sh||--component panel --strict\n"
         "Fresh only|sitebuilder|talvo/18.0.2/checks/fresh.sh||\n"
         "Build check|Talvo 18.0.2|mailguard/1.3.0/checks/ok.sh||\n",
         "After|base|talvo/18.0.2/checks/after.sh|talvo/18.0.2/checks/run.sh|-v\n"},
        {"upgrade", {}, {"panel", "sitebuilder"}, 2,
         "Build check|Talvo 18.0.2|talvo/18.0.2/checks/ok.sh||\n"
         "Panel prerequisites|panel|talvo/18.0.2/examine/exit-as-asked.sh||--component panel --strict\n"
         "Shared|sitebuilder|talvo/18.0.2/checks/shared.sh||\n",
         ""},
        {"release up to date, one component added", {"sitebuilder"}, {}, 4,
         "Build check|Talvo 18.0.2|talvo/18.0.2/checks/ok.sh||\n"
         "Shared|sitebuilder|talvo/18.0.2/checks/shared.sh||\n"
         "Fresh only|sitebuilder|talvo/18.0.2/checks/fresh.sh||\n",
         ""},
        {"nothing to install", {}, {}, 1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, since addChecks changes the files and a reused copy would
        // collect its insertions twice.
        wxtest::SampleSourceCopy copy;
        addChecks(copy.path());
        LoadedSelection run(copy.path() + "/");
        // Install modes, requests and the release's update mode have to be set before the examiner
        // is built, because its constructor does the collecting.
        run.choose(c.installed, WxComponent::MODE_INSTALL);
        run.choose(c.upgraded, WxComponent::MODE_UPGRADE);
        run.release().setUpdateMode(c.releaseMode);
        // Started before the examiner is made, as the "Examination added" lines are logged while
        // it is constructed.
        wxtest::LogCapture log;
        std::unique_ptr<ComponentsExamine> made;
        // Construction goes through failureOf so that an exception shows up as text in the failure
        // message; "none" means nothing was raised.
        ASSERT_EQ("none", failureOf([&] { made = std::make_unique<ComponentsExamine>(&run.components, &run.fetcher); }));
        ComponentsExamine& examine = *made;
        EXPECT_EQ(c.pre, describe(examine.preExaminations));
        EXPECT_EQ(c.post, describe(examine.postExaminations));
        if (*c.post != '\0') {
            EXPECT_TRUE(log.contains("Examination added: After, context=base, script=talvo/18.0.2/checks/after.sh, "
                                     "launcher=talvo/18.0.2/checks/run.sh, options=-v"));
        }
    }
}

// Each row gives the outcome for kinds 1 to 4 in order: "pre_upgrade" yields "- pre - -", so only
// kind 2 accepts it. The "any" scopes take kinds 1 to 3 but not 4. Matching is exact: "Pre_Any",
// "any" and an empty scope put the entry in neither list.
TEST(ExamineScopes, ScopeAndKindChooseTheList) {
    const struct {
        const char* scope;
        const char* byKind;   // the list for kinds 1 install, 2 upgrade, 3 up2date, 4 error
    } cases[] = {
        {"pre_install", "pre - - -"},    {"pre_upgrade", "- pre - -"},    {"pre_any", "pre pre pre -"},
        {"post_install", "post - - -"},  {"post_upgrade", "- post - -"},  {"post_any", "post post post -"},
        {"Pre_Any", "- - - -"},          {"", "- - - -"},                 {"any", "- - - -"},
    };
    // Without components the constructor collects nothing, and the fetcher may be null because no
    // script is run here.
    ComponentManager none;
    for (const auto& c : cases) {
        std::string byKind;
        for (int kind = 1; kind <= 4; ++kind) {
            // A new examiner for each kind, so that a non-empty list can only come from the single
            // entry just added.
            ComponentsExamine examine(&none, nullptr);
            examine.addExamination({c.scope, "check", "check.sh", "", "", ""}, kind, "owner");
            if (!byKind.empty()) byKind += " ";
            byKind += !examine.preExaminations.empty() ? "pre" : !examine.postExaminations.empty() ? "post" : "-";
        }
        EXPECT_EQ(c.byKind, byKind) << c.scope;
    }
}

// An entry is dropped when name, script path, launcher path and options all match an earlier one;
// the first owner is kept. The context is put in front of script and launcher alike, and paths are
// compared as text: "a/" with "../a/ok.sh" gives "a/../a/ok.sh", which names the same file as
// "a/ok.sh" yet stays as an entry of its own.
TEST(ExamineScopes, EqualExaminationsDifferInPathsNotInOwner) {
    ComponentManager none;
    ComponentsExamine examine(&none, nullptr);
    examine.addExamination({"pre_any", "check", "ok.sh", "", "-q", "a/"}, 1, "first");
    examine.addExamination({"pre_any", "check", "ok.sh", "", "-q", "a/"}, 1, "second");    // same: dropped
    examine.addExamination({"pre_any", "check", "ok.sh", "", "-q", "b/"}, 1, "third");     // other context
    examine.addExamination({"pre_any", "check", "ok.sh", "run.sh", "-q", "a/"}, 1, "fourth");   // with a launcher
    examine.addExamination({"pre_any", "check", "ok.sh", "", "-v", "a/"}, 1, "fifth");     // other options
    examine.addExamination({"pre_any", "check", "../a/ok.sh", "", "-q", "a/"}, 1, "sixth");   // other text
    EXPECT_EQ("check|first|a/ok.sh||-q\n"
              "check|third|b/ok.sh||-q\n"
              "check|fourth|a/ok.sh|a/run.sh|-q\n"
              "check|fifth|a/ok.sh||-v\n"
              "check|sixth|a/../a/ok.sh||-q\n",
              describe(examine.preExaminations));
}

// ---------------------------------------------------------------------------
// Scripts of a directory source whose path the shell would take apart if it
// were not quoted; each examination is added by hand with an empty context.
class ExamineRunTest : public ComponentsExamineTest {
protected:
    void SetUp() override {
        ComponentsExamineTest::SetUp();
        // Remembered so that TearDown can go back; the comparison with nullptr yields false, which
        // equals 0, when getcwd succeeds.
        ASSERT_EQ(0, ::getcwd(previousDirectory, sizeof previousDirectory) == nullptr);
        // The command hidden in the source's name creates "pwned" relative to the current
        // directory, so the tests run in an empty one where TearDown can look for it.
        ASSERT_EQ(0, ::chdir(workDirectory.path().c_str()));
        makeDirectories(source);
    }
    void TearDown() override {
        EXPECT_FALSE(wxtest::exists(workDirectory / "pwned")) << "a path went to the shell unquoted";
        // Leaves the temporary directory before the fixture's members, and with them that
        // directory, are destroyed.
        EXPECT_EQ(0, ::chdir(previousDirectory));
        ComponentsExamineTest::TearDown();
    }
    // Adds the entries as kind 1, which accepts both the pre_any and the post_any scope. The
    // examiner is built on pointers to the fixture's members, so it must not outlive the test.
    std::unique_ptr<ComponentsExamine> examiner(const std::vector<ExamineEntry>& entries) {
        auto examine = std::make_unique<ComponentsExamine>(&none, &fetcher);
        for (const auto& entry : entries) examine->addExamination(entry, 1, "owner");
        return examine;
    }

    // The order of these members matters: source is built from scratch, and fetcher from source
    // and target, and members are initialised in the order of their declaration.
    wxtest::TempDir scratch;
    wxtest::TempDir workDirectory;
    char previousDirectory[4096] = {};
    // Spaces would split the path into words, and the apostrophe would end a plain single-quoted
    // string and expose the two command substitutions after it.
    const std::string source = scratch / "it's a \"$(touch pwned)\" `touch pwned` source/";
    wxtest::TempDir target;
    FileFetcher fetcher{SourceUrl(source), target.path(), nullptr};
    ComponentManager none;
};

// Exit code 0 leaves no result whatever was printed, 2 is critical, and the other codes tried are
// warnings. A warning makes doPreExamine return false while doPreExamineAndCheckForCriticalIssues
// still returns true, hence the two flags in each case.
TEST_F(ExamineRunTest, ExitCodesAndFailuresBecomeResults) {
    // Lies right beside the source directory, where "checks/../../outside.sh" and "../outside.sh"
    // lead. It really exists, so those cases show that the path is refused and not merely that
    // nothing was found.
    writeScript(scratch / "outside.sh", "touch '" + (scratch / "outside-ran") + "'");
    const struct {
        const char* name;
        const char* body;   // nullptr: no such script
        ExamineEntry entry;
        const char* results;   // with {src} for the source directory
        bool passed;
        bool noCritical;
    } cases[] = {
        {"passes, talking on both streams", "echo fine; echo noise >&2; exit 0",
         {"pre_any", "Quiet", "checks/s.sh", "", "", ""}, "", true, true},
        {"warning", "echo 'disk almost full'; echo 'see df' >&2; exit 1",
         {"pre_any", "Disk", "checks/s.sh", "", "", ""}, "Disk|disk almost full\n|see df\n|warning\n", false, true},
        {"critical", "echo 'port taken' >&2; exit 2", {"pre_any", "Port", "checks/s.sh", "", "", ""},
         "Port||port taken\n|critical\n", false, false},
        {"other codes warn", "exit 3", {"pre_any", "Three", "checks/s.sh", "", "", ""}, "Three|||warning\n", false,
         true},
        // The raw wait status of SIGINT is 2: still not critical.
        {"ended by a signal", "kill -INT $$; sleep 5", {"pre_any", "Signal", "checks/s.sh", "", "", ""},
         "Signal|||warning\n", false, true},
        // A check that cannot be run did not pass: it is critical.
        {"missing script", nullptr, {"pre_any", "Missing", "checks/missing.sh", "", "", ""},
         "Missing||Failed to launch the checking script 'missing.sh'.\nThe file {src}checks/missing.sh was not "
         "found.\n|critical\n",
         false, false},
        {"script outside the source", nullptr, {"pre_any", "Escape", "checks/../../outside.sh", "", "", ""},
         "Escape||Failed to launch the checking script 'outside.sh'.\nFailed to download the file "
         "checks/../../outside.sh:\nThe specified path is not valid.\n|critical\n",
         false, false},
        {"launcher outside the source", "exit 0",
         {"pre_any", "Launcher", "checks/s.sh", "../outside.sh", "", ""},
         "Launcher||Failed to launch the checking script '{src}checks/s.sh'.\nFailed to download the file "
         "../outside.sh:\nThe specified path is not valid.\n|critical\n",
         false, false},
        {"script that is a link", nullptr, {"pre_any", "Link", "checks/link.sh", "", "", ""},
         "Link||Failed to launch the checking script '{src}checks/link.sh'.\nThe checking script {src}checks/link.sh "
         "is a symbolic link or not a regular file; it is not run.\n|critical\n",
         false, false},
        // Options reach the shell as written; the paths are single words.
        {"launcher and options", "echo \"$# args: $*\"; exit 1",
         {"pre_any", "Launched", "checks/s.sh", "checks/run.sh", "-v 'two words'", ""},
         "Launched|2 args: -v two words\n||warning\n", false, true},
        {"secrets stay with the installer",
         "echo \"${WEB_SECRET-}${WENDRIX_STATUS_COOKIE-}${WX_WEB_UI_SESSION_ID-}${HTTP_PROXY_AUTH-}|$WX_TEST_KEPT|$LANG\"; "
         "exit 1",
         {"pre_any", "Env", "checks/s.sh", "", "", ""}, "Env||kept|C\n||warning\n", false, true},
    };
    // The environment case prints these four joined together, then a bar, the kept variable and
    // LANG. In "Env||kept|C" the first bar comes from describe and the second from the script; a
    // variable that got through would put "leaked" between them.
    for (const char* name : {"WEB_SECRET", "WENDRIX_STATUS_COOKIE", "WX_WEB_UI_SESSION_ID", "HTTP_PROXY_AUTH"})
        setenv(name, "leaked", 1);
    setenv("WX_TEST_KEPT", "kept", 1);
    writeScript(source + "checks/run.sh", "exec /bin/sh \"$@\"");
    // A link to a script elsewhere: never followed, so neither run nor
    // changed in its mode.
    wxtest::writeFile(scratch / "linked.sh", "#!/bin/sh\ntouch '" + (scratch / "outside-ran") + "'\n", 0644);
    // Needs the checks directory, which writing run.sh has just created.
    std::filesystem::create_symlink(scratch / "linked.sh", source + "checks/link.sh");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink((source + "checks/s.sh").c_str());
        // The previous case's script has been removed by now, so a case without a body finds no
        // s.sh at all.
        if (c.body != nullptr) writeScript(source + "checks/s.sh", c.body);
        std::string expected = c.results;
        // Replaces each "{src}", five characters long, with the real directory. The loop ends
        // because that directory's name does not contain the marker itself.
        for (size_t at; (at = expected.find("{src}")) != std::string::npos;) expected.replace(at, 5, source);

        auto examine = examiner({c.entry});
        EXPECT_EQ(c.passed, examine->doPreExamine());
        EXPECT_EQ(expected, describe(examine->preResults));
        EXPECT_EQ(c.noCritical, examine->doPreExamineAndCheckForCriticalIssues());
        // The list was run a second time, yet the results are the same and not doubled: a run over
        // a non-empty list replaces what the one before it left.
        EXPECT_EQ(expected, describe(examine->preResults));
        // The same list after the installation reports alike.
        examine->postExaminations = examine->preExaminations;
        EXPECT_EQ(c.passed, examine->doPostExamine());
        EXPECT_EQ(expected, describe(examine->postResults));
    }
    // Both outside.sh and the target of the link would create this marker, so its absence covers
    // the two of them.
    EXPECT_FALSE(wxtest::exists(scratch / "outside-ran"));
    EXPECT_EQ(0644, wxtest::modeOf(scratch / "linked.sh"));
    // Removed again because the environment is shared with the tests that run later in this
    // process.
    for (const char* name : {"WEB_SECRET", "WENDRIX_STATUS_COOKIE", "WX_WEB_UI_SESSION_ID", "HTTP_PROXY_AUTH"})
        unsetenv(name);
    unsetenv("WX_TEST_KEPT");
}

TEST_F(ExamineRunTest, CommandLineAndOutputsAreLogged) {
    writeScript(source + "checks/s.sh", "echo out; echo err >&2; exit 1");
    writeScript(source + "checks/run.sh", "exec /bin/sh \"$@\"");
    wxtest::LogCapture log;
    auto examine = examiner({{"pre_any", "Logged", "checks/s.sh", "checks/run.sh", "-v", ""}});
    examine->doPreExamine();
    const std::vector<std::string> lines = log.lines();
    // The scripts run from copies in a directory of the installer's own,
    // which goes when they are done; the source's files keep their modes.
    const std::regex expected("Examination executed \\['(/[^']+)/run\\.sh' '(/[^']+)/s\\.sh' -v\\] with code 1");
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& line) { return std::regex_match(line, expected); });
    ASSERT_NE(lines.end(), at) << ::testing::PrintToString(lines);
    std::smatch copies;
    // The search above only found the line; matching it again fills the two groups with the
    // directories of launcher and script.
    ASSERT_TRUE(std::regex_match(*at, copies, expected));
    // Launcher and script are copied to the same directory, which is not under the source and no
    // longer exists after the run.
    EXPECT_EQ(copies[1].str(), copies[2].str());
    EXPECT_EQ(std::string::npos, copies[1].str().find(scratch.path()));
    EXPECT_FALSE(wxtest::exists(copies[1].str()));
    // Makes sure that the five lines after the command line are there before they are sliced out.
    // The empty one stems from the line end that echo put after "out".
    ASSERT_LT(at + 6, lines.end());
    EXPECT_EQ((std::vector<std::string>{" Output:", "out", "", " Error:", "err"}), std::vector<std::string>(at + 1, at + 6));
    EXPECT_EQ(0644, wxtest::modeOf(source + "checks/run.sh"));
    EXPECT_EQ(0644, wxtest::modeOf(source + "checks/s.sh"));
}

// chcon labels the program where SELinux needs it; a system without a
// usable chcon runs the script all the same.
TEST_F(ExamineRunTest, MissingOrBrokenChconDoesNotStopTheScript) {
    writeScript(source + "checks/s.sh", "echo ran; exit 1");
    // Copied into a string at once, since the pointer from getenv may no longer be valid after
    // setenv.
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    wxtest::TempDir bin;
    // The round without chcon has to come first, because the file written for the second round
    // stays in the directory.
    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "chcon not executable" : "no chcon");
        if (present) wxtest::writeFile(bin / "chcon", "#!/bin/sh\nexit 0\n", 0644);
        // Only this directory is searched for programs now. The script still works because echo
        // and exit are built into the shell.
        setenv("PATH", bin.path().c_str(), 1);
        auto examine = examiner({{"pre_any", "Label", "checks/s.sh", "", "", ""}});
        examine->doPreExamine();
        setenv("PATH", savedPath.c_str(), 1);
        EXPECT_EQ("Label|ran\n||warning\n", describe(examine->preResults));
    }
}

// A script that hangs until the shell that runs it goes; the case must leave
// nothing behind.
const char* const kHangWhileTheShellLives = "while kill -0 $PPID 2>/dev/null; do sleep 0.1; done";

TEST_F(ExamineRunTest, HangingScriptIsStoppedAsCritical) {
    // "kill -0" sends no signal and only asks whether the parent shell still exists, so the loop
    // lasts as long as that shell does. The echo comes first to show that output written before
    // the stop is kept.
    writeScript(source + "checks/hang.sh", std::string("echo started; ") + kHangWhileTheShellLives);
    // Its warning after the critical result shows that a time-out ends one script, not the whole
    // run.
    writeScript(source + "checks/next.sh", "exit 1");
    auto examine = examiner({{"pre_any", "Hang", "checks/hang.sh", "", "", ""},
                             {"pre_any", "Next", "checks/next.sh", "", "", ""}});
    examine->setTimeLimit(std::chrono::seconds(1));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(examine->doPreExamineAndCheckForCriticalIssues());
    // A wide margin above the one-second limit, so that a slow machine does not fail the test but
    // a script that is never stopped does.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ("Hang|started\n|The checking script 'hang.sh' did not finish within 1 seconds and was stopped.|critical\n"
              "Next|||warning\n",
              describe(examine->preResults));
}

TEST_F(ExamineRunTest, CancellationStopsTheScriptAndTheRun) {
    const std::string started = scratch / "started";
    writeScript(source + "checks/hang.sh", "touch '" + started + "'; " + kHangWhileTheShellLives);
    writeScript(source + "checks/next.sh", "touch '" + (scratch / "next-ran") + "'");
    auto examine = examiner({{"pre_any", "Hang", "checks/hang.sh", "", "", ""},
                             {"pre_any", "Next", "checks/next.sh", "", "", ""}});
    std::thread canceller([&] {
        // Waits for the script's marker so that the cancellation arrives while the script is
        // running and not before it has started.
        if (wxtest::waitForFile(started)) onTerminationSignal(0);
    });
    const auto start = std::chrono::steady_clock::now();
    // The exception is caught as text so that the thread can be joined; destroying a thread that
    // is still joinable would end the process.
    const std::string raised = failureOf([&] { examine->doPreExamine(); });
    canceller.join();
    EXPECT_EQ("2,2,2,1|Interrupted by user\n", raised);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(wxtest::exists(scratch / "next-ran"));
}

// A script stopped by its time limit or by a cancellation takes what it
// started with it: nothing of it runs once the examination has returned.
TEST_F(ExamineRunTest, AStoppedScriptLeavesNothingRunning) {
    const std::string started = scratch / "started";
    // The marker is touched after the background sleep has been started, so once it exists there
    // is a child to clean up. "wait" keeps the script itself running until it is stopped.
    writeScript(source + "checks/spawn.sh", "sleep 1000 & touch '" + started + "'; wait");
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancellation" : "time limit");
        // A marker left from the first round would let the canceller fire before the second
        // round's script has started.
        std::remove(started.c_str());
        auto examine = examiner({{"pre_any", "Spawn", "checks/spawn.sh", "", "", ""}});
        examine->setTimeLimit(std::chrono::seconds(1));
        std::thread canceller;
        if (cancel) {
            // Raised well above the first limit so that the cancellation, not the time limit, is
            // what stops this round.
            examine->setTimeLimit(std::chrono::seconds(60));
            canceller = std::thread([&] {
                if (wxtest::waitForFile(started)) onTerminationSignal(0);
            });
        }
        const std::string raised = failureOf([&] { examine->doPreExamine(); });
        if (canceller.joinable()) canceller.join();
        // A time limit becomes a result and raises nothing; a cancellation leaves the run as an
        // exception.
        EXPECT_EQ(cancel ? "2,2,2,1|Interrupted by user\n" : "none", raised);
        std::vector<std::string> left;
        for (const std::string& process : wxtest::processesOfTheCase())
            if (process.find("sleep 1000") != std::string::npos) left.push_back(process);
        EXPECT_EQ(std::vector<std::string>(), left);
        resetCancellation();
    }
}

TEST_F(ExamineRunTest, EmptyListsRunNothingAndReportNoStep) {
    // A step set beforehand serves as a marker: it is still the current one at the end only if the
    // empty runs report no step of their own.
    Progress().step("before", "Before");
    wxtest::LogCapture log;
    auto examine = examiner({});
    // A critical result planted in advance. The check for critical issues still returns true, so
    // with an empty list earlier results do not count.
    examine->preResults.push_back({"earlier", "", "", true});
    EXPECT_TRUE(examine->doPreExamine());
    EXPECT_TRUE(examine->doPreExamineAndCheckForCriticalIssues());
    EXPECT_TRUE(examine->doPostExamine());
    EXPECT_EQ(1u, examine->preResults.size()) << "the results of an empty list are left as they were";
    EXPECT_STREQ("before", StatusSharedMemory::copy()->step_id);
    for (const char* operation : {"doPreExamine", "doPreExamineAndCheckForCriticalIssues", "doPostExamine"})
        EXPECT_TRUE(log.contains(std::string("ComponentsExamine::") + operation + ": no components for examination"));
    EXPECT_EQ(0, log.count("Launching component checkers..."));
}

TEST_F(ExamineRunTest, RunsReportTheirProgressStep) {
    writeScript(source + "checks/s.sh", "exit 0");
    for (bool post : {false, true}) {
        // The scope decides which of the two lists receives the entry, and so which of the two
        // runs has something to do.
        auto examine = examiner({{post ? "post_any" : "pre_any", "Step", "checks/s.sh", "", "", ""}});
        wxtest::LogCapture log(0);
        EXPECT_TRUE(post ? examine->doPostExamine() : examine->doPreExamine());
        const auto block = StatusSharedMemory::copy();
        EXPECT_STREQ(post ? "examine_postsetup" : "examine_presetup", block->step_id);
        EXPECT_STREQ("Launching component checkers...", block->step_title);
        EXPECT_TRUE(log.contains("Launching component checkers..."));
    }
}

// ---------------------------------------------------------------------------
// The loaded selection's scripts, fetched from the directory and over HTTP.
std::string runLoadedSelection(const std::string& url, const wxtest::Nginx* server) {
    // Everything comes back as one text, so that a single expectation serves both the directory
    // run and the HTTP run.
    LoadedSelection run(url);
    run.choose({"base", "panel", "mailguard"}, WxComponent::MODE_INSTALL);
    run.release().setUpdateMode(1);
    ComponentsExamine examine(&run.components, &run.fetcher);
    std::string out = examine.doPreExamineAndCheckForCriticalIssues() ? "passed\n" : "critical\n";
    out += describe(examine.preResults);
    // Only the HTTP run has a server. A script missing from its access log adds a "not fetched"
    // line, which makes the comparison in the test fail.
    if (server != nullptr) {
        const std::string access = server->accessLog();
        for (const char* file : {"/talvo/18.0.2/checks/ok.sh", "/mailguard/1.3.0/checks/ok.sh",
                                 "/talvo/18.0.2/examine/exit-as-asked.sh", "/talvo/18.0.2/checks/shared.sh"})
            if (access.find(file) == std::string::npos) out += std::string("not fetched: ") + file + "\n";
    }
    return out;
}

TEST_F(ComponentsExamineTest, LoadedSelectionRunsFromDirectoryAndOverHttp) {
    const struct {
        const char* result;   // of the sample's panel check
        const char* expected;
    } cases[] = {
        {"0", "passed\nBuild check||mail queue is long\n|warning\n"},
        {"2", "critical\n"
              "Panel prerequisites|Checked with options: --component panel --strict\n|"
              "The panel's port is taken by another service.\n|critical\n"
              "Build check||mail queue is long\n|warning\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // Set before the run because the sample's panel script takes its exit code from it. With
        // "0" only the add-on's warning remains and the run passes; with "2" the panel's critical
        // result comes first, in list order, and the run fails.
        setenv("SAMPLE_EXAMINE_RESULT", c.result, 1);
        wxtest::SampleSourceCopy copy;
        addChecks(copy.path());
        EXPECT_EQ(c.expected, runLoadedSelection(copy.path() + "/", nullptr));
        // The server is started inside the private host, where the selection is also loaded and
        // run; only the resulting text comes out.
        const std::string overHttp = wxtest::inPrivateHost({}, [&copy] {
            wxtest::SampleSourceServer server(copy.path());
            return runLoadedSelection(server.url(), &server.nginx());
        });
        EXPECT_EQ(c.expected, overHttp);
        unsetenv("SAMPLE_EXAMINE_RESULT");
    }
}

// ---------------------------------------------------------------------------
struct Marked : ExamineResultFormatter {
    // Gets each error line as it stands, without its newline, which lets the test see what the
    // caller passes on.
    std::string format(const std::string& line) override { return "> " + line; }
};

// Each name stands on a line of its own, followed by its error lines; the output and the critical
// flag are not shown. The plain formatter trims and indents, so " first " becomes "  first", while
// Marked shows that the raw line, spaces and carriage return included, reaches format. The text
// "\n \nlast" counts as three lines, but a final newline adds no empty one.
TEST(ExamineResultsText, LayoutOfNamesAndErrorLines) {
    const ComponentsExamine::results_t results = {
        {"Disk space", "never shown", " first \n\tsecond\r\n", true},
        {"Quiet", "output only", "", false},
        {"Blank lines", "", "\n \nlast", false},
    };
    ExamineResultFormatter plain;
    EXPECT_EQ("Disk space\n  first\n  second\nQuiet\nBlank lines\n  \n  \n  last\n",
              ComponentsExamine::getResultsText(plain, results));
    Marked marked;
    EXPECT_EQ("Disk space\n>  first \n> \tsecond\r\nQuiet\nBlank lines\n> \n>  \n> last\n",
              ComponentsExamine::getResultsText(marked, results));
    EXPECT_EQ("", ComponentsExamine::getResultsText(plain, {}));
}

} // namespace
