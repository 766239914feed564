/*
 * Repairs process-wide state taken over from the starter: standard descriptors, signal handling
 * and the search path. The functions don't depend on each other, and none reports a failure to its
 * caller.
 */
#include "core/inherited_state.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

void reserveStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        // Only EBADF means the descriptor is closed; after any other outcome it is left alone.
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is taken, which is this one: the lower
        // ones are open by now.
        int taken = open("/dev/null", O_RDONLY);
        if (taken < 0) taken = open("/", O_RDONLY | O_DIRECTORY);
        if (taken >= 0 && taken != fd) {
            dup2(taken, fd);
            close(taken);
        }
    }
}

void resetInheritedSignals() {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction current = {};
    if (sigaction(SIGCHLD, nullptr, &current) != 0) return;
    // Either setting alone makes the system discard children's exit statuses, so one is enough to
    // restore the default.
    if (current.sa_handler != SIG_IGN && (current.sa_flags & SA_NOCLDWAIT) == 0) return;
    struct sigaction defaults = {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    sigaction(SIGCHLD, &defaults, nullptr);
}

void keepAbsoluteSearchPath() {
    const char* variable = std::getenv("PATH");
    if (variable == nullptr) return;
    std::string kept;
    bool dropped = false;
    std::istringstream entries(variable);
    for (std::string entry; std::getline(entries, entry, ':');) {
        if (entry.empty() || entry[0] != '/') {
            dropped = true;
            continue;
        }
        // "/usr/bin:.::/bin" becomes "/usr/bin:/bin", in the same order.
        kept += (kept.empty() ? "" : ":") + entry;
    }
    // getline gives no entry for a final ":" or for an empty PATH.
    const std::string whole(variable);
    // For "/bin:" the loop sees just "/bin", so the empty last entry has to be noticed here.
    if (whole.empty() || whole.back() == ':') dropped = true;
    if (!dropped) return;
    if (kept.empty())
        unsetenv("PATH");
    else
        setenv("PATH", kept.c_str(), 1);
}
