#include "config/setting_line.h"

#include <cctype>

#include "config/secret_mask.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/terminal_text.h"
#include "messages/messages.h"

namespace {

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool isIdChar(char c) { return isNameChar(c) || c == '-'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes of an offending line that a syntax error quotes at most.
const size_t kQuotedWidth = 100;

// What a syntax error shows of its line. The line may come from any file the
// reader was pointed at, and a secret's value may stand anywhere on it: a
// secret's line is quoted by its key alone, any other line cut to a width,
// never in the middle of a UTF-8 character, with its control characters
// escaped.
std::string quotedLine(const std::string& line, const std::string& key) {
    if (isSecretName(key)) return key;
    if (line.size() <= kQuotedWidth) return escapeControls(line);
    return escapeControls(line.substr(0, characterStart(line, kQuotedWidth))) + "...";
}

error lineError(const char* messageKey, const std::string& line, const std::string& key) {
    return error(2, 1, 1, 2) << (messageFormat(messageKey) % quotedLine(line, key));
}

error unclosedQuote() { return error(0, 1, 1, 0) << Messages::get("err_noquote_closed"); }

// Reads the quoted word that starts at line[pos] (the opening quote) into
// `out`; returns the position after the closing quote.
size_t readQuotedWord(const std::string& line, size_t pos, std::string& out) {
    ++pos;
    while (pos < line.size() && line[pos] != '"') {
        if (line[pos] != '\\') {
            out += line[pos++];
            continue;
        }
        if (pos + 1 >= line.size()) throw unclosedQuote();
        if (line[pos + 1] == 'x' && pos + 3 < line.size()) {
            int high = hexDigit(line[pos + 2]);
            int low = hexDigit(line[pos + 3]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                pos += 4;
                continue;
            }
        }
        out += line[pos + 1];
        pos += 2;
    }
    if (pos >= line.size()) throw unclosedQuote();
    return pos + 1;
}

} // namespace

bool parseSettingText(const std::string& line, std::string& name, std::string& value, SettingNames names) {
    name.clear();
    value.clear();
    size_t pos = 0;
    const size_t end = line.size();
    while (pos < end && isBlank(line[pos])) ++pos;
    if (pos == end || line[pos] == '#') return false;

    const bool ids = names == SettingNames::SETTING_ID;
    // The settings file is no rc file: a line there that holds no setting id
    // is told as the malformed line it is.
    if (ids && !isIdChar(line[pos])) throw lineError("err_rc_line", line, std::string());
    if (!ids && !isLetter(line[pos])) throw error(2, 1, 1, 2) << Messages::get("err_rc_param");
    const size_t nameStart = pos;
    while (pos < end && (ids ? isIdChar(line[pos]) : isNameChar(line[pos]))) ++pos;
    std::string key = line.substr(nameStart, pos - nameStart);

    while (pos < end && isBlank(line[pos])) ++pos;
    if (pos == end || line[pos] == '#') throw lineError("err_rc_line", line, key);
    if (line[pos] != '=') throw lineError("err_rc_eqsign", line, key);
    ++pos;

    while (pos < end && isBlank(line[pos])) ++pos;
    if (pos == end || line[pos] == '#') throw lineError("err_rc_value", line, key);

    std::string text;
    std::string gap;
    while (pos < end && line[pos] != '#') {
        if (isBlank(line[pos])) {
            gap += line[pos++];
            continue;
        }
        // Blanks count only between two words: trailing ones are dropped.
        text += gap;
        gap.clear();
        if (line[pos] == '"') {
            pos = readQuotedWord(line, pos, text);
            continue;
        }
        while (pos < end && !isBlank(line[pos]) && line[pos] != '#') text += line[pos++];
    }
    name = key;
    value = text;
    return true;
}

bool parseSettingLine(std::istream& in, std::string& name, std::string& value, SettingNames names) {
    name.clear();
    value.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (parseSettingText(line, name, value, names)) return true;
    }
    return false;
}
