#pragma once

#include <cstring>
#include <fstream>
#include <list>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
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
    // Empties the open log file of the text that was in it before this
    // process opened it; the process's own text since then stays, now at
    // the start of the file. Nothing when no file is open or the file
    // cannot be read back (the earlier text then stays too).
    static void dropEarlierText();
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
// that one record stays one line of the log. The control characters of the
// second set (U+0080 to U+009F) count too: written as UTF-8 they are two
// bytes, both escaped ("\xc2\x9b"), and so is a first byte of that form
// that ends the text, whose second may follow in the next value written.
std::string escapeControls(std::string_view text);
// The same, in place, for what a writer appended to a text from `from` on
// (a writer that appends to LogRecord::fileOnlyText() itself).
void escapeControlsFrom(std::string& text, std::size_t from);
// Outside text shown on a terminal (a catalogue's name, a tool's message in
// an answer of the command line or a page of the wizard): its line feeds and
// tabs stay, every other control character is written as escapeControls
// writes it, so that the text can neither move the cursor, overwrite what a
// line says nor send the terminal a command (a title, the clipboard).
std::string escapeControlsForTerminal(std::string_view text);
// A piece of a command's output as the console shows it: what
// escapeControlsForTerminal keeps and the carriage returns, each of them
// followed by a line feed (a terminal's "\r\n" stays as it is; a line that
// a tool redraws, such as dpkg's count of its database, shows each state on
// a line of its own), so that no text can hide what stood before it on its
// line; the other control characters escaped. The state carries what the
// piece before left open, as pieces come in any sizes.
struct CommandOutputOnTerminal {
    bool endedInReturn = false;
    // The piece before ended in the first byte of a character that may be a
    // control character of the second set; it is shown with the next piece.
    bool heldLead = false;
};
std::string commandOutputForTerminal(std::string_view text, CommandOutputOnTerminal& state);

class error;

// Text the program writes over several lines on purpose: an error report, a
// catalogue text, a summary, a command's output. In the log file each line
// starts with a time stamp of its own, as every line of the file does, and
// the other control characters are escaped; the console, the summary and
// the capture get the text as it is.
class LogLines {
public:
    LogLines() = default;
    // A text the program made: its line feeds end lines.
    explicit LogLines(std::string_view text) { add(text); }

    // Appends a text the program made: its line feeds end lines.
    LogLines& add(std::string_view text);
    // Appends a text that may hold values (a line of an error): its line
    // feeds are escaped with every other control character.
    LogLines& addValue(std::string_view text);

    const std::string& shown() const { return shownText; }
    const std::string& forFile() const { return fileText; }

private:
    // Appends the text, in the file's form with the control characters that
    // `keep` refuses escaped.
    LogLines& append(std::string_view text, bool (*keep)(unsigned char));

    std::string shownText;
    std::string fileText;
};

// An error's message lines as getMessages() has them, each line of the error
// on a line of the log of its own: values in a line stay in that line.
LogLines errorMessages(const error& failure);

// One log statement: construct, insert values, end with the statement.
class LogRecord {
public:
    LogRecord(int level, int kind);
    ~LogRecord();
    LogRecord(const LogRecord&) = delete;
    LogRecord& operator=(const LogRecord&) = delete;

    // A value: in the log file every control character of it is escaped, so
    // that no value can start a line there. An empty text is written as
    // "~empty".
    void write(std::string_view text);
    // Text of the program's own: its line feeds end lines of the log file,
    // each next line with a time stamp of its own; its other control
    // characters are escaped there.
    void writeOwn(std::string_view text);
    // A command's output copied as it comes: in the log file only printable
    // ASCII and line feeds, each line with a time stamp of its own.
    void writeRaw(const char* bytes, size_t length);

    // A value of a record that reaches no sink is not even formatted. What
    // the program wrote itself (a text constant, a character, a manipulator,
    // LogLines) is its own text; everything else (a string, a pointer to
    // characters, a buffer, a format with its values, any other value) is a
    // value.
    template <std::size_t N>
    LogRecord& operator<<(const char (&text)[N]) {
        if (reached) writeOwn(std::string_view(text, strnlen(text, N)));
        return *this;
    }
    template <std::size_t N>
    LogRecord& operator<<(char (&text)[N]) {
        if (reached) write(std::string_view(text, strnlen(text, N)));
        return *this;
    }
    template <typename P, std::enable_if_t<std::is_same_v<P, const char*> || std::is_same_v<P, char*>, int> = 0>
    LogRecord& operator<<(P text) {
        if (reached) write(text == nullptr ? std::string_view() : std::string_view(text));
        return *this;
    }
    LogRecord& operator<<(char c) {
        if (reached) writeOwn(std::string_view(&c, 1));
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
    // An address, as a stream writes it: without this a pointer would
    // convert to bool and be written as "true".
    LogRecord& operator<<(const void* address) {
        if (!reached) return *this;
        std::ostringstream out;
        out << address;
        write(out.str());
        return *this;
    }
    LogRecord& operator<<(const boost::format& fmt) {
        if (reached) write(fmt.str());
        return *this;
    }
    LogRecord& operator<<(const LogLines& lines);
    LogRecord& operator<<(const std::vector<std::string>& list);
    LogRecord& operator<<(const std::list<std::string>& list);
    LogRecord& operator<<(std::ostream& (*manipulator)(std::ostream&));
    template <typename T, std::enable_if_t<!std::is_pointer_v<T> && !std::is_array_v<T>, int> = 0>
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
    // text is empty must still show "~empty", as write() does, and what the
    // writer appended is a value: escapeControlsFrom() it.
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
    // Whether the text written now reaches the log file (or the text held
    // for it).
    bool reachesFile() const;
    // `shown` to the console, the summary and the capture; `forFile`, the
    // form for the log file, there.
    void writeText(std::string_view shown, std::string_view forFile);
    void writeConsole(std::string_view text);
    void writeOthers(std::string_view text, std::string_view forFile);

    bool heldForRedraw() const;

    int level;
    int kind;
    bool reached;
    // The console text of an in-place record, written cut to the terminal's
    // width at the end: a line that wraps can't be drawn over.
    std::string held;
    std::unique_lock<std::recursive_mutex> lock;
};
