// Installers that meet: a run that starts while, or right after, another
// one ran, in one private host and one world, judged by what a status
// client and the other runs see.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/lock.h"
#include "program_world.h"
#include "support/background_run.h"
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
