/*
 * Drives the installer through its text wizard in a terminal session and supplies canned steps for
 * the usual pages. A step waits for its text on the screen, then sends its keys, and a mark kept
 * between steps makes each search start after the last match. The step builders return plain lists
 * that can be joined, so one list must end where the next begins. A separate mailbox puts its own
 * mail script first in the search path and reads back what was sent through it.
 */
#include "driver/wizard_session.h"

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "support/installer_runs.h"
#include "support/test_support.h"

namespace wxtest {

namespace {

TerminalOptions terminalOf(int columns, int rows, const std::vector<std::string>& env) {
    TerminalOptions options;
    options.columns = columns;
    options.rows = rows;
    options.env = env;
    options.env.push_back("TERM=xterm");
    return options;
}

// With an output file the command becomes sh, -c, the script, the file, the program and its
// arguments: "$0" is the file and "$@" the rest. The exec replaces the shell, so no shell process
// stays in front of the program.
std::vector<std::string> commandLine(const std::vector<std::string>& args, const std::string& standardOutput) {
    std::vector<std::string> argv;
    // The file's name is the shell's first argument, never part of its script.
    if (!standardOutput.empty()) argv = {"sh", "-c", "exec \"$@\" >\"$0\"", standardOutput};
    argv.insert(argv.end(), {WX_BINARY, "--no-clear"});
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

} // namespace

WizardSession::WizardSession(const std::vector<std::string>& args, int columns, int rows,
                             const std::vector<std::string>& env, const std::string& standardOutput)
    : session(commandLine(args, standardOutput), terminalOf(columns, rows, env)) {}

// Looks once, without waiting, and only past the mark. Unlike play, it finds nothing on a screen
// no longer than the mark.
bool WizardSession::showsLater(const std::string& text) const {
    const std::string shown = session.screen();
    return shown.size() > mark && shown.find(text, mark) != std::string::npos;
}

// Returns an empty string when all steps went through, otherwise a message with the step's number
// counted from 1. A step without text sends its keys at once.
std::string WizardSession::play(const std::vector<WizardStep>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const WizardStep& step = steps[i];
        if (!step.text.empty()) {
            // A pager shows a screen of its own, shorter than the transcript:
            // it is searched whole and moves no mark.
            bool ownScreen = false;
            std::string::size_type found = std::string::npos;
            const bool shown = waitUntil(
                [&] {
                    // Length and match come from one snapshot, and both are worked out afresh at
                    // each poll because the screen may change in between.
                    const std::string text = session.screen();
                    ownScreen = text.size() <= mark;
                    found = text.find(step.text, ownScreen ? 0 : mark);
                    return found != std::string::npos;
                },
                60);
            if (!shown)
                return "step " + std::to_string(i + 1) + ": \"" + step.text + "\" not shown; the screen:\n" +
                       session.screen();
            // With a match at 120 and a text of 10 characters the mark becomes 130, so a repeated
            // prompt must appear again before the next step matches it.
            if (!ownScreen) mark = found + step.text.size();
        }
        // The special names come before the general <...> branch, which would otherwise press them
        // as keys.
        if (step.keys == "<SIGHUP>" || step.keys == "<SIGTERM>") {
            const pid_t program = session.programPid();
            // A pid of 0 or below would make kill address whole process groups, the test's own
            // among them.
            if (program <= 0 || kill(program, step.keys == "<SIGHUP>" ? SIGHUP : SIGTERM) != 0)
                return "step " + std::to_string(i + 1) + ": no program to signal; the screen:\n" + session.screen();
        } else if (step.keys == "<CLOSE>") {
            session.closeTerminal();
        } else if (step.keys.rfind("<RESIZE ", 0) == 0) {
            int columns = 0;
            int rows = 0;
            if (std::sscanf(step.keys.c_str(), "<RESIZE %dx%d>", &columns, &rows) != 2)
                return "step " + std::to_string(i + 1) + ": no size in " + step.keys;
            session.resize(columns, rows);
        } else if (step.keys.size() > 2 && step.keys.front() == '<' && step.keys.back() == '>') {
            // "<Enter>" presses the key Enter, while "<>" is too short and is typed as it stands.
            session.press(step.keys.substr(1, step.keys.size() - 2));
        } else {
            if (!step.keys.empty() && step.enter)
                session.typeLine(step.keys);
            else if (!step.keys.empty())
                session.type(step.keys);
            else if (step.enter)
                session.press("Enter");
        }
    }
    return "";
}

// Gives -1 if the program is still running after the wait.
int WizardSession::exitStatus(double seconds) {
    if (!session.waitForExit(seconds)) return -1;
    return session.exitStatus();
}

// The shell's process id in the names keeps concurrent calls apart. Until the move, the text has a
// name that reports() does not match.
ReportMailbox::ReportMailbox() {
    // Moved into place whole: a report is never read half written.
    // Called as "mail -s SUBJECT -- root": the subject is kept beside the
    // report, written before it.
    writeFile(bin / "mail",
              "#!/bin/sh\n"
              "dir=$(dirname \"$0\")\n"
              "printf '%s\\n' \"$2\" > \"$dir/subject.$$\"\n"
              "cat > \"$dir/mail.$$\" && mv \"$dir/mail.$$\" \"$dir/report.$$\"\n",
              0755);
}

std::string ReportMailbox::pathEntry() const { return "PATH=" + bin.path() + ":/usr/sbin:/usr/bin:/sbin:/bin"; }

// On a timeout the reports found so far are returned, so the caller has to check the count. Their
// order is that of the directory listing, which is unspecified.
std::vector<std::string> ReportMailbox::reports(size_t atLeast, double seconds) const {
    std::vector<std::string> found;
    waitUntil(
        [&] {
            // Without this, each poll would add the same reports again.
            found.clear();
            for (const auto& entry : std::filesystem::directory_iterator(bin.path()))
                if (entry.path().filename().string().rfind("report.", 0) == 0)
                    found.push_back(readFile(entry.path().string()));
            return found.size() >= atLeast;
        },
        seconds);
    return found;
}

// Does not wait. A subject is written before its report, so it is there once reports() has seen
// that report. The two lists need not be in matching order.
std::vector<std::string> ReportMailbox::subjects() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(bin.path()))
        if (entry.path().filename().string().rfind("subject.", 0) == 0) found.push_back(readFile(entry.path().string()));
    return found;
}

PrivateHost resolvingHost() {
    PrivateHost host;
    host.hostName = "wxhost";
    host.hostsFile = "127.0.0.1 wxhost\n";
    return host;
}

std::vector<WizardStep> panelSettingsSteps(const std::string& password) {
    return {{"Select an action [F/b/q]:", "F"},
            {"Select a number [1-2]:", ""},
            {"Serve the panel over SSL", "no"},
            {"Administrator password", password},
            {"Retype password:", password},
            {"Address", "admin@example.com"},
            {"Select an action [F/r]:", "F"}};
}

std::vector<WizardStep> helloToTheFirstRelease() {
    return {{kHelloPrompt, "F"}, {kReleasesHeader, "", false}, {kNumberPrompt, "F"}};
}

// Ends on a wait and leaves the number prompt after it unanswered, so the steps that follow must
// start with that prompt, as customPanel does.
std::vector<WizardStep> customOnlyRequired(const std::string& custom) {
    return {{kTypesHeader, "", false},
            {kNumberPrompt, custom},
            {"(*) Custom", "", false},
            {kNumberPrompt, "F"},
            {"List of Primary Components for Talvo", "", false},
            {kNumberPrompt, "D"},
            {"[ ] Control panel", "", false}};
}

std::vector<WizardStep> customPanel() {
    return customOnlyRequired("4") + std::vector<WizardStep>{{kNumberPrompt, "2"},
                                                             {"[*] Control panel", "", false},
                                                             {kNumberPrompt, "F"},
                                                             {text("diskspace_page_hdr"), "", false},
                                                             {"[F/b/q]:", "F"}};
}

std::vector<WizardStep> installFromThePackagesPage() {
    return {{text("packages_page_hdr"), "", false}, {"[F/b/q/s]:", "F"}, {text("question_continue") + " [Y/n]:", "y"}};
}

} // namespace wxtest
