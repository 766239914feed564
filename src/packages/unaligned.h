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
