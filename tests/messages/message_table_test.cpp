#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/message_table.h"

namespace {

using message_table_detail::keysAreUnique;

// The check runs at compile time on the catalogue's tables: a key listed
// twice must stop the build, within a table or across the tables of one fill.
constexpr MessageEntry kOnce[] = {{"err_a", "A"}, {"err_ab", "AB"}, {"err_b", "B"}, {"", "empty key"}};
constexpr MessageEntry kTwiceApart[] = {{"err_a", "A"}, {"err_b", "B"}, {"err_c", "C"}, {"err_a", "again"}};
constexpr MessageEntry kOther[] = {{"err_c", "C"}, {"err_d", "D"}};
constexpr MessageEntry kSharesWithOther[] = {{"err_x", "X"}, {"err_d", "D again"}};
static_assert(keysAreUnique(kOnce));
static_assert(keysAreUnique(kOnce, kOther));
static_assert(!keysAreUnique(kTwiceApart));
static_assert(!keysAreUnique(kOther, kSharesWithOther));
static_assert(!keysAreUnique(kOnce, kOther, kSharesWithOther));

// Tables of catalogue size, where the order the keys are sorted into
// decides what is compared: a duplicate is found wherever its two entries
// stand, and distinct keys that share a long prefix never count as one.
TEST(MessageTableKeys, DuplicateFoundAnywhereInALargeTable) {
    constexpr std::size_t kSize = 600;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kSize; ++i) names.push_back("err_prefix_shared_by_all_keys_" + std::to_string(i * 7919 % kSize));
    MessageEntry table[kSize];
    for (std::size_t i = 0; i < kSize; ++i) table[i] = MessageEntry{names[i].c_str(), "text"};
    EXPECT_TRUE(keysAreUnique(table));

    const struct {
        std::size_t at;
        std::size_t copyOf;
    } duplicates[] = {{1, 0}, {kSize - 1, 0}, {kSize - 1, kSize - 2}, {kSize / 2, 3}, {17, kSize - 5}};
    for (const auto& d : duplicates) {
        MessageEntry changed[kSize];
        for (std::size_t i = 0; i < kSize; ++i) changed[i] = table[i];
        changed[d.at].key = names[d.copyOf].c_str();
        EXPECT_FALSE(keysAreUnique(changed)) << "entry " << d.at << " repeats entry " << d.copyOf;
        EXPECT_FALSE(keysAreUnique(kOnce, changed)) << "entry " << d.at << " repeats entry " << d.copyOf;
    }
}

} // namespace
