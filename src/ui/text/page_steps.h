#pragma once

#include "ui/text/dialog.h"
#include "ui/text/text_dialog.h"

// The letters every page reads alike: F or N forward, B or P back, Q quit.
// Anything else, numbers included, is 0: the page's own answer or a wrong one.
inline int pageStep(const TextDialog::Answer& answer) {
    if (answer.isNumber) return 0;
    switch (answer.action) {
        case 'F':
        case 'N':
            return Dialog::FORWARD;
        case 'B':
        case 'P':
            return Dialog::BACK;
        case 'Q':
            return Dialog::QUIT;
        default:
            return 0;
    }
}
