#include "ui/text/text_dlg_packages.h"

#include <iostream>
#include <sstream>
#include <string>

#include <signal.h>

#include <boost/format.hpp>

#include "core/child_process.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/spawn.h"
#include "core/whole_io.h"
#include "messages/messages.h"
#include "reports/packages_report.h"
#include "ui/text/page_steps.h"
#include "ui/text/simple_dialogs.h"

namespace {

spawn::Process startCommand(const spawn::Command& command) { return spawn::Process(command); }

} // namespace

spawn::Process (*TextDlgPackages::startPager)(const spawn::Command& command) = startCommand;

namespace {

// Ctrl-C in the pager is the pager's: it ends the pager at most, and the
// wizard, which the terminal sends it too, comes back to its page. The
// pager, started meanwhile, sets its own handling of it.
class InterruptIgnored {
public:
    InterruptIgnored() {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ignored = sigaction(SIGINT, &ignore, &saved) == 0;
    }
    ~InterruptIgnored() {
        if (ignored) sigaction(SIGINT, &saved, nullptr);
    }
    InterruptIgnored(const InterruptIgnored&) = delete;
    InterruptIgnored& operator=(const InterruptIgnored&) = delete;

private:
    struct sigaction saved = {};
    bool ignored = false;
};

// The text in the pager, which has the terminal; returns once the pager has
// ended. Gives false when the pager cannot be started. The pager's exit
// status is not looked at.
bool throughPager(spawn::Command command, const std::string& text) {
    // A pager left before it read the whole list must not end the installer.
    spawn::ignoreBrokenPipe();
    const InterruptIgnored interruptsToThePager;
    command.pipeToChild(0);
    spawn::Process pager;
    try {
        pager = TextDlgPackages::startPager(command);
    } catch (const error& failure) {
        LogRecord(2, LOG_LINE) << "Can't start the pager " << command.program() << ": "
                               << (failure.lines.empty() ? std::string() : failure.lines.back());
        return false;
    }
    {
        // Closed before the wait: the end of the list. A pager that quit
        // before reading all of it leaves the rest unwritten (EPIPE).
        const UniqueFd input = pager.takeEnd(0);
        writeAll(input.get(), text);
    }
    pager.wait();
    return true;
}

void waitForEnter() { TextDlgMessage("").run(); }

void printWithoutPager(const std::string& text) {
    std::cout << text << std::endl;
    waitForEnter();
}

// less runs as root on the administrator's terminal: LESSSECURE takes away
// its shell escapes and its editing and saving of files.
spawn::Command lessCommand() {
    spawn::Command less({"less", "-m", "-C", "-PmUse arrow keys for navigation and 'q' to return to installer"});
    less.setEnv("LESSSECURE", "1");
    return less;
}

} // namespace

void TextDlgPackages::showPage() const {
    std::ostringstream page;
    page << boost::format(Messages::get("packages_page_body_install")) % installCount << std::endl;
    page << boost::format(Messages::get("packages_page_body_upgrade")) % upgradeCount << std::endl;
    if (removeCount >= 1)
        page << boost::format(Messages::get("packages_page_body_remove")) % removeCount << std::endl;
    if (newKernel) page << Messages::get("packages_install_kernel") << std::endl;
    page << "\n"
         << Messages::get("wizard_legend_header") << "\n"
         << Messages::get("wizard_legend_f_forward") << "\n"
         << Messages::get("wizard_legend_b_back") << "\n"
         << Messages::get("wizard_legend_q_quit") << "\n"
         << Messages::get("wizard_legend_s_show_packages") << "\n";
    page << "\n" << Messages::get("wizard_prompt_action");
    writePage(Messages::get("packages_page_hdr"), page.str());
}

void TextDlgPackages::showInPager() const {
    std::ostringstream rendered;
    PackagesReporter(packages, &repository, false).put(rendered);
    // Names and versions come from catalogues and repositories; a pager
    // shows what it is given ("more" passes control characters on).
    const std::string list = escapeControlsForTerminal(rendered.str());
    try {
        if (executeProgram({"less", "--version"}, false, false) == 0) {
            if (!throughPager(lessCommand(), list)) printWithoutPager(list);
        } else if (fileops::is_file("/bin/more")) {
            if (throughPager(spawn::Command({"more", "-d"}), list)) {
                waitForEnter();
            } else {
                printWithoutPager(list);
            }
        } else {
            LogRecord(0, LOG_LINE) << Messages::get("err_no_pagers");
            printWithoutPager(list);
        }
    } catch (error& e) {
        e.addLine(4, 1, 1, 2) << Messages::get("err_show_pkglist");
        throw;
    }
}

int TextDlgPackages::run() {
    showPage();
    for (;;) {
        const Answer answer = askActionOrNumber("F/b/q/s", 'F');
        const int step = pageStep(answer);
        if (step == BACK || step == QUIT) return step;
        if (step == FORWARD) {
            if (checkKernel() && confirmChanges()) return FORWARD;
        } else if (!answer.isNumber && answer.action == 'S') {
            showInPager();
        } else {
            writeQuestion(Messages::get("wizard_prompt_action_retry"));
            continue;
        }
        showPage();
    }
}
