#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

// A run of one of the Debian package tools (apt-get, apt-cache, dpkg,
// debconf-set-selections) from an argument vector: no shell sees the words,
// and the tool's environment (non-interactive front end, C locale) is set in
// the child only, never in the installer.
class AptTool {
public:
    explicit AptTool(std::vector<std::string> argv);

    AptTool& arg(const std::string& word);
    AptTool& args(const std::vector<std::string>& words);
    // One more variable of the child's environment.
    AptTool& env(const std::string& name, const std::string& value);

    const std::vector<std::string>& argv() const { return words; }
    // The run as a shell would take it, for logs and reports.
    std::string text() const;

    // Runs the tool to its end and gives its exit code. Raises for a failure
    // to start, a signal and a cancellation during the run (the tool gets
    // SIGINT, and ends once a running dpkg has finished); other exit codes
    // are the caller's. The installer's secrets (kHiddenFromScripts) stay
    // out of the tool's environment, and so out of the packages' scripts. Absent streams go to a
    // buffer that is thrown away.
    int run(bool echo, std::ostream* output = nullptr, std::ostream* errorOutput = nullptr) const;

    // The standard output split into lines of at most 4095 characters, each
    // trimmed at both ends; standard error is dropped. A non-zero exit code
    // raises (4, 2, 2, 2) "Error in execution of '<tool>'".
    std::vector<std::string> outputLines() const;

private:
    std::vector<std::string> words;
    std::vector<std::pair<std::string, std::string>> environment;
};

// The lines of a text as a line reader of 4096 bytes gives them: pieces of
// at most 4095 characters, each with its line break when it had one.
std::vector<std::string> linePieces(const std::string& text);
