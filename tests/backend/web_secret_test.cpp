/*
 * Checks the generated web secret's form, its variation between calls and its spread of letters,
 * then that the environment's copy is replaced on each call.
 */
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "backend/web_secret.h"
#include "core/util.h"

namespace {

bool isSecretText(const std::string& text) {
    if (text.size() != 20) return false;
    for (char c : text)
        if (c < 'a' || c > 'z') return false;
    return true;
}

TEST(WebSecret, IsTwentyLowerCaseLetters) {
    for (int i = 0; i < 200; ++i) {
        const std::string secret = createWebSecret();
        ASSERT_TRUE(isSecretText(secret)) << secret;
    }
}

TEST(WebSecret, SecretsOfOneSecondDiffer) {
    // A generator seeded with the time would give the same secret twice.
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) seen.insert(createWebSecret());
    // The set drops duplicates, so a single repeat among the 100 leaves 99.
    EXPECT_EQ(100u, seen.size());
}

TEST(WebSecret, EveryLetterIsDrawn) {
    std::map<char, int> counts;
    for (int i = 0; i < 500; ++i)
        for (char c : createWebSecret()) ++counts[c];
    // 10000 letters: each expected about 385 times; far below that means a
    // letter is favoured over another.
    ASSERT_EQ(26u, counts.size());
    // The standard deviation is about 19, so 250 lies some seven deviations below 385 and chance
    // alone practically never fails this.
    for (const auto& entry : counts) EXPECT_GT(entry.second, 250) << entry.first;
}

TEST(WebSecret, MakeWebSecretReplacesTheEnvironmentVariable) {
    // Nine characters with a hyphen: left in place, this value would fail isSecretText.
    setEnv("WEB_SECRET", "old-value");
    makeWebSecret();
    const std::string first = getEnv("WEB_SECRET");
    EXPECT_TRUE(isSecretText(first)) << first;
    makeWebSecret();
    const std::string second = getEnv("WEB_SECRET");
    EXPECT_TRUE(isSecretText(second)) << second;
    EXPECT_NE(first, second);
    // The environment is shared by the whole process, so later tests would see the secret.
    unsetenv("WEB_SECRET");
}

} // namespace
