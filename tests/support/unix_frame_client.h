#pragma once

#include <string>
#include <vector>

namespace wxtest {

// A client of the installer's web-interface socket that speaks its framing
// (length, line feed, payload) and can misbehave on purpose: send raw bytes
// in chosen pieces, stall, or close before its frame is complete.
class UnixFrameClient {
public:
    // Connects, retrying while nobody listens yet, for at most `seconds`.
    explicit UnixFrameClient(const std::string& path = "/tmp/wendrix_webui_socket", double seconds = 20);
    ~UnixFrameClient();
    UnixFrameClient(const UnixFrameClient&) = delete;
    UnixFrameClient& operator=(const UnixFrameClient&) = delete;

    // Raw bytes, as they are.
    void send(const std::string& bytes);
    // The frame of `payload`, cut into pieces of the given sizes (the rest
    // in one last piece), each written on its own.
    void sendFrame(const std::string& payload, const std::vector<std::size_t>& pieces = {});
    // Closes now, whatever was sent.
    void close();
    // Everything until the other side closes (at most `seconds`).
    std::string receiveAll(double seconds = 20);
    // The payload of the answer frame received until the close; throws
    // when what arrived is no whole frame.
    std::string receiveAnswer(double seconds = 20);

private:
    int fd = -1;
};

// The request document of a command without arguments.
std::string webUiRequest(const std::string& command);

// One request: connect, send its frame, read the answer's payload.
std::string unixExchange(const std::string& payload, const std::string& path = "/tmp/wendrix_webui_socket");

// The number of descriptors the calling process has open.
int openDescriptors();

} // namespace wxtest
