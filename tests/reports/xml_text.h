#pragma once

#include <string>

class TiXmlElement;

namespace reportstest {

// "name=value " per attribute of the element, in document order.
std::string attributeText(const TiXmlElement& element);

// "name(attributes)[child attributes]..." per child element of `parent`, the
// grandchildren's attributes in brackets.
std::string childrenText(const TiXmlElement& parent);

} // namespace reportstest
