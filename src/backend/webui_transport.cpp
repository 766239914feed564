#include "backend/webui_transport.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <tinyxml.h>

#include "backend/backend_protocol.h"
#include "backend/protocol_log.h"
#include "core/error.h"
#include "core/fileops.h"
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

// The user id of the process at the other end of a connected Unix socket;
// -1 when the system does not say.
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

const char* entryKind(mode_t mode) {
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISREG(mode)) return "a file";
    if (S_ISFIFO(mode)) return "a FIFO";
    return "a special file";
}

// Frees the socket path for a socket of ours. A socket of root's there was
// left by an installer that ended without removing it; anything else was
// put there by someone else and goes with a warning (the sticky bit of the
// directory gives way to root). A directory goes with what it holds, removed
// with its owner's rights alone: root following its owner's links or mounts
// could reach anything. Bounded: an entry that keeps coming back stays.
void clearSocketPath() {
    const std::string path = WebUiTransport::kSocketPath;
    for (int attempt = 0; attempt < 8; ++attempt) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return;
            throw systemError("BackendProtocol: bind socket failed: ", errno);
        }
        if (!S_ISSOCK(st.st_mode) || st.st_uid != 0)
            LogRecord(1, LOG_LINE) << "Warning: " << path << " was " << entryKind(st.st_mode) << " of user id "
                                   << st.st_uid
                                   << ", not the installer's socket; it is removed and the installer's own takes its place";
        if (!S_ISDIR(st.st_mode)) {
            if (unlink(path.c_str()) != 0 && errno != ENOENT)
                throw systemError("BackendProtocol: bind socket failed: ", errno);
            return;
        }
        std::string leftAt;
        const fileops::OwnedRemoval removal = fileops::removeOwnedBy(path, st.st_uid, st.st_gid, &leftAt);
        // Gone meanwhile, or another's in its place: look again.
        if (removal == fileops::OwnedRemoval::notTheirs) continue;
        if (removal == fileops::OwnedRemoval::failed)
            throw systemError("BackendProtocol: bind socket failed: ", EPERM);
        if (!leftAt.empty()) LogRecord(1, LOG_LINE) << "Warning: " << leftAt << " could not be removed entirely";
        return;
    }
    throw systemError("BackendProtocol: bind socket failed: ", EEXIST);
}

} // namespace

// The process's transport: in the backend the listening socket, the clients
// whose requests are still arriving, the one being answered and its bytes.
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
    // A client whose request has not arrived whole. Each is read as its
    // bytes come, apart from the others, so that a slow or silent one holds
    // up nobody; it is dropped at its deadline.
    struct Pending {
        UniqueFd socket;
        std::string received;
        Clock::time_point deadline;
        bool complete = false;
    };
    // Requests are answered one at a time; beyond this many clients waiting
    // for theirs to be complete, the oldest makes room for a new one.
    static constexpr std::size_t kMaxPending = 16;

    void listen();
    void accept();
    // Reads what the client sent; a bad frame is answered. Why the client
    // is to be dropped, or null while it stays.
    const char* readChunk(Pending& client);
    // Makes the first client whose request is complete the one answered.
    bool takeComplete();
    void dropDue(Clock::time_point now);
    void drop(std::size_t index, const char* why);
    void interrupted();
    static void writeTo(int fd, const std::string& text);

    Limits limits;
    UniqueFd listenSocket;
    std::vector<Pending> pending;
    UniqueFd clientSocket;
    std::string received;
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
    pending.clear();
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
    const struct sockaddr_un address = socketAddress();
    // Someone who can write /tmp may put an entry back between our removal
    // and the bind: a few tries, each removing it again.
    for (int attempt = 1;; ++attempt) {
        clearSocketPath();
        int bound;
        {
            UmaskScope onlyOwner(077);
            bound = bind(listenSocket.get(), reinterpret_cast<const struct sockaddr*>(&address), sizeof address);
        }
        if (bound == 0) break;
        if (errno != EADDRINUSE || attempt == 3) throw systemError("BackendProtocol: bind socket failed: ", errno);
    }
    // What the front end will connect to must be the socket just made, for
    // root alone.
    struct stat st;
    if (lstat(kSocketPath, &st) != 0) throw systemError("BackendProtocol: bind socket failed: ", errno);
    if (!S_ISSOCK(st.st_mode) || st.st_uid != 0 || (st.st_mode & 07777) != 0700)
        throw systemError("BackendProtocol: bind socket failed: ", EPERM);
    owner = getpid();
    socketDevice = st.st_dev;
    socketInode = st.st_ino;
    if (::listen(listenSocket.get(), 2) != 0) throw systemError("BackendProtocol: listen on socket failed: ", errno);
}

void WebUiTransport::tcp::drop(std::size_t index, const char* why) {
    LogRecord(2, LOG_LINE) << "WebUiTransport: client dropped: " << why;
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
}

void WebUiTransport::tcp::dropDue(Clock::time_point now) {
    for (std::size_t i = pending.size(); i-- > 0;)
        if (!pending[i].complete && pending[i].deadline <= now) drop(i, "no complete request in time");
}

void WebUiTransport::tcp::accept() {
    UniqueFd client(accept4(listenSocket.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!client.valid()) {
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            LogRecord(0, LOG_LINE) << "ERROR: in accept webui client: " << std::strerror(errno);
        return;
    }
    const long uid = peerUid(client.get());
    if (uid != 0) {
        LogRecord(0, LOG_LINE) << "WARNING: web UI client of user id " << uid << " refused";
        return;
    }
    if (pending.size() >= kMaxPending) {
        // A client whose whole request is in is served on this pass; the
        // oldest one still sending makes room, or else the newcomer waits
        // outside.
        const auto oldest = std::find_if(pending.begin(), pending.end(), [](const Pending& p) { return !p.complete; });
        if (oldest == pending.end()) {
            LogRecord(2, LOG_LINE) << "WebUiTransport: client refused: every place holds a whole request";
            return;
        }
        drop(static_cast<std::size_t>(oldest - pending.begin()), "too many clients waiting, the oldest sending goes");
    }
    pending.push_back(Pending{std::move(client), std::string(), Clock::now() + limits.perClient});
}

const char* WebUiTransport::tcp::readChunk(Pending& client) {
    char buffer[4096];
    const ssize_t n = read(client.socket.get(), buffer, sizeof buffer);
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return nullptr;
        // A connection that failed once is not read again: it would fail
        // the same way on every pass.
        LogRecord(0, LOG_LINE) << "ERROR: read xml_command to buf: " << std::strerror(errno);
        return "read failed";
    }
    if (n == 0) return "closed before its request was complete";
    client.received.append(buffer, static_cast<std::size_t>(n));
    const FrameCheck check = checkFrame(client.received);
    if (check.state == FrameCheck::COMPLETE) client.complete = true;
    if (check.state != FrameCheck::BAD) return nullptr;
    // Told why, then closed: waiting for more could only end in the
    // client's time limit or a buffer without bound.
    BackendProtocol refusal;
    refusal.startAnswer();
    refusal.sendError("Bad request frame: " + check.problem, "internal");
    writeTo(client.socket.get(), printCompact(refusal.getAnswer()));
    return "bad request frame";
}

bool WebUiTransport::tcp::takeComplete() {
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (!pending[i].complete) continue;
        clientSocket = std::move(pending[i].socket);
        received = std::move(pending[i].received);
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        // The answer goes out with a blocking write; one the client does
        // not read ends as a failed write, not a hang.
        const int flags = fcntl(clientSocket.get(), F_GETFL);
        if (flags >= 0) fcntl(clientSocket.get(), F_SETFL, flags & ~O_NONBLOCK);
        const auto millis = limits.perClient.count();
        struct timeval bound = {static_cast<time_t>(millis / 1000), static_cast<suseconds_t>(millis % 1000 * 1000)};
        setsockopt(clientSocket.get(), SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
        return true;
    }
    return false;
}

// A signal interrupted the wait. A termination signal ends the wait for the
// caller to decide (an installation may have to stop first); otherwise the
// cancellation point.
void WebUiTransport::tcp::interrupted() {
    drainTerminationNotifier();
    if (terminationSignalReceived() != 0) throw WebUiTransport::interrupted();
    checkCancel();
}

void WebUiTransport::tcp::waitRequest() {
    if (!listenSocket.valid()) throw WX_INTERNAL_ERROR("WebUiTransport");
    // The previous request got no answer: its client learns it by the close.
    clientSocket = UniqueFd();
    received.clear();
    for (;;) {
        if (takeComplete()) return;
        // The wait ends at the silence, or at the earliest client deadline
        // when that comes first; whether it does is decided here, not by
        // asking the clock after the wait: the wait is whole milliseconds,
        // cut short of the deadline, so poll may return a fraction of one
        // before it.
        auto wait = limits.silence;
        bool clientsTime = false;
        const Clock::time_point now = Clock::now();
        for (const Pending& client : pending) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(client.deadline - now);
            if (left > wait) continue;
            wait = std::max(std::chrono::milliseconds(0), left);
            clientsTime = true;
        }
        std::vector<struct pollfd> watched;
        watched.push_back({listenSocket.get(), POLLIN, 0});
        for (const Pending& client : pending) watched.push_back({client.socket.get(), POLLIN, 0});
        const int notifier = terminationNotifier();
        if (notifier >= 0) watched.push_back({notifier, POLLIN, 0});
        const int ready = poll(watched.data(), watched.size(), static_cast<int>(wait.count()));
        if (ready < 0) {
            if (errno != EINTR) throw error(4, 1, 1, 2) << "select: " << std::strerror(errno);
            interrupted();
            continue;
        }
        if (ready == 0) {
            if (!clientsTime) throw WebUiTransport::timeout();
            dropDue(Clock::now() + std::chrono::milliseconds(1));
            continue;
        }
        if (notifier >= 0 && (watched.back().revents & POLLIN) != 0) {
            interrupted();
            continue;
        }
        // From the last to the first: a client that leaves takes its slot
        // with it, and the slots before it stay where they are.
        for (std::size_t i = pending.size(); i-- > 0;) {
            if (watched[i + 1].revents == 0) continue;
            if (const char* why = readChunk(pending[i])) drop(i, why);
        }
        dropDue(Clock::now());
        if ((watched[0].revents & POLLIN) != 0) accept();
    }
}

std::string WebUiTransport::tcp::getRequest() {
    const FrameCheck check = checkFrame(received);
    if (check.state != FrameCheck::COMPLETE) throw WX_INTERNAL_ERROR("WebUiTransport");
    return received.substr(check.payloadStart);
}

void WebUiTransport::tcp::writeTo(int fd, const std::string& text) {
    const std::string bytes = frame(text);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // No SIGPIPE from a client that went away.
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            LogRecord(0, LOG_LINE) << "ERROR: write to xml_fd: " << std::strerror(errno);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
}

void WebUiTransport::tcp::sendAnswer(const std::string& text, const std::string& forLog) {
    if (!clientSocket.valid()) {
        LogRecord(0, LOG_LINE) << "Warning: XML answer is already sent (try to send '" << forLog << "'";
        return;
    }
    writeTo(clientSocket.get(), text);
    if (const int failure = clientSocket.close()) LogRecord(0, LOG_LINE) << "ERROR: close xml_fd: " << std::strerror(failure);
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
