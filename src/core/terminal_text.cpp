#include "core/terminal_text.h"

#include <algorithm>
#include <cctype>

namespace {

// The East Asian wide and full-width ranges that the catalogues' texts and a
// terminal's text can hold.
const char32_t kWideRanges[][2] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// The wrapped part of a line keeps at least this many columns for its text.
const int kMinimumRoom = 20;

// The length of the sequence that the lead byte opens and the bits it carries; 0 for no lead byte.
int sequenceLength(unsigned char lead, char32_t& bits) {
    if (lead < 0x80) return bits = lead, 1;
    if (lead >= 0xC2 && lead <= 0xDF) return bits = lead & 0x1F, 2;
    if (lead >= 0xE0 && lead <= 0xEF) return bits = lead & 0x0F, 3;
    if (lead >= 0xF0 && lead <= 0xF4) return bits = lead & 0x07, 4;
    return 0;
}

} // namespace

size_t decodeUtf8At(const std::string& text, size_t at, char32_t& point) {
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

namespace {

// One character of a line as the terminal shows it; a byte that is no UTF-8
// is a character of its own.
struct Glyph {
    size_t at;
    size_t bytes;
    int columns;
    char32_t point;
};

std::vector<Glyph> glyphsOf(const std::string& text) {
    std::vector<Glyph> glyphs;
    for (size_t at = 0; at < text.size();) {
        char32_t point = 0;
        size_t taken = decodeUtf8At(text, at, point);
        if (taken == 0) {
            taken = 1;
            point = static_cast<unsigned char>(text[at]);
        }
        glyphs.push_back({at, taken, isWideCharacter(point) ? 2 : 1, point});
        at += taken;
    }
    return glyphs;
}

// Full-width marks that close what stands before them: no line starts with one.
bool closesBefore(char32_t point) {
    static const char32_t kMarks[] = {0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011,
                                      0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F};
    return std::find(std::begin(kMarks), std::end(kMarks), point) != std::end(kMarks);
}

// Full-width marks that open what follows them: no line ends with one.
bool opensAfter(char32_t point) {
    static const char32_t kMarks[] = {0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0xFF08};
    return std::find(std::begin(kMarks), std::end(kMarks), point) != std::end(kMarks);
}

std::string withoutTrailingBlanks(const std::string& text) {
    const size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? "" : text.substr(0, last + 1);
}

int leadingBlanks(const std::string& line) {
    const size_t first = line.find_first_not_of(' ');
    return static_cast<int>(first == std::string::npos ? line.size() : first);
}

// The start of what is left of a line to wrap, as its next line would show
// it: `indent` blanks, then the line from `at` on, but only as far as the
// next break can depend on (more than twice the room behind the kept
// columns), so that a line of any length is wrapped in time that grows with
// its length alone.
struct Window {
    std::string text;
    std::vector<Glyph> glyphs;
    bool more = false;   // the line goes on past the text
};

Window windowOf(const std::string& line, size_t at, size_t indent, size_t kept, int room) {
    Window window;
    const size_t bound = 4 * (kept + 2 * static_cast<size_t>(std::max(room, 0)) + 3);
    size_t end = line.size();
    if (end - at > bound) {
        end = characterStart(line, at + bound);
        if (end <= at) end = at + bound;
        window.more = true;
    }
    window.text = std::string(indent, ' ') + line.substr(at, end - at);
    window.glyphs = glyphsOf(window.text);
    return window;
}

bool fitsIn(const Window& window, int room) {
    if (window.more) return false;
    int columns = 0;
    for (const Glyph& glyph : window.glyphs) columns += glyph.columns;
    return columns <= room;
}

bool breaksBetween(const Glyph& before, const Glyph& after) {
    return before.point != ' ' && after.point != ' ' && (before.columns == 2 || after.columns == 2) &&
           !closesBefore(after.point) && !opensAfter(before.point);
}

// The columns of the text's first piece that no line may break: from glyph
// `from` up to a blank or a place between wide characters.
int firstPieceWidth(const std::vector<Glyph>& glyphs, size_t from) {
    int columns = 0;
    for (size_t i = from; i < glyphs.size() && glyphs[i].point != ' '; ++i) {
        if (i > from && breaksBetween(glyphs[i - 1], glyphs[i])) break;
        columns += glyphs[i].columns;
    }
    return columns;
}

// Where the first of the glyphs' lines ends when it may take `room` columns:
// the number of glyphs it keeps (its trailing blanks among them). Breaks
// fall after the first `kept` glyphs, which are the line's indentation.
// `more`: the text goes on past the glyphs.
size_t breakPoint(const std::vector<Glyph>& glyphs, size_t kept, int room, bool more) {
    size_t atBlank = 0, betweenWide = 0, fits = kept;
    int column = 0, textEnd = 0;   // textEnd: the columns up to the last glyph that is no blank
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& glyph = glyphs[i];
        if (i > kept && textEnd <= room) {
            const Glyph& before = glyphs[i - 1];
            if (before.point == ' ' && glyph.point != ' ') atBlank = i;
            if (breaksBetween(before, glyph)) betweenWide = i;
        }
        column += glyph.columns;
        if (glyph.point != ' ') textEnd = column;
        if (textEnd <= room && i >= kept) fits = i + 1;
    }
    // The text that fits ends in blanks that go on past the glyphs: the line
    // ends before the next word, wherever that starts.
    if (more && textEnd <= room) return glyphs.size();
    if (atBlank != 0 || betweenWide != 0) return std::max(atBlank, betweenWide);
    // One word longer than the room: cut it where the room ends, keeping at
    // least one character on the line.
    return std::max(fits, kept + 1);
}

} // namespace

bool decodeUtf8(const std::string& text, std::vector<char32_t>& points) {
    points.clear();
    for (size_t at = 0; at < text.size();) {
        char32_t point = 0;
        const size_t taken = decodeUtf8At(text, at, point);
        if (taken == 0) return false;
        points.push_back(point);
        at += taken;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

bool isWideCharacter(char32_t point) {
    for (const auto& range : kWideRanges)
        if (point >= range[0] && point <= range[1]) return true;
    return false;
}

int displayWidth(const std::string& text) {
    int width = 0;
    for (const Glyph& glyph : glyphsOf(text)) width += glyph.columns;
    return width;
}

std::string expandTabs(const std::string& line) {
    if (line.find('\t') == std::string::npos) return line;
    std::string out;
    int column = 0;
    for (const Glyph& glyph : glyphsOf(line)) {
        if (glyph.point == '\t') {
            const int blanks = 8 - column % 8;
            out.append(static_cast<size_t>(blanks), ' ');
            column += blanks;
            continue;
        }
        out.append(line, glyph.at, glyph.bytes);
        column += glyph.columns;
    }
    return out;
}

int hangingColumn(const std::string& line) {
    const int indent = leadingBlanks(line);
    const size_t gap = line.find("  ", static_cast<size_t>(indent));
    if (gap == std::string::npos) return indent;
    const size_t text = line.find_first_not_of(' ', gap);
    if (text == std::string::npos) return indent;
    // A label is an option with its argument, or one word such as a command;
    // prose that holds two blanks after a sentence hangs where it starts.
    const std::string label = line.substr(static_cast<size_t>(indent), gap - static_cast<size_t>(indent));
    const bool word = label.find(' ') == std::string::npos && std::isalnum(static_cast<unsigned char>(label.back()));
    if (label[0] != '-' && !word) return indent;
    return displayWidth(line.substr(0, text));
}

std::string wrapLine(const std::string& line, int width, int hang) {
    if (displayWidth(line) <= width) return line;
    std::string rest = withoutTrailingBlanks(line);
    if (displayWidth(rest) <= width) return rest;

    // A command line that goes on: each part ends with the continuation.
    const bool goesOn = rest.size() >= 2 && rest.compare(rest.size() - 2, 2, " \\") == 0;
    const std::string tail = goesOn ? " \\" : "";
    if (goesOn) rest = withoutTrailingBlanks(rest.substr(0, rest.size() - 2));
    const int room = width - displayWidth(tail);
    hang = std::max(0, std::min(hang, room - kMinimumRoom));

    std::string out;
    size_t kept = static_cast<size_t>(leadingBlanks(rest));
    size_t at = 0, indent = 0;   // what is left: `indent` blanks, then rest from `at`
    for (;;) {
        Window window = windowOf(rest, at, indent, kept, room);
        if (fitsIn(window, room)) return out + window.text + tail;
        // A word that fits the width but not behind the indentation (an
        // address, a path) moves left rather than being cut.
        const int piece = firstPieceWidth(window.glyphs, kept);
        if (static_cast<int>(kept) + piece > room && piece <= room) {
            kept = static_cast<size_t>(room - piece);
            at = rest.find_first_not_of(' ', at);
            indent = kept;
            window = windowOf(rest, at, indent, kept, room);
            if (fitsIn(window, room)) return out + window.text + tail;
        }
        const size_t cut = breakPoint(window.glyphs, kept, room, window.more);
        const size_t end = cut < window.glyphs.size() ? window.glyphs[cut].at : window.text.size();
        out += withoutTrailingBlanks(window.text.substr(0, end)) + tail + "\n";
        const size_t next = rest.find_first_not_of(' ', at + (end - indent));
        if (next == std::string::npos) {
            out.erase(out.size() - 1);
            return out;
        }
        at = next;
        indent = static_cast<size_t>(hang);
        kept = indent;
    }
}

std::string wrapHelpText(const std::string& text, int width) {
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        const std::string line = expandTabs(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        out += wrapLine(line, width, hangingColumn(line));
        if (end == std::string::npos) return out;
        out += '\n';
        start = end + 1;
    }
}
