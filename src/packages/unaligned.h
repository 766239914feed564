#pragma once

#include <cstdint>
#include <cstring>

// The eight or four bytes at `bytes` as one word in the machine's byte
// order, wherever they lie: the text scans of the package records read
// texts a word at a time.
inline uint64_t load64(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

inline uint64_t load32(const char* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Whether the n bytes at a and b are the same: a word at a time, as the
// texts here are short (memcmp's call costs more than the comparison).
[[gnu::always_inline]] inline bool sameBytes(const char* a, const char* b, size_t n) {
    if (n >= 8) {
        for (; n > 8; n -= 8, a += 8, b += 8) {
            if (load64(a) != load64(b)) return false;
        }
        return load64(a + n - 8) == load64(b + n - 8);
    }
    if (n >= 4) return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}
