#include "core/replace_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/core_records.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/run_records.h"
#include "core/secure_random.h"
#include "core/whole_io.h"

namespace {

[[noreturn]] void cannotWrite(const std::string& path, const std::string& reason) {
    throw error(4, 1, 1, 2) << (messageFormat("err_filewrite1") % path % reason);
}

std::vector<std::string> components(const std::string& directory) {
    std::vector<std::string> names;
    std::istringstream in(directory);
    std::string name;
    while (std::getline(in, name, '/'))
        if (!name.empty() && name != ".") names.push_back(name);
    return names;
}

// The characters of mkstemp's "XXXXXX", which our own temporary names use too.
const char kTemporaryLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const std::size_t kTemporarySuffix = 6;

bool isTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kTemporarySuffix || name.compare(0, prefix.size(), prefix) != 0) return false;
    return name.find_first_not_of(kTemporaryLetters, prefix.size()) == std::string::npos;
}

// A new file named `prefix` and six random letters or digits in the
// directory, mode 0600, made there and nowhere else (O_EXCL, no link
// followed). Invalid with errno on failure; `name` is the name made.
UniqueFd createTemporaryIn(int directory, const std::string& prefix, std::string& name) {
    const int kTries = 100;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        unsigned char random[kTemporarySuffix];
        fillSecureRandom(random, sizeof random);
        name = prefix;
        for (unsigned char byte : random) name += kTemporaryLetters[byte % (sizeof kTemporaryLetters - 1)];
        UniqueFd fd(::openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.valid() || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return UniqueFd();
}

std::string lastComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string directoryPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

std::string directoryDistrust(const std::string& directory) {
    if (directory.empty() || directory[0] != '/') return directory + " is not an absolute path";
    UniqueFd current(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string walked;
    for (const std::string& name : components(directory)) {
        walked += "/" + name;
        struct stat st;
        if (!current.valid() || fstatat(current.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return walked + ": " + std::strerror(errno);
        if (S_ISLNK(st.st_mode)) return walked + " is a symbolic link";
        if (!S_ISDIR(st.st_mode)) return walked + " is not a directory";
        if (st.st_uid != geteuid()) return walked + " belongs to another user";
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return walked + " is writable by other users";
        current = UniqueFd(openat(current.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return std::string();
}

void prepareTrustedDirectory(const std::string& directory) {
    std::string walked;
    for (const std::string& name : components(directory)) {
        walked += "/" + name;
        if (mkdir(walked.c_str(), 0755) != 0 && errno != EEXIST)
            throw error(4, 1, 1, 2) << (messageFormat("err_mkdir") % walked % std::strerror(errno));
    }
    const std::string distrust = directoryDistrust(directory);
    if (!distrust.empty()) cannotWrite(directory, distrust);
}

UniqueFd openRealDirectory(const std::string& directory, std::string& why) {
    if (directory.empty() || directory[0] != '/') {
        why = directory + " is not an absolute path";
        errno = EINVAL;
        return UniqueFd();
    }
    UniqueFd current(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string walked;
    for (const std::string& name : components(directory)) {
        if (!current.valid()) break;
        walked += "/" + name;
        UniqueFd next(::openat(current.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.valid()) {
            current = std::move(next);
            continue;
        }
        // Opening a link with O_NOFOLLOW and O_DIRECTORY answers ELOOP or
        // ENOTDIR; look at the entry itself to say which it is.
        int failure = errno;
        struct stat st;
        if (::fstatat(current.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(st.st_mode)) failure = ELOOP;
            else if (!S_ISDIR(st.st_mode)) failure = ENOTDIR;
        }
        why = walked + (failure == ELOOP ? " is a symbolic link" : ": " + std::string(std::strerror(failure)));
        errno = failure;
        return UniqueFd();
    }
    if (!current.valid()) {
        const int failure = errno;
        why = (walked.empty() ? std::string("/") : walked) + ": " + std::strerror(failure);
        errno = failure;
    }
    return current;
}

namespace {

// Lists the open directory for what may be our temporary files: entries
// whose name ends in six letters or digits, by what comes before them.
// Entries known to be no regular file are left out; the rest is checked
// when removed.
StaleTemporariesRecord::Listing listTemporaries(int directory) {
    StaleTemporariesRecord::Listing listing;
    ::clock_gettime(CLOCK_REALTIME, &listing.listedAt);
    const int opened = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) return listing;
    std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(opened), ::closedir);
    if (!entries) {
        ::close(opened);
        return listing;
    }
    while (const struct dirent* entry = ::readdir(entries.get())) {
        if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_REG) continue;
        const std::string name = entry->d_name;
        if (name.size() <= kTemporarySuffix) continue;
        const std::string prefix = name.substr(0, name.size() - kTemporarySuffix);
        if (isTemporaryName(name, prefix)) listing.byPrefix[prefix].push_back(name);
    }
    return listing;
}

// Removes the listed entries named `prefix` and six letters or digits that
// a killed run left behind: regular files of the effective user with one
// link (never a link, nor another user's file), last changed before the
// listing. Each removal is logged at level 2 with `shownDirectory`.
void removeListedTemporaries(int directory, const std::string& shownDirectory, const std::string& prefix,
                             StaleTemporariesRecord::Listing& listing) {
    const auto listed = listing.byPrefix.find(prefix);
    if (listed == listing.byPrefix.end()) return;
    const struct timespec& before = listing.listedAt;
    for (const std::string& name : listed->second) {
        struct stat st;
        if (::fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) continue;
        const bool older = st.st_mtim.tv_sec < before.tv_sec ||
                           (st.st_mtim.tv_sec == before.tv_sec && st.st_mtim.tv_nsec < before.tv_nsec);
        if (!older) continue;
        if (::unlinkat(directory, name.c_str(), 0) == 0)
            LogRecord(2, LOG_LINE) << "Removed the stale temporary file " << shownDirectory << "/" << name;
    }
    listing.byPrefix.erase(listed);
}

// Removes the leftovers named `prefix` from the open directory before a
// replacement there. Within a run the directory is listed at its first
// replacement only; outside every run, at each.
void removeStaleTemporaries(int directory, const std::string& shownDirectory, const std::string& prefix) {
    struct stat st;
    if (!RunRecords::any() || ::fstat(directory, &st) != 0) {
        StaleTemporariesRecord::Listing listing = listTemporaries(directory);
        removeListedTemporaries(directory, shownDirectory, prefix, listing);
        return;
    }
    StaleTemporariesRecord& record = RunRecords::current<StaleTemporariesRecord>();
    std::lock_guard<std::mutex> guard(record.mutex);
    const std::pair<dev_t, ino_t> identity(st.st_dev, st.st_ino);
    auto listed = record.listings.find(identity);
    if (listed == record.listings.end()) listed = record.listings.emplace(identity, listTemporaries(directory)).first;
    removeListedTemporaries(directory, shownDirectory, prefix, listed->second);
}

// Writes the temporary file beside the file named by `path` in the open
// directory with `fill`, gives it the mode (and owner), flushes it and
// renames it over the file; removes it on a failure. `fill` answers 0 or the
// errno of its failure. The temporary file is named `prefix` and six letters
// or digits ("" for "." + the file's name + ".").
template <typename Fill>
ReplaceFailure replaceWith(int directory, const std::string& path, const std::string& prefix, Fill fill, mode_t mode,
                           uid_t uid, gid_t gid) {
    const std::string name = lastComponent(path);
    const std::string temporaryPrefix = prefix.empty() ? "." + name + "." : prefix;
    removeStaleTemporaries(directory, directoryPart(path), temporaryPrefix);
    ReplaceFailure failure;
    std::string temporary;
    UniqueFd fd = createTemporaryIn(directory, temporaryPrefix, temporary);
    if (!fd.valid()) return ReplaceFailure{ReplaceFailure::CREATE, errno, std::string()};
    failure.temporary = directoryPart(path) + "/" + temporary;
    int written = fill(fd.get());
    if (written == 0 && (uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1)) &&
        fchown(fd.get(), uid, gid) != 0)
        written = errno;
    if (written == 0 && (fchmod(fd.get(), mode) != 0 || fsync(fd.get()) != 0)) written = errno;
    const int closed = fd.close();
    if (written != 0) {
        failure.step = ReplaceFailure::WRITE;
        failure.errorNumber = written;
    } else if (closed != 0) {
        failure.step = ReplaceFailure::CLOSE;
        failure.errorNumber = closed;
    } else if (::renameat(directory, temporary.c_str(), directory, name.c_str()) != 0) {
        failure.step = ReplaceFailure::RENAME;
        failure.errorNumber = errno;
    }
    if (failure) ::unlinkat(directory, temporary.c_str(), 0);
    return failure;
}

// The directory of the path as the path leads to it; invalid with errno.
UniqueFd openDirectoryOf(const std::string& path) {
    return UniqueFd(::open(directoryPart(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// A fill for replaceWith that writes `content`.
std::function<int(int)> writing(const std::string& content) {
    return [&content](int fd) { return writeAll(fd, content) ? 0 : errno; };
}

// Copies the bytes of the file at `sourcePath` into `fd`: 0 or the errno.
int copyFrom(const std::string& sourcePath, int fd) {
    UniqueFd source(open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source.valid()) return errno;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(source.get(), buffer, sizeof buffer);
        if (got == 0) return 0;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || !writeAll(fd, buffer, static_cast<size_t>(got))) return errno;
    }
}

} // namespace

void replaceFile(const std::string& path, const std::string& content, mode_t mode) {
    if (const ReplaceFailure failure = tryReplaceFile(path, content, mode))
        cannotWrite(path, std::strerror(failure.errorNumber));
}

ReplaceFailure tryReplaceFile(const std::string& path, const std::string& content, mode_t mode,
                              const std::string& temporaryPrefix) {
    const UniqueFd directory = openDirectoryOf(path);
    if (!directory.valid()) return ReplaceFailure{ReplaceFailure::CREATE, errno, std::string()};
    return replaceWith(directory.get(), path, temporaryPrefix, writing(content), mode, -1, -1);
}

namespace {

// Whether root may follow the link at `file`, which was just read: in a
// directory that every user may write to and whose sticky bit is set, only
// a link of our own or of the directory's owner, as the system itself
// follows links there. Anybody may put a link into /tmp; read by hand, it
// would lead our writing and our removals to any file.
bool mayFollow(const std::string& file) {
    struct stat link;
    struct stat directory;
    if (::lstat(file.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
    if (::stat(directoryPart(file).c_str(), &directory) != 0) return false;
    const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == directory.st_uid;
}

} // namespace

std::string linkedFile(const std::string& path) {
    const int kMostLinks = 40;
    std::string file = path;
    for (int links = 0;; ++links) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(file.c_str(), target, sizeof target);
        // EINVAL: no link; ENOENT: nothing there yet, the replacement makes it.
        if (length < 0 && (errno == EINVAL || errno == ENOENT)) return file;
        if (length < 0) cannotWrite(file, std::strerror(errno));
        if (static_cast<size_t>(length) == sizeof target) cannotWrite(file, std::strerror(ENAMETOOLONG));
        if (links == kMostLinks) cannotWrite(path, std::strerror(ELOOP));
        if (!mayFollow(file)) cannotWrite(file, std::strerror(EACCES));
        const std::string next(target, static_cast<size_t>(length));
        file = next[0] == '/' ? next : directoryPart(file) + "/" + next;
    }
}

namespace {

const char kLabelAttribute[] = "security.selinux";

// The SELinux label of the file at `path` (no link followed); "" where it
// has none, as on a system without SELinux, or is not there.
std::string labelOf(const std::string& path) {
    for (int tries = 0; tries < 3; ++tries) {
        const ssize_t size = ::lgetxattr(path.c_str(), kLabelAttribute, nullptr, 0);
        if (size <= 0) return std::string();
        std::string label(static_cast<size_t>(size), '\0');
        const ssize_t got = ::lgetxattr(path.c_str(), kLabelAttribute, &label[0], label.size());
        // ERANGE: the label changed in between and grew; ask again.
        if (got < 0 && errno == ERANGE) continue;
        if (got <= 0) return std::string();
        label.resize(static_cast<size_t>(got));
        return label;
    }
    return std::string();
}

// Gives the open file the label; a failure is logged, never raised.
void giveLabel(int fd, const std::string& label, const std::string& file) {
    if (label.empty() || ::fsetxattr(fd, kLabelAttribute, label.data(), label.size(), 0) == 0) return;
    const int failure = errno;
    std::string shown = label;
    if (!shown.empty() && shown.back() == '\0') shown.pop_back();
    LogRecord(2, LOG_LINE) << "Warning: the SELinux label " << shown << " of " << file
                           << " could not be given to its new content: " << std::strerror(failure);
}

// Replaces the file the links at `path` lead to in its own directory with
// what `fill` writes, carrying its label over.
template <typename Fill>
void replaceLinked(const std::string& path, Fill fill, mode_t mode) {
    const std::string file = linkedFile(path);
    const std::string label = labelOf(file);
    const UniqueFd directory = openDirectoryOf(file);
    if (!directory.valid()) cannotWrite(file, std::strerror(errno));
    const auto labelled = [&](int fd) {
        const int failure = fill(fd);
        if (failure == 0) giveLabel(fd, label, file);
        return failure;
    };
    if (const ReplaceFailure failure = replaceWith(directory.get(), file, std::string(), labelled, mode, -1, -1))
        cannotWrite(file, std::strerror(failure.errorNumber));
}

} // namespace

void replaceLinkedFile(const std::string& path, const std::string& content, mode_t mode) {
    replaceLinked(path, writing(content), mode);
}

void replaceLinkedFileFrom(const std::string& path, const std::string& sourcePath, mode_t mode) {
    replaceLinked(path, [&](int fd) { return copyFrom(sourcePath, fd); }, mode);
}

void replaceFileInRealDirectory(const std::string& path, const std::string& content, mode_t mode) {
    std::string why;
    const UniqueFd directory = openRealDirectory(directoryPart(path), why);
    if (!directory.valid()) cannotWrite(path, why);
    if (const ReplaceFailure failure =
            replaceWith(directory.get(), path, std::string(), writing(content), mode, -1, -1))
        cannotWrite(path, std::strerror(failure.errorNumber));
}

void replaceFileFrom(const std::string& path, const std::string& sourcePath, mode_t mode, uid_t uid, gid_t gid) {
    const UniqueFd directory = openDirectoryOf(path);
    if (!directory.valid()) cannotWrite(path, std::strerror(errno));
    replaceFileFromIn(directory.get(), path, sourcePath, mode, uid, gid);
}

void replaceFileFromIn(int directory, const std::string& path, const std::string& sourcePath, mode_t mode,
                       uid_t uid, gid_t gid) {
    const auto copy = [&](int fd) { return copyFrom(sourcePath, fd); };
    if (const ReplaceFailure failure = replaceWith(directory, path, std::string(), copy, mode, uid, gid))
        cannotWrite(path, std::strerror(failure.errorNumber));
}

StaleTemporariesRecord::StaleTemporariesRecord(const StaleTemporariesRecord& other) {
    std::lock_guard<std::mutex> guard(other.mutex);
    listings = other.listings;
}
