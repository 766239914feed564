#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wxtest {

// An HTTP server on a free port of 127.0.0.1 that answers every request with
// 200 and a body that never ends (no length, the same piece sent again and
// again until the client goes), for the bounds of downloads. Runs in threads
// of the calling process (start it inside inPrivateHost); stops at scope end.
class EndlessHttpServer {
public:
    explicit EndlessHttpServer(std::string piece = std::string(65536, 'x'));
    ~EndlessHttpServer();
    EndlessHttpServer(const EndlessHttpServer&) = delete;
    EndlessHttpServer& operator=(const EndlessHttpServer&) = delete;

    // "http://127.0.0.1:PORT/"
    std::string url() const;
    int requests() const { return accepted; }

private:
    void acceptLoop();
    void answer(int client);

    std::string piece;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> accepted{0};
    std::mutex workersMutex;
    std::vector<std::thread> workers;
    std::thread acceptor;
};

} // namespace wxtest
