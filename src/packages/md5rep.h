#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// An MD5 digest as 16 raw bytes in text order; all zero bytes stand for "no
// MD5". Built from 32 hexadecimal digits (or 64, of which the first 32 count).
// Heap cells come from blocks that are never released: file lists of whole
// systems hold one per file, and none is ever freed before the process ends.
struct Md5Rep {
    unsigned char bytes[16];

    Md5Rep();
    // Raises an internal error for a length other than 0, 32 or 64, or a non-hex digit.
    explicit Md5Rep(std::string_view hex);

    bool isEmpty() const;
    // 32 lower-case hexadecimal digits.
    std::string toString() const;

    bool operator==(const Md5Rep& other) const;
    bool operator!=(const Md5Rep& other) const { return !(*this == other); }

    static void* operator new(size_t size);
    static void operator delete(void*) noexcept {}
};
