#include "driver/web_server_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/format.hpp>

#include "config/options.h"
#include "core/child_process.h"
#include "core/error.h"
#include "core/hostname.h"
#include "core/log.h"
#include "core/util.h"
#include "driver/service_start.h"
#include "messages/messages.h"
#include "reports/reporter.h"
#include "web/access_check.h"
#include "web/web_server.h"

namespace driver {

namespace {

// How long the installer waits for the child to listen. A child that ends
// before is a failed start; one still busy then is taken to be serving.
const int kStartWaitMs = 10000;

// The child's end of the pipe it reports on; closed on any way out of the
// child, so that the installer learns of a failed start at once.
int childReadyFd = -1;

void closeChildReadyFd() {
    if (childReadyFd >= 0) ::close(childReadyFd);
    childReadyFd = -1;
}

// One end of the pipe the child reports on.
class PipeEnd {
public:
    explicit PipeEnd(int fd = -1) : fd(fd) {}
    ~PipeEnd() { reset(); }
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;
    int get() const { return fd; }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

private:
    int fd;
};

// The child's whole life; never returns into the installer's code.
[[noreturn]] void runChild(pid_t installer, int readyFd, const std::string& certificate, const std::string& protocols,
                           const std::string& ciphers, const std::string& secret) {
    // The installer's termination handlers only set its cancellation flag:
    // the child must end by these signals.
    for (const int number : {SIGINT, SIGHUP, SIGTERM, SIGQUIT}) std::signal(number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A killed installer takes its web server along, which frees the port.
    // The signal comes when the thread that forked ends: the driver's main
    // thread, which owns this handle until the end.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != installer) _exit(0);
    // The service mode's starter waits for the installer's word, not ours.
    dropServiceStartChannel();
    // A fatal start-up error of the server ends the child through exit():
    // the pipe closes before anything else runs at exit.
    childReadyFd = readyFd;
    std::atexit(closeChildReadyFd);
    // Handed over in memory: the environment lost it before the fork.
    if (!secret.empty()) setWebSecret(secret);
    int status = 1;
    try {
        status = runWebServer(WebServerProcess::kPort, certificate, protocols, ciphers, nullptr, [] {
            const char ready = '1';
            if (::write(childReadyFd, &ready, 1) != 1) {
                // The installer stopped waiting; it looks at the child itself.
            }
            closeChildReadyFd();
        });
    } catch (...) {
    }
    // Nothing of the installer's state may be torn down by this copy of it.
    _exit(status);
}

enum class StartReport { LISTENING, ENDING, SILENT };

// What the child reports: that it listens, or (closing the pipe without a
// word) that it is on its way out; nothing when it is still busy after the
// wait.
StartReport waitForListening(int readyFd) {
    pollfd ready{readyFd, POLLIN, 0};
    int n;
    do {
        n = ::poll(&ready, 1, kStartWaitMs);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return StartReport::SILENT;
    char byte = 0;
    ssize_t got;
    do {
        got = ::read(readyFd, &byte, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? StartReport::LISTENING : StartReport::ENDING;
}

// Waits at most `wait` until the child `pid` has ended (without reaping
// it); whether it has.
bool waitForEnd(pid_t pid, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    PipeEnd handle(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno != EINTR)
            return true;
        if (info.si_pid == pid) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (handle.get() >= 0) {
            // The descriptor becomes readable when the process ends.
            pollfd ended{handle.get(), POLLIN, 0};
            ::poll(&ended, 1, static_cast<int>(left.count()));
        } else {
            // Kernels without process descriptors: look again shortly.
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
        }
    }
}

} // namespace

std::string webInterfaceUrl(bool tls) {
    return std::string(tls ? "https://" : "http://") + getHostNameOrAddress() + ":" +
           std::to_string(WebServerProcess::kPort) + "/";
}

WebServerProcess::WebServerProcess(const Options& options) : options(options) {
    start();
    try {
        showUrl();
    } catch (...) {
        // The handle is not complete, so its destructor will not run.
        stop();
        throw;
    }
}

WebServerProcess::~WebServerProcess() {
    try {
        stop();
    } catch (...) {
    }
}

void WebServerProcess::start() {
    const std::string certificate = options.sslCertificate;
    const std::string protocols = options.sslProtocols;
    const std::string ciphers = options.sslCiphers;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw error(0, 0, 0, 0) << "can't fork";
    PipeEnd readEnd(fds[0]);
    PipeEnd writeEnd(fds[1]);
    // The one-time secret is the web server's alone: taken out of the
    // environment (and out of its memory, which the child would inherit and
    // /proc shows) before the fork.
    const std::string secret = takeEnv("WEB_SECRET");
    const pid_t installer = getpid();
    const pid_t pid = fork();
    if (pid < 0) throw error(0, 0, 0, 0) << "can't fork";
    if (pid == 0) runChild(installer, writeEnd.get(), certificate, protocols, ciphers, secret);

    child = pid;
    writeEnd.reset();
    LogRecord(2, LOG_LINE) << "DEBUG: web server PID: " << child;
    const StartReport report = waitForListening(readEnd.get());
    if (report == StartReport::LISTENING) return;
    if (report == StartReport::SILENT && running()) return;
    if (report == StartReport::ENDING) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        child = -1;
    }
    throw error(4, 2, 1, 2) << "Can't start build-in web-server";
}

void WebServerProcess::stop(int signal) {
    if (child <= 0) return;
    ::kill(child, signal);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    LogRecord(2, LOG_LINE) << "DEBUG: web server PID=" << child << " was stopped.";
    child = -1;
}

bool WebServerProcess::stop(std::chrono::milliseconds wait) {
    if (child <= 0) return true;
    ::kill(child, SIGTERM);
    if (!waitForEnd(child, wait)) return false;
    pid_t got;
    do {
        got = ::waitpid(child, nullptr, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return false;
    LogRecord(2, LOG_LINE) << "DEBUG: web server PID=" << child << " was stopped.";
    child = -1;
    return true;
}

bool WebServerProcess::running() {
    if (child <= 0) return false;
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(child, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return true;
    LogRecord(1, LOG_LINE) << "Warning: the web server (PID " << child << ") has ended"
                           << (got > 0 && WIFEXITED(status) ? ", exit status " + std::to_string(WEXITSTATUS(status))
                               : got > 0 && WIFSIGNALED(status) ? ", signal " + std::to_string(WTERMSIG(status))
                                                                 : std::string());
    child = -1;
    return false;
}

void WebServerProcess::showUrl() {
    const std::string url = webInterfaceUrl(!options.sslCertificate.empty());
    if (options.openBrowser && std::getenv("DISPLAY") != nullptr) executeProgram({"xdg-open", url}, false, true);
    if (Reporter::xmlOutput)
        std::cout << Reporter(Reporter::STATUS_OK, "") << std::flush;
    else
        LogRecord(0, LOG_LINE) << LogLines((boost::format(Messages::get("goto_webinterface_url")) % url).str());
    // The browser takes over the dialogue.
    Log::consoleLevel = -1;
}

} // namespace driver
