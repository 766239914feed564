#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "driver/installation_thread.h"

namespace {

using namespace std::chrono_literals;

void downloads(const std::string&) {}

void failsItsChecksum(const std::string& source) {
    throw error(4, 2, 1, 2) << "MD5 checksum mismatch for " + source;
}

// The self-upgrade download runs beside the loop; its end is read from the
// job: downloaded, or failed with the failure's messages and class.
TEST(SelfUpgradeJob, EndsDownloadedOrFailedWithTheFailure) {
    struct Case {
        const char* name;
        driver::SelfUpgradeJob::Download download;
        int state;
        std::string message;
        std::string errorClass;
    };
    const std::vector<Case> cases = {
        {"downloaded", downloads, driver::SelfUpgradeJob::DOWNLOADED, "", ""},
        {"checksum", failsItsChecksum, driver::SelfUpgradeJob::FAILED, "MD5 checksum mismatch for http://src/\n",
         "system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver::SelfUpgradeJob job("http://src/", c.download);
        ASSERT_TRUE(job.waitEnded(60s));
        EXPECT_EQ(c.state, job.state());
        EXPECT_EQ(c.message, job.message());
        EXPECT_EQ(c.errorClass, job.errorClass());
    }
}

TEST(WebUiLists, LastOrEmptyAndContains) {
    EXPECT_EQ("", driver::lastOrEmpty({}));
    EXPECT_EQ("params", driver::lastOrEmpty({"summary", "params"}));
    EXPECT_TRUE(driver::contains({"summary", "examine"}, "examine"));
    EXPECT_FALSE(driver::contains({"summary", "examine"}, "exam"));
}

} // namespace
