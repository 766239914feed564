#pragma once

#include <string>
#include <sys/types.h>

// Writes `content` into a new file beside `path` (mkstemp, so nobody can
// plant it in advance), gives it `mode` and renames it over `path`: readers
// see the old file or the whole new one, never a half-written one, and a link
// planted at `path` is replaced, not followed. Raises err_filewrite1 with the
// path and the system's reason.
void writeFileReplacing(const std::string& path, const std::string& content, mode_t mode);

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
