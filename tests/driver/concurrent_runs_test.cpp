// Installers that meet: a run that starts while, or right after, another
// one ran, in one private host and one world, judged by what a status
// client and the other runs see.

#include <string>
#include <vector>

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

// The end of one run is not the end of the next: a run that starts after
// another one finished (or failed) has a status server that answers its
// own progress, and stays up for it, whoever asks first while it still
// reads the catalogue (here slowed down).
TEST(ConcurrentRuns, AnEarlierRunsEndDoesNotEndTheNextRunsStatusServer) {
    struct Row {
        const char* name;
        std::vector<std::string> earlier;   // the run before, to its end
        bool queryStatus;                   // asked by --query-status, else by a status client
    };
    const std::vector<Row> rows = {
        {"after a success, a status client", {"install", "talvo", "--components", "base"}, false},
        {"after a failure, a status client", {"install", "talvo", "--components", "no-such-component"}, false},
        {"after a success, --query-status", {"install", "talvo", "--components", "base"}, true},
    };
    const std::string result = wxtest::inPrivateHost({}, [&rows] {
        Findings findings;
        for (const Row& row : rows) {
            ProgramWorld world;
            const std::string name = row.name;
            std::vector<std::string> earlier = row.earlier;
            earlier.insert(earlier.end(), {"--source", world.url()});
            world.run(earlier);
            findings.expect(!statusServerRuns(), name + ": the earlier run's status server still runs");
            world.trickle("products.inf3", "100");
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
                // The catalogue still trickles in: the run goes on, and so
                // does its server.
                findings.expect(next.wait(1) == -1, name + ": the next run ended before the check");
                findings.expect(statusServerRuns(), name + ": the next run's status server went");
                const std::string progress = askStatus();
                findings.expect(contains(progress, "<progress"), name + ": no progress answer: " + progress);
            }
            world.trickle("");
            const int status = next.wait(60);
            findings.expect(status == 0, name + ": the next run ended with " + std::to_string(status) + ":\n" +
                                             wxtest::readFile(scratch / "output"));
        }
        return findings.result();
    });
    EXPECT_EQ("", result);
}

} // namespace
