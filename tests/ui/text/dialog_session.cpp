/*
 * Runs a dialog under a scripted terminal and turns its end, normal or by error, into one "=> "
 * outcome. dialogSession wraps outcomeOf in the child, while tests that need no typing call
 * outcomeOf directly.
 */
#include "config/config_records.h"
#include "ui/text/dialog_session.h"

#include <iostream>

#include <termios.h>
#include <unistd.h>

#include "core/error.h"
#include "messages/messages.h"

namespace wxtest {

std::string dialogSession(const std::function<std::string()>& dialog, const std::vector<TerminalStep>& steps,
                          int* status) {
    return onPseudoTerminal(
        80,
        [&] {
            // Locale and switch are set inside the callback, so they change the child and not the
            // test process.
            Messages::setLocale("en_US");
            runSwitches().noClearScreen = true;
            // Flushed here so that the outcome reaches the terminal however the child ends.
            std::cout << outcomeOf(dialog) << std::flush;
        },
        status, steps, 100);
}

std::string outcomeOf(const std::function<std::string()>& dialog) {
    try {
        return "=> " + dialog() + "\n";
    } catch (const error& e) {
        std::string messages = e.getMessages();
        if (!messages.empty() && messages.back() == '\n') messages.pop_back();
        return "=> error " + std::to_string(e.errorClass) + " " + std::to_string(e.retry) + " " +
               std::to_string(e.systemState) + " " + std::to_string(e.support) + ": " + messages + "\n";
    }
}

bool terminalEchoes() {
    struct termios now = {};
    // A failed tcgetattr, as when standard input is no terminal, counts as no echo.
    return tcgetattr(STDIN_FILENO, &now) == 0 && (now.c_lflag & ECHO) != 0;
}

} // namespace wxtest
