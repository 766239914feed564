#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <tinyxml.h>

#include "backend/webui_transport.h"
#include "core/error.h"
#include "support/log_capture.h"
#include "support/installer_runs.h"
#include "support/processes.h"
#include "support/test_support.h"
#include "support/unix_frame_client.h"

namespace {

const std::string kPath = WebUiTransport::kSocketPath;

std::string errorText(const std::function<void()>& body) {
    try {
        body();
    } catch (const error& failure) {
        return failure.getMessages();
    }
    return "no error";
}

TiXmlDocument answerWith(const std::string& text) {
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    auto* root = new TiXmlElement("wendrix");
    root->SetAttribute("status", "ok");
    root->SetAttribute("echo", text);
    document.LinkEndChild(root);
    return document;
}

// Every prefix of a frame is incomplete until its last byte; a byte more
// makes it bad. So no chunking can complete it early.
TEST(WebUiTransport, FrameCompletesOnlyWithItsLastByte) {
    struct Case {
        std::string frame;
        std::size_t payload;
    };
    const std::vector<Case> cases = {
        {"5\nabcde", 5},
        {"12\n<request/>ab", 12},
        {"0\n", 0},
        {"  \t 3\nxyz", 3},
        {"3 xyz", 3},    // any byte after the digits separates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        for (std::size_t n = 0; n < c.frame.size(); ++n)
            EXPECT_EQ(WebUiTransport::FRAME_INCOMPLETE, WebUiTransport::frameState(c.frame.substr(0, n))) << n;
        EXPECT_EQ(WebUiTransport::FRAME_COMPLETE, WebUiTransport::frameState(c.frame));
        EXPECT_EQ(WebUiTransport::FRAME_BAD, WebUiTransport::frameState(c.frame + "x"));
    }
    for (const std::string& bad : std::vector<std::string>{"abc\n", "-1\n", "4294967295\n", "4194305", "99999999999", std::string(65, ' ')})
        EXPECT_EQ(WebUiTransport::FRAME_BAD, WebUiTransport::frameState(bad)) << bad;
    EXPECT_EQ(WebUiTransport::FRAME_INCOMPLETE, WebUiTransport::frameState("4194304\n"));
}

// The backend in a thread of the test: it answers each request with an echo
// of it and records the order in which it served them.
class EchoBackend {
public:
    explicit EchoBackend(int requests, WebUiTransport::Limits limits = {})
        : transport(WebUiTransport::BACKEND, limits), server([this, requests] {
              for (int i = 0; i < requests; ++i) {
                  transport.waitRequest();
                  served.push_back(transport.getRequest());
                  transport.sendAnswer(answerWith(served.back()));
                  if (served.back() == "twice") transport.sendAnswer(answerWith("again"));
              }
          }) {}
    ~EchoBackend() {
        if (server.joinable()) server.join();
    }
    void join() { server.join(); }

    WebUiTransport transport;
    std::vector<std::string> served;

private:
    std::thread server;
};

TEST(WebUiTransport, ChunkedRequestIsAnsweredWithOneFrame) {
    EchoBackend backend(3);
    for (const std::vector<std::size_t>& pieces : std::vector<std::vector<std::size_t>>{{1}, {1, 1, 1, 2, 1}, {}}) {
        wxtest::UnixFrameClient client;
        client.sendFrame("<request/>", pieces);
        EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><wendrix status=\"ok\" "
                  "echo=\"&lt;request/&gt;\" />",
                  client.receiveAnswer());
    }
}

// Clients are read side by side: the one whose request is complete first
// is answered first, whoever connected first.
TEST(WebUiTransport, ARequestIsAnsweredWhenItIsCompleteWhateverCameFirst) {
    EchoBackend backend(2);
    wxtest::UnixFrameClient first;
    first.send("5\nfir");
    wxtest::UnixFrameClient second;
    second.sendFrame("second");
    EXPECT_NE(std::string::npos, second.receiveAnswer(5).find("echo=\"second\""));
    first.send("st");
    EXPECT_NE(std::string::npos, first.receiveAnswer().find("echo=\"first\""));
    backend.join();
    EXPECT_EQ((std::vector<std::string>{"second", "first"}), backend.served);
}

// Clients that connect and send half a request, or nothing, hold up no
// one: the next whole request is answered at once, long before their
// deadline, and each of them is dropped at its own.
TEST(WebUiTransport, SilentClientsHoldUpNoOne) {
    WebUiTransport::Limits limits;
    limits.perClient = std::chrono::seconds(3);
    EchoBackend backend(4, limits);
    std::vector<std::unique_ptr<wxtest::UnixFrameClient>> silent;
    for (const std::string part : {"", "40\n<request>", "4"}) {
        silent.push_back(std::make_unique<wxtest::UnixFrameClient>());
        silent.back()->send(part);
    }
    for (const std::string payload : {"one", "two", "three"}) {
        const auto asked = std::chrono::steady_clock::now();
        wxtest::UnixFrameClient client;
        client.sendFrame(payload);
        try {
            EXPECT_NE(std::string::npos, client.receiveAnswer(4).find("echo=\"" + payload + "\""));
        } catch (const std::exception& failure) {
            ADD_FAILURE() << payload << ": " << failure.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2)) << payload;
    }
    for (auto& client : silent) EXPECT_EQ("", client->receiveAll(20));
    EXPECT_NE(std::string::npos, wxtest::unixExchange("after").find("echo=\"after\""));
    backend.join();
}

TEST(WebUiTransport, SecondAnswerIsOnlyLogged) {
    wxtest::LogCapture log;
    EchoBackend backend(1);
    wxtest::UnixFrameClient client;
    client.sendFrame("twice");
    EXPECT_NE(std::string::npos, client.receiveAnswer().find("echo=\"twice\""));
    backend.join();
    EXPECT_EQ(1, log.count("Warning: XML answer is already sent (try to send '<?xml version=\"1.0\" encoding=\"UTF-8\" "
                           "standalone=\"yes\" ?><wendrix status=\"ok\" echo=\"again\" />'"));
}

TEST(WebUiTransport, SilenceEndsTheWaitWithTimeout) {
    WebUiTransport::Limits limits;
    limits.silence = std::chrono::milliseconds(200);
    WebUiTransport transport(WebUiTransport::BACKEND, limits);
    EXPECT_THROW(transport.waitRequest(), WebUiTransport::timeout);
}

// A client that sends nothing is dropped when its time is up, however
// close to its deadline the wait ends; the silence, far longer, has not
// passed, so the next client is served.
TEST(WebUiTransport, ASilentClientsDeadlineIsNotTheSilence) {
    WebUiTransport::Limits limits;
    limits.silence = std::chrono::seconds(60);
    limits.perClient = std::chrono::milliseconds(20);
    WebUiTransport transport(WebUiTransport::BACKEND, limits);
    std::promise<std::string> outcome;
    std::thread server([&] {
        try {
            transport.waitRequest();
            outcome.set_value(transport.getRequest());
        } catch (const WebUiTransport::timeout&) {
            outcome.set_value("timeout");
        }
    });
    for (int i = 0; i < 40; ++i) {
        wxtest::UnixFrameClient silent;
        EXPECT_EQ("", silent.receiveAll());
    }
    {
        wxtest::UnixFrameClient client;
        client.sendFrame("after the silent ones");
        std::future<std::string> served = outcome.get_future();
        EXPECT_EQ("after the silent ones", served.get());
    }
    server.join();
}

// A socket bound at the path and closed, as a process that ended leaves it.
bool bindAtPath() {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, kPath.c_str(), sizeof address.sun_path - 1);
    const bool bound = bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

// The same socket left by `nobody`.
void plantNobodysSocket() {
    const pid_t child = fork();
    if (child == 0) _exit(wxtest::becomeNobody() && bindAtPath() ? 0 : 3);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(0, status);
}

// Whatever lies at the socket path is replaced by the installer's own
// socket: what root left silently, what anyone else put there with one
// warning. Nothing outside the path is touched, not even through a link in
// a planted directory.
TEST(WebUiTransport, WhatLiesAtTheSocketPathBeforeListening) {
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::string warning;  // the log line's middle part; empty: no warning
    };
    const std::string elsewhere = "/tmp/elsewhere";
    const std::string prefix = "Warning: " + kPath + " was ";
    const std::vector<Case> cases = {
        {"nothing", [] {}, ""},
        {"root's socket left behind", [] { ASSERT_TRUE(bindAtPath()); }, ""},
        {"stale file", [] { wxtest::writeFile(kPath, "left over"); }, "a file of user id 0"},
        {"link to another file", [&] { std::filesystem::create_symlink(elsewhere, kPath); }, "a symbolic link of user id 0"},
        {"directory of another user, with a link out",
         [&] {
             std::filesystem::create_directories(kPath + "/deep/deeper");
             std::filesystem::create_symlink(elsewhere, kPath + "/deep/link");
             std::filesystem::create_symlink("/tmp", kPath + "/deep/deeper/tmp");
             wxtest::writeFile(kPath + "/deep/file", "x");
             ASSERT_EQ(0, system(("chown -R nobody " + kPath).c_str()));
         },
         "a directory of user id 65534"},
        {"socket of another user", plantNobodysSocket, "a socket of user id 65534"},
        {"FIFO", [] { ASSERT_EQ(0, mkfifo(kPath.c_str(), 0666)); }, "a FIFO of user id 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(kPath);
        wxtest::writeFile(elsewhere, "keep me");
        c.plant();
        wxtest::LogCapture log;
        {
            WebUiTransport transport(WebUiTransport::BACKEND);
            struct stat st;
            ASSERT_EQ(0, lstat(kPath.c_str(), &st));
            EXPECT_TRUE(S_ISSOCK(st.st_mode));
            EXPECT_EQ(0700u, st.st_mode & 07777);
            EXPECT_EQ(0u, st.st_uid);
            wxtest::UnixFrameClient client(kPath, 5);
        }
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(kPath)));
        EXPECT_EQ(c.warning.empty() ? 0 : 1, log.count(prefix));
        if (!c.warning.empty()) {
            EXPECT_EQ(1, log.count(prefix + c.warning + ", not the installer's socket; it is removed and the installer's "
                                                         "own takes its place"));
        }
        EXPECT_EQ("keep me", wxtest::readFile(elsewhere));
        EXPECT_TRUE(std::filesystem::is_directory("/tmp"));
    }
    // Nothing of the planted directory is left beside the path either.
    for (const auto& entry : std::filesystem::directory_iterator("/tmp"))
        EXPECT_EQ(std::string::npos, entry.path().string().find("wendrix_webui_socket")) << entry.path();
}

TEST(WebUiTransport, FrontEndExchangeAndItsFailures) {
    {
        WebUiTransport frontEnd(WebUiTransport::FRONT_END);
        EXPECT_EQ("Can't connect to backend: No such file or directory\n",
                  errorText([&] { frontEnd.roundTrip("<request/>"); }));
        // A front end opens nothing of its own.
        EXPECT_THROW(frontEnd.waitRequest(), error);
    }
    {
        // The web server is a copy of the backend: its front-end handle
        // uses the transport the backend made.
        EchoBackend backend(1);
        WebUiTransport frontEnd(WebUiTransport::FRONT_END);
        EXPECT_NE(std::string::npos, frontEnd.roundTrip("hello").find("echo=\"hello\""));
    }
    EXPECT_FALSE(std::filesystem::exists(kPath));
}

// A listener another user put at the path gets no request from us.
TEST(WebUiTransport, FrontEndTalksOnlyToRootsListener) {
    const std::string received = "/tmp/received";
    wxtest::Holder planted([&] {
        if (!wxtest::becomeNobody()) _exit(3);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, kPath.c_str(), sizeof address.sun_path - 1);
        if (bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0 || listen(fd, 2) != 0) _exit(4);
        chmod(kPath.c_str(), 0777);
        std::thread([fd, received] {
            const int client = accept(fd, nullptr, nullptr);
            char buffer[64];
            const ssize_t n = read(client, buffer, sizeof buffer);
            wxtest::writeFile(received, std::to_string(n));
        }).detach();
    });
    WebUiTransport frontEnd(WebUiTransport::FRONT_END);
    EXPECT_EQ("Can't connect to backend: Operation not permitted\n",
              errorText([&] { frontEnd.roundTrip("<request><command value=\"ping\"/></request>"); }));
    ASSERT_TRUE(wxtest::waitForFile(received));
    EXPECT_TRUE(wxtest::waitUntil([&] { return wxtest::readFile(received) == "0"; }, 10));
}

} // namespace
