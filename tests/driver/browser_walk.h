#pragma once

// The built program in web mode behind a real browser: the installer runs
// with a ProgramWorld's served source, its web server on 127.0.0.1:8447
// (HTTPS, its own certificate), root's password known to PAM (pam_unix over
// the case's private /etc), and Debian's chromium, driven by playwright-core
// from a walk script in tests/web/browser, logs in through the login page and
// walks the pages.
//
// Make it inside wxtest::inPrivateHost, after the world:
//
//     const std::string result = wxtest::inPrivateHost({}, [] {
//         wxtest::ProgramWorld world;
//         wxtest::BrowserWalk walk(world);
//         if (!walk.started()) return walk.failure("start");
//         const wxtest::WalkResult steps = walk.walk("walk_releases.mjs", {"TALVO_18_0_2"});
//         if (!steps.passed()) return walk.failure(steps.describe());
//         return steps.lines[0] + "\n" + walk.currentPage();
//     });
//
// A walk script (see tests/web/browser/walk_steps.mjs) gets the base URL,
// the password, the directory for its screenshots and the extra arguments;
// it prints one line per finding and exits 1 on a failed step, a script
// error of a page or a question the page asks. Its screenshots stay after the
// case in the build tree, in "test-artefacts/<suite>.<case>/", which each
// new walk of a case empties first (`artefacts()`).

#include <string>
#include <vector>

#include "support/background_run.h"
#include "support/test_support.h"

namespace wxtest {

class ProgramWorld;

struct WalkResult {
    int status = -1;
    // The script's standard output, one finding a line.
    std::vector<std::string> lines;
    std::string out;
    std::string err;

    bool passed() const { return status == 0; }
    // The status and both outputs, for a failure message.
    std::string describe() const;
};

class BrowserWalk {
public:
    // Starts the program: "--web-interface --disable-browser --source URL"
    // and `args`, and waits until its web server listens.
    explicit BrowserWalk(const ProgramWorld& world, const std::vector<std::string>& args = {});
    // Asks the installer to exit; the run is killed when it does not.
    ~BrowserWalk();
    BrowserWalk(const BrowserWalk&) = delete;
    BrowserWalk& operator=(const BrowserWalk&) = delete;

    static constexpr int kPort = 8447;
    static const char* const kPassword;

    // Whether the web server listened; the rest of the interface needs it.
    bool started() const { return listening; }
    // "https://127.0.0.1:8447" (no slash at the end).
    std::string base() const;
    // Runs `node tests/web/browser/<script> BASE PASSWORD SHOTS args...`.
    WalkResult walk(const std::string& script, const std::vector<std::string>& args = {}) const;
    // The case's screenshot directory (made on construction, emptied first).
    const std::string& artefacts() const { return shots; }

    // The installer's answer to a command with the given children of the
    // request element, over its socket.
    std::string ask(const std::string& command, const std::string& body = "") const;
    // The id of the installer's current page ("summary", "examine", ...).
    std::string currentPage() const;
    // The answer to "get_components_list": the components the installer
    // holds for its selection, with their states.
    std::string componentsList() const;

    // The program's exit status, -1 while it runs.
    int ended();
    // The command lines of the processes the program runs now (package
    // tools of a job among them).
    std::vector<std::string> descendants() const { return program.descendants(); }

    // What the program printed and logged since it started.
    std::string output() const;
    std::string log() const;
    // `what`, then the program's output and log: a failure of the case.
    std::string failure(const std::string& what) const;

private:
    std::string shots;
    TempDir scratch;
    std::string::size_type logStart;
    BackgroundRun program;
    bool listening = false;
};

// The value of the first attribute `name` in an answer, "" when absent.
std::string answerAttribute(const std::string& answer, const std::string& name);

} // namespace wxtest
