// Digest authentication of the web server against password files, uploads
// behind it, and the options page: curl --digest as the real client, and
// hand-made Authorization headers for what curl would never send.

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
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

// The last of the replies curl shows with -i (after a digest challenge).
std::string lastReplyOf(const std::string& shown) { return shown.substr(shown.rfind("HTTP/1.1 ")); }

// With no line break in the reply, find gives npos and the whole text comes back, so an empty
// reply yields an empty status and a failed comparison, not an exception.
std::string status(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

// A password file, a document tree and a server protecting parts of it.
class DigestAccess : public ::testing::Test {
protected:
    // Lays out the files on disk before a test starts its server. The paths and the port are ready
    // by then, because members are initialised before the constructor body runs.
    DigestAccess() {
        // Each line is user:realm:md5("user:realm:password"). The entry for bob belongs to a realm
        // the server is not run with, and it comes first, so alice is found only by reading past a
        // line that does not match.
        wxtest::writeFile(passwords(), "bob:other.realm:" + md5Hex("bob:other.realm:pw") + "\n" + "alice:wx.test:" +
                                           md5Hex("alice:wx.test:secret") + "\n");
        const std::string r = root();
        // mkdir makes one level at a time, so a parent must stand before its children in this
        // list. "/sub/.htpasswd" is made as a directory on purpose: it has the name of a password
        // file but cannot be read as one.
        for (const std::string& d : std::vector<std::string>{r, r + "/private", r + "/up", r + "/sub", r + "/sub/.htpasswd", r + "/list"})
            ::mkdir(d.c_str(), 0755);
        wxtest::writeFile(r + "/private/doc.txt", "private\n");
        // The script echoes the login the server hands to CGI programs, which lets a test see the
        // user name and scheme from outside. Mode 0755 makes it executable.
        wxtest::writeFile(r + "/private/who.cgi", "#!/bin/sh\nprintf 'Content-Type: text/plain\\r\\n\\r\\n%s %s' \"$REMOTE_USER\" \"$AUTH_TYPE\"\n",
                          0755);
        wxtest::writeFile(r + "/open.txt", "open\n");
        wxtest::writeFile(r + "/sub/x.txt", "x\n");
        // This file lies beside the root, not in it. The link made next is resolved from its own
        // directory, so root/up/../../victim.txt ends at this file.
        wxtest::writeFile(dir / "victim.txt", "untouched\n");
        ::symlink("../../victim.txt", (r + "/up/victim").c_str());
    }

    std::string root() const { return dir / "root"; }
    std::string passwords() const { return dir / "passwd"; }

    std::vector<std::string> options(const std::vector<std::string>& more = {}) const {
        // "/private" is guarded by the real password file and "/broken" by a path that is never
        // created. The realm must stay "wx.test", since it is hashed into alice's password entry
        // and into digestResponse.
        std::vector<std::string> all{"-ports", std::to_string(port), "-root", root(), "-auth_realm", "wx.test",
                                     "-cgi_ext", "cgi", "-protect",
                                     "/private=" + passwords() + ",/broken=" + (dir / "missing")};
        // Extra options go after the common ones, so a test may also repeat a flag that is already
        // given above, as the options page test does with -protect.
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }

    // Sends the bytes exactly as given, with no client adding headers or answering a challenge. It
    // talks to the fixture's port, so a Server must already be running there.
    std::string get(const std::string& request) const { return wxtest::tcpExchange(port, request); }

    // The nonce of a fresh challenge.
    std::string nonce() const {
        // Asking for a protected document without credentials makes the server issue a challenge,
        // and with it a new nonce.
        const std::string reply = get("GET /private/doc.txt HTTP/1.0\r\n\r\n");
        const size_t at = reply.find("nonce=\"");
        // The 7 skips the characters of nonce=" and the next 32 are the nonce itself. A reply
        // without a challenge gives an empty string.
        return at == std::string::npos ? std::string() : reply.substr(at + 7, 32);
    }

    wxtest::TempDir dir;
    // Chosen once per test and used both in the -ports option and by the helpers, so server and
    // requests agree on it.
    const int port = wxtest::freePort();
};

// A digest answer for GET of `uri`, as a client computes it.
std::string digestResponse(const std::string& nonce, const std::string& nc, const std::string& uri,
                           const std::string& password = "secret") {
    // The same hash that the password file stores for alice, so the right password reproduces her
    // entry without the server knowing the password.
    const std::string ha1 = md5Hex("alice:wx.test:" + password);
    // The hashed text is HA1:nonce:nc:cnonce:qop:HA2, where HA2 is the md5 of method and uri. The
    // cnonce "c0ffee", the qop "auth" and the method GET are fixed here, so a header using this
    // result must carry the same values.
    return md5Hex(ha1 + ":" + nonce + ":" + nc + ":c0ffee:auth:" + md5Hex("GET:" + uri));
}

TEST_F(DigestAccess, CurlLogsInWhileWrongMissingOrUncheckableCredentialsGetTheChallenge) {
    Server server(options({"-access_log", dir / "access.log"}), port);
    wxtest::RunResult r = curl({"--digest", "-u", "alice:secret", url(server, "/private/doc.txt")});
    EXPECT_EQ(r.out, "private\n") << r.err;
    // Polled instead of read once, because the log line may reach the file after curl has already
    // received its reply. The user name from the digest login must stand in the third field.
    EXPECT_TRUE(wxtest::waitUntil(
        [&] { return contains(wxtest::readFile(dir / "access.log"), "127.0.0.1 - alice ["); }, 10))
        << wxtest::readFile(dir / "access.log");
    r = curl({"--digest", "-u", "alice:secret", url(server, "/private/who.cgi")});
    EXPECT_EQ(r.out, "alice Digest") << r.err;
    // Several requests of one run answer the same challenge with rising counts.
    r = curl({"--digest", "-u", "alice:secret", "-w", " %{num_connects}", url(server, "/private/doc.txt?a"),
              url(server, "/private/doc.txt?b")});
    // After each body curl prints how many connections it opened: 1 for the first URL and 0 for
    // the second, which therefore reused the connection. The different queries only make two
    // requests for the same document.
    EXPECT_TRUE(contains(r.out, "private\n 1private\n 0")) << r.out << r.err;
    // The cases are a wrong password, a user whose password is right but whose entry is for
    // another realm, and no credentials at all.
    for (const std::vector<std::string>& who : {std::vector<std::string>{"--digest", "-u", "alice:wrong"},
                                                 {"--digest", "-u", "bob:pw"},
                                                 {}}) {
        std::vector<std::string> args = who;
        args.insert(args.end(), {"-o", "/dev/null", "-w", "%{http_code}", url(server, "/private/doc.txt")});
        // Element 2 is the "user:password" argument. The last case is an empty vector, so it must
        // be tested before indexing.
        EXPECT_EQ(curl(args).out, "401") << (who.empty() ? "none" : who[2]);
    }
    const std::string reply = get("GET /private/doc.txt HTTP/1.0\r\n\r\n");
    const std::string head = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest qop=\"auth\", realm=\"wx.test\", nonce=\"";
    EXPECT_EQ(reply.substr(0, head.size()), head);
    // Skipping 32 characters steps over the nonce, which differs on each run. The length 12 is the
    // ten characters of "Error: 401" plus the line end.
    EXPECT_EQ(reply.substr(head.size() + 32), "\"\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n\r\nError: 401\r\n");
    // Two challenges in a row must differ. Two empty results would compare equal, so a missing
    // challenge fails here as well.
    EXPECT_NE(nonce(), nonce());
    // Outside the protected prefix nothing is asked; a protection whose
    // file cannot be opened lets nobody in.
    EXPECT_EQ(curl({url(server, "/open.txt")}).out, "open\n");
    EXPECT_EQ(status(get("GET /broken/x HTTP/1.0\r\n\r\n")), "HTTP/1.1 401 Unauthorized");
    EXPECT_TRUE(contains(server.output(), "check_auth: cannot open " + (dir / "missing") + ": No such file"));
}

TEST_F(DigestAccess, HandMadeDigestHeadersAreCheckedFieldByField) {
    Server server(options(), port);
    const std::string uri = "/private/doc.txt";
    // The request line names the same document whatever the fields claim, which lets a row send a
    // uri that disagrees with it.
    auto header = [&](const std::string& fields) {
        return get("GET " + uri + " HTTP/1.0\r\nAuthorization: " + fields + "\r\n\r\n");
    };
    auto fields = [&](const std::string& n, const std::string& nc, const std::string& response,
                      const std::string& u = "/private/doc.txt") {
        return "Digest username=\"alice\", realm=\"wx.test\", nonce=\"" + n + "\", uri=\"" + u +
               "\", qop=auth, nc=" + nc + ", cnonce=\"c0ffee\", response=\"" + response + "\"";
    };
    {   // one nonce: a count is good once, a higher one after it too
        // All three requests share this nonce. The second repeats the first byte for byte, so only
        // the used count can refuse it; the third needs a newly computed response because the
        // count is part of the hash.
        const std::string n = nonce();
        EXPECT_EQ(status(header(fields(n, "00000001", digestResponse(n, "00000001", uri)))), "HTTP/1.1 200 OK");
        EXPECT_EQ(status(header(fields(n, "00000001", digestResponse(n, "00000001", uri)))),
                  "HTTP/1.1 401 Unauthorized");
        EXPECT_EQ(status(header(fields(n, "00000002", digestResponse(n, "00000002", uri)))), "HTTP/1.1 200 OK");
    }
    struct Row {
        std::string name;
        // Gets a fresh nonce and the correct response for it, and returns the header value. As a
        // plain function pointer it takes only lambdas without captures, which is why the rows
        // spell out the uri and the password.
        std::string (*make)(const std::string& nonce, const std::string& good);
        bool granted;
    };
    const std::vector<Row> rows = {
        {"all right, scheme in capitals",
         [](const std::string& n, const std::string& good) {
             // Quoting is turned round here: values are bare, qop is quoted, no space follows the
             // commas and the realm is left out. The login must still be granted.
             return "DIGEST username=alice,nonce=" + n + ",uri=/private/doc.txt,qop=\"auth\",nc=00000001,cnonce=c0ffee,"
                    "response=" + good;
         },
         true},
        {"response of 31 characters",
         [](const std::string& n, const std::string& good) {
             // The first 31 of the 32 correct characters: a matching beginning must not be enough.
             return "Digest username=\"alice\", nonce=\"" + n + "\", uri=\"/private/doc.txt\", qop=auth, nc=00000001, "
                    "cnonce=\"c0ffee\", response=\"" + good.substr(0, 31) + "\"";
         },
         false},
        {"uri of another document",
         [](const std::string& n, const std::string&) {
             // The response is correct for "/open.txt", so the refusal has to come from comparing
             // this uri with the document in the request line.
             return "Digest username=\"alice\", nonce=\"" + n + "\", uri=\"/open.txt\", qop=auth, nc=00000001, "
                    "cnonce=\"c0ffee\", response=\"" + digestResponse(n, "00000001", "/open.txt") + "\"";
         },
         false},
        {"no cnonce",
         [](const std::string& n, const std::string&) {
             // The hash leaves out the cnonce together with its colon, matching what the header
             // sends, so that the refusal rests on the missing field and not on a careless sum.
             return "Digest username=\"alice\", nonce=\"" + n + "\", uri=\"/private/doc.txt\", qop=auth, nc=00000001, "
                    "response=\"" + md5Hex(md5Hex("alice:wx.test:secret") + ":" + n + ":00000001:auth:" +
                                        md5Hex("GET:/private/doc.txt")) + "\"";
         },
         false},
        {"no qop (the old form)",
         [](const std::string& n, const std::string&) {
             // Without qop the digest covers only HA1:nonce:HA2. It is computed correctly for that
             // form, and the server is still expected to insist on qop.
             return "Digest username=\"alice\", nonce=\"" + n + "\", uri=\"/private/doc.txt\", response=\"" +
                    md5Hex(md5Hex("alice:wx.test:secret") + ":" + n + ":" + md5Hex("GET:/private/doc.txt")) + "\"";
         },
         false},
        {"a nonce the server never gave",
         [](const std::string&, const std::string&) {
             // It has the length of a real nonce and the response is computed properly over it, so
             // only the server's knowledge of its own nonces can tell it apart.
             const std::string n(32, 'a');
             return "Digest username=\"alice\", nonce=\"" + n + "\", uri=\"/private/doc.txt\", qop=auth, nc=00000001, "
                    "cnonce=\"c0ffee\", response=\"" + digestResponse(n, "00000001", "/private/doc.txt") + "\"";
         },
         false},
        {"an open quote",
         [](const std::string& n, const std::string& good) {
             // The quote after the equals sign is not closed behind alice. The next quote is the
             // one meant to open the nonce, so the user name swallows the text in between.
             return "Digest username=\"alice, nonce=\"" + n + "\", response=\"" + good + "\"";
         },
         false},
        {"a user name of 100000 characters",
         [](const std::string& n, const std::string& good) {
             return "Digest username=\"" + std::string(100000, 'a') + "\", nonce=\"" + n + "\", response=\"" + good + "\"";
         },
         false},
        {"another scheme", [](const std::string&, const std::string&) { return std::string("Basic YWxpY2U6c2VjcmV0"); },
         false},
        {"too short", [](const std::string&, const std::string&) { return std::string("Digest a=b"); }, false},
        {"no pairs", [](const std::string&, const std::string&) { return std::string("Digest ,,,,,, ,,,,,,, ,,,,,,"); },
         false},
    };
    for (const Row& row : rows) {
        // A new nonce for each row keeps count 00000001 unused. With a shared one, the rows after
        // the granted one would be refused for the repeated count and prove nothing about their
        // own field.
        const std::string n = nonce();
        const std::string reply = header(row.make(n, digestResponse(n, "00000001", uri)));
        EXPECT_EQ(status(reply), row.granted ? "HTTP/1.1 200 OK" : "HTTP/1.1 401 Unauthorized") << row.name;
    }
    // After all the malformed headers an ordinary login must still work on the same server.
    EXPECT_EQ(curl({"--digest", "-u", "alice:secret", url(server, "/private/doc.txt")}).out, "private\n");

    // A nonce that has lived too long is refused.
    const int second = wxtest::freePort();
    Server shortLived({"-ports", std::to_string(second), "-root", root(), "-auth_realm", "wx.test", "-protect",
                       "/private=" + passwords()},
                      second, {"--nonce-ms", "1"});
    // The helpers get and nonce are tied to the fixture's port, so the challenge is fetched and
    // cut apart by hand here, with the same 7 and 32.
    const std::string reply = wxtest::tcpExchange(second, "GET /private/doc.txt HTTP/1.0\r\n\r\n");
    const std::string n = reply.substr(reply.find("nonce=\"") + 7, 32);
    // The response is correct and the count is new, so the age of the nonce, against a lifetime of
    // 1 ms, is the one thing left to refuse it.
    EXPECT_EQ(status(wxtest::tcpExchange(second, "GET " + uri + " HTTP/1.0\r\nAuthorization: " +
                                                     fields(n, "00000001", digestResponse(n, "00000001", uri)) +
                                                     "\r\n\r\n")),
              "HTTP/1.1 401 Unauthorized");
}

TEST_F(DigestAccess, UploadsAndDeletionsNeedTheWritersFileAndStayInsideTheRoot) {
    Server server(options({"-auth_PUT", passwords()}), port);
    wxtest::TempDir local;
    wxtest::writeFile(local / "file", "uploaded\n");
    // "Expect:" with nothing after it stops curl from sending its own Expect header with an
    // upload. The status code is printed after the body, so a result of exactly "201" also shows
    // that the reply had no body.
    const std::vector<std::string> alice{"--digest", "-u", "alice:secret", "-w", "%{http_code}", "-H", "Expect:"};
    auto as = [&](const std::vector<std::string>& who, const std::vector<std::string>& more) {
        std::vector<std::string> args = who;
        args.insert(args.end(), more.begin(), more.end());
        return curl(args);
    };
    // Neither "new" nor "deeper" exists yet, so the upload also shows that missing directories are
    // created. The steps below build on each other: this file is created, replaced, left alone by
    // refused requests and finally deleted.
    const std::string target = url(server, "/up/new/deeper/file.txt");
    EXPECT_EQ(as(alice, {"-T", local / "file", target}).out, "201");
    EXPECT_EQ(wxtest::readFile(root() + "/up/new/deeper/file.txt"), "uploaded\n");
    // The same upload again now finds the file in place and reports 200 instead of 201.
    EXPECT_EQ(as(alice, {"-T", local / "file", target}).out, "200");
    // Below a protected prefix the one answer passes both checks.
    EXPECT_EQ(as(alice, {"-T", local / "file", url(server, "/private/up.txt")}).out, "201");
    EXPECT_EQ(wxtest::readFile(root() + "/private/up.txt"), "uploaded\n");
    // No login is passed here, only output options. The error body goes to /dev/null so that
    // nothing but the code is compared.
    EXPECT_EQ(as({"-w", "%{http_code}", "-o", "/dev/null"}, {"-T", local / "file", target}).out, "401");
    EXPECT_EQ(as({"-w", "%{http_code}", "-o", "/dev/null"}, {"-X", "DELETE", target}).out, "401");
    // A partial upload is answered as not implemented, even with a valid login.
    EXPECT_EQ(as(alice, {"-o", "/dev/null", "-H", "Range: bytes=0-1", "-T", local / "file", target}).out, "501");
    // A link that leads out of the root is not written through.
    EXPECT_EQ(as(alice, {"-o", "/dev/null", "-T", local / "file", url(server, "/up/victim")}).out, "500");
    EXPECT_EQ(wxtest::readFile(dir / "victim.txt"), "untouched\n");
    EXPECT_EQ(as(alice, {"-o", "/dev/null", "-X", "DELETE", target}).out, "200");
    EXPECT_FALSE(wxtest::exists(root() + "/up/new/deeper/file.txt"));
    // The file went with the deletion above, so deleting it again is an error.
    EXPECT_EQ(as(alice, {"-o", "/dev/null", "-X", "DELETE", target}).out, "500");
}

TEST_F(DigestAccess, PasswordFilesInTheDocumentsDirectoryOrGlobalGuardEverything) {
    {   // ".htpasswd" beside the documents: the registered pages too
        // Copied before the server starts, with the same entries, so alice's usual login fits this
        // file too.
        wxtest::writeFile(root() + "/.htpasswd", wxtest::readFile(passwords()));
        // Lives only until the end of this block, because the next server is started on the same
        // port.
        Server server(options(), port);
        EXPECT_EQ(status(get("GET / HTTP/1.0\r\n\r\n")), "HTTP/1.1 401 Unauthorized");
        EXPECT_EQ(status(get("GET /open.txt HTTP/1.0\r\n\r\n")), "HTTP/1.1 401 Unauthorized");
        // The page at "/" comes from code in the server, not from a file, and its "user=" line
        // shows that the login reached that code.
        const wxtest::RunResult r = curl({"--digest", "-u", "alice:secret", url(server, "/")});
        EXPECT_TRUE(contains(r.out, "user=alice\n")) << r.out << r.err;
        // One that cannot be read as a file refuses everybody.
        EXPECT_EQ(status(get("GET /sub/x.txt HTTP/1.0\r\n\r\n")), "HTTP/1.1 401 Unauthorized");
        // A correct login does not help either: with a directory in place of the password file
        // there is no entry to check it against.
        EXPECT_EQ(curl({"--digest", "-u", "alice:secret", "-w", "%{http_code}", "-o", "/dev/null",
                        url(server, "/sub/x.txt")}).out,
                  "401");
    }
    Server server(options({"-auth_gpass", dir / "missing"}), port);
    EXPECT_EQ(status(get("GET /open.txt HTTP/1.0\r\n\r\n")), "HTTP/1.1 401 Unauthorized");
}

TEST_F(DigestAccess, TheOptionsPageNeedsALoginEscapesValuesAndAppliesChanges) {
    {   // without a password file for it nobody gets in
        Server server(options({"-cfg_uri", "/admin"}), port);
        EXPECT_EQ(status(get("GET /admin HTTP/1.0\r\n\r\n")), "HTTP/1.1 401 Unauthorized");
    }
    Server server(options({"-cfg_uri", "/admin", "-protect", "/admin=" + passwords()}), port);
    const std::string admin = url(server, "/admin");
    EXPECT_EQ(status(get("GET /admin HTTP/1.0\r\n\r\n")), "HTTP/1.1 401 Unauthorized");
    const std::vector<std::string> alice{"--digest", "-u", "alice:secret", "-i"};
    std::vector<std::string> args = alice;
    args.push_back(admin);
    // With -i curl shows the 401 challenge and then the real answer, so the first reply has to be
    // cut away before the headers are compared.
    std::string page = lastReplyOf(curl(args).out);
    const std::string body = page.substr(page.find("\r\n\r\n") + 4);
    // Everything before the table must match exactly, so a page that was merely fetched carries no
    // saved or error message. The announced length is checked against the body really received.
    EXPECT_EQ(page.substr(0, page.find("<table")),
              "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
                  "\r\n\r\n<html><body><h1>SHTTPD v. 1.41</h1>");
    // Each form carries the server's token.
    const std::string tokenField = "<input type=hidden name=t value='";
    const size_t tokenAt = page.find(tokenField);
    // This must stop the test: npos plus the 33 characters of tokenField would wrap round to 32,
    // and the next line would quietly take a piece of the headers as the token.
    ASSERT_NE(std::string::npos, tokenAt) << page;
    const std::string token = page.substr(tokenAt + tokenField.size(), 32);
    EXPECT_TRUE(contains(page, "<form method=post><tr><td>dir_list</td><td>Directory listing</td><input type=hidden "
                               "name=o value='dir_list'><input type=hidden name=t value='" + token +
                               "'><td><input type=text name=v value='yes'></td><td><input "
                               "type=submit value=save></td></form></tr>"))
        << page;
    EXPECT_TRUE(contains(page, "</table></body></html>"));
    // Every post is a separate curl run that logs in again. --data-raw sends the form as it
    // stands, so the caller must do the percent encoding.
    auto postRaw = [&](const std::string& form) {
        std::vector<std::string> args = alice;
        args.insert(args.end(), {"--data-raw", form, admin});
        return lastReplyOf(curl(args).out);
    };
    // The token read from the first page is reused for all later forms, so it has to stay valid
    // while options change.
    auto post = [&](const std::string& form) { return postRaw("t=" + token + "&" + form); };

    // Decodes to <x>'"& and must come back escaped in the message as well as in the input field.
    // The field is delimited by single quotes, so a raw one would end the value early.
    page = post("o=cgi_env&v=%3Cx%3E%27%22%26");
    EXPECT_TRUE(contains(page, "<p style='color: green'>Saved: cgi_env=&lt;x&gt;&#39;&quot;&amp;</p>")) << page;
    EXPECT_TRUE(contains(page, "name=v value='&lt;x&gt;&#39;&quot;&amp;'")) << page;
    page = post("o=no_such&v=1");
    EXPECT_TRUE(contains(page, "no such option: [no_such]")) << page;
    EXPECT_FALSE(server.exited());

    // A form without the token, or with another one, changes nothing.
    for (const std::string& forged : std::vector<std::string>{"o=dir_list&v=no", "t=&o=dir_list&v=no",
                                      "t=" + std::string(32, '0') + "&o=dir_list&v=no",
                                      "t=" + token.substr(0, 31) + "&o=dir_list&v=no"})
        EXPECT_EQ(status(postRaw(forged)), "HTTP/1.1 403 Forbidden") << forged;
    // Each forged form tried to set dir_list to "no"; a listing that still works shows that none
    // of them took effect.
    EXPECT_EQ(status(get("GET /list/ HTTP/1.0\r\n\r\n")), "HTTP/1.1 200 OK");

    // Values the setters refuse: a message on the page, the old setting
    // kept, the server running.
    const int other = wxtest::freePort();
    int busyPort = 0;
    // Holding this socket open makes the port impossible for the server to open, which the last
    // refused row depends on.
    const int busy = wxtest::listenOnLoopback("busy port", busyPort);
    struct Refused {
        std::string form;
        std::string message;
    };
    const std::vector<Refused> refused = {
        {"o=acl&v=%2B127.0.0.1%2C-10.0.0.1%2F99", "bad subnet mask: 99 [-10.0.0.1/99]"},
        {"o=acl&v=x", "[x]: subnet must be [+|-]x.x.x.x[/x]"},
        {"o=error_log&v=" + (dir / "no/such/log"), "cannot open log file " + (dir / "no/such/log")},
        {"o=uid&v=no-such-user-here", "set_uid: unknown user [no-such-user-here]"},
        {"o=ports&v=" + std::to_string(port) + "%2C" + std::to_string(other) + "s",
         "cannot add SSL socket, please specify certificate file"},
        {"o=ports&v=" + std::to_string(other) + "%2C" + std::to_string(busyPort), "cannot open port " + std::to_string(busyPort)},
    };
    // A refusal is still an ordinary page with status 200; only the red message tells it from a
    // success. After the loop, page holds the reply to the last row.
    for (const Refused& row : refused) {
        page = post(row.form);
        EXPECT_EQ(status(page), "HTTP/1.1 200 OK") << row.form;
        EXPECT_TRUE(contains(page, "<p style='color: red'>" + row.message)) << row.form << "\n" << page;
        EXPECT_FALSE(contains(page, "Saved:")) << row.form;
        EXPECT_FALSE(server.exited()) << row.form;
    }
    ::close(busy);
    // The acl field on the latest page must not show the refused value "x".
    EXPECT_FALSE(contains(page, "name=o value='acl'><input type=hidden name=t value='" + token + "'><td><input "
                                "type=text name=v value='x"))
        << page;
    EXPECT_EQ(status(get("GET /open.txt HTTP/1.0\r\n\r\n")), "HTTP/1.1 200 OK");
    // The last row listed this free port ahead of the busy one, so if the server opened it on the
    // way, it must have closed it again.
    EXPECT_FALSE(wxtest::accepts(other));

    // Ports: a port kept across the change keeps listening.
    page = post("o=ports&v=" + std::to_string(port) + "%2C" + std::to_string(other));
    // The list keeps the original port, which admin and get still use, so the later forms can
    // reach the server.
    EXPECT_TRUE(contains(page, "Saved: ports=")) << page;
    EXPECT_EQ(status(wxtest::tcpExchange(other, "GET /open.txt HTTP/1.0\r\n\r\n")), "HTTP/1.1 200 OK");
    // Served on the old port, and also the state before the change: the same request must turn
    // from 200 to 403 once dir_list is "no".
    EXPECT_EQ(status(get("GET /list/ HTTP/1.0\r\n\r\n")), "HTTP/1.1 200 OK");
    post("o=dir_list&v=no");
    EXPECT_EQ(status(get("GET /list/ HTTP/1.0\r\n\r\n")), "HTTP/1.1 403 Directory Listing Denied");
    // An empty value unsets the option: with the ports gone nothing listens.
    post("o=ports&v=");
    // Polled, since the sockets may close only after the reply to the form. This has to be the
    // last change in the test, because no request can reach the server afterwards.
    EXPECT_TRUE(wxtest::waitUntil([&] { return !wxtest::accepts(port) && !wxtest::accepts(other); }, 10));
    // Running without any listening port is a valid state, so the process must not end.
    EXPECT_FALSE(server.exited());
}

} // namespace
