// The web server's process as the built program starts it in web mode: the
// URL it announces, the browser it may open (a recording stand-in for
// xdg-open first on PATH), a port already taken, and a killed installer
// taking its web server along.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "config/config_records.h"
#include "backend/webui_transport.h"
#include "config/options.h"
#include "driver/web_server_process.h"
#include "installers/apt_world.h"
#include "reports/reporter.h"
#include "support/background_run.h"
#include "support/installer_runs.h"
#include "support/loopback.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "support/unix_frame_client.h"

namespace {

using wxtest::contains;

const int kPort = 8447;
const char kLog[] = "/var/log/talvo/install/wendrix3.log";
const char kPassword[] = "Corr3ct-horse";
// openssl passwd -6 -salt wxtestsalt Corr3ct-horse
const char kHash[] =
    "$6$wxtestsalt$gGSpVk6AWAq.JA1oXJjCw2WfA7pSwQlfS913bKENzL4oi9YoNw6aKzPDLF3p9KHTS3FXO.Xz06t5Uk6XKVY6M.";

// The program in web mode with the sample source; the arguments go after
// "--web-interface".
class WebModeRun {
public:
    explicit WebModeRun(const std::vector<std::string>& args) : run(command(args), scratch / "output") {}

    // Waits until the web server listens and the output holds `announced`,
    // or the program has ended.
    bool listening(const std::string& announced = "") {
        return wxtest::waitUntil(
                   [&] { return (wxtest::accepts(kPort) && contains(output(), announced)) || ended(); }, 60) &&
               !ended();
    }
    bool ended() {
        if (status < 0) status = run.wait(0);
        return status >= 0;
    }
    // Asks the installer to end, and gives its exit status.
    int exit() {
        wxtest::UnixFrameClient(WebUiTransport::kSocketPath, 5).sendFrame(wxtest::webUiRequest("exit"));
        return wait();
    }
    int wait() {
        if (status < 0) status = run.wait(60);
        return status;
    }
    std::string output() const { return wxtest::readFile(scratch / "output"); }
    void kill() const { run.signal(SIGKILL); }
    // The child the installer started, -1 when there is none.
    pid_t webServer() const {
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::string stat = entry.path().string() + "/stat";
            std::string text;
            try {
                std::ifstream in(stat);
                text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            } catch (const std::exception&) {
                // It ended while it was read (the stream's read fails with
                // ESRCH, which the library raises): not the server.
                continue;
            }
            // "pid (name) state ppid ..."
            const size_t close = text.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream fields(text.substr(close + 2));
            std::string state;
            pid_t parent = 0;
            fields >> state >> parent;
            if (parent == run.pid()) return static_cast<pid_t>(std::stol(name));
        }
        return -1;
    }

private:
    static std::vector<std::string> command(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--web-interface", "--source", wxtest::sampleSourceDirectory()};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    wxtest::TempDir scratch;
    wxtest::BackgroundRun run;
    int status = -1;
};

bool portFreed() {
    return wxtest::waitUntil([] { return !wxtest::accepts(kPort); }, 20);
}

std::string curl(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"curl", "-sS", "-k", "-i", "--http1.1", "--max-time", "20"};
    argv.insert(argv.end(), args.begin(), args.end());
    return wxtest::run(argv).out;
}

std::string cookieOf(const std::string& reply) {
    const std::string key = "Set-Cookie: sessionID=";
    const size_t at = reply.find(key);
    if (at == std::string::npos) return std::string();
    const size_t start = at + key.size();
    return reply.substr(start, reply.find(';', start) - start);
}

// The browser's way in: the login page, the password, then "/" is the
// installer's current page. One line that tells how far it got.
std::string logInThroughTheBrowserSide(const std::string& url) {
    wxtest::writeFile("/etc/pam.d/common-auth", "auth required pam_unix.so\naccount required pam_unix.so\n");
    unlink("/etc/pam.d/system-auth");
    wxtest::writeFile("/etc/shadow", "root:" + std::string(kHash) + ":20000:0:99999:7:::\n", 0640);
    const std::string first = curl({url});
    if (!contains(first, "name=\"password\"") || !contains(first, "; Secure; HttpOnly")) return "no login page: " + first;
    const std::string in = curl({"-b", "sessionID=" + cookieOf(first), "--data-raw",
                                 "login_locale=en_US&login=root&password=" + std::string(kPassword), url});
    if (!contains(in, "url=/summary.html")) return "not logged in: " + in;
    const std::string root = curl({"-b", "sessionID=" + cookieOf(in), url});
    if (!contains(root, "HTTP/1.1 303 See Other") || !contains(root, "Location: /summary.html"))
        return "not let in: " + root;
    return "logged in";
}

// In a host named "localhost" whose one interface holds 10.0.0.2: the URL
// names that address. Each row is one run, ended by the installer's "exit"
// (or by its failure), after which the port is free again.
TEST(WebServerProcess, TheUrlTheBrowserAndTheEnd) {
    std::ostringstream emptyReport;
    {
        const bool saved = runSwitches().xmlOutput;
        runSwitches().xmlOutput = true;
        emptyReport << Reporter(Reporter::STATUS_OK, "");
        runSwitches().xmlOutput = saved;
    }
    struct Row {
        std::string name;
        std::vector<std::string> args;
        bool display;
        int browserExit;
        std::string expected;
    };
    const std::string https = "https://10.0.0.2:8447/";
    const std::vector<Row> rows = {
        {"browser", {}, true, 0, "url " + https + "|browser " + https + "|logged in|exit 0|port freed"},
        {"no display", {"--without-ssl"}, false, 0, "url http://10.0.0.2:8447/|browser none|exit 0|port freed"},
        {"browser disabled", {"--disable-browser"}, true, 0, "url " + https + "|browser none|exit 0|port freed"},
        {"xml output", {"--enable-xml-output", "--disable-browser"}, false, 0, "empty report|browser none|exit 0|port freed"},
        {"browser fails", {}, true, 3, "browser " + https + "|ended with an error|port freed"},
    };
    wxtest::PrivateHost host;
    host.hostName = "localhost";
    host.hostsFile = "127.0.0.1 localhost\n";
    host.ip = {{"link", "add", "eth0", "type", "veth", "peer", "name", "eth1"},
               {"link", "set", "eth0", "up"},
               {"link", "set", "eth1", "up"},
               {"addr", "add", "10.0.0.2/8", "dev", "eth0"}};
    for (const Row& row : rows) {
        const std::string outcome = wxtest::inPrivateHost(host, [&row, &emptyReport] {
            wxtest::RecordingPath path({"xdg-open"}, row.browserExit, false);
            if (row.display)
                setenv("DISPLAY", ":7", 1);
            else
                unsetenv("DISPLAY");
            const bool xml = std::find(row.args.begin(), row.args.end(), "--enable-xml-output") != row.args.end();
            const std::string announcement = xml ? emptyReport.str() : std::string("Please visit ");
            WebModeRun run(row.args);
            std::string result;
            const bool listening = row.browserExit == 0 ? run.listening(announcement) : run.wait() < 0;
            const std::string output = run.output();
            if (contains(output, emptyReport.str())) result += "empty report|";
            for (const char* scheme : {"https://", "http://"}) {
                const size_t at = output.find(std::string("Please visit ") + scheme);
                if (at != std::string::npos)
                    result += "url " + output.substr(at + 13, output.find(' ', at + 13) - at - 13) + "|";
            }
            const std::vector<std::string> opened = path.runs("xdg-open");
            result += "browser " + (opened.empty() ? std::string("none") : opened[0]) + "|";
            if (!listening) {
                result += run.wait() > 0 ? "ended with an error|" : "ended: " + run.output() + "|";
            } else {
                if (row.name == "browser") result += logInThroughTheBrowserSide("https://127.0.0.1:8447/") + "|";
                result += "exit " + std::to_string(run.exit()) + "|";
            }
            return result + (portFreed() ? "port freed" : "port still taken");
        });
        EXPECT_EQ(row.expected, outcome) << row.name;
    }
}

// The one-time secret goes to the web server alone: the installer's
// environment loses it at the fork, the server takes it once. Stopping twice
// signals nothing the second time.
TEST(WebServerProcess, TheSecretGoesToTheServerAloneAndStoppingIsSafe) {
    setenv("WEB_SECRET", "qwertyuiopasdfghjklz", 1);
    Options options;
    options.openBrowser = false;
    driver::WebServerProcess server(options);
    EXPECT_EQ(nullptr, std::getenv("WEB_SECRET"));
    EXPECT_GT(server.pid(), 0);
    const std::string url = "http://127.0.0.1:8447/";
    const std::string in = curl({url + "?secret=qwertyuiopasdfghjklz"});
    EXPECT_TRUE(contains(in, "HTTP/1.1 303 See Other")) << in;
    EXPECT_EQ(24u, cookieOf(in).size()) << in;
    EXPECT_TRUE(contains(curl({url + "?secret=qwertyuiopasdfghjklz"}), "name=\"password\""));
    EXPECT_TRUE(server.running());
    server.stop();
    EXPECT_EQ(-1, server.pid());
    EXPECT_FALSE(server.running());
    server.stop();
    EXPECT_FALSE(wxtest::accepts(kPort));
}

// Stopping with a wait: a child that cannot end yet (stopped) is reported
// as still there and stays the handle's; once it can, the same call reaps
// it. A kill ends even a stopped child.
TEST(WebServerProcess, StoppingWithAWaitReportsWhetherTheChildEnded) {
    Options options;
    options.openBrowser = false;
    driver::WebServerProcess server(options);
    const pid_t child = server.pid();
    ASSERT_GT(child, 0);
    ASSERT_TRUE(wxtest::stopProcess(child));
    EXPECT_FALSE(server.stop(std::chrono::milliseconds(200)));
    EXPECT_EQ(child, server.pid());
    ASSERT_EQ(0, ::kill(child, SIGCONT));
    EXPECT_TRUE(server.stop(std::chrono::milliseconds(20000)));
    EXPECT_EQ(-1, server.pid());
    EXPECT_FALSE(wxtest::accepts(kPort));
    EXPECT_TRUE(server.stop(std::chrono::milliseconds(0)));

    driver::WebServerProcess deaf(options);
    ASSERT_TRUE(wxtest::stopProcess(deaf.pid()));
    deaf.stop(SIGKILL);
    EXPECT_EQ(-1, deaf.pid());
    EXPECT_FALSE(wxtest::accepts(kPort));
}

TEST(WebServerProcess, APortAlreadyTakenIsAFailedStart) {
    const int taken = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(taken, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kPort);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(0, ::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address));
    ASSERT_EQ(0, ::listen(taken, 1));
    WebModeRun run({"--without-ssl", "--disable-browser"});
    EXPECT_NE(0, run.wait());
    EXPECT_TRUE(contains(run.output(), "Can't start build-in web-server")) << run.output();
    EXPECT_FALSE(contains(run.output(), "Please visit")) << run.output();
    ::close(taken);
}

// Started from a directory anyone may write, the web interface does not
// read the server configuration file someone left there: no log file of
// its choosing, no user switch, no options page, no access list.
TEST(WebServerProcess, AServerFileInTheWorkingDirectoryIsNotRead) {
    wxtest::TempDir place;
    ASSERT_EQ(0, ::chmod(place.path().c_str(), 01777));
    const std::string planted = "/etc/wx-planted-by-the-file";
    wxtest::writeFile(place / "shttpd.conf", "access_log " + planted + "\nerror_log " + planted +
                                                 "\nuid nobody\ncfg_uri /options\nacl -0.0.0.0/0,+10.9.9.9\n");
    wxtest::WorkingDirectory inPlace(place.path());
    WebModeRun run({"--without-ssl", "--disable-browser"});
    ASSERT_TRUE(run.listening("Please visit")) << run.output();
    EXPECT_TRUE(contains(curl({"http://127.0.0.1:8447/"}), "name=\"password\""));
    EXPECT_TRUE(contains(curl({"http://127.0.0.1:8447/options"}), "HTTP/1.1 404"));
    const pid_t server = run.webServer();
    ASSERT_GT(server, 0);
    struct stat status {};
    ASSERT_EQ(0, ::stat(("/proc/" + std::to_string(server)).c_str(), &status));
    EXPECT_EQ(0u, status.st_uid);
    EXPECT_EQ(0, run.exit()) << run.output();
    EXPECT_FALSE(contains(run.output(), "Loading config file")) << run.output();
    EXPECT_FALSE(wxtest::exists(planted));
}

// The web server ends with its installer, even a killed one, and frees the
// port.
TEST(WebServerProcess, AKilledInstallerFreesThePort) {
    WebModeRun run({"--without-ssl", "--disable-browser"});
    ASSERT_TRUE(run.listening()) << run.output();
    run.kill();
    EXPECT_EQ(128 + SIGKILL, run.wait());
    EXPECT_TRUE(portFreed());
}

// The installer notices between requests that its web server has died, and
// logs it.
TEST(WebServerProcess, AWebServerThatDiesIsNoticedBetweenRequests) {
    WebModeRun run({"--without-ssl", "--disable-browser"});
    ASSERT_TRUE(run.listening("Please visit")) << run.output();
    const pid_t server = run.webServer();
    ASSERT_GT(server, 0);
    ::kill(server, SIGKILL);
    EXPECT_TRUE(portFreed());
    EXPECT_TRUE(contains(wxtest::unixExchange(wxtest::webUiRequest("ping")), "status=\"ok\""));
    const std::string line = "Warning: the web server (PID " + std::to_string(server) + ") has ended, signal 9";
    EXPECT_TRUE(wxtest::waitUntil([&] { return contains(wxtest::readFile(kLog), line); }, 20));
    EXPECT_EQ(0, run.exit()) << run.output();
}

} // namespace
