/*
 * Picks one directory for the process's scratch files and opens files there or elsewhere without
 * following a link in the last path part. privateWorkDirectory takes the log's directory when that
 * is private, else a new one under /tmp, and keeps the first choice that succeeds. An empty string
 * means that no directory could be made.
 */
#include "packages/work_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/fileops.h"
#include "core/log.h"

namespace {

bool isPrivateDirectory(const std::string& path) {
    struct stat st;
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return false;
    // 077 covers the group and other bits: mode 0700 passes, while 0750 leaves 050 and fails.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

std::string chooseDirectory() {
    if (Log::isOpen()) {
        const std::string logDirectory = fileops::dirname(Log::getFileName());
        if (isPrivateDirectory(logDirectory)) return logDirectory;
    }
    char pattern[] = "/tmp/wendrix.XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        LogRecord(1, LOG_LINE) << "Can't create a private directory in /tmp: " << std::strerror(errno);
        return std::string();
    }
    return pattern;
}

} // namespace

const std::string& privateWorkDirectory() {
    static std::mutex mutex;
    static std::string directory;
    static bool chosen = false;
    std::lock_guard<std::mutex> guard(mutex);
    // An empty result is not kept, so a later call tries again.
    if (!chosen || directory.empty()) {
        directory = chooseDirectory();
        chosen = true;
    }
    return directory;
}

int openPrivateFileForWriting(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
}

int openPrivateFileForReading(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}
