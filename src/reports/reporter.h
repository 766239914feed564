#pragma once

#include <ostream>
#include <string>

class TiXmlNode;

// One answer of the command line: a status, an optional message and an
// optional error class, written as plain text or as one XML document, as the
// run's switches say (config/config_records.h). The report subclasses add
// their own text or one element of their own.
class Reporter {
public:
    enum : int { STATUS_OK = 0, STATUS_ERROR = 1, STATUS_BUSY = 2 };

    Reporter(int status, const std::string& message);
    Reporter(int status, const std::string& message, const char* errorClass);
    virtual ~Reporter();

    // Writes the plain answer: text lines, or the XML envelope without an
    // element.
    virtual std::ostream& put(std::ostream& out) const;
    // Writes the XML document with a copy of `element` (may be null) inside
    // the root element, on one line, then a line break.
    std::ostream& putXml(std::ostream& out, const TiXmlNode* element) const;

protected:
    int status;
    std::string message;
    std::string errorClass;
};

// Writes the report on the stream (the usual `report.put(std::cout)`).
inline std::ostream& operator<<(std::ostream& out, const Reporter& report) { return report.put(out); }
