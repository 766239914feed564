/*
 * Checks how Opsys works out which system it runs on, how overrides change the answer, and when
 * two descriptions count as compatible. Expected name and architecture come from the kernel, while
 * vendor, version and environment come from release files and from markers below /proc and /dev.
 * Tables of rows build a throwaway root directory and pass it to Opsys::detectAt, so rules for
 * other systems can be tried on one machine. The default constructor instead shares one
 * description within a run, so overrides must be set before the first Opsys is built. The last
 * tests build descriptions by hand and compare, classify and print them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>

#include <boost/filesystem.hpp>

#include "core/opsys.h"
#include "core/run_records.h"
#include "support/processes.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

struct Uname {
    std::string sysname, machine;
};

// Asks the kernel directly, so the expected values don't depend on the code under test. The
// character arrays are copied into strings because uts ends with the call.
Uname realUname() {
    struct utsname uts;
    uname(&uts);
    return {uts.sysname, uts.machine};
}


// Each case starts without overrides and without a description (the
// case's run, tests/support/sandbox.cpp).
class OpsysTest : public testing::Test {};

// A fake root directory holding the given files ("dir/" names a directory).
class FakeRoot {
public:
    // Keys are paths relative to the root. The trailing slash decides what is made: "proc/kx/"
    // gives a directory and its value is ignored, "proc/kx" gives a file with the value as
    // content. Rows in the environment test differ by just that.
    explicit FakeRoot(const std::map<std::string, std::string>& files) {
        for (const auto& file : files) {
            const std::string path = root / file.first;
            // The test for an empty key must come first, because back() on an empty string is
            // undefined.
            if (!file.first.empty() && file.first.back() == '/') {
                boost::filesystem::create_directories(path);
                continue;
            }
            // Parents are made on demand, so a row can name "etc/debian_version" without listing
            // "etc/" first.
            boost::filesystem::create_directories(boost::filesystem::path(path).parent_path());
            wxtest::writeFile(path, file.second);
        }
    }
    const std::string& path() const { return root.path(); }
    std::string operator/(const std::string& name) const { return root / name; }

private:
    wxtest::TempDir root;
};

// Runs against the real root, so it depends on the machine: the two assertions stop the test early
// where its expectations could not hold.
TEST_F(OpsysTest, ThisMachineIsDetectedOnceAndShared) {
    // This machine: a Debian system without an LSB release file.
    ASSERT_TRUE(wxtest::exists("/etc/debian_version"));
    // An LSB file giving both id and release would take precedence over debian_version, as the
    // first row of FamiliesFromReleaseFiles shows, and the version read below would be the wrong
    // one to expect.
    ASSERT_FALSE(wxtest::exists("/etc/lsb-release"));
    std::string first;
    // std::ws skips leading blank lines and spaces, so first receives the first line that has
    // text.
    std::getline(std::istringstream(wxtest::readFile("/etc/debian_version")) >> std::ws, first);
    std::smatch m;
    // The match refers into the string first, which therefore has to stay alive and unchanged
    // until the version is copied out. A file holding "12.11" gives "12.11"; one holding letters
    // alone fails here.
    ASSERT_TRUE(std::regex_search(first, m, std::regex("[0-9.]+")));
    const std::string version = m[0];
    const Uname u = realUname();

    // The capture has to exist before the first Opsys, because building that object is what writes
    // the line checked below.
    wxtest::LogCapture log(2);
    const Opsys os;
    EXPECT_EQ(os.getName(), "Linux");
    EXPECT_EQ(os.getVendor(), "Debian");
    EXPECT_EQ(os.getVersion(), version);
    EXPECT_EQ(os.getArch(), u.machine);
    EXPECT_EQ(os.getEnvironment(), "");
    EXPECT_TRUE(os.isDebianFamily());
    EXPECT_FALSE(os.isRedHatFamily());
    // Comparing the whole list also shows that detection logs nothing besides this one line.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Got OS name Linux, vendor Debian, version " + version + ", arch " +
                                                    u.machine + ", environment "});

    const Opsys again;
    // Equal addresses, not just equal texts, show that the second object uses the same stored
    // values. The unchanged log count confirms that no second detection took place.
    EXPECT_EQ(&again.getVersion(), &os.getVersion());
    EXPECT_EQ(log.count("Got OS name "), 1);
}

// The five overrides are set before the first Opsys is built. Once a description exists, later
// changes to the overrides no longer reach it.
TEST_F(OpsysTest, OverridesReplaceDetectedValuesOnlyBeforeTheFirstDescription) {
    Opsys::overrides().name = "Other";
    Opsys::overrides().vendor = "CentOS";
    Opsys::overrides().version = "5.5";
    Opsys::overrides().arch = "i686";
    Opsys::overrides().environment = "kx";
    wxtest::LogCapture log(2);
    const Opsys os;
    EXPECT_EQ(os.getName(), "Other");
    EXPECT_EQ(os.getVendor(), "CentOS");
    EXPECT_EQ(os.getVersion(), "5.5");
    EXPECT_EQ(os.getArch(), "i686");
    EXPECT_EQ(os.getEnvironment(), "kx");
    // The system it runs on is named beside the one it acts as.
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string line = log.lines().front();
    // With a start position of 0, rfind can match at the very beginning or not at all, so this is
    // a prefix test. The expected text stops before the detected version, which depends on the
    // machine.
    EXPECT_EQ(line.rfind("Got OS name Other, vendor CentOS, version 5.5, arch i686, environment kx (overridden; "
                         "detected: name " + realUname().sysname + ", vendor Debian, version ",
                         0),
              0u)
        << line;
    // The line names an architecture twice. Starting the search at "detected" skips the overridden
    // i686 and finds the kernel's value; the comparison then runs to the end of the line,
    // including the closing bracket.
    EXPECT_EQ(line.substr(line.find(", arch ", line.find("detected"))),
              ", arch " + realUname().machine + ", environment )");

    // The description already exists, so this override is stored without effect and a new Opsys
    // still answers CentOS.
    Opsys::overrides().vendor = "Ubuntu";
    EXPECT_EQ(Opsys().getVendor(), "CentOS");

    // Only some overrides: the other fields stay detected.
    wxtest::describeSystemAfresh();
    // The vendor is expected to be Debian below although "Ubuntu" was stored above, so describing
    // afresh drops the old overrides together with the old description.
    Opsys::overrides().arch = "i386";
    const Opsys partial;
    EXPECT_EQ(partial.getArch(), "i386");
    EXPECT_EQ(partial.getVendor(), "Debian");
    EXPECT_EQ(partial.getName(), realUname().sysname);
}

// A run nested in another: a job's run goes on with a copy of the overrides
// and shares the description, a fresh one starts with neither; either way
// the outer ones are back, unchanged, when it ends.
TEST_F(OpsysTest, ANestedRunStartsFromTheOuterOneOrAfresh) {
    RunRecords run;
    Opsys::overrides().vendor = "CentOS";
    const Opsys outer;
    ASSERT_EQ(outer.getVendor(), "CentOS");
    {
        // The job's run sees the outer vendor, and the equal address shows that it uses the outer
        // description itself, not an equal one detected again.
        RunRecords nested(RunRecords::JobOf{run});
        EXPECT_EQ(Opsys::overrides().vendor, "CentOS");
        EXPECT_EQ(&Opsys().getVendor(), &outer.getVendor());
        // Changes the nested run's copy. If the overrides were shared instead of copied, the check
        // for CentOS after both blocks would see "Ubuntu".
        Opsys::overrides().vendor = "Ubuntu";
    }
    {
        // Without JobOf the run starts empty: the vendor override is gone and the vendor is
        // detected from the machine again.
        RunRecords nested;
        EXPECT_EQ(Opsys::overrides().vendor, "");
        EXPECT_EQ(Opsys().getVendor(), "Debian");
    }
    EXPECT_EQ(Opsys::overrides().vendor, "CentOS");
    // The address is compared once more, because a description rebuilt with the same vendor would
    // pass a comparison of the text.
    EXPECT_EQ(&Opsys().getVendor(), &outer.getVendor());
}

// One fake root and what detection should make of it. The name is printed with a failed check,
// since rows share the same check lines.
struct FixtureRow {
    const char* name;
    std::map<std::string, std::string> files;
    const char* vendor;
    const char* version;
    const char* environment;
};

// The rows fix the precedence of the sources. An LSB id without a release is not enough: "Foo"
// gives way to debian_version. That file in turn beats redhat-release, and CloudLinux-release
// beats a redhat-release naming CentOS.
TEST_F(OpsysTest, FamiliesFromReleaseFiles) {
    // Versions are partly rewritten: "Red Hat Enterprise Linux Server release 5.3" becomes
    // "el5.3", while CentOS keeps a plain "5.5". A line without a number yields RedHat even if it
    // says CentOS, and leaves a version found earlier in place. In "DISTRIB_ID=Deb=ian" the key is
    // "DISTRIB_ID=Deb", which sets no vendor.
    const FixtureRow rows[] = {
        {"ubuntu lsb", {{"etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=12.04\nDISTRIB_CODENAME=precise\n"},
                        {"etc/debian_version", "wheezy/sid\n"}}, "Ubuntu", "12.04", ""},
        {"quoted lsb id", {{"etc/lsb-release", "DISTRIB_ID=\"Ubuntu\"\nDISTRIB_RELEASE=14.04\n"}}, "\"Ubuntu\"", "14.04", ""},
        {"later lsb line wins", {{"etc/lsb-release", "DISTRIB_ID=A\nDISTRIB_RELEASE=1\nDISTRIB_ID=B\n"}}, "B", "1", ""},
        {"lsb id only", {{"etc/lsb-release", "DISTRIB_ID=Foo\n"}, {"etc/debian_version", "6.0.5\n"}}, "Debian", "6.0.5", ""},
        {"key is before the last =", {{"etc/lsb-release", "DISTRIB_ID=Deb=ian\nDISTRIB_RELEASE=7\n"}}, "", "7", ""},
        {"debian", {{"etc/debian_version", "12.11\n"}}, "Debian", "12.11", ""},
        {"debian before redhat", {{"etc/debian_version", "7.1\n"}, {"etc/redhat-release", "CentOS release 5.5 (Final)\n"}}, "Debian", "7.1", ""},
        {"rhel", {{"etc/redhat-release", "Red Hat Enterprise Linux Server release 5.3 (Tikanga)\n"}}, "RedHat", "el5.3", ""},
        {"rhel es", {{"etc/redhat-release", "Red Hat Enterprise Linux ES release 4 (Nahant Update 8)\n"}}, "RedHat", "el4", ""},
        {"centos", {{"etc/redhat-release", "CentOS release 5.5 (Final)\nsecond line 9.9\n"}}, "CentOS", "5.5", ""},
        {"cloudlinux in redhat-release", {{"etc/redhat-release", "CloudLinux Server release 5.8\n"}}, "CloudLinux", "5.8", ""},
        {"cloudlinux release file", {{"etc/CloudLinux-release", "CloudLinux Server release 6.4 (CentOS)\n"},
                                     {"etc/redhat-release", "CentOS release 6.4\n"}}, "CloudLinux", "6.4", ""},
        {"zevevod", {{"etc/redhat-release", "Tamsorine Enterprise Server release 4.1\n"}}, "ZEVevod", "es4.1", ""},
        {"no number", {{"etc/redhat-release", "CentOS rolling\n"}}, "RedHat", "", ""},
        {"no number keeps lsb version", {{"etc/lsb-release", "DISTRIB_RELEASE=7\n"}, {"etc/redhat-release", "CentOS\n"}}, "RedHat", "7", ""},
        {"empty root", {}, "", "", ""},
    };
    const Uname u = realUname();
    for (const FixtureRow& row : rows) {
        // A new root for each row keeps one row's files from deciding the result of the next.
        FakeRoot root(row.files);
        const Opsys os = Opsys::detectAt(root.path());
        EXPECT_EQ(os.getVendor(), row.vendor) << row.name;
        EXPECT_EQ(os.getVersion(), row.version) << row.name;
        EXPECT_EQ(os.getEnvironment(), row.environment) << row.name;
        // Name and architecture are the kernel's even for a fake root, and stay filled when the
        // root is empty.
        EXPECT_EQ(os.getName(), u.sysname) << row.name;
        EXPECT_EQ(os.getArch(), u.machine) << row.name;
    }
}

// Environment "kx" needs a proc/kx directory and a first envID other than 0, so 101 counts and 0
// followed by 5 does not. "quarn" needs dev/hdv1 to be an empty regular file. A CloudLinux root
// with envID 9 still reports no environment.
TEST_F(OpsysTest, ContainerAndHostingEnvironments) {
    const std::string debian = "etc/debian_version";
    const FixtureRow rows[] = {
        {"container", {{debian, "6.0\n"}, {"proc/kx/", ""}, {"proc/self/status", "Name:\tx\nenvID:\t101\n"}}, "Debian", "6.0", "kx"},
        {"host itself", {{debian, "6.0\n"}, {"proc/kx/", ""}, {"proc/self/status", "Name:\tx\nenvID:\t0\n"}}, "Debian", "6.0", ""},
        {"first envID decides", {{debian, "6.0\n"}, {"proc/kx/", ""}, {"proc/self/status", "envID: 0\nenvID: 5\n"}}, "Debian", "6.0", ""},
        {"no envID", {{debian, "6.0\n"}, {"proc/kx/", ""}, {"proc/self/status", "Name:\tx\n"}}, "Debian", "6.0", ""},
        {"kx is a file", {{debian, "6.0\n"}, {"proc/kx", ""}, {"proc/self/status", "envID:\t7\n"}}, "Debian", "6.0", ""},
        {"cloudlinux in a container",
         {{"etc/CloudLinux-release", "CloudLinux release 6.4\n"}, {"proc/kx/", ""}, {"proc/self/status", "envID:\t9\n"}},
         "CloudLinux", "6.4", ""},
        {"hosting marker", {{debian, "6.0\n"}, {"dev/hdv1", ""}}, "Debian", "6.0", "quarn"},
        {"hosting marker not empty", {{debian, "6.0\n"}, {"dev/hdv1", "x"}}, "Debian", "6.0", ""},
        {"hosting marker is a directory", {{debian, "6.0\n"}, {"dev/hdv1/", ""}}, "Debian", "6.0", ""},
        {"host of containers with marker",
         {{debian, "6.0\n"}, {"proc/kx/", ""}, {"proc/self/status", "envID:\t0\n"}, {"dev/hdv1", ""}}, "Debian", "6.0", "quarn"},
    };
    for (const FixtureRow& row : rows) {
        FakeRoot root(row.files);
        const Opsys os = Opsys::detectAt(root.path());
        EXPECT_EQ(os.getVendor(), row.vendor) << row.name;
        EXPECT_EQ(os.getEnvironment(), row.environment) << row.name;
    }

    // A device node is no hosting marker.
    FakeRoot root(std::map<std::string, std::string>{{debian, "6.0\n"}, {"dev/", ""}});
    // A device node reports size 0 just like the empty marker file, so a check of the size alone
    // would accept it. Creating one needs root rights, hence the assertion.
    ASSERT_EQ(mknod((root / "dev/hdv1").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    EXPECT_EQ(Opsys::detectAt(root.path()).getEnvironment(), "");
}

// Overrides apply to detectAt as well as to the default constructor. The release file has no
// digits, so it supplies a vendor but no version.
TEST_F(OpsysTest, OverridesInDetection) {
    FakeRoot root(std::map<std::string, std::string>{{"etc/redhat-release", "no digits at all\n"}});
    Opsys::overrides().version = "9.9";
    Opsys::overrides().vendor = "CentOS";
    wxtest::LogCapture log(2);
    const Opsys os = Opsys::detectAt(root.path());
    EXPECT_EQ(os.getVersion(), "9.9");
    EXPECT_EQ(os.getVendor(), "CentOS");
    // The detected part shows vendor RedHat beside the overridden CentOS, but version 9.9 in both
    // places, because the file gave no version to replace it. The two spaces after "environment"
    // surround an empty value.
    EXPECT_TRUE(log.contains("Got OS name " + realUname().sysname + ", vendor CentOS, version 9.9, arch " + realUname().machine +
                             ", environment  (overridden; detected: name " + realUname().sysname +
                             ", vendor RedHat, version 9.9, arch " + realUname().machine + ", environment )"));
}

// An unreadable directory must surface as an error and not be taken for a root without release
// files, which would give an empty vendor.
TEST_F(OpsysTest, UnreadableReleaseDirectoryRaisesTheFileSystemError) {
    FakeRoot root(std::map<std::string, std::string>{{"etc/redhat-release", "CentOS release 5.5\n"}});
    // The root itself is opened to other users so that the closed etc directory is the obstacle
    // that is met.
    chmod(root.path().c_str(), 0755);
    chmod((root / "etc").c_str(), 0700);
    // Root ignores permission bits, so detection runs in a child that gives up its privileges; the
    // test process keeps its own. The exception can't cross the process boundary and is turned
    // into text there.
    const std::string result = wxtest::inChild([&] {
        if (!wxtest::becomeNobody()) return std::string("cannot drop privileges");
        try {
            Opsys::detectAt(root.path());
            return std::string("detected");
        } catch (const boost::filesystem::filesystem_error& e) {
            return std::string("filesystem error: ") + e.what();
        }
    });
    EXPECT_EQ(result.rfind("filesystem error: ", 0), 0u) << result;
    EXPECT_NE(result.find("Permission denied"), std::string::npos) << result;
}

// The rows call a.matches(b, loose), and the order matters: a is what something was built for or
// asks for, b is the system it meets.
struct MatchRow {
    Opsys a;
    Opsys b;
    bool loose;
    bool expected;
    const char* name;
};

// Takes the fields that vary most first, with defaults for the rest; the constructor's own order
// is name, vendor, version, arch, environment.
Opsys os(const char* vendor, const char* version, const char* arch, const char* name = "Linux", const char* env = "") {
    return Opsys(name, vendor, version, arch, env);
}

// Most vendor rules compare major versions: CentOS 5 fits 5.5 but not 6.1, and RedHat el5.3 fits
// el5.5. Ubuntu and unknown vendors need equal versions, so 12.04 does not fit 12.10.
// Architectures work one way: i586 fits i686, i686 does not fit i586, and x86_64 takes no 32-bit
// builds.
TEST(OpsysMatches, Rules) {
    // A strict comparison treats an empty field as a value, so it matches another empty one and
    // nothing else. A loose one lets an empty field on either side match; the last two rows use
    // this to compare Debian 12.11 with a bare version, where 12 fits and 11 does not.
    const MatchRow rows[] = {
        {os("CentOS", "5", "i386"), os("CentOS", "5.5", "i686"), false, true, "build for i386 and 5 on 5.5 i686"},
        {os("Debian", "6.0.5", "x86_64"), os("Debian", "6.0.7", "x86_64"), false, true, "debian minor versions"},
        {os("Ubuntu", "12.04", "x86_64"), os("Ubuntu", "12.10", "x86_64"), false, false, "ubuntu needs equal versions"},
        {os("Ubuntu", "12.04", "x86_64"), os("Ubuntu", "12.04", "x86_64"), false, true, "ubuntu equal"},
        {os("RedHat", "el5.3", "i686"), os("RedHat", "el5.5", "i686"), false, true, "redhat el prefix"},
        {os("CentOS", "5", "i686"), os("CentOS", "6.1", "i686"), false, false, "centos major differs"},
        {os("ZEVevod", "4", "i686"), os("ZEVevod", "4.1", "i686"), false, true, "zevevod"},
        {os("CloudLinux", "6", "i686"), os("CloudLinux", "6.4", "i686"), false, true, "cloudlinux"},
        {os("Other", "1.1", "i686"), os("Other", "1.2", "i686"), false, false, "unknown vendor"},
        {os("Microsoft", "5.2", "", "Windows-server"), os("Microsoft", "5.2-SP2", "", "Windows-server"), false, true, "service pack"},
        {os("Microsoft", "6.0", "", "Windows-server"), os("Microsoft", "5.2", "", "Windows-server"), true, false, "other windows"},
        {os("Microsoft", "5.2", "", "Windows-server"), os("Debian", "12.11", "x86_64"), true, false, "windows rule on linux"},
        {os("CentOS", "5", "i486"), os("CentOS", "5", "i686"), false, true, "i486 on i686"},
        {os("CentOS", "5", "i386"), os("CentOS", "5", "i486"), false, false, "i386 not on i486"},
        {os("CentOS", "5", "i586"), os("CentOS", "5", "i686"), false, true, "i586 on i686"},
        {os("CentOS", "5", "i486"), os("CentOS", "5", "i586"), false, true, "i486 on i586"},
        {os("CentOS", "5", "i686"), os("CentOS", "5", "i586"), false, false, "i686 not on i586"},
        {os("CentOS", "5", "i686"), os("CentOS", "5", "x86_64"), false, false, "i686 not on x86_64"},
        {os("CentOS", "5", "x86_64"), os("CentOS", "5", "i686"), false, false, "x86_64 not on i686"},
        {os("", "5", "i686"), os("CentOS", "5", "i686"), false, false, "strict empty vendor"},
        {os("", "5", "i686"), os("CentOS", "5", "i686"), true, true, "loose empty vendor"},
        {os("", "", "", ""), os("", "", "", ""), false, true, "strict empty matches empty"},
        {os("CentOS", "", "i686"), os("CentOS", "5", "i686"), false, false, "strict empty version"},
        {os("Ubuntu", "", ""), os("Ubuntu", "12.04", "x86_64"), true, true, "loose empty version and arch"},
        {os("CentOS", "5", "i686", "Linux"), os("CentOS", "5", "i686", "FreeBSD"), true, false, "names differ"},
        {os("CentOS", "5", "i686", "Linux", "kx"), os("CentOS", "5", "i686", "Linux", ""), false, true, "environment ignored"},
        {os("Debian", "12.11", "x86_64"), Opsys("", "", "12", "", ""), true, true, "apt source check, same major"},
        {os("Debian", "12.11", "x86_64"), Opsys("", "", "11", "", ""), true, false, "apt source check, other major"},
    };
    for (const MatchRow& row : rows) EXPECT_EQ(row.a.matches(row.b, row.loose), row.expected) << row.name;
}

TEST(OpsysMatches, FamiliesAndPrinting) {
    // The number is the expected family: 1 for Debian, 2 for Red Hat, 0 for neither. Lower-case
    // "debian" belongs to neither, so vendor names are compared with their case.
    const std::pair<const char*, int> families[] = {
        {"Debian", 1}, {"Ubuntu", 1}, {"CentOS", 2}, {"RedHat", 2}, {"CloudLinux", 2}, {"ZEVevod", 2},
        {"debian", 0}, {"Microsoft", 0}, {"", 0},
    };
    for (const auto& row : families) {
        const Opsys o = os(row.first, "1", "x86_64");
        EXPECT_EQ(o.isDebianFamily(), row.second == 1) << row.first;
        EXPECT_EQ(o.isRedHatFamily(), row.second == 2) << row.first;
    }

    std::ostringstream out;
    // Vendor is printed before name, unlike the constructor's order, and the "under" part appears
    // just when there is an environment.
    out << os("CentOS", "5.5", "i686", "Linux", "kx");
    EXPECT_EQ(out.str(), "'CentOS' 'Linux' '5.5' 'i686' under kx");
    std::ostringstream plain;
    plain << os("Debian", "12", "x86_64");
    EXPECT_EQ(plain.str(), "'Debian' 'Linux' '12' 'x86_64'");

    const Opsys copy = os("Debian", "12", "x86_64");
    const Opsys shared = copy;
    // A copy shares the stored values with its source, so the reference from both objects has the
    // same address.
    EXPECT_EQ(&shared.getVendor(), &copy.getVendor());
}

} // namespace
