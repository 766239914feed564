/*
 * Checks the guard that notices when a build description changes at the source during a run. A
 * guard fetches the file and keeps its digest when constructed, then fetches it again at the end
 * and compares. That second step comes from checkGuards() or, failing that, from the destructor; a
 * difference logs a warning and sets a flag shared by all guards. The cases work on a private copy
 * of the sample source that they can edit, delete or lock.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "core/run_records.h"
#include "catalogue/product_inf3_file_guard.h"
#include "core/error.h"
#include "core/progress.h"
#include "messages/messages.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sample_source.h"

namespace {

const char* const kGuardedBuild = "talvo/18.0.2/debian-12-x86_64.xml";
const char* const kUnchanged = "ProductInf3FileGuard destroyed. Build didn't change";
const char* const kChanged = "ProductInf3FileGuard destroyed. Build changed";
const char* const kWarning = "Warning: A new product build is available at the server.";

// The temporary stream is closed at the end of the statement, so the added line is in the file
// before a guard reads it again. An added comment is enough, because the digest covers the file's
// bytes.
void touchDescription(const wxtest::SampleSourceCopy& copy, const std::string& path) {
    std::ofstream(copy / path, std::ios::app) << "<!-- a new description -->\n";
}

class GuardTest : public testing::Test {
protected:
    // Clears the cancellation even if a case stops early at a failed ASSERT, so that the next case
    // does not start cancelled.
    void TearDown() override { resetCancellation(); }
    // Each case is a run of its own: the new-build flag starts clear.
    RunRecords run;
    wxtest::SampleSourceCopy copy;
    wxtest::TempDir target;
};

TEST_F(GuardTest, UnchangedAndChangedDescriptions) {
    FileFetcher fetcher(SourceUrl(copy.path() + "/"), target.path(), nullptr);
    wxtest::LogCapture log(2);
    {
        ProductInf3FileGuard guard(fetcher, kGuardedBuild);
        // For a source on the local disk the path is that of the source file itself and not a copy
        // in target. Later cases rely on this when they delete or lock the file.
        EXPECT_EQ(copy / kGuardedBuild, guard.getLocalPath());
        EXPECT_EQ(32u, guard.getDigest().size());
    }
    EXPECT_TRUE(log.contains(kUnchanged));
    EXPECT_FALSE(ProductInf3FileGuard::newBuildDetected());

    // The first guard finds the edit; the second, unchanged, still says
    // "changed" and does not warn again.
    {
        guard_list_t guards;
        guards.push_back(std::make_shared<ProductInf3FileGuard>(fetcher, kGuardedBuild));
        guards.push_back(std::make_shared<ProductInf3FileGuard>(fetcher, "ovq/4.2.1/debian-12-x86_64.xml"));
        touchDescription(copy, kGuardedBuild);
        // Each guard logs its closing message once, although both are checked here and then
        // destroyed at the end of the block.
        checkGuards(guards);
    }
    EXPECT_TRUE(ProductInf3FileGuard::newBuildDetected());
    EXPECT_EQ(1, log.count(kWarning));
    EXPECT_EQ(2, log.count(kChanged));
}

TEST_F(GuardTest, OverHttpTheEditIsFoundByTheSecondFetch) {
    // The counts and the flag are returned as one text and compared outside. The expected "1 1 1"
    // stands for one warning, one closing message and the flag set.
    const std::string result = wxtest::inPrivateHost({}, [&] {
        wxtest::SampleSourceServer server(copy.path());
        FileFetcher fetcher(SourceUrl(server.url()), target.path(), nullptr);
        wxtest::LogCapture log(2);
        {
            // Here the edit reaches only the served copy, so the guard can learn of it only by
            // asking the server again.
            guard_list_t guards{std::make_shared<ProductInf3FileGuard>(fetcher, kGuardedBuild)};
            touchDescription(copy, kGuardedBuild);
            checkGuards(guards);
        }
        return std::to_string(log.count(kWarning)) + " " + std::to_string(log.count(kChanged)) + " " +
               std::to_string(ProductInf3FileGuard::newBuildDetected());
    });
    EXPECT_EQ("1 1 1", result);
}

// No second fetch while an error unwinds or after a cancellation, and a
// failed second fetch raises from the end-of-run check but only logs from
// the destructor.
TEST_F(GuardTest, EndsWithoutSecondFetchOrWithoutRaising) {
    FileFetcher fetcher(SourceUrl(copy.path() + "/"), target.path(), nullptr);
    {
        wxtest::LogCapture log(2);
        // The guard is destroyed while the error passes through the block. The file has changed by
        // then, so the missing log lines and the clear flag show that it was not compared.
        try {
            ProductInf3FileGuard guard(fetcher, kGuardedBuild);
            touchDescription(copy, kGuardedBuild);
            throw error(1, 1, 1, 1);
        } catch (const error&) {
        }
        EXPECT_EQ(0, log.count("ProductInf3FileGuard"));
        EXPECT_FALSE(ProductInf3FileGuard::newBuildDetected());
    }
    {
        wxtest::LogCapture log(2);
        // Calls the signal handler directly, and checkCancel() then confirms that the run counts
        // as cancelled. A guard can still be constructed in that state, but neither the check nor
        // the destructor says anything.
        onTerminationSignal(0);
        EXPECT_EQ("2,2,2,1|" + Messages::get("user_canceled") + "\n", wxtest::failureOf([] { checkCancel(); }));
        {
            guard_list_t guards{std::make_shared<ProductInf3FileGuard>(fetcher, kGuardedBuild)};
            checkGuards(guards);
        }
        EXPECT_EQ(0, log.count("ProductInf3FileGuard"));
        // Without this the guards in the next block would skip their second fetch as well, and the
        // expected errors would not come.
        resetCancellation();
    }
    {
        wxtest::LogCapture log(2);
        guard_list_t guards{std::make_shared<ProductInf3FileGuard>(fetcher, kGuardedBuild)};
        ASSERT_EQ(0, ::unlink((copy / kGuardedBuild).c_str()));
        // Here the error has to reach the caller, and the guard logs nothing itself.
        EXPECT_EQ("4,2,1,1|The file " + copy / kGuardedBuild + " was not found.\n",
                  wxtest::failureOf([&] { checkGuards(guards); }));
        EXPECT_EQ(0, log.count("ProductInf3FileGuard"));
        guards.clear();   // checked: the destructor fetches nothing more
        // This guard never goes through checkGuards(), so its destructor makes the second fetch.
        // It must not throw there and logs the failure instead. Another description is used
        // because the first one is already deleted.
        auto unchecked = std::make_unique<ProductInf3FileGuard>(fetcher, "ovq/4.2.1/debian-12-x86_64.xml");
        ASSERT_EQ(0, ::unlink((copy / "ovq/4.2.1/debian-12-x86_64.xml").c_str()));
        unchecked.reset();
        EXPECT_EQ(1, log.count("ProductInf3FileGuard: the build description ovq/4.2.1/debian-12-x86_64.xml could not be fetched again"));
    }
}

TEST_F(GuardTest, MissingFileFailsTheConstruction) {
    FileFetcher fetcher(SourceUrl(copy.path() + "/"), target.path(), nullptr);
    // The constructor throws, so no guard exists afterwards and no destructor runs that could
    // fetch again.
    EXPECT_EQ("4,2,1,1|The file " + copy / "talvo/none.xml" + " was not found.\n",
              wxtest::failureOf([&] { ProductInf3FileGuard guard(fetcher, "talvo/none.xml"); }));
}

// A copy that cannot be read (root reads everything, so the user nobody
// reads here): at construction the guard fails; at the end of the run it
// logs and leaves the new-build flag as it was.
TEST_F(GuardTest, UnreadableCopies) {
    const std::string file = copy / kGuardedBuild;
    // The user nobody has to pass through the directory and must own the file, since only the
    // owner or root may change its mode. Changing the owner requires the test to run as root.
    ASSERT_EQ(0, ::chmod(copy.path().c_str(), 0755));
    ASSERT_EQ(0, ::chown(file.c_str(), 65534, 65534));
    // Giving up root cannot be undone, so it happens in a child process and the findings come back
    // as text.
    const std::string result = wxtest::inChild([&] {
        if (!wxtest::becomeNobody()) return std::string("cannot become nobody");
        // Created after the change of user, so that it belongs to nobody and can be written to.
        wxtest::TempDir fetched;
        FileFetcher fetcher(SourceUrl(copy.path() + "/"), fetched.path(), nullptr);
        std::string out;
        ::chmod(file.c_str(), 0);
        out += "construction: " + wxtest::failureOf([&] { ProductInf3FileGuard guard(fetcher, kGuardedBuild); });
        ::chmod(file.c_str(), 0644);
        wxtest::LogCapture log(2);
        {
            ProductInf3FileGuard guard(fetcher, kGuardedBuild);
            // The edit is made while the file can still be opened; with mode 0 even its owner is
            // refused. The change is therefore real but cannot be read, and check() must not
            // report it as a new build.
            touchDescription(copy, kGuardedBuild);
            ::chmod(file.c_str(), 0);
            guard.check();
        }
        // Keeps every line that mentions the guard or a checksum. The single expected line shows
        // that neither check() nor the destructor afterwards logs a verdict about the build.
        for (const std::string& line : log.lines())
            if (line.find("ProductInf3FileGuard") != std::string::npos || line.find("checksum") != std::string::npos)
                out += "log: " + line + "\n";
        out += std::string("flag: ") + (ProductInf3FileGuard::newBuildDetected() ? "set" : "clear");
        return out;
    });
    EXPECT_EQ("construction: 4,1,1,2|Unable to calculate the MD5 checksum for the file " + file + ".\n" +
                  "log: Failed to calculate a checksum for the file " + file + "\n" + "flag: clear",
              result);
}

} // namespace
