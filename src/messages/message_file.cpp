/*
 * Parses message text, one key with a quoted string per entry, into a list of entries and a list
 * of problems. The parse function cuts the content at line feeds and hands each line with its
 * number to a reader, which keeps one entry pending because indented lines below may add to its
 * text. The pending entry is stored only when a line that cannot continue it arrives, or at the
 * end, so the finishing call must come after the last line. Faults are collected as name, line
 * number and reason, and reading goes on with the next line.
 */
#include "messages/message_file.h"

#include <map>

#include "core/terminal_text.h"

namespace {

bool isKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The character of "\uXXXX" whose hex digits start at `at`; false when they are not four hex digits of a character.
bool readCodePoint(const std::string& line, size_t at, char32_t& point) {
    if (at + 4 > line.size()) return false;
    point = 0;
    for (size_t i = at; i < at + 4; ++i) {
        const int digit = hexValue(line[i]);
        if (digit < 0) return false;
        // Each digit shifts the value by one hex place: "00e9" gives 0, 0, 14, then 14 * 16 + 9 =
        // 233.
        point = point * 16 + static_cast<char32_t>(digit);
    }
    // Surrogates are refused even in pairs, so a character above U+FFFF has to stand in the text
    // directly.
    return point != 0 && (point < 0xD800 || point > 0xDFFF);
}

// Reads one line into the file: a comment, an entry or a piece of the entry above.
class Reader {
public:
    explicit Reader(const std::string& name) : name(name) {}

    void line(const std::string& text, int number) {
        const size_t first = text.find_first_not_of(" \t");
        // A comment, an empty line or the next entry ends the entry above:
        // a piece must follow its entry directly.
        if (first == std::string::npos || text[0] == '#' || first == 0) close();
        // Returns before the checks below, so comment lines may hold any bytes.
        if (first == std::string::npos || text[0] == '#') return;
        std::vector<char32_t> points;
        // The decoded points are not used further; the call only checks the line.
        if (!decodeUtf8(text, points)) return fail(number, "not UTF-8");
        if (text.find('\r') != std::string::npos) return fail(number, "a carriage return; lines end with a line feed alone");
        if (first > 0) return piece(text, first, number);
        entry(text, number);
    }

    MessageFile finish() {
        close();
        return std::move(file);
    }

private:
    void entry(const std::string& text, int number) {
        size_t end = 0;
        while (end < text.size() && isKeyCharacter(text[end])) ++end;
        if (end == 0 || end == text.size() || !isBlank(text[end]))
            return fail(number, "not a key (letters, digits and _), a tab and a text in double quotes");
        const size_t quote = text.find_first_not_of(" \t", end);
        current = MessageFileEntry{text.substr(0, end), "", number};
        // With nothing after the key, the position passed is the end of the line, which yields the
        // missing-quotes problem.
        const std::string problem = readQuotedText(text, quote == std::string::npos ? text.size() : quote, current.text);
        if (!problem.empty()) return fail(number, problem);
        open = true;
    }

    void piece(const std::string& text, size_t at, int number) {
        if (!open) {
            // The entry above is faulty (and reported), or there is none.
            if (!faulty) fail(number, "a continued text with no entry right above it");
            return;
        }
        std::string more;
        const std::string problem = readQuotedText(text, at, more);
        // A faulty piece drops the whole entry, including the text gathered so far.
        if (!problem.empty()) {
            open = false;
            return fail(number, problem);
        }
        current.text += more;
    }

    // Stores the entry that the last lines built, once no further piece can follow.
    void close() {
        faulty = false;
        if (!open) return;
        open = false;
        // Emplace keeps the first line number, so a third use of a key is also reported against
        // the first. Entries dropped for a fault never get here and do not reserve their key.
        const auto seen = firstLines.emplace(current.key, current.line);
        if (!seen.second) {
            file.problems.push_back(name + ":" + std::to_string(current.line) + ": the key " + current.key +
                                    " stands twice (first on line " + std::to_string(seen.first->second) + ")");
            return;
        }
        file.entries.push_back(std::move(current));
    }

    void fail(int number, const std::string& what) {
        file.problems.push_back(name + ":" + std::to_string(number) + ": " + what);
        open = false;
        faulty = true;
    }

    const std::string name;
    MessageFile file;
    MessageFileEntry current;
    bool open = false;     // `current` may still take pieces
    bool faulty = false;   // the entry being read had a fault: its pieces are not reported again
    std::map<std::string, int> firstLines;
};

} // namespace

// Appends the unescaped text to `text` and returns an empty string, or returns the problem; `text`
// may then already hold the part before the fault.
std::string readQuotedText(const std::string& line, size_t at, std::string& text) {
    if (at >= line.size() || line[at] != '"') return "a text must stand in double quotes";
    for (size_t i = at + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            if (line.find_first_not_of(" \t", i + 1) != std::string::npos) return "more after the closing quote";
            return "";
        }
        if (c == '\t') return "a tab in a text, which is written \\t";
        // Without the cast, bytes of multi-byte characters would be negative where char is signed
        // and would count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "a control character in a text";
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash at the end of the line leaves the loop and is reported as a missing closing
        // quote.
        if (++i == line.size()) break;
        char32_t point = 0;
        switch (line[i]) {
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case '"': text += '"'; break;
            case '\\': text += '\\'; break;
            case 'u':
                if (!readCodePoint(line, i + 1, point)) return "\\u without four hex digits of a character";
                appendUtf8(text, point);
                // Moves from the 'u' to the last digit; the loop's own step then passes it.
                i += 4;
                break;
            default: return std::string("the unknown escape \\") + line[i];
        }
    }
    return "the closing quote is missing";
}

MessageFile parseMessageFile(const std::string& content, const std::string& name) {
    Reader reader(name);
    int number = 0;
    size_t start = 0;
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        MessageFile file;
        file.problems.push_back(name + ":1: a byte-order mark; the file is UTF-8 without one");
        return file;
    }
    // A final line feed starts no extra line: "a\nb\n" gives two lines, as start is then 4, the
    // size.
    while (start < content.size()) {
        const size_t end = content.find('\n', start);
        const size_t length = end == std::string::npos ? std::string::npos : end - start;
        reader.line(content.substr(start, length), ++number);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return reader.finish();
}
