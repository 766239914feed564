/*
 * Reads chunks from C and C++ streams; a short last chunk still returns its byte count.
 */
#include "core/byte_source.h"

ByteSource::~ByteSource() = default;

size_t FileByteSource::read(char* buffer, size_t capacity) { return std::fread(buffer, 1, capacity, in); }

size_t StreamByteSource::read(char* buffer, size_t capacity) {
    in.read(buffer, static_cast<std::streamsize>(capacity));
    return static_cast<size_t>(in.gcount());
}
