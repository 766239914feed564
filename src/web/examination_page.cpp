/*
 * Shows the installer's pre-examination problems and passes the user's decision back.
 * handleExaminePage gives askBackend both the fixed get_pre_examine request and a form reader that
 * sends set_pre_examine. Unless the reply is already written, the warnings in the answer become an
 * HTML block in the template, and the answer's status decides how the tick's line looks.
 */
#include "web/examination_page.h"

#include <cstring>
#include <sstream>
#include <vector>

#include <tinyxml.h>

#include "messages/messages.h"
#include "web/backend_request.h"
#include "web/page_template.h"
#include "web/server/shttpd.h"
#include "web/session_store.h"

namespace {

const char kExamineTemplate[] = "templates/examine.html";
const char kExamineRequest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request>  <command value=\"get_pre_examine\" "
    "/></request>";
// The tick's value is read into this many bytes.
const int kExamineTickCapacity = 1024;

// The form reader: the tick as set_pre_examine.
void postPreExamine(callback_arg* arg, Backend& backend, std::string& answer) {
    // Without a post nothing is sent and `answer` stays as it was.
    if (!shttpd_is_post(arg)) return;
    char tick[kExamineTickCapacity] = "";
    // A missing body gives the same -1 as a failed read, so both count as unticked.
    const int length = arg->in_buf != nullptr && arg->in_len > 0
                           ? shttpd_get_var("strong_yes", arg->in_buf, arg->in_len, tick, sizeof tick)
                           : -1;
    // Only the exact value "true" confirms; an empty or different value sends ignore as "false".
    const bool ignore = length >= 0 && std::strcmp(tick, "true") == 0;
    answer = backend.roundTrip(preExamineAnswerRequest(ignore));
}

// The first child element of `parent` named `name`; null when none.
const TiXmlElement* examineChild(const TiXmlElement* parent, const char* name) {
    return parent != nullptr ? parent->FirstChildElement(name) : nullptr;
}

} // namespace

// The document owns the linked elements and frees them on return.
std::string preExamineAnswerRequest(bool ignore) {
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    auto* request = new TiXmlElement("request");
    document.LinkEndChild(request);
    auto* command = new TiXmlElement("command");
    command->SetAttribute("value", "set_pre_examine");
    request->LinkEndChild(command);
    auto* examine = new TiXmlElement("examine");
    examine->SetAttribute("ignore", ignore ? "true" : "false");
    request->LinkEndChild(examine);
    std::ostringstream text;
    text << document;
    return text.str() + "\n";
}

// With null or no matching children the result is just the opening and closing div.
std::string examineAnswerBlock(const TiXmlElement* warnings) {
    std::string block = "          <div class=\"msg-warning\">\n";
    for (const TiXmlElement* warning = warnings != nullptr ? warnings->FirstChildElement() : nullptr;
         warning != nullptr; warning = warning->NextSiblingElement()) {
        if (warning->ValueStr() != "warning") continue;
        block += "            <div class=\"warning-name\">" + escapeForPage(attributeOrEmpty(warning, "name")) +
                 "</div>\n";
        const TiXmlElement* errorText = warning->FirstChildElement("error");
        // A warning without an error element shows its name alone.
        if (errorText == nullptr) continue;
        // GetText gives null when the element does not begin with text, hence the check before
        // linkifyUrls.
        const char* text = errorText->GetText();
        const std::string shown = text != nullptr ? linkifyUrls(text) : std::string();
        if (!shown.empty()) block += "            <div>" + shown + "</div>\n";
    }
    return block + "          </div>\n";
}

void handleExaminePage(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess) {
    if (!checkAccess(arg, backend)) return;
    // The error texts keep their line breaks.
    const BackendAnswer answer = askBackend(arg, backend, kExamineRequest, postPreExamine, AnswerSpacing::AS_SENT);
    if (answer.replied()) return;

    PageFields fields;
    fillMessageBoxes(fields, answer.warnings, answer.errorText);
    setVersionField(fields);
    // A missing "warnings" element, or an answer with no elements, reaches the block builder as
    // null.
    fields["examine_answer"] = examineAnswerBlock(examineChild(answer.first, "warnings"));
    // Status "warning" marks the tick's line as an error and asks for the tick. Otherwise the
    // message field is set to "", so the template has a value for it either way.
    if (answer.status == "warning") {
        fields["status"] = "label form-error";
        fields["must_checked_errmsg"] =
            "<div class=\"error-description\">" + Messages::get("web_select_checkbox_to_continue") + "</div>\n";
    } else {
        fields["status"] = "label";
        fields["must_checked_errmsg"] = "";
    }
    fields["csrf_token"] = escapeForPage(getCsrfToken());
    sendTemplatePage(arg, kExamineTemplate, fields);
}
