/*
 * Passes bytes between local clients and a server port, and delays, slows, stalls or cuts them by
 * rule. One thread accepts the connections and gives each to a worker, which connects to the
 * target and copies both ways in a single poll loop. The polls time out after 50 ms, so that the
 * loops notice `stopping`, which the destructor sets before it joins the threads. The byte counts
 * are atomic and the list of clocks has its own lock, since callers may read them while the
 * threads run.
 */
#include "support/tcp_relay.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback.h"

namespace wxtest {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// Repeats until everything is sent, as send may take only a part. MSG_NOSIGNAL turns a closed peer
// into a false result; otherwise SIGPIPE could end the whole test program.
bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::int64_t nanoseconds(clockid_t clock) {
    timespec now{};
    // A clock that cannot be read adds nothing to the total.
    if (::clock_gettime(clock, &now) != 0) return 0;
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void sleepMs(std::int64_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

TcpRelay::TcpRelay(int target, const RelayRule& rule)
    : TcpRelay(target, [rule](int) { return rule; }) {}

TcpRelay::TcpRelay(int target, std::function<RelayRule(int)> rule) : targetPort(target), ruleFor(std::move(rule)) {
    // Before the thread starts, because acceptLoop reads the listener without a lock.
    listener = listenOnLoopback("relay", listenPort);
    acceptor = std::thread([this] { acceptLoop(); });
}

TcpRelay::~TcpRelay() {
    stopping = true;
    // Joined before the workers: once it has ended, no worker can be added to the list.
    acceptor.join();
    std::lock_guard<std::mutex> guard(workersMutex);
    for (std::thread& worker : workers) worker.join();
    ::close(listener);
}

std::size_t TcpRelay::startClock() {
    // An id that other threads can read too; CLOCK_THREAD_CPUTIME_ID means the thread that asks.
    clockid_t id;
    if (::pthread_getcpuclockid(::pthread_self(), &id) != 0) id = CLOCK_THREAD_CPUTIME_ID;
    std::lock_guard<std::mutex> guard(clocksMutex);
    clocks.push_back(Clock{id, true});
    // Stays valid while the vector grows, because entries are marked as ended and never removed.
    return clocks.size() - 1;
}

// Under the lock, so that a reader never counts an ending thread twice.
void TcpRelay::endClock(std::size_t index) {
    std::lock_guard<std::mutex> guard(clocksMutex);
    endedNs += nanoseconds(CLOCK_THREAD_CPUTIME_ID);
    clocks[index].running = false;
}

double TcpRelay::processorSeconds() const {
    std::lock_guard<std::mutex> guard(clocksMutex);
    std::int64_t total = endedNs;
    for (const Clock& clock : clocks)
        if (clock.running) total += nanoseconds(clock.id);
    return static_cast<double>(total) / 1e9;
}

void TcpRelay::acceptLoop() {
    const std::size_t clock = startClock();
    while (!stopping) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // The first connection gets number 0. The rule is asked on the accepting thread, so a slow
        // one holds up later connections.
        const RelayRule rule = ruleFor(accepted++);
        std::lock_guard<std::mutex> guard(workersMutex);
        // Client and rule are captured by value, as both go out of scope before the worker is
        // done.
        workers.emplace_back([this, client, rule] {
            const std::size_t clock = startClock();
            relay(client, rule);
            endClock(clock);
        });
    }
    endClock(clock);
}

void TcpRelay::relay(int client, const RelayRule& rule) {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(targetPort);
    // The client was already accepted, so an unreachable target shows as a connection closed
    // early, and it still counts in connections().
    if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (server >= 0) ::close(server);
        ::close(client);
        return;
    }
    std::int64_t sent = 0;   // towards the client
    bool stalled = false;
    int lastDirection = 0;   // 1 towards the server, 2 towards the client
    const auto start = std::chrono::steady_clock::now();
    char buffer[16384];
    while (!stopping) {
        // poll skips a negative descriptor: after a stall the server is no longer read, while the
        // client's bytes still pass.
        pollfd p[2] = {{client, POLLIN, 0}, {stalled ? -1 : server, POLLIN, 0}};
        if (::poll(p, 2, 50) <= 0) continue;
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            // Only a change of direction waits: three chunks in a row from the client are delayed
            // once.
            if (lastDirection != 1) sleepMs(rule.delayMs);
            lastDirection = 1;
            if (!sendAll(server, buffer, static_cast<std::size_t>(n))) break;
            toServer += n;
        }
        if (!stalled && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            std::size_t want = sizeof buffer;
            // At most a twentieth of a second's worth at a time, 5000 bytes at a rate of 100000,
            // and at least one byte for rates below 20.
            if (rule.bytesPerSecond > 0) want = std::min<std::size_t>(want, std::max<std::int64_t>(1, rule.bytesPerSecond / 20));
            // Reads no further than the nearer limit: with cutAfter 1000 and 900 sent, at most 100
            // bytes, so the limits hold to the byte.
            for (std::int64_t limit : {rule.stallAfter, rule.cutAfter})
                if (limit >= 0) want = std::min<std::size_t>(want, static_cast<std::size_t>(std::max<std::int64_t>(0, limit - sent)));
            ssize_t n = 0;
            // Nothing is wanted when a limit is 0; a recv of no bytes would return 0 and look like
            // a closed connection.
            if (want > 0) {
                n = ::recv(server, buffer, want, 0);
                if (n <= 0) break;
                if (lastDirection != 2) sleepMs(rule.delayMs);
                lastDirection = 2;
                if (!sendAll(client, buffer, static_cast<std::size_t>(n))) break;
                sent += n;
                toClient += n;
            }
            // Checked before the stall, so equal limits cut.
            if (rule.cutAfter >= 0 && sent >= rule.cutAfter) break;
            if (rule.stallAfter >= 0 && sent >= rule.stallAfter) stalled = true;
            if (rule.bytesPerSecond > 0) {
                // Counted from the start of the connection: 50000 bytes at 100000 a second are due
                // after 500 ms. Idle time therefore counts as credit for later chunks.
                const auto due = start + std::chrono::milliseconds(sent * 1000 / rule.bytesPerSecond);
                std::this_thread::sleep_until(due);
            }
        }
    }
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
    ::close(server);
}

} // namespace wxtest
