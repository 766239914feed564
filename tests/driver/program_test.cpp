// The installer program run as a person or a calling program runs it: a
// separate process in the test's private namespaces, judged by its output,
// exit status and files.

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "config/options.h"
#include "core/fileops.h"
#include "core/hostname.h"
#include "core/lock.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "messages/messages.h"
#include "support/background_run.h"
#include "program_world.h"
#include "support/installer_runs.h"
#include "support/processes.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "support/unix_frame_client.h"

namespace {

const std::string kLogDir = "/var/log/talvo/install";
const std::string kLog = kLogDir + "/wendrix3.log";
using wxtest::kDeclaration;

using wxtest::text;

std::string linkTarget(const std::string& path) {
    char target[4096];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    return n < 0 ? std::string() : std::string(target, static_cast<size_t>(n));
}

std::string logText() { return wxtest::exists(kLog) ? wxtest::readFile(kLog) : std::string(); }

using wxtest::contains;

// The operations run the command-line driver: a local source keeps them off the network.
std::string sampleSource() { return wxtest::sampleSourceDirectory() + "/"; }

class ProgramTest : public ::testing::Test {
protected:
    // Every case starts from the sandbox as it was made, also when one
    // process runs them all (ctest gives each its own sandbox).
    void SetUp() override { wxtest::forgetWhatRunsLeft(); }
    // Runs that reach the command-line driver start the status server, and
    // stop it again before they end.
    void TearDown() override { EXPECT_EQ(0, Lock::test(Lock::SLOT_STATUS_SERVER)); }

    // The program leaves the service manager's control groups: the case's
    // fake tree shows that it did.
    static bool leftControlGroups() {
        for (const std::string& dir : wxtest::fullCgroupTree())
            if (wxtest::readFile(wxtest::FakeCgroupTree::root() + "/" + dir + "/tasks") != "0\n") return false;
        return true;
    }

    // The case's own tree, whose tasks files no earlier run wrote, and which
    // takes along what a case lays there.
    const wxtest::FakeCgroupTree cgroups{wxtest::fullCgroupTree()};
};

// Another installer at work: a process that holds the installer's slot.
class OtherInstaller {
public:
    OtherInstaller() : holder([] { new Lock(Lock::SLOT_INSTALLER, false); }) {}

private:
    wxtest::Holder holder;
};

TEST_F(ProgramTest, PrintsItsOwnVersionWithoutALog) {
    const wxtest::RunResult run = wxtest::runWendrix({"--print-version-of-this-binary"});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("3.18.12\n", run.out);
    EXPECT_FALSE(wxtest::exists("/var/log/talvo"));
    EXPECT_FALSE(wxtest::exists("/tmp/wendrix3.log"));
}

TEST_F(ProgramTest, VersionAndTheLogItLeaves) {
    const wxtest::RunResult run = wxtest::runWendrix({"--version"});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_TRUE(std::regex_match(run.out, std::regex(std::regex_replace(text("Wendrix"), std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
                                                     " 3\\.18\\.12 \\(built on \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d\\)\n")))
        << run.out;
    EXPECT_EQ(0700, wxtest::modeOf(kLogDir));
    EXPECT_EQ(0600, wxtest::modeOf(kLog));
    EXPECT_EQ(kLog, linkTarget("/tmp/wendrix3.log"));
    EXPECT_TRUE(contains(logText(), "Command line arguments: " + wxtest::binaryPath() + " --version \n"));
    EXPECT_TRUE(contains(logText(), text("Wendrix") + " 3.18.12 (built on "));
    // Query modes end before the program leaves its control groups.
    EXPECT_FALSE(leftControlGroups());
}

TEST_F(ProgramTest, HelpTextsArePlainTextInBothModes) {
    std::ostringstream legacy;
    Options::printLegacyUsage(legacy);
    std::ostringstream commands;
    Options::printCommandsUsage(commands);
    char program[] = "wendrix";
    char helpWord[] = "help";
    char installWord[] = "install";
    char* argv[] = {program, helpWord, installWord, nullptr};
    Options helpInstall(3, argv);
    std::ostringstream installHelp;
    helpInstall.printCommandHelp(installHelp);

    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--help"}, legacy.str()},
        {{"--usage"}, legacy.str()},
        {{"--help-options"}, legacy.str()},
        {{"--help", "--enable-xml-output"}, legacy.str()},
        {{"help"}, commands.str()},
        {{"help", "install"}, installHelp.str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const wxtest::RunResult run = wxtest::runWendrix(c.args);
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_EQ(c.out, run.out);
    }
    EXPECT_FALSE(legacy.str().empty());
    EXPECT_FALSE(installHelp.str().empty());
}

TEST_F(ProgramTest, AdditionalSourceTypesOfThisDebianSystem) {
    const wxtest::RunResult plain = wxtest::runWendrix({"--show-additional-source-types"});
    EXPECT_EQ(0, plain.status) << plain.err;
    EXPECT_EQ("Typename        Type of URL     Authentification    \n", plain.out);
    const wxtest::RunResult xml = wxtest::runWendrix({"--show-additional-source-types", "--enable-xml-output"});
    EXPECT_EQ(0, xml.status) << xml.err;
    EXPECT_EQ(kDeclaration + "<wendrix status=\"ok\"><sources /></wendrix>\n", xml.out);
}

TEST_F(ProgramTest, AdditionalSourcesOfTheCommandLine) {
    const std::vector<std::string> args = {"--show-additional-sources", "--add-source",
                                           "repomd,5,http://mirror.example.test/repo/", "--add-source",
                                           "directory,20,/srv/pkgs"};
    const wxtest::RunResult plain = wxtest::runWendrix(args);
    EXPECT_EQ(0, plain.status) << plain.err;
    EXPECT_EQ("Type            Priority        URL             \n"
              "repomd          5               http://mirror.example.test/repo/\n"
              "directory       20              /srv/pkgs       \n",
              plain.out);

    std::vector<std::string> xmlArgs = args;
    xmlArgs.push_back("--enable-xml-output");
    const wxtest::RunResult xml = wxtest::runWendrix(xmlArgs);
    EXPECT_EQ(0, xml.status) << xml.err;
    EXPECT_EQ(kDeclaration +
                  "<wendrix status=\"ok\"><sources>"
                  "<source type=\"repomd\" priority=\"5\" url=\"http://mirror.example.test/repo/\" />"
                  "<source type=\"directory\" priority=\"20\" url=\"/srv/pkgs\" /></sources></wendrix>\n",
              xml.out);

    const wxtest::RunResult none = wxtest::runWendrix({"--show-additional-sources"});
    EXPECT_EQ("Type            Priority        URL             \n", none.out);
}

TEST_F(ProgramTest, LockStatusWhenNoInstallerRuns) {
    const wxtest::RunResult plain = wxtest::runWendrix({"--query-status"});
    EXPECT_EQ(0, plain.status) << plain.err;
    EXPECT_EQ("\n" + text("status_not_locked") + "\n\n", plain.out);

    const wxtest::RunResult xml = wxtest::runWendrix({"--query-status", "--enable-xml-output"});
    EXPECT_EQ(0, xml.status) << xml.err;
    EXPECT_EQ(kDeclaration + "<wendrix status=\"query_ok\" error_message=\"" + text("status_not_locked") +
                  "\"><progress><stage stage=\"0\" stage_n=\"0\" id=\"\" title=\"\" />"
                  "<step step=\"0\" step_n=\"0\" id=\"\" title=\"\" /></progress></wendrix>\n",
              xml.out);
}

TEST_F(ProgramTest, LockStatusShowsTheRunningInstallation) {
    OtherInstaller other;
    Progress().stage(3, 4);
    Progress().step("download", "Downloading pkg-1");
    // Busy is exit status 1, as the option's help says; 0 in XML mode.
    const wxtest::RunResult plain = wxtest::runWendrix({"--query-status"});
    EXPECT_EQ(1, plain.status) << plain.err;
    EXPECT_EQ("\nBUSY: " + text("status_locked_by_another") + "\n\nOverall progress: 3/4: - " +
                  text("progress_stage_download") + "\nCurrent step: 1/4: - Downloading pkg-1\n",
              plain.out);

    const wxtest::RunResult xml = wxtest::runWendrix({"--query-status", "--enable-xml-output"});
    EXPECT_EQ(0, xml.status);
    EXPECT_EQ(kDeclaration + "<wendrix status=\"query_busy\" error_message=\"" + text("status_locked_by_another") +
                  "\"><progress><stage stage=\"3\" stage_n=\"4\" id=\"download\" title=\"" +
                  text("progress_stage_download") +
                  "\" /><step step=\"1\" step_n=\"4\" id=\"download\" title=\"Downloading pkg-1\" /></progress></wendrix>\n",
              xml.out);
}

TEST_F(ProgramTest, RefusesToRunBesideAnotherInstaller) {
    OtherInstaller other;
    const std::string busy = text("status_locked_by_another");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"--show-releases"}, 1, "\nERROR: Installer is busy.\n"},
        {{"--show-releases", "--enable-xml-output"}, 0,
         kDeclaration + "<wendrix status=\"error\" error_message=\"Installer is busy.\" />\n"},
        {{"--console-interface"}, 1, "\nBUSY: " + busy + "\n"},
        {{"--install-everything", "--enable-xml-output"}, 0,
         kDeclaration + "<wendrix status=\"install_busy\" error_message=\"" + busy + "\" />\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const wxtest::RunResult run = wxtest::runWendrix(c.args);
        EXPECT_EQ(c.status, run.status) << run.err;
        EXPECT_EQ(c.out, run.out);
    }
    EXPECT_FALSE(leftControlGroups());
}

// The log is opened before the lock is taken: a run that asks for an empty
// log and is then refused leaves the running installer's log as it is.
TEST_F(ProgramTest, ARefusedRunLeavesTheRunningInstallersLog) {
    OtherInstaller other;
    ASSERT_TRUE(fileops::create_directory(kLogDir));
    const std::string theirs = "[the running installer's records]\n";
    wxtest::writeFile(kLog, theirs, 0600);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--install-everything", "--enable-xml-output", "--truncate-log"},
             {"--console-interface", "--truncate-log"}}) {
        SCOPED_TRACE(args.front());
        const wxtest::RunResult run = wxtest::runWendrix(args);
        EXPECT_NE(run.out.find(text("status_locked_by_another")), std::string::npos) << run.out << run.err;
    }
    EXPECT_EQ(logText().compare(0, theirs.size(), theirs), 0) << logText();
}

// Anybody may leave something at the lock file's path in /tmp: a run
// replaces another user's entry by a lock file of its own, says so in the
// log, and goes on.
TEST_F(ProgramTest, RunsBesideAnEntryAnotherUserLeftAtTheLockFilesPath) {
    const std::string lockPath = Lock::path();
    // The lock file of earlier runs goes, and with it this process's
    // descriptor of it, which its last Lock closes: the slots it tests later
    // are those of the file the run makes.
    { const Lock closing(Lock::SLOT_STATUS_SEGMENT, true); }
    ASSERT_EQ(0, unlink(lockPath.c_str()));
    ASSERT_EQ(0, mkdir(lockPath.c_str(), 0777));
    ASSERT_EQ(0, chown(lockPath.c_str(), 65534, 65534));
    const wxtest::RunResult run = wxtest::runWendrix({"list", "--source", sampleSource()});
    EXPECT_EQ(0, run.status) << run.out << run.err;
    EXPECT_TRUE(contains(logText(), "The lock file " + lockPath +
                                        " was a directory of user 65534, not the installer's own: it was removed and "
                                        "a new lock file made\n"))
        << logText();
    struct stat st;
    ASSERT_EQ(0, lstat(lockPath.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_uid == 0 && (st.st_mode & 07777) == 0600);
}

// Started from a directory where other users write (/tmp), the program
// keeps to the network address of its default source: a directory spelt
// like that address, which another user made there with a catalogue of
// their own, is not where it takes products from.
TEST_F(ProgramTest, TheDefaultSourceIsNeverADirectoryOfTheWorkingDirectory) {
    wxtest::TempDir place;
    ASSERT_EQ(0, chmod(place.path().c_str(), 01777));
    ASSERT_EQ(0, mkdir((place / "https:").c_str(), 0755));
    ASSERT_EQ(0, symlink(wxtest::sampleSourceDirectory().c_str(), (place / "https:/updates.talvo.example").c_str()));
    ASSERT_EQ(0, lchown((place / "https:").c_str(), 65534, 65534));
    wxtest::RunResult run;
    {
        wxtest::WorkingDirectory inPlace(place.path());
        run = wxtest::runWendrix({"list", "--tries", "1"});
    }
    EXPECT_NE(0, run.status) << run.out;
    EXPECT_FALSE(contains(run.out, "talvo ")) << run.out;
    EXPECT_TRUE(contains(logText(), "SourceUrl: fixed url is https://updates.talvo.example/\n")) << logText();
    EXPECT_FALSE(contains(logText(), place.path())) << logText();
}

// A command-line value with a line feed (a selector, a source) can't write
// a line of the log that looks like a record of its own: every line of the
// log starts with the time stamp of the record it belongs to, and the value
// stays on its line, escaped.
TEST_F(ProgramTest, CommandLineValuesCannotForgeLogRecords) {
    const std::string forged = "\r\n[2026-12-13 13:00:00.000000] FORGED";
    const std::string escaped = "\\r\\n[2026-12-13 13:00:00.000000] FORGED";
    const std::regex line(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6}\] #*(.*))");
    const std::vector<std::vector<std::string>> runs = {
        {"list", "talvo" + forged, "--source", sampleSource()},
        {"list", "talvo", "--source", "/nonexistent" + forged + "/"},
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args[1] + " " + args[3]);
        ::unlink(kLog.c_str());
        const wxtest::RunResult run = wxtest::runWendrix(args);
        EXPECT_EQ(1, run.status) << run.out << run.err;
        const std::string log = logText();
        EXPECT_TRUE(contains(log, escaped)) << log;
        std::istringstream lines(log);
        for (std::string text; std::getline(lines, text);) {
            if (text.empty()) continue;
            std::smatch parts;
            EXPECT_TRUE(std::regex_match(text, parts, line)) << "a line without its time stamp: " << text;
            EXPECT_NE(0u, std::string(parts[1]).find("[2026-12-13")) << "a forged record: " << text;
        }
    }
}

TEST_F(ProgramTest, ServiceModeStartsNothingWhileAnotherInstallerRuns) {
    OtherInstaller other;
    // A source without a catalogue: the copy's first pass fails at once.
    const wxtest::RunResult run = wxtest::runWendrix({"--service-mode", "--source", "/nonexistent-source/"});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("\nBUSY: " + text("status_busy") + "\n\n", run.out);
    EXPECT_FALSE(contains(logText(), "Execute command"));
    EXPECT_FALSE(contains(logText(), "--web-interface"));
}

// Sends the web interface's socket the exit request; true when the mode
// closed the connection without an answer, as exit does.
bool webInterfaceClosedOnExit() {
    wxtest::UnixFrameClient client;
    client.sendFrame(wxtest::webUiRequest("exit"));
    return client.receiveAll().empty();
}

// The copy started by the service mode writes its own banner into the log
// and serves the web interface's socket; told to exit there, it ends and
// lets the installer's lock go.
bool copyHasRun(const std::string& arguments) {
    return wxtest::waitUntil([&] { return contains(logText(), "Command line arguments: " + arguments); }) &&
           webInterfaceClosedOnExit() &&
           wxtest::waitUntil([] { return Lock::test(Lock::SLOT_INSTALLER) == 0; });
}

TEST_F(ProgramTest, ServiceModeStartsTheWebInterfaceCopyAndPrintsTheSecret) {
    // A source without a catalogue: the copy's first pass fails at once.
    const wxtest::RunResult run = wxtest::runWendrix({"--service-mode", "--source", "/nonexistent-source/"});
    EXPECT_EQ(0, run.status) << run.err;
    const std::string head = text("status_daemon_launched") + "\nSecret: ";
    ASSERT_EQ(0u, run.out.find(head)) << run.out;
    EXPECT_TRUE(std::regex_match(run.out.substr(head.size()), std::regex("[a-z]{20}"))) << run.out;
    EXPECT_TRUE(copyHasRun(wxtest::binaryPath() +
                           " --service-mode --source /nonexistent-source/ --web-interface --with-ssl --disable-browser \n"))
        << logText();
}

TEST_F(ProgramTest, ServiceModeAnswersInXml) {
    const wxtest::RunResult run =
        wxtest::runWendrix({"--service-mode", "--enable-xml-output", "--source", "/nonexistent-source/"});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_TRUE(std::regex_match(run.out, std::regex(std::regex_replace(kDeclaration, std::regex("[.?]"), "\\$&") +
                                                     "<wendrix status=\"ok\" error_message=\"" +
                                                     text("status_daemon_launched") +
                                                     "\"><data secret=\"[a-z]{20}\" /></wendrix>\n")))
        << run.out;
    EXPECT_TRUE(copyHasRun(wxtest::binaryPath() +
                           " --service-mode --enable-xml-output --source /nonexistent-source/ --web-interface --with-ssl "
                           "--disable-browser \n"))
        << logText();
}

// A listener on every address at the port, which the web server then
// cannot take; -1 when it fails. Connections an earlier case's server closed
// at that port may still wait out their time: they keep no listener out.
int takePort(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

// A copy whose web interface could not start (its port is taken) is a
// failed start: the reason, no secret, a failing exit status (in XML the
// failure stands in the answer).
TEST_F(ProgramTest, ServiceModeReportsACopyThatDidNotStart) {
    const int taken = takePort(8447);
    ASSERT_GE(taken, 0);
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    for (const Case& c : {Case{{}, 1}, Case{{"--enable-xml-output"}, 0}}) {
        std::vector<std::string> args = {"--service-mode", "--source", "/nonexistent-source/"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const wxtest::RunResult run = wxtest::runWendrix(args);
        EXPECT_EQ(c.status, run.status) << run.out << run.err;
        EXPECT_TRUE(contains(run.out, "The web interface did not start:")) << run.out;
        EXPECT_TRUE(contains(run.out, "Can&apos;t start build-in web-server") ||
                    contains(run.out, "Can't start build-in web-server"))
            << run.out;
        EXPECT_FALSE(contains(run.out, "Secret") || contains(run.out, "secret=")) << run.out;
        EXPECT_FALSE(contains(run.out, text("status_daemon_launched"))) << run.out;
        EXPECT_TRUE(wxtest::waitUntil([] { return Lock::test(Lock::SLOT_INSTALLER) == 0; }));
    }
    ::close(taken);
}

// What another user put at the socket path stops nothing: the copy replaces
// it with its own socket, says so in the log, and serves.
TEST_F(ProgramTest, ServiceModeReplacesWhatLiesAtTheSocketPath) {
    ASSERT_EQ(0, system("mkdir -p /tmp/wendrix_webui_socket/inside && chown -R nobody /tmp/wendrix_webui_socket"));
    const wxtest::RunResult run = wxtest::runWendrix({"--service-mode", "--source", "/nonexistent-source/"});
    EXPECT_EQ(0, run.status) << run.out << run.err;
    EXPECT_EQ(0u, run.out.find(text("status_daemon_launched") + "\nSecret: ")) << run.out;
    EXPECT_TRUE(contains(logText(), "Warning: /tmp/wendrix_webui_socket was a directory of user id 65534, not the "
                                    "installer's socket; it is removed and the installer's own takes its place"))
        << logText();
    EXPECT_TRUE(copyHasRun(wxtest::binaryPath() +
                           " --service-mode --source /nonexistent-source/ --web-interface --with-ssl --disable-browser \n"))
        << logText();
}

// The pid of the process whose command line holds the words (other cases'
// processes show in /proc too), 0 when none.
pid_t processWithWords(const std::vector<std::string>& words) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        try {
            const std::string cmdline = wxtest::readFile(entry.path().string() + "/cmdline");
            bool all = true;
            for (const std::string& word : words) all = all && contains(cmdline, std::string(1, '\0') + word + '\0');
            if (all) return static_cast<pid_t>(std::stol(name));
        } catch (const std::exception&) {
            // Gone meanwhile.
        }
    }
    return 0;
}

// A proxy password given to the service mode reaches the copy in its
// environment, which the copy overwrites once it has read it, never on the
// copy's command line.
TEST_F(ProgramTest, ServiceModeHandsTheProxyPasswordOverOffTheCommandLine) {
    const std::string secret = "Secret-Pass-9";
    const wxtest::RunResult run =
        wxtest::runWendrix({"--service-mode", "--source", "/nonexistent-source/", "--proxy-host", "127.0.0.1",
                            "--proxy-port", "3128", "--proxy-user", "wx-copy-agent", "--proxy-password", secret});
    EXPECT_EQ(0, run.status) << run.err;
    const std::string arguments = wxtest::binaryPath() +
                                  " --service-mode --source /nonexistent-source/ --proxy-host 127.0.0.1 --proxy-port "
                                  "3128 --proxy-user wx-copy-agent --web-interface --with-ssl --disable-browser \n";
    ASSERT_TRUE(wxtest::waitUntil([&] { return contains(logText(), "Command line arguments: " + arguments); }))
        << logText();
    const pid_t copy = processWithWords({"--web-interface", "wx-copy-agent"});
    ASSERT_NE(0, copy);
    const std::string proc = "/proc/" + std::to_string(copy);
    EXPECT_FALSE(contains(wxtest::readFile(proc + "/cmdline"), "--proxy-password"));
    // Taken out (and overwritten) as the copy reads its options, right after its banner.
    std::string environment;
    EXPECT_TRUE(wxtest::waitUntil([&] {
        environment = wxtest::readFile(proc + "/environ");
        return contains(environment, std::string(kProxyPasswordVariable) + "=" + std::string(secret.size(), 'x'));
    })) << wxtest::replacedEvery(environment, std::string(1, '\0'), "\n");
    EXPECT_FALSE(contains(environment, secret));
    EXPECT_TRUE(webInterfaceClosedOnExit());
    EXPECT_TRUE(wxtest::waitUntil([] { return Lock::test(Lock::SLOT_INSTALLER) == 0; }));
    EXPECT_FALSE(contains(logText(), secret));
}

// What the log masks of a command line leaves the process list, which every
// local user reads, as the program starts: the value of any installation
// setting (the catalogue tells which ones are secret only later) and the
// password of a URL. The web interface's copy lives for half an hour.
TEST_F(ProgramTest, SettingValuesAndUrlPasswordsLeaveTheProcessList) {
    const std::vector<std::string> secrets = {"Hunter2-Secret", "Catalogue-Pw-3"};
    const wxtest::RunResult run =
        wxtest::runWendrix({"--service-mode", "--source", "/nonexistent-source/", "--ext-catalog-url",
                            "http://catalogue:" + secrets[1] + "@127.0.0.1:9/", "--set-option",
                            "status_password=" + secrets[0]});
    EXPECT_EQ(0, run.status) << run.err;
    ASSERT_TRUE(wxtest::waitUntil([&] {
        return contains(logText(), "--set-option status_password=*** --web-interface --with-ssl --disable-browser \n");
    })) << logText();
    const pid_t copy = processWithWords({"--web-interface", "--set-option"});
    ASSERT_NE(0, copy);
    const std::string arguments = wxtest::readFile("/proc/" + std::to_string(copy) + "/cmdline");
    EXPECT_TRUE(contains(arguments, std::string(1, '\0') + "http://catalogue:" + std::string(secrets[1].size(), 'x') +
                                        "@127.0.0.1:9/" + std::string(1, '\0')))
        << wxtest::replacedEvery(arguments, std::string(1, '\0'), " ");
    EXPECT_TRUE(contains(arguments, "status_password=" + std::string(secrets[0].size(), 'x')));
    EXPECT_TRUE(webInterfaceClosedOnExit());
    EXPECT_TRUE(wxtest::waitUntil([] { return Lock::test(Lock::SLOT_INSTALLER) == 0; }));
    for (const std::string& secret : secrets) {
        EXPECT_FALSE(contains(arguments, secret)) << secret;
        EXPECT_FALSE(contains(logText(), secret)) << secret;
    }
}

TEST_F(ProgramTest, RefusesAUserWhoIsNotRoot) {
    const std::string refusal = text("err_not_root");
    const std::string xmlAnswer = kDeclaration + "<wendrix status=\"error\" error_message=\"" + refusal + "\" />\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"--console-interface"}, 1, ""},
        {{"--query-status"}, 1, ""},
        {{"--console-interface", "--enable-xml-output"}, 0, xmlAnswer},
        {{"list", "--xml"}, 0, xmlAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const wxtest::RunResult run = wxtest::runWendrixAsNobody(c.args);
        EXPECT_EQ(c.status, run.status) << run.err;
        EXPECT_EQ(c.out, run.out);
        EXPECT_TRUE(contains(run.err, refusal)) << run.err;
    }
    EXPECT_FALSE(wxtest::exists("/var/log/talvo"));
}

TEST_F(ProgramTest, MovesAStrayLogOutOfTmp) {
    wxtest::writeFile("/tmp/wendrix3.log", "left by an older installer\n", 0644);
    const wxtest::RunResult run = wxtest::runWendrix({"--version"});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(kLog, linkTarget("/tmp/wendrix3.log"));
    EXPECT_EQ(0u, logText().find("left by an older installer\n"));
    EXPECT_EQ(0600, wxtest::modeOf(kLog));
}

// A log directory that is a link is refused: the run goes on without a
// log, and neither the log nor the mode change reaches the link's target.
TEST_F(ProgramTest, ALinkedLogDirectoryIsRefused) {
    ASSERT_EQ(0, system("rm -rf /var/log/talvo && mkdir -p /var/log/talvo /tmp/elsewhere && chmod 0755 /tmp/elsewhere"));
    ASSERT_EQ(0, symlink("/tmp/elsewhere", kLogDir.c_str()));
    const wxtest::RunResult run = wxtest::runWendrix({"--version"});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("Warning: unable to open the log file " + kLog + ": " + kLogDir + " is a symbolic link\n", run.err);
    EXPECT_EQ(0755, wxtest::modeOf("/tmp/elsewhere"));
    EXPECT_FALSE(wxtest::exists("/tmp/elsewhere/wendrix3.log"));
    ASSERT_EQ(0, system("rm -rf /tmp/elsewhere /var/log/talvo"));
}

// Outside text never forges a record: a line feed in an argument is written
// as an escape, and an abbreviated secret option is masked as the full one.
TEST_F(ProgramTest, TheCommandLineInTheLogIsOneLineWithItsSecretsMasked) {
    const std::string forged = "/opt\n[2026-01-01 00:00:00.000000] Installation finished";
    const wxtest::RunResult run =
        wxtest::runWendrix({"--version", "--target", forged, "--proxy-pa", "hunter2", "--proxy-pas=hunter3"});
    EXPECT_EQ(0, run.status) << run.err;
    const std::string log = logText();
    EXPECT_TRUE(contains(log, "Command line arguments: " + wxtest::binaryPath() +
                                  " --version --target /opt\\n[2026-01-01 00:00:00.000000] Installation finished "
                                  "--proxy-pa *** --proxy-pas=*** \n"))
        << log;
    EXPECT_FALSE(contains(log, "\n[2026-01-01"));
    EXPECT_FALSE(contains(log, "hunter"));
}

// A broken settings file stops no command that needs no installation
// settings: a warning names it and its line.
TEST_F(ProgramTest, ABrokenSettingsFileOnlyWarns) {
    ASSERT_EQ(0, system("mkdir -p -m 0700 /root/.wendrix"));
    wxtest::writeFile("/root/.wendrix/options.ini", "[talvo]\nok=1\nbroken line\n", 0600);
    const wxtest::RunResult run = wxtest::runWendrix({"--version"});
    EXPECT_EQ(0, run.status) << run.out << run.err;
    EXPECT_EQ(0u, run.out.find(text("Wendrix") + " 3.18.12 (built on ")) << run.out;
    EXPECT_EQ(0u, run.err.find("WARNING: The settings file /root/.wendrix/options.ini is broken at line 3: ")) << run.err;
    EXPECT_FALSE(contains(run.err + run.out, "rc file"));
    ASSERT_EQ(0, system("rm -rf /root/.wendrix"));
}

TEST_F(ProgramTest, AFailureExitsWithOneOrWithZeroInXml) {
    // The wizard without input: its first page finds the input ended.
    const wxtest::RunResult plain = wxtest::runWendrix({"--console-interface"});
    EXPECT_EQ(1, plain.status);
    EXPECT_TRUE(contains(plain.out, "\nERROR: " + text("err_user_lost") + "\n")) << plain.out;
    // The administrator's own end: no advice about packages that were never
    // being installed.
    EXPECT_FALSE(contains(plain.out, text("error_supp_none"))) << plain.out;
    EXPECT_TRUE(contains(logText(), "Error: " + text("err_user_lost")));
    // Past the lock test the program left its control groups and took the lock.
    EXPECT_TRUE(leftControlGroups());
    EXPECT_EQ(0, Lock::test(Lock::SLOT_INSTALLER));

    const wxtest::RunResult xml = wxtest::runWendrix({"--console-interface", "--enable-xml-output"});
    EXPECT_EQ(0, xml.status);
    EXPECT_TRUE(contains(xml.out, kDeclaration + "<wendrix status=\"error\" error_message=\"" + text("err_user_lost")))
        << xml.out;
    EXPECT_TRUE(contains(xml.out, "error_class=\"user\" />\n")) << xml.out;
}

// Start-up hands the options the web front end's certificate maker: web mode
// with TLS and no certificate of its own gets the self-signed one before it
// serves its socket; told to exit there, it ends with status 0.
TEST_F(ProgramTest, WebInterfaceGetsTheSelfSignedCertificate) {
    wxtest::TempDir scratch;
    wxtest::BackgroundRun run({"--web-interface", "--disable-browser", "--source", "/nonexistent-source/"},
                              scratch / "output");
    EXPECT_TRUE(webInterfaceClosedOnExit());
    EXPECT_EQ(0, run.wait(60));
    const std::string out = wxtest::readFile(scratch / "output");
    EXPECT_FALSE(contains(out, "consistency_checks.cpp")) << out;
    const std::string pem = get_home_dir() + "/.wendrix/wendrix.pem";
    ASSERT_TRUE(wxtest::exists(pem)) << out;
    EXPECT_EQ(0u, wxtest::readFile(pem).find("-----BEGIN PRIVATE KEY-----"));
}

TEST_F(ProgramTest, BadOptionsAreReportedWithTheirAdvice) {
    const wxtest::RunResult command = wxtest::runWendrix({"list", "--no-such-option"});
    EXPECT_EQ(1, command.status);
    EXPECT_EQ("\nERROR: unrecognised option '--no-such-option'\n" +
                  (messageFormat("err_opt_parse_add") % "list").str() + "\n",
              command.out);

    const wxtest::RunResult legacy = wxtest::runWendrix({"--no-such-option"});
    EXPECT_EQ(1, legacy.status);
    EXPECT_EQ(0u, legacy.out.find("\nERROR: ")) << legacy.out;
}

TEST_F(ProgramTest, InteractiveUninstallationWaitsForEnter) {
    const wxtest::RunResult both =
        wxtest::runWendrix({"--remove-everything", "--interactive-uninstall", "--source", sampleSource()}, {}, "\n");
    EXPECT_EQ(1, both.status);
    EXPECT_TRUE(contains(both.out, "\n" + text("press_enter_to_exit") + "\n")) << both.out;

    const wxtest::RunResult alone = wxtest::runWendrix({"--remove-everything", "--source", sampleSource()}, {}, "\n");
    EXPECT_EQ(1, alone.status);
    EXPECT_FALSE(contains(alone.out, text("press_enter_to_exit")));
}

TEST_F(ProgramTest, XmlInstallationGoesToTheBackground) {
    const wxtest::RunResult run =
        wxtest::runWendrix({"--install-everything", "--enable-xml-output", "--source", sampleSource()});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(kDeclaration + "<wendrix status=\"install_ok\" error_message=\"Installation started\" />\n", run.out);
    // The detached process goes on alone, into the driver, which wants a
    // release selected.
    EXPECT_TRUE(wxtest::waitUntil([] {
        const std::string log = logText();
        return contains(log, "The packages are being installed in the background mode.") &&
               contains(log, "Error: " + text("releases_no_selected")) && Lock::test(Lock::SLOT_INSTALLER) == 0;
    })) << logText();
}

// An installation that goes to the background, held in the process that
// goes on before it takes the lock: its control group's tasks file is a
// FIFO, and it waits there to write its process id.
class HeldBackgroundRun {
public:
    // True once the run waits there.
    bool start() {
        if (unlink(tasks.c_str()) != 0 || mkfifo(tasks.c_str(), 0600) != 0) return false;
        run = std::make_unique<wxtest::BackgroundRun>(
            std::vector<std::string>{"--install-everything", "--enable-xml-output", "--debug", "--source",
                                     sampleSource()},
            outputPath);
        return wxtest::waitUntil([this] { return contains(log(), "DEBUG: detaching from current cgroups"); });
    }
    // Meets the run at the FIFO: it goes on. For good: a plain tasks file
    // takes the FIFO's place first, for what the run starts later.
    bool release(bool forGood = false) {
        const std::string fifo = forGood ? tasks + ".held" : tasks;
        if (forGood) {
            const std::string plain = tasks + ".plain";
            wxtest::writeFile(plain, "");
            if (link(tasks.c_str(), fifo.c_str()) != 0 || rename(plain.c_str(), tasks.c_str()) != 0) return false;
        }
        const int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        if (forGood) unlink(fifo.c_str());
        if (fd < 0) return false;
        char buffer[16];
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
        close(fd);
        return true;
    }
    wxtest::BackgroundRun& program() { return *run; }
    std::string output() const { return wxtest::readFile(outputPath); }
    std::string log() const { return logText().substr(std::min(logBefore, logText().size())); }

private:
    const std::string tasks = wxtest::FakeCgroupTree::root() + "/systemd/user/root/tasks";
    wxtest::TempDir scratch;
    const std::string outputPath = scratch / "output";
    const std::size_t logBefore = logText().size();
    std::unique_ptr<wxtest::BackgroundRun> run;
};

// Another installer may take the lock between the lock test of a run that
// goes to the background and its taking of the lock (here while the run in
// the background waits to leave a control group): its caller hears that the
// installation started only once the lock is held, and here that the
// installer is busy.
TEST_F(ProgramTest, ABackgroundRunThatLosesTheLockIsNotReportedAsStarted) {
    HeldBackgroundRun held;
    ASSERT_TRUE(held.start()) << logText();
    OtherInstaller other;
    ASSERT_TRUE(held.release());
    EXPECT_EQ(0, held.program().wait(60));
    EXPECT_EQ(kDeclaration + "<wendrix status=\"install_busy\" error_message=\"" + text("status_locked_by_another") +
                  "\" />\n",
              held.output());
    EXPECT_TRUE(wxtest::waitUntil([&] { return contains(held.log(), text("err_lock_locked")); })) << logText();
    EXPECT_FALSE(contains(held.log(), "The packages are being installed in the background mode.")) << logText();
}

// A run that goes to the background and ends before it holds the lock for
// another reason than a busy lock (here killed while it waits to leave a
// control group) is reported as what ended it: neither busy nor started.
TEST_F(ProgramTest, ABackgroundRunKilledBeforeItHoldsTheLockIsReportedAsKilled) {
    HeldBackgroundRun held;
    ASSERT_TRUE(held.start()) << logText();
    const std::vector<pid_t> detaching = held.program().descendantIds();
    ASSERT_EQ(1u, detaching.size());
    ASSERT_EQ(0, kill(detaching[0], SIGKILL));
    EXPECT_EQ(0, held.program().wait(60));
    const std::string killed = text("err_exec_signal");
    EXPECT_EQ("ERROR: " + killed + "\n" + kDeclaration + "<wendrix status=\"install_error\" error_message=\"" +
                  killed + "\" />\n",
              held.output());
    EXPECT_TRUE(contains(held.log(), "Error: " + killed + " (9)\n")) << logText();
    EXPECT_FALSE(contains(held.log(), "The packages are being installed in the background mode.")) << logText();
}

// The caller's process may go before the run in the background holds the
// lock (here killed while the run waits to leave a control group): nobody
// reads the word that the lock is held any more, and the run goes on with
// its installation all the same, as a detached run does.
TEST_F(ProgramTest, ABackgroundRunWhoseCallerWentGoesOn) {
    HeldBackgroundRun held;
    ASSERT_TRUE(held.start()) << logText();
    held.program().signal(SIGKILL);
    EXPECT_EQ(128 + SIGKILL, held.program().wait(60));
    ASSERT_TRUE(held.release(true));
    // It ends either way: after the driver's error, or killed by the word.
    EXPECT_TRUE(wxtest::waitUntil([] { return wxtest::processesOfTheCase().empty(); }, 60));
    EXPECT_TRUE(contains(held.log(), "Error: " + text("releases_no_selected"))) << logText();
}

TEST_F(ProgramTest, DebugModeSaysSoInTheLog) {
    const wxtest::RunResult run = wxtest::runWendrix({"--debug", "--version"});
    EXPECT_EQ(0, run.status);
    EXPECT_TRUE(contains(logText(), "Debug mode is switched on: All output will be written to the log file."));
}

// A mail command that records what it was given.
class MailTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        mkdir(mailbox.c_str(), 0755);
        wxtest::writeFile(bin / "mail",
                          "#!/bin/sh\n"
                          "printf '%s\\n' \"$@\" > " + mailbox + "/args\n"
                          "cat > " + mailbox + "/body\n"
                          "printf '%s|%s|%s|%s' \"${WENDRIX_VERSION-unset}\" \"${HTTP_PROXY-unset}\" "
                          "\"${FTP_PROXY-unset}\" \"${HTTP_PROXY_AUTH-unset}\" > " + mailbox + "/env\n",
                          0755);
    }

    wxtest::RunResult runWithMail(std::vector<std::string> args, std::vector<std::string> env = {}) {
        args.push_back("--notify-email");
        args.push_back("admin@example.test");
        env.push_back("PATH=" + bin.path() + ":/usr/bin:/bin");
        return wxtest::runWendrix(args, env);
    }
    std::string mailed(const char* part) { return wxtest::readFile(mailbox + "/" + part); }

    wxtest::TempDir bin;
    const std::string mailbox = bin / "mailbox";
};

TEST_F(MailTest, ASuccessfulQueryIsMailedWithSecretsMasked) {
    const wxtest::RunResult run =
        runWithMail({"--version", "--proxy-host", "proxy.example.test", "--proxy-password", "pr0xy-s3cret"});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("-s\nThe Panel was successfully updated at " + getHostNameOrAddress() + "\n--\nadmin@example.test\n",
              mailed("args"));
    const std::string body = mailed("body");
    EXPECT_TRUE(contains(body, "Command line arguments: ")) << body;
    EXPECT_TRUE(contains(body, "--proxy-password *** ")) << body;
    const std::string signature = "\n\n---\n" + text("Wendrix") + ".";
    ASSERT_GT(body.size(), signature.size());
    EXPECT_EQ(signature, body.substr(body.size() - signature.size()));
    EXPECT_FALSE(contains(body, "pr0xy-s3cret"));
    EXPECT_FALSE(contains(logText(), "pr0xy-s3cret"));
    EXPECT_TRUE(contains(logText(), "A message was sent to admin@example.test"));
}

TEST_F(MailTest, AFailureIsMailedAfterTheProxyWasApplied) {
    const wxtest::RunResult run = runWithMail({"--console-interface", "--proxy-host", "proxy.example.test",
                                               "--proxy-port", "8080", "--proxy-user", "someone",
                                               "--proxy-password", "pr0xy-s3cret"});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("-s\nFailed to update the Panel at " + getHostNameOrAddress() + "\n--\nadmin@example.test\n",
              mailed("args"));
    // What the children of the program see: its version and the proxy,
    // never the proxy's password.
    EXPECT_EQ("3.18.12|proxy.example.test:8080|proxy.example.test:8080|unset", mailed("env"));
    EXPECT_FALSE(contains(mailed("body"), "pr0xy-s3cret"));
}

TEST_F(MailTest, TheCallersProxyEnvironmentIsKept) {
    const wxtest::RunResult run =
        runWithMail({"--console-interface", "--proxy-host", "proxy.example.test"}, {"FTP_PROXY=caller.test:21"});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("3.18.12|unset|caller.test:21|unset", mailed("env"));
}

// The feedback options of the built program record the choice in its file
// under /var/orventhal (a mount of the sandbox: only its content goes) and
// end successfully; asked for XML, with the XML answer of a success (the
// answer was empty).
TEST_F(ProgramTest, FeedbackOptionsRecordTheChoiceAndEndSuccessfully) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> present;   // "name=content"
        std::vector<std::string> absent;
    } cases[] = {
        {{"--enable-feedback"}, {"feedback-enabled="}, {"feedback-disabled"}},
        {{"--disable-feedback"}, {"feedback-disabled="}, {"feedback-enabled"}},
        {{"--enable-feedback"}, {"feedback-enabled="}, {"feedback-disabled"}},
        {{"--set-feedback-product", "x"}, {"feedback-product=x", "feedback-enabled="}, {}},
        {{"--set-feedback-group-id", "g"}, {"feedback-group-id=g", "feedback-product=x"}, {}},
        {{"--disable-feedback", "--enable-xml-output"}, {"feedback-disabled="}, {"feedback-enabled"}},
        {{"--set-feedback-product", "y", "--enable-xml-output"}, {"feedback-product=y"}, {}},
        {{"--set-feedback-group-id", "h", "--enable-xml-output"}, {"feedback-group-id=h"}, {}},
    };
    for (const auto& entry : std::filesystem::directory_iterator("/var/orventhal"))
        std::filesystem::remove_all(entry.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const wxtest::RunResult run = wxtest::runWendrix(c.args);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        if (c.args.back() == "--enable-xml-output") {
            EXPECT_EQ(0, wxtest::run({"xmllint", "--noout", "-"}, run.out).status) << run.out;
            EXPECT_NE(std::string::npos, run.out.find("<wendrix status=\"ok\"")) << run.out;
        }
        for (const std::string& file : c.present) {
            const std::string name = file.substr(0, file.find('='));
            const std::string path = "/var/orventhal/" + name;
            ASSERT_TRUE(wxtest::exists(path)) << name;
            EXPECT_EQ(wxtest::readFile(path), file.substr(file.find('=') + 1));
        }
        for (const std::string& name : c.absent) EXPECT_FALSE(wxtest::exists("/var/orventhal/" + name));
    }
}

// An installation refused before the components' status is known (here:
// the system's own packages have no APT source) ends with that refusal
// alone: the settings file keeps what it holds, and nothing of the run's
// end is an internal error or a settings file said to be unsaved.
TEST_F(ProgramTest, ARunRefusedBeforeTheStatusCheckLeavesTheSettingsFileAsItIs) {
    ASSERT_EQ(0, system("mkdir -p -m 0700 /root/.wendrix"));
    const std::string settings = "[talvo]\nserver_name=kept.example.org\n";
    wxtest::writeFile("/root/.wendrix/options.ini", settings, 0600);
    const wxtest::RunResult run = wxtest::runWendrix({"install", "talvo", "--components", "base,panel", "--source",
                                                      sampleSource(), "--skip-gpg-check", "--options",
                                                      "server_name=other.example.org"});
    EXPECT_EQ(1, run.status);
    EXPECT_TRUE(contains(run.out, "Not found source for system packages")) << run.out;
    EXPECT_EQ(settings, wxtest::readFile("/root/.wendrix/options.ini"));
    EXPECT_FALSE(contains(logText(), "internal error")) << logText();
    for (const char* unsaved : {"settings file could not be written", "saving the settings file", "not saved"})
        EXPECT_FALSE(contains(run.out + run.err + logText(), unsaved)) << unsaved;
    ASSERT_EQ(0, system("rm -rf /root/.wendrix"));
}
// An answer that cannot be written (standard output on a full disk) ends
// the run with a failure that names the reason, in both forms of answer.
// The installation that goes to the background answers "Installation
// started" the same way: it stays the caller's failure while the run goes on.
TEST_F(ProgramTest, AnAnswerThatCannotBeWrittenIsAFailure) {
    for (const std::string& arguments :
         std::vector<std::string>{"--version", "--version --enable-xml-output",
                                  "--install-everything --enable-xml-output --source " + sampleSource()}) {
        SCOPED_TRACE(arguments);
        const std::string command = "exec \"$0\" " + arguments + " > /dev/full";
        const wxtest::RunResult run = wxtest::run({"/bin/sh", "-c", command, wxtest::binaryPath()});
        EXPECT_EQ(1, run.status) << run.err;
        EXPECT_TRUE(contains(run.err, "Failed to write to the file /dev/stdout: No space left on device.")) << run.err;
        // The run in the background ends when the driver finds no release selected.
        EXPECT_TRUE(wxtest::waitUntil([] { return Lock::test(Lock::SLOT_INSTALLER) == 0; }));
    }
}
} // namespace
