// The login page in a real browser: Debian's chromium, driven by
// playwright-core (tests/web/browser, installed there by `npm ci`), against
// the built program in web mode on port 8447, while another address keeps
// guessing passwords. The screenshots of each step stay in the build tree
// (tests/browser-shots).

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/background_run.h"
#include "support/browser_driver.h"
#include "support/installer_runs.h"
#include "support/loopback.h"
#include "support/sample_source.h"
#include "support/test_support.h"

namespace {

using wxtest::contains;

const int kPort = 8447;
const char kBrowserPassword[] = "Corr3ct-horse";
// openssl passwd -6 -salt wxtestsalt Corr3ct-horse
const char kBrowserHash[] =
    "$6$wxtestsalt$gGSpVk6AWAq.JA1oXJjCw2WfA7pSwQlfS913bKENzL4oi9YoNw6aKzPDLF3p9KHTS3FXO.Xz06t5Uk6XKVY6M.";
const std::string kBrowserDir = wxtest::browserScriptDirectory();

// A guess from 127.0.0.2 over a TLS connection of curl's, held by the
// server for its turn; it goes with the object.
class Guess {
public:
    Guess() {
        const std::vector<std::string> argv = {
            "curl", "-sS", "-k", "--http1.1", "--max-time", "300", "--interface", "127.0.0.2", "-o", "/dev/null",
            "--data-raw", "login_locale=en_US&login=root&password=guess", "https://127.0.0.1:8447/"};
        pid = fork();
        if (pid == 0) {
            std::vector<char*> args;
            for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    ~Guess() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    Guess(const Guess&) = delete;
    Guess& operator=(const Guess&) = delete;

private:
    pid_t pid = -1;
};

TEST(Browser, LoginLanguageSecondBrowserAndGuessesMeanwhile) {
    WX_REQUIRE_BROWSER_DRIVER();
    wxtest::writeFile("/etc/pam.d/common-auth", "auth required pam_unix.so\naccount required pam_unix.so\n");
    unlink("/etc/pam.d/system-auth");
    wxtest::writeFile("/etc/shadow", "root:" + std::string(kBrowserHash) + ":20000:0:99999:7:::\n", 0640);

    wxtest::TempDir scratch;
    wxtest::BackgroundRun installer(
        {"--web-interface", "--disable-browser", "--source", wxtest::sampleSourceDirectory()}, scratch / "output");
    ASSERT_TRUE(wxtest::waitUntil([&] { return contains(wxtest::readFile(scratch / "output"), "Please visit"); }, 60))
        << wxtest::readFile(scratch / "output");

    // Thirty guesses from another address, held for their turns while the
    // browser logs in.
    std::vector<std::unique_ptr<Guess>> guesses;
    for (int i = 0; i < 30; ++i) guesses.push_back(std::make_unique<Guess>());

    const std::string shots = std::string(WX_TEST_BUILD_ROOT) + "/tests/browser-shots";
    std::filesystem::create_directories(shots);
    wxtest::TempDir home;
    const wxtest::RunResult browser =
        wxtest::run({"node", kBrowserDir + "/login.mjs", "https://127.0.0.1:8447/", kBrowserPassword, shots}, "",
                    {"HOME=" + home.path()});
    ASSERT_EQ(0, browser.status) << browser.out << browser.err;
    const std::vector<std::string> expected = {
        "login page: true user root",
        "language: Sprache password \"\"",
        "first: /summary.html",
        "products: Talvo OVQ",
        "style sheet: 200",
        "second: own session",
        "first again: login page",
    };
    std::vector<std::string> lines;
    std::string firstCookie;
    for (size_t at = 0, end; at < browser.out.size(); at = end + 1) {
        end = browser.out.find('\n', at);
        if (end == std::string::npos) end = browser.out.size();
        const std::string line = browser.out.substr(at, end - at);
        if (line.rfind("first cookie ", 0) == 0)
            firstCookie = line.substr(13);
        else
            lines.push_back(line);
    }
    EXPECT_EQ(expected, lines) << browser.err;
    // The first browser's cookie is worth nothing after the second login.
    const wxtest::RunResult old = wxtest::run(
        {"curl", "-sS", "-k", "--http1.1", "-b", "sessionID=" + firstCookie, "https://127.0.0.1:8447/"});
    EXPECT_TRUE(contains(old.out, "name=\"password\"")) << old.out;
    guesses.clear();
    // The web server survived it all.
    EXPECT_TRUE(wxtest::accepts(kPort));
}

} // namespace
