#include "core/log.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "core/error.h"
#include "core/unique_fd.h"
#include "messages/messages.h"

int Log::consoleLevel = 0;
int Log::fileLevel = 2;
bool Log::inPlaceEnabled = false;

namespace {

struct LogState {
    UniqueFd file;               // the open log file, or none
    bool refused = false;        // the last open failed: file output is lost
    std::string unwritten;       // text for the file not yet written to it
    bool warnedIncomplete = false;
    std::string fileName;
    off_t ownStart = 0;          // where this process's text begins in the file
    std::string pendingText;
    std::string reportBuffer;
    std::unique_ptr<std::string> capture;
    int depth = 0;
    int batches = 0;             // Log::Batch objects alive
    bool atLineStart = true;
    int lastInPlaceLength = 0;
    CommandOutputOnTerminal rawOnConsole;   // the console copy of a command's output
    std::string cachedLocale;
    bool cachedKnown = false;
    bool localeCached = false;
};

// The state of the innermost Log::Scope, else the process's. The process's
// is never destroyed: threads and exit handlers may still log while static
// objects are being torn down.
LogState*& currentState() {
    static LogState* s = new LogState;
    return s;
}

LogState& state() { return *currentState(); }

int utf8Length(const std::string& text) {
    int n = 0;
    for (unsigned char c : text) {
        if (c == 0) break;
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

// The text up to its `n`th character (UTF-8).
std::string firstCharacters(const std::string& text, int n) {
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == n) return text.substr(0, i);
    }
    return text;
}

// Appends "[%Y-%m-%d %H:%M:SS.uuuuuu] " of now to `out`. Called under the
// log's mutex; the local time is worked out once a second, the rest is two
// numbers.
void appendTimeStamp(std::string& out) {
    static time_t lastSecond = -1;
    static char head[48];   // "[%Y-%m-%d %H:%M:" and the seconds, of lastSecond
    static size_t headLength = 0;
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    if (tv.tv_sec != lastSecond) {
        struct tm local;
        localtime_r(&tv.tv_sec, &local);
        size_t n = strftime(head, sizeof head, "[%Y-%m-%d %H:%M:", &local);
        n += static_cast<size_t>(snprintf(head + n, sizeof head - n, "%02d", local.tm_sec));
        headLength = n;
        lastSecond = tv.tv_sec;
    }
    char stamp[64];
    std::memcpy(stamp, head, headLength);
    char* end = stamp + headLength;
    *end++ = '.';
    long micro = static_cast<long>(tv.tv_usec);
    for (int i = 5; i >= 0; --i) {
        end[i] = static_cast<char>('0' + micro % 10);
        micro /= 10;
    }
    end += 6;
    *end++ = ']';
    *end++ = ' ';
    out.append(stamp, static_cast<size_t>(end - stamp));
}

void toConsole(const char* bytes, size_t length) {
    if (length != 0) (void)!fwrite(bytes, 1, length, stderr);
    fflush(stderr);
}

void warn(const std::string& text) {
    const std::string line = "Warning: " + text + "\n";
    toConsole(line.data(), line.size());
}

// Where text for the log file goes now: collected while a record is being
// written and written out when it ends (flush()), so that the file on disk
// holds every finished statement; held until a file opens; or nowhere.
std::string* fileText() {
    LogState& s = state();
    if (s.file.valid()) return &s.unwritten;
    if (!s.refused) return &s.pendingText;
    return nullptr;
}

// Text for the log file. Every line of the file starts with a time stamp:
// a line that a line feed inside a record's text begins gets one of its own
// (and the nesting marks) before its first character.
void toFile(std::string_view text) {
    std::string* out = fileText();
    if (out == nullptr) return;
    LogState& s = state();
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            s.atLineStart = true;
            continue;
        }
        if (!s.atLineStart) continue;
        out->append(text.data() + from, i - from);
        from = i;
        appendTimeStamp(*out);
        if (s.file.valid() && s.depth > 0) out->append(static_cast<size_t>(s.depth), '#');
        s.atLineStart = false;
    }
    out->append(text.data() + from, text.size() - from);
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

void appendEscaped(std::string& out, unsigned char c) {
    switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
        char hex[8];
        snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
    }
    }
}

// The program's own text for the log file: its line feeds and tabs stay,
// every other control character is escaped.
bool ownCharacter(unsigned char c) { return !isControl(c) || c == '\n' || c == '\t'; }

// The lead byte of the UTF-8 form of U+0080 to U+00BF.
constexpr unsigned char kC1Lead = 0xC2;

// How many bytes from `i` on are a control character of the second set
// (U+0080 to U+009F, as UTF-8: 0xC2 and one of 0x80 to 0x9F), which
// terminals take as commands as they take ESC: 2 for such a character, 1
// for its lead byte at the end of the text (the rest may follow in the next
// piece written), 0 otherwise.
size_t c1Length(std::string_view text, size_t i) {
    if (static_cast<unsigned char>(text[i]) != kC1Lead) return 0;
    if (i + 1 == text.size()) return 1;
    const unsigned char next = static_cast<unsigned char>(text[i + 1]);
    return next >= 0x80 && next <= 0x9F ? 2 : 0;
}

// The text with the control characters that `keep` refuses, and those of
// the second set, escaped; the text itself (no copy) when it has none.
template <typename Keep>
std::string_view escaped(std::string_view text, std::string& buffer, Keep keep) {
    size_t i = 0;
    while (i < text.size() && keep(static_cast<unsigned char>(text[i])) && c1Length(text, i) == 0) ++i;
    if (i == text.size()) return text;
    buffer.assign(text.data(), i);
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (const size_t n = c1Length(text, i); n != 0) {
            for (size_t k = 0; k < n; ++k) appendEscaped(buffer, static_cast<unsigned char>(text[i + k]));
            i += n;
            continue;
        }
        if (keep(c))
            buffer += static_cast<char>(c);
        else
            appendEscaped(buffer, c);
        ++i;
    }
    return buffer;
}

bool noControl(unsigned char c) { return !isControl(c); }

} // namespace

std::string commandOutputForTerminal(std::string_view piece, CommandOutputOnTerminal& state) {
    // A lead byte held back from the piece before goes on with this one.
    std::string joined;
    std::string_view text = piece;
    if (state.heldLead) {
        joined.reserve(piece.size() + 1);
        joined.push_back(static_cast<char>(kC1Lead));
        joined.append(piece.data(), piece.size());
        text = joined;
        state.heldLead = false;
    }
    std::string shown;
    shown.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (state.endedInReturn && c != '\n') shown += '\n';
        state.endedInReturn = c == '\r';
        const size_t n = c1Length(text, i);
        if (n == 1) {
            state.heldLead = true;
            break;
        }
        if (n == 2) {
            appendEscaped(shown, static_cast<unsigned char>(text[i]));
            appendEscaped(shown, static_cast<unsigned char>(text[i + 1]));
            i += 2;
            continue;
        }
        if (ownCharacter(static_cast<unsigned char>(c)) || c == '\r')
            shown += c;
        else
            appendEscaped(shown, static_cast<unsigned char>(c));
        ++i;
    }
    return shown;
}

namespace {

// After a failed open nothing waits for the file any more.
void giveUpFile(const std::string& path, const std::string& reason) {
    LogState& s = state();
    s.refused = true;
    s.pendingText.clear();
    s.pendingText.shrink_to_fit();
    warn("unable to open the log file " + path + ": " + reason);
}

// A full disk or a failing device loses records; the administrator learns
// once that the log is incomplete, and why. Later records are still tried.
void flush() {
    LogState& s = state();
    if (!s.file.valid() || s.unwritten.empty()) return;
    const char* data = s.unwritten.data();
    size_t size = s.unwritten.size();
    while (size > 0) {
        const ssize_t n = ::write(s.file.get(), data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int writeErrno = n < 0 ? errno : EIO;
            if (!s.warnedIncomplete) {
                s.warnedIncomplete = true;
                warn("the log file " + s.fileName + " is incomplete: unable to write to it: " + strerror(writeErrno));
            }
            break;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    s.unwritten.clear();
}

// What a batch holds back: debug records below this many bytes.
constexpr size_t kBatchBlock = 64 * 1024;

// The end of a record: its text goes to the file now, unless a batch may
// keep it for a while.
void flushRecord(int level) {
    LogState& s = state();
    if (s.batches > 0 && level >= 3 && s.unwritten.size() < kBatchBlock) return;
    flush();
}

// Text a batch held back when the process ends or forks: written by the
// process that collected it, and only by that one.
void flushAtExit() {
    std::lock_guard<std::recursive_mutex> guard(Log::mutex());
    flush();
}
void forgetInChild() { state().unwritten.clear(); }

void registerBatchHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit(flushAtExit);
        pthread_atfork(nullptr, nullptr, forgetInChild);
    });
}

// The file's size: its end is where the next record goes.
std::streamoff writePosition() {
    LogState& s = state();
    struct stat st;
    if (!s.file.valid() || fstat(s.file.get(), &st) != 0) return 0;
    return st.st_size;
}

// Opens the log file itself, never what a link at its place points to, and
// only a plain file of ours with one name: anything else could make a run
// write its log into another file. O_NONBLOCK keeps a planted FIFO from
// blocking the open. Gives the descriptor, or -1 with `reason` set.
int openLogFile(const std::string& path, bool truncate, std::string& reason) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK,
                       0600));
    if (!fd.valid()) {
        reason = strerror(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd.get(), &st) != 0) {
        reason = strerror(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
        reason = "it is not a plain file of this user with one link";
        return -1;
    }
    const int flags = fcntl(fd.get(), F_GETFL);
    if (flags >= 0) fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    if (truncate && ftruncate(fd.get(), 0) != 0) {
        reason = strerror(errno);
        return -1;
    }
    return fd.release();
}

} // namespace

std::string escapeControls(std::string_view text) {
    std::string buffer;
    return std::string(escaped(text, buffer, noControl));
}

std::string escapeControlsForTerminal(std::string_view text) {
    std::string buffer;
    return std::string(escaped(text, buffer, ownCharacter));
}

void escapeControlsFrom(std::string& text, std::size_t from) {
    if (from >= text.size()) return;
    std::string buffer;
    const std::string_view tail(text.data() + from, text.size() - from);
    if (escaped(tail, buffer, noControl).data() == tail.data()) return;
    text.replace(from, std::string::npos, buffer);
}

LogLines& LogLines::append(std::string_view text, bool (*keep)(unsigned char)) {
    shownText.append(text.data(), text.size());
    std::string buffer;
    const std::string_view forFile = escaped(text, buffer, keep);
    fileText.append(forFile.data(), forFile.size());
    return *this;
}

LogLines& LogLines::add(std::string_view text) { return append(text, ownCharacter); }

LogLines& LogLines::addValue(std::string_view text) { return append(text, noControl); }

LogLines errorMessages(const error& failure) {
    LogLines lines;
    for (auto it = failure.lines.rbegin(); it != failure.lines.rend(); ++it) lines.addValue(*it).add("\n");
    return lines;
}

std::recursive_mutex& Log::mutex() {
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}

void Log::open(const std::string& path, bool truncate) {
    LogState& s = state();
    flush();
    s.file.close();
    mode_t old = umask(077);
    s.fileName = path;
    std::string reason;
    UniqueFd file(openLogFile(path, truncate, reason));
    umask(old);
    if (!file.valid()) {
        // The administrator learns once that this file gets nothing. A run
        // without its log file keeps none of it in memory: a long
        // resolution would otherwise hold gigabytes of text for nobody.
        giveUpFile(path, reason);
        return;
    }
    s.file = std::move(file);
    const off_t end = ::lseek(s.file.get(), 0, SEEK_END);
    s.ownStart = end < 0 ? 0 : end;
    s.refused = false;
    s.warnedIncomplete = false;
    s.unwritten = std::move(s.pendingText);
    s.pendingText.clear();
    flush();
}

void Log::dropEarlierText() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    LogState& s = state();
    flush();
    if (!s.file.valid() || s.ownStart <= 0) return;
    // The file is open for writing only: its own text is read through a
    // second descriptor of the very file.
    UniqueFd reading(::open(("/proc/self/fd/" + std::to_string(s.file.get())).c_str(), O_RDONLY | O_CLOEXEC));
    if (!reading.valid()) return;
    std::string own;
    char buffer[65536];
    for (off_t at = s.ownStart;;) {
        const ssize_t n = ::pread(reading.get(), buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return;
        if (n == 0) break;
        own.append(buffer, static_cast<size_t>(n));
        at += n;
    }
    if (::ftruncate(s.file.get(), 0) != 0) return;
    s.ownStart = 0;
    s.unwritten = std::move(own);
    flush();
}

void Log::refuse(const std::string& path, const std::string& reason) {
    LogState& s = state();
    flush();
    s.file.close();
    s.fileName = path;
    giveUpFile(path, reason);
}

std::string Log::getFileName() { return state().fileName; }

bool Log::isOpen() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    return state().file.valid();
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

bool Log::consoleIsTerminal() {
    const char* term = std::getenv("TERM");
    return isatty(STDERR_FILENO) == 1 && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

int Log::consoleColumns() {
    struct winsize size;
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

std::string Log::getReportBuffer() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    return state().reportBuffer;
}

std::string Log::getPendingText() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    return state().pendingText;
}

struct Log::Scope::Saved {
    LogState* state;
    int consoleLevel;
    int fileLevel;
    bool inPlaceEnabled;
};

Log::Scope::Scope() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    saved.reset(new Saved{currentState(), consoleLevel, fileLevel, inPlaceEnabled});
    currentState() = new LogState;
    consoleLevel = 0;
    fileLevel = 2;
    inPlaceEnabled = false;
}

Log::Scope::~Scope() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    flush();  // what a batch of the scope still holds belongs in its file
    delete currentState();
    currentState() = saved->state;
    consoleLevel = saved->consoleLevel;
    fileLevel = saved->fileLevel;
    inPlaceEnabled = saved->inPlaceEnabled;
}

Log::Nest::Nest() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    ++state().depth;
}

Log::Nest::~Nest() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    --state().depth;
}

Log::Batch::Batch() {
    registerBatchHandlers();
    std::lock_guard<std::recursive_mutex> guard(mutex());
    ++state().batches;
}

Log::Batch::~Batch() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    LogState& s = state();
    if (--s.batches == 0) flush();
}

Log::ConsoleMessages::ConsoleMessages() : position(0), start(0) {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    LogState& s = state();
    s.capture = std::make_unique<std::string>();
    flush();
    start = writePosition();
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
    if (!s.file.valid()) return std::string();
    flush();
    std::streamoff end = writePosition();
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

bool LogRecord::fileTakesText() {
    const LogState& s = state();
    return s.file.valid() || !s.refused;
}

LogRecord::LogRecord(int level_, int kind_) : level(level_), kind(kind_), reached(false), lock(Log::mutex()) {
    reached = reaches(level);
    LogState& s = state();
    if (level <= Log::fileLevel && s.atLineStart && kind != LOG_INPLACE) {
        if (std::string* out = fileText()) appendTimeStamp(*out);
        s.atLineStart = false;
    }
    if (s.file.valid() && s.depth > 0) s.unwritten.append(static_cast<size_t>(s.depth), '#');
}

bool LogRecord::heldForRedraw() const {
    return kind == LOG_INPLACE || (kind == LOG_INPLACE_LINE && Log::inPlaceOutputAllowed());
}

bool LogRecord::reachesFile() const { return kind != LOG_INPLACE && level <= Log::fileLevel && fileText() != nullptr; }

// Values on the console come from catalogues, tools and arguments; the
// program's own texts hold no control character but line feeds and tabs.
// The backspaces of a redraw are added to the held text afterwards.
void LogRecord::writeConsole(std::string_view text) {
    if (kind == LOG_INPLACE && !Log::inPlaceOutputAllowed()) return;
    if (level > Log::consoleLevel) return;
    std::string buffer;
    const std::string_view shown = escaped(text, buffer, ownCharacter);
    if (heldForRedraw())
        held += shown;
    else
        toConsole(shown.data(), shown.size());
}

void LogRecord::writeOthers(std::string_view text, std::string_view forFile) {
    if (kind == LOG_INPLACE) return;
    LogState& s = state();
    if (level <= 1) s.reportBuffer += text;
    if (level <= Log::fileLevel) toFile(forFile);
    if (s.capture && level <= 0) *s.capture += text;
}

std::string* LogRecord::fileOnlyText() const {
    if (!reached || level <= 1 || level <= Log::consoleLevel || level > Log::fileLevel || kind == LOG_INPLACE)
        return nullptr;
    return fileText();
}

void LogRecord::writeText(std::string_view shown, std::string_view forFile) {
    writeConsole(shown);
    writeOthers(shown, forFile);
}

void LogRecord::write(std::string_view text) {
    if (!reached) return;
    if (text.empty()) text = "~empty";
    std::string buffer;
    writeText(text, reachesFile() ? escaped(text, buffer, noControl) : std::string_view());
}

void LogRecord::writeOwn(std::string_view text) {
    if (!reached) return;
    if (text.empty()) text = "~empty";
    std::string buffer;
    writeText(text, reachesFile() ? escaped(text, buffer, ownCharacter) : std::string_view());
}

void LogRecord::writeRaw(const char* bytes, size_t length) {
    if (level > Log::fileLevel) return;
    if (level <= Log::consoleLevel && (kind != LOG_INPLACE || Log::inPlaceOutputAllowed())) {
        const std::string shown = commandOutputForTerminal(std::string_view(bytes, length), state().rawOnConsole);
        toConsole(shown.data(), shown.size());
    }
    std::string filtered;
    filtered.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if ((c >= 0x20 && c <= 0x7F) || c == 0x0A) filtered += static_cast<char>(c);
    }
    if (filtered.empty()) return;
    writeOthers(filtered, filtered);
}

LogRecord& LogRecord::operator<<(const LogLines& lines) {
    if (!reached) return *this;
    if (lines.shown().empty()) {
        writeOwn(std::string_view());
        return *this;
    }
    writeText(lines.shown(), lines.forFile());
    return *this;
}

LogRecord& LogRecord::operator<<(const std::vector<std::string>& list) {
    if (!reached) return *this;
    for (const auto& item : list) write(" '" + item + "'");
    return *this;
}

LogRecord& LogRecord::operator<<(const std::list<std::string>& list) {
    if (!reached) return *this;
    for (const auto& item : list) write(" '" + item + "'");
    return *this;
}

LogRecord& LogRecord::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    if (!reached) return *this;
    std::ostringstream out;
    out << manipulator;
    if (!out.str().empty()) writeOwn(out.str());
    return *this;
}

LogRecord::~LogRecord() {
    LogState& s = state();
    const bool inPlace = kind == LOG_INPLACE || (kind == LOG_INPLACE_LINE && Log::inPlaceOutputAllowed());
    if (kind == LOG_LINE || (kind == LOG_INPLACE_LINE && !inPlace)) {
        // The line end of a debug line, most of all, goes to the file alone.
        if (std::string* out = fileOnlyText())
            out->push_back('\n');
        else
            writeOwn("\n");
        if (level <= Log::fileLevel) s.atLineStart = true;
    } else if (inPlace) {
        if (level <= Log::consoleLevel && Log::inPlaceOutputAllowed()) {
            const int columns = Log::consoleColumns();
            if (columns > 1) held = firstCharacters(held, columns - 1);
            const int cur = utf8Length(held);
            const int pad = cur < s.lastInPlaceLength ? s.lastInPlaceLength - cur : 0;
            s.lastInPlaceLength = cur;
            held += std::string(static_cast<size_t>(pad), ' ') + std::string(static_cast<size_t>(pad + cur), '\b');
            toConsole(held.data(), held.size());
        }
        held.clear();
        if (kind == LOG_INPLACE_LINE) {
            writeOthers("\n", "\n");
            if (level <= Log::fileLevel) s.atLineStart = true;
        }
    }
    flushRecord(level);
}
