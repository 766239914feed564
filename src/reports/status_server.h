#pragma once

#include <cstring>
#include <string>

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
// Connections served at once, in all and from one peer address. One more
// from a peer is closed at once, so that one peer can't keep the others out;
// one more in all closes the oldest connection that has sent nothing yet.
constexpr size_t kMaxStatusConnections = 128;
constexpr size_t kMaxStatusConnectionsPerPeer = 16;
// The longest cookie a request within kMaxStatusRequestBytes can present:
// the shortest such request is <a cookie="..."/>.
constexpr size_t kMaxStatusCookieBytes = kMaxStatusRequestBytes - std::char_traits<char>::length("<a cookie=\"\"/>");

// The answers that are not a progress report.
extern const char* const kStatusAnswerParseError;
extern const char* const kStatusAnswerNoCookie;
extern const char* const kStatusAnswerBadCookie;

// Starts the server unless one runs, after storing the cookie that clients
// must present (the driver passes the options' WENDRIX_STATUS_COOKIE). Raises
// err_start_remote_monitor_server when it cannot fork, and an error when the
// cookie is longer than any request may be (kMaxStatusCookieBytes).
void startStatusServer(const std::string& cookie);

// The body of the server process; ends the process.
[[noreturn]] void runStatusServer();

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
