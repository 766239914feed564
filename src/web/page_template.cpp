/*
 * Expands embedded templates into replies and prepares the text that goes into them.
 * sendTemplatePage looks a template up and hands it to send_html_chunk, which reads it once from
 * left to right and writes to the request's reply buffer, taking message texts from the catalogue
 * and other values from the caller's fields. Both are written unchanged, so escaping has to happen
 * before a field is filled. Which function fits depends on where the text lands: page text, an
 * attribute a script looks up, or a script string.
 */
#include "web/page_template.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include <boost/regex.hpp>

#include "common/version.h"
#include "core/log.h"
#include "messages/messages.h"
#include "web/embedded_files.h"
#include "web/reply.h"
#include "web/server/shttpd.h"

namespace {

const std::size_t kMaxTagName = 128;

// The comparison is exact, so "False" or a single space counts as true.
bool fieldIsTrue(const std::string& value) {
    return !value.empty() && value != "0" && value != "false" && value != "no";
}

// The writer into the free part of the reply buffer.
class Output {
public:
    // Remembers where this expansion begins, so written() leaves out headers and earlier output.
    explicit Output(callback_arg* arg) : arg(arg), start(arg->out_written) {}

    bool full() const { return arg->out_written >= arg->out_len; }
    void put(char c) {
        if (!full()) arg->out_buf[arg->out_written++] = c;
    }
    // Stops at the first zero byte and when the buffer is full.
    void put(const std::string& text) {
        for (char c : text) {
            if (c == '\0' || full()) return;
            arg->out_buf[arg->out_written++] = c;
        }
    }
    int written() const { return arg->out_written - start; }

private:
    callback_arg* arg;
    int start;
};

// What a "{" at `at` begins. `kind` is 0 for a message tag, else one of
// "#@^/"; `name` the collected name. A "{" that is no tag gives false.
struct Tag {
    char kind = 0;
    std::string name;
    std::size_t end = 0;   // the position after the closing "}"
};

// Expects a fresh Tag: the name is appended to, and the kind is set only when a marker is found.
bool readTag(const char* text, std::size_t length, std::size_t at, Tag& tag) {
    std::size_t pos = at + 1;
    // strchr also finds the terminating zero of its list, so a zero byte in the template has to be
    // ruled out separately.
    if (pos < length && std::strchr("#@^/", text[pos]) != nullptr && text[pos] != '\0') tag.kind = text[pos++];
    for (; pos < length && text[pos] != '}'; ++pos) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        // White space ends the attempt, which keeps style rules such as "{ color: red }" as text.
        // A name of exactly 128 characters still passes, because its "}" ends the loop before this
        // test.
        if (std::isspace(c) != 0 || tag.name.size() >= kMaxTagName) break;
        tag.name += text[pos];
    }
    if (pos < length && text[pos] == '}') {
        tag.end = pos + 1;
        // "{}" and "{#}" have no name and stay text.
        return !tag.name.empty();
    }
    if (!tag.name.empty())
        LogRecord(3, LOG_LINE) << "Warning: send_html_chunk() skipped what looks like a tag, but does not conform to "
                                  "constraints: '"
                               << tag.name << "'";
    return false;
}

} // namespace

int send_html_chunk(callback_arg* arg, const char* text, int length, PageFields& fields) {
    // One reply per request: after a finished reply (a redirect) nothing more.
    if ((arg->flags & ARG_END_OF_OUTPUT) != 0 || text == nullptr || length <= 0) return 0;
    Output out(arg);
    // Each entry is an open section's name and whether text inside it is shown. The bottom entry
    // is never popped: its name is empty, and readTag accepts no tag with an empty name, so
    // stack.back() is valid throughout.
    std::vector<std::pair<std::string, bool>> stack{{std::string(), true}};
    bool on = true;
    const std::size_t size = static_cast<std::size_t>(length);
    std::size_t pos = 0;
    while (pos < size && !out.full()) {
        if (text[pos] != '{') {
            if (on) out.put(text[pos]);
            ++pos;
            continue;
        }
        // Comments are skipped before tags are read, so their content is neither expanded nor
        // logged, and sections opened inside one do not count.
        if (pos + 1 < size && text[pos + 1] == '!') {
            const char* close = nullptr;
            for (std::size_t i = pos + 2; i + 1 < size; ++i)
                if (text[i] == '!' && text[i + 1] == '}') {
                    close = text + i;
                    break;
                }
            // A comment without an end swallows the rest of the template.
            pos = close != nullptr ? static_cast<std::size_t>(close - text) + 2 : size;
            continue;
        }
        Tag tag;
        if (!readTag(text, size, pos, tag)) {
            // Only the brace is consumed. What follows is scanned again, so in "{ {@name}" the
            // field is still expanded.
            if (on) out.put('{');
            ++pos;
            continue;
        }
        pos = tag.end;
        if (tag.kind == 0) {
            // The message text is not scanned for tags; braces in it go out as they are.
            if (on) out.put(Messages::get(tag.name));
            continue;
        }
        auto found = fields.find(tag.name);
        if (found == fields.end()) {
            LogRecord(3, LOG_LINE) << "Notice: send_html_chunk() encountered unresolved tag reference: '" << tag.kind
                                   << tag.name << "'";
            // Storing the unknown name as an empty field makes it false, and logs the notice once
            // per name for this map. The caller's map grows by it.
            found = fields.emplace(tag.name, std::string()).first;
        }
        const std::string& value = found->second;
        switch (tag.kind) {
        case '@':
            if (on) out.put(value);
            break;
        case '#':
        case '^':
            // A section inside a hidden one stays hidden whatever its own field says. With the
            // field "1", "#" compares true with true and shows, "^" compares true with false and
            // hides.
            on = on && (fieldIsTrue(value) == (tag.kind == '#'));
            stack.emplace_back(tag.name, on);
            break;
        case '/':
            // Only the innermost section can be closed. Closing it brings back the state of the
            // one around it; a closing tag with another name is logged and ignored, and the
            // section stays open.
            if (stack.back().first == tag.name) {
                stack.pop_back();
                on = stack.back().second;
            } else {
                // One text: the log would show an empty name as a marker.
                LogRecord(3, LOG_LINE) << ("Warning: send_html_chunk() encountered invalid bracket sequence: expecting '" +
                                           stack.back().first + "', got '" + tag.name + "'");
            }
            break;
        }
    }
    // A template cut by a full buffer inside a section ends here too, not only one that lacks a
    // closing tag.
    if (stack.size() > 1)
        LogRecord(3, LOG_LINE) << "Warning: send_html_chunk() has conditions stack in invalid state upon completion";
    return out.written();
}

void setVersionField(PageFields& fields) { fields["wx_version"] = kWendrixVersion; }

void fillMessageBoxes(PageFields& fields, const std::vector<std::string>& warnings, const std::string& errorText,
                      const std::vector<std::string>& htmlNotes) {
    // The field is created even when there is nothing to show, so a template that refers to it
    // finds it. Boxes added earlier are kept.
    std::string& box = fields["error_message"];
    if (!errorText.empty()) {
        box += "\t<div class=\"msg-error\">" + escapeForPage(errorText) + "\t</div>\n";
        // The HTML notes are left out as well as the warnings.
        return;
    }
    for (const std::string& warning : warnings)
        if (!warning.empty()) box += "\t<div class=\"msg-warning\">" + linkifyUrls(warning) + "\t</div>\n";
    for (const std::string& note : htmlNotes)
        if (!note.empty()) box += "\t<div class=\"msg-warning\">" + note + "\t</div>\n";
}

namespace {

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The length of a hexadecimal character reference ("&#x41;") at `at`, 0 when
// none begins there.
std::size_t hexReference(const std::string& text, std::size_t at) {
    // Only a lower-case "x" is recognised, followed by one to eight digits and a semicolon. For
    // "&#x3C;" the digits end at offset 5 and the result is 6.
    if (text.compare(at, 3, "&#x") != 0) return 0;
    std::size_t pos = at + 3;
    while (pos < text.size() && isHexDigit(text[pos]) && pos - at < 11) ++pos;
    if (pos == at + 3 || pos >= text.size() || text[pos] != ';') return 0;
    return pos + 1 - at;
}

// The character with "&", "<", ">", quotes and control characters as
// character references.
void appendEscaped(std::string& out, char c) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&apos;"; break;
    default:
        // Without the cast, bytes of UTF-8 sequences would be negative where char is signed and be
        // taken for control characters.
        if (static_cast<unsigned char>(c) < 32) {
            // The longest reference, such as "&#x1F;", takes six characters and the closing zero.
            char reference[8];
            std::snprintf(reference, sizeof reference, "&#x%02X;", static_cast<unsigned>(c));
            out += reference;
        } else {
            out += c;
        }
    }
}

} // namespace

std::string escapeForPage(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // "\n\r" is one break; "\r\n" is two.
            if (c == '\n' && i + 1 < text.size() && text[i + 1] == '\r') ++i;
            out += "<br/>\n";
            continue;
        }
        if (const std::size_t reference = hexReference(text, i)) {
            out.append(text, i, reference);
            // The loop adds the last step itself.
            i += reference - 1;
            continue;
        }
        appendEscaped(out, c);
    }
    return out;
}

std::string escapeAttribute(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) appendEscaped(out, c);
    return out;
}

std::string linkifyUrls(const std::string& text) {
    // Compiled once, at the first call. Spaces, quotes, commas and angle brackets are outside the
    // set, so they end an address.
    static const boost::regex kUrl("(https?://[\\w0-9:#@%/$~_?\\+\\-=\\.&\\\\]*)", boost::regex::perl);
    std::string out;
    std::string::const_iterator from = text.begin();
    for (boost::sregex_iterator match(text.begin(), text.end(), kUrl), end; match != end; ++match) {
        out += escapeForPage(std::string(from, (*match)[0].first));
        const std::string url = escapeForPage(match->str());
        out += newWindowLink(url, url);
        from = (*match)[0].second;
    }
    out += escapeForPage(std::string(from, text.end()));
    return out;
}

namespace {

// The length of the well-formed UTF-8 sequence at `at`, 0 when there is none.
std::size_t utf8Length(const std::string& text, std::size_t at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned long lowest = 0;
    unsigned long code = 0;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) length = 2, lowest = 0x80, code = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) length = 3, lowest = 0x800, code = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) length = 4, lowest = 0x10000, code = c & 0x07;
    else return 0;
    // A sequence cut off by the end of the text is not well formed, and the loop below may not
    // read past it.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    // `lowest` refuses a character written with more bytes than it needs: C0 80 gives code 0,
    // below 0x80. Surrogate halves are not characters in UTF-8.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

} // namespace

std::string scriptString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8Length(text, i);
        if (length == 0) {
            out += "\\ufffd";
            // One byte at a time, so a broken sequence gives one replacement per byte and the next
            // good character survives: E2 82 followed by "A" gives two replacements and "A".
            ++i;
            continue;
        }
        // U+2028 and U+2029 are E2 80 A8 and E2 80 A9. JavaScript before ES2019 treats them as
        // line ends, which a string literal may not contain.
        if (length == 3 && text.compare(i, 2, "\xE2\x80") == 0 && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
        } else if (length > 1) {
            out.append(text, i, length);
        } else {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 32 || c == '<' || c == '>' || c == '&' || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
            }
        }
        i += length;
    }
    return out + "\"";
}

std::string scriptStringText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // At the end of the text `next` is zero, which matches no escape, so a last lone backslash
        // is kept.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] != '\\' || (next != 'n' && next != '\'' && next != '\\')) {
            out += text[i];
            continue;
        }
        // Both characters are consumed together, so two backslashes and an "n" become one
        // backslash and "n", not a line break.
        out += next == 'n' ? '\n' : next;
        ++i;
    }
    return out;
}

std::string newWindowLink(const std::string& href, const std::string& html) {
    return "<a href=\"" + href + "\" target=\"_blank\" rel=\"noopener noreferrer\">" + html + "</a>";
}

std::string linkAddress(const std::string& url) {
    std::string scheme;
    for (char c : url) {
        if (c == ':') break;
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (url.size() == scheme.size() || (scheme != "http" && scheme != "https")) return "#";
    return escapeForPage(url);
}

void appendSelfUpgradeRefreshNote(std::string& text) {
    // The message texts go in as HTML, without escaping.
    text += "<p style=\"text-align: center;\">" + Messages::get("web_selfupgrade_autorefresh1") + "<a href=\"/\">" +
            Messages::get("web_selfupgrade_autorefresh2") + "</a>" + Messages::get("web_selfupgrade_autorefresh3") +
            "</p>\n";
}

void sendTemplatePage(callback_arg* arg, const char* name, PageFields& fields) {
    // Looked up before any header is written, so the error page can still be the whole reply.
    const EmbeddedFile* page = findEmbeddedFile(name);
    if (page == nullptr) {
        sendInternalErrorPage(arg, name);
        return;
    }
    sendHtmlHeaders(arg);
    send_html_chunk(arg, reinterpret_cast<const char*>(page->bytes), page->size, fields);
    // Set after the expansion, because send_html_chunk writes nothing once the flag is there.
    arg->flags |= ARG_END_OF_OUTPUT;
}
