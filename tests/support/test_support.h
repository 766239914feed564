#pragma once

#include <string>
#include <vector>

#include "tools/basics.h"

namespace wxtest {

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
