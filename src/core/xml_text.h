#pragma once

// Text that an XML 1.0 reader takes. A document holds outside texts (a
// catalogue's names, a tool's message, a file name), and TinyXML writes a
// control character of one as a character reference ("&#x1B;") that XML 1.0
// forbids, and bytes that are no UTF-8 as they are: a reader then refuses the
// whole answer.

#include <string>

class TiXmlNode;

// The text with every character XML 1.0 forbids (the control characters but
// tab, line feed and carriage return; U+FFFE and U+FFFF) and every byte that
// is no UTF-8 written as a visible escape, as the log writes a control
// character ("\x1b", "\xff"). A text without such comes back unchanged.
std::string xmlCharacters(const std::string& text);

// Every attribute value and text of the node and below it through
// xmlCharacters: the document is well-formed whatever its texts hold. Names
// of elements and attributes are the program's own and stay.
void keepXmlCharacters(TiXmlNode& node);
