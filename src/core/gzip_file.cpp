#include "core/gzip_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

#include "core/auto_file.h"
#include "core/error.h"
#include "core/message_format.h"

namespace {

constexpr size_t kInputChunk = 256 * 1024;

// Gzip members only, as gunzip reads them.
constexpr int kGzipHeader = 15 + 16;

} // namespace

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

GzipFile::GzipFile(const std::string& path_, uint64_t limit_)
    : path(path_), file(nullptr), stream(nullptr), input(nullptr), limit(limit_) {
    std::unique_ptr<FILE, FileCloser> opened(std::fopen(path.c_str(), "rb"));
    if (!opened) {
        const int errnum = errno;
        throw error(4, 1, 1, 2) << (messageFormat("err_fileread1") % path % std::strerror(errnum));
    }
    std::unique_ptr<z_stream> owned(new z_stream());
    std::unique_ptr<char[]> chunk(new char[kInputChunk]);
    if (inflateInit2(owned.get(), kGzipHeader) != Z_OK) throw std::bad_alloc();
    file = opened.release();
    stream = owned.release();
    input = chunk.release();
}

// Only reads: nothing is lost when closing fails.
GzipFile::~GzipFile() {
    inflateEnd(stream);
    delete stream;
    delete[] input;
    std::fclose(file);
}

void GzipFile::fail(const std::string& reason) {
    failure = true;
    throw error(4, 1, 1, 2) << (messageFormat("err_fileread2") % path % reason);
}

// More compressed bytes; false at the end of the file.
bool GzipFile::refill() {
    if (inputEnded) return false;
    const size_t n = std::fread(input, 1, kInputChunk, file);
    if (n == 0) {
        if (std::ferror(file)) {
            const int errnum = errno;
            failure = true;
            throw error(4, 1, 1, 2) << (messageFormat("err_fileread2") % path % std::strerror(errnum));
        }
        inputEnded = true;
        return false;
    }
    stream->next_in = reinterpret_cast<Bytef*>(input);
    stream->avail_in = static_cast<uInt>(n);
    return true;
}

size_t GzipFile::read(char* buffer, size_t capacity) {
    if (capacity == 0) return 0;
    // Asked for at most this much, so that the limit is checked before
    // anything beyond it is handed out.
    const uInt wanted = static_cast<uInt>(std::min<size_t>(capacity, 1u << 30));
    stream->next_out = reinterpret_cast<Bytef*>(buffer);
    stream->avail_out = wanted;
    while (stream->avail_out == wanted) {
        if (stream->avail_in == 0 && !refill()) {
            // The end of the file: complete after a whole member, else cut
            // short (an empty file too, as gunzip sees it).
            if (memberEnded) return 0;
            fail("unexpected end of file");
        }
        if (memberEnded) {
            // Another member follows, as gzip writes concatenated files.
            if (inflateReset(stream) != Z_OK) fail("cannot start the next member");
            memberEnded = false;
        }
        const int result = inflate(stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            memberEnded = true;
        } else if (result == Z_BUF_ERROR && stream->avail_in == 0) {
            continue;  // needs more input
        } else if (result != Z_OK) {
            fail(stream->msg != nullptr ? stream->msg : "invalid compressed data");
        }
    }
    const size_t n = wanted - stream->avail_out;
    if (n > limit - produced) {
        failure = true;
        throw error(4, 1, 1, 2) << (messageFormat("err_file_too_large") % path % limit);
    }
    produced += n;
    return n;
}

void GzipFile::copyTo(const std::string& target) {
    const mode_t old = umask(077);
    AutoFile out(target, "wb");
    umask(old);
    std::unique_ptr<char[]> chunk(new char[kInputChunk]);
    for (size_t n; (n = read(chunk.get(), kInputChunk)) != 0;) {
        if (std::fwrite(chunk.get(), 1, n, out.file) != n) {
            const int errnum = errno;
            throw error(4, 1, 1, 2) << (messageFormat("err_filewrite2") % target % std::strerror(errnum));
        }
    }
    out.close();
}
