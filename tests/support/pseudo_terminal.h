#pragma once

#include <functional>
#include <string>

namespace wxtest {

// Runs `child` in a forked process whose standard input, output and error
// are a new pseudo-terminal of `columns` columns and 24 rows (its
// controlling terminal). Gives what the terminal received, carriage returns
// dropped; `status`, when given, gets the child's exit status (128 + signal
// after a signal). A child that returns ends with status 0.
std::string onPseudoTerminal(int columns, const std::function<void()>& child, int* status = nullptr);

// The widest line the text shows on a screen: a backspace moves one column
// left, a line feed starts the next line; UTF-8 continuation bytes take no
// column.
int widestLine(const std::string& text);

} // namespace wxtest
