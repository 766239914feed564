#pragma once

// Slows down the guessing of passwords and secrets at the login page without
// locking anyone out: per client address (or the network the caller counts
// as one client), after three failed attempts each further attempt must
// wait, one second at first and twice as long after every further failure,
// at most a minute. The wait is a time the caller answers at ("not before"),
// so the server goes on serving others. A success clears the client; other
// clients are never affected.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>

class LoginThrottle {
public:
    // Microseconds on the monotonic clock: a wall clock set back would hold
    // the next attempt for as long as it went back, an administrator
    // locked out for hours.
    using Time = std::chrono::microseconds;
    using Clock = std::function<Time()>;

    static constexpr unsigned kFreeAttempts = 3;
    static constexpr std::chrono::seconds kFirstDelay{1};
    static constexpr std::chrono::seconds kLongestDelay{60};
    // An address quiet for this long starts afresh.
    static constexpr std::chrono::seconds kForgetAfter{3600};
    static constexpr size_t kMaxAddresses = 256;

    // `clock` defaults to the monotonic clock.
    explicit LoginThrottle(Clock clock = Clock());

    // The time on the throttle's clock, of which its turns are times.
    Time now() const { return clock(); }

    // When the attempt that arrives now from `address` may be judged: now
    // while the address has fewer than three failures; later otherwise.
    // Each call takes a turn, so attempts sent at once are spaced out too.
    Time admit(const std::string& address);
    // The turn admit would give the address now, without taking it.
    Time nextTurn(const std::string& address) const;
    void recordFailure(const std::string& address);
    void recordSuccess(const std::string& address);

    size_t size() const { return entries.size(); }

private:
    struct Entry {
        unsigned failures = 0;
        Time nextTurn{0};     // the earliest time of the next attempt
        Time lastFailure{0};
    };

    static std::chrono::microseconds delayAfter(unsigned failures);
    // Whether the address has been quiet long enough to start afresh.
    static bool forgotten(const Entry& entry, Time now);
    Entry* live(const std::string& address, Time now);
    void makeRoom();

    Clock clock;
    std::map<std::string, Entry> entries;
};
