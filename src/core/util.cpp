/*
 * Collects small helpers for terminal size, the environment, pauses, in-place and copying text
 * edits, parsing, and escaping. They are nearly all independent and keep no state between calls
 * except for Timer's two timestamps, but the environment functions change the one environment of
 * the whole process. The escaping functions each target a different syntax, so one cannot replace
 * another: C-like quoting with hex bytes, a shell word, a JavaScript literal holding HTML, HTML
 * line breaks, and a regular expression.
 */
#include "core/util.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <sys/ioctl.h>
#include <unistd.h>

#include <boost/thread/thread.hpp>

#include "core/error.h"
#include "core/log.h"
#include "messages/messages.h"

namespace {

// The byte classes of the "C" locale, fixed here because the quoted forms are
// file formats that must not change with the process locale.
bool isSpaceByte(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isPrintableByte(unsigned char c) { return c >= 0x20 && c <= 0x7e; }

const char kHexDigits[] = "0123456789abcdef";

bool windowSize(struct winsize& size) { return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0; }

} // namespace

// Gives 0 when the ioctl fails, for instance with standard output redirected to a file; `size` is
// read only after success because a failed call leaves it unset.
unsigned int getTerminalWidth() {
    struct winsize size;
    return windowSize(size) ? size.ws_col : 0;
}

unsigned int getTerminalHeight() {
    struct winsize size;
    return windowSize(size) ? size.ws_row : 0;
}

void putCharFlush(char c) {
    std::putchar(static_cast<unsigned char>(c));
    std::fflush(stdout);
}

std::string getEnv(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

void setEnv(const char* name, const std::string& value) { (void)::setenv(name, value.c_str(), 1); }

void unsetEnv(const char* name) { (void)::unsetenv(name); }

// getenv points into the environment itself, so the value is copied first, then overwritten in
// place, and only then is the variable removed. unsetenv alone would drop the entry but leave its
// bytes in memory. An unset variable and an empty one both give "".
std::string takeEnv(const char* name) {
    char* value = std::getenv(name);
    if (value == nullptr) return std::string();
    const std::string taken(value);
    std::memset(value, 'x', taken.size());
    unsetEnv(name);
    return taken;
}

void Timer::start() {
    startTime = std::time(nullptr);
    endTime = startTime;
}

// Measures in whole seconds from start() and may be called repeatedly, as only endTime moves. A
// clock reading of -1 at either end gives -1.0.
double Timer::elapsed() {
    endTime = std::time(nullptr);
    if (startTime == -1 || endTime == -1) return -1.0;
    return static_cast<double>(endTime - startTime);
}

// A pending boost interruption is thrown here, before the pause; the std sleep is not an
// interruption point itself, so a later request waits for the next one.
void sleepMilliseconds(unsigned int milliseconds) {
    boost::this_thread::interruption_point();
    // 64 bits: a long pause must not wrap around to a short one.
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::uint64_t>(milliseconds) * 1000u));
}

void sleepSeconds(unsigned int seconds) {
    boost::this_thread::interruption_point();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

void chompNewline(char* text) {
    if (text == nullptr) return;
    size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n') text[length - 1] = '\0';
}

void trimInPlace(char* text) {
    if (text == nullptr) return;
    char* start = text;
    while (*start != '\0' && isSpaceByte(static_cast<unsigned char>(*start))) ++start;
    // The ranges overlap, hence memmove; the extra byte carries the terminator along.
    if (start != text) std::memmove(text, start, std::strlen(start) + 1);
    size_t length = std::strlen(text);
    // The first byte is never white space after the forward pass.
    while (length > 1 && isSpaceByte(static_cast<unsigned char>(text[length - 1]))) text[--length] = '\0';
}

void toLowerInPlace(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::string trim(const std::string& text) {
    static const char kBlanks[] = " \f\n\r\t\v";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// The size check keeps the unsigned subtraction from wrapping; an empty suffix always matches.
bool endsWith(const std::string& text, const std::string& suffix) {
    if (suffix.size() > text.size()) return false;
    return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Without a dot, find gives npos and the whole text is returned.
std::string beforeFirstDot(const std::string& text) { return text.substr(0, text.find('.')); }

// Matching is case-sensitive: "TRUE" is logged and gives false, while an empty text gives false
// silently.
bool toBool(const std::string& text) {
    if (text == "true" || text == "1" || text == "yes" || text == "on") return true;
    if (text.empty() || text == "false" || text == "0" || text == "no" || text == "off") return false;
    LogRecord(2, LOG_LINE) << "Converting to boolean: '" + text + "' has been converted to 'false'";
    return false;
}

bool cstrToBool(const char* text) { return text != nullptr && toBool(text); }

// Ten digits at most reach 9999999999, which int64_t holds, so the quick loop cannot overflow.
// "2147483648" passes the loop but exceeds INT32_MAX, falls through to strtol and throws; "-12"
// stops at the sign and is read there too.
int parseNumber(const std::string& text) {
    // Plain digits within the range are read here; the rest as strtol reads them.
    if (!text.empty() && text.size() <= 10) {
        int64_t value = 0;
        size_t i = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
        if (i == text.size() && value <= INT32_MAX) return static_cast<int>(value);
    }
    for (char c : text) {
        if ((c < '0' || c > '9') && c != '+' && c != '-') throw error(0, 0, 0, 0) << Messages::get("err_non_digit");
    }
    // strtol sets errno only on failure, so a stale value would reject a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || value < INT32_MIN || value > INT32_MAX) throw error(0, 0, 0, 0) << Messages::get("err_non_digit");
    return static_cast<int>(value);
}

std::string quoteArgument(const std::string& text) {
    std::string result = "\"";
    for (char ch : text) {
        // Unsigned, so that byte 0xe9 indexes the digit table with 14 and 9 and becomes \xe9.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            result += "\\\\";
        } else if (c == '"') {
            result += "\\\"";
        } else if (!isPrintableByte(c)) {
            result += "\\x";
            result += kHexDigits[c >> 4];
            result += kHexDigits[c & 0x0f];
        } else {
            result += ch;
        }
    }
    result += '"';
    return result;
}

std::string quoteArgumentCopy(const std::string& text) { return quoteArgument(text); }

// Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped quote
// and reopens it: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        if (c == '\'') result += "'\\''";
        else result += c;
    }
    result += '\'';
    return result;
}

// Escapes for two readers at once: the script undoes the backslashes, and the resulting string is
// HTML, so a<b gives "a&lt;b". Control bytes without a case of their own are dropped.
std::string jsStringLiteral(const std::string& text) {
    std::string result = "\"";
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\t': result += "\\t"; break;
        case '\n': result += "<br>\\n"; break;
        case '\f': result += "\\f"; break;
        case '"': result += "&quot;"; break;
        case '&': result += "&amp;"; break;
        case '\'': result += "&apos;"; break;
        case '/': result += "\\/"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '\\': result += "\\\\"; break;
        default:
            if (c >= 32) result += ch;
            break;
        }
    }
    result += '"';
    return result;
}

std::string nl2br(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\n') result += "<br />\n";
        else if (c != '\r') result += c;
    }
    return result;
}

std::string regexEscape(const std::string& text) {
    static const char kSpecial[] = ".^$|()[]{}*+?\\";
    std::string result;
    for (char c : text) {
        // strchr also finds the terminator, so without the first test a NUL byte would count as
        // special.
        if (c != '\0' && std::strchr(kSpecial, c) != nullptr) result += '\\';
        result += c;
    }
    return result;
}
