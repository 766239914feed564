#pragma once

// The built program's wizard in a tmux pane, driven like an administrator
// does: wait for a text, then type the answer. Made inside a ProgramWorld
// (program_world.h), whose source it reads.
//
//     wxtest::WizardSession wizard({"--source", world.url()});
//     const std::string stopped = wizard.play({{"Select an action [F/q]:", "F"}, ...});
//     EXPECT_EQ(stopped, "") ;   // else where it stopped, with the screen
//
// Each step waits for its text to show after the text the step before
// waited for, so that a prompt that every page shows counts once per page.

#include <string>
#include <vector>

#include "support/private_host.h"
#include "support/tmux_session.h"

namespace wxtest {

struct WizardStep {
    // Shown after the previous step's text ("" waits for nothing).
    std::string text;
    // Typed then, followed by Enter; a tmux key name between angle
    // brackets ("<C-c>") is pressed alone; "<SIGHUP>" and "<SIGTERM>" send
    // the signal to the program instead, "<RESIZE 60x50>" gives the
    // terminal that many columns and rows, and "<CLOSE>" closes the
    // terminal (TmuxSession::closeTerminal).
    std::string keys;
    // Enter after the keys (not after a key name).
    bool enter = true;
};

class WizardSession {
public:
    // The program with the arguments in a terminal of the size, the screen
    // never cleared (the rc file of the world is the caller's). With a file
    // given, the program's standard output goes there instead of the
    // terminal.
    explicit WizardSession(const std::vector<std::string>& args, int columns = 132, int rows = 50,
                           const std::vector<std::string>& env = {}, const std::string& standardOutput = "");

    // Runs the steps in order; "" when all went through, else the step that
    // waited in vain and the screen.
    std::string play(const std::vector<WizardStep>& steps);
    // Waits for the program's end; its exit status, -1 on time-out.
    int exitStatus(double seconds = 120);
    // Whether the text shows after the last step's text.
    bool showsLater(const std::string& text) const;
    std::string screen() const { return session.screen(); }
    const TmuxSession& terminal() const { return session; }

private:
    TmuxSession session;
    std::string::size_type mark = 0;
};

// A stand-in for the system's "mail" command, to which the error-report
// utility hands its reports: each report it gets becomes a file of its own.
class ReportMailbox {
public:
    ReportMailbox();
    // "PATH=..." with the stand-in first, for the program's environment.
    std::string pathEntry() const;
    // The reports mailed so far, once there are at least `atLeast` or after
    // `seconds`.
    std::vector<std::string> reports(size_t atLeast = 0, double seconds = 60) const;
    // The subject lines of the reports mailed so far, each ending in a line
    // feed.
    std::vector<std::string> subjects() const;

private:
    TempDir bin;
};

// A private host whose name resolves to loopback: the host-name check passes.
PrivateHost resolvingHost();

// The steps that answer the settings of the sample's panel (listings'
// editBuild with settings): the defaults, no SSL, the password twice and an
// address.
std::vector<WizardStep> panelSettingsSteps(const std::string& password);

// From the welcome page to the releases page, its first choice (Talvo's
// release) taken.
std::vector<WizardStep> helloToTheFirstRelease();
// From the installation types page to the components page with only what is
// required selected: "Custom" (its number on the installation types page),
// then D.
std::vector<WizardStep> customOnlyRequired(const std::string& custom);
// From the installation types page past the disk space: "Custom", the panel
// (which requires base) alone. The panel's settings come next when the build
// has them, else the packages page.
std::vector<WizardStep> customPanel();
// From the packages page to the installation: forward, and yes to the
// question whether to go on.
std::vector<WizardStep> installFromThePackagesPage();

// The welcome page's prompt, and that of the pages that take a number.
inline const char* const kHelloPrompt = "Select an action [F/q]:";
inline const char* const kNumberPrompt = "Select an action or a number";
// The headers of the releases page and of Talvo's installation types page.
inline const char* const kReleasesHeader = "Select Products and Their Versions to Install";
inline const char* const kTypesHeader = "Select the installation type for Talvo";

// The steps, then more steps.
inline std::vector<WizardStep> operator+(std::vector<WizardStep> steps, const std::vector<WizardStep>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

} // namespace wxtest
