#pragma once

#include <string>
#include <vector>

#include "messages/messages.h"
#include "tools/basics.h"

namespace wxtest {

// The permission bits of the path itself (a link is not followed), -1 when it is missing.
int modeOf(const std::string& path);

// Sends standard error (file descriptor 2) into a file while it exists.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    // Everything written to standard error since the capture started.
    std::string text() const;

private:
    int saved;
    std::string file;
};

// The current run describes the running system afresh: no overrides, and
// the description made again, with the overrides then set, on its next use.
void describeSystemAfresh();

// The declaration the program's XML documents start with.
inline const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// The catalogue's text of a message key.
inline std::string text(const char* key) { return Messages::get(key); }

// Whether the text holds the part.
inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// How often `part` stands in `text`, overlapping ones counted.
inline std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A mode in which the test program does the work of one of the installer's
// helper processes instead of running its cases. The installer starts such
// a helper by running its own executable again with the mode's word first
// (argv[1]); code under test that runs inside a test program starts the
// test program, which must then act as that helper. A test folder that
// needs one registers the same entry the installer's main runs, as a
// namespace-scope object.
class ProgramMode {
public:
    typedef int (*Entry)(int argc, char** argv);
    ProgramMode(const char* word, Entry entry);
    // The entry of the mode the command line asks for, or null.
    static Entry of(int argc, char** argv);
};

// The built program and the test data folder.
std::string binaryPath();
std::string dataPath(const std::string& name);

} // namespace wxtest
