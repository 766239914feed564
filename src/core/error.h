#pragma once

#include <deque>
#include <set>
#include <sstream>
#include <string>

#include <boost/format.hpp>

// The one exception type of the system. An error carries message lines built
// from message keys, four codes that classify the failure and a set of flags
// for the top-level handlers. Values inserted with << join the last line.
class error {
public:
    error();
    error(int errorClass, int retry, int systemState, int support);
    virtual ~error();

    error(const error&) = default;
    error& operator=(const error&) = default;

    error& operator<<(const char* text);
    error& operator<<(const std::string& text);
    error& operator<<(char c);
    error& operator<<(int value);
    error& operator<<(const boost::format& fmt);
    template <typename T>
    error& operator<<(const T& value) {
        std::ostringstream out;
        out << value;
        return append(out.str());
    }

    // Opens a new last line; codes still 0 take the given values.
    error& addLine(int errorClass, int retry, int systemState, int support);
    // Opens a new first line (printed last); codes as addLine. What is
    // streamed after it still goes to the last line: the overload below
    // gives the new line its text.
    error& insertLine(int errorClass, int retry, int systemState, int support);
    error& insertLine(int errorClass, int retry, int systemState, int support, const std::string& text);
    error& addFlag(int flag);
    bool hasFlag(int flag) const { return flags.count(flag) != 0; }

    std::string className() const;
    // The lines from the last to the first, each ending in "\n".
    std::string getMessages() const;
    // The messages followed by the advice texts of the codes.
    std::string getReport() const;

    std::deque<std::string> lines;
    int errorClass;
    int retry;
    int systemState;
    int support;
    std::set<int> flags;

private:
    error& append(const std::string& text);
    void fillCodes(int errorClass, int retry, int systemState, int support);
};

// Flags known to the top-level handlers.
enum : int {
    ERROR_FLAG_NO_LOG_REPORT = 0,   // no "Error: " log line with the report
    ERROR_FLAG_NOT_A_FAULT = 1,     // no error report, no report utility
    // Raised at a question by the end of the input or by a cancellation: the
    // administrator has left, and no page may show it and go on.
    ERROR_FLAG_ENDS_DIALOG = 2,
    // Raised by a lock that another process holds: the caller may answer
    // "busy" where that is its answer.
    ERROR_FLAG_LOCK_HELD = 3,
};

// The internal error: "An internal error occured in wendrix, rev.<rev> <file>, line <n>."
// with the codes 3, 1, 1, 3. `where` is the source name the message names.
// Called directly only where the line is a fixed number that the support
// staff know the error by; elsewhere WX_INTERNAL_ERROR supplies the line.
error internalError(const std::string& where, int line);

// The internal error of the line it stands on, naming `where` (the file or
// class name the message shows).
#define WX_INTERNAL_ERROR(where) internalError((where), __LINE__)
