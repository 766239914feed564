#include "config/trusted_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/log.h"
#include "core/unique_fd.h"

namespace {

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Empty when the status passes; otherwise the reason.
std::string checkOwnerAndMode(const struct stat& st, const std::string& what) {
    if (st.st_uid != geteuid())
        return what + " belongs to user id " + std::to_string(st.st_uid) + ", not to " + std::to_string(geteuid());
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return what + " is writable by group or others";
    return std::string();
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

TrustedFile readTrustedFile(const std::string& path) {
    TrustedFile result;
    // The directory first, then the file in it: both checks are of what is
    // read, and a symbolic link in the file's place is never followed, so it
    // can't lend the file's trust to whatever it points at. O_NONBLOCK keeps
    // a planted FIFO from blocking the open.
    const std::string directory = directoryOf(path);
    UniqueFd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat dirStat;
    if (!dir.valid() || fstat(dir.get(), &dirStat) != 0) {
        result.errorNumber = errno;
        return result;
    }
    UniqueFd file(::openat(dir.get(), baseNameOf(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!file.valid()) {
        result.errorNumber = errno;
        if (errno == ELOOP) {
            result.status = TrustedFile::UNTRUSTED;
            result.reason = "it is a symbolic link";
        }
        return result;
    }
    struct stat fileStat;
    if (fstat(file.get(), &fileStat) != 0) {
        result.errorNumber = errno;
        return result;
    }
    // A device or a pipe in place of the file could block or never end.
    std::string ownership = checkOwnerAndMode(fileStat, "the file");
    if (ownership.empty()) ownership = checkOwnerAndMode(dirStat, "its directory " + directory);
    result.guarded = ownership.empty();
    if (!S_ISREG(fileStat.st_mode)) result.reason = "it is not a regular file";
    if (result.reason.empty()) result.reason = ownership;
    if (!result.reason.empty()) {
        result.status = TrustedFile::UNTRUSTED;
        return result;
    }

    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            result.errorNumber = errno;
            result.content.clear();
            return result;
        }
        result.content.append(buffer, static_cast<size_t>(n));
    }
    result.status = TrustedFile::READ;
    return result;
}

void warnUntrustedFile(const std::string& path, const std::string& reason) {
    LogRecord(0, LOG_LINE) << "WARNING: " << path << " is not used: " << reason
                           << ". It must belong to the user running the installer and must not be writable by "
                              "group or others, nor may its directory.";
}
