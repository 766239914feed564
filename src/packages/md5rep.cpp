#include "packages/md5rep.h"

#include <cstring>
#include <vector>

#include "core/error.h"

namespace {

constexpr size_t kCellsPerBlock = 16384;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

[[noreturn]] void refuseDigit(char digit) {
    const unsigned char c = static_cast<unsigned char>(digit);
    throw error(3, 1, 1, 3) << "MD5 string contains non-hex symbol: " << digit << " (" << int(c) << ")";
}

inline int hexDigit(std::string_view hex, size_t index) {
    const int value = hexValue(hex[index]);
    if (value < 0) refuseDigit(hex[index]);
    return value;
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
    for (size_t i = 0; i < 16; ++i) {
        bytes[i] = static_cast<unsigned char>(hexDigit(hex, 2 * i) << 4 | hexDigit(hex, 2 * i + 1));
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
