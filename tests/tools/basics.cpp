/*
 * Wraps POSIX calls for scratch directories, whole-file access and running commands. At the centre
 * is run, which starts a program on three pipes, feeds and drains them in one poll loop and
 * returns its status; runChecked turns a status other than 0 into an exception. Files that cannot
 * be opened, read or written raise std::runtime_error, but a program that cannot start is reported
 * as status 127. The working directory and, during run, the handling of SIGPIPE are changed for
 * the whole process, so other threads see both.
 */
#include "tools/basics.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

namespace wxtest {

TempDir::TempDir() {
    char pattern[] = "/tmp/wxtest.XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a string literal.
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error(std::string("mkdtemp: ") + strerror(errno));
    dir = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports failure without throwing, which a destructor must not do,
    // least of all while a failed test unwinds.
    boost::system::error_code ec;
    boost::filesystem::remove_all(dir, ec);
}

// The old directory is stored before the change. If the change throws, no object exists and there
// is nothing to restore.
WorkingDirectory::WorkingDirectory(const std::string& path) : previous(boost::filesystem::current_path().string()) {
    boost::filesystem::current_path(path);
}

WorkingDirectory::~WorkingDirectory() {
    boost::system::error_code ec;
    boost::filesystem::current_path(previous, ec);
}

RunResult run(const std::vector<std::string>& argv, const std::string& input, const std::vector<std::string>& env) {
    int in[2], out[2], err[2];
    // O_CLOEXEC closes all six ends in the child at exec, while the dup2 copies on 0, 1 and 2 stay
    // open. Otherwise the child would hold the write end of its own input and never see its end.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& added : env) {
            // The length includes the '=', so "PATH=/x" compares five characters and replaces PATH
            // but not PATHEXT. Every entry needs its '=': without one the length wraps to 0 and
            // each inherited variable counts as replaced.
            const auto nameLength = added.find('=') + 1;
            replaced = replaced || entry.compare(0, nameLength, added, 0, nameLength) == 0;
        }
        if (!replaced) environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    // posix_spawn, not fork and exec: a sanitized test process maps a great
    // deal of shadow memory, and a fork copies (and the exec then tears
    // down) its page tables, which cost more than most of the commands run.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec. Resetting SIGPIPE lets the program end as usual
    // when its reader goes away, even if the caller ignores the signal.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        // As the shell reports a command it cannot start.
        RunResult failed;
        failed.status = 127;
        failed.err = std::string("exec ") + args[0] + ": " + strerror(spawned) + "\n";
        return failed;
    }
    // The child's ends must be closed here: a write end still open in this process would keep the
    // reads below from reaching the end of the output.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    RunResult result;
    size_t written = 0;
    int inFd = in[1];
    // Without input the program sees the end at once. Otherwise writes must not block: a program
    // stuck on a full output pipe would wait for us while we waited for it to read.
    if (input.empty()) { close(inFd); inFd = -1; }
    else fcntl(inFd, F_SETFL, O_NONBLOCK);
    struct sigaction ignore = {}, old = {};
    // A program may end without reading its input; the write then fails with EPIPE and does not
    // kill this process. The old handling is restored after the loop.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    bool outOpen = true, errOpen = true;
    // Only the two outputs decide the end, not the input or the program's exit. A background
    // process that inherited an output keeps the loop running until it closes it too.
    while (outOpen || errOpen) {
        struct pollfd fds[3];
        int n = 0;
        int iOut = -1, iErr = -1, iIn = -1;
        if (outOpen) { fds[n] = {out[0], POLLIN, 0}; iOut = n++; }
        if (errOpen) { fds[n] = {err[0], POLLIN, 0}; iErr = n++; }
        if (inFd >= 0) { fds[n] = {inFd, POLLOUT, 0}; iIn = n++; }
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        char buf[65536];
        // Any event leads to a read, as a hang-up can come without POLLIN; the read then returns 0
        // and marks the stream closed.
        if (iOut >= 0 && fds[iOut].revents) {
            ssize_t r = read(out[0], buf, sizeof buf);
            if (r > 0) result.out.append(buf, r); else outOpen = false;
        }
        if (iErr >= 0 && fds[iErr].revents) {
            ssize_t r = read(err[0], buf, sizeof buf);
            if (r > 0) result.err.append(buf, r); else errOpen = false;
        }
        if (iIn >= 0 && fds[iIn].revents) {
            ssize_t w = write(inFd, input.data() + written, input.size() - written);
            if (w > 0) written += w;
            // Closing after the last byte gives the program its end of input; a failed write gives
            // up the rest.
            if (w < 0 || written == input.size()) { close(inFd); inFd = -1; }
        }
    }
    if (inFd >= 0) close(inFd);
    sigaction(SIGPIPE, &old, nullptr);
    close(out[0]);
    close(err[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // Exit status 3 stays 3, and a program killed by signal 9 gives 137, as in the shell.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

RunResult runChecked(const std::vector<std::string>& argv, const std::string& input, const std::vector<std::string>& env) {
    RunResult result = run(argv, input, env);
    if (result.status == 0) return result;
    std::string line;
    for (const std::string& arg : argv) line += (line.empty() ? "" : " ") + arg;
    throw std::runtime_error(line + " failed with status " + std::to_string(result.status) + ": " + result.err +
                             result.out);
}

std::string readFile(const std::string& path) {
    // Read straight into a string of the file's size: a string stream grows
    // and copies its buffer over and over, which under the sanitizers made
    // reading a program's binary cost seconds.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot read " + path);
    struct stat info;
    std::string content;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) content.reserve(static_cast<size_t>(info.st_size));
    char block[65536];
    for (;;) {
        // Files that grow while they are read (logs) and those that stat
        // cannot size (/proc) are read to their end all the same.
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got > 0) {
            content.append(block, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        // Saved first because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (got < 0) throw std::runtime_error("cannot read " + path + ": " + strerror(error));
        return content;
    }
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    // exists does not follow links, so a dangling symlink passes here and readFile then throws.
    if (!exists(path)) return lines;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void writeFile(const std::string& path, const std::string& content, mode_t mode) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + strerror(errno));
    size_t done = 0;
    while (done < content.size()) {
        ssize_t w = ::write(fd, content.data() + done, content.size() - done);
        if (w <= 0) { ::close(fd); throw std::runtime_error("write failed: " + path); }
        done += w;
    }
    // open applies the umask and ignores the mode for a file that already exists. With umask 077 a
    // new 0755 file would come out as 0700; fchmod sets the exact bits.
    fchmod(fd, mode);
    ::close(fd);
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string replacedEvery(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again: "a" to "aa" turns "aba" into "aabaa".
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace wxtest
