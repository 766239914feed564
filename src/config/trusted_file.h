#pragma once

#include <string>

// Reading configuration files that may change what the installer trusts (the
// source, signature checks, settings). Such a file is used only when the file
// and the directory that holds it belong to the effective user and neither is
// writable by group or others; otherwise another account could have put its
// own settings there.
struct TrustedFile {
    enum Status {
        READ,        // content holds the whole file
        UNTRUSTED,   // exists, but fails the ownership or mode check; reason says why
        OPEN_FAILED, // could not be opened or read; errorNumber holds errno
    };
    Status status = OPEN_FAILED;
    std::string content;
    std::string reason;
    int errorNumber = 0;
    // Whether the file (of whatever kind) and its directory belong to the
    // effective user and neither is writable by group or others: what is
    // there is the user's own doing.
    bool guarded = false;
};

// Opens the file, checks the opened file (fstat) and its directory, and reads
// the whole file.
TrustedFile readTrustedFile(const std::string& path);

// Tells the user (log level 0) that a file is skipped, and why.
void warnUntrustedFile(const std::string& path, const std::string& reason);
