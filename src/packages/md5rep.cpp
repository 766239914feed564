#include "packages/md5rep.h"

#include <cstdint>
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
        for (int c = 0; c < 256; ++c) {
            const int value = hexValue(static_cast<char>(c));
            of[c] = value < 0 ? kNotHex : static_cast<unsigned char>(value);
        }
    }
};
constexpr HexValues kHexValues;

unsigned hexOf(char c) { return kHexValues.of[static_cast<unsigned char>(c)]; }

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// The top bit of each byte of `word` (each below 0x80) that lies in [low, high].
constexpr uint64_t inRange(uint64_t word, unsigned low, unsigned high) {
    return (word + kEveryByte * (0x80 - low)) & ~(word + kEveryByte * (0x7f - high)) & kEveryByte * 0x80;
}

// Eight hexadecimal digits read as four bytes, in memory order (words are
// little-endian here); false if one of them is none.
[[gnu::always_inline]] inline bool eightHexDigits(const char* text, unsigned char* out) {
    uint64_t word;
    std::memcpy(&word, text, sizeof word);
    if (word & kEveryByte * 0x80) return false;
    const uint64_t letters = inRange(word | kEveryByte * 0x20, 'a', 'f');
    if ((inRange(word, '0', '9') | letters) != kEveryByte * 0x80) return false;
    // Each byte's value, a letter's low bits plus nine; then pairs of them.
    const uint64_t values = (word & kEveryByte * 0x0f) + (letters >> 7) * 9;
    uint64_t pairs = ((values << 4) | (values >> 8)) & 0x00ff00ff00ff00ffull;
    pairs = (pairs | pairs >> 8) & 0x0000ffff0000ffffull;
    const uint32_t four = static_cast<uint32_t>(pairs | pairs >> 16);
    std::memcpy(out, &four, sizeof four);
    return true;
}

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
    if (hex.size() != 32 && hex.size() != 64) {
        throw error(3, 1, 1, 3) << "MD5 string size is not 32- " << std::to_string(hex.size()) << " " << std::string(hex);
    }
    if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
        if (eightHexDigits(hex.data(), bytes) && eightHexDigits(hex.data() + 8, bytes + 4) &&
            eightHexDigits(hex.data() + 16, bytes + 8) && eightHexDigits(hex.data() + 24, bytes + 12)) {
            return;
        }
    }
    // Every digit at once; the first one that is none is reported.
    unsigned seen = 0;
    for (size_t i = 0; i < 16; ++i) {
        const unsigned high = hexOf(hex[2 * i]);
        const unsigned low = hexOf(hex[2 * i + 1]);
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
