#pragma once

#include <fstream>
#include <list>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <boost/format.hpp>

// Levels: 0 messages for the user, 1 summary, 2 log-file details, 3 debugging.
// Kinds: a record's behaviour at its end.
enum LogKind : int {
    LOG_RAW = 0,          // no line end added
    LOG_LINE = 1,         // "\n" to every sink
    LOG_INPLACE = 2,      // console only, overwritten by the next in-place record
    LOG_INPLACE_LINE = 3, // in place on the console, a line everywhere else
};

// The process-wide log: console (standard error), the log file, the report
// text mailed at exit and the capture read by the web interface.
class Log {
public:
    static std::recursive_mutex& mutex();

    static int consoleLevel;
    static int fileLevel;
    static bool inPlaceEnabled;

    // Opens the log file: only a plain file of this user with one link, never
    // through a symbolic link. A file that can't be used gets a one-line
    // warning on standard error; the text held for the file and all
    // log-file output until a later open are lost, never kept in memory.
    static void open(const std::string& path, bool truncate);
    // Gives up the log file at `path` for `reason` without trying it: the
    // same warning and the same loss as a failed open.
    static void refuse(const std::string& path, const std::string& reason);
    static std::string getFileName();
    static bool isOpen();
    static bool inPlaceOutputAllowed();
    // Standard error is a terminal that can redraw a line (TERM is set and
    // not "dumb"): where the drivers enable in-place output.
    static bool consoleIsTerminal();
    // The width of the terminal on standard error; 0 when it is none.
    static int consoleColumns();

    // Everything logged at level 0 or 1 since the start of the process.
    static std::string getReportBuffer();
    // Text held for the log file until it opens.
    static std::string getPendingText();

    // Raises the nesting depth for the lifetime of the object.
    class Nest {
    public:
        Nest();
        ~Nest();
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;
    };

    // While one exists, debug records (level 3) are collected and written to
    // the log file in blocks instead of one write per record: a long run of
    // them (the resolver's per-candidate lines) otherwise spends most of its
    // time in the write calls. Any record of a lower level, a full block, the
    // end of the last batch, the opening of another file, the web
    // interface's read of the log and the exit of the process write out
    // what was collected. They nest.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // The captured console text and the tail of the log file, for the web
    // interface. At most one exists at a time.
    class ConsoleMessages {
    public:
        ConsoleMessages();
        ~ConsoleMessages();
        ConsoleMessages(const ConsoleMessages&) = delete;
        ConsoleMessages& operator=(const ConsoleMessages&) = delete;

        std::string get_log(std::streamoff max);
        std::string get_buffer();
        std::string get_new_lines();

    private:
        unsigned int position;
        std::streamoff start;
    };

    // A log of its own from construction to destruction: no file, no texts,
    // the start levels. The log before it (its file, texts and levels) is the
    // log again afterwards; the scope's file is closed. For a program that
    // runs several jobs' worth of logging in one process.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        struct Saved;
        std::unique_ptr<Saved> saved;
    };

private:
    friend class LogRecord;
};

// Outside text (arguments, values, file names) as a record quotes it: every
// control character written as an escape ("\n", "\t", "\r", "\x01"), so
// that one record stays one line of the log.
std::string escapeControls(const std::string& text);

// One log statement: construct, insert values, end with the statement.
class LogRecord {
public:
    LogRecord(int level, int kind);
    ~LogRecord();
    LogRecord(const LogRecord&) = delete;
    LogRecord& operator=(const LogRecord&) = delete;

    // An empty text is written as "~empty".
    void write(std::string_view text);
    void writeRaw(const char* bytes, size_t length);

    // A value of a record that reaches no sink is not even formatted.
    LogRecord& operator<<(const char* text) {
        if (reached) write(text == nullptr ? std::string_view() : std::string_view(text));
        return *this;
    }
    LogRecord& operator<<(const std::string& text) {
        if (reached) write(text);
        return *this;
    }
    LogRecord& operator<<(std::string_view text) {
        if (reached) write(text);
        return *this;
    }
    LogRecord& operator<<(bool value) {
        if (reached) write(value ? "true" : "false");
        return *this;
    }
    LogRecord& operator<<(const boost::format& fmt) {
        if (reached) write(fmt.str());
        return *this;
    }
    LogRecord& operator<<(const std::vector<std::string>& list);
    LogRecord& operator<<(const std::list<std::string>& list);
    LogRecord& operator<<(std::ostream& (*manipulator)(std::ostream&));
    template <typename T>
    LogRecord& operator<<(const T& value) {
        if (!reached) return *this;
        std::ostringstream out;
        out << value;
        write(out.str());
        return *this;
    }

    // Where this record's text goes when the log file (or the text held
    // for it) is its only sink: a writer of many debug lines appends its
    // parts there directly instead of composing a text and writing it, which
    // would copy every byte once more. Null when the record also reaches the
    // console, the summary or the capture, or reaches nothing. A record whose
    // text is empty must still show "~empty", as write() does.
    std::string* fileOnlyText() const;

    // Whether a record of the level reaches any sink now: the console, the
    // summary (levels 0 and 1), the log file or the text held for it, or
    // the capture (level 0 only, which the summary takes anyway).
    static bool reaches(int level) {
        if (level <= 1 || level <= Log::consoleLevel) return true;
        return level <= Log::fileLevel && fileTakesText();
    }

private:
    // A log file is open, or none was refused yet (the text is held).
    static bool fileTakesText();
    void writeConsole(std::string_view text);
    void writeOthers(std::string_view text);

    bool heldForRedraw() const;

    int level;
    int kind;
    bool reached;
    // The console text of an in-place record, written cut to the terminal's
    // width at the end: a line that wraps can't be drawn over.
    std::string held;
    std::unique_lock<std::recursive_mutex> lock;
};
