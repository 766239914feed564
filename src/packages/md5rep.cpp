/*
 * Converts MD5 texts to sixteen raw bytes and back, and hands out heap cells for them from large
 * blocks. The constructor checks the length, then tries the SSE2 reader where it is built in. The
 * table-driven loop serves the other builds and also the texts SSE2 refuses, since it is what
 * finds the digit to report.
 */
#include "packages/md5rep.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>
#include <vector>

#include "core/error.h"

namespace {

constexpr size_t kCellsPerBlock = 16384;

constexpr int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

[[noreturn]] void refuseDigit(char digit) {
    const unsigned char c = static_cast<unsigned char>(digit);
    throw error(3, 1, 1, 3) << "MD5 string contains non-hex symbol: " << digit << " (" << int(c) << ")";
}

// Each byte's value as a hexadecimal digit, kNotHex for the others.
constexpr unsigned char kNotHex = 16;
struct HexValues {
    unsigned char of[256];
    constexpr HexValues() : of() {
        // Covers all 256 byte values, so hexOf can index with any character once it is cast to
        // unsigned.
        for (int c = 0; c < 256; ++c) {
            const int value = hexValue(static_cast<char>(c));
            of[c] = value < 0 ? kNotHex : static_cast<unsigned char>(value);
        }
    }
};
constexpr HexValues kHexValues;

unsigned hexOf(char c) { return kHexValues.of[static_cast<unsigned char>(c)]; }

#if defined(__SSE2__)
// Sixteen hexadecimal digits read as eight bytes; false if one of them is none.
[[gnu::always_inline]] inline bool sixteenHexDigits(const char* text, unsigned char* out) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    // Signed comparisons: a byte from 0x80 on is below both ranges.
    const __m128i digits =
        _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)), _mm_cmpgt_epi8(_mm_set1_epi8('9' + 1), bytes));
    // Setting bit 0x20 folds upper case onto lower, 'A' (0x41) to 'a' (0x61), so one range test
    // serves both. The digit test above uses the unfolded bytes.
    const __m128i lower = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
    const __m128i letters =
        _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)), _mm_cmpgt_epi8(_mm_set1_epi8('f' + 1), lower));
    // The mask has one bit for each byte, so 0xffff means that all sixteen are digits; nothing has
    // been written to out before this point.
    if (_mm_movemask_epi8(_mm_or_si128(digits, letters)) != 0xffff) return false;
    // Each byte's value, a letter's low bits plus nine; then each pair in one byte.
    const __m128i values = _mm_add_epi8(_mm_and_si128(bytes, _mm_set1_epi8(0x0f)), _mm_and_si128(letters, _mm_set1_epi8(9)));
    // For "4f" the values are 4 and 15, which a little-endian word holds as 0x0F04. Shifted left
    // by 4 it is 0xF040, shifted right by 8 it is 0x000F, and the low byte of both together is
    // 0x4F.
    const __m128i pairs = _mm_and_si128(_mm_or_si128(_mm_slli_epi16(values, 4), _mm_srli_epi16(values, 8)), _mm_set1_epi16(0xff));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(pairs, pairs));
    return true;
}
#endif

struct CellBlocks {
    std::vector<Md5Rep*> blocks;  // kept so the blocks stay reachable
    size_t used = kCellsPerBlock;
};

CellBlocks& cellBlocks() {
    static CellBlocks* blocks = new CellBlocks;
    return *blocks;
}

} // namespace

Md5Rep::Md5Rep() { std::memset(bytes, 0, sizeof bytes); }

Md5Rep::Md5Rep(std::string_view hex) {
    std::memset(bytes, 0, sizeof bytes);
    if (hex.empty()) return;
    // Of 64 digits just the first 32 are read, so a wrong digit in the second half goes unnoticed.
    if (hex.size() != 32 && hex.size() != 64) {
        throw error(3, 1, 1, 3) << "MD5 string size is not 32- " << std::to_string(hex.size()) << " " << std::string(hex);
    }
#if defined(__SSE2__)
    // When the second half fails, the first eight bytes are already written; the loop below writes
    // all sixteen again.
    if (sixteenHexDigits(hex.data(), bytes) && sixteenHexDigits(hex.data() + 16, bytes + 8)) return;
#endif
    // Every digit at once; the first one that is none is reported.
    unsigned seen = 0;
    for (size_t i = 0; i < 16; ++i) {
        const unsigned high = hexOf(hex[2 * i]);
        const unsigned low = hexOf(hex[2 * i + 1]);
        // Valid digits are at most 15, so bit 16 can come only from kNotHex and one test after the
        // loop covers all 32.
        seen |= high | low;
        bytes[i] = static_cast<unsigned char>((high & 15) << 4 | (low & 15));
    }
    if ((seen & kNotHex) == 0) return;
    for (size_t i = 0; i < 32; ++i) {
        if (hexOf(hex[i]) == kNotHex) refuseDigit(hex[i]);
    }
}

bool Md5Rep::isEmpty() const {
    for (unsigned char b : bytes) {
        if (b != 0) return false;
    }
    return true;
}

std::string Md5Rep::toString() const {
    static const char kDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (size_t i = 0; i < 16; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return text;
}

bool Md5Rep::operator==(const Md5Rep& other) const { return std::memcmp(bytes, other.bytes, sizeof bytes) == 0; }

void* Md5Rep::operator new(size_t size) {
    // The blocks are cut in cells of exactly this size, so a larger derived object would run into
    // the next cell.
    if (size != sizeof(Md5Rep)) throw WX_INTERNAL_ERROR("md5rep");
    CellBlocks& b = cellBlocks();
    if (b.used == kCellsPerBlock) {
        Md5Rep* block = static_cast<Md5Rep*>(::operator new(kCellsPerBlock * sizeof(Md5Rep)));
        std::memset(static_cast<void*>(block), 0, kCellsPerBlock * sizeof(Md5Rep));
        b.blocks.push_back(block);
        b.used = 0;
    }
    return b.blocks.back() + b.used++;
}
