/*
 * Forks a child that runs the body and sends its text, or the exception's, through a pipe; the
 * parent reads to the end, reaps the child and checks its status.
 */
#include "support/forked_call.h"

#include <cerrno>
#include <exception>
#include <stdexcept>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wxtest {

std::string forkedCall(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(fds[0]);
        std::string text;
        try {
            text = body();
        } catch (const std::exception& e) {
            text = std::string("exception: ") + e.what();
        } catch (...) {
            text = "exception: unknown";
        }
        const char* data = text.data();
        size_t left = text.size();
        while (left > 0) {
            const ssize_t n = write(fds[1], data, left);
            if (n <= 0) break;
            data += n;
            left -= static_cast<size_t>(n);
        }
        // _exit leaves out the exit handlers and stdio buffers that the child copied from the test
        // process.
        _exit(0);
    }
    // With this copy left open, the read loop would wait for an end that never comes.
    close(fds[1]);
    std::string result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    // Reaping comes after reading, since a child with more text than the pipe holds blocks until
    // it is read.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return result;
}

bool becomeNobody() {
    const gid_t group = 65534;
    // The user changes last, because the group calls need the privilege that it gives up.
    return setgroups(1, &group) == 0 && setresgid(group, group, group) == 0 && setresuid(65534, 65534, 65534) == 0;
}

} // namespace wxtest
