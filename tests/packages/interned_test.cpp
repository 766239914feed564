/*
 * Checks the string pool and the digest type used by the packages code. The pool hands out one
 * lasting copy per distinct text, so equal texts can be compared by address, and it grows its
 * bucket table without moving the copies. internString reaches the process-wide pool through a
 * small per-thread memory, which must agree with it. Md5Rep turns hex digits into bytes, prints
 * them in lower case and refuses malformed text with an error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/error.h"
#include "packages/interned.h"
#include "packages/md5rep.h"
#include "support/error_text.h"

namespace {

TEST(InternedTest, EqualTextsShareOneCopy) {
    StringPool pool;
    const char* abc = pool.intern("abc");
    EXPECT_EQ(pool.intern(std::string("abc")), abc);
    EXPECT_NE(pool.intern("abd"), abc);
    EXPECT_STREQ(abc, "abc");
    const char* empty = pool.intern("");
    EXPECT_STREQ(empty, "");
    // A default string_view has a null data pointer and length zero, and must still find the copy
    // made for the empty text.
    EXPECT_EQ(pool.intern(std::string_view()), empty);
    EXPECT_EQ(pool.size(), 3u);
    // A prefix is a text of its own.
    EXPECT_NE(pool.intern("ab"), abc);
}

TEST(InternedTest, GrowsByThePrimeTableAndKeepsEveryCopy) {
    StringPool pool;
    EXPECT_EQ(pool.bucketCount(), 193u);
    std::vector<const char*> copies;
    for (int i = 0; i < 193; ++i) copies.push_back(pool.intern("text-" + std::to_string(i)));
    EXPECT_EQ(pool.bucketCount(), 193u);
    // The table grows when texts outnumber buckets: 193 texts fit, the 194th moves it to 389.
    pool.intern("one more");
    EXPECT_EQ(pool.bucketCount(), 389u);
    for (int i = 0; i < 193; ++i) {
        const std::string text = "text-" + std::to_string(i);
        EXPECT_STREQ(copies[i], text.c_str());
        EXPECT_EQ(pool.intern(text), copies[i]);
    }
    // Brings the count from 194 to 400, past 389, so one more step to 769 follows. The repeated
    // lookups above added nothing.
    for (int i = 194; i < 400; ++i) pool.intern("x" + std::to_string(i));
    EXPECT_EQ(pool.bucketCount(), 769u);
}

TEST(InternedTest, TextsLargerThanAChunkAndManySmallOnes) {
    StringPool pool;
    const std::string big(70000, 'q');
    // Interned before the big text, so that the last check on it shows an earlier copy survives
    // the oversized one.
    const char* small = pool.intern("small");
    const char* copy = pool.intern(big);
    EXPECT_EQ(std::strlen(copy), big.size());
    EXPECT_EQ(pool.intern(big), copy);
    EXPECT_STREQ(small, "small");
    // Enough texts to fill several chunks; all stay readable.
    std::vector<const char*> all;
    for (int i = 0; i < 20000; ++i) all.push_back(pool.intern("entry number " + std::to_string(i)));
    for (int i = 0; i < 20000; i += 997) EXPECT_EQ(all[i], "entry number " + std::to_string(i));
}

TEST(InternedTest, HashIsFiveTimesPlusSignedBytes) {
    EXPECT_EQ(internHash("abc"), 3014u);  // (97 * 5 + 98) * 5 + 99
    EXPECT_EQ(internHash(""), 0u);
    // 0xff is read as -1, and 0 * 5 - 1 wraps to 0xffffffff; read as unsigned it would give 255.
    EXPECT_EQ(internHash("\xff"), 0xffffffffu);  // bytes count as signed chars
}

TEST(InternedTest, ProcessWidePool) {
    const char* a = internString("process-wide text");
    EXPECT_EQ(internString(std::string("process-wide text")), a);
    EXPECT_EQ(StringPool::global().intern("process-wide text"), a);
}

// Each thread remembers the copies it asked for last by a few of their
// bytes; texts alike in those bytes still get each their own copy, the
// same on every thread.
TEST(InternedTest, TextsAlikeInTheirEndsKeepTheirOwnCopies) {
    // The texts with a zero byte inside would look shorter to code that stops at the first zero,
    // so the length has to count as well.
    const std::vector<std::string> texts = {
        "alike-ends-A-middle-ends", "alike-ends-B-middle-ends",  // the same first and last eight bytes
        "axbyc", "azbwc", "a?b!c",                               // the same first, middle and last byte
        "", std::string(1, '\0'), std::string("z\0z", 3), "zzz",
        "alike-ends-A-middle-ends-longer",
    };
    std::vector<const char*> copies;
    // The reference copies are taken through the pool object, so a mix-up in internString shows as
    // a different address.
    for (const std::string& text : texts) copies.push_back(StringPool::global().intern(text));
    const auto check = [&] {
        std::vector<std::string> wrong;
        // Later rounds ask again after texts alike in those bytes have had their turn, when the
        // thread's memory may hold the other one.
        for (int round = 0; round < 3; ++round) {
            for (size_t i = 0; i < texts.size(); ++i) {
                if (internString(texts[i]) != copies[i]) wrong.push_back(texts[i]);
                // Asked again at once: from the thread's memory.
                if (internString(texts[i]) != copies[i]) wrong.push_back(texts[i]);
            }
        }
        return wrong;
    };
    EXPECT_EQ(check(), std::vector<std::string>());
    std::vector<std::string> onAnotherThread;
    std::thread([&] { onAnotherThread = check(); }).join();
    EXPECT_EQ(onAnotherThread, std::vector<std::string>());
}

const char kLower[] = "0123456789abcdef0123456789abcdef";
const char kUpper[] = "0123456789ABCDEF0123456789ABCDEF";

TEST(Md5RepTest, HexTexts) {
    const Md5Rep lower(kLower), upper(kUpper);
    EXPECT_EQ(lower, upper);
    EXPECT_EQ(lower.bytes[0], 0x01);
    // Two digits make a byte, high half first: digits 14 and 15, counted from 0, are e and f,
    // giving 0xef.
    EXPECT_EQ(lower.bytes[7], 0xef);
    EXPECT_EQ(lower.toString(), kLower);
    EXPECT_EQ(upper.toString(), kLower);
    EXPECT_FALSE(lower.isEmpty());

    EXPECT_EQ(Md5Rep("aBcDeF0123456789AbCdEf9876543210").toString(), "abcdef0123456789abcdef9876543210");
    EXPECT_EQ(Md5Rep("ffffffffffffffffffffffffffffffff").toString(), "ffffffffffffffffffffffffffffffff");

    const Md5Rep none("");
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.toString(), std::string(32, '0'));
    EXPECT_EQ(none, Md5Rep());

    // 64 digits (a longer digest): only the first 32 are read.
    const std::string longer = std::string(kLower) + "ffffffffffffffffffffffffffffffff";
    EXPECT_EQ(Md5Rep(longer), lower);
    // Reading the last 32 digits instead would make these two equal.
    EXPECT_NE(Md5Rep(longer), Md5Rep("ffffffffffffffffffffffffffffffff"));
}

TEST(Md5RepTest, MalformedTexts) {
    // Messages give the length found, or the first bad character with its code. In the row with
    // both a colon and a g, the colon at index 16 is named. The byte 0xe6 is reported as 230, not
    // -26, so bytes count as unsigned here, unlike in internHash.
    const struct {
        std::string text;
        std::string message;
    } rows[] = {
        {std::string(kLower, 31), "MD5 string size is not 32- 31 " + std::string(kLower, 31)},
        {std::string(kLower) + "0", "MD5 string size is not 32- 33 " + std::string(kLower) + "0"},
        {"0123456789abcdefg123456789abcdef", "MD5 string contains non-hex symbol: g (103)"},
        {std::string(kLower, 31) + " ", "MD5 string contains non-hex symbol:   (32)"},
        // Next to each range of digits, in each eight of them; the first one is named.
        {"01234567/9abcdef0123456789abcdef", "MD5 string contains non-hex symbol: / (47)"},
        {"0123456789abcdef:123456789abcdeg", "MD5 string contains non-hex symbol: : (58)"},
        {"0123456789abcdef0123456@89abcdef", "MD5 string contains non-hex symbol: @ (64)"},
        {"0123456789abcdef0123456789abcdeG", "MD5 string contains non-hex symbol: G (71)"},
        {"`123456789abcdef0123456789abcdef", "MD5 string contains non-hex symbol: ` (96)"},
        {"0123456789abcdef0123456789abcd\xe6" "f", "MD5 string contains non-hex symbol: \xe6 (230)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(wxtest::failureOf([&] { Md5Rep digest(row.text); }), "3,1,1,3|" + row.message + "\n");
    }
}

TEST(Md5RepTest, HeapCellsComeFromBlocks) {
    Md5Rep* a = new Md5Rep(kLower);
    Md5Rep* b = new Md5Rep;
    EXPECT_NE(a, b);
    EXPECT_EQ(a->toString(), kLower);
    EXPECT_TRUE(b->isEmpty());
    delete a;  // releases nothing: the cell stays readable
    delete b;
    // 32 digits make 16 bytes, so 17 asks for one byte more than a digest needs, and operator new
    // refuses it.
    EXPECT_THAT(wxtest::failureOf([&] { Md5Rep::operator new(17); }),
                testing::AllOf(testing::StartsWith("3,1,1,3|An internal error occured in wendrix, rev."),
                               testing::HasSubstr(" md5rep, line ")));
}

} // namespace
