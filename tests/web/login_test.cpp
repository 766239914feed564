// The access check and the login page, served by the real HTTP server in
// this process (the web server and its loop on a thread) on a private
// port, with the password checked by the real Linux-PAM and pam_unix over
// the sandbox's /etc, and the installer's side played by a stand-in on the
// socket.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "backend_listener.h"
#include "in_process_server.h"
#include "messages/messages.h"
#include "support/installer_runs.h"
#include "support/loopback.h"
#include "support/test_ca.h"
#include "support/test_support.h"
#include "test_server.h"
#include "web/server/shttpd.h"
#include "web/web_server.h"

namespace {

using wxtest::contains;

const char kPassword[] = "Corr3ct-horse";
// openssl passwd -6 -salt wxtestsalt Corr3ct-horse
const char kHash[] =
    "$6$wxtestsalt$gGSpVk6AWAq.JA1oXJjCw2WfA7pSwQlfS913bKENzL4oi9YoNw6aKzPDLF3p9KHTS3FXO.Xz06t5Uk6XKVY6M.";
const char kLoginSecret[] = "qwertyuiopasdfghjklz";
const char kPromptRecord[] = "/tmp/pam-prompts";
using wxtest::kDeclaration;

// A client connection from a chosen loopback address (IPv4, or IPv6 when it
// holds a colon); it never half-closes, as browsers don't.
class Connection {
public:
    Connection(int port, const std::string& from = "127.0.0.1", const std::string& to = "127.0.0.1")
        : fd(::socket(isV6(from) ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (fd < 0) throw std::runtime_error("socket");
        sockaddr_storage local{};
        sockaddr_storage remote{};
        const socklen_t length = socketAddress(from, 0, local);
        socketAddress(to, port, remote);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), length) != 0 ||
            ::connect(fd, reinterpret_cast<sockaddr*>(&remote), length) != 0) {
            ::close(fd);
            throw std::runtime_error(std::string("connect from ") + from + ": " + std::strerror(errno));
        }
    }
    ~Connection() { ::close(fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void send(const std::string& text) {
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n <= 0) throw std::runtime_error("send");
            done += static_cast<size_t>(n);
        }
    }
    // Whether reply bytes are waiting now.
    bool answered() {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }
    // Everything until the server closes (the requests ask it to); at most
    // a minute, the longest a login attempt is held.
    std::string receiveAll() {
        std::string text;
        char buf[65536];
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, 70000) == 1) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        return text;
    }

private:
    static bool isV6(const std::string& address) { return address.find(':') != std::string::npos; }
    // Fills `out` with the address and port: its length.
    static socklen_t socketAddress(const std::string& address, int port, sockaddr_storage& out) {
        if (isV6(address)) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&out);
            in6->sin6_family = AF_INET6;
            in6->sin6_port = htons(static_cast<uint16_t>(port));
            inet_pton(AF_INET6, address.c_str(), &in6->sin6_addr);
            return sizeof *in6;
        }
        auto* in = reinterpret_cast<sockaddr_in*>(&out);
        in->sin_family = AF_INET;
        in->sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, address.c_str(), &in->sin_addr);
        return sizeof *in;
    }

    int fd;
};

struct LoginReply {
    std::string raw;
    std::string head;
    std::string body;

    std::string statusLine() const { return head.substr(0, head.find("\r\n")); }
    // The value of the header, "" when absent.
    std::string header(const std::string& name) const {
        const std::string key = "\r\n" + name + ": ";
        const size_t at = head.find(key);
        if (at == std::string::npos) return std::string();
        const size_t start = at + key.size();
        return head.substr(start, head.find("\r\n", start) - start);
    }
    // The session id the reply sets, "" when it sets none.
    std::string cookie() const {
        const std::string set = header("Set-Cookie");
        if (set.rfind("sessionID=", 0) != 0) return std::string();
        return set.substr(10, set.find(';') - 10);
    }
};

LoginReply parse(const std::string& raw) {
    LoginReply reply;
    reply.raw = raw;
    const size_t end = raw.find("\r\n\r\n");
    reply.head = raw.substr(0, end == std::string::npos ? raw.size() : end + 2);
    if (end != std::string::npos) reply.body = raw.substr(end + 4);
    return reply;
}

std::string request(const std::string& method, const std::string& path, const std::string& cookieHeader,
                    const std::string& body) {
    std::string text = method + " " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
    if (!cookieHeader.empty()) text += "Cookie: " + cookieHeader + "\r\n";
    if (method == "POST")
        text += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n";
    return text + "\r\n" + body;
}

std::string formValue(const std::string& text) {
    std::string out;
    char hex[4];
    for (const unsigned char c : text) {
        if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string loginForm(const std::string& login, const std::string& password, const std::string& locale = "en_US") {
    return "login_locale=" + formValue(locale) + "&login=" + formValue(login) + "&password=" + formValue(password);
}

std::string installerAnswer(const std::string& status, const std::string& body = "") {
    return kDeclaration + "<wendrix status=\"" + status + "\">" + body + "</wendrix>";
}

void writeService(const std::string& name, const std::string& content) {
    wxtest::writeFile("/etc/pam.d/" + name, content);
}

using webtest::InProcessServer;

// Root has the test password; the installer (the stand-in) shows the
// examination page, so a redirect to it shows that it was asked.
class LoginTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0u, getuid()) << "the login cases need root";
        unlink("/etc/pam.d/system-auth");
        writeService("common-auth", "auth required pam_unix.so\naccount required pam_unix.so\n");
        wxtest::writeFile("/etc/shadow", "root:" + std::string(kHash) + ":20000:0:99999:7:::\n", 0640);
        setenv("WEB_SECRET", kLoginSecret, 1);
        Messages::setLocale("en_US");
    }

    void start(const std::string& certificate = "") { server = std::make_unique<InProcessServer>(certificate); }

    LoginReply get(const std::string& path, const std::string& cookie = "", const std::string& from = "127.0.0.1") {
        return exchange("GET", path, cookie, "", from);
    }
    LoginReply post(const std::string& body, const std::string& cookie = "", const std::string& from = "127.0.0.1",
               const std::string& path = "/") {
        return exchange("POST", path, cookie, body, from);
    }
    LoginReply exchange(const std::string& method, const std::string& path, const std::string& cookie,
                   const std::string& body, const std::string& from) {
        Connection connection(server->port, from);
        connection.send(request(method, path, cookie.empty() ? "" : "sessionID=" + cookie, body));
        return parse(connection.receiveAll());
    }
    // A session logged in with the password: its id.
    std::string logIn(const std::string& from = "127.0.0.1") {
        const LoginReply reply = post(loginForm("root", kPassword), get("/", "", from).cookie(), from);
        EXPECT_TRUE(isRefreshToSummary(reply)) << reply.raw;
        return reply.cookie();
    }

    static bool isLoginPage(const LoginReply& reply) {
        return reply.statusLine() == "HTTP/1.1 200 OK" && contains(reply.body, "<input type=\"password\"");
    }
    static bool isFailedLoginPage(const LoginReply& reply) {
        return isLoginPage(reply) && contains(reply.body, "<div class=\"msg-error\">" + Messages::get("web_bad_login"));
    }
    // The login page that refuses an attempt unjudged while the address's
    // earlier ones wait.
    static bool isBusyLoginPage(const LoginReply& reply) {
        return isLoginPage(reply) && contains(reply.body, "<div class=\"msg-error\">" + Messages::get("web_login_busy"));
    }
    // The failed-login page that says why an account other than the
    // installer's is refused.
    static bool isOtherAccountPage(const LoginReply& reply) {
        return isLoginPage(reply) &&
               contains(reply.body, "<div class=\"msg-error\">Only root, the user who runs the installer, can log in "
                                    "here, since the web interface acts with that user's rights: other accounts are "
                                    "refused, whatever their password.</div>");
    }
    static bool isRefreshToSummary(const LoginReply& reply) {
        return reply.statusLine() == "HTTP/1.1 200 OK" &&
               contains(reply.body, "<meta http-equiv=\"refresh\" content=\"0; url=/summary.html\"/>");
    }
    static bool isRedirectToExamine(const LoginReply& reply) {
        return reply.statusLine() == "HTTP/1.1 303 See Other" && reply.header("Location") == "/examine.html";
    }

    webtest::BackendListener installer{{{"get_current_page", installerAnswer("ok", "<page id=\"examine\" />")},
                                        {"*", installerAnswer("ok")}}};
    std::unique_ptr<InProcessServer> server;
};

TEST_F(LoginTest, FirstVisitThePasswordAndAFreshIdAtEveryLogin) {
    start();
    const LoginReply first = get("/");
    ASSERT_TRUE(isLoginPage(first)) << first.raw;
    EXPECT_FALSE(isFailedLoginPage(first)) << first.body;
    const std::string planted = first.cookie();
    ASSERT_EQ(24u, planted.size()) << first.head;
    EXPECT_EQ("sessionID=" + planted + "; HttpOnly; SameSite=Strict; Path=/", first.header("Set-Cookie"));
    EXPECT_EQ("no-store", first.header("Cache-Control"));
    // The form proposes the installer's user and offers the languages,
    // the current one selected; a change of language submits the form.
    EXPECT_TRUE(contains(first.body, "name=\"login\" value=\"root\"")) << first.body;
    EXPECT_TRUE(contains(first.body, "<select name=\"login_locale\" onChange=\"submit()\">\n")) << first.body;
    EXPECT_TRUE(contains(first.body, "<option value=\"en_US\" selected>English</option>")) << first.body;
    EXPECT_TRUE(contains(first.body, "<option value=\"de_DE\">German</option>")) << first.body;
    EXPECT_FALSE(contains(first.body, "csrf_token")) << first.body;

    // The right password: a page that loads the summary, under a new id.
    const LoginReply in = post(loginForm("root", kPassword), planted);
    ASSERT_TRUE(isRefreshToSummary(in)) << in.raw;
    const std::string id = in.cookie();
    ASSERT_EQ(24u, id.size()) << in.head;
    EXPECT_NE(planted, id);
    EXPECT_TRUE(isRedirectToExamine(get("/", id)));
    EXPECT_TRUE(get("/", id).cookie().empty());
    // The id held before the login is worth nothing.
    EXPECT_TRUE(isLoginPage(get("/", planted)));

    // A second browser's login logs the first one out.
    const std::string second = logIn();
    EXPECT_TRUE(isRedirectToExamine(get("/", second)));
    EXPECT_TRUE(isLoginPage(get("/", id)));
}

// Every refused login gives the failed-login page: status 200, the typed
// login (escaped) kept, the password field empty, the session not logged
// in; a login that is not the installer's user's is told so, whatever its
// password. Each row comes from its own address, so no row waits for the
// throttle.
TEST_F(LoginTest, RefusedLoginsAndBadInput) {
    start();
    const std::string right = kPassword;
    struct Row {
        std::string name;
        std::string body;
        std::string shownLogin;  // the login field's value
        bool otherAccount = false;
    };
    const std::vector<Row> rows = {
        {"wrong password", loginForm("root", "wrong"), "root"},
        {"another account with its right password", loginForm("wxother", right), "wxother", true},
        {"another account with a wrong password", loginForm("wxother", "wrong"), "wxother", true},
        {"login in other letter case", loginForm("Root", right), "Root", true},
        {"login in capitals", loginForm("ROOT", right), "ROOT", true},
        {"empty login", loginForm("", right), ""},
        {"password of 1,024 bytes", loginForm("root", std::string(1024, 'p')), "root"},
        {"password of 5,000 bytes", loginForm("root", std::string(5000, 'p')), "root"},
        {"right password with NUL and a tail", loginForm("root", right + std::string(1, '\0') + "x"), "root"},
        {"right password with a line break inside", loginForm("root", "Corr3ct\n-horse"), "root"},
        {"login with NUL and a tail", loginForm(std::string("root\0x", 6), right), "root&#x00;x", true},
        {"login of 1,024 bytes", loginForm(std::string(1024, 'r'), right), std::string(1024, 'r'), true},
        {"login with markup", loginForm("<b>\"x\"</b>", right + "x"), "&lt;b&gt;&quot;x&quot;&lt;/b&gt;", true},
        {"secret in the body", "secret=" + std::string(kLoginSecret) + "&login=root&password=x", "root"},
        {"locale not offered", loginForm("root", "wrong", "xx_XX"), "root"},
        {"empty locale", loginForm("root", "wrong", ""), "root"},
        {"overlong locale", loginForm("root", "wrong", std::string(300, 'd')), "root"},
        {"no fields at all", "", ""},
        {"fields without values", "login&password&login_locale", ""},
    };
    // An account of this server with the same password as root's.
    wxtest::writeFile("/etc/passwd", wxtest::readFile("/etc/passwd") + "wxother:x:4321:4321::/nonexistent:/bin/false\n");
    wxtest::writeFile("/etc/shadow", wxtest::readFile("/etc/shadow") + "wxother:" + kHash + ":20000:0:99999:7:::\n",
                      0640);
    const char* const lcAll = std::getenv("LC_ALL");
    const std::string localeBefore = lcAll == nullptr ? "(unset)" : lcAll;
    int address = 10;
    for (const Row& row : rows) {
        const std::string from = "127.0.0." + std::to_string(address++);
        const std::string id = get("/", "", from).cookie();
        const LoginReply reply = post(row.body, id, from);
        EXPECT_TRUE(row.otherAccount ? isOtherAccountPage(reply) : isFailedLoginPage(reply))
            << row.name << "\n" << reply.raw.substr(0, 3000);
        EXPECT_TRUE(contains(reply.body, "<input type=\"text\" id=\"login\" name=\"login\" value=\"" + row.shownLogin +
                                             "\">"))
            << row.name;
        EXPECT_TRUE(contains(reply.body, "name=\"password\">")) << row.name;
        EXPECT_FALSE(contains(reply.body, "Corr3ct")) << row.name;
        EXPECT_EQ(id, reply.cookie()) << row.name;
        EXPECT_TRUE(isLoginPage(get("/", id, from))) << row.name;
        const char* const now = std::getenv("LC_ALL");
        EXPECT_EQ(localeBefore, now == nullptr ? "(unset)" : now) << row.name;
    }
    // The installer was never asked to change its language.
    for (const std::string& sent : installer.requests()) EXPECT_NE("set_locale", webtest::commandOf(sent));
}

// The letter case of the login is checked before PAM is asked.
TEST_F(LoginTest, OnlyTheExactNameOfTheInstallersUserReachesPam) {
    // Without the record of an earlier conversation in this sandbox.
    unlink(kPromptRecord);
    writeService("common-auth",
                 std::string("auth required ") + WX_TEST_PAM_MODULE + " record=" + kPromptRecord + "\n" +
                     "account required pam_permit.so\n");
    start();
    for (const char* login : {"Root", "ROOT", "rooT", "nobody"}) {
        EXPECT_TRUE(isOtherAccountPage(post(loginForm(login, "typed secret"), "", "127.0.0.20"))) << login;
        EXPECT_FALSE(wxtest::exists(kPromptRecord)) << login;
    }
    EXPECT_TRUE(isRefreshToSummary(post(loginForm("  root ", "typed secret"), "", "127.0.0.21")));
    EXPECT_TRUE(wxtest::exists(kPromptRecord));
}

// A change of language before the login changes only the web server's own
// language; the login stays, the typed password is never sent back. The
// login itself takes the language to the installer.
TEST_F(LoginTest, AChangeOfLanguageKeepsTheLoginButNotThePassword) {
    start();
    const std::string id = get("/").cookie();
    const LoginReply changed = post(loginForm("root", "typed-secret", "de_DE"), id);
    ASSERT_TRUE(isLoginPage(changed)) << changed.raw;
    EXPECT_FALSE(contains(changed.body, "msg-error")) << changed.body;
    EXPECT_TRUE(contains(changed.body, "<option value=\"de_DE\" selected>German</option>")) << changed.body;
    EXPECT_TRUE(contains(changed.body, "<label for=\"login_locale\">Sprache</label>")) << changed.body;
    EXPECT_TRUE(contains(changed.body, "name=\"login\" value=\"root\"")) << changed.body;
    EXPECT_TRUE(contains(changed.body, "name=\"password\" value=\"\">")) << changed.body;
    EXPECT_FALSE(contains(changed.body, "typed-secret"));
    for (const std::string& sent : installer.requests()) EXPECT_NE("set_locale", webtest::commandOf(sent));

    const LoginReply in = post(loginForm("root", kPassword, "ru_RU"), id);
    ASSERT_TRUE(isRefreshToSummary(in)) << in.raw;
    bool told = false;
    for (const std::string& sent : installer.requests())
        told = told || (webtest::commandOf(sent) == "set_locale" && contains(sent, "<locale name=\"ru_RU\""));
    EXPECT_TRUE(told);
}

// The one-time secret logs in once, from the query; the environment no
// longer holds it once the server has read it.
TEST_F(LoginTest, TheSecretWorksOnceAndLeavesTheEnvironment) {
    start();
    EXPECT_EQ(nullptr, std::getenv("WEB_SECRET"));
    int address = 0;
    for (const std::string& wrong : {std::string("?secret=qwertyuiopasdfghjklx"), "?secret=" + std::string(kLoginSecret) + "x",
                                     "?secret=" + std::string(kLoginSecret).substr(1), "?secret=" + std::string(2000, 'q'),
                                     std::string("?secret="), std::string("?secrets=") + kLoginSecret}) {
        // Each from its own address: a wrong secret counts as a failed login.
        const LoginReply reply = get("/" + wrong, "", "127.0.0." + std::to_string(40 + address++));
        EXPECT_TRUE(isLoginPage(reply)) << wrong << "\n" << reply.raw.substr(0, 500);
    }
    const LoginReply in = get("/?secret=" + std::string(kLoginSecret) + "&locale=zz_ZZ", "", "127.0.0.31");
    ASSERT_TRUE(isRedirectToExamine(in)) << in.raw;
    const std::string id = in.cookie();
    ASSERT_EQ(24u, id.size()) << in.head;
    EXPECT_TRUE(isRedirectToExamine(get("/", id)));
    // Used up: the same URL now gives the login page.
    EXPECT_TRUE(isLoginPage(get("/?secret=" + std::string(kLoginSecret), "", "127.0.0.32")));

    // "?locale=" counts only in a logged-in session, and only for an
    // offered language.
    EXPECT_TRUE(isLoginPage(get("/?locale=de_DE", "", "127.0.0.33")));
    EXPECT_TRUE(isRedirectToExamine(get("/?locale=ru_RU", id)));
    std::vector<std::string> locales;
    for (const std::string& sent : installer.requests())
        if (webtest::commandOf(sent) == "set_locale") locales.push_back(sent.substr(sent.find("<locale name=")));
    EXPECT_EQ(std::vector<std::string>{"<locale name=\"ru_RU\" /></request>"}, locales);
}

// A logged-in session's form posts need the session's CSRF token; a refused
// post leaves the session logged in.
TEST_F(LoginTest, AnAuthenticatedPostWithoutTheTokenIsForbidden) {
    start();
    const std::string id = get("/?secret=" + std::string(kLoginSecret)).cookie();
    ASSERT_FALSE(id.empty());
    for (const std::string& body : {std::string("a=b"), std::string("csrf_token="),
                                    "csrf_token=" + std::string(39, 'a'), "csrf_token=" + std::string(40, 'a'),
                                    "csrf_token=" + std::string(1000, 'a'), std::string("csrf_token=%00")}) {
        const LoginReply reply = post(body, id);
        EXPECT_EQ("HTTP/1.1 403", reply.statusLine()) << body.substr(0, 60);
        EXPECT_TRUE(contains(reply.body, "You do not have permission to access this document")) << reply.raw;
    }
    EXPECT_TRUE(isRedirectToExamine(get("/", id)));
}

// The session the installer's previous run handed over is let in once,
// with its cookie, and granted from then on.
TEST_F(LoginTest, TheHandedOverSessionComesBackLoggedIn) {
    const std::string handed = "abcdefghijklmnopqrstuvwx";
    setenv("WX_WEB_UI_SESSION_ID", handed.c_str(), 1);
    start();
    const LoginReply adopted = get("/", handed);
    ASSERT_TRUE(isRedirectToExamine(adopted)) << adopted.raw;
    EXPECT_EQ(handed, adopted.cookie());
    EXPECT_TRUE(isRedirectToExamine(get("/", handed)));
    EXPECT_TRUE(get("/", handed).cookie().empty());
    EXPECT_EQ(nullptr, std::getenv("WX_WEB_UI_SESSION_ID"));
}

// Cookies the session table cannot use give a new session and the login
// page, never a crash.
TEST_F(LoginTest, MalformedAndOverlongCookies) {
    start();
    const std::string valid = get("/").cookie();
    const std::vector<std::string> headers = {
        "sessionID=", "garbage", "sessionID=" + valid + ";", "sessionID=" + valid + "; sessionID=nope",
        std::string(6000, 'n') + "=1", "sessionID=" + std::string(6000, 'v'), "=", ";;;", "sessionID=%00%0D%0A",
    };
    for (const std::string& header : headers) {
        Connection connection(server->port);
        connection.send(request("GET", "/", header, ""));
        const LoginReply reply = parse(connection.receiveAll());
        EXPECT_TRUE(isLoginPage(reply)) << header.substr(0, 60) << "\n" << reply.raw.substr(0, 300);
        EXPECT_EQ(24u, reply.cookie().size()) << header.substr(0, 60);
    }
}

// Forty browsers without cookies at once: each gets the login page; the
// logged-in session is never the one evicted for them.
TEST_F(LoginTest, FortyBrowsersWithoutCookiesAtOnce) {
    start();
    const std::string id = logIn();
    std::vector<std::unique_ptr<Connection>> browsers;
    for (int i = 0; i < 40; ++i) {
        browsers.push_back(std::make_unique<Connection>(server->port));
        browsers.back()->send(request("GET", "/", "", ""));
    }
    for (auto& browser : browsers) EXPECT_TRUE(isLoginPage(parse(browser->receiveAll())));
    EXPECT_TRUE(isRedirectToExamine(get("/", id)));
}

// Failed attempts from one address are answered later and later, without
// holding up the server: meanwhile another address logs in at once and
// files are served. Only four attempts of an address wait; the rest are
// refused at once, unjudged.
TEST_F(LoginTest, GuessesWaitTheirTurnWhileOthersAreServed) {
    start();
    const std::string attacker = "127.0.0.2";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(isFailedLoginPage(post(loginForm("root", "guess"), "", attacker)));
    // Now each further guess waits, a second at first and longer after each
    // failure; sent at once, they are spaced out.
    const auto sent = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<Connection>> held;
    for (int i = 0; i < 10; ++i) {
        held.push_back(std::make_unique<Connection>(server->port, attacker));
        held.back()->send(request("POST", "/", "", loginForm("root", "guess")));
    }
    EXPECT_TRUE(isLoginPage(get("/", "", attacker)));  // a page without an attempt is not held
    const std::string id = logIn("127.0.0.1");
    EXPECT_TRUE(isRedirectToExamine(get("/", id)));
    const LoginReply file =
        parse(webtest::curl({"-i", "http://127.0.0.1:" + std::to_string(server->port) + "/css/style.css"}).out);
    EXPECT_EQ("HTTP/1.1 200 OK", file.statusLine());
    std::vector<std::unique_ptr<Connection>> waiting;
    for (auto& guess : held) {
        if (guess->answered())
            EXPECT_TRUE(isBusyLoginPage(parse(guess->receiveAll())));
        else
            waiting.push_back(std::move(guess));
    }
    ASSERT_EQ(4u, waiting.size());
    // The first guess to be judged is answered a second or more after it came.
    const auto answered = [&waiting] {
        int count = 0;
        for (auto& guess : waiting) count += guess->answered() ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(wxtest::waitUntil([&] { return answered() > 0; }, 60));
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(900));
    for (auto& guess : waiting) {
        if (!guess->answered()) continue;
        EXPECT_TRUE(isFailedLoginPage(parse(guess->receiveAll())));
    }
}

// An IPv6 client has a whole network of its own addresses (a /64): its
// guesses wait their turn from any of them, while another network is not
// slowed down.
TEST_F(LoginTest, GuessesFromOneIpv6NetworkShareTheirTurn) {
    for (const char* address : {"2001:db8:1::1", "2001:db8:1::2", "2001:db8:2::1"})
        wxtest::runChecked({"ip", "-6", "addr", "add", std::string(address) + "/128", "dev", "lo", "nodad"});
    start();
    const auto secretGuess = [](const std::string& secret) { return request("GET", "/?secret=" + secret, "", ""); };
    std::vector<std::unique_ptr<Connection>> held;
    for (int i = 0; i < 3; ++i) {
        Connection guess(server->port, "2001:db8:1::1", "2001:db8:1::1");
        guess.send(secretGuess("guessguessguessguess"));
        EXPECT_TRUE(isLoginPage(parse(guess.receiveAll())));
    }
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<Connection>(server->port, "2001:db8:1::1", "2001:db8:1::1"));
        held.back()->send(secretGuess("guessguessguessguess"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (auto& guess : held) EXPECT_FALSE(guess->answered());
    // The right secret from the same network waits as well: the four before
    // it are all its network has, so it is refused at once, unjudged.
    Connection neighbour(server->port, "2001:db8:1::2", "2001:db8:1::1");
    neighbour.send(secretGuess(kLoginSecret));
    EXPECT_TRUE(isLoginPage(parse(neighbour.receiveAll())));
    Connection other(server->port, "2001:db8:2::1", "2001:db8:1::1");
    other.send(secretGuess(kLoginSecret));
    EXPECT_TRUE(isRedirectToExamine(parse(other.receiveAll())));
}

// Over plain HTTP a password is taken only from this host; over TLS from
// anywhere, and the cookie is marked Secure.
TEST_F(LoginTest, PlainHttpPasswordsOnlyFromLoopbackAndTheCookieOverTls) {
    wxtest::runChecked({"ip", "addr", "add", "192.0.2.1/32", "dev", "lo"});
    start();
    const auto remote = [this](const std::string& body) {
        Connection connection(server->port, "192.0.2.1", "192.0.2.1");
        connection.send(request("POST", "/", "", body));
        return parse(connection.receiveAll());
    };
    EXPECT_TRUE(isFailedLoginPage(remote(loginForm("root", kPassword))));
    // The secret is no password: it is taken from anywhere.
    Connection secret(server->port, "192.0.2.1", "192.0.2.1");
    secret.send(request("GET", "/?secret=" + std::string(kLoginSecret), "", ""));
    EXPECT_TRUE(isRedirectToExamine(parse(secret.receiveAll())));
    server.reset();
    wxtest::TestCa ca;
    wxtest::TempDir dir;
    const std::string pem = dir / "server.pem";
    wxtest::writeFile(pem, wxtest::readFile(ca.keyFile()) + wxtest::readFile(ca.certificateFile()), 0600);
    setenv("WEB_SECRET", kLoginSecret, 1);
    start(pem);
    const std::string url = "https://192.0.2.1:" + std::to_string(server->port) + "/";
    const LoginReply first = parse(webtest::curl({"-i", "--interface", "192.0.2.1", url}).out);
    ASSERT_TRUE(isLoginPage(first)) << first.raw;
    EXPECT_EQ("sessionID=" + first.cookie() + "; Secure; HttpOnly; SameSite=Strict; Path=/",
              first.header("Set-Cookie"));
    const LoginReply in = parse(webtest::curl({"-i", "--interface", "192.0.2.1", "--data-raw",
                                          loginForm("root", kPassword), url})
                               .out);
    EXPECT_TRUE(isRefreshToSummary(in)) << in.raw;
    EXPECT_TRUE(contains(in.header("Set-Cookie"), "; Secure;")) << in.head;
}

// Over TLS, the pages the interface makes, its redirects and its resources
// all keep the connection for the browser's next request: one handshake for
// the login page, the login's redirect, the redirect of "/", a page and a
// style sheet.
TEST_F(LoginTest, PagesRedirectsAndResourcesShareOneConnection) {
    wxtest::TestCa ca;
    wxtest::TempDir dir;
    const std::string pem = dir / "server.pem";
    wxtest::writeFile(pem, wxtest::readFile(ca.keyFile()) + wxtest::readFile(ca.certificateFile()), 0600);
    start(pem);
    const std::string base = "https://127.0.0.1:" + std::to_string(server->port);
    const std::string jar = dir / "cookies";
    struct Row {
        std::string name;
        std::vector<std::string> paths;
    };
    const std::vector<Row> rows = {
        {"before the login", {"/", "/", "/css/style.css"}},
        {"the secret's login, then pages", {"/?secret=" + std::string(kLoginSecret), "/", "/summary.html", "/css/style.css", "/summary.html"}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = {"-w", "%{num_connects}", "-c", jar, "-b", jar};
        for (const std::string& path : row.paths) args.insert(args.end(), {"-o", "/dev/null", base + path});
        const wxtest::RunResult r = webtest::curl(args);
        EXPECT_EQ("1" + std::string(row.paths.size() - 1, '0'), r.out) << row.name << ": " << r.err;
    }
}

// The web interface serves its pages and resources only: a file, a script,
// an include page or a directory of the working directory (where the key
// and certificate lie) is not found, before login and after it.
TEST_F(LoginTest, NothingOfTheWorkingDirectoryIsServed) {
    wxtest::TempDir cwd;
    wxtest::writeFile(cwd / "wendrix.pem", "-----BEGIN PRIVATE KEY-----\n");
    wxtest::writeFile(cwd / "x.cgi", "#!/bin/sh\necho\necho ran-by-cgi\n", 0755);
    wxtest::writeFile(cwd / "x.shtml", "<!--#include file=\"wendrix.pem\" -->\n");
    ASSERT_EQ(0, mkdir((cwd / "d").c_str(), 0755));
    wxtest::writeFile(cwd / "d/index.html", "index\n");
    char* old = getcwd(nullptr, 0);
    ASSERT_EQ(0, chdir(cwd.path().c_str()));
    start();
    const std::string id = logIn();
    for (const std::string& cookie : {std::string(), id})
        for (const char* path : {"/wendrix.pem", "/x.cgi", "/x.shtml", "/d", "/d/", "/d/index.html"}) {
            const LoginReply reply = get(path, cookie);
            EXPECT_EQ("HTTP/1.1 404", reply.statusLine().substr(0, 12)) << path << (cookie.empty() ? "" : " logged in");
            EXPECT_FALSE(contains(reply.raw, "PRIVATE KEY")) << path;
            EXPECT_FALSE(contains(reply.raw, "ran-by-cgi")) << path;
        }
    ASSERT_EQ(0, chdir(old));
    std::free(old);
}

TEST(WebServerOptions, TheWordsOfTheServer) {
    struct Row {
        std::string certificate, protocols, ciphers;
        std::vector<std::string> words;
    };
    const std::vector<Row> rows = {
        {"", "", "", {"wendrix", "-ports", "8447"}},
        {"", "TLSv1.2", "HIGH", {"wendrix", "-ports", "8447"}},
        {"/c.pem", "", "", {"wendrix", "-ports", "8447s", "-ssl_cert", "/c.pem"}},
        {"/c.pem", "TLSv1.2", "", {"wendrix", "-ports", "8447s", "-ssl_cert", "/c.pem", "-ssl_protocols", "TLSv1.2"}},
        {"/c.pem", "", "HIGH", {"wendrix", "-ports", "8447s", "-ssl_cert", "/c.pem", "-ssl_ciphers", "HIGH"}},
        {"/c.pem",
         "TLSv1.2",
         "HIGH",
         {"wendrix", "-ports", "8447s", "-ssl_cert", "/c.pem", "-ssl_protocols", "TLSv1.2", "-ssl_ciphers", "HIGH"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.words, webServerOptions(8447, row.certificate, row.protocols, row.ciphers)) << row.certificate;
}

// Every page and action, by every method, as strangers reach it: without
// a cookie, with a forged, malformed or unauthenticated id, with the id of
// a session a later login displaced, or with the logged-in id made
// unreadable. Each gets the login page (the icons their default image) and
// nothing reaches the installer; the logged-in session stays logged in and
// the language stays.
TEST_F(LoginTest, NoPageOrActionAnswersAStranger) {
    start();
    const std::string displaced = logIn();
    const std::string current = logIn();
    const std::string stranger = get("/").cookie();
    ASSERT_FALSE(displaced.empty() || current.empty() || stranger.empty());
    const std::vector<std::pair<const char*, std::string>> strangers = {
        {"no cookie", ""},
        {"a forged id", "sessionID=abcdefghijklmnopqrstuvwx"},
        {"a session never logged in", "sessionID=" + stranger},
        {"a session a later login displaced", "sessionID=" + displaced},
        {"a malformed header", "sessionID"},
        {"the id, then a forged one", "sessionID=" + current + "; sessionID=abcdefghijklmnopqrstuvwx"},
        {"the id and a blank", "sessionID=" + current + " "},
        {"the name in capitals", "SESSIONID=" + current},
    };
    const std::string form = "csrf_token=x&strong_yes=true&srctype=official&product_list=p&p_parameters=a&p_a=1";
    const std::size_t before = installer.requests().size();
    for (const WebUri& page : webUriTable()) {
        const bool icon = contains(page.uri, "icon");
        for (const std::string method : {"GET", "POST", "HEAD", "PUT", "DELETE"}) {
            for (const auto& [name, cookieHeader] : strangers) {
                Connection connection(server->port);
                std::string text = method + " " + page.uri + "?locale=de_DE&prod_id=p HTTP/1.1\r\nConnection: close\r\n";
                if (!cookieHeader.empty()) text += "Cookie: " + cookieHeader + "\r\n";
                connection.send(text + "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form);
                const LoginReply reply = parse(connection.receiveAll());
                const std::string where = method + " " + page.uri + " with " + name + "\n" + reply.raw.substr(0, 300);
                if (icon)
                    EXPECT_EQ("image/png", reply.header("Content-Type")) << where;
                else if (method == "HEAD")
                    EXPECT_EQ("sessionID=", reply.header("Set-Cookie").substr(0, 10)) << where;
                else
                    EXPECT_TRUE(isLoginPage(reply)) << where;
            }
        }
    }
    const std::vector<std::string> sent = installer.requests();
    for (std::size_t i = before; i < sent.size(); ++i) ADD_FAILURE() << "the installer got " << sent[i];
    EXPECT_TRUE(isRedirectToExamine(get("/", current)));
    // Nor did a stranger's "?locale=" change the language.
    EXPECT_EQ(0u, Messages::getLocale().rfind("en_US", 0)) << Messages::getLocale();
}

// An address that keeps guessing cannot fill the server with attempts that
// wait their turn (passwords and secrets alike, and the secret is taken from
// anywhere): whatever it sends at once, the installer's user on another
// address still gets the login page and logs in.
TEST_F(LoginTest, HeldGuessesDoNotTakeEveryConnection) {
    start();
    const std::string attacker = "127.0.0.2";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(isFailedLoginPage(post(loginForm("root", "guess"), "", attacker)));
    std::vector<std::unique_ptr<Connection>> guesses;
    for (int i = 0; i < 600; ++i) {
        guesses.push_back(std::make_unique<Connection>(server->port, attacker));
        guesses.back()->send(i % 2 == 0 ? request("POST", "/", "", loginForm("root", "guess"))
                                         : request("GET", "/?secret=guessguessguessguess", "", ""));
    }
    // The last guesses are answered before the administrator comes: on a
    // full server a new connection takes the place of the one that has
    // waited longest for its request, which on a slow machine can be one of
    // these that the server has not read yet.
    EXPECT_TRUE(isBusyLoginPage(parse(guesses[598]->receiveAll())));
    EXPECT_TRUE(isLoginPage(parse(guesses[599]->receiveAll())));
    EXPECT_TRUE(isLoginPage(get("/")));
    const std::string id = logIn("127.0.0.1");
    EXPECT_TRUE(isRedirectToExamine(get("/", id)));
}

} // namespace
