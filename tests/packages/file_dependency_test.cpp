/*
 * Checks how a file dependency is built from a path, a mode, a digest text and an owner. The path
 * alone decides equality and hash, through the two interned strings it is split into. The mode
 * decides whether the text is parsed as a digest or kept as a link target.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "packages/file_dependency.h"
#include "packages/interned.h"
#include "packages/package.h"
#include "support/error_text.h"

namespace {

const char kMd5[] = "0123456789ABCDEF0123456789abcdef";
const char kMd5Lower[] = "0123456789abcdef0123456789abcdef";

DependencyPtr file(const std::string& path, uint32_t mode = 0, const std::string& md5 = "") {
    return DependencyPtr(new DependencyFile(path, mode, md5, nullptr));
}

const DependencyFile& asFile(const DependencyPtr& d) { return static_cast<const DependencyFile&>(*d); }

TEST(FileDependencyTest, PathSplit) {
    // The split falls after the last slash, which stays with the directory, so directory plus base
    // name gives the path back unchanged. A path ending in a slash has an empty base name.
    const struct {
        const char* path;
        const char* directory;
        const char* base;
    } rows[] = {
        {"/usr/bin/tool", "/usr/bin/", "tool"},
        {"tool", "", "tool"},
        {"/etc/dir/", "/etc/dir/", ""},
        {"/", "/", ""},
    };
    for (const auto& row : rows) {
        const DependencyPtr d = file(row.path);
        // Both sides are pointers, so this compares addresses and passes only if the directory was
        // interned in the same pool.
        EXPECT_EQ(asFile(d).getDirectory(), internString(row.directory)) << row.path;
        EXPECT_EQ(asFile(d).getBaseName(), internString(row.base)) << row.path;
        EXPECT_EQ(d->getName(), row.path);
        EXPECT_EQ(d->toString(), row.path);
    }
}

TEST(FileDependencyTest, SamePathIsTheSameDependency) {
    const DependencyPtr a = file("/usr/bin/tool", 0100755, kMd5);
    const DependencyPtr b = file("/usr/bin/tool", 0120777, "target");
    const DependencyPtr c = file("/usr/bin/tool2", 0100755, kMd5);
    const DependencyPtr d = file("/usr/sbin/tool", 0100755, kMd5);
    EXPECT_TRUE(a->matches(b));
    EXPECT_TRUE(a->sameName(b));
    EXPECT_TRUE(a->equals(b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->matches(c));
    EXPECT_FALSE(a->equals(d));

    const DependencyFile& f = asFile(a);
    // The hash is made from the low 32 bits of the interned addresses, so it can differ between
    // runs and must not be stored.
    const uint32_t dir = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(f.getDirectory()));
    const uint32_t base = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(f.getBaseName()));
    const auto rotr = [](uint32_t v, unsigned n) { return (v >> n) | (v << (32 - n)); };
    EXPECT_EQ(a->hash(), rotr(base, 13) * 3u + rotr(dir, 11) * 5u);
}

TEST(FileDependencyTest, ModesMd5AndLinkTargets) {
    const DependencyPtr plain = file("/a", 0, kMd5);
    EXPECT_NE(asFile(plain).getMd5(), nullptr);
    EXPECT_EQ(asFile(plain).getMd5Text(), kMd5Lower);
    EXPECT_TRUE(asFile(plain).isRegularFile());

    const DependencyPtr link = file("/b", 0xA1FF, "target");
    EXPECT_EQ(asFile(link).getMd5(), nullptr);
    EXPECT_EQ(asFile(link).getMd5Text(), "target");
    EXPECT_EQ(asFile(link).getLinkTarget(), internString("target"));
    EXPECT_FALSE(asFile(link).isRegularFile());

    const DependencyPtr none = file("/c", 0100644, "");
    EXPECT_EQ(asFile(none).getMd5(), nullptr);
    EXPECT_EQ(asFile(none).getMd5Text(), "");
    EXPECT_EQ(asFile(none).getLinkTarget(), internString(""));

    const DependencyPtr dir = file("/d", 040755, "");
    EXPECT_TRUE(asFile(dir).isDirectory());
    EXPECT_FALSE(asFile(dir).isRegularFile());

    // The type sits in the top four of the 16 bits: 0x1A000 is cut to 0xA000, a link, while 0x3000
    // and 0 pass as regular.
    const struct {
        uint32_t mode;
        bool regular;
    } kinds[] = {{0x2000, false}, {0x6000, false}, {0xC000, false}, {0x1000, false}, {0x8000, true},
                 {0x3000, true},  {0, true},       {0x1A000, false}};  // only the low 16 bits count
    for (const auto& k : kinds) EXPECT_EQ(asFile(file("/x", k.mode)).isRegularFile(), k.regular) << std::hex << k.mode;
}

TEST(FileDependencyTest, CloneKeepsOnlyThePath) {
    Package owner("owner", "1");
    const DependencyPtr original(new DependencyFile("/usr/bin/tool", 0100755, kMd5, &owner));
    const DependencyPtr copy = original->clone();
    EXPECT_TRUE(copy->equals(original));
    EXPECT_EQ(copy->getOwner(), &owner);
    EXPECT_EQ(asFile(copy).getMd5(), nullptr);
    // The copy gets mode 12345, or 0x3039, whose type bits 0x3000 pass as regular. The owner is
    // carried over, the digest is not.
    EXPECT_EQ(asFile(copy).getMode(), 12345u);
    EXPECT_TRUE(asFile(copy).isRegularFile());
    EXPECT_EQ(asFile(copy).getMd5Text(), "");
}

TEST(FileDependencyTest, MalformedMd5IsNotBuilt) {
    // Mode 0 is a regular file, so its text must be a digest; the 3 before abc is the length
    // found.
    EXPECT_EQ(wxtest::failureOf([&] { file("/a", 0, "abc"); }), "3,1,1,3|MD5 string size is not 32- 3 abc\n");
}

TEST(FileDependencyTest, ObjectsComeFromBlocks) {
    std::vector<DependencyPtr> many;
    for (int i = 0; i < 20000; ++i) many.push_back(file("/f/" + std::to_string(i)));
    for (int i = 0; i < 20000; i += 1999) EXPECT_EQ(many[i]->getName(), "/f/" + std::to_string(i));
    // A class that derives from DependencyFile and adds fields would inherit this operator new,
    // which refuses even one byte above the size of DependencyFile.
    EXPECT_THAT(wxtest::failureOf([&] { DependencyFile::operator new(sizeof(DependencyFile) + 1); }),
                testing::AllOf(testing::StartsWith("3,1,1,3|An internal error occured in wendrix, rev."),
                               testing::HasSubstr(" DependencyFile, line ")));
}

} // namespace
