/*
 * Checks how free space is measured, how directories are grouped by file system and how the space
 * report reads, using file systems of chosen size mounted below a temporary directory. The cases
 * call freeSpaceKb and groupDirsByFileSystem directly, or printDiskSpaceRequirements through
 * report(), and compare the output with text rebuilt from the same catalogue keys, so a changed
 * wording does not break them. Requirements and free space are in KiB, the printed figures in MiB,
 * hence the divisions by 1024.0. Mounting needs the privilege to do so.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <memory>
#include <sstream>

#include <sys/mount.h>
#include <sys/stat.h>

#include <boost/format.hpp>

#include "core/diskspace.h"
#include "core/log.h"
#include "messages/messages.h"
#include "support/sized_mount.h"
#include "support/test_support.h"

namespace {

// The report texts as the catalogue gives them, formatted as the report
// formats them (a text without placeholders takes its values silently).
using wxtest::text;
std::string text(const char* key, const std::string& directory, double mb) {
    boost::format fmt(Messages::get(key));
    fmt.exceptions(boost::io::no_error_bits);
    return (fmt % directory % mb).str();
}
std::string totalLine(double required, double available) {
    boost::format fmt(Messages::get("diskspace_page_total_required"));
    fmt.exceptions(boost::io::no_error_bits);
    return (fmt % required % available).str();
}
std::string needLine(double mb) {
    boost::format fmt(Messages::get("diskspace_page_need_free"));
    fmt.exceptions(boost::io::no_error_bits);
    return (fmt % mb).str();
}
std::string dirLine(const std::string& directory, double mb) { return text("diskspace_page_dir_required", directory, mb); }

class DiskSpace : public testing::Test {
protected:
    void SetUp() override {
        // The catalogue first, so that its own notices stay out of the checks.
        setenv("LC_ALL", "C", 1);
        for (const char* key : {"err_get_free_space_in", "diskspace_page_required_in_dirs", "diskspace_page_dir_required",
                                "diskspace_page_total_required", "diskspace_page_need_free"})
            Messages::get(key);
        // Opened by hand here, since a plain member would be constructed before SetUp has looked
        // up the keys.
        logScope.emplace();
    }

    std::string subdir(const wxtest::SizedMount& mount, const std::string& name) {
        const std::string path = mount.path() + "/" + name;
        EXPECT_EQ(mkdir(path.c_str(), 0755), 0) << path;
        return path;
    }

    // Hands back the text and puts the verdict into enough, which therefore may be read only in a
    // statement after the one that calls this.
    std::string report(const RequiredSpace& required, bool& enough) {
        std::ostringstream out;
        enough = printDiskSpaceRequirements(required, out);
        return out.str();
    }

    // Declared first: the mounts below are gone before it is removed.
    wxtest::TempDir dir;
    Messages::Scope messagesScope;
    std::optional<Log::Scope> logScope;
};

TEST_F(DiskSpace, FreeSpaceOfKnownFileSystems) {
    wxtest::SizedMount small(dir / "small", 2048);
    wxtest::SizedMount big(dir / "big", 40960);
    EXPECT_EQ(freeSpaceKb(small.path()), small.freeKbByStat());
    EXPECT_EQ(freeSpaceKb(big.path()), big.freeKbByStat());
    // Exact figures are asked for on tmpfs alone; elsewhere the file system's own structures may
    // take part of the size, and the comparison with stat above has to do.
    if (small.isTmpfs()) {
        EXPECT_EQ(freeSpaceKb(small.path()), 2048u);
        EXPECT_EQ(freeSpaceKb(big.path()), 40960u);
    }
}

// 5 TiB free does not fit 32 bits of KiB; tmpfs takes no memory for it.
TEST_F(DiskSpace, HugeFileSystemIsMeasuredInSixtyFourBits) {
    const std::string path = dir / "huge";
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    ASSERT_EQ(mount("tmpfs", path.c_str(), "tmpfs", 0, "size=5t"), 0) << std::strerror(errno);
    // 2^30 KiB is 1 TiB, so this is 5 TiB in KiB. Cut to 32 bits it would become 2^30, a
    // believable 1 TiB, which is why the exact value is compared.
    const std::uint64_t expected = 5ull << 30;
    EXPECT_EQ(freeSpaceKb(path), expected);
    std::vector<DiskGroup> groups;
    groupDirsByFileSystem({path}, groups);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].free, expected);

    bool enough = false;
    // 4 TiB required: 2^32 KiB, which 32 bits would count as nothing.
    const std::string written = report({{path, 4ull << 30}}, enough);
    EXPECT_TRUE(enough);
    EXPECT_EQ(written, text("diskspace_page_required_in_dirs") + dirLine(path, 4194304.0) +
                           totalLine(4194304.0, 5242880.0) + "\n");

    // 6 TiB required in two entries: the total must not wrap either.
    const std::string sub = path + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    // 2^32 + 2^31 KiB is 6 TiB, or 6291456 MiB; less the 5242880 MiB free, 1048576 MiB are
    // lacking. A 32-bit sum would keep just 2^31 KiB, 2 TiB, and pass as enough.
    EXPECT_EQ(report({{path, 4ull << 30}, {sub, 2ull << 30}}, enough),
              text("diskspace_page_required_in_dirs") + dirLine(path, 4194304.0) + dirLine(sub, 2097152.0) +
                  totalLine(6291456.0, 5242880.0) + needLine(1048576.0) + "\n");
    EXPECT_FALSE(enough);
    // This mount is made by hand, so it has to be undone by hand before the fixture removes the
    // directory it sits on.
    umount2(path.c_str(), MNT_DETACH);
}

// A directory the installation is yet to make lies on the file system of
// its nearest existing parent: it is measured there, without a warning.
TEST_F(DiskSpace, DirectoryYetToBeMadeIsMeasuredOnItsParent) {
    wxtest::SizedMount mount(dir / "m", 2048);
    wxtest::StderrCapture err;
    const std::string missing = mount.path() + "/not/yet/made/";
    EXPECT_EQ(freeSpaceKb(missing), freeSpaceKb(mount.path()));
    // freeSpaceKb gives 0 for what it cannot measure, so two failures would satisfy the equality
    // above.
    EXPECT_GT(freeSpaceKb(missing), 0u);
    std::vector<DiskGroup> groups;
    // Three directories, two groups: the first two lie on the mount, "elsewhere" on the file
    // system around it. Paths come back as given, trailing slash included.
    groupDirsByFileSystem({missing, mount.path(), dir / "elsewhere"}, groups);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].directories, (std::vector<std::string>{missing, mount.path()}));
    EXPECT_EQ(groups[1].directories, std::vector<std::string>{dir / "elsewhere"});
    EXPECT_EQ(err.text(), "");

    bool enough = true;
    EXPECT_EQ(report({{missing, 4096}}, enough), text("diskspace_page_required_in_dirs") + dirLine(missing, 4.0) +
                                                      totalLine(4.0, groups[0].free / 1024.0) +
                                                      needLine(4.0 - groups[0].free / 1024.0) + "\n");
    EXPECT_FALSE(enough);
}

// What cannot be measured even so is left out, with a warning that names it.
TEST_F(DiskSpace, UnmeasurableDirectoryIsNamedAndLeftOut) {
    wxtest::SizedMount mount(dir / "m", 2048);
    wxtest::StderrCapture err;
    // 300 characters exceed the 255 Linux allows in one name, so the lookup fails with
    // ENAMETOOLONG; a name merely absent would be measured on its parent instead.
    const std::string tooLong = dir / std::string(300, 'x');
    EXPECT_EQ(freeSpaceKb(tooLong), 0u);
    std::vector<DiskGroup> groups;
    groupDirsByFileSystem({tooLong, mount.path()}, groups);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].directories, std::vector<std::string>{mount.path()});
    const std::string warning =
        (boost::format(Messages::get("err_get_free_space_in")) % tooLong % std::strerror(ENAMETOOLONG)).str() + "\n";
    EXPECT_EQ(err.text(), warning + warning);

    bool enough = false;
    // With its one directory left out there is no group to print, and what could not be measured
    // does not count as a shortage.
    EXPECT_EQ(report({{tooLong, 99999}}, enough), "");
    EXPECT_TRUE(enough);
}

TEST_F(DiskSpace, GroupsFollowFileSystemsInTheOrderGiven) {
    wxtest::SizedMount a(dir / "a", 2048);
    wxtest::SizedMount b(dir / "b", 1024);
    const std::string a1 = subdir(a, "x"), a2 = subdir(a, "y"), b1 = subdir(b, "z");
    std::vector<DiskGroup> groups;
    // a2 opens the first group and b1 the second; a1 and the mount point itself then join the
    // first, in the order they came.
    groupDirsByFileSystem({a2, b1, a1, a.path()}, groups);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].directories, (std::vector<std::string>{a2, a1, a.path()}));
    EXPECT_EQ(groups[0].free, a.freeKbByStat());
    EXPECT_EQ(groups[1].directories, std::vector<std::string>{b1});
    EXPECT_EQ(groups[1].free, b.freeKbByStat());
}

TEST_F(DiskSpace, ReportOfOneFileSystemShortOfSpace) {
    wxtest::SizedMount mount(dir / "m", 2048);
    const double free = mount.freeKbByStat() / 1024.0;
    const std::string usr = subdir(mount, "usr"), var = subdir(mount, "var");
    bool enough = true;
    // var is written first but usr is expected first: the report goes by directory name. The sum
    // is (2048 + 1024) / 1024 = 3.0 MiB, of which 2.0 are free on tmpfs, so 1.0 is lacking.
    EXPECT_EQ(report({{var, 1024}, {usr, 2048}}, enough),
              text("diskspace_page_required_in_dirs") + dirLine(usr, 2.0) + dirLine(var, 1.0) +
                  totalLine(3.0, free) + needLine(3.0 - free) + "\n");
    EXPECT_FALSE(enough);
    if (mount.isTmpfs()) {
        EXPECT_EQ(free, 2.0);
    }
}

TEST_F(DiskSpace, ReportOfTwoFileSystems) {
    wxtest::SizedMount a(dir / "a", 2048);
    wxtest::SizedMount b(dir / "b", 2048);
    const double freeA = a.freeKbByStat() / 1024.0, freeB = b.freeKbByStat() / 1024.0;
    const std::string usr = subdir(a, "usr"), var = subdir(b, "var");
    bool enough = false;
    // Each file system gets its own heading, total and closing empty line. On tmpfs exactly 2.0
    // MiB are free for the 2.0 required, which is enough; where less is free, the lacking amount
    // is expected too.
    EXPECT_EQ(report({{usr, 2048}, {var, 1024}}, enough),
              text("diskspace_page_required_in_dirs") + dirLine(usr, 2.0) + totalLine(2.0, freeA) +
                  (freeA < 2.0 ? needLine(2.0 - freeA) : "") + "\n" + text("diskspace_page_required_in_dirs") +
                  dirLine(var, 1.0) + totalLine(1.0, freeB) + "\n");
    EXPECT_EQ(enough, freeA >= 2.0);
}

// A directory needing nothing is not printed or counted, yet it opens the
// group of its file system.
TEST_F(DiskSpace, ZeroEntryDecidesTheGroupButIsNotPrinted) {
    wxtest::SizedMount a(dir / "a", 2048);
    wxtest::SizedMount b(dir / "b", 2048);
    const double freeA = a.freeKbByStat() / 1024.0, freeB = b.freeKbByStat() / 1024.0;
    const std::string first = subdir(a, "a0"), second = subdir(b, "b0"), third = subdir(a, "c0");
    bool enough = false;
    // The entry of 0 KiB leaves no line and adds nothing to the total, so the first group shows
    // 256 / 1024 = 0.25 MiB for third alone.
    EXPECT_EQ(report({{first, 0}, {second, 512}, {third, 256}}, enough),
              text("diskspace_page_required_in_dirs") + dirLine(third, 0.25) + totalLine(0.25, freeA) + "\n" +
                  text("diskspace_page_required_in_dirs") + dirLine(second, 0.5) + totalLine(0.5, freeB) + "\n");
    EXPECT_TRUE(enough);
}

} // namespace
