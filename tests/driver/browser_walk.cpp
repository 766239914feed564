/*
 * Runs the installer in web mode for one test case and lets browser scripts and socket requests
 * work on that same run. The constructor prepares root's login and the screenshot directory,
 * starts the program and waits for its web server; the destructor asks it to exit. In between,
 * walk() runs a node script against the base URL, while ask() sends one command over the
 * installer's socket. failure() gathers the program's output and log for a failed case's message.
 */
#include "browser_walk.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "backend/webui_transport.h"
#include "program_world.h"
#include "support/browser_driver.h"
#include "support/installer_runs.h"
#include "support/loopback.h"
#include "support/unix_frame_client.h"

namespace fs = std::filesystem;

namespace wxtest {

namespace {

const std::string kBrowserDirectory = browserScriptDirectory();
// openssl passwd -6 -salt wxtestsalt Corr3ct-horse
const char kHash[] =
    "$6$wxtestsalt$gGSpVk6AWAq.JA1oXJjCw2WfA7pSwQlfS913bKENzL4oi9YoNw6aKzPDLF3p9KHTS3FXO.Xz06t5Uk6XKVY6M.";

// "Suite.Case" of the running test, "walk" outside one.
std::string caseName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) return "walk";
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised names carry slashes.
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

std::string freshArtefactDirectory() {
    const std::string directory = std::string(WX_TEST_BUILD_ROOT) + "/test-artefacts/" + caseName();
    fs::remove_all(directory);
    fs::create_directories(directory);
    return directory;
}

// root with the known password, checked by pam_unix: the program's service
// file falls back to common-auth, which the case's /etc now holds alone.
std::string rootWithPassword() {
    writeFile("/etc/pam.d/common-auth", "auth required pam_unix.so\naccount required pam_unix.so\n");
    ::unlink("/etc/pam.d/system-auth");
    // The numbers are the shadow ageing fields: last change on day 20000, no minimum age, a
    // maximum of 99999 days and 7 days of warning, so the password does not count as expired at
    // login.
    writeFile("/etc/shadow", "root:" + std::string(kHash) + ":20000:0:99999:7:::\n", 0640);
    return freshArtefactDirectory();
}

std::vector<std::string> programArguments(const ProgramWorld& world, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--web-interface", "--disable-browser", "--source", world.url()};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    // A final newline adds no empty line, but an empty line in the middle is kept: "a\n\nb\n"
    // gives "a", "", "b". Without a final newline, end becomes the text's size and the loop stops
    // after that piece.
    for (std::string::size_type at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

} // namespace

// kHash is made from this text, so the two have to change together.
const char* const BrowserWalk::kPassword = "Corr3ct-horse";

std::string WalkResult::describe() const {
    return "walk status " + std::to_string(status) + "\nOUT:\n" + out + "ERR:\n" + err;
}

// The members are initialised in their declared order, which matters here: the password files and
// the log position must be in place, and scratch must exist, before program starts.
BrowserWalk::BrowserWalk(const ProgramWorld& world, const std::vector<std::string>& args)
    : shots(rootWithPassword()),
      logStart(ProgramWorld::logSize()),
      program(programArguments(world, args), scratch / "output") {
    // An open port alone is not enough; the program must also have printed its invitation. On a
    // timeout the object still exists, with started() false.
    listening = waitUntil(
        [&] { return accepts(kPort) && output().find("Please visit") != std::string::npos; }, 60);
}

BrowserWalk::~BrowserWalk() {
    try {
        UnixFrameClient(WebUiTransport::kSocketPath, 5).sendFrame(webUiRequest("exit"));
        program.wait(30);
    } catch (...) {
        // The run is killed with the object that holds it.
    }
}

std::string BrowserWalk::base() const { return "https://127.0.0.1:" + std::to_string(kPort); }

WalkResult BrowserWalk::walk(const std::string& script, const std::vector<std::string>& args) const {
    const std::string missing = browserDriverMissing();
    // A missing driver gives a result that fails passed(), with the reason in err.
    if (!missing.empty()) return {127, {}, "", missing + "\n"};
    std::vector<std::string> argv = {"node", kBrowserDirectory + "/" + script, base(), kPassword, shots};
    argv.insert(argv.end(), args.begin(), args.end());
    // Chromium keeps its profile and caches below HOME.
    TempDir home;
    const RunResult run = wxtest::run(argv, "", {"HOME=" + home.path()});
    return {run.status, linesOf(run.out), run.out, run.err};
}

std::string BrowserWalk::ask(const std::string& command, const std::string& body) const {
    UnixFrameClient client(WebUiTransport::kSocketPath);
    // Neither the command nor the body is escaped, so the caller passes text that is already valid
    // XML.
    client.sendFrame("<request><command value=\"" + command + "\"/>" + body + "</request>");
    return client.receiveAnswer(120);
}

std::string BrowserWalk::currentPage() const { return answerAttribute(ask("get_current_page"), "id"); }

std::string BrowserWalk::componentsList() const { return ask("get_components_list"); }

int BrowserWalk::ended() { return program.wait(0); }

std::string BrowserWalk::output() const { return readFile(scratch / "output"); }

// Starting at logStart leaves out entries of earlier runs in the same world, such as a command
// line installation before the walk.
std::string BrowserWalk::log() const { return ProgramWorld::logSince(logStart); }

std::string BrowserWalk::failure(const std::string& what) const {
    return what + "\nOUTPUT:\n" + output() + "\nLOG:\n" + log();
}

std::string answerAttribute(const std::string& answer, const std::string& name) {
    // The leading space keeps "id" from matching inside a longer name such as prod_id="ovq".
    const std::string key = " " + name + "=\"";
    const auto at = answer.find(key);
    if (at == std::string::npos) return "";
    const auto from = at + key.size();
    return answer.substr(from, answer.find('"', from) - from);
}

} // namespace wxtest
