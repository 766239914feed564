#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/pseudo_terminal.h"

namespace wxtest {

// Runs `dialog` in a child of its own on a pseudo-terminal of 80 columns and
// 100 rows (where every page fits: how pages fit a smaller screen is shown
// by the wizard's sessions in tmux), English texts, the no-clear setting on,
// typing the steps. The child writes
// the outcome after the dialog's own output: "=> " and what `dialog`
// returned, or "=> error <class> <retry> <state> <support>: <messages>".
// Gives the whole transcript.
std::string dialogSession(const std::function<std::string()>& dialog, const std::vector<TerminalStep>& steps,
                          int* status = nullptr);

// "=> " and what `dialog` returned, or "=> error <class> <retry> <state>
// <support>: <messages>" for the error it raised; a line end after either.
std::string outcomeOf(const std::function<std::string()>& dialog);

// Whether the child's terminal echoes what is typed.
bool terminalEchoes();

} // namespace wxtest
