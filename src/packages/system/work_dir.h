#pragma once

#include <string>

// The installer's private directory for intermediate files (the records of
// the installed rpm packages, diagnostic dumps): the log file's directory
// when a log file is open there and only its owner, the effective user, can
// enter it; otherwise a new directory made with mkdtemp below /tmp (mode
// 0700). Chosen once per process; "" when no directory could be made, with
// the system's error number in `failure` when given.
const std::string& privateWorkDirectory(int* failure = nullptr);

// Opens (creating or truncating) a file of the private directory for
// writing with mode 0600, never through a symbolic link. -1 on failure,
// with errno set.
int openPrivateFileForWriting(const std::string& path);
// Opens a file of the private directory for reading, never through a
// symbolic link. -1 on failure, with errno set.
int openPrivateFileForReading(const std::string& path);
