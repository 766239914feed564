#pragma once

#include <cerrno>
#include <utility>

#include <unistd.h>

// Owns one file descriptor (a file, a socket, a pipe end) and closes it at
// the end of its scope. -1 means "none".
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd(fd) {}
    ~UniqueFd() {
        if (fd >= 0) ::close(fd);
    }
    UniqueFd(UniqueFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            if (fd >= 0) ::close(fd);
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd; }
    bool valid() const { return fd >= 0; }
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(fd, -1); }
    // Closes now, for callers to whom a failed close is a failure (data that
    // may not have reached the file): 0, or the errno of the close. The
    // descriptor is gone either way.
    int close() {
        const int old = std::exchange(fd, -1);
        if (old < 0) return 0;
        return ::close(old) == 0 ? 0 : errno;
    }

private:
    int fd;
};
