#pragma once

#include <string>
#include <vector>

// One small resource (a product icon) fetched into memory in a single
// attempt. An error page is returned like any other body. Raises `error`:
// "err_no_space2" for a body over 1 MiB, "err_pkg_dwnld" for a failed
// transfer (an unreachable host, a server that stalls, a URL that is not
// http:// or https://). A "file://" URL is read only with `localFiles`: the
// URL comes from a catalogue, which may read the machine's files only when
// it lies there itself.
std::vector<char> downloadUrl(const std::string& url, bool localFiles = false);

// How long downloadUrl waits. Process-wide; tests shorten them.
struct DownloadUrlLimits {
    long connectSeconds = 30;
    long lowSpeedBytes = 500;     // slower than this ...
    long lowSpeedSeconds = 30;    // ... for this long fails the transfer
};
DownloadUrlLimits& downloadUrlLimits();
