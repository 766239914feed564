#include "installers/private_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/unique_fd.h"

namespace {

// err_filewrite1 with the path, or the caller's own text, and the reason.
error writeFailure(const std::string& path, int reason, const std::string& failure = std::string()) {
    if (!failure.empty()) return error(4, 1, 1, 2) << failure << std::strerror(reason);
    return error(4, 1, 1, 2) << messageFormat("err_filewrite1") % path % std::strerror(reason);
}

// Writes the whole text; false with errno set when that fails.
bool writeAll(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Creates the file from the pattern and writes the text; the name is in
// `pattern` afterwards. Raises for `reported` when anything fails.
UniqueFd createWritten(std::string& pattern, const std::string& content, const std::string& reported,
                       const std::string& failure = std::string()) {
    UniqueFd fd(::mkstemp(&pattern[0]));
    if (fd.get() < 0) throw writeFailure(reported, errno, failure);
    if (!writeAll(fd.get(), content) || ::fsync(fd.get()) != 0) {
        const int reason = errno;
        ::unlink(pattern.c_str());
        throw writeFailure(reported, reason, failure);
    }
    return fd;
}

} // namespace

TemporaryFile::TemporaryFile(const std::string& pattern, const std::string& content, const std::string& failure)
    : name(pattern) {
    createWritten(name, content, pattern, failure);
}

TemporaryFile::~TemporaryFile() {
    if (!kept) ::unlink(name.c_str());
}
