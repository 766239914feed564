/*
 * Runs the small dialogs on the terminal operations inherited from TextDialog, returning from
 * run() once there is an answer. Ended input or a termination signal leaves run() as an exception,
 * so callers get no return code then.
 */
#include "ui/text/simple_dialogs.h"

#include <cctype>
#include <iostream>
#include <sstream>

#include "messages/messages.h"
#include "reports/feedback.h"

int TextDlgYesNo::run() {
    std::cout << "\n" << std::flush << fitted(question);
    for (;;) {
        // The empty default lets a bare Enter arrive as an empty string for the test below.
        std::string answer = askText(emptyMeansYes ? " [Y/n]" : " [y/n]", "");
        // tolower is undefined for negative values other than EOF, which a plain char can hold for
        // non-ASCII bytes.
        for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (answer.empty() && emptyMeansYes) return YES;
        if (answer == "y" || answer == "yes") return YES;
        if (answer == "n" || answer == "no") return NO;
        std::cout << Messages::get("yesno_retry");
    }
}

int TextDlgMessage::run() {
    waitEnter(text);
    return PROMPT_ANSWERED;
}

int TextDlgPrompt::run() {
    answer = askText(question, defaultAnswer);
    return PROMPT_ANSWERED;
}

void TextDlgHello::showPage() const {
    std::ostringstream page;
    page << Messages::get("hello_page_body") << "\n";
    page << Messages::get("wizard_legend_header") << "\n"
         << Messages::get("wizard_legend_f_forward") << "\n"
         << Messages::get("wizard_legend_q_quit") << "\n";
    page << "\n" << Messages::get("wizard_prompt_action");
    writePage(Messages::get("hello_page_hdr"), page.str());
}

int TextDlgHello::run() {
    showPage();
    for (;;) {
        const Answer answer = askActionOrNumber("F/q", 'F');
        if (!answer.isNumber) {
            if (answer.action == 'F' || answer.action == 'N') return FORWARD;
            if (answer.action == 'Q') return QUIT;
        }
        // Also records where the retry text ends, so the next pass can place its hint after it or
        // on a new line.
        writeQuestion(Messages::get("wizard_prompt_action_retry"));
    }
}

void askCustomerFeedback() {
    if (!isFeedbackUndecided()) return;
    std::cout << "\n" << std::flush;
    TextDlgYesNo question(Messages::get("ask_customer_feedback"), true);
    // If run() throws, no answer is recorded.
    setFeedbackEnabled(question.run() == Dialog::YES);
}
