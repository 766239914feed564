/*
 * Reads typed tags out of RPM headers and wraps the library's header, transaction set and file
 * handles so that they are released on destruction. Each tag getter fills a local TagData, checks
 * the type and copies the values out before TagData is destroyed, so results do not depend on the
 * header's lifetime. A missing tag and one of another type both give nullopt.
 */
#include "core/rpm_header.h"

#include <rpm/header.h>
#include <rpm/rpmio.h>
#include <rpm/rpmtd.h>
#include <rpm/rpmts.h>

namespace {

// One tag's data as the library fills it. Copies leave the header, so the
// data may point into it (minimal-memory reads); the arrays the library
// allocates are released with the container.
class TagData {
public:
    TagData() : td(rpmtdNew()) {}
    ~TagData() {
        if (td == nullptr) return;
        // rpmtdFree releases only the container, so the data it holds has to go first.
        rpmtdFreeData(td);
        rpmtdFree(td);
    }
    TagData(const TagData&) = delete;
    TagData& operator=(const TagData&) = delete;

    // True when the tag is present with the wanted type.
    bool read(Header header, rpmTagVal tag, rpmTagType wanted) {
        if (td == nullptr) return false;
        if (headerGet(header, tag, td, HEADERGET_MINMEM) == 0) return false;
        // The getters cast the raw data pointer by this type, so a mismatch must stop them; data
        // already fetched is still released by the destructor.
        return rpmtdType(td) == wanted;
    }
    rpmtd get() const { return td; }
    rpm_count_t count() const { return rpmtdCount(td); }

private:
    rpmtd td;
};

} // namespace

std::optional<std::string> getStringTag(Header header, rpmTagVal tag) {
    TagData data;
    if (!data.read(header, tag, RPM_STRING_TYPE)) return std::nullopt;
    const char* text = rpmtdGetString(data.get());
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

std::optional<std::vector<int32_t>> getInt32ArrayTag(Header header, rpmTagVal tag) {
    TagData data;
    if (!data.read(header, tag, RPM_INT32_TYPE)) return std::nullopt;
    const uint32_t* values = static_cast<const uint32_t*>(data.get()->data);
    std::vector<int32_t> result;
    result.reserve(data.count());
    // The library holds the values unsigned; the cast brings negative ones back, so 0xFFFFFFFF
    // becomes -1.
    for (rpm_count_t i = 0; i < data.count(); ++i) result.push_back(static_cast<int32_t>(values[i]));
    return result;
}

std::optional<std::vector<uint16_t>> getInt16ArrayTag(Header header, rpmTagVal tag) {
    TagData data;
    if (!data.read(header, tag, RPM_INT16_TYPE)) return std::nullopt;
    const uint16_t* values = static_cast<const uint16_t*>(data.get()->data);
    return std::vector<uint16_t>(values, values + data.count());
}

std::optional<std::vector<std::string>> getStringArrayTag(Header header, rpmTagVal tag) {
    TagData data;
    if (!data.read(header, tag, RPM_STRING_ARRAY_TYPE)) return std::nullopt;
    std::vector<std::string> result;
    result.reserve(data.count());
    // Resets the iteration index, so that rpmtdNextString starts at the first string.
    rpmtdInit(data.get());
    while (const char* text = rpmtdNextString(data.get())) result.emplace_back(text);
    return result;
}

RpmHeader::~RpmHeader() { headerFree(handle); }

Header* RpmHeader::out() {
    // Drops the header held so far before the caller has a new one written through the pointer;
    // headerFree returns null, so the handle stays empty if nothing is written.
    handle = headerFree(handle);
    return &handle;
}

RpmTransactionSet::RpmTransactionSet() : handle(rpmtsCreate()) {}

RpmTransactionSet::~RpmTransactionSet() { rpmtsFree(handle); }

RpmFile::RpmFile(const std::string& path, const char* mode) : handle(Fopen(path.c_str(), mode)) {}

RpmFile::~RpmFile() { close(); }

// Also turns false after a later read or write error, not just when opening failed.
bool RpmFile::isOpen() const { return handle != nullptr && Ferror(handle) == 0; }

std::string RpmFile::errorText() const {
    if (handle == nullptr) return std::string();
    const char* text = Fstrerror(handle);
    return text != nullptr ? text : "";
}

void RpmFile::close() {
    if (handle == nullptr) return;
    Fclose(handle);
    // Makes a second close, such as the destructor's, do nothing; errorText is empty from here on,
    // so the error has to be read before closing.
    handle = nullptr;
}
