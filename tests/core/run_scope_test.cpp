// A run's records and command-line flags: a nested run starts afresh and the
// run around it finds its own again when the nested one ends.

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>

#include "core/process_flags.h"
#include "core/run_scope.h"

namespace {

struct Counter {
    int value = 0;
};

// A record whose construction asks for another record (the recursive lock)
// and whose destruction reads the records of the run that is current again.
struct Observer {
    Observer() { ++RunScope::record<Counter>().value; }
    ~Observer() { seenAtEnd = RunScope::record<Counter>().value; }
    static int seenAtEnd;
};
int Observer::seenAtEnd = -1;

// A record that holds a resource: it cannot be copied, so a job's scope
// shares it with the scope it copies.
struct Loaded {
    std::unique_ptr<int> value = std::make_unique<int>(1);
};

// Counts its live copies.
struct Tracked {
    Tracked() { ++alive; }
    Tracked(const Tracked&) { ++alive; }
    ~Tracked() { --alive; }
    static int alive;
};
int Tracked::alive = 0;

std::string flags() {
    return std::to_string(xmlOutput) + "|" + xmlStatusPrefix + "|" + std::to_string(noClearScreen) + "|" +
           std::to_string(buildAllowsFeedback);
}

TEST(RunScope, NestedRunsStartAfreshAndGiveTheOuterItsOwnBack) {
    RunScope outer;
    EXPECT_EQ(flags(), "0||0|0");
    RunScope::record<Counter>().value = 7;
    xmlOutput = true;
    xmlStatusPrefix = "install_";
    noClearScreen = true;
    buildAllowsFeedback = true;
    {
        RunScope inner;
        EXPECT_EQ(RunScope::record<Counter>().value, 0);
        EXPECT_EQ(flags(), "0||0|0");
        RunScope::record<Counter>().value = 3;
        xmlOutput = true;
        xmlStatusPrefix = "query_";
        RunScope::record<Observer>();
        EXPECT_EQ(RunScope::record<Counter>().value, 4);
    }
    // The inner run's records went with it, after it stopped being current.
    EXPECT_EQ(Observer::seenAtEnd, 7);
    EXPECT_EQ(RunScope::record<Counter>().value, 7);
    EXPECT_EQ(flags(), "1|install_|1|1");
}

TEST(RunScope, OutsideEveryRunTheProcessRecordsStay) {
    RunScope::record<Counter>().value = 5;
    {
        RunScope run;
        EXPECT_EQ(RunScope::record<Counter>().value, 0);
    }
    EXPECT_EQ(RunScope::record<Counter>().value, 5);
}

// A scope made on another thread is current there only: the main thread's
// run keeps its records and flags meanwhile, the thread's copies (or shares
// what cannot be copied) and its own records go with it.
TEST(RunScope, AScopeOnAnotherThreadIsCurrentThereOnly) {
    RunScope outer;
    RunScope::record<Counter>().value = 7;
    RunScope::record<Tracked>();
    const int* const loaded = RunScope::record<Loaded>().value.get();
    xmlOutput = true;
    xmlStatusPrefix = "install_";
    std::promise<void> changed, checked;
    std::shared_future<void> mainChecked = checked.get_future().share();
    std::string seen;
    std::thread job([&] {
        {
            RunScope fresh;
            seen += "fresh " + std::to_string(RunScope::record<Counter>().value);
        }
        RunScope copy(RunScope::Start::copyOfCurrent);
        seen += ", copy " + std::to_string(RunScope::record<Counter>().value);
        seen += std::string(", shared ") + (RunScope::record<Loaded>().value.get() == loaded ? "yes" : "no");
        seen += ", flags " + flags();
        seen += ", tracked " + std::to_string(Tracked::alive);
        RunScope::record<Counter>().value = 9;
        changed.set_value();
        mainChecked.wait();
    });
    changed.get_future().wait();
    // The thread's run is alive and changed its copy.
    EXPECT_EQ(RunScope::record<Counter>().value, 7);
    EXPECT_EQ(flags(), "1|install_|0|0");
    checked.set_value();
    job.join();
    EXPECT_EQ(seen, "fresh 0, copy 7, shared yes, flags 1|install_|0|0, tracked 2");
    // The thread's copies went with its run.
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(RunScope::record<Counter>().value, 7);
    EXPECT_EQ(flags(), "1|install_|0|0");
}

} // namespace
