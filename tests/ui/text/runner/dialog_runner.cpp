// Runs one question of the text wizard on the terminal it is started in,
// with the termination signals handled as the installer handles them, and
// writes the outcome as the in-process sessions do (dialog_session.h): for
// the tests that drive it in a tmux session.
//
//     wx_dialog_runner password|text|yesno|number|packages
//
// "packages" runs the packages page over a small planned installation.
//
// A password's answer is written as its length: it must never show.
// Exits 0 after an answer, 1 after an error.

#include <iostream>
#include <stdexcept>
#include <string>

#include "config/config_records.h"
#include "core/progress.h"
#include "core/run_records.h"
#include "ui/text/dialog_session.h"
#include "ui/text/package_plan.h"
#include "ui/text/simple_dialogs.h"
#include "ui/text/text_dialog.h"
#include "ui/text/text_dlg_packages.h"

namespace {

std::string ask(const std::string& what) {
    const TextDialog terminal;
    if (what == "password") return std::to_string(terminal.askPassword("Password", "").size()) + " bytes";
    if (what == "text") return terminal.askText("Name", "abc");
    if (what == "yesno") return std::to_string(TextDlgYesNo("Go on?", true).run());
    if (what == "number") return std::to_string(terminal.askInteger("Count", TextDialog::kNoDefault));
    if (what == "packages") {
        wxtest::PackagePlan plan;
        wxtest::fillSamplePlan(plan);
        return std::to_string(TextDlgPackages(plan.list, plan.repository, false).run());
    }
    throw std::invalid_argument("no question " + what);
}

} // namespace

int main(int argc, char** argv) {
    // The runner's one question is a run of its own.
    RunRecords run;
    if (argc != 2) {
        std::cerr << "usage: wx_dialog_runner password|text|yesno|number|packages\n";
        return 2;
    }
    installTerminationHandler();
    runSwitches().noClearScreen = true;
    const std::string outcome = wxtest::outcomeOf([&] { return ask(argv[1]); });
    std::cout << outcome << std::flush;
    return outcome.compare(0, 9, "=> error ") == 0 ? 1 : 0;
}
