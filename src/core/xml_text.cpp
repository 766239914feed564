/*
 * Replaces what XML 1.0 forbids in a text with visible byte escapes, for one string or throughout
 * a TinyXML tree. A scan that changes nothing comes first, so only a text that needs it is
 * rebuilt. Scan and rebuild use the same decoder and the same character test; a change to one pass
 * must be made in the other.
 */
#include "core/xml_text.h"

#include <cstdio>

#include <tinyxml.h>

#include "core/terminal_text.h"

namespace {

bool allowedInXml(char32_t point) {
    if (point < 0x20) return point == 0x09 || point == 0x0A || point == 0x0D;
    return point != 0xFFFE && point != 0xFFFF;
}

// The escape of one byte of a character that cannot stay.
void appendByteEscape(std::string& out, unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    out += hex;
}

bool needsChange(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        char32_t point = 0;
        const size_t taken = decodeUtf8At(text, at, point);
        if (taken == 0 || !allowedInXml(point)) return true;
        at += taken;
    }
    return false;
}

} // namespace

std::string xmlCharacters(const std::string& text) {
    if (!needsChange(text)) return text;
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t at = 0; at < text.size();) {
        char32_t point = 0;
        const size_t taken = decodeUtf8At(text, at, point);
        // Zero means that no character could be decoded here. Escaping a single byte and stepping
        // past it lets decoding resume at the next one and keeps the loop moving.
        if (taken == 0) {
            appendByteEscape(out, static_cast<unsigned char>(text[at++]));
            continue;
        }
        // A character that decodes but is forbidden is escaped byte by byte: U+FFFE, stored as EF
        // BF BE, becomes "\xef\xbf\xbe".
        if (allowedInXml(point))
            out.append(text, at, taken);
        else
            for (size_t i = 0; i < taken; ++i) appendByteEscape(out, static_cast<unsigned char>(text[at + i]));
        at += taken;
    }
    return out;
}

void keepXmlCharacters(TiXmlNode& node) {
    if (TiXmlElement* element = node.ToElement()) {
        for (TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr; attribute = attribute->Next())
            if (needsChange(attribute->ValueStr())) attribute->SetValue(xmlCharacters(attribute->ValueStr()));
    } else if (TiXmlText* text = node.ToText()) {
        if (needsChange(text->ValueStr())) text->SetValue(xmlCharacters(text->ValueStr()));
    }
    for (TiXmlNode* child = node.FirstChild(); child != nullptr; child = child->NextSibling()) keepXmlCharacters(*child);
}
