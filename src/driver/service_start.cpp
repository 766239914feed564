#include "driver/service_start.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/spawn.h"
#include "core/util.h"
#include "core/whole_io.h"

namespace driver {

const char* const kServiceStartVariable = "WX_SERVICE_START_FD";

namespace {

// The copy's end of the pipe; -1 when this process has none (any run but
// the service mode's copy, or once the word is said).
int channel = -1;

// A reason is for one message: a bound keeps a runaway text out of it.
constexpr std::size_t kMaxReason = 4096;

void say(const std::string& text) {
    if (channel < 0) return;
    // A failed write means the starter stopped waiting (killed with its
    // terminal, interrupted, or done waiting): nobody to tell. The word is
    // lost, and the copy goes on serving rather than end on the broken pipe.
    spawn::ignoreBrokenPipe();
    (void)writeAll(channel, text);
    dropServiceStartChannel();
}

} // namespace

void takeServiceStartChannel() {
    const std::string named = getEnv(kServiceStartVariable);
    if (named.empty()) return;
    unsetEnv(kServiceStartVariable);
    if (named != std::to_string(kServiceStartFd)) return;
    // Only the pipe the starter made: a variable set by hand must not make
    // us write into whatever descriptor 3 is.
    struct stat st;
    if (fstat(kServiceStartFd, &st) != 0 || !S_ISFIFO(st.st_mode)) return;
    if (fcntl(kServiceStartFd, F_SETFD, FD_CLOEXEC) != 0) return;
    channel = kServiceStartFd;
}

void reportServiceReady() { say("ready\n"); }

void reportServiceFailure(const std::string& reason) { say("failed\n" + reason.substr(0, kMaxReason)); }

void dropServiceStartChannel() {
    if (channel >= 0) ::close(channel);
    channel = -1;
}

ServiceStartReport awaitServiceStart(int fd, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    std::string said;
    ServiceStartReport report;
    for (;;) {
        if (said.rfind("ready\n", 0) == 0) {
            report.outcome = ServiceStartReport::READY;
            return report;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return report;
        pollfd readable{fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return report;
        char buffer[1024];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0 && said.size() < kMaxReason + 16) {
            said.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n > 0) continue;
        // The copy closed its end: it said what it had to say, or ended
        // without a word.
        if (said.rfind("failed\n", 0) == 0) {
            report.outcome = ServiceStartReport::FAILED;
            report.reason = said.substr(7);
        }
        return report;
    }
}

} // namespace driver
