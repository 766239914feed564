#pragma once

// The small dialogs of the text wizard: yes/no questions, messages, free
// text prompts, the welcome page, and the feedback question.

#include "ui/text/dialog_bases.h"
#include "ui/text/text_dialog.h"

// The question and " [Y/n]: " (an empty answer means yes) or " [y/n]: " on
// one line; y, yes, n, no in any case; anything else asks again.
class TextDlgYesNo : public DlgYesNo, public TextDialog {
public:
    using DlgYesNo::DlgYesNo;
    int run() override;
};

// The message, then a wait for Enter: PROMPT_ANSWERED.
class TextDlgMessage : public DlgMessage, public TextDialog {
public:
    using DlgMessage::DlgMessage;
    int run() override;
};

// Stores the line typed, or the default for an empty one: PROMPT_ANSWERED.
class TextDlgPrompt : public DlgPrompt, public TextDialog {
public:
    using DlgPrompt::DlgPrompt;
    int run() override;
};

// The welcome page: FORWARD (F, N, or an empty line) or QUIT (Q).
class TextDlgHello : public DlgHello, public TextDialog {
public:
    int run() override;
    void showPage() const;
};

// While the administrator's consent to error reports is undecided, asks
// for it (an empty answer agrees) and records the answer.
void askCustomerFeedback();
