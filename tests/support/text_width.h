#pragma once

// Reading UTF-8 text as a terminal shows it: the code points of a text and
// the columns they take, East Asian wide and full-width characters two (the
// program's own reckoning, core/terminal_text.h, under the tests' names).

#include <string>
#include <vector>

namespace wxtest {

// The code points of the text; false when it is not strict UTF-8 (a stray
// or missing continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF), and then `points` holds what came before the fault.
bool decodeUtf8(const std::string& text, std::vector<char32_t>& points);

// Whether the character takes two columns of a terminal.
bool isWide(char32_t point);

// The columns the text takes on one line: wide characters count two, the
// others one; a byte that is no UTF-8 counts one.
int displayWidth(const std::string& text);

// The lines of the text, without their line feeds (a final line feed ends
// the last line and starts no further one).
std::vector<std::string> linesOf(const std::string& text);

// The words of the text, whatever blanks and line feeds stand between them:
// what a wrapped text has in common with the text before wrapping.
std::vector<std::string> wordsOf(const std::string& text);

} // namespace wxtest
