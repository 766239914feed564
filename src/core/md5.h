#pragma once

#include <cstddef>
#include <string>

// MD5 digests of files, as 32 lower-case hexadecimal digits. Downloads, the
// catalogue guard, package records and the self-upgrade compare these texts
// with the sums their sources give.

// Length of the digest text including its terminating zero byte.
constexpr std::size_t MD5_HEX_SIZE = 33;

// Writes the digest text of the file, zero-terminated, into `buffer`, which
// must hold MD5_HEX_SIZE bytes, and gives `buffer`. Gives nullptr when the
// file cannot be opened or read, or when `buffer` is nullptr; errno then tells
// why. Never raises.
char* md5File(const char* path, char* buffer);

// The digest text of the file; the empty text when it cannot be opened or
// read. Never raises.
std::string md5OfFile(const std::string& path);

// The digest text (lower-case hexadecimal) of the file by an algorithm named
// as repository indexes name it: "md5", "sha" or "sha1", "sha224", "sha256",
// "sha384", "sha512". The empty text for another name or when the file
// cannot be read. Never raises.
std::string digestOfFile(const std::string& path, const std::string& algorithm);
