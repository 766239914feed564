/*
 * Writes a TinyXML element's attributes, or its child elements two levels deep, as one line of
 * text; deeper elements and text nodes are left out.
 */
#include "xml_text.h"

#include <tinyxml.h>

namespace reportstest {

std::string attributeText(const TiXmlElement& element) {
    std::string text;
    for (const TiXmlAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next())
        text += a->NameTStr() + "=" + a->ValueStr() + " ";
    return text;
}

std::string childrenText(const TiXmlElement& parent) {
    std::string text;
    // A child a with x=1 that holds an element with y=2 gives "a(x=1 [y=2 ])".
    for (const TiXmlElement* c = parent.FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) {
        text += c->ValueStr() + "(" + attributeText(*c);
        for (const TiXmlElement* g = c->FirstChildElement(); g != nullptr; g = g->NextSiblingElement())
            text += "[" + attributeText(*g) + "]";
        text += ")";
    }
    return text;
}

} // namespace reportstest
