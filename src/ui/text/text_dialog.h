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
// broken input raises `userLostError()`. Both carry ERROR_FLAG_ENDS_DIALOG.
//
// What was typed before a question's prompt showed is thrown away: only
// keys pressed after it answer it.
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

    // Five line ends when the no-clear setting is on or TERM is not set,
    // else the "clear" command (its status ignored); then the header, a line
    // of 79 "=" (one less than the terminal's width where that is narrower)
    // and two line ends.
    void clearScreen(const std::string& header) const;
    // A page: the screen cleared and the header as clearScreen does them,
    // then the body, whose last line is the page's prompt (no line end);
    // every line fitted to the terminal. A page taller than the terminal is
    // shown a screenful at a time, each but the last ending with a line that
    // waits for Enter: its header is read before it scrolls away, and its
    // prompt stands last.
    void writePage(const std::string& header, const std::string& body) const;
    // Each line of the text broken at blanks to the width of the terminal on
    // standard output (a word wider than the terminal alone is cut), the
    // rest of a numbered item under its text; unchanged off a terminal.
    static std::string fitted(const std::string& text);
    // Writes the text fitted to the terminal, as the question that the
    // next askActionOrNumber's hint follows on its last line (a retry text,
    // the question of a setting's choices).
    void writeQuestion(const std::string& text) const;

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
    // an empty line gives the default action. Where the question before it
    // (the last line of a page, or writeQuestion's text) leaves no room for
    // the hint on the terminal's line, the hint starts the next line.
    Answer askActionOrNumber(const std::string& hint, char defaultAction) const;

    std::string askDomain(const std::string& prompt, const std::string& defaultValue) const;
    // A domain name or a dotted address.
    std::string askHostname(const std::string& prompt, const std::string& defaultValue) const;
    std::string askEmail(const std::string& prompt, const std::string& defaultValue) const;
    std::string askUrl(const std::string& prompt, const std::string& defaultValue) const;

    bool isDomain(const std::string& text) const;

    // error (2, 2, 1, 1) with err_user_lost: the terminal's input has ended.
    static error userLostError();

private:
    std::string readLine() const;
    void clearOnly() const;
    static std::string heading(const std::string& header);
    void showInScreenfuls(const std::string& page) const;
    void writePrompt(const std::string& prompt, const std::string& defaultValue) const;
    template <typename Accept>
    std::string askMatching(const std::string& prompt, const std::string& defaultValue, const char* errorKey,
                            Accept accept) const;
};
