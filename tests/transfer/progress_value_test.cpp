#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "transfer/downloader.h"
#include "transfer/progress_value.h"
#include "support/error_text.h"

namespace {

using Value = ProgressValue<unsigned int>;

// Writes its name into a shared journal whenever it is told of a change.
class Recorder : public ProgressValueObserver {
public:
    Recorder(std::string name_, std::vector<std::string>& journal_) : name(std::move(name_)), journal(journal_) {}
    void valueChanged() override { journal.push_back(name); }

private:
    std::string name;
    std::vector<std::string>& journal;
};

const std::string kRangeError = wxtest::describeError(internalError("ProgressValueRender", 101));

TEST(ProgressValueTest, CheckRangeAcceptsValuesWithinLowerAndMaximum) {
    struct Case {
        unsigned lower, value, maximum;
        bool passes;
    } cases[] = {
        {0, 5, 0, true}, {0, 5, 4, false}, {0, 5, 5, true}, {0, 0, 0, true},
        {2, 1, 0, false}, {0, 4294967295u, 0, true}, {0, 4294967295u, 4294967294u, false},
    };
    for (const Case& c : cases) {
        const std::string failure = wxtest::failureOf([&] { Value::checkRange(c.lower, c.value, c.maximum); });
        EXPECT_EQ(c.passes ? "none" : kRangeError, failure) << c.lower << " " << c.value << " " << c.maximum;
    }
}

TEST(ProgressValueTest, NotifiesInOrderSkipsTheGoneAndRepeatsNothing) {
    std::vector<std::string> journal;
    auto first = std::make_shared<Recorder>("first", journal);
    auto gone = std::make_shared<Recorder>("gone", journal);
    auto last = std::make_shared<Recorder>("last", journal);
    auto value = std::make_shared<Value>();
    value->subscribe(first);
    value->subscribe(gone);
    value->subscribe(last);
    value->subscribe(first);   // once only, however often
    gone.reset();

    value->set(7, 10);
    value->set(7, 10);         // same as last time: nobody
    value->setText("x");
    EXPECT_EQ((std::vector<std::string>{"first", "last", "first", "last"}), journal);
    EXPECT_EQ(3u, value->observers.size());   // the gone entry stays

    // The record is shared: another value with the same numbers and text
    // reaches nobody; one that differs does.
    journal.clear();
    auto other = std::make_shared<Value>();
    other->subscribe(last);
    other->value = 7;
    other->maximum = 10;
    other->text = "x";
    other->notify(false);
    EXPECT_TRUE(journal.empty());
    other->notify(true);
    other->set(8, 10);
    EXPECT_EQ((std::vector<std::string>{"last", "last"}), journal);
}

TEST(ProgressValueTest, EachThreadKeepsItsOwnLastNotification) {
    std::vector<std::string> journal;
    auto recorder = std::make_shared<Recorder>("seen", journal);
    auto here = std::make_shared<Value>();
    here->set(3, 9);
    auto there = std::make_shared<Value>();
    there->subscribe(recorder);
    // A download in another thread writes the numbers this thread wrote last:
    // it must still reach its observers.
    std::thread([&] { there->set(3, 9); }).join();
    EXPECT_EQ(std::vector<std::string>{"seen"}, journal);
}

TEST(ProgressValueTest, ByteNumbersScaleIntoThirtyTwoBits) {
    const std::int64_t G = 1024LL * 1024 * 1024;
    struct Case {
        std::int64_t received, expected;
        std::uint32_t value, maximum;
    } cases[] = {
        {0, 0, 0, 0},
        {100, 200, 100, 200},
        {5, 0, 5, 0},
        {4 * G - 1, 4 * G - 1, 4294967295u, 4294967295u},
        {4 * G, 4 * G, 2147483648u, 2147483648u},      // exactly 4 GiB: halved
        {3 * G, 6 * G, 1610612736u, 3221225472u},      // half of 6 GiB stays half
        {6 * G - 1, 6 * G, 3221225471u, 3221225472u},
        {100 * G, 0, 4294967295u, 0},                  // no size known: capped
        {-1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const auto scaled = scaledByteProgress(c.received, c.expected);
        EXPECT_EQ(c.value, scaled.first) << c.received << " of " << c.expected;
        EXPECT_EQ(c.maximum, scaled.second) << c.received << " of " << c.expected;
        EXPECT_EQ("none", wxtest::failureOf([&] { Value::checkRange(0, scaled.first, scaled.second); }));
    }
}

} // namespace
