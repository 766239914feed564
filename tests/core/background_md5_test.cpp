#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/background_md5.h"
#include "support/processes.h"
#include "support/test_support.h"

namespace {

constexpr std::size_t kBlock = BackgroundMd5::kBlockSize;
constexpr std::size_t kAll = BackgroundMd5::kBlocks * BackgroundMd5::kBlockSize;

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    return bytes;
}

std::string md5sumOf(const std::string& bytes) {
    wxtest::TempDir dir;
    wxtest::writeFile(dir / "f", bytes);
    const wxtest::RunResult result = wxtest::run({"md5sum", dir / "f"});
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out.substr(0, 32);
}

// One step of a case: the next `size` bytes given as pieces of at most
// `piece` bytes, or (size 0) a reset. Each case ends with hex().
struct Step {
    std::size_t size;
    std::size_t piece;
};

// The digest equals md5sum's of the bytes given since the last reset, whether
// they fill no block (summed here, no thread), exactly the blocks, more than
// all blocks together (the giver waits for the thread), or are dropped by a
// reset while the thread still holds some.
TEST(BackgroundMd5, SumsWhatWasGivenSinceTheLastReset) {
    const struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"nothing", {}},
        {"one small piece", {{1000, 1000}}},
        {"one block less a byte", {{kBlock - 1, 16384}}},
        {"exactly one block", {{kBlock, 16384}}},
        {"one block and a byte", {{kBlock + 1, 16384}}},
        {"network-sized pieces across all blocks many times", {{5 * kAll + 12345, 16384 + 7}}},
        {"one piece larger than all blocks", {{2 * kAll + 3, 2 * kAll + 3}}},
        {"bytes by one across a block's end", {{kBlock - 2, kBlock - 2}, {5, 1}, {kBlock, kBlock}}},
        {"reset while blocks are queued", {{3 * kBlock + 10, 65536}, {0, 0}, {kBlock + 77, 4096}}},
        {"reset at the start and twice", {{0, 0}, {0, 0}, {300, 7}}},
        {"reset at the end", {{kAll, 65536}, {0, 0}}},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundMd5 digest;
        std::string counted;
        for (const Step& step : c.steps) {
            if (step.size == 0) {
                digest.reset();
                counted.clear();
                continue;
            }
            const std::string bytes = randomBytes(step.size, seed++);
            for (std::size_t at = 0; at < bytes.size(); at += step.piece)
                digest.update(bytes.data() + at, std::min(step.piece, bytes.size() - at));
            counted += bytes;
        }
        EXPECT_EQ(digest.hex(), md5sumOf(counted));
    }
}

// hex() is not the end: more bytes follow and are summed after the first
// ones, whether those were summed as they came (less than a block) or on the
// thread.
TEST(BackgroundMd5, MoreBytesMayFollowTheDigestText) {
    for (const std::size_t firstSize : {std::size_t(1000), kBlock * 2 + 5}) {
        SCOPED_TRACE(firstSize);
        const std::string first = randomBytes(firstSize, 40);
        const std::string second = randomBytes(kBlock * 3, 41);
        BackgroundMd5 digest;
        digest.update(first.data(), first.size());
        EXPECT_EQ(digest.hex(), md5sumOf(first));
        digest.update(second.data(), second.size());
        EXPECT_EQ(digest.hex(), md5sumOf(first + second));
    }
}

// A thread starts only once a block is full, and ends with hex(), with a
// reset and with the object, also while it still holds bytes (a transfer
// that failed mid-file).
TEST(BackgroundMd5, StartsAThreadOnlyForABlockAndLeavesNoneBehind) {
    const std::size_t before = wxtest::threadsOfThisProcess();
    ASSERT_GT(before, 0u);
    const struct Case {
        const char* name;
        std::size_t size;
        void (*end)(BackgroundMd5&);
        std::size_t threadsWhileGiving;  // more than before
        std::size_t threadsAfterEnd;     // more than before, the object still there
    } cases[] = {
        {"small, hex", kBlock - 1, [](BackgroundMd5& d) { d.hex(); }, 0, 0},
        {"large, hex", 3 * kAll, [](BackgroundMd5& d) { d.hex(); }, 1, 0},
        {"large, reset", 3 * kAll, [](BackgroundMd5& d) { d.reset(); }, 1, 0},
        {"large, destroyed while summing", 3 * kAll, [](BackgroundMd5&) {}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = randomBytes(c.size, 50);
        {
            BackgroundMd5 digest;
            digest.update(bytes.data(), bytes.size());
            EXPECT_EQ(wxtest::threadsOfThisProcessOnceAt(before + c.threadsWhileGiving), before + c.threadsWhileGiving);
            c.end(digest);
            EXPECT_EQ(wxtest::threadsOfThisProcessOnceAt(before + c.threadsAfterEnd), before + c.threadsAfterEnd);
        }
        EXPECT_EQ(wxtest::threadsOfThisProcessOnceAt(before), before);
    }
}

} // namespace
