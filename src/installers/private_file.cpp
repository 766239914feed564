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
#include "core/whole_io.h"

namespace {

// err_filewrite1 with the path, or the caller's own text, and the reason.
error writeFailure(const std::string& path, int reason, const std::string& failure = std::string()) {
    if (!failure.empty()) return error(4, 1, 1, 2) << failure << std::strerror(reason);
    return error(4, 1, 1, 2) << messageFormat("err_filewrite1") % path % std::strerror(reason);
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
