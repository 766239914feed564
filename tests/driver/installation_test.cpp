// Installations by the built program, as an administrator runs them: the
// sample source served by nginx, the APT road into a private dpkg database
// and the rpm road into a private rpm database, judged by the exit status,
// the output and the package databases.

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/fileops.h"
#include "core/message_format.h"
#include "core/util.h"
#include "installers/debian_apt_configurator.h"
#include "messages/messages.h"
#include "program_world.h"
#include "support/private_host.h"

namespace {

const std::vector<std::string> kCentOs = {"--override-os-vendor", "CentOS", "--override-os-version", "7",
                                          "--override-os-arch", "x86_64"};
const std::string kLog = "/var/log/talvo/install/wendrix3.log";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> plus(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Collects what differs from the expectation; "" when everything held.
class Findings {
public:
    void expect(bool condition, const std::string& what, const wxtest::RunResult* run = nullptr) {
        if (condition) return;
        text += what + "\n";
        if (run != nullptr) text += "  status " + std::to_string(run->status) + "\n" + run->out + run->err + "\n";
    }
    const std::string& result() const { return text; }

private:
    std::string text;
};

// The log written since `from` bytes.
std::string logSince(std::string::size_type from) {
    const std::string log = wxtest::exists(kLog) ? wxtest::readFile(kLog) : std::string();
    return from < log.size() ? log.substr(from) : std::string();
}
std::string::size_type logSize() { return wxtest::exists(kLog) ? wxtest::readFile(kLog).size() : 0; }

// "  base              [up2date] - Talvo core services"
std::string componentLine(const std::string& name, const std::string& mode, const std::string& description) {
    std::string line = "  " + name;
    line.resize(20, ' ');
    return line + "[" + mode + "] - " + description + "\n";
}

std::string alreadyInstalled() {
    return (messageFormat("err_prod_ver_already_installed") % "18.0.2" % "talvo").str();
}

std::string releaseLine(const std::string& out, const std::string& releaseId) {
    const auto at = out.find(releaseId);
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// The APT road, then what a second run of the same request and an addition
// of what is there do: nothing.
TEST(Installation, AptRoadInstallsThenRefusesToRepeat) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::vector<std::string> source = {"--source", world.url()};

        const wxtest::RunResult install = world.run(plus({"install", "talvo", "--components", "base,panel"}, source));
        findings.expect(install.status == 0 && contains(install.out + install.err, Messages::get("install_ok")), "install", &install);
        const std::string installed = wxtest::ProgramWorld::dpkgList();
        findings.expect(contains(installed, "talvo-base 18.0.2-1\n") && contains(installed, "talvo-panel 18.0.2-1\n"),
                        "dpkg lists:\n" + installed);
        findings.expect(!wxtest::exists(DebianAPTConfigurator::kListFile), "the list file stayed");
        findings.expect(!wxtest::exists(DebianAPTConfigurator::kProxyFile), "the proxy file stayed");
        findings.expect(wxtest::AptWorld::filesBelow(DebianAPTConfigurator::kKeyringDirectory).empty(),
                        "keyrings stayed: " + wxtest::AptWorld::filesBelow(DebianAPTConfigurator::kKeyringDirectory));

        const wxtest::RunResult releases = world.run(plus({"list", "talvo"}, source));
        findings.expect(contains(releaseLine(releases.out, "TALVO_18_0_2"), "(currently installed)"),
                        "list talvo", &releases);
        const wxtest::RunResult tree = world.run(plus({"list", "TALVO_18_0_2", "--components"}, source));
        findings.expect(contains(tree.out, componentLine("base", "up2date", "Talvo core services")) &&
                            contains(tree.out, componentLine("panel", "up2date", "Control panel")),
                        "list --components", &tree);

        // Nothing changes from here on: not the dpkg database, and apt-get
        // is not run.
        const std::string status = wxtest::ProgramWorld::dpkgStatus();
        std::string::size_type from = logSize();
        const wxtest::RunResult again = world.run(plus({"install", "talvo", "--components", "base"}, source));
        findings.expect(again.status == 1 && contains(again.out, "\nERROR: " + alreadyInstalled()), "second install",
                        &again);
        findings.expect(!contains(logSince(from), "apt-get"), "apt-get ran for the second install");
        from = logSize();
        const wxtest::RunResult add = world.run(plus({"add", "talvo", "--components", "base"}, source));
        findings.expect(add.status == 0 && contains(add.out + add.err + logSince(from), Messages::get("components_allready_installed")),
                        "add", &add);
        findings.expect(!contains(logSince(from), "apt-get install"), "apt-get installed for the addition");
        findings.expect(status == wxtest::ProgramWorld::dpkgStatus(), "the dpkg status changed");
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The rpm road: the CentOS build's rpm packages into the private rpm
// database, no package-manager configuration.
TEST(Installation, DISABLED_RpmRoadInstallsThenRefusesToRepeat) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::vector<std::string> source = plus({"--source", world.url()}, kCentOs);

        const wxtest::RunResult install = world.run(plus({"install", "talvo", "--components", "base,panel"}, source));
        findings.expect(install.status == 0 && contains(install.out + install.err, Messages::get("install_ok")), "install", &install);
        const std::string installed = wxtest::ProgramWorld::rpmList();
        findings.expect(contains(installed, "talvo-base-18.0.2-1") && contains(installed, "talvo-panel-18.0.2-1"),
                        "rpm lists:\n" + installed);
        findings.expect(wxtest::ProgramWorld::dpkgList().empty(), "dpkg lists:\n" + wxtest::ProgramWorld::dpkgList());

        const wxtest::RunResult releases = world.run(plus({"list", "talvo"}, source));
        findings.expect(contains(releaseLine(releases.out, "TALVO_18_0_2"), "(currently installed)"),
                        "list talvo", &releases);

        const std::string database = wxtest::ProgramWorld::rpmDatabase();
        const wxtest::RunResult again = world.run(plus({"install", "talvo", "--components", "base"}, source));
        findings.expect(again.status == 1 && contains(again.out, "\nERROR: " + alreadyInstalled()), "second install",
                        &again);
        const wxtest::RunResult add = world.run(plus({"add", "talvo", "--components", "base"}, source));
        findings.expect(add.status == 0, "add", &add);
        findings.expect(database == wxtest::ProgramWorld::rpmDatabase(), "the rpm database changed");
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// Runs that stop before anything is installed, on a fresh system: their
// answer, and the package-manager configuration put back on every way out
// unless --skip-cleanup keeps it.
TEST(Installation, DISABLED_RunsThatInstallNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> args;   // the world's source is added unless the case names one
        std::vector<std::string> env;
        int status;
        std::vector<std::string> output;   // in the output or the log, each
        bool listFileStays;
    };
    const std::string notInstalled = Messages::get("err_no_installed_product");
    const std::vector<Case> cases = {
        {"unknown selector", {"install", "nosuch"}, {}, 1, {"\nERROR: Selector 'nosuch' does not match any product"}, false},
        {"unreachable source",
         {"install", "talvo", "--source", "http://127.0.0.1:1/"},
         {},
         1,
         {"\nERROR: ", "products.inf3"},
         false},
        {"critical examination",
         {"install", "talvo", "--components", "base,panel"},
         {"SAMPLE_EXAMINE_RESULT=2"},
         1,
         {"\nERROR: " + Messages::get("examine_unpassed"), "Panel prerequisites",
          "The panel's port is taken by another service."},
         false},
        {"components listing", {"list", "TALVO_18_0_2", "--components"}, {}, 0,
         {componentLine("base", "install", "Talvo core services")}, false},
        {"custom type, legacy options",
         {"--installation-type", "Custom", "--select-release-latest"},
         {},
         1,
         {"\nERROR: " + Messages::get("err_custom_installation_in_non_interactive_mode")},
         false},
        {"unknown component",
         {"install", "talvo", "--components", "nosuch"},
         {},
         1,
         {"Warning: following component(s) not found in product talvo:  'nosuch'", notInstalled},
         false},
        {"kept configuration after a failure",
         {"install", "talvo", "--components", "base,panel", "--skip-cleanup"},
         {"SAMPLE_EXAMINE_RESULT=2"},
         1,
         {"\nERROR: " + Messages::get("examine_unpassed")},
         true},
    };
    const std::string result = wxtest::inPrivateHost({}, [&] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::string status = wxtest::ProgramWorld::dpkgStatus();
        for (const Case& c : cases) {
            std::vector<std::string> args = c.args;
            bool sourceGiven = false;
            for (const std::string& arg : args) sourceGiven = sourceGiven || arg == "--source";
            if (!sourceGiven) args.insert(args.end(), {"--source", world.url()});
            const std::string::size_type from = logSize();
            const wxtest::RunResult run = world.run(args, c.env);
            const std::string seen = run.out + logSince(from);
            bool outputSeen = true;
            for (const std::string& part : c.output) outputSeen = outputSeen && contains(seen, part);
            findings.expect(run.status == c.status && outputSeen, c.name, &run);
            findings.expect(wxtest::exists(DebianAPTConfigurator::kListFile) == c.listFileStays,
                            std::string(c.name) + ": the list file " + (c.listFileStays ? "went" : "stayed"));
        }
        findings.expect(status == wxtest::ProgramWorld::dpkgStatus(), "the dpkg status changed");
        findings.expect(wxtest::ProgramWorld::rpmList().empty(), "rpm installed something");
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The program started in the background, its output into a file.
class BackgroundRun {
public:
    BackgroundRun(const std::vector<std::string>& args, const std::string& outputPath) {
        std::vector<std::string> argv = {wxtest::binaryPath()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& arg : argv) pointers.push_back(&arg[0]);
        pointers.push_back(nullptr);
        child = fork();
        if (child == 0) {
            const int fd = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) _exit(126);
            execv(pointers[0], pointers.data());
            _exit(127);
        }
    }
    ~BackgroundRun() {
        if (child <= 0 || finished) return;
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    pid_t pid() const { return child; }
    // The exit status, or -1 when the program still runs after `seconds`.
    int wait(double seconds) {
        int status = 0;
        const bool ended = wxtest::waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, seconds);
        if (!ended) return -1;
        finished = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t child = -1;
    bool finished = false;
};

// Whether a process whose command line holds every word runs.
bool processRuns(const std::vector<std::string>& words) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string line;
        try {
            line = wxtest::readFile(entry.path().string() + "/cmdline");
        } catch (const std::exception&) {
            continue;
        }
        std::replace(line.begin(), line.end(), '\0', ' ');
        bool all = !line.empty();
        for (const std::string& word : words) all = all && contains(line, word);
        if (all) return true;
    }
    return false;
}

// Ctrl-C while apt-get fetches a package that nginx sends slowly: the run
// stops at once, installs nothing and leaves no APT file behind; the next
// run takes the lock and installs.
TEST(Installation, DISABLED_InterruptedWhileAPackageArrives) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::string status = wxtest::ProgramWorld::dpkgStatus();
        world.trickle("talvo/18.0.2/dist-debian-12-x86_64/talvo-panel_18.0.2-1_all.deb", "8");
        wxtest::TempDir scratch;
        const std::vector<std::string> args = {"install", "talvo", "--components", "base,panel", "--source", world.url()};
        {
            BackgroundRun run(args, scratch / "output");
            findings.expect(wxtest::waitUntil([] { return processRuns({"apt-get", " install "}); }, 120),
                            "apt-get install never ran");
            sleepSeconds(1);
            kill(run.pid(), SIGINT);
            const int exit = run.wait(20);
            const std::string output = wxtest::readFile(scratch / "output");
            findings.expect(exit == 1 && contains(output, Messages::get("user_canceled")),
                            "interrupted run: " + std::to_string(exit) + "\n" + output);
        }
        findings.expect(status == wxtest::ProgramWorld::dpkgStatus(), "the dpkg status changed");
        findings.expect(!wxtest::exists(DebianAPTConfigurator::kListFile), "the list file stayed");
        findings.expect(wxtest::AptWorld::filesBelow(DebianAPTConfigurator::kKeyringDirectory).empty(),
                        "keyrings stayed");

        world.trickle("");
        const wxtest::RunResult next = world.run(args);
        findings.expect(next.status == 0 && contains(wxtest::ProgramWorld::dpkgList(), "talvo-panel 18.0.2-1"),
                        "the next run", &next);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// A calling program gets XML answers: the ok answer for an installation, and
// a failure as an error answer with exit status 0.
TEST(Installation, DISABLED_XmlAnswers) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        wxtest::ProgramWorld world;
        const std::vector<std::string> args = {"install", "talvo", "--components", "base,panel", "--xml",
                                               "--source", world.url()};
        const wxtest::RunResult failure = world.run(args, {"SAMPLE_EXAMINE_RESULT=2"});
        findings.expect(failure.status == 0 && contains(failure.out, "<wendrix status=\"error\"") &&
                            contains(failure.out, Messages::get("examine_unpassed")),
                        "failure", &failure);
        const wxtest::RunResult success = world.run(args);
        findings.expect(success.status == 0 && contains(success.out, "<wendrix status=\"install_ok\""), "success",
                        &success);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

} // namespace
