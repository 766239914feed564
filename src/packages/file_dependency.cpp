/*
 * Keeps a path as two interned texts, so that matching compares two pointers and hashing reads no
 * characters. The constructor splits the path and hands the MD5 text to setMd5, which files it by
 * the mode as a digest or as a link target. Storage comes from process-wide blocks shared by all
 * threads under one mutex, and delete gives nothing back.
 */
#include "packages/file_dependency.h"

#include <mutex>
#include <vector>

#include "core/error.h"
#include "packages/interned.h"

namespace {

constexpr size_t kObjectsPerBlock = 16384;
constexpr uint32_t kTypeBits = 0xF000;
constexpr uint32_t kDirectory = 0x4000;
constexpr uint32_t kCharDevice = 0x2000;
constexpr uint32_t kBlockDevice = 0x6000;
constexpr uint32_t kSymlink = 0xA000;
constexpr uint32_t kSocket = 0xC000;
constexpr uint32_t kFifo = 0x1000;

// The mode of a clone: type bits 0x3000 name no file type, so it counts as a regular file.
constexpr uint32_t kCloneMode = 12345;

// The count must be from 1 to 31: with 0 the left shift would be by 32, which is undefined.
uint32_t rotateRight(uint32_t value, unsigned bits) { return (value >> bits) | (value << (32 - bits)); }

uint32_t pointerBits(const char* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

struct ObjectBlocks {
    // Threads of the web interface read packages at once.
    std::mutex mutex;
    std::vector<unsigned char*> blocks;  // kept so the blocks stay reachable
    // Starts at the full mark, so the first allocation makes the first block through the same test
    // as later ones.
    size_t used = kObjectsPerBlock;
};

ObjectBlocks& objectBlocks() {
    static ObjectBlocks* blocks = new ObjectBlocks;
    return *blocks;
}

} // namespace

DependencyFile::DependencyFile(std::string_view path, uint32_t mode_, std::string_view md5Text, const Package* owner_)
    : Dependency(FILE, owner_), mode(mode_), linkTarget(internString("")) {
    // The slash stays with the directory: "/usr/bin/ls" gives "/usr/bin/" and "ls", "/etc/" gives
    // "/etc/" and "", and a text without a slash has an empty directory.
    const size_t slash = path.rfind('/');
    const size_t split = slash == std::string_view::npos ? 0 : slash + 1;
    directory = internString(path.substr(0, split));
    baseName = internString(path.substr(split));
    setMd5(md5Text);
}

DependencyFile::~DependencyFile() = default;

void DependencyFile::setMd5(std::string_view text) {
    if (text.empty()) return;
    if (!isRegularFile()) {
        linkTarget = internString(text);
        return;
    }
    md5 = new md5rep_t(text);  // a previous cell is not released: cells never are
}

std::string DependencyFile::getMd5Text() const {
    if (md5 != nullptr) return md5->toString();
    return linkTarget;
}

bool DependencyFile::isRegularFile() const {
    // For example mode 0x81A4 leaves 0x8000 and counts as regular, while 0xA1FF leaves 0xA000, a
    // symbolic link. Mode 0 has no type bits and so counts as regular too.
    switch (mode & kTypeBits) {
    case kDirectory:
    case kCharDevice:
    case kBlockDevice:
    case kSymlink:
    case kSocket:
    case kFifo: return false;
    default: return true;
    }
}

bool DependencyFile::isDirectory() const { return (mode & kTypeBits) == kDirectory; }

std::string DependencyFile::getName() const {
    std::string path(directory);
    path += baseName;
    return path;
}

bool DependencyFile::doMatches(const Dependency* other) const { return doSameName(other); }

bool DependencyFile::doSameName(const Dependency* other) const {
    if (!other->isFile()) return false;
    const DependencyFile* b = static_cast<const DependencyFile*>(other);
    return b->directory == directory && b->baseName == baseName;
}

uint32_t DependencyFile::hash() const {
    // Made from addresses, so the value holds for this process only and must not be stored or used
    // for a lasting order.
    return rotateRight(pointerBits(baseName), 13) * 3u + rotateRight(pointerBits(directory), 11) * 5u;
}

DependencyPtr DependencyFile::clone() const {
    // Built with an empty path and then given the interned pointers, which saves splitting and
    // interning the path again.
    DependencyFile* copy = new DependencyFile(std::string_view(), kCloneMode, std::string_view(), getOwner());
    copy->directory = directory;
    copy->baseName = baseName;
    return DependencyPtr(copy);
}

std::ostream& DependencyFile::print(std::ostream& out) const { return out << directory << baseName; }

void* DependencyFile::operator new(size_t size) {
    if (size != sizeof(DependencyFile)) throw WX_INTERNAL_ERROR("DependencyFile");
    ObjectBlocks& b = objectBlocks();
    std::lock_guard<std::mutex> guard(b.mutex);
    if (b.used == kObjectsPerBlock) {
        b.blocks.push_back(static_cast<unsigned char*>(::operator new(kObjectsPerBlock * sizeof(DependencyFile))));
        // Reset only once the new block is stored: if the allocation throws, the count stays full
        // and the next call tries again.
        b.used = 0;
    }
    return b.blocks.back() + sizeof(DependencyFile) * b.used++;
}
