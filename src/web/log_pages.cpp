#include "web/log_pages.h"

#include <cstring>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "messages/messages.h"
#include "web/backend_request.h"
#include "web/embedded_files.h"
#include "web/page_template.h"
#include "web/reply.h"
#include "web/server/shttpd.h"
#include "web/session_store.h"

namespace {

const char kConfirmTemplate[] = "templates/job_confirm.html";
const char kLogFileName[] = "orventhal-installation-log.txt";

std::string jobRequest(const std::string& command) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request>  <command " + command +
           " /></request>";
}

// The catalogue's question for a script's confirm box, written for a script
// string, as page text.
std::string confirmQuestion(const char* key) { return escapeForPage(scriptStringText(Messages::get(key))); }

// The answer to a GET: the question and the button that posts it with the
// session's token.
void sendConfirmation(callback_arg* arg, const char* action, const char* questionKey, const char* buttonKey) {
    const EmbeddedFile* page = findEmbeddedFile(kConfirmTemplate);
    if (page == nullptr) {
        sendInternalErrorPage(arg, kConfirmTemplate);
        return;
    }
    PageFields fields;
    setVersionField(fields);
    fields["action"] = action;
    fields["question"] = confirmQuestion(questionKey);
    fields["button"] = escapeForPage(Messages::get(buttonKey));
    fields["csrf_token"] = escapeAttribute(getCsrfToken());
    sendHtmlHeaders(arg);
    send_html_chunk(arg, reinterpret_cast<const char*>(page->bytes), page->size, fields);
    arg->flags |= ARG_END_OF_OUTPUT;
}

// Sends a job command; the status, "" when the installer failed or
// refused (its error is not the user's business here: the page it leads
// to shows the job as it is).
std::string sendJobCommand(callback_arg* arg, Backend& backend, const char* command) {
    const BackendAnswer answer = askBackend(arg, backend, jobRequest(std::string("value=\"") + command + "\""));
    return answer.failed ? std::string() : answer.status;
}

// The first text node of the first top-level "log" element; false when
// there is no such element.
bool findLogText(const TiXmlElement* first, const char*& text) {
    text = nullptr;
    for (const TiXmlElement* element = first; element != nullptr; element = element->NextSiblingElement()) {
        if (element->ValueStr() != "log") continue;
        for (const TiXmlNode* node = element->FirstChild(); node != nullptr; node = node->NextSibling())
            if (const TiXmlText* found = node->ToText()) {
                text = found->Value();
                break;
            }
        return true;
    }
    return false;
}

} // namespace

void handleLog(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess) {
    if (!checkAccess(arg, backend)) return;
    const BackendAnswer answer =
        askBackend(arg, backend, jobRequest("value=\"get_log\" size=\"1000000\""), nullptr, AnswerSpacing::AS_SENT);
    if (answer.failed) {
        sendText(arg, answer.errorText.data(), static_cast<int>(answer.errorText.size()));
        return;
    }
    if (answer.replied()) return;
    const char* text = nullptr;
    if (!findLogText(answer.first, text)) {
        const std::string complaint = Messages::get("web_err_pl_responce");
        sendText(arg, complaint.data(), static_cast<int>(complaint.size()));
        return;
    }
    // A log element without text is an empty log: an empty file.
    sendAttachmentHeaders(arg, kLogFileName, "text/plain");
    if (text != nullptr) writeRaw(arg, text, static_cast<int>(std::strlen(text)));
    arg->flags |= ARG_END_OF_OUTPUT;
}

void handleClear(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess) {
    if (!checkAccess(arg, backend)) return;
    if (!shttpd_is_post(arg)) {
        sendConfirmation(arg, "/clear.html", "web_iup_cancel_confirm", "web_cancel_installation");
        return;
    }
    // While a job runs the installer refuses and the browser has been sent
    // to the current page.
    if (sendJobCommand(arg, backend, "clear") == "bad_page") return;
    sendHtmlHeaders(arg);
    sendRefreshToSummary(arg);
}

void handleCancel(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess) {
    if (!checkAccess(arg, backend)) return;
    if (!shttpd_is_post(arg)) {
        sendConfirmation(arg, "/cancel.html", "web_iup_cancel_confirm", "web_cancel_installation");
        return;
    }
    // No job: the installer has sent the browser to the current page.
    if (sendJobCommand(arg, backend, "cancel") == "bad_page") return;
    // Stopped or still stopping: the progress page shows which.
    redirectToCurrentPage(arg, backend);
}
