#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <time.h>

namespace wxtest {

// How the relay treats one connection. Limits count the bytes sent from the
// server to the client.
struct RelayRule {
    int delayMs = 0;                   // each turn of the talk (the first chunk after the other side's) waits this long
    std::int64_t bytesPerSecond = 0;   // rate cap towards the client; 0: none
    std::int64_t stallAfter = -1;      // then nothing more goes to the client, the connection stays
    std::int64_t cutAfter = -1;        // then both ends are closed
};

// A TCP relay on a free port of 127.0.0.1 to a target port there, for slow
// and broken networks: delay, rate cap, stall, cut. Runs in threads of the
// calling process (start it inside inPrivateHost) and stops at scope end.
class TcpRelay {
public:
    // `rule` is asked for each new connection with its number (0, 1, ...).
    TcpRelay(int targetPort, std::function<RelayRule(int connection)> rule);
    TcpRelay(int targetPort, const RelayRule& rule);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    int port() const { return listenPort; }
    std::int64_t bytesToClient() const { return toClient; }
    std::int64_t bytesToServer() const { return toServer; }
    int connections() const { return accepted; }
    // Processor time (user and system) of the relay's threads so far, those
    // still running and those ended: a benchmark in the same process leaves
    // it out of its own.
    double processorSeconds() const;

private:
    // A thread's processor clock while it runs; its time joins `endedNs`
    // when it ends.
    struct Clock {
        clockid_t id;
        bool running;
    };
    // Registers the calling thread; the index of its clock.
    std::size_t startClock();
    void endClock(std::size_t index);

    void acceptLoop();
    void relay(int client, const RelayRule& rule);

    int targetPort;
    std::function<RelayRule(int)> ruleFor;
    int listener = -1;
    int listenPort = 0;
    std::atomic<bool> stopping{false};
    std::atomic<std::int64_t> toClient{0};
    std::atomic<std::int64_t> toServer{0};
    std::atomic<int> accepted{0};
    std::mutex workersMutex;
    std::vector<std::thread> workers;
    mutable std::mutex clocksMutex;
    std::vector<Clock> clocks;
    std::int64_t endedNs = 0;
    std::thread acceptor;
};

} // namespace wxtest
