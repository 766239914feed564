/*
 * Exchanges XML requests and answers with the installer and prepares the answers for the web
 * pages. askBackend is the entry for a page: runBackendRequest either lets the post handler submit
 * the form or sends the page's request, readAnswer checks the shape of what comes back, and a
 * raised `error` ends up as text in the BackendAnswer. The element handed to the page points into
 * the document of the same BackendAnswer, so it is valid only as long as that document. The locale
 * and current-page calls use Backend::roundTrip directly and carry on when it raises `error`.
 */
#include "web/backend_request.h"

#include <cstring>
#include <map>
#include <optional>

#include <tinyxml.h>

#include "core/error.h"
#include "core/tinybind.h"
#include "messages/messages.h"
#include "web/answer_white_space.h"
#include "web/reply.h"
#include "web/server/shttpd.h"

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";
const char kUnknownError[] = "Unknown error occurred in backend.";

error answerError(const std::string& text) { return error(4, 2, 1, 2) << text; }

// Parses the answer into the document; an answer that is no document, or
// whose root is not "wendrix" with a status, gives the reason in `errorText`.
bool readAnswer(TiXmlDocument& document, const std::string& answer, std::string& errorText) {
    document.Clear();
    document.ClearError();
    document.Parse(answer.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // The root is looked for before the parse error, so text without any element reports the
    // missing root, and a parse error is reported when a root was read but something in the
    // document is broken. After a true result callers use the root and its "status" without a null
    // check.
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr) {
        errorText = Messages::get("web_err_pl_responce_no_root");
        return false;
    }
    if (document.Error()) {
        errorText = Messages::get("web_err_pl_responce");
        return false;
    }
    if (root->ValueStr() != "wendrix") {
        errorText = Messages::get("web_err_pl_responce_wrong_root");
        return false;
    }
    if (root->Attribute("status") == nullptr) {
        errorText = Messages::get("web_err_pl_responce_no_status");
        return false;
    }
    return true;
}

std::string errorMessageOf(const TiXmlElement* root) {
    const char* message = root->Attribute("error_message");
    return message != nullptr ? message : kUnknownError;
}

bool isPostStatus(const std::string& status) {
    return status == "ok" || status == "warning" || status == "bad_values" || status == "bad_page";
}

#ifdef WX_WEB_UNIT_ANSWERS
// Test builds only: "?unit=FILE" renders a stored answer without asking the
// installer.
bool loadUnitAnswer(callback_arg* arg, TiXmlDocument& document) {
    const char* query = shttpd_get_env(arg, "QUERY_STRING");
    if (query == nullptr) return false;
    char name[256];
    if (shttpd_get_var("unit", query, static_cast<int>(std::strlen(query)), name, sizeof name) <= 0) return false;
    document.Clear();
    document.ClearError();
    return document.LoadFile(name, TIXML_ENCODING_UTF8);
}
#else
bool loadUnitAnswer(callback_arg*, TiXmlDocument&) { return false; }
#endif

// Sends the request (or the posted form), checks the answer and sends the
// redirect it calls for. The first child element of the answer's root for
// the page to render, or null when the page renders nothing: a redirect
// was sent (status "redirect" after a post answered "ok", or "bad_page"),
// or the status is the page's to handle. A malformed answer, status
// "error" and a failed post raise `error`.
TiXmlElement* runBackendRequest(callback_arg* arg, Backend& backend, TiXmlDocument& document, const std::string& request,
                                std::string& status, std::vector<std::string>& warnings, PostHandler post) {
    std::string errorText;
    // For a handled post `request` is not sent: the answer the post handler fills in takes its
    // place.
    if (post != nullptr && shttpd_is_post(arg)) {
        std::string answer;
        post(arg, backend, answer);
        if (!checkBackendReply(answer, errorText, status)) throw answerError(errorText);
        // "redirect" is set here and does not come from the installer; it tells the page that the
        // reply is done. Warnings in an "ok" answer are not read on this path.
        if (status == "ok") {
            redirectToCurrentPage(arg, backend);
            status = "redirect";
            return nullptr;
        }
        if (status == "bad_values") warnings.push_back(Messages::get("web_bad_fields_values"));
        // checkBackendReply parsed into a document of its own, so the answer is parsed again into
        // the one the returned element will point into. The same checks have just passed, so the
        // result is not looked at.
        readAnswer(document, answer, errorText);
    } else if (!loadUnitAnswer(arg, document)) {
        const std::string answer = backend.roundTrip(request);
        if (!readAnswer(document, answer, errorText)) throw answerError(errorText);
    }
    TiXmlElement* root = document.RootElement();
    // These conditions already hold after readAnswer; the checks matter for a stored answer, which
    // loadUnitAnswer does not examine.
    if (root == nullptr) throw answerError(Messages::get("web_err_pl_responce_no_root"));
    if (root->ValueStr() != "wendrix") throw answerError(Messages::get("web_err_pl_responce_wrong_root"));
    const char* statusText = root->Attribute("status");
    if (statusText == nullptr) throw answerError(Messages::get("web_err_pl_responce_no_status"));
    status = statusText;
    // askBackend catches only `error`, so a failure while reading the warnings is converted to
    // that type here.
    try {
        for (tinybind::ChildIterator warning(tinybind::Element(root), "warning"); warning; ++warning)
            warnings.push_back(tinybind::getText(*warning, false));
    } catch (const tinybind::err& failure) {
        throw answerError(failure.text);
    }
    // This is the first child whatever its name, so it may be a "warning" element, and it is null
    // when the root has no child element.
    if (status == "ok" || status == "warning" || status == "bad_values") return root->FirstChildElement();
    if (status == "error") throw answerError(errorMessageOf(root));
    if (status == "bad_page") redirectToCurrentPage(arg, backend);
    return nullptr;
}

} // namespace

std::string Backend::roundTrip(const std::string& request) {
    if (!transport) transport = std::make_unique<WebUiTransport>(WebUiTransport::FRONT_END);
    return transport->roundTrip(request);
}

BackendAnswer askBackend(callback_arg* arg, Backend& backend, const std::string& request, PostHandler post,
                         AnswerSpacing spacing) {
    BackendAnswer answer;
    answer.document = std::make_unique<TiXmlDocument>();
    try {
        // The switch must be in place before runBackendRequest parses. Being local to the try
        // block, it is undone on an exception too, before the handler below runs.
        std::optional<KeepAnswerWhiteSpace> keep;
        if (spacing == AnswerSpacing::AS_SENT) keep.emplace();
        answer.first = runBackendRequest(arg, backend, *answer.document, request, answer.status, answer.warnings, post);
    } catch (const error& failure) {
        // `status` and `warnings` keep what was read before the failure, for example status
        // "error", so a caller has to look at `failed` first.
        answer.first = nullptr;
        answer.failed = true;
        answer.errorText = failure.getMessages();
    }
    return answer;
}

bool checkBackendReply(const std::string& answer, std::string& errorText, std::string& status) {
    TiXmlDocument document;
    if (!readAnswer(document, answer, errorText)) return false;
    const TiXmlElement* root = document.RootElement();
    // `status` is filled in even when the result is false: an answer with status "error" gives
    // that status and its message in `errorText`. A malformed answer leaves `status` as it was.
    status = root->Attribute("status");
    if (isPostStatus(status)) return true;
    errorText = errorMessageOf(root);
    return false;
}

void setWebLocale(Backend& backend, const std::string& name) {
    // The name comes from the browser: as an attribute value it stays one.
    std::string attribute;
    // Quotes and other markup characters become entities: a"b is sent as a&quot;b and cannot end
    // the attribute early.
    TiXmlBase::EncodeString(name, &attribute);
    try {
        backend.roundTrip(std::string(kDeclaration) + "<request>  <command value=\"set_locale\" />  <locale name=\"" +
                          attribute + "\" /></request>");
    } catch (const error&) {
        // The web server's own language changes all the same.
    }
    Messages::setLocale(name);
}

std::string getCurrentPageUrl(Backend& backend) {
    static const std::map<std::string, std::string> kPages = {
        {"summary", "/summary.html"},
        {"releases", "/iup.html"},
        {"installation-types", "/installation_types.html"},
        {"components", "/select_components.html"},
        {"examine", "/examine.html"},
        {"params", "/cp.html"},
        {"installation", "/install_progress.html"},
        {"update_components", "/update_components.html"},
    };
    const std::string fallback = "/summary.html";
    std::string answer;
    try {
        answer = backend.roundTrip(std::string(kDeclaration) + "<request>  <command value=\"get_current_page\" /></request>");
    } catch (const error&) {
        return fallback;
    }
    TiXmlDocument document;
    std::string errorText;
    if (!readAnswer(document, answer, errorText)) return fallback;
    const TiXmlElement* root = document.RootElement();
    if (std::strcmp(root->Attribute("status"), "ok") != 0) return fallback;
    const TiXmlElement* page = root->FirstChildElement("page");
    const char* id = page != nullptr ? page->Attribute("id") : nullptr;
    if (id == nullptr) return fallback;
    // A page with the id "params" gives "/cp.html"; an id that is not in the table leads to the
    // summary page, as a failed request does.
    const auto found = kPages.find(id);
    return found != kPages.end() ? found->second : fallback;
}

bool elementIsInstalled(const TiXmlElement* element) { return attributeIsTrue(element, "installed"); }

std::string attributeOrEmpty(const TiXmlElement* element, const std::string& name) {
    const char* value = element != nullptr ? element->Attribute(name.c_str()) : nullptr;
    return value != nullptr ? value : std::string();
}

bool attributeIsTrue(const TiXmlElement* element, const std::string& name) {
    // Only the exact text "true" counts: a null element, a missing attribute, "1" or "TRUE" all
    // give false.
    return attributeOrEmpty(element, name) == "true";
}

std::string postedForm(const callback_arg* arg) {
    if (arg->in_buf == nullptr || arg->in_len <= 0) return std::string();
    return std::string(arg->in_buf, static_cast<std::size_t>(arg->in_len));
}

std::string formVariable(const std::string& form, const std::string& name, int limit) {
    // The extra byte leaves room for a terminating zero, so a limit of 20 makes a buffer of 21.
    // `limit` must not be negative. An absent variable and an empty one both give "".
    std::vector<char> value(static_cast<std::size_t>(limit) + 1, '\0');
    const int length = shttpd_get_var(name.c_str(), form.data(), static_cast<int>(form.size()), value.data(),
                                      static_cast<int>(value.size()));
    return length > 0 ? std::string(value.data(), static_cast<std::size_t>(length)) : std::string();
}
