#pragma once

#include <cstdio>
#include <string>

#include <openssl/evp.h>

namespace webtest {

// The MD5 of a text in lower-case hex, computed by OpenSSL (digest
// answers and password-file lines of the tests).
inline std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < len; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

} // namespace webtest
