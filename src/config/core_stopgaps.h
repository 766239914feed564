#pragma once

#include <string>

// Small services the settings need from the core utilities (regular
// expressions, numbers, argument quoting, file tests). They live here only
// until the core's own versions are available; each keeps the core's
// contract, so switching over changes no behaviour.
namespace config_stopgap {

// True when the POSIX extended pattern is found in the text (newline-sensitive,
// no sub-matches). A pattern that does not compile raises error (0, 1, 1, 2)
// with `err_bad_regexp` and the compiler's message.
bool patternFound(const std::string& pattern, const std::string& text);

// The text as a base-10 signed long. Every character must be a digit, "+" or
// "-", else error (0, 0, 0, 0) `err_non_digit`; a range error raises the same.
// The empty text gives 0.
long parseNumber(const std::string& text);

// The text in double quotes; backslash and double quote escaped with a
// backslash, bytes outside printable ASCII as "\xNN" (lower-case hex).
std::string quoteArgument(const std::string& text);

// Local paths only: texts beginning "http://" or "ftp://" do not exist.
bool exists(const std::string& path);
bool isDirectory(const std::string& path);

// Removes a file; a missing path is passed over; a failure raises error
// (4, 1, 1, 2) `err_rmfile2` with the path and the system's text.
void remove(const std::string& path);

} // namespace config_stopgap
