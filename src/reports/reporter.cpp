#include "reports/reporter.h"

#include <iostream>

#include <tinyxml.h>

#include "config/config_records.h"
#include "core/xml_text.h"


Reporter::Reporter(int status_, const std::string& message_) : status(status_), message(message_) {}

Reporter::Reporter(int status_, const std::string& message_, const char* errorClass_)
    : status(status_), message(message_), errorClass(errorClass_ == nullptr ? "" : errorClass_) {}

Reporter::~Reporter() = default;

std::ostream& Reporter::put(std::ostream& out) const {
    if (runSwitches().xmlOutput) {
        // A calling program reads standard output; a person watching still
        // sees what failed.
        if (status == STATUS_ERROR) std::cerr << "ERROR: " << message << std::endl;
        return putXml(out, nullptr);
    }
    if (status == STATUS_ERROR)
        out << "\nERROR: ";
    else if (status == STATUS_BUSY)
        out << "\nBUSY: ";
    else
        out << "\n";
    out << message << std::endl;
    return out;
}

std::ostream& Reporter::putXml(std::ostream& out, const TiXmlNode* element) const {
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement root("wendrix");
    std::string word = runSwitches().xmlStatusPrefix;
    if (status == STATUS_OK)
        word += "ok";
    else if (status == STATUS_ERROR)
        word += "error";
    else if (status == STATUS_BUSY)
        word += "busy";
    root.SetAttribute("status", word);
    // The class only qualifies a message: without one it is left out too.
    if (!message.empty()) {
        root.SetAttribute("error_message", message);
        if (!errorClass.empty()) root.SetAttribute("error_class", errorClass);
    }
    if (element != nullptr) root.InsertEndChild(*element);
    // The texts come from catalogues, package tools and arguments; the
    // programs that read the answer need it well-formed whatever they hold.
    keepXmlCharacters(root);
    document.InsertEndChild(root);
    out << document << std::endl;
    return out;
}
