#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "packages/dependency.h"
#include "packages/md5rep.h"

// A dependency on a file by its path, split into an interned directory (with
// its last "/") and an interned base name. Provided files carry their mode
// and the MD5 of a regular file or, for other entries such as symbolic
// links, the text that stood in its place. Only the path takes part in
// matching, equality and hashing.
// Objects come from blocks that are never released: a system's file list
// holds hundreds of thousands of them, all kept until the process ends.
class DependencyFile : public Dependency {
public:
    typedef Md5Rep md5rep_t;

    // Raises the MD5 parser's internal errors for a malformed MD5 text.
    DependencyFile(std::string_view path, uint32_t mode, std::string_view md5Text, const Package* owner);
    ~DependencyFile();

    // An empty text changes nothing; a regular file takes it as its MD5,
    // any other entry as its link target.
    void setMd5(std::string_view text);

    const char* getDirectory() const { return directory; }
    const char* getBaseName() const { return baseName; }
    uint32_t getMode() const { return mode; }
    // Null when the entry has no MD5.
    const md5rep_t* getMd5() const { return md5; }
    // Interned; the empty text when there is none.
    const char* getLinkTarget() const { return linkTarget; }
    // The MD5 in 32 lower-case hexadecimal digits, else the link target.
    std::string getMd5Text() const;

    bool isRegularFile() const;
    bool isDirectory() const;

    std::string getName() const;
    bool doMatches(const Dependency* other) const;
    uint32_t hash() const;
    bool doSameName(const Dependency* other) const;
    bool doEquals(const Dependency* other) const { return doSameName(other); }
    // The same path with no MD5, counted as a regular file.
    DependencyPtr clone() const;
    std::ostream& print(std::ostream& out) const;

    static void* operator new(size_t size);
    static void operator delete(void*) noexcept {}

private:
    const char* directory;
    const char* baseName;
    uint32_t mode;
    md5rep_t* md5 = nullptr;
    const char* linkTarget;
};
