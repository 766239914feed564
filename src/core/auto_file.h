#pragma once

#include <cstdio>
#include <string>

// One open standard I/O stream for the length of a scope. Failures to open
// or to close raise `error` (4, 1, 1, 2) naming the file and the system's
// reason, with the write texts when the open mode contains 'w' and the read
// texts otherwise.
//
// Users read and write through `file` directly. close() reports a failed
// close (a full disk shows up there); the destructor closes a file that is
// still open and raises the same way, except while another exception is
// already propagating: then the failure is only logged.
class AutoFile {
public:
    AutoFile(const std::string& path, const char* mode);
    // May raise: a stream left open is closed here, and a failed close must
    // reach the caller like any other write failure.
    ~AutoFile() noexcept(false);

    AutoFile(const AutoFile&) = delete;
    AutoFile& operator=(const AutoFile&) = delete;
    AutoFile(AutoFile&& other) noexcept;
    AutoFile& operator=(AutoFile&&) = delete;

    void close();
    bool isOpen() const { return file != nullptr; }

    FILE* file;
    std::string path;
    bool writable;

private:
    // Exceptions in flight when the handle was made: the destructor raises
    // only when no further one is propagating.
    int uncaughtAtStart;
};
