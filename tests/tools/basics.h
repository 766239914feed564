#pragma once

// Scratch directories, files and commands: what the tests and the sample
// source generator share. Nothing here depends on the test framework.

#include <string>
#include <vector>

#include <sys/types.h>

namespace wxtest {

// A scratch directory below /tmp (the test process has a /tmp of its own), removed with
// its whole tree when the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return dir; }
    std::string operator/(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};

// The process's working directory for the scope of the object.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::string previous;
};

struct RunResult {
    int status = -1;        // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs a program (no shell) with the given input on standard input and
// collects its output. `env` entries "NAME=value" are added to the environment.
RunResult run(const std::vector<std::string>& argv, const std::string& input = "",
              const std::vector<std::string>& env = {});

// The same, for commands that must succeed: any other exit status raises
// std::runtime_error with the command line and what it printed.
RunResult runChecked(const std::vector<std::string>& argv, const std::string& input = "",
                     const std::vector<std::string>& env = {});

std::string readFile(const std::string& path);
// The file's lines without their line ends; none for a missing file.
std::vector<std::string> readLines(const std::string& path);
void writeFile(const std::string& path, const std::string& content, mode_t mode = 0644);
bool exists(const std::string& path);
// The text with every occurrence of `from` replaced (`from` not empty).
std::string replacedEvery(std::string text, const std::string& from, const std::string& to);

} // namespace wxtest
