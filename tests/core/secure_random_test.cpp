/*
 * Checks random UUIDs and letter strings by their form and by repetition, as the values can't be
 * predicted, and the constant-time comparison by a table of pairs.
 */
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/secure_random.h"

namespace {

TEST(SecureRandom, UuidsAreVersionFourWithTheStandardVariant) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    std::set<char> variants;
    for (int i = 0; i < 200; ++i) {
        const std::string uuid = secureRandomUuid();
        ASSERT_TRUE(std::regex_match(uuid, form)) << uuid;
        seen.insert(uuid);
        // Index 19 is the variant digit: 8 + 1 + 4 + 1 + 4 + 1 characters stand before it. The
        // assertion on the form has already fixed the length, so the index is in range.
        variants.insert(uuid[19]);
    }
    EXPECT_EQ(200u, seen.size());
    // All four variant digits come up: the two free bits are random.
    EXPECT_EQ((std::set<char>{'8', '9', 'a', 'b'}), variants);
}

TEST(SecureRandom, LettersOfAnyCount) {
    for (size_t count : {0u, 1u, 24u, 65u, 300u}) {
        const std::string letters = secureRandomLetters(count);
        EXPECT_TRUE(std::regex_match(letters, std::regex("[a-z]*"))) << letters;
        EXPECT_EQ(count, letters.size());
    }
}

TEST(SecureRandom, EqualityInConstantTime) {
    // The explicit length 6 keeps the bytes behind the NUL; a comparison ending there would take
    // "to\0ken" for "to\0kem" and for "to".
    struct Case {
        std::string a, b;
        bool equal;
    } cases[] = {
        {"", "", true},
        {"token", "token", true},
        {"token", "tokem", false},
        {"token", "token ", false},
        {"token", "", false},
        {std::string("to\0ken", 6), std::string("to\0kem", 6), false},
        {std::string("to\0ken", 6), "to", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, equalInConstantTime(c.a, c.b)) << c.a << " / " << c.b;
        EXPECT_EQ(c.equal, equalInConstantTime(c.b, c.a)) << c.b << " / " << c.a;
    }
}

} // namespace
