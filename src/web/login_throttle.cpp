/*
 * Turns the number of failures of an address into the earliest time its next attempt may be
 * judged. A caller takes a turn with admit, waits until that time, and reports the outcome with
 * recordFailure or recordSuccess. Nothing here sleeps; the table holds only times read from the
 * throttle's clock.
 */
#include "web/login_throttle.h"

#include <algorithm>
#include <utility>

// Before C++17 a static constexpr member bound to a reference needs a definition outside the
// class, and the duration conversions take references.
constexpr unsigned LoginThrottle::kFreeAttempts;
constexpr std::chrono::seconds LoginThrottle::kFirstDelay;
constexpr std::chrono::seconds LoginThrottle::kLongestDelay;
constexpr std::chrono::seconds LoginThrottle::kForgetAfter;
constexpr size_t LoginThrottle::kMaxAddresses;

namespace {

LoginThrottle::Time steadyNow() {
    return std::chrono::duration_cast<LoginThrottle::Time>(std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

LoginThrottle::LoginThrottle(Clock clock) : clock(clock ? std::move(clock) : Clock(steadyNow)) {}

std::chrono::microseconds LoginThrottle::delayAfter(unsigned failures) {
    if (failures < kFreeAttempts) return std::chrono::microseconds(0);
    // Three failures give 1 s, five give 4 s, eight give 32 s; from nine on it is the full minute.
    const unsigned doublings = failures - kFreeAttempts;
    // 2^6 s is past the longest delay already.
    if (doublings >= 6) return kLongestDelay;
    return std::min<std::chrono::microseconds>(kFirstDelay * (1u << doublings), kLongestDelay);
}

bool LoginThrottle::forgotten(const Entry& entry, Time now) {
    // Turns already handed out can reach past the quiet time, so an entry with a pending turn is
    // kept.
    return now - entry.lastFailure >= kForgetAfter && now >= entry.nextTurn;
}

// The entry of the address, or null when it has none or it has been quiet
// long enough to be forgotten (then it is dropped).
LoginThrottle::Entry* LoginThrottle::live(const std::string& address, Time now) {
    const auto it = entries.find(address);
    if (it == entries.end()) return nullptr;
    if (forgotten(it->second, now)) {
        entries.erase(it);
        return nullptr;
    }
    return &it->second;
}

LoginThrottle::Time LoginThrottle::nextTurn(const std::string& address) const {
    const Time current = now();
    const auto it = entries.find(address);
    if (it == entries.end() || it->second.failures < kFreeAttempts) return current;
    const Entry& entry = it->second;
    if (forgotten(entry, current)) return current;
    return std::max(current, entry.nextTurn);
}

LoginThrottle::Time LoginThrottle::admit(const std::string& address) {
    const Time current = now();
    Entry* entry = live(address, current);
    if (entry == nullptr || entry->failures < kFreeAttempts) return current;
    const Time turn = std::max(current, entry->nextTurn);
    // With five failures and a free turn at 10 s, three attempts sent together get 10, 14 and 18
    // s.
    entry->nextTurn = turn + delayAfter(entry->failures);
    return turn;
}

void LoginThrottle::recordFailure(const std::string& address) {
    const Time current = now();
    Entry* entry = live(address, current);
    if (entry == nullptr) {
        // Before the insertion, or the new entry with its zero lastFailure would be the oldest.
        makeRoom();
        entry = &entries[address];
    }
    ++entry->failures;
    entry->lastFailure = current;
    // Turns that admit has booked further ahead are not pulled back.
    entry->nextTurn = std::max(entry->nextTurn, current + delayAfter(entry->failures));
}

void LoginThrottle::recordSuccess(const std::string& address) { entries.erase(address); }

// The table is bounded: a new address pushes out the one whose last failure
// is the oldest.
void LoginThrottle::makeRoom() {
    if (entries.size() < kMaxAddresses) return;
    auto oldest = entries.begin();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->second.lastFailure < oldest->second.lastFailure) oldest = it;
    entries.erase(oldest);
}
