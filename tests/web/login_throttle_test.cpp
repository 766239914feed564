/*
 * Drives LoginThrottle through a clock the tests move by hand, so waits of up to an hour are
 * checked without sleeping. An attempt first asks admit() for its turn, the clock moves to that
 * turn, and then recordFailure() or recordSuccess() reports how it ended. The throttle reads the
 * fixture's clock through a callback, so each change to now is seen by its next call.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "web/login_throttle.h"

namespace {

using std::chrono::seconds;
using Time = LoginThrottle::Time;

const Time kStart = seconds(1'800'000'000);

class LoginThrottleTest : public testing::Test {
protected:
    // An attempt from the address that fails: the time it was judged at,
    // as an offset from now.
    seconds failedAttempt(const std::string& address) {
        // The wait is taken before the clock moves; measured afterwards it would be zero for every
        // delayed attempt.
        const Time turn = throttle.admit(address);
        const seconds wait = std::chrono::duration_cast<seconds>(turn - now);
        now = std::max(now, turn);
        throttle.recordFailure(address);
        return wait;
    }

    // Declared before the throttle, so the clock has its value before the throttle is built with a
    // callback that reads it.
    Time now = kStart;
    LoginThrottle throttle{[this] { return now; }};
};

TEST_F(LoginThrottleTest, AfterThreeFailuresEachAttemptWaitsLongerUpToAMinute) {
    std::vector<long> waits;
    for (int i = 0; i < 12; ++i) waits.push_back(failedAttempt("192.0.2.7").count());
    // Three failures are free, the fourth attempt waits one second, and each further failure
    // doubles the wait: after 32 would come 64, which is cut to 60.
    EXPECT_EQ((std::vector<long>{0, 0, 0, 1, 2, 4, 8, 16, 32, 60, 60, 60}), waits);
}

TEST_F(LoginThrottleTest, OtherAddressesAreNotSlowedDown) {
    for (int i = 0; i < 30; ++i) failedAttempt("127.0.0.2");
    EXPECT_EQ(now, throttle.admit("127.0.0.1"));
    EXPECT_EQ(now, throttle.admit("::1"));
    EXPECT_GT(throttle.admit("127.0.0.2"), now);
}

TEST_F(LoginThrottleTest, ASuccessClearsTheAddress) {
    for (int i = 0; i < 5; ++i) failedAttempt("192.0.2.7");
    const Time turn = throttle.admit("192.0.2.7");
    EXPECT_EQ(turn - now, seconds(4));
    now = turn;
    throttle.recordSuccess("192.0.2.7");
    EXPECT_EQ(0u, throttle.size());
    EXPECT_EQ(seconds(0), failedAttempt("192.0.2.7"));
}

TEST_F(LoginThrottleTest, AttemptsSentAtOnceAreSpacedOut) {
    for (int i = 0; i < 3; ++i) failedAttempt("192.0.2.7");
    std::vector<Time> turns;
    for (int i = 0; i < 4; ++i) {
        // Looking at the next turn does not take it.
        const Time next = throttle.nextTurn("192.0.2.7");
        EXPECT_EQ(next, throttle.nextTurn("192.0.2.7"));
        turns.push_back(throttle.admit("192.0.2.7"));
        EXPECT_EQ(next, turns.back());
    }
    // The clock stands still and no failure is added, so the wait stays at one second and each
    // admitted attempt queues behind the one before.
    EXPECT_EQ((std::vector<Time>{now + seconds(1), now + seconds(2), now + seconds(3), now + seconds(4)}), turns);
    EXPECT_EQ(now, throttle.nextTurn("192.0.2.8"));
}

TEST_F(LoginThrottleTest, AnAddressQuietForAnHourStartsAfresh) {
    for (int i = 0; i < 9; ++i) failedAttempt("192.0.2.7");
    now += seconds(3599);
    EXPECT_EQ(now, throttle.admit("192.0.2.7"));  // the minute is long over, the count is not
    throttle.recordFailure("192.0.2.7");
    EXPECT_EQ(seconds(60), throttle.admit("192.0.2.7") - now);
    // The hour runs from the last failure, not from the turn admit() handed out 60 seconds after
    // it.
    now += seconds(3600);
    EXPECT_EQ(now, throttle.nextTurn("192.0.2.7"));
    EXPECT_EQ(now, throttle.admit("192.0.2.7"));
    EXPECT_EQ(0u, throttle.size());
}

TEST_F(LoginThrottleTest, TheTableOfAddressesIsBounded) {
    for (int i = 0; i < 3; ++i) failedAttempt("192.0.2.7");
    for (size_t i = 0; i < LoginThrottle::kMaxAddresses; ++i) {
        // Gives each failure its own time, so which address failed longest ago is unambiguous.
        now += std::chrono::microseconds(1);
        throttle.recordFailure("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256));
        ASSERT_LE(throttle.size(), LoginThrottle::kMaxAddresses);
    }
    // The address that failed longest ago made room.
    EXPECT_EQ(now, throttle.admit("192.0.2.7"));
    EXPECT_EQ(LoginThrottle::kMaxAddresses, throttle.size());
}

} // namespace
