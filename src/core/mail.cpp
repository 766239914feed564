#include "core/mail.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "core/log.h"
#include "messages/messages.h"

namespace {

// A recipient goes to the mail command as one argument after "--"; still, an
// address that looks like an option or holds separators or control
// characters is not an address anyone configured on purpose.
bool isSafeRecipient(const std::string& recipient) {
    if (recipient.empty() || recipient[0] == '-') return false;
    for (unsigned char c : recipient) {
        if (c == ' ' || c == '\t' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

void closeQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}

// Writes all of `data` to the pipe. A reader that goes away must not kill the
// installer with SIGPIPE: the signal is blocked for this thread while
// writing, and one it raised is taken back before the mask is restored.
bool writeAllToPipe(int fd, const std::string& data) {
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;

    bool complete = true;
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            complete = false;
            if (errno == EPIPE && !alreadyPending) {
                const struct timespec noWait = {0, 0};
                sigtimedwait(&pipeSignal, nullptr, &noWait);
            }
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return complete;
}

struct RunOutcome {
    bool started = false;        // false: the command could not be started at all
    bool inputComplete = false;  // the whole input reached the command
    int status = -1;             // raw wait status
};

// Runs the argument vector (no shell) with `input` on its standard input and
// waits for it. This is the one place of this file that starts a process; it
// is meant to move onto the shared child-process runner once that exists.
RunOutcome runWithInput(const std::vector<std::string>& argv, const std::string& input) {
    RunOutcome outcome;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    int toChild[2] = {-1, -1};
    int execFailure[2] = {-1, -1};
    if (pipe2(toChild, O_CLOEXEC) != 0) return outcome;
    if (pipe2(execFailure, O_CLOEXEC) != 0) {
        closeQuietly(toChild[0]);
        closeQuietly(toChild[1]);
        return outcome;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        for (int fd : {toChild[0], toChild[1], execFailure[0], execFailure[1]}) closeQuietly(fd);
        return outcome;
    }
    if (pid == 0) {
        // Child: only redirect and exec. The close-on-exec pipe tells the
        // parent why an exec failed; a successful exec closes it unseen.
        dup2(toChild[0], STDIN_FILENO);
        signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execvp(args[0], args.data());
        const int reason = errno;
        (void)!::write(execFailure[1], &reason, sizeof reason);
        _exit(127);
    }
    closeQuietly(toChild[0]);
    closeQuietly(execFailure[1]);

    int reason = 0;
    ssize_t got;
    do {
        got = ::read(execFailure[0], &reason, sizeof reason);
    } while (got < 0 && errno == EINTR);
    closeQuietly(execFailure[0]);
    outcome.started = got != static_cast<ssize_t>(sizeof reason);
    if (outcome.started) outcome.inputComplete = writeAllToPipe(toChild[1], input);
    closeQuietly(toChild[1]);

    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    outcome.status = waited == pid ? status : -1;
    if (!outcome.started) errno = reason;
    return outcome;
}

// Writes piece by piece, without building new texts: this also runs when
// memory has run out.
void reportNotStarted(const std::string& recipient, const std::string& subject, const std::string& body) {
    std::fputs("Can't run mail command, mail not sent.\n", stderr);
    std::fputs("Mail cmd failed: mail -s '", stderr);
    std::fwrite(subject.data(), 1, subject.size(), stderr);
    std::fputs("' -- ", stderr);
    std::fwrite(recipient.data(), 1, recipient.size(), stderr);
    std::fputs("\nThe body of mail:\n", stderr);
    std::fwrite(body.data(), 1, body.size(), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

} // namespace

void sendMail(const std::string& recipient, const std::string& subject, const std::string& body) {
    try {
        if (!isSafeRecipient(recipient)) {
            LogRecord(2, LOG_LINE) << "sendMail: the recipient address is not usable as one mail address";
            LogRecord(1, LOG_LINE) << Messages::get("err_send_mail");
            return;
        }
        const RunOutcome outcome = runWithInput({"mail", "-s", subject, "--", recipient}, body);
        if (!outcome.started) {
            reportNotStarted(recipient, subject, body);
            return;
        }
        // A command that stopped reading before the end did not send the report.
        if (!outcome.inputComplete || outcome.status != 0) LogRecord(1, LOG_LINE) << Messages::get("err_send_mail");
    } catch (...) {
        // Out of memory on the way out: at least keep the report.
        reportNotStarted(recipient, subject, body);
    }
}
