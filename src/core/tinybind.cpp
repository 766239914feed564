#include "core/tinybind.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "core/unique_fd.h"

namespace tinybind {

namespace {

// Owns a C stream.
class CFile {
public:
    explicit CFile(FILE* file) : file(file) {}
    ~CFile() {
        if (file != nullptr) fclose(file);
    }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    FILE* get() const { return file; }

private:
    FILE* file;
};

bool isRemoteAddress(const std::string& path) {
    return path.compare(0, 7, "http://") == 0 || path.compare(0, 6, "ftp://") == 0;
}

bool readAll(int fd, std::string& content) {
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
}

// The row and column, both from 1, of the byte at `at` of the text.
struct Place {
    int row;
    int col;
};

Place placeOf(const std::string& text, size_t at) {
    const size_t lineStart = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    const auto before = text.begin() + static_cast<std::string::difference_type>(at);
    return Place{static_cast<int>(std::count(text.begin(), before, '\n')) + 1,
                 static_cast<int>(at - (lineStart == std::string::npos ? 0 : lineStart + 1)) + 1};
}

// What a span of an XML text is, as TinyXML tells its nodes apart.
enum SpanKind { TEXT_SPAN, START_TAG_SPAN, EMPTY_TAG_SPAN, MARKUP_SPAN };

bool isXmlNameByte(unsigned char c) { return c >= 0x7f || std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':'; }

bool startsWithNoCase(const std::string& text, size_t at, const char* word) {
    for (size_t k = 0; word[k] != '\0'; ++k)
        if (at + k >= text.size() || std::tolower(static_cast<unsigned char>(text[at + k])) != word[k]) return false;
    return true;
}

size_t skipSpace(const std::string& text, size_t at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

// Where TinyXML's reading of the declaration "<?xml" (in any case) at `at`
// ends, for a declaration of ASCII text without references: just past its
// '>', or npos where TinyXML gives up. Its "version", "encoding" and
// "standalone" attributes are read as attributes, whose quoted values may
// hold '>'; anything else is skipped up to white space or '>'. The last
// value of an "encoding" attribute goes to `encoding` where one is given.
size_t declarationEnd(const std::string& text, size_t at, std::string* encoding = nullptr) {
    const size_t npos = std::string::npos;
    size_t p = at + 5;
    while (p < text.size()) {
        if (text[p] == '>') return p + 1;
        p = skipSpace(text, p);
        const bool isVersion = startsWithNoCase(text, p, "version");
        const bool isEncoding = !isVersion && startsWithNoCase(text, p, "encoding");
        if (!isVersion && !isEncoding && !startsWithNoCase(text, p, "standalone")) {
            while (p < text.size() && text[p] != '>' && !std::isspace(static_cast<unsigned char>(text[p]))) ++p;
            continue;
        }
        while (p < text.size() && isXmlNameByte(static_cast<unsigned char>(text[p]))) ++p;
        p = skipSpace(text, p);
        if (p >= text.size() || text[p] != '=') return npos;
        p = skipSpace(text, p + 1);
        if (p >= text.size()) return npos;
        const size_t value = p;
        if (text[p] == '"' || text[p] == '\'') {
            const size_t close = text.find(text[p], p + 1);
            if (close == npos) return npos;
            if (isEncoding && encoding != nullptr) *encoding = text.substr(value + 1, close - value - 1);
            p = close + 1;
            continue;
        }
        for (; p < text.size() && !std::isspace(static_cast<unsigned char>(text[p])) && text[p] != '/' && text[p] != '>'; ++p)
            if (text[p] == '"' || text[p] == '\'') return npos;
        if (isEncoding && encoding != nullptr) *encoding = text.substr(value, p - value);
    }
    return npos;
}

// Whether the declaration "<?xml" (in any case) at `at` ends, for TinyXML
// as for the walk below, at its first '>'. Only a declaration of ASCII text
// without references and without a '>' in its values does for certain:
// TinyXML reads a character of several bytes, or a reference, on past a
// quote, and reads a quoted value on past a '>'. Where the two readings
// differ, tags the walk counts may be no tags to TinyXML and the other way
// round, which hides nesting from the walk; a real document's declaration
// is plain.
// Its "encoding" goes to `encoding` where one is given.
bool plainDeclaration(const std::string& text, size_t at, std::string* encoding = nullptr) {
    const size_t close = text.find('>', at);
    if (close == std::string::npos) return false;
    for (size_t k = at; k < close; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        if (c == '&' || c == '\0' || c >= 0x80) return false;
    }
    return declarationEnd(text, at, encoding) == close + 1;
}

// Cuts the text into character data and markup (comments, CDATA sections,
// XML declarations, which must be plain, other "<!"/"<?" nodes, end tags,
// empty-element tags and start tags, whose quoted attribute values may hold
// ">") and calls
// visit(begin, end, kind, depth) for each span in order until it returns
// false. `depth` counts the elements open after the span: a start tag
// counts itself, character data the elements around it.
template <typename Visit>
void walkSpans(const std::string& text, Visit visit) {
    int depth = 0;
    auto skipPast = [&](size_t from, const char* end) {
        size_t at = text.find(end, from);
        return at == std::string::npos ? text.size() : at + strlen(end);
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            const size_t next = std::min(text.find('<', i), text.size());
            if (!visit(i, next, TEXT_SPAN, depth)) return;
            i = next;
            continue;
        }
        SpanKind kind = MARKUP_SPAN;
        size_t next;
        if (startsWithNoCase(text, i, "<?xml")) {
            if (!plainDeclaration(text, i)) {
                const Place place = placeOf(text, i);
                throw parse_err(TiXmlBase::TIXML_ERROR_PARSING_DECLARATION,
                                "Error parsing Declaration: not plain ASCII with its values quoted apart from '>'.",
                                place.row, place.col);
            }
            next = skipPast(i + 5, ">");
        } else if (text.compare(i, 4, "<!--") == 0) {
            next = skipPast(i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            next = skipPast(i + 9, "]]>");
        } else if (text.compare(i, 2, "</") == 0) {
            if (depth > 0) --depth;
            next = skipPast(i + 2, ">");
        } else {
            // An element as TinyXML tells one: it takes every byte from 127 on
            // (DEL among them) for a letter of a name.
            const unsigned char first = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
            const bool element = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_' ||
                                 first >= 0x7f;
            if (!element) {
                next = skipPast(i + 1, ">");
            } else {
                size_t j = i + 1;
                char quote = 0;
                for (; j < text.size(); ++j) {
                    if (quote != 0) {
                        if (text[j] == quote) quote = 0;
                    } else if (text[j] == '"' || text[j] == '\'') {
                        quote = text[j];
                    } else if (text[j] == '>') {
                        break;
                    }
                }
                const bool empty = j < text.size() && text[j - 1] == '/';
                if (!empty) {
                    ++depth;
                    kind = START_TAG_SPAN;
                } else {
                    kind = EMPTY_TAG_SPAN;
                }
                next = j < text.size() ? j + 1 : j;
            }
        }
        if (!visit(i, next, kind, depth)) return;
        i = next;
    }
}

// Finds the first start tag that opens more than kMaxNestingDepth elements
// and gives its row and column, or false when the nesting stays within the
// limit.
bool findTooDeepElement(const std::string& text, int& row, int& col) {
    size_t lineStart = 0;
    int line = 0;
    bool found = false;
    walkSpans(text, [&](size_t begin, size_t end, SpanKind kind, int depth) {
        if (kind == START_TAG_SPAN && depth > kMaxNestingDepth) {
            row = line + 1;
            col = static_cast<int>(begin - lineStart) + 1;
            found = true;
            return false;
        }
        for (size_t k = begin; k < end; ++k) {
            if (text[k] == '\n') {
                ++line;
                lineStart = k + 1;
            }
        }
        return true;
    });
    return found;
}

// The text with every white-space character of the character data inside
// the root element written as a character reference. TinyXML condenses
// white space in element text, but keeps a referenced white-space character
// as it is; line ends count as TinyXML reads them from a file (CR LF and a
// lone CR are one LF). Text that is only white space stays white space, so
// it makes no text node.
std::string withWhiteSpaceReferenced(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    walkSpans(text, [&](size_t begin, size_t end, SpanKind kind, int depth) {
        if (kind != TEXT_SPAN || depth == 0) {
            out.append(text, begin, end - begin);
            return true;
        }
        for (size_t k = begin; k < end; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[k]);
            if (c == '\r') {
                out += "&#10;";
                if (k + 1 < end && text[k + 1] == '\n') ++k;
            } else if (c < 0x80 && std::isspace(c)) {
                out += "&#" + std::to_string(c) + ";";
            } else {
                out += static_cast<char>(c);
            }
        }
        return true;
    });
    return out;
}

void requireElement(const Element& handle) {
    if (handle.element == nullptr) throw err(0, "no element pointer");
}

std::string rowCol(const TiXmlElement* e) {
    return "(row:" + std::to_string(e->Row()) + " col:" + std::to_string(e->Column()) + ")";
}

bool parseContent(TiXmlDocument& document, std::string& content) {
    CFile memory(fmemopen(&content[0], content.size(), "rb"));
    if (memory.get() == nullptr) return false;
    return document.LoadFile(memory.get(), TIXML_ENCODING_UNKNOWN);
}

void elementsInOrder(TiXmlElement* element, std::vector<TiXmlElement*>& out) {
    for (; element != nullptr; element = element->NextSiblingElement()) {
        out.push_back(element);
        elementsInOrder(element->FirstChildElement(), out);
    }
}

TiXmlText* onlyText(TiXmlElement* element) {
    TiXmlText* found = nullptr;
    for (TiXmlNode* node = element->FirstChild(); node != nullptr; node = node->NextSibling()) {
        if (node->ToText() == nullptr) continue;
        if (found != nullptr) return nullptr;
        found = node->ToText();
    }
    return found;
}

// Gives the named elements of `document` their text as written in `content`,
// from a second parse of the content with its white space referenced.
// TinyXML's own switch for keeping white space is one for the whole process,
// which parses on more than one thread: it is left alone. Both parses make
// the same elements in the same order (white space alone makes no node in
// either); anything else leaves the texts condensed.
void restoreWrittenText(TiXmlDocument& document, const std::string& content, const std::set<std::string>& names) {
    TiXmlDocument written;
    std::string referenced = withWhiteSpaceReferenced(content);
    if (!parseContent(written, referenced)) return;
    std::vector<TiXmlElement*> condensed, asWritten;
    elementsInOrder(document.RootElement(), condensed);
    elementsInOrder(written.RootElement(), asWritten);
    if (condensed.size() != asWritten.size()) return;
    for (size_t i = 0; i < condensed.size(); ++i)
        if (condensed[i]->ValueStr() != asWritten[i]->ValueStr()) return;
    for (size_t i = 0; i < condensed.size(); ++i) {
        if (names.count(condensed[i]->ValueStr()) == 0) continue;
        TiXmlText* target = onlyText(condensed[i]);
        const TiXmlText* text = onlyText(asWritten[i]);
        if (target != nullptr && text != nullptr) target->SetValue(text->ValueStr());
    }
}

// XML admits no C0 control character but tab, line feed and carriage
// return, written or referenced. One in a value would reach messages, the
// log and the terminal as it stands (a line feed in a name starts what
// looks like a record of its own; an escape drives the terminal).
bool isForbiddenControl(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

std::string controlName(unsigned char c) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[c >> 4] + digits[c & 0xF];
}

// The value of the character reference at `at` ("&#10;", "&#x0A;"), or -1
// when none stands there.
long referencedCharacter(const std::string& text, size_t at, size_t end) {
    if (text.compare(at, 2, "&#") != 0) return -1;
    size_t k = at + 2;
    const bool hex = k < end && (text[k] == 'x' || text[k] == 'X');
    if (hex) ++k;
    long value = 0;
    size_t digits = 0;
    for (; k < end && digits < 8; ++k, ++digits) {
        const char c = text[k];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        value = value * (hex ? 16 : 10) + digit;
    }
    return digits > 0 && k < end && text[k] == ';' ? value : -1;
}

// Refuses a control character written as a character reference in an
// attribute value (a written line break or tab is normalized to a space
// after the parse, but a referenced one would survive it), with its place.
void refuseReferencedControls(const std::string& text) {
    walkSpans(text, [&](size_t begin, size_t end, SpanKind kind, int) {
        if (kind != START_TAG_SPAN && kind != EMPTY_TAG_SPAN) return true;
        char quote = 0;
        for (size_t k = begin; k < end; ++k) {
            const char c = text[k];
            if (quote != 0) {
                if (c == quote) {
                    quote = 0;
                } else if (c == '&') {
                    const long value = referencedCharacter(text, k, end);
                    if (value >= 0 && value < 0x20) {
                        const Place place = placeOf(text, k);
                        throw parse_err(TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES,
                                        "Error reading Attributes: control character " +
                                            controlName(static_cast<unsigned char>(value)) + " in an attribute value.",
                                        place.row, place.col);
                    }
                }
            } else if (c == '"' || c == '\'') {
                quote = c;
            }
        }
        return true;
    });
}

// The bytes of the UTF-8 character that `lead` begins, as many as TinyXML
// may take for it (at least; one for a byte that begins none).
size_t utf8Length(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// Whether TinyXML reads the text a byte at a time: it begins, without a
// byte-order mark, with a plain declaration naming an encoding that is not
// UTF-8 (by TinyXML's test: a name that begins "UTF-8" or "UTF8", in any
// case). Any other text it may read as UTF-8.
bool readByteByByte(const std::string& text) {
    const size_t at = skipSpace(text, 0);
    std::string encoding;
    if (!startsWithNoCase(text, at, "<?xml") || !plainDeclaration(text, at, &encoding)) return false;
    return !encoding.empty() && !startsWithNoCase(encoding, 0, "utf-8") && !startsWithNoCase(encoding, 0, "utf8");
}

// TinyXML reads a character reference ("&#...;") on to the first ';' after
// it, and in a text it reads as UTF-8 it takes for a character as many bytes
// as its first byte announces. Either way it may step over a quote, a '<' or
// a '>' that the nesting count reads as markup, and nesting hidden from the
// count would reach TinyXML's recursion. A document's references are digits
// closed by ';', and its characters are whole: others are refused, with
// their place, before the count.
void refuseSteppedOverMarkup(const std::string& text) {
    const bool utf8 = !readByteByByte(text);
    for (size_t at = 0; at < text.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '&' && at + 1 < text.size() && text[at + 1] == '#') {
            size_t k = at + 2;
            const bool hex = k < text.size() && text[k] == 'x';
            if (hex) ++k;
            const size_t digits = k;
            while (k < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[k]))
                                           : std::isdigit(static_cast<unsigned char>(text[k]))))
                ++k;
            if (k == digits || k >= text.size() || text[k] != ';') {
                const Place place = placeOf(text, at);
                throw parse_err(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT,
                                "Error parsing: a character reference is not digits closed by ';'.", place.row,
                                place.col);
            }
            at = k;
            continue;
        }
        if (!utf8 || c < 0xC0) continue;
        // Checked at every byte: a character TinyXML begins elsewhere than
        // this reading does takes no ASCII byte either. A byte from 0xF8 on
        // begins no character; it counts as the longest, four bytes.
        const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        for (size_t k = at + 1; k < at + length; ++k) {
            if (k < text.size() && static_cast<unsigned char>(text[k]) >= 0x80) continue;
            const Place place = placeOf(text, at);
            throw parse_err(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT,
                            "Error parsing: a UTF-8 character is cut short.", place.row, place.col);
        }
    }
}

// TinyXML reads a document it takes for UTF-8 (one that declares no other
// encoding) a whole character at a time, by the length the character's
// first byte announces, and looks for the end of its buffer only where it
// lands: a character cut short by the end of the text, or by a NUL byte
// (where its reading of a file stops), makes it read past the buffer.
// Refused before TinyXML sees the text, whatever its encoding: a
// well-formed document never ends inside a character, its last bytes being
// a '>' and white space.
void refuseCutCharacter(const std::string& text) {
    const size_t end = std::min(text.find('\0'), text.size());
    for (size_t at = end > 3 ? end - 3 : 0; at < end; ++at) {
        if (at + utf8Length(static_cast<unsigned char>(text[at])) <= end) continue;
        const Place place = placeOf(text, at);
        throw parse_err(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT,
                        std::string("Error parsing: a UTF-8 character is cut short by ") +
                            (end < text.size() ? "a NUL byte." : "the end of the text."),
                        place.row, place.col);
    }
}

// Refuses a document whose attribute values or text hold a control
// character XML does not admit; with `oneLineAttributes` it normalizes
// attribute values as XML does (each tab, line feed and carriage return
// becomes a space), so that no attribute value spans lines.
void checkValues(TiXmlDocument& document, bool oneLineAttributes) {
    std::vector<TiXmlNode*> pending{&document};
    while (!pending.empty()) {
        TiXmlNode* node = pending.back();
        pending.pop_back();
        if (TiXmlElement* element = node->ToElement()) {
            for (TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
                 attribute = attribute->Next()) {
                std::string value = attribute->ValueStr();
                bool changed = false;
                for (char& c : value) {
                    const unsigned char byte = static_cast<unsigned char>(c);
                    if (isForbiddenControl(byte))
                        throw parse_err(TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES,
                                        "Error reading Attributes: control character " + controlName(byte) +
                                            " in the value of '" + attribute->NameTStr() + "'.",
                                        element->Row(), element->Column());
                    if (oneLineAttributes && (c == '\t' || c == '\n' || c == '\r')) {
                        c = ' ';
                        changed = true;
                    }
                }
                if (changed) attribute->SetValue(value);
            }
        } else if (const TiXmlText* text = node->ToText()) {
            for (const char c : text->ValueStr()) {
                const unsigned char byte = static_cast<unsigned char>(c);
                if (isForbiddenControl(byte))
                    throw parse_err(TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE,
                                    "Error reading Element value: control character " + controlName(byte) + ".",
                                    text->Row(), text->Column());
            }
        }
        for (TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
            pending.push_back(child);
    }
}

} // namespace

err::err(int code_, const std::string& text_) : code(code_), text(text_) {}

notfound::notfound(const std::string& tag, const std::string& child)
    : err(1, "There is no child element '" + child + "' in tag '" + tag + "'") {}

parse_err::parse_err(int code_, const std::string& text_, int row_, int col_) : err(code_, text_), row(row_), col(col_) {}

std::string describe(const err& failure) {
    const parse_err* syntax = dynamic_cast<const parse_err*>(&failure);
    // TinyXML gives no place (0) for what it finds only at the document's end.
    if (syntax == nullptr || syntax->row <= 0) return failure.text;
    return "line " + std::to_string(syntax->row) + ", column " + std::to_string(syntax->col) + ": " + failure.text;
}

Document::Document() = default;

Document::Document(const std::string& path, const std::set<std::string>& keptAsWritten) : TiXmlDocument(path.c_str()) {
    struct stat st;
    if (isRemoteAddress(path) || stat(path.c_str(), &st) != 0) throw err(-1, "File " + path + " not exists");
    if (S_ISDIR(st.st_mode)) throw err(-1, path + " is directory, xml file expected.");

    // Non-blocking, so that a FIFO in place of the file cannot stall the open.
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        // TinyXML tries again and reports the failure in its own words.
        if (!LoadFile(path, TIXML_ENCODING_UNKNOWN)) throw parse_err(ErrorId(), ErrorDesc(), ErrorRow(), ErrorCol());
        return;
    }
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw err(-1, path + " is not a regular file, xml file expected.");

    std::string content;
    if (!readAll(fd.get(), content)) {
        SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        throw parse_err(ErrorId(), ErrorDesc(), ErrorRow(), ErrorCol());
    }
    // A file comes from a catalogue, a mirror or a repository; protocol
    // texts (parse) may carry line breaks in their values by design.
    refuseReferencedControls(content);
    parseChecked(content, "File " + path + " cannot be read: ", true);
    if (!keptAsWritten.empty()) restoreWrittenText(*this, content, keptAsWritten);
}

void Document::parse(const std::string& text) {
    const size_t nul = text.find('\0');
    // TinyXML reads a C string: what follows a NUL would vanish unseen.
    if (nul != std::string::npos)
        throw parse_err(TIXML_ERROR_PARSING_ELEMENT, "NUL byte at offset " + std::to_string(nul) + " of the XML text.",
                        0, 0);
    std::string content = text;
    parseChecked(content, "XML text cannot be read: ", false);
}

void Document::parseChecked(std::string& content, const std::string& unreadable, bool oneLineAttributes) {
    refuseCutCharacter(content);
    refuseSteppedOverMarkup(content);
    int row = 0, col = 0;
    if (findTooDeepElement(content, row, col))
        throw parse_err(TIXML_ERROR_PARSING_ELEMENT,
                        "Error parsing Element: nested deeper than " + std::to_string(kMaxNestingDepth) + " levels.",
                        row, col);

    bool loaded;
    if (content.empty()) {
        // fmemopen of nothing is allowed, but keep TinyXML's own verdict on an
        // empty file independent of that.
        SetError(TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        loaded = false;
    } else {
        CFile memory(fmemopen(&content[0], content.size(), "rb"));
        if (memory.get() == nullptr) throw err(-1, unreadable + strerror(errno));
        loaded = LoadFile(memory.get(), TIXML_ENCODING_UNKNOWN);
    }
    if (!loaded) throw parse_err(ErrorId(), ErrorDesc(), ErrorRow(), ErrorCol());
    checkValues(*this, oneLineAttributes);
}

Document::~Document() = default;

TiXmlElement* Document::rootElement(const std::string& expectedName) {
    TiXmlElement* root = RootElement();
    if (root == nullptr) throw err(ErrorId(), ErrorDesc());
    if (!expectedName.empty() && root->ValueStr() != expectedName) throw err(1, "Root element name not match");
    return root;
}

ChildIterator::ChildIterator(const Element& parent, const std::string& name_) : name(name_), current(nullptr) {
    if (parent.element == nullptr) return;
    current = name.empty() ? parent.element->FirstChildElement() : parent.element->FirstChildElement(name);
}

ChildIterator& ChildIterator::operator++() {
    if (current != nullptr)
        current = name.empty() ? current->NextSiblingElement() : current->NextSiblingElement(name);
    return *this;
}

std::string attributeOrEmpty(const Element& handle, const std::string& name) {
    requireElement(handle);
    const std::string* value = handle.element->Attribute(name);
    return value == nullptr ? std::string() : *value;
}

std::string getRequiredAttribute(const Element& handle, const std::string& name) {
    requireElement(handle);
    const std::string* value = handle.element->Attribute(name);
    if (value == nullptr)
        throw err(1, "There is no attribute '" + name + "' in element " + handle.element->ValueStr() + " " +
                         rowCol(handle.element));
    return *value;
}

bool hasAttribute(const Element& handle, const std::string& name) {
    requireElement(handle);
    return handle.element->Attribute(name) != nullptr;
}

bool firstText(const Element& handle, std::string& text) {
    requireElement(handle);
    for (const TiXmlNode* node = handle.element->FirstChild(); node != nullptr; node = node->NextSibling()) {
        if (const TiXmlText* found = node->ToText()) {
            text = found->ValueStr();
            return true;
        }
    }
    return false;
}

std::unique_ptr<TiXmlElement> deepCopy(const Element& handle) {
    requireElement(handle);
    return std::unique_ptr<TiXmlElement>(static_cast<TiXmlElement*>(handle.element->Clone()));
}

std::string getText(const Element& handle, bool optional) {
    requireElement(handle);
    const TiXmlText* found = nullptr;
    for (const TiXmlNode* node = handle.element->FirstChild(); node != nullptr; node = node->NextSibling()) {
        const TiXmlText* text = node->ToText();
        if (text == nullptr) continue;
        if (found != nullptr)
            throw err(1, "There is not only text node in element '" + handle.element->ValueStr() + "' " +
                             rowCol(handle.element));
        found = text;
    }
    if (found != nullptr) return found->ValueStr();
    if (optional) return std::string();
    throw err(1, "Text node not found in element '" + handle.element->ValueStr() + "' " + rowCol(handle.element));
}

Element getChild(const Element& handle, const std::string& name) {
    requireElement(handle);
    TiXmlElement* child = handle.element->FirstChildElement(name);
    if (child == nullptr) throw notfound(handle.element->ValueStr(), name);
    return Element(child);
}

Element& findChildByAttribute(Element& handle, const std::string& name, const std::string& attribute,
                              const std::string& value) {
    if (handle.element == nullptr) return handle;
    if (name.empty()) {
        handle.element = nullptr;
        handle.error = "not specified child element name";
        return handle;
    }
    for (TiXmlElement* child = handle.element->FirstChildElement(name); child != nullptr;
         child = child->NextSiblingElement(name)) {
        if (!attribute.empty()) {
            const std::string* actual = child->Attribute(attribute);
            if (actual == nullptr || *actual != value) continue;
        }
        handle.element = child;
        return handle;
    }
    std::string reason = "not found child element " + name + " in element " + handle.element->ValueStr();
    if (!attribute.empty()) reason += " with attribute " + attribute + "=\"" + value + "\"";
    handle.element = nullptr;
    handle.error = reason;
    return handle;
}

std::string positionText(const Element& handle) {
    if (handle.element == nullptr) return std::string();
    return " (line " + std::to_string(handle.element->Row()) + " column " + std::to_string(handle.element->Column()) +
           ")";
}

} // namespace tinybind
