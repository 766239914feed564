#include "support/pseudo_terminal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wxtest {

std::string onPseudoTerminal(int columns, const std::function<void()>& child, int* status) {
    int master = -1;
    struct winsize size = {};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return "forkpty failed";
    if (pid == 0) {
        child();
        fflush(stdout);
        fflush(stderr);
        _exit(0);
    }
    std::string seen;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;   // EIO once the child has closed its side
        seen.append(buffer, static_cast<size_t>(n));
    }
    close(master);
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    std::string text;
    for (char c : seen)
        if (c != '\r') text += c;
    return text;
}

int widestLine(const std::string& text) {
    int column = 0, widest = 0;
    for (char c : text) {
        if (c == '\n')
            column = 0;
        else if (c == '\b')
            column = column > 0 ? column - 1 : 0;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            widest = std::max(widest, ++column);
    }
    return widest;
}

} // namespace wxtest
