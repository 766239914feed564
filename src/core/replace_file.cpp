#include "core/replace_file.h"

#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/error.h"
#include "core/message_format.h"
#include "core/unique_fd.h"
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

namespace {

// Writes the temporary file beside `path` with `fill`, gives it the mode (and
// owner), flushes it and renames it over the path; removes it on a failure.
// `fill` answers 0 or the errno of its failure.
template <typename Fill>
void replaceWith(const std::string& path, Fill fill, mode_t mode, uid_t uid, gid_t gid) {
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = directory + "/." + name + ".XXXXXX";
    UniqueFd fd(mkostemp(&temporary[0], O_CLOEXEC));
    if (!fd.valid()) cannotWrite(path, std::strerror(errno));
    int failure = fill(fd.get());
    if (failure == 0 && (uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1)) &&
        fchown(fd.get(), uid, gid) != 0)
        failure = errno;
    if (failure == 0 && (fchmod(fd.get(), mode) != 0 || fsync(fd.get()) != 0)) failure = errno;
    const int closed = fd.close();
    if (failure == 0) failure = closed;
    if (failure == 0 && rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
    if (failure == 0) return;
    unlink(temporary.c_str());
    cannotWrite(path, std::strerror(failure));
}

} // namespace

void replaceFile(const std::string& path, const std::string& content, mode_t mode) {
    replaceWith(path, [&](int fd) { return writeAll(fd, content) ? 0 : errno; }, mode, -1, -1);
}

void replaceFileFrom(const std::string& path, const std::string& sourcePath, mode_t mode, uid_t uid, gid_t gid) {
    const auto copy = [&](int fd) {
        UniqueFd source(open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC));
        if (!source.valid()) return errno;
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(source.get(), buffer, sizeof buffer);
            if (got == 0) return 0;
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 || !writeAll(fd, std::string(buffer, static_cast<size_t>(got)))) return errno;
        }
    };
    replaceWith(path, copy, mode, uid, gid);
}
