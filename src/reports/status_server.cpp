#include "reports/status_server.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tinyxml.h>

#include "core/child_process.h"
#include "core/error.h"
#include "core/lock.h"
#include "core/log.h"
#include "core/progress.h"
#include "messages/messages.h"
#include "core/unique_fd.h"

const char* const kStatusAnswerParseError = "<error text=\"error parse request\" />";
const char* const kStatusAnswerNoCookie = "<error text=\"not specified secure cookie in request\" />";
const char* const kStatusAnswerBadCookie = "<error text=\"secure cookie don't match\" />";

namespace {

// Written by the signal handlers, read by the serving loop.
volatile sig_atomic_t stopFlag = 0;
volatile sig_atomic_t alarmCount = 0;
// Whether a client has been shown the run's progress: someone watches it.
bool progressShown = false;

// The first alarm comes after this many seconds, then one a minute; the
// alarm after kLastAlarm further ones ends the server (3 + 21 * 60 = 1263 s).
constexpr unsigned kFirstAlarmSeconds = 3;
constexpr unsigned kAlarmSeconds = 60;
constexpr int kLastAlarm = 20;

// Compares in time independent of where the texts differ.
bool sameSecret(const std::string& presented, const std::string& expected) {
    if (presented.size() != expected.size()) return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < presented.size(); ++i)
        difference |= static_cast<unsigned char>(presented[i] ^ expected[i]);
    return difference == 0;
}

void setHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;   // no restart: a signal must interrupt accept()
    sigaction(signalNumber, &action, nullptr);
}

error serverError(const char* what) {
    return error(0, 0, 0, 0) << what << strerror(errno);
}

int listenOnStatusPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw serverError("ERROR opening socket: ");
    // Our own earlier server leaves its closed connections in TIME_WAIT on
    // this port; they must not keep the next installation's server out.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(kStatusServerPort);
    if (bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0) {
        const error failure = serverError("ERROR on binding: ");
        close(fd);
        throw failure;
    }
    if (listen(fd, SOMAXCONN) != 0) {
        const error failure = serverError("ERROR listen on socket: ");
        close(fd);
        throw failure;
    }
    return fd;
}

double monotonicSeconds() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One client: its request as it arrives, then the answer as it leaves.
struct Connection {
    UniqueFd socket;
    in_addr_t peer = 0;
    double deadline = 0;
    std::string request;
    std::string answer;
    size_t written = 0;
    bool answering = false;
};

void startAnswer(Connection& connection, const std::string& answer) {
    connection.answer = answer;
    connection.answering = true;
    connection.deadline = monotonicSeconds() + kStatusRequestSeconds;
}

// Takes what the client sent, all that has come (a request whose end is
// there is answered now, and can't be taken for one still coming). False
// when the connection is done with.
bool readSome(Connection& connection) {
    while (!connection.answering) {
        char piece[1024];
        const ssize_t n = recv(connection.socket.get(), piece, sizeof piece, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        if (n == 0) {
            startAnswer(connection, answerStatusRequest(connection.request));
            return true;
        }
        connection.request.append(piece, static_cast<size_t>(n));
        if (connection.request.size() > kMaxStatusRequestBytes) startAnswer(connection, kStatusAnswerParseError);
    }
    return true;
}

// Sends what the client can take. False when the connection is done with:
// the answer is out, or the client went away.
bool writeSome(Connection& connection) {
    const ssize_t n = send(connection.socket.get(), connection.answer.data() + connection.written,
                           connection.answer.size() - connection.written, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
    connection.written += static_cast<size_t>(n);
    return connection.written < connection.answer.size();
}

// The oldest connection whose request is still coming, of the peer (of any
// peer with `anyPeer`); end() when every one is being answered.
std::vector<std::unique_ptr<Connection>>::iterator oldestUnfinished(std::vector<std::unique_ptr<Connection>>& connections,
                                                                    bool anyPeer, in_addr_t peer) {
    auto oldest = connections.end();
    for (auto it = connections.begin(); it != connections.end(); ++it)
        if (!(*it)->answering && (anyPeer || (*it)->peer == peer) &&
            (oldest == connections.end() || (*it)->deadline < (*oldest)->deadline))
            oldest = it;
    return oldest;
}

// Takes the waiting connections. One beyond the cap of its peer, or of all,
// takes the place of the oldest connection of that peer, or of any, whose
// request is still coming (the nearest to being refused anyway), and is
// closed at once when every one of them is being answered: peers that only
// connect, or that send a byte now and then, must not keep out a client that
// asks at once, not even one that shares their address (a program beside
// them on the same host).
void acceptClients(int listener, std::vector<std::unique_ptr<Connection>>& connections) {
    for (;;) {
        struct sockaddr_in address = {};
        socklen_t length = sizeof address;
        UniqueFd fd(accept4(listener, reinterpret_cast<struct sockaddr*>(&address), &length,
                            SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.valid()) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) return;
            // Out of descriptors: those served now make room again.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) return;
            throw serverError("ERROR on accept: ");
        }
        const in_addr_t peer = address.sin_addr.s_addr;
        size_t fromPeer = 0;
        for (const auto& connection : connections)
            if (connection->peer == peer) ++fromPeer;
        const bool peerFull = fromPeer >= kMaxStatusConnectionsPerPeer;
        if (peerFull || connections.size() >= kMaxStatusConnections) {
            const auto oldest = oldestUnfinished(connections, !peerFull, peer);
            if (oldest == connections.end()) continue;
            connections.erase(oldest);
        }
        auto connection = std::make_unique<Connection>();
        connection->socket = std::move(fd);
        connection->peer = peer;
        connection->deadline = monotonicSeconds() + kStatusRequestSeconds;
        // A client that sent its request with its connection is answered
        // before later ones of this batch could push it out.
        if (!readSome(*connection)) continue;
        connections.push_back(std::move(connection));
    }
}

// Whether the run wrote its end (finished, or failed) in the segment.
bool runEndWritten() {
    try {
        return StatusSharedMemory::copy()->finished != 0;
    } catch (const error&) {
        return false;
    }
}

// Serves every connection at once in one poll loop: each has its own time
// and byte bounds, so an idle or slow client delays nobody else. The end of
// the run (its lifeline reports end of data) is a stop request, at once or,
// when the run wrote its end and a client has been watching it, once a
// client saw that end (answerStatusRequest) or kStatusEndSeconds passed.
// After a stop request the answers being sent still go out (within their
// bounds): the client that saw the end of the installation learns it.
void serve(int listener, int lifeline) {
    std::vector<std::unique_ptr<Connection>> connections;
    bool runGoing = true;
    double endShownBy = 0;
    for (;;) {
        const bool stopping = stopFlag != 0;
        if (stopping) {
            connections.erase(std::remove_if(connections.begin(), connections.end(),
                                             [](const auto& connection) { return !connection->answering; }),
                              connections.end());
            if (connections.empty()) return;
        }
        std::vector<struct pollfd> ready;
        ready.push_back({listener, static_cast<short>(stopping ? 0 : POLLIN), 0});
        ready.push_back({stopping || !runGoing ? -1 : lifeline, POLLIN, 0});
        double nearest = monotonicSeconds() + kStatusRequestSeconds;
        if (!runGoing) nearest = std::min(nearest, endShownBy);
        for (const auto& connection : connections) {
            ready.push_back({connection->socket.get(), static_cast<short>(connection->answering ? POLLOUT : POLLIN), 0});
            nearest = std::min(nearest, connection->deadline);
        }
        const double wait = std::max(0.0, nearest - monotonicSeconds());
        const int polled = poll(ready.data(), ready.size(), static_cast<int>(wait * 1000) + 1);
        if (polled < 0) {
            if (errno == EINTR) continue;
            throw serverError("ERROR on poll: ");
        }
        const double now = monotonicSeconds();
        std::vector<std::unique_ptr<Connection>> kept;
        // Nothing is ever written to the lifeline: any event is its end.
        if (ready[1].revents != 0) {
            runGoing = false;
            endShownBy = now + kStatusEndSeconds;
            if (!progressShown || !runEndWritten()) stopFlag = 1;
        }
        if (!runGoing && now >= endShownBy) stopFlag = 1;
        for (size_t i = 0; i < connections.size(); ++i) {
            Connection& connection = *connections[i];
            const short events = ready[i + 2].revents;
            bool open = true;
            if (connection.answering) {
                if (events != 0) open = writeSome(connection);
                if (open && now >= connection.deadline) open = false;
            } else {
                if (events != 0) open = readSome(connection);
                // Never finished: answered as unreadable.
                if (open && !connection.answering && now >= connection.deadline)
                    startAnswer(connection, kStatusAnswerParseError);
            }
            if (open) kept.push_back(std::move(connections[i]));
        }
        connections = std::move(kept);
        if ((ready[0].revents & POLLIN) != 0) acceptClients(listener, connections);
    }
}

void removeSegment() {
    StatusSharedMemory shm;
    shm.remove();
}

// The write end of the running server's lifeline, in the process that
// started it. A child forked from that process (the server itself, the rpm
// transaction, a detached command's intermediate child) closes its copy at
// once: only the run's own process keeps the server alive. Programs started
// by exec lose it with O_CLOEXEC.
std::atomic<int> lifelineOfThisProcess{-1};

void closeLifelineInChild() {
    const int fd = lifelineOfThisProcess.exchange(-1);
    if (fd >= 0) close(fd);
}

void registerLifeline(int fd) {
    static std::once_flag once;
    std::call_once(once, [] { pthread_atfork(nullptr, nullptr, closeLifelineInChild); });
    lifelineOfThisProcess = fd;
}

// Waits until the descriptor reports end of data or the deadline passes;
// true at the end of data.
bool endOfDataWithin(int fd, int seconds) {
    const double deadline = monotonicSeconds() + seconds;
    for (;;) {
        const double left = deadline - monotonicSeconds();
        if (left <= 0) return false;
        struct pollfd ready = {fd, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left * 1000) + 1);
        if (polled < 0 && errno != EINTR) return false;
        if (polled <= 0) continue;
        char byte;
        const ssize_t n = read(fd, &byte, 1);
        if (n == 0) return true;
        if (n < 0 && errno != EINTR && errno != EAGAIN) return true;
    }
}

void makePipe(int ends[2]) {
    if (pipe2(ends, O_CLOEXEC) == 0) return;
    LogRecord(2, LOG_LINE) << "Can't run server for reporting status: pipe fails: " << strerror(errno);
    throw error(4, 1, 1, 2) << Messages::get("err_start_remote_monitor_server");
}

// A server that holds slot 1 while it ends (the one of the image this run
// was restarted from, which lost its lifeline in the exec, or the one of a
// run that ended and waits for its client to see that end) is given the
// time its run gives it to let go.
constexpr double kStatusServerHandOverSeconds = kStatusServerStopSeconds + 1;

pid_t runningServer() {
    pid_t running = Lock::test(Lock::SLOT_STATUS_SERVER);
    const double deadline = monotonicSeconds() + kStatusServerHandOverSeconds;
    while (running != 0 && monotonicSeconds() < deadline) {
        usleep(20 * 1000);
        running = Lock::test(Lock::SLOT_STATUS_SERVER);
    }
    return running;
}

} // namespace

void onStatusServerTerm(int) { stopFlag = 1; }

void onStatusServerAlarm(int) {
    const int before = alarmCount;
    alarmCount = before + 1;
    if (before <= kLastAlarm)
        alarm(kAlarmSeconds);
    else
        stopFlag = 1;
}

bool statusServerStopRequested() { return stopFlag != 0; }


TiXmlElement makeProgressElement(const StatusBlock& block) {
    TiXmlElement progress("progress");
    if (block.finished != 0) progress.SetAttribute("finished", "true");
    if (block.failed != 0) {
        progress.SetAttribute("failed", "true");
        TiXmlElement failure("error");
        failure.InsertEndChild(TiXmlText(statusText(block.error)));
        progress.InsertEndChild(failure);
    }
    TiXmlElement stage("stage");
    stage.SetAttribute("stage", std::to_string(block.stage));
    stage.SetAttribute("stage_n", std::to_string(block.stage_n));
    stage.SetAttribute("id", statusText(block.stage_id));
    stage.SetAttribute("title", statusText(block.stage_title));
    progress.InsertEndChild(stage);
    TiXmlElement step("step");
    step.SetAttribute("step", std::to_string(block.step));
    step.SetAttribute("step_n", std::to_string(block.step_n));
    step.SetAttribute("id", statusText(block.step_id));
    step.SetAttribute("title", statusText(block.step_title));
    progress.InsertEndChild(step);
    return progress;
}

std::string answerStatusRequest(const std::string& request) {
    TiXmlDocument document;
    document.Parse(request.c_str());
    if (document.Error()) return kStatusAnswerParseError;

    const std::unique_ptr<StatusBlock> block = StatusSharedMemory::copy();
    const std::string cookie = statusText(block->cookie);
    if (!cookie.empty()) {
        // A document without any element presents no cookie either.
        const TiXmlElement* first = document.FirstChildElement();
        const std::string* presented = first == nullptr ? nullptr : first->Attribute(std::string("cookie"));
        if (presented == nullptr) return kStatusAnswerNoCookie;
        if (!sameSecret(*presented, cookie)) return kStatusAnswerBadCookie;
    }
    const TiXmlElement progress = makeProgressElement(*block);
    progressShown = true;
    if (block->finished != 0) stopFlag = 1;
    std::ostringstream answer;
    answer << progress;
    return answer.str();
}

void runStatusServer(int lifeline) {
    if (daemon(0, 0) != 0) throw serverError("ERROR in daemon(): ");
    detachFromCgroups();
    // Held until the process ends: the server is found as its holder.
    Lock serverLock(Lock::SLOT_STATUS_SERVER, false);
    UniqueFd listener(listenOnStatusPort());
    fcntl(listener.get(), F_SETFL, fcntl(listener.get(), F_GETFL) | O_NONBLOCK);

    setHandler(SIGALRM, onStatusServerAlarm);
    setHandler(SIGTERM, onStatusServerTerm);
    signal(SIGINT, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    signal(SIGPIPE, SIG_IGN);
    stopFlag = 0;
    alarmCount = 0;
    progressShown = false;
    alarm(kFirstAlarmSeconds);

    serve(listener.get(), lifeline);
    removeSegment();
    // A copy of the installer: its exit handlers and buffers are not ours.
    _exit(0);
}

StatusServer startStatusServer(const std::string& cookie) {
    if (cookie.size() > kMaxStatusCookieBytes)
        throw error(2, 1, 1, 2) << "The status cookie of WENDRIX_STATUS_COOKIE is " << std::to_string(cookie.size())
                                << " bytes long; a status request can present at most "
                                << std::to_string(kMaxStatusCookieBytes) << ".";
    // A server still showing an earlier run's end shows it to the end.
    const pid_t running = runningServer();
    // The run that starts its server is under way, whatever the last one
    // left in the segment.
    Progress().reopen();
    Progress().setCookie(cookie);
    if (running != 0) {
        LogRecord(2, LOG_LINE) << "Server for reporting status is already running: pid=" << running;
        return StatusServer();
    }
    int lifeline[2];
    int ended[2];
    makePipe(lifeline);
    StatusServer server;
    server.lifeline = UniqueFd(lifeline[1]);
    UniqueFd lifelineEnd(lifeline[0]);
    makePipe(ended);
    server.ended = UniqueFd(ended[0]);
    UniqueFd endedEnd(ended[1]);
    const pid_t child = fork();
    if (child < 0) {
        LogRecord(2, LOG_LINE) << "Can't run server for reporting status: fork fails: " << strerror(errno);
        throw error(4, 1, 1, 2) << Messages::get("err_start_remote_monitor_server");
    }
    if (child == 0) {
        // The run's ends are not the server's: with the write end of the
        // lifeline it would never see the run's end. The write end of
        // `ended` stays open until the server process is gone.
        server.lifeline.release();
        close(lifeline[1]);
        close(ended[0]);
        try {
            runStatusServer(lifeline[0]);
        } catch (const error& e) {
            std::cerr << "Error in Status reporting server: " << e.getMessages() << std::endl;
        } catch (const std::exception& e) {
            std::cerr << "Error in Status reporting server: " << e.what() << std::endl;
        } catch (...) {
            std::cerr << "Unknown error in Status reporting server" << std::endl;
        }
        _exit(1);
    }
    registerLifeline(server.lifeline.get());
    LogRecord(2, LOG_LINE) << "Server for reporting status run OK: pid=" << child;
    // The child only turns into the daemon and leaves at once; reap it.
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return server;
}

StatusServer& StatusServer::operator=(StatusServer&& other) noexcept {
    if (this != &other) {
        stop();
        lifeline = std::move(other.lifeline);
        ended = std::move(other.ended);
    }
    return *this;
}

StatusServer::~StatusServer() { stop(); }

void StatusServer::stop() noexcept {
    if (!lifeline.valid()) return;
    int expected = lifeline.get();
    lifelineOfThisProcess.compare_exchange_strong(expected, -1);
    lifeline.close();
    if (!endOfDataWithin(ended.get(), kStatusServerStopSeconds)) {
        // A server that does not go is not left to run beside the next run.
        LogRecord(2, LOG_LINE) << "The server for reporting status did not stop within " << kStatusServerStopSeconds
                               << " seconds; it is killed";
        try {
            if (const pid_t server = Lock::test(Lock::SLOT_STATUS_SERVER)) kill(server, SIGKILL);
        } catch (const error&) {
            // The lock file can't be asked: the server is left to its own time limit.
        }
    }
    ended.close();
}

void stopStatusServer() {
    if (const pid_t server = Lock::test(Lock::SLOT_STATUS_SERVER)) kill(server, SIGTERM);
}
