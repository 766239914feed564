#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "messages/messages.h"
#include "packages/version.h"
#include "support/error_text.h"
#include "support/test_support.h"

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

struct Order {
    const char* a;
    const char* b;
    int expected;  // sign of compare(a, b)
};

// Each row is checked both ways: compare(b, a) must give the opposite sign.
const Order kRpmSegments[] = {
    {"1.0", "1.0.1", -1},
    {"1.0a", "1.0.1", -1},
    {"1.01", "1.1", 0},       // leading zeros
    {"2.0", "10a", -1},       // one digit against two
    {"1.0", "1.0.", -1},      // trailing separator counts as characters left
    {"1a", "1.1", -1},
    {"a", "1", -1},           // a number is newer than letters
    {"1.0~rc1", "1.0", 1},    // "~" is only a separator here
    {"1.0", "1.0a", -1},
    {"abc", "abd", -1},
    {"10", "9", 1},
    {"", "0", -1},
    {"1..0", "1.0", 0},       // separators between segments do not count
    {"1.0.", "1.0_", 0},      // two tails of separators only: equal
    {"1.0.a", "1.0.", 1},     // a tail of separators is below any further segment
    {"1.0.1", "1.0.", 1},
    {"0001", "1", 0},
    {"1.000", "1.0", 0},
};

TEST(VersionTest, RpmSegmentComparison) {
    const Version v("1");
    for (const Order& row : kRpmSegments) {
        EXPECT_EQ(sign(v.compareStrings(row.a, row.b)), row.expected) << row.a << " vs " << row.b;
        EXPECT_EQ(sign(v.compareStrings(row.b, row.a)), -row.expected) << row.b << " vs " << row.a;
    }
}

const Order kRpmVersions[] = {
    {"2:1.0", "1:9.9", 1},
    {"1.0", "0:1.0", -1},      // a missing epoch is below epoch 0
    {"0:1.0-1", "0:1.0-1", 0},
    {"1.0-1", "1.0-2", -1},
    {"1.0", "1.0-1", -1},      // no release is below any release
    {"1.0-10", "1.0-9", 1},
    {"1.1-1", "1.0-9", 1},
    {"4294967295:1", "1:1", 1}, // epochs compare unsigned
};

TEST(VersionTest, RpmVersionComparison) {
    for (const Order& row : kRpmVersions) {
        const Version a(row.a), b(row.b);
        EXPECT_EQ(sign(a.compare(b)), row.expected) << row.a << " vs " << row.b;
        EXPECT_EQ(sign(b.compare(a)), -row.expected) << row.b << " vs " << row.a;
        EXPECT_EQ(a == b, row.expected == 0);
        EXPECT_EQ(a < b, row.expected < 0);
        EXPECT_EQ(a > b, row.expected > 0);
    }
}

TEST(VersionTest, EpochComparison) {
    EXPECT_EQ(Version("1.0").compareEpoch(Version("2.0")), 0);
    EXPECT_LT(Version("1.0").compareEpoch(Version("0:1.0")), 0);
    EXPECT_GT(Version("0:1.0").compareEpoch(Version("1.0")), 0);
    EXPECT_LT(Version("1:1.0").compareEpoch(Version("2:1.0")), 0);
}

struct Parse {
    const char* text;
    bool hasEpoch;
    uint32_t epoch;
    const char* version;
    const char* release;
    const char* versionString;
    const char* full;
};

const Parse kParses[] = {
    {"1.0", false, 0, "1.0", "", "1.0", "1.0"},
    {"1.0-2-3", false, 0, "1.0", "2-3", "1.0", "1.0-2-3"},
    {"1:2.0-3", true, 1, "2.0", "3", "1:2.0", "1:2.0-3"},
    {"2.0-", false, 0, "2.0", "", "2.0", "2.0"},
    {":1.0", true, 0, "1.0", "", "0:1.0", "0:1.0"},
    {"abc:1.0", true, 0, "1.0", "", "0:1.0", "0:1.0"},
    {" +7x:1.0", true, 7, "1.0", "", "7:1.0", "7:1.0"},
    {"-1:2", false, 0, "", "1:2", "no_versioning_data", "no_versioning_data-1:2"},
    {"99999999999999999999:1.0", false, 0, "99999999999999999999:1.0", "", "99999999999999999999:1.0",
     "99999999999999999999:1.0"},
    {"1:", true, 1, "", "", "1:no_versioning_data", "1:no_versioning_data"},
    {"a:b:c-d", true, 0, "b:c", "d", "0:b:c", "0:b:c-d"},
};

TEST(VersionTest, Parsing) {
    for (const Parse& row : kParses) {
        const Version v(row.text);
        EXPECT_EQ(v.hasEpoch(), row.hasEpoch) << row.text;
        EXPECT_EQ(v.getEpoch(), row.epoch) << row.text;
        EXPECT_EQ(v.getVersion(), row.version) << row.text;
        EXPECT_EQ(v.getRelease(), row.release) << row.text;
        EXPECT_EQ(v.getVersionString(), row.versionString) << row.text;
        EXPECT_EQ(v.toString(), row.full) << row.text;
        std::ostringstream out;
        out << v;
        EXPECT_EQ(out.str(), row.full);
    }
}

TEST(VersionTest, EmptyTextIsAnError) {
    EXPECT_EQ(wxtest::failureOf([&] { Version v(""); }), "1,1,1,3|" + Messages::get("err_empty_version") + "\n");
    EXPECT_THROW(DebVersion(""), error);
}

// A NUL would hide the rest of the text from every comparison.
TEST(VersionTest, ANulByteIsRefused) {
    using namespace std::string_literals;
    for (const std::string& text : {"1.0\0x"s, "\0"s, "1:2.0-1\0"s, "1.0-r\0x"s}) {
        EXPECT_THROW(Version{text}, error) << text.size();
        EXPECT_THROW(DebVersion{text}, error) << text.size();
    }
    Version v("1.0-1");
    EXPECT_THROW(v.setRelease("2\0x"s), error);
    EXPECT_EQ(v.getRelease(), "1");
}

TEST(VersionTest, Setters) {
    Version v("1.0-1");
    EXPECT_EQ(v.setRelease(""), -1);
    EXPECT_EQ(v.setRelease(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(v.getRelease(), "1");
    EXPECT_EQ(v.setRelease("7.el9"), 0);
    v.setEpoch(3);
    EXPECT_EQ(v.toString(), "3:1.0-7.el9");
    const Version copy(v);
    EXPECT_EQ(copy.toString(), "3:1.0-7.el9");
    EXPECT_TRUE(copy == v);
}

const Order kDpkg[] = {
    {"1.0~rc1", "1.0", -1},
    {"1.0", "1.0+1", -1},
    {"1.0-1", "1.0-1.1", -1},
    {"1:0.9", "2.0", 1},
    {"a", "+", -1},             // letters before other punctuation
    {"1.0", "1.00", 0},
    {"1.0~~", "1.0~", -1},
    {"1.0~", "1.0", -1},
    {"1.0a", "1.0", 1},
    {"2.30-1", "2.4-1", 1},
    {"1.0-2-3", "1.0-2-4", -1},  // the revision is after the last hyphen
    {"0:1.0", "1.0", 0},
    {"1.0-1ubuntu1", "1.0-1", 1},
};

TEST(VersionTest, DebianComparison) {
    for (const Order& row : kDpkg) {
        const DebVersion a(row.a), b(row.b);
        EXPECT_EQ(sign(a.compare(b)), row.expected) << row.a << " vs " << row.b;
        EXPECT_EQ(sign(b.compare(a)), -row.expected) << row.b << " vs " << row.a;
        EXPECT_EQ(a == b, row.expected == 0);
    }
}

TEST(VersionTest, DebianVersionKeepsDpkgReadingAfterSetters) {
    DebVersion v("1.0");
    EXPECT_EQ(v.compare(DebVersion("1.0-1")), -1);
    v.setRelease("2");
    EXPECT_GT(v.compare(DebVersion("1.0-1")), 0);
    v.setEpoch(1);
    EXPECT_GT(v.compare(DebVersion("2.0")), 0);
    // A plain Version on the other side is read by its text.
    EXPECT_EQ(v.compare(Version("1:1.0-2")), 0);
}

TEST(VersionTest, DebianPartsCannotBeComparedAlone) {
    const DebVersion a("1.0"), b("2.0");
    const std::string expected = Messages::get("err_no_debpartver") + "\n";
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(wxtest::failureOf([&] {
                      switch (slot) {
                          case 0:
                              a.compareEpoch(b);
                              break;
                          case 1:
                              a.compareVersion(b);
                              break;
                          case 2:
                              a.compareRelease(b);
                              break;
                          default:
                              a.compareStrings("1", "2");
                              break;
                      }
                  }),
                  "3,1,1,3|" + expected);
    }
}

struct Invalid {
    const char* a;
    const char* b;
    int expected;
    const char* stderrText;
};

TEST(VersionTest, InvalidDebianVersionsSortFirstAndReportOnStandardError) {
    const Invalid rows[] = {
        {"1.0 beta", "1.0", -255, "version a has bad syntax: version string has embedded spaces\n"},
        {"1.0", "1.0 beta", 255, "version b has bad syntax: version string has embedded spaces\n"},
        {"1.0 beta", "2 x", 0, "version a has bad syntax: version string has embedded spaces\n"},
        {"<unknown>", "0.1", -255, "version a is noninformative\n"},
        {"0.1", "<unknown>", 255, "version b is noninformative\n"},
        {"<unknown>", "1 2", 0, "version a is noninformative\n"},
        {" ", "0", -255, "version a is noninformative\n"},
        {"1.0 ", "1.0", 0, ""},  // trailing blanks are not part of the version
    };
    for (const Invalid& row : rows) {
        wxtest::StderrCapture err;
        EXPECT_EQ(DebVersion(row.a).compare(DebVersion(row.b)), row.expected) << row.a << " vs " << row.b;
        EXPECT_EQ(err.text(), row.stderrText) << row.a << " vs " << row.b;
    }
}

TEST(VersionTest, DpkgParserMessages) {
    const struct {
        const char* text;
        const char* problem;
    } rows[] = {
        {"", "version string is empty"},
        {"1 2", "version string has embedded spaces"},
        {"a:1", "epoch in version is not number"},
        {"-1:1", "epoch in version is not number"},
        {"1:", "nothing after colon in version number"},
    };
    for (const auto& row : rows) {
        const DebVersion::Parsed parsed = DebVersion::parseDpkg(row.text);
        EXPECT_EQ(parsed.state, DebVersion::Parsed::BAD_SYNTAX) << row.text;
        EXPECT_STREQ(parsed.problem, row.problem) << row.text;
    }
    const DebVersion::Parsed ok = DebVersion::parseDpkg("\t 2:1.0-3-4  ");
    EXPECT_EQ(ok.state, DebVersion::Parsed::VALID);
    EXPECT_EQ(ok.epoch, 2u);
    EXPECT_EQ(ok.upstream, "1.0-3");
    EXPECT_EQ(ok.revision, "4");
}

// Callers sort with these comparisons, so each must be a strict weak order:
// never "less" both ways, and "not greater" must be transitive.
template <typename V>
void expectStrictWeakOrder(const std::vector<std::string>& texts) {
    std::vector<std::unique_ptr<V>> versions;
    for (const std::string& t : texts) versions.emplace_back(new V(t));
    const size_t n = versions.size();
    std::vector<std::vector<int>> c(n, std::vector<int>(n));
    {
        wxtest::StderrCapture quiet;
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j) c[i][j] = sign(versions[i]->compare(*versions[j]));
    }
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(c[i][i], 0) << texts[i];
        for (size_t j = 0; j < n; ++j) {
            ASSERT_EQ(c[i][j], -c[j][i]) << "'" << texts[i] << "' vs '" << texts[j] << "'";
            for (size_t k = 0; k < n; ++k) {
                if (c[i][j] <= 0 && c[j][k] <= 0) {
                    ASSERT_LE(c[i][k], 0) << "'" << texts[i] << "' <= '" << texts[j] << "' <= '" << texts[k] << "'";
                }
            }
        }
    }
}

const std::vector<std::string> kOrderPool = {
    "1", "1.0", "1.0.", "1.0_", "1.0.a", "1.0.1", "1.0a", "1.a", "1a", "a", "A", "b", "1.0~rc1", "1.0~", "1.0+1",
    "01", "1.01", "1.1", "2", "10", "10a", "1.0-1", "1.0-1.", "1.0-a", "1.0-", "0:1.0", "1:1.0", "1:0.9", "2:0",
    "1.0 beta", "<unknown>", " ", "1 2", "x:1", "1:", "~", ".", "_", "+", "a.", "1.0-1-2", "1.0-1~1", "1^1", "1.0^",
};

TEST(VersionTest, RpmOrderIsStrictWeak) { expectStrictWeakOrder<Version>(kOrderPool); }

TEST(VersionTest, DebianOrderIsStrictWeak) { expectStrictWeakOrder<DebVersion>(kOrderPool); }

} // namespace
