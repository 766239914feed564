#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The loops around write(2) and getline(3) that callers need whole: all of
// the bytes written, one line of any length read.

// Writes all `size` bytes, again after an interrupted or short write. False
// with errno set when a write fails; a write that takes nothing sets ENOSPC.
bool writeAll(int fd, const char* data, std::size_t size);
bool writeAll(int fd, const std::string& content);

enum class LineEnd { Drop, Keep };

// The next line of the stream, of any length; false at the end. The line end
// ("\n") is dropped or kept as asked; the last line may have none.
bool readLine(FILE* in, std::string& line, LineEnd end = LineEnd::Drop);
