#pragma once

#include <string>

// A file that mkstemp creates from `pattern` (ending in "XXXXXX") with mode
// 0600 and that is removed when the object goes; failures to remove are
// ignored. Raises err_filewrite1 when it cannot be created or written, or,
// with a `failure` text, (4, 1, 1, 2) with that text and the system's reason.
class TemporaryFile {
public:
    TemporaryFile(const std::string& pattern, const std::string& content, const std::string& failure = std::string());
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return name; }
    // Leaves the file in place (it then outlives the object).
    void keep() { kept = true; }

private:
    std::string name;
    bool kept = false;
};
