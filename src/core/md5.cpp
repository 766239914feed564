#include "core/md5.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <openssl/evp.h>

namespace {

// Files are read in blocks of this size, whatever their length.
constexpr std::size_t BLOCK_SIZE = 8192;
constexpr std::size_t DIGEST_SIZE = 16;
constexpr std::size_t LARGEST_DIGEST_SIZE = EVP_MAX_MD_SIZE;

// Closes the file without disturbing errno: the caller reports the errno of
// the failed read, not that of the close.
struct FileCloser {
    void operator()(FILE* file) const {
        const int saved = errno;
        std::fclose(file);
        errno = saved;
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContextPtr = std::unique_ptr<EVP_MD_CTX, DigestContextFree>;

void writeHex(const unsigned char* digest, std::size_t size, char* out) {
    static const char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < size; ++i) {
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 0x0f];
    }
    out[2 * size] = '\0';
}

// Streams the open file through the digest of the kind given, whose size
// `length` receives. False on a read error or when the digest cannot be
// computed (for example MD5 disabled by the crypto policy).
bool digestStream(FILE* file, const EVP_MD* kind, unsigned char* digest, unsigned int& length) {
    DigestContextPtr context(EVP_MD_CTX_new());
    if (!context) {
        errno = ENOMEM;
        return false;
    }
    if (EVP_DigestInit_ex(context.get(), kind, nullptr) != 1) {
        errno = ENOSYS;
        return false;
    }
    unsigned char block[BLOCK_SIZE];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) != 0) {
        if (EVP_DigestUpdate(context.get(), block, got) != 1) return false;
    }
    // A read error is not the end of the file: a digest of the bytes read so
    // far would be reported as the file's digest.
    if (std::ferror(file)) return false;
    length = 0;
    return EVP_DigestFinal_ex(context.get(), digest, &length) == 1;
}

} // namespace

char* md5File(const char* path, char* buffer) {
    if (path == nullptr || buffer == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    FilePtr file(std::fopen(path, "rb"));
    if (!file) return nullptr;
    unsigned char digest[LARGEST_DIGEST_SIZE];
    unsigned int length = 0;
    if (!digestStream(file.get(), EVP_md5(), digest, length) || length != DIGEST_SIZE) return nullptr;
    writeHex(digest, DIGEST_SIZE, buffer);
    return buffer;
}

std::string md5OfFile(const std::string& path) {
    char buffer[MD5_HEX_SIZE];
    if (md5File(path.c_str(), buffer) == nullptr) return std::string();
    return std::string(buffer);
}

std::string digestOfFile(const std::string& path, const std::string& algorithm) {
    // The names repository indexes use; "sha" is SHA-1.
    static const char* const known[][2] = {{"md5", "MD5"},       {"sha", "SHA1"},     {"sha1", "SHA1"},
                                           {"sha224", "SHA224"}, {"sha256", "SHA256"}, {"sha384", "SHA384"},
                                           {"sha512", "SHA512"}};
    const EVP_MD* kind = nullptr;
    for (const auto& entry : known)
        if (algorithm == entry[0]) kind = EVP_get_digestbyname(entry[1]);
    if (kind == nullptr) return std::string();
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::string();
    unsigned char digest[LARGEST_DIGEST_SIZE];
    unsigned int length = 0;
    if (!digestStream(file.get(), kind, digest, length)) return std::string();
    char text[2 * LARGEST_DIGEST_SIZE + 1];
    writeHex(digest, length, text);
    return std::string(text);
}
