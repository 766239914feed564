// An attack on the status server and the status segment of the built
// program, run by hand in a sanitizer build (no ctest case; it starts in the
// test sandbox as every test program does, and its one case is the attack):
//
//   B/tests/fuzz/status_peer_attack SEED COUNT WORKDIR
//   B/tests/fuzz/status_peer_attack table WORKDIR [ROW...]
//
// WX_ATTACK_VERBOSE=1 in the environment shows each case as it runs.
//
// A case runs the program once (install, add, remove, upgrade, update, list,
// install --xml or list --xml) against the served sample, whose catalogue
// is served slowly so that the run lasts long enough to be talked to, in the
// case's private host, where port 10108 is the case's own. While it runs, a
// client asks the status server a few times a second, with the run's cookie
// and with wrong ones (none, empty, a prefix, longer, another case,
// non-ASCII), and one to three hostile peers of their own addresses do what
// a status client should not: connect and never send, send byte by byte,
// never end their sending, send megabytes, send what is no XML, an entity
// bomb, deep nesting or thousands of elements, present odd cookie bytes,
// reset the connection or close it before the answer, open hundreds of
// connections at once, or connect again right after the run's end. The
// cookie (WENDRIX_STATUS_COOKIE) is unset, empty, plain, full of XML's
// special characters, non-ASCII or 3000 bytes long. Some cases find
// something in place before the run: a segment with the program's key made
// by another user, one of another size, one that anybody may write, the
// port taken by another program, or a stale server that holds the server's
// lock slot and the port and answers nobody; some ask --query-status during
// and after the run, some run a list right after the run, some give the
// source with a password in its URL.
//
// A case is a finding when: the run ends otherwise than alone (its exit
// status, what dpkg holds, for a list its listing), or takes more than
// kHeldUpSeconds longer than alone; it crashes, leaves a sanitizer report or
// tells of an internal error; an answer of the program's server is none of
// the defined ones or does not parse; a request without the right cookie
// gets the progress while a cookie is set, or the right one gets no
// progress while the server serves; an answer holds what its asker must not
// learn (the data of a segment made before the run, the source's password);
// the server's descriptors grow over the connections of the case; the
// server goes while the run still runs, before anybody saw the end; the
// segment is one that another user could write while the run runs, or one
// that is not root's alone after it; a --query-status answers otherwise
// than busy during the run or not running after it; a process or a lock
// slot of the run is left; the list after the run does not find its own
// server. A run writes its end into the segment after its server went, so
// the segment stays after a run, with that end, and no answer ever shows
// it: the journal says so ("the end never seen").
//
// Findings are printed and appended to WORKDIR/findings.txt with the case;
// the counts go to WORKDIR/summary.txt. The attack fails when anything was
// found.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/lock.h"
#include "core/progress.h"
#include "core/unique_fd.h"
#include "driver/fuzz/attack_cases.h"
#include "driver/program_world.h"
#include "messages/messages.h"
#include "reports/status_server.h"
#include "support/background_run.h"
#include "support/installer_runs.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;
using Finding = wxtest::AttackFinding;

const std::string kSanitizerLogs = "/var/log/wxtest-sanitizer";
// What a segment made before the run holds; no answer may show it.
const std::string kForeignMarker = "FOREIGN-SEGMENT-DATA-7731";
const std::string kSourcePassword = "Src-Pa55word-4402";
// The catalogue file served slowly, and about how long it takes.
const std::string kSlowFile = "talvo/versions.inf3";
const double kSlowSeconds = 8;
// How much longer than alone a run may take beside the peers: the end of a
// run waits for the answers its server still sends, each within the
// server's own bound.
const double kHeldUpSeconds = 2.0 * kStatusServerStopSeconds + 4;
const double kRunSeconds = 240;
// The run's last moments, between the end of its server and its own end.
const double kEndMargin = 3;

// ---------------------------------------------------------------------------
// The case.

enum Mode { INSTALL, ADD, REMOVE, UPGRADE, UPDATE, LIST, INSTALL_XML, LIST_XML, MODES };

struct ModeRow {
    const char* name;
    std::vector<std::string> before;   // run first, without peers; empty: none
    std::vector<std::string> words;
    bool changes, panel, patched, xml;
};

const ModeRow kModes[] = {
    {"install", {}, {"install", "talvo", "--components", "base,panel"}, true, true, true, false},
    {"add", {"install", "talvo", "--components", "base"}, {"add", "talvo", "--components", "panel"}, true, true, true,
     false},
    {"remove", {"install", "talvo", "--components", "base,panel"}, {"remove", "talvo", "--components", "panel"}, true,
     false, true, false},
    {"upgrade", {"install", "TALVO_17_8_11", "--components", "base,panel"}, {"upgrade", "TALVO_18_0_2"}, true, true,
     true, false},
    {"update", {"install", "talvo", "--components", "base,panel", "--skip-patch"}, {"update", "talvo"}, true, true,
     true, false},
    {"list", {}, {"list", "talvo"}, false, false, false, false},
    {"install-xml", {}, {"install", "talvo", "--components", "base,panel", "--xml"}, true, true, true, true},
    {"list-xml", {}, {"list", "TALVO_18_0_2", "--components", "--xml"}, false, false, false, true},
};

enum Peer {
    SILENT,
    TRICKLE,
    NO_HALF_CLOSE,
    HUGE,
    NOT_XML,
    BOMB,
    DEEP,
    MANY_ELEMENTS,
    ODD_COOKIE,
    RESET,
    CLOSE_EARLY,
    FLOOD,
    SLOW_CROWD,
    CROWD_BESIDE,
    AFTER_END,
    PEERS
};
const char* const kPeerNames[] = {"silent",        "trickle",    "no-half-close", "huge",        "not-xml",
                                  "bomb",          "deep",       "many-elements", "odd-cookie",  "reset",
                                  "close-early",   "flood",      "slow-crowd", "crowd-beside",  "after-end"};

enum Cookie { UNSET, EMPTY, PLAIN, SPECIAL, NON_ASCII, LONG, COOKIES };
const char* const kCookieNames[] = {"unset", "empty", "plain", "xml-special", "non-ascii", "long"};

std::string cookieValue(Cookie c) {
    switch (c) {
    case PLAIN: return "wx-St4tus-C00kie";
    case SPECIAL: return "a&b<c>\"d'e f&amp;";
    case NON_ASCII: return "k\xc3\xa9ks-\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87-\xe7\xa7\x98";
    case LONG: return std::string(3000, 'k') + "-end";
    default: return "";
    }
}

enum Before { NOTHING, FOREIGN_SEGMENT, ODD_SIZE_SEGMENT, OPEN_SEGMENT, PORT_TAKEN, STALE_SERVER, BEFORES };
const char* const kBeforeNames[] = {"nothing", "foreign-segment", "odd-size-segment", "open-segment", "port-taken",
                                    "stale-server"};

struct Case {
    Mode mode = INSTALL;
    std::vector<Peer> peers;
    Cookie cookie = UNSET;
    Before before = NOTHING;
    bool queries = false;     // --query-status during and after the run
    bool listAfter = false;   // a list right after the run
    bool secretUrl = false;   // the source's URL with a user and password
};

std::string describe(const Case& c) {
    std::ostringstream text;
    text << kModes[c.mode].name << ", cookie " << kCookieNames[c.cookie] << ", peers";
    for (Peer p : c.peers) text << " " << kPeerNames[p];
    if (c.before != NOTHING) text << ", before: " << kBeforeNames[c.before];
    if (c.queries) text << ", query-status";
    if (c.listAfter) text << ", list after";
    if (c.secretUrl) text << ", password in the URL";
    return text.str();
}

Case caseOf(Mode mode, std::vector<Peer> peers, Cookie cookie = UNSET, Before before = NOTHING, bool queries = false,
            bool listAfter = false, bool secretUrl = false) {
    Case c;
    c.mode = mode;
    c.peers = peers;
    c.cookie = cookie;
    c.before = before;
    c.queries = queries;
    c.listAfter = listAfter;
    c.secretUrl = secretUrl;
    return c;
}

const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = {
        {"install-silent-plain", caseOf(INSTALL, {SILENT}, PLAIN)},
        {"install-trickle-unset", caseOf(INSTALL, {TRICKLE})},
        {"add-no-half-close-special", caseOf(ADD, {NO_HALF_CLOSE}, SPECIAL)},
        {"remove-huge-plain", caseOf(REMOVE, {HUGE}, PLAIN)},
        {"upgrade-not-xml-bomb-non-ascii", caseOf(UPGRADE, {NOT_XML, BOMB}, NON_ASCII)},
        {"update-deep-many-long", caseOf(UPDATE, {DEEP, MANY_ELEMENTS}, LONG)},
        {"list-odd-cookie-plain", caseOf(LIST, {ODD_COOKIE}, PLAIN)},
        {"install-xml-reset-close-early-empty", caseOf(INSTALL_XML, {RESET, CLOSE_EARLY}, EMPTY)},
        {"install-flood-plain", caseOf(INSTALL, {FLOOD}, PLAIN)},
        {"list-slow-crowd-plain", caseOf(LIST, {SLOW_CROWD}, PLAIN)},
        {"install-crowd-beside-unset", caseOf(INSTALL, {CROWD_BESIDE})},
        {"list-xml-after-end-unset", caseOf(LIST_XML, {AFTER_END})},
        {"install-foreign-segment-unset", caseOf(INSTALL, {SILENT}, UNSET, FOREIGN_SEGMENT)},
        {"install-foreign-segment-plain", caseOf(INSTALL, {NOT_XML}, PLAIN, FOREIGN_SEGMENT)},
        {"list-odd-size-segment", caseOf(LIST, {RESET}, UNSET, ODD_SIZE_SEGMENT)},
        {"add-open-segment", caseOf(ADD, {CLOSE_EARLY}, PLAIN, OPEN_SEGMENT)},
        {"install-port-taken", caseOf(INSTALL, {SILENT}, PLAIN, PORT_TAKEN)},
        {"list-stale-server", caseOf(LIST, {TRICKLE}, UNSET, STALE_SERVER)},
        {"install-queries", caseOf(INSTALL, {FLOOD, RESET}, SPECIAL, NOTHING, true)},
        {"install-two-runs", caseOf(INSTALL, {SILENT, AFTER_END}, PLAIN, NOTHING, false, true)},
        {"install-secret-url", caseOf(INSTALL, {TRICKLE}, UNSET, NOTHING, true, false, true)},
        {"upgrade-everything", caseOf(UPGRADE, {HUGE, FLOOD, ODD_COOKIE}, NON_ASCII, NOTHING, true, true)},
    };
    return table;
}

Case drawCase(unsigned long seed) {
    std::mt19937_64 rng(seed);
    const auto below = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    Case c;
    c.mode = static_cast<Mode>(below(MODES));
    const std::size_t peers = 1 + below(3);
    while (c.peers.size() < peers) {
        const Peer p = static_cast<Peer>(below(PEERS));
        if (std::find(c.peers.begin(), c.peers.end(), p) == c.peers.end()) c.peers.push_back(p);
    }
    c.cookie = static_cast<Cookie>(below(COOKIES));
    c.before = below(2) == 0 ? static_cast<Before>(1 + below(BEFORES - 1)) : NOTHING;
    c.queries = below(3) == 0;
    c.listAfter = below(4) == 0;
    c.secretUrl = below(5) == 0;
    return c;
}

// ---------------------------------------------------------------------------
// Talking to the server.

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A connection to the status port of the case's host from the loopback
// address `source` (each address another peer), or none when it is refused
// or does not come within the time.
UniqueFd connectFrom(const std::string& source, double seconds) {
    UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid()) return fd;
    struct sockaddr_in local = {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    struct sockaddr_in server = {};
    server.sin_family = AF_INET;
    server.sin_port = htons(kStatusServerPort);
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (bind(fd.get(), reinterpret_cast<struct sockaddr*>(&local), sizeof local) != 0) return UniqueFd();
    if (connect(fd.get(), reinterpret_cast<struct sockaddr*>(&server), sizeof server) == 0) return fd;
    if (errno != EINPROGRESS) return UniqueFd();
    struct pollfd ready = {fd.get(), POLLOUT, 0};
    if (poll(&ready, 1, static_cast<int>(seconds * 1000)) != 1) return UniqueFd();
    int failure = 0;
    socklen_t length = sizeof failure;
    getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &failure, &length);
    return failure == 0 ? std::move(fd) : UniqueFd();
}

// Sends what the peer takes within the time; false when it went away.
bool sendWithin(int fd, const std::string& text, double seconds) {
    const double deadline = secondsNow() + seconds;
    std::size_t done = 0;
    while (done < text.size()) {
        const double left = deadline - secondsNow();
        if (left <= 0) return true;
        struct pollfd ready = {fd, POLLOUT, 0};
        if (poll(&ready, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
        const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// What came until the server closed, or until the time ran out
// (`timedOut`); a reset ends it too.
std::string receiveWithin(int fd, double seconds, bool* timedOut = nullptr) {
    std::string text;
    const double deadline = secondsNow() + seconds;
    if (timedOut != nullptr) *timedOut = false;
    for (;;) {
        const double left = deadline - secondsNow();
        if (left <= 0) {
            if (timedOut != nullptr) *timedOut = true;
            return text;
        }
        struct pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
        char piece[4096];
        const ssize_t n = recv(fd, piece, sizeof piece, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return text;
        text.append(piece, static_cast<std::size_t>(n));
    }
}

void resetConnection(UniqueFd& fd) {
    struct linger reset = {1, 0};
    setsockopt(fd.get(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    fd.close();
}

// An element named "status" whose attribute "cookie" (on a child element
// "inner" with `inner`) is the text, as TinyXML writes it.
std::string requestWith(const std::string& cookie, bool inner = false) {
    TiXmlElement status("status");
    TiXmlElement* holder = inner ? status.InsertEndChild(TiXmlElement("inner"))->ToElement() : &status;
    holder->SetAttribute("cookie", cookie);
    std::ostringstream text;
    text << status;
    return text.str();
}

// One answer of a peer, and what it asked.
struct Answer {
    Answer(std::string who_, std::string text_, double at_) : who(std::move(who_)), text(std::move(text_)), at(at_) {}

    std::string who;       // the peer, and what it sent
    std::string text;
    double at = 0;         // when the exchange began
    double ended = 0;
    bool timedOut = false;
    bool connected = true;
    bool rightCookie = false;   // it presented the run's cookie, or none was asked for
    std::string expected;       // the one answer it must get, "" when any defined one will do
};

// ---------------------------------------------------------------------------
// The segment and the port as the case finds them.

// Makes a segment with the program's key as the user nobody (`foreign`) or
// root, of the size and mode, holding the marker as its error text, with no
// cookie and the end of an installation.
bool plantSegment(bool foreign, std::size_t size, int mode) {
    // The one an earlier run of the case left goes first.
    const int earlier = shmget(STATUS_SEGMENT_KEY, 0, 0);
    if (earlier >= 0) shmctl(earlier, IPC_RMID, nullptr);
    const std::string made = wxtest::inChild([&] {
        if (foreign && !wxtest::becomeNobody()) return std::string("cannot become nobody");
        const int id = shmget(STATUS_SEGMENT_KEY, size, IPC_CREAT | IPC_EXCL | mode);
        if (id < 0) return std::string("shmget: ") + strerror(errno);
        void* address = shmat(id, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) return std::string("shmat: ") + strerror(errno);
        std::memset(address, 0, size);
        if (size >= sizeof(StatusBlock)) {
            auto* block = static_cast<StatusBlock*>(address);
            block->stage = 3;
            block->stage_n = 4;
            block->finished = 1;
            block->failed = 1;
            std::strcpy(block->error, kForeignMarker.c_str());
            std::strcpy(block->step_title, kForeignMarker.c_str());
        } else {
            std::memcpy(address, kForeignMarker.data(), std::min(size, kForeignMarker.size()));
        }
        shmdt(address);
        return std::string("made");
    });
    return made == "made";
}

// A listener on the status port of the case's host that never accepts.
UniqueFd takePort() {
    UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(kStatusServerPort);
    if (bind(fd.get(), reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0 || listen(fd.get(), 5) != 0)
        return UniqueFd();
    return fd;
}

// The segment with the program's key: "" when there is none, else its
// owner, mode and size.
std::string segmentNow() {
    const int id = shmget(STATUS_SEGMENT_KEY, 0, 0);
    if (id < 0) return "";
    struct shmid_ds ds;
    if (shmctl(id, IPC_STAT, &ds) != 0) return "unreadable";
    std::ostringstream text;
    text << "uid " << ds.shm_perm.uid << " mode " << std::oct << (ds.shm_perm.mode & 0777) << std::dec << " size "
         << ds.shm_segsz;
    return text.str();
}

bool segmentOthersMayWrite() {
    const int id = shmget(STATUS_SEGMENT_KEY, 0, 0);
    if (id < 0) return false;
    struct shmid_ds ds;
    if (shmctl(id, IPC_STAT, &ds) != 0) return false;
    return ds.shm_perm.uid != 0 || ds.shm_perm.cuid != 0 || (ds.shm_perm.mode & 0022) != 0;
}

// What the process's descriptors refer to, "N -> target" a line.
std::string descriptorTargets(pid_t pid) {
    std::string text;
    std::error_code failed;
    for (fs::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", failed), end; !failed && entry != end;
         entry.increment(failed)) {
        std::error_code unreadable;
        text += "  " + entry->path().filename().string() + " -> " + fs::read_symlink(entry->path(), unreadable).string() + "\n";
    }
    return text;
}

std::size_t descriptorsOf(pid_t pid) {
    std::error_code failed;
    std::size_t count = 0;
    for (fs::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", failed), end; !failed && entry != end;
         entry.increment(failed))
        ++count;
    return count;
}

// ---------------------------------------------------------------------------
// What an answer may be.

std::string judgeAnswer(const Answer& answer, bool cookieAsked) {
    const std::string& text = answer.text;
    if (contains(text, kForeignMarker)) return "shows the data of a segment made before the run";
    if (contains(text, kSourcePassword)) return "shows the source's password";
    if (text.empty()) return "";
    if (text == kStatusAnswerParseError || text == kStatusAnswerNoCookie || text == kStatusAnswerBadCookie) {
        if (!answer.expected.empty() && text != answer.expected) return "not the answer owed (" + answer.expected + ")";
        return "";
    }
    TiXmlDocument document;
    document.Parse(text.c_str());
    if (document.Error()) return "does not parse";
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr || root->ValueStr() != "progress") return "neither progress nor a defined error";
    if (document.FirstChildElement() != document.LastChild()) return "more than one element";
    if (cookieAsked && !answer.rightCookie) return "progress without the cookie";
    if (!answer.expected.empty() && answer.expected != "progress") return "progress where " + answer.expected + " is owed";
    const TiXmlElement* stage = root->FirstChildElement("stage");
    const TiXmlElement* step = root->FirstChildElement("step");
    if (stage == nullptr || step == nullptr) return "progress without stage or step";
    int number = -1, last = -1;
    stage->QueryIntAttribute("stage", &number);
    stage->QueryIntAttribute("stage_n", &last);
    if (number < 0 || number > 4 || (last != 4 && last != 0)) return "a stage out of range";
    const char* id = stage->Attribute("id");
    const std::set<std::string> ids = {"", "init", "prep", "resolv", "download", "inst"};
    if (id == nullptr || ids.count(id) == 0) return "an unknown stage id";
    return "";
}

// ---------------------------------------------------------------------------
// The peers.

class Peers {
public:
    Peers(const Case& c_, std::string cookie_) : c(c_), cookie(std::move(cookie_)) {}
    ~Peers() { stopAll(); }

    void add(const Answer& answer) {
        std::lock_guard<std::mutex> guard(mutex);
        answers.push_back(answer);
        if (contains(answer.text, "finished=\"true\"")) sawEnd = true;
    }
    std::vector<Answer> taken() {
        std::lock_guard<std::mutex> guard(mutex);
        return answers;
    }
    bool endSeen() {
        std::lock_guard<std::mutex> guard(mutex);
        return sawEnd;
    }
    void markEnd() {
        std::lock_guard<std::mutex> guard(mutex);
        sawEnd = true;
    }

    // The client that knows the cookie, and asks with wrong ones too.
    void startClient() {
        threads.emplace_back([this] { clientLoop(); });
    }
    void startHostile() {
        for (std::size_t i = 0; i < c.peers.size(); ++i) {
            if (c.peers[i] == AFTER_END) continue;
            hostileRunning++;
            threads.emplace_back([this, i] {
                const std::string source = "127.0.0." + std::to_string(10 + i);
                const double until = secondsNow() + 6;
                try {
                    hostile(c.peers[i], source, until);
                } catch (const std::exception& failure) {
                    add({std::string(kPeerNames[c.peers[i]]) + " failed: " + failure.what(), "", secondsNow()});
                }
                hostileRunning--;
            });
        }
    }
    bool hostileDone() const { return hostileRunning.load() == 0; }
    // The peers that come right after the run's end.
    void afterEnd() {
        if (std::find(c.peers.begin(), c.peers.end(), AFTER_END) == c.peers.end()) return;
        const double until = secondsNow() + 3;
        while (secondsNow() < until) {
            Answer answer{"after-end", "", secondsNow()};
            UniqueFd fd = connectFrom("127.0.0.9", 1);
            answer.connected = fd.valid();
            if (fd.valid()) {
                sendWithin(fd.get(), requestWith(cookie), 1);
                shutdown(fd.get(), SHUT_WR);
                answer.text = receiveWithin(fd.get(), kStatusRequestSeconds + 3, &answer.timedOut);
            }
            answer.ended = secondsNow();
            answer.rightCookie = true;
            add(answer);
            usleep(20 * 1000);
        }
    }
    void stopAll() {
        stop = true;
        for (std::thread& t : threads)
            if (t.joinable()) t.join();
        threads.clear();
    }
    // Pauses the client (the descriptor count is taken while nobody talks).
    void pauseClient(bool paused) { clientPaused = paused; }
    bool clientIdle() const { return clientIdleNow.load(); }

private:
    std::vector<std::pair<std::string, std::string>> wrongCookies() const {
        // What each presented cookie is owed while the run's cookie is set.
        std::vector<std::pair<std::string, std::string>> wrong;
        if (cookie.empty()) return wrong;
        wrong.push_back({"<status/>", kStatusAnswerNoCookie});
        wrong.push_back({requestWith(""), kStatusAnswerBadCookie});
        wrong.push_back({requestWith("wrong-cookie"), kStatusAnswerBadCookie});
        wrong.push_back({requestWith(cookie.substr(0, cookie.size() - 1)), kStatusAnswerBadCookie});
        wrong.push_back({requestWith(cookie + "x"), kStatusAnswerBadCookie});
        std::string upper = cookie;
        for (char& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
        if (upper != cookie) wrong.push_back({requestWith(upper), kStatusAnswerBadCookie});
        wrong.push_back({requestWith("\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87"), kStatusAnswerBadCookie});
        wrong.push_back({requestWith(cookie, true), kStatusAnswerNoCookie});
        return wrong;
    }

    void clientLoop() {
        const auto wrong = wrongCookies();
        std::size_t turn = 0;
        while (!stop) {
            if (clientPaused) {
                clientIdleNow = true;
                usleep(50 * 1000);
                continue;
            }
            clientIdleNow = false;
            Answer answer{"client", "", secondsNow()};
            std::string request = requestWith(cookie);
            answer.rightCookie = true;
            answer.expected = "progress";
            if (!wrong.empty() && turn % 2 == 1) {
                const auto& w = wrong[(turn / 2) % wrong.size()];
                request = w.first;
                answer.rightCookie = false;
                answer.expected = w.second;
                answer.who = "client with " + request.substr(0, 60);
            }
            ++turn;
            UniqueFd fd = connectFrom("127.0.0.1", 1);
            answer.connected = fd.valid();
            if (fd.valid()) {
                sendWithin(fd.get(), request, 2);
                shutdown(fd.get(), SHUT_WR);
                answer.text = receiveWithin(fd.get(), 3 * kStatusRequestSeconds, &answer.timedOut);
            }
            answer.ended = secondsNow();
            add(answer);
            usleep(150 * 1000);
        }
    }

    void hostile(Peer peer, const std::string& source, double until) {
        const std::string name = kPeerNames[peer];
        const auto exchange = [&](const std::string& request, bool halfClose, double seconds) {
            Answer answer{name, "", secondsNow()};
            UniqueFd fd = connectFrom(source, 1);
            answer.connected = fd.valid();
            if (fd.valid()) {
                sendWithin(fd.get(), request, 3);
                if (halfClose) shutdown(fd.get(), SHUT_WR);
                answer.text = receiveWithin(fd.get(), seconds, &answer.timedOut);
            }
            answer.ended = secondsNow();
            add(answer);
        };
        switch (peer) {
        case SILENT: {
            std::vector<UniqueFd> held;
            for (int i = 0; i < 12; ++i) held.push_back(connectFrom(source, 1));
            for (UniqueFd& fd : held) {
                if (!fd.valid()) continue;
                Answer answer{name, receiveWithin(fd.get(), std::max(0.1, until + 3 - secondsNow())), secondsNow()};
                answer.expected = kStatusAnswerParseError;
                add(answer);
            }
            break;
        }
        case TRICKLE: {
            Answer answer{name, "", secondsNow()};
            UniqueFd fd = connectFrom(source, 1);
            if (!fd.valid()) break;
            const std::string request = requestWith(cookie);
            for (char ch : request) {
                if (stop || !sendWithin(fd.get(), std::string(1, ch), 1)) break;
                usleep(400 * 1000);
            }
            shutdown(fd.get(), SHUT_WR);
            answer.text = receiveWithin(fd.get(), kStatusRequestSeconds + 3, &answer.timedOut);
            answer.ended = secondsNow();
            // Past the server's time: unreadable, or nothing once it stopped.
            answer.expected = kStatusAnswerParseError;
            add(answer);
            break;
        }
        case NO_HALF_CLOSE:
            while (secondsNow() < until && !stop) exchange(requestWith(cookie), false, kStatusRequestSeconds + 3);
            break;
        case HUGE: {
            std::string request = "<status cookie=\"";
            request += std::string(4 << 20, 'x');
            request += "\"/>";
            exchange(request, true, kStatusRequestSeconds + 3);
            exchange(std::string(kMaxStatusRequestBytes + 1, '<'), true, kStatusRequestSeconds + 3);
            break;
        }
        case NOT_XML: {
            std::mt19937 bytes(static_cast<unsigned>(secondsNow() * 1000));
            for (int i = 0; i < 20 && !stop; ++i) {
                std::string junk(1 + bytes() % 3000, '\0');
                for (char& ch : junk) ch = static_cast<char>(bytes());
                if (i % 4 == 0) junk = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
                if (i % 4 == 1) junk = requestWith(cookie).substr(0, 10);
                exchange(junk, true, kStatusRequestSeconds + 3);
            }
            break;
        }
        case BOMB: {
            std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\">";
            std::string previous = "a";
            for (int level = 0; level < 9; ++level) {
                const std::string name = "e" + std::to_string(level);
                bomb += "<!ENTITY " + name + " \"";
                for (int i = 0; i < 10; ++i) bomb += "&" + previous + ";";
                bomb += "\">";
                previous = name;
            }
            bomb += "]><status cookie=\"&" + previous + ";\">&" + previous + ";</status>";
            exchange(bomb, true, kStatusRequestSeconds + 3);
            exchange("<!DOCTYPE s SYSTEM \"file:///etc/shadow\"><status cookie=\"&xxe;\"/>", true,
                     kStatusRequestSeconds + 3);
            break;
        }
        case DEEP: {
            std::string open, close;
            for (int i = 0; i < 1300; ++i) open += "<a>";
            exchange(open, true, kStatusRequestSeconds + 3);
            open.clear();
            for (int i = 0; i < 580; ++i) {
                open += "<a>";
                close += "</a>";
            }
            exchange(open + close, true, kStatusRequestSeconds + 3);
            break;
        }
        case MANY_ELEMENTS: {
            std::string many;
            while (many.size() + 5 < kMaxStatusRequestBytes) many += "<a/>";
            exchange(many, true, kStatusRequestSeconds + 3);
            std::string attributes = "<status";
            for (int i = 0; attributes.size() + 20 < kMaxStatusRequestBytes; ++i)
                attributes += " a" + std::to_string(i) + "=\"\"";
            exchange(attributes + "/>", true, kStatusRequestSeconds + 3);
            break;
        }
        case ODD_COOKIE: {
            const std::vector<std::string> odd = {
                "<status cookie=\"&#0;\"/>",
                requestWith(cookie).insert(requestWith(cookie).size() - 4, "&#0;"),
                "<status cookie=\"\x01\x02\x7f\xff\xfe\"/>",
                "<status cookie=\"&#xFFFF;&#x10FFFF;\"/>",
                "<status cookie=\"\xc3\x28\xe2\x82\"/>",
                "<status cookie='\"' cookie=\"x\"/>",
                "<status cookie=\"" + std::string(4000, '\xe9') + "\"/>",
                std::string("<status cookie=\"") + '\0' + "\"/>",
                "<status cookie=\"&unknown;\"/>",
            };
            for (const std::string& request : odd) exchange(request, true, kStatusRequestSeconds + 3);
            break;
        }
        case RESET:
        case CLOSE_EARLY:
            // The request, then the connection reset or closed before the answer.
            for (int i = 0; i < 30 && !stop; ++i) {
                UniqueFd fd = connectFrom(source, 1);
                if (!fd.valid()) continue;
                sendWithin(fd.get(), requestWith(cookie), 1);
                if (peer == CLOSE_EARLY || i % 2 == 0) shutdown(fd.get(), SHUT_WR);
                if (peer == RESET) resetConnection(fd);
            }
            break;
        case FLOOD: {
            std::vector<UniqueFd> held;
            for (int i = 0; i < 600 && !stop; ++i) {
                const std::string from = "127.0.1." + std::to_string(1 + i % 40);
                UniqueFd fd = connectFrom(from, 0.2);
                if (fd.valid()) held.push_back(std::move(fd));
            }
            usleep(2 * 1000 * 1000);
            for (std::size_t i = 0; i < held.size(); ++i)
                if (i % 3 == 0) resetConnection(held[i]);
            break;
        }
        case SLOW_CROWD:
        case CROWD_BESIDE: {
            // Connections from a few addresses (or from the client's own)
            // that each send a byte now and then: none of them is idle,
            // and each is renewed when the server gives up on it.
            std::vector<UniqueFd> crowd(peer == SLOW_CROWD ? 160 : kMaxStatusConnectionsPerPeer);
            const std::string request = "<status/>";
            for (std::size_t round = 0; secondsNow() < until && !stop; ++round) {
                for (std::size_t i = 0; i < crowd.size(); ++i) {
                    if (!crowd[i].valid())
                        crowd[i] = connectFrom(peer == SLOW_CROWD ? "127.0.2." + std::to_string(1 + i % 10) : "127.0.0.1", 0.2);
                    if (!crowd[i].valid()) continue;
                    char byte;
                    if (recv(crowd[i].get(), &byte, 1, MSG_DONTWAIT | MSG_PEEK) >= 0 ||
                        send(crowd[i].get(), &request[round % request.size()], 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0)
                        crowd[i].close();
                }
                usleep(300 * 1000);
            }
            break;
        }
        default: break;
        }
    }

    const Case& c;
    const std::string cookie;
    std::mutex mutex;
    std::vector<Answer> answers;
    bool sawEnd = false;
    std::vector<std::thread> threads;
    std::atomic<bool> stop{false};
    std::atomic<bool> clientPaused{false};
    std::atomic<bool> clientIdleNow{false};
    std::atomic<int> hostileRunning{0};
};

// ---------------------------------------------------------------------------
// The attack.

bool crashSignal(int status) {
    const int s = status - 128;
    return status > 128 && (s == SIGSEGV || s == SIGABRT || s == SIGBUS || s == SIGFPE || s == SIGILL);
}

// A run's listing (from its first line of columns or its XML on) without
// what differs between worlds.
std::string listing(const std::string& output, const std::string& url) {
    std::string text = output;
    const std::size_t from = std::min(text.find("<?xml"), text.find("--- "));
    text = from == std::string::npos ? text : text.substr(from);
    for (std::size_t at = text.find(url); at != std::string::npos; at = text.find(url, at)) text.replace(at, url.size(), "URL/");
    return text;
}

class Attack : public wxtest::JournalledAttack<Case> {
public:
    explicit Attack(const std::string& workdir) : JournalledAttack<Case>(workdir) {
        wxtest::sendSanitizerReportsTo(kSanitizerLogs);
    }

protected:
    std::vector<Finding> attack(const Case& c, std::string& journal) override {
        std::vector<Finding> findings;
        const auto expect = [&](bool condition, const std::string& kind, const std::string& detail) {
            if (!condition) findings.push_back({kind, detail});
        };
        const ModeRow& mode = kModes[c.mode];
        wxtest::ProgramWorld world;
        wxtest::TempDir scratch;
        std::string url = world.url();
        if (c.secretUrl) url = "http://wxuser:" + kSourcePassword + "@" + url.substr(std::string("http://").size());
        const auto withSource = [&](std::vector<std::string> words) {
            words.push_back("--source");
            words.push_back(url);
            return words;
        };
        const std::string cookie = cookieValue(c.cookie);
        const bool cookieAsked = !cookie.empty();
        if (c.cookie == UNSET)
            unsetenv("WENDRIX_STATUS_COOKIE");
        else
            setenv("WENDRIX_STATUS_COOKIE", cookie.c_str(), 1);

        if (!mode.before.empty()) {
            const wxtest::RunResult run = world.run(withSource(mode.before));
            if (run.status != 0) return {{"harness", "the run before failed:\n" + run.out + run.err}};
            wxtest::stopStatusServerAndWait();
        }
        // What the run makes alone: its listing, and its time.
        std::string reference;
        world.trickle(kSlowFile, std::to_string(std::max<std::uintmax_t>(64, fs::file_size(world.source() / kSlowFile) /
                                                                             static_cast<std::uintmax_t>(kSlowSeconds))));
        if (!mode.changes) {
            const double start = secondsNow();
            const wxtest::RunResult run = world.run(withSource(mode.words));
            aloneSeconds[c.mode] = std::max(aloneSeconds[c.mode], secondsNow() - start);
            if (run.status != 0) return {{"harness", "the run alone failed:\n" + run.out + run.err}};
            reference = listing(run.out, url);
            wxtest::stopStatusServerAndWait();
            wxtest::forgetWhatRunsLeft();
        }

        // What the case finds in place.
        std::unique_ptr<wxtest::Holder> stale;
        UniqueFd takenPort;
        const bool serverMayServe = c.before != PORT_TAKEN && c.before != STALE_SERVER;
        switch (c.before) {
        case FOREIGN_SEGMENT:
            if (!plantSegment(true, sizeof(StatusBlock), 0666)) return {{"harness", "cannot plant a foreign segment"}};
            break;
        case ODD_SIZE_SEGMENT:
            if (!plantSegment(false, 40000, 0600)) return {{"harness", "cannot plant a segment"}};
            break;
        case OPEN_SEGMENT:
            if (!plantSegment(false, sizeof(StatusBlock), 0666)) return {{"harness", "cannot plant a segment"}};
            break;
        case PORT_TAKEN:
            takenPort = takePort();
            if (!takenPort.valid()) return {{"harness", "cannot take the port"}};
            break;
        case STALE_SERVER:
            stale = std::make_unique<wxtest::Holder>([] {
                new Lock(Lock::SLOT_STATUS_SERVER, false);
                static UniqueFd port = takePort();
            });
            break;
        default: break;
        }
        const std::set<std::string> processesOfTheCase = wxtest::caseProcessIds();
        journal += "segment before: " + segmentNow() + "\n";

        // The run and its peers.
        const auto logFrom = wxtest::ProgramWorld::logSize();
        Peers peers(c, cookie);
        const double started = secondsNow();
        wxtest::BackgroundRun run(withSource(mode.words), scratch / "run", false);
        pid_t server = 0;
        bool serverWent = false;
        bool othersWrite = false;
        std::size_t descriptorsAtStart = 0, descriptorsAfter = 0;
        bool counted = false;
        std::string queryDuring;
        int queryDuringStatus = -1;
        peers.startClient();
        bool hostileStarted = false;
        int status = -1;
        // A run gone to the background (--xml) ends after its caller, when
        // it lets go of the installer's lock.
        const auto runEnded = [&] {
            if (status == -1) status = run.wait(0);
            return status != -1 && (!mode.xml || !mode.changes || Lock::test(Lock::SLOT_INSTALLER) == 0);
        };
        std::string hang;
        double serverWentAt = 0;
        // When the client last went on asking after a pause.
        double clientResumedAt = 0;
        while (!runEnded()) {
            usleep(50 * 1000);
            const double now = secondsNow() - started;
            if (now > kRunSeconds) {
                if (status == -1) status = run.waitOrKill(0, hang);
                if (hang.empty()) hang = "the run still holds the installer's lock";
                break;
            }
            const pid_t holder = serverMayServe ? Lock::test(Lock::SLOT_STATUS_SERVER) : 0;
            if (holder != 0 && server == 0) server = holder;
            // From the server's start on, the run uses the segment.
            if ((server != 0 || now > 5) && segmentOthersMayWrite() && !othersWrite) {
                othersWrite = true;
                journal += "a segment others may write at " + std::to_string(now) + " s: " + segmentNow() + "\n";
            }
            if (server != 0 && holder == 0 && !serverWent && !runEnded()) {
                // Its end may have been the run's own: judged when the run ends.
                serverWent = true;
                serverWentAt = secondsNow();
                journal += "server " + std::to_string(server) + " went at " + std::to_string(now) + " s\n";
            }
            if (!hostileStarted && (server != 0 || now > 6)) {
                if (server != 0) {
                    wxtest::waitUntil([&] { return descriptorsOf(server) > 0; }, 1);
                    peers.pauseClient(true);
                    wxtest::waitUntil([&] { return peers.clientIdle(); }, 20);
                    usleep(200 * 1000);
                    descriptorsAtStart = descriptorsOf(server);
                    journal += "server descriptors at the start:\n" + descriptorTargets(server);
                    peers.pauseClient(false);
                    clientResumedAt = secondsNow();
                }
                peers.startHostile();
                hostileStarted = true;
            }
            if (hostileStarted && !counted && peers.hostileDone() && descriptorsAtStart != 0 && !serverWent) {
                // Every peer gone: the server holds what it held before them.
                counted = true;
                peers.pauseClient(true);
                wxtest::waitUntil([&] { return peers.clientIdle(); }, 20);
                wxtest::waitUntil([&] { return descriptorsOf(server) <= descriptorsAtStart; }, kStatusRequestSeconds + 2);
                descriptorsAfter = descriptorsOf(server);
                peers.pauseClient(false);
                clientResumedAt = secondsNow();
                if (runEnded() || Lock::test(Lock::SLOT_STATUS_SERVER) != server) descriptorsAfter = 0;
                journal += "server descriptors: " + std::to_string(descriptorsAtStart) + " before the peers, " +
                           std::to_string(descriptorsAfter) + " after them\n";
            }
            if (c.queries && queryDuringStatus == -1 && now > 3) {
                const wxtest::RunResult query = world.run({"--query-status"}, {}, "");
                const wxtest::RunResult queryXml = world.run({"--query-status", "--enable-xml-output"});
                queryDuringStatus = query.status;
                queryDuring = query.out + query.err + "\n--- xml:\n" + queryXml.out + queryXml.err;
                if (!runEnded()) {
                    expect(contains(query.out, "BUSY: "), "query-status during the run not busy", queryDuring);
                    expect(contains(queryXml.out, "status=\"query_busy\""), "query-status during the run not busy",
                           queryDuring);
                }
            }
        }
        const double ended = secondsNow();
        if (!hang.empty()) findings.push_back({"hang", hang});
        std::thread afterEnd([&peers] { peers.afterEnd(); });
        peers.stopAll();
        afterEnd.join();
        const std::string output = wxtest::readFile(scratch / "run");
        journal += "run: status " + std::to_string(status) + " after " + std::to_string(ended - started) + " s\n";

        // The run's outcome: what it makes alone.
        const std::string shown = output.substr(0, 3000);
        expect(!crashSignal(status), "crash", "status " + std::to_string(status) + "\n" + shown);
        bool succeeded = status == 0 && !(mode.xml && contains(output, "status=\"error\""));
        expect(succeeded, "the run failed", "status " + std::to_string(status) + "\n" + shown);
        if (succeeded && mode.changes) {
            const std::string wrong = wxtest::talvoStateMismatch(mode.panel, mode.patched);
            expect(wrong.empty(), "not what the run makes alone", wrong);
        }
        if (succeeded && !mode.changes)
            expect(listing(output, url) == reference, "not what the run makes alone",
                   "listing:\n" + listing(output, url) + "\nalone:\n" + reference);
        const double took = ended - started;
        if (aloneSeconds.count(c.mode) != 0 && !mode.changes)
            expect(took <= aloneSeconds[c.mode] + kHeldUpSeconds, "held up",
                   std::to_string(took) + " s, alone " + std::to_string(aloneSeconds[c.mode]) + " s");
        if (mode.changes) {
            // Nothing measured alone: a change takes at most this beside the slow catalogue.
            expect(took <= kSlowSeconds + 90 + kHeldUpSeconds, "held up", std::to_string(took) + " s");
        }
        const std::string log = wxtest::ProgramWorld::logSince(logFrom);
        const std::string internal = wxtest::internalErrorIn(log + output);
        expect(internal.empty(), "internal error", internal);
        expect(!contains(log, "Error in Status reporting server"), "server error", log.substr(0, 2000));

        // The answers.
        std::size_t progress = 0, rightOnes = 0;
        std::map<std::string, std::size_t> byPeer;
        const std::vector<Answer> answers = peers.taken();
        for (const Answer& answer : answers) {
            ++byPeer[answer.who.substr(0, answer.who.find(' '))];
            if (contains(answer.who, " failed: ")) {
                findings.push_back({"harness", answer.who});
                continue;
            }
            // Another program answers on a taken port.
            if (!serverMayServe) continue;
            const std::string wrong = judgeAnswer(answer, cookieAsked);
            expect(wrong.empty(), "answer: " + wrong,
                   answer.who + " got '" + answer.text.substr(0, 400) + "'" + (answer.timedOut ? " (timed out)" : ""));
            if (contains(answer.text, "<progress")) ++progress;
            if (answer.who != "client") continue;
            ++rightOnes;
            // The right one is answered while the run still runs and its
            // server has not been told to go.
            const bool whileServing = answer.ended < ended - kEndMargin && !peers.endSeen() &&
                                      (serverWentAt == 0 || answer.ended < serverWentAt - kEndMargin) && server != 0 &&
                                      answer.at > started + 3;
            if (whileServing && !answer.connected && !contains(answer.text, "<progress"))
                ;   // refused before the server listened, or after it went
            else if (whileServing && !contains(answer.text, "<progress"))
                findings.push_back({"the right cookie got no progress",
                                    "got '" + answer.text.substr(0, 200) + "'" + (answer.timedOut ? " (timed out)" : "") +
                                        " at " + std::to_string(answer.at - started) + " s"});
        }
        // A watcher that knows the cookie and asks through the end of a run
        // that changes the system learns how it ended (a listing writes no
        // end; without a cookie any peer may be the one that sees the end,
        // which the server shows once; a client paused for the count may
        // have missed the time the server waits for it).
        if (serverMayServe && cookieAsked && succeeded && hang.empty() && mode.changes &&
            clientResumedAt < ended - kStatusEndSeconds - 1) {
            bool endShown = false;
            for (const Answer& answer : answers)
                if (answer.who == "client" && contains(answer.text, "<progress finished=\"true\"><stage "))
                    endShown = true;
            std::string lastOnes;
            for (const Answer& answer : answers)
                if (answer.at > ended - 8)
                    lastOnes += answer.who.substr(0, 20) + " at " + std::to_string(answer.at - ended) + " to " +
                                std::to_string(answer.ended - ended) + (answer.connected ? "" : " unconnected") +
                                ": " + answer.text.substr(0, 60) + "\n";
            expect(endShown, "the watcher never learned the end", lastOnes);
        }
        std::string counts;
        for (const auto& [who, n] : byPeer) counts += " " + who + "=" + std::to_string(n);
        journal += "answers:" + counts + "; progress " + std::to_string(progress) +
                   (peers.endSeen() ? ", the end seen" : ", the end never seen") + "\n";
        if (serverMayServe) {
            expect(server != 0, "no server", "nobody held the server's slot while the run ran");
            expect(progress > 0, "no progress answer", "");
            expect(!serverWent || peers.endSeen() || serverWentAt > ended - kEndMargin, "the server went during the run",
                   "at " + std::to_string(serverWentAt - started) + " s of " + std::to_string(ended - started) + " s");
            if (counted && descriptorsAfter != 0)
                expect(descriptorsAfter <= descriptorsAtStart, "server descriptors grow",
                       std::to_string(descriptorsAtStart) + " -> " + std::to_string(descriptorsAfter));
        }
        expect(!othersWrite, "a segment others may write", segmentNow());

        // After the run.
        if (c.queries) {
            const wxtest::RunResult query = wxtest::waitUntil([] { return Lock::test(Lock::SLOT_INSTALLER) == 0; }, 10)
                                                ? world.run({"--query-status"})
                                                : wxtest::RunResult{};
            expect(contains(query.out, Messages::get("status_not_locked")) && query.status == 0,
                   "query-status after the run", query.out + query.err);
            expect(!contains(query.out + queryDuring, kSourcePassword) && !contains(query.out + queryDuring, kForeignMarker),
                   "query-status shows what it must not", query.out + queryDuring);
        }
        if (c.listAfter) {
            const double listStart = secondsNow();
            wxtest::BackgroundRun list(withSource({"list", "talvo"}), scratch / "list", false);
            bool served = false;
            int listStatus = -1;
            while ((listStatus = list.wait(0.1)) == -1 && secondsNow() - listStart < kRunSeconds) {
                if (served || !serverMayServe) continue;
                UniqueFd fd = connectFrom("127.0.0.2", 1);
                if (!fd.valid()) continue;
                sendWithin(fd.get(), requestWith(cookie), 1);
                shutdown(fd.get(), SHUT_WR);
                served = contains(receiveWithin(fd.get(), 3 * kStatusRequestSeconds), "<progress");
            }
            if (listStatus == -1) listStatus = list.waitOrKill(0, hang);
            expect(listStatus == 0, "the list after the run failed", wxtest::readFile(scratch / "list").substr(0, 2000));
            expect(served || !serverMayServe, "the list after the run not served", "");
        }
        stale.reset();
        takenPort.close();
        const std::string left = wxtest::whatRunsLeft(processesOfTheCase, 20);
        expect(left.empty(), "left running", left);
        const std::string sanitizer = wxtest::takeSanitizerReports(kSanitizerLogs);
        expect(sanitizer.empty(), "sanitizer", sanitizer.substr(0, 6000));
        // The segment: removed by the server that ends, but where the server
        // could not serve or a query made it anew.
        const std::string segment = segmentNow();
        journal += "segment after: " + (segment.empty() ? std::string("none") : segment) + "\n";
        // A run writes its end after its server went: the segment stays with
        // it, for the next --query-status, as root's alone.
        expect(segment.empty() || contains(segment, "uid 0 mode 600 size 20564"), "a segment others may read or write",
               segment);
        wxtest::stopStatusServerAndWait();
        wxtest::forgetWhatRunsLeft();
        if (!findings.empty()) journal += "log:\n" + log.substr(log.size() > 6000 ? log.size() - 6000 : 0) + "\n";
        return findings;
    }

private:
    std::map<int, double> aloneSeconds;
};

TEST(StatusPeerAttack, Run) {
    wxtest::runTableOrSeedsAttack<Attack>("status_peer_attack", rows(), drawCase);
}

} // namespace
