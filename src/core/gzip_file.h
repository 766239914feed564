#pragma once

#include <cstdint>
#include <string>

#include "core/byte_source.h"

typedef struct z_stream_s z_stream;

// A gzip-compressed file read in process, chunk by chunk, as its
// decompressed bytes. Several gzip members one after the other read as one
// stream, as gunzip reads them.
//
// What it gives out is bounded: decompressed data beyond the limit raise an
// error naming the file instead of growing without end, so that a small
// file made to inflate to gigabytes ends with a clear message. The default
// limit is far above anything a package source serves.
//
// Errors (4, 1, 1, 2): a file that cannot be opened gives "err_fileread1";
// one that cannot be read, or whose data are not gzip, damaged or cut
// short, gives "err_fileread2" with the file and the reason (zlib's);
// too much data gives "err_file_too_large" with the file and the limit.
class GzipFile : public ByteSource {
public:
    static constexpr uint64_t kDefaultLimit = uint64_t(1) << 30;

    explicit GzipFile(const std::string& path, uint64_t limit = kDefaultLimit);
    ~GzipFile() override;
    GzipFile(const GzipFile&) = delete;
    GzipFile& operator=(const GzipFile&) = delete;

    size_t read(char* buffer, size_t capacity) override;

    // Whether a read raised: what went wrong was the file, not its contents.
    bool failed() const { return failure; }
    uint64_t decompressedBytes() const { return produced; }

    // Decompresses the rest of the file into `target` (created or emptied,
    // mode 0600); raises the errors above (failed() tells them), or
    // AutoFile's write errors.
    void copyTo(const std::string& target);

private:
    [[noreturn]] void fail(const std::string& reason);
    bool refill();

    std::string path;
    FILE* file;
    z_stream* stream;
    char* input;
    uint64_t limit;
    uint64_t produced = 0;
    bool inputEnded = false;
    bool memberEnded = false;  // the last member is complete; more input starts another
    bool failure = false;
};
