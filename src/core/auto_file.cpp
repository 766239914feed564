/*
 * Ties a C stream to a scope and turns failed opens and closes into error exceptions. A null file
 * marks a handle with nothing left to close, so close(), a move and the destructor each clear it
 * and the stream is closed once.
 */
#include "core/auto_file.h"

#include <cerrno>
#include <cstring>
#include <exception>

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"

namespace {

error closeError(const std::string& path, bool writable, int errnum) {
    error e(4, 1, 1, 2);
    e << (messageFormat(writable ? "err_filewrite2" : "err_fileread2") % path % std::strerror(errnum));
    return e;
}

} // namespace

AutoFile::AutoFile(const std::string& path_, const char* mode)
    : file(nullptr), path(path_), writable(std::strchr(mode, 'w') != nullptr),
      uncaughtAtStart(std::uncaught_exceptions()) {
    file = fopen64(path.c_str(), mode);
    if (file == nullptr) {
        const int errnum = errno;
        throw error(4, 1, 1, 2) << (messageFormat(writable ? "err_filewrite1" : "err_fileread1") % path % std::strerror(errnum));
    }
}

AutoFile::AutoFile(AutoFile&& other) noexcept
    : file(other.file), path(std::move(other.path)), writable(other.writable), uncaughtAtStart(other.uncaughtAtStart) {
    other.file = nullptr;
}

AutoFile::~AutoFile() noexcept(false) {
    if (file == nullptr) return;
    FILE* stream = file;
    file = nullptr;
    if (fclose(stream) == 0) return;
    // Saved at once, since building the message may change errno.
    const int errnum = errno;
    error failure = closeError(path, writable, errnum);
    // A higher count than at construction means unwinding is under way, where a second exception
    // would end the program. A handle made while one was already in flight starts at 1 and may
    // still throw.
    if (std::uncaught_exceptions() > uncaughtAtStart) {
        LogRecord(1, LOG_LINE) << failure.lines.back();
        return;
    }
    throw failure;
}

void AutoFile::close() {
    if (file == nullptr) return;
    FILE* stream = file;
    // The stream is gone after fclose, whatever it answers.
    file = nullptr;
    if (fclose(stream) != 0) throw closeError(path, writable, errno);
}
