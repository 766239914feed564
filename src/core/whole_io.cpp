/*
 * Loops over POSIX write and wraps getline, so callers see one success or failure; a false from
 * writeAll can still follow a partial write, as bytes already taken stay written.
 */
#include "core/whole_io.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <sys/types.h>
#include <unistd.h>

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const std::string& content) { return writeAll(fd, content.data(), content.size()); }

bool readLine(FILE* in, std::string& line, LineEnd end) {
    char* buffer = nullptr;
    std::size_t capacity = 0;
    const ssize_t length = ::getline(&buffer, &capacity, in);
    // getline allocates even when it fails.
    std::unique_ptr<char, decltype(&std::free)> owner(buffer, &std::free);
    if (length < 0) return false;
    std::size_t n = static_cast<std::size_t>(length);
    // The length counts the line feed: "ab\n" gives 3 and is cut to 2, while a last line "ab"
    // stays at 2.
    if (end == LineEnd::Drop && n > 0 && buffer[n - 1] == '\n') --n;
    line.assign(buffer, n);
    return true;
}
