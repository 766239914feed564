#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "backend/webui_transport.h"
#include "config/options.h"
#include "config/source_url.h"
#include "core/error.h"
#include "driver/deferred_error.h"
#include "driver/run.h"
#include "driver/web_ui.h"
#include "support/installer_runs.h"
#include "support/log_capture.h"
#include "support/processes.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "support/unix_frame_client.h"
#include "support/background_run.h"
#include "support/fake_clock.h"
#include "support/loopback.h"

namespace {

using namespace std::chrono_literals;

const std::string kPath = WebUiTransport::kSocketPath;
using wxtest::kDeclaration;
const std::string kPing = wxtest::webUiRequest("ping");
const std::string kOk = kDeclaration + "<wendrix status=\"ok\" />";

// The web-interface mode run by a thread of the test, with short waits.
// What ended it: "returned", "timeout" or the failure's text. A mode still
// running at scope end is told to exit.
class WebUiInThread {
public:
    WebUiInThread(driver::Run& run, driver::WebUiTimes times) {
        std::promise<std::string> promise;
        ended = promise.get_future().share();
        loop = std::thread([&run, times, promise = std::move(promise)]() mutable {
            try {
                driver::web_ui(run, times);
                promise.set_value("returned");
            } catch (const WebUiTransport::timeout&) {
                promise.set_value("timeout");
            } catch (const error& failure) {
                promise.set_value(failure.getMessages());
            }
        });
        // Listening once a client gets through; that client's ping is answered.
        EXPECT_EQ(kOk, wxtest::unixExchange(kPing));
    }
    ~WebUiInThread() {
        if (ended.wait_for(0s) != std::future_status::ready) {
            try {
                wxtest::UnixFrameClient(kPath, 1).sendFrame(wxtest::webUiRequest("exit"));
            } catch (const std::exception&) {
            }
        }
        loop.join();
    }
    WebUiInThread(const WebUiInThread&) = delete;
    WebUiInThread& operator=(const WebUiInThread&) = delete;

    // How the mode ended, waiting at most `seconds`; "running" if it did not.
    std::string outcome(double seconds) {
        if (ended.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready) return "running";
        return ended.get();
    }

private:
    std::shared_future<std::string> ended;
    std::thread loop;
};

driver::WebUiTimes quickTimes(std::chrono::milliseconds silence = 60s, std::chrono::milliseconds perClient = 1s) {
    driver::WebUiTimes times;
    times.transport.silence = silence;
    times.transport.perClient = perClient;
    times.exitPause = 0ms;
    return times;
}

// A source with no catalogue: the first preparation pass fails at once and
// keeps the failure for the commands that need the catalogue.
Options withoutCatalogue() {
    Options options;
    options.source = SourceUrl("/nonexistent-source/");
    return options;
}

class WebUiTest : public ::testing::Test {
protected:
    driver::Run run{withoutCatalogue()};
};

TEST_F(WebUiTest, RequestsAndTheirAnswers) {
    struct Case {
        std::string request;
        std::string answer;
    };
    const std::string error = kDeclaration + "<wendrix status=\"error\" error_message=\"";
    const std::vector<Case> cases = {
        {kPing, kOk},
        {wxtest::webUiRequest("get_current_page"),
         kDeclaration + "<wendrix status=\"ok\"><page id=\"summary\" /></wendrix>"},
        {"<req><command value=\"ping\"/></req>",
         error + "XML root node in request must have named &apos;request&apos;.&#x0A;\" error_class=\"internal\" />"},
        {"", error + "no XML root node in request package&#x0A;\" error_class=\"internal\" />"},
        {"<request><command/></request>", error + "Unknown command &apos;&apos;&#x0A;\" error_class=\"internal\" />"},
        {wxtest::webUiRequest("Ping"), error + "Unknown command &apos;Ping&apos;&#x0A;\" error_class=\"internal\" />"},
        {"<request/>",
         error + "There is no child element &apos;command&apos; in tag &apos;request&apos;\" error_class=\"user\" />"},
        {"<request><command value=\"ping\"/>", error + "Error reading Element value.\" error_class=\"user\" />"},
    };
    WebUiInThread mode(run, quickTimes());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(c.answer, wxtest::unixExchange(c.request));
    }
}

// The session id of "get_releases_list" is kept for a restarted installer:
// the process's own environment, which an installation thread reads, stays
// as it was.
TEST_F(WebUiTest, ReleasesListRequestLeavesTheEnvironment) {
    WebUiInThread mode(run, quickTimes());
    setenv("WX_WEB_UI_SESSION_ID", "old", 1);
    wxtest::unixExchange("<request><command value=\"get_releases_list\" session_id=\"s-42\"/></request>");
    EXPECT_STREQ("old", std::getenv("WX_WEB_UI_SESSION_ID"));
}

// Bad bytes get an error answer or a dropped connection; never a hang, and
// the next client is served at once with nothing left open.
TEST_F(WebUiTest, BadInputIsRefusedAndTheNextClientServed) {
    struct Case {
        const char* name;
        std::string bytes;
        bool closeAfter;
        std::string answer;  // the error message; empty: dropped without an answer
    };
    const std::vector<Case> cases = {
        {"payload short of its count, then closed", "10\n<a/>", true, ""},
        {"payload longer than its count", "5\n" + kPing, false, "Bad request frame: more bytes than the length 5"},
        {"no length", "abc\n", false, "Bad request frame: no length before the payload"},
        {"endless count", "4294967295\n", false,
         "Bad request frame: the length 4294967295 is above the limit of 4194304 bytes"},
        {"count above the limit", "4194305\n", false,
         "Bad request frame: the length 4194305 is above the limit of 4194304 bytes"},
        {"NUL inside the XML", WebUiTransport::frame(std::string("<request>\0<command value=\"ping\"/></request>", 43)),
         false, "NUL byte at offset 9 of the XML text."},
        {"silent client", "", false, ""},
        {"half a header, then closed", "1", true, ""},
    };
    WebUiInThread mode(run, quickTimes());
    const int descriptors = wxtest::openDescriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            wxtest::UnixFrameClient client;
            client.send(c.bytes);
            if (c.closeAfter) {
                client.close();
            } else if (c.answer.empty()) {
                EXPECT_EQ("", client.receiveAll());
            } else {
                const std::string answer = client.receiveAnswer();
                EXPECT_NE(std::string::npos, answer.find("status=\"error\"")) << answer;
                EXPECT_NE(std::string::npos, answer.find("error_message=\"" + c.answer)) << answer;
            }
        }
        EXPECT_EQ(kOk, wxtest::unixExchange(kPing));
        EXPECT_EQ(descriptors, wxtest::openDescriptors());
    }
}

// Local clients that connect and send half a request keep no page waiting:
// with the real time a client gets (30 s), the next request is answered at
// once.
TEST_F(WebUiTest, HalfRequestsKeepNoOneWaiting) {
    WebUiInThread mode(run, quickTimes(60s, 30s));
    std::vector<std::unique_ptr<wxtest::UnixFrameClient>> silent;
    for (int i = 0; i < 3; ++i) {
        silent.push_back(std::make_unique<wxtest::UnixFrameClient>());
        silent.back()->send("200\n<request><command value=");
    }
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(kOk, wxtest::unixExchange(kPing));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
}

TEST_F(WebUiTest, ExitClosesWithoutAnswerAndTearsDownInOrder) {
    wxtest::LogCapture log;
    {
        WebUiInThread mode(run, quickTimes());
        wxtest::UnixFrameClient client;
        client.sendFrame(wxtest::webUiRequest("exit"));
        EXPECT_EQ("", client.receiveAll());
        EXPECT_EQ("returned", mode.outcome(20));
    }
    EXPECT_FALSE(std::filesystem::exists(kPath));
    std::vector<std::string> released;
    for (const std::string& line : log.lines())
        if (line.rfind("DEBUG: web_ui: releasing the ", 0) == 0) released.push_back(line.substr(29));
    const std::vector<std::string> expected = {
        "start page", "page history", "preset products", "settings answers", "shown selection", "selection",
        "requested releases", "target", "source", "deferred error", "web server", "transport", "answer", "self-upgrade job",
        "installation job", "patch manager",
        "installer", "products progress", "examinations", "releases", "configurator", "settings manager", "source manager",
        "component manager", "catalogue", "fetcher", "repository"};
    EXPECT_EQ(expected, released);
}

TEST_F(WebUiTest, SilenceEndsTheModeWithTimeout) {
    WebUiInThread mode(run, quickTimes(2s, 1s));
    EXPECT_EQ("timeout", mode.outcome(30));
    EXPECT_FALSE(std::filesystem::exists(kPath));
}

TEST_F(WebUiTest, PasswordsStayOutOfTheLog) {
    wxtest::LogCapture log;
    WebUiInThread mode(run, quickTimes());
    wxtest::unixExchange("<request><command value=\"set_preferences\"/><preferences><proxy use=\"true\" host=\"h\" "
                         "port=\"3128\"><auth use=\"true\" user=\"u\" password=\"Sw0rdfish-77\"/></proxy></preferences>"
                         "</request>");
    bool logged = false;
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(std::string::npos, line.find("Sw0rdfish-77")) << line;
        logged = logged || line.find("password=\"***\"") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

TEST(DeferredError, KeepsTheFailureUntilReset) {
    driver::DeferredError deferred;
    EXPECT_NO_THROW(deferred.rethrow());
    deferred.assign({"summary", "components"}, "catalogue broken");
    try {
        deferred.rethrow();
        FAIL() << "nothing raised";
    } catch (const error& failure) {
        EXPECT_EQ("catalogue broken\n", failure.getMessages());
        EXPECT_EQ("internal", failure.className());
    }
    deferred.reset();
    EXPECT_TRUE(deferred.empty());
    EXPECT_EQ(std::vector<std::string>{"summary"}, deferred.pages);
    EXPECT_NO_THROW(deferred.rethrow());
}

// The built program: its socket, a ping through socat, and the exit.
TEST(WebUiProgram, AnswersOnItsSocketAndEndsOnExit) {
    wxtest::TempDir place;
    wxtest::BackgroundRun program({"--web-interface", "--disable-browser", "--source", wxtest::sampleSourceDirectory()},
                                  place / "output");
    ASSERT_TRUE(wxtest::waitForFile(kPath, 60)) << wxtest::readFile(place / "output");
    struct stat st;
    ASSERT_EQ(0, lstat(kPath.c_str(), &st));
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(0700u, st.st_mode & 07777);
    EXPECT_EQ(0u, st.st_uid);

    const auto socat = [](const std::string& payload) {
        return wxtest::run({"socat", "-t", "30", "-", "UNIX-CONNECT:" + kPath}, WebUiTransport::frame(payload), {});
    };
    const wxtest::RunResult ping = socat(kPing);
    EXPECT_EQ(0, ping.status) << ping.err;
    EXPECT_EQ(std::to_string(kOk.size()) + "\n" + kOk, ping.out);

    const auto asked = std::chrono::steady_clock::now();
    const wxtest::RunResult exit = socat(wxtest::webUiRequest("exit"));
    EXPECT_EQ("", exit.out);
    EXPECT_EQ(0, program.wait(20)) << wxtest::readFile(place / "output");
    EXPECT_GE(std::chrono::steady_clock::now() - asked, 900ms);
    EXPECT_FALSE(std::filesystem::exists(kPath));
}

// The processes whose parent is `parent`, from /proc.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream status(entry.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("PPid:", 0) == 0 && std::atol(line.c_str() + 5) == parent)
                children.push_back(static_cast<pid_t>(std::atol(name.c_str())));
    }
    return children;
}

// The built program's web interface over the sample source, started with a
// one-time secret in its environment and, with a moved clock given, under
// that clock (which later programs of the test do not share).
class SecretWebUi {
public:
    explicit SecretWebUi(const std::string& secret, wxtest::FakeClock* clock = nullptr) {
        setenv("WEB_SECRET", secret.c_str(), 1);
        program = std::make_unique<wxtest::BackgroundRun>(
            std::vector<std::string>{"--web-interface", "--disable-browser", "--source", wxtest::sampleSourceDirectory()},
            place / "output");
        unsetenv("WEB_SECRET");
        if (clock != nullptr) clock->leaveEnvironment();
    }
    bool serves() const { return wxtest::waitUntil([] { return wxtest::accepts(8447); }, 60); }
    pid_t pid() const { return program->pid(); }
    std::string output() const { return wxtest::readFile(place / "output"); }
    // Asks the program to end; its exit status.
    int end() {
        const std::string exit = WebUiTransport::frame(wxtest::webUiRequest("exit"));
        wxtest::run({"socat", "-t", "30", "-", "UNIX-CONNECT:" + kPath}, exit, {});
        return program->wait(20);
    }

private:
    wxtest::TempDir place;
    std::unique_ptr<wxtest::BackgroundRun> program;
};

// The one-time secret comes in the environment: once the installer and its
// web server have it, neither process's environment memory shows it
// (/proc/<pid>/environ, and the server is a fork of the installer), and the
// browser still logs in with it.
TEST(WebUiProgram, TheOneTimeSecretLeavesTheEnvironmentMemoryOfBothProcesses) {
    const std::string secret = "zyxwvutsrqponmlkjihg";
    SecretWebUi web(secret);
    ASSERT_TRUE(web.serves()) << web.output();
    std::vector<pid_t> processes = childrenOf(web.pid());
    ASSERT_FALSE(processes.empty()) << "no web server";
    processes.push_back(web.pid());
    for (pid_t pid : processes) {
        const std::string environment = wxtest::readFile("/proc/" + std::to_string(pid) + "/environ");
        EXPECT_FALSE(wxtest::contains(environment, secret)) << pid;
    }
    const wxtest::RunResult login =
        wxtest::run({"curl", "-sS", "-k", "-i", "--max-time", "20", "https://127.0.0.1:8447/?secret=" + secret});
    EXPECT_TRUE(wxtest::contains(login.out, "303 See Other") && wxtest::contains(login.out, "Set-Cookie: sessionID="))
        << login.out << login.err;
    EXPECT_EQ(0, web.end()) << web.output();
}

// Wrong secrets make the login throttle hold the next attempt for a while;
// a wall clock set back in the meantime (by hand, or by the time service)
// does not hold it for as long as the clock went back: the right secret is
// let in as soon as the throttle's own wait is over.
TEST(WebUiProgram, AClockSetBackDoesNotHoldTheLoginForTheTimeItWentBack) {
    const std::string secret = "abcdefghijklmnopqrst";
    wxtest::FakeClock clock(0);
    SecretWebUi web(secret, &clock);
    ASSERT_TRUE(web.serves()) << web.output();
    const std::string base = "https://127.0.0.1:8447/?secret=";
    for (const char* wrong : {"wrong1", "wrong2", "wrong3", "wrong4"})
        wxtest::run({"curl", "-sS", "-k", "-o", "/dev/null", "--max-time", "20", base + wrong});
    clock.set(-86400);
    const wxtest::RunResult login = wxtest::run({"curl", "-sS", "-k", "-i", "--max-time", "30", base + secret});
    EXPECT_TRUE(wxtest::contains(login.out, "303 See Other")) << login.out << login.err;
    EXPECT_EQ(0, web.end()) << web.output();
}

// A session lasts its hour of real time, whatever the wall clock does: the
// time service stepping a clock that ran far behind two hours ahead does not
// end the session the administrator is working in (and a clock set back a
// year would not keep it for that year).
TEST(WebUiProgram, AClockSteppedAheadDoesNotEndTheSession) {
    const std::string secret = "abcdefghijklmnopqrst";
    wxtest::FakeClock clock(0);
    SecretWebUi web(secret, &clock);
    ASSERT_TRUE(web.serves()) << web.output();
    const wxtest::RunResult login =
        wxtest::run({"curl", "-sS", "-k", "-i", "--max-time", "30", "https://127.0.0.1:8447/?secret=" + secret});
    const std::size_t cookie = login.out.find("sessionID=");
    ASSERT_NE(cookie, std::string::npos) << login.out << login.err;
    const std::string session = login.out.substr(cookie, login.out.find_first_of(";\r\n", cookie) - cookie);
    // The answer's status line and where it sends the browser.
    const auto page = [&session] {
        const wxtest::RunResult answer = wxtest::run(
            {"curl", "-sS", "-k", "-i", "--max-time", "30", "-H", "Cookie: " + session, "https://127.0.0.1:8447/"});
        const std::string statusLine = answer.out.substr(0, answer.out.find('\r'));
        const std::size_t location = answer.out.find("\nLocation: ");
        return statusLine +
               (location == std::string::npos ? "" : answer.out.substr(location, answer.out.find('\r', location) - location));
    };
    const std::string before = page();
    EXPECT_FALSE(wxtest::contains(before, "login")) << before;
    clock.set(2 * 3600);
    EXPECT_EQ(before, page());
    EXPECT_EQ(0, web.end()) << web.output();
}

// A password file in the web server's working directory puts every page
// behind a digest challenge, when it is the server's own: one that another
// account put in a directory anybody may write (the administrator started
// the installer in /tmp) does not lock the administrator out.
TEST(WebUiProgram, OnlyTheServersOwnPasswordFileGuardsItsPages) {
    const struct {
        const char* name;
        mode_t directoryMode;
        uid_t fileOwner;
        const char* answer;
    } rows[] = {
        {"another account's file in a directory anybody may write", 01777, 65534, "HTTP/1.1 200 OK"},
        {"the server's own file in its own directory", 0700, 0, "HTTP/1.1 401"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        wxtest::TempDir start;
        ASSERT_EQ(0, chmod(start.path().c_str(), row.directoryMode));
        const std::string passwords = start / ".htpasswd";
        wxtest::writeFile(passwords, "admin:Talvo:0123456789abcdef0123456789abcdef\n");
        ASSERT_EQ(0, chown(passwords.c_str(), row.fileOwner, row.fileOwner));
        ASSERT_EQ(0, chmod(passwords.c_str(), 0644));
        const std::string before = std::filesystem::current_path();
        ASSERT_EQ(0, chdir(start.path().c_str()));
        SecretWebUi web("abcdefghijklmnopqrst");
        ASSERT_EQ(0, chdir(before.c_str()));
        ASSERT_TRUE(web.serves()) << web.output();
        const wxtest::RunResult page = wxtest::run({"curl", "-sS", "-k", "-i", "--max-time", "30", "https://127.0.0.1:8447/"});
        EXPECT_EQ(0u, page.out.find(row.answer)) << page.out.substr(0, 300) << page.err;
        EXPECT_EQ(0, web.end()) << web.output();
    }
}

} // namespace
