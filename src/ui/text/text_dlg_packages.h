#pragma once

#include "core/spawn.h"
#include "ui/text/dialog_bases.h"
#include "ui/text/text_dialog.h"

// The packages page: how many packages the installation installs, upgrades
// and removes, a warning for a new kernel, and on S the full list in a
// pager. F goes through the kernel question.
class TextDlgPackages : public DlgPackages, public TextDialog {
public:
    using DlgPackages::DlgPackages;

    int run() override;
    void showPage() const;
    // The list in less, else in "more -d" with a wait for Enter, else
    // printed with a wait for Enter.
    void showInPager() const;

    // Starts the pager's command, whose standard input is a pipe
    // (Process::end(0)); replaced by tests that need a start that fails or
    // another reader of the list.
    static spawn::Process (*startPager)(const spawn::Command& command);
};
