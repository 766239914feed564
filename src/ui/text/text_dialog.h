#pragma once

#include <string>
#include <vector>

class error;

// The terminal operations every text page of the wizard inherits beside its
// dialog base: the page header, questions with defaults, passwords, action
// letters and item numbers, the wait for Enter, and questions whose answers
// must match a pattern. Output goes to standard output; lines are read from
// standard input, passwords from the terminal with echo off.
//
// Every line read first looks for a recorded termination signal: Ctrl-C or
// a hang-up at any question ends the wizard with the cancellation error,
// not with "user lost" for the read the signal interrupted. An ended or
// broken input raises `userLostError()`.
//
// Wrong answers are never errors: the question writes its retry text and
// asks again, without limit.
class TextDialog {
public:
    struct Answer {
        int isNumber = 0;   // 1: the line was read as a number
        int number = 0;     // the number, or -1 beyond the range of an int
        char action = 0;    // the action letter in upper case; kLongWord for a word
    };
    // The action of an answer that began with a letter but was longer than one.
    static const char kLongWord = static_cast<char>(0xFF);
    // askInteger's "no default".
    static const int kNoDefault = -2147483647 - 1;

    // Five line ends when the no-clear setting is on, else the "clear"
    // command (its status ignored); then the header, a line of 79 "=" and
    // two line ends.
    void clearScreen(const std::string& header) const;

    // One line from the terminal without echo; echo is back on however the
    // read ends. An ended terminal input raises userLostError().
    std::string readPassword() const;
    // Asked twice until both answers agree; an empty first answer gives the
    // default when there is one.
    std::string askPassword(const std::string& prompt, const std::string& defaultValue) const;

    // The hint in the brackets of an action question: "b/q" without items,
    // "<actions>/1" for one, "<actions>/1-<count>" for more.
    std::string actionsWithNumbers(const std::string& actions, unsigned count) const;

    // Writes the message (also into the log) and waits for Enter. Input that
    // ends during the wait ends it; a stream that had failed before raises.
    void waitEnter(const std::string& message) const;

    // The line as typed, or the default for an empty line.
    std::string askText(const std::string& prompt, const std::string& defaultValue) const;
    std::string askFile(const std::string& prompt, const std::string& defaultValue, bool mustExist) const;
    // A 0-based index into the items; with fewer than two items 0, unasked.
    int askItemNumber(const std::string& title, const std::vector<std::string>& items, int defaultIndex) const;
    float askFloat(const std::string& prompt, float defaultValue) const;
    int askInteger(const std::string& prompt, int defaultValue) const;
    // Writes " [hint]: " (when the hint is not empty) and reads the answer;
    // an empty line gives the default action.
    Answer askActionOrNumber(const std::string& hint, char defaultAction) const;

    std::string askDomain(const std::string& prompt, const std::string& defaultValue) const;
    // A domain name or a dotted address.
    std::string askHostname(const std::string& prompt, const std::string& defaultValue) const;
    std::string askEmail(const std::string& prompt, const std::string& defaultValue) const;
    std::string askUrl(const std::string& prompt, const std::string& defaultValue) const;

    bool isDomain(const std::string& text) const;

    // error (4, 2, 1, 1) with err_user_lost: the terminal's input has ended.
    static error userLostError();

private:
    std::string readLine() const;
    void writePrompt(const std::string& prompt, const std::string& defaultValue) const;
    template <typename Accept>
    std::string askMatching(const std::string& prompt, const std::string& defaultValue, const char* errorKey,
                            Accept accept) const;
};
