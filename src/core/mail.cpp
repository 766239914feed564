#include "core/mail.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include "core/error.h"
#include "core/log.h"
#include "core/spawn.h"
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
// waits for it.
RunOutcome runWithInput(const std::vector<std::string>& argv, const std::string& input) {
    RunOutcome outcome;
    spawn::Process child;
    try {
        child = spawn::Process(spawn::Command(argv).pipeToChild(STDIN_FILENO));
    } catch (const error&) {
        return outcome;     // the caller reports it on standard error
    }
    outcome.started = true;
    UniqueFd toChild = child.takeEnd(STDIN_FILENO);
    outcome.inputComplete = writeAllToPipe(toChild.get(), input);
    toChild.close();
    const std::optional<int> status = child.wait();
    outcome.status = status ? *status : -1;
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
