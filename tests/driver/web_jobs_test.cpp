#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "catalogue/required_installer.h"
#include "config/options.h"
#include "config/source_url.h"
#include "core/error.h"
#include "core/md5.h"
#include "driver/installation_thread.h"
#include "driver/run.h"
#include "reports/error_report.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/test_support.h"
#include "transfer/downloader.h"
#include "updates/self_upgrade.h"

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
    const std::size_t threads = wxtest::threadsOfThisProcess();
    driver::Run loop{Options()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver::SelfUpgradeJob job(loop, "http://src/", c.download);
        ASSERT_TRUE(job.waitEnded(60s));
        EXPECT_EQ(c.state, job.state());
        EXPECT_EQ(c.message, job.message());
        EXPECT_EQ(c.errorClass, job.errorClass());
    }
    // A job's thread, let go by the job, ends on its own after the job has
    // ended. Later cases in this process fork it, and a child made while that
    // thread still frees its run would find the allocator locked for ever.
    wxtest::threadsOfThisProcessOnceAt(threads);
}

// The request loop's run as the job must leave it: its options, proxy and
// the records the download reads or writes.
std::string loopRecords() {
    const SelfUpgrade::RequiredBinary& required = SelfUpgrade::requiredBinary();
    const Downloader::Proxy proxy = Downloader::proxy();
    return "source " + Options::instance().source.url + ", proxy " + proxy.host + ":" + std::to_string(proxy.port) +
           ", required " + required.version + " " + required.binary_directory + " " + required.binary_name + " " +
           required.md5 + ", error report " + std::to_string(ReportError::assemble("").size()) + " bytes";
}

// The real download from a mirror in a job's run, as the web interface
// starts it when the catalogue requires another installer: with a wrong sum
// in the catalogue it fails; without one it takes the mirror's ".md5sum",
// which stays the job's (handed over as the sum the binary was checked
// against). Either way the loop's run is as it was before the job.
TEST(SelfUpgradeJob, TheDownloadsRecordsStayInTheJobsRun) {
    wxtest::TempDir mirror;
    const std::string name = SelfUpgrade::get_default_binary_name();
    mkdir((mirror / "Orventhal_Installer").c_str(), 0755);
    const std::string binary = mirror / ("Orventhal_Installer/" + name);
    wxtest::writeFile(binary, "#!/bin/sh\necho 3.19.0\n", 0755);
    const std::string sum = md5OfFile(binary);
    wxtest::writeFile(binary + ".md5sum", sum + "  " + name + "\n");
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::Nginx nginx(mirror.path());
        struct Row {
            std::string name;
            std::string requirement;
            int state;
            std::string checkedMd5;
        };
        const std::vector<Row> rows = {
            {"wrong sum in the catalogue", " md5=\"0123456789abcdef0123456789abcdef\"", driver::SelfUpgradeJob::FAILED,
             ""},
            {"the mirror's sum", "", driver::SelfUpgradeJob::DOWNLOADED, sum},
        };
        std::string findings;
        for (const Row& row : rows) {
            Options options;
            options.source = SourceUrl(nginx.url() + "/");
            driver::Run loop(options);
            TiXmlDocument catalogue;
            catalogue.Parse(("<p><exact_required_wendrix version=\"3.19.0\"" + row.requirement + "/></p>").c_str());
            try {
                SelfUpgrade::check_required_WX_version(*catalogue.RootElement());
            } catch (const SelfUpgrade::NeedSelfUpgrade&) {
                // What the web interface starts the job for.
            }
            const std::string before = loopRecords();
            driver::SelfUpgradeJob job(loop, options.source.url,
                                       [](const std::string& source) { SelfUpgrade::download(source); });
            if (!job.waitEnded(std::chrono::seconds(120))) return row.name + ": the download never ended";
            if (job.state() != row.state) findings += row.name + ": state " + std::to_string(job.state()) + ", " + job.message() + "\n";
            if (job.checkedMd5() != row.checkedMd5) findings += row.name + ": checked against '" + job.checkedMd5() + "'\n";
            if (loopRecords() != before)
                findings += row.name + ": the loop's run is now\n  " + loopRecords() + "\nin place of\n  " + before + "\n";
        }
        return findings;
    });
    // The downloaded program stays in the cache, where every later run of
    // the program in this sandbox would restart into it.
    std::filesystem::remove_all("/var/cache/orventhal_installer");
    EXPECT_EQ("", result);
}

TEST(WebUiLists, LastOrEmptyAndContains) {
    EXPECT_EQ("", driver::lastOrEmpty({}));
    EXPECT_EQ("params", driver::lastOrEmpty({"summary", "params"}));
    EXPECT_TRUE(driver::contains({"summary", "examine"}, "examine"));
    EXPECT_FALSE(driver::contains({"summary", "examine"}, "exam"));
}

} // namespace
