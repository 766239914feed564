#pragma once

#include <chrono>
#include <cstddef>
#include <string>

class TiXmlDocument;

// How long each end waits. `silence`: without any connection or data
// (the web mode's idle limit). `perClient`: for an accepted client to
// deliver its whole frame; one that takes longer is dropped. Clients are
// read side by side, so a silent or slow one never keeps another waiting.
struct WebUiTransportLimits {
    std::chrono::milliseconds silence = std::chrono::seconds(1800);
    std::chrono::milliseconds perClient = std::chrono::seconds(30);
    // Front end: for one whole exchange, from the connection to the end of
    // the answer. The backend answers most requests at once; loading a
    // catalogue over a slow network before answering takes the longest.
    std::chrono::milliseconds answer = std::chrono::seconds(300);
};

// The transport between the installer (the backend) and its web server (the
// front end): one Unix stream socket, one framed request and one framed
// answer per connection. A frame is the payload's length in decimal, a line
// feed and the payload.
//
// One transport object exists per process, shared by every handle; the
// first handle makes it, the last one gone deletes it. The operations act on
// that object whatever handle they are called through.
class WebUiTransport {
public:
    // Raised when no request arrived within the waiting time.
    class timeout {};
    // Raised by the wait when a termination signal has arrived: the caller
    // decides how to end (a running installation stops first).
    class interrupted {};

    enum Mode : int { FRONT_END = 0, BACKEND = 1 };

    using Limits = WebUiTransportLimits;

    static const char* const kSocketPath;
    // Requests are small: a frame announcing more than this is refused.
    static constexpr std::size_t kMaxFrame = 4 * 1024 * 1024;

    // Makes sure the process's transport exists (the backend listens on the
    // socket; the front end opens nothing) and counts one more user.
    explicit WebUiTransport(int mode, const Limits& limits = Limits());
    ~WebUiTransport();
    WebUiTransport(const WebUiTransport&) = delete;
    WebUiTransport& operator=(const WebUiTransport&) = delete;

    // Backend: waits for the next complete request, from whichever client
    // completes one first.
    void waitRequest();
    // Backend: the payload of the request just received.
    std::string getRequest();
    // Backend: prints the document compactly and writes it as one frame to
    // the waiting client, then closes that connection. Without a waiting
    // client it only logs a warning.
    void sendAnswer(const TiXmlDocument& answer);
    // Front end: one exchange; the answer's payload.
    std::string roundTrip(const std::string& request);

    // The frame of a payload: its length, a line feed, the payload.
    static std::string frame(const std::string& payload);
    // What the backend makes of the bytes a client sent so far: a frame
    // still incomplete, complete (the whole header and exactly its count of
    // bytes), or bad (no length, a length above kMaxFrame, or more bytes
    // than the length), which is answered with an error and closed.
    enum FrameState { FRAME_INCOMPLETE, FRAME_COMPLETE, FRAME_BAD };
    static FrameState frameState(const std::string& received);

    class tcp;
};
