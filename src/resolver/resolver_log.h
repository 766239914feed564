#pragma once

#include <charconv>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/log.h"
#include "packages/dependency.h"
#include "packages/package.h"

// The resolver's log lines. It writes them in its innermost loops and in
// every trial resolution, so it pays for no line that reaches no sink, and
// hands each line to the log as one text: the log flushes its file after
// every text it is given.

// Trial resolutions (the resolver's copies that try out one candidate or
// one side of a conflict) write their lines as debug lines: they are many
// times the resolution's own, and only the resolution's decisions belong
// in the log file and the summary. The depth of the trials under way on
// this thread; trials run nested on the thread of their resolution.
int& trialLogDepth();

// The level a line of the level is written at here.
inline int effectiveLevel(int level) { return level > 0 && level < 3 && trialLogDepth() > 0 ? 3 : level; }

// Whether a line of the level reaches any sink (console, log file, or the
// summary that levels 0 and 1 always reach).
inline bool logLineReached(int level) { return LogRecord::reaches(effectiveLevel(level)); }

// Whether debug lines (level 3) reach any sink.
inline bool debugLinesEnabled() { return LogRecord::reaches(3); }

namespace resolverlog {

// The text a line is composed in, emptied and kept for the next line of the
// thread: most lines are written at the debug level, millions per
// resolution, and a text or stream made per line costs more than the line.
std::string& lineText();
// A stream for the parts that have only a stream form, kept the same way.
std::ostringstream& partStream();

} // namespace resolverlog

// A package's file name as a part of a line, taken only when the line is
// written (the name is a text of its own, made on each call).
struct FileNameOf {
    const Package* package;
};

// A requirement's resolver as a part of a line: the provide's text, taken
// only when the line is written; nothing when that provide is gone.
struct ResolverOf {
    const Dependency* requirement;
    size_t index;
};

namespace resolverlog {

// A text literal of a line: the program's own text, its line feeds kept.
struct OwnText {
    std::string_view text;
};

// Appends a value as `out << part` would write it: texts and integers
// directly, packages and requirements through their text forms, anything
// else through its stream form.
template <class T>
void appendValue(std::string& out, const T& part) {
    if constexpr (std::is_same_v<T, FileNameOf>) {
        out += part.package->getFileName();
    } else if constexpr (std::is_same_v<T, ResolverOf>) {
        if (const DependencyPtr provide = part.requirement->getResolver(part.index)) provide->appendTo(out);
    } else if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, const char*>) {
        if (part != nullptr) out += part;  // a stream writes nothing for a null text
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out += std::string_view(part);
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, signed char> &&
                         !std::is_same_v<T, unsigned char>) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, part).ptr;
        out.append(digits, static_cast<size_t>(end - digits));
    } else if constexpr (std::is_base_of_v<Package, T>) {
        appendTo(out, part);
    } else if constexpr (std::is_base_of_v<Dependency, T>) {
        part.appendTo(out);
    } else {
        std::ostringstream& stream = partStream();
        stream.str(std::string());
        stream.clear();
        stream << part;
        out += stream.str();
    }
}

// Appends a part of a line. Every part but the program's own text and
// characters is a value (names and versions come from the repositories):
// its control characters are escaped.
template <class T>
void appendPart(std::string& out, const T& part) {
    if constexpr (std::is_same_v<T, OwnText>) {
        out += part.text;
    } else if constexpr (std::is_same_v<T, char>) {
        out += part;
    } else {
        const size_t before = out.size();
        appendValue(out, part);
        escapeControlsFrom(out, before);
    }
}

// The parts one after the other in the thread's line text; valid until the
// thread composes its next line.
template <class... Parts>
const std::string& composeInPlace(const Parts&... parts) {
    std::string& out = lineText();
    out.clear();
    (appendPart(out, parts), ...);
    return out;
}

// The parts as the record's text: straight into the log file's text when
// that is the record's only sink, else composed and written. The values
// are escaped as they are appended; a line feed of the program's own text
// goes the record's way, which gives the next line its time stamp.
template <class... Parts>
void writeParts(LogRecord& record, const Parts&... parts) {
    std::string* out = record.fileOnlyText();
    if (out == nullptr) {
        record.writeOwn(composeInPlace(parts...));
        return;
    }
    const size_t before = out->size();
    (appendPart(*out, parts), ...);
    if (out->size() == before) out->append("~empty");
    if (out->find('\n', before) == std::string::npos) return;
    const std::string lines = out->substr(before);
    out->resize(before);
    record.writeOwn(lines);
}

// The names of the function traces open on this thread, innermost last:
// each trace's name is composed here once and written from here at its
// entry and at its exit.
std::string& traceNames();

} // namespace resolverlog

// The parts one after the other, as one text.
template <class... Parts>
std::string composeLine(const Parts&... parts) {
    return resolverlog::composeInPlace(parts...);
}

namespace resolverlog {

// A text literal as a view, its length counted where the literal is known
// (in the caller); any other part as it is.
template <class T>
decltype(auto) asPart(const T& part) {
    if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>)
        return OwnText{std::string_view(part)};
    else
        return (part);
}

// Kept out of line: the callers, in the resolver's innermost loops, carry
// only the test whether the line is written.
template <class... Parts>
[[gnu::noinline]] void writeLine(int level, const Parts&... parts) {
    LogRecord record(level, LOG_LINE);
    writeParts(record, parts...);
}

} // namespace resolverlog

// One whole line, its parts written one after the other.
template <class... Parts>
inline void logLine(int level, const Parts&... parts) {
    const int written = effectiveLevel(level);
    if (LogRecord::reaches(written)) resolverlog::writeLine(written, resolverlog::asPart(parts)...);
}

// While a trial runs: one more "#" in front of the log lines, and its lines
// written as debug lines.
class TrialLogScope {
public:
    TrialLogScope() { ++trialLogDepth(); }
    ~TrialLogScope() { --trialLogDepth(); }
    TrialLogScope(const TrialLogScope&) = delete;
    TrialLogScope& operator=(const TrialLogScope&) = delete;

private:
    Log::Nest nest;
};

// Marks the entry to and the exit from a scope in the debug log: the exit
// line tells a normal return from an exception passing through.
class FunctionTrace {
public:
    template <class... Parts>
    explicit FunctionTrace(const Parts&... parts) : active(debugLinesEnabled()) {
        // The resolver opens one for every requirement it looks at: without
        // debug lines it costs one test.
        if (active) begin(resolverlog::asPart(parts)...);
    }
    ~FunctionTrace() {
        if (active) finish();
    }
    FunctionTrace(const FunctionTrace&) = delete;
    FunctionTrace& operator=(const FunctionTrace&) = delete;

private:
    template <class... Parts>
    [[gnu::noinline]] void begin(const Parts&... parts) {
        pending = std::uncaught_exceptions();
        std::string& names = resolverlog::traceNames();
        nameStart = names.size();
        try {
            (resolverlog::appendPart(names, parts), ...);
            writeLine("DEBUG: function entry [");
        } catch (...) {
            // No destructor runs for a constructor that raises.
            names.resize(nameStart);
            throw;
        }
    }
    void finish();
    // "<head><name>]" as one debug line.
    void writeLine(const char* head) const;

    bool active;
    int pending = 0;  // exceptions already in flight when the scope began
    // Where the name begins in traceNames(); it runs to the end there, since
    // traces of one thread end in the reverse order of their beginning.
    size_t nameStart = 0;
};
