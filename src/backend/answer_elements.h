#pragma once

#include <string>

#include <tinyxml.h>

// Small builders of answer elements. Texts go in as XML text and attribute
// values: TinyXML escapes them when the answer is printed, so text from the
// catalogue or the user never becomes markup.
namespace answer {

// Appends an empty element `name` to `parent` and returns it.
inline TiXmlElement& appendElement(TiXmlElement& parent, const std::string& name) {
    return *parent.LinkEndChild(new TiXmlElement(name))->ToElement();
}

// Appends an element `name` whose only content is one text node (also when
// the text is empty).
inline TiXmlElement& appendTextElement(TiXmlElement& parent, const std::string& name, const std::string& text) {
    TiXmlElement& element = appendElement(parent, name);
    element.LinkEndChild(new TiXmlText(text));
    return element;
}

inline const char* boolText(bool value) { return value ? "true" : "false"; }

} // namespace answer
