// Installers that meet: a run that starts while, or right after, another
// one ran, in one private host and one world, judged by what a status
// client and the other runs see.

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/lock.h"
#include "messages/messages.h"
#include "program_world.h"
#include "support/background_run.h"
#include "support/held_call.h"
#include "support/installer_runs.h"
#include "support/private_host.h"
#include "support/test_support.h"

namespace {

using wxtest::contains;
using wxtest::Findings;
using wxtest::ProgramWorld;

bool statusServerRuns() { return Lock::test(Lock::SLOT_STATUS_SERVER) != 0; }

// The status server's answer to a request without a cookie, or why none came.
std::string askStatus() {
    try {
        wxtest::TcpClient client(10108, 5);
        client.send("<status/>");
        client.halfClose();
        return client.receiveAll(5);
    } catch (const std::exception& e) {
        return std::string("no answer: ") + e.what();
    }
}

// Another program listening on the status server's port while it lives.
class PortTaken {
public:
    explicit PortTaken(int port) : fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (fd < 0 || ::bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 5) != 0) {
            if (fd >= 0) ::close(fd);
            throw std::runtime_error("cannot listen on port " + std::to_string(port));
        }
    }
    ~PortTaken() { ::close(fd); }
    PortTaken(const PortTaken&) = delete;
    PortTaken& operator=(const PortTaken&) = delete;

private:
    int fd;
};

struct EarlierRunRow {
    const char* name;
    std::vector<std::string> earlier;   // the run before, to its end
    bool queryStatus;                   // asked by --query-status, else by a status client
    bool earlierServerCannotListen;     // the port taken while the earlier run runs
};

// The end of one run is not the end of the next: a run that starts after
// another one finished (or failed) has a status server that answers its
// own progress, and stays up for it, whoever asks first while it still
// reads the catalogue (here slowed down). What the rows find, "" when
// nothing.
std::string nextRunAfterEarlierOnes(const std::vector<EarlierRunRow>& rows) {
    return wxtest::inPrivateHost({}, [&rows] {
        Findings findings;
        // One world for the rows: each row's earlier run leaves the segment
        // as the row needs it.
        ProgramWorld world;
        for (const EarlierRunRow& row : rows) {
            const std::string name = row.name;
            std::vector<std::string> earlier = row.earlier;
            earlier.insert(earlier.end(), {"--source", world.url()});
            {
                std::unique_ptr<PortTaken> taken;
                if (row.earlierServerCannotListen) taken = std::make_unique<PortTaken>(10108);
                world.run(earlier);
            }
            findings.expect(!statusServerRuns(), name + ": the earlier run's status server still runs");
            world.trickle("products.inf3", "150");
            const wxtest::TempDir scratch;
            wxtest::BackgroundRun next({"list", "talvo", "--source", world.url()}, scratch / "output");
            const bool started = wxtest::waitUntil(statusServerRuns, 20);
            findings.expect(started, name + ": the next run started no status server");
            if (started) {
                std::string answer;
                if (row.queryStatus) {
                    const wxtest::RunResult query = world.run({"--query-status"});
                    answer = query.out;
                    findings.expect(contains(answer, "BUSY: "), name + ": --query-status did not see the run", &query);
                } else {
                    answer = askStatus();
                }
                findings.expect(!contains(answer, "finished") && !contains(answer, "failed"),
                                name + ": the next run is shown finished:\n" + answer);
                findings.expect(!contains(answer, "id=\"inst\"") && !contains(answer, "Installing") &&
                                    !contains(answer, "Overall progress"),
                                name + ": the next run is shown at the earlier run's stage:\n" + answer);
                // The catalogue still trickles in: the run goes on, and so
                // does its server.
                findings.expect(next.wait(1) == -1, name + ": the next run ended before the check");
                findings.expect(statusServerRuns(), name + ": the next run's status server went");
                const std::string progress = askStatus();
                findings.expect(contains(progress, "<progress"), name + ": no progress answer: " + progress);
            }
            // The catalogue comes in to its end: nginx restarts on a change
            // of its configuration, which would cut the download.
            const int status = next.wait(60);
            findings.expect(status == 0, name + ": the next run ended with " + std::to_string(status) + ":\n" +
                                             wxtest::readFile(scratch / "output"));
            world.trickle("");
            wxtest::stopStatusServerAndWait();
        }
        return findings.result();
    });
}

TEST(ConcurrentRuns, TheEndOfAnEarlierRunIsNotAnsweredForTheNext) {
    EXPECT_EQ("", nextRunAfterEarlierOnes({
                      {"after a success", {"install", "talvo", "--components", "base"}, false, false},
                      {"after a failure", {"install", "talvo", "--components", "no-such-component"}, false, false},
                  }));
}

TEST(ConcurrentRuns, AQueryOrAServerlessEarlierRunLeavesTheNextRunAlone) {
    EXPECT_EQ("", nextRunAfterEarlierOnes({
                      {"--query-status after a success", {"install", "talvo", "--components", "base"}, true, false},
                      // Its server could not serve, and left the segment as
                      // the run left it: installing.
                      {"a status client after a run without a server",
                       {"install", "talvo", "--components", "base"},
                       false,
                       true},
                  }));
}

} // namespace

namespace {

std::string rootHome() {
    const struct passwd* root = getpwuid(0);
    return root == nullptr || root->pw_dir == nullptr ? std::string("/root") : std::string(root->pw_dir);
}

const char kLogFile[] = "/var/log/talvo/install/wendrix3.log";

struct MadeMeanwhileRow {
    const char* name;
    std::vector<std::string> args;   // "{URL}" for the source
    // Held at the call that makes the path, which another process makes
    // meanwhile: a directory (mkdir), or a link to the log (symlink).
    std::vector<long> calls;
    std::string path;
    // The output that says the run got past it, for a run that serves
    // until asked to end; "" for a run judged by its end.
    std::string passed;
};

// A run that makes a directory or a link finds it made by another process
// between its look and its making (as two runs starting at once in a
// fresh home do): what it wanted is there, and the run goes on without a
// word about it.
std::string madeMeanwhile(const std::vector<MadeMeanwhileRow>& rows) {
    return wxtest::inPrivateHost({}, [&rows] {
        Findings findings;
        for (const MadeMeanwhileRow& row : rows) {
            const std::string name = row.name;
            ProgramWorld world;
            std::vector<std::string> args;
            for (const std::string& arg : row.args) args.push_back(arg == "{URL}" ? world.url() : arg);
            const wxtest::TempDir scratch;
            wxtest::HeldCallRun run(args, scratch / "output", {row.calls, row.path});
            const bool held = run.waitHeld(60);
            findings.expect(held, name + ": the run never made " + row.path + ":\n" + wxtest::readFile(scratch / "output"));
            const bool link = std::find(row.calls.begin(), row.calls.end(), SYS_symlinkat) != row.calls.end();
            if (held)
                findings.expect((link ? ::symlink(kLogFile, row.path.c_str()) : ::mkdir(row.path.c_str(), 0700)) == 0,
                                name + ": cannot make " + row.path);
            run.release();
            int status = -1;
            if (!row.passed.empty()) {
                const auto passed = [&] { return contains(wxtest::readFile(scratch / "output"), row.passed); };
                wxtest::waitUntil([&] { return passed() || (status = run.wait(0)) >= 0; }, 90);
                findings.expect(passed(), name + ": the run did not get to \"" + row.passed + "\"");
                if (status < 0) ::kill(run.pid(), SIGTERM);
            }
            if (status < 0) status = run.wait(90);
            const std::string output = wxtest::readFile(scratch / "output");
            findings.expect(!contains(output, "Failed to create the directory") && !contains(output, "Unable to create"),
                            name + ": the run complained about what was made meanwhile:\n" + output);
            if (row.passed.empty())
                findings.expect(status == 0, name + ": the run ended with " + std::to_string(status) + ":\n" + output);
            wxtest::stopStatusServerAndWait();
        }
        return findings.result();
    });
}

TEST(ConcurrentRuns, WhatAnotherRunMakesMeanwhileIsTakenAsMade) {
    const std::string home = rootHome();
    EXPECT_EQ("", madeMeanwhile({
                      {"the log's link in /tmp",
                       {"list", "talvo", "--source", "{URL}"},
                       {SYS_symlink, SYS_symlinkat},
                       "/tmp/wendrix3.log",
                       ""},
                      {"the web interface's certificate",
                       {"--web-interface", "--with-ssl", "--disable-browser", "--source", "{URL}"},
                       {SYS_mkdir, SYS_mkdirat},
                       home + "/.wendrix",
                       "Web interface is now started."},
                      // At its end, under the lock: the other run has not
                      // come to its lock test yet.
                      {"an installation recording its patches",
                       {"install", "talvo", "--components", "base,panel", "--options", "server_name=race.example.org",
                        "--source", "{URL}"},
                       {SYS_mkdir, SYS_mkdirat},
                       home + "/.wendrix",
                       ""},
                  }));
}

// The banner line of a run of the built program with these arguments.
std::string commandLineLogged(const std::vector<std::string>& args) {
    std::string line = "Command line arguments: " + wxtest::binaryPath();
    for (const std::string& arg : args) line += " " + arg;
    return line + " \n";
}

// --truncate-log empties the log of the runs before, never of the run that
// holds the lock: a run that looked for another installer before that one
// took the lock, and opens the log after, leaves it as it is (and is
// refused as busy); alone, it starts the log afresh with its own lines.
TEST(ConcurrentRuns, TruncateLogNeverEmptiesTheLogOfTheRunHoldingTheLock) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        Findings findings;
        ProgramWorld world;
        const std::vector<std::string> earlier = {"list", "talvo", "--source", world.url()};
        world.run(earlier);
        const wxtest::TempDir scratch;
        const std::vector<std::string> truncating = {"list", "talvo", "--source", world.url(), "--truncate-log"};
        {
            wxtest::HeldCallRun clearing(truncating, scratch / "clearing", {{SYS_open, SYS_openat}, kLogFile});
            findings.expect(clearing.waitHeld(60), "the run never opened the log");
            world.trickle("products.inf3", "200");
            const std::vector<std::string> holding = {"list", "talvo", "--source", world.url(), "--debug"};
            wxtest::BackgroundRun holder(holding, scratch / "holder");
            findings.expect(wxtest::waitUntil([&] { return Lock::test(Lock::SLOT_INSTALLER) == holder.pid(); }, 30),
                            "the other run never took the lock");
            clearing.release();
            const int cleared = clearing.wait(60);
            findings.expect(cleared == 1 && contains(wxtest::readFile(scratch / "clearing"),
                                                     Messages::get("status_locked_by_another")),
                            "the truncating run is not refused as busy: " + std::to_string(cleared) + "\n" +
                                wxtest::readFile(scratch / "clearing"));
            const std::string log = ProgramWorld::logSince(0);
            findings.expect(contains(log, commandLineLogged(holding)),
                            "the log of the run that holds the lock was emptied:\n" + log);
            // To its end before nginx restarts for the change, which would cut it.
            findings.expect(holder.wait(90) == 0, "the run that holds the lock:\n" + wxtest::readFile(scratch / "holder"));
            world.trickle("");
            wxtest::stopStatusServerAndWait();
        }
        const wxtest::RunResult alone = world.run(truncating);
        findings.expect(alone.status == 0, "the truncating run alone", &alone);
        const std::string log = ProgramWorld::logSince(0);
        findings.expect(log.find("Command line arguments: ") == log.find(commandLineLogged(truncating)) &&
                            contains(log, Messages::get("Wendrix")),
                        "the truncating run alone does not begin the log with its own lines:\n" + log);
        return findings.result();
    });
    EXPECT_EQ("", result);
}

} // namespace
