#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/replace_file.h"
#include "core/run_records.h"
#include "support/error_text.h"
#include "support/sized_mount.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ino_t inodeOf(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A directory reached through a link, a file or nothing on the way is never
// opened; the component to blame is named, and errno says what it is.
TEST(RealDirectory, OpensOnlyThroughRealDirectories) {
    wxtest::TempDir tree;
    fs::create_directories(tree / "real/a/b");
    fs::create_directories(tree / "elsewhere/b");
    fs::create_directory_symlink(tree / "elsewhere", tree / "real/linked");
    fs::create_directory_symlink(tree / "real/a/b", tree / "real/a/to-b");
    wxtest::writeFile(tree / "real/file", "");
    const struct {
        std::string directory;
        int failure;   // 0: opened
        std::string why;
    } cases[] = {
        {tree / "real/a/b", 0, ""},
        {tree / "real/./a//b/", 0, ""},
        {"/", 0, ""},
        {tree / "real/linked", ELOOP, tree / "real/linked is a symbolic link"},
        {tree / "real/linked/b", ELOOP, tree / "real/linked is a symbolic link"},
        {tree / "real/a/to-b", ELOOP, tree / "real/a/to-b is a symbolic link"},
        {tree / "real/file/x", ENOTDIR, tree / "real/file: " + std::strerror(ENOTDIR)},
        {tree / "real/missing/x", ENOENT, tree / "real/missing: " + std::strerror(ENOENT)},
        {"relative/a", EINVAL, "relative/a is not an absolute path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        std::string why;
        errno = 0;
        const UniqueFd opened = openRealDirectory(c.directory, why);
        const int failure = opened.valid() ? 0 : errno;
        EXPECT_EQ(c.failure, failure) << std::strerror(failure);
        EXPECT_EQ(c.why, why);
        if (!opened.valid()) continue;
        struct stat through, direct;
        ASSERT_EQ(0, fstat(opened.get(), &through));
        ASSERT_EQ(0, stat(c.directory.c_str(), &direct));
        EXPECT_EQ(direct.st_ino, through.st_ino);
    }
}

// The write lands in the directory the descriptor holds, even when its path
// leads elsewhere by then.
TEST(RealDirectory, ReplacementStaysInTheOpenedDirectory) {
    wxtest::TempDir tree;
    fs::create_directories(tree / "product/conf");
    fs::create_directories(tree / "etc");
    wxtest::writeFile(tree / "etc/passwd", "root\n");
    wxtest::writeFile(tree / "new", "patched\n");
    std::string why;
    const UniqueFd conf = openRealDirectory(tree / "product/conf", why);
    ASSERT_TRUE(conf.valid()) << why;
    fs::rename(tree / "product/conf", tree / "product/moved");
    fs::create_directory_symlink(tree / "etc", tree / "product/conf");
    replaceFileFromIn(conf.get(), tree / "product/conf/passwd", tree / "new", 0640);
    EXPECT_EQ("root\n", wxtest::readFile(tree / "etc/passwd"));
    EXPECT_EQ("patched\n", wxtest::readFile(tree / "product/moved/passwd"));
    EXPECT_EQ(0640, wxtest::modeOf(tree / "product/moved/passwd"));
    EXPECT_EQ((std::vector<std::string>{"passwd"}), namesIn(tree / "product/moved"));
}

// A link is followed link by link, a relative one from its own directory,
// to a file that may not be there yet; a chain that goes round is refused.
TEST(LinkedFiles, TheFileTheLinksLeadTo) {
    wxtest::TempDir tree;
    fs::create_directories(tree / "a");
    fs::create_directories(tree / "b");
    wxtest::writeFile(tree / "a/file", "");
    fs::create_symlink("file", tree / "a/beside");
    fs::create_symlink(tree / "a/file", tree / "a/absolute");
    fs::create_symlink("../b/link", tree / "a/far");
    fs::create_symlink("missing", tree / "b/link");
    fs::create_symlink("round", tree / "a/loop");
    fs::create_symlink("loop", tree / "a/round");
    const struct {
        std::string path;
        std::string expected;  // "": refused
    } cases[] = {
        {tree / "a/file", tree / "a/file"},
        {tree / "a/new", tree / "a/new"},
        {tree / "a/beside", tree / "a/file"},
        {tree / "a/absolute", tree / "a/file"},
        {tree / "a/far", tree / "a/../b/missing"},
        {tree / "a/loop", ""},
    };
    for (const auto& c : cases) {
        std::string found;
        const std::string failure = wxtest::failureOf([&] { found = linkedFile(c.path); });
        if (c.expected.empty()) {
            EXPECT_EQ(failure.rfind("4,1,1,2|", 0), 0u) << c.path << ": " << failure;
            EXPECT_NE(failure.find(c.path), std::string::npos) << failure;
            EXPECT_NE(failure.find(std::strerror(ELOOP)), std::string::npos) << failure;
        } else {
            EXPECT_EQ(failure, "none") << c.path;
            EXPECT_EQ(found, c.expected) << c.path;
        }
    }
}

// A link in a directory that every user may write to, with its sticky bit,
// is followed only when it is root's own or the directory owner's, as the
// system follows such links: another user's link there could send root's
// writing, and its removals, to any file.
TEST(LinkedFiles, AnotherUsersLinkInAStickyDirectoryIsNotFollowed) {
    const uid_t nobody = 65534;
    const struct {
        const char* name;
        uid_t directoryOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in root's shared directory", 0, nobody, false},
        {"root's own link there", 0, 0, true},
        {"the link of the directory's owner", nobody, nobody, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::TempDir tree;
        fs::create_directories(tree / "shared");
        ASSERT_EQ(chown((tree / "shared").c_str(), c.directoryOwner, c.directoryOwner), 0);
        ASSERT_EQ(chmod((tree / "shared").c_str(), 01777), 0);
        wxtest::writeFile(tree / "victim", "root's own\n", 0600);
        fs::create_symlink(tree / "shared/conf", tree / "conf");
        fs::create_symlink(tree / "victim", tree / "shared/conf");
        ASSERT_EQ(lchown((tree / "shared/conf").c_str(), c.linkOwner, c.linkOwner), 0);

        std::string found;
        const std::string lookup = wxtest::failureOf([&] { found = linkedFile(tree / "conf"); });
        const std::string replacement = wxtest::failureOf([&] { replaceLinkedFile(tree / "conf", "new\n", 0644); });
        if (c.followed) {
            EXPECT_EQ(lookup, "none");
            EXPECT_EQ(found, tree / "victim");
            EXPECT_EQ(replacement, "none");
            EXPECT_EQ(wxtest::readFile(tree / "victim"), "new\n");
        } else {
            EXPECT_EQ(lookup.rfind("4,1,1,2|", 0), 0u) << lookup;
            EXPECT_NE(lookup.find(tree / "shared/conf"), std::string::npos) << lookup;
            EXPECT_NE(replacement, "none");
            EXPECT_EQ(wxtest::readFile(tree / "victim"), "root's own\n");
            EXPECT_TRUE(fs::is_symlink(tree / "shared/conf"));
        }
    }
}

// The file a link leads to gets the new content and keeps its SELinux
// label; a file without one gets none; the link stays a link.
TEST(LinkedFiles, ReplacementKeepsTheLinkAndTheLabel) {
    const auto labelOf = [](const std::string& path) {
        char text[256];
        const ssize_t size = lgetxattr(path.c_str(), "security.selinux", text, sizeof text);
        return size < 0 ? std::string("none") : std::string(text, static_cast<size_t>(size));
    };
    const std::string label("system_u:object_r:etc_t:s0", 27);  // with its NUL, as the system keeps it
    wxtest::TempDir tree;
    fs::create_directories(tree / "kept");
    for (const bool labelled : {true, false}) {
        SCOPED_TRACE(labelled ? "labelled" : "no label");
        wxtest::writeFile(tree / "kept/conf", "old\n", 0644);
        if (labelled) {
            ASSERT_EQ(lsetxattr((tree / "kept/conf").c_str(), "security.selinux", label.data(), label.size(), 0), 0);
        }
        fs::create_symlink(tree / "kept/conf", tree / "conf");
        wxtest::writeFile(tree / "backup", "from the backup\n", 0600);

        replaceLinkedFile(tree / "conf", "new\n", 0640);
        EXPECT_TRUE(fs::is_symlink(tree / "conf"));
        EXPECT_EQ(wxtest::readFile(tree / "kept/conf"), "new\n");
        EXPECT_EQ(wxtest::modeOf(tree / "kept/conf"), 0640);
        EXPECT_EQ(labelOf(tree / "kept/conf"), labelled ? label : "none");

        replaceLinkedFileFrom(tree / "conf", tree / "backup", 0600);
        EXPECT_TRUE(fs::is_symlink(tree / "conf"));
        EXPECT_EQ(wxtest::readFile(tree / "kept/conf"), "from the backup\n");
        EXPECT_EQ(wxtest::modeOf(tree / "kept/conf"), 0600);
        EXPECT_EQ(labelOf(tree / "kept/conf"), labelled ? label : "none");
        EXPECT_EQ(namesIn(tree / "kept"), (std::vector<std::string>{"conf"}));
        fs::remove(tree / "conf");
        fs::remove(tree / "kept/conf");
    }
}

// What a killed run left beside the file goes with the next replacement of
// it; nothing that is not exactly such a leftover of ours does.
TEST(StaleTemporaries, OnlyOurOwnLeftoversGo) {
    wxtest::TempDir dir;
    const std::string target = dir / "VERSION";
    wxtest::writeFile(target, "old\n");
    const struct passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nullptr, nobody);
    struct Entry {
        std::string name;
        std::function<void(const std::string&)> make;
        bool removed;
    };
    const auto file = [](const std::string& path) { wxtest::writeFile(path, "half\n", 0600); };
    const std::vector<Entry> entries = {
        {".VERSION.aZ09bY", file, true},
        {".VERSION.000000", file, true},
        {".VERSION.aZ09b", file, false},                                        // five letters
        {".VERSION.aZ09bYz", file, false},                                      // seven
        {".VERSION.aZ-9bY", file, false},                                       // not mkstemp's letters
        {".NOTES.aZ09bY", file, false},                                         // another file's
        {".VERSION.link01", [&](const std::string& p) { fs::create_symlink(target, p); }, false},
        {".VERSION.their1",
         [&](const std::string& p) {
             file(p);
             ASSERT_EQ(0, chown(p.c_str(), nobody->pw_uid, nobody->pw_gid));
         },
         false},
        {".VERSION.hardln",
         [&](const std::string& p) {
             file(p);
             ASSERT_EQ(0, link(p.c_str(), (dir / "second-name").c_str()));
         },
         false},
        {".VERSION.dir001", [](const std::string& p) { fs::create_directory(p); }, false},
        {".VERSION.future",
         [&](const std::string& p) {
             // A write that another process is making right now.
             file(p);
             const struct timespec later[2] = {{std::time(nullptr) + 3600, 0}, {std::time(nullptr) + 3600, 0}};
             ASSERT_EQ(0, utimensat(AT_FDCWD, p.c_str(), later, AT_SYMLINK_NOFOLLOW));
         },
         false},
    };
    for (const Entry& entry : entries) entry.make(dir / entry.name);
    wxtest::writeFile(dir / "new", "new\n");
    replaceFileFrom(target, dir / "new", 0644);
    EXPECT_EQ("new\n", wxtest::readFile(target));
    for (const Entry& entry : entries)
        EXPECT_EQ(entry.removed, !fs::exists(fs::symlink_status(dir / entry.name))) << entry.name;
}

// A replacement that fails takes its temporary file along and leaves the
// file as it was.
TEST(StaleTemporaries, FailedReplacementLeavesNothing) {
    wxtest::TempDir dir;
    const std::string target = dir / "VERSION";
    wxtest::writeFile(target, "old\n");
    const ino_t before = inodeOf(target);
    const std::string raised = wxtest::failureOf([&] { replaceFileFrom(target, dir / "missing-source", 0644); });
    EXPECT_EQ(0u, raised.find("4,1,1,2|")) << raised;
    EXPECT_EQ((std::vector<std::string>{"VERSION"}), namesIn(dir.path()));
    EXPECT_EQ(before, inodeOf(target));
    EXPECT_EQ("old\n", wxtest::readFile(target));
}

// A run lists a directory for leftovers once, at its first replacement
// there: each file's leftovers found then go with that file's replacement,
// later or not, while what appears afterwards waits for the next run (the
// lock keeps other installers away meanwhile). A temporary named by the
// caller is swept under that name.
TEST(StaleTemporaries, ARunListsEachDirectoryOnce) {
    wxtest::TempDir dir;
    for (const char* name : {"VERSION", "NOTES", "db.xml"}) wxtest::writeFile(dir / name, "old\n");
    const auto left = [&](const std::string& name) { return fs::exists(fs::symlink_status(dir / name)); };
    const auto plant = [&](const std::string& name) { wxtest::writeFile(dir / name, "half\n", 0600); };
    for (const char* name : {".VERSION.aaaaaa", ".NOTES.bbbbbb", ".OTHER.cccccc", "mudbdddddd", ".db.xml.eeeeee"})
        plant(name);
    {
        RunRecords run;
        replaceFile(dir / "VERSION", "new\n", 0644);
        EXPECT_FALSE(left(".VERSION.aaaaaa"));
        EXPECT_TRUE(left(".NOTES.bbbbbb"));
        plant(".NOTES.ffffff");
        replaceFile(dir / "NOTES", "new\n", 0644);
        EXPECT_FALSE(left(".NOTES.bbbbbb"));
        EXPECT_TRUE(left(".NOTES.ffffff"));
        EXPECT_FALSE(tryReplaceFile(dir / "db.xml", "new\n", 0600, "mudb"));
        EXPECT_FALSE(left("mudbdddddd"));
        EXPECT_TRUE(left(".db.xml.eeeeee"));
        EXPECT_EQ(0600, wxtest::modeOf(dir / "db.xml"));
    }
    {
        RunRecords next;
        replaceFile(dir / "NOTES", "newer\n", 0644);
        EXPECT_FALSE(left(".NOTES.ffffff"));
    }
    EXPECT_TRUE(left(".OTHER.cccccc"));
    EXPECT_EQ("newer\n", wxtest::readFile(dir / "NOTES"));
}

// tryReplaceFile names the step that failed and the system's reason, and
// the temporary file once there was one; the file and the directory stay as
// they were.
TEST(StaleTemporaries, ATriedReplacementSaysWhereAndWhyItFailed) {
    wxtest::TempDir dir;
    fs::create_directory(dir / "file");
    const std::string full = dir / "full";
    wxtest::SizedMount small(full, 64);
    wxtest::writeFile(full + "/db.xml", "old\n");
    struct Row {
        const char* name;
        std::string path;
        std::string content;
        ReplaceFailure::Step step;
        int errorNumber;
        std::string temporaryIn;  // "": none
    };
    const std::vector<Row> rows = {
        {"no directory", dir / "missing/file", "x", ReplaceFailure::CREATE, ENOENT, ""},
        {"a full file system", full + "/db.xml", std::string(1 << 20, 'x'), ReplaceFailure::WRITE, ENOSPC, full},
        {"a directory in the way", dir / "file", "x", ReplaceFailure::RENAME, EISDIR, dir.path()},
    };
    for (const Row& row : rows) {
        const ReplaceFailure failure = tryReplaceFile(row.path, row.content, 0600, "mudb");
        EXPECT_EQ(row.step, failure.step) << row.name;
        EXPECT_EQ(row.errorNumber, failure.errorNumber) << row.name;
        if (row.temporaryIn.empty())
            EXPECT_EQ("", failure.temporary) << row.name;
        else
            EXPECT_EQ(0u, failure.temporary.find(row.temporaryIn + "/mudb")) << row.name << ": " << failure.temporary;
    }
    EXPECT_EQ((std::vector<std::string>{"file", "full"}), namesIn(dir.path()));
    for (const std::string& name : namesIn(full)) EXPECT_NE(0u, name.rfind("mudb", 0)) << name;
    EXPECT_EQ("old\n", wxtest::readFile(full + "/db.xml"));
}

} // namespace
