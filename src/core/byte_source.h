#pragma once

#include <cstddef>
#include <cstdio>
#include <istream>

// Bytes read in chunks from somewhere: a C stream, a C++ stream, a
// compressed file. Readers that parse a whole input take it through this.
class ByteSource {
public:
    virtual ~ByteSource();
    // Up to `capacity` bytes into `buffer`; 0 only at the end. Raises `error`
    // when the input cannot be read.
    virtual size_t read(char* buffer, size_t capacity) = 0;
};

// A C stream, not owned; a read error of the stream ends the input.
class FileByteSource : public ByteSource {
public:
    explicit FileByteSource(FILE* in) : in(in) {}
    size_t read(char* buffer, size_t capacity) override;

private:
    FILE* in;
};

// A C++ stream, not owned.
class StreamByteSource : public ByteSource {
public:
    explicit StreamByteSource(std::istream& in) : in(in) {}
    size_t read(char* buffer, size_t capacity) override;

private:
    std::istream& in;
};
