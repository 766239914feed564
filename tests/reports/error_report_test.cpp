#include <chrono>
#include <csignal>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/wx_component.h"
#include "config/options.h"
#include "settings/param.h"
#include "settings/param_manager.h"
#include "core/fileops.h"
#include "core/log.h"
#include "reports/error_report.h"
#include "reports/feedback.h"
#include "support/installer_runs.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

// The sandbox mounts these directories: only their content goes.
void emptyDirectory(const std::string& path) {
    for (const auto& entry : std::filesystem::directory_iterator(path)) std::filesystem::remove_all(entry.path());
}

// The system's mail command as the utility finds it first on PATH: it keeps
// its arguments and the body it read, each file appearing whole.
const char* const kRecordingMail =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\")\n"
    "printf '%s\\n' \"$@\" > \"$dir/args.new\" && mv \"$dir/args.new\" \"$dir/args\"\n"
    "cat > \"$dir/body.new\" && mv \"$dir/body.new\" \"$dir/body\"\n";

const std::string kUtility = ReportError::kUtilityPath;

// The component of a build that the cases declare their settings on.
struct BaseComponent {
    BaseComponent() {
        component.setInstallMode(WxComponent::MODE_INSTALL);
        component.setRequest(REQ_INSTALL);
    }

    std::shared_ptr<Product> product = std::make_shared<Product>("talvo", "talvo", false);
    std::shared_ptr<Release> release = std::make_shared<Release>(product, "talvo-release", "", "", "1.0", "1.0");
    std::shared_ptr<Build> build =
        std::make_shared<Build>(release, "Linux", "Debian", "12", "x86_64", "", "", "", "");
    WxComponent component{build, "base"};

    // Declares the settings of `xml` ("<settings>...</settings>") on the component.
    void declare(ParamManager& settings, const char* xml) {
        TiXmlDocument document;
        document.Parse(xml);
        settings.createFromNode(&component, document.RootElement());
    }
};

class ErrorReport : public testing::Test {
protected:
    void SetUp() override {
        runScope.emplace();
        emptyDirectory("/var/orventhal");
        emptyDirectory("/usr/local/qvx");
        wxtest::writeFile(mailDir / "mail", kRecordingMail, 0755);
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";
        setenv("PATH", (mailDir.path() + ":" + savedPath).c_str(), 1);
        savedArgc = Options::argc;
        savedArgv = Options::argv;
        setArguments({"wendrix", "--install-everything", "--proxy-password", "Pw9x:@s"});
        ReportError::set_installer_version("3.18.12", "Dec 13 2026", "1a2b3c4d");
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        Options::argc = savedArgc;
        Options::argv = savedArgv;
    }

    void setArguments(const std::vector<std::string>& words) {
        arguments = words;
        pointers.clear();
        for (std::string& word : arguments) pointers.push_back(&word[0]);
        pointers.push_back(nullptr);
        Options::argc = static_cast<int>(arguments.size());
        Options::argv = pointers.data();
    }

    static void consent() {
        setFeedbackFlag(true);
        setFeedbackEnabled(true);
    }

    // The body and arguments of the next mail; "" when none arrives.
    std::string nextMail(std::string* args = nullptr, double seconds = 20) {
        if (!wxtest::waitUntil([this] { return wxtest::exists(mailDir / "body"); }, seconds)) return "";
        const std::string body = wxtest::readFile(mailDir / "body");
        wxtest::waitUntil([this] { return wxtest::exists(mailDir / "args"); });
        if (args != nullptr) *args = wxtest::readFile(mailDir / "args");
        fileops::remove(mailDir / "body");
        fileops::remove(mailDir / "args");
        return body;
    }

    wxtest::TempDir mailDir;
    std::string savedPath;
    int savedArgc = 0;
    char** savedArgv = nullptr;
    std::vector<std::string> arguments;
    std::vector<char*> pointers;
    // The case's run (and each row's): its report and feedback flags.
    std::optional<RunRecords> runScope;
};

TEST_F(ErrorReport, TheSentTextHasTheSummaryTheSectionsAndTheReportWithoutSecrets) {
    consent();
    BaseComponent base;
    ParamManager settings;
    base.declare(settings, "<settings><setting id='admin_pw' type='password'/></settings>");
    ASSERT_TRUE(settings.getParams().at(0)->setValue("Zr6-secret"));
    ReportError::addSecret("Pw9x:@s");

    ReportError::set_source_url("http://mirror:Pw9x:@s@127.0.0.1:8080/talvo/");
    ReportError::set_to_install("==== To install ====\nbase\n");
    ReportError::set_packages("==== Packages ======================\n  1. [I] foo-1-1.noarch\n");
    ExecutionSummary(-1) << "proxy said Pw9x:@s\n";
    ExecutionSummary(-1) << "setting admin_pw=Zr6-secret\n";
    ReportError(-1).send("Installation failed.\n");

    std::string args;
    EXPECT_EQ(nextMail(&args),
              "Installation failed.\n\n"
              "Wendrix 3.18.12 (built on Dec 13 2026 revision 1a2b3c4d)\n"
              "Command line: wendrix --install-everything --proxy-password *** \n"
              "Source URL:   http://mirror:***@127.0.0.1:8080/talvo/\n"
              "==== To install ====\nbase\n"
              "==== Packages ======================\n  1. [I] foo-1-1.noarch\n"
              "====================================\n\n"
              "proxy said ***\n"
              "setting admin_pw=***\n");
    EXPECT_EQ(args, "-s\nInstaller error report\n--\nroot\n");
    EXPECT_EQ(ReportError::collectedText(), "");
    EXPECT_EQ(wxtest::modeOf(kUtility), 0755);
}

// The back ends copy files into the report (APT's sources list on a failed
// resolution) that hold the source's password in its URL, which nobody
// declared a secret: no URL's password leaves, whatever its length.
TEST_F(ErrorReport, PasswordsOfUrlsInTheCollectedTextAreMasked) {
    ReportError::set_source_url("http://mirror:k3y@127.0.0.1:8080/talvo/");
    ExecutionSummary(-1) << "Sources list:\n/etc/apt/sources.list.d/wendrix.list:\n"
                            "deb [signed-by=/etc/apt/keyrings/wendrix.gpg] http://mirror:k3y@127.0.0.1:8080/talvo/ "
                            "bookworm main\n";
    ExecutionSummary(-1) << "E: Failed to fetch https://u:p%40ss@127.0.0.2/x.deb\n";
    const std::string text = ReportError::assemble("failed");
    EXPECT_EQ(text.find("k3y"), std::string::npos) << text;
    EXPECT_EQ(text.find("p%40ss"), std::string::npos) << text;
    EXPECT_NE(text.find("Source URL:   http://mirror:***@127.0.0.1:8080/talvo/\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" http://mirror:***@127.0.0.1:8080/talvo/ bookworm main\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Failed to fetch https://u:***@127.0.0.2/x.deb\n"), std::string::npos) << text;
}

// A run that fails before the build declares its settings (a failed
// examination) cannot tell a password among the command line's settings:
// all of their values are masked then, only the secret ones after.
TEST_F(ErrorReport, SettingsOnTheCommandLineBeforeAndAfterTheirDeclaration) {
    setArguments({"wendrix", "install", "talvo", "--options", "pw=Set-Pw-7", "--set-option", "port=42"});
    EXPECT_EQ(ReportError::command_line(), "wendrix install talvo --options pw=*** --set-option port=*** ");

    BaseComponent base;
    ParamManager settings;
    base.declare(settings, "<settings><setting id='pw' type='password'/><setting id='port' type='string'/></settings>");
    EXPECT_EQ(ReportError::command_line(), "wendrix install talvo --options pw=*** --set-option port=42 ");
}

// The report of a failure goes after the driver's objects, its settings
// among them, are gone, or while the manager the run made last is another
// (the build loader's): the secret settings' values stay masked.
TEST_F(ErrorReport, SecretSettingsStayMaskedWhateverBecameOfTheirManager) {
    BaseComponent base;
    for (const bool destroyed : {true, false}) {
        SCOPED_TRACE(destroyed ? "its manager destroyed" : "a later manager made and gone while it lives");
        runScope.emplace();
        auto settings = std::make_unique<ParamManager>();
        base.declare(*settings,
                     "<settings><setting id='admin_pw' type='password'/><setting id='host' type='string'/></settings>");
        ASSERT_TRUE(settings->getParams().at(0)->setValue("Zr6-secret"));
        ASSERT_TRUE(settings->getParams().at(1)->setValue("plain-host"));
        if (destroyed) settings.reset();
        else ParamManager();
        ExecutionSummary(-1) << "postinst: the value is Zr6-secret on plain-host\n";
        const std::string text = ReportError::assemble("failed");
        EXPECT_NE(text.find("postinst: the value is *** on plain-host\n"), std::string::npos) << text;
    }
}

// A tool that prints without end does not make a report no mail server
// takes: the collected text keeps its head and its end (the failure), the
// summary too when it quotes such output, each saying how much was left out
// between them; the sections between them stay whole.
TEST_F(ErrorReport, AHugeReportKeepsItsSectionsAndTheEndsOfItsParts) {
    const std::string sections = ReportError::assemble("failed").substr(7);
    const auto cut = [](std::size_t total, std::size_t longest) {
        return "\n[... " + std::to_string(total - longest) + " bytes left out ...]\n";
    };
    struct Case {
        const char* name;
        std::size_t summary;     // bytes of output the summary quotes
        std::size_t collected;   // bytes of the tool's output collected
    } cases[] = {
        {"the collected text just within its bound", 0, ReportError::kLongestReport - 23},
        {"just beyond it", 0, ReportError::kLongestReport - 22},
        {"20 MiB collected", 0, 20 << 20},
        {"the summary just within its bound", ReportError::kLongestSummary - 20, 10},
        {"16 MiB in the summary and collected", 16 << 20, 16 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runScope.emplace();
        ReportError::set_installer_version("3.18.12", "Dec 13 2026", "1a2b3c4d");
        ExecutionSummary(-1) << "Output:\n" + std::string(c.collected, 'o');
        ExecutionSummary(-1) << "ERROR: the end\n";
        const std::string summary = "failed" + std::string(c.summary, 's') + "\nlast line";
        const std::string text = ReportError::assemble(summary);

        const std::string summaryPart = summary + "\n";
        std::string expected = summaryPart.size() <= ReportError::kLongestSummary
                                   ? summaryPart
                                   : summaryPart.substr(0, ReportError::kSummaryHead) +
                                         cut(summaryPart.size(), ReportError::kLongestSummary) +
                                         summaryPart.substr(summaryPart.size() - (ReportError::kLongestSummary - ReportError::kSummaryHead));
        expected += sections;
        const std::size_t report = 8 + c.collected + 15;
        if (report <= ReportError::kLongestReport) {
            EXPECT_EQ(text.size(), expected.size() + report);
        } else {
            expected += "Output:\n" + std::string(ReportError::kReportHead - 8, 'o') + cut(report, ReportError::kLongestReport);
            EXPECT_EQ(text.size(), expected.size() + ReportError::kLongestReport - ReportError::kReportHead);
        }
        EXPECT_EQ(text.compare(0, expected.size(), expected), 0);
        EXPECT_EQ(text.substr(text.size() - 15), "ERROR: the end\n");
    }
}

// Short secrets are masked only where the command line names them: masking
// "x" everywhere would leave no word of the report readable.
TEST_F(ErrorReport, ShortSecretsAreMaskedOnlyInTheirPlace) {
    BaseComponent base;
    ParamManager settings;
    base.declare(settings, "<settings><setting id='pin' type='password'/></settings>");
    ASSERT_TRUE(settings.getParams().at(0)->setValue("42"));
    setArguments({"wendrix", "--proxy-password", "x", "--set-option", "pin=42", "--set-option", "port=42"});
    ReportError::addSecret("x");
    ExecutionSummary(-1) << "box 42 exits; x\n";
    const std::string text = ReportError::assemble("Installation failed.\n");
    EXPECT_NE(text.find("Command line: wendrix --proxy-password *** --set-option pin=*** --set-option port=42 \n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("box 42 exits; x\n"), std::string::npos) << text;
}

TEST_F(ErrorReport, NothingIsSentWithoutConsentOrText) {
    struct Case {
        const char* name;
        bool flag;
        int consent;       // FeedbackState
        bool undecidedCounts;
        const char* text;
        bool sent;
    } cases[] = {
        {"flag off, consent given", false, FEEDBACK_ENABLED, true, "x\n", false},
        {"consent refused", true, FEEDBACK_DISABLED, true, "x\n", false},
        {"undecided on its own", true, FEEDBACK_UNDECIDED, false, "x\n", false},
        {"empty report", true, FEEDBACK_ENABLED, true, "", false},
        {"undecided counts", true, FEEDBACK_UNDECIDED, true, "x\n", true},
        {"consent given", true, FEEDBACK_ENABLED, false, "x\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runScope.emplace();
        emptyDirectory("/var/orventhal");
        fileops::remove(kUtility);
        setFeedbackFlag(c.flag);
        if (c.consent != FEEDBACK_UNDECIDED) setFeedbackEnabled(c.consent == FEEDBACK_ENABLED);
        if (c.undecidedCounts) allowFeedbackWhenUndecided();
        ExecutionSummary(-1) << c.text;
        ReportError(-1).send("failed");
        EXPECT_EQ(ReportError::collectedText(), "");
        EXPECT_EQ(wxtest::exists(kUtility), c.sent);
        if (c.sent) {
            EXPECT_NE(nextMail(), "");
        }
    }
}

TEST_F(ErrorReport, WritersLogByTheirLevel) {
    wxtest::LogCapture log(3);
    ExecutionSummary(-1) << "report only\n";
    ExecutionSummary(0) << "";
    ExecutionSummary(0) << "both\n";
    ReportError::writer(-1)("through the writer\n");
    EXPECT_EQ(ReportError::collectedText(), "report only\nboth\nthrough the writer\n");
    EXPECT_FALSE(log.contains("report only"));
    // Raw records: the empty one as "~empty", then the text, on one line.
    EXPECT_TRUE(log.contains("~emptyboth"));
}

TEST_F(ErrorReport, ASecondSendCarriesOnlyTheNewText) {
    consent();
    ExecutionSummary(-1) << "first\n";
    ReportError(-1).send("one");
    const std::string first = nextMail();
    ExecutionSummary(-1) << "second\n";
    ReportError(-1).send("two");
    const std::string second = nextMail();
    EXPECT_EQ(first.substr(first.size() - 8), "\n\nfirst\n");
    EXPECT_EQ(second.substr(second.size() - 9), "\n\nsecond\n");
    EXPECT_EQ(second.substr(0, 4), "two\n");
}

TEST_F(ErrorReport, TheVersionGoesToTheUtilityOnlyForTheProductsOwnFeedback) {
    struct Case {
        const char* feedbackProduct;   // nullptr: no file
        const char* productId;
        const char* kept;
    } cases[] = {
        {nullptr, "talvo", "18.0.1"}, {"talvo\n", "talvo", "18.0.1"}, {"zeq-sn", "zeq", "18.0.1"},
        {"zeq-mn", "zeqmn", "18.0.1"}, {"zeq-sn", "zeqmn", ""},       {"zeq-mn", "zeq", ""},
        {nullptr, "zeq", ""},          {"Talvo", "talvo", ""},        {"other", "other", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.feedbackProduct ? c.feedbackProduct : "-") + "/" + c.productId);
        runScope.emplace();
        fileops::remove(kFeedbackProductFile);
        if (c.feedbackProduct != nullptr) writeFeedbackProduct(c.feedbackProduct);
        ReportError::set_product_version(c.productId, "18.0.1");
        EXPECT_EQ(ReportError::productVersion(), c.kept);
    }
    consent();
    std::string args;
    ExecutionSummary(-1) << "x";
    ReportError(-1).send("with version");
    nextMail(&args);
    EXPECT_EQ(args, "-s\nInstaller error report\n--\nroot\n");
    fileops::remove(kFeedbackProductFile);
    ReportError::set_product_version("talvo", "18.0.1");
    ExecutionSummary(-1) << "x";
    ReportError(-1).send("with version");
    nextMail(&args);
    EXPECT_EQ(args, "-s\nInstaller error report (version 18.0.1)\n--\nroot\n");
}

TEST_F(ErrorReport, TheUtilityIsWrittenOncePerProcessAndAgainAfterAFailure) {
    ASSERT_EQ(chmod("/usr/local/qvx", 0777), 0);
    wxtest::LogCapture log(2);
    ReportError::install_utility();
    EXPECT_FALSE(wxtest::exists(kUtility));
    EXPECT_EQ(log.count("Error occured while trying to install error report utility: "), 1);

    // Nor does a send run anything from there.
    consent();
    ExecutionSummary(-1) << "x";
    ReportError(-1).send("failed");
    EXPECT_EQ(log.count("Error occured while trying to analyse error report: "), 1);
    EXPECT_FALSE(wxtest::exists(kUtility));

    ASSERT_EQ(chmod("/usr/local/qvx", 0755), 0);
    ReportError::install_utility();
    EXPECT_EQ(wxtest::modeOf(kUtility), 0755);
    EXPECT_EQ(wxtest::readFile(kUtility).substr(0, 10), "#!/bin/sh\n");
    wxtest::writeFile(kUtility, "changed", 0755);
    ReportError::install_utility();
    EXPECT_EQ(wxtest::readFile(kUtility), "changed");
}

TEST_F(ErrorReport, AUtilityThatNeverReadsDoesNotHoldTheInstallerUp) {
    consent();
    ReportError::prepare_utility();
    wxtest::TempDir scratch;
    const std::string pidFile = scratch / "pid";
    wxtest::writeFile(kUtility, "#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 30\n", 0755);
    ExecutionSummary(-1) << std::string(1 << 20, 'r');
    const auto start = std::chrono::steady_clock::now();
    ReportError(-1).send("big");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The utility goes on alone, as it should; the case does not leave it.
    ASSERT_TRUE(wxtest::waitUntil([&] { return wxtest::exists(pidFile) && !wxtest::readFile(pidFile).empty(); }));
    kill(static_cast<pid_t>(std::stol(wxtest::readFile(pidFile))), SIGKILL);
}

TEST_F(ErrorReport, WithoutAMailCommandTheReportStaysForRootAlone) {
    setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
    consent();
    ExecutionSummary(-1) << "kept\n";
    ReportError(-1).send("no mail");
    const std::string dir = "/var/orventhal/error-reports";
    std::string kept;
    ASSERT_TRUE(wxtest::waitUntil([&] {
        const wxtest::RunResult list = wxtest::run({"/bin/sh", "-c", "ls " + dir + "/report.*"});
        kept = list.status == 0 ? list.out.substr(0, list.out.find('\n')) : "";
        return !kept.empty() && wxtest::readFile(kept).find("\n\nkept\n") != std::string::npos;
    }));
    EXPECT_EQ(wxtest::modeOf(dir), 0700);
    EXPECT_EQ(wxtest::modeOf(kept), 0600);
    EXPECT_EQ(wxtest::readFile(kept).substr(0, 8), "no mail\n");
}

// The utility keeps a report only in a directory that root alone may
// change: another user who may change it could put a link in the report's
// place between its creation and its writing. Elsewhere it mails the report
// straight away, and keeps nothing without a mail command.
TEST_F(ErrorReport, TheUtilityKeepsNoReportWhereAnotherUserMayChangeIt) {
    const std::string base = "/var/orventhal";
    const std::string dir = base + "/error-reports";
    const uid_t other = 65534;
    wxtest::TempDir scratch;
    struct Case {
        const char* name;
        std::function<void(const std::string& planted)> plant;
    } cases[] = {
        {"the report directory another user's",
         [&](const std::string&) {
             ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
             ASSERT_EQ(chown(dir.c_str(), other, other), 0);
         }},
        {"the report directory a link to another user's directory",
         [&](const std::string& planted) {
             ASSERT_EQ(chown(planted.c_str(), other, other), 0);
             ASSERT_EQ(symlink(planted.c_str(), dir.c_str()), 0);
         }},
        {"the report directory a link to root's directory",
         [&](const std::string& planted) { ASSERT_EQ(symlink(planted.c_str(), dir.c_str()), 0); }},
        {"the feedback directory writable by every user", [&](const std::string&) { ASSERT_EQ(chmod(base.c_str(), 0777), 0); }},
        {"the feedback directory another user's", [&](const std::string&) { ASSERT_EQ(chown(base.c_str(), other, other), 0); }},
    };
    const std::string utility = ReportError::prepare_utility();
    const std::string report = "failed\nthe report\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyDirectory(base);
        const std::string planted = scratch / "planted";
        std::filesystem::remove_all(planted);
        ASSERT_EQ(mkdir(planted.c_str(), 0755), 0);
        c.plant(planted);

        const wxtest::RunResult kept = wxtest::run({utility, "install"}, report, {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"});
        EXPECT_NE(kept.status, 0);
        const wxtest::RunResult listed = wxtest::run({"find", base, planted + "/", "-name", "report.*"});
        EXPECT_EQ(listed.out, "") << "kept where another user may change it";

        const wxtest::RunResult mailed = wxtest::run({utility, "install"}, report, {"PATH=" + mailDir.path() + ":/usr/sbin:/usr/bin:/sbin:/bin"});
        EXPECT_EQ(mailed.status, 0);
        EXPECT_EQ(nextMail(nullptr, 5), report);

        ASSERT_EQ(chown(base.c_str(), 0, 0), 0);
        ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    }
}

} // namespace
