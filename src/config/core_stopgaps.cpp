/*
 * Small helpers for pattern search, number parsing, argument quoting and file checks. They share
 * no state, and failures are raised as `error` objects, while the two file queries simply answer
 * false.
 */
#include "config/core_stopgaps.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <regex.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/error.h"
#include "core/log.h"
#include "config/message_format.h"
#include "messages/messages.h"

namespace config_stopgap {

namespace {

// Owns a compiled POSIX pattern.
class CompiledPattern {
public:
    explicit CompiledPattern(const std::string& pattern) {
        // REG_NEWLINE lets ^ and $ match at every line of the text, and REG_NOSUB drops match
        // positions, as only yes or no is needed.
        const int rc = regcomp(&re, pattern.c_str(), REG_EXTENDED | REG_NEWLINE | REG_NOSUB);
        if (rc != 0) {
            char message[256];
            regerror(rc, &re, message, sizeof message);
            // A throwing constructor skips the destructor, so regfree is not called on a pattern
            // that failed to compile.
            throw error(0, 1, 1, 2) << Messages::get("err_bad_regexp") << message;
        }
    }
    ~CompiledPattern() { regfree(&re); }
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;

    bool found(const std::string& text) const { return regexec(&re, text.c_str(), 0, nullptr, 0) == 0; }

private:
    regex_t re;
};

bool isRemote(const std::string& path) {
    return path.compare(0, 7, "http://") == 0 || path.compare(0, 6, "ftp://") == 0;
}

} // namespace

bool patternFound(const std::string& pattern, const std::string& text) {
    return CompiledPattern(pattern).found(text);
}

long parseNumber(const std::string& text) {
    for (char c : text)
        if ((c < '0' || c > '9') && c != '+' && c != '-') throw error(0, 0, 0, 0) << Messages::get("err_non_digit");
    // strtol sets errno only on failure, so an old ERANGE would otherwise be taken for an
    // overflow.
    errno = 0;
    const long value = strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE) throw error(0, 0, 0, 0) << Messages::get("err_non_digit");
    return value;
}

std::string quoteArgument(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (char ch : text) {
        // Unsigned, so that bytes above 0x7F give table indexes from 0 to 15: 0xC3 becomes \xc3.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '"') {
            quoted += '\\';
            quoted += ch;
        } else if (c < 0x20 || c > 0x7E) {
            quoted += "\\x";
            quoted += hex[c >> 4];
            quoted += hex[c & 0x0F];
        } else {
            quoted += ch;
        }
    }
    quoted += '"';
    return quoted;
}

bool exists(const std::string& path) {
    struct stat st;
    return !isRemote(path) && stat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void remove(const std::string& path) {
    LogRecord(3, LOG_LINE) << "fileops::remove(" << path << ")";
    struct stat st;
    // lstat looks at the link itself, so a dangling link is still removed; a missing path is no
    // error.
    if (lstat(path.c_str(), &st) != 0) return;
    if (::remove(path.c_str()) != 0) {
        // Saved at once, because building the message may change errno.
        const int saved = errno;
        throw error(4, 1, 1, 2) << messageFormat("err_rmfile2") % path % strerror(saved);
    }
}

} // namespace config_stopgap
