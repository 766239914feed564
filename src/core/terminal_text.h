#pragma once

// UTF-8 text: its code points, where it may be cut, and as a terminal shows
// it: the columns a text takes (East Asian wide and full-width characters
// two, the others one) and help texts wrapped to the terminal's width by
// those columns.

#include <cstddef>
#include <string>
#include <vector>

// The place at or before `at` (at most the text's size) where a character
// begins: the text cut there keeps no part of a character of several bytes.
// Continuation bytes are stepped over back to 0 at most.
inline std::size_t characterStart(const std::string& text, std::size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

// The character that starts at `at` (before the text's end): the bytes it
// takes, 0 when no strict UTF-8 character starts there.
std::size_t decodeUtf8At(const std::string& text, std::size_t at, char32_t& point);

// The code points of the text; false when it is not strict UTF-8 (a stray
// or missing continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF), and then `points` holds what came before the fault.
bool decodeUtf8(const std::string& text, std::vector<char32_t>& points);

// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate).
void appendUtf8(std::string& out, char32_t point);

// Whether the character takes two columns of a terminal.
bool isWideCharacter(char32_t point);

// The columns the text takes on one line: wide characters count two, the
// others one; a byte that is no UTF-8 counts one.
int displayWidth(const std::string& text);

// The line with each tab turned into the blanks up to the next stop of eight
// columns, as a terminal shows it.
std::string expandTabs(const std::string& line);

// The column where the lines that continue a broken line start: behind an
// option or a single word (a command) that begins the line and the two or
// more blanks after it ("    --target <dir>     Directory..."), else where
// the line's text starts.
int hangingColumn(const std::string& line);

// One line (without its line feed) broken into lines of at most `width`
// columns, joined by line feeds: at the last blank that fits, else between
// two wide characters. Each further line starts with `hang` blanks, fewer
// where that would leave less than 20 columns for the text or where a word
// (an address, a path) would not fit behind them; only a word wider than the
// whole width is cut. A line that ends with " \" (a command that goes on)
// keeps doing so on each of its parts. A line that fits comes back unchanged.
std::string wrapLine(const std::string& line, int width, int hang);

// Every line of a help text wrapped to `width` columns, each at its own
// hanging column; tabs become blanks first.
std::string wrapHelpText(const std::string& text, int width);
