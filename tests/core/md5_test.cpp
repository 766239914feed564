/*
 * Checks two ways of hashing a file, one filling a caller's buffer and one returning a string,
 * against the md5sum command and fixed digests. The failure cases pin the contract: the buffer
 * form returns null and leaves the cause in errno, while the string form returns an empty string.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "core/md5.h"
#include "support/test_support.h"

namespace {

// The digest is the first 32 characters of the output, ahead of the file name.
std::string md5sumOf(const std::string& path) {
    const wxtest::RunResult result = wxtest::run({"md5sum", path});
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out.substr(0, 32);
}

// Seeding with the size makes the bytes repeat on every run, so a failing size can be reproduced.
std::string randomBytes(std::size_t size) {
    std::mt19937 generator(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    return bytes;
}

// Sizes around the 8192-byte read blocks and the 64-byte MD5 blocks.
TEST(Md5, DigestsMatchMd5sum) {
    wxtest::TempDir dir;
    // MD5 padding needs 9 bytes: 55 + 9 fills one 64-byte block exactly, while 56 spills into a
    // second.
    for (std::size_t size : {0u, 1u, 55u, 56u, 64u, 8191u, 8192u, 8193u, 16384u, 100000u}) {
        SCOPED_TRACE(size);
        const std::string path = dir / ("f" + std::to_string(size));
        wxtest::writeFile(path, randomBytes(size));
        const std::string expected = md5sumOf(path);
        ASSERT_EQ(expected.size(), 32u);

        char buffer[MD5_HEX_SIZE];
        // Filled with non-zero bytes so that the terminator checked at index 32 must come from
        // md5File.
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        ASSERT_EQ(md5File(path.c_str(), buffer), buffer);
        EXPECT_EQ(buffer[32], '\0');
        EXPECT_EQ(std::string(buffer), expected);
        EXPECT_EQ(md5OfFile(path), expected);
    }
}

TEST(Md5, EmptyFileGivesDigestOfEmptyInput) {
    wxtest::TempDir dir;
    wxtest::writeFile(dir / "empty", "");
    EXPECT_EQ(md5OfFile(dir / "empty"), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, MissingFileGivesNoDigestAndKeepsErrno) {
    wxtest::TempDir dir;
    char buffer[MD5_HEX_SIZE];
    errno = 0;
    EXPECT_EQ(md5File((dir / "missing").c_str(), buffer), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(md5OfFile(dir / "missing"), "");
}

// A file that opens but cannot be read must not get the digest of the bytes
// read so far (here: of nothing).
TEST(Md5, ReadErrorGivesNoDigest) {
    wxtest::TempDir dir;
    char buffer[MD5_HEX_SIZE];
    // Cleared first, so EISDIR can only come from this call; a directory opens for reading but
    // fails on read.
    errno = 0;
    EXPECT_EQ(md5File(dir.path().c_str(), buffer), nullptr);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(md5OfFile(dir.path()), "");
}

TEST(Md5, NullBufferGivesNoDigest) {
    wxtest::TempDir dir;
    wxtest::writeFile(dir / "f", "abc");
    EXPECT_EQ(md5File((dir / "f").c_str(), nullptr), nullptr);
    EXPECT_EQ(md5OfFile(dir / "f"), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
