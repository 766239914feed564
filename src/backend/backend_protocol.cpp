/*
 * Builds the XML answer to a request and reads the request itself. startAnswer has to run first:
 * it makes the `wendrix` root with status "ok", and the send methods then change that status or
 * append elements below the root. Warnings wait in a queue outside the document until getAnswer
 * merges them, provided the status and the first element allow it. The free functions at the end
 * turn request text into a command and check numbers given in it.
 */
#include "backend/backend_protocol.h"

#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/util.h"

namespace {

// An answer's status is its root's first attribute, set when the answer
// begins; TinyXML replaces an existing attribute's value in place.
const char* const kStatus = "status";

} // namespace

BackendProtocol::BackendProtocol() = default;

BackendProtocol::~BackendProtocol() = default;

// Replaces an earlier answer, so elements obtained from that one are no longer valid. The warning
// queue is left alone: warnings not yet delivered carry over to the new answer.
void BackendProtocol::startAnswer() {
    auto document = std::make_unique<TiXmlDocument>();
    document->LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    auto* wendrix = new TiXmlElement("wendrix");
    wendrix->SetAttribute(kStatus, "ok");
    document->LinkEndChild(wendrix);
    answer = std::move(document);
}

TiXmlElement& BackendProtocol::root() {
    if (!answer) throw WX_INTERNAL_ERROR("BackendProtocol");
    TiXmlElement* element = answer->RootElement();
    if (element == nullptr) throw WX_INTERNAL_ERROR("BackendProtocol");
    return *element;
}

tinybind::Element BackendProtocol::getAnswerRoot() { return tinybind::Element(&root()); }

void BackendProtocol::addWarning(const std::string& text) { queue.push_back(text); }

void BackendProtocol::addWarningChecked(const std::string& text) {
    if (!answer) throw WX_INTERNAL_ERROR("BackendProtocol");
    addWarning(text);
}

// Only the first child decides. A fresh answer after sendPage begins with "page" and takes no
// warnings, nor does one without child elements.
bool BackendProtocol::acceptsWarnings() {
    const TiXmlElement* first = root().FirstChildElement();
    if (first == nullptr) return false;
    const std::string& name = first->ValueStr();
    return name != "page" && name != "data" && name != "log";
}

// Runs on every getAnswer. Clearing the queue keeps a second call from repeating warnings, and
// accepting the status "warning" lets later ones still be added. The early returns leave the queue
// intact.
void BackendProtocol::finishAnswer() {
    if (queue.empty()) return;
    const std::string* status = root().Attribute(std::string(kStatus));
    if (status == nullptr || (*status != "ok" && *status != "warning")) return;
    if (!acceptsWarnings()) return;
    for (const std::string& text : queue) {
        auto* warning = new TiXmlElement("warning");
        warning->LinkEndChild(new TiXmlText(text));
        root().LinkEndChild(warning);
    }
    queue.clear();
    setStatus("warning");
}

const TiXmlDocument& BackendProtocol::getAnswer() {
    if (!answer) throw WX_INTERNAL_ERROR("BackendProtocol");
    finishAnswer();
    return *answer;
}

void BackendProtocol::setStatus(const std::string& status) { root().SetAttribute(kStatus, status); }

// Elements already appended stay in the answer. With status "error", finishAnswer holds queued
// warnings back.
void BackendProtocol::sendError(const std::string& message, const std::string& errorClass) {
    LogRecord(3, LOG_LINE) << "BackendProtocol::sendError: " << message;
    setStatus("error");
    root().SetAttribute("error_message", message);
    root().SetAttribute("error_class", errorClass);
}

void BackendProtocol::sendBadPage(const std::string& page) {
    setStatus("bad_page");
    sendPage(page);
}

void BackendProtocol::sendPage(const std::string& page) {
    auto* element = new TiXmlElement("page");
    element->SetAttribute("id", page);
    root().LinkEndChild(element);
}

void BackendProtocol::sendStartSelfUpgrade() { setStatus("start_self_upgrade"); }

void BackendProtocol::sendPrepareSelfUpgrade() { setStatus("prepare_self_upgrade"); }

BackendProtocol::ElementError::ElementError(const tinybind::Element& handle)
    : element(handle.element), reason(handle.error) {}

// The note is written only here, once the message is complete, so the element must outlive this
// object.
BackendProtocol::ElementError::~ElementError() {
    // A note on no element (a failed lookup) has nowhere to go: the caller
    // reports the lookup's own error text.
    if (element == nullptr) return;
    auto* note = new TiXmlElement("error");
    note->LinkEndChild(new TiXmlText(message.str()));
    element->LinkEndChild(note);
}

bool BackendProtocol::parseBoolAttribute(const tinybind::Element& element, const std::string& name) {
    const std::string value = tinybind::getRequiredAttribute(element, name);
    if (value == "true" || value == "yes") return true;
    if (value == "false" || value == "no") return false;
    throw tinybind::err(1, "There is incorrect boolean attribute '" + name + "' in element " +
                               element.element->ValueStr() + " (row:" + std::to_string(element.element->Row()) +
                               " col:" + std::to_string(element.element->Column()) + "). Must be 'true' or 'false'.");
}

void readRequest(const std::string& text, BackendRequest& request) {
    try {
        request.document.parse(text);
    } catch (const tinybind::err& failure) {
        // An empty text passes here and is reported below as a missing root node.
        if (failure.code != TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY) throw tinybind::err(failure.code, tinybind::describe(failure));
    }
    // Points into request.document, which must live as long as the root is used.
    request.root = tinybind::Element(request.document.RootElement());
    if (!request.root) throw error(3, 1, 1, 3) << "no XML root node in request package";
    if (request.root->ValueStr() != "request")
        throw error(3, 1, 1, 3) << "XML root node in request must have named 'request'.";
    request.command = tinybind::getChild(request.root, "command");
    request.name = tinybind::attributeOrEmpty(request.command, "value");
}

std::string requestNumberMessage(const std::string& name, int low, int high) {
    return (messageFormat("err_request_number") % name % low % high).str();
}

// Both bounds are allowed: for 1 to 10, "10" is returned, while "11" and "abc" throw the same
// message.
int parseRequestNumber(const std::string& text, const std::string& name, int low, int high) {
    int value = 0;
    bool read = true;
    try {
        value = parseNumber(text);
    } catch (const error&) {
        read = false;
    }
    // The flag is needed because value stays 0 after a failed parse, which a range starting at 0
    // would accept.
    if (!read || value < low || value > high) throw error(2, 1, 1, 1) << requestNumberMessage(name, low, high);
    return value;
}
