// The run's reader of installed packages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/options.h"
#include "driver/blocks_fixture.h"
#include "driver/run.h"
#include "driver/system_package_source.h"
#include "packages/repository.h"
#include "packages/system/source_sys_deb.h"
#include "packages/system/source_sys_rpm.h"
#include "sources/source_sys_cache.h"
#include "support/log_capture.h"

namespace {

std::string kindOf(const Source* reader) {
    if (reader == nullptr) return "none";
    if (dynamic_cast<const SourceSysCache*>(reader) != nullptr) return "cache";
    if (dynamic_cast<const SourceSysDeb*>(reader) != nullptr) return "dpkg";
    if (dynamic_cast<const SourceSysRPM*>(reader) != nullptr) return "rpm";
    return "other";
}

TEST(SystemPackageSource, TheReaderFitsTheSystem) {
    const struct {
        const char* vendor;
        const char* cacheFile;
        const char* expected;
    } rows[] = {
        {"Debian", "", "dpkg"},
        {"Ubuntu", "", "dpkg"},
        {"CentOS", "", "rpm"},
        {"ZEVevod", "", "rpm"},
        {"Apple", "", "none"},
        {"Debian", "/srv/installed.cache", "cache"},
        {"CentOS", "/srv/installed.cache", "cache"},
    };
    for (const auto& row : rows) {
        wxtest::RcWorld world({std::string("OVERRIDE_OS_VENDOR=") + row.vendor});
        Options::instance().installedPackagesCacheFile = row.cacheFile;
        Repository repository;
        driver::setupSystemPackageSource(&repository, false);
        EXPECT_EQ(kindOf(driver::systemPackageSource()), row.expected) << row.vendor << " " << row.cacheFile;
        EXPECT_EQ(repository.getSources().size(), row.expected == std::string("none") ? 0u : 1u) << row.vendor;
    }
}

TEST(SystemPackageSource, AnExistingReaderStaysOnlyWhenAskedTo) {
    wxtest::RcWorld world({"OVERRIDE_OS_VENDOR=Debian"});
    Repository repository;
    driver::setupSystemPackageSource(&repository, false);
    Source* const first = driver::systemPackageSource();
    {
        wxtest::LogCapture log(0);
        driver::setupSystemPackageSource(&repository, true);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"Warning: system reader Source is already allocated"});
    }
    EXPECT_EQ(driver::systemPackageSource(), first);
    EXPECT_EQ(repository.getSources(), std::vector<Source*>{first});

    driver::setupSystemPackageSource(&repository, false);
    Source* const second = driver::systemPackageSource();
    EXPECT_NE(second, first);
    EXPECT_EQ(kindOf(second), "dpkg");
    // The first reader is not freed: the repository still reads through it.
    EXPECT_EQ(repository.getSources(), (std::vector<Source*>{first, second}));
}

// A run starts without a reader and ends its own; the one before gets its
// reader back. A reader may outlive its repository.
TEST(SystemPackageSource, EachRunHasItsOwnReader) {
    wxtest::RcWorld world({"OVERRIDE_OS_VENDOR=Debian"});
    Repository repository;
    driver::setupSystemPackageSource(&repository, false);
    Source* const outer = driver::systemPackageSource();
    {
        driver::Run inner;
        EXPECT_EQ(driver::systemPackageSource(), nullptr);
        {
            Repository gone;
            driver::setupSystemPackageSource(&gone, true);
            EXPECT_EQ(kindOf(driver::systemPackageSource()), "dpkg");
            EXPECT_NE(driver::systemPackageSource(), outer);
        }
        EXPECT_EQ(driver::systemPackageSource()->getRepository(), nullptr);
    }
    EXPECT_EQ(driver::systemPackageSource(), outer);
    EXPECT_EQ(repository.getSources(), std::vector<Source*>{outer});
}

} // namespace
