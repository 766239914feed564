#include "backend/web_secret.h"

#include <cerrno>
#include <cstring>

#include <sys/random.h>

#include "core/error.h"
#include "core/util.h"

namespace {

constexpr size_t kSecretLength = 20;
constexpr unsigned kLetters = 26;
// The largest multiple of 26 that a byte can hold: bytes at or above it are
// drawn again, so every letter is equally likely.
constexpr unsigned kUnbiasedLimit = 256 / kLetters * kLetters;

unsigned char randomByte() {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t got = getrandom(&byte, 1, 0);
        if (got == 1) return byte;
        if (got < 0 && errno != EINTR) throw error(4, 1, 1, 2) << "getrandom: " << strerror(errno);
    }
}

} // namespace

std::string createWebSecret() {
    std::string secret;
    while (secret.size() < kSecretLength) {
        const unsigned byte = randomByte();
        if (byte >= kUnbiasedLimit) continue;
        secret += static_cast<char>('a' + byte % kLetters);
    }
    return secret;
}

void makeWebSecret() { setEnv("WEB_SECRET", createWebSecret()); }
