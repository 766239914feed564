/*
 * Gives tests the program's own reckoning of terminal text and splits text into lines and words.
 */
#include "support/text_width.h"

#include <sstream>

#include "core/terminal_text.h"

namespace wxtest {

// The leading :: picks the program's function; without it this one would call itself.
bool decodeUtf8(const std::string& text, std::vector<char32_t>& points) { return ::decodeUtf8(text, points); }

bool isWide(char32_t point) { return isWideCharacter(point); }

int displayWidth(const std::string& text) { return ::displayWidth(text); }

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Empty lines are kept: "a\n\nb\n" gives three.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

} // namespace wxtest
