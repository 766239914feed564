#include "backend/webui_transport.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <tinyxml.h>

#include "backend/backend_protocol.h"
#include "backend/protocol_log.h"
#include "core/error.h"
#include "core/log.h"
#include "core/progress.h"
#include "core/unique_fd.h"

const char* const WebUiTransport::kSocketPath = "/tmp/wendrix_webui_socket";

namespace {

using Clock = std::chrono::steady_clock;

// Where a frame's header ends and how long its payload is, once known.
struct FrameCheck {
    enum State { INCOMPLETE, COMPLETE, BAD } state = INCOMPLETE;
    std::string problem;
    std::size_t payloadStart = 0;
    std::size_t count = 0;
};

// Blanks before the length are allowed, but not without end.
constexpr std::size_t kMaxHeader = 64;
// Digits of the largest count a 32-bit reader takes.
constexpr std::size_t kMaxDigits = 10;

// The header: optional white space, the decimal count, one separator byte
// (a line feed from every writer of ours); then exactly `count` bytes.
FrameCheck checkFrame(const std::string& received) {
    FrameCheck check;
    std::size_t at = 0;
    while (at < received.size() && std::isspace(static_cast<unsigned char>(received[at]))) ++at;
    if (at == received.size()) {
        if (received.size() > kMaxHeader) check.state = FrameCheck::BAD, check.problem = "no length before the payload";
        return check;
    }
    const std::size_t digits = at;
    std::size_t count = 0;
    while (at < received.size() && std::isdigit(static_cast<unsigned char>(received[at]))) {
        if (at - digits == kMaxDigits) break;
        count = count * 10 + static_cast<std::size_t>(received[at] - '0');
        ++at;
    }
    if (at == digits) {
        check.state = FrameCheck::BAD;
        check.problem = "no length before the payload";
        return check;
    }
    const bool tooLong = at < received.size() && std::isdigit(static_cast<unsigned char>(received[at]));
    if (tooLong || count > WebUiTransport::kMaxFrame) {
        check.state = FrameCheck::BAD;
        check.problem = "the length " + received.substr(digits, at - digits) + (tooLong ? "..." : "") +
                        " is above the limit of " + std::to_string(WebUiTransport::kMaxFrame) + " bytes";
        return check;
    }
    // The separator has not arrived yet.
    if (at == received.size()) return check;
    check.payloadStart = at + 1;
    check.count = count;
    const std::size_t payload = received.size() - check.payloadStart;
    if (payload == count) check.state = FrameCheck::COMPLETE;
    if (payload > count) {
        check.state = FrameCheck::BAD;
        check.problem = "more bytes than the length " + std::to_string(count);
    }
    return check;
}

error systemError(const char* what, int number) { return error(4, 2, 1, 2) << what << std::strerror(number); }

struct sockaddr_un socketAddress() {
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, WebUiTransport::kSocketPath, sizeof address.sun_path - 1);
    return address;
}

// The user id of the process at the other end of a connected Unix socket;
// -1 when the system does not say.
// Waits until the descriptor is ready for `events`; false when the deadline
// passed first.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        struct pollfd p = {fd, events, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left, 60000)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return true;   // the read or write then reports it
    }
}

long peerUid(int fd) {
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return -1;
    return static_cast<long>(credentials.uid);
}

class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : previous(umask(mask)) {}
    ~UmaskScope() { umask(previous); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t previous;
};

} // namespace

// The process's transport: in the backend the listening socket, the client
// being served and its bytes so far.
class WebUiTransport::tcp {
public:
    tcp(int mode, const Limits& limits);
    ~tcp();
    tcp(const tcp&) = delete;
    tcp& operator=(const tcp&) = delete;

    void waitRequest();
    std::string getRequest();
    // `forLog` is the text as the log may show it.
    void sendAnswer(const std::string& text, const std::string& forLog);
    std::string roundTrip(const std::string& request);

private:
    void listen();
    void accept();
    // Reads what the client sent; true when its frame is complete.
    bool readChunk();
    void drop(const char* why);
    void writeToClient(const std::string& text);

    Limits limits;
    UniqueFd listenSocket;
    UniqueFd clientSocket;
    std::string received;
    Clock::time_point clientDeadline;
    // The socket file this object made, and in which process: a forked copy
    // of the backend (the web server) never removes it, and a file another
    // process put there later is not ours to remove.
    pid_t owner = -1;
    dev_t socketDevice = 0;
    ino_t socketInode = 0;
};

WebUiTransport::tcp::tcp(int mode, const Limits& limits_) : limits(limits_) {
    if (mode == BACKEND) listen();
}

WebUiTransport::tcp::~tcp() {
    clientSocket = UniqueFd();
    if (!listenSocket.valid()) return;
    if (const int failure = listenSocket.close())
        LogRecord(0, LOG_LINE) << "ERROR: close WebUiTransport socket: " << std::strerror(failure);
    struct stat st;
    if (getpid() == owner && lstat(kSocketPath, &st) == 0 && st.st_dev == socketDevice && st.st_ino == socketInode)
        unlink(kSocketPath);
}

void WebUiTransport::tcp::listen() {
    listenSocket = UniqueFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listenSocket.valid()) throw systemError("BackendProtocol: create socket failed: ", errno);
    // A file left by a crashed installer goes; a directory stays and makes
    // the bind fail. unlink never follows a symbolic link.
    struct stat st;
    if (lstat(kSocketPath, &st) == 0 && !S_ISDIR(st.st_mode) && unlink(kSocketPath) != 0 && errno != ENOENT)
        throw systemError("BackendProtocol: bind socket failed: ", errno);
    const struct sockaddr_un address = socketAddress();
    {
        UmaskScope onlyOwner(077);
        if (bind(listenSocket.get(), reinterpret_cast<const struct sockaddr*>(&address), sizeof address) != 0)
            throw systemError("BackendProtocol: bind socket failed: ", errno);
    }
    // What the front end will connect to must be the socket just made, for
    // root alone.
    if (lstat(kSocketPath, &st) != 0) throw systemError("BackendProtocol: bind socket failed: ", errno);
    if (!S_ISSOCK(st.st_mode) || st.st_uid != 0 || (st.st_mode & 07777) != 0700)
        throw systemError("BackendProtocol: bind socket failed: ", EPERM);
    owner = getpid();
    socketDevice = st.st_dev;
    socketInode = st.st_ino;
    if (::listen(listenSocket.get(), 2) != 0) throw systemError("BackendProtocol: listen on socket failed: ", errno);
}

void WebUiTransport::tcp::drop(const char* why) {
    LogRecord(2, LOG_LINE) << "WebUiTransport: client dropped: " << why;
    clientSocket = UniqueFd();
    received.clear();
}

void WebUiTransport::tcp::accept() {
    UniqueFd client(accept4(listenSocket.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client.valid()) {
        LogRecord(0, LOG_LINE) << "ERROR: in accept webui client: " << std::strerror(errno);
        return;
    }
    const long uid = peerUid(client.get());
    if (uid != 0) {
        LogRecord(0, LOG_LINE) << "WARNING: web UI client of user id " << uid << " refused";
        return;
    }
    // An answer the client does not read ends as a failed write, not a hang.
    const auto millis = limits.perClient.count();
    struct timeval bound = {static_cast<time_t>(millis / 1000), static_cast<suseconds_t>(millis % 1000 * 1000)};
    setsockopt(client.get(), SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    clientSocket = std::move(client);
    clientDeadline = Clock::now() + limits.perClient;
}

bool WebUiTransport::tcp::readChunk() {
    char buffer[4096];
    const ssize_t n = read(clientSocket.get(), buffer, sizeof buffer);
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) return false;
        // A connection that failed once is not read again: it would fail
        // the same way on every pass.
        LogRecord(0, LOG_LINE) << "ERROR: read xml_command to buf: " << std::strerror(errno);
        drop("read failed");
        return false;
    }
    if (n == 0) {
        drop("closed before its request was complete");
        return false;
    }
    received.append(buffer, static_cast<std::size_t>(n));
    const FrameCheck check = checkFrame(received);
    if (check.state == FrameCheck::COMPLETE) return true;
    if (check.state == FrameCheck::BAD) {
        // Told why, then closed: waiting for more could only end in the
        // client's time limit or a buffer without bound.
        BackendProtocol refusal;
        refusal.startAnswer();
        refusal.sendError("Bad request frame: " + check.problem, "internal");
        const std::string text = printCompact(refusal.getAnswer());
        sendAnswer(text, text);
        received.clear();
    }
    return false;
}

void WebUiTransport::tcp::waitRequest() {
    if (!listenSocket.valid()) throw WX_INTERNAL_ERROR("WebUiTransport");
    // The previous request got no answer: its client learns it by the close.
    clientSocket = UniqueFd();
    received.clear();
    for (;;) {
        const bool serving = clientSocket.valid();
        auto wait = limits.silence;
        // Whether the wait ends at the client's deadline rather than after
        // the silence: then its end drops the client. Asking the clock again
        // would not do: the wait is whole milliseconds, cut short of the
        // deadline, so poll may return a fraction of one before it.
        bool clientsTime = false;
        if (serving) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(clientDeadline - Clock::now());
            if (left <= wait) {
                wait = std::max(std::chrono::milliseconds(0), left);
                clientsTime = true;
            }
        }
        // Only the client while one is served: a second connection waits in
        // the listen queue, and its readiness must not wake us in a loop.
        struct pollfd watched = {serving ? clientSocket.get() : listenSocket.get(), POLLIN, 0};
        const int ready = poll(&watched, 1, static_cast<int>(wait.count()));
        if (ready < 0) {
            if (errno != EINTR) throw error(4, 1, 1, 2) << "select: " << std::strerror(errno);
            checkCancel();
            continue;
        }
        if (ready == 0) {
            if (clientsTime) {
                drop("no complete request in time");
                continue;
            }
            throw WebUiTransport::timeout();
        }
        if (serving) {
            if (readChunk()) return;
            continue;
        }
        if (watched.revents & POLLIN) {
            accept();
            continue;
        }
        LogRecord(1, LOG_LINE) << "WARNING: what's going on here???";
    }
}

std::string WebUiTransport::tcp::getRequest() {
    const FrameCheck check = checkFrame(received);
    if (check.state != FrameCheck::COMPLETE) throw WX_INTERNAL_ERROR("WebUiTransport");
    return received.substr(check.payloadStart);
}

void WebUiTransport::tcp::writeToClient(const std::string& text) {
    const std::string bytes = frame(text);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // No SIGPIPE from a client that went away.
        const ssize_t n = send(clientSocket.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            LogRecord(0, LOG_LINE) << "ERROR: write to xml_fd: " << std::strerror(errno);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (const int failure = clientSocket.close()) LogRecord(0, LOG_LINE) << "ERROR: close xml_fd: " << std::strerror(failure);
}

void WebUiTransport::tcp::sendAnswer(const std::string& text, const std::string& forLog) {
    if (!clientSocket.valid()) {
        LogRecord(0, LOG_LINE) << "Warning: XML answer is already sent (try to send '" << forLog << "'";
        return;
    }
    writeToClient(text);
}

std::string WebUiTransport::tcp::roundTrip(const std::string& request) {
    UniqueFd connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!connection.valid()) throw systemError("BackendProtocol: create socket failed: ", errno);
    const struct sockaddr_un address = socketAddress();
    if (connect(connection.get(), reinterpret_cast<const struct sockaddr*>(&address), sizeof address) != 0)
        throw systemError("Can't connect to backend: ", errno);
    // Whoever listens there gets our request only when it is the installer
    // (root), not a listener another user put into /tmp.
    if (peerUid(connection.get()) != 0) throw systemError("Can't connect to backend: ", EPERM);
    // The whole request, however the socket takes it; then the answer until
    // the backend closes. A backend that stops answering costs a page the
    // answer limit, not the web server for ever.
    const auto deadline = Clock::now() + limits.answer;
    const std::string bytes = frame(request);
    for (std::size_t done = 0; done < bytes.size();) {
        if (!waitFor(connection.get(), POLLOUT, deadline)) throw systemError("Can't write request portion: ", ETIMEDOUT);
        const ssize_t n = send(connection.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) throw systemError("Can't write request portion: ", n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
    // A buffer of this call: `received` belongs to the backend's side, and
    // both sides may use this object at once (a test serves the requests on
    // another thread of the same process).
    std::string answer;
    for (;;) {
        if (!waitFor(connection.get(), POLLIN, deadline)) throw systemError("Can't read backend answer: ", ETIMEDOUT);
        char buffer[4096];
        const ssize_t n = read(connection.get(), buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) throw systemError("Can't read backend answer: ", errno);
        if (n == 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    if (answer.empty()) throw WX_INTERNAL_ERROR("WebUiTransport");
    const FrameCheck check = checkFrame(answer);
    if (check.payloadStart == 0) throw WX_INTERNAL_ERROR("WebUiTransport");
    std::string payload = answer.substr(check.payloadStart);
    if (const int failure = connection.close()) throw systemError("Can't close connection: ", failure);
    return payload;
}

namespace {

// The process-wide transport and the number of handles on it. Plain
// pointers: a forked copy that ends with exit() must not delete (and so
// unlink) anything on its way out.
WebUiTransport::tcp* current = nullptr;
int users = 0;

WebUiTransport::tcp& transport() {
    if (current == nullptr) throw WX_INTERNAL_ERROR("WebUiTransport");
    return *current;
}

} // namespace

WebUiTransport::WebUiTransport(int mode, const Limits& limits) {
    if (current == nullptr) current = new tcp(mode, limits);
    ++users;
}

WebUiTransport::~WebUiTransport() {
    if (--users > 0) return;
    delete current;
    current = nullptr;
}

void WebUiTransport::waitRequest() { transport().waitRequest(); }

std::string WebUiTransport::getRequest() { return transport().getRequest(); }

void WebUiTransport::sendAnswer(const TiXmlDocument& answer) {
    tcp& self = transport();
    const TiXmlElement* root = answer.RootElement();
    if (root != nullptr) LogRecord(3, LOG_LINE) << "answer sent: " << printedForLog(*root);
    self.sendAnswer(printCompact(answer), printedForLog(answer));
}

std::string WebUiTransport::roundTrip(const std::string& request) { return transport().roundTrip(request); }

std::string WebUiTransport::frame(const std::string& payload) {
    return std::to_string(payload.size()) + "\n" + payload;
}

WebUiTransport::FrameState WebUiTransport::frameState(const std::string& received) {
    switch (checkFrame(received).state) {
    case FrameCheck::COMPLETE: return FRAME_COMPLETE;
    case FrameCheck::BAD: return FRAME_BAD;
    default: return FRAME_INCOMPLETE;
    }
}
