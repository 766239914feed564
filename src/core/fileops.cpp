#include "core/fileops.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <boost/numeric/conversion/cast.hpp>

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/util.h"
#include "core/auto_file.h"
#include "core/unique_fd.h"
#include "core/whole_io.h"

namespace fs = boost::filesystem;

namespace {

bool isPackageSourceUrl(const std::string& path) {
    return path.compare(0, 7, "http://") == 0 || path.compare(0, 6, "ftp://") == 0;
}

bool found(const fs::file_status& status) {
    return status.type() != fs::file_not_found && status.type() != fs::status_error;
}

error fileError(const char* key, const std::string& path, int errnum, int retry, const char* prefix = "") {
    error e(4, retry, 1, 2);
    e << prefix << (messageFormat(key) % path % std::strerror(errnum));
    return e;
}

// A new file beside `destination`, created exclusively with `mode`, which
// the umask narrows exactly as it would the destination itself.
UniqueFd createSibling(const std::string& destination, std::string& name, mode_t mode) {
    const std::string dir = fileops::dirname(destination);
    const std::string prefix = (destination.find('/') == std::string::npos ? std::string() : dir + "/") + "." +
                               fileops::basename(destination) + ".wxtmp.";
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix;
        for (int i = 0; i < 8; ++i) name += kLetters[pick(random)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return UniqueFd(fd);
    }
    errno = EEXIST;
    return UniqueFd(-1);
}

} // namespace

namespace fileops {

std::string path_string(const std::string& path) { return path; }

std::string dirname(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string parent_dir(const std::string& path) { return dirname(path); }

std::string basename(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string filename(const std::string& path) { return basename(path); }

bool exists(const std::string& path) {
    LogRecord record(3, LOG_LINE);
    record << "fileops::exists: " + path;
    if (isPackageSourceUrl(path)) {
        record << "no (not local)";
        return false;
    }
    try {
        const bool result = found(fs::status(path));
        record << (result ? " - yes" : " - no");
        return result;
    } catch (const fs::filesystem_error& e) {
        record << std::string(" -  ") + e.what();
        return false;
    }
}

bool is_file(const std::string& path) {
    try {
        const fs::file_status status = fs::status(path);
        return found(status) && status.type() != fs::directory_file;
    } catch (const fs::filesystem_error& e) {
        LogRecord(3, LOG_LINE) << e.what();
        return false;
    }
}

bool is_directory(const std::string& path) {
    try {
        return fs::status(path).type() == fs::directory_file;
    } catch (const fs::filesystem_error& e) {
        LogRecord(3, LOG_LINE) << e.what();
        return false;
    }
}

std::uint32_t file_size(const std::string& path) { return boost::numeric_cast<std::uint32_t>(fs::file_size(path)); }

std::time_t last_write_time(const std::string& path) { return fs::last_write_time(path); }

void touch(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.valid()) throw fileError("err_filewrite1", path, errno, 2);
}

void copy_synced(const std::string& source, const std::string& destination) {
    UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) throw fileError("err_fileread1", source, errno, 2);
    UniqueFd out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!out.valid()) throw fileError("err_filewrite1", destination, errno, 2);

    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0) throw fileError("err_fileread2", source, errno, 2);
        if (got == 0) break;
        if (!writeAll(out.get(), buffer, static_cast<size_t>(got))) throw fileError("err_filewrite2", destination, errno, 2);
    }
    if (::fsync(out.get()) != 0) throw fileError("err_filewrite2", destination, errno, 2, "[fsync] ");
    if (const int err = out.close()) throw fileError("err_filewrite2", destination, err, 2, "[close] ");
    if (const int err = in.close()) throw fileError("err_fileread2", source, err, 2, "[close] ");
}

void copy_file(const std::string& source, const std::string& destination) {
    LogRecord(3, LOG_LINE) << "fileops::copy_file(" + source + ", " + destination + ")";
    if (!exists(source)) throw error(4, 1, 1, 2) << (messageFormat("err_copy1") % source);
    if (is_directory(source)) throw error(4, 1, 1, 2) << (messageFormat("err_copy2") % source % destination);
    remove(destination);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (exists(destination)) throw error(4, 1, 1, 2) << (messageFormat("err_copy3") % source % destination);

    UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) throw fileError("err_fileread1", source, errno, 1);
    struct stat status;
    if (::fstat(in.get(), &status) != 0) throw fileError("err_fileread1", source, errno, 1);
    std::string temporary;
    UniqueFd out = createSibling(destination, temporary, status.st_mode & 0777);
    if (!out.valid()) throw fileError("err_filewrite1", destination, errno, 1);

    // Until the rename, the copy is only a temporary file: any failure
    // removes it and leaves no destination behind.
    try {
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
            if (got < 0) throw fileError("err_fileread2", source, errno, 1);
            if (got == 0) break;
            if (!writeAll(out.get(), buffer, static_cast<size_t>(got))) throw fileError("err_filewrite2", destination, errno, 1);
        }
        if (::fsync(out.get()) != 0) throw fileError("err_filewrite2", destination, errno, 1);
        if (const int err = out.close()) throw fileError("err_filewrite2", destination, err, 1);
        if (::rename(temporary.c_str(), destination.c_str()) != 0) throw fileError("err_filewrite2", destination, errno, 1);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

bool create_directory(const std::string& path) {
    LogRecord(3, LOG_LINE) << "fileops::create_directory(" + path + ")";
    if (exists(path)) return false;
    for (size_t i = 0; i <= path.size(); ++i) {
        // A component ends at each "/" after it and at the end; a leading
        // "/" ends none.
        const bool boundary = i > 0 && (i == path.size() || path[i] == '/');
        if (!boundary) continue;
        const std::string prefix = path.substr(0, i);
        struct stat st;
        if (::stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        if (::mkdir(prefix.c_str(), 0755) == 0) continue;
        const int errnum = errno;
        // Another process (a second run starting at the same time) may make
        // the directory between the look above and the mkdir: a directory
        // that stands there now is as good as one made here.
        if (errnum == EEXIST && ::stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        LogRecord(1, LOG_LINE) << "Can't create directory " + path + ": error in create " + prefix + ": " + std::strerror(errnum);
        throw error(4, 1, 1, 2) << (messageFormat("err_mkdir") % path % std::strerror(errnum));
    }
    return true;
}

void remove(const std::string& path) {
    LogRecord(3, LOG_LINE) << "fileops::remove(" + path + ")";
    boost::system::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // The query reports a missing path in `ec` too; that is no error here.
    if (status.type() == fs::file_not_found) return;
    if (!ec) fs::remove(path, ec);
    if (ec) throw error(4, 1, 1, 2) << (messageFormat("err_rmfile2") % path % std::strerror(ec.value()));
}

std::uint32_t remove_all(const std::string& path) {
    LogRecord(3, LOG_LINE) << "fileops::remove_all(" + path + ")";
    return boost::numeric_cast<std::uint32_t>(fs::remove_all(path));
}

void rename(const std::string& from, const std::string& to) {
    LogRecord(3, LOG_LINE) << "fileops::rename(" + from + ", " + to + ")";
    if (::rename(from.c_str(), to.c_str()) != 0) {
        const int errnum = errno;
        throw error(4, 1, 1, 2) << (messageFormat("err_rename") % from % to % std::strerror(errnum));
    }
}

namespace {

// Exit statuses of removeOwnedBy's child; an exec'd rm gives 0 or 1.
enum : int { CHILD_NOT_THEIRS = 10, CHILD_FAILED = 11 };

// A name beside `path` for this process's next removal.
std::string asideName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".removed." + std::to_string(getpid()) + "." + std::to_string(++counter);
}

} // namespace

OwnedRemoval removeOwnedBy(const std::string& path, uid_t owner, gid_t group, std::string* leftAt) {
    LogRecord(3, LOG_LINE) << "fileops::removeOwnedBy(" << path << ", " << static_cast<long>(owner) << ")";
    if (leftAt != nullptr) leftAt->clear();
    const std::string aside = asideName(path);
    // Made before the fork: the child only makes system calls and an exec.
    const char* const removeTree[] = {"rm", "-rf", "--", aside.c_str(), nullptr};
    // rm runs as the owner, who may read what its /proc entry shows: none of
    // our environment (a web interface's one-time secret, a status cookie,
    // a proxy's credentials) goes with it.
    const char* const noEnvironment[] = {nullptr};
    const pid_t child = _Fork();
    if (child < 0) return OwnedRemoval::failed;
    if (child == 0) {
        // The raw calls change this process alone; glibc's wrappers would
        // signal threads the child doesn't have.
        if (syscall(SYS_setgroups, 0, nullptr) != 0 || syscall(SYS_setresgid, group, group, group) != 0 ||
            syscall(SYS_setresuid, owner, owner, owner) != 0)
            _exit(CHILD_FAILED);
        if (syscall(SYS_renameat2, AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0)
            _exit(errno == EPERM || errno == EACCES || errno == ENOENT ? CHILD_NOT_THEIRS : CHILD_FAILED);
        if (unlink(aside.c_str()) == 0 || (errno == EISDIR && rmdir(aside.c_str()) == 0)) _exit(0);
        syscall(SYS_close_range, 3, ~0U, 0);
        execve("/bin/rm", const_cast<char* const*>(removeTree), const_cast<char* const*>(noEnvironment));
        _exit(0);  // moved aside: the path is free
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return OwnedRemoval::failed;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == CHILD_NOT_THEIRS) return OwnedRemoval::notTheirs;
    if (WIFEXITED(status) && WEXITSTATUS(status) == CHILD_FAILED) return OwnedRemoval::failed;
    struct stat left;
    if (leftAt != nullptr) *leftAt = lstat(aside.c_str(), &left) == 0 ? aside : std::string();
    return OwnedRemoval::removed;
}

} // namespace fileops

void ensureTrailingChar(std::string& text, char c) {
    if (text.empty() || text.back() != c) text += c;
}

void stripTrailingChar(std::string& text, char c) {
    while (!text.empty() && text.back() == c) text.pop_back();
}

namespace {

struct HomeDirCache {
    std::mutex mutex;
    std::string dir;
};

HomeDirCache& homeDirCache() {
    static HomeDirCache* cache = new HomeDirCache;
    return *cache;
}

std::string addressText(const void* address) {
    std::ostringstream out;
    out << address;
    return out.str();
}

// The longest text kept of a home directory, of a wanted line and of a line
// read: longer ones are cut (lines arrive in pieces of this size).
const size_t kTextMax = 4095;

} // namespace

namespace {

// The home directory of the effective user from the password database, with
// the debug lines of the search in `notes`: getpwent walks one process-wide
// cursor, so the caller holds the cache's lock, and logging under it would
// order that lock after the log's, which callers composing a log line take
// first.
std::string lookUpHomeDir(std::vector<std::string>& notes) {
    const uid_t uid = geteuid();
    notes.push_back("DEBUG: get_home_dir: myUID=" + std::to_string(static_cast<unsigned long>(uid)));
    errno = 0;
    const struct passwd* byId = getpwuid(uid);
    const int lookupErrno = errno;
    notes.push_back("DEBUG: get_home_dir: myPWD=" + addressText(byId));
    if (byId == nullptr) notes.push_back(std::string("DEBUG: get_home_dir: Can't get getpwuid: ") + std::strerror(lookupErrno));

    std::string dir;
    bool matched = false;
    setpwent();
    for (;;) {
        const struct passwd* entry = getpwent();
        notes.push_back("DEBUG: get_home_dir: passwdLine=" + addressText(entry));
        if (entry == nullptr) break;
        if (entry->pw_uid != uid) continue;
        const std::string home = entry->pw_dir == nullptr ? std::string() : std::string(entry->pw_dir);
        notes.push_back("DEBUG: get_home_dir: passwdLine not NULL, get value " + home);
        dir = home.substr(0, kTextMax);
        matched = true;
        break;
    }
    if (!matched) {
        struct stat root {};
        if (::stat("/root", &root) == 0) {
            dir = "/root";
            notes.push_back("DEBUG: get_home_dir: passwdLine is NULL, return /root");
        } else {
            dir = "/";
            notes.push_back("DEBUG: get_home_dir: passwdLine is NULL, return /");
        }
    }
    endpwent();
    notes.push_back("DEBUG: get_home_dir: return " + dir);
    return dir;
}

} // namespace

std::string get_home_dir() {
    HomeDirCache& cache = homeDirCache();
    std::vector<std::string> notes;
    std::string dir;
    {
        std::lock_guard<std::mutex> guard(cache.mutex);
        if (!cache.dir.empty()) return cache.dir;
        dir = lookUpHomeDir(notes);
        cache.dir = dir;
    }
    for (const std::string& note : notes) LogRecord(3, LOG_LINE) << note;
    return dir;
}


bool fileContainsLine(const char* path, const char* wanted) {
    AutoFile file(path, "r");
    std::vector<char> target(kTextMax + 1, '\0');
    std::strncpy(target.data(), wanted, kTextMax);
    trimInPlace(target.data());

    std::vector<char> line(kTextMax + 1, '\0');
    bool result = false;
    while (std::fgets(line.data(), static_cast<int>(line.size()), file.file) != nullptr) {
        trimInPlace(line.data());
        if (std::strcmp(line.data(), target.data()) == 0) {
            result = true;
            break;
        }
    }
    file.close();
    return result;
}
