/*
 * Checks how ProductsProgress turns stage reports for packages into one state and one percentage
 * per release. Most tests follow the same path: register packages by key under a release, report
 * stages by key, then let get_progress fill a vector of records and compare it. Registration comes
 * first because a key nobody registered adds nothing to the result. Two further tests pin the
 * lifetime rules: the live object can be found through instance() and through the stage listener,
 * and both give null once it is gone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/product.h"
#include "catalogue/release.h"

#include "core/error.h"
#include "packages/package_stage.h"
#include "reports/products_progress.h"
#include "support/log_capture.h"

#include "support/error_text.h"

namespace {

TEST(ProductsProgressTest, InstanceIsTheOneLiveObject) {
    EXPECT_EQ(ProductsProgress::instance(), nullptr);
    {
        // The inner scope ends the object's life before the last check, so null is expected both
        // before and after it.
        ProductsProgress progress;
        EXPECT_EQ(ProductsProgress::instance(), &progress);
        // Building a second object succeeds; it is the lookup that fails while two are alive. A
        // unique_ptr holds it so that it can be destroyed ahead of the first, after which
        // instance() answers with the first again.
        std::unique_ptr<ProductsProgress> second(new ProductsProgress);
        EXPECT_THAT(wxtest::failureOf([&] { ProductsProgress::instance(); }),
                    testing::AllOf(testing::StartsWith("3,1,1,3|An internal error occured in wendrix, rev."),
                                   testing::HasSubstr("ProductsProgress.cpp, line 31.")));
        second.reset();
        EXPECT_EQ(ProductsProgress::instance(), &progress);
    }
    EXPECT_EQ(ProductsProgress::instance(), nullptr);
}

// The packages' download step reaches the live object through the stage
// listener it registers.
TEST(ProductsProgressTest, IsThePackagesStageListener) {
    {
        ProductsProgress progress;
        // Nothing is registered by hand here: constructing the object makes it the current
        // listener, and destroying it clears that again.
        EXPECT_EQ(PackageStageListener::current(), &progress);
        wxtest::LogCapture log;
        PackageStageListener::current()->set_progress(1, "b");
        EXPECT_TRUE(log.contains("ProductsProgress::set_progress: b stage 1"));
    }
    EXPECT_EQ(PackageStageListener::current(), nullptr);
}

using Record = ProductsProgress::Record;

// Product and release share the id, and the name is the id plus " name", which the log check on
// 'second name' relies on. Each call builds a new object, and the tests tell releases apart by
// pointer, not by id.
std::shared_ptr<Release> makeRelease(const std::string& id) {
    return std::make_shared<Release>(std::make_shared<Product>(id, id, false), id, id + " name", "", "1.0", "1.0");
}

// gtest builds a new fixture for each test, so packages, reports and records never carry over from
// one to the next.
class ProductsProgressRecords : public testing::Test {
protected:
    ProductsProgress progress;
    std::shared_ptr<Release> first = makeRelease("first");
    std::shared_ptr<Release> second = makeRelease("second");
    std::vector<Record> records;

    // Throws for a missing release, so a test that skipped the size check still fails with a clear
    // message instead of reading a record that is not there. The reference points into records and
    // holds only until the vector changes.
    const Record& recordOf(const std::shared_ptr<Release>& release) const {
        for (const Record& record : records)
            if (record.release == release) return record;
        throw std::runtime_error("no record for " + release->id);
    }
};

TEST_F(ProductsProgressRecords, BeforeAnyRegistrationTheRecordsStayAsTheyAre) {
    records.push_back(Record{first, 2, 40});
    wxtest::LogCapture log;
    // A shared package alone does not count as a registration: there is no release yet to spread
    // it over, so the record passed in keeps its state 2 and 40 percent.
    progress.add_shared_package("shared");
    progress.get_progress(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].release, first);
    EXPECT_EQ(records[0].state, 2);
    EXPECT_EQ(records[0].percentage, 40);
    EXPECT_TRUE(log.contains("ProductsProgress::get_progress: no data for now"));
}

// Stages reported for the packages of one release; each package weighs 3
// and the last report for a key wins.
TEST(ProductsProgressTest, StagesGiveStateAndPercentage) {
    const int failed = ProductsProgress::FAILED;
    // One row is a scenario: keys are registered first, then the reports, as stage and key, are
    // sent in the order given. An empty logLine means the log is not checked, not that it must be
    // empty.
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::vector<std::pair<int, std::string>> reports;
        bool started;
        int state;
        int percentage;
        std::string logLine;
    };
    // The percentage is the sum of stages over 3 per registered key, truncated. With four keys,
    // two installed and one downloaded, that is (3 + 3 + 1) / 12, so 58. The stage 7 row gives 7 /
    // 3, so 233, which is cut to 100. In the failed row the failed package adds nothing, 3 / 6 is
    // 50, and FAILED outranks both the started flag and the progress of the other package.
    const std::vector<Case> cases = {
        {"registered only", {"a"}, {}, false, 0, 0, ""},
        {"registered, tool started", {"a"}, {}, true, 1, 0, ""},
        {"downloaded", {"a"}, {{1, "a"}}, false, 2, 33, ""},
        {"installed", {"a"}, {{3, "a"}}, false, 2, 100, ""},
        {"installed twice", {"a"}, {{3, "a"}, {3, "a"}}, false, 2, 100, ""},
        {"downloaded after installed", {"a"}, {{3, "a"}, {1, "a"}}, false, 2, 33, ""},
        {"two installed, one downloaded of four", {"a", "b", "c", "d"}, {{3, "a"}, {3, "c"}, {1, "d"}}, false, 2, 58,
         ""},
        {"unregistered key", {"a", "b"}, {{3, "a"}, {3, "dependency"}}, false, 2, 50,
         "ProductsProgress::set_progress: dependency stage 3"},
        {"one of two failed", {"a", "b"}, {{3, "a"}, {failed, "b"}}, true, failed, 50, ""},
        {"stage above installed", {"a"}, {{7, "a"}}, false, 2, 100,
         "DEBUG: ProductsProgress::get_progress(): percents too big- 233, strip to 100"},
        {"negative stage", {"a"}, {{-2, "a"}}, false, 2, 0,
         "WARNING: Internal error in ProductsProgress::get_progress(): num_done[rel]=-2 - percent is negative, "
         "dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per row, since stages and the started flag would otherwise leak into the
        // next one.
        ProductsProgress progress;
        const std::shared_ptr<Release> release = makeRelease("one");
        for (const std::string& key : c.keys) progress.add_product_package(release, key);
        if (c.started) progress.set_started();
        wxtest::LogCapture log;
        for (const auto& report : c.reports) progress.set_progress(report.first, report.second);
        std::vector<Record> records;
        progress.get_progress(records);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].release, release);
        EXPECT_EQ(records[0].state, c.state);
        EXPECT_EQ(records[0].percentage, c.percentage);
        if (!c.logLine.empty()) {
            EXPECT_TRUE(log.contains(c.logLine)) << testing::PrintToString(log.lines());
        }
    }
}

// The failure is raised when no release package is left that has not failed; the shared package,
// for which no stage was reported, does not prevent it. The records stay empty because the error
// comes before any is added.
TEST_F(ProductsProgressRecords, EveryPackageFailedIsAnInternalError) {
    progress.add_product_package(first, "a");
    progress.add_product_package(second, "b");
    progress.add_shared_package("shared");
    progress.set_progress(ProductsProgress::FAILED, "a");
    progress.set_progress(ProductsProgress::FAILED, "b");
    EXPECT_THAT(wxtest::failureOf([&] { progress.get_progress(records); }),
                testing::HasSubstr("ProductsProgress.cpp, line 110."));
    EXPECT_TRUE(records.empty());
    // The lock was given back on the way out.
    progress.set_progress(3, "b");
    // The later stage 3 replaces the failure of "b". One package that has not failed is enough for
    // get_progress to succeed, although "a" is still failed.
    progress.get_progress(records);
    EXPECT_EQ(records.size(), 2u);
}

TEST_F(ProductsProgressRecords, ReleasesProgressApartAndRecordsAreUpdatedInPlace) {
    progress.add_product_package(first, "a1");
    progress.add_product_package(first, "a2");
    progress.add_product_package(second, "b1");
    progress.set_progress(3, "a1");
    // One of the first release's two packages is installed, 3 / 6, so 50. The second release stays
    // at state 0: reports for one release do not start another.
    progress.get_progress(records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(recordOf(first).percentage, 50);
    EXPECT_EQ(recordOf(first).state, 2);
    EXPECT_EQ(recordOf(second).percentage, 0);
    EXPECT_EQ(recordOf(second).state, 0);

    progress.set_progress(1, "b1");
    progress.set_progress(3, "a2");
    progress.get_progress(records);
    // Still two records: the second call finds the existing record of a release and overwrites it
    // instead of appending. The values are now 6 / 6 and 1 / 3.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(recordOf(first).percentage, 100);
    EXPECT_EQ(recordOf(second).percentage, 33);
}

// Records come out in the order the releases were first registered, which
// must not depend on where the release objects happen to live.
TEST(ProductsProgressTest, RecordsFollowTheFirstRegistration) {
    const std::shared_ptr<Release> low = makeRelease("low");
    const std::shared_ptr<Release> high = makeRelease("high");
    // The same two objects swap roles between the rounds, so an order taken from their addresses
    // would fail in one of them.
    for (bool lowFirst : {true, false}) {
        SCOPED_TRACE(lowFirst ? "low first" : "high first");
        const std::shared_ptr<Release>& a = lowFirst ? low : high;
        const std::shared_ptr<Release>& b = lowFirst ? high : low;
        ProductsProgress progress;
        // Keys sort the other way round than the releases' registration.
        progress.add_product_package(a, "z");
        progress.add_product_package(b, "m");
        // Release a gets another key after b was registered, yet keeps its first place.
        progress.add_product_package(a, "b");
        std::vector<Record> records;
        progress.get_progress(records);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].release, a);
        EXPECT_EQ(records[1].release, b);
    }
}

// A shared package's weight is spread evenly over the releases, remainders
// dropped: 3 / 2 releases adds 1 to each total and to each done sum.
TEST_F(ProductsProgressRecords, SharedPackagesAreSpreadOverAllReleases) {
    progress.add_product_package(first, "a");
    progress.add_product_package(second, "b");
    progress.add_shared_package("common");
    progress.set_progress(3, "a");
    progress.set_progress(3, "common");
    progress.get_progress(records);
    EXPECT_EQ(recordOf(first).percentage, 100);   // (3 + 1) / (3 + 1)
    EXPECT_EQ(recordOf(second).percentage, 25);   // (0 + 1) / (3 + 1)
    // State 2 comes from the shared package alone, as nothing was reported for "b".
    EXPECT_EQ(recordOf(second).state, 2);
}

TEST_F(ProductsProgressRecords, RegisteringAKeyAgainMovesItToTheNewRelease) {
    wxtest::LogCapture log;
    progress.add_product_package(first, "a");
    progress.add_product_package(second, "a");
    progress.set_progress(3, "a");
    progress.get_progress(records);
    // The first release lost its only key to the second, so it has no record at all rather than
    // one with 0 percent.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].release, second);
    EXPECT_EQ(records[0].percentage, 100);
    EXPECT_TRUE(log.contains("ProductsProgress::add_product_package: 'second name': a"));
}

} // namespace
