#pragma once

#include <string>

class TiXmlNode;

// Requests and answers as the log shows them: every password written as
// "***". Masked are the values of attributes whose name is a secret's name
// (the proxy's "password"), and the "value" and "default" of a "setting"
// whose type is "password" or whose id is a secret's name. A setting id
// that an answer declared of type "password" stays known to the process, so
// the request that sends its value back is masked too.

// The node (a document or an element) printed compactly, masked.
std::string printedForLog(const TiXmlNode& node);

// A request's text, masked; unchanged when it holds nothing to mask. Text
// that is no XML is shown with the values of its secret-named attributes
// masked all the same.
std::string requestForLog(const std::string& text);

// The compact print of the node, as it goes on the wire.
std::string printCompact(const TiXmlNode& node);
