// A run's records and command-line flags: a nested run starts afresh and the
// run around it finds its own again when the nested one ends.

#include <gtest/gtest.h>

#include <string>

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

} // namespace
