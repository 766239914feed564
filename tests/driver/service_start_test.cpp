// The word that the service mode's copy says to its starter on the start
// channel, and what the starter makes of it.

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "driver/service_start.h"
#include "support/processes.h"

namespace {

struct Word {
    const char* name;
    std::function<void()> say;
    driver::ServiceStartReport::Outcome outcome;
    const char* reason;
};

const Word kWords[] = {
    {"ready", [] { driver::reportServiceReady(); }, driver::ServiceStartReport::READY, ""},
    {"failed", [] { driver::reportServiceFailure("The port is taken."); }, driver::ServiceStartReport::FAILED,
     "The port is taken."},
};

// In a forked child, as the copy: the pipe's write end as the channel
// the environment names, SIGPIPE at its default as the starter leaves it;
// `starterGone` closes the read end first, as a starter killed while it
// waited (Ctrl-C, its terminal closed) or done waiting does. Gives what the
// starter read, or "gone" and whether the copy lived on after its word.
std::string played(const Word& word, bool starterGone) {
    return wxtest::inChild([&] {
        std::signal(SIGPIPE, SIG_DFL);
        int ends[2];
        if (pipe(ends) != 0) return std::string("no pipe");
        // Both ends above the channel's number, which the pipe may have got.
        for (int& end : ends) {
            const int moved = fcntl(end, F_DUPFD, driver::kServiceStartFd + 1);
            close(end);
            end = moved;
        }
        if (dup2(ends[1], driver::kServiceStartFd) != driver::kServiceStartFd) return std::string("no channel");
        close(ends[1]);
        setenv(driver::kServiceStartVariable, std::to_string(driver::kServiceStartFd).c_str(), 1);
        driver::takeServiceStartChannel();
        if (starterGone) close(ends[0]);
        word.say();
        if (starterGone) return std::string("the copy goes on");
        const driver::ServiceStartReport report = driver::awaitServiceStart(ends[0], std::chrono::seconds(5));
        return std::to_string(report.outcome) + " " + report.reason;
    });
}

TEST(ServiceStartTest, TheCopysWordReachesItsStarter) {
    for (const Word& word : kWords) {
        SCOPED_TRACE(word.name);
        EXPECT_EQ(std::to_string(word.outcome) + " " + word.reason, played(word, false));
    }
}

// A starter that no longer waits leaves the copy serving: its word is lost,
// not the copy, which would otherwise end on the broken pipe and leave its
// socket behind.
TEST(ServiceStartTest, ACopyOutlivesAStarterThatStoppedWaiting) {
    for (const Word& word : kWords) {
        SCOPED_TRACE(word.name);
        EXPECT_EQ("the copy goes on", played(word, true));
    }
}

} // namespace
