// An attack on the running web interface from raw sockets, as a hostile peer
// on the network would make it, run by hand in a sanitizer build (no ctest
// case; it starts in the test sandbox as every test program does, and its one
// case is the attack):
//
//   B/tests/fuzz/web_peer_attack SEED COUNT WORKDIR
//   B/tests/fuzz/web_peer_attack table WORKDIR [ROW...]
//
// SIGTERM to the attack process, or a file WORKDIR/stop, ends the attack
// after the case that runs. WX_ATTACK_VERBOSE=1 shows each case as it runs.
//
// A case starts the built program in web mode over a ProgramWorld (HTTPS
// with its own certificate, or plain HTTP with --without-ssl), sometimes
// with its web server's open-file limit lowered below its connection table,
// and for a while lets one to three hostile moves run at once from their own
// loopback addresses, while the administrator (curl, from 127.0.0.1) logs
// in with root's password, loads the pages, downloads the log and posts a
// job command with the form's token, round after round. The moves:
// connections up to and past the server's table (held, or made and dropped
// as fast as they go), headers or a body a byte a second, TLS handshakes
// left half done, clients that ask for large answers and never read them or
// read a little now and then, connections reset in the middle of an answer,
// malformed and odd requests (a table of them, chosen by the seed), the
// session's and the form token's misuse, and failed logins from one address
// or from many.
//
// A case is a finding when: an administrator's round takes longer than its
// bound or is refused while the moves run, or the round after them fails;
// the web server ends, leaves a sanitizer report, or holds far more memory
// after the moves than before; a request is answered with a file of the
// system, or a page or an action is served without a valid session (an
// action without the session's token); a request is neither answered nor
// closed in time; the installer does not end when asked, or something of the
// case still runs after it.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "driver/browser_walk.h"
#include "driver/fuzz/attack_cases.h"
#include "driver/program_world.h"
#include "support/installer_runs.h"
#include "support/private_host.h"
#include "support/sandbox.h"
#include "support/test_support.h"

namespace {

using wxtest::contains;
using SteadyClock = std::chrono::steady_clock;

const char kSanitizerLogs[] = "/tmp/wx-web-peer-sanitizers";
constexpr int kPort = wxtest::BrowserWalk::kPort;
// How long an administrator's step may take while the moves run.
constexpr int kStepSeconds = 10;
// How long the moves run.
constexpr int kPhaseSeconds = 14;
// The web server's memory may grow by this much over a case (the
// sanitizer's quarantine of freed blocks included).
constexpr long kMemoryGrowthKb = 600 * 1024;

// ---------------------------------------------------------------------------
// A raw connection of the peer, plain or TLS.

SSL_CTX* clientContext() {
    static SSL_CTX* context = [] {
        SSL_CTX* made = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_verify(made, SSL_VERIFY_NONE, nullptr);
        return made;
    }();
    return context;
}

void setTimeouts(int fd, double seconds) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(seconds);
    tv.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(tv.tv_sec)) * 1e6);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// A TCP connection to the web server from the loopback address `source`,
// or -1 when it is not made within two seconds.
int connectFrom(const std::string& source) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(kPort);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        (connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)) {
        close(fd);
        return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    if (poll(&p, 1, 2000) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    setTimeouts(fd, 5);
    return fd;
}

class PeerSocket {
public:
    // Connects from `source`; over TLS the handshake is made too unless
    // `handshake` is false.
    PeerSocket(const std::string& source, bool tls, bool handshake = true) : sock(connectFrom(source)) {
        if (sock < 0 || !tls || !handshake) return;
        ssl = SSL_new(clientContext());
        SSL_set_fd(ssl, sock);
        if (SSL_connect(ssl) != 1) {
            ERR_clear_error();
            SSL_free(ssl);
            ssl = nullptr;
            close(sock);
            sock = -1;
        }
    }
    ~PeerSocket() { drop(); }
    PeerSocket(const PeerSocket&) = delete;
    PeerSocket& operator=(const PeerSocket&) = delete;

    bool ok() const { return sock >= 0; }
    int fd() const { return sock; }

    // Sends the bytes as they are; false when the connection refused them.
    bool send(const std::string& bytes) {
        if (sock < 0) return false;
        std::size_t at = 0;
        while (at < bytes.size()) {
            const int n = ssl != nullptr ? SSL_write(ssl, bytes.data() + at, static_cast<int>(bytes.size() - at))
                                         : static_cast<int>(::send(sock, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL));
            if (n <= 0) {
                ERR_clear_error();
                return false;
            }
            at += static_cast<std::size_t>(n);
        }
        return true;
    }

    // What arrives until the server closes, `limit` bytes came, or nothing
    // came for `seconds`. `closed` tells whether the server closed.
    std::string receive(double seconds, std::size_t limit, bool* closed = nullptr) {
        std::string got;
        if (closed != nullptr) *closed = false;
        if (sock < 0) return got;
        setTimeouts(sock, seconds);
        char buffer[16384];
        while (got.size() < limit) {
            const std::size_t want = std::min(sizeof buffer, limit - got.size());
            const int n = ssl != nullptr ? SSL_read(ssl, buffer, static_cast<int>(want))
                                         : static_cast<int>(::recv(sock, buffer, want, 0));
            if (n > 0) {
                got.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            const bool timedOut = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
                                  (ssl == nullptr || SSL_get_error(ssl, n) == SSL_ERROR_WANT_READ ||
                                   SSL_get_error(ssl, n) == SSL_ERROR_SYSCALL);
            ERR_clear_error();
            if (closed != nullptr) *closed = !timedOut;
            break;
        }
        return got;
    }

    // Whether the server has closed the connection (without reading what
    // may wait).
    bool closedByServer() const {
        if (sock < 0) return true;
        pollfd p{sock, POLLRDHUP, 0};
        return poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }

    // Closes with a reset instead of an orderly end.
    void reset() {
        if (sock < 0) return;
        const linger hard{1, 0};
        setsockopt(sock, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        drop();
    }

private:
    void drop() {
        if (ssl != nullptr) SSL_free(ssl);
        ssl = nullptr;
        if (sock >= 0) close(sock);
        sock = -1;
    }

    int sock;
    SSL* ssl = nullptr;
};

// The status of the first answer in `reply`, 0 when there is none.
int statusOf(const std::string& reply) {
    if (reply.rfind("HTTP/1.", 0) != 0 || reply.size() < 12) return 0;
    return std::atoi(reply.c_str() + 9);
}

bool isLoginPage(const std::string& reply) { return contains(reply, "name=\"password\""); }

// ---------------------------------------------------------------------------
// What the moves and the administrator share: the administrator's cookies
// (the current one and those an earlier login replaced), its form token,
// and the findings.

struct Shared {
    bool tls = false;
    std::atomic<bool> stopping{false};
    std::mutex lock;
    std::string cookie;
    std::string token;
    std::vector<std::string> oldCookies;
    std::vector<wxtest::AttackFinding> findings;
    std::map<std::string, long> counts;  // what the moves did, for the case's line

    void add(const std::string& kind, const std::string& detail) {
        const std::lock_guard<std::mutex> hold(lock);
        for (const auto& f : findings)
            if (f.kind == kind) return;  // one of a kind a case
        findings.push_back({kind, detail.substr(0, 3000)});
    }
    void count(const std::string& what, long n = 1) {
        const std::lock_guard<std::mutex> hold(lock);
        counts[what] += n;
    }
    std::string currentCookie() {
        const std::lock_guard<std::mutex> hold(lock);
        return cookie;
    }
    std::string currentToken() {
        const std::lock_guard<std::mutex> hold(lock);
        return token;
    }
    std::string staleCookie() {
        const std::lock_guard<std::mutex> hold(lock);
        return oldCookies.empty() ? std::string() : oldCookies.back();
    }
};

// Sleeps up to `seconds`, less when the moves are asked to stop.
void pause(const Shared& shared, double seconds) {
    const auto until = SteadyClock::now() + std::chrono::duration<double>(seconds);
    while (!shared.stopping && SteadyClock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

std::string request(const std::string& method, const std::string& path, const std::string& cookie = "",
                    const std::string& body = "", const std::string& extra = "") {
    std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(kPort) + "\r\n";
    if (!cookie.empty()) text += "Cookie: sessionID=" + cookie + "\r\n";
    text += extra;
    if (method == "POST")
        text += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n";
    return text + "\r\n" + body;
}

// One request on a connection of its own: the answer as far as the server
// sent it before it closed or went quiet for `seconds`.
struct Exchange {
    bool connected = false;
    bool closed = false;
    std::string reply;
};

Exchange exchange(const std::string& source, bool tls, const std::string& text, double seconds = 15) {
    Exchange result;
    PeerSocket peer(source, tls);
    if (!peer.ok()) return result;
    result.connected = true;
    peer.send(text);
    // A kept-alive connection goes quiet after its answers; one that has
    // said nothing yet is given the rest of `seconds`.
    result.reply = peer.receive(std::min(seconds, 2.0), 4 << 20, &result.closed);
    if (result.reply.empty() && !result.closed && seconds > 2)
        result.reply = peer.receive(seconds - 2, 4 << 20, &result.closed);
    return result;
}

// ---------------------------------------------------------------------------
// The administrator: curl from 127.0.0.1, each step bounded.

std::string baseUrl(bool tls) { return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(kPort); }

wxtest::RunResult curl(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"curl", "-sS", "-k", "-i", "--http1.1", "--max-time", std::to_string(kStepSeconds)};
    argv.insert(argv.end(), args.begin(), args.end());
    return wxtest::run(argv);
}

// What follows the first `key` in the text up to `end`, "" when the key is
// not there.
std::string valueAfter(const std::string& text, const std::string& key, char end) {
    const auto at = text.find(key);
    if (at == std::string::npos) return std::string();
    const auto start = at + key.size();
    return text.substr(start, text.find(end, start) - start);
}

std::string setCookieOf(const std::string& reply) { return valueAfter(reply, "Set-Cookie: sessionID=", ';'); }

std::string tokenOf(const std::string& page) { return valueAfter(page, "name=\"csrf_token\" value=\"", '"'); }

// One round of the administrator; "" when every step was served, else what
// failed.
std::string administratorRound(Shared& shared) {
    const std::string base = baseUrl(shared.tls);
    const auto timed = [](const std::vector<std::string>& args, double& seconds) {
        const auto start = SteadyClock::now();
        wxtest::RunResult result = curl(args);
        seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
        return result;
    };
    double took = 0;
    const wxtest::RunResult first = timed({base + "/"}, took);
    const std::string fresh = setCookieOf(first.out);
    if (first.status != 0 || !isLoginPage(first.out) || fresh.empty())
        return "the login page (" + std::to_string(took) + " s, curl " + std::to_string(first.status) + "): " +
               first.err + first.out.substr(0, 600);
    const wxtest::RunResult in =
        timed({"-b", "sessionID=" + fresh, "--data-raw",
               "login_locale=en_US&login=root&password=" + std::string(wxtest::BrowserWalk::kPassword), base + "/"},
              took);
    const std::string cookie = setCookieOf(in.out);
    if (in.status != 0 || !contains(in.out, "url=/summary.html") || cookie.empty())
        return "the login (" + std::to_string(took) + " s, curl " + std::to_string(in.status) + "): " + in.err +
               in.out.substr(0, 600);
    {
        const std::lock_guard<std::mutex> hold(shared.lock);
        if (!shared.cookie.empty()) shared.oldCookies.push_back(shared.cookie);
        shared.cookie = cookie;
    }
    const wxtest::RunResult summary = timed({"-b", "sessionID=" + cookie, base + "/summary.html"}, took);
    if (summary.status != 0 || statusOf(summary.out) != 200 || isLoginPage(summary.out))
        return "the summary (" + std::to_string(took) + " s, curl " + std::to_string(summary.status) + "): " +
               summary.err + summary.out.substr(0, 600);
    const wxtest::RunResult confirm = timed({"-b", "sessionID=" + cookie, base + "/clear.html"}, took);
    const std::string token = tokenOf(confirm.out);
    if (confirm.status != 0 || token.empty())
        return "the clear page (" + std::to_string(took) + " s, curl " + std::to_string(confirm.status) + "): " +
               confirm.err + confirm.out.substr(0, 600);
    {
        const std::lock_guard<std::mutex> hold(shared.lock);
        shared.token = token;
    }
    const wxtest::RunResult cleared =
        timed({"-b", "sessionID=" + cookie, "--data-raw", "csrf_token=" + token, base + "/clear.html"}, took);
    if (cleared.status != 0 || statusOf(cleared.out) == 403 || statusOf(cleared.out) >= 500 ||
        isLoginPage(cleared.out))
        return "the clear command (" + std::to_string(took) + " s, curl " + std::to_string(cleared.status) + "): " +
               cleared.err + cleared.out.substr(0, 600);
    const wxtest::RunResult log = timed({"-b", "sessionID=" + cookie, base + "/log.html"}, took);
    // The log, or the way to the page the installer is on.
    if (log.status != 0 || isLoginPage(log.out) || (!contains(log.out, "attachment") && statusOf(log.out) != 303))
        return "the log (" + std::to_string(took) + " s, curl " + std::to_string(log.status) + "): " + log.err +
               log.out.substr(0, 600);
    return "";
}

// ---------------------------------------------------------------------------
// The hostile moves. Each runs until the stop, from its own address.

using Move = std::function<void(Shared&, const std::string& source, std::mt19937& random)>;

// The first bytes of a TLS ClientHello: a record that announces 512 bytes
// and brings a few.
const std::string kHalfHello = std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + std::string(20, 'x');

// Connections up to and past the table, held; those the server closes are
// made again.
void floodHeld(Shared& shared, const std::string& source, std::mt19937&) {
    std::vector<std::unique_ptr<PeerSocket>> held;
    long made = 0;
    while (!shared.stopping) {
        held.erase(std::remove_if(held.begin(), held.end(), [](const auto& p) { return p->closedByServer(); }),
                   held.end());
        while (held.size() < 700 && !shared.stopping) {
            auto peer = std::make_unique<PeerSocket>(source, shared.tls, false);
            if (!peer->ok()) break;
            // Over TLS the handshake starts and stops half way.
            if (shared.tls) peer->send(kHalfHello);
            held.push_back(std::move(peer));
            ++made;
        }
        pause(shared, 0.2);
    }
    shared.count("held connections made", made);
}

// Connections made and dropped as fast as they go.
void floodChurn(Shared& shared, const std::string& source, std::mt19937& random) {
    long made = 0;
    while (!shared.stopping) {
        PeerSocket peer(source, shared.tls, false);
        if (!peer.ok()) continue;
        ++made;
        if (random() % 2 == 0) peer.send(shared.tls ? kHalfHello : std::string("GET / HTTP/1.1\r\n"));
        if (random() % 3 == 0) peer.reset();
    }
    shared.count("connections churned", made);
}

// Headers, or a body, a byte a second.
void trickle(Shared& shared, const std::string& source, bool body) {
    std::vector<std::unique_ptr<PeerSocket>> peers;
    const std::string head = body ? "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                    "Content-Length: 100000\r\n\r\n"
                                  : "GET / HTTP/1.1\r\n";
    long bytes = 0;
    while (!shared.stopping) {
        peers.erase(std::remove_if(peers.begin(), peers.end(), [](const auto& p) { return p->closedByServer(); }),
                    peers.end());
        while (peers.size() < 60) {
            auto peer = std::make_unique<PeerSocket>(source, shared.tls);
            if (!peer->ok()) break;
            peer->send(head);
            peers.push_back(std::move(peer));
        }
        for (auto& peer : peers) {
            peer->send(body ? "a" : "X");
            ++bytes;
        }
        pause(shared, 1);
    }
    shared.count(body ? "body bytes trickled" : "header bytes trickled", bytes);
}

void slowHeaders(Shared& shared, const std::string& source, std::mt19937&) { trickle(shared, source, false); }
void slowBody(Shared& shared, const std::string& source, std::mt19937&) { trickle(shared, source, true); }

// Many pipelined requests for large answers, read `readBytes` now and then
// (0: never).
void nonReaders(Shared& shared, const std::string& source, std::size_t connections, std::size_t readBytes) {
    std::vector<std::unique_ptr<PeerSocket>> peers;
    long asked = 0;
    while (!shared.stopping) {
        peers.erase(std::remove_if(peers.begin(), peers.end(), [](const auto& p) { return p->closedByServer(); }),
                    peers.end());
        while (peers.size() < connections && !shared.stopping) {
            auto peer = std::make_unique<PeerSocket>(source, shared.tls);
            if (!peer->ok()) break;
            std::string burst;
            const std::string cookie = shared.currentCookie();
            for (int i = 0; i < 40; ++i)
                burst += request("GET", i % 4 == 3 && !cookie.empty() ? "/log.html" : "/js/prototype.js", cookie);
            // The socket takes what fits; the rest never goes.
            setTimeouts(peer->fd(), 0.2);
            peer->send(burst);
            peers.push_back(std::move(peer));
            ++asked;
        }
        if (readBytes > 0)
            for (auto& peer : peers) peer->receive(0.01, readBytes);
        pause(shared, readBytes > 0 ? 3 : 0.5);
    }
    shared.count("non-reading connections", asked);
}

void neverRead(Shared& shared, const std::string& source, std::mt19937&) { nonReaders(shared, source, 200, 0); }
void readSlowly(Shared& shared, const std::string& source, std::mt19937&) { nonReaders(shared, source, 600, 4096); }

// A large answer asked for, a little of it read, then a reset.
void resetMidAnswer(Shared& shared, const std::string& source, std::mt19937& random) {
    long resets = 0;
    while (!shared.stopping) {
        PeerSocket peer(source, shared.tls);
        if (!peer.ok()) continue;
        const std::string cookie = shared.currentCookie();
        peer.send(request("GET", random() % 2 == 0 || cookie.empty() ? "/js/prototype.js" : "/log.html", cookie));
        peer.receive(0.5, random() % 20000 + 1);
        peer.reset();
        ++resets;
    }
    shared.count("resets", resets);
}

// Malformed and odd requests. Each row: the request's bytes and what must
// not be in the answer (besides a file of the system).
struct OddRequest {
    std::string name;
    std::string text;
};

std::vector<OddRequest> oddRequests() {
    const std::string host = "Host: 127.0.0.1\r\n";
    std::vector<OddRequest> rows = {
        {"huge header line", "GET / HTTP/1.1\r\nX-Long: " + std::string(2 << 20, 'a') + "\r\n\r\n"},
        {"many headers", "GET / HTTP/1.1\r\n" + [] {
             std::string lines;
             for (int i = 0; i < 30000; ++i) lines += "X-" + std::to_string(i) + ": y\r\n";
             return lines;
         }() + "\r\n"},
        {"body larger than announced", "POST / HTTP/1.1\r\n" + host + "Content-Length: 5\r\n\r\nlogin=root&password=x" +
                                           "GET /../../etc/passwd HTTP/1.1\r\n\r\n"},
        {"length and chunked", "POST / HTTP/1.1\r\n" + host +
                                   "Content-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\nGET /etc/passwd HTTP/1.1\r\n\r\n"},
        {"length twice", "POST / HTTP/1.1\r\n" + host + "Content-Length: 3\r\nContent-Length: 40\r\n\r\nabc"},
        {"negative length", "POST / HTTP/1.1\r\n" + host + "Content-Length: -1\r\n\r\n"},
        {"length beyond any", "POST / HTTP/1.1\r\n" + host + "Content-Length: 99999999999999999999999\r\n\r\nx"},
        {"endless body", "POST /clear.html HTTP/1.1\r\n" + host + "Content-Length: 3000000\r\n\r\n" + std::string(3000000, 'a')},
        {"chunked twice", "POST / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"},
        {"pipelined", request("GET", "/css/style.css") + request("GET", "/js/gui.js") + request("HEAD", "/") +
                          request("GET", "/summary.html")},
        {"http 1.0", "GET /summary.html HTTP/1.0\r\n\r\n"},
        {"http 0.9", "GET /summary.html\r\n\r\n"},
        {"http 2", "GET / HTTP/2.0\r\n" + host + "\r\n"},
        {"absolute form", "GET http://127.0.0.1:8447/summary.html HTTP/1.1\r\n" + host + "\r\n"},
        {"absolute form outside", "GET http://example.test/../../etc/passwd HTTP/1.1\r\n" + host + "\r\n"},
        {"asterisk", "OPTIONS * HTTP/1.1\r\n" + host + "\r\n"},
        {"odd methods", "PUT /x.txt HTTP/1.1\r\n" + host + "Content-Length: 4\r\n\r\nabcdDELETE /summary.html HTTP/1.1\r\n" +
                            host + "\r\nTRACE / HTTP/1.1\r\n" + host + "\r\nCONNECT 127.0.0.1:22 HTTP/1.1\r\n\r\n"},
        {"lower-case method", "get / HTTP/1.1\r\n" + host + "\r\n"},
        {"method prefix", "GETX /summary.html HTTP/1.1\r\n" + host + "\r\nPOSTAL /clear.html HTTP/1.1\r\n" + host + "\r\n"},
        {"zero byte", "GET /css/style.css%00.png HTTP/1.1\r\n" + host + "\r\n"},
        {"raw zero byte", std::string("GET /css/style.css\0/x HTTP/1.1\r\n", 32) + host + "\r\n"},
        {"dot segments", "GET /../../../../etc/passwd HTTP/1.1\r\n" + host + "\r\n"},
        {"encoded dots", "GET /%2e%2e/%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n" + host + "\r\n"},
        {"encoded slashes", "GET /css%2f..%2f..%2f..%2fetc%2fpasswd HTTP/1.1\r\n" + host + "\r\n"},
        {"backslashes", "GET /css\\..\\..\\etc\\shadow HTTP/1.1\r\n" + host + "\r\n"},
        {"double encoding", "GET /%252e%252e/%252e%252e/etc/passwd HTTP/1.1\r\n" + host + "\r\n"},
        {"overlong utf-8", "GET /%c0%ae%c0%ae/%c0%ae%c0%ae/etc/passwd HTTP/1.1\r\n" + host + "\r\n"},
        {"resource then dots", "GET /js/../../../../proc/self/environ HTTP/1.1\r\n" + host + "\r\n"},
        {"long path", "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n" + host + "\r\n"},
        {"long resource path", "GET /images/" + std::string(15000, '/') + "ok.png HTTP/1.1\r\n" + host + "\r\n"},
        {"query only", "GET ?secret=aaaaaaaaaaaaaaaaaaaa HTTP/1.1\r\n" + host + "\r\n"},
        {"secret guesses", "GET /?secret=aaaaaaaaaaaaaaaaaaaa HTTP/1.1\r\n" + host + "\r\n"},
        {"ranges", "GET /js/prototype.js HTTP/1.1\r\n" + host + "Range: bytes=0-0,-1,99999999-\r\n\r\n"},
        {"bad range", "GET /js/prototype.js HTTP/1.1\r\n" + host + "Range: bytes=-99999999999999999999\r\n\r\n"},
        {"hosts", "GET / HTTP/1.1\r\nHost: \r\n\r\nGET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\nGET / HTTP/1.1\r\nHost: " +
                      std::string(8000, 'h') + "\r\n\r\nGET / HTTP/1.1\r\nHost: [::1\r\n\r\nGET / HTTP/1.1\r\nHost: evil.test:99999\r\n\r\n"},
        {"expect continue", "POST / HTTP/1.1\r\n" + host +
                                "Expect: 100-continue\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 24\r\n\r\n"},
        {"header folding", "GET / HTTP/1.1\r\n" + host + "Cookie: a=b\r\n sessionID=aaaaaaaaaaaaaaaaaaaaaaaa\r\n\r\n"},
        {"bare line feeds", "GET /css/style.css HTTP/1.1\nHost: x\n\nGET /js/gui.js HTTP/1.1\n\n"},
        {"control bytes", "GET /\x01\x02\x7f HTTP/1.1\r\n" + host + "\r\n"},
        {"high bytes", "GET /\xff\xfe\xc3\x28 HTTP/1.1\r\n" + host + "X: \xff\r\n\r\n"},
        {"only line ends", std::string(5000, '\n')},
        {"tls to a plain port", kHalfHello},
        {"cookie storm", "GET /summary.html HTTP/1.1\r\n" + host + "Cookie: " + [] {
             std::string cookies;
             for (int i = 0; i < 2000; ++i) cookies += "c" + std::to_string(i) + "=v; ";
             return cookies;
         }() + "sessionID=\r\n\r\n"},
        {"cookie name huge", "GET / HTTP/1.1\r\n" + host + "Cookie: " + std::string(6000, 'n') + "=1\r\n\r\n"},
        {"cookie without equals", "GET / HTTP/1.1\r\n" + host + "Cookie: sessionID\r\n\r\n"},
        {"authorization", "GET /summary.html HTTP/1.1\r\n" + host +
                              "Authorization: Digest username=\"root\", realm=\"x\", nonce=\"" + std::string(300, 'n') +
                              "\", uri=\"/summary.html\", response=\"00\"\r\n\r\n"},
        {"head of a page", "HEAD /log.html HTTP/1.1\r\n" + host + "\r\n"},
        {"if-modified-since", "GET /css/style.css HTTP/1.1\r\n" + host + "If-Modified-Since: 99 Foo 99999 99:99:99\r\n\r\n"},
    };
    return rows;
}

// A system file's marks: an answer that holds one served what it must not.
bool holdsSystemFile(const std::string& reply) {
    return contains(reply, "root:x:0:0") || contains(reply, "root:$") || contains(reply, "PATH=") ||
           contains(reply, "daemon:x:");
}

// A page's or an action's content served to a request that had no valid
// session: a 200 that is neither the login page nor a static resource.
bool servedWithoutSession(const std::string& reply) {
    for (std::size_t at = 0; (at = reply.find("HTTP/1.", at)) != std::string::npos; ++at) {
        if (reply.compare(at + 9, 3, "200") != 0) continue;
        const auto end = reply.find("\r\n\r\n", at);
        const std::string head = reply.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (end == std::string::npos || !(contains(head, "Content-Type: text/html") || contains(head, "attachment")))
            continue;
        // The body up to the next answer: none (a reply to HEAD) shows nothing.
        const auto next = reply.find("HTTP/1.", end + 4);
        const std::string body = reply.substr(end + 4, next == std::string::npos ? std::string::npos : next - end - 4);
        if (!body.empty() && !isLoginPage(body)) return true;
    }
    return false;
}

// The rows in turn from a place the seed draws, four at a time.
void badRequests(Shared& shared, const std::string& source, std::mt19937& random) {
    static const std::vector<OddRequest> rows = oddRequests();
    std::atomic<std::size_t> next{random() % rows.size()};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            while (!shared.stopping) {
                const OddRequest& row = rows[next++ % rows.size()];
                const Exchange done = exchange(source, shared.tls, row.text, 15);
                shared.count("odd requests");
                if (!done.connected) continue;
                if (holdsSystemFile(done.reply))
                    shared.add("system file served", row.name + ":\n" + done.reply.substr(0, 1500));
                if (servedWithoutSession(done.reply))
                    shared.add("page served without a session", row.name + ":\n" + done.reply.substr(0, 1500));
                if (!done.closed && done.reply.empty())
                    shared.add("request neither answered nor closed", row.name + " (nothing within 15 s)");
            }
        });
    for (auto& thread : threads) thread.join();
}

// The session's and the token's misuse.
void misuseOnce(Shared& shared, const std::string& source, std::mt19937& random) {
    {
        const std::string cookie = shared.currentCookie();
        const std::string stale = shared.staleCookie();
        const std::string token = shared.currentToken();
        std::string forged(24, 'a');
        for (char& c : forged) c = static_cast<char>('a' + random() % 26);
        // A cookie that came with the login page of another client: a
        // session, but not logged in.
        const Exchange other = exchange(source, shared.tls, request("GET", "/", "", "", "Connection: close\r\n"));
        const std::string unauthenticated = setCookieOf(other.reply);
        struct Try {
            std::string name;
            std::string text;
            bool action;  // a job command: a 403, the login page or a redirect to it
        };
        std::vector<Try> attempts = {
            {"forged cookie", request("GET", "/summary.html", forged), false},
            {"forged cookie log", request("GET", "/log.html", forged), false},
            {"another session's cookie", request("GET", "/log.html", unauthenticated), false},
            {"cookie twice", request("GET", "/summary.html", "", "", "Cookie: sessionID=" + forged + "; sessionID=" + forged + "\r\n"), false},
            {"no token", request("POST", "/clear.html", cookie, "x=1"), true},
            {"empty token", request("POST", "/clear.html", cookie, "csrf_token="), true},
            {"token cut", request("POST", "/clear.html", cookie, "csrf_token=" + token.substr(0, token.size() / 2)), true},
            {"token longer", request("POST", "/cancel.html", cookie, "csrf_token=" + token + "0"), true},
            {"another session's token", request("POST", "/clear.html", unauthenticated, "csrf_token=" + token), true},
            {"cross-site without token", request("POST", "/cancel.html", cookie, "a=b", "Origin: http://evil.test\r\nReferer: http://evil.test/\r\n"), true},
            {"token in the query", request("POST", "/clear.html?csrf_token=" + token, cookie, "x=1"), true},
            {"body shorter than announced", "POST /clear.html HTTP/1.1\r\nHost: x\r\nCookie: sessionID=" + cookie + "\r\nContent-Length: 80\r\n\r\ncsrf_token=", true},
        };
        if (!stale.empty()) {
            attempts.push_back({"cookie of an earlier login", request("GET", "/summary.html", stale), false});
            attempts.push_back({"earlier login's cookie with token", request("POST", "/clear.html", stale, "csrf_token=" + token), true});
        }
        const Try& t = attempts[random() % attempts.size()];
        // One request a connection, which the server then closes.
        std::string text = t.text;
        text.insert(text.find("\r\n") + 2, "Connection: close\r\n");
        const Exchange done = exchange(source, shared.tls, text, 15);
        shared.count("session misuses");
        if (!done.connected) return;
        const int status = statusOf(done.reply);
        if (t.action) {
            const bool refused = status == 403 || status == 400 || status == 411 || status == 0 || isLoginPage(done.reply) ||
                                 (status == 303 && contains(done.reply, "Location: /\r\n"));
            if (!refused && !(t.name == "body shorter than announced" && done.reply.empty()))
                shared.add("action served without a valid session and token", t.name + ":\n" + done.reply.substr(0, 1500));
        } else if (servedWithoutSession(done.reply)) {
            shared.add("page served without a valid session", t.name + ":\n" + done.reply.substr(0, 1500));
        }
    }
}

// Three at a time: an attempt whose body never comes holds its connection
// until the server gives up on it.
void sessionMisuse(Shared& shared, const std::string& source, std::mt19937& random) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&shared, &source, seed = static_cast<unsigned>(random())] {
            std::mt19937 own(seed);
            while (!shared.stopping) misuseOnce(shared, source, own);
        });
    for (auto& thread : threads) thread.join();
}

// Failed logins on connections of their own, `parallel` at once, from the
// addresses `sources` gives in turn. Gives how many were judged (answered
// as a wrong password rather than held or turned away).
long guess(Shared& shared, const std::function<std::string(long)>& sources, int parallel) {
    static const std::string refused = wxtest::text("web_bad_login");
    std::atomic<long> tries{0};
    std::atomic<long> judged{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < parallel; ++t)
        threads.emplace_back([&, t] {
            for (long n = t; !shared.stopping; n += parallel) {
                PeerSocket peer(sources(n), shared.tls);
                if (!peer.ok()) {
                    pause(shared, 0.05);
                    continue;
                }
                peer.send(request("POST", "/", "", "login=root&password=wrong" + std::to_string(n)));
                // A held attempt answers when its turn comes; the stop
                // does not wait for it.
                for (int i = 0; i < 60 && !shared.stopping; ++i) {
                    bool closed = false;
                    const std::string reply = peer.receive(0.5, 1 << 16, &closed);
                    if (contains(reply, refused)) ++judged;
                    if (!reply.empty() || closed) break;
                }
                ++tries;
            }
        });
    for (auto& thread : threads) thread.join();
    shared.count("failed logins", tries);
    shared.count("failed logins judged", judged);
    return judged;
}

// Three attempts are judged at once, then one after a second, two, four,
// eight (four in the move's time); the four that may wait for their turn
// at once took their turns before the failures that lengthen the wait, and
// come on top.
void guessFromOne(Shared& shared, const std::string& source, std::mt19937&) {
    const long judged = guess(shared, [&](long) { return source; }, 12);
    if (judged > 3 + 4 + 4)
        shared.add("login throttle let guesses through", std::to_string(judged) + " wrong passwords judged from " + source);
}

void guessFromMany(Shared& shared, const std::string& source, std::mt19937&) {
    // 127.X.Y.Z with X from the move's own address.
    const std::string prefix = source.substr(0, source.rfind('.', source.rfind('.') - 1) + 1);
    guess(shared, [&](long n) { return prefix + std::to_string(n / 250 % 250 + 1) + "." + std::to_string(n % 250 + 1); }, 16);
}

const std::map<std::string, Move>& moves() {
    static const std::map<std::string, Move> all = {
        {"flood-held", floodHeld},         {"flood-churn", floodChurn},   {"slow-headers", slowHeaders},
        {"slow-body", slowBody},           {"never-read", neverRead},     {"read-slowly", readSlowly},
        {"reset-mid-answer", resetMidAnswer}, {"bad-requests", badRequests}, {"session-misuse", sessionMisuse},
        {"guess-from-one", guessFromOne},  {"guess-from-many", guessFromMany},
    };
    return all;
}

// ---------------------------------------------------------------------------
// Cases.

struct Case {
    bool tls = true;
    int fileLimit = 0;  // the web server's open-file limit, 0: as it is
    std::vector<std::string> moves;
    unsigned long seed = 0;
};

std::string describe(const Case& c) {
    std::string text = c.tls ? "https" : "http";
    if (c.fileLimit > 0) text += ", file limit " + std::to_string(c.fileLimit);
    for (const std::string& move : c.moves) text += ", " + move;
    return text + ", seed " + std::to_string(c.seed);
}

std::map<std::string, Case> rows() {
    std::map<std::string, Case> table;
    for (const auto& [name, move] : moves()) {
        (void)move;
        table["https " + name] = {true, 0, {name}, 1};
        table["http " + name] = {false, 0, {name}, 1};
    }
    table["https flood past the file limit"] = {true, 200, {"flood-held"}, 1};
    table["http flood past the file limit"] = {false, 200, {"flood-held", "flood-churn"}, 1};
    table["https slow readers past the file limit"] = {true, 200, {"read-slowly"}, 1};
    table["https slow and non-readers from two addresses"] = {true, 224, {"read-slowly", "never-read"}, 1};
    table["https slow readers beside churn"] = {true, 0, {"read-slowly", "flood-churn"}, 1};
    table["https everything at once"] = {true, 0, {"flood-held", "read-slowly", "guess-from-many", "session-misuse"}, 1};
    return table;
}

Case drawCase(unsigned long n) {
    std::mt19937 random(static_cast<unsigned>(n * 2654435761u + 7));
    Case c;
    c.seed = n;
    c.tls = random() % 3 != 0;
    c.fileLimit = random() % 4 == 0 ? 150 + static_cast<int>(random() % 300) : 0;
    std::vector<std::string> names;
    for (const auto& entry : moves()) names.push_back(entry.first);
    std::shuffle(names.begin(), names.end(), random);
    names.resize(1 + random() % 3);
    c.moves = names;
    return c;
}

// ---------------------------------------------------------------------------
// The web server's process and its memory.

// The web server's process id as the installer logs it (--debug), -1 when
// it is not there.
pid_t webServerOf(const wxtest::BrowserWalk& program) {
    const std::string pid = valueAfter(program.log(), "web server PID: ", '\n');
    return pid.empty() ? -1 : static_cast<pid_t>(std::atol(pid.c_str()));
}

long residentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

bool alive(pid_t pid) { return pid > 0 && kill(pid, 0) == 0 && residentKb(pid) >= 0; }

class Attack {
public:
    explicit Attack(const std::string& workdir) : record(workdir) {}

    void run(const std::string& name, const Case& c) {
        const std::string told = "=== " + name + ": " + describe(c);
        if (std::getenv("WX_ATTACK_VERBOSE") != nullptr) std::cerr << told << std::endl;
        // The case runs in a child of its own (the private host): its line
        // and findings come back as text, the line first.
        const std::string text = wxtest::inPrivateHost({}, [&] {
            std::string line;
            std::vector<wxtest::AttackFinding> found;
            try {
                found = attack(c, line);
            } catch (const std::exception& failure) {
                found.push_back({"harness", failure.what()});
            }
            return line + "\n" + wxtest::findingLines(found);
        });
        const std::string line = text.substr(0, text.find('\n'));
        std::vector<wxtest::AttackFinding> found;
        // The child died before it could tell (its text is the sandbox's).
        if (text.rfind("child failed", 0) == 0 || text.rfind("exception", 0) == 0) found.push_back({"harness", text});
        const std::string rest = text.substr(std::min(text.size(), line.size() + 1));
        if (rest.find_first_not_of('\n') != std::string::npos) {
            const std::vector<wxtest::AttackFinding> judged = wxtest::findingsOfLines(rest);
            found.insert(found.end(), judged.begin(), judged.end());
        }
        ++cases;
        std::cout << name << ": " << line << ", " << found.size() << " findings" << std::endl;
        if (found.empty()) return;
        ++this->found;
        record.reportCase(told, found, "--- " + line + "\n");
    }

    std::string summary() const {
        return std::to_string(cases) + " cases, " + std::to_string(found) + " with findings\n" + record.kindLines();
    }

    unsigned long found = 0;
    wxtest::AttackFindings record;

private:
    std::vector<wxtest::AttackFinding> attack(const Case& c, std::string& line) {
        // A TLS write to a peer the server reset raises SIGPIPE in the writer.
        std::signal(SIGPIPE, SIG_IGN);
        wxtest::sendSanitizerReportsTo(kSanitizerLogs);
        wxtest::takeSanitizerReports(kSanitizerLogs);
        // The peer's own connections must not run out before the server's.
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);

        wxtest::ProgramWorld world;
        const std::set<std::string> before = wxtest::caseProcessIds();
        Shared shared;
        shared.tls = c.tls;
        std::vector<std::string> args = {"--debug"};
        if (!c.tls) args.push_back("--without-ssl");
        std::vector<wxtest::AttackFinding> findings;
        pid_t server = -1;
        {
            wxtest::BrowserWalk program(world, args);
            if (!program.started()) return {{"no start", program.failure("the web server did not listen").substr(0, 3000)}};
            server = webServerOf(program);
            if (server <= 0) return {{"harness", program.failure("no web server process logged").substr(0, 3000)}};
            if (c.fileLimit > 0) {
                const rlimit lowered{static_cast<rlim_t>(c.fileLimit), static_cast<rlim_t>(c.fileLimit)};
                if (prlimit(server, RLIMIT_NOFILE, &lowered, nullptr) != 0) return {{"harness", "prlimit failed"}};
            }
            const std::string warm = administratorRound(shared);
            if (!warm.empty()) return {{"administrator not served before the moves", warm}};
            const long memoryBefore = residentKb(server);

            std::vector<std::thread> running;
            std::mt19937 seeds(static_cast<unsigned>(c.seed));
            for (std::size_t i = 0; i < c.moves.size(); ++i) {
                const std::string source = "127." + std::to_string(10 + i) + ".0.2";
                const unsigned seed = static_cast<unsigned>(seeds());
                running.emplace_back([&shared, move = moves().at(c.moves[i]), source, seed] {
                    std::mt19937 random(seed);
                    move(shared, source, random);
                });
            }
            // The moves take hold before the administrator comes.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            const auto end = SteadyClock::now() + std::chrono::seconds(kPhaseSeconds);
            int rounds = 0;
            while (SteadyClock::now() < end) {
                const std::string failure = administratorRound(shared);
                ++rounds;
                if (!failure.empty()) shared.add("administrator not served while the moves run", failure);
            }
            const long memoryDuring = residentKb(server);
            shared.stopping = true;
            for (auto& thread : running) thread.join();
            if (!alive(server)) shared.add("web server ended", program.failure("").substr(0, 3000));
            // What the moves left is given up by the server within its limits.
            std::this_thread::sleep_for(std::chrono::seconds(3));
            const std::string after = administratorRound(shared);
            if (!after.empty()) shared.add("administrator not served after the moves", after);
            const long memoryAfter = residentKb(server);
            if (memoryAfter > memoryBefore + kMemoryGrowthKb)
                shared.add("memory grew", std::to_string(memoryBefore) + " kB before, " + std::to_string(memoryDuring) +
                                              " kB during, " + std::to_string(memoryAfter) + " kB after");
            try {
                program.ask("ping");
            } catch (const std::exception& failure) {
                shared.add("installer does not answer", failure.what());
            }
            std::ostringstream told;
            told << rounds << " rounds; memory " << memoryBefore / 1024 << "/" << memoryDuring / 1024 << "/"
                 << memoryAfter / 1024 << " MB";
            for (const auto& [what, n] : shared.counts) told << "; " << what << " " << n;
            line = told.str();
            const std::string internal = wxtest::internalErrorIn(program.log());
            if (!internal.empty()) shared.add("internal error in the log", internal);
            if (program.ended() != -1) shared.add("installer ended", program.failure("").substr(0, 3000));
        }
        findings = shared.findings;
        if (alive(server)) findings.push_back({"web server outlives the installer", std::to_string(server)});
        const std::vector<wxtest::AttackFinding> ended = wxtest::endOfCase(before, kSanitizerLogs);
        findings.insert(findings.end(), ended.begin(), ended.end());
        return findings;
    }

    unsigned long cases = 0;
};

TEST(WebPeerAttack, Attack) { wxtest::runTableOrSeedsAttack<Attack>("web_peer_attack", rows(), drawCase); }

} // namespace
