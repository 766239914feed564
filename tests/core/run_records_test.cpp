// A run's records: a nested run starts afresh and the run around it finds its
// own again when the nested one ends; a job's run on another thread starts
// with copies; outside every run there are none. The test program gives
// every case a run of its own, except these (tests/support/sandbox.cpp).

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/error.h"
#include "core/run_records.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace {

struct Counter {
    int value = 0;
};

// A record whose construction asks for another record (the recursive lock)
// and whose destruction reads the records of the run that is current again.
struct Observer {
    Observer() { ++RunRecords::current<Counter>().value; }
    Observer(const Observer&) = default;
    ~Observer() { seenAtEnd = RunRecords::current<Counter>().value; }
    static int seenAtEnd;
};
int Observer::seenAtEnd = -1;

// Counts its live copies.
struct Tracked {
    Tracked() { ++alive; }
    Tracked(const Tracked&) { ++alive; }
    ~Tracked() { --alive; }
    static int alive;
};
int Tracked::alive = 0;

TEST(RunRecords, NestedRunsStartAfreshAndGiveTheOuterItsOwnBack) {
    RunRecords outer;
    RunRecords::current<Counter>().value = 7;
    {
        RunRecords inner;
        EXPECT_EQ(RunRecords::current<Counter>().value, 0);
        RunRecords::current<Counter>().value = 3;
        RunRecords::current<Observer>();
        EXPECT_EQ(RunRecords::current<Counter>().value, 4);
        EXPECT_EQ(&inner.get<Counter>(), &RunRecords::current<Counter>());
    }
    // The inner run's records went with it, after it stopped being current.
    EXPECT_EQ(Observer::seenAtEnd, 7);
    EXPECT_EQ(RunRecords::current<Counter>().value, 7);
    EXPECT_EQ(&outer.get<Counter>(), &RunRecords::current<Counter>());
}

// Code that forgot to name its run is an internal error, before the first
// run and after the last: no record is made for the process to keep and
// hand to the next run.
TEST(RunRecords, OutsideEveryRunARecordIsAnInternalError) {
    ASSERT_FALSE(RunRecords::any());
    const auto ask = [] { RunRecords::current<Counter>().value = 5; };
    {
        wxtest::LogCapture log(2);
        EXPECT_THROW(ask(), error);
        EXPECT_EQ(log.lines(), std::vector<std::string>{
                                   "A record of a run ((anonymous namespace)::Counter) was asked for outside every run"});
    }
    {
        RunRecords run;
        EXPECT_TRUE(RunRecords::any());
        EXPECT_EQ(RunRecords::current<Counter>().value, 0);
        ask();
    }
    EXPECT_FALSE(RunRecords::any());
    EXPECT_NE(wxtest::failureOf(ask), "none");
    // A thread sees no run either.
    bool threadSawRun = true;
    std::thread([&] { threadSawRun = RunRecords::any(); }).join();
    EXPECT_FALSE(threadSawRun);
}

// A job's run made on another thread is current there only, and starts with
// a copy of each record of the run it works for: the main thread's run keeps
// its records meanwhile, and the job's copies go with the job's run. A
// thread without a run of its own sees the main thread's.
TEST(RunRecords, AJobsRunOnAnotherThreadIsCurrentThereOnly) {
    RunRecords outer;
    RunRecords::current<Counter>().value = 7;
    RunRecords::current<Tracked>();
    std::promise<void> changed, checked;
    std::shared_future<void> mainChecked = checked.get_future().share();
    std::string seen;
    std::thread job([&] {
        seen += "before " + std::to_string(RunRecords::current<Counter>().value);
        {
            RunRecords fresh;
            seen += ", fresh " + std::to_string(RunRecords::current<Counter>().value);
        }
        RunRecords copy(RunRecords::JobOf{outer});
        seen += ", copy " + std::to_string(RunRecords::current<Counter>().value);
        seen += std::string(", own ") + (&RunRecords::current<Counter>() != &outer.get<Counter>() ? "yes" : "no");
        seen += ", tracked " + std::to_string(Tracked::alive);
        RunRecords::current<Counter>().value = 9;
        changed.set_value();
        mainChecked.wait();
    });
    changed.get_future().wait();
    // The job's run is alive and changed its copy.
    EXPECT_EQ(RunRecords::current<Counter>().value, 7);
    int otherThread = -1;
    std::thread([&] { otherThread = RunRecords::current<Counter>().value; }).join();
    EXPECT_EQ(otherThread, 7);
    checked.set_value();
    job.join();
    EXPECT_EQ(seen, "before 7, fresh 0, copy 7, own yes, tracked 2");
    // The job's copies went with its run.
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(RunRecords::current<Counter>().value, 7);
}

} // namespace
