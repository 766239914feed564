#pragma once

#include <cstring>
#include <string>

#include "core/unique_fd.h"

class TiXmlElement;
struct StatusBlock;

// The status server: a daemon that answers progress requests of outside
// programs on TCP port 10108 from the status segment, one XML element per
// connection. It holds slot 1 of the installer lock while it runs and ends
// when a request sees the installation finished, on SIGTERM, or by itself
// 1263 seconds after its start.

constexpr int kStatusServerPort = 10108;
// A request must arrive whole within these bounds, else it is answered as
// unreadable; the answer must be taken within the same time again. One
// client must not hold the server.
constexpr size_t kMaxStatusRequestBytes = 4096;
constexpr int kStatusRequestSeconds = 5;
// Connections served at once, in all and from one peer address, so that one
// peer can't keep the others out. One more, from a peer at its cap or in
// all, closes the oldest connection (of that peer, or of any) whose request
// is still coming.
constexpr size_t kMaxStatusConnections = 128;
constexpr size_t kMaxStatusConnectionsPerPeer = 16;
// The longest cookie a request within kMaxStatusRequestBytes can present:
// the shortest such request is <a cookie="..."/>.
constexpr size_t kMaxStatusCookieBytes = kMaxStatusRequestBytes - std::char_traits<char>::length("<a cookie=\"\"/>");

// The answers that are not a progress report.
extern const char* const kStatusAnswerParseError;
extern const char* const kStatusAnswerNoCookie;
extern const char* const kStatusAnswerBadCookie;

// A run that ended with its end written in the segment (finished, or
// failed with its text), and whose progress a client has been asking for,
// keeps its server up to this long after its end, until a client has seen
// that end: whoever watches the run learns how it ended.
constexpr int kStatusEndSeconds = 5;
// How long the end of a run waits for its server to go: the wait for a
// watching client, then the answers being sent when it stops, which still
// go out, each within kStatusRequestSeconds.
constexpr int kStatusServerStopSeconds = kStatusEndSeconds + 2 * kStatusRequestSeconds;

// The server a run started. The run's end stops it, however the run ends:
// the object's end (or stop()) closes the lifeline that the server watches
// and waits until the server process has gone, and a process that ends
// without it (killed, crashed, replaced by exec) closes the lifeline all
// the same. The server then stops at once, unless the run wrote its end
// and is watched (kStatusEndSeconds). The lifeline is the process's own:
// children it forks and the programs it starts never hold it. Empty when
// the run started no server.
class StatusServer {
public:
    StatusServer() = default;
    ~StatusServer();
    StatusServer(StatusServer&& other) noexcept = default;
    StatusServer& operator=(StatusServer&& other) noexcept;
    StatusServer(const StatusServer&) = delete;
    StatusServer& operator=(const StatusServer&) = delete;

    // Whether this run's server may still run.
    bool started() const { return lifeline.valid(); }
    // Ends the server now and waits for its end (at most
    // kStatusServerStopSeconds, then it is killed).
    void stop() noexcept;

private:
    friend StatusServer startStatusServer(const std::string& cookie);

    UniqueFd lifeline;   // the write end: the server stops when it closes
    UniqueFd ended;      // end of data here once the server process is gone
};

// Starts the server unless one runs, after storing the cookie that clients
// must present (the driver passes the options' WENDRIX_STATUS_COOKIE). A
// server that is ending (the one of a run that just restarted into another
// installer, or of a run that ended and is showing its end to a client) is
// waited for, then replaced. Raises
// err_start_remote_monitor_server when it cannot fork, and an error when the
// cookie is longer than any request may be (kMaxStatusCookieBytes).
[[nodiscard]] StatusServer startStatusServer(const std::string& cookie);

// The body of the server process; ends the process. It stops when the
// lifeline (the read end of the run's pipe) reports the run's end, or once
// a client saw that end (at most kStatusEndSeconds later).
[[noreturn]] void runStatusServer(int lifeline);

// The answer to one request. Sets the stop flag when the installation has
// finished: the client that sees the end is the last one served.
std::string answerStatusRequest(const std::string& request);

// Sends SIGTERM to the server holding lock slot 1, if any.
void stopStatusServer();

// Signal handlers of the server process.
void onStatusServerTerm(int signalNumber);
void onStatusServerAlarm(int signalNumber);
// Whether the server has been asked to stop.
bool statusServerStopRequested();

// A text field of the status block up to its NUL, never past the field:
// the block comes from another process.
template <size_t N>
std::string statusText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The "progress" element of a status block.
TiXmlElement makeProgressElement(const StatusBlock& block);
