/*
 * Shows the required disk space and lets the user go on only when there is enough. The base class
 * holds the requirements; showPage prints them and run handles the answers.
 */
#include "ui/text/text_dlg_disk_space.h"

#include <iostream>
#include <sstream>

#include "core/diskspace.h"
#include "messages/messages.h"
#include "ui/text/page_steps.h"

void TextDlgDiskSpace::showPage() const {
    std::ostringstream page;
    printDiskSpaceRequirements(RequiredSpace(required.begin(), required.end()), page);
    page << std::endl
         << Messages::get("wizard_legend_header") << std::endl
         << Messages::get("wizard_legend_f_forward") << std::endl
         << Messages::get("wizard_legend_b_back") << std::endl
         << Messages::get("wizard_legend_q_quit") << std::endl;
    page << std::endl << Messages::get("wizard_prompt_action");
    writePage(Messages::get("diskspace_page_hdr"), page.str());
}

int TextDlgDiskSpace::run() {
    showPage();
    for (;;) {
        const int step = pageStep(askActionOrNumber("F/b/q", 'F'));
        if (step == BACK || step == QUIT) return step;
        if (step == FORWARD) {
            // The check is made at each F. When it fails the page is drawn again with its figures,
            // and the user can still go back or quit.
            if (hasEnoughSpace()) return FORWARD;
            showPage();
            continue;
        }
        writeQuestion(Messages::get("wizard_prompt_action_retry"));
    }
}
