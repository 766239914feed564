#pragma once

// The message data files (src/messages/*.texts and src/messages/locales/
// *.texts), one per catalogue: the build generates each fill function's
// table from its file (tools/message_tables.cpp), and the catalogue tests
// read the same files.
//
// One entry a line: the key, a tab (or blanks) and the text in double
// quotes. A line that starts with a tab (or blanks) and a quoted piece
// continues the text of the entry above. In the quotes \n is a line feed,
// \t a tab, \" a double quote, \\ a backslash and \uXXXX the character of
// that hex code; every other character stands as it is. Lines that begin
// with # are comments, empty lines are skipped.

#include <string>
#include <vector>

struct MessageFileEntry {
    std::string key;
    std::string text;
    int line = 0;   // the line the entry starts on
};

struct MessageFile {
    std::vector<MessageFileEntry> entries;   // in the order of the file
    // "<name>:<line>: <what is wrong>", one per fault; an entry with a fault
    // is left out of `entries`.
    std::vector<std::string> problems;
};

// Reads the content of a data file; `name` begins each problem.
MessageFile parseMessageFile(const std::string& content, const std::string& name);

// Reads the quoted text that starts at `at` of the line into `text`: the
// empty text when it is well formed and nothing but blanks follow it, else
// what is wrong.
std::string readQuotedText(const std::string& line, size_t at, std::string& text);
