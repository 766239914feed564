#pragma once

#include <chrono>
#include <string>

namespace driver {

// How the copy that the service mode starts tells its starter whether its
// web interface came up: the starter hands it the write end of a pipe as
// descriptor kServiceStartFd, named by the environment variable
// kServiceStartVariable; the copy writes "ready" and a line feed once its
// socket listens and its web server serves, or "failed", a line feed and
// the reason, and closes its end. A copy that ends without a word closes it
// too.
constexpr int kServiceStartFd = 3;
extern const char* const kServiceStartVariable;

// The copy's side. Takes the descriptor the environment names, when it is
// a pipe, out of the environment and out of every program started later;
// nothing else runs so early that it could write there.
void takeServiceStartChannel();
// Each says its word once and closes the channel; nothing without one.
void reportServiceReady();
void reportServiceFailure(const std::string& reason);
// A process forked from the copy that is not the copy (its web server):
// closes its inherited end without a word, so the starter's wait ends with
// the copy.
void dropServiceStartChannel();

// The starter's side: what the copy said on the pipe's read end `fd`
// within `limit`.
struct ServiceStartReport {
    enum Outcome { READY, FAILED, SILENT } outcome = SILENT;
    std::string reason;  // FAILED: the copy's reason
};
ServiceStartReport awaitServiceStart(int fd, std::chrono::milliseconds limit);

} // namespace driver
