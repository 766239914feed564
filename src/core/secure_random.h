#pragma once

#include <cstddef>
#include <string>

// Random values from the system's cryptographically secure source
// (getrandom), for secrets, session ids and tokens. A source that fails
// raises `error` (4, 1, 1, 2).

// Fills `size` bytes at `buffer`.
void fillSecureRandom(void* buffer, size_t size);

// `count` lower-case letters, each of the 26 equally likely.
std::string secureRandomLetters(size_t count);

// A random UUID of version 4 with the RFC 4122 variant, in the canonical form:
// 36 characters, lower-case hexadecimal digits in groups of 8, 4, 4, 4 and 12
// separated by "-".
std::string secureRandomUuid();

// Whether the texts are equal, in a time that depends on their lengths
// only, never on where they differ: for secrets and tokens a client sends.
bool equalInConstantTime(const std::string& a, const std::string& b);
