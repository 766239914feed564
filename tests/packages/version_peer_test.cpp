// Version order against the real tools: dpkg for Debian versions, librpm's
// rpmvercmp for rpm segment comparison. The cases of the Network suites
// come from the version texts of the Debian archive as this machine knows
// them (its package lists and its package database, past the sandbox),
// drawn at run time; they are skipped where the machine has no lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>

#include <rpm/rpmver.h>

#include "packages/version.h"
#include "support/sandbox.h"
#include "support/test_support.h"

namespace {

int signOf(int v) { return (v > 0) - (v < 0); }

void addVersionLines(const std::string& text, const std::string& prefix, std::set<std::string>& into) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        line.erase(0, prefix.size());
        if (!line.empty()) into.insert(line);
    }
}

// Version texts of the machine's installed packages and of the archive's
// package lists it holds.
std::vector<std::string> machineVersions() {
    std::set<std::string> versions;
    addVersionLines(wxtest::readFile(wxtest::machinePath("/var/lib/dpkg/status")), "Version: ", versions);

    const std::string lists = wxtest::machinePath("/var/lib/apt/lists");
    if (DIR* dir = opendir(lists.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string file = entry->d_name;
            if (file.find("_Packages") == std::string::npos) continue;
            const wxtest::RunResult content = wxtest::run({"/usr/lib/apt/apt-helper", "cat-file", lists + "/" + file});
            if (content.status == 0) addVersionLines(content.out, "Version: ", versions);
        }
        closedir(dir);
    }
    return std::vector<std::string>(versions.begin(), versions.end());
}

const std::vector<std::string>& versionPool() {
    static const std::vector<std::string> pool = machineVersions();
    return pool;
}

// Why the machine's versions do not serve ("" when they do).
std::string archiveVersionsMissing() {
    if (versionPool().size() >= 50) return "";
    return "only " + std::to_string(versionPool().size()) +
           " version texts of the Debian archive on this machine: it has no package lists (apt-get update fetches them)";
}

// Pairs worth comparing: neighbours in text order (which share long prefixes)
// and random pairs.
std::vector<std::pair<std::string, std::string>> samplePairs(const std::vector<std::string>& pool, size_t count,
                                                             unsigned seed) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (pool.size() < 2) return pairs;
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    while (pairs.size() < count) {
        const size_t i = pick(random);
        if (pairs.size() % 2 == 0 && i + 1 < pool.size()) pairs.emplace_back(pool[i], pool[i + 1]);
        else pairs.emplace_back(pool[i], pool[pick(random)]);
    }
    return pairs;
}

// dpkg's answer for one pair: -1, 0 or 1.
int dpkgOrder(const std::string& a, const std::string& b) {
    if (wxtest::run({"dpkg", "--compare-versions", a, "lt", b}).status == 0) return -1;
    if (wxtest::run({"dpkg", "--compare-versions", a, "eq", b}).status == 0) return 0;
    return 1;
}

// Bytes of 0x80 and above (UTF-8 in a version, or stray bytes) lie between
// the letters and the ASCII punctuation for dpkg, which warns about them
// but compares all the same.
TEST(VersionPeerTest, BytesAboveAsciiAreOrderedAsDpkgOrdersThem) {
    const struct {
        std::string a;
        std::string b;
        int expected;
    } cases[] = {
        {"1.0\xc3\xa9", "1.0.", -1},
        {"1.0\xc3\xa9", "1.0+", -1},
        {"1.0\xc3\xa9", "1.0a", 1},
        {"1.0\xc3\xa9", "1.0~", 1},
        {"1.0\xc3\xa9", "1.0", 1},
        {"1.0\x80", "1.0\xff", -1},
        {"1.0-r\xe2\x82\xac", "1.0-r.", -1},
        {"1.0-\xc3\xa9", "1.0-\xc3\xa9", 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(dpkgOrder(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(signOf(DebVersion(c.a).compare(DebVersion(c.b))), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(signOf(DebVersion(c.b).compare(DebVersion(c.a))), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(NetworkVersionPeer, DebianOrderMatchesDpkg) {
    const std::string missing = archiveVersionsMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const std::vector<std::string>& pool = versionPool();
    const auto pairs = samplePairs(pool, 200, 20261213);

    // dpkg runs once or twice per pair, eight pairs at a time; each answer line
    // is the pair's index and -1, 0 or 1.
    std::string input;
    for (size_t i = 0; i < pairs.size(); ++i) input += std::to_string(i) + " " + pairs[i].first + " " + pairs[i].second + "\n";
    const std::string script =
        "if dpkg --compare-versions \"$1\" lt \"$2\"; then r=-1; "
        "elif dpkg --compare-versions \"$1\" eq \"$2\"; then r=0; else r=1; fi; echo \"$0 $r\"";
    const wxtest::RunResult answers = wxtest::run({"xargs", "-P", "8", "-n", "3", "sh", "-c", script}, input);
    ASSERT_EQ(answers.status, 0) << answers.err;
    std::vector<int> expected(pairs.size(), 2);
    std::istringstream in(answers.out);
    size_t index = 0;
    int answer = 0;
    while (in >> index >> answer) {
        if (index < expected.size()) expected[index] = answer;
    }
    size_t checked = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        ASSERT_NE(expected[i], 2) << "dpkg gave no answer for " << pairs[i].first << " vs " << pairs[i].second;
        EXPECT_EQ(signOf(DebVersion(pairs[i].first).compare(DebVersion(pairs[i].second))), expected[i])
            << pairs[i].first << " vs " << pairs[i].second;
        ++checked;
    }
    EXPECT_EQ(checked, pairs.size());
}

// rpmvercmp of librpm 4.18 knows "~" and "^" and ignores trailing separators,
// which the older rules kept here do not: such texts are left out. Epochs are
// left out too (the comparison is of version texts alone).
bool comparableWithRpm(const std::string& text) {
    if (text.empty() || text.find_first_of("~^") != std::string::npos) return false;
    const char last = text.back();
    return (last >= '0' && last <= '9') || (last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z');
}

std::string withoutEpoch(const std::string& text) {
    const size_t colon = text.find(':');
    return colon == std::string::npos ? text : text.substr(colon + 1);
}

// Each pair both ways.
void expectRpmvercmpOrder(const std::vector<std::string>& pool, unsigned seed) {
    const Version v("1");
    for (const auto& p : samplePairs(pool, 20000, seed)) {
        EXPECT_EQ(signOf(v.compareStrings(p.first, p.second)), signOf(rpmvercmp(p.first.c_str(), p.second.c_str())))
            << p.first << " vs " << p.second;
    }
}

TEST(VersionPeerTest, RpmSegmentOrderMatchesRpmvercmp) {
    // Texts made of the pieces where the rules have corners: separators, leading
    // zeros, letters against digits, runs of different lengths.
    std::vector<std::string> pool;
    std::mt19937 random(7);
    const char* pieces[] = {"0", "00", "1", "01", "9", "10", "123", "a", "b", "Z", "rc", "beta", ".", "_", "+", "-", "..", "%"};
    std::uniform_int_distribution<size_t> piece(0, sizeof pieces / sizeof pieces[0] - 1);
    std::uniform_int_distribution<int> length(1, 6);
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
        if (comparableWithRpm(text)) pool.push_back(text);
    }
    std::sort(pool.begin(), pool.end());
    pool.erase(std::unique(pool.begin(), pool.end()), pool.end());
    ASSERT_GE(pool.size(), 100u);
    expectRpmvercmpOrder(pool, 42);
}

TEST(NetworkVersionPeer, RpmSegmentOrderOfTheArchivesVersionsMatchesRpmvercmp) {
    const std::string missing = archiveVersionsMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    std::vector<std::string> pool;
    for (const std::string& v : versionPool()) {
        const std::string text = withoutEpoch(v);
        if (comparableWithRpm(text)) pool.push_back(text);
    }
    ASSERT_GE(pool.size(), 50u);
    expectRpmvercmpOrder(pool, 42);
}

} // namespace
