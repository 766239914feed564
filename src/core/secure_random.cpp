/*
 * Turns bytes from the kernel's random source into letters and UUIDs, and compares secrets. Both
 * text builders draw through the one fill loop, so a failing source raises out of them and no
 * partly random text is returned.
 */
#include "core/secure_random.h"

#include <cerrno>
#include <cstring>

#include <sys/random.h>

#include <openssl/crypto.h>

#include "core/error.h"

namespace {

constexpr unsigned kLetters = 26;
// The largest multiple of 26 that a byte can hold: bytes at or above it are
// drawn again, so every letter is equally likely.
constexpr unsigned kUnbiasedLimit = 256 / kLetters * kLetters;

} // namespace

void fillSecureRandom(void* buffer, size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        // May give fewer bytes than asked for, so the loop moves on by what came and asks for the
        // rest.
        const ssize_t got = getrandom(bytes, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw error(4, 1, 1, 2) << "getrandom: " << strerror(errno);
        }
        bytes += got;
        size -= static_cast<size_t>(got);
    }
}

std::string secureRandomLetters(size_t count) {
    std::string letters;
    unsigned char pool[64];
    while (letters.size() < count) {
        fillSecureRandom(pool, sizeof pool);
        for (const unsigned byte : pool) {
            // The limit is 256 / 26 * 26 = 234. Without the skip, bytes 234 to 255 would give 'a'
            // to 'v' a tenth chance in 256, against nine for 'w' to 'z'.
            if (byte >= kUnbiasedLimit) continue;
            letters += static_cast<char>('a' + byte % kLetters);
            if (letters.size() == count) break;
        }
    }
    return letters;
}

std::string secureRandomUuid() {
    unsigned char bytes[16];
    fillSecureRandom(bytes, sizeof bytes);
    // Only the high four bits are fixed: 0xff becomes 0x4f.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // variant 10xx
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < sizeof bytes; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0f];
    }
    return text;
}

bool equalInConstantTime(const std::string& a, const std::string& b) {
    // CRYPTO_memcmp reads the same number of bytes from both sides, so the lengths must match
    // first.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}
