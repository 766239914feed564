#include "support/text_width.h"

#include <sstream>

namespace wxtest {

namespace {

// The East Asian wide and full-width ranges that text of the catalogues and
// of a terminal can hold.
const char32_t kWideRanges[][2] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// The length of the sequence that the lead byte opens and the bits it carries; 0 for no lead byte.
int sequenceLength(unsigned char lead, char32_t& bits) {
    if (lead < 0x80) return bits = lead, 1;
    if (lead >= 0xC2 && lead <= 0xDF) return bits = lead & 0x1F, 2;
    if (lead >= 0xE0 && lead <= 0xEF) return bits = lead & 0x0F, 3;
    if (lead >= 0xF0 && lead <= 0xF4) return bits = lead & 0x07, 4;
    return 0;
}

// Decodes one character at `at`; 0 bytes taken when there is none.
size_t decodeOne(const std::string& text, size_t at, char32_t& point) {
    const int length = sequenceLength(static_cast<unsigned char>(text[at]), point);
    if (length == 0 || at + length > text.size()) return 0;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        point = (point << 6) | (next & 0x3F);
    }
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return static_cast<size_t>(length);
}

} // namespace

bool decodeUtf8(const std::string& text, std::vector<char32_t>& points) {
    points.clear();
    for (size_t at = 0; at < text.size();) {
        char32_t point = 0;
        const size_t taken = decodeOne(text, at, point);
        if (taken == 0) return false;
        points.push_back(point);
        at += taken;
    }
    return true;
}

bool isWide(char32_t point) {
    for (const auto& range : kWideRanges)
        if (point >= range[0] && point <= range[1]) return true;
    return false;
}

int displayWidth(const std::string& text) {
    int width = 0;
    for (size_t at = 0; at < text.size();) {
        char32_t point = 0;
        const size_t taken = decodeOne(text, at, point);
        if (taken == 0) {
            ++width;
            ++at;
            continue;
        }
        width += isWide(point) ? 2 : 1;
        at += taken;
    }
    return width;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace wxtest
