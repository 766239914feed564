#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <rpm/rpmtypes.h>

// Typed reads of single tags of an rpm package header. Each gives the tag's
// data only when the tag is present with the expected type; a missing tag
// and a tag of another type both give an absent result. A single number,
// such as the epoch, is an array of one. None of them raises; the header
// must be present.
std::optional<std::string> getStringTag(Header header, rpmTagVal tag);
std::optional<std::vector<int32_t>> getInt32ArrayTag(Header header, rpmTagVal tag);
std::optional<std::vector<uint16_t>> getInt16ArrayTag(Header header, rpmTagVal tag);
std::optional<std::vector<std::string>> getStringArrayTag(Header header, rpmTagVal tag);

// The owners of the rpm library's handles. Each takes its handle in the
// constructor and gives it back in the destructor.

class RpmHeader {
public:
    explicit RpmHeader(Header header = nullptr) : handle(header) {}
    ~RpmHeader();
    RpmHeader(RpmHeader&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    RpmHeader(const RpmHeader&) = delete;
    RpmHeader& operator=(const RpmHeader&) = delete;
    RpmHeader& operator=(RpmHeader&&) = delete;

    Header get() const { return handle; }
    // Where the library stores a header it hands over; a header held before is released.
    Header* out();

private:
    Header handle;
};

class RpmTransactionSet {
public:
    RpmTransactionSet();  // rpmtsCreate
    ~RpmTransactionSet();
    RpmTransactionSet(const RpmTransactionSet&) = delete;
    RpmTransactionSet& operator=(const RpmTransactionSet&) = delete;

    rpmts get() const { return handle; }

private:
    rpmts handle;
};

// A file opened through the library's I/O layer.
class RpmFile {
public:
    RpmFile(const std::string& path, const char* mode);  // Fopen
    ~RpmFile();
    RpmFile(const RpmFile&) = delete;
    RpmFile& operator=(const RpmFile&) = delete;

    // False when the open failed.
    bool isOpen() const;
    FD_t get() const { return handle; }
    // The I/O layer's text for the last failure.
    std::string errorText() const;
    void close();

private:
    FD_t handle;
};
