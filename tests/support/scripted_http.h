#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wxtest {

// What a scripted server sends for one request: its pieces in turn, each
// after its pause; then the connection is closed, or held open (sending
// nothing) until the client goes or the server stops.
struct ScriptedAnswer {
    struct Piece {
        int pauseMs = 0;
        std::string bytes;
    };
    std::vector<Piece> pieces;
    bool holdOpen = false;
    // The connection ends with a reset (RST) instead of an orderly close.
    bool reset = false;

    // The answer of one whole text at once.
    static ScriptedAnswer of(std::string bytes);
    // The same followed by more pieces.
    ScriptedAnswer& then(std::string bytes, int pauseMs = 0);
};

// An HTTP server on a free port of 127.0.0.1 that answers each request
// (counted from 0 over all connections, one request per connection) with
// the raw bytes its script gives for it, whatever they say: for servers that
// lie about lengths and ranges, redirect, trickle, never end their headers
// or reset the connection. Runs in threads of the calling process (start it inside
// inPrivateHost); stops at scope end.
class ScriptedHttpServer {
public:
    using Script = std::function<ScriptedAnswer(int request, const std::string& head)>;
    explicit ScriptedHttpServer(Script script);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    // "http://127.0.0.1:PORT/"
    std::string url() const;
    // The request heads received so far, in order.
    std::vector<std::string> heads() const;

private:
    void acceptLoop();
    void answer(int client);
    // False once the client has gone or the server stops.
    bool sendAll(int client, const std::string& bytes);
    bool pause(int client, int milliseconds);

    Script script;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::vector<std::string> received;
    std::vector<std::thread> workers;
    std::thread acceptor;
};

// "HTTP/1.1 <status>\r\n" followed by the header lines (each ending in
// "\r\n"), "Connection: close" and the empty line.
std::string httpHead(const std::string& status, const std::string& headerLines = "");

// The whole answer of the server on 127.0.0.1:`port` to the request head
// (as a ScriptedHttpServer's script is given it), asked on a connection of
// its own that the answer ends.
std::string passedOn(int port, const std::string& head);

// The body in HTTP's chunked coding: chunks of `chunkSize` bytes (the last
// one shorter), then the last chunk, empty, and the empty trailer.
std::string chunkedBody(const std::string& body, std::size_t chunkSize = 65536);

// The value of a request header ("Range", "If-Range"), "" when absent.
std::string requestHeader(const std::string& head, const std::string& name);

} // namespace wxtest
