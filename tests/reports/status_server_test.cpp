#include <chrono>
#include <csignal>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "config/config_records.h"
#include "core/run_records.h"
#include "core/error.h"
#include "core/lock.h"
#include "core/progress.h"
#include "core/unique_fd.h"
#include "messages/messages.h"
#include "reports/status_reporter.h"
#include "reports/status_server.h"
#include "support/installer_runs.h"
#include "support/log_capture.h"
#include "support/private_host.h"
#include "support/processes.h"

namespace {

// The server's refusals, as its clients know them.
const std::string kParseError = "<error text=\"error parse request\" />";
const std::string kNoCookie = "<error text=\"not specified secure cookie in request\" />";
const std::string kBadCookie = "<error text=\"secure cookie don't match\" />";

const std::string kFreshProgress =
    "<progress><stage stage=\"0\" stage_n=\"0\" id=\"\" title=\"\" /><step step=\"0\" step_n=\"0\" id=\"\" title=\"\" />"
    "</progress>";

bool segmentExists() { return shmget(STATUS_SEGMENT_KEY, 0, 0) >= 0; }

// The status block as a new process finds it: an earlier case of the same
// process may have left its stage or a cookie there.
struct FreshStatusBlock {
    FreshStatusBlock() {
        StatusSharedMemory view;
        *view.data() = StatusBlock{};
    }
};

bool serverRuns() { return Lock::test(Lock::SLOT_STATUS_SERVER) != 0; }

// Whatever a test does, its server is gone when it ends: the daemon holds
// the result pipe of the test's child open.
class ServerStopper {
public:
    ~ServerStopper() {
        const pid_t server = Lock::test(Lock::SLOT_STATUS_SERVER);
        if (server == 0) return;
        kill(server, SIGTERM);
        if (!wxtest::waitUntil([] { return !serverRuns(); }, 10)) kill(server, SIGKILL);
    }
};

// Runs the body in a private network namespace beside a freshly started
// status server.
std::string withServer(const std::string& cookie, const std::function<std::string()>& body) {
    return wxtest::inPrivateHost({}, [&] {
        ServerStopper stopper;
        const StatusServer server = startStatusServer(cookie);
        return body();
    });
}

std::string exchange(const std::string& request) { return wxtest::tcpExchange(kStatusServerPort, request); }

// A request and the answer it must get.
struct Case {
    const char* request;
    std::string answer;
};

// Each request on its own connection to a server with the cookie; the
// requests whose answers differ, with what they got.
std::string mismatches(const std::string& cookie, const std::vector<Case>& cases) {
    return withServer(cookie, [&] {
        std::string result;
        for (const Case& c : cases) {
            const std::string answer = exchange(c.request);
            if (answer != c.answer) result += std::string("request '") + c.request + "' got '" + answer + "'\n";
        }
        return result;
    });
}

// The server leaves the service manager's control groups: only the
// sandbox's fake tree sees that.
class StatusServerTest : public ::testing::Test {};

TEST_F(StatusServerTest, AnswersEachRequestAsTheProtocolSays) {
    const std::vector<Case> cases = {
        {"", kParseError},
        {"   \n", kParseError},
        {"<a><b></a>", kParseError},
        {"<status />", kFreshProgress},
        {"<?xml version=\"1.0\"?><anything cookie=\"ignored\">text</anything>", kFreshProgress},
    };
    EXPECT_EQ("", mismatches("", cases));
}

TEST_F(StatusServerTest, ChecksTheCookieWhenOneIsSet) {
    const std::vector<Case> cases = {
        {"<status />", kNoCookie},
        {"<?xml version=\"1.0\"?>", kNoCookie},
        {"<status cookie=\"\" />", kBadCookie},
        {"<status cookie=\"S3cret-Cookie\" />", kBadCookie},
        {"<status cookie=\"s3cret-cookie \" />", kBadCookie},
        {"<status><inner cookie=\"s3cret-cookie\" /></status>", kNoCookie},
        {"<status cookie=\"s3cret-cookie\" />", kFreshProgress},
        {"<other cookie='s3cret-cookie'/>", kFreshProgress},
        {"not xml", kParseError},
    };
    EXPECT_EQ("", mismatches("s3cret-cookie", cases));
}

TEST_F(StatusServerTest, ReportsStageAndStepOfTheSegment) {
    const std::string answer = withServer("", [] {
        Progress().stage(3, 2);
        // TinyXML quotes a value that holds a double quote with single quotes.
        Progress().step("pkg-a", "Downloading a<b> & \"c\"");
        return exchange("<q/>");
    });
    EXPECT_EQ("<progress><stage stage=\"3\" stage_n=\"4\" id=\"download\" title=\"" +
                  Messages::get("progress_stage_download") +
                  "\" /><step step=\"1\" step_n=\"2\" id=\"pkg-a\" title='Downloading a&lt;b&gt; &amp; &quot;c&quot;' />"
                  "</progress>",
              answer);
}

TEST_F(StatusServerTest, TheFirstClientToSeeAFailureIsTheLastServed) {
    const std::string result = withServer("", [] {
        Progress().stage(4, 1);
        Progress().step("install", "Installing");
        Progress().fail("it broke");
        std::string answer = exchange("<q/>");
        if (!wxtest::waitUntil([] { return !serverRuns(); }, 10)) return answer + "\nserver still runs";
        if (segmentExists()) return answer + "\nsegment still there";
        return answer;
    });
    EXPECT_EQ("<progress finished=\"true\" failed=\"true\"><error>it broke</error>"
              "<stage stage=\"4\" stage_n=\"4\" id=\"inst\" title=\"" +
                  Messages::get("install_start") +
                  "\" /><step step=\"1\" step_n=\"1\" id=\"install\" title=\"Installing\" /></progress>",
              result);
}

TEST_F(StatusServerTest, EndsOnSigtermAndRemovesTheSegment) {
    const std::string result = withServer("", [] {
        const std::string first = exchange("<q/>");
        if (first != kFreshProgress) return "first answer: " + first;
        if (!serverRuns()) return std::string("no holder of slot 1");
        stopStatusServer();
        if (!wxtest::waitUntil([] { return !serverRuns(); }, 10)) return std::string("server still runs");
        return std::string(segmentExists() ? "segment still there" : "stopped");
    });
    EXPECT_EQ("stopped", result);
}

TEST_F(StatusServerTest, AFinishedStatusReportStopsTheServer) {
    const std::string result = withServer("", [] {
        exchange("<q/>");   // the server is up
        Progress().finish();
        std::ostringstream out;
        StatusReporter(0, "x").put(out);
        return std::string(wxtest::waitUntil([] { return !serverRuns(); }, 10) ? "stopped" : "still runs");
    });
    EXPECT_EQ("stopped", result);
}

TEST_F(StatusServerTest, BoundsWhatOneClientCanHold) {
    const std::string result = withServer("", [] {
        std::string log;
        // Too large: read in pieces of 32 bytes, refused past 4096.
        log += "large: " + exchange("<a>" + std::string(4128 - 7, 'x') + "</a>") + "\n";
        // Never finished: answered as unreadable after the time limit.
        {
            wxtest::TcpClient slow(kStatusServerPort);
            slow.send("<q/>");
            log += "slow: " + slow.receiveAll(20) + "\n";
        }
        // The server goes on.
        log += "next: " + exchange("<q/>") + "\n";
        return log;
    });
    EXPECT_EQ(std::string("large: ") + kParseError + "\nslow: " + kParseError + "\nnext: " + kFreshProgress + "\n",
              result);
}

TEST_F(StatusServerTest, ClientsThatLeaveEarlyDoNotEndTheServer) {
    const std::string result = withServer("", [] {
        for (int i = 0; i < 3; ++i) {
            wxtest::TcpClient rude(kStatusServerPort);
            rude.send("<q/>");
            rude.halfClose();
            rude.abort();
        }
        return exchange("<q/>");
    });
    EXPECT_EQ(kFreshProgress, result);
}

TEST_F(StatusServerTest, ServesTwoClientsOneAfterTheOther) {
    const std::string result = withServer("", [] {
        wxtest::TcpClient first(kStatusServerPort);
        wxtest::TcpClient second(kStatusServerPort);
        second.send("<second/>");
        second.halfClose();
        first.send("<first/>");
        first.halfClose();
        return first.receiveAll() + "|" + second.receiveAll();
    });
    EXPECT_EQ(kFreshProgress + "|" + kFreshProgress, result);
}

// A connection to the server from the loopback address `source`, which the
// private host routes like 127.0.0.1: each source is another peer.
UniqueFd connectFrom(const char* source) {
    UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    struct sockaddr_in local = {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    struct sockaddr_in server = {};
    server.sin_family = AF_INET;
    server.sin_port = htons(kStatusServerPort);
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (bind(fd.get(), reinterpret_cast<struct sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd.get(), reinterpret_cast<struct sockaddr*>(&server), sizeof server) != 0)
        return UniqueFd();
    return fd;
}

// What the server sent within the time, followed by "|closed" when it
// closed the connection, else by "|open".
std::string receivedWithin(int fd, double seconds) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        struct pollfd ready = {fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) != 1) return text + "|open";
        char piece[512];
        const ssize_t n = recv(fd, piece, sizeof piece, 0);
        if (n <= 0) return text + "|closed";
        text.append(piece, static_cast<size_t>(n));
    }
}

// Clients that connect and say nothing hold only their own connections: a
// client of another peer is answered within a second while 50 idle ones
// wait; past its cap a peer's newest connection takes the place of its
// oldest one that is still waiting, so that a client that asks from the
// address of a crowd (a program beside it on the same host) gets in.
TEST_F(StatusServerTest, IdleClientsKeepNobodyElseWaiting) {
    const std::string result = withServer("", [] {
        exchange("<q/>");   // the server is up
        std::string log;
        std::vector<UniqueFd> idle;
        const char* peers[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"};
        for (const char* peer : peers)
            for (int i = 0; i < 10; ++i) idle.push_back(connectFrom(peer));
        for (const UniqueFd& fd : idle)
            if (!fd.valid()) return std::string("an idle client could not connect");
        {
            wxtest::TcpClient client(kStatusServerPort);
            client.send("<q/>");
            client.halfClose();
            log += "beside 50 idle: " + client.receiveAll(1) + "\n";
        }
        std::vector<UniqueFd> greedy;
        for (size_t i = 0; i < kMaxStatusConnectionsPerPeer; ++i) greedy.push_back(connectFrom("127.0.0.7"));
        UniqueFd oneMore = connectFrom("127.0.0.7");
        log += "over the peer's cap: " + receivedWithin(oneMore.get(), 1) + "\n";
        log += "the peer's oldest: " + receivedWithin(greedy.front().get(), 0.2) + "\n";
        log += "the peer's newest before: " + receivedWithin(greedy.back().get(), 0.2) + "\n";
        {
            UniqueFd asking = connectFrom("127.0.0.7");
            (void)!send(asking.get(), "<q/>", 4, MSG_NOSIGNAL);
            shutdown(asking.get(), SHUT_WR);
            log += "asking from the full peer: " + receivedWithin(asking.get(), 1) + "\n";
        }
        {
            wxtest::TcpClient client(kStatusServerPort);
            client.send("<q/>");
            client.halfClose();
            log += "beside a full peer: " + client.receiveAll(1) + "\n";
        }
        // The idle ones are answered as unreadable when their time is up.
        log += "idle after the time limit: " + receivedWithin(idle.front().get(), kStatusRequestSeconds + 5) + "\n";
        return log;
    });
    EXPECT_EQ("beside 50 idle: " + kFreshProgress + "\nover the peer's cap: |open\nthe peer's oldest: |closed\n" +
                  "the peer's newest before: |open\nasking from the full peer: " + kFreshProgress +
                  "|closed\nbeside a full peer: " + kFreshProgress + "\nidle after the time limit: " +
                  kStatusAnswerParseError + "|closed\n",
              result);
}

// Eight peers, each at its own cap, fill the whole table with connections
// that sent nothing, or one byte of a request that does not come to its end:
// a client of a ninth address is still answered at once, in the place of the
// oldest of them, which is closed without an answer.
TEST_F(StatusServerTest, AFullTableMakesRoomByClosingTheOldestUnfinishedConnection) {
    for (const char* sent : {"", "<"}) {
        const std::string result = withServer("", [sent] {
            exchange("<q/>");   // the server is up
            std::vector<UniqueFd> waiting;
            for (int peer = 2; peer <= 9; ++peer)
                for (size_t i = 0; i < kMaxStatusConnectionsPerPeer; ++i) {
                    waiting.push_back(connectFrom(("127.0.0." + std::to_string(peer)).c_str()));
                    if (!waiting.back().valid()) return std::string("a waiting client could not connect");
                    if (send(waiting.back().get(), sent, strlen(sent), MSG_NOSIGNAL) < 0)
                        return std::string("a waiting client could not send");
                }
            if (waiting.size() != kMaxStatusConnections) return std::string("the peers do not fill the table");
            // Every connection taken by the server before the newcomer comes.
            if (receivedWithin(waiting.back().get(), 0.5) != "|open") return std::string("the last one was closed");
            std::string log;
            {
                wxtest::TcpClient client(kStatusServerPort);
                client.send("<q/>");
                client.halfClose();
                log += "beside a full table: " + client.receiveAll(2) + "\n";
            }
            log += "oldest: " + receivedWithin(waiting.front().get(), 0.5) + "\n";
            log += "newest: " + receivedWithin(waiting.back().get(), 0.2) + "\n";
            return log;
        });
        EXPECT_EQ("beside a full table: " + kFreshProgress + "\noldest: |closed\nnewest: |open\n", result)
            << "the waiting ones sent '" << sent << "'";
    }
}

// A client whose whole request came with its connection is answered even
// when more connections than the table holds come right behind it, in the
// same batch (the server stopped while they all come).
TEST_F(StatusServerTest, ARequestThatCameWithItsConnectionIsNotPushedOut) {
    const std::string result = withServer("", [] {
        exchange("<q/>");   // the server is up
        const pid_t server = Lock::test(Lock::SLOT_STATUS_SERVER);
        if (!wxtest::stopProcess(server)) return std::string("cannot stop the server");
        wxtest::TcpClient client(kStatusServerPort);
        client.send("<q/>");
        client.halfClose();
        std::vector<UniqueFd> behind;
        for (int peer = 10; peer <= 18; ++peer)
            for (size_t i = 0; i < kMaxStatusConnectionsPerPeer; ++i)
                behind.push_back(connectFrom(("127.0.0." + std::to_string(peer)).c_str()));
        kill(server, SIGCONT);
        if (behind.size() <= kMaxStatusConnections) return std::string("too few behind");
        return client.receiveAll(5);
    });
    EXPECT_EQ(kFreshProgress, result);
}

// A cookie no request can present within the request limit is refused when
// it is set; the longest that fits is presented and accepted.
TEST_F(StatusServerTest, ACookieLongerThanAnyRequestIsRefused) {
    const std::string longest(kMaxStatusCookieBytes, 'c');
    EXPECT_EQ(4082u, longest.size());
    const std::string request = "<a cookie=\"" + longest + "\"/>";
    ASSERT_EQ(kMaxStatusRequestBytes, request.size());
    EXPECT_EQ("", mismatches(longest, {{request.c_str(), kFreshProgress}}));

    const std::string result = wxtest::inPrivateHost({}, [&] {
        ServerStopper stopper;
        try {
            const StatusServer server = startStatusServer(longest + "c");
            return std::string("no error");
        } catch (const error& e) {
            return e.getMessages() + (serverRuns() ? "a server runs" : "");
        }
    });
    EXPECT_EQ("The status cookie of WENDRIX_STATUS_COOKIE is 4083 bytes long; a status request can present at most "
              "4082.\n",
              result);
}

TEST_F(StatusServerTest, StartsAgainRightAfterAStop) {
    const std::string result = withServer("", [] {
        // The server closes this one first, leaving its side in TIME_WAIT.
        {
            wxtest::TcpClient slow(kStatusServerPort);
            slow.send("<q/>");
            slow.receiveAll(20);
        }
        stopStatusServer();
        if (!wxtest::waitUntil([] { return !serverRuns(); }, 10)) return std::string("server still runs");
        const StatusServer again = startStatusServer("");
        return exchange("<q/>");
    });
    EXPECT_EQ(kFreshProgress, result);
}

// How the process that started a server ends.
enum class Ending { handleGoes, exits, killed, exitsBesideAForkedChild };

// Starts a server in a process of its own that then ends as told; what
// follows: whether the server had gone at once when the handle went, or
// within seconds when the process went, and whether it removed the segment.
std::string afterTheStarterEnds(Ending ending) {
    return wxtest::inPrivateHost({}, [ending] {
        ServerStopper stopper;
        int report[2];
        if (pipe(report) != 0) return std::string("no pipe");
        const pid_t starter = fork();
        if (starter < 0) return std::string("no fork");
        if (starter == 0) {
            close(report[0]);
            StatusServer server = startStatusServer("");
            std::string said = exchange("<q/>") == kFreshProgress ? "served" : "not served";
            if (ending == Ending::handleGoes) {
                server.stop();
                said += serverRuns() ? ", still runs after stop()" : ", gone after stop()";
            }
            said += "\n";
            if (ending == Ending::exitsBesideAForkedChild) {
                // A child of the run, such as the rpm transaction, that goes on.
                const pid_t child = fork();
                if (child == 0) {
                    pause();
                    _exit(0);
                }
                said += "child " + std::to_string(child) + "\n";
            }
            (void)!write(report[1], said.data(), said.size());
            if (ending == Ending::killed) pause();
            _exit(0);  // no destructor runs
        }
        close(report[1]);
        char said[128] = {};
        (void)!read(report[0], said, sizeof said - 1);
        close(report[0]);
        if (ending == Ending::killed) kill(starter, SIGKILL);
        waitpid(starter, nullptr, 0);
        const bool gone = wxtest::waitUntil([] { return !serverRuns(); }, 10);
        std::string result = said;
        const std::string::size_type child = result.find("child ");
        if (child != std::string::npos) {
            kill(static_cast<pid_t>(std::stol(result.substr(child + 6))), SIGKILL);
            result.erase(child);
        }
        return result + (gone ? "gone" : "still runs") + (segmentExists() ? ", segment kept" : ", segment removed");
    });
}

TEST_F(StatusServerTest, EndsWithTheProcessThatStartedIt) {
    EXPECT_EQ("served, gone after stop()\ngone, segment removed", afterTheStarterEnds(Ending::handleGoes));
    EXPECT_EQ("served\ngone, segment removed", afterTheStarterEnds(Ending::exits));
    EXPECT_EQ("served\ngone, segment removed", afterTheStarterEnds(Ending::killed));
    EXPECT_EQ("served\ngone, segment removed", afterTheStarterEnds(Ending::exitsBesideAForkedChild));
}

TEST_F(StatusServerTest, ARunningServerIsLeftAlone) {
    wxtest::Holder other([] { new Lock(Lock::SLOT_STATUS_SERVER, false); });
    wxtest::LogCapture log(2);
    const StatusServer server = startStatusServer("the-cookie");
    EXPECT_FALSE(server.started());
    EXPECT_TRUE(log.contains("Server for reporting status is already running: pid=" + std::to_string(other.pid())));
    EXPECT_EQ(other.pid(), Lock::test(Lock::SLOT_STATUS_SERVER));
    // The cookie is stored all the same.
    EXPECT_STREQ("the-cookie", StatusSharedMemory::copy()->cookie);
}

TEST(StatusServerAlarm, StopsAtTheTwentySecondAlarm) {
    const std::string result = wxtest::inChild([] {
        std::string seen;
        for (int i = 1; i <= 22; ++i) {
            onStatusServerAlarm(SIGALRM);
            seen += statusServerStopRequested() ? "S" : ".";
        }
        alarm(0);
        return seen;
    });
    EXPECT_EQ(std::string(21, '.') + "S", result);
}

TEST(StatusServerAnswer, DeepNestingIsAnsweredWithoutCrash) {
    const FreshStatusBlock fresh;
    std::string nested;
    for (int i = 0; i < 585; ++i) nested += "<a>";
    for (int i = 0; i < 585; ++i) nested += "</a>";
    ASSERT_LE(nested.size(), kMaxStatusRequestBytes);
    EXPECT_EQ(kFreshProgress, answerStatusRequest(nested));
    std::string unclosed;
    for (int i = 0; i < 1365; ++i) unclosed += "<a>";
    EXPECT_EQ(kParseError, answerStatusRequest(unclosed));
}

class StatusReporterTest : public ::testing::Test {
protected:
    FreshStatusBlock fresh;
    RunRecords runScope;

    static std::string text(int status, const std::string& message) {
        std::ostringstream out;
        StatusReporter(status, message).put(out);
        return out.str();
    }
};

TEST_F(StatusReporterTest, InStageZeroShowsNoProgressLines) {
    EXPECT_EQ("\nnot running\n\n", text(0, "not running"));
    EXPECT_EQ("\nBUSY: another one\n\n", text(2, "another one"));
}

TEST_F(StatusReporterTest, ShowsStageAndStep) {
    Progress().stage(2, 3);
    Progress().step("resolve", "Resolving dependencies");
    EXPECT_EQ("\nBUSY: busy\n\nOverall progress: 2/4: - " + Messages::get("progress_stage_resolv") +
                  "\nCurrent step: 1/3: - Resolving dependencies\n",
              text(2, "busy"));
}

TEST_F(StatusReporterTest, ShowsTheEnd) {
    Progress().stage(4, 1);
    Progress().step("install", "Installing");
    Progress().fail("disk full");
    const std::string progress = "Overall progress: 4/4: - " + Messages::get("install_start") +
                                 "\nCurrent step: 1/1: - Installing\n";
    EXPECT_EQ("\nm\n\nWendrix failed: disk full\n\n" + progress, text(0, "m"));
    Progress().finish();
    EXPECT_EQ("\nm\n\nWendrix finished. \n\n" + progress, text(0, "m"));
}

TEST_F(StatusReporterTest, WritesTheProgressInsideTheEnvelope) {
    runSwitches().xmlOutput = true;
    runSwitches().xmlStatusPrefix = "query_";
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"
              "<wendrix status=\"query_busy\" error_message=\"locked\">" +
                  kFreshProgress + "</wendrix>\n",
              text(2, "locked"));
}

} // namespace
