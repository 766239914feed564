/*
 * Runs the file helpers on real files, links, sockets and mounts and checks results, file modes,
 * log lines and failures. A failure is compared as one string, the four error codes, a bar and the
 * message, which message() rebuilds from the same catalogue key and strerror text. Work that
 * cannot be undone in the process, such as dropping root, changing the root directory or filling
 * the remembered home directory, is done in a child that sends back a string or a status.
 * Mounting, changing owners and chroot need root.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <boost/filesystem.hpp>
#include <boost/numeric/conversion/cast.hpp>

#include "core/error.h"
#include "core/fileops.h"
#include "core/message_format.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/processes.h"
#include "support/test_support.h"

namespace {

// The message of a key formatted with its values, as the code under test builds it.
template <typename... Values>
std::string message(const char* key, const Values&... values) {
    // The braced list below guarantees that the values go in from left to right; % changes fmt
    // itself, so its result is dropped for a 0.
    boost::format fmt = messageFormat(key);
    (void)std::initializer_list<int>{(fmt % values, 0)...};
    return fmt.str();
}

// Sets the file-creation mask for its lifetime.
class Umask {
public:
    // umask sets the new mask and returns the old one in a single call. The mask belongs to the
    // whole process, so objects must nest, as they do in WalksThePath.
    explicit Umask(mode_t mask) : old(umask(mask)) {}
    ~Umask() { umask(old); }

private:
    mode_t old;
};

// The names in a directory.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : boost::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileopsPaths, SplitAtTheLastSlash) {
    struct Row {
        const char* path;
        const char* dir;
        const char* base;
    };
    // The slash split at belongs to neither part: "/a" gives "" and "a", "//x" gives "/" and "x".
    // A trailing slash leaves an empty base, and a path without a slash an empty directory.
    const Row rows[] = {
        {"a/b/c", "a/b", "c"}, {"/a", "", "a"}, {"a", "", "a"}, {"a/", "a", ""}, {"", "", ""}, {"/", "", ""},
        {"//x", "/", "x"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(fileops::dirname(row.path), row.dir) << row.path;
        EXPECT_EQ(fileops::parent_dir(row.path), row.dir) << row.path;
        EXPECT_EQ(fileops::basename(row.path), row.base) << row.path;
        EXPECT_EQ(fileops::filename(row.path), row.base) << row.path;
        EXPECT_EQ(fileops::path_string(row.path), row.path);
    }
}

TEST(FileopsPaths, TrailingCharacters) {
    // One character is added where the last one differs, so "a//" stays as it is and an empty text
    // becomes "/".
    const std::pair<const char*, const char*> ensure[] = {{"", "/"}, {"a", "a/"}, {"a/", "a/"}, {"a//", "a//"}};
    for (const auto& row : ensure) {
        std::string text = row.first;
        ensureTrailingChar(text, '/');
        EXPECT_EQ(text, row.second) << row.first;
    }
    // The whole run at the end goes, even if nothing is left; a slash inside stays.
    const std::pair<const char*, const char*> strip[] = {{"a///", "a"}, {"/", ""}, {"", ""}, {"a/b", "a/b"}, {"/a/", "/a"}};
    for (const auto& row : strip) {
        std::string text = row.first;
        stripTrailingChar(text, '/');
        EXPECT_EQ(text, row.second) << row.first;
    }
}

TEST(FileopsQueries, PackageSourceUrlsAreNeverLocal) {
    wxtest::TempDir dir;
    wxtest::WorkingDirectory here(dir.path());
    // Relative paths that exist locally under the same spelling.
    boost::filesystem::create_directories("http:/host");
    boost::filesystem::create_directories("ftp:/host");
    boost::filesystem::create_directories("https:/host");
    boost::filesystem::create_directories("HTTP:/host");

    wxtest::LogCapture log;
    EXPECT_FALSE(fileops::exists("http://host"));
    EXPECT_FALSE(fileops::exists("ftp://host"));
    EXPECT_TRUE(fileops::exists("https://host"));
    EXPECT_TRUE(fileops::exists("HTTP://host"));
    EXPECT_FALSE(fileops::exists("https://missing"));
    EXPECT_TRUE(log.contains("fileops::exists: http://hostno (not local)"));
    EXPECT_TRUE(log.contains("fileops::exists: https://host - yes"));
    EXPECT_TRUE(log.contains("fileops::exists: https://missing - no"));
}

TEST(FileopsQueries, KindsOfFiles) {
    wxtest::TempDir dir;
    const std::string file = dir / "file", sub = dir / "sub", dangling = dir / "dangling", link = dir / "link";
    wxtest::writeFile(file, "0123456789");
    mkdir(sub.c_str(), 0755);
    ASSERT_EQ(symlink((dir / "nothing").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(symlink(sub.c_str(), link.c_str()), 0);
    struct Row {
        std::string path;
        bool exists, isFile, isDirectory;
    };
    // Links are followed, so a dangling one does not exist and one to a directory is a directory.
    // /dev/null counts as a file although it is a device. A path below a plain file is answered
    // with false, not an exception.
    const Row rows[] = {
        {file, true, true, false},          {sub, true, false, true},          {dangling, false, false, false},
        {link, true, false, true},          {"/dev/null", true, true, false},  {dir / "missing", false, false, false},
        {file + "/below", false, false, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(fileops::exists(row.path), row.exists) << row.path;
        EXPECT_EQ(fileops::is_file(row.path), row.isFile) << row.path;
        EXPECT_EQ(fileops::is_directory(row.path), row.isDirectory) << row.path;
    }
}

TEST(FileopsQueries, UnsearchableDirectoryAnswersFalseAndLogsTheReason) {
    wxtest::TempDir dir;
    const std::string locked = dir / "locked";
    mkdir(locked.c_str(), 0700);
    wxtest::writeFile(locked + "/inside", "x");
    // Lets nobody pass through the temporary directory, so that the refusal comes from "locked"
    // alone.
    chmod(dir.path().c_str(), 0755);
    const std::string path = locked + "/inside";

    // Root is not held up by permission bits, so the questions are asked as nobody, in a child
    // because the process could not become root again.
    const std::string result = wxtest::inChild([&] {
        if (!wxtest::becomeNobody()) return std::string("cannot drop privileges");
        wxtest::LogCapture log;
        std::string answer = fileops::exists(path) ? "yes" : "no";
        answer += fileops::is_file(path) ? " file" : " nofile";
        answer += fileops::is_directory(locked + "/sub") ? " dir" : " nodir";
        for (const std::string& line : log.lines()) answer += "\n" + line;
        return answer;
    });
    const std::string prefix = "no nofile nodir\nfileops::exists: " + path + " -  ";
    ASSERT_EQ(result.compare(0, prefix.size(), prefix), 0) << result;
    EXPECT_NE(result.find("Permission denied"), std::string::npos) << result;
}

TEST(FileopsQueries, SizeAndTime) {
    wxtest::TempDir dir;
    const std::string file = dir / "file";
    wxtest::writeFile(file, "0123456789");
    EXPECT_EQ(fileops::file_size(file), 10u);
    struct utimbuf times = {1234567890, 1234567890};
    ASSERT_EQ(utime(file.c_str(), &times), 0);
    EXPECT_EQ(fileops::last_write_time(file), 1234567890);

    // Unlike the yes-or-no queries, these let the library's exception through for a missing file.
    EXPECT_THROW(fileops::file_size(dir / "missing"), boost::filesystem::filesystem_error);
    EXPECT_THROW(fileops::last_write_time(dir / "missing"), boost::filesystem::filesystem_error);

    // 4 GiB, sparse: beyond the 32-bit size.
    const std::string big = dir / "big";
    const int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // 4294967296 is 2^32, one more than 32 bits hold. ftruncate sets the length without writing
    // data, so the file takes almost no room.
    ASSERT_EQ(ftruncate(fd, 4294967296LL), 0);
    close(fd);
    try {
        fileops::file_size(big);
        ADD_FAILURE() << "no overflow";
    } catch (const boost::numeric::positive_overflow& e) {
        EXPECT_STREQ(e.what(), "bad numeric conversion: positive overflow");
    }
}

TEST(FileopsTouch, CreatesOrEmpties) {
    wxtest::TempDir dir;
    Umask mask(022);
    const std::string fresh = dir / "fresh", full = dir / "full";
    fileops::touch(fresh);
    EXPECT_EQ(wxtest::readFile(fresh), "");
    // 0600 is stricter than the 0644 that 0666 under this umask would give, so touch asks for the
    // narrow mode itself; an existing file, below, keeps its 0640.
    EXPECT_EQ(wxtest::modeOf(fresh), 0600);

    wxtest::writeFile(full, "0123456789", 0640);
    fileops::touch(full);
    EXPECT_EQ(wxtest::readFile(full), "");
    EXPECT_EQ(wxtest::modeOf(full), 0640);

    const std::string bad = dir / "missing/file";
    EXPECT_EQ(wxtest::failureOf([&] { fileops::touch(bad); }),
              "4,2,1,2|" + message("err_filewrite1", bad, strerror(ENOENT)) + "\n");
}

std::string pattern(size_t size) {
    std::string data(size, '\0');
    // i * 7 alone repeats after 256 bytes, which would hide blocks of a power of two copied twice
    // or in the wrong order. The i / 251 term shifts it: 4096 bytes on, it has grown by 16 or 17.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return data;
}

TEST(FileopsCopySynced, CopiesAndCreatesWithTheUmask) {
    wxtest::TempDir dir;
    Umask mask(027);
    const std::string source = dir / "source", copy = dir / "copy";
    const std::string data = pattern(10000);   // several blocks and a part
    wxtest::writeFile(source, data);
    fileops::copy_synced(source, copy);
    EXPECT_EQ(wxtest::readFile(copy), data);
    // 0666 without the bits of 027 is 0640.
    EXPECT_EQ(wxtest::modeOf(copy), 0640);

    // An empty source has nothing to write, yet the old 10000 bytes of the copy must go.
    wxtest::writeFile(source, "");
    fileops::copy_synced(source, copy);
    EXPECT_EQ(wxtest::readFile(copy), "");
}

TEST(FileopsCopySynced, Failures) {
    wxtest::TempDir dir;
    const std::string source = dir / "source";
    wxtest::writeFile(source, "data");
    struct Row {
        std::string from, to;
        std::string text;
    };
    // The rows fail at opening the source, opening the destination, reading and writing in turn. A
    // directory opens for reading but read gives EISDIR, and /dev/full opens for writing but
    // refuses data with ENOSPC.
    const Row rows[] = {
        {dir / "missing", dir / "copy", message("err_fileread1", dir / "missing", strerror(ENOENT))},
        {source, dir / "no/copy", message("err_filewrite1", dir / "no/copy", strerror(ENOENT))},
        {dir.path(), dir / "copy", message("err_fileread2", dir.path(), strerror(EISDIR))},
        {source, "/dev/full", message("err_filewrite2", "/dev/full", strerror(ENOSPC))},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(wxtest::failureOf([&] { fileops::copy_synced(row.from, row.to); }), "4,2,1,2|" + row.text + "\n")
            << row.from << " -> " << row.to;
    }
}

TEST(FileopsCopyFile, ReplacesTheDestination) {
    wxtest::TempDir dir;
    Umask mask(027);
    const std::string source = dir / "source", copy = dir / "copy";
    const std::string data = pattern(200000);
    wxtest::writeFile(source, data, 0600);
    wxtest::writeFile(copy, "old content that is longer than nothing", 0644);
    fileops::copy_file(source, copy);
    EXPECT_EQ(wxtest::readFile(copy), data);
    // A new file: the source's permission bits under the umask, not the old
    // destination's; a copy of a file only root may read stays so.
    EXPECT_EQ(wxtest::modeOf(copy), 0600);
    // Nothing but the two files may remain, so a temporary file left from the copying would show
    // here.
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"copy", "source"}));
    // The copy gets the source's permission bits without those of 027: 0755 becomes 0750. For
    // 04755 the set-user-ID bit is dropped as well.
    const struct {
        int source;
        int copy;
    } modes[] = {{0644, 0640}, {0755, 0750}, {04755, 0750}, {0400, 0400}};
    for (const auto& row : modes) {
        ASSERT_EQ(chmod(source.c_str(), static_cast<mode_t>(row.source)), 0);
        fileops::copy_file(source, copy);
        EXPECT_EQ(wxtest::modeOf(copy), row.copy) << std::oct << row.source;
    }

    // A destination without a directory part lies in the current directory.
    wxtest::WorkingDirectory here(dir.path());
    fileops::copy_file("source", "relative");
    EXPECT_EQ(wxtest::readFile(dir / "relative"), data);
}

TEST(FileopsCopyFile, CheckedFailures) {
    wxtest::TempDir dir;
    const std::string source = dir / "source", sub = dir / "sub", full = dir / "full";
    wxtest::writeFile(source, "data");
    mkdir(sub.c_str(), 0755);
    mkdir(full.c_str(), 0755);
    wxtest::writeFile(full + "/x", "x");
    struct Row {
        std::string from, to;
        std::string text;
    };
    // The last row shows that the destination is removed, not written into: a directory with an
    // entry cannot go, and the failure is that of the removal.
    const Row rows[] = {
        {dir / "missing", dir / "copy", message("err_copy1", dir / "missing")},
        {sub, dir / "copy", message("err_copy2", sub, dir / "copy")},
        {source, full, message("err_rmfile2", full, strerror(ENOTEMPTY))},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(wxtest::failureOf([&] { fileops::copy_file(row.from, row.to); }), "4,1,1,2|" + row.text + "\n")
            << row.from << " -> " << row.to;
    }
}

// Failures while copying are reported, not taken for success, and leave
// neither a destination nor a temporary file behind.
TEST(FileopsCopyFile, StreamFailuresAreReportedAndLeaveNothing) {
    wxtest::TempDir dir;
    const std::string small = dir / "small";
    mkdir(small.c_str(), 0755);
    // 16 KiB cannot hold the 200000 bytes of the source, so the write runs out of space part of
    // the way.
    ASSERT_EQ(mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k"), 0) << strerror(errno);
    const std::string source = dir / "source";
    wxtest::writeFile(source, pattern(200000));

    // A path that exists but that no one can open for reading.
    const std::string socketPath = dir / "socket";
    // Root may open a file whatever its mode, but opening a socket's path fails with ENXIO even
    // for root.
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    struct Row {
        std::string from, to;
        std::string text;
        std::string dirToCheck;
    };
    // The rows fail in opening the source, reading, opening the destination and writing.
    // /proc/self/mem opens, but reading starts at address 0, where nothing is mapped, and gives
    // EIO.
    const Row rows[] = {
        {socketPath, dir / "a", message("err_fileread1", socketPath, strerror(ENXIO)), dir.path()},
        {"/proc/self/mem", small + "/b", message("err_fileread2", "/proc/self/mem", strerror(EIO)), small},
        {source, dir / "missing/c", message("err_filewrite1", dir / "missing/c", strerror(ENOENT)), dir.path()},
        {source, small + "/d", message("err_filewrite2", small + "/d", strerror(ENOSPC)), small},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(wxtest::failureOf([&] { fileops::copy_file(row.from, row.to); }), "4,1,1,2|" + row.text + "\n")
            << row.from << " -> " << row.to;
        EXPECT_FALSE(wxtest::exists(row.to)) << row.to;
    }
    EXPECT_EQ(entries(small), std::vector<std::string>{});
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"small", "socket", "source"}));
    close(sock);
    // Must come before dir removes the directory the mount sits on.
    umount(small.c_str());
}

TEST(FileopsCreateDirectory, WalksThePath) {
    wxtest::TempDir dir;
    Umask mask(022);
    const std::string a = dir / "a";
    mkdir(a.c_str(), 0700);

    wxtest::WorkingDirectory here(dir.path());
    // An empty path is a success that creates nothing, as the listing after it shows.
    EXPECT_TRUE(fileops::create_directory(""));
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"a"});
    // False means that there was nothing to make, not a failure.
    EXPECT_FALSE(fileops::create_directory("a"));
    EXPECT_TRUE(fileops::create_directory("a/b/c"));
    EXPECT_TRUE(wxtest::exists(a + "/b/c"));
    // New directories get 0777 under the umask, here 0755; "a", which was there already, keeps its
    // 0700.
    EXPECT_EQ(wxtest::modeOf(a + "/b"), 0755);
    EXPECT_EQ(wxtest::modeOf(a), 0700);
    EXPECT_TRUE(fileops::create_directory(dir / "x//y/"));
    EXPECT_TRUE(boost::filesystem::is_directory(dir / "x/y"));
    {
        Umask strict(077);
        EXPECT_TRUE(fileops::create_directory(dir / "private"));
        EXPECT_EQ(wxtest::modeOf(dir / "private"), 0700);
    }
    // An existing file is "there" too.
    wxtest::writeFile(a + "/f", "");
    EXPECT_FALSE(fileops::create_directory("a/f"));
}

TEST(FileopsCreateDirectory, PrefixThatIsAFileFails) {
    wxtest::TempDir dir;
    wxtest::WorkingDirectory here(dir.path());
    mkdir("a", 0755);
    wxtest::writeFile(dir / "a/f", "");
    wxtest::LogCapture log;
    // A plain file is accepted as the last part of a path, as "a/f" in the case above, but not as
    // one to go through. The error names the whole path asked for, the log also the part that
    // failed.
    EXPECT_EQ(wxtest::failureOf([] { fileops::create_directory("a/f/x"); }),
              "4,1,1,2|" + message("err_mkdir", "a/f/x", strerror(EEXIST)) + "\n");
    EXPECT_TRUE(log.contains(std::string("Can't create directory a/f/x: error in create a/f: ") + strerror(EEXIST)));
    EXPECT_TRUE(log.contains("fileops::create_directory(a/f/x)"));
}

TEST(FileopsRemove, FilesEmptyDirectoriesAndMissingPaths) {
    wxtest::TempDir dir;
    const std::string file = dir / "file", empty = dir / "empty", full = dir / "full";
    wxtest::writeFile(file, "x");
    mkdir(empty.c_str(), 0755);
    mkdir(full.c_str(), 0755);
    wxtest::writeFile(full + "/x", "x");

    wxtest::LogCapture log;
    fileops::remove(file);
    fileops::remove(empty);
    // The file is already gone, so both this path and the next are missing ones, which remove
    // passes over without an error.
    fileops::remove(dir / "missing");
    fileops::remove(file + "/below");
    EXPECT_FALSE(wxtest::exists(file));
    EXPECT_FALSE(wxtest::exists(empty));
    EXPECT_TRUE(log.contains("fileops::remove(" + file + ")"));

    EXPECT_EQ(wxtest::failureOf([&] { fileops::remove(full); }),
              "4,1,1,2|" + message("err_rmfile2", full, strerror(ENOTEMPTY)) + "\n");
    EXPECT_TRUE(wxtest::exists(full + "/x"));
}

TEST(FileopsRemove, RemoveAllCountsEntries) {
    wxtest::TempDir dir;
    const std::string tree = dir / "tree";
    boost::filesystem::create_directories(tree + "/sub");
    wxtest::writeFile(tree + "/a", "");
    wxtest::writeFile(tree + "/sub/b", "");
    wxtest::LogCapture log;
    // tree, tree/a, tree/sub and tree/sub/b make 4; a second call finds nothing and gives 0
    // instead of an error.
    EXPECT_EQ(fileops::remove_all(tree), 4u);
    EXPECT_FALSE(wxtest::exists(tree));
    EXPECT_EQ(fileops::remove_all(tree), 0u);
    EXPECT_TRUE(log.contains("fileops::remove_all(" + tree + ")"));
}

TEST(FileopsRename, RenamesAndReportsFailuresAsErrors) {
    wxtest::TempDir dir;
    const std::string from = dir / "from", to = dir / "to", full = dir / "full";
    wxtest::writeFile(from, "data");
    wxtest::LogCapture log;
    fileops::rename(from, to);
    EXPECT_EQ(wxtest::readFile(to), "data");
    EXPECT_TRUE(log.contains("fileops::rename(" + from + ", " + to + ")"));

    mkdir(full.c_str(), 0755);
    wxtest::writeFile(full + "/x", "");
    mkdir((dir / "emptydir").c_str(), 0755);
    struct Row {
        std::string from, to;
        int err;
    };
    // "from" was renamed above and no longer exists; the second row would replace a directory that
    // has an entry; in the third the destination's directory is missing, though "to" is still
    // there.
    const Row rows[] = {{from, dir / "other", ENOENT}, {dir / "emptydir", full, ENOTEMPTY}, {to, dir / "no/where", ENOENT}};
    for (const Row& row : rows) {
        EXPECT_EQ(wxtest::failureOf([&] { fileops::rename(row.from, row.to); }),
                  "4,1,1,2|" + message("err_rename", row.from, row.to, strerror(row.err)) + "\n");
    }
}

// removeOwnedBy in /tmp, whose sticky bit lets none but an entry's owner
// rename it: each row plants an entry, calls with an owner, and shows what
// the call gave and what is at the path and beside it afterwards.
TEST(FileopsRemoveOwnedBy, RemovesOnlyWhatTheOwnerStillHas) {
    const uid_t nobody = 65534;
    const std::string path = "/tmp/owned-entry";
    struct Row {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*plant)(const std::string& path);
        uid_t asOwner;
        std::string expected;
    };
    const auto plantFile = [](const std::string& at) {
        wxtest::writeFile(at, "planted", 0644);
        lchown(at.c_str(), 65534, 65534);
    };
    const Row rows[] = {
        {"the owner's file", plantFile, nobody, "removed; at the path: nothing; beside: nothing"},
        {"the owner's link", [](const std::string& at) {
             symlink("/etc/passwd", at.c_str());
             // lchown changes the link itself; chown would follow it and give /etc/passwd away.
             lchown(at.c_str(), 65534, 65534);
         },
         nobody, "removed; at the path: nothing; beside: nothing"},
        // Root made it in the place of the entry the caller had seen.
        {"root's file in the owner's entry's place", [](const std::string& at) { wxtest::writeFile(at, "root's", 0600); },
         nobody, "not theirs; at the path: root's; beside: nothing"},
        {"another user's file", plantFile, 54321, "not theirs; at the path: planted; beside: nothing"},
        {"the owner's directory holding what it may not remove", [](const std::string& at) {
             mkdir(at.c_str(), 0700);
             mkdir((at + "/inner").c_str(), 0700);
             wxtest::writeFile(at + "/inner/kept", "planted", 0600);
             chown(at.c_str(), 65534, 65534);
             chown((at + "/inner").c_str(), 65534, 65534);
             // Without the write bit the owner cannot delete "kept" from inner, so the tree does
             // not go whole: the path is cleared and the rest is found beside it.
             chmod((at + "/inner").c_str(), 0500);
         },
         nobody, "removed; at the path: nothing; beside: inner/kept"},
        {"nothing at the path", [](const std::string&) {}, nobody, "not theirs; at the path: nothing; beside: nothing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.plant(path);
        // For a removed entry the call must overwrite this, with an empty string once nothing is
        // left. If it stayed "unset", the prefix check below would fail.
        std::string leftAt = "unset";
        const fileops::OwnedRemoval outcome = fileops::removeOwnedBy(path, row.asOwner, row.asOwner, &leftAt);
        std::string seen = outcome == fileops::OwnedRemoval::removed     ? "removed"
                           : outcome == fileops::OwnedRemoval::notTheirs ? "not theirs"
                                                                         : "failed";
        struct stat st;
        // lstat, so that a link still at the path would count as something there, wherever it
        // points.
        seen += "; at the path: " +
                (lstat(path.c_str(), &st) != 0 ? std::string("nothing")
                                                 : S_ISREG(st.st_mode) ? wxtest::readFile(path) : std::string("other"));
        std::string beside = "nothing";
        if (outcome == fileops::OwnedRemoval::removed && !leftAt.empty()) {
            EXPECT_EQ(0u, leftAt.find(path + ".removed.")) << leftAt;
            beside = wxtest::exists(leftAt + "/inner/kept") ? "inner/kept" : "something else";
            chmod((leftAt + "/inner").c_str(), 0700);
            boost::filesystem::remove_all(leftAt);
        }
        EXPECT_EQ(row.expected, seen + "; beside: " + beside);
        // The rows share one path, so what a refused call left must be cleared for the next.
        unlink(path.c_str());
    }
    EXPECT_TRUE(wxtest::exists("/etc/passwd"));
}

// The owner may read what /proc shows of the process that removes their
// tree for us: it holds none of our environment. The owner's watcher reads
// the environment of every "rm" of theirs while a large tree goes.
TEST(FileopsRemoveOwnedBy, TheOwnerSeesNoneOfTheCallersEnvironment) {
    const uid_t nobody = 65534;
    const std::string secret = "Root-Env-Secret-1";
    const std::string path = "/tmp/owned-tree";
    ASSERT_EQ(0, mkdir(path.c_str(), 0755));
    // So many entries keep the removal going long enough for the watcher to find its process in
    // /proc.
    for (int i = 0; i < 100000; ++i) close(open((path + "/" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
    ASSERT_EQ(0, chown(path.c_str(), nobody, nobody));
    int seen[2];
    ASSERT_EQ(0, pipe2(seen, O_CLOEXEC));
    const pid_t watcher = fork();
    ASSERT_GE(watcher, 0);
    // The groups are given up before the user, since a process that is no longer root may not
    // change them.
    if (watcher == 0) {
        // As the owner: every environment of an rm of theirs, until the
        // parent goes or half a minute passed.
        if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 || setresuid(nobody, nobody, nobody) != 0)
            _exit(2);
        std::string found;
        for (const auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < std::chrono::seconds(30) && getppid() != 1;) {
            // Each round lists /proc afresh and keeps the owner's processes. One may end between
            // being listed and being read, so a failed read skips it instead of ending the watch.
            for (const auto& entry : boost::filesystem::directory_iterator("/proc")) {
                const std::string proc = entry.path().string();
                struct stat st;
                if (stat(proc.c_str(), &st) != 0 || st.st_uid != nobody) continue;
                std::string name;
                std::string environment;
                try {
                    name = wxtest::readFile(proc + "/comm");
                    environment = wxtest::readFile(proc + "/environ");
                } catch (const std::exception&) {
                    continue;
                }
                if (name == "rm\n") found += "rm seen; " + std::string(environment.find(secret) == std::string::npos ? "no secret\n" : "the secret\n");
            }
            if (!found.empty()) break;
        }
        const ssize_t written = write(seen[1], found.data(), found.size());
        // _exit skips the exit handlers and buffers copied from the parent, so the child does not
        // act as a second test run.
        _exit(written < 0 ? 3 : 0);
    }
    // The reading loop below ends when no write end is open any more, so the parent gives up its
    // own.
    close(seen[1]);
    setenv("WX_PROBE", secret.c_str(), 1);
    const fileops::OwnedRemoval outcome = fileops::removeOwnedBy(path, nobody, nobody, nullptr);
    unsetenv("WX_PROBE");
    EXPECT_EQ(outcome, fileops::OwnedRemoval::removed);
    std::string report;
    char buffer[256];
    // Reading to the end also waits for the watcher, which writes once and exits.
    for (ssize_t n; (n = read(seen[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
    close(seen[0]);
    int status = 0;
    waitpid(watcher, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Just the first finding is compared. With none the report is empty, find gives npos, npos + 1
    // wraps to 0 and the empty string fails the comparison.
    EXPECT_EQ(report.substr(0, report.find('\n') + 1), "rm seen; no secret\n");
    EXPECT_FALSE(wxtest::exists(path));
}

TEST(HomeDir, ComesFromThePasswordDatabaseOnce) {
    const struct passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    const std::string expected = pw->pw_dir;
    // In a child: the process keeps the directory it found, and the cases
    // after this one look it up in databases of their own.
    const std::string seen = wxtest::inChild([&expected] {
        // A false HOME shows that the environment is not asked.
        setenv("HOME", "/nonexistent/home", 1);
        wxtest::LogCapture log;
        // Two calls but one lookup line: the first result is kept for the process.
        std::string result = get_home_dir() + " " + get_home_dir();
        result += " lookups=" + std::to_string(log.count("DEBUG: get_home_dir: myUID="));
        // Missing lines go into the string, as a failed expectation in the child would not reach
        // the parent's result.
        for (const std::string& line : {"DEBUG: get_home_dir: myUID=" + std::to_string(geteuid()),
                                        "DEBUG: get_home_dir: passwdLine not NULL, get value " + expected,
                                        "DEBUG: get_home_dir: return " + expected})
            if (!log.contains(line)) result += " missing '" + line + "'";
        return result;
    });
    EXPECT_EQ(seen, expected + " " + expected + " lookups=1");
}

// get_home_dir inside a root directory built from the given files.
std::string homeDirUnder(const std::vector<std::pair<std::string, std::string>>& files, bool withRootDir) {
    wxtest::TempDir root;
    for (const auto& file : files) {
        boost::filesystem::create_directories(fileops::dirname(root / file.first));
        wxtest::writeFile(root / file.first, file.second);
    }
    if (withRootDir) mkdir((root / "root").c_str(), 0700);
    return wxtest::inChild([&] {
        getpwuid(0);   // the name service is set up before the root changes
        // chroot leaves the working directory where it was, so chdir is needed to stand inside the
        // new root.
        if (chroot(root.path().c_str()) != 0 || chdir("/") != 0) return std::string("chroot failed");
        return get_home_dir();
    });
}

TEST(HomeDir, FirstMatchingEntryThenRootThenSlash) {
    const std::string nsswitch = "passwd: files\n";
    // Two entries have user id 0 and the first wins, whatever its name. Without such an entry
    // /root is used if it exists, and otherwise "/".
    EXPECT_EQ(homeDirUnder({{"etc/nsswitch.conf", nsswitch},
                            {"etc/passwd", "daemon:x:1:1::/usr/sbin:/bin/sh\ntoor:x:0:0::/first:/bin/sh\nroot:x:0:0::/second:/bin/sh\n"}},
                           true),
              "/first");
    EXPECT_EQ(homeDirUnder({{"etc/nsswitch.conf", nsswitch}, {"etc/passwd", "daemon:x:1:1::/usr/sbin:/bin/sh\n"}}, true), "/root");
    EXPECT_EQ(homeDirUnder({{"etc/nsswitch.conf", nsswitch}}, false), "/");
}

TEST(FileContainsLine, TrimmedLinesAreCompared) {
    wxtest::TempDir dir;
    const std::string file = dir / "file";
    wxtest::writeFile(file, "first\n   abc  \t\n\nlast");
    // Both sides are trimmed, then compared whole: "abc \n" matches the indented second line, but
    // "ab" and "abcd" do not. "" matches the empty third line, and "last" needs no line break
    // after it.
    const std::pair<const char*, bool> rows[] = {
        {"abc", true}, {" abc", true}, {"abc \n", true}, {"ab", false}, {"last", true}, {"first", true}, {"", true}, {"abcd", false},
    };
    for (const auto& row : rows) EXPECT_EQ(fileContainsLine(file.c_str(), row.first), row.second) << row.first;

    wxtest::writeFile(file, "only\n");
    // The break that ends the last line does not start an empty one.
    EXPECT_FALSE(fileContainsLine(file.c_str(), ""));

    const std::string missing = dir / "missing";
    EXPECT_EQ(wxtest::failureOf([&] { fileContainsLine(missing.c_str(), "x"); }),
              "4,1,1,2|" + message("err_fileread1", missing, strerror(ENOENT)) + "\n");
}

} // namespace
