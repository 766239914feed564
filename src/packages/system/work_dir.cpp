/*
 * Picks one directory for the whole process and opens files in it. The choice is made under a
 * mutex and kept in a static string; as long as none could be made, each call tries again.
 */
#include "packages/system/work_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/fileops.h"
#include "core/log.h"

namespace {

// lstat looks at the path itself, so a symbolic link to a directory is refused. Mode 0700 passes,
// 0750 does not.
bool isPrivateDirectory(const std::string& path) {
    struct stat st;
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

std::string chooseDirectory(int& failure) {
    if (Log::isOpen()) {
        const std::string logDirectory = fileops::dirname(Log::getFileName());
        if (isPrivateDirectory(logDirectory)) return logDirectory;
    }
    char pattern[] = "/tmp/wendrix.XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        failure = errno;
        LogRecord(1, LOG_LINE) << "Can't create a private directory in /tmp: " << std::strerror(errno);
        return std::string();
    }
    return pattern;
}

} // namespace

const std::string& privateWorkDirectory(int* failure) {
    static std::mutex mutex;
    static std::string directory;
    static int lastFailure = 0;
    std::lock_guard<std::mutex> guard(mutex);
    // Once made, the directory stays: the text-wizard driver later removes
    // the files written into it.
    if (directory.empty()) directory = chooseDirectory(lastFailure);
    // lastFailure keeps the errno of an earlier attempt, so success has to report 0 explicitly.
    if (failure != nullptr) *failure = directory.empty() ? lastFailure : 0;
    return directory;
}

int openPrivateFileForWriting(const std::string& path) {
    // O_CLOEXEC keeps the descriptor out of programs started while the file is open, such as rpm
    // during the full query.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
}

int openPrivateFileForReading(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}
