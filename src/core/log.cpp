#include "core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <sys/stat.h>
#include <sys/time.h>

#include "messages/messages.h"

int Log::consoleLevel = 0;
int Log::fileLevel = 2;
bool Log::inPlaceEnabled = false;

namespace {

struct LogState {
    std::unique_ptr<std::ofstream> stream;
    std::string fileName;
    std::string pendingText;
    std::string reportBuffer;
    std::unique_ptr<std::string> capture;
    int depth = 0;
    bool atLineStart = true;
    int lastInPlaceLength = 0;
    bool unflushed = false;
    std::string cachedLocale;
    bool cachedKnown = false;
    bool localeCached = false;
};

// Never destroyed: threads and exit handlers may still log while static
// objects are being torn down.
LogState& state() {
    static LogState* s = new LogState;
    return *s;
}

int utf8Length(const std::string& text) {
    int n = 0;
    for (unsigned char c : text) {
        if (c == 0) break;
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

std::string timeStamp() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm local;
    localtime_r(&tv.tv_sec, &local);
    char head[32];
    strftime(head, sizeof head, "%Y-%m-%d %H:%M:", &local);
    char buf[64];
    snprintf(buf, sizeof buf, "[%s%02d.%06ld] ", head, local.tm_sec, static_cast<long>(tv.tv_usec));
    return buf;
}

void toConsole(const char* bytes, size_t length) {
    if (length != 0) (void)!fwrite(bytes, 1, length, stderr);
    fflush(stderr);
}

// Written to the file now, flushed when the record ends (flush()), so the
// file on disk holds every finished statement.
void toFile(const std::string& text) {
    LogState& s = state();
    if (s.stream) {
        *s.stream << text;
        s.unflushed = true;
    } else {
        s.pendingText += text;
    }
}

void flush() {
    LogState& s = state();
    if (s.stream && s.unflushed) s.stream->flush();
    s.unflushed = false;
}

} // namespace

std::recursive_mutex& Log::mutex() {
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}

void Log::open(const std::string& path, bool truncate) {
    LogState& s = state();
    s.stream.reset();
    mode_t old = umask(077);
    s.fileName = path;
    auto stream = std::make_unique<std::ofstream>(path, truncate ? std::ios::out | std::ios::trunc : std::ios::out | std::ios::app);
    int openErrno = errno;
    if (!stream->is_open()) {
        umask(old);
        // The held text stays for a later successful open; the administrator
        // learns once that this file gets nothing.
        std::string warning = "Warning: unable to open the log file " + path + ": " + strerror(openErrno) + "\n";
        toConsole(warning.data(), warning.size());
        return;
    }
    *stream << s.pendingText;
    stream->flush();
    s.pendingText.clear();
    s.stream = std::move(stream);
    umask(old);
}

std::string Log::getFileName() { return state().fileName; }

bool Log::isOpen() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    return static_cast<bool>(state().stream);
}

bool Log::inPlaceOutputAllowed() {
    if (!inPlaceEnabled) return false;
    std::lock_guard<std::recursive_mutex> guard(mutex());
    LogState& s = state();
    const std::string locale = Messages::getLocale();
    if (!s.localeCached || locale != s.cachedLocale) {
        s.cachedLocale = locale;
        s.cachedKnown = isKnownLocale(locale);
        s.localeCached = true;
    }
    return s.cachedKnown;
}

std::string Log::getReportBuffer() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    return state().reportBuffer;
}

std::string Log::getPendingText() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    return state().pendingText;
}

void Log::resetForTests() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    LogState& s = state();
    s.stream.reset();
    s.fileName.clear();
    s.pendingText.clear();
    s.reportBuffer.clear();
    s.capture.reset();
    s.depth = 0;
    s.atLineStart = true;
    s.lastInPlaceLength = 0;
    s.localeCached = false;
    consoleLevel = 0;
    fileLevel = 2;
    inPlaceEnabled = false;
}

Log::Nest::Nest() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    ++state().depth;
}

Log::Nest::~Nest() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    --state().depth;
}

Log::ConsoleMessages::ConsoleMessages() : position(0), start(0) {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    LogState& s = state();
    s.capture = std::make_unique<std::string>();
    if (s.stream) start = s.stream->tellp();
}

Log::ConsoleMessages::~ConsoleMessages() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    state().capture.reset();
}

std::string Log::ConsoleMessages::get_buffer() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    const std::string& text = *state().capture;
    size_t n = std::min<size_t>(text.size(), 0x40000);
    position = static_cast<unsigned int>(n);
    return text.substr(0, n);
}

std::string Log::ConsoleMessages::get_new_lines() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    const std::string& text = *state().capture;
    size_t last = text.rfind('\n');
    if (last == std::string::npos || position > last) return std::string();
    std::string lines = text.substr(position, last + 1 - position);
    position = static_cast<unsigned int>(last + 1);
    return lines;
}

std::string Log::ConsoleMessages::get_log(std::streamoff max) {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    LogState& s = state();
    if (!s.stream) return std::string();
    flush();
    std::streamoff end = s.stream->tellp();
    std::ifstream in(s.fileName, std::ios::in | std::ios::binary);
    if (!in) return std::string();
    if (end - start <= max) {
        in.seekg(start);
    } else {
        in.seekg(end - max);
        in.ignore(300, '\n');
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

LogRecord::LogRecord(int level_, int kind_) : level(level_), kind(kind_), count(0), lock(Log::mutex()) {
    LogState& s = state();
    if (level <= Log::fileLevel && s.atLineStart && kind != LOG_INPLACE) {
        toFile(timeStamp());
        s.atLineStart = false;
    }
    if (s.stream && s.depth > 0) {
        *s.stream << std::string(static_cast<size_t>(s.depth), '#');
        s.unflushed = true;
    }
}

void LogRecord::writeConsole(const std::string& text) {
    if (kind == LOG_INPLACE && !Log::inPlaceOutputAllowed()) return;
    if (level <= Log::consoleLevel) toConsole(text.data(), text.size());
}

void LogRecord::writeOthers(const std::string& text) {
    if (kind == LOG_INPLACE) return;
    LogState& s = state();
    if (level <= 1) s.reportBuffer += text;
    if (level <= Log::fileLevel) toFile(text);
    if (s.capture && level <= 0) *s.capture += text;
}

void LogRecord::write(const std::string& input) {
    const std::string& text = input.empty() ? std::string("~empty") : input;
    writeConsole(text);
    writeOthers(text);
    count += utf8Length(text);
}

void LogRecord::writeRaw(const char* bytes, size_t length) {
    if (level > Log::fileLevel) return;
    if (level <= Log::consoleLevel && (kind != LOG_INPLACE || Log::inPlaceOutputAllowed())) toConsole(bytes, length);
    std::string filtered;
    filtered.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if ((c >= 0x20 && c <= 0x7F) || c == 0x0A) filtered += static_cast<char>(c);
    }
    if (filtered.empty()) return;
    writeOthers(filtered);
    count += utf8Length(filtered);
}

LogRecord& LogRecord::operator<<(const std::vector<std::string>& list) {
    for (const auto& item : list) write(" '" + item + "'");
    return *this;
}

LogRecord& LogRecord::operator<<(const std::list<std::string>& list) {
    for (const auto& item : list) write(" '" + item + "'");
    return *this;
}

LogRecord& LogRecord::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    std::ostringstream out;
    out << manipulator;
    if (!out.str().empty()) write(out.str());
    return *this;
}

LogRecord::~LogRecord() {
    LogState& s = state();
    const bool inPlace = kind == LOG_INPLACE || (kind == LOG_INPLACE_LINE && Log::inPlaceOutputAllowed());
    if (kind == LOG_LINE || (kind == LOG_INPLACE_LINE && !inPlace)) {
        write("\n");
        if (level <= Log::fileLevel) s.atLineStart = true;
    } else if (inPlace) {
        const int prev = s.lastInPlaceLength;
        const int cur = count;
        const int pad = cur < prev ? prev - cur : 0;
        s.lastInPlaceLength = cur;
        writeConsole(std::string(static_cast<size_t>(pad), ' ') + std::string(static_cast<size_t>(pad + cur), '\b'));
        if (kind == LOG_INPLACE_LINE) {
            writeOthers("\n");
            if (level <= Log::fileLevel) s.atLineStart = true;
        }
    }
    flush();
}
