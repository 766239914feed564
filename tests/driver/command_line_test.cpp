// The command-line driver's answers through the built program over the
// sample source's directory: one table of command lines with their exit
// status and what standard output must hold; and the status server of its
// runs, which ends with each run however it ends.

#include <csignal>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/lock.h"
#include "core/unique_fd.h"
#include "core/util.h"
#include "messages/messages.h"
#include "program_world.h"
#include "reports/status_server.h"
#include "support/background_run.h"
#include "support/installer_runs.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sample_source.h"
#include "support/test_support.h"

namespace {

using wxtest::kDeclaration;

struct CommandCase {
    std::vector<std::string> args;   // "--source <sample>/" is added
    int status;
    std::vector<std::string> output;   // parts standard output holds, in this order
};

std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += arg + " ";
    return text;
}

// "" when the run matched the case, else what went wrong.
std::string mismatch(const CommandCase& c, const wxtest::RunResult& run) {
    std::string problems;
    if (run.status != c.status) problems += "exit status " + std::to_string(run.status) + "\n";
    std::string::size_type at = 0;
    for (const std::string& part : c.output) {
        const std::string::size_type found = run.out.find(part, at);
        if (found == std::string::npos) {
            problems += "missing (in order): " + part + "\n";
            continue;
        }
        at = found + part.size();
    }
    return problems.empty() ? problems : joined(c.args) + "\n" + problems + "output:\n" + run.out + run.err;
}

class CommandLine : public ::testing::Test {
protected:
    // Each run stopped its status server before it ended.
    void TearDown() override { EXPECT_EQ(0, Lock::test(Lock::SLOT_STATUS_SERVER)); }

    static void runCases(const std::vector<CommandCase>& cases) {
        for (const CommandCase& c : cases) {
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"--source", wxtest::sampleSourceDirectory() + "/"});
            EXPECT_EQ("", mismatch(c, wxtest::runWendrix(args)));
        }
    }
};

TEST_F(CommandLine, SelectionListings) {
    runCases({
        // An action that needs releases, without any selector.
        {{"--show-os-list"}, 1, {"\nERROR: You did not select any product version.\n"}},
        {{"--show-installation-types"}, 1, {"\nERROR: You did not select any product version.\n"}},
        {{"--show-os-list", "--select-release-latest"},
         0,
         {"     Debian12: debian-12-x86_64.xml\n      CentOS7: centos-7-x86_64.xml\n"}},
        {{"--show-os-list", "--select-release-latest", "--enable-xml-output"},
         0,
         {"status=\"error\"", "cannot be used at once."}},
        // A release the catalogue lacks still gets the list of releases.
        {{"--show-releases", "--select-release-id", "NOSUCH"}, 0, {"--- prod_id  release_id", "\ntalvo        TALVO_18_0_2 "}},
        {{"--show-installation-types", "--select-release-latest"},
         0,
         {"Installation types for Talvo:\n    Typical - ", "    Full - Install all components.\n",
          "    Custom - Custom components selection."}},
        // A release id names its own product.
        {{"list", "OVQ_4_2_1", "--presets"}, 0, {"Installation types for OVQ:\n"}},
        {{"list", "TALVO_18_0_2", "--presets", "--xml"},
         0,
         {kDeclaration + "<wendrix status=\"ok\"><products><product id=\"talvo\" name=\"Talvo\"><installation_types>"
                         "<type name=\"Typical\" "}},
    });
}

// The processes of the case that run the program (the status server's
// daemon is a copy of it with the same command line).
std::vector<std::string> programProcesses() {
    const std::string program = wxtest::binaryPath() + " ";
    std::vector<std::string> found;
    for (const std::string& process : wxtest::processesOfTheCase())
        if (wxtest::contains(process, " " + program)) found.push_back(process);
    return found;
}

bool statusPortAnswers() {
    const UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(kStatusServerPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return connect(fd.get(), reinterpret_cast<struct sockaddr*>(&address), sizeof address) == 0;
}

struct WayOut {
    const char* name;
    std::vector<std::string> args;  // the source is added
    int signal;                     // sent while a package arrives slowly; 0: none
    int status;
};

// Every way a run ends stops its status server before the program exits:
// a look, a failure, an installation, Ctrl-C on the rpm road. Right after
// the exit nothing holds the server's slot or listens on its port, and no
// process of the program runs.
TEST(CommandLineRun, EveryRunStopsItsStatusServer) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::Findings findings;
        wxtest::ProgramWorld world;
        const std::string slowPackage = "talvo/18.0.2/dist-centos-7-x86_64/talvo-panel-18.0.2-1.noarch.rpm";
        world.replaceInServed("talvo/18.0.2/centos-7-x86_64.xml", " repodata=\"yes\"", "");
        const std::vector<WayOut> ways = {
            {"a listing", {"list"}, 0, 0},
            {"a failed listing", {"list", "nosuch"}, 0, 1},
            {"an installation", {"install", "talvo", "--components", "base"}, 0, 0},
            {"Ctrl-C on the rpm road",
             {"install", "talvo", "--components", "base,panel", "--override-os-vendor", "CentOS",
              "--override-os-version", "7", "--override-os-arch", "x86_64"},
             SIGINT,
             1},
        };
        wxtest::TempDir scratch;
        for (const WayOut& way : ways) {
            std::vector<std::string> args = way.args;
            args.insert(args.end(), {"--source", world.url()});
            int status = -1;
            std::string output;
            if (way.signal == 0) {
                const wxtest::RunResult run = world.run(args);
                status = run.status;
                output = run.out + run.err;
            } else {
                world.trickle(slowPackage, "8");
                const auto from = wxtest::ProgramWorld::logSize();
                wxtest::BackgroundRun run(args, scratch / "output");
                const bool arriving = wxtest::waitUntil(
                    [&] { return wxtest::contains(wxtest::ProgramWorld::logSince(from), "talvo-panel-18.0.2-1"); }, 120);
                findings.expect(arriving && Lock::test(Lock::SLOT_STATUS_SERVER) != 0,
                                std::string(way.name) + ": no download beside a status server");
                sleepSeconds(1);
                run.signal(way.signal);
                status = run.wait(30);
                output = wxtest::readFile(scratch / "output");
                world.trickle("");
            }
            const bool cancelled = way.signal == 0 || wxtest::contains(output, Messages::get("user_canceled"));
            findings.expect(status == way.status && cancelled,
                            std::string(way.name) + ": status " + std::to_string(status) + "\n" + output);
            findings.expect(Lock::test(Lock::SLOT_STATUS_SERVER) == 0, std::string(way.name) + ": a server holds its slot");
            findings.expect(!statusPortAnswers(), std::string(way.name) + ": the status port answers");
            const std::vector<std::string> left = programProcesses();
            findings.expect(left.empty(), std::string(way.name) + ": still running:\n" + wxtest::joinedLines(left));
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

// The status server's answer to a request without a cookie; "" when no
// server answers.
std::string askStatus() {
    try {
        wxtest::TcpClient client(kStatusServerPort, 0.1);
        client.send("<status/>");
        client.halfClose();
        return client.receiveAll(5);
    } catch (const std::exception&) {
        return "";
    }
}

struct WatchedRun {
    const char* name;
    std::vector<std::string> args;   // the source is added
    int signal;                      // sent once the watcher saw the run under way; 0: none
    bool watcherStays;               // else it stops asking once it saw the run under way
    int status;
    std::vector<std::string> end;    // what the watcher's last answer holds, in this order
};

// A program watching a run through the status port learns how the run
// ended: the last answer it gets is the run's end, finished, or failed
// with the failure's text. The server still goes with its run: right after
// the program's exit nothing holds its slot or listens on its port, also
// when the watcher left before the end. (A listing that succeeds writes no
// end: it installs nothing.)
TEST(CommandLineRun, AWatcherLearnsHowTheRunEnded) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::Findings findings;
        wxtest::ProgramWorld world;
        const std::vector<WatchedRun> rows = {
            {"an installation", {"install", "talvo", "--components", "base"}, 0, true, 0,
             {"<progress finished=\"true\"><stage "}},
            {"a failed listing", {"list", "nosuch"}, 0, true, 1,
             {"<progress finished=\"true\" failed=\"true\"><error>", "nosuch", "</error><stage "}},
            {"Ctrl-C", {"list", "talvo"}, SIGINT, true, 1,
             {"<progress finished=\"true\" failed=\"true\"><error>", Messages::get("user_canceled"), "</error>"}},
            {"a watcher that leaves", {"add", "talvo", "--components", "panel"}, 0, false, 0, {}},
        };
        wxtest::TempDir scratch;
        for (const WatchedRun& row : rows) {
            const std::string name = row.name;
            std::vector<std::string> args = row.args;
            args.insert(args.end(), {"--source", world.url()});
            // The catalogue comes slowly: the run is under way a while.
            world.trickle("products.inf3", "150");
            wxtest::BackgroundRun run(args, scratch / "output");
            std::string last;
            bool underWay = false;
            int status = -1;
            for (int round = 0; round < 600 && status == -1; ++round) {
                if (row.watcherStays || !underWay) {
                    const std::string answer = askStatus();
                    if (wxtest::contains(answer, "<progress")) last = answer;
                    if (!underWay && wxtest::contains(answer, "<progress") && !wxtest::contains(answer, "finished")) {
                        underWay = true;
                        if (row.signal != 0) run.signal(row.signal);
                    }
                }
                status = run.wait(0.1);
            }
            world.trickle("");
            const std::string output = wxtest::readFile(scratch / "output");
            findings.expect(underWay, name + ": the watcher never saw the run under way");
            findings.expect(status == row.status, name + ": status " + std::to_string(status) + "\n" + output);
            std::string::size_type at = 0;
            for (const std::string& part : row.end) {
                const std::string::size_type found = last.find(part, at);
                findings.expect(found != std::string::npos,
                                name + ": the last answer lacks (in order) " + part + ":\n" + last);
                if (found != std::string::npos) at = found + part.size();
            }
            if (row.end.empty())
                findings.expect(!wxtest::contains(last, "finished"), name + ": the watcher saw an end:\n" + last);
            findings.expect(Lock::test(Lock::SLOT_STATUS_SERVER) == 0, name + ": a server holds its slot");
            findings.expect(!statusPortAnswers(), name + ": the status port answers");
            const std::vector<std::string> left = programProcesses();
            findings.expect(left.empty(), name + ": still running:\n" + wxtest::joinedLines(left));
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

} // namespace
