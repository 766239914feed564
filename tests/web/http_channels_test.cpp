// The web server's document tree: files with ranges and dates, directory
// listings, CGI scripts and SSI documents, served by the test server
// program from a real tree below a temporary root, with raw requests and
// curl as clients.

#include <algorithm>
#include <cstdio>
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <vector>


#include <gtest/gtest.h>

#include "support/installer_runs.h"
#include "support/loopback.h"
#include "support/test_support.h"
#include "md5_hex.h"
#include "test_server.h"

namespace {

using webtest::curl;
using webtest::md5Hex;
using webtest::Server;
using webtest::url;
using wxtest::contains;

// The reply of an error: status line, the fixed headers and "Error: NNN".
std::string errorReply(int status, const std::string& message) {
    // The three digits make the body "Error: 404" plus CRLF, 7 + 3 + 2 = 12 bytes, which is the
    // fixed Content-Length below. A message may carry a further header line after a CRLF, as the
    // 416 replies do; it then lands between the status line and Content-Type.
    char code[8];
    std::snprintf(code, sizeof code, "%03d", status);
    return "HTTP/1.1 " + std::to_string(status) + " " + message +
           "\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n\r\nError: " + code + "\r\n";
}

// Keeps the CRLF of the last header line but not the blank line, so a check can match a complete
// header line even when it is the last. Without a blank line the sum wraps to 1 and only the first
// character is returned.
std::string headOf(const std::string& reply) { return reply.substr(0, reply.find("\r\n\r\n") + 2); }
// A reply without a blank line has no body here, which makes it look the same as an empty one; the
// status line has to be checked separately.
std::string bodyOf(const std::string& reply) {
    const size_t at = reply.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : reply.substr(at + 4);
}

// The last of the replies curl shows with -i (after a digest challenge).
std::string lastReply(const std::string& shown) { return shown.substr(shown.rfind("HTTP/1.1 ")); }

// The mode makes the file executable, which a script needs in order to run; noexec.cgi below
// bypasses this helper to get a script without that right.
void script(const std::string& path, const std::string& text) { wxtest::writeFile(path, "#!/bin/sh\n" + text, 0755); }

// The command line of a process, or nothing once it has ended (a process
// that ends while its file is read makes the read fail with ESRCH).
std::string commandLineOf(const std::string& pid) {
    const int fd = ::open(("/proc/" + pid + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
    // The process may have ended between the directory read and this open; that counts as no
    // command line, not as a failure.
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    // A failed read discards what was collected, so part of a command line is never compared as if
    // it were whole.
    return got < 0 ? std::string() : text;
}

// The seconds of a script's sleep: unique to this test process, so that
// counting sleepers sees only this case's scripts, not those of another
// case or test run on the machine.
std::string sleepSeconds(int whole) { return std::to_string(whole) + "." + std::to_string(::getpid()); }

// The command line of `sleep seconds`, as /proc shows it.
std::string sleeperCommandLine(const std::string& seconds) { return std::string("sleep\0", 6) + seconds + '\0'; }

// Processes whose command line is exactly `argv` (words joined by zeros).
int processesRunning(const std::string& cmdline) {
    // The comparison is with the whole command line, so the shell that runs the script is not
    // counted, nor is a child that has been forked but has not yet become `sleep`.
    int count = 0;
    // A failed opendir() leaves the pointer null: the loop then ends at once, the count is 0, and
    // closedir() is not called.
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir("/proc"), &::closedir);
    while (const dirent* e = d ? ::readdir(d.get()) : nullptr) {
        // Process directories in /proc are named by their number; the other entries there are
        // skipped.
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        if (commandLineOf(e->d_name) == cmdline) ++count;
    }
    return count;
}

// A document tree: files, a listing, scripts and SSI documents, with a
// secret beside the root and links that lead out of it.
class DocumentTree : public ::testing::Test {
protected:
    // Runs anew for each case, after `dir` and `port` have been initialised, so every case has its
    // own tree and may change it freely.
    DocumentTree() {
        const std::string r = root();
        ::mkdir(r.c_str(), 0755);
        for (const char* d : {"sub", "withindex", "list", "list/d", "cgi", "inc", "ssi"})
            ::mkdir((r + "/" + d).c_str(), 0755);
        // Lies next to the root, not in it: every route to it, by dots, encoded dots or a link,
        // must fail, and its text must never turn up in the server's output.
        wxtest::writeFile(dir / "secret.txt", "SECRET\n");
        wxtest::writeFile(r + "/hello.txt", "hello world\n");
        // A fixed time makes the validators predictable: 1000000000 is 3b9aca00 in hexadecimal and
        // the 12 bytes are c, hence the Etag "3b9aca00.c" expected below.
        const utimbuf old{1000000000, 1000000000};  // Sun, 09 Sep 2001 01:46:40 GMT
        ::utime((r + "/hello.txt").c_str(), &old);
        // The capitals and the double ending check that the type is found without regard to case
        // and for the whole ".tar.gz".
        wxtest::writeFile(r + "/Archive.TAR.GZ", "x");
        // Past 4 GiB, without the disk space: offsets and lengths are 64 bits.
        wxtest::writeFile(r + "/huge.bin", "");
        // 5000000000 is above 2^32 = 4294967296, so an offset or length cut to 32 bits would show
        // in the replies. The file is a hole that reads as zero bytes.
        if (::truncate((r + "/huge.bin").c_str(), 5000000000LL) != 0) ADD_FAILURE() << "truncate";
        wxtest::writeFile(r + "/note.foo", "x");
        wxtest::writeFile(r + "/withindex/index.html", "<p>index</p>\n");
        std::string big(2000000, '\0');
        // The letters go a, h, o, v, c and so on, and repeat only every 26 bytes, because 7 and 26
        // share no factor. A block that is lost, doubled or shifted by anything but a multiple of
        // 26 changes the content.
        for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + (i * 7) % 26);
        // The file is also hard-linked as /big.bin in the root, outside the directory with the
        // password file, so the streaming case can fetch it without a login.
        wxtest::writeFile(r + "/list/big.bin", big);
        // The sizes are chosen for the listing's three forms: 2000 bytes show as "2k", the 2000000
        // of big.bin as "1.9M" (2000000 / 1048576 is about 1.907), and the 5 of small.txt as a
        // plain number.
        wxtest::writeFile(r + "/list/two.bin", std::string(2000, 'x'));
        wxtest::writeFile(r + "/list/small.txt", "12345");
        // A name that is markup if copied as it stands: in the listing it must be percent-encoded
        // in the link and escaped in the visible text.
        wxtest::writeFile(r + "/list/<b>&\"q\".txt", "markup");
        // The listed directory's password file guards it: its listing needs a login.
        wxtest::writeFile(r + "/list/.htpasswd", "alice:example.invalid:" + md5Hex("alice:example.invalid:pw") + "\n");
        ::link((r + "/list/big.bin").c_str(), (r + "/big.bin").c_str());
        ::symlink("/etc/passwd", (r + "/link-file").c_str());
        ::symlink("/etc", (r + "/link-out").c_str());
        ::symlink("../secret.txt", (r + "/link-up").c_str());
        ::symlink("hello.txt", (r + "/link-in").c_str());

        script(r + "/cgi/env.cgi", "printf 'Content-Type: text/plain\\r\\n\\r\\n'\nenv\n");
        script(r + "/cgi/loc.cgi", "printf 'Location: /elsewhere\\r\\n\\r\\n'\n");
        script(r + "/cgi/status.cgi", "printf 'Status: 404\\nContent-Type: text/plain\\n\\nnone here\\n'\n");
        // Announces 3 bytes and writes 6, so the server has to cut the body at the announced
        // length.
        script(r + "/cgi/sized.cgi", "printf 'Content-Length: 3\\r\\n\\r\\nabcdef'\n");
        script(r + "/cgi/twolengths.cgi", "printf 'Content-Length: 3\\r\\nContent-Length: 6\\r\\n\\r\\nabcdef'\n");
        script(r + "/cgi/oddlength.cgi", "printf 'Content-Length: 3x\\r\\n\\r\\nabcdef'\n");
        // Reads exactly the announced length, so it ends without waiting for the client to close
        // its side.
        script(r + "/cgi/post.cgi", "printf 'Content-Type: text/plain\\r\\n\\r\\n'\nhead -c \"$CONTENT_LENGTH\"\n");
        script(r + "/cgi/silent.cgi", "exit 0\n");
        // The control character makes the header block invalid, and the same block is later looked
        // for in the server's output.
        script(r + "/cgi/garbage.cgi", "printf 'bad\\001head\\r\\n\\r\\n'\n");
        script(r + "/cgi/badstatus.cgi", "printf 'Status: 12345\\r\\n\\r\\n'\n");
        // Never ends a line or the header block, so the server must limit how much head it
        // collects instead of waiting for the blank line.
        script(r + "/cgi/headflood.cgi", "while :; do printf 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'; done\n");
        // Hangs before writing anything, so the server can still answer with an error;
        // hangafter.cgi hangs once its head and first line are out.
        script(r + "/cgi/hang.cgi", "sleep " + sleepSeconds(987) + "\n");
        script(r + "/cgi/hangafter.cgi",
               "printf 'Content-Type: text/plain\\r\\n\\r\\nstarted\\n'\nsleep " + sleepSeconds(987) + "\n");
        // Writes its pid and its child's, then waits for the child.
        script(r + "/cgi/waits.cgi", "echo $$ > " + (dir / "waits.pid") + "\nsleep " + sleepSeconds(989) + " &\necho $! > " +
                                         (dir / "child.pid") + "\nwait\n");
        // `exec` turns the shell itself into `yes`, whose output has no end; only the time limit
        // or the client can stop it.
        script(r + "/cgi/flood.cgi", "printf 'Content-Type: text/plain\\r\\n\\r\\n'\nexec yes\n");
        wxtest::writeFile(r + "/cgi/noexec.cgi", "#!/bin/sh\necho\n", 0644);

        wxtest::writeFile(r + "/ssi/part.html", "[part]");
        wxtest::writeFile(r + "/inc/v.html", "[virtual]");
        // Covers both include forms, each branch of the conditions, an include inside a branch not
        // taken, a call, an unknown directive, ordinary markup and the refused command. The
        // letters between them show in the output which parts were kept.
        wxtest::writeFile(r + "/ssi/page.shtml",
                          "A<!--#include file=\"part.html\" -->B<!--#include virtual=\"/inc/v.html\" -->C"
                          "<!--#if yes -->Y<!--#else -->N<!--#endif -->"
                          "<!--#if no -->bad<!--#elif yes -->E<!--#endif -->"
                          "<!--#if no --><!--#include file=\"part.html\" --><!--#endif -->"
                          "<!--#call hello world --> <!--#other -->D<!-- plain --><a href=\"x\">"
                          "<!--#exec \"id\" -->Z");
        wxtest::writeFile(r + "/ssi/self.shtml", "x<!--#include file=\"self.shtml\" -->");
        // Each include must come out empty, so six bars followed by "end" are the whole expected
        // body. The last one fails for another reason: its file name has no quotes.
        wxtest::writeFile(r + "/ssi/evil.shtml",
                          "<!--#include file=\"../../secret.txt\" -->|"
                          "<!--#include virtual=\"/../secret.txt\" -->|"
                          "<!--#include file=\"%2e%2e/%2e%2e/secret.txt\" -->|"
                          "<!--#include virtual=\"/link-up\" -->|"
                          "<!--#include virtual=\"/link-file\" -->|"
                          "<!--#include file=part.html -->|end");
    }

    std::string root() const { return dir / "root"; }

    // The given options follow the common ones. The port is the fixture's, and each Server must be
    // given the same one, because the requests go there.
    std::vector<std::string> options(const std::vector<std::string>& more = {}) const {
        std::vector<std::string> all{"-ports", std::to_string(port), "-root", root(), "-cgi_ext", "cgi",
                                     "-mime_types", "foo=text/x-foo"};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }

    // Meant for files, listings and documents; a request that starts a script goes through ask(),
    // which keeps its sending side open.
    std::string get(const std::string& request) const { return wxtest::tcpExchange(port, request); }

    // A script ends when its client half-closes: this client keeps its
    // sending side open until the reply is complete.
    std::string ask(const std::string& request) const {
        wxtest::TcpClient client(port);
        client.send(request);
        return client.receiveAll();
    }

    wxtest::TempDir dir;
    // Picked once per case, so servers that run one after another in a case share it; the first
    // must have ended before the next starts.
    const int port = wxtest::freePort();
};

// ---------------------------------------------------------------- files

TEST_F(DocumentTree, FilesAnswerWithRangesDatesAndTypesAndStayInsideTheRoot) {
    // The server lives in the case's body and so ends before the fixture removes the tree it
    // serves.
    Server server(options(), port);
    const std::string hello = "HTTP/1.1 200 OK\r\n";
    struct Row {
        std::string request;   // the request line and headers after the method's line
        std::string status;    // the status line
        std::string header;    // a header line the reply holds ("" for none)
        std::string body;      // the whole body
    };
    // Ranges are inclusive and cut at the file's last byte, which is 11: "3-" with a huge end
    // gives 12 - 3 = 9 bytes. Of several ranges only the first is served. A date equal to the
    // file's time already counts as unmodified, while one a day older brings the file.
    const std::vector<Row> rows = {
        {"GET /hello.txt HTTP/1.0\r\n", hello, "Content-Type: text/plain\r\nContent-Length: 12\r\nAccept-Ranges: bytes\r\n",
         "hello world\n"},
        {"GET /hello.txt HTTP/1.0\r\n", hello,
         "Last-Modified: Sun, 09 Sep 2001 01:46:40 GMT\r\nEtag: \"3b9aca00.c\"\r\n", "hello world\n"},
        {"HEAD /hello.txt HTTP/1.0\r\n", hello, "Content-Length: 12\r\n", ""},
        {"GET /hello.txt HTTP/1.0\r\nRange: bytes=0-0\r\n", "HTTP/1.1 206 Partial Content\r\n",
         "Content-Length: 1\r\nAccept-Ranges: bytes\r\nContent-Range: bytes 0-0/12\r\n", "h"},
        {"GET /hello.txt HTTP/1.0\r\nRange: bytes=6-\r\n", "HTTP/1.1 206 Partial Content\r\n",
         "Content-Range: bytes 6-11/12\r\n", "world\n"},
        {"GET /hello.txt HTTP/1.0\r\nRange: bytes=3-99999999999999999999999\r\n", "HTTP/1.1 206 Partial Content\r\n",
         "Content-Length: 9\r\n", "lo world\n"},
        {"GET /hello.txt HTTP/1.0\r\nRange: bytes=0-1,5-9\r\n", "HTTP/1.1 206 Partial Content\r\n",
         "Content-Range: bytes 0-1/12\r\n", "he"},
        // Forms the server does not take give the whole file.
        {"GET /hello.txt HTTP/1.0\r\nRange: bytes=-5\r\n", hello, "Content-Length: 12\r\n", "hello world\n"},
        {"GET /hello.txt HTTP/1.0\r\nRange: lines=1-2\r\n", hello, "", "hello world\n"},
        {"GET /hello.txt HTTP/1.0\r\nRange: bytes=-99999999999999999999999\r\n", hello, "Content-Length: 12\r\n",
         "hello world\n"},
        {"GET /hello.txt HTTP/1.0\r\nIf-Modified-Since: Sun, 09 Sep 2001 01:46:40 GMT\r\n",
         "HTTP/1.1 304 Not Modified\r\n", "Content-Length: 0\r\n", ""},
        {"GET /hello.txt HTTP/1.0\r\nIf-Modified-Since: Sat, 08 Sep 2001 01:46:40 GMT\r\n", hello, "", "hello world\n"},
        {"HEAD /huge.bin HTTP/1.0\r\n", hello, "Content-Length: 5000000000\r\n", ""},
        {"GET /huge.bin HTTP/1.0\r\nRange: bytes=4999999998-\r\n", "HTTP/1.1 206 Partial Content\r\n",
         "Content-Length: 2\r\nAccept-Ranges: bytes\r\nContent-Range: bytes 4999999998-4999999999/5000000000\r\n",
         std::string(2, '\0')},
        {"GET /Archive.TAR.GZ HTTP/1.0\r\n", hello, "Content-Type: application/x-tar-gz\r\n", "x"},
        {"GET /note.foo HTTP/1.0\r\n", hello, "Content-Type: text/x-foo\r\n", "x"},
        {"GET /link-in HTTP/1.0\r\n", hello, "", "hello world\n"},
        {"GET /hello.txt/more/info HTTP/1.0\r\n", hello, "", "hello world\n"},
        {"GET /withindex/ HTTP/1.0\r\n", hello, "Content-Type: text/html\r\n", "<p>index</p>\n"},
    };
    for (const Row& row : rows) {
        const std::string reply = get(row.request + "\r\n");
        // Only the start of the reply is compared, but the expected status holds its CRLF, so the
        // reason phrase must match to its end.
        EXPECT_EQ(reply.substr(0, row.status.size()), row.status) << row.request << reply;
        // An empty header text is found in any head, so such rows check only status and body.
        EXPECT_TRUE(contains(headOf(reply), row.header)) << row.request << reply;
        EXPECT_EQ(bodyOf(reply), row.body) << row.request;
    }
    // Requests that would leave the root, and the refusals of a start past
    // the end or an end before the start.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"GET /../secret.txt HTTP/1.0\r\n", errorReply(404, "Not Found")},
        {"GET /%2e%2e/secret.txt HTTP/1.0\r\n", errorReply(404, "Not Found")},
        {"GET /..%2fsecret.txt HTTP/1.0\r\n", errorReply(404, "Not Found")},
        {"GET /sub/..%5c..%5csecret.txt HTTP/1.0\r\n", errorReply(404, "Not Found")},
        {"GET /link-file HTTP/1.0\r\n", errorReply(404, "Not Found")},
        {"GET /link-out/passwd HTTP/1.0\r\n", errorReply(404, "Not Found")},
        {"GET /link-up HTTP/1.0\r\n", errorReply(404, "Not Found")},
        {"GET /hello.txt%00.html HTTP/1.0\r\n", errorReply(400, "Bad request")},
        // Targets that are no path: the empty path of a bare query once read
        // before the start of its text.
        {"GET ?" + std::string(40, 'q') + " HTTP/1.0\r\n", errorReply(400, "Bad URI")},
        {"GET hello.txt HTTP/1.0\r\n", errorReply(400, "Bad URI")},
        {"GET ../secret.txt HTTP/1.0\r\n", errorReply(400, "Bad URI")},
        {"GET %2fhello.txt HTTP/1.0\r\n", errorReply(400, "Bad URI")},
        {"GET http://localhost/hello.txt HTTP/1.0\r\n", errorReply(400, "Bad URI")},
        {"GET /nothing-here HTTP/1.0\r\n", errorReply(404, "Not Found")},
        {"GET /sub HTTP/1.0\r\n", "HTTP/1.1 301 Moved Permanently\r\nLocation: /sub/\r\nContent-Type: text/plain\r\n"
                                  "Content-Length: 12\r\n\r\nError: 301\r\n"},
        {"GET /hello.txt HTTP/1.0\r\nRange: bytes=5-1\r\n",
         errorReply(416, "Requested Range Not Satisfiable\r\nContent-Range: bytes */12")},
        {"GET /hello.txt HTTP/1.0\r\nRange: bytes=99999999-\r\n",
         errorReply(416, "Requested Range Not Satisfiable\r\nContent-Range: bytes */12")},
        {"GET /hello.txt HTTP/1.0\r\nRange: bytes=12-12\r\n",
         errorReply(416, "Requested Range Not Satisfiable\r\nContent-Range: bytes */12")},
        {"GET /hello.txt HTTP/1.0\r\nRange: bytes=18446744073709551616-\r\n",
         errorReply(416, "Requested Range Not Satisfiable\r\nContent-Range: bytes */12")},
    };
    // The whole reply is compared, so a refusal can carry no extra header or text. The 416 rows
    // include 12-12, one past the last byte, and 18446744073709551616, which is 2^64 and would
    // wrap to 0 and serve the whole file if it were read without an overflow check.
    for (const auto& [request, reply] : refused) EXPECT_EQ(get(request + "\r\n"), reply) << request;
    EXPECT_FALSE(contains(server.output(), "SECRET"));
}

TEST_F(DocumentTree, LargeFilesStreamWholeAndFileRepliesKeepTheConnection) {
    Server server(options(), port);
    const std::string big = wxtest::readFile(root() + "/big.bin");
    // Two large files and a small one over one connection.
    wxtest::TempDir out;
    const wxtest::RunResult r = curl({"-w", "%{num_connects} %{http_code}\n", "-o", out / "1", url(server, "/big.bin"),
                                      "-o", out / "2", url(server, "/big.bin"), "-o", out / "3",
                                      url(server, "/hello.txt")});
    // The first number is how many connections curl opened for that transfer: 1 for the first file
    // and 0 for the next two, so all three used one connection.
    EXPECT_EQ(r.out, "1 200\n0 200\n0 200\n") << r.err;
    // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print strings of two million
    // bytes.
    EXPECT_TRUE(wxtest::readFile(out / "1") == big && wxtest::readFile(out / "2") == big);
    EXPECT_EQ(wxtest::readFile(out / "3"), "hello world\n");
    // A range in the middle of it.
    const wxtest::RunResult part = curl({"-r", "1000000-1000009", url(server, "/big.bin")});
    // Both ends of a range count, so 1000000-1000009 is ten bytes.
    EXPECT_EQ(part.out, big.substr(1000000, 10));
}

// ---------------------------------------------------------------- directories

TEST_F(DocumentTree, ListingsShowEntriesEscapedAndCanBeSwitchedOff) {
    {
        // The inner block ends this server before the one without listings is started on the same
        // port.
        Server server(options(), port);
        // The status line with its CRLF is 27 characters long; without a login the listing must
        // not be shown.
        EXPECT_EQ(get("GET /list/ HTTP/1.0\r\n\r\n").substr(0, 27), "HTTP/1.1 401 Unauthorized\r\n");
        // With --digest curl first receives the 401 challenge and then repeats the request with
        // the login, and -i prints both heads; lastReply() keeps the answer to the second.
        const std::string reply = lastReply(curl({"-i", "--digest", "-u", "alice:pw", url(server, "/list/")}).out);
        // The head has no Content-Length, so closing the connection is what marks the end of the
        // listing.
        EXPECT_EQ(headOf(reply), "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/html; charset=utf-8\r\n");
        const std::string body = bodyOf(reply);
        // Compares everything before the first entry exactly; the entries are looked for one by
        // one below, so their order is not fixed here.
        EXPECT_EQ(body.substr(0, body.find("<tr><td><a")),
                  "<html><head><title>Index of /list/</title><style>th {text-align: left;}</style></head><body>"
                  "<h1>Index of /list/</h1><pre><table cellpadding=\"0\"><tr><th>Name</th><th>Modified</th>"
                  "<th>Size</th></tr><tr><td colspan=\"3\"><hr></td></tr>");
        for (const std::string part :
             {"<a href=\"/list/../\">../</a>", "<a href=\"/list/d/\">d/</a>", "&nbsp;&nbsp;&lt;DIR&gt;</td>",
              "<a href=\"/list/two.bin\">two.bin</a>", "&nbsp;&nbsp;2k</td>", "&nbsp;&nbsp;1.9M</td>",
              "&nbsp;&nbsp;5</td>", "<a href=\"/list/%3Cb%3E%26%22q%22.txt\">&lt;b&gt;&amp;&quot;q&quot;.txt</a>"})
            EXPECT_TRUE(contains(body, part)) << part << "\n" << body;
        // The directory's own "." entry must be left out, while ".." stays as the way up.
        EXPECT_FALSE(contains(body, "\"/list/./\"") || contains(body, ">./<"));
        EXPECT_FALSE(contains(body, "htpasswd"));
        EXPECT_FALSE(contains(body, "<b>"));
        // "..", d, big.bin, two.bin, small.txt and the markup name.
        size_t rows = 0;
        // Each search starts one past the last match, so every row is counted once; an unexpected
        // entry would raise the number even if no check above names it.
        for (size_t at = body.find("<tr><td><a"); at != std::string::npos; at = body.find("<tr><td><a", at + 1)) ++rows;
        EXPECT_EQ(rows, 6u);
    }
    Server server(options({"-dir_list", "no"}), port);
    // The login is still needed with listings off: the refusal is the reply that follows the
    // digest challenge.
    EXPECT_EQ(lastReply(curl({"-i", "--digest", "-u", "alice:pw", url(server, "/list/")}).out),
              errorReply(403, "Directory Listing Denied"));
    // The option concerns listings only; a directory with an index file is served as before.
    EXPECT_EQ(bodyOf(get("GET /withindex/ HTTP/1.0\r\n\r\n")), "<p>index</p>\n");
}

// ---------------------------------------------------------------- CGI

TEST_F(DocumentTree, CgiScriptsGetTheRequestAndTheirHeadersMakeTheStatus) {
    // The limit of 60000 ms keeps a slow machine from ending the scripts of this case, where none
    // is meant to run into it.
    Server server(options({"-cgi_env", "EXTRA=1"}), port, {"--cgi-ms", "60000"});
    {   // the environment: the request's variables and nothing of the server's own but PATH
        const std::string reply =
            ask("GET /cgi/env.cgi/more/info?a=1&b=%20 HTTP/1.0\r\nX-Thing: v\r\nProxy: http://evil\r\nA=B: c\r\n\r\n");
        EXPECT_EQ(headOf(reply), "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n") << reply;
        // The added newline lets the first variable be matched like the others, between two
        // newlines, so a name that merely ends the same way does not count.
        const std::string env = "\n" + bodyOf(reply);
        for (const std::string& line : std::vector<std::string>
             {"GATEWAY_INTERFACE=CGI/1.1", "SERVER_PROTOCOL=HTTP/1.1", "REDIRECT_STATUS=200",
              "SERVER_PORT=" + std::to_string(port), "DOCUMENT_ROOT=" + root(), "REQUEST_METHOD=GET",
              "REMOTE_ADDR=127.0.0.1", "REQUEST_URI=/cgi/env.cgi/more/info", "SCRIPT_NAME=/cgi/env.cgi",
              "SCRIPT_FILENAME=env.cgi", "PATH_TRANSLATED=" + root() + "/cgi/env.cgi", "QUERY_STRING=a=1&b=%20",
              "PATH_INFO=/more/info", "EXTRA=1", "HTTP_X_THING=v"})
            EXPECT_TRUE(contains(env, "\n" + line + "\n")) << line << env;
        // A Proxy header would become HTTP_PROXY, which many HTTP clients take as their proxy
        // setting, so it must not reach the script. "A=B" is no usable name either: its equals
        // sign would split the variable in the wrong place.
        EXPECT_FALSE(contains(env, "HTTP_PROXY") || contains(env, "HTTP_A"));
        // Nothing else of the server's environment reaches the script (the
        // shell adds PWD of its own).
        const std::vector<std::string> known{"GATEWAY_INTERFACE", "SERVER_PROTOCOL", "REDIRECT_STATUS", "SERVER_PORT",
                                             "SERVER_NAME", "SERVER_ROOT", "DOCUMENT_ROOT", "REQUEST_METHOD",
                                             "REMOTE_ADDR", "REMOTE_PORT", "REQUEST_URI", "SCRIPT_NAME",
                                             "SCRIPT_FILENAME", "PATH_TRANSLATED", "QUERY_STRING", "PATH_INFO",
                                             "PATH", "LD_LIBRARY_PATH", "PERLLIB", "EXTRA", "PWD"};
        // Starts after the added newline and moves line by line. The output of `env` ends with a
        // newline, so the last step lands exactly on env.size() and ends the loop.
        for (size_t at = 1; at < env.size(); at = env.find('\n', at) + 1) {
            const std::string name = env.substr(at, env.find('=', at) - at);
            // Request headers may appear under any HTTP_ name; the two that must not are checked
            // above.
            if (name.empty() || name.compare(0, 5, "HTTP_") == 0) continue;
            EXPECT_NE(std::find(known.begin(), known.end(), name), known.end()) << name;
        }
        // Nobody logged in for this request, so no user may be reported to the script.
        EXPECT_FALSE(contains(env, "REMOTE_USER"));
    }
    struct Row {
        std::string request;
        std::string reply;  // whole
    };
    // A Location header alone makes the status 302, and a Status header sets its number, but the
    // phrase after it stays "OK". The script's header lines are passed on as written, even with
    // bare newlines. sized.cgi writes "abcdef" but announces 3, so the client gets "abc".
    const std::vector<Row> rows = {
        {"GET /cgi/loc.cgi HTTP/1.0\r\n\r\n", "HTTP/1.1 302 OK\r\nLocation: /elsewhere\r\n\r\n"},
        {"GET /cgi/status.cgi HTTP/1.0\r\n\r\n", "HTTP/1.1 404 OK\r\nStatus: 404\nContent-Type: text/plain\n\nnone here\n"},
        {"GET /cgi/sized.cgi HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc"},
        {"POST /cgi/post.cgi HTTP/1.0\r\nContent-Length: 9\r\n\r\nbody=1&2x",
         "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nbody=1&2x"},
        // The refusal of HEAD is a reply to HEAD: its head alone.
        {"HEAD /cgi/env.cgi HTTP/1.0\r\n\r\n", headOf(errorReply(501, "Bad method ")) + "\r\n"},
        {"GET /cgi/silent.cgi HTTP/1.0\r\n\r\n", errorReply(500, "Error running CGI")},
        {"GET /cgi/garbage.cgi HTTP/1.0\r\n\r\n", errorReply(500, "Bad headers sent")},
        {"GET /cgi/badstatus.cgi HTTP/1.0\r\n\r\n", errorReply(500, "Bad headers sent")},
        // A length the client could read otherwise than we do.
        {"GET /cgi/twolengths.cgi HTTP/1.0\r\n\r\n", errorReply(500, "Bad headers sent")},
        {"GET /cgi/oddlength.cgi HTTP/1.0\r\n\r\n", errorReply(500, "Bad headers sent")},
        {"GET /cgi/headflood.cgi HTTP/1.0\r\n\r\n", errorReply(500, "Bad headers sent")},
        {"GET /cgi/noexec.cgi HTTP/1.0\r\n\r\n", errorReply(500, "Cannot exec CGI")},
    };
    for (const Row& row : rows) EXPECT_EQ(ask(row.request), row.reply) << row.request;
    // The rejected header block is printed with its control character as it came. The escape \x01
    // ends there because the "h" that follows is not a hexadecimal digit.
    EXPECT_TRUE(contains(server.output(), "CGI script sent invalid headers: [bad\x01head\r\n\r\n]")) << server.output();
    // A large body goes through to the script and back.
    wxtest::TempDir out;
    // 300000 bytes are more than a Linux pipe holds by default (65536), so the server must pass
    // the body on in parts and read the script's output as it goes.
    wxtest::writeFile(out / "body", std::string(300000, 'b'));
    const wxtest::RunResult r = curl({"--data-binary", "@" + out / "body", url(server, "/cgi/post.cgi")});
    EXPECT_EQ(r.out, std::string(300000, 'b')) << r.err;
    // A script's reply that declares its length keeps the connection.
    const wxtest::RunResult twice = curl({"-w", "%{num_connects}", "-o", "/dev/null", url(server, "/cgi/sized.cgi"),
                                          "-o", "/dev/null", url(server, "/cgi/sized.cgi")});
    // Two counts printed without a separator: 1 connection for the first request and 0 for the
    // second. The extra three bytes the script writes must not reach the connection, or the second
    // reply would be spoiled.
    EXPECT_EQ(twice.out, "10");
}

TEST_F(DocumentTree, ScriptsThatHangOrFloodEndWithinTheirTimeAndLeaveNothingRunning) {
    // Long enough for a shell to start on a loaded machine.
    Server server(options(), port, {"--cgi-ms", "2500"});
    // hang.cgi and hangafter.cgi sleep for the same number of seconds, so this one command line
    // finds what either of them left behind.
    const std::string sleeper = sleeperCommandLine(sleepSeconds(987));
    // Nothing had been sent when the time ran out, so the status can still be an error. In the
    // next request the 200 is already out, and the reply simply ends after what the script wrote.
    EXPECT_EQ(ask("GET /cgi/hang.cgi HTTP/1.0\r\n\r\n"), errorReply(500, "Error running CGI"));
    EXPECT_EQ(ask("GET /cgi/hangafter.cgi HTTP/1.0\r\n\r\n"), "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nstarted\n");
    // The script never stops by itself, so curl returns only because the server cuts it off; the
    // size shows that output was streamed until then and not held back.
    const wxtest::RunResult flood = curl({"-o", "/dev/null", "-w", "%{size_download}", url(server, "/cgi/flood.cgi")});
    EXPECT_GT(std::stol(flood.out), 100000) << flood.err;
    // Ending the shell alone would leave its `sleep` running; the count reaches 0 only when the
    // script's children end too.
    EXPECT_TRUE(wxtest::waitUntil([&] { return processesRunning(sleeper) == 0; }, 10));
    EXPECT_TRUE(contains(server.output(), "CGI script ran longer than 2500 ms"));
    // After three scripts were stopped the server must still answer ordinary requests.
    EXPECT_EQ(bodyOf(get("GET /hello.txt HTTP/1.0\r\n\r\n")), "hello world\n");
}

// A client that leaves takes its script with it: the script and what it
// started end at once, not at the time limit.
TEST_F(DocumentTree, AScriptEndsWhenItsClientLeaves) {
    // The limit of 600000 ms is far longer than any wait below, so a script that ends in time
    // ended because of its client.
    Server server(options(), port, {"--cgi-ms", "600000"});
    const std::string sleeper = sleeperCommandLine(sleepSeconds(989));
    for (const std::string how : {"close", "half-close"}) {
        ::unlink((dir / "child.pid").c_str());
        // A plain socket gives control over when each side is closed, which is the difference
        // between the two rounds.
        const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(sock, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(0, ::connect(sock, reinterpret_cast<sockaddr*>(&to), sizeof to));
        const std::string request = "GET /cgi/waits.cgi HTTP/1.1\r\nHost: x\r\n\r\n";
        ASSERT_EQ(static_cast<ssize_t>(request.size()), ::send(sock, request.data(), request.size(), MSG_NOSIGNAL));
        const std::string childPid = dir / "child.pid";
        // The file exists as soon as the shell opens it, before the number is written; more than
        // one character means at least a digit and its newline are there.
        ASSERT_TRUE(wxtest::waitUntil(
            [&] { return std::filesystem::exists(childPid) && wxtest::readFile(childPid).size() > 1; }, 20))
            << how;
        // The child's pid is written before it has become `sleep`.
        ASSERT_TRUE(wxtest::waitUntil([&] { return processesRunning(sleeper) == 1; }, 20)) << how;
        // A full close and a closed sending side both count as leaving, though in the second the
        // client could still receive.
        if (how == "close") ::close(sock);
        else ::shutdown(sock, SHUT_WR);
        EXPECT_TRUE(wxtest::waitUntil([&] { return processesRunning(sleeper) == 0; }, 20)) << how;
        // In the half-close round the socket stays open until the sleeper is gone, so the end of
        // the script cannot be due to a full close.
        if (how != "close") ::close(sock);
    }
    EXPECT_TRUE(contains(server.output(), "client left, its CGI script is stopped")) << server.output();
    EXPECT_EQ(bodyOf(get("GET /hello.txt HTTP/1.0\r\n\r\n")), "hello world\n");
}

// ---------------------------------------------------------------- SSI

TEST_F(DocumentTree, SsiDocumentsIncludeConditionsAndCallsButRunNoCommands) {
    Server server(options(), port);
    const std::string reply = get("GET /ssi/page.shtml HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(contains(headOf(reply), "HTTP/1.1 200 OK\r\nDate: ")) << reply;
    EXPECT_TRUE(contains(headOf(reply), "\r\nContent-Type: text/html\r\nConnection: close\r\n")) << reply;
    // Traced through page.shtml: A, [part], B, [virtual], C; Y from the first condition and E from
    // the elif; nothing from the include in the branch not taken; then the call's text. The
    // unknown directive and the plain comment stay as written, and the exec leaves nothing between
    // the link and Z.
    EXPECT_EQ(bodyOf(reply), "A[part]B[virtual]CYEhello world <!--#other -->D<!-- plain --><a href=\"x\">Z");
    EXPECT_TRUE(contains(server.output(), "ssi: #exec is not allowed")) << server.output();
    // HEAD runs through the same document but must send no body.
    EXPECT_EQ(bodyOf(get("HEAD /ssi/page.shtml HTTP/1.0\r\n\r\n")), "");

    // A document that includes itself: the document and five levels.
    EXPECT_EQ(bodyOf(get("GET /ssi/self.shtml HTTP/1.0\r\n\r\n")), "xxxxxx");
    // The inner include beyond the limit is dropped and reported, and the text collected so far is
    // still sent.
    EXPECT_TRUE(contains(server.output(), "ssi: #include: maximum nested level reached"));

    // Includes never leave the root.
    EXPECT_EQ(bodyOf(get("GET /ssi/evil.shtml HTTP/1.0\r\n\r\n")), "||||||end");
    // The link to a file outside the root fails at opening, and the output names it by its path in
    // the tree, not by its target.
    EXPECT_TRUE(contains(server.output(), "ssi: fopen(/link-file): "));
    // A directive that cannot be read is reported with its own text, including the blank before
    // the closing mark.
    EXPECT_TRUE(contains(server.output(), "ssi: bad #include: [file=part.html ]"));
    EXPECT_FALSE(contains(server.output(), "SECRET"));
}

} // namespace
