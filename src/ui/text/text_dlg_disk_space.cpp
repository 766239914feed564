#include "ui/text/text_dlg_disk_space.h"

#include <iostream>

#include "core/diskspace.h"
#include "messages/messages.h"
#include "ui/text/page_steps.h"

void TextDlgDiskSpace::showPage() const {
    clearScreen(Messages::get("diskspace_page_hdr"));
    printDiskSpaceRequirements(RequiredSpace(required.begin(), required.end()), std::cout);
    std::cout << std::endl
              << Messages::get("wizard_legend_header") << std::endl
              << Messages::get("wizard_legend_f_forward") << std::endl
              << Messages::get("wizard_legend_b_back") << std::endl
              << Messages::get("wizard_legend_q_quit") << std::endl;
    std::cout << std::endl << Messages::get("wizard_prompt_action");
}

int TextDlgDiskSpace::run() {
    showPage();
    for (;;) {
        const int step = pageStep(askActionOrNumber("F/b/q", 'F'));
        if (step == BACK || step == QUIT) return step;
        if (step == FORWARD) {
            if (hasEnoughSpace()) return FORWARD;
            showPage();
            continue;
        }
        std::cout << Messages::get("wizard_prompt_action_retry");
    }
}
