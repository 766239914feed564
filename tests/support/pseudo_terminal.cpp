/*
 * Plays a scripted user against a child on a pseudo-terminal and collects what the terminal shows.
 * A single loop in the parent both reads the output and types the steps, so the child cannot stall
 * on a full terminal while a step is awaited. ProgramImage prepares an exec before the fork, for
 * children that are to become another program.
 */
#include "support/pseudo_terminal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/processes.h"

namespace wxtest {

ProgramImage::ProgramImage(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        // The "=" stays in the name, so that a given "PATH=" replaces only PATH and not a longer
        // name starting the same way.
        const std::string name = variable.substr(0, variable.find('=') + 1);
        const bool replaced = std::any_of(env.begin(), env.end(), [&name](const std::string& given) {
            return given.compare(0, name.size(), name) == 0;
        });
        if (!replaced) variables.push_back(variable);
    }
    variables.insert(variables.end(), env.begin(), env.end());
    strings = argv;
    strings.insert(strings.end(), variables.begin(), variables.end());
    // Pointers are taken only now that `strings` has its final size, since growing it would move
    // the texts. With two arguments, entries 0 and 1 go to the command line and the rest to the
    // environment.
    for (size_t i = 0; i < strings.size(); ++i) (i < argv.size() ? arguments : environment).push_back(strings[i].data());
    arguments.push_back(nullptr);
    environment.push_back(nullptr);
}

void ProgramImage::exec() const {
    // The first argument must be a path, as execve does not search PATH; it returns only on
    // failure.
    execve(arguments[0], arguments.data(), environment.data());
    _exit(127);
}

std::string onPseudoTerminal(int columns, const std::function<void()>& child, int* status,
                             const std::vector<TerminalStep>& script, int rows) {
    int master = -1;
    struct winsize size = {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return "forkpty failed";
    if (pid == 0) {
        child();
        // _exit does not flush stdio's buffers, so output still held there would be lost.
        fflush(stdout);
        fflush(stderr);
        _exit(0);
    }
    using Clock = std::chrono::steady_clock;
    std::string text;             // received so far, carriage returns dropped
    size_t step = 0;
    size_t searchFrom = 0;        // where the next step's text is looked for
    Clock::time_point stepStart = Clock::now();
    char buffer[4096];
    for (;;) {
        // Every step whose text has shown is typed at once.
        while (step < script.size() && text.find(script[step].after, searchFrom) != std::string::npos) {
            // Output seen so far cannot serve a later step: two steps that wait for the same
            // prompt need it shown twice. An empty text is found at once, even at the very end.
            searchFrom = text.size();
            writeAll(master, script[step].type);
            ++step;
            stepStart = Clock::now();
        }
        const bool waiting = step < script.size();
        const double left =
            kStepSeconds - std::chrono::duration<double>(Clock::now() - stepStart).count();
        if (waiting && left <= 0) {
            text += "\n[wxtest: no " + script[step].after + " within " + std::to_string(int(kStepSeconds)) + " s]\n";
            // The waitpid below then reports 128 + 9 = 137, unless the child had already ended.
            kill(pid, SIGKILL);
            break;
        }
        // The limit is rounded up by a millisecond: with 0.0004 s left, a plain cast gives 0 and
        // the loop would spin until time ran out.
        struct pollfd ready = {master, POLLIN, 0};
        // Without a step to wait for, the child's end (EIO) ends the loop.
        const int polled = poll(&ready, 1, waiting ? static_cast<int>(left * 1000) + 1 : -1);
        if (polled < 0 && errno == EINTR) continue;
        if (polled == 0) continue;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;   // EIO once the child has closed its side
        for (ssize_t i = 0; i < n; ++i)
            if (buffer[i] != '\r') text += buffer[i];
    }
    close(master);
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return text;
}

int widestLine(const std::string& text) {
    int column = 0, widest = 0;
    for (char c : text) {
        // "abc" with two backspaces and "d" goes through columns 3, 1 and 2, so the widest stays
        // 3. Any other character counts as one column, even one that a terminal draws wider.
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
