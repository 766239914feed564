#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace wxtest {

// A scratch directory below /tmp (private to the test process), removed with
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

struct RunResult {
    int status = -1;        // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs a program (no shell) with the given input on standard input and
// collects its output. `env` entries "NAME=value" are added to the environment.
RunResult run(const std::vector<std::string>& argv, const std::string& input = "",
              const std::vector<std::string>& env = {});

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content, mode_t mode = 0644);
bool exists(const std::string& path);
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

// The built program and the test data folder.
std::string binaryPath();
std::string dataPath(const std::string& name);

} // namespace wxtest
