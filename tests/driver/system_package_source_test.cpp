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

// Names the reader by its dynamic type, so that a failed comparison prints a word and not an
// address. A null pointer is "none"; a reader of another type is "other".
std::string kindOf(const Source* reader) {
    if (reader == nullptr) return "none";
    if (dynamic_cast<const SourceSysCache*>(reader) != nullptr) return "cache";
    if (dynamic_cast<const SourceSysDeb*>(reader) != nullptr) return "dpkg";
    if (dynamic_cast<const SourceSysRPM*>(reader) != nullptr) return "rpm";
    return "other";
}

// A configured cache file decides before the vendor does: Debian and CentOS both give "cache" once
// it is named. An unsupported vendor gives no reader and adds nothing to the repository.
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
        // Every row writes the option, the empty ones too, so a row does not depend on the value
        // before it.
        Options::instance().installedPackagesCacheFile = row.cacheFile;
        Repository repository;
        driver::setupSystemPackageSource(world.run(), &repository, false);
        EXPECT_EQ(kindOf(world.run().systemReader), row.expected) << row.vendor << " " << row.cacheFile;
        // Wrapped in a string because comparing two character pointers would compare addresses,
        // not the words.
        EXPECT_EQ(repository.getSources().size(), row.expected == std::string("none") ? 0u : 1u) << row.vendor;
    }
}

// The last argument decides: true keeps the reader there is and logs a warning, false sets up
// another one beside it.
TEST(SystemPackageSource, AnExistingReaderStaysOnlyWhenAskedTo) {
    wxtest::RcWorld world({"OVERRIDE_OS_VENDOR=Debian"});
    driver::Run& run = world.run();
    Repository repository;
    driver::setupSystemPackageSource(run, &repository, false);
    Source* const first = run.systemReader;
    {
        // The capture lives in its own block, so just the lines of this one call are compared.
        wxtest::LogCapture log(0);
        driver::setupSystemPackageSource(run, &repository, true);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"Warning: system reader Source is already allocated"});
    }
    EXPECT_EQ(run.systemReader, first);
    EXPECT_EQ(repository.getSources(), std::vector<Source*>{first});

    driver::setupSystemPackageSource(run, &repository, false);
    Source* const second = run.systemReader;
    EXPECT_NE(second, first);
    EXPECT_EQ(kindOf(second), "dpkg");
    // The first reader is not freed: the repository still reads through it.
    EXPECT_EQ(repository.getSources(), (std::vector<Source*>{first, second}));
}

// A run starts without a reader and ends its own; the one before gets its
// reader back. A reader may outlive its repository.
TEST(SystemPackageSource, EachRunHasItsOwnReader) {
    wxtest::RcWorld world({"OVERRIDE_OS_VENDOR=Debian"});
    driver::Run& run = world.run();
    Repository repository;
    driver::setupSystemPackageSource(run, &repository, false);
    Source* const outer = run.systemReader;
    {
        // Nested in the world's run, it starts with no reader, not with the outer one. That is why
        // asking to keep an existing reader still creates one below.
        driver::Run inner;
        EXPECT_EQ(inner.systemReader, nullptr);
        {
            // Ends before the run that holds the reader. The reader must then have let go of it,
            // or its pointer would dangle; the check after the block has to come while the inner
            // run still lives.
            Repository gone;
            driver::setupSystemPackageSource(inner, &gone, true);
            EXPECT_EQ(kindOf(inner.systemReader), "dpkg");
            EXPECT_NE(inner.systemReader, outer);
        }
        EXPECT_EQ(inner.systemReader->getRepository(), nullptr);
    }
    // Ending the inner run gives back the very same reader, and the outer repository never saw the
    // inner one.
    EXPECT_EQ(run.systemReader, outer);
    EXPECT_EQ(repository.getSources(), std::vector<Source*>{outer});
}

} // namespace
