// The web interface's HTTP server, run as a process of its own (the test
// server program of tests/web/server) on 127.0.0.1 of the case's private
// network, and talked to with real clients: curl, openssl s_client, raw
// sockets and an OpenSSL client in the test.

#include <algorithm>
#include <chrono>
#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <thread>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <gtest/gtest.h>

#include "support/installer_runs.h"
#include "support/loopback.h"
#include "support/test_ca.h"
#include "support/test_support.h"
#include "test_server.h"
#include "web/server/shttpd.h"

namespace {

using wxtest::contains;
using webtest::Server;
using webtest::curl;
using webtest::url;

// A client socket on 127.0.0.1:port.
class Client {
public:
    // From `source`, a loopback address (127.0.0.1 when empty).
    explicit Client(int port, const char* source = nullptr) : fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
        if (source != nullptr) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, source, &local.sin_addr);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
                throw std::runtime_error(std::string("bind: ") + std::strerror(errno));
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error(std::string("connect: ") + std::strerror(errno));
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~Client() { close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    int descriptor() const { return fd; }
    bool send(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // What arrives within `ms` milliseconds of silence, or until the server closes.
    std::string receive(int ms) {
        std::string text;
        char buf[65536];
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, ms) == 1) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                closedByServer = true;
                break;
            }
            text.append(buf, static_cast<size_t>(n));
        }
        return text;
    }
    // Everything until the server closes (at most 20 s).
    std::string receiveAll() {
        std::string text;
        for (int round = 0; round < 200 && !closedByServer; ++round) text += receive(100);
        return text;
    }
    bool closed() const { return closedByServer; }
    // Ends with a reset instead of an orderly close.
    void abort() {
        const linger hard{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        close();
    }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

private:
    int fd;
    bool closedByServer = false;
};

// The key and certificate in one PEM file, as the server reads them.
std::string combinedPem(const wxtest::TestCa& ca, const wxtest::TempDir& dir) {
    const std::string path = dir / "server.pem";
    wxtest::writeFile(path, wxtest::readFile(ca.keyFile()) + wxtest::readFile(ca.certificateFile()), 0600);
    return path;
}

// The reply of an error: status line, the fixed headers and "Error: NNN".
std::string errorReplyText(int status, const std::string& message) {
    char code[8];
    std::snprintf(code, sizeof code, "%03d", status);
    return "HTTP/1.1 " + std::to_string(status) + " " + message +
           "\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n\r\nError: " + code + "\r\n";
}

// The test server's echo of a plain GET from 127.0.0.1, made in one call:
// the server adds its length.
std::string echoReply(const std::string& uri, const std::string& query, const std::string& version) {
    const std::string body = "method=GET\nuri=" + uri + "\nquery=" + query +
                             "\nbody=0\nx-test=(null)\nhttps=(null)\naddr=127.0.0.1\nuser=(null)\nversion=" + version + "\n";
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

wxtest::RunResult sClient(int port, const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> argv{"openssl", "s_client", "-connect", "127.0.0.1:" + std::to_string(port)};
    argv.insert(argv.end(), args.begin(), args.end());
    return wxtest::run(argv, input);
}

// ---------------------------------------------------------------- start-up

TEST(HttpServerStart, BadOptionsStopTheStartWithTheirMessage) {
    wxtest::TempDir dir;
    wxtest::TestCa ca;
    const std::string pem = combinedPem(ca, dir);
    wxtest::writeFile(dir / "bad.conf", "# comment\n\nports\n");
    const int port = wxtest::freePort();
    const std::string p = std::to_string(port);
    struct Row {
        std::string name;
        std::vector<std::string> options;
        std::string message;
    };
    const std::vector<Row> rows = {
        {"value missing in the file", {dir / "bad.conf"}, "line 3 in " + dir / "bad.conf" + " is invalid"},
        {"unknown option", {"-foo", "bar"}, "no such option: [foo]"},
        {"no known protocol", {"-ports", p + "s", "-ssl_cert", pem, "-ssl_protocols", "TLSv9 SSLv4"},
         "None of the requested SSL protocols (TLSv9 SSLv4) are supported."},
        {"TLS port without certificate", {"-ports", p + "s"}, "cannot add SSL socket, please specify certificate file"},
        {"certificate that does not open", {"-ports", p + "s", "-ssl_cert", dir / "missing.pem"},
         "cannot open " + dir / "missing.pem"},
        {"option without value", {"-ports"}, "usage: wx [options] [config_file]"},
        {"named file missing", {dir / "none.conf"}, "cannot open config file " + dir / "none.conf"},
        {"bad ACL item", {"-ports", p, "-acl", "+10.0.0.1/40"}, "bad subnet mask: 40 [+10.0.0.1/40]"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> argv{WX_WEB_TEST_SERVER, "wx"};
        argv.insert(argv.end(), row.options.begin(), row.options.end());
        const wxtest::RunResult r = wxtest::run(argv);
        EXPECT_EQ(r.status, 1) << row.name << ": " << r.err;
        EXPECT_TRUE(contains(r.out + r.err, row.message)) << row.name << ": " << r.out << r.err;
    }
}

TEST(HttpServerStart, CommandLineWinsOverFileAndUnknownProtocolsAreLogged) {
    wxtest::TempDir dir;
    wxtest::TestCa ca;
    const std::string pem = combinedPem(ca, dir);
    const int filePort = wxtest::freePort();
    const int port = filePort + 1;
    wxtest::writeFile(dir / "server.conf", "ports " + std::to_string(filePort) + "  # the file's port\n");
    Server server({"-ports", std::to_string(port) + "s", "-ssl_cert", pem, "-ssl_protocols", "SSLv3 bogus",
                   dir / "server.conf"},
                  port);
    EXPECT_FALSE(wxtest::accepts(filePort));
    EXPECT_TRUE(contains(server.output(), "Loading config file " + dir / "server.conf"));
    EXPECT_TRUE(contains(server.output(), "Unknown protocol bogus"));
    // SSLv3 asked for: still nothing below TLS 1.2 is spoken.
    EXPECT_NE(sClient(port, {"-tls1_1", "-cipher", "DEFAULT@SECLEVEL=0"}).status, 0);
    const wxtest::RunResult r = curl({url(server, "/echo", true)});
    EXPECT_TRUE(contains(r.out, "https=1")) << r.out << r.err;
}

TEST(HttpServerStart, ProgramNameAloneReadsTheWorkingDirectorysFile) {
    const int port = wxtest::freePort();
    Server server({}, port, {}, "ports " + std::to_string(port) + "\n");
    const std::string reply = wxtest::tcpExchange(port, "GET /echo HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(contains(reply, "https=(null)")) << reply;
}

// ---------------------------------------------------------------- TLS

TEST(HttpServerTls, SpeaksTls12And13OnlyAndDropsTheWrongProtocol) {
    wxtest::TempDir dir;
    wxtest::TestCa ca;
    const std::string pem = combinedPem(ca, dir);
    const int plain = wxtest::freePort();
    const int tls = plain + 1;
    Server server({"-ports", std::to_string(plain) + "," + std::to_string(tls) + "s", "-ssl_cert", pem}, tls);
    const std::string request = "GET /echo HTTP/1.1\r\nConnection: close\r\n\r\n";
    struct Row {
        std::string version;
        bool connects;
    };
    for (const Row& row : std::vector<Row>{{"-tls1_2", true}, {"-tls1_3", true}, {"-tls1_1", false}, {"-tls1", false}}) {
        const wxtest::RunResult r =
            sClient(tls, {row.version, "-quiet", "-cipher", "DEFAULT@SECLEVEL=0"}, request);
        EXPECT_EQ(contains(r.out, "HTTP/1.1 200 OK"), row.connects) << row.version << ": " << r.out << r.err;
    }
    // Plain text to the TLS port, a TLS hello to the plain port: no reply.
    Client text(tls);
    text.send(request);
    EXPECT_EQ(text.receiveAll(), "");
    const wxtest::RunResult hello = sClient(plain, {"-quiet"}, request);
    EXPECT_NE(hello.status, 0);
    EXPECT_FALSE(contains(hello.out, "HTTP/1.1")) << hello.out;
    // The plain port still serves, and says HTTPS: the server has a certificate.
    EXPECT_TRUE(contains(wxtest::tcpExchange(plain, request), "https=1"));
}

// ---------------------------------------------------------------- requests

class HttpServerRequests : public ::testing::Test {
protected:
    static int port() {
        static const int p = wxtest::freePort();
        return p;
    }
    Server server{{"-ports", std::to_string(port())}, port()};
};

TEST_F(HttpServerRequests, RawRequestsGetTheirReplies) {
    struct Row {
        std::string request;
        std::string reply;  // the whole reply, or its beginning for callback replies
        bool whole;
    };
    const std::vector<Row> rows = {
        {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", echoReply("/", "(null)", "1.1"), true},
        {"GET / HTTP/2.0\r\n\r\n", errorReplyText(505, "HTTP version not supported"), true},
        {"GET / HTTP/1.1x\r\n\r\n", errorReplyText(400, "Bad HTTP version"), true},
        {"GET /echo HTTP/\r\n\r\n", errorReplyText(400, "Bad HTTP version"), true},
        {"GET /\n\n", errorReplyText(400, "Bad request"), true},
        {"FOO / HTTP/1.1\r\n\r\n", errorReplyText(501, "Method Not Implemented"), true},
        {"GET /a.htpasswd HTTP/1.1\r\nConnection: close\r\n\r\n", errorReplyText(403, "Forbidden"), true},
        {"GET /.htpasswd HTTP/1.0\r\n\r\n", errorReplyText(404, "Not Found"), true},
        {"GET /images/../css/style.css HTTP/1.0\r\n\r\n", errorReplyText(404, "Not Found"), true},
        {"GET /css/style.css HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK\r\nContent-Type: text/css\r\nContent-length: ", false},
        {"GET /echo%3F HTTP/1.0\r\n\r\n", echoReply("/echo?", "(null)", "1.0"), true},
        {"GET /echo/a%00b HTTP/1.0\r\n\r\n", errorReplyText(400, "Bad request"), true},
        {"GET /echo?n=a%00b HTTP/1.0\r\n\r\n", echoReply("/echo", "n=a%00b", "1.0"), true},
        {"POST /echo HTTP/1.0\r\nContent-Length: 12x\r\n\r\n", errorReplyText(400, "Bad request"), true},
        // The body's length must be one, and one we read as the client means it.
        {"POST /echo HTTP/1.0\r\nContent-Length: 100\r\nContent-Length: 3\r\n\r\no=1", errorReplyText(400, "Bad request"), true},
        {"POST /echo HTTP/1.0\r\nContent-Length: 3\r\ncontent-length: 3\r\n\r\no=1", errorReplyText(400, "Bad request"), true},
        {"POST /echo HTTP/1.0\r\nContent-Length: -3\r\n\r\no=1", errorReplyText(400, "Bad request"), true},
        {"POST /echo HTTP/1.0\r\nContent-Length: +3\r\n\r\no=1", errorReplyText(400, "Bad request"), true},
        {"POST /echo HTTP/1.0\r\nContent-Length:3\r\n\r\no=1", errorReplyText(400, "Bad request"), true},
        {"POST /echo HTTP/1.0\r\nContent-Length: \r\n\r\no=1", errorReplyText(400, "Bad request"), true},
        {"POST /echo HTTP/1.0\r\nContent-Length: 18446744073709551619\r\n\r\no=1", errorReplyText(400, "Bad request"), true},
        {"POST /echo HTTP/1.0\r\nContent-Length: 3 \r\n\r\no=1", "HTTP/1.1 200 OK\r\n", false},
        {"GET /echo HTTP/1.0\r\nX-Bad: \x01\r\n\r\n", errorReplyText(400, "Bad request"), true},
        {"PUT /file HTTP/1.0\r\nContent-Length: 1\r\n\r\nx", errorReplyText(401, "Unauthorized"), true},
        {"GET /nothing HTTP/1.0\r\n\r\n", "", true},
    };
    for (const Row& row : rows) {
        Client client(port());
        client.send(row.request);
        const std::string reply = client.receiveAll();
        const std::string got = row.whole ? reply : reply.substr(0, row.reply.size());
        EXPECT_EQ(got, row.reply) << row.request;
        EXPECT_TRUE(client.closed()) << row.request;
    }
}

// A request refused on a connection that stays open has its body skipped:
// the body is never read as a request of its own.
TEST_F(HttpServerRequests, TheBodyOfARefusedRequestIsNotReadAsTheNextOne) {
    const std::string inner = "GET /echo?o=9 HTTP/1.0\r\n\r\n";
    Client client(port());
    client.send("POST /echo HTTP/1.2\r\nContent-Length: " + std::to_string(inner.size()) + "\r\n\r\n" + inner);
    EXPECT_EQ(client.receive(500), errorReplyText(505, "HTTP version not supported"));
}

// A body whose end the server cannot find from a length it reads as the
// client means it (a transfer coding, which the server does not decode, or
// a length header in a form it does not take) is never read as a request of
// its own: the request is refused and the connection ends. A body the length
// announces is skipped, whatever answers the request.
TEST_F(HttpServerRequests, ABodyIsNeverReadAsARequestOfItsOwn) {
    const std::string inner = "GET /echo?o=smuggled HTTP/1.1\r\n\r\n";
    const std::string size = std::to_string(inner.size());
    // A chunked body's last chunk, then the request: read by a length sent
    // beside the coding, the chunk alone is the body and the request follows.
    const std::string chunk = "0\r\n\r\n" + inner;
    struct Row {
        std::string request;
        std::string reply;  // the whole reply, or its beginning when the connection stays open
        bool closes;
    };
    const std::vector<Row> rows = {
        {"POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + inner, errorReplyText(411, "Length Required"), true},
        {"POST /echo HTTP/1.1\r\ntransfer-encoding: CHUNKED\r\n\r\n" + inner, errorReplyText(411, "Length Required"), true},
        {"POST /echo HTTP/1.1\r\nTransfer-Encoding:chunked\r\n\r\n" + inner, errorReplyText(411, "Length Required"), true},
        {"POST /echo HTTP/1.1\r\nTransfer-Encoding : chunked\r\n\r\n" + inner, errorReplyText(411, "Length Required"), true},
        {"POST /echo HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + inner, errorReplyText(411, "Length Required"), true},
        {"POST /echo HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk,
         errorReplyText(411, "Length Required"), true},
        {"GET /css/style.css HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + inner, errorReplyText(411, "Length Required"), true},
        {"GET /missing.html HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + inner, errorReplyText(411, "Length Required"), true},
        {"POST /echo HTTP/1.1\r\nContent-Length : " + size + "\r\n\r\n" + inner, errorReplyText(400, "Bad request"), true},
        {"POST /echo HTTP/1.1\r\nContent-Length: " + size + "\r\nContent-Length: 0\r\n\r\n" + inner,
         errorReplyText(400, "Bad request"), true},
        {"POST /echo HTTP/1.1\r\nContent-Length: 0x" + size + "\r\n\r\n" + inner, errorReplyText(400, "Bad request"), true},
        // A GET with an announced body: answered, the body skipped.
        {"GET /echo HTTP/1.1\r\nContent-Length: " + size + "\r\n\r\n" + inner, "HTTP/1.1 200 OK\r\n", false},
        {"GET /css/style.css HTTP/1.1\r\nContent-Length: " + size + "\r\n\r\n" + inner, "HTTP/1.1 200 OK\r\n", false},
        {"GET /missing.html HTTP/1.1\r\nContent-Length: " + size + "\r\n\r\n" + inner,
         errorReplyText(404, "Not Found"), false},
    };
    for (const Row& row : rows) {
        Client client(port());
        client.send(row.request);
        const std::string reply = client.receive(500);
        EXPECT_EQ(row.closes ? reply : reply.substr(0, row.reply.size()), row.reply) << row.request;
        EXPECT_FALSE(contains(reply, "smuggled")) << row.request << "\n" << reply;
        EXPECT_EQ(client.closed(), row.closes) << row.request;
    }
}

TEST_F(HttpServerRequests, OversizedAndBrokenInputIsRefusedAndTheServerGoesOn) {
    {   // a header line of 1 MiB: the buffer fills without the block's end
        Client client(port());
        client.send("GET / HTTP/1.1\r\nX-Long: " + std::string(1 << 20, 'a'));
        EXPECT_EQ(client.receiveAll(), errorReplyText(400, "Request is too big"));
    }
    {   // a request one byte per write
        Client client(port());
        std::string reply;
        for (char ch : std::string("GET /echo?o=7 HTTP/1.0\r\nX-Test: slow\r\n\r\n")) {
            client.send(std::string(1, ch));
            reply += client.receive(1);
        }
        reply += client.receiveAll();
        EXPECT_TRUE(contains(reply, "var o=7\n") && contains(reply, "x-test=slow\n")) << "[" << reply << "]";
    }
    {   // a body that stops halfway, then the client goes
        Client client(port());
        client.send("POST /echo HTTP/1.1\r\nContent-Length: 100\r\n\r\no=1&");
        EXPECT_EQ(client.receive(200), "");
        client.close();
    }
    {   // a Content-Length far above the buffer, and a TLS hello cut short on the plain port
        Client big(port());
        big.send("POST /trickle HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\nabc");
        Client hello(port());
        hello.send(std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11));
        EXPECT_EQ(hello.receiveAll(), "");
        EXPECT_TRUE(hello.closed());
        EXPECT_EQ(big.receive(200), "");
    }
    const std::string reply = wxtest::tcpExchange(port(), "GET /echo HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(contains(reply, "200 OK")) << reply;
    EXPECT_TRUE(contains(server.stats(), "echo_errors=1")) << server.stats();
}

// A header block near the request limit: tens of thousands of lines, and
// one line of several hundred kilobytes. The headers after them count (the
// body's length, a header the callback reads) and the callback's reply gets
// its length.
TEST_F(HttpServerRequests, ALongHeaderBlockIsReadWhole) {
    struct Row {
        const char* name;
        std::string filler;
    };
    const std::vector<Row> rows = {
        {"many lines",
         [] {
             std::string lines;
             for (int i = 0; i < 40000; ++i) lines += "X-Filler-" + std::to_string(i) + ": v\r\n";
             return lines;
         }()},
        {"one huge line", "X-Long: " + std::string(700000, 'a') + "\r\n"},
    };
    const std::string body = "method=POST\nuri=/echo\nquery=(null)\nbody o=1\nbody=3\nx-test=after\nhttps=(null)\n"
                             "addr=127.0.0.1\nuser=(null)\nversion=1.0\n";
    const std::string expected = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\n\r\n" + body;
    for (const Row& row : rows) {
        Client client(port());
        client.send("POST /echo HTTP/1.0\r\n" + row.filler + "X-Test: after\r\nContent-Length: 3\r\n\r\no=1");
        EXPECT_EQ(client.receiveAll(), expected) << row.name;
    }
}

// ---------------------------------------------------------------- HEAD

// Replies to HEAD below a document root with a file and a directory.
class HttpServerHead : public ::testing::Test {
protected:
    static int port() {
        static const int p = wxtest::freePort();
        return p;
    }
    static std::string makeRoot(const wxtest::TempDir& dir) {
        const std::string root = dir / "root";
        std::filesystem::create_directories(root + "/dir");
        wxtest::writeFile(root + "/dir/file.txt", "the file's text\n");
        return root;
    }
    wxtest::TempDir dir;
    Server server{{"-ports", std::to_string(port()), "-root", makeRoot(dir)}, port()};
};

// The head of a reply without its Date line (the clock moves between two requests).
std::string headWithoutDate(const std::string& reply) {
    std::string head = reply.substr(0, reply.find("\r\n\r\n") + 4);
    const size_t date = head.find("\r\nDate: ");
    if (date != std::string::npos) head.erase(date, head.find("\r\n", date + 2) - date);
    return head;
}

// The reply to HEAD is the head the reply to GET has, with its length, and
// no byte more: on a connection that stays open the next reply follows it
// at once.
TEST_F(HttpServerHead, HeadGetsTheHeadAloneAndTheConnectionGoesOn) {
    const std::string next = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 6\r\n\r\nsized\n";
    struct Row {
        std::string name;
        std::string uri;
        bool staysOpen;
    };
    const std::vector<Row> rows = {
        {"static resource", "/css/style.css", true},
        {"generated page", "/forbidden", true},
        {"page made in many calls, without a length", "/pieces?n=3", false},
        {"redirect to the directory", "/dir", true},
        {"missing file", "/missing.html", true},
        {"file of the tree", "/dir/file.txt", true},
        {"directory listing", "/dir/", false},
    };
    for (const Row& row : rows) {
        const std::string get = wxtest::tcpExchange(port(), "GET " + row.uri + " HTTP/1.1\r\nConnection: close\r\n\r\n");
        ASSERT_NE(get.find("\r\n\r\n"), std::string::npos) << row.name << ": " << get;
        ASSERT_GT(get.size(), get.find("\r\n\r\n") + 4) << row.name << ": the GET reply has a body";
        Client client(port());
        client.send("HEAD " + row.uri + " HTTP/1.1\r\n\r\n");
        std::string reply = client.receive(300);
        client.send("GET /sized HTTP/1.1\r\nConnection: close\r\n\r\n");
        reply += client.receiveAll();
        EXPECT_EQ(headWithoutDate(reply) + reply.substr(std::min(reply.size(), reply.find("\r\n\r\n") + 4)),
                  headWithoutDate(get) + (row.staysOpen ? next : ""))
            << row.name;
        EXPECT_TRUE(client.closed()) << row.name;
    }
}

// ---------------------------------------------------------------- callbacks

TEST(HttpServerCallbacks, CallbacksSeeTheRequestAndKeepTheirState) {
    wxtest::TempDir dir;
    wxtest::TestCa ca;
    const int port = wxtest::freePort();
    Server server({"-ports", std::to_string(port) + "s", "-ssl_cert", combinedPem(ca, dir)}, port);
    wxtest::RunResult r = curl({"-H", "X-Test: value 1", url(server, "/echo?xo=1&o=2", true)});
    EXPECT_EQ(r.out,
              "method=GET\nuri=/echo\nquery=xo=1&o=2\nvar o=2\nbody=0\nx-test=value 1\nhttps=1\naddr=127.0.0.1\n"
              "user=(null)\nversion=1.1\n")
        << r.err;
    r = curl({"--data-binary", "a=1&o=%41+b", url(server, "/echo", true)});
    EXPECT_TRUE(contains(r.out, "method=POST\n") && contains(r.out, "body o=A b\nbody=11\n")) << r.out << r.err;
    // Many calls, each writing one piece with the letter of its state.
    r = curl({url(server, "/pieces?n=60", true)});
    ASSERT_EQ(r.out.size(), 60000u) << r.err;
    for (int i = 0; i < 60; ++i) ASSERT_EQ(r.out[static_cast<size_t>(i) * 1000], 'a' + i % 26) << i;
    // A callback that ends without a byte: the client gets nothing at all.
    r = curl({"-i", url(server, "/nothing", true)});
    EXPECT_EQ(r.out, "");
}

TEST(HttpServerCallbacks, KeepAliveFollowsVersionHeaderAndDeclaredLength) {
    const int port = wxtest::freePort();
    Server server({"-ports", std::to_string(port)}, port);
    struct Row {
        std::string name;
        std::vector<std::string> flags;
        std::string first;
        std::string connects;  // new connections of the first request and of two more
    };
    const std::string sized = url(server, "/sized");
    const std::vector<Row> rows = {
        {"declared length, HTTP/1.1", {}, sized, "100"},
        {"error reply, HTTP/1.1", {}, url(server, "/missing"), "100"},
        {"reply made in one call, the server adds its length", {}, url(server, "/echo"), "100"},
        {"reply made in many calls without a length", {}, url(server, "/pieces?n=3"), "110"},
        {"HTTP/1.0", {"-0"}, sized, "111"},
        {"Connection: close", {"-H", "Connection: close"}, sized, "111"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args{"-w", "%{num_connects}"};
        args.insert(args.end(), row.flags.begin(), row.flags.end());
        args.insert(args.end(), {"-o", "/dev/null", row.first, "-o", "/dev/null", sized, "-o", "/dev/null", sized});
        const wxtest::RunResult r = curl(args);
        EXPECT_EQ(r.out, row.connects) << row.name << ": " << r.err;
    }
    // A second request already buffered is answered without new data.
    Client client(port);
    client.send("GET /missing HTTP/1.1\r\n\r\nGET /echo?o=3 HTTP/1.1\r\nConnection: close\r\n\r\n");
    const std::string reply = client.receiveAll();
    EXPECT_EQ(reply.substr(0, errorReplyText(404, "Not Found").size()), errorReplyText(404, "Not Found"));
    EXPECT_TRUE(contains(reply, "var o=3\n")) << reply;
}

TEST(HttpServerCallbacks, AnUnfinishedCallbackIsCalledOnEventsAndOnceMoreWhenTheClientGoes) {
    const int port = wxtest::freePort();
    Server server({"-ports", std::to_string(port)}, port);
    {   // a client that goes away in the middle of a long reply
        Client client(port);
        client.send("GET /pieces?n=100000 HTTP/1.1\r\n\r\n");
        char some[4096];
        EXPECT_GT(::recv(client.descriptor(), some, sizeof some, 0), 0);
        client.abort();
    }
    EXPECT_TRUE(wxtest::waitUntil([&] { return contains(server.stats(), "pieces_errors=1 "); }, 20)) << server.stats();
    {   // a body that trickles in: the callback is called for new bytes, not in a loop
        Client client(port);
        client.send("POST /trickle HTTP/1.1\r\nContent-Length: 5\r\n\r\n");
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(client.receive(100), "");
            client.send("x");
        }
        client.send("y");
        EXPECT_TRUE(contains(client.receiveAll(), "got 5\n"));
    }
    const std::string stats = server.stats();
    const long calls = std::stol(stats.substr(stats.find("trickle_calls=") + 14));
    // About two calls for each arrival (the one that takes the byte, one that
    // finds nothing more); a callback called on every pass would count thousands.
    EXPECT_GE(calls, 2) << stats;
    EXPECT_LE(calls, 15) << stats;
    {   // one that never finishes: called once, then once more when the client goes
        Client client(port);
        client.send("GET /forever HTTP/1.1\r\n\r\n");
        EXPECT_EQ(client.receive(300), "");
    }
    EXPECT_TRUE(wxtest::waitUntil([&] { return contains(server.stats(), "forever_errors=1 "); }, 20)) << server.stats();
    EXPECT_TRUE(contains(server.stats(), "forever_calls=1 ")) << server.stats();
}

// ---------------------------------------------------------------- load

void raiseDescriptorLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// A TLS client that has finished its handshake and holds the connection.
struct TlsClient {
    TlsClient(SSL_CTX* ctx, int port) : socket(port), ssl(SSL_new(ctx), SSL_free) {
        SSL_set_fd(ssl.get(), socket.descriptor());
        connected = SSL_connect(ssl.get()) == 1;
    }
    Client socket;
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl;
    bool connected = false;
};

TEST(HttpServerLoad, SlowAndIdleClientsDoNotHoldTheServer) {
    raiseDescriptorLimit();
    wxtest::TempDir dir;
    wxtest::TestCa ca;
    const int plain = wxtest::freePort();
    const int tls = plain + 1;
    Server server({"-ports", std::to_string(plain) + "," + std::to_string(tls) + "s", "-ssl_cert", combinedPem(ca, dir)},
                  plain, {"--deadlines", "3000,3000,4000"});
    EXPECT_TRUE(contains(wxtest::tcpExchange(plain, "GET /echo HTTP/1.0\r\n\r\n"), "200 OK"));
    const int startDescriptors = server.descriptors();
    const long startHeap = server.heapBytes();

    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    std::vector<std::unique_ptr<Client>> slow;
    std::vector<std::unique_ptr<TlsClient>> idle;
    for (int i = 0; i < 100; ++i) idle.push_back(std::make_unique<TlsClient>(ctx.get(), tls));
    for (int i = 0; i < 600; ++i) {
        slow.push_back(std::make_unique<Client>(plain));
        slow.back()->send("GET /echo HTTP/1.1\r\nX-Test: half");
    }
    int handshakes = 0;
    for (const auto& c : idle) handshakes += c->connected ? 1 : 0;
    EXPECT_EQ(handshakes, 100);
    const wxtest::RunResult r = curl({url(server, "/echo?o=1")});
    EXPECT_TRUE(contains(r.out, "var o=1")) << r.err;
    EXPECT_LE(server.descriptors(), startDescriptors + 512);
    // Half-open clients cost small buffers, not the full request buffer each.
    EXPECT_LE(server.heapBytes(), startHeap + 64L * 1024 * 1024);

    // After the deadlines everything they held is given back.
    EXPECT_TRUE(wxtest::waitUntil([&] { return server.descriptors() <= startDescriptors; }, 30))
        << server.descriptors() << " descriptors, " << startDescriptors << " at the start";
    EXPECT_LE(server.heapBytes(), startHeap + 256 * 1024) << startHeap << " bytes at the start";
    EXPECT_TRUE(slow.front()->receiveAll().empty());
}

TEST(HttpServerLoad, ElevenHundredConnectionsAtOnceStayBounded) {
    raiseDescriptorLimit();
    const int port = wxtest::freePort();
    Server server({"-ports", std::to_string(port)}, port);
    const int startDescriptors = server.descriptors();
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 1100; ++i) {
        clients.push_back(std::make_unique<Client>(port));
        clients.back()->send("GET / HTTP/1.1\r\n");
    }
    const wxtest::RunResult r = curl({"http://127.0.0.1:" + std::to_string(port) + "/echo"});
    EXPECT_TRUE(contains(r.out, "method=GET")) << r.err;
    EXPECT_LE(server.descriptors(), startDescriptors + 512);
    // The oldest were evicted for the newer ones: their connections are closed.
    EXPECT_TRUE(clients.front()->receiveAll().empty());
    EXPECT_TRUE(clients.front()->closed());
    clients.clear();
    EXPECT_TRUE(wxtest::waitUntil([&] { return server.descriptors() <= startDescriptors; }, 30));
}

TEST(HttpServerLoad, EvictionTakesTheLongestWaitingClientAndSparesCompleteRequests) {
    const int port = wxtest::freePort();
    Server server({"-ports", std::to_string(port)}, port, {"--max-connections", "3"});
    Client busy(port);  // a complete request whose callback never finishes
    busy.send("GET /forever HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(wxtest::waitUntil([&] { return contains(server.stats(), "forever_calls=1 "); }, 20));
    Client first(port);
    first.send("GET / HTTP/1.1\r\n");
    Client second(port);
    second.send("GET / HTTP/1.1\r\n");
    EXPECT_EQ(first.receive(200), "");
    Client third(port);  // the bound is full: the oldest waiting one makes room
    EXPECT_EQ(first.receiveAll(), "");
    EXPECT_TRUE(first.closed());
    EXPECT_EQ(second.receive(200), "");
    EXPECT_FALSE(second.closed());
    EXPECT_EQ(busy.receive(100), "");
    EXPECT_FALSE(busy.closed());
    EXPECT_TRUE(contains(server.stats(), "forever_errors=0 ")) << server.stats();
}

// Clients that fill the table, with requests they never read the answers of
// or with requests they never end, make room for another client; and a
// table larger than the process may open files for is held to what it may.
TEST(HttpServerLoad, OneClientDoesNotCrowdOutTheOthers) {
    struct Row {
        const char* name;
        std::vector<std::string> testOptions;
        rlim_t fileLimit;  // the server's, 0: as it is
        int clients;
        const char* request;
        int addresses;     // the clients come from 127.0.0.2 and on, in turn
    };
    const std::vector<Row> rows = {
        {"complete requests", {"--max-connections", "8"}, 0, 8, "GET /forever HTTP/1.1\r\n\r\n", 1},
        {"complete requests from two", {"--max-connections", "8"}, 0, 8, "GET /forever HTTP/1.1\r\n\r\n", 2},
        {"half requests past the file limit", {}, 96, 150, "GET /echo HTTP/1.1\r\n", 1},
        {"complete requests past the file limit", {}, 96, 150, "GET /forever HTTP/1.1\r\n\r\n", 1},
    };
    raiseDescriptorLimit();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int port = wxtest::freePort();
        Server server({"-ports", std::to_string(port)}, port, row.testOptions);
        if (row.fileLimit > 0) {
            const rlimit lowered{row.fileLimit, row.fileLimit};
            ASSERT_EQ(0, ::prlimit(server.pid(), RLIMIT_NOFILE, &lowered, nullptr));
        }
        std::vector<std::unique_ptr<Client>> hog;
        for (int i = 0; i < row.clients; ++i) {
            const std::string source = "127.0.0." + std::to_string(2 + i % row.addresses);
            hog.push_back(std::make_unique<Client>(port, source.c_str()));
            hog.back()->send(row.request);
        }
        // The server takes in what it takes before the other client comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const wxtest::RunResult r = curl({"--max-time", "5", "http://127.0.0.1:" + std::to_string(port) + "/echo"});
        EXPECT_TRUE(contains(r.out, "method=GET")) << r.err << r.out;
        EXPECT_FALSE(server.exited());
    }
}

TEST(HttpServerOptions, AclLogsAndThreadsTakeEffect) {
    wxtest::TempDir dir;
    const int port = wxtest::freePort();
    struct Row {
        std::string name;
        std::vector<std::string> options;
        bool served;
    };
    const std::vector<Row> rows = {
        {"last matching ACL entry allows", {"-acl", "-0.0.0.0/0,+127.0.0.1", "-threads", "3"}, true},
        {"last matching ACL entry denies", {"-acl", "+0.0.0.0/0 -127.0.0.0/8"}, false},
    };
    for (const Row& row : rows) {
        std::vector<std::string> options{"-ports", std::to_string(port), "-access_log", dir / "access.log"};
        options.insert(options.end(), row.options.begin(), row.options.end());
        Server server(options, port);
        const wxtest::RunResult r = curl({"-A", "agent/1", "-w", " %{num_connects}", url(server, "/sized"), url(server, "/sized")});
        EXPECT_EQ(r.out, row.served ? "sized\n 1sized\n 0" : " 1 1") << row.name << ": " << r.err;
        EXPECT_EQ(contains(server.output(), "127.0.0.1 is not allowed to connect"), !row.served) << row.name;
        // The server logs a request once its reply is sent, so curl may be
        // done before the line is written; the server is killed at the
        // row's end and must have written it by then.
        if (row.served)
            wxtest::waitUntil([&] { return wxtest::readLines(dir / "access.log").size() >= 2; }, 20);
    }
    const std::vector<std::string> log = wxtest::readLines(dir / "access.log");
    ASSERT_EQ(log.size(), 2u) << wxtest::readFile(dir / "access.log");
    EXPECT_TRUE(log[0].rfind("127.0.0.1 - - [", 0) == 0 && contains(log[0], " +0000] \"GET /sized HTTP/1.1\" 200 70 - \"agent/1\""))
        << log[0];
}

// ---------------------------------------------------------------- in process

TEST(HttpServerFunctions, GetVarFindsWholeNamesAndDecodes) {
    struct Row {
        std::string name, buffer;
        int size;
        int length;
        std::string value;
    };
    const std::vector<Row> rows = {
        {"o", "xo=1&o=2", 64, 1, "2"},
        {"a", "a=%41%G1", 64, 4, "A%G1"},
        {"A", "b=1&a=x+y&a=2", 64, 3, "x y"},
        {"a", "ab=1", 64, -1, ""},
        {"a", "a=", 64, 0, ""},
        {"a", "a=12345", 3, 2, "12"},
        {"a", "a=%4", 64, 2, "%4"},
        {"a", "", 64, -1, ""},
        // Names are decoded as values are: ids a browser must encode.
        {"rel_a+b", "rel_a%2Bb=1", 64, 1, "1"},
        {"rel_a b", "rel_a+b=2&rel_a%20b=3", 64, 1, "2"},
        {"rel_50%", "rel_50%25=x", 64, 1, "x"},
        {"rel_\xC3\xBC", "rel_%c3%bc=u", 64, 1, "u"},
        {"A", "%61=z", 64, 1, "z"},
        {"a+b", "a+b=1", 64, -1, ""},
        {"a", "a%3D=1&a=2", 64, 1, "2"},
        {"a", "a%=1", 64, -1, ""},
        {"a%", "a%=1", 64, 1, "1"},
        {"ab", "a&b=1", 64, -1, ""},
    };
    for (const Row& row : rows) {
        char value[64] = "unchanged";
        const int n = shttpd_get_var(row.name.c_str(), row.buffer.data(), static_cast<int>(row.buffer.size()), value, row.size);
        EXPECT_EQ(n, row.length) << row.name << " in " << row.buffer;
        if (n >= 0) {
            EXPECT_EQ(std::string(value), row.value) << row.name << " in " << row.buffer;
        }
    }
}

TEST(HttpServerFunctions, PrintfStopsAtTheEndOfTheFreeSpace) {
    char out[16];
    callback_arg arg{};
    arg.out_buf = out;
    arg.out_len = 10;
    EXPECT_EQ(shttpd_printf(&arg, "%s", "abcd"), 4);
    EXPECT_EQ(shttpd_printf(&arg, "%d", 123456789), 6);
    EXPECT_EQ(std::string(out, 10), "abcd123456");
    EXPECT_EQ(arg.out_written, 10);
    EXPECT_EQ(shttpd_printf(&arg, "x"), 0);
}

} // namespace
