#pragma once

#include <list>
#include <memory>
#include <sstream>
#include <string>

#include "core/tinybind.h"

// The documents the installer and its web server exchange. A request is a
// document whose root "request" holds a "command" element (its "value" is
// the command's name) and the command's parameters. An answer is a document
// whose root "wendrix" carries a "status": "ok", "warning", "error",
// "bad_page", "bad_values", "start_self_upgrade" or "prepare_self_upgrade".
//
// BackendProtocol builds the answers, one at a time, and keeps warnings that
// no answer could carry yet for the next one that can.
class BackendProtocol {
public:
    BackendProtocol();
    ~BackendProtocol();
    BackendProtocol(const BackendProtocol&) = delete;
    BackendProtocol& operator=(const BackendProtocol&) = delete;

    // Begins a new answer (status "ok"); the previous one is deleted.
    void startAnswer();
    // The root of the begun answer; internal error without one.
    tinybind::Element getAnswerRoot();
    void addWarning(const std::string& text);
    // As addWarning, for callers that must be inside an answer.
    void addWarningChecked(const std::string& text);
    // Attaches the queued warnings when the answer may carry them.
    void finishAnswer();
    // The finished answer, still owned here; internal error without one.
    const TiXmlDocument& getAnswer();

    // A begun answer says "ok" already.
    void sendOk() {}
    void sendError(const std::string& message, const std::string& errorClass);
    void sendBadPage(const std::string& page);
    void sendPage(const std::string& page);
    void sendStartSelfUpgrade();
    void sendPrepareSelfUpgrade();

    // An answer carries queued warnings when its first child element is a
    // real content element (not "page", "data" or "log").
    bool acceptsWarnings();

    // Sets the answer's status in place: it stays the root's first attribute.
    void setStatus(const std::string& status);

    // The queued warnings, oldest first.
    const std::list<std::string>& warnings() const { return queue; }

    // A note on a bad request element: the parser writes its message into
    // the note; when the note ends, the message is appended to that element
    // as a child "error", so that the request, copied into the answer,
    // shows each message beside the element it concerns.
    class ElementError {
    public:
        explicit ElementError(const tinybind::Element& element);
        ~ElementError();
        ElementError(const ElementError&) = delete;
        ElementError& operator=(const ElementError&) = delete;

        template <typename T>
        ElementError& operator<<(const T& value) {
            message << value;
            return *this;
        }

        // The error text of the reference the note was made on.
        const std::string& lookupError() const { return reason; }

    private:
        TiXmlElement* element;
        std::string reason;
        std::ostringstream message;
    };

    // "true"/"yes" or "false"/"no", exactly; a missing attribute or any other
    // value raises tinybind::err.
    static bool parseBoolAttribute(const tinybind::Element& element, const std::string& name);

private:
    TiXmlElement& root();

    std::unique_ptr<TiXmlDocument> answer;
    std::list<std::string> queue;
};

// A parsed request: the document and its command.
struct BackendRequest {
    tinybind::Document document;
    tinybind::Element root;
    tinybind::Element command;
    // The command's "value"; empty when it has none.
    std::string name;
};

// A decimal number that a request carries in its attribute `name`, from
// `low` to `high`. Anything else raises a user error (class 2) whose text
// (message err_request_number) names the attribute and the range; the value
// itself is not repeated, it may be anything.
int parseRequestNumber(const std::string& text, const std::string& name, int low, int high);
// That error's text.
std::string requestNumberMessage(const std::string& name, int low, int high);

// Parses a request's text into a fresh `request`. No root element: error "no XML root node in
// request package"; a root not named "request": error "XML root node in
// request must have named 'request'." (both internal, codes 3, 1, 1, 3).
// Text that is no XML and a request without "command" raise tinybind::err.
void readRequest(const std::string& text, BackendRequest& request);
